/*
 * Builds and runs the client list. The member radios, plate box and search text on the condition
 * bar, with the vehicle filters on the toolbar, are gathered by SearchOf and passed by Query to
 * the data module's Open. The list columns come partly from a fixed list and partly from the
 * dataset's remaining field definitions. Below the list, a tab widget shows vehicles or visit
 * history, reloaded through LoadDetail after each query, on a tab change and on a change of
 * current client. creating_ is true until the constructor ends and again from the destructor on,
 * so signals raised during setup or teardown load nothing. Vehicle cards run in an editor that
 * ShowClientVehicles builds anew for each call.
 */
#include "TfrmClient.h"

#include "AssemblyUtils.h"
#include "CardControls.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DbError.h"
#include "FunctionRights.h"
#include "NumberText.h"
#include "PickerResult.h"
#include "Pickers.h"
#include "RefuseTyping.h"
#include "ReportLinks.h"
#include "RuleOutcomes.h"
#include "TSearchEdit.h"
#include "TdmlClient_D.h"
#include "TdmlVehicle_D.h"
#include "TfrmClient_Edit.h"
#include "TfrmVehicle_Edit.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QFrame>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <memory>

TfrmClient::TfrmClient(QWidget* owner) : TfrmBaseBDOGrid(owner) {
    setObjectName(QStringLiteral("frmClient"));
    setWindowTitle(QStringLiteral("客户会员登记"));
    btnCopy->hide();
    pnlBtnQuery->show(); // 查询: the query-condition dialog
    dml = new TdmlClient_D(this);
    SetDataModule(dml);

    grpMember =
        AddConditionRadios(ConditionLayout, pnlConditionBody,
                           {QStringLiteral("散客"), QStringLiteral("会员"), QStringLiteral("所有客户")}, 2,
                           QStringLiteral("rbMember"));
    // Clicking any member choice runs a quick-mode query at once.
    connect(grpMember, &QButtonGroup::idClicked, this, [this] { Guarded([this] { Query(0); }); });
    AddCondition(new QLabel(QStringLiteral("车牌号："), pnlConditionBody));
    edtPlate = new QLineEdit(pnlConditionBody);
    edtPlate->setObjectName(QStringLiteral("edtPlate"));
    edtPlate->setFixedWidth(100);
    // Rewrites the box only when the typed text has lower-case letters; for example "ab123"
    // becomes "AB123".
    connect(edtPlate, &QLineEdit::textEdited, edtPlate, [this](const QString& text) {
        if (text != text.toUpper())
            edtPlate->setText(text.toUpper());
    });
    AddCondition(edtPlate);
    edtSearch = AddSearchBox(QStringLiteral("请输入客户名称、手机号码或助记码，然后敲回车"));
    btnSearch = AddSearchButton(ConditionLayout, edtSearch);
    connect(btnSearch, &QPushButton::clicked, this, [this] { Guarded([this] { Query(0); }); });
    // Enter in the plate box, and likewise in the model and price boxes below, clicks the search
    // button, so each runs Query(0).
    connect(edtPlate, &QLineEdit::returnPressed, btnSearch, &QPushButton::click);

    // The vehicle filters beside the buttons: a model typed or chosen, and a price range of models.
    pnlVehicleFilter = new QFrame(pnlToolbar);
    pnlVehicleFilter->setObjectName(QStringLiteral("pnlVehicleFilter"));
    auto* filter = new QHBoxLayout(pnlVehicleFilter);
    filter->setContentsMargins(0, 0, 0, 0);
    filter->addWidget(new QLabel(QStringLiteral("车型："), pnlVehicleFilter));
    edtVehicleStyle = new QLineEdit(pnlVehicleFilter);
    edtVehicleStyle->setObjectName(QStringLiteral("edtVehicleStyle"));
    edtVehicleStyle->setFixedWidth(110);
    filter->addWidget(edtVehicleStyle);
    btnVehicleStyle = new QPushButton(QStringLiteral("选择"), pnlVehicleFilter);
    btnVehicleStyle->setObjectName(QStringLiteral("btnVehicleStyle"));
    btnVehicleStyle->setFixedWidth(44);
    filter->addWidget(btnVehicleStyle);
    connect(btnVehicleStyle, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnVehicleStyleClick(); }); });
    filter->addWidget(new QLabel(QStringLiteral("车价范围："), pnlVehicleFilter));
    // Builds the two price boxes in turn; the 至： label goes only before the second.
    for (QLineEdit** edit : {&edtPriceFrom, &edtPriceTo}) {
        if (edit == &edtPriceTo)
            filter->addWidget(new QLabel(QStringLiteral("至："), pnlVehicleFilter));
        *edit = new QLineEdit(pnlVehicleFilter);
        (*edit)->setFixedWidth(80);
        filter->addWidget(*edit);
        connect(*edit, &QLineEdit::returnPressed, btnSearch, &QPushButton::click);
    }
    edtPriceFrom->setObjectName(QStringLiteral("edtPriceFrom"));
    edtPriceTo->setObjectName(QStringLiteral("edtPriceTo"));
    connect(edtVehicleStyle, &QLineEdit::returnPressed, btnSearch, &QPushButton::click);
    // The filter panel goes at the end of the toolbar's layout.
    static_cast<QHBoxLayout*>(pnlToolbar->layout())->addWidget(pnlVehicleFilter);

    btnNewVehicle = MakeButton(QStringLiteral("btnNewVehicle"), QStringLiteral("新增车辆"));
    QFrame* pnlBtnNewVehicle = AddButtonPanel(QStringLiteral("pnlBtnNewVehicle"), {btnNewVehicle});
    auto* bar = static_cast<QHBoxLayout*>(pnlToolbar->layout());
    // AddButtonPanel has already placed the panel; it is moved to sit right after the delete
    // button's panel.
    bar->removeWidget(pnlBtnNewVehicle);
    bar->insertWidget(bar->indexOf(pnlBtnDelete) + 1, pnlBtnNewVehicle);
    BindButton(btnNewVehicle, &TfrmClient::btnNewVehicleClick);

    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    // Fixed columns with their widths, captioned with the dataset's own display labels. MemberSign
    // and Disabled show as check boxes.
    const std::pair<const char*, int> visible[] = {
        {"ClientNumber", 90}, {"ClientName", 110}, {"MemberSign", 40},   {"Sex", 40},
        {"MobilePhone", 110}, {"Birthday", 90},    {"ClientLinker", 70}, {"ClientStyle", 80},
        {"ClientSource", 80}, {"Telephone", 100},  {"Address", 140},     {"ConsumeSun", 90},
        {"Creator", 70},      {"CreateTime", 130}, {"Disabled", 40},     {"Memo", 160}};
    for (const auto& [field, width] : visible) {
        const QString f = QLatin1String(field);
        grid::DBGridColumn* c = columns->add(f, dml->qryClientData->fieldByName(f).displayLabel(), width);
        if (f == QLatin1String("MemberSign") || f == QLatin1String("Disabled"))
            c->setCheckBoxes(true);
    }
    // The client's other columns wait in the column chooser.
    for (const db::FieldDef& def : dml->qryClientData->fieldDefs()) {
        const QString& f = def.name;
        if (def.visible || columns->indexOf(f) >= 0)
            continue;
        if (f == QLatin1String("CompID") || f == QLatin1String("ClientID") ||
            f == QLatin1String("ClientType"))
            continue;
        columns->add(f, def.displayLabel, 90)->setVisible(false);
    }
    // A second, read-only column on Disabled acts as the action link. Its pick list pairs 停用 with
    // N and 启用 with Y. The tag is what the click handler below looks for.
    grid::DBGridColumn* link = columns->add(QStringLiteral("Disabled"), QStringLiteral(" "), 56);
    link->setPickList({QStringLiteral("停用"), QStringLiteral("启用")},
                      {QStringLiteral("N"), QStringLiteral("Y")});
    link->setAlignment(Qt::AlignCenter);
    link->setReadOnly(true);
    link->setTag(kLinkColumnTag);
    link->setAction(true);
    // The link column may sit in the main view or the frozen one, so both are watched; a missing
    // frozen view is skipped.
    for (QTableView* view : {grdEdit->view(), grdEdit->frozenView()}) {
        if (!view)
            continue;
        connect(view, &QTableView::clicked, this, [this](const QModelIndex& index) {
            const grid::DBGridColumn* column = grdEdit->columns()->at(index.column());
            if (column && column->tag() == kLinkColumnTag)
                Guarded([this] { LinkColumnClick(); });
        });
    }

    pgcDetail->setTabText(pgcDetail->indexOf(pagDetail), QStringLiteral("车辆信息"));
    // The base detail grid shows the current client's vehicles on the first tab.
    grdDetail->setDataSource(dml->dsVehicle);
    grid::DBGridColumns* vehicles = grdDetail->columns();
    vehicles->clear();
    const std::pair<const char*, const char*> vehicleColumns[] = {{"VehicleNumber", "车牌号"},
                                                                  {"VehicleBrand", "品牌"},
                                                                  {"VehicleStyle", "车型"},
                                                                  {"VehicleColor", "颜色"},
                                                                  {"EnginNUmber", "发动机号"},
                                                                  {"DownNumber", "车架号"},
                                                                  {"VINNumber", "VIN号"},
                                                                  {"Driver", "送修人"},
                                                                  {"DriverContact", "联系方式"},
                                                                  {"CheckDate", "年检日期"},
                                                                  {"InsuranceCheck", "保险到期"},
                                                                  {"NextCare", "下次保养日期"},
                                                                  {"NextCareKilo", "下次保养公里数"},
                                                                  {"Memo", "备注"},
                                                                  {"Disabled", "停用"},
                                                                  {"DisabledTime", "停用日期"}};
    for (const auto& [field, caption] : vehicleColumns) {
        grid::DBGridColumn* c = vehicles->add(QLatin1String(field), QString::fromUtf8(caption), 90);
        if (qstrcmp(field, "Disabled") == 0)
            c->setCheckBoxes(true); // a Y/N flag, ticked as in the client list above
    }
    // Visit history is read-only, on the second tab, index 1, which LoadDetail tells apart from
    // the vehicle tab.
    grdHistory = new grid::DBGrid(pgcDetail);
    grdHistory->setObjectName(QStringLiteral("grdHistory"));
    grdHistory->setDataSource(dml->dsHistory);
    grdHistory->setReadOnly(true);
    grid::DBGridColumns* history = grdHistory->columns();
    history->clear();
    const std::pair<const char*, const char*> historyColumns[] = {
        {"BillNumber", "结算单号"},  {"BillDate", "结算日期"},   {"DeptName", "门店"},
        {"VehicleNumber", "车牌号"}, {"TotalMoney", "应收金额"}, {"PaidMoney", "实收金额"},
        {"BillStyle", "消费类型"}};
    for (const auto& [field, caption] : historyColumns)
        history->add(QLatin1String(field), QString::fromUtf8(caption), 110);
    history->at(0)->setLink(true); // the bill number opens the bill
    pgcDetail->addTab(grdHistory, QStringLiteral("到店记录"));
    // A click on a history cell hands its row and column over, so the bill-number check is made in
    // grdHistoryCellClick.
    connect(grdHistory->view(), &QTableView::clicked, this, [this](const QModelIndex& index) {
        Guarded([this, index] { grdHistoryCellClick(index.row(), index.column()); });
    });
    connect(grdDetail, &grid::DBGrid::cellDoubleClicked, this,
            [this] { Guarded([this] { grdDetailDblClick(); }); });
    // The history's double click edits the client, as on the list.
    connect(grdHistory, &grid::DBGrid::cellDoubleClicked, this,
            [this] { Guarded([this] { grdEditDblClick(); }); });
    connect(pgcDetail, &QTabWidget::currentChanged, this, [this] { Guarded([this] { LoadDetail(); }); });
    // A change of current client reloads the shown detail page, except while the constructor is
    // still running.
    connect(dml->qryClientData, &db::ClientDataSet::currentChanged, this, [this] {
        if (!creating_)
            Guarded([this] { LoadDetail(); });
    });

    // The edit card is made last. Clearing creating_ after it lets queries and detail loads run
    // from here on.
    frmEdit = new TfrmClient_Edit(this);
    SetCardEdit(frmEdit);
    creating_ = false;
}

