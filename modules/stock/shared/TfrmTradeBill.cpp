#include "TfrmTradeBill.h"

#include "DBGrid.h"
#include "DBGridColumns.h"
#include "TdmlTradeBill_D.h"
#include "TfrmTradeBill_Edit.h"

namespace {

const QString kMoney = QStringLiteral("#,##0.00");

} // namespace

TfrmTradeBill::TfrmTradeBill(TdmlTradeBill_D* dataModule, const QString& caption, QWidget* owner)
    : TfrmStockBill(dataModule, caption, true, owner) {
    const bool sales = dataModule->IsSales();
    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    columns->add(QStringLiteral("StockOrderNumber"), QStringLiteral("单据编号"), 140);
    columns->add(QStringLiteral("StockOrderDate"), QStringLiteral("单据日期"), 100);
    columns->add(QStringLiteral("DeptName"), QStringLiteral("门店名称"), 100);
    columns->add(QStringLiteral("ClientName"),
                 sales ? QStringLiteral("客户名称") : QStringLiteral("供应商名称"), 140);
    columns
        ->add(QStringLiteral("TotalSum"), sales ? QStringLiteral("折后金额") : QStringLiteral("应付金额"), 90)
        ->setDisplayFormat(kMoney);
    columns->add(QStringLiteral("SettleSum"), QStringLiteral("已结金额"), 90)->setDisplayFormat(kMoney);
    columns->add(QStringLiteral("RemainSum"), QStringLiteral("剩余金额"), 90)->setDisplayFormat(kMoney);
    columns->add(QStringLiteral("Style"), sales ? QStringLiteral("销售方式") : QStringLiteral("采购方式"),
                 80);
    columns->add(QStringLiteral("IsCensor"), QStringLiteral("已审核"), 60);
    if (!sales)
        columns->add(QStringLiteral("IsCancel"), QStringLiteral("已冲销"), 60);
    columns->add(QStringLiteral("State"), QStringLiteral("状态"), 60);
    columns->add(QStringLiteral("BusinessMan"), sales ? QStringLiteral("业务员") : QStringLiteral("采购员"),
                 80);
    columns->add(QStringLiteral("DepotName"), QStringLiteral("仓库名称"), 100);
    if (dataModule->IsReturn())
        columns->add(QStringLiteral("OStockOrderNumber"), QStringLiteral("原入库单号"), 140);
    columns->add(QStringLiteral("Memo"), QStringLiteral("备注"), 160);
    frmTradeEdit = new TfrmTradeBill_Edit(caption, this);
    SetCardEdit(frmTradeEdit);
}

TfrmTradeBill::~TfrmTradeBill() {
    delete frmTradeEdit;
}

TdmlTradeBill_D* TfrmTradeBill::Trade() const {
    return qobject_cast<TdmlTradeBill_D*>(dml);
}

void TfrmTradeBill::OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) {
    TfrmStockBill::OnQueryFieldValues(fieldName, values, items);
    const bool sales = Trade()->IsSales();
    if (fieldName.endsWith(QLatin1String("State"), Qt::CaseInsensitive))
        values = items = {QStringLiteral("在制"), QStringLiteral("审核"), QStringLiteral("入帐"),
                          sales ? QStringLiteral("收讫") : QStringLiteral("付讫")};
    else if (fieldName.compare(QLatin1String("Style"), Qt::CaseInsensitive) == 0)
        values = items = {QStringLiteral("现款结算"), QStringLiteral("挂帐结算")};
}
