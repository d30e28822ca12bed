/*
 * Builds the call-back visit window: a condition bar (visit date period, satisfaction filter,
 * search text) over the visit grid, and an editor card with a telephone panel on its right. Query
 * passes the period, search text and chosen satisfaction to the data module's Open, then refreshes
 * the phone panel. The panel's client name and number also follow the visit through the dataset's
 * field, current-record and state signals. Initialise fills both satisfaction drop-downs from one
 * dictionary sort, presets the period to today and runs the first query. Then, as SetParams also
 * does, it may start a new visit for an entry phone number, which it stores in the data module's
 * PresetPhone.
 */
#include "TfrmClientVisit.h"

#include "AssemblyUtils.h"
#include "CardControls.h"
#include "ClientDataSet.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DBMemo.h"
#include "DBText.h"
#include "DataFillers.h"
#include "DictUtils.h"
#include "ListWindowParts.h"
#include "MessageBoxes.h"
#include "ModuleUtils.h"
#include "PickerResult.h"
#include "Pickers.h"
#include "TDictLink.h"
#include "TPeriodBox.h"
#include "TSearchEdit.h"
#include "TSkinImage.h"
#include "TdmlClientVisit_D.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Dictionary sort shared by the condition-bar filter, filled in Initialise, and the editor's
// satisfaction combo, filled through lnkSatisfaction.
const QString kSatisfactionSort = QStringLiteral("客户满意度");
constexpr int kPhonePanelWidth = 312;

// Makes a centred, bold, white label on a transparent background, to sit on the dark phone panel;
// the parent owns it.
QLabel* whiteText(const QString& name, int pointSize, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

} // namespace

// The data module is created and registered before any control, because the grid columns and the
// editor are built from dml's dataset and data source.
TfrmClientVisit::TfrmClientVisit(QWidget* owner) : TfrmBaseGridEdit(owner) {
    setObjectName(QStringLiteral("frmClientVisit"));
    setWindowTitle(QStringLiteral("客户回访"));
    // Copying is not offered here: the button is hidden, ApplyRights disables it again and
    // btnCopyClick is empty.
    btnCopy->hide();
    dml = new TdmlClientVisit_D(this);
    SetDataModule(dml);

    prdVisitDate = AddPeriodBox(QStringLiteral("回访日期："));
    AddCondition(new QLabel(QStringLiteral("客户满意度："), pnlConditionBody));
    cbxSatisfaction = new QComboBox(pnlConditionBody);
    cbxSatisfaction->setObjectName(QStringLiteral("cbxSatisfaction"));
    cbxSatisfaction->setMinimumWidth(100);
    AddCondition(cbxSatisfaction);
    edtSearch = AddSearchBox(QStringLiteral("车牌号、客户名称或手机号"));
    btnSearch = AddSearchButton(ConditionLayout, edtSearch);
    // The search button reruns the query with mode 0, inside Guarded like every click handler of
    // this form.
    connect(btnSearch, &QPushButton::clicked, this, [this] { Guarded([this] { Query(0); }); });

    // Field names and pixel widths of the visible grid columns, in display order.
    const std::pair<const char*, int> shown[] = {
        {"CVNumber", 130},        {"CVType", 70},         {"CVVehicleNumber", 90}, {"CVClientName", 80},
        {"CVPhone", 100},         {"CVVehicleStyle", 90}, {"CVBillID", 80},        {"DeptName", 90},
        {"PERSON_NAME", 70},      {"CVCustomerEva", 80},  {"CVVisitContent", 180}, {"CVProcessType", 140},
        {"CVProcessResult", 140}, {"CVState", 60},        {"CVCensor", 70},        {"CVCensorTime", 120},
        {"Creator", 70},          {"CreateTime", 120}};
    ShowFieldColumns(grdEdit, *dml->qryClientData, shown);
    BuildEditor();
    // Refreshing on field edits, record moves and state changes makes the phone panel track both
    // the browsed row and a visit being typed in.
    connect(dml->qryClientData, &db::ClientDataSet::fieldChanged, this, [this] { UpdatePhonePanel(); });
    connect(dml->qryClientData, &db::ClientDataSet::currentChanged, this, [this] { UpdatePhonePanel(); });
    connect(dml->qryClientData, &db::ClientDataSet::stateChanged, this, [this] { UpdatePhonePanel(); });
    // ApplyRights returns early while btnDutyMan is null; by this point BuildEditor has created
    // both picker buttons, so their enabled states get set.
    ApplyRights();
}