TfrmClient::~TfrmClient() {
    // Set before the dataset is closed, so any current-row signal during teardown does not reload
    // details.
    creating_ = true;
    delete frmEdit;
    if (dml)
        dml->qryClientData->close();
}

void TfrmClient::Initialise() {
    TfrmBaseBDOGrid::Initialise();
    // Without a connection nothing is opened. LoadDetail then returns early for the same reason.
    if (dml->Connection)
        dml->OpenEmpty();
    LoadDetail();
}

double TfrmClient::PriceBound(QLineEdit* edit) {
    // A bound as a clerk writes it ("150,000", "１５００"); an empty box is no bound. A text that is no
    // price stops the search in words, with the box given back to be mended.
    const QString text = edit->text().trimmed();
    // An empty box gives 0, so a bound of 0 and no bound are passed the same way.
    if (text.isEmpty())
        return 0;
    double value = 0;
    // A non-empty refusal text means the text failed NumberRule{0, 1e12, 2}; value is only used
    // when the text passed.
    const QString refusal = db::NumberRefusal(text, db::NumberRule{0, 1e12, 2}, &value);
    if (!refusal.isEmpty()) {
        dbctrls::RefuseTyping(edit, edit, QStringLiteral("【车价范围】") + refusal);
        // Throwing stops the search at this point, so no query runs with a bad bound.
        throw db::Abort();
    }
    return value;
}

