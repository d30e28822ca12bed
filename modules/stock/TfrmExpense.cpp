/*
 * Lists expense-type bills for a period and a set of shops. The constructor creates the data
 * module for the given account type and builds the condition bar and the bill and line grids. It
 * then works out the shops the user may see and hands them to the card editor it creates.
 * Initialise applies the period and shop parameters and runs a first query. The shop label opens a
 * picker limited to the visible shops. Query turns either the advanced condition or the date box
 * and picked shops into a WHERE text and parameters for the data module.
 */
#include "TfrmExpense.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DeptUtils.h"
#include "DisplayFormat.h"
#include "MessageBoxes.h"
#include "PublicUtils.h"
#include "StateWords.h"
#include "TPeriodBox.h"
#include "TdlgDeptSelector.h"
#include "TdmlExpense_D.h"
#include "TextUtils.h"
#include "TfrmExpense_Edit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Binds one parameter per shop: "<column> IN (:S0, :S1, ...)".
QString shopCondition(const QString& column, const QStringList& shops, QVariantMap& params) {
    // Example: shops {"A","B"} give "h.DeptID IN (:Shop0,:Shop1)" with Shop0 = A and Shop1 = B.
    // The parameter names come from the list index. Callers pass only non-empty lists.
    QStringList marks;
    for (int i = 0; i < shops.size(); ++i) {
        marks << QStringLiteral(":Shop%1").arg(i);
        params.insert(QStringLiteral("Shop%1").arg(i), shops.at(i));
    }
    return column + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Splits on commas or semicolons, trims each piece and drops blank pieces, so "1, 2;;3 " gives
// {"1","2","3"}.
QStringList commaList(const QString& text) {
    QStringList out;
    for (const QString& s : text.split(QRegularExpression(QStringLiteral("[,;]"))))
        if (!s.trimmed().isEmpty())
            out << s.trimmed();
    return out;
}

} // namespace

TfrmExpense::TfrmExpense(const QString& accountType, QWidget* owner) : TfrmBaseDraftBillGrid(owner) {
    dml = new TdmlExpense_D(accountType, this);
    // The caption comes from the data module's kind, which the account type selects.
    setWindowTitle(dml->Kind().Caption);
    btnCopy->hide();
    btnNew->setFixedWidth(64);
    pnlBtnNew->setFixedWidth(78);
    SetDataModule(dml);

    cbxOrderDate = AddOrderDateBox(QStringLiteral("单据日期："));
    // Controls are appended to the condition bar in call order, so the order of the calls below is
    // the order on screen.
    const auto insert = [this](QWidget* w) { AddCondition(w); };
    insert(new QLabel(QStringLiteral("门店："), pnlConditionBody));
    // The label shows a link, and activating it runs pnlDeptsClick through linkActivated.
    pnlDepts = new QLabel(QStringLiteral("<a href=\"#\">所有门店</a>"), pnlConditionBody);
    pnlDepts->setObjectName(QStringLiteral("pnlDepts"));
    pnlDepts->setMinimumWidth(160);
    pnlDepts->setCursor(Qt::PointingHandCursor);
    pnlDepts->setToolTip(QStringLiteral("点击选择门店"));
    insert(pnlDepts);
    connect(pnlDepts, &QLabel::linkActivated, this, [this] { Guarded([this] { pnlDeptsClick(); }); });
    auto* btnQuery2 = new QPushButton(QStringLiteral("查找(F5)"), pnlConditionBody);
    btnQuery2->setObjectName(QStringLiteral("btnQuery2"));
    insert(btnQuery2);
    // The extra button always runs the simple query, mode 0.
    connect(btnQuery2, &QPushButton::clicked, this, [this] { Guarded([this] { Query(0); }); });

    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    columns->add(QStringLiteral("OrderNumber"), QStringLiteral("单据编码"), 140);
    columns->add(QStringLiteral("OrderDate"), QStringLiteral("单据日期"), 100);
    columns->add(QStringLiteral("DeptName"), QStringLiteral("门店"), 100);
    columns->add(QStringLiteral("SettleSum"), QStringLiteral("费用金额"), 90)
        ->setDisplayFormat(db::kMoneyFormat);
    columns->add(QStringLiteral("OrderState"), QStringLiteral("状态"), 60);
    columns->add(QStringLiteral("IsCensor"), QStringLiteral("已审核"), 50)->setCheckBoxes(true);
    // Adds three pairs, PayType1/PayNumber1 through PayType3/PayNumber3, each amount in money
    // format.
    for (int i = 1; i <= 3; ++i) {
        columns->add(QStringLiteral("PayType%1").arg(i), QStringLiteral("支付方式%1").arg(i), 80);
        columns->add(QStringLiteral("PayNumber%1").arg(i), QStringLiteral("支付金额%1").arg(i), 80)
            ->setDisplayFormat(db::kMoneyFormat);
    }
    columns->add(QStringLiteral("Accounter"), QStringLiteral("入帐人"), 70);
    columns->add(QStringLiteral("Censor"), QStringLiteral("审核人"), 70);
    columns->add(QStringLiteral("Memo"), QStringLiteral("备注"), 160);
    grdDetail->setDataSource(dml->dsDetail);
    grid::DBGridColumns* lines = grdDetail->columns();
    lines->clear();
    lines->add(QStringLiteral("Subject"), QStringLiteral("费用科目"), 200);
    lines->add(QStringLiteral("SettleSum"), QStringLiteral("金额"), 100)->setDisplayFormat(db::kMoneyFormat);
    lines->add(QStringLiteral("Memo"), QStringLiteral("备注"), 260);

    // The shops the user may see: the switch's list, else a non-manager's own shop.
    VisibleShops = commaList(GetParam(QStringLiteral("10002")));
    // A manager with no switch list keeps an empty list, which means no shop limit in Query.
    if (VisibleShops.isEmpty() && !IsUserManager()) {
        const QString own =
            GetConnection() ? GetPersonShopID(*GetConnection(), GetCompID(), GetUserID()) : QString();
        // A user without a shop sees no bill at all.
        VisibleShops << (own.isEmpty() ? QStringLiteral("\x01") : own);
    }
    frmEdit = new TfrmExpense_Edit(dml->Kind().Caption, this);
    // QStringList assignment copies the value, so later changes to this form's VisibleShops do not
    // reach the editor.
    frmEdit->VisibleShops = VisibleShops;
    SetCardEdit(frmEdit);
}

