/*
 * Tests the base module windows. TfrmBaseForm turns rights JSON into five flags and answers
 * GetParam from database rows, parameters and rights. TfrmBaseToolbar enables its buttons by data,
 * mode and rights, runs new, copy, edit, save, cancel and delete, and asks before edits are thrown
 * away. Further tests cover the loading panel, how a field error moves focus to the bound control,
 * the bill editor's line buttons, and the card editor's stamp. makeDataSet builds the two-column
 * data set most tests bind, and MessageRecorder captures each box and answers it with a preset
 * answer.
 */
#include "ClientDataSet.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "LoadingMessages.h"
#include "MessageBoxes.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "TAssembly.h"
#include "TdmlBaseDataModule.h"
#include "TestDatabase.h"
#include "TfrmBaseBDOEdit.h"
#include "TfrmBaseCardEdit.h"
#include "TfrmBaseForm.h"
#include "TfrmBaseToolbar.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using db::FieldType;

namespace {

// Runs one statement of the test's own set-up.
std::unique_ptr<db::ClientDataSet> makeDataSet(int rows, const QString& name = QStringLiteral("cdsItems")) {
    // ID is the key and the rows are N1, N2 and so on. The change log is merged before first(), so
    // each test starts browsing at ID 1 with the rows already posted.
    auto ds = std::make_unique<db::ClientDataSet>();
    ds->setObjectName(name);
    ds->setFieldDefs({{.name = "ID", .type = FieldType::Integer, .inKey = true},
                      {.name = "Name", .type = FieldType::String, .size = 20}});
    ds->createDataSet();
    for (int i = 1; i <= rows; ++i) {
        ds->append();
        ds->setValue(QStringLiteral("ID"), i);
        ds->setValue(QStringLiteral("Name"), QStringLiteral("N%1").arg(i));
        ds->post();
    }
    ds->mergeChangeLog();
    ds->first();
    return ds;
}

// All five rights are "Y". Tests use this wherever every toolbar action must be allowed.
const QString kBaseFormAllRights =
    QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})");

// --- rights

struct RightsCase {
    const char* name;
    const char* first;  // rights given first
    const char* second; // rights given next
    bool insert, edit, del, print, exp;
};

class RightsTest : public ::testing::TestWithParam<RightsCase> {};

TEST_P(RightsTest, RightsBecomeFiveBooleans) {
    const RightsCase& c = GetParam();
    // Two calls show how a second rights string replaces or keeps the first. In every case Rights
    // takes the second text, but the flags change only when that text parses as a JSON object. For
    // example, a first of {"CanEdit":"Y"} and a second of "CanInsert=Y" leave only CanEdit true,
    // while Rights reads "CanInsert=Y".
    TfrmBaseForm form;
    form.SetRightsAndParams(QString::fromUtf8(c.first), QStringLiteral("{}"));
    form.SetRightsAndParams(QString::fromUtf8(c.second), QStringLiteral("{}"));
    EXPECT_EQ(form.CanInsert, c.insert);
    EXPECT_EQ(form.CanEdit, c.edit);
    EXPECT_EQ(form.CanDelete, c.del);
    EXPECT_EQ(form.CanPrint, c.print);
    EXPECT_EQ(form.CanExport, c.exp);
    EXPECT_EQ(form.Rights, QString::fromUtf8(c.second));
}

