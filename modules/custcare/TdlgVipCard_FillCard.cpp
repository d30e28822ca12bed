/*
 * Runs a top-up of one member card. Prepare loads TopUp, and ShowTopUp copies it into the boxes
 * and, through ShowLines, into the in-memory line set behind the grid. Every action that needs the
 * lines calls ReadTopUp first to pull the screen back into TopUp. A line change then edits
 * TopUp.Lines and calls ShowLines to rebuild the set. While ShowLines rebuilds, showingLines_
 * stops LineChanged from running lookups, and btnSaveClick checks, asks for payment and posts
 * TopUp in that order.
 */
#include "TdlgVipCard_FillCard.h"

#include "AssemblyUtils.h"
#include "CardPrintData.h"
#include "CardTypeRules.h"
#include "ClientDataSet.h"
#include "CustCareValues.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DatabaseFailures.h"
#include "DateBox.h"
#include "DbError.h"
#include "FieldBuilders.h"
#include "MessageBoxes.h"
#include "NumberBox.h"
#include "PickedServices.h"
#include "Pickers.h"
#include "PublicUtils.h"
#include "ReportEngine.h"
#include "TdlgServiceSelector.h"
#include "TdlgSettleBill_Payment.h"
#include "TextLimit.h"
#include "VipCardEditing.h"
#include "WorkshopUtils.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Column set of the line grid, with names that ShowLines, ReadTopUp and LineChanged all address by
// text. FillItemID and PersonID are hidden but kept in each row, so ReadTopUp hands them back to
// TopUp.Lines unchanged.
QVector<db::FieldDef> lineFields() {
    using namespace fielddefs;
    return {hidden(id("FillItemID")),
            text("ServiceID", 10, QStringLiteral("项目编码")),
            text("ServiceName", 60, QStringLiteral("项目名称")),
            text("ConsumeType", 8, QStringLiteral("类型")),
            number("FillCount", QStringLiteral("充值次数")),
            date("BeginDate", QStringLiteral("开始日期")),
            date("EndDate", QStringLiteral("失效日期")),
            hidden(text("PersonID", 10))};
}

// Shared by the credited and received amounts; the range starts at 0, so neither box accepts a
// negative sum.
dbctrls::NumberBox* newFillAmount(QWidget* parent, const char* name) {
    auto* e = new dbctrls::NumberBox(parent);
    e->setObjectName(QLatin1String(name));
    e->setRange(0, 1e9);
    e->setGroupSeparatorShown(true);
    return e;
}

} // namespace

