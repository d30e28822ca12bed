// The module Patron as the shell loads it: its function table and its windows, offscreen.
#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "Connection.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "FakeClientShell.h"
#include "GridTyping.h"
#include "IModuleForm.h"
#include "MessageBoxes.h"
#include "ModelessCardList.h"
#include "Query.h"
#include "TAssembly.h"
#include "TDictLink.h"
#include "TSearchEdit.h"
#include "TdmlCardDefine_D.h"
#include "TdmlClient_D.h"
#include "TdmlVehicle_D.h"
#include "TestDatabase.h"
#include "TfrmCardDefine.h"
#include "TfrmCardDefine_Edit.h"
#include "TfrmClient.h"
#include "TfrmClient_Edit.h"
#include "TfrmVehicle.h"
#include "TfrmVehicle_Edit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Loads the Patron module's shared library from VT_PATRON_MODULE and takes its TAssembly through
// the exported GetAssembly. It then drives that module's function table and windows offscreen,
// against a fresh schema for each database engine. SetUp sets only the loaded module's assembly.
// Tests that build window classes directly also set the linked copy's GetAssembly() and clear it
// before they end. Every message box is captured into boxes and answered true, a FakeClientShell
// stands in as a manager's shell, and SystemParam gets a plate prefix. open() builds a window the
// shell's way: factory, Tag, rights, params, Initialise, show. CardTypeEditorTest and
// ClientListWindowTest add seed rows and helpers that click and type as a clerk does.
class PatronWindowsTest : public ::testing::TestWithParam<db::Engine> {
protected:
    static constexpr int kComp = int(testsupport::kTestCompany);

    void SetUp() override {
        // A new database for the engine this instance runs on, with the schema applied before
        // anything else touches it.
        database = std::make_unique<testsupport::TestDatabase>(GetParam());
        database->applySchema();
        library = std::make_unique<QLibrary>(QStringLiteral(VT_PATRON_MODULE));
        // A failed load or resolve ends SetUp early and leaves module null, which is why TearDown
        // checks module before it uses it.
        ASSERT_TRUE(library->load()) << library->errorString().toStdString();
        auto getAssembly = reinterpret_cast<TAssembly* (*)()>(library->resolve("GetAssembly"));
        ASSERT_TRUE(getAssembly);
        module = getAssembly();
        module->Connection = &database->conn();
        module->CompID = kComp;
        module->UserID = QStringLiteral("U1");
        module->UserName = QStringLiteral("张三");
        previous = SetMessageAnswerer([this](const MessageRequest& r) {
            boxes.push_back(r.text);
            return true;
        });
        // The shell answers USERISMANAGER with Y for every test unless a test overrides it, as the
        // vehicle-rights test does.
        shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("Y"));
        SetShellWindow(&shell);
        // This prefix becomes the vehicle module's PresetPlate and the start of every new plate.
        // It is written through the admin connection.
        db::Query(database->admin(), "INSERT INTO SystemParam (CompID, VNPrefix) VALUES (1, '粤')").exec();
    }
    void TearDown() override {
        // form is a QPointer, so it is already null when a test deleted its window itself, and
        // nothing is deleted twice.
        if (form)
            delete form.data();
        // Pending events run while the capturing answerer is still installed, before the previous
        // one is restored.
        QApplication::processEvents();
        SetMessageAnswerer(previous);
        if (module)
            module->Connection = nullptr;
        SetShellWindow(nullptr);
    }
    QWidget* open(int id, const QString& params = QStringLiteral("{}")) {
        TAssemblyModule* entry = module->FindModule(id);
        // An unknown id or a function without a window class yields nullptr instead of a window.
        if (!entry || !entry->FormClass)
            return nullptr;
        form = entry->FormClass(&shell);
        // The entry keeps the window as its Form, and the Tag property keeps the function id.
        entry->Form = form.data();
        form->setProperty("Tag", id);
        auto* moduleForm = qobject_cast<IModuleForm*>(form.data());
        // Rights go in as a JSON object of Y flags, every right granted. params defaults to an
        // empty JSON object.
        moduleForm->SetRightsAndParams(
            QStringLiteral(
                R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})"),
            params);
        // Initialise runs only after rights and params are set, and the window is shown after
        // that.
        moduleForm->Initialise();
        form->show();
        return form.data();
    }

    std::unique_ptr<testsupport::TestDatabase> database;
    std::unique_ptr<QLibrary> library;
    TAssembly* module = nullptr;
    MessageAnswerer previous;
    FakeClientShell shell;
    QPointer<QWidget> form;
    // The text of every captured message box, in the order the boxes were raised.
    std::vector<QString> boxes;
};

TEST_P(PatronWindowsTest, RegistersTwentyOneFunctionsWithOneGroup) {
    EXPECT_EQ(module->ID, "PATRON");
    EXPECT_EQ(module->Caption, "顾客会员管理");
    // Exactly 21 functions, numbered 20000 upward in table order. The first is the group ('C', no
    // parent) and the other 20 are functions ('F') under 20000.
    ASSERT_EQ(module->Modules.size(), 21u);
    for (size_t i = 0; i < module->Modules.size(); ++i) {
        const TAssemblyModule& m = *module->Modules[i];
        EXPECT_EQ(m.ID, 20000 + int(i));
        EXPECT_EQ(m.ParentID, i == 0 ? 0 : 20000);
        EXPECT_EQ(m.Kind, i == 0 ? QLatin1Char('C') : QLatin1Char('F'));
    }
    // 20005 shares its caption with 20020, yet 20005 has no window class, so open returns nullptr
    // for it.
    EXPECT_EQ(module->FindModule(20005)->Caption, module->FindModule(20020)->Caption);
    EXPECT_EQ(open(20005), nullptr);
    // Each of these functions must open a visible window without raising a single message box.
    for (const int id : {20001, 20002, 20003, 20004, 20008, 20019, 20020}) {
        QWidget* w = open(id);
        ASSERT_NE(w, nullptr) << id;
        QApplication::processEvents();
        EXPECT_TRUE(w->isVisible()) << id;
        EXPECT_TRUE(boxes.empty()) << id << ": " << (boxes.empty() ? "" : boxes.back().toStdString());
        // Deleting here nulls form, so the next open starts clean and TearDown has nothing left to
        // free.
        delete form.data();
    }
}