// A member counts only when it is exactly "Y". Lower-case "y" or a missing member gives false, and
// an empty, non-JSON or array text keeps the earlier flags.
INSTANTIATE_TEST_SUITE_P(
    Cases, RightsTest,
    ::testing::Values(
        RightsCase{"NoneYet", "", "", false, false, false, false, false},
        RightsCase{"All", "",
                   R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})", true,
                   true, true, true, true},
        RightsCase{"LowerCaseYIsNo", "", R"({"CanInsert":"Y","CanPrint":"y","CanExport":"Y"})", true, false,
                   false, false, true},
        RightsCase{"MissingMemberIsNo", "", R"({"CanInsert":"Y","CanEdit":"Y"})", true, true, false, false,
                   false},
        RightsCase{"NotJsonKeepsTheLast", R"({"CanEdit":"Y"})", "CanInsert=Y", false, true, false, false,
                   false},
        RightsCase{"EmptyKeepsTheLast", R"({"CanDelete":"Y"})", "", false, false, true, false, false},
        RightsCase{"ArrayKeepsTheLast", R"({"CanPrint":"Y"})", R"(["CanInsert"])", false, false, false, true,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- GetParam

struct ParamCase {
    const char* name;
    const char* userId;
    const char* params;
    const char* rights;
    const char* code;
    const char* expected;
};

class GetParamTest : public ::testing::TestWithParam<std::tuple<db::Engine, ParamCase>> {
protected:
    void SetUp() override {
        // Each engine gets its own test database for company 7 with the schema applied. Rows are
        // then inserted for user U1 of company 7, user U2 of company 8, and company 7's system
        // settings.
        database = std::make_unique<testsupport::TestDatabase>(std::get<0>(GetParam()), 7);
        database->applySchema();
        testsupport::execSql(database->admin(),
                             QStringLiteral("INSERT INTO UserParam (CompID, UserID, CanWXBind, CanSeeDept, "
                                            "CanStopCard) VALUES (7, 'U1', 'Y', 'D1,D2', 'Y')"));
        testsupport::execSql(
            database->admin(),
            QStringLiteral("INSERT INTO UserParam (CompID, UserID, CanStopCard) VALUES (8, 'U2', 'Y')"));
        testsupport::execSql(
            database->admin(),
            QStringLiteral(
                "INSERT INTO SystemParam (CompID, GenIntegral, Requisitioned) VALUES (7, '2', 'N')"));
        // GetParam reads through the shared descriptor, so its connection and company are pointed
        // at this database. TearDown resets them because every test sees the same descriptor.
        TAssembly* a = GetAssembly();
        a->Connection = &database->conn();
        a->CompID = 7;
    }
    void TearDown() override {
        TAssembly* a = GetAssembly();
        a->Connection = nullptr;
        a->CompID = 0;
        a->UserID.clear();
    }
    std::unique_ptr<testsupport::TestDatabase> database;
};

TEST_P(GetParamTest, AnswersFromSwitchesSettingsParametersAndRights) {
    const ParamCase& c = std::get<1>(GetParam());
    GetAssembly()->UserID = QString::fromUtf8(c.userId);
    TfrmBaseForm form;
    form.SetRightsAndParams(QString::fromUtf8(c.rights), QString::fromUtf8(c.params));
    EXPECT_EQ(form.GetParam(QString::fromUtf8(c.code)), QString::fromUtf8(c.expected));
}

// Codes 10002 and 10004 answer from the user's UserParam row of the current company, so U9 (no
// row) and U2 (company 8) get empty. Codes 20004 and 20012 answer from SystemParam. Other codes
// answer from the parameters JSON, with numbers given as text. They fall back to the rights JSON
// only when the parameters are a JSON object, and 10011 gives empty even though the parameters
// hold it.
const ParamCase kParamCases[] = {
    {"UserSwitch", "U1", "", "", "10004", "Y"},
    {"UserShops", "U1", "", "", "10002", "D1,D2"},
    {"UserWithoutRow", "U9", "", "", "10004", ""},
    {"UserOfAnotherCompany", "U2", "", "", "10004", ""},
    {"CompanySetting", "U1", "", "", "20004", "2"},
    {"LastCompanySetting", "U1", "", "", "20012", "N"},
    {"CodeWithoutColumn", "U1", R"({"10011":"p"})", "", "10011", ""},
    {"ParameterMember", "U1", R"({"Mobile":"139"})", R"({"Mobile":"r"})", "Mobile", "139"},
    {"NumberMemberAsText", "U1", R"({"Count":5})", "", "Count", "5"},
    {"RightsWhenParametersLackIt", "U1", "{}", R"({"CanInsert":"N","CanEdit":"Y"})", "CanEdit", "Y"},
    {"NoRightsWithoutParameters", "U1", "", R"({"CanEdit":"Y"})", "CanEdit", ""},
    {"NoRightsWithBadParameters", "U1", "[1]", R"({"CanEdit":"Y"})", "CanEdit", ""},
    {"Missing", "U1", "{}", "{}", "Nothing", ""},
};

INSTANTIATE_TEST_SUITE_P(Engines, GetParamTest,
                         ::testing::Combine(::testing::ValuesIn(testsupport::engines()),
                                            ::testing::ValuesIn(kParamCases)),
                         [](const auto& info) {
                             // Each test name joins the engine's name and the case name with "_".
                             return testsupport::engineName(testing::TestParamInfo<db::Engine>(
                                        std::get<0>(info.param), info.index)) +
                                    "_" + std::get<1>(info.param).name;
                         });

// --- buttons

enum class Data { None, Empty, Rows, Editing, ReadOnly, AtLast };

struct ButtonCase {
    const char* name;
    Data data;
    bool rights; // all rights, else none but CanPrint
    quint8 mode;
    int state;
    bool newB, copy, edit, del, save, cancel, query, print;
};

class ButtonStateTest : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonStateTest, ButtonsFollowDataStateModeAndRights) {
    const ButtonCase& c = GetParam();
    TfrmBaseToolbar form;
    std::unique_ptr<db::ClientDataSet> ds;
    TdmlBaseDataModule* dm = nullptr;
    // Data::None leaves the form without a data module. Empty gets no rows, and every other kind
    // gets two.
    if (c.data != Data::None) {
        ds = makeDataSet(c.data == Data::Empty ? 0 : 2);
        if (c.data == Data::ReadOnly)
            ds->setProperty("readOnly", true);
        // The data module is parented to the form, so the form deletes it, while ds owns the data
        // set.
        dm = new TdmlBaseDataModule(&form);
        dm->dsData->setDataSet(ds.get());
        form.SetDataModule(dm);
    }
    form.SetRightsAndParams(c.rights ? kBaseFormAllRights : QStringLiteral(R"({"CanPrint":"Y"})"), QString());
    form.Initialise();
    // Editing and moving to the last row happen after Initialise, so the buttons are checked
    // against data set changes made later, not only against the state at set-up.
    if (c.data == Data::Editing)
        ds->edit();
    if (c.data == Data::AtLast)
        ds->last();
    form.SetEditMode(c.mode);

