/*
 * Holds the fixed table of stock bill types and answers questions about it. A type's text finds
 * its row, and that row decides the sign a line quantity must keep and which StockOrderItem column
 * carries the quantity. The table is built once, on first use, and is returned by reference.
 */
#include "StockBillKinds.h"

const QVector<TStockBillKind>& StockBillKinds() {
    // Rows given with fewer values take the struct's defaults: no print template, no 打印 button,
    // and the default number and date captions. 装饰结算, 消费结算 and 积分兑换 share the XC- prefix.
    static const QVector<TStockBillKind> kinds = {
        {"期初库存", "QC-", StockColumns::In, true, OverStockForm::None, "单据", "期初库存", true, "期初单号",
         "入库日期"},
        {"其它入库", "OI-", StockColumns::In, false, OverStockForm::None, "入库单", "其它入库单", false,
         "入库单号", "入库日期"},
        {"其它出库", "OU-", StockColumns::Out, false, OverStockForm::Summed, "出库单", "其它出库单", true,
         "出库单号", "出库日期"},
        {"调拨出库", "DB-", StockColumns::Out, false, OverStockForm::Summed, "调拨单", "库存调拨单", true,
         "调拨单号", "调拨日期"},
        {"调拨入库", "DR-", StockColumns::In, false, OverStockForm::None, "调拨单"},
        {"库存调价",
         "TJ-",
         StockColumns::Amount,
         true,
         OverStockForm::LineByLine,
         "单据",
         {},
         false,
         "调价单号",
         "调价日期"},
        {"库存盘点",
         "PD-",
         StockColumns::Amount,
         false,
         OverStockForm::LineByLine,
         "单据",
         {},
         false,
         "单据编号",
         "盘点日期"},
        {"内部领料", "LL-", StockColumns::Out, false, OverStockForm::None, "领料单"},
        {"采购入库", "CG-", StockColumns::In, true, OverStockForm::None, "入库单", "采购入库单"},
        {"采购退货", "CT-", StockColumns::In, true, OverStockForm::Summed, "退货单", "采购退货单"},
        {"销售出库", "XS-", StockColumns::Out, true, OverStockForm::Summed, "出库单"},
        {"装饰结算", "XC-", StockColumns::Out, false, OverStockForm::None, "单据"},
        {"消费结算", "XC-", StockColumns::Out, false, OverStockForm::None, "单据"},
        {"积分兑换", "XC-", StockColumns::Out, false, OverStockForm::None, "单据"},
    };
    return kinds;
}

// Scans in table order and returns the first row whose Type matches exactly. The pointer points
// into the function-local static table, so it stays valid for the rest of the program.
const TStockBillKind* FindStockBillKind(const QString& type) {
    for (const TStockBillKind& k : StockBillKinds())
        if (k.Type == type)
            return &k;
    return nullptr;
}

// 库存盘点 is tested first and gets NotNegative. Only 采购退货 is Negative; every other kind is Positive.
QuantitySign LineQuantitySign(const TStockBillKind& kind) {
    if (kind.Type == QStringLiteral("库存盘点"))
        return QuantitySign::NotNegative;
    return kind.Type == kPurchaseReturnType ? QuantitySign::Negative : QuantitySign::Positive;
}

// The column follows Columns alone. An In kind such as 采购退货 reads RKAmount, and its Negative sign
// comes from LineQuantitySign.
TLineQuantity StockLineQuantity(const TStockBillKind& kind) {
    const QString column = kind.Columns == StockColumns::In    ? QStringLiteral("RKAmount")
                           : kind.Columns == StockColumns::Out ? QStringLiteral("CKAmount")
                                                               : QStringLiteral("Amount");
    return {QStringLiteral("StockOrderItem"), QStringLiteral("StockOrderID"), column, LineQuantitySign(kind)};
}
