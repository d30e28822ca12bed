#pragma once

#include "TfrmBaseBDOGrid.h"

// A bill list whose bills may be edited and deleted only while "在制": on another bill 编辑 and 删除
// say "该单据不是"在制"状态，不允许编辑！" (删除) and leave it as it is.
class TfrmBaseDraftBillGrid : public TfrmBaseBDOGrid {
    Q_OBJECT
public:
    explicit TfrmBaseDraftBillGrid(QWidget* owner = nullptr);

    void btnEditClick() override;
    void btnDeleteClick() override;

private:
    bool MayChange(const QString& action) const;
};
