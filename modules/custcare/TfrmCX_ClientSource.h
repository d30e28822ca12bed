#pragma once

#include "ClientSourceReport.h"
#include "TfrmBaseReport.h"

class TReportDetailGrid;

// "客户来源汇总分析" (20015): the settled bills of a period ("本月" at first) and shops counted by client
// source with each source's share, and in the tab "消费明细" the bills of the focused source under the
// same period and shops as the summary it belongs to.
class TfrmCX_ClientSource : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmCX_ClientSource(QWidget* owner = nullptr);

    void Initialise() override;
    // The summary, and on the tab "消费明细" the detail of the focused source again.
    void Query(int mode) override;
    void LoadDetail();
    void pgcChange(int index);

    using TfrmBaseGrid::pagEdit;
    using TfrmBaseGrid::pgc;
    TReportDetailGrid* grdDetail = nullptr;
    // The criteria of the summary shown.
    ClientSourceOptions Shown;
};
