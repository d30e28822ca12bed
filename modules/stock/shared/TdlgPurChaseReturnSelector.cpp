/*
 * Builds the picker for a purchase return: a supplier bar with a period box and 查找(F5) above two
 * read-only grids. The upper grid shows receipts and the lower grid the focused receipt's lines,
 * and each grid has its own client data set and provider. 查找 opens the supplier's receipts for the
 * period. Every change of the current receipt reloads the lines through LoadReceiptLines, which
 * also empties them when there is no receipt. A double click flips a line's XZ between "Y" and
 * "N". OK accepts only with a receipt and at least one "Y" line, and leaves ReceiptID and
 * ChosenLineIDs for the caller to read.
 */
#include "TdlgPurChaseReturnSelector.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DisplayFormat.h"
#include "MessageBoxes.h"
#include "PeriodPresets.h"
#include "Pickers.h"
#include "Provider.h"
#include "PurchaseReturnSelection.h"
#include "TPeriodBox.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Closes the set first so that the new SQL and parameters take effect on the next open. The
// provider is pointed at the current connection on each call. With no connection the set stays
// closed, and the readers below treat a closed set like an empty one.
void openOn(db::Provider* provider, db::ClientDataSet* data, const ReportStatement& s) {
    data->close();
    provider->setConnection(GetConnection());
    provider->query().setSql(s.Sql);
    provider->query().bindNamed(s.Params);
    if (GetConnection())
        data->open();
}

} // namespace

