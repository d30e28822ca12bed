/*
 * Builds the list window for one kind of stock bill: a period box, an optional number filter and
 * 查找(F5) over a header grid and a line grid, all fed by TdmlStockBill_D. Query turns either the
 * criteria bar or, in mode 1, the condition dialog into WHERE text with named parameters and hands
 * both to the data module. AddListConditions is an empty hook where a derived list adds its own
 * terms. A bill number or date passed in as parameters presets the filters and starts a query.
 * Editing and deleting go through Draft, which stops them unless the bill's state allows a change.
 */
#include "TfrmStockBill.h"

#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "Dialect.h"
#include "DisplayFormat.h"
#include "MessageBoxes.h"
#include "ReportFilter.h"
#include "RuleOutcomes.h"
#include "StateWords.h"
#include "TPeriodBox.h"
#include "TdmlStockBill_D.h"
#include "TfrmStockBill_Edit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmStockBill::TfrmStockBill(const QString& stockOrderType, const QString& caption, bool numberFilter,
                             QWidget* owner)
    : TfrmStockBill(new TdmlStockBill_D(stockOrderType), caption, numberFilter, owner) {
    // The card editor is told whether the bills are stock transfers ("调拨出库").
    frmEdit = new TfrmStockBill_Edit(caption, this, stockOrderType == QStringLiteral("调拨出库"));
    SetCardEdit(frmEdit);
}

TfrmStockBill::TfrmStockBill(TdmlStockBill_D* dataModule, const QString& caption, bool numberFilter,
                             QWidget* owner)
    : TfrmBaseBDOGrid(owner) {
    setWindowTitle(caption);
    btnCopy->hide();
    btnNew->setFixedWidth(64);
    pnlBtnNew->setFixedWidth(78);
    dml = dataModule;
    // The form becomes the data module's parent, so Qt deletes the module together with the form.
    dml->setParent(this);
    SetDataModule(dml);
    const QString stockOrderType = dml->Kind().Type;

    cbxOrderDate = AddPeriodBox(QStringLiteral("单据日期："));
    connect(cbxOrderDate->cbxPeriod, &QComboBox::activated, this, [this] {
        Guarded([this] {
            cbxOrderDate->ApplyPreset();
            // A chosen preset is applied first. The list is then read unless the preset is "自定义"
            // and QueryOnCustomPeriod is off, which leaves the user to set the dates before
            // searching.
            if (QueryOnCustomPeriod || cbxOrderDate->Preset() != QStringLiteral("自定义"))
                Query(0);
        });
    });
    if (numberFilter) {
        edtStockOrderNumber =
            AddNumberBox(QStringLiteral("单据编号："), QStringLiteral("edtStockOrderNumber"));
    }
    auto* btnQuery2 = new QPushButton(QStringLiteral("查找(F5)"), pnlConditionBody);
    btnQuery2->setObjectName(QStringLiteral("btnQuery2"));
    AddCondition(btnQuery2);
    connect(btnQuery2, &QPushButton::clicked, this, [this] { Guarded([this] { Query(0); }); });

    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    columns->add(QStringLiteral("StockOrderNumber"), dml->Kind().NumberLabel, 140);
    columns->add(QStringLiteral("StockOrderDate"), dml->Kind().DateLabel, 100);
    // Transfers show the source and the target depot; they match the p. and q. aliases in
    // OnQueryField.
    if (stockOrderType == QStringLiteral("调拨出库")) {
        columns->add(QStringLiteral("OutDepotName"), QStringLiteral("调出仓库名称"), 100);
        columns->add(QStringLiteral("InDepotName"), QStringLiteral("调入仓库名称"), 100);
    } else {
        columns->add(QStringLiteral("DepotName"), QStringLiteral("仓库名称"), 100);
    }
    columns->add(QStringLiteral("DeptName"), QStringLiteral("门店名称"), 100);
    columns->add(QStringLiteral("TotalSum"), QStringLiteral("总金额"), 90)
        ->setDisplayFormat(db::kMoneyFormat);
    columns->add(QStringLiteral("BusinessMan"), QStringLiteral("保管员"), 80);
    columns->add(QStringLiteral("State"), QStringLiteral("状态"), 60);
    columns->add(QStringLiteral("Memo"), QStringLiteral("备注"), 160);
    grdDetail->setDataSource(dml->dsDetail);
    grid::DBGridColumns* lines = grdDetail->columns();
    lines->clear();
    // The quantity and amount fields depend on the bill kind: receipts read RKAmount and
    // RKNoTaxTotalSum, issues CKAmount and CKNoTaxTotalSum, and any other kind the plain names.
    const QString prefix = dml->Kind().Columns == StockColumns::In    ? QStringLiteral("RK")
                           : dml->Kind().Columns == StockColumns::Out ? QStringLiteral("CK")
                                                                      : QString();
    lines->add(QStringLiteral("InvName"), QStringLiteral("商品名称"), 160);
    lines->add(QStringLiteral("InvStd"), QStringLiteral("规格型号"), 100);
    lines->add(prefix + QStringLiteral("Amount"), QStringLiteral("数量"), 80);
    lines->add(QStringLiteral("InvUnit"), QStringLiteral("计量单位"), 70);
    lines->add(QStringLiteral("NoTaxPrice"), QStringLiteral("单价"), 80)->setDisplayFormat(db::kPriceFormat);
    lines->add(prefix + QStringLiteral("NoTaxTotalSum"), QStringLiteral("金额"), 90)
        ->setDisplayFormat(db::kMoneyFormat);
    lines->add(QStringLiteral("CostObject"), QStringLiteral("成本对象"), 90);
    lines->add(QStringLiteral("Memo"), QStringLiteral("备注"), 160);
}