TEST_P(PatronWindowsTest, VehicleListOpenedForAClientStartsItsNewVehicle) {
    ASSERT_NE(open(20004), nullptr) << "opens through the module's factory";
    // The window's own class is checked on the copy this test links.
    GetAssembly()->Connection = &database->conn();
    GetAssembly()->CompID = kComp;
    GetAssembly()->UserName = QStringLiteral("张三");
    db::Query(database->admin(),
              "INSERT INTO Client (CompID, ClientID, ClientNumber, ClientName, ClientType) "
              "VALUES (1, 12, 'KH12', '钱七', 'C')")
        .exec();
    auto owned = std::make_unique<TfrmVehicle>(&shell);
    TfrmVehicle* w = owned.get();
    w->SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y"})"), QStringLiteral("{}"));
    w->Initialise();
    EXPECT_TRUE(boxes.empty());
    // The prefix inserted into SystemParam in SetUp is what the module presets as the plate.
    EXPECT_EQ(w->dml->PresetPlate, "粤");
    w->dml->PresetClientID = 12;
    // With PresetClientID set before OpenClientVehicles, an appended vehicle starts with ClientID
    // 12 and the bare plate prefix.
    w->dml->OpenClientVehicles(12);
    w->dml->qryClientData->append();
    EXPECT_EQ(w->dml->qryClientData->value("ClientID").toLongLong(), 12);
    EXPECT_EQ(w->dml->qryClientData->value("VehicleNumber").toString(), "粤");
    w->dml->qryClientData->setValue("VehicleNumber", QStringLiteral("粤F12345"));
    w->dml->qryClientData->post();
    w->edtSearch->setText(QStringLiteral("粤F"));
    // Query(0) filters by the search box, so the one vehicle just posted is found by its plate's
    // first two characters.
    w->Query(0);
    EXPECT_EQ(w->dml->qryClientData->recordCount(), 1);
    // The window is freed while the linked assembly still has its connection; the connection is
    // cleared afterwards.
    owned.reset();
    GetAssembly()->Connection = nullptr;
}

// A visit's bill number in the client list opens the bill in the settle-bill workbench 40002.
TEST_P(PatronWindowsTest, AVisitsBillNumberOpensTheBillInTheWorkbench) {
    GetAssembly()->Connection = &database->conn();
    GetAssembly()->CompID = kComp;
    GetAssembly()->UserName = QStringLiteral("张三");
    // One client, its vehicle 100 and one settle bill on that vehicle, so the client's history has
    // exactly one row.
    for (const char* sql :
         {"INSERT INTO Client (CompID, ClientID, ClientNumber, ClientName, ClientType) VALUES (1, 10, 'KH1', "
          "'王五', 'C')",
          "INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID) VALUES (1, 100, '粤A12345', 10)",
          "INSERT INTO SettleBill (CompID, BillID, BillNumber, BillDate, VehicleID, TotalMoney, PaidMoney, "
          "BillStyle) VALUES (1, 1, 'JS-20240301-0001', '2024-03-01 10:00:00', 100, 80, 80, '装饰结算')"})
        db::Query(database->admin(), QString::fromUtf8(sql)).exec();
    auto owned = std::make_unique<TfrmClient>(&shell);
    TfrmClient* w = owned.get();
    w->SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y"})"), QStringLiteral("{}"));
    w->Initialise();
    w->dml->Open(2, {}, QStringLiteral("王五"));
    w->dml->LoadDetail(1);
    ASSERT_EQ(w->dml->qryClientHistory->recordCount(), 1);
    const grid::DBGridColumns* columns = w->grdHistory->columns();
    // A click on any column other than BillNumber, here DeptName, opens nothing in the shell.
    w->grdHistoryCellClick(0, columns->indexOf(QStringLiteral("DeptName")));
    EXPECT_TRUE(shell.opened.isEmpty());
    w->grdHistoryCellClick(0, columns->indexOf(QStringLiteral("BillNumber")));
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened[0].first, 40002);
    // The shell receives function 40002 with a JSON object carrying the clicked row's BillNumber
    // and BillDate.
    const QJsonObject params = QJsonDocument::fromJson(shell.opened[0].second.toUtf8()).object();
    EXPECT_EQ(params.value(QStringLiteral("BillNumber")).toString(), "JS-20240301-0001");
    EXPECT_EQ(params.value(QStringLiteral("BillDate")).toString(), "2024-03-01 10:00:00");
    owned.reset();
    GetAssembly()->Connection = nullptr;
}

TEST_P(PatronWindowsTest, TheCardTypeEditorAddsOneItemPerChosenService) {
    GetAssembly()->Connection = &database->conn();
    GetAssembly()->CompID = kComp;
    GetAssembly()->UserName = QStringLiteral("张三");
    db::Query(database->admin(), "INSERT INTO Service (CompID, ServiceID, ServiceName, Disabled) VALUES"
                                 " (1, 'S1', '洗车', 'N'), (1, 'S2', '打蜡', 'N'), (1, 'S3', '抛光', 'N')")
        .exec();
    auto owned = std::make_unique<TfrmCardDefine>(&shell);
    TfrmCardDefine* w = owned.get();
    w->SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y"})"),
                          QStringLiteral("{}"));
    w->Initialise();
    // The editor belongs to the list window and works on that window's data module, dml.
    TfrmCardDefine_Edit* editor = w->frmEdit;
    editor->Initialise();
    w->dml->qryClientData->append();
    w->dml->qryClientData->setValue("CardID", QStringLiteral("K1"));
    w->dml->qryClientData->setValue("CardName", QStringLiteral("保养卡"));
    // The editor has to be in new mode before its add-item button picks services.
    editor->SetEditMode(TfrmBaseToolbar::emNew);
    // AskPicker stands in for the service picker and answers with JSON Records. Each of the three
    // records becomes one item row under the card.
    editor->AskPicker = [](const QString& kind) {
        EXPECT_EQ(kind, "service");
        return QStringLiteral(
            R"({"Records":[{"ServiceID":"S1","ServiceName":"洗车"},)"
            R"({"ServiceID":"S2","ServiceName":"打蜡"},{"ServiceID":"S3","ServiceName":"抛光"}]})");
    };
    editor->btnNewRowClick();
    EXPECT_EQ(w->dml->qryClientDetail->recordCount(), 3);
    // 办卡金额 shows money as every list and bill does.
    w->dml->qryClientData->setValue("CardSum", 625);
    auto* cardSum = editor->findChild<QLineEdit*>(QStringLiteral("edtCardSum"));
    ASSERT_NE(cardSum, nullptr);
    // The line edit shows the stored 625 with two decimals, as 625.00.
    EXPECT_EQ(cardSum->text(), QStringLiteral("625.00"));
    w->dml->qryClientData->post();
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes.back().toStdString());
    // The three picked items reach CardItem under card K1 on the head's post, and no box is
    // raised.
    EXPECT_EQ(
        db::Query(database->admin(), "SELECT COUNT(*) FROM CardItem WHERE CardID = 'K1'").scalar().toInt(),
        3);
    owned.reset();
    GetAssembly()->Connection = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Engines, PatronWindowsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// The card-type editor on its own data module, as the list gives it one, shown and active: on a new