ClientSearch TfrmClient::SearchOf(int mode) const {
    ClientSearch search;
    search.Mode = mode;
    // Any mode other than 0 takes only the query dialog's condition and ignores the quick
    // controls.
    if (mode != 0) {
        search.Condition = GetQueryCondition();
        return search;
    }
    search.Member = grpMember->checkedId();
    search.Plate = edtPlate->text().trimmed();
    search.VehicleStyle = edtVehicleStyle->text().trimmed();
    // The lower bound is checked first, so when both boxes are bad only the lower one is refused.
    search.PriceFrom = PriceBound(edtPriceFrom);
    search.PriceTo = PriceBound(edtPriceTo);
    search.Search = edtSearch->SearchText();
    return search;
}

void TfrmClient::Query(int mode) {
    // Returns early during construction and teardown, and when there is no connection.
    if (creating_ || !dml->Connection)
        return;
    dml->Open(SearchOf(mode));
    LoadDetail();
}

void TfrmClient::btnVehicleStyleClick() {
    const QString kind = QStringLiteral("vehicletype");
    // Only the first picked record is used. An empty record, as when nothing was chosen, leaves
    // the box unchanged.
    const QJsonObject record =
        FirstPickerRecord(AskPicker ? AskPicker(kind) : SelectVehicleTypes(QString(), false));
    if (!record.isEmpty())
        edtVehicleStyle->setText(record.value(QLatin1String("VehicleStyle")).toString());
}

