#pragma once

#include "DraftBills.h"
#include "LineQuantities.h"

#include <QString>
#include <QVector>

// The stock document types: the text in StockOrder.StockOrderType, the number prefix, the line
// columns that carry the quantity and amounts, the arithmetic of the lines, the over-stock check that
// posting runs, and the word the stock windows' messages use for a bill of the type.

// Which line columns a type fills: RKAmount/RKNoTaxTotalSum/RKTaxTotalSum (In),
// CKAmount/CKNoTaxTotalSum/CKTaxTotalSum (Out) or Amount/NoTaxTotalSum/TaxTotalSum (Amount).
enum class StockColumns { In, Out, Amount };

// The types, states and settlement kinds that postings and data modules name in their statements.
inline const QString kPurchaseReceiptType = QStringLiteral("采购入库");
inline const QString kPurchaseReturnType = QStringLiteral("采购退货");
inline const QString kSalesType = QStringLiteral("销售出库");
inline const QString kTransferOutType = QStringLiteral("调拨出库");
inline const QString kCashSettlement = QStringLiteral("现款结算");
inline const QString kOnAccountSettlement = QStringLiteral("挂帐结算");

// Stock documents keep their state in State and refuse a change past "在制" with a warning.
inline const DraftStyle kStockBillDraft{.stateColumn = QStringLiteral("State"), .warning = true};

// The over-stock check of posting: none; the quantities of the bill summed per depot and goods
// (issues, transfers, sales and purchase returns, whose negative receipts count by their size);
// every line held alone against the stock on hand (counts and price adjustments).
enum class OverStockForm { None, Summed, LineByLine };

struct TStockBillKind {
    QString Type;
    QString Prefix;
    StockColumns Columns = StockColumns::In;
    bool WithTax = false; // the line arithmetic with tax (opening stock, price adjustments)
    OverStockForm Check = OverStockForm::None;
    QString Word; // "入库单", "出库单", "调拨单", "退货单" or "单据"
    // The printout: the template's name (empty: the editor does not print the bill), and whether the
    // editor has 打印 beside 预览 (both show the preview).
    QString PrintName = {};
    bool PrintButton = false;
    // The captions of the bill's number and date in its editor and list.
    QString NumberLabel = QStringLiteral("单据编号");
    QString DateLabel = QStringLiteral("单据日期");
};

// The fourteen types, in the order of the document table.
const QVector<TStockBillKind>& StockBillKinds();
// The type named so; nullptr for any other text.
const TStockBillKind* FindStockBillKind(const QString& type);

// The sign a user's line quantity keeps on a bill of the kind: counts may find nothing, the lines of a
// purchase return are written below zero, every other kind's lines are above zero.
QuantitySign LineQuantitySign(const TStockBillKind& kind);
// The quantity column of the kind's stored lines with that sign.
TLineQuantity StockLineQuantity(const TStockBillKind& kind);