// card type (新增) when asked, else on the company's card types.
class CardTypeEditorTest : public PatronWindowsTest {
protected:
    // Each editor test starts with exactly one service, S1, which the picker below always answers.
    void SetUp() override {
        PatronWindowsTest::SetUp();
        GetAssembly()->Connection = &database->conn();
        GetAssembly()->CompID = kComp;
        GetAssembly()->UserName = QStringLiteral("张三");
        db::Query(database->admin(), "INSERT INTO Service (CompID, ServiceID, ServiceName, Disabled) VALUES"
                                     " (1, 'S1', '洗车', 'N')")
            .exec();
    }
    void TearDown() override {
        // The editor goes first, taking the data module it owns with it, before the connection is
        // cleared and the base TearDown runs.
        editor.reset();
        GetAssembly()->Connection = nullptr;
        PatronWindowsTest::TearDown();
    }
    void openEditor(bool asNew) {
        // Builds the editor alone on its own data module, the way the card-type list gives it one.
        editor = std::make_unique<TfrmCardDefine_Edit>();
        editor->SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y"})"),
                                   QStringLiteral("{}"));
        // The editor is the module's Qt parent, so the module is deleted with the editor.
        dml = new TdmlCardDefine_D(editor.get());
        editor->SetDataModule(dml);
        // The module is opened with an empty condition before Initialise, so the editor starts on
        // the company's card types.
        dml->Open(QString());
        editor->Initialise();
        editor->AskPicker = [](const QString&) {
            return QStringLiteral(R"({"Records":[{"ServiceID":"S1","ServiceName":"洗车"}]})");
        };
        editor->show();
        editor->activateWindow();
        // The window must really be active, because typing into cells and keeping a cell open at a
        // click depend on focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        if (asNew)
            click("btnNew");
    }
    // A toolbar button as the clerk clicks it: it takes no focus, so an open cell stays open.
    void click(const char* button) {
        // Clicking with the mouse, not through click(), lets the button keep its no-focus
        // behaviour, so an open cell editor is not closed first.
        QTest::mouseClick(editor->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
        QApplication::processEvents();
    }
    // The grid's page brought to the front, as the clerk does before typing into it.
    grid::DBGrid& showGrid(const char* name) {
        auto* grid = editor->findChild<grid::DBGrid*>(QLatin1String(name));
        // Climbs from the grid until a widget's grandparent is a QTabWidget. QTabWidget keeps its
        // pages in an inner stack, so that widget is the page to bring forward.
        for (QWidget* w = grid; w && w->parentWidget(); w = w->parentWidget())
            if (auto* pages = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget())) {
                pages->setCurrentWidget(w);
                break;
            }
        QApplication::processEvents();
        return *grid;
    }
    // The first column of the first row of the query, read through the admin connection.
    QVariant stored(const QString& sql) { return db::Query(database->admin(), sql).scalar(); }

    std::unique_ptr<TfrmCardDefine_Edit> editor;
    TdmlCardDefine_D* dml = nullptr; // owned by the editor
};

// A count, a number of days or a discount typed into an item's or a discount's cell and left open at
// 保存: the card type is saved with the typed value, or refused by the rules of that value, in words,
// with nothing saved.
TEST_P(CardTypeEditorTest, AValueLeftInItsOpenCellIsSavedWithItsRules) {
    const struct {
        const char* name;
        const char* grid;
        const char* table;
        const char* field;
        const char* typed;
        // An empty refusal marks a case that must save; any other text is the exact message the
        // save must raise.
        const char* refusal; // empty: saved
    } cases[] = {
        {"item count", "grdDetail", "CardItem", "ConsumeCount", "5", ""},
        {"no count", "grdDetail", "CardItem", "ConsumeCount", "0", "允许消费次数必须大于0！"},
        {"days of an item counted in uses", "grdDetail", "CardItem", "ConsumeTime", "180",
         "类型为按次数控制，有效期必须为0！"},
        {"discount", "grdAgio", "CardAgio", "Agio", "0.85", ""},
        {"discount above one", "grdAgio", "CardAgio", "Agio", "1.5",
         "【洗车】折扣必须大于等于0并且小于等于1!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh editor, and the tables are emptied at the end of the loop, so no
        // case sees another's card.
        openEditor(true);
        ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emNew);
        db::ClientDataSet& head = *dml->qryClientData;
        head.setValue(QStringLiteral("CardID"), QStringLiteral("K1"));
        head.setValue(QStringLiteral("CardName"), QStringLiteral("保养卡"));
        click("btnNewRow"); // 添加项目, answered by 洗车
        db::ClientDataSet& items = *dml->qryClientDetail;
        ASSERT_EQ(items.recordCount(), 1);
        // After the item is marked as counted in uses, its defaults are one use and zero days, as
        // the asserts check.
        items.setValue(QStringLiteral("ConsumeType"), QStringLiteral("次数"));
        items.post();
        ASSERT_EQ(items.value(QStringLiteral("ConsumeCount")).toDouble(), 1);
        ASSERT_EQ(items.value(QStringLiteral("ConsumeTime")).toDouble(), 0);
        click("btnNewAgio");
        db::ClientDataSet& agios = *dml->qryClientAgio;
        // A discount row for S1, so the discount grid has a row whose Agio cell can be typed into.
        agios.setValue(QStringLiteral("ObjiectID"), QStringLiteral("S1"));
        agios.setValue(QStringLiteral("ObjiectName"), QStringLiteral("洗车"));
        agios.post();
        // TypeIntoCell types the value into the named column's cell and leaves the cell editor
        // open, so 保存 is what must take the value.
        ASSERT_TRUE(testsupport::TypeIntoCell(showGrid(c.grid), QString::fromLatin1(c.field),
                                              QString::fromUtf8(c.typed)));
        // Boxes raised while the rows were built are dropped, so only the save's boxes are
        // checked.
        boxes.clear();
        click("btnSave");
        const QString refusal = QString::fromUtf8(c.refusal);
        if (refusal.isEmpty()) {
            ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse)
                << (boxes.empty() ? "" : boxes.back().toStdString());
            // A saved value is read back by its column and table and compared as a number: "0.85"
            // typed must come back as 0.85.
            EXPECT_EQ(stored(QStringLiteral("SELECT %1 FROM %2 WHERE CompID = 1 AND CardID = 'K1'")
                                 .arg(QLatin1String(c.field), QLatin1String(c.table)))
                          .toDouble(),
                      QString::fromLatin1(c.typed).toDouble());
        } else {
            // A refused save leaves the editor in new mode, its last box is the refusal, and no
            // Card row was written.
            EXPECT_EQ(editor->EditMode, TfrmBaseToolbar::emNew) << "the save stopped";
            EXPECT_EQ(boxes.empty() ? QString() : boxes.back(), refusal);
            EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Card WHERE CompID = 1")).toInt(), 0);
            boxes.clear();
            click("btnCancel"); // given up
        }
        editor.reset();
        // Child rows go first, then Card, so every case starts with empty tables.
        db::Query(database->admin(), "DELETE FROM CardItem").exec();
        db::Query(database->admin(), "DELETE FROM CardAgio").exec();
        db::Query(database->admin(), "DELETE FROM Card").exec();
    }
}

