#pragma once

#include "TfrmBaseSalesSummary.h"

// "销售项目汇总分析": the service lines of settled settle bills summed per sales item (fewest sales
// first), filtered by the class tree "销售项目类别"; the tab "项目明细" lists the item's lines.
class TfrmCX_BillService : public TfrmBaseSalesSummary {
    Q_OBJECT
public:
    explicit TfrmCX_BillService(QWidget* owner = nullptr);
};
