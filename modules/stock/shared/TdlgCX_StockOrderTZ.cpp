/*
 * Shows the in and out movements of one goods code. ShowStockMovements fills the read-only goods
 * fields and runs the dialog modally. The constructor builds the kind radios, the depot list and
 * the period box, plus a grid over a TdmlBaseDBExp dataset. Query turns these into a statement
 * through StockMovementStatement and reopens the dataset. A kind click, a period preset, the
 * filter button or F5 rerun it. A click on a document or indent number closes the dialog and opens
 * the linked function when one is found.
 */
#include "TdlgCX_StockOrderTZ.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DataSetModel.h"
#include "DatabaseFailures.h"
#include "DbError.h"
#include "DisplayFormat.h"
#include "MessageBoxes.h"
#include "PeriodPresets.h"
#include "ReportLinks.h"
#include "StockMovementReport.h"
#include "StockReportCriteria.h"
#include "TPeriodBox.h"
#include "TdmlBaseDBExp.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace {

bool isLink(const QString& field) {
    return field.compare(QLatin1String("StockOrderNumber"), Qt::CaseInsensitive) == 0 ||
           field.compare(QLatin1String("IndentNumber"), Qt::CaseInsensitive) == 0;
}

} // namespace

TdlgCX_StockOrderTZ::TdlgCX_StockOrderTZ(QWidget* owner) : TfrmBaseDialog(owner) {
    setObjectName(QStringLiteral("dlgCX_StockOrderTZ"));
    setWindowTitle(QStringLiteral("存货入出库台帐"));
    resize(1000, 620);
    auto* body = new QVBoxLayout(pnlClient);
    body->setContentsMargins(8, 8, 8, 8);
    auto* title = new QLabel(QStringLiteral("入出库台帐"), pnlClient);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    body->addWidget(title);

    auto* bar = new QHBoxLayout;
    auto* types = new QButtonGroup(this);
    chkTypeIn = new QRadioButton(QStringLiteral("入库"), pnlClient);
    chkTypeOut = new QRadioButton(QStringLiteral("出库"), pnlClient);
    chkTypeAll = new QRadioButton(QStringLiteral("全部"), pnlClient);
    chkTypeAll->setChecked(true);
    for (QRadioButton* b : {chkTypeIn, chkTypeOut, chkTypeAll}) {
        b->setObjectName(QStringLiteral("chkType"));
        types->addButton(b);
        bar->addWidget(b);
    }
    // The three radios share the one object name "chkType" and one exclusive group, and any click
    // reruns the query.
    connect(types, &QButtonGroup::buttonClicked, this, [this] { Query(); });
    bar->addWidget(new QLabel(QStringLiteral("仓库："), pnlClient));
    cbxDepot = StockReportCriteria::DepotCombo(pnlClient);
    bar->addWidget(cbxDepot);
    bar->addWidget(new QLabel(QStringLiteral("销售日期："), pnlClient));
    cbxOrderDate = new TPeriodBox(pnlClient);
    cbxOrderDate->setObjectName(QStringLiteral("cbxOrderDate"));
    bar->addWidget(cbxOrderDate);
    // Every preset reruns the movements, "自定义" too (without a period then).
    connect(cbxOrderDate, &TPeriodBox::PresetChosen, this, [this] { Query(); });
    btnQuery2 = new QPushButton(QStringLiteral("过滤(F5)"), pnlClient);
    btnQuery2->setObjectName(QStringLiteral("btnQuery2"));
    connect(btnQuery2, &QPushButton::clicked, this, [this] { Query(); });
    // F5 clicks the filter button, so it runs through the same clicked handler.
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, btnQuery2,
            &QPushButton::click);
    bar->addWidget(btnQuery2);
    bar->addStretch(1);
    body->addLayout(bar);

    auto* goods = new QHBoxLayout;
    // Each goods field is read-only with stretch 1. Its text is set only from outside, by
    // ShowStockMovements.
    const auto field = [&](const char* name, const char* caption) {
        goods->addWidget(new QLabel(QString::fromUtf8(caption), pnlClient));
        auto* e = new QLineEdit(pnlClient);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        goods->addWidget(e, 1);
        return e;
    };
    edtInvCode = field("edtInvCode", "商品编码：");
    edtInvName = field("edtInvName", "商品名称：");
    edtInvStd = field("edtInvStd", "规格型号：");
    body->addLayout(goods);

    Data = new TdmlBaseDBExp(this);
    grdData = new grid::DBGrid(pnlClient);
    grdData->setObjectName(QStringLiteral("grdData"));
    grdData->setReadOnly(true);
    grdData->setRowSelect(true);
    // The one footer row shows text labels over the code and price columns, the record count under
    // the date and sums under the four in/out columns.
    grdData->setFooterRowCount(1);
    grdData->setDataSource(Data->dsData);
    grid::DBGridColumns* c = grdData->columns();
    c->add(QStringLiteral("StockOrderNumber"), QStringLiteral("入出库单号"), 130)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("记录数：")});
    c->add(QStringLiteral("StockOrderDate"), QStringLiteral("入出库日期"), 130)
        ->setFooter({grid::FooterKind::Count});
    c->add(QStringLiteral("IndentNumber"), QStringLiteral("单据编号"), 130);
    // The goods columns are hidden because the dialog is for the single code shown above the grid.
    for (const auto& [name, caption] : {std::pair{"InvCode", "商品编码"}, std::pair{"InvName", "商品名称"},
                                        std::pair{"InvStd", "规格型号"}})
        c->add(QLatin1String(name), QString::fromUtf8(caption), 80)->setVisible(false);
    c->add(QStringLiteral("DepotName"), QStringLiteral("仓库"), 90);
    c->add(QStringLiteral("InvUnit"), QStringLiteral("单位"), 50);
    grid::DBGridColumn* price = c->add(QStringLiteral("NoTaxPrice"), QStringLiteral("单价"), 80);
    price->setDisplayFormat(db::kMoneyFormat);
    price->setFooter({grid::FooterKind::Text, QStringLiteral("合计：")});
    for (const auto& [name, caption] :
         {std::pair{"RKAmount", "入库数量"}, std::pair{"RKNOTaxTotalSum", "入库金额"},
          std::pair{"CKAmount", "出库数量"}, std::pair{"CKNOTaxTotalSum", "出库金额"}}) {
        grid::DBGridColumn* col = c->add(QLatin1String(name), QString::fromUtf8(caption), 90);
        col->setDisplayFormat(db::kMoneyFormat);
        col->setFooter({grid::FooterKind::Sum});
    }
    c->add(QStringLiteral("DeptName"), QStringLiteral("门店"), 90);
    c->add(QStringLiteral("StockOrderType"), QStringLiteral("事务类型"), 80);
    body->addWidget(grdData, 1);
    // The two link columns are drawn blue.
    grdData->model()->setCellStyler([this](int, int column, grid::DataSetModel::CellStyle& style) {
        if (grid::DBGridColumn* col = grdData->columns()->at(column); col && isLink(col->fieldName()))
            style.Foreground = QColor(Qt::blue);
    });
    const auto click = [this](const QModelIndex& index) {
        if (grid::DBGridColumn* col = grdData->columns()->at(index.column()))
            grdDataCellClick(index.row(), col->fieldName());
    };
    // Clicks on frozen columns arrive from frozenView, so both views feed the same handler.
    connect(grdData->view(), &QTableView::clicked, this, click);
    connect(grdData->frozenView(), &QTableView::clicked, this, click);

    // Without a connection, the dataset and the depot list stay unset and Query returns early.
    if (db::Connection* conn = GetConnection()) {
        Data->SetConnection(conn);
        StockReportCriteria::FillDepots(cbxDepot, *conn, GetCompID());
    }
    cbxOrderDate->SetPreset(PeriodPresets::ThisMonth);
}