TfrmExpense::~TfrmExpense() {
    // The editor is destroyed first. The bill data set is closed afterwards, while dml still
    // exists.
    delete frmEdit;
    if (dml)
        dml->qryClientData->close();
}

void TfrmExpense::ShowPickedShops(const QString& names, const QString& hint) {
    // An empty name list shows "所有门店".
    const QString shown = names.isEmpty() ? QStringLiteral("所有门店") : names;
    // The text is elided to the label width minus 46 px, but never below 100 px, then HTML-escaped
    // so a name cannot break the link markup. A 160 px label gives 114 px; a 120 px label gives
    // 74, which is raised to 100.
    pnlDepts->setText(QStringLiteral("<a href=\"#\">%1</a>")
                          .arg(pnlDepts->fontMetrics()
                                   .elidedText(shown, Qt::ElideRight, qMax(100, pnlDepts->width() - 46))
                                   .toHtmlEscaped()));
    // The tooltip shows the hint if there is one, else the full, unelided text.
    pnlDepts->setToolTip(hint.isEmpty() ? shown : hint);
}

void TfrmExpense::Initialise() {
    TfrmBaseBDOGrid::Initialise();
    const QString preset = GetParam(QStringLiteral("OrderDate")).trimmed();
    // Uses the OrderDate parameter as the period preset, or "今天" when none is given.
    cbxOrderDate->SetPreset(preset.isEmpty() ? QStringLiteral("今天") : preset);
    cbxOrderDate->ApplyPreset();
    const QString depts = GetParam(QStringLiteral("DeptID")).trimmed();
    // PickedShops is replaced only when DeptID is given. DeptName and DeptHint are shown exactly
    // as passed.
    if (!depts.isEmpty()) {
        PickedShops = commaList(depts);
        ShowPickedShops(GetParam(QStringLiteral("DeptName")), GetParam(QStringLiteral("DeptHint")));
    }
    Query(0);
}