    auto enabled = [&form](const char* name) { return form.findChild<QPushButton*>(name)->isEnabled(); };
    EXPECT_EQ(form.ButtonState(), c.state);
    EXPECT_EQ(enabled("btnNew"), c.newB);
    EXPECT_EQ(enabled("btnCopy"), c.copy);
    EXPECT_EQ(enabled("btnEdit"), c.edit);
    EXPECT_EQ(enabled("btnDelete"), c.del);
    EXPECT_EQ(enabled("btnSave"), c.save);
    EXPECT_EQ(enabled("btnCancel"), c.cancel);
    EXPECT_EQ(enabled("btnQuery"), c.query);
    EXPECT_EQ(enabled("btnPrint"), c.print);
    // Preview is expected to follow exactly the same state as Print.
    EXPECT_EQ(enabled("btnPreview"), c.print);
    form.SetDataModule(nullptr); // the data set goes before the window
}

// Without rights, only Query and Print stay enabled while browsing. In an editing mode, Save and
// Cancel are enabled whatever the rights, while Query and Print are disabled. Read-only data
// disables New, Copy, Edit and Delete, and with no data module New is disabled too.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonStateTest,
    ::testing::Values(
        //          name            data           rights mode state new  copy  edit   del   save  cancel
        //          query print
        ButtonCase{"NoDataModule", Data::None, true, 0, 47, false, false, false, false, false, false, true,
                   true},
        ButtonCase{"EmptyBrowse", Data::Empty, true, 0, 43, true, true, false, false, false, false, true,
                   true},
        ButtonCase{"RowsAtFirst", Data::Rows, true, 0, 9, true, true, true, true, false, false, true, true},
        ButtonCase{"RowsAtLast", Data::AtLast, true, 0, 10, true, true, true, true, false, false, true, true},
        ButtonCase{"Editing", Data::Editing, true, 3, 17, false, false, false, false, true, true, false,
                   false},
        ButtonCase{"ReadOnlyData", Data::ReadOnly, true, 0, 13, false, false, false, false, false, false,
                   true, true},
        ButtonCase{"NoRightsBrowse", Data::Rows, false, 0, 9, false, false, false, false, false, false, true,
                   true},
        ButtonCase{"NoRightsEditing", Data::Editing, false, 1, 17, false, false, false, false, true, true,
                   false, false},
        ButtonCase{"LocateModeNoPrint", Data::Rows, true, 4, 9, true, true, true, true, false, false, true,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// Buttons, shortcuts and the close query on one data set.
class ToolbarFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ds = makeDataSet(2);
        dm = new TdmlBaseDataModule(&form);
        dm->dsData->setDataSet(ds.get());
        // If delete-on-close stayed on, the close test would delete the fixture's own member form.
        form.setAttribute(Qt::WA_DeleteOnClose, false);
        form.SetDataModule(dm);
        form.SetRightsAndParams(kBaseFormAllRights, QString());
        form.Initialise();
    }
    // Members are destroyed in reverse order, so ds goes before form; the data set is detached
    // here first.
    void TearDown() override { form.SetDataModule(nullptr); }
    QPushButton* button(const char* name) { return form.findChild<QPushButton*>(name); }

    MessageRecorder recorder;
    TfrmBaseToolbar form;
    std::unique_ptr<db::ClientDataSet> ds;
    TdmlBaseDataModule* dm = nullptr;
};

