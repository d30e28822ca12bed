#pragma once

#include <QDate>
#include <QFrame>
#include <functional>

class QComboBox;
class QLabel;
namespace dbctrls {
class DateBox;
}

// The period filter of lists and reports: the preset list cbxPeriod ("今天" ... "自定义") and the
// two date edits dtpFrom and dtpTo with "至" between them. Every preset but "自定义" fills the
// dates and locks them; "自定义" empties and unlocks them. A date box can be empty.
class TPeriodBox : public QFrame {
    Q_OBJECT
public:
    explicit TPeriodBox(QWidget* parent = nullptr);

    // Today as the presets see it; the server's date unless a caller replaces it.
    std::function<QDate()> Today;

    QString Preset() const;
    // Selects a preset and applies it; a text that is no preset selects nothing and leaves the
    // dates alone.
    void SetPreset(const QString& preset);
    // Fills and locks the dates for the selected preset, or empties and unlocks them for "自定义".
    void ApplyPreset();

    // Invalid when the box is empty. A text typed into a box that is no date is refused: these throw
    // dbctrls::DateRefused with the words, so that no query runs on a bound the clerk did not give.
    QDate From() const;
    QDate To() const;
    // "自定义" with these dates (invalid dates leave an edit empty).
    void SetCustom(const QDate& from, const QDate& to);
    bool DatesLocked() const;

    QComboBox* cbxPeriod = nullptr;
    dbctrls::DateBox* dtpFrom = nullptr;
    QLabel* lblTo = nullptr;
    dbctrls::DateBox* dtpTo = nullptr;

signals:
    // The user chose a preset (after it was applied).
    void PresetChosen(const QString& preset);

private:
    static dbctrls::DateBox* MakeDateBox(const QString& name, QWidget* parent);
    void SetLocked(bool locked);
};