void TfrmExpense::pnlDeptsClick() {
    TdlgDeptSelector picker(this);
    picker.MultiSelect = true;
    picker.SetSelectedDeptIDs(PickedShops.join(QLatin1Char(',')));
    // The picker is limited to the visible shops, passed as a quoted, comma-joined list.
    picker.AllowedDeptIDs = QuoteListItems(VisibleShops.join(QLatin1Char(',')));
    picker.LoadShops();
    // Cancelling leaves the picked shops and the label unchanged.
    if (picker.exec() != QDialog::Accepted)
        return;
    PickedShops = commaList(picker.SelectedDeptIDs);
    // The picked names serve as both the label text and its tooltip.
    ShowPickedShops(picker.SelectedDeptNames, picker.SelectedDeptNames);
}

void TfrmExpense::Query(int mode) {
    // Without a connection nothing is queried, and the grid keeps what it shows.
    if (!dml->Connection)
        return;
    QStringList where;
    QVariantMap params;
    // Mode 1 uses the advanced condition and the visible shops only. The date box and the picked
    // shops are ignored.
    if (mode == 1) {
        const QueryCondition condition = GetQueryCondition();
        where << (condition.IsEmpty() ? QStringLiteral("1 = 1") : condition.Text());
        params = condition.ParamMap();
        if (!VisibleShops.isEmpty())
            where << shopCondition(QStringLiteral("h.DeptID"), VisibleShops, params);
    } else {
        where << QStringLiteral("1 = 1");
        if (cbxOrderDate->From().isValid()) {
            where << QStringLiteral("h.OrderDate >= :DateFrom");
            // The start is taken at 00:00 and the end at 23:59:59, so the last day is included
            // whole. A period of the 1st to the 3rd covers the 1st at 00:00 through the 3rd at
            // 23:59:59.
            params.insert(QStringLiteral("DateFrom"), QDateTime(cbxOrderDate->From(), QTime(0, 0)));
        }
        if (cbxOrderDate->To().isValid()) {
            where << QStringLiteral("h.OrderDate <= :DateTo");
            params.insert(QStringLiteral("DateTo"), QDateTime(cbxOrderDate->To(), QTime(23, 59, 59)));
        }
        // Picked shops replace the visible list when any are chosen. With both lists empty, no
        // shop condition is added.
        const QStringList shops = PickedShops.isEmpty() ? VisibleShops : PickedShops;
        if (!shops.isEmpty())
            where << shopCondition(QStringLiteral("h.DeptID"), shops, params);
    }
    // For example: "1 = 1 AND h.OrderDate >= :DateFrom AND h.DeptID IN (:Shop0)".
    dml->Query(where.join(QStringLiteral(" AND ")), params);
}

void TfrmExpense::OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                               db::FieldType& dataType) {
    // After the base step, DeptName maps to d.DeptName and header columns get the "h." prefix; any
    // other field is left out of the condition builder. The match is case-insensitive, and the
    // field keeps its casing after "h.".
    TfrmBaseBDOGrid::OnQueryField(fieldName, caption, include, isPickList, dataType);
    static const QStringList headerColumns = {
        QStringLiteral("CompID"),     QStringLiteral("DeptID"),      QStringLiteral("Memo"),
        QStringLiteral("Creator"),    QStringLiteral("CreateTime"),  QStringLiteral("Updater"),
        QStringLiteral("UpdateTime"), QStringLiteral("OrderNumber"), QStringLiteral("OrderDate"),
        QStringLiteral("OrderState"), QStringLiteral("SettleSum"),   QStringLiteral("IsCensor"),
        QStringLiteral("Accounter"),  QStringLiteral("Censor")};
    if (fieldName.compare(QLatin1String("DeptName"), Qt::CaseInsensitive) == 0)
        fieldName = QStringLiteral("d.DeptName");
    else if (headerColumns.contains(fieldName, Qt::CaseInsensitive))
        fieldName = QStringLiteral("h.") + fieldName;
    else
        include = false;
}

void TfrmExpense::OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) {
    TfrmBaseBDOGrid::OnQueryFieldValues(fieldName, values, items);
    // endsWith also matches the prefixed "h.OrderState". The state list offers only "in work" and
    // "on account".
    if (fieldName.endsWith(QLatin1String("OrderState"), Qt::CaseInsensitive))
        values = items = {billstate::kInWork, billstate::kOnAccount};
}

#include "moc_TfrmExpense.cpp"