TdlgPurChaseReturnSelector::TdlgPurChaseReturnSelector(QWidget* owner) : TfrmBaseDialog(owner) {
    setObjectName(QStringLiteral("dlgPurChaseReturnSelector"));
    setWindowTitle(QStringLiteral("选择历史采购记录"));
    resize(980, 600);
    // The default answer of RunClientPicker; tests put their own function here.
    RunClientPicker = [] { return SelectClientsOrSuppliers(false, false, true); };

    qryClientData = new db::ClientDataSet(this);
    qryClientData->setObjectName(QStringLiteral("qryClientData"));
    // The providers get no Qt parent, so the destructor deletes them itself.
    m_receipts = new db::Provider(GetConnection(), QStringLiteral("prvData"));
    qryClientData->setProvider(m_receipts);
    qryClientDetail = new db::ClientDataSet(this);
    qryClientDetail->setObjectName(QStringLiteral("qryClientDetail"));
    m_lines = new db::Provider(GetConnection(), QStringLiteral("prvDetail"));
    qryClientDetail->setProvider(m_lines);

    auto* body = new QVBoxLayout(pnlClient);
    body->setContentsMargins(8, 8, 8, 8);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("供应商："), pnlClient));
    edtClientNumber = new QLineEdit(pnlClient);
    edtClientNumber->setObjectName(QStringLiteral("edtClientNumber"));
    edtClientNumber->setFixedWidth(110);
    bar->addWidget(edtClientNumber);
    edtClientName = new QLineEdit(pnlClient);
    edtClientName->setObjectName(QStringLiteral("edtClientName"));
    edtClientName->setReadOnly(true);
    bar->addWidget(edtClientName);
    btnClientID = new QPushButton(QStringLiteral("选择"), pnlClient);
    btnClientID->setObjectName(QStringLiteral("btnClientID"));
    bar->addWidget(btnClientID);
    bar->addWidget(new QLabel(QStringLiteral("入库日期："), pnlClient));
    cbxOrderDate = new TPeriodBox(pnlClient);
    cbxOrderDate->setObjectName(QStringLiteral("cbxOrderDate"));
    bar->addWidget(cbxOrderDate);
    btnQuery2 = new QPushButton(QStringLiteral("查找(F5)"), pnlClient);
    btnQuery2->setObjectName(QStringLiteral("btnQuery2"));
    btnQuery2->setShortcut(QKeySequence(Qt::Key_F5));
    bar->addWidget(btnQuery2);
    bar->addStretch();
    body->addLayout(bar);

    // Each grid sits alone in its own tab widget. The stretch of 1 makes the two tab widgets share
    // the leftover height, and each data source is parented to the dialog.
    const auto tabbed = [&](const QString& caption, db::ClientDataSet* data, const char* name) {
        auto* tabs = new QTabWidget(pnlClient);
        auto* g = new grid::DBGrid(tabs);
        g->setObjectName(QLatin1String(name));
        g->setDataSource(new db::DataSource(this, data));
        g->setReadOnly(true);
        g->setRowSelect(true);
        tabs->addTab(g, caption);
        body->addWidget(tabs, 1);
        return g;
    };
    grdEdit = tabbed(QStringLiteral("采购入库单"), qryClientData, "grdEdit");
    grid::DBGridColumns* h = grdEdit->columns();
    h->add(QStringLiteral("StockOrderNumber"), QStringLiteral("入库单号"), 140);
    h->add(QStringLiteral("StockOrderDate"), QStringLiteral("入库日期"), 90);
    h->add(QStringLiteral("ClientNumber"), QStringLiteral("供应商编码"), 90);
    h->add(QStringLiteral("ClientName"), QStringLiteral("供应商名称"), 150);
    h->add(QStringLiteral("DeptName"), QStringLiteral("采购门店"), 90);
    h->add(QStringLiteral("TaxTotalSum"), QStringLiteral("含税金额"), 90)->setDisplayFormat(db::kMoneyFormat);
    h->add(QStringLiteral("BusinessMan"), QStringLiteral("采购员"), 70);
    h->add(QStringLiteral("DepotName"), QStringLiteral("仓库"), 90);
    h->add(QStringLiteral("Memo"), QStringLiteral("备注"), 150);
    grdDetail = tabbed(QStringLiteral("入库商品明细"), qryClientDetail, "grdDetail");
    grid::DBGridColumns* l = grdDetail->columns();
    // XZ holds "Y" for a ticked line; grdDetailDblClick flips it and ChosenLineIDs reads it.
    l->add(QStringLiteral("XZ"), QStringLiteral("选中"), 40)->setCheckBoxes(true);
    l->add(QStringLiteral("InvCode"), QStringLiteral("商品编码"), 90);
    l->add(QStringLiteral("InvName"), QStringLiteral("商品名称"), 150);
    l->add(QStringLiteral("InvStd"), QStringLiteral("规格型号"), 90);
    l->add(QStringLiteral("InvUnit"), QStringLiteral("计量单位"), 60);
    l->add(QStringLiteral("RKAmount"), QStringLiteral("数量"), 70);
    l->add(QStringLiteral("TaxPrice"), QStringLiteral("含税单价"), 80)->setDisplayFormat(db::kPriceFormat);
    l->add(QStringLiteral("RKTaxTotalSum"), QStringLiteral("含税金额"), 90)
        ->setDisplayFormat(db::kMoneyFormat);
    l->add(QStringLiteral("Memo"), QStringLiteral("备注"), 150);

    auto* foot = new QHBoxLayout;
    foot->addWidget(
        new QLabel(QStringLiteral("提示：双击表格中记录，可选中或取消选中商品明细。"), pnlClient));
    foot->addStretch();
    btnOK = new QPushButton(QStringLiteral("确定"), pnlClient);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), pnlClient);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    foot->addWidget(btnOK);
    foot->addWidget(btnCancel);
    body->addLayout(foot);

    // The period opens on today.
    cbxOrderDate->SetPreset(PeriodPresets::Today);
    connect(btnClientID, &QPushButton::clicked, this, [this] { btnClientIDClick(); });
    connect(btnQuery2, &QPushButton::clicked, this, [this] { btnQuery2Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(grdDetail, &grid::DBGrid::cellDoubleClicked, this, [this] { grdDetailDblClick(); });
    // Any change of the current receipt reloads its lines, and a reload clears the ticks.
    connect(qryClientData, &db::ClientDataSet::currentChanged, this, [this] { LoadReceiptLines(); });
}

// The data sets are closed before the providers they read through are deleted.
TdlgPurChaseReturnSelector::~TdlgPurChaseReturnSelector() {
    qryClientDetail->close();
    qryClientData->close();
    delete m_lines;
    delete m_receipts;
}

void TdlgPurChaseReturnSelector::btnClientIDClick() {
    // The picker answers with JSON text that holds a Records array. If the answer is cancelled,
    // empty or not valid JSON, the chain yields an empty array and the boxes keep their text.
    const QJsonArray records = QJsonDocument::fromJson(RunClientPicker().toUtf8())
                                   .object()
                                   .value(QStringLiteral("Records"))
                                   .toArray();
    if (records.isEmpty())
        return;
    // Only the first record is used, even when the picker returns several.
    const QJsonObject s = records.first().toObject();
    // The value goes through toVariant so that a numeric JSON value still becomes text;
    // QJsonValue::toString would give an empty string for it.
    edtClientNumber->setText(s.value(QStringLiteral("ClientNumber")).toVariant().toString());
    edtClientName->setText(s.value(QStringLiteral("ClientName")).toVariant().toString());
}

void TdlgPurChaseReturnSelector::btnQuery2Click() {
    // Only the number is checked; the read-only name box plays no part in the query.
    if (edtClientNumber->text().trimmed().isEmpty()) {
        ShowInfoBox(QStringLiteral("供应商不允许为空！"));
        return;
    }
    openOn(m_receipts, qryClientData,
           ReturnableReceiptsStatement(GetCompID(), edtClientNumber->text().trimmed(), cbxOrderDate->From(),
                                       cbxOrderDate->To()));
    // After opening, the lines follow the first receipt of the new set, or are emptied when no
    // receipt came back.
    LoadReceiptLines();
}

void TdlgPurChaseReturnSelector::LoadReceiptLines() {
    // With no receipt, the lines are opened for ID 0 so that the lines of an earlier receipt don't
    // stay on show.
    if (!qryClientData->active() || qryClientData->isEmpty()) {
        openOn(m_lines, qryClientDetail, ReceiptLinesStatement(GetCompID(), 0));
        return;
    }
    const qint64 id = ReceiptID();
    // Skips the read when the loaded lines already belong to this receipt, judged by the first
    // line's StockOrderID. Example: lines of receipt 42 are loaded and another call comes for 42,
    // so nothing is read and the ticks stay; a call for 43 reloads and the ticks are gone. An
    // empty line set is always read again.
    if (qryClientDetail->active() && !qryClientDetail->isEmpty() &&
        qryClientDetail->valueAt(0, qryClientDetail->fieldIndex(QStringLiteral("StockOrderID")))
                .toLongLong() == id)
        return;
    openOn(m_lines, qryClientDetail, ReceiptLinesStatement(GetCompID(), id));
}

void TdlgPurChaseReturnSelector::grdDetailDblClick() {
    db::ClientDataSet& l = *qryClientDetail;
    if (!l.active() || l.isEmpty())
        return;
    // Edits the current line. Any value other than "Y", including an empty one, becomes "Y".
    l.edit();
    l.setValue(QStringLiteral("XZ"), l.value(QStringLiteral("XZ")).toString() == QStringLiteral("Y")
                                         ? QStringLiteral("N")
                                         : QStringLiteral("Y"));
    l.post();
}

qint64 TdlgPurChaseReturnSelector::ReceiptID() const {
    // 0 stands for no receipt, and btnOKClick treats it as nothing chosen.
    return qryClientData->active() && !qryClientData->isEmpty()
               ? qryClientData->value(QStringLiteral("StockOrderID")).toLongLong()
               : 0;
}

QVector<qint64> TdlgPurChaseReturnSelector::ChosenLineIDs() const {
    QVector<qint64> ids;
    const db::ClientDataSet& l = *qryClientDetail;
    if (!l.active())
        return ids;
    const int xz = l.fieldIndex(QStringLiteral("XZ"));
    const int id = l.fieldIndex(QStringLiteral("StockOrderItemID"));
    // Scans the records by index without moving the cursor, and collects the IDs in row order.
    for (int r = 0; r < l.recordCount(); ++r)
        if (l.valueAt(r, xz).toString() == QStringLiteral("Y"))
            ids.append(l.valueAt(r, id).toLongLong());
    return ids;
}

void TdlgPurChaseReturnSelector::btnOKClick() {
    // A receipt alone is not enough; at least one line must carry "Y".
    if (ReceiptID() == 0 || ChosenLineIDs().isEmpty()) {
        ShowInfoBox(QStringLiteral("请选择需要退货的商品！"));
        return;
    }
    accept();
}

#include "moc_TdlgPurChaseReturnSelector.cpp"
