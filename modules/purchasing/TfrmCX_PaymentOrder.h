#pragma once

#include "PayablesReport.h"
#include "TfrmBaseReport.h"

class QCheckBox;

namespace db {
class ClientDataSet;
} // namespace db

// "应付帐款统计" (50008): per supplier the opening balance, purchases, payments, advances and closing
// balance of the period (both dates required) in the tab "应付帐款", and in the tab "采购明细" the
// posted documents of the focused supplier up to the period's end with what was paid on each. The tab
// of documents opens only over a summary with rows, and is read each time it is entered.
class TfrmCX_PaymentOrder : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmCX_PaymentOrder(QWidget* owner = nullptr);

    void Query(int mode) override;
    // The documents of the supplier of the focused summary row.
    void LoadPurchases();
    // The user switched tabs: the documents' tab needs a summary with rows.
    void pgcChange(int index);

    // The tabs "应付帐款" (pagEdit) and "采购明细".
    using TfrmBaseGrid::pagEdit;
    using TfrmBaseGrid::pgc;
    QCheckBox* chkNoZero = nullptr;
    // The detail page (pagDetail, qryClientDetail) under the names of this report.
    db::ClientDataSet* qryClientPurchase = nullptr;
    QWidget* pagPurchase = nullptr;

private:
    PayablesOptions Options(int mode);
    int m_mode = 0;
};