void TfrmClient::btnNewVehicleClick() {
    const db::ClientDataSet& ds = *dml->qryClientData;
    // A client counts only when a row exists that is not being inserted. Otherwise the card opens
    // with an empty number and name and client 0.
    const bool any = ds.active() && ds.recordCount() > 0 && ds.state() != db::DataSetState::Insert;
    // Parameter 20008 is passed as the plate, and vehicle 0 asks for the client's vehicles rather
    // than one vehicle.
    ShowClientVehicles(any ? ds.value(QStringLiteral("ClientNumber")).toString() : QString(),
                       any ? ds.value(QStringLiteral("ClientName")).toString() : QString(),
                       GetParam(QStringLiteral("20008")), 0,
                       any ? ds.value(QStringLiteral("ClientID")).toLongLong() : 0);
}

void TfrmClient::grdDetailDblClick() {
    const db::ClientDataSet& clients = *dml->qryClientData;
    const db::ClientDataSet& vehicles = *dml->qryClientVehicle;
    // Both a current client and a current vehicle are needed; otherwise nothing opens.
    if (!clients.active() || clients.recordCount() == 0 || !vehicles.active() || vehicles.recordCount() == 0)
        return;
    ShowClientVehicles(clients.value(QStringLiteral("ClientNumber")).toString(),
                       clients.value(QStringLiteral("ClientName")).toString(),
                       GetParam(QStringLiteral("20008")),
                       vehicles.value(QStringLiteral("VehicleID")).toLongLong(),
                       clients.value(QStringLiteral("ClientID")).toLongLong());
}

