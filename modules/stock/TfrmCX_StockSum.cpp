#include "TfrmCX_StockSum.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "StockOnHandReport.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

QDoubleSpinBox* amountEdit(const QString& name, QWidget* parent) {
    auto* edit = new QDoubleSpinBox(parent);
    edit->setObjectName(name);
    edit->setRange(-1e9, 1e9);
    edit->setDecimals(0);
    edit->setGroupSeparatorShown(true);
    return edit;
}

} // namespace

TfrmCX_StockSum::TfrmCX_StockSum(QWidget* owner) : TfrmBaseReport(owner) {
    setObjectName(QStringLiteral("frmCX_StockSum"));
    setWindowTitle(QStringLiteral("库存状况"));
    chkNoZero = new QCheckBox(QStringLiteral("不现实零库存商品"), pnlConditionBody);
    chkNoZero->setObjectName(QStringLiteral("chkNoZero"));
    AddToBar(chkNoZero);
    AddToBar(new QLabel(QStringLiteral("库存数量："), pnlConditionBody));
    edtMinAmount = amountEdit(QStringLiteral("edtMinAmount"), pnlConditionBody);
    AddToBar(edtMinAmount);
    AddToBar(new QLabel(QStringLiteral("至："), pnlConditionBody));
    edtMaxAmount = amountEdit(QStringLiteral("edtMaxAmount"), pnlConditionBody);
    AddToBar(edtMaxAmount);
    AddReportSearch(QStringLiteral("请输入商品编码、商品名称或助记码，点击回车"));
    AddQueryButton();

    grdEdit->columns()->clear();
    AddColumn(QStringLiteral("InvCode"), QStringLiteral("商品编码"), 90)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("记录数：")});
    AddColumn(QStringLiteral("InvName"), QStringLiteral("商品名称"), 150)
        ->setFooter({grid::FooterKind::Count, {}});
    AddColumn(QStringLiteral("InvStd"), QStringLiteral("规格"), 90);
    AddColumn(QStringLiteral("InvClass"), QStringLiteral("商品分类"), 90);
    AddColumn(QStringLiteral("InvUnit"), QStringLiteral("单位"), 60)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("合计：")});
    AddColumn(QStringLiteral("Amount"), QStringLiteral("数量"), 90, true)->setTag(-9);
    AddColumn(QStringLiteral("NoTaxTotalSum"), QStringLiteral("金额"), 100, true);
}

void TfrmCX_StockSum::Query(int mode) {
    TfrmBaseReport::Query(mode);
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    StockOnHandOptions o;
    o.CompID = GetCompID();
    o.Filter = CurrentFilter(mode);
    o.MinAmount = edtMinAmount->value();
    o.MaxAmount = edtMaxAmount->value();
    o.NoZero = chkNoZero->isChecked();
    OpenStatement(StockOnHandStatement(conn->dialect(), o));
}

void TfrmCX_StockSum::OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                                   db::FieldType& dataType) {
    TfrmBaseReport::OnQueryField(fieldName, caption, include, isPickList, dataType);
    if (fieldName.compare(QLatin1String("InvCode"), Qt::CaseInsensitive) == 0)
        fieldName = QStringLiteral("Inventory.InvCode");
}
