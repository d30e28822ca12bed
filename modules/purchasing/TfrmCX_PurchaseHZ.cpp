/*
 * Builds the purchase summary report, grouped by goods, supplier or both as the combo box picks.
 * Query shows the goods and supplier columns for the chosen grouping and passes the combo's text
 * as GroupBy to PurchaseSummaryStatement. A double-click on a row opens function 50006 with that
 * row's InvCode and ClientID as compact JSON, under the parameter names TfrmCX_Purchase reads.
 */
#include "TfrmCX_PurchaseHZ.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DisplayFormat.h"
#include "PurchaseReports.h"
#include "TdmlBaseDBExp.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

TfrmCX_PurchaseHZ::TfrmCX_PurchaseHZ(QWidget* owner) : TfrmBaseReport(owner) {
    setObjectName(QStringLiteral("frmCX_PurchaseHZ"));
    setWindowTitle(QStringLiteral("商品采购汇总"));
    AddReportPeriod(QStringLiteral("入库日期："));
    AddOptionsPanel();
    OptionsLayout->addWidget(new QLabel(QStringLiteral("统计项目："), pnlCXTJ));
    cbxHZFS = new QComboBox(pnlCXTJ);
    cbxHZFS->setObjectName(QStringLiteral("cbxHZFS"));
    // The combo is editable, so currentText can be typed text; Query only looks for the words 商品
    // and 供应商 in it.
    cbxHZFS->setEditable(true);
    cbxHZFS->addItems(
        {QStringLiteral("按商品"), QStringLiteral("按供应商"), QStringLiteral("按商品+供应商")});
    cbxHZFS->setCurrentIndex(0);
    OptionsLayout->addWidget(cbxHZFS);
    AddReportSearch(QStringLiteral("请输入供应商编码、供应商名称、商品编码、商品名称或助记码"));
    AddQueryButton();

    grdEdit->columns()->clear();
    AddColumn(QStringLiteral("InvCode"), QStringLiteral("商品编码"), 90);
    AddColumn(QStringLiteral("InvName"), QStringLiteral("商品名称"), 150);
    AddColumn(QStringLiteral("InvStd"), QStringLiteral("规格型号"), 90);
    AddColumn(QStringLiteral("InvUnit"), QStringLiteral("计量单位"), 60);
    AddColumn(QStringLiteral("InvClass"), QStringLiteral("商品分类"), 80);
    AddColumn(QStringLiteral("InvStyle"), QStringLiteral("商品类型"), 80);
    AddColumn(QStringLiteral("ClientNumber"), QStringLiteral("供应商编码"), 90);
    AddColumn(QStringLiteral("ClientName"), QStringLiteral("供应商名称"), 150);
    AddColumn(QStringLiteral("TaxPrice"), QStringLiteral("进货均价"), 90)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("合计：")});
    AddColumn(QStringLiteral("RKAmount"), QStringLiteral("进货数量"), 90, true);
    AddColumn(QStringLiteral("RKTaxTotalsum"), QStringLiteral("进货金额"), 100, true);
    // Index 8 is TaxPrice, the ninth column added above; adding a column in front of it moves the
    // format to another column.
    grdEdit->columns()->at(8)->setDisplayFormat(db::kMoneyFormat);
}

void TfrmCX_PurchaseHZ::Query(int mode) {
    TfrmBaseReport::Query(mode);
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    const QString groupBy = cbxHZFS->currentText();
    // "按商品+供应商" contains both words and shows both column groups, while "按供应商" hides every Inv
    // column. The price, quantity and amount columns match neither prefix and always stay visible.
    const bool goods = groupBy.contains(QStringLiteral("商品"));
    const bool supplier = groupBy.contains(QStringLiteral("供应商"));
    grid::DBGridColumns* columns = grdEdit->columns();
    for (int i = 0; i < columns->count(); ++i) {
        const QString f = columns->at(i)->fieldName();
        if (f.startsWith(QLatin1String("Inv")))
            columns->at(i)->setVisible(goods);
        else if (f.startsWith(QLatin1String("Client")))
            columns->at(i)->setVisible(supplier);
    }
    PurchaseReportOptions o;
    o.CompID = GetCompID();
    o.Filter = CurrentFilter(mode);
    o.GroupBy = groupBy;
    OpenStatement(PurchaseSummaryStatement(conn->dialect(), o));
}

// Builds the parameters for 50006 from the focused row. ClientID passes through toLongLong, so a
// missing or non-numeric value becomes "0", and InvCode is trimmed.
QString TfrmCX_PurchaseHZ::DetailParams() const {
    const db::ClientDataSet& ds = *Report->qryClientData;
    const qint64 client = ds.value(QStringLiteral("ClientID")).toLongLong();
    return QString::fromUtf8(
        QJsonDocument(
            QJsonObject{{QStringLiteral("InvCode"), ds.value(QStringLiteral("InvCode")).toString().trimmed()},
                        {QStringLiteral("ClientID"), QString::number(client)}})
            .toJson(QJsonDocument::Compact));
}

void TfrmCX_PurchaseHZ::grdEditDblClick() {
    const db::ClientDataSet& ds = *Report->qryClientData;
    // Does nothing before a query has been run or when it returned no rows.
    if (!ds.active() || ds.isEmpty())
        return;
    // Opens 50006, the purchase detail, through OpenFunctionWithRight with this row's parameters.
    OpenFunctionWithRight(50006, DetailParams());
}

#include "moc_TfrmCX_PurchaseHZ.cpp"