// 新增 → 保存 → 修改 (code and name) → 保存 → 删除 in one editor, never refreshed: the type is saved, its
// item goes with its new code, and 删除 takes what was saved last.
TEST_P(CardTypeEditorTest, ATypeIsAddedRecodedAndDeletedInOneEditor) {
    // Counts the company's rows in a table that match the given SQL condition.
    const auto rows = [this](const char* table, const char* where) {
        return stored(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CompID = 1 AND %2")
                          .arg(QLatin1String(table), QString::fromUtf8(where)))
            .toInt();
    };
    openEditor(true);
    db::ClientDataSet& head = *dml->qryClientData;
    head.setValue(QStringLiteral("CardID"), QStringLiteral("K1"));
    head.setValue(QStringLiteral("CardName"), QStringLiteral("保养卡"));
    click("btnNewRow"); // 添加项目, answered by 洗车
    click("btnSave");
    ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse)
        << (boxes.empty() ? "" : boxes.back().toStdString());
    // The first save stores the card with its item for S1 under K1.
    ASSERT_EQ(rows("CardItem", "CardID = 'K1' AND ServiceID = 'S1'"), 1);

    click("btnEdit");
    ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emEdit);
    // The card's code changes while it is edited. After the save the item must follow it to K2,
    // and nothing may stay under K1.
    head.setValue(QStringLiteral("CardID"), QStringLiteral("K2"));
    head.setValue(QStringLiteral("CardName"), QStringLiteral("精洗卡"));
    boxes.clear();
    click("btnSave");
    ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse)
        << (boxes.empty() ? "" : boxes.back().toStdString());
    EXPECT_EQ(rows("Card", "CardID = 'K2' AND CardName = '精洗卡'"), 1);
    EXPECT_EQ(rows("CardItem", "CardID = 'K2' AND ServiceID = 'S1'"), 1);
    EXPECT_EQ(rows("Card", "CardID = 'K1'") + rows("CardItem", "CardID = 'K1'"), 0);

    click("btnDelete");
    // The delete is checked against K2, the code stored last, and must clear both the card and its
    // item.
    EXPECT_EQ(rows("Card", "CardID = 'K2'") + rows("CardItem", "CardID = 'K2'"), 0)
        << (boxes.empty() ? "" : boxes.back().toStdString());
}

// 修改 a card type, an item's count typed and left open at 保存: stored; a text the count cannot take
// stops the save in words, staying in the open cell, and writes nothing.
TEST_P(CardTypeEditorTest, AnEditedItemLeftInItsOpenCellIsSavedOrRefusedInWords) {
    // Card K9 with one item, 91, counted in uses and allowed two uses.
    for (const char* sql :
         {"INSERT INTO Card (CompID, CardID, CardName, CardType, CardSum, CardAgio, IsEdit, SCIntegral,"
          " Disabled) VALUES (1, 'K9', '保养卡', '项目卡', 300, 1, 'Y', 'N', 'N')",
          "INSERT INTO CardItem (CompID, CardItemID, CardID, ServiceID, ConsumeType, ConsumeCount, "
          "ConsumeTime,"
          " Disabled) VALUES (1, '91', 'K9', 'S1', '次数', 2, 0, 'N')"})
        db::Query(database->admin(), QString::fromUtf8(sql)).exec();
    const auto count = [this] {
        return stored(QStringLiteral("SELECT ConsumeCount FROM CardItem WHERE CardItemID = '91'")).toDouble();
    };
    // Opened without 新增, the editor shows K9, the company's only card type, and its one item.
    openEditor(false);
    ASSERT_EQ(dml->qryClientData->value(QStringLiteral("CardID")).toString(), "K9");
    ASSERT_EQ(dml->qryClientDetail->recordCount(), 1);
    click("btnEdit");
    ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emEdit);
    ASSERT_TRUE(testsupport::TypeIntoCell(showGrid("grdDetail"), QStringLiteral("ConsumeCount"),
                                          QStringLiteral("7")));
    // The count 7, typed and left open, is stored by this save.
    click("btnSave");
    ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse)
        << (boxes.empty() ? "" : boxes.back().toStdString());
    EXPECT_EQ(count(), 7);

    click("btnEdit");
    ASSERT_TRUE(testsupport::TypeIntoCell(showGrid("grdDetail"), QStringLiteral("ConsumeCount"),
                                          QStringLiteral("12,34")));
    boxes.clear();
    click("btnSave");
    EXPECT_EQ(editor->EditMode, TfrmBaseToolbar::emEdit) << "the save stopped";
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes.back().contains(QStringLiteral("【次数】请输入数字"))) << boxes.back().toStdString();
    // OpenCell returns the grid's open cell editor, or nullptr when no cell is open; here the
    // rejected text must still be in it.
    QLineEdit* cell = testsupport::OpenCell(showGrid("grdDetail"));
    ASSERT_NE(cell, nullptr) << "the cell stays open";
    EXPECT_EQ(cell->text(), QStringLiteral("12,34"));
    EXPECT_EQ(count(), 7);
}