TEST_F(ToolbarFixture, CaptionsAreTheSystemsOwn) {
    const std::pair<const char*, const char*> captions[] = {
        {"btnNew", "新增(F2)"},    {"btnCopy", "复制(F3)"}, {"btnEdit", "修改(F4)"},
        {"btnDelete", "删除(F6)"}, {"btnSave", "保存(F9)"}, {"btnCancel", "取消(Esc)"},
        {"btnQuery", "查询(F5)"},  {"btnPrint", "打印"},    {"btnPreview", "预览"},
        {"btnAttach", "附件"},     {"btnWorkFlow", "流程"}};
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(button(name)->text(), QString::fromUtf8(caption)) << name;
    // The query, attach and workflow panels start hidden, and SetAttachVisible shows the attach
    // one.
    EXPECT_TRUE(form.findChild<QWidget*>("pnlBtnQuery")->isHidden());
    EXPECT_TRUE(form.findChild<QWidget*>("pnlBtnAttach")->isHidden());
    EXPECT_TRUE(form.findChild<QWidget*>("pnlBtnWorkFlow")->isHidden());
    form.SetAttachVisible(true);
    EXPECT_FALSE(form.findChild<QWidget*>("pnlBtnAttach")->isHidden());
}

TEST_F(ToolbarFixture, NewCopyEditSetTheirModesAndSaveOrCancelReturnToBrowse) {
    // New, Copy and Edit set EditMode to 1, 2 and 3, and only Copy sets the data module's Copying
    // flag. Cancel drops the inserted row and leaves the count at 2.
    button("btnNew")->click();
    EXPECT_EQ(form.EditMode, 1);
    EXPECT_FALSE(dm->Copying);
    EXPECT_EQ(ds->state(), db::DataSetState::Insert);
    button("btnCancel")->click();
    EXPECT_EQ(form.EditMode, 0);
    EXPECT_EQ(ds->recordCount(), 2);

    button("btnCopy")->click();
    EXPECT_EQ(form.EditMode, 2);
    EXPECT_TRUE(dm->Copying);
    button("btnCancel")->click();

    button("btnEdit")->click();
    EXPECT_EQ(form.EditMode, 3);
    ds->setValue(QStringLiteral("Name"), QStringLiteral("changed"));
    button("btnSave")->click();
    EXPECT_EQ(form.EditMode, 0);
    EXPECT_EQ(ds->state(), db::DataSetState::Browse);
}

