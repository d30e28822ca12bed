#pragma once

#include "TfrmBaseDialog2.h"

class QCheckBox;
class QFrame;

// "操作选择": how a finished bill is taken back, one of two exclusive ways: undo (the bill returns to
// 在制; with a part choice hung under it, e.g. advances or issued goods, taken back too) or 冲销 (a
// negative copy; advised for bills of an earlier month). Ticking one unticks the other; 冲销 clears
// and locks the part choice. 确认 needs one of them, then asks the dialog's own questions
// (ConfirmChoice) before it accepts.
class TdlgReturnChoice : public TfrmBaseDialog2 {
    Q_OBJECT
public:
    // One choice box: its object name, caption and the grey note under it.
    struct Choice {
        const char* name;
        const char* caption;
        const char* note;
    };
    // The dialog's wording: the undo choice, its part choice (partConnector: the name of the short
    // line that joins it to the undo choice, none when empty), and the notes under 冲销.
    struct Wording {
        Choice undo;
        Choice part;
        const char* partConnector;
        const char* chargeOffNote;
    };

    void UndoClick();
    void chkChargeOffClick();
    void btnOKClick();
    // Starts on 冲销 (for a bill of an earlier month).
    void StartOnChargeOff();

    QCheckBox* chkChargeOff = nullptr;

protected:
    TdlgReturnChoice(const QString& objectName, QSize size, const Wording& wording, QWidget* owner);

    // Further questions once a choice is made; false keeps the dialog open.
    virtual bool ConfirmChoice() { return true; }

    QCheckBox* chkUndo = nullptr;
    QCheckBox* chkPart = nullptr;
    QFrame* PartConnector = nullptr; // null without a connector

private:
    bool m_armed = true; // the click handlers run only while it is set (not while they set boxes)
};
