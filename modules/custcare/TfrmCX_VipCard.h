#pragma once

#include "OperatingReport.h"
#include "TfrmBaseForm.h"

#include <QHash>

class QLabel;
class QPushButton;
class TPeriodBox;
class TShopPanel;

// "经营报告" (20014): a shop's business over a period on one page: sales, cards sold, top-ups, sales
// and work commissions, expenses, each as a count and an amount, and the gross profit. It starts on
// the user's own shop and "今天"; the refresh button and a new shop choice compute again. Each panel's
// link opens the report behind its figure with the period preset and the shops.
class TfrmCX_VipCard : public TfrmBaseForm {
    Q_OBJECT
public:
    explicit TfrmCX_VipCard(QWidget* owner = nullptr);

    void Initialise() override;
    // Reads every figure; on a failure nothing on the page changes and the error is shown.
    void pnlQueryClick();
    void pnlDeptsClick();
    // The link of a panel: the function and the parameter text it opens.
    void OpenLink(const QString& link);
    QString LinkParams(const QString& link) const;
    OperatingReportOptions CurrentOptions() const;

    TPeriodBox* cbxOrderDate = nullptr;
    TShopPanel* pnlDepts = nullptr;
    QPushButton* pnlQuery = nullptr;
    QLabel* lblProfit = nullptr;
    QLabel* lblIncomes = nullptr;
    QLabel* lblCosts = nullptr;
    // The count and amount labels by name (lblVipBillCount, lblVipBillSum, ...).
    QHash<QString, QLabel*> Figures;
    OperatingFigures Shown;

private:
    void ShowFigures(const OperatingFigures& f);
};
