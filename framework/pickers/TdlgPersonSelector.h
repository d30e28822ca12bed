#pragma once

#include "TdlgRowSelector.h"

#include <memory>

class TDeptTreeView;

// Employee picker ("人员选择"): employees of the company by department, with select-all and clear.
class TdlgPersonSelector : public TdlgRowSelector {
    Q_OBJECT
public:
    explicit TdlgPersonSelector(QWidget* owner = nullptr);
    ~TdlgPersonSelector() override;

    void SetMultiSelect(bool on) override;
    // False ticks and locks "不显示离职人员"; true unticks and frees it.
    void SetShowDeparted(bool show);
    // Appends every candidate row in list order; a row chosen already ends the run.
    void btnSelectAllClick();
    void btnClearClick();

    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnClear = nullptr;

protected:
    TPickerQuery BuildQuery() const override;
    QString TreeValue() const override;

private:
    std::unique_ptr<TDeptTreeView> m_deptTree;
};
