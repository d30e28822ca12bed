#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QComboBox;
class QLabel;

// A label beside a dictionary-backed combo box on an editor: it looks like a link only in editing
// modes, turns blue under the mouse, and a click in an editing mode opens the dictionary dialog
// (function 30002) with the editor's parameter text, or runs OnClick when one is set. The combo
// lists the sort's entries in use, with a leading empty entry, and is refilled each time it drops
// down and when the dictionary dialog has closed.
class TDictLink : public QObject {
    Q_OBJECT
public:
    TDictLink(QLabel* label, QComboBox* combo, const QString& sortName, const QString& params,
              QObject* parent = nullptr);

    // Replaces the dictionary dialog as the click's action.
    std::function<void()> OnClick;

    // Link look and click on (editing modes) or off (browsing).
    void SetEditing(bool editing);
    bool Editing() const { return m_editing; }
    // The dictionary dialog's parameter text of this link.
    const QString& Params() const { return m_params; }
    // Fills the combo from the sort; the shown entry stays when it is still listed.
    void FillCombo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QLabel> m_label;
    QPointer<QComboBox> m_combo;
    // The same two, only for recognising them in eventFilter: a QPointer<T> casts to T, which is
    // wrong while the watched control is being destroyed.
    const QObject* m_labelObject;
    const QObject* m_comboObject;
    QString m_sortName;
    QString m_params;
    bool m_editing = false;
};