// Lays out the editor: a header line of read-only fields with the state on the right, a grid of
// captioned edits, three full-row memos, the phone panel beside them and the audit stamps in the
// footer.
void TfrmClientVisit::BuildEditor() {
    db::DataSource* source = dml->dsData;
    lblModuleCaption->setText(QStringLiteral("客户回访"));
    auto* body = new QHBoxLayout(pnlBody);
    body->setContentsMargins(0, 8, 0, 0);
    auto* block = new QWidget(pnlBody);
    block->setObjectName(QStringLiteral("pnlFields"));
    body->addWidget(block, 1);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(20, 0, 20, 0);

    auto* head = new QHBoxLayout;
    const std::pair<const char*, const char*> titles[] = {
        {"CVNumber", "回访编号："}, {"CVType", "回访类型："}, {"CVBillID", "结算单号："}};
    // Each header field is a caption, a bound read-only text and 24 px of spacing.
    for (const auto& [field, label] : titles) {
        head->addWidget(new QLabel(QString::fromUtf8(label), block));
        head->addWidget(NewCardText(block, source, field));
        head->addSpacing(24);
    }
    // The stretch pushes the red state text to the right edge of the header.
    head->addStretch(1);
    auto* state = NewCardText(block, source, "CVState");
    state->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-size: 16px;"));
    head->addWidget(state);
    column->addLayout(head);

    auto* grid = new QGridLayout;
    column->addLayout(grid, 1);
    int row = 0, col = 0;
    // row and col are captured by reference and passed to PutCardPair, so each call places its
    // pair at the current cell.
    auto put = [&](const QString& label, QWidget* control) {
        PutCardPair(grid, row, col, NewCardCaption(label, block), control);
    };
    edtVehicleNumber = NewCardEdit(block, source, "CVVehicleNumber");
    btnVehicle = new QPushButton(QStringLiteral("选择"), block);
    btnVehicle->setObjectName(QStringLiteral("btnVehicle"));
    put(QStringLiteral("车牌号(*)："), NewEditBox(block, edtVehicleNumber, btnVehicle));
    put(QStringLiteral("客户名称："), NewCardEdit(block, source, "CVClientName"));
    put(QStringLiteral("手机号码："), NewCardEdit(block, source, "CVPhone"));
    put(QStringLiteral("车型："), NewCardEdit(block, source, "CVVehicleStyle"));
    auto* edtDutyMan = NewCardEdit(block, source, "PERSON_NAME");
    edtDutyMan->setProperty("Tag", -1);
    btnDutyMan = new QPushButton(QStringLiteral("选择"), block);
    btnDutyMan->setObjectName(QStringLiteral("btnDutyMan"));
    put(QStringLiteral("责任人："), NewEditBox(block, edtDutyMan, btnDutyMan));
    cboSatisfaction = new dbctrls::DBComboBox(block);
    cboSatisfaction->setObjectName(QStringLiteral("cboSatisfaction"));
    cboSatisfaction->bind(source, QStringLiteral("CVCustomerEva"));
    put(QStringLiteral("客户满意度："), cboSatisfaction);
    // If the last pair left a row part filled, the memos start on the next row instead of beside
    // it.
    if (col != 0)
        ++row;
    // Each memo takes a whole row of its own, and row is advanced after each one.
    for (const auto& [field, label] :
         {std::pair{"CVVisitContent", "回访内容："}, std::pair{"CVProcessType", "建议处理方式："},
          std::pair{"CVProcessResult", "处理结果："}})
        AddCardMemo(grid, row++, block, source, QString::fromUtf8(label), field);
    BuildPhonePanel(pnlBody);
    // The phone panel is added with no stretch, so it keeps its fixed width while the field block,
    // stretch 1, takes the rest.
    body->addWidget(pnlPhone);

    // Narrow screens leave out who changed the visit last.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Narrow means the primary screen's available width is under 1400 px; with no primary screen,
    // all six stamps stay.
    const bool narrow = screen && screen->availableGeometry().width() < 1400;
    QList<std::pair<const char*, const char*>> stamps = {
        {"Creator", "回访人："},      {"CreateTime", "回访时间："}, {"Updater", "变更人："},
        {"UpdateTime", "变更时间："}, {"CVCensor", "审核人："},     {"CVCensorTime", "审核时间："}};
    // Drops Updater and UpdateTime, the two names starting with "Update", which leaves four
    // stamps.
    if (narrow)
        stamps.removeIf(
            [](const auto& stamp) { return QLatin1String(stamp.first).startsWith(QLatin1String("Update")); });
    AddEditorStamps(pnlEditorFooter, source, stamps);

    // Binds the editor's satisfaction combo to the same dictionary sort with no caption label; its
    // items are loaded by FillCombo in Initialise.
    lnkSatisfaction = new TDictLink(nullptr, cboSatisfaction, kSatisfactionSort, QString(), this);
    connect(btnVehicle, &QPushButton::clicked, this, [this] { Guarded([this] { btnVehicleClick(); }); });
    connect(btnDutyMan, &QPushButton::clicked, this, [this] { Guarded([this] { btnDutyManClick(); }); });
}