TdlgVipCard_FillCard::TdlgVipCard_FillCard(QWidget* owner) : TfrmBaseDialog(owner) {
    setObjectName(QStringLiteral("dlgVipCard_FillCard"));
    setWindowTitle(QStringLiteral("会员充值"));
    lblCaption->setText(QStringLiteral("会员充值"));
    RoundRegion = false;
    resize(760, 520);
    auto* body = new QVBoxLayout(pnlClient);
    body->setContentsMargins(10, 6, 10, 8);
    auto* toolbar = new QHBoxLayout;
    btnSave = new QPushButton(QStringLiteral("保存"), pnlClient);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnPrint = new QPushButton(QStringLiteral("打印"), pnlClient);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPreview = new QPushButton(QStringLiteral("预览"), pnlClient);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    btnClose = new QPushButton(QStringLiteral("关闭"), pnlClient);
    btnClose->setObjectName(QStringLiteral("btnCloseDialog"));
    // With autoDefault off, pressing Enter in a box of the dialog does not press a toolbar button.
    for (QPushButton* b : {btnSave, btnPrint, btnPreview, btnClose}) {
        b->setAutoDefault(false);
        toolbar->addWidget(b);
    }
    toolbar->addStretch();
    body->addLayout(toolbar);

    auto* grid = new QGridLayout;
    auto caption = [this](const QString& text) {
        auto* l = new QLabel(text, pnlClient);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto line = [this](const char* name, bool readOnly) {
        auto* e = new QLineEdit(pnlClient);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        return e;
    };
    edtCardNumber = line("edtCardNumber", true);
    edtCardName = line("edtCardName", true);
    edtCardType = line("edtCardType", true);
    edtVehicleNumber = line("edtVehicleNumber", true);
    edtClientName = line("edtClientName", true);
    edtDeptName = line("edtDeptName", true);
    datFillDate = new dbctrls::DateBox(pnlClient);
    datFillDate->setObjectName(QStringLiteral("datFillDate"));
    edtFillSum = newFillAmount(pnlClient, "edtFillSum");
    edtPaySum = newFillAmount(pnlClient, "edtPaySum");
    edtPersonName = line("edtPersonName", false);
    btnBusinessMan = new QPushButton(QStringLiteral("选择"), pnlClient);
    btnBusinessMan->setObjectName(QStringLiteral("btnBusinessMan"));
    btnBusinessMan->setAutoDefault(false);
    auto* person = new QWidget(pnlClient);
    auto* personLayout = new QHBoxLayout(person);
    personLayout->setContentsMargins(0, 0, 0, 0);
    personLayout->setSpacing(2);
    personLayout->addWidget(edtPersonName, 1);
    personLayout->addWidget(btnBusinessMan);
    edtMemo = line("edtMemo", false);
    dbctrls::LimitToColumn(edtMemo, GetConnection(), QStringLiteral("FillCard"), QStringLiteral("Memo"));
    const std::pair<QString, QWidget*> cells[] = {
        {QStringLiteral("卡号："), edtCardNumber},      {QStringLiteral("卡名称："), edtCardName},
        {QStringLiteral("卡类型："), edtCardType},      {QStringLiteral("车牌号："), edtVehicleNumber},
        {QStringLiteral("客户名称："), edtClientName},  {QStringLiteral("充值门店："), edtDeptName},
        {QStringLiteral("充值日期(*)："), datFillDate}, {QStringLiteral("充值金额："), edtFillSum},
        {QStringLiteral("实收金额："), edtPaySum},      {QStringLiteral("导购员："), person},
    };
    // Three caption/box pairs per grid row: the caption goes to column (i % 3) * 2 and its box to
    // the next column. For example, i = 7 (充值金额) lands in row 2, columns 2 and 3, and i = 9 (导购员)
    // is alone in row 3. The memo below spans columns 1 to 5.
    int i = 0;
    for (const auto& [text, control] : cells) {
        grid->addWidget(caption(text), i / 3, (i % 3) * 2);
        grid->addWidget(control, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    grid->addWidget(caption(QStringLiteral("备注：")), 4, 0);
    grid->addWidget(edtMemo, 4, 1, 1, 5);
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);
    body->addLayout(grid);

    auto* itemBar = new QHBoxLayout;
    itemBar->addWidget(new QLabel(QStringLiteral("项目明细"), pnlClient));
    btnNewRow = new QPushButton(QStringLiteral("新增项目"), pnlClient);
    btnNewRow->setObjectName(QStringLiteral("btnNewRow"));
    btnDeleteRow = new QPushButton(QStringLiteral("删除项目"), pnlClient);
    btnDeleteRow->setObjectName(QStringLiteral("btnDeleteRow"));
    for (QPushButton* b : {btnNewRow, btnDeleteRow}) {
        b->setAutoDefault(false);
        itemBar->addWidget(b);
    }
    itemBar->addStretch();
    body->addLayout(itemBar);
    // The line set is given its fields and opened before the grid is bound to it. ServiceName is
    // read-only in the grid because LineChanged fills it from the typed code.
    cdsLines = new db::ClientDataSet(this);
    cdsLines->setObjectName(QStringLiteral("cdsLines"));
    cdsLines->setFieldDefs(lineFields());
    cdsLines->createDataSet();
    grdDetail = new grid::DBGrid(pnlClient);
    grdDetail->setObjectName(QStringLiteral("grdDetail"));
    grdDetail->setDataSource(new db::DataSource(this, cdsLines));
    grid::DBGridColumn* name = grdDetail->columns()->find(QStringLiteral("ServiceName"));
    name->setWidth(160);
    name->setReadOnly(true);
    body->addWidget(grdDetail, 1);

    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // 打印 and 预览 both run btnPreviewClick, which hands the prepared report to PresentReport.
    for (QPushButton* b : {btnPrint, btnPreview})
        connect(b, &QPushButton::clicked, this, [this] { btnPreviewClick(); });
    connect(btnNewRow, &QPushButton::clicked, this, [this] { btnNewRowClick(); });
    connect(btnDeleteRow, &QPushButton::clicked, this, [this] { btnDeleteRowClick(); });
    connect(btnBusinessMan, &QPushButton::clicked, this, [this] { btnBusinessManClick(); });
    connect(cdsLines, &db::ClientDataSet::fieldChanged, this, &TdlgVipCard_FillCard::LineChanged);
    connect(grdDetail, &grid::DBGrid::errorOccurred, this,
            [](const QString& message) { ReportDatabaseErrorText(message, GetConnection()); });
    // A double-click on the code column opens the item picker only when CanEdit is "Y". Its choice
    // goes into the current line (intoCurrentLine true), and any further items become new lines.
    // The AskServices seam replaces the picker when it is set.
    connect(grdDetail, &grid::DBGrid::cellDoubleClicked, this, [this](int, int column) {
        const grid::DBGridColumn* c = grdDetail->columns()->at(column);
        if (c && c->fieldName() == QLatin1String("ServiceID") && CanEdit == QLatin1String("Y"))
            FillServices(AskServices ? AskServices() : SelectServices(QString(), true, false), true);
    });
    // editingFinished also fires on focus loss, so the lookup runs only when the name really
    // differs from TopUp.PersonName. After btnBusinessManClick has set both name and ID, the check
    // skips it. Without a connection the name is stored and PersonID keeps its old value.
    connect(edtPersonName, &QLineEdit::editingFinished, this, [this] {
        if (edtPersonName->text() == TopUp.PersonName)
            return;
        TopUp.PersonName = edtPersonName->text();
        if (db::Connection* conn = GetConnection())
            TopUp.PersonID = PersonIdByName(*conn, User.CompID, TopUp.PersonName);
    });
}

// Call this after User, CanEdit and the other public settings are set, because PrepareTopUp and
// the button states read them. Without a connection, TopUp keeps what it held and is only shown.
void TdlgVipCard_FillCard::Prepare(qint64 cardId) {
    if (db::Connection* conn = GetConnection())
        TopUp = PrepareTopUp(*conn, User, cardId, GetServerDate());
    const bool editable = CanEdit == QLatin1String("Y");
    btnNewRow->setEnabled(editable);
    btnDeleteRow->setEnabled(editable);
    ShowTopUp();
}

void TdlgVipCard_FillCard::ShowTopUp() {
    edtCardNumber->setText(TopUp.CardNumber);
    edtCardName->setText(TopUp.CardName);
    edtCardType->setText(TopUp.CardType);
    edtVehicleNumber->setText(TopUp.VehicleNumber);
    edtClientName->setText(TopUp.ClientName);
    edtDeptName->setText(TopUp.DeptName);
    datFillDate->setDate(TopUp.FillDate);
    edtFillSum->setValue(TopUp.FillSum);
    edtPaySum->setValue(TopUp.PaySum);
    edtPersonName->setText(TopUp.PersonName);
    edtMemo->setText(TopUp.Memo);
    ShowLines();
}

// Rebuilds the line set from TopUp.Lines. showingLines_ keeps LineChanged from reacting to these
// setValue calls, which would otherwise look up names and end dates again. The current row is
// taken before close and restored only while it still exists. For example, after deleting row 3 of
// four lines only rows 0 to 2 remain, so the cursor goes to the first line.
void TdlgVipCard_FillCard::ShowLines() {
    showingLines_ = true;
    const int row = cdsLines->row();
    cdsLines->close();
    cdsLines->createDataSet();
    for (const TTopUpLine& l : std::as_const(TopUp.Lines)) {
        cdsLines->append();
        cdsLines->setValue(QStringLiteral("FillItemID"), l.FillItemID);
        cdsLines->setValue(QStringLiteral("ServiceID"), l.ServiceID);
        cdsLines->setValue(QStringLiteral("ServiceName"), l.ServiceName);
        cdsLines->setValue(QStringLiteral("ConsumeType"), l.ConsumeType);
        cdsLines->setValue(QStringLiteral("FillCount"), l.FillCount);
        cdsLines->setValue(QStringLiteral("BeginDate"), DateValue(l.BeginDate));
        cdsLines->setValue(QStringLiteral("EndDate"), DateValue(l.EndDate));
        cdsLines->setValue(QStringLiteral("PersonID"), l.PersonID);
        cdsLines->post();
    }
    if (row >= 0 && row < cdsLines->recordCount())
        cdsLines->moveTo(row);
    else
        cdsLines->first();
    // With CanEdit other than "Y" the code column cannot be typed into, which matches the disabled
    // line buttons from Prepare.
    grdDetail->columns()->find(QStringLiteral("ServiceID"))->setReadOnly(CanEdit != QLatin1String("Y"));
    showingLines_ = false;
}

// On a database error nothing of TopUp changes and callers stop. Lines are rebuilt from every
// record in record order, so record r is TopUp.Lines[r]; btnDeleteRowClick and FillServices rely
// on that. PersonName is not read here: the name box's editingFinished handler and
// btnBusinessManClick keep it.
bool TdlgVipCard_FillCard::ReadTopUp() {
    try {
        cdsLines->checkBrowseMode();
    } catch (const db::Error& e) {
        ReportDatabaseError(e, GetConnection());
        return false;
    }
    TopUp.FillDate = datFillDate->acceptedDate();
    TopUp.FillSum = edtFillSum->value();
    TopUp.PaySum = edtPaySum->value();
    TopUp.Memo = edtMemo->text();
    QVector<TTopUpLine> lines;
    for (int r = 0; r < cdsLines->recordCount(); ++r) {
        const auto at = [&](const char* field) {
            return cdsLines->valueAt(r, cdsLines->fieldIndex(QLatin1String(field)));
        };
        TTopUpLine l;
        l.FillItemID = at("FillItemID").toLongLong();
        l.ServiceID = at("ServiceID").toString();
        l.ServiceName = at("ServiceName").toString();
        l.ConsumeType = at("ConsumeType").toString();
        l.FillCount = at("FillCount").toDouble();
        l.BeginDate = at("BeginDate").toDate();
        l.EndDate = at("EndDate").toDate();
        l.PersonID = at("PersonID").toString();
        lines.append(l);
    }
    TopUp.Lines = lines;
    return true;
}

// When LineChanged itself sets ServiceName or EndDate, the data set reports that field too.
// Neither name matches a branch, so the handler does not loop.
void TdlgVipCard_FillCard::LineChanged(db::Field* field) {
    if (showingLines_ || !field)
        return;
    db::ClientDataSet& l = *cdsLines;
    db::Connection* conn = GetConnection();
    // The typed code is trimmed before the lookup. Without a connection the name is cleared. Any
    // message the lookup returns is shown, and the name it returns is still written.
    if (field->isNamed("ServiceID")) {
        QString message;
        const QString code = l.value(QStringLiteral("ServiceID")).toString().trimmed();
        l.setValue(QStringLiteral("ServiceName"),
                   conn ? LookupServiceName(*conn, User.CompID, code, &message) : QString());
        if (!message.isEmpty())
            ShowInfoBox(message);
    } else if (field->isNamed("BeginDate")) {
        const QDate begin = l.value(QStringLiteral("BeginDate")).toDate();
        if (begin.isValid() &&
            l.value(QStringLiteral("ConsumeType")).toString().contains(QString::fromUtf8(kConsumeTime)) &&
            conn)
            l.setValue(
                QStringLiteral("EndDate"),
                begin.addDays(GetTypeItemDays(*conn, User.CompID, DefineCardID,
                                              l.value(QStringLiteral("ServiceID")).toString().trimmed())));
    }
}

// TopUpAddLineRefusal decides from CanEdit alone whether lines may be added; a non-empty text is
// shown instead of the picker.
void TdlgVipCard_FillCard::btnNewRowClick() {
    const QString refusal = TopUpAddLineRefusal(CanEdit);
    if (!refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    // New lines come with the items chosen: a picker closed without a choice adds none.
    FillServices(AskServices ? AskServices() : SelectServices(QString(), true, false), false);
}

// ReadTopUp runs first so edits in other rows survive the rebuild. The set's row indexes
// TopUp.Lines directly. With no current row (-1) or a row past the end, nothing is removed.
void TdlgVipCard_FillCard::btnDeleteRowClick() {
    if (CanEdit != QLatin1String("Y") || !ReadTopUp())
        return;
    const int row = cdsLines->row();
    if (row < 0 || row >= TopUp.Lines.size())
        return;
    TopUp.Lines.removeAt(row);
    ShowLines();
}

// PutPickedServices fills the current row when intoCurrentLine is set, otherwise only new lines
// made by the factory. New lines are dated with the server date. It returns the row to land on, or
// a negative value when nothing was placed, and then the grid is left as it was.
void TdlgVipCard_FillCard::FillServices(const QString& resultJson, bool intoCurrentLine) {
    db::Connection* conn = GetConnection();
    if (!conn || !ReadTopUp())
        return;
    const int row =
        PutPickedServices(TopUp.Lines, intoCurrentLine ? cdsLines->row() : -1, PickerRecords(resultJson),
                          [&] { return NewTopUpLine(*conn, User.CompID, GetServerDate()); });
    if (row < 0)
        return;
    ShowLines();
    cdsLines->moveTo(row);
    grdDetail->focusColumn(QStringLiteral("ServiceID"));
}

// Takes only the first chosen person; an empty choice leaves the salesperson as it was. ID and
// name are set together, so the next editingFinished sees an equal name and does no lookup.
void TdlgVipCard_FillCard::btnBusinessManClick() {
    const QJsonArray records = PickerRecords(SelectPersons(false, false));
    if (records.isEmpty())
        return;
    const QJsonObject r = records.first().toObject();
    TopUp.PersonID = r.value(QLatin1String("PERSON_ID")).toString();
    TopUp.PersonName = r.value(QLatin1String("PERSON_NAME")).toString();
    edtPersonName->setText(TopUp.PersonName);
}

// The order is: read the screen, check the top-up and then each line, ask for payment, post, and
// only after a successful post offer printing and close.
void TdlgVipCard_FillCard::btnSaveClick() {
    if (!ReadTopUp())
        return;
    // What the posting would refuse is refused before any money is asked for.
    QString refusal = TopUpRefusal(TopUp, SalerRequired);
    // The checks stop at the first refusal, so only one message is shown even when several lines
    // fail.
    for (int i = 0; refusal.isEmpty() && i < TopUp.Lines.size(); ++i)
        refusal = TopUpLineRefusal(TopUp.Lines[i]);
    if (!refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    // The amount credited is passed as the sum due and the amount received as the sum paid. An
    // unconfirmed payment leaves the dialog open with nothing posted.
    const TPaymentInfo payment = AskPayment
                                     ? AskPayment(TopUp.FillSum, TopUp.PaySum)
                                     : ConfirmSettleBillPayment(QStringLiteral("现款结算"), false, false,
                                                                TopUp.FillSum, TopUp.PaySum, false, 0);
    if (!payment.Confirmed)
        return;
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    // Outcome stays in the member, so the caller can read its text after the dialog closes with
    // OK.
    Outcome = PostTopUp(*conn, User, Settings, TopUp, payment);
    if (!Outcome.Done) {
        // Nothing of the top-up was written: the dialog stays for another try.
        ShowInfoBox(Outcome.Message);
        return;
    }
    // The receipt is printed from TopUp as posted. The dialog closes with OK whether or not the
    // clerk prints.
    if (ShowYesNoBox(QStringLiteral("是否打印本次充值记录")))
        btnPreviewClick();
    accept();
}

// ReadTopUp runs first so the receipt shows what is on screen, even before saving. The company
// phone comes from GetCompID and stays empty without a connection. When the report cannot be
// prepared, the engine's error text is shown and nothing is presented.
void TdlgVipCard_FillCard::btnPreviewClick() {
    if (!ReadTopUp())
        return;
    QString tel;
    if (db::Connection* conn = GetConnection())
        tel = GetSQLValue(*conn, QStringLiteral("SELECT Tel FROM Company WHERE CompID = :CompID"),
                          {{QStringLiteral("CompID"), GetCompID()}});
    report::ReportEngine engine;
    if (!PrepareCardReport(engine, QStringLiteral("充值小票打印"), TopUpPrintRow(TopUp, tel),
                           TopUpLinePrintRows(TopUp), PrintSettings)) {
        ShowInfoBox(engine.errorText());
        return;
    }
    PresentReport(engine);
}

#include "moc_TdlgVipCard_FillCard.cpp"