// The editor tests also run once for each engine.
INSTANTIATE_TEST_SUITE_P(Engines, CardTypeEditorTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// The client list as staff use it: clients with their vehicles and the models' prices.
class ClientListWindowTest : public PatronWindowsTest {
protected:
    void SetUp() override {
        PatronWindowsTest::SetUp();
        GetAssembly()->Connection = &database->conn();
        GetAssembly()->CompID = kComp;
        GetAssembly()->UserID = QStringLiteral("U1");
        GetAssembly()->UserName = QStringLiteral("张三");
        // Seed data: clients 10 (non-member), 11 (member) and 12 (no vehicle), and vehicles 100
        // for client 10, 101 for client 11 and 102 with ClientID 0, meaning no client. The two
        // vehicle types have price ranges 100000–150000 and 200000–300000. One area and one colour
        // go into Dict.
        for (const char* sql :
             {"INSERT INTO Client (CompID, ClientID, ClientNumber, ClientName, ClientType, MemberSign) VALUES"
              " (1, 10, 'KH000010', '王五', 'C', 'N'), (1, 11, 'KH000011', '赵六', 'C', 'Y'),"
              " (1, 12, 'KH000012', '孙七', 'C', 'N')",
              "INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID, VehicleBrand, VehicleStyle,"
              " Disabled) VALUES (1, 100, '粤A12345', 10, '丰田', '卡罗拉', 'N'), (1, 101, '粤B67890', 11,"
              " '本田', '雅阁', 'N'), (1, 102, '粤C00001', 0, '大众', '朗逸', 'N')",
              "INSERT INTO VehicleType (CompID, VehicleTypeID, VehicleBrand, VehicleStyle, MinPrice,"
              " MaxPrice, IsPublic) VALUES (1, 1, '丰田', '卡罗拉', 100000, 150000, 'N'), (1, 2, '本田',"
              " '雅阁', 200000, 300000, 'N')",
              "INSERT INTO Dict (CompID, DictID, SortName, DictContent, Disabled) VALUES (1, 1, '地区', "
              "'天河',"
              " 'N'), (1, 2, '车辆颜色', '白色', 'N')"})
            db::Query(database->admin(), QString::fromUtf8(sql)).exec();
        // The vehicle card takes its rights from function 20004, the vehicle list, so the shell
        // grants every right there.
        shell.operateRights.insert(QStringLiteral("20004"), kAllRights);
        // The list window is built, initialised with every right and shown before each test, and
        // TearDown frees it.
        w = std::make_unique<TfrmClient>(&shell);
        w->SetRightsAndParams(kAllRights, QStringLiteral("{}"));
        w->Initialise();
        w->show();
    }
    void TearDown() override {
        w.reset();
        GetAssembly()->Connection = nullptr;
        PatronWindowsTest::TearDown();
    }
    QStringList names() {
        QStringList out;
        db::ClientDataSet& ds = *w->dml->qryClientData;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value("ClientName").toString();
        return out;
    }
    // Leaves the cursor on the named client. When no row has that name, the failure is recorded
    // and the cursor is left past the last row.
    void goTo(const QString& name) {
        db::ClientDataSet& ds = *w->dml->qryClientData;
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.value("ClientName").toString() == name)
                return;
        ADD_FAILURE() << "no client " << name.toStdString();
    }
    static void click(QLabel* label) {
        // Only a release is sent, at point (2,2) inside the label; the tests rely on the release
        // alone to follow the label's link.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &release);
    }
    int vehicles(const char* where) {
        // The caller's text is appended to the query as raw SQL after the company condition.
        return db::Query(database->admin(),
                         QStringLiteral("SELECT COUNT(*) FROM Vehicle WHERE CompID = 1 AND ") +
                             QString::fromUtf8(where))
            .scalar()
            .toInt();
    }

    // What the test does while the vehicle card is shown, with the card's vehicles; counted in shown.
    void onVehicleCard(const std::function<void(TfrmVehicle_Edit&, db::ClientDataSet&)>& act) {
        // Replaces showing the card with act, run on the card's own vehicle rows. act is captured
        // by value, so the hook still works after this call returns.
        w->RunVehicleEditor = [this, act](TfrmVehicle_Edit& editor) {
            ++shown;
            act(editor, *qobject_cast<TdmlVehicle_D*>(editor.DataModule)->qryClientData);
        };
    }

    const QString kAllRights =
        QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})");
    std::unique_ptr<TfrmClient> w;
    int shown = 0;
};

TEST_P(ClientListWindowTest, TheVehicleFiltersNarrowTheList) {
    ASSERT_NE(w->pnlVehicleFilter, nullptr);
    EXPECT_TRUE(w->pnlVehicleFilter->isVisible());
    // The picker stands in for the vehicle-type dialog and answers with the second type, so the
    // style box gets its style.
    w->AskPicker = [](const QString& kind) {
        EXPECT_EQ(kind, "vehicletype");
        return QStringLiteral(R"({"Records":[{"VehicleBrand":"本田","VehicleStyle":"雅阁"}]})");
    };
    w->btnVehicleStyle->click();
    EXPECT_EQ(w->edtVehicleStyle->text(), "雅阁");
    w->btnSearch->click();
    // Searching on that style leaves only client 11, the owner of vehicle 101.
    EXPECT_EQ(names(), QStringList{"赵六"});
    struct Case {
        const char* style;
        const char* from;
        const char* to;
        int member;
        QStringList names;
    };
    // A client matches when its vehicle type's range overlaps the one given, bounds included.
    // "From 150000" keeps both types, since the first ends at 150000. "To 150000" keeps only the
    // first, since the second starts at 200000. Client 12 has no vehicle and is listed only when
    // no vehicle filter is set.
    const Case cases[] = {
        {"", "", "", 2, {"王五", "赵六", "孙七"}}, {"", "150000", "", 2, {"王五", "赵六"}},
        {"", "", "150000", 2, {"王五"}},           {"", "100000", "200000", 2, {"王五", "赵六"}},
        {"", "150000", "", 0, {"王五"}},           {"卡罗", "", "", 2, {"王五"}},
    };
    // Typed key by key, as a clerk writes a price.
    auto typeInto = [](QLineEdit* edit, const char* text) {
        edit->clear();
        for (const QChar ch : QString::fromUtf8(text)) {
            // A key press with key code 0 carrying only its text, which the line edit inserts as
            // typed input.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(edit, &press);
        }
    };
    for (const Case& c : cases) {
        w->edtVehicleStyle->setText(QString::fromUtf8(c.style));
        typeInto(w->edtPriceFrom, c.from);
        typeInto(w->edtPriceTo, c.to);
        // The member group's button ids 0, 1 and 2 match the member argument that the data
        // module's Open takes.
        w->grpMember->button(c.member)->click();
        w->btnSearch->click();
        EXPECT_EQ(names(), c.names) << c.style << " " << c.from << "-" << c.to << " " << c.member;
    }
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes.back().toStdString());

    // A price written with separators or full-width digits is that price; a text that is no price
    // stops the search in words, the list and the text as they were.
    const struct {
        const char* from;
        const char* refusal;
        QStringList names;
    } typed[] = {{"150,000", "", {"王五", "赵六"}},
                 {"１５００００", "", {"王五", "赵六"}},
                 {"150 000", "", {"王五", "赵六"}},
                 {"abc", "【车价范围】请输入数字", {"王五", "赵六"}},
                 {"1e5", "【车价范围】请输入数字", {"王五", "赵六"}},
                 {"-5", "【车价范围】不能为负数", {"王五", "赵六"}}};
    // The other filters are reset, so only the lower price bound changes from case to case.
    w->edtVehicleStyle->clear();
    typeInto(w->edtPriceTo, "");
    w->grpMember->button(2)->click();
    for (const auto& t : typed) {
        boxes.clear();
        typeInto(w->edtPriceFrom, t.from);
        w->btnSearch->click();
        QApplication::processEvents();
        // Each refusal keeps the list from the search before it, so every case shows the two
        // clients that "150,000" found.
        EXPECT_EQ(names(), t.names) << t.from;
        // The typed text is not rewritten: full-width digits and separators stay as the clerk
        // wrote them.
        EXPECT_EQ(w->edtPriceFrom->text(), QString::fromUtf8(t.from));
        if (*t.refusal == 0)
            EXPECT_TRUE(boxes.empty()) << t.from << ": " << (boxes.empty() ? "" : boxes.back().toStdString());
        else
            EXPECT_EQ(boxes, std::vector<QString>{QString::fromUtf8(t.refusal)}) << t.from;
    }
}

