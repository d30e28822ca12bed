#pragma once

#include "TCardDetailPanel.h"

class QLabel;
class TReportDetailGrid;

namespace db {
class ClientDataSet;
class Connection;
} // namespace db

// "消费记录": the card of a member list's row with its amounts, and in three pages the service lines
// and goods lines of the settle bills it paid and its items. Shown over the right of the list.
class TCardRecordPanel : public TCardDetailPanel {
    Q_OBJECT
public:
    explicit TCardRecordPanel(QWidget* parent);

    // Fills the labels from the row and reloads the pages for its card, unless that card is shown.
    void Load(db::Connection& conn, int compId, const db::ClientDataSet& row);
    // The first page shown: "消费商品" for a goods business, else "消费项目".
    void ShowFirstPage(bool goodsFirst);
    void Clear();

    QString ShownCardNumber;
    QLabel* lblCardNumber = nullptr;
    QLabel* lblCardName = nullptr;
    QLabel* lblClientName = nullptr;
    QLabel* lblMobilePhone = nullptr;
    QLabel* lblTotalSum = nullptr;
    QLabel* lblFillSum = nullptr;
    QLabel* lblBillCount = nullptr;
    QLabel* lblBillSum = nullptr;
    QLabel* lblRemainSum = nullptr;
    QLabel* lblRemainIntegral = nullptr;
    TReportDetailGrid* grdSettleBill = nullptr;
    TReportDetailGrid* grdBillInv = nullptr;
    TReportDetailGrid* grdService = nullptr;
};
