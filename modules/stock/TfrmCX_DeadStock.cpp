/*
 * Builds the dead stock report. Its criteria are a required reference date, idle days from 0 to
 * 99999 starting at 30, and a depot. Its grid shows stock and idle quantities and amounts, and its
 * summary rows take the palette's highlight colour. Initialise sets the date to the server date
 * before the base fills the depots. Each query gathers the criteria into DeadStockOptions and
 * opens the statement built for the connection's dialect.
 */
#include "TfrmCX_DeadStock.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DateBox.h"
#include "DeadStockReport.h"
#include "MessageBoxes.h"
#include "NumberBox.h"
#include "StockReportCriteria.h"
#include "TSearchEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPalette>

TfrmCX_DeadStock::TfrmCX_DeadStock(QWidget* owner) : TfrmBaseStockReport(owner) {
    setObjectName(QStringLiteral("frmCX_DeadStock"));
    setWindowTitle(QStringLiteral("呆滞物料分析"));
    RunsOnOpen = false;
    KeepsCriteriaInMode1 = true;
    AddCondition(new QLabel(QStringLiteral("参考日期(*)："), pnlConditionBody));
    datCKRQ = StockReportCriteria::DateEdit(QStringLiteral("datCKRQ"), pnlConditionBody);
    AddCondition(datCKRQ);
    AddCondition(new QLabel(QStringLiteral("呆滞天数："), pnlConditionBody));
    edtDZTS = new dbctrls::NumberBox(pnlConditionBody);
    edtDZTS->setDecimals(0);
    edtDZTS->setObjectName(QStringLiteral("edtDZTS"));
    edtDZTS->setRange(0, 99999);
    edtDZTS->setGroupSeparatorShown(true);
    edtDZTS->setValue(30);
    AddCondition(edtDZTS);
    AddDepotList();
    PickListFields = {QStringLiteral("DepotName"), QStringLiteral("InvClass"), QStringLiteral("InvStyle"),
                      QStringLiteral("Brand")};
    AddReportSearch(QStringLiteral("请输入商品编码、商品名称或助记码，然后回车"));
    AddQueryButton();

    // The inherited columns are replaced and the footer row removed; the totalling columns also
    // get empty footers, so summary rows of the result are not summed a second time.
    grdEdit->columns()->clear();
    grdEdit->setFooterRowCount(0);
    AddColumn(QStringLiteral("DepotName"), QStringLiteral("仓库"), 90);
    AddColumn(QStringLiteral("InvClass"), QStringLiteral("商品分类"), 80);
    AddColumn(QStringLiteral("InvCode"), QStringLiteral("商品编码"), 80);
    AddColumn(QStringLiteral("InvName"), QStringLiteral("商品名称"), 120);
    // These are added untitled and hidden, then titled by lookup, so they exist in the grid
    // without being shown.
    for (const char* hidden : {"InvStd", "InvStyle", "Brand"})
        AddColumn(QLatin1String(hidden), {}, 80)->setVisible(false);
    grdEdit->columns()->find(QStringLiteral("InvStd"))->setTitle(QStringLiteral("规格型号"));
    grdEdit->columns()->find(QStringLiteral("InvStyle"))->setTitle(QStringLiteral("商品类型"));
    grdEdit->columns()->find(QStringLiteral("Brand"))->setTitle(QStringLiteral("品牌"));
    AddColumn(QStringLiteral("InvUnit"), QStringLiteral("单位"), 50);
    AddColumn(QStringLiteral("Amount"), QStringLiteral("库存数量"), 80, true)->setFooter({});
    AddColumn(QStringLiteral("NoTaxTotalSum"), QStringLiteral("库存金额"), 90, true)->setFooter({});
    AddColumn(QStringLiteral("ZJStockDate"), QStringLiteral("最近日期"), 130);
    AddColumn(QStringLiteral("DZAmount"), QStringLiteral("呆滞数量"), 80, true)->setFooter({});
    AddColumn(QStringLiteral("DZNoTaxTotalSum"), QStringLiteral("呆滞金额"), 90, true)->setFooter({});
    AddColumn(QStringLiteral("DZDays"), QStringLiteral("呆滞天数"), 70);
    StockReportCriteria::StyleSummaryRows(*this, QApplication::palette().color(QPalette::Highlight));
}

void TfrmCX_DeadStock::Initialise() {
    // The server date, not the local clock, is the default reference.
    datCKRQ->setDate(GetServerDate());
    TfrmBaseStockReport::Initialise();
}

void TfrmCX_DeadStock::Query(int mode) {
    TfrmBaseReport::Query(mode);
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    DeadStockOptions o;
    o.CompID = GetCompID();
    o.ReferenceDate = datCKRQ->acceptedDate();
    // An empty or invalid date stops here with a message, after the base Query has already run.
    if (!o.ReferenceDate.isValid()) {
        ShowInfoBox(QStringLiteral("参考日期不允许为空！"));
        return;
    }
    // Idle days are passed as a whole number; a depot of 0 stands for every depot.
    o.IdleDays = edtDZTS->wholeValue();
    o.DepotID = ChosenDepot();
    o.Filter = CurrentFilter(mode);
    OpenStatement(DeadStockStatement(conn->dialect(), o));
}

#include "moc_TfrmCX_DeadStock.cpp"
