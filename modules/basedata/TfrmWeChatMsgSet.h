#pragma once

#include "TfrmBaseCardGrid.h"

class QLabel;
class QPushButton;
class TDictLink;
class TdmlWeChatMsgSet_D;

namespace dbctrls {
class DBCheckBox;
class DBComboBox;
class DBDateEdit;
class DBEdit;
class DBMemo;
} // namespace dbctrls

// The WeChat template-message definitions (function 30014), shared by every company: the list
// of all definitions with an editing panel above the grid instead of a card editor.
class TfrmWeChatMsgSet : public TfrmBaseCardGrid {
    Q_OBJECT
public:
    explicit TfrmWeChatMsgSet(QWidget* owner = nullptr);

    void Initialise() override;
    void ApplyRights() override;
    void Query(int mode) override;
    void btnNewClick() override;
    void btnCopyClick() override;
    void btnEditClick() override;
    // While browsing: shows or hides the editing panel.
    void grdEditDblClick() override;

    TdmlWeChatMsgSet_D* dml = nullptr;
    QFrame* pnlEditPanel = nullptr;
    QFrame* pnl1 = nullptr;
    QFrame* pnl2 = nullptr;
    QFrame* pnl3 = nullptr;
    QLabel* lblType = nullptr;
    dbctrls::DBComboBox* cboType = nullptr;
    dbctrls::DBMemo* memMsgContent = nullptr;
    dbctrls::DBEdit* edtID = nullptr;
    dbctrls::DBMemo* memMsgTitle = nullptr;
    dbctrls::DBCheckBox* chkEnabled = nullptr;
    dbctrls::DBDateEdit* dtpEnabledTime = nullptr;
    dbctrls::DBMemo* memMsgFooter = nullptr;
    QPushButton* btnPanelSave = nullptr;
    QPushButton* btnPanelCancel = nullptr;
    TDictLink* lnkType = nullptr;
};
