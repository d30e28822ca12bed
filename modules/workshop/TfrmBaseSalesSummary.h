#pragma once

#include "SalesSummaryReport.h"
#include "TfrmBaseReport.h"

class QTreeWidget;
class TTreePanel;

// Base of the sales summaries of settle-bill lines: the service items (40006) and the goods (40007).
// Left the class tree of the lines' dictionary sort (a click runs the report; the root means every
// class); the first tab sums the lines per item, the second lists the lines of the focused item in the
// period and shops of the criteria bar. The second tab opens only over a summary with rows.
class TfrmBaseSalesSummary : public TfrmBaseReport {
    Q_OBJECT
public:
    ~TfrmBaseSalesSummary() override;

    void Initialise() override;
    void Query(int mode) override;
    // The lines of the focused summary row.
    void LoadDetail();
    // The user switched tabs: the lines' tab needs a summary with rows.
    void pgcChange(int index);
    // The class chosen in the tree; empty for the root.
    QString SelectedClass() const;

    using TfrmBaseGrid::pagEdit;
    using TfrmBaseGrid::pgc;
    TTreePanel* pnlTree = nullptr;
    QTreeWidget* tvTree = nullptr;

protected:
    struct Texts {
        QString Caption;
        QString TreeSort;
        QString TreeRoot;
        QString SummaryTab;
        QString DetailTab;
        QString EmptyWarning;
    };
    TfrmBaseSalesSummary(SalesSummaryOptions::Lines kind, const Texts& texts, QWidget* owner);
    // The lines' grid: the date, the item's columns, then the bill's (vehicle, client, card, shop,
    // adviser).
    void SetDetailColumns(const std::vector<ReportColumn>& itemColumns);

private:
    SalesSummaryOptions Options(int mode) const;
    SalesSummaryOptions::Lines m_kind;
    Texts m_texts;
};