TEST_P(ClientListWindowTest, AddingAVehicleForAClientWithoutVehiclesStartsItPreset) {
    w->btnSearch->click();
    goTo(QStringLiteral("孙七"));
    // Client 12 has no vehicle, so the card opens inserting a new one, preset with the client's
    // id, number and name and the plate prefix, and with btnPrior hidden.
    onVehicleCard([&](TfrmVehicle_Edit& editor, db::ClientDataSet& ds) {
        EXPECT_EQ(editor.EditMode, TfrmBaseToolbar::emNew);
        EXPECT_EQ(ds.state(), db::DataSetState::Insert);
        EXPECT_EQ(ds.value("ClientID").toLongLong(), 12);
        EXPECT_EQ(ds.value("ClientNumber").toString(), "KH000012");
        EXPECT_EQ(ds.value("ClientName").toString(), "孙七");
        EXPECT_EQ(ds.value("VehicleNumber").toString(), "粤") << "the plate prefix of setting 20008";
        EXPECT_FALSE(editor.findChild<QPushButton*>(QStringLiteral("btnPrior"))->isVisibleTo(&editor));
        ds.setValue("VehicleNumber", QStringLiteral("粤D88888"));
        editor.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
        EXPECT_EQ(ds.state(), db::DataSetState::Browse);
    });
    w->btnNewVehicle->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(vehicles("VehicleNumber = '粤D88888' AND ClientID = 12 AND Creator = '张三'"), 1);
    // After the card closes, the list reloads the current client's vehicle page, which now holds
    // the vehicle just saved.
    ASSERT_EQ(w->dml->qryClientVehicle->recordCount(), 1) << "the vehicle page is reloaded";
    EXPECT_EQ(w->dml->qryClientVehicle->value("VehicleNumber").toString(), "粤D88888");
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes.back().toStdString());
}

TEST_P(ClientListWindowTest, AddingAVehicleForAClientWithVehiclesShowsTheFirstOfThem) {
    w->btnSearch->click();
    goTo(QStringLiteral("赵六"));
    // Client 11 already has a vehicle, so the card opens browsing it. Its pickers are disabled,
    // and its link does not edit until 新增 starts a new vehicle for that client.
    onVehicleCard([&](TfrmVehicle_Edit& editor, db::ClientDataSet& ds) {
        EXPECT_EQ(editor.EditMode, TfrmBaseToolbar::emBrowse);
        ASSERT_EQ(ds.recordCount(), 1);
        EXPECT_EQ(ds.value("VehicleNumber").toString(), "粤B67890");
        QPushButton* add = editor.findChild<QPushButton*>(QStringLiteral("btnNew"));
        EXPECT_TRUE(add->isEnabled());
        EXPECT_TRUE(editor.findChild<QPushButton*>(QStringLiteral("btnEdit"))->isEnabled());
        // The 选择 buttons and the links do nothing while browsing.
        EXPECT_FALSE(editor.btnClient->isEnabled());
        EXPECT_FALSE(editor.lnkVehicleStyle->Editing());
        add->click();
        EXPECT_EQ(ds.value("ClientID").toLongLong(), 11);
        EXPECT_EQ(ds.value("ClientName").toString(), "赵六");
        editor.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        EXPECT_TRUE(add->isEnabled()) << "after 取消 a new vehicle can be started again";
    });
    w->btnNewVehicle->click();
    EXPECT_EQ(shown, 1);
    // The new vehicle was cancelled, so client 11 still has only its one vehicle.
    EXPECT_EQ(vehicles("ClientID = 11"), 1);
}

TEST_P(ClientListWindowTest, AddingAVehicleWithAnEmptyListWorksWithoutClient) {
    // With no search run, the list is empty, and the card shows the company's vehicles that have
    // no client: only 102.
    onVehicleCard([&](TfrmVehicle_Edit& editor, db::ClientDataSet& ds) {
        ASSERT_EQ(ds.recordCount(), 1) << "the company's vehicles without client";
        EXPECT_EQ(ds.value("VehicleNumber").toString(), "粤C00001");
        EXPECT_EQ(editor.EditMode, TfrmBaseToolbar::emBrowse);
    });
    ASSERT_EQ(w->dml->qryClientData->recordCount(), 0);
    w->btnNewVehicle->click();
    EXPECT_EQ(shown, 1);
    // Once 102 has a client, no vehicle is left without one, and the card opens on a new vehicle
    // with no client.
    db::Query(database->admin(), "UPDATE Vehicle SET ClientID = 12 WHERE VehicleID = 102").exec();
    onVehicleCard([&](TfrmVehicle_Edit& editor, db::ClientDataSet& ds) {
        EXPECT_EQ(editor.EditMode, TfrmBaseToolbar::emNew);
        EXPECT_EQ(ds.value("ClientID").toLongLong(), 0);
        EXPECT_TRUE(ds.value("ClientName").toString().isEmpty());
    });
    w->btnNewVehicle->click();
    EXPECT_EQ(shown, 2);
}

TEST_P(ClientListWindowTest, AVehicleRowOpensTheCardOnThatVehicle) {
    db::Query(database->admin(),
              "INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID, Disabled) VALUES"
              " (1, 103, '粤A00002', 10, 'N')")
        .exec();
    w->btnSearch->click();
    goTo(QStringLiteral("王五"));
    w->LoadDetail();
    ASSERT_EQ(w->dml->qryClientVehicle->recordCount(), 2);
    // The last of client 10's two vehicles is current, and the card must open on it alone.
    w->dml->qryClientVehicle->last();
    const qint64 chosen = w->dml->qryClientVehicle->value("VehicleID").toLongLong();
    onVehicleCard([&](TfrmVehicle_Edit& editor, db::ClientDataSet& ds) {
        ASSERT_EQ(ds.recordCount(), 1);
        EXPECT_EQ(ds.value("VehicleID").toLongLong(), chosen);
        editor.findChild<QPushButton*>(QStringLiteral("btnEdit"))->click();
        ds.setValue("Driver", QStringLiteral("小李"));
        editor.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
    });
    w->grdDetailDblClick();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(vehicles("Driver = '小李'"), 1);
    w->dml->qryClientVehicle->first();
    // The list still holds both vehicles after the card's edit.
    EXPECT_EQ(w->dml->qryClientVehicle->recordCount(), 2);
}