TEST_F(ToolbarFixture, SaveAndNewStartsTheNextRecordOnlyAfterANew) {
    // With SaveAndNew set, saving a new record starts the next one at once, in mode 1 and the
    // Insert state. Saving an edit still returns to browse. ID 3 gives the new row a key that rows
    // 1 and 2 don't use.
    form.SaveAndNew = true;
    button("btnNew")->click();
    ds->setValue(QStringLiteral("ID"), 3);
    button("btnSave")->click();
    EXPECT_EQ(form.EditMode, 1);
    EXPECT_EQ(ds->state(), db::DataSetState::Insert);
    button("btnCancel")->click();

    button("btnEdit")->click();
    button("btnSave")->click();
    EXPECT_EQ(form.EditMode, 0);
    EXPECT_EQ(ds->state(), db::DataSetState::Browse);
}

TEST_F(ToolbarFixture, AVetoedSaveKeepsModeAndEditState) {
    // Throwing db::Abort from beforePost vetoes the save quietly: the mode and the Edit state
    // stay, and no box is shown.
    ds->beforePost = [](db::ClientDataSet&) { throw db::Abort(); };
    button("btnEdit")->click();
    button("btnSave")->click();
    EXPECT_EQ(form.EditMode, 3);
    EXPECT_EQ(ds->state(), db::DataSetState::Edit);
    EXPECT_TRUE(recorder.empty());
}

TEST_F(ToolbarFixture, DeleteAsksAndDeletesOnlyOnYes) {
    // The delete question is answered by defaultAnswer: No keeps both rows, and Yes deletes the
    // current one.
    recorder.defaultAnswer = false;
    button("btnDelete")->click();
    EXPECT_EQ(ds->recordCount(), 2);
    ASSERT_EQ(recorder.size(), 1u);
    EXPECT_EQ(recorder[0].kind, MessageKind::Question);
    EXPECT_EQ(recorder[0].text, QStringLiteral("记录删除后不可恢复，您确定要删除当前记录？"));
    recorder.defaultAnswer = true;
    button("btnDelete")->click();
    EXPECT_EQ(ds->recordCount(), 1);
}

TEST_F(ToolbarFixture, ShortcutsClickOnlyShownEnabledButtons) {
    // The shortcut actions are triggered directly, and each one clicks its button only when that
    // button is shown and enabled. So after pnlBtnDelete is hidden, miDelete neither deletes nor
    // asks.
    auto trigger = [this](const char* item) { form.findChild<QAction*>(item)->trigger(); };
    trigger("miNew");
    EXPECT_EQ(form.EditMode, 1);
    trigger("miCancel"); // nothing entered: Esc throws the new record away unasked
    EXPECT_EQ(form.EditMode, 0);
    EXPECT_TRUE(recorder.empty());
    trigger("miNew");
    ds->setValue(QStringLiteral("Name"), QStringLiteral("typed"));
    trigger("miCancel"); // Esc asks before it throws what was entered away
    EXPECT_EQ(form.EditMode, 0);
    ASSERT_EQ(recorder.size(), 1u);
    EXPECT_EQ(recorder[0].text, QStringLiteral("数据正在编辑状态，您确定放弃正在编辑的内容吗？"));
    recorder.clear();
    form.findChild<QWidget*>("pnlBtnDelete")->hide();
    trigger("miDelete");
    EXPECT_TRUE(recorder.empty());
    EXPECT_EQ(form.findChild<QAction*>("miSave")->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(form.findChild<QAction*>("miCancel")->shortcut(), QKeySequence(Qt::Key_Escape));
}

TEST_F(ToolbarFixture, ClosingWhileEditingAsksAndNoKeepsTheWindowAsItIs) {
    form.show();
    button("btnEdit")->click();
    recorder.defaultAnswer = false;
    // Answering No to the question makes close() return false and keeps the Edit state and mode 3.
    // Answering Yes cancels the edit and lets the window close.
    EXPECT_FALSE(form.close());
    EXPECT_EQ(ds->state(), db::DataSetState::Edit);
    EXPECT_EQ(form.EditMode, 3);
    ASSERT_EQ(recorder.size(), 1u);
    EXPECT_EQ(recorder[0].text, QStringLiteral("数据正在编辑状态，您确定放弃正在编辑的内容吗？"));
    recorder.defaultAnswer = true;
    EXPECT_TRUE(form.close());
    EXPECT_EQ(ds->state(), db::DataSetState::Browse);
    EXPECT_EQ(form.EditMode, 0);
}

TEST_F(ToolbarFixture, LinkedModulesBecomeMenuItemsWithTheirIDs) {
    TfrmBaseToolbar other;
    // Each entry is "ID=caption". An ID that is not a number is stored as -1, but it still becomes
    // a menu item.
    other.LinkedModules = QStringList{QStringLiteral("30002=字典"), QStringLiteral("abc=坏")};
    other.Initialise();
    const QList<QAction*> items = other.findChild<QMenu*>("mnuLinkModule")->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("字典"));
    EXPECT_EQ(items[0]->data().toInt(), 30002);
    EXPECT_EQ(items[1]->data().toInt(), -1);
}

