#pragma once

#include "TfrmBaseTreeGrid.h"

#include <memory>

class QTreeWidgetItem;
class TDeptTreeView;
class TdmlDept_D;

// The shop list (function 10002, "门店管理"): the company's shops and departments under a shop
// tree, edited in the grid on base data's shop data module (the same one, linked in), with a link
// column that disables or re-enables a shop.
class TfrmDept : public TfrmBaseTreeGrid {
    Q_OBJECT
public:
    static constexpr int kLinkColumnTag = -10;

    explicit TfrmDept(QWidget* owner = nullptr);
    ~TfrmDept() override;

    void Query(int mode) override;
    // The link column's action on the focused row.
    void grdEditCellClick();
    void ReloadDeptTree();

    TdmlDept_D* dml = nullptr;
    std::unique_ptr<TDeptTreeView> DeptTree;

private:
    void TreeSelectionChanged(QTreeWidgetItem* node);
};
