/*
 * Builds the stock ledger report. The constructor lays out the period, depot, search and query
 * controls, the fixed goods columns and a quantity and amount column pair for each movement kind,
 * then maps filter fields to SQL expressions. Query lets the base class run first, then builds the
 * ledger statement from the company, the chosen depot and the current filter, and opens it.
 * Without a connection Query stops after the base step.
 */
#include "TfrmCX_StockTZ.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DataFillers.h"
#include "PublicUtils.h"
#include "StockLedgerReport.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

TfrmCX_StockTZ::TfrmCX_StockTZ(QWidget* owner) : TfrmBaseStockReport(owner) {
    setObjectName(QStringLiteral("frmCX_StockTZ"));
    setWindowTitle(QStringLiteral("库存台帐"));
    KeepsCriteriaInMode1 = true;
    AddReportPeriod(QStringLiteral("日期范围："));
    AddDepotList();
    PickListFields = {QStringLiteral("InvClass"), QStringLiteral("InvStyle"), QStringLiteral("Brand"),
                      QStringLiteral("DepotName")};
    AddReportSearch(QStringLiteral("请输入商品编码、商品名称或助记码，然后回车"));
    AddQueryButton();

    // Clears the base grid's columns, so only the columns added below show, in this order.
    grdEdit->columns()->clear();
    AddColumn(QStringLiteral("InvCode"), QStringLiteral("商品编码"), 80)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("记录数：")});
    AddColumn(QStringLiteral("InvName"), QStringLiteral("商品名称"), 120)
        ->setFooter({grid::FooterKind::Count, {}});
    AddColumn(QStringLiteral("DepotName"), QStringLiteral("仓库名称"), 90);
    AddColumn(QStringLiteral("InvStd"), QStringLiteral("规格型号"), 80);
    AddColumn(QStringLiteral("InvClass"), QStringLiteral("商品分类"), 80);
    AddColumn(QStringLiteral("InvStyle"), QStringLiteral("商品类型"), 80);
    AddColumn(QStringLiteral("Brand"), QStringLiteral("品牌"), 70);
    AddColumn(QStringLiteral("InvUnit"), QStringLiteral("单位"), 50);
    // Each triple holds a column prefix, a quantity caption and an amount caption. The loop below
    // appends "SL" and "JE" to the prefix, so {"QC", ...} yields QCSL and QCJE.
    const std::tuple<const char*, const char*, const char*> pairs[] = {
        {"QC", "期初数量", "期初成本"},
        {"QCRK", "期初入库数量", "期初入库成本"},
        {"CGRK", "采购入库数量", "采购入库成本"},
        {"QTRK", "其它入库数量", "其它入库成本"},
        {"DBRK", "调拨入库数量", "调拨入库成本"},
        {"XSCK", "销售出库数量", "销售出库成本"},
        {"NBLLCK", "内部领料数量", "内部领料成本"},
        {"DBCK", "调拨出库数量", "调拨出库成本"},
        {"DHCK", "兑换出库数量", "兑换出库金额"},
        {"QTCK", "其它出库数量", "其它出库成本"},
        {"QM", "期末数量", "期末成本"}};
    for (const auto& [name, quantity, amount] : pairs) {
        AddColumn(QString::fromLatin1(name) + QStringLiteral("SL"), QString::fromUtf8(quantity), 90, true);
        AddColumn(QString::fromLatin1(name) + QStringLiteral("JE"), QString::fromUtf8(amount), 90, true);
    }
    // Code, name and depot, the first three columns, stay in view while the grid scrolls sideways.
    grdEdit->setFrozenColumnCount(3);

    // Conditions on an amount test the quantity at the goods' purchase price.
    const auto atPrice = [](const char* quantity) {
        // For "QCSL" this yields COALESCE(QCSL, 0) * COALESCE(Stockprice, 0), so a missing
        // quantity or a missing price counts as zero.
        return QStringLiteral("COALESCE(%1, 0) * COALESCE(Stockprice, 0)").arg(QLatin1String(quantity));
    };
    // InvCode is qualified with the alias B. XSCKSL is wrapped in COALESCE, so an absent sales
    // quantity compares as 0 in conditions.
    QueryFieldSql = {{"InvCode", QStringLiteral("B.InvCode")},
                     {"QCJE", atPrice("QCSL")},
                     {"QCRKJE", atPrice("QCRKSL")},
                     {"QTRKJE", atPrice("QTRKSL")},
                     {"DBRKJE", atPrice("DBRKSL")},
                     {"ZSJSCKJE", atPrice("ZSJSCKSL")},
                     {"XFKJSCKJE", atPrice("XFKJSCKSL")},
                     {"DBCKJE", atPrice("DBCKSL")},
                     {"QTCKJE", atPrice("QTCKSL")},
                     {"QMJE", atPrice("QMSL")},
                     {"XSCKSL", QStringLiteral("COALESCE(XSCKSL, 0)")},
                     {"XSCKJE", atPrice("XSCKSL")}};
}

void TfrmCX_StockTZ::Query(int mode) {
    // The base query runs before the connection check, so it still runs when there is no
    // connection.
    TfrmBaseReport::Query(mode);
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    StockLedgerOptions o;
    o.CompID = GetCompID();
    o.DepotID = ChosenDepot();
    // The mode is passed on, so the filter comes from the controls that this mode uses.
    o.Filter = CurrentFilter(mode);
    OpenStatement(StockLedgerStatement(conn->dialect(), o));
}

#include "moc_TfrmCX_StockTZ.cpp"