// --- loading panel

TEST(LoadingPanelTest, TwoShowsAndOneHideLeaveThePanelHiddenAndTheWindowEnabled) {
    TfrmBaseForm form;
    form.resize(600, 400);
    // The panel is 280 by 60 and centred, so in a 600 by 400 window it sits at (160, 170). Showing
    // it also disables the window.
    QFrame* panel = form.LoadingPanel();
    ModuleMessageEvent show(WM_LOADING_SHOW);
    QApplication::sendEvent(&form, &show);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_FALSE(form.isEnabled());
    EXPECT_EQ(panel->pos(), QPoint((600 - 280) / 2, (400 - 60) / 2));
    // After two shows, a single hide hides the panel and enables the window again.
    QApplication::sendEvent(&form, &show);
    ModuleMessageEvent hide(WM_LOADING_HIDE);
    QApplication::sendEvent(&form, &hide);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(form.isEnabled());
}

// --- field errors

enum class Target {
    Shown,
    HiddenPage,
    HiddenPageThenShown,
    TagMinusOne,
    Elsewhere,
    EmptyF,
    NotJson,
    OtherKind
};

struct FieldErrorCase {
    const char* name;
    Target target;
    const char* focused; // objectName of the focused control, "" when the focus stays
    int messages;
};

class FieldErrorTest : public ::testing::TestWithParam<FieldErrorCase> {};