void TfrmClient::ShowClientVehicles(const QString& clientNumber, const QString& clientName,
                                    const QString& plate, qint64 vehicleId, qint64 clientId) {
    // The card works with the user's own rights of the vehicle list, not this window's.
    if (!MayRunFunction(kVehicleFunctionID))
        return;
    const QString rights = OwnFunctionRights(kVehicleFunctionID);
    // The editor is created with this window as owner and held by unique_ptr; the vehicle data
    // module is created with the editor as its owner.
    std::unique_ptr<TfrmVehicle_Edit> editor(new TfrmVehicle_Edit(this));
    auto* vehicles = new TdmlVehicle_D(editor.get());
    // The order matters: data module, connection, rights, then Initialise. The presets are set
    // after that and before OpenClientVehicles, so a new vehicle started below gets them.
    editor->SetDataModule(vehicles);
    vehicles->MessageForm = editor.get();
    editor->SetConnection(Connection);
    editor->SetRightsAndParams(rights, QStringLiteral("{}"));
    editor->Initialise();
    vehicles->PresetClientID = clientId;
    vehicles->PresetClientNumber = clientNumber;
    vehicles->PresetClientName = clientName;
    vehicles->PresetPlate = plate;
    vehicles->OpenClientVehicles(clientId, vehicleId);
    editor->HidePriorNext();
    // With no vehicles to show, the card starts on a new vehicle.
    if (vehicles->qryClientData->recordCount() == 0)
        editor->StartNew();
    if (RunVehicleEditor)
        RunVehicleEditor(*editor);
    else
        editor->ShowModal();
    // The editor is freed before the reload, which happens only when the vehicle tab, index 0, is
    // shown.
    editor.reset();
    if (pgcDetail->currentIndex() == 0)
        LoadDetail();
}

void TfrmClient::LoadDetail() {
    if (creating_ || !dml->Connection)
        return;
    // Tab 1 loads the history; any other tab loads the vehicles.
    dml->LoadDetail(pgcDetail->currentIndex() == 1 ? 1 : 0);
}

void TfrmClient::LinkColumnClick() {
    // RunAsking supplies whether the user has confirmed. ToggleDisabled gets the name field and
    // the word 客户 for the current client.
    RunAsking([this](bool confirmed) {
        return dml->ToggleDisabled(QStringLiteral("ClientName"), QStringLiteral("客户"), confirmed);
    });
}

void TfrmClient::grdHistoryCellClick(int row, int column) {
    const grid::DBGridColumn* col = grdHistory->columns()->at(column);
    const db::ClientDataSet& ds = *dml->qryClientHistory;
    // Acts only on the BillNumber column, matched case-insensitively, and only for a row inside
    // the history's record count.
    if (!col || col->fieldName().compare(QLatin1String("BillNumber"), Qt::CaseInsensitive) != 0 || row < 0 ||
        row >= ds.recordCount())
        return;
    // The bill is read from the clicked row by position, not from the current row. A blank number
    // opens nothing.
    const QString number = ds.valueAt(row, ds.fieldIndex(QStringLiteral("BillNumber"))).toString().trimmed();
    if (!number.isEmpty())
        OpenFunctionWithRight(
            40002, ReportLinkParams(QStringLiteral("BillNumber"), number, QStringLiteral("BillDate"),
                                    ds.valueAt(row, ds.fieldIndex(QStringLiteral("BillDate")))));
}

#include "moc_TfrmClient.cpp"