// The vehicle card's dates typed key by key are stored as typed; a text that is no date stops the save
// in words and the stored date stays as it was.
TEST_P(ClientListWindowTest, VehicleDatesTypedKeyByKeyAreStoredOrRefusedInWords) {
    const struct {
        const char* field;
        const char* typed;
        const char* stored; // nullptr: refused
    } cases[] = {
        {"FactoryDate", "20200315", "2020-03-15"},
        {"BuyDate", "2026-11-01", "2026-11-01"},
        {"CheckDate", "2027-02-30", nullptr},
        {"FirstCare", "abc", nullptr},
    };
    w->btnSearch->click();
    goTo(QStringLiteral("王五"));
    w->LoadDetail();
    // Each case opens the card on client 10's vehicle 100 and replaces one date box's whole text
    // with the typed keys before 保存.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        boxes.clear();
        onVehicleCard([&](TfrmVehicle_Edit& editor, db::ClientDataSet&) {
            editor.findChild<QPushButton*>(QStringLiteral("btnEdit"))->click();
            auto* box = editor.findChild<QLineEdit*>(QStringLiteral("edt") + QLatin1String(c.field));
            ASSERT_TRUE(box);
            box->setFocus();
            // Ctrl+A selects the box's whole text, so the typed keys replace it.
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QString::fromUtf8(c.typed));
            editor.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
            if (!c.stored) {
                // A refused date stays in its box, and the card is then cancelled so that nothing
                // is written.
                EXPECT_EQ(box->text(), QString::fromUtf8(c.typed)) << "kept to be mended";
                editor.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
            }
        });
        w->grdDetailDblClick();
        const QVariant stored =
            db::Query(
                database->admin(),
                QStringLiteral("SELECT %1 FROM Vehicle WHERE VehicleID = 100").arg(QLatin1String(c.field)))
                .scalar();
        if (c.stored) {
            EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();
            // Eight digits without separators are stored as the date they spell. Only the first
            // ten characters, the date part, are compared.
            EXPECT_EQ(stored.toString().left(10), QString::fromUtf8(c.stored));
        } else {
            ASSERT_FALSE(boxes.empty());
            // A refused text, such as a day its month does not have, is named in the box, and the
            // column keeps its null from the seed row.
            EXPECT_TRUE(boxes.front().contains(QString::fromUtf8(c.typed))) << boxes.front().toStdString();
            EXPECT_TRUE(stored.isNull());
        }
    }
}

TEST_P(ClientListWindowTest, TheVehicleCardNeedsTheRightOfTheVehicleList) {
    // With the user no manager and no rights on 20004, the card is not shown, and one box is
    // raised instead.
    shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("N"));
    onVehicleCard([](TfrmVehicle_Edit&, db::ClientDataSet&) {});
    w->btnNewVehicle->click();
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(boxes.size(), 1u);
    shell.moduleRights.insert(QStringLiteral("20004"), QStringLiteral("Y"));
    // With the vehicle list's rights allowing no inserts, the card opens, but its 新增 is disabled.
    shell.operateRights.insert(QStringLiteral("20004"), QStringLiteral(R"({"CanInsert":"N","CanEdit":"Y"})"));
    onVehicleCard([](TfrmVehicle_Edit& editor, db::ClientDataSet&) {
        EXPECT_FALSE(editor.findChild<QPushButton*>(QStringLiteral("btnNew"))->isEnabled())
            << "the vehicle list's own rights, not the client list's";
    });
    w->btnNewVehicle->click();
    EXPECT_EQ(shown, 1);
}

TEST_P(ClientListWindowTest, TheEditorsLabelsOpenTheirDictionariesOnlyWhileEditing) {
    TfrmClient_Edit* card = w->frmEdit;
    auto* lblArea = card->findChild<QLabel*>(QStringLiteral("lblArea"));
    auto* cbxArea = card->findChild<QComboBox*>(QStringLiteral("cbxArea"));
    ASSERT_TRUE(lblArea && cbxArea);
    EXPECT_GE(cbxArea->findText(QStringLiteral("天河")), 0);
    // The client card has four dictionary links, and the area combo is filled from Dict when the
    // window starts.
    ASSERT_EQ(card->lnkDicts.size(), 4u);
    click(lblArea);
    EXPECT_TRUE(shell.opened.isEmpty()) << "browsing: the label is no link";

    w->btnSearch->click();
    goTo(QStringLiteral("王五"));
    card->SetEditMode(TfrmBaseToolbar::emEdit);
    // Editing mode and an edited row make the area label a link to the dictionary window 30002.
    w->dml->qryClientData->edit();
    // An area added while the dialog is open must appear in the combo, which shows that the combo
    // is reloaded afterwards.
    db::Query(database->admin(), "INSERT INTO Dict (CompID, DictID, SortName, DictContent, Disabled) VALUES"
                                 " (1, 3, '地区', '越秀', 'N')")
        .exec();
    click(lblArea);
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened[0].first, 30002);
    const QJsonObject params = QJsonDocument::fromJson(shell.opened[0].second.toUtf8()).object();
    EXPECT_EQ(params.value("ModuleCaption").toString(), "地区维护");
    EXPECT_EQ(params.value("DictSort").toString(), "地区");
    EXPECT_EQ(params.value("DictContentCaption").toString(), "地区名称");
    EXPECT_EQ(params.value("DictValueCaption").toString(), "类型值");
    EXPECT_GE(cbxArea->findText(QStringLiteral("越秀")), 0) << "the list is reloaded after the dialog";
    // Each link's Params JSON names its DictSort, in the order of lnkDicts.
    const QStringList sorts{"地区", "客户类型", "客户来源", "短信群组"};
    for (size_t i = 0; i < card->lnkDicts.size(); ++i)
        EXPECT_EQ(QJsonDocument::fromJson(card->lnkDicts[i]->Params().toUtf8())
                      .object()
                      .value("DictSort")
                      .toString(),
                  sorts[int(i)]);
    // The edit is given up and the card returns to browsing, so nothing of it is stored.
    w->dml->qryClientData->cancel();
    card->SetEditMode(TfrmBaseToolbar::emBrowse);
}

TEST_P(ClientListWindowTest, TheVehicleCardsLinksAndPickers) {
    w->btnSearch->click();
    goTo(QStringLiteral("孙七"));
    onVehicleCard([&](TfrmVehicle_Edit& editor, db::ClientDataSet& ds) {
        EXPECT_GE(editor.cboVehicleColor->findText(QStringLiteral("白色")), 0);
        ds.setValue("VehicleBrand", QStringLiteral("丰田"));
        // 车型： adds a vehicle type for the brand and takes its name.
        editor.AskVehicleType = [](const QString& brand) {
            EXPECT_EQ(brand, "丰田");
            return QStringLiteral("凯美瑞");
        };
        click(editor.lblVehicleStyle);
        EXPECT_EQ(ds.value("VehicleStyle").toString(), "凯美瑞");
        EXPECT_EQ(ds.value("VehicleBrand").toString(), "丰田");
        editor.AskPicker = [](const QString& kind) {
            return kind == QLatin1String("client")
                       ? QStringLiteral(
                             R"({"Records":[{"ClientID":"10","ClientNumber":"KH000010","ClientName":"王五"}]})")
                       : QStringLiteral(R"({"Records":[{"VehicleBrand":"本田","VehicleStyle":"雅阁"}]})");
        };
        // The client picker's record sets the client id and name, and the brand picker's record
        // sets the style, on the card's row.
        editor.btnClient->click();
        EXPECT_EQ(ds.value("ClientID").toLongLong(), 10);
        EXPECT_EQ(ds.value("ClientName").toString(), "王五");
        editor.btnBrand->click();
        EXPECT_EQ(ds.value("VehicleStyle").toString(), "雅阁");
        click(editor.lblVehicleColor);
        click(editor.lblVehicleBrand);
        // The colour and brand labels each open one dictionary window in the shell, with their own
        // caption parameters.
        ASSERT_EQ(shell.opened.size(), 2);
        EXPECT_EQ(QJsonDocument::fromJson(shell.opened[0].second.toUtf8())
                      .object()
                      .value("ModuleCaption")
                      .toString(),
                  "车辆颜色维护");
        EXPECT_EQ(QJsonDocument::fromJson(shell.opened[1].second.toUtf8())
                      .object()
                      .value("DictContentCaption")
                      .toString(),
                  "车型品牌名称");
        ds.setValue("VehicleNumber", QStringLiteral("粤D12121"));
        editor.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
    });
    w->btnNewVehicle->click();
    EXPECT_EQ(shown, 1);
    // The saved vehicle carries the picked client and the picked style.
    EXPECT_EQ(vehicles("VehicleNumber = '粤D12121' AND ClientID = 10 AND VehicleStyle = '雅阁'"), 1);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes.back().toStdString());
}

