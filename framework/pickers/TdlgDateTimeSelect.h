#pragma once

#include "TfrmBaseDialog2.h"

#include <QDateTime>

class QLabel;
namespace dbctrls {
class DateBox;
}
class QPushButton;

// Date prompt: a payment date ("日期选择器") or, with WithTime, a date and time of planned work
// ("时间选择器"). The caller sets WithTime and the start values, runs the dialog and reads them.
class TdlgDateTimeSelect : public TfrmBaseDialog2 {
    Q_OBJECT
public:
    explicit TdlgDateTimeSelect(QWidget* owner = nullptr);

    bool WithTime = false;

    dbctrls::DateBox* datFKRQ = nullptr;
    dbctrls::DateBox* datTime = nullptr; // a time box
    QLabel* lblDate = nullptr;
    QPushButton* btnToday = nullptr;
    QPushButton* btnClearDate = nullptr;

    // Empty boxes read as a null date or time.
    void SetDate(const QDate& date);
    QDate Date() const;
    void SetTime(const QTime& time);
    QTime Time() const;
    // The date and, with WithTime, the time joined into one value.
    QDateTime DateTime() const;

    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;
};
