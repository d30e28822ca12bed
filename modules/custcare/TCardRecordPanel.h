#pragma once

#include <QFrame>

class QLabel;
class QRadioButton;
class QTabWidget;
class TReportDetailGrid;
class TSkinImage;

namespace db {
class ClientDataSet;
class Connection;
} // namespace db

// "消费记录": the card of a member list's row with its amounts, and in three pages the service lines
// and goods lines of the settle bills it paid and its items. Shown over the right of the list.
class TCardRecordPanel : public QFrame {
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
    QRadioButton* rbItemCard = nullptr;
    QRadioButton* rbValueCard = nullptr;
    QLabel* lblTotalSum = nullptr;
    QLabel* lblFillSum = nullptr;
    QLabel* lblBillCount = nullptr;
    QLabel* lblBillSum = nullptr;
    QLabel* lblRemainSum = nullptr;
    QLabel* lblRemainIntegral = nullptr;
    TSkinImage* btnClose = nullptr;
    QTabWidget* pgcBill = nullptr;
    TReportDetailGrid* grdSettleBill = nullptr;
    TReportDetailGrid* grdBillInv = nullptr;
    TReportDetailGrid* grdService = nullptr;

signals:
    void closeClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