TfrmStockBill::~TfrmStockBill() {
    delete frmEdit;
    // The header set is closed while the data module still exists, before Qt deletes it as a
    // child.
    if (dml)
        dml->qryClientData->close();
}

bool TfrmStockBill::TakeBillParams() {
    const QString number = GetParam(QStringLiteral("StockOrderNumber")).trimmed();
    const QString date = GetParam(QStringLiteral("StockOrderDate")).trimmed();
    // The number is used only when the number box exists, but it still counts toward the return
    // value.
    if (!number.isEmpty() && edtStockOrderNumber)
        edtStockOrderNumber->setText(number);
    if (!date.isEmpty()) {
        // The date is read as a full date-time first, then as a date only from its first ten
        // characters. The custom period is that one day.
        QDateTime when = QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!when.isValid())
            when = QDateTime(QDate::fromString(date.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        cbxOrderDate->SetCustom(when.date(), when.date());
    }
    // True when either parameter was given.
    return !number.isEmpty() || !date.isEmpty();
}

void TfrmStockBill::Initialise() {
    TfrmBaseBDOGrid::Initialise();
    TakeBillParams();
    // Without a bill's date the list shows today's bills at once.
    if (GetParam(QStringLiteral("StockOrderDate")).trimmed().isEmpty())
        cbxOrderDate->SetPreset(QStringLiteral("今天"));
    Query(0);
}

void TfrmStockBill::SetParams(const QString& params) {
    TfrmBaseBDOGrid::SetParams(params);
    if (TakeBillParams())
        Query(0);
}

void TfrmStockBill::Query(int mode) {
    // Without a connection nothing is queried, and the grid keeps what it showed before.
    if (!dml->Connection)
        return;
    // "1 = 1" lets every later term start with " AND ".
    QString where = QStringLiteral("1 = 1");
    QVariantMap params;
    // Mode 1 takes the condition dialog's terms in place of the period and number filters.
    if (mode == 1) {
        const QueryCondition condition = GetQueryCondition();
        if (!condition.IsEmpty()) {
            where += QStringLiteral(" AND ") + condition.Text();
            params = condition.ParamMap();
        }
    } else {
        ReportFilter period;
        period.From = cbxOrderDate->From();
        period.To = cbxOrderDate->To();
        where += period.Period(QStringLiteral("h.StockOrderDate"), params);
        AddContains(where, params, QStringLiteral("h.StockOrderNumber"), edtStockOrderNumber,
                    QStringLiteral("Number"));
    }
    // The hook runs in both modes.
    AddListConditions(mode, where, params);
    dml->Query(where, params);
}

void TfrmStockBill::AddListConditions(int mode, QString& where, QVariantMap& params) {
    Q_UNUSED(mode);
    Q_UNUSED(where);
    Q_UNUSED(params);
}

void TfrmStockBill::SetPageTitles(const QString& bills, const QString& lines) {
    pgc->setTabText(pgc->indexOf(pagEdit), bills);
    pgcDetail->setTabText(pgcDetail->indexOf(pagDetail), lines);
}

void TfrmStockBill::AddContains(QString& where, QVariantMap& params, const QString& column,
                                const QLineEdit* box, const QString& name) const {
    // An empty or missing box adds nothing. Otherwise the dialect builds the contains condition
    // and the matching pattern under the parameter name passed in.
    if (!box || box->text().trimmed().isEmpty())
        return;
    where += QStringLiteral(" AND ") + dml->Connection->dialect().containsCondition(column, name);
    params.insert(name, db::Dialect::containsPattern(box->text().trimmed()));
}

bool TfrmStockBill::Draft(const QString& action) {
    // Checks the bill's state against kStockBillDraft; the action word goes into any refusal
    // shown.
    return ShowOutcome(DraftChangeRefusal(*dml->qryClientData, dml->Kind().Word, action, kStockBillDraft));
}

void TfrmStockBill::btnEditClick() {
    if (Draft(QStringLiteral("编辑")))
        TfrmBaseBDOGrid::btnEditClick();
}

void TfrmStockBill::btnDeleteClick() {
    if (Draft(QStringLiteral("删除")))
        TfrmBaseBDOGrid::btnDeleteClick();
}

void TfrmStockBill::OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                                 db::FieldType& dataType) {
    TfrmBaseBDOGrid::OnQueryField(fieldName, caption, include, isPickList, dataType);
    static const QStringList headerColumns = {
        QStringLiteral("CompID"),         QStringLiteral("DeptID"),     QStringLiteral("DepotID"),
        QStringLiteral("Memo"),           QStringLiteral("Creator"),    QStringLiteral("CreateTime"),
        QStringLiteral("Updater"),        QStringLiteral("UpdateTime"), QStringLiteral("StockOrderNumber"),
        QStringLiteral("StockOrderDate"), QStringLiteral("State"),      QStringLiteral("TotalSum"),
        QStringLiteral("BusinessMan")};
    // DeptName maps to d., DepotName and OutDepotName to p., InDepotName to q., and the listed
    // header columns to h. Every other field, including all line fields, is left out of the
    // condition dialog.
    if (fieldName.compare(QLatin1String("DeptName"), Qt::CaseInsensitive) == 0)
        fieldName = QStringLiteral("d.DeptName");
    else if (fieldName.compare(QLatin1String("DepotName"), Qt::CaseInsensitive) == 0 ||
             fieldName.compare(QLatin1String("OutDepotName"), Qt::CaseInsensitive) == 0)
        fieldName = QStringLiteral("p.DepotName");
    else if (fieldName.compare(QLatin1String("InDepotName"), Qt::CaseInsensitive) == 0)
        fieldName = QStringLiteral("q.DepotName");
    else if (headerColumns.contains(fieldName, Qt::CaseInsensitive))
        fieldName = QStringLiteral("h.") + fieldName;
    else
        include = false;
}

void TfrmStockBill::OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) {
    TfrmBaseBDOGrid::OnQueryFieldValues(fieldName, values, items);
    // Any field whose name ends in State offers just these three states, as both values and items.
    if (fieldName.endsWith(QLatin1String("State"), Qt::CaseInsensitive))
        values = items = {billstate::kInWork, billstate::kAudited, billstate::kOnAccount};
}

#include "moc_TfrmStockBill.cpp"