// A plate typed key by key or pasted after the preset prefix is stored in upper case, and the same
// plate registered again is refused in words.
TEST_P(ClientListWindowTest, ATypedOrPastedPlateIsStoredInUpperCaseAndRegisteredOnce) {
    struct Case {
        const char* name;
        std::function<void(QLineEdit&)> enter;
        const char* stored;
    };
    const Case cases[] = {
        {"typed", [](QLineEdit& e) { QTest::keyClicks(&e, QStringLiteral("a1234d")); }, "粤A1234D"},
        {"pasted",
         [](QLineEdit& e) {
             QApplication::clipboard()->setText(QStringLiteral("c12345"));
             e.paste();
         },
         "粤C12345"},
    };
    w->btnSearch->click();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first attempt saves the plate. The second enters the same plate, must be refused
        // with a box, and is cancelled.
        for (int attempt = 0; attempt < 2; ++attempt) {
            goTo(QStringLiteral("孙七"));
            boxes.clear();
            onVehicleCard([&](TfrmVehicle_Edit& editor, db::ClientDataSet& ds) {
                // A client with a vehicle opens the card on it; 新增 begins the next one.
                if (editor.EditMode != TfrmBaseToolbar::emNew)
                    editor.findChild<QPushButton*>(QStringLiteral("btnNew"))->click();
                ASSERT_EQ(ds.state(), db::DataSetState::Insert);
                editor.edtVehicleNumber->setFocus();
                // The whole preset text is selected, so the prefix key below replaces it and the
                // box holds only the prefix before the plate is entered.
                editor.edtVehicleNumber->selectAll();
                QKeyEvent prefix(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("粤"));
                QApplication::sendEvent(editor.edtVehicleNumber, &prefix);
                c.enter(*editor.edtVehicleNumber);
                EXPECT_EQ(editor.edtVehicleNumber->text(), QString::fromUtf8(c.stored));
                editor.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
                if (attempt == 0)
                    EXPECT_EQ(ds.state(), db::DataSetState::Browse);
                else
                    editor.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
            });
            w->btnNewVehicle->click();
            if (attempt == 0)
                EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes.back().toStdString());
            else
                EXPECT_EQ(boxes.empty() ? QString() : boxes.front(),
                          QStringLiteral("此车牌号已经存在，请重新输入！"));
        }
        // Exactly one row has this plate in any case, and that row holds it in upper case, so the
        // second attempt wrote nothing.
        EXPECT_EQ(vehicles(QStringLiteral("UPPER(VehicleNumber) = '%1'")
                               .arg(QString::fromUtf8(c.stored))
                               .toUtf8()
                               .constData()),
                  1);
        EXPECT_EQ(
            vehicles(
                QStringLiteral("VehicleNumber = '%1'").arg(QString::fromUtf8(c.stored)).toUtf8().constData()),
            1);
    }
}

// 客户会员登记 and 车辆登记 open as the shell opens them: empty, though the company has clients and
// vehicles, on a condition that finds no row, with 新增 offered at once, which starts a new row.
TEST_P(ClientListWindowTest, BothRegistersOpenEmptyAndReadyForANewRow) {
    ModelessCardList<TfrmClient> clients(&shell);
    ModelessCardList<TfrmVehicle> vehicles(&shell);
    // Both registers are checked the same way, each with the data set that holds its rows.
    const std::pair<TfrmBaseCardGrid*, db::ClientDataSet*> lists[] = {
        {&clients, clients.dml->qryClientData}, {&vehicles, vehicles.dml->qryClientData}};
    for (const auto& [list, rows] : lists) {
        SCOPED_TRACE(list->windowTitle().toStdString());
        list->SetRightsAndParams(kAllRights, QStringLiteral("{}"));
        list->Initialise();
        list->show();
        QApplication::processEvents();
        // The data set is open but holds no row until 查找 runs.
        EXPECT_TRUE(rows->active());
        EXPECT_EQ(rows->recordCount(), 0) << "no row before 查找";
        QPushButton* add = nullptr;
        // Several btnNew buttons may exist inside the list; the last one visible within the list
        // is taken.
        for (QPushButton* b : list->findChildren<QPushButton*>(QStringLiteral("btnNew")))
            if (b->isVisibleTo(list))
                add = b;
        ASSERT_NE(add, nullptr);
        ASSERT_TRUE(add->isEnabled()) << "新增 at once";
        add->click();
        // 新增 puts the list's data set into insert, and the new row is cancelled before the next
        // list is checked.
        EXPECT_EQ(rows->state(), db::DataSetState::Insert);
        rows->cancel();
    }
}

TEST_P(ClientListWindowTest, TheVehicleListsQueryDialogNamesColumnsOfTheJoin) {
    TfrmVehicle list(&shell);
    list.SetRightsAndParams(kAllRights, QStringLiteral("{}"));
    list.Initialise();
    struct Case {
        const char* field;
        const char* qualified;
        bool include;
    };
    const Case cases[] = {{"Memo", "v.Memo", true},
                          {"ClientName", "c.ClientName", true},
                          {"VehicleNumber", "v.VehicleNumber", true},
                          {"WXbind", "WXbind", false}};
    for (const Case& c : cases) {
        QString name = QString::fromUtf8(c.field);
        QString caption;
        bool include = true;
        bool pick = false;
        db::FieldType type = db::FieldType::String;
        // OnQueryField takes the field name in and out: included fields come back qualified with
        // their join alias, and WXbind is left out of the dialog.
        list.OnQueryField(name, caption, include, pick, type);
        EXPECT_EQ(include, c.include) << c.field;
        if (c.include) {
            EXPECT_EQ(name, c.qualified);
        }
    }
}

// The client list tests also run once for each engine.
INSTANTIATE_TEST_SUITE_P(Engines, ClientListWindowTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