TEST_P(FieldErrorTest, FocusesTheBoundControlAndShowsTheMessageOnce) {
    const FieldErrorCase& c = GetParam();
    MessageRecorder recorder;
    auto ds = makeDataSet(1, QStringLiteral("qryClientData"));
    db::DataSource source(nullptr, ds.get());
    TfrmBaseForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* tabs = new QTabWidget(&form);
    layout->addWidget(tabs);
    auto* page1 = new QWidget;
    auto* page2 = new QWidget;
    tabs->addTab(page1, QStringLiteral("一"));
    tabs->addTab(page2, QStringLiteral("二"));
    auto addEdit = [&](QWidget* parent, const char* name, const char* field) {
        auto* edit = new dbctrls::DBEdit(parent);
        edit->setObjectName(QString::fromLatin1(name));
        edit->bind(&source, QString::fromLatin1(field));
        return edit;
    };
    addEdit(page1, "edtID", "ID");
    // Which edits exist depends on the target. HiddenPage puts the Name edit only on page two, and
    // HiddenPageThenShown puts one there before the page-one edit. TagMinusOne adds an excluded
    // edit first, and Elsewhere adds no Name edit at all.
    if (c.target == Target::HiddenPage || c.target == Target::HiddenPageThenShown)
        addEdit(page2, "edtHidden", "Name");
    if (c.target == Target::TagMinusOne)
        addEdit(page1, "edtExcluded", "Name")->setProperty("Tag", -1);
    if (c.target != Target::HiddenPage && c.target != Target::Elsewhere)
        addEdit(page1, "edtName", "Name");
    form.show();
    QWidget* before = form.focusWidget();

    // Kind 3 carries JSON in which "f" is the data set name and field name and "m" is the message.
    // An empty "f", text that isn't JSON, or kind 2 all show no box.
    QString text =
        QStringLiteral(R"({"f":"qryClientData.Name","m":"记录无法保存，字段【名称】不可以为空！"})");
    if (c.target == Target::EmptyF)
        text = QStringLiteral(R"({"f":"","m":"x"})");
    if (c.target == Target::NotJson)
        text = QStringLiteral("qryClientData.Name");
    form.ShowMessage(c.target == Target::OtherKind ? 2 : 3, text);

    QWidget* focused = form.focusWidget();
    // An empty expected name means the focus must stay on whatever held it after show().
    if (*c.focused)
        EXPECT_EQ(focused ? focused->objectName() : QString(), QString::fromLatin1(c.focused));
    else
        EXPECT_EQ(focused, before);
    ASSERT_EQ(int(recorder.size()), c.messages);
    if (c.messages) {
        EXPECT_EQ(recorder[0].kind, MessageKind::Information);
        EXPECT_EQ(recorder[0].text, QStringLiteral("记录无法保存，字段【名称】不可以为空！"));
    }
    // The tab is expected to stay at index 0 in every case, even when the bound edit is on page
    // two.
    EXPECT_EQ(tabs->currentIndex(), 0);
}

