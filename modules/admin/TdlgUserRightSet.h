#pragma once

#include "TfrmBaseDialog2.h"
#include "UserRightUtils.h"

#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TSkinImage;

// The rights dialog of a user ("用户权限设置"): the system users who are not managers on the left;
// on the right the check tree of the user's functions (group, function and its six rights; a tick
// cascades to every descendant and parents show whether all, some or none of theirs are ticked)
// and the business switches with the visible shops. Saving writes both in one transaction.
// Nobody but a manager changes his own rights.
class TdlgUserRightSet : public TfrmBaseDialog2 {
    Q_OBJECT
public:
    explicit TdlgUserRightSet(QWidget* owner = nullptr);
    ~TdlgUserRightSet() override;

    QString UserID;
    std::vector<UserRightUtils::TUserInfo> Users;
    int SelectedUser = -1;
    bool RightsChanged = false;
    bool SwitchesChanged = false;
    bool HasNoParamRow = false;
    QString SeeDeptIDs;
    QString SeeDeptNames;

    void LoadUsers();
    void LoadRights();
    void LoadSwitches();
    // Saves what changed; false (after the failure message) when nothing could be saved.
    bool SaveRights(bool showSuccess);
    void RestoreDefaults();
    // Chooses another user's panel (asks to save pending changes first).
    void SelectUser(int index);
    void btnSelectAllClick();
    void btnExpandClick();
    void btnNOClick();
    // Shows page 0 (功能权限) or 1 (业务权限).
    void SelectTab(int index);
    void ToggleSwitch(int index);
    void pnlAllowSeeDeptClick();
    // The chosen shops' names in the shop box, cut to its width; every name in its hint.
    void ShowSeeDeptNames();

    // The rows the tree stands for now (every group and function node, in tree order).
    std::vector<UserRightUtils::TRightRow> TreeRows() const;
    // The switches as the page shows them.
    UserRightUtils::TUserSwitches Switches() const;
    bool SwitchOn(int index) const;

    // The shop picker; tests replace it. Returns false when cancelled.
    std::function<bool(QString& ids, QString& names)> PickShops;

    QTreeWidget* tvTree = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnExpand = nullptr;
    QLabel* lblRestoreDefault = nullptr;
    QLabel* pnlAllowSeeDept = nullptr;
    QLabel* imgShopArrow = nullptr;
    std::vector<QLabel*> UserPanels;
    std::vector<TSkinImage*> SwitchImages;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void TreeItemChanged(QTreeWidgetItem* item, int column);
    void PaintUserPanel(int index, bool selected);
    QString SelectedName() const;
    bool RefuseOwnRights();

    QFrame* pnlUsers = nullptr;
    QStackedWidget* pages_ = nullptr;
    std::vector<QPushButton*> tabs_;
    std::vector<UserRightUtils::TRightRow> loaded_;
    std::array<bool, 9> switches_{};
    bool loading_ = false;
};