void TdlgCX_StockOrderTZ::showEvent(QShowEvent* event) {
    TfrmBaseDialog::showEvent(event);
    // Query does nothing while m_settingUp is set. The first show clears it and queries once,
    // after ShowStockMovements has filled the goods fields.
    if (m_settingUp) {
        m_settingUp = false;
        Query();
    }
}

QString TdlgCX_StockOrderTZ::Kind() const {
    // With neither in nor out checked, the kind is "全部", which is also the default.
    return chkTypeIn->isChecked()    ? QStringLiteral("入库")
           : chkTypeOut->isChecked() ? QStringLiteral("出库")
                                     : QStringLiteral("全部");
}

void TdlgCX_StockOrderTZ::Query() {
    db::Connection* conn = GetConnection();
    if (m_settingUp || !conn)
        return;
    StockMovementOptions o;
    o.CompID = GetCompID();
    o.InvCode = edtInvCode->text();
    // The empty first entry, or any non-numeric data, converts to depot 0.
    o.DepotID = cbxDepot->currentData().toString().trimmed().toLongLong();
    o.Kind = Kind();
    o.Filter.From = cbxOrderDate->From();
    o.Filter.To = cbxOrderDate->To();
    const ReportStatement s = StockMovementStatement(conn->dialect(), o);
    try {
        Data->ReopenData(s.Sql, s.Params);
    } catch (const db::Error& e) {
        ReportDatabaseError(e, conn);
    }
}

void TdlgCX_StockOrderTZ::grdDataCellClick(int row, const QString& field) {
    db::ClientDataSet& ds = *Data->qryClientData;
    // The click is ignored unless it is on a link column of an active, non-empty dataset with the
    // row in range, and also when the number there is blank.
    if (!isLink(field) || !ds.active() || ds.isEmpty() || row < 0 || row >= ds.recordCount())
        return;
    ds.moveTo(row);
    if (ds.value(field).toString().trimmed().isEmpty())
        return;
    QVariantMap values;
    // The whole row is copied by field name so that StockMovementLinkOf can choose the function,
    // the keys and the date from any column.
    for (int i = 0; i < ds.fieldCount(); ++i)
        values.insert(ds.field(i)->fieldName(), ds.valueAt(row, i));
    const StockMovementLink link = StockMovementLinkOf(values, field);
    // The dialog closes after a click on a number, also when nothing opens.
    accept();
    if (link.FunctionID != 0)
        OpenFunctionWithRight(link.FunctionID,
                              ReportLinkParams(link.NumberKey, link.Number, link.DateKey, link.Date));
}

// The dialog lives on the stack. The goods fields are set before exec, so the first-show query
// already filters by this code.
void ShowStockMovements(QWidget* owner, const QString& invCode, const QString& invName,
                        const QString& invStd) {
    TdlgCX_StockOrderTZ dialog(owner);
    dialog.edtInvCode->setText(invCode);
    dialog.edtInvName->setText(invName);
    dialog.edtInvStd->setText(invStd);
    dialog.exec();
}

#include "moc_TdlgCX_StockOrderTZ.cpp"
