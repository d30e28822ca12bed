#pragma once

#include "TfrmBaseSalesSummary.h"

// "销售商品汇总分析": the goods lines of settled settle bills summed per goods item and unit,
// filtered by the class tree "商品分类"; the tab "商品明细" lists the item's lines.
class TfrmCX_BillInv : public TfrmBaseSalesSummary {
    Q_OBJECT
public:
    explicit TfrmCX_BillInv(QWidget* owner = nullptr);
};