// When the first control bound to the field is on a hidden page, the focus stays put even though a
// visible edit follows it. A control with Tag -1 is passed over. When no control takes the focus,
// the message is still shown once.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldErrorTest,
    ::testing::Values(FieldErrorCase{"Shown", Target::Shown, "edtName", 1},
                      FieldErrorCase{"OnHiddenPage", Target::HiddenPage, "", 1},
                      FieldErrorCase{"WalkStopsAtTheHiddenOne", Target::HiddenPageThenShown, "", 1},
                      FieldErrorCase{"TagMinusOneIsSkipped", Target::TagMinusOne, "edtName", 1},
                      FieldErrorCase{"NotOnTheWindow", Target::Elsewhere, "", 1},
                      FieldErrorCase{"EmptyTarget", Target::EmptyF, "", 0},
                      FieldErrorCase{"NotJson", Target::NotJson, "", 0},
                      FieldErrorCase{"OtherKind", Target::OtherKind, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FieldErrorGridTest, AGridOnAHiddenPageComesForwardWithTheColumnSelected) {
    for (const bool excluded : {false, true}) {
        SCOPED_TRACE(excluded ? "Tag -1" : "grid");
        MessageRecorder recorder;
        auto ds = makeDataSet(1, QStringLiteral("qryClientDetail"));
        db::DataSource source(nullptr, ds.get());
        TfrmBaseForm form;
        auto* layout = new QVBoxLayout(&form);
        auto* tabs = new QTabWidget(&form);
        layout->addWidget(tabs);
        tabs->addTab(new QWidget, QStringLiteral("一"));
        auto* page2 = new QWidget;
        tabs->addTab(page2, QStringLiteral("二"));
        auto* grid = new grid::DBGrid(page2);
        (new QVBoxLayout(page2))->addWidget(grid);
        grid->setDataSource(&source);
        if (excluded)
            grid->setProperty("Tag", -1);
        form.resize(600, 400);
        form.show();

        form.ShowMessage(3, QStringLiteral(R"({"f":"qryClientDetail.Name","m":"明细不可以为空！"})"));

        ASSERT_EQ(int(recorder.size()), 1);
        EXPECT_EQ(recorder[0].text, QStringLiteral("明细不可以为空！"));
        // Unlike an edit, a grid on a hidden page brings its tab forward and selects the field's
        // column. With Tag -1 the tab stays at 0 and only the message is shown.
        EXPECT_EQ(tabs->currentIndex(), excluded ? 0 : 1);
        if (!excluded) {
            EXPECT_EQ(grid->selectedField().toLower(), "name");
        }
    }
}

// --- bill editor

TEST(BillEditorTest, LineButtonsWorkOnlyWhileEditingAndExpandTogglesTheHeader) {
    auto lines = makeDataSet(1, QStringLiteral("qryClientDetail"));
    db::DataSource source(nullptr, lines.get());
    TfrmBaseBDOEdit editor;
    editor.SetDetailSource(&source);
    auto* newRow = editor.findChild<QPushButton*>("btnNewRow");
    auto* deleteRow = editor.findChild<QPushButton*>("btnDeleteRow");
    EXPECT_EQ(newRow->text(), QStringLiteral("插行"));
    EXPECT_EQ(deleteRow->text(), QStringLiteral("删行"));
    // Outside an editing mode both line buttons stay disabled.
    EXPECT_FALSE(newRow->isEnabled());
    EXPECT_FALSE(deleteRow->isEnabled());

    editor.SetEditMode(TfrmBaseToolbar::emEdit);
    EXPECT_TRUE(newRow->isEnabled());
    newRow->click();
    EXPECT_EQ(lines->state(), db::DataSetState::Insert);
    // The new line's first editable column is selected in the line grid.
    EXPECT_EQ(editor.findChild<grid::DBGrid*>("grdDetail")->selectedField(), QStringLiteral("ID"));
    lines->setValue(QStringLiteral("ID"), 2);
    lines->post();
    EXPECT_EQ(lines->recordCount(), 2);
    // Deleting a line asks nothing, unlike the toolbar's delete.
    deleteRow->click(); // no question
    EXPECT_EQ(lines->recordCount(), 1);

    QWidget* content = editor.findChild<QWidget*>("pnlContent");
    EXPECT_EQ(editor.findChild<QTabWidget*>("pgc")->tabText(0), QStringLiteral("明细记录"));
    // Each click toggles pnlContent's visibility and switches the icon's tooltip to match.
    editor.imgExpandClick();
    EXPECT_TRUE(content->isHidden());
    EXPECT_EQ(editor.findChild<QWidget*>("imgExpand")->toolTip(), QStringLiteral("表格收缩为正常大小"));
    editor.imgExpandClick();
    EXPECT_FALSE(content->isHidden());
    EXPECT_EQ(editor.findChild<QWidget*>("imgExpand")->toolTip(),
              QStringLiteral("展开表格明细，查看更多内容"));
}

// --- card editor's stamp

// Every word a stamp carries stays inside the stamp's inner ring (76 pixels across): two characters
// at the full size, three made smaller.
TEST(CardEditorStampTest, EveryWordStaysInsideTheInnerRing) {
    TfrmBaseCardEdit editor;
    auto* text = editor.findChild<QLabel*>(QStringLiteral("lblStamp"));
    ASSERT_NE(text, nullptr);
    for (const char* word : {"在制", "入帐", "收讫", "未审核", "已审核", "管理员"}) {
        SCOPED_TRACE(word);
        editor.ShowStamp(QString::fromUtf8(word));
        EXPECT_EQ(text->text(), QString::fromUtf8(word));
        // tightBoundingRect measures the inked pixels in the label's current font, so a font made
        // smaller for three characters is measured as it is set.
        const QRect inked = text->fontMetrics().tightBoundingRect(text->text());
        const double halfWidth = inked.width() / 2.0;
        const double halfHeight = inked.height() / 2.0;
        // The text's half-diagonal must fit the ring's 38-pixel radius. An inked size of 60 by 40
        // gives hypot(30, 20) ≈ 36.1, which fits, while 60 by 60 gives ≈ 42.4, which does not.
        EXPECT_LE(std::hypot(halfWidth, halfHeight), 38.0) << inked.width() << " x " << inked.height();
        EXPECT_GE(inked.height(), 16) << "still a stamp's lettering";
    }
}

} // namespace