// Builds the fixed-width gradient panel: a background picture, the phone state text, the client
// name and number labels that UpdatePhonePanel fills, and a grid of picture keys.
void TfrmClientVisit::BuildPhonePanel(QWidget* parent) {
    pnlPhone = new QFrame(parent);
    pnlPhone->setObjectName(QStringLiteral("pnlPhone"));
    pnlPhone->setFixedWidth(kPhonePanelWidth);
    pnlPhone->setStyleSheet(QStringLiteral("#pnlPhone { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                           " stop:0 #2b4f6e, stop:1 #16293a); }"));
    auto* column = new QVBoxLayout(pnlPhone);
    column->setContentsMargins(12, 24, 12, 24);
    auto* background = new TSkinImage(pnlPhone);
    background->setObjectName(QStringLiteral("imgPhoneBG"));
    LoadSkinImage(background, QStringLiteral("bg"), TSkinImage::Glyph::None);
    background->SetCentered(true);
    background->setFixedHeight(120);
    // The state text starts as "话机空闲" and nothing in this file changes it.
    lblPhoneState = whiteText(QStringLiteral("lblPhoneState"), 12, pnlPhone);
    lblPhoneState->setText(QStringLiteral("话机空闲"));
    lblPhoneClient = whiteText(QStringLiteral("lblPhoneClient"), 18, pnlPhone);
    lblPhoneNumber = whiteText(QStringLiteral("lblPhoneNumber"), 18, pnlPhone);
    column->addWidget(background);
    column->addWidget(lblPhoneState);
    column->addSpacing(12);
    column->addWidget(lblPhoneClient);
    column->addWidget(lblPhoneNumber);
    column->addStretch(1);
    auto* keys = new QGridLayout;
    // i / 3 and i % 3 place the five keys three to a row: keys 0–2 on row 0, keys 3 and 4 on row
    // 1.
    const char* names[] = {"jt", "gd", "jy", "ly", "bl"};
    int i = 0;
    for (const char* name : names) {
        auto* key = new TSkinImage(pnlPhone);
        key->setObjectName(QStringLiteral("img_") + QLatin1String(name));
        key->setFixedSize(56, 56);
        LoadSkinImage(key, QLatin1String(name), TSkinImage::Glyph::None);
        key->SetCentered(true);
        key->setCursor(Qt::PointingHandCursor);
        keys->addWidget(key, i / 3, i % 3, Qt::AlignCenter);
        // Only the first key is kept as imgCall and given a click handler; the other keys get none
        // here.
        if (i == 0) {
            imgCall = key;
            connect(key, &TSkinImage::clicked, this, [this] { Guarded([this] { imgCallClick(); }); });
        }
        ++i;
    }
    column->addLayout(keys);
}

// Blanks both labels when the dataset is closed, or when it is empty and not being edited, so a
// first visit being entered into an empty list still shows its name and number.
void TfrmClientVisit::UpdatePhonePanel() {
    const db::ClientDataSet& ds = *dml->qryClientData;
    const bool any = ds.active() && (!ds.isEmpty() || ds.isEditing());
    lblPhoneClient->setText(any ? ds.value(QStringLiteral("CVClientName")).toString() : QString());
    lblPhoneNumber->setText(any ? ds.value(QStringLiteral("CVPhone")).toString() : QString());
}

// Only warns when the number label is blank or whitespace; with a number it does nothing.
void TfrmClientVisit::imgCallClick() {
    if (lblPhoneNumber->text().trimmed().isEmpty())
        ShowInfoBox(QStringLiteral("请先输入客户手机号码！"));
}

// Order matters: the base Initialise runs first, then the drop-downs are filled and the period is
// preset before the first query reads them. StartVisitFor comes last and only inserts while the
// form is in browse mode.
void TfrmClientVisit::Initialise() {
    TfrmBaseGridEdit::Initialise();
    if (db::Connection* conn = GetConnection())
        FillCombo(cbxSatisfaction, DictChoices(*conn, GetCompID(), kSatisfactionSort, false), true);
    lnkSatisfaction->FillCombo();
    prdVisitDate->SetPreset(QStringLiteral("今天"));
    Query(0);
    StartVisitFor(GetParam(QStringLiteral("MobilePhone")).trimmed());
}

// A new parameter set, for example another answered call, goes through the same start as
// Initialise.
void TfrmClientVisit::SetParams(const QString& params) {
    TfrmBaseGridEdit::SetParams(params);
    StartVisitFor(GetParam(QStringLiteral("MobilePhone")).trimmed());
}

// An empty number does nothing; callers trim, so a blank one counts as empty. PresetPhone is set
// before the new-record click, and it is set even when no visit is started.
void TfrmClientVisit::StartVisitFor(const QString& phone) {
    if (phone.isEmpty())
        return;
    dml->PresetPhone = phone;
    // A visit being edited is kept; the number waits for the next new visit.
    if (EditMode == emBrowse && CanInsert)
        btnNew->click();
}

// Copy stays disabled whatever the rights, and the vehicle and duty-man buttons are enabled only
// in edit modes other than emBrowse.
void TfrmClientVisit::ApplyRights() {
    TfrmBaseGridEdit::ApplyRights();
    if (!btnDutyMan)
        return; // during construction
    btnCopy->setEnabled(false);
    btnVehicle->setEnabled(EditMode != emBrowse);
    btnDutyMan->setEnabled(EditMode != emBrowse);
}

// Builds the filter for mode from the date period and search text, adds the trimmed satisfaction
// text, opens the data module, then refreshes the phone panel for the new current record.
void TfrmClientVisit::Query(int mode) {
    dml->Open(DatedListFilter(mode, *this, *prdVisitDate, *edtSearch),
              cbxSatisfaction->currentText().trimmed());
    UpdatePhonePanel();
}

// Replaces a queryable field's name with the data module's qualified name; when QualifiedField
// returns empty, the field is excluded whatever the base decided.
void TfrmClientVisit::OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                                   db::FieldType& dataType) {
    TfrmBaseGridEdit::OnQueryField(fieldName, caption, include, isPickList, dataType);
    const QString qualified = TdmlClientVisit_D::QualifiedField(fieldName);
    if (qualified.isEmpty())
        include = false;
    else
        fieldName = qualified;
}

// Opens the vehicle picker from the typed plate; each pair maps a visit field to the picked
// vehicle's field, so number, id, style, client name and mobile phone are copied into the visit.
void TfrmClientVisit::btnVehicleClick() {
    PickVehicleInto(*dml->qryClientData, edtVehicleNumber->text(),
                    {{QStringLiteral("CVVehicleNumber"), QStringLiteral("VehicleNumber")},
                     {QStringLiteral("CVVehicleID"), QStringLiteral("VehicleID")},
                     {QStringLiteral("CVVehicleStyle"), QStringLiteral("VehicleStyle")},
                     {QStringLiteral("CVClientName"), QStringLiteral("ClientName")},
                     {QStringLiteral("CVPhone"), QStringLiteral("MobilePhone")}});
}

// Picks only while the visit is being edited; the first chosen person's PERSON_ID goes to
// CVDutyMan and PERSON_NAME to the shown name.
void TfrmClientVisit::btnDutyManClick() {
    db::ClientDataSet& ds = *dml->qryClientData;
    if (ds.isEditing())
        CopyFirstPickerRecord(SelectPersons(false, false), ds,
                              {{QStringLiteral("CVDutyMan"), QStringLiteral("PERSON_ID")},
                               {QStringLiteral("PERSON_NAME"), QStringLiteral("PERSON_NAME")}});
}

#include "moc_TfrmClientVisit.cpp"
