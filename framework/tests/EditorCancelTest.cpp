// 取消 of a new document in a bill editor: asked only when something was entered, back to the
// document shown before 新增, the editor shown for the new document closed, and no command on a
// document offered while none is shown.
#include "ClientDataSet.h"
#include "Connection.h"
#include "MessageRecorder.h"
#include "TAssembly.h"
#include "TdmlBaseBDODataModule.h"
#include "TestDatabase.h"
#include "TfrmBaseBDOEdit.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The exact question the editor is expected to ask before throwing away input. It is compared as a
// whole string, so any change to the editor's wording has to be made here too.
const QString kDiscard = QStringLiteral("数据正在编辑状态，您确定放弃正在编辑的内容吗？");

// A bill and its lines, linked by BillNo; a new bill is numbered at once (a default, not input).
class CancelBillModule : public TdmlBaseBDODataModule {
public:
    // Bills and lines are both filtered by :CompID, so only company 7's rows seeded in SetUp are
    // loaded. Lines are also filtered by :BillNo, so each bill brings only its own lines.
    explicit CancelBillModule(QObject* owner) : TdmlBaseBDODataModule(owner) {
        qryData().setSql("SELECT * FROM CBill WHERE CompID = :CompID ORDER BY BillNo");
        qryDetail().setSql(
            "SELECT * FROM CBillLine WHERE CompID = :CompID AND BillNo = :BillNo ORDER BY LineID");
        // A new bill is numbered from serial_, which starts at 10, so the first new bill is "B11"
        // and a later one "B12". This value is set by the module and not typed, and the untouched
        // cases expect no question despite it. The record is then handed on to
        // qryClientDataNewRecord of the base module.
        qryClientData->onNewRecord = [this](db::ClientDataSet& ds) {
            ds.setValue("BillNo", QStringLiteral("B%1").arg(++serial_));
            qryClientDataNewRecord(ds);
        };
        // Lines draw on the same counter as bills: a line added after bill B11 gets LineID 100 +
        // 12 = 112. Its BillNo is copied from the bill on screen, so the line belongs to the new
        // bill.
        qryClientDetail->onNewRecord = [this](db::ClientDataSet& ds) {
            ds.setValue("LineID", 100 + ++serial_);
            ds.setValue("BillNo", qryClientData->value("BillNo"));
        };
        AddLinkField("BillNo");
    }
    // The company's bills (none when empty), on the last one.
    void Open(bool empty) {
        // The set is closed first so that the bindings and any replaced SQL take effect when it is
        // reopened.
        qryClientData->close();
        qryData().bind("CompID", GetCompID());
        qryDetail().bind("CompID", GetCompID());
        // "1 <> 1" matches no row, so the set opens with its columns but no bill. Both empty-list
        // cases start from this state.
        if (empty)
            qryData().setSql("SELECT * FROM CBill WHERE CompID = :CompID AND 1 <> 1");
        qryClientData->open();
        // On the seeded data this lands on B2, the last BillNo. That bill is the one a cancel is
        // expected to return to.
        qryClientData->last();
    }

private:
    // This counter is shared by bill numbers and line IDs, and each new record advances it by one.
    int serial_ = 10;
};

// The bill editor with one command of its own on the bill shown (收款).
class CancelBillEditor : public TfrmBaseBDOEdit {
public:
    // Payment is registered as a document command. The tests expect it, like print and preview, to
    // be enabled only while a saved bill is shown. Initialise runs last, after the module, the
    // detail source and the rights are in place.
    CancelBillEditor() {
        setWindowTitle(QStringLiteral("结算"));
        btnPayment = MakeButton(QStringLiteral("btnPayment"), QStringLiteral("收款"));
        AddButtonPanel(QStringLiteral("pnlBtnPayment"), {btnPayment});
        AddDocumentCommand(btnPayment);
        dml = new CancelBillModule(this);
        SetDataModule(dml);
        SetDetailSource(dml->dsDetail);
        // All four rights are granted, because the tests press new, edit, save and delete and
        // expect the print buttons to be available.
        SetRightsAndParams(
            QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y"})"), QString());
        Initialise();
    }
    ~CancelBillEditor() override { DeleteOwnedDataModule(dml); }
    // This finds a button by its object name. The callers dereference the result without a check,
    // so every name passed in must be one the editor creates.
    QPushButton* button(const char* name) const { return findChild<QPushButton*>(QString::fromLatin1(name)); }
    // The commands on the document shown.
    bool CommandsOn() const {
        return button("btnPayment")->isEnabled() && button("btnPrint")->isEnabled() &&
               button("btnPreview")->isEnabled();
    }
    bool CommandsOff() const {
        return !button("btnPayment")->isEnabled() && !button("btnPrint")->isEnabled() &&
               !button("btnPreview")->isEnabled();
    }

    QPushButton* btnPayment = nullptr;
    CancelBillModule* dml = nullptr;
};

enum class CancelKey { Button, Esc };
enum class Typed { Nothing, Header, Line };
// This tells whether the editor was shown before or after 新增, and whether the list it starts from
// holds any bill.
enum class ShownFor {
    ForNew,        // shown for the new bill by a list on its last bill (B2)
    ForNewOnEmpty, // the same on a list that holds no bill
    OnBill,        // showing B2 when 新增 was pressed
    OnNothing,     // showing no bill when 新增 was pressed
};

// The first four fields set up the case and the remaining ones state the expected outcome.
struct CancelCase {
    const char* name;
    CancelKey how;
    Typed entered;
    ShownFor opened;
    bool answer; // to the question, when asked
    // afterwards:
    bool asked;
    bool stillNew; // the new bill stays (the answer was no)
    bool closed;
    const char* shown; // the bill the editor (or its list) is on; none when null
};

// Each cancel case is run once per database engine from testsupport::engines().
class EditorCancelTest : public ::testing::TestWithParam<std::tuple<db::Engine, CancelCase>> {
protected:
    void SetUp() override {
        // The test database is opened for company 7, the same company as the seeded rows and the
        // assembly's CompID below.
        database = std::make_unique<testsupport::TestDatabase>(std::get<0>(GetParam()), 7);
        db::Connection& conn = database->conn();
        testsupport::execSql(conn,
                             QStringLiteral("CREATE TABLE CBill (BillNo varchar(10) NOT NULL PRIMARY KEY, "
                                            "CompID integer NOT NULL, Client varchar(20), "
                                            "Creator varchar(20), CreateTime timestamp, "
                                            "Updater varchar(20), UpdateTime timestamp)"));
        testsupport::execSql(conn,
                             QStringLiteral("CREATE TABLE CBillLine (LineID integer NOT NULL PRIMARY KEY, "
                                            "BillNo varchar(10) NOT NULL, CompID integer NOT NULL, "
                                            "Goods varchar(20), Updater varchar(20), "
                                            "UpdateTime timestamp)"));
        // B1 has one line and B2 has two lines (2 and 3). A return to B2 therefore shows two lines
        // and the client 乙.
        testsupport::execSql(conn, QStringLiteral("INSERT INTO CBill (BillNo, CompID, Client) VALUES "
                                                  "('B1', 7, '甲'), ('B2', 7, '乙')"));
        testsupport::execSql(conn,
                             QStringLiteral("INSERT INTO CBillLine (LineID, BillNo, CompID, Goods) VALUES "
                                            "(1, 'B1', 7, '机油'), (2, 'B2', 7, '轮胎'), "
                                            "(3, 'B2', 7, '滤芯')"));
        // The editor's module reads its connection, company and user from this shared assembly, so
        // it must be filled in before any editor is built.
        TAssembly* a = GetAssembly();
        a->Connection = &conn;
        a->CompID = 7;
        a->UserName = QStringLiteral("张三");
    }
    void TearDown() override {
        // This runs before the fixture's database member is destroyed. The assembly therefore
        // never holds a connection that outlives its database.
        GetAssembly()->Connection = nullptr;
        GetAssembly()->CompID = 0;
    }
    // This returns false when the window did not become active in time, and callers turn that into
    // a fatal assertion.
    static bool ShowActive(QWidget& window) {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    // A closed or empty header set gives an empty string. That matches a null `shown` in the case
    // table, which is mapped to "".
    static QString Shown(const CancelBillEditor& editor) {
        const db::ClientDataSet& h = *editor.dml->qryClientData;
        return h.active() && !h.isEmpty() ? h.value("BillNo").toString() : QString();
    }

    std::unique_ptr<testsupport::TestDatabase> database;
    MessageRecorder boxes;
};

TEST_P(EditorCancelTest, CancelAsksOnlyAboutInputAndGoesBackToWhatWasShown) {
    const CancelCase& c = std::get<1>(GetParam());
    CancelBillEditor editor;
    // Both of these cases start from the empty list, so no bill exists to return to after a
    // cancel.
    const bool emptyList = c.opened == ShownFor::ForNewOnEmpty || c.opened == ShownFor::OnNothing;
    editor.dml->Open(emptyList);
    // In the ForNew cases, 新增 is pressed before the editor is shown, the way a list opens its
    // editor for a new bill. The other cases first check the commands on what is shown, then press
    // 新增 in the visible editor.
    if (c.opened == ShownFor::ForNew || c.opened == ShownFor::ForNewOnEmpty) {
        editor.btnNewClick(); // as a list does before it shows its editor
        ASSERT_TRUE(ShowActive(editor));
    } else {
        ASSERT_TRUE(ShowActive(editor));
        if (c.opened == ShownFor::OnBill) {
            EXPECT_TRUE(editor.CommandsOn());
        } else {
            EXPECT_TRUE(editor.CommandsOff()) << "nothing shown: nothing to act on";
        }
        editor.btnNewClick();
    }
    ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emNew);
    EXPECT_TRUE(editor.CommandsOff()) << "a bill being written takes no command";
    db::ClientDataSet& head = *editor.dml->qryClientData;
    // Header input changes a field of the new bill. Line input posts a detail row against the new
    // bill's BillNo. Nothing leaves only the module's default number.
    switch (c.entered) {
    case Typed::Nothing:
        break;
    case Typed::Header:
        head.setValue("Client", QStringLiteral("丙"));
        break;
    case Typed::Line:
        editor.dml->qryClientDetail->append();
        editor.dml->qryClientDetail->setValue("Goods", QStringLiteral("雨刮"));
        editor.dml->qryClientDetail->post();
        break;
    }
    // The answer is set before the cancel, so the recorded question receives the case's yes or no.
    boxes.defaultAnswer = c.answer;
    if (c.how == CancelKey::Button)
        editor.button("btnCancel")->click();
    else
        QTest::keyClick(&editor, Qt::Key_Escape);
    // Pending events are processed here so that a close triggered by the cancel has taken effect
    // before visibility is checked.
    QApplication::processEvents();

    if (c.asked) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, MessageKind::Question);
        EXPECT_EQ(boxes[0].text, kDiscard);
    } else {
        // The streamed text is evaluated only when the expectation fails, that is, when at least
        // one box was recorded.
        EXPECT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
    }
    EXPECT_EQ(editor.isVisible(), !c.closed);
    // A "no" keeps the new bill in insert mode, so there is no earlier bill to compare and the
    // rest is skipped.
    if (c.stillNew) {
        EXPECT_EQ(editor.EditMode, TfrmBaseToolbar::emNew);
        EXPECT_EQ(head.state(), db::DataSetState::Insert);
        return;
    }
    EXPECT_EQ(editor.EditMode, TfrmBaseToolbar::emBrowse);
    EXPECT_EQ(head.state(), db::DataSetState::Browse);
    EXPECT_EQ(Shown(editor), QString::fromUtf8(c.shown ? c.shown : ""));
    // The new bill was never saved. The count is back to 2 (B1 and B2), or 0 on the empty list.
    EXPECT_EQ(head.recordCount(), emptyList ? 0 : 2) << "the new bill is gone";
    if (c.shown) {
        EXPECT_EQ(editor.dml->qryClientDetail->recordCount(), 2) << "B2's own lines again";
        EXPECT_EQ(head.value("Client").toString(), QStringLiteral("乙"));
    }
    // After the editor closes, its buttons are no longer checked.
    if (!c.closed) {
        if (c.shown) {
            EXPECT_TRUE(editor.CommandsOn());
        } else {
            EXPECT_TRUE(editor.CommandsOff()) << "nothing shown: nothing to act on";
        }
    }
}

// Each name becomes part of the generated test name, so it must be unique and contain only letters
// and digits.
const CancelCase kCancelCases[] = {
    // name, how, entered, opened, answer, asked, stillNew, closed, shown
    {"ButtonOfAnUntouchedBillGoesBackToTheBillShown", CancelKey::Button, Typed::Nothing, ShownFor::OnBill,
     false, false, false, false, "B2"},
    {"EscOfAnUntouchedBillGoesBackToTheBillShown", CancelKey::Esc, Typed::Nothing, ShownFor::OnBill, false,
     false, false, false, "B2"},
    {"ButtonAsksAboutAHeaderTypedAndYesGoesBack", CancelKey::Button, Typed::Header, ShownFor::OnBill, true,
     true, false, false, "B2"},
    {"EscAsksAboutALineEnteredAndNoKeepsTheNewBill", CancelKey::Esc, Typed::Line, ShownFor::OnBill, false,
     true, true, false, nullptr},
    {"ButtonAsksAboutALineEnteredAndNoKeepsTheNewBill", CancelKey::Button, Typed::Line, ShownFor::ForNew,
     false, true, true, false, nullptr},
    {"EscAsksAboutAHeaderTypedAndYesClosesTheEditorOpenedForIt", CancelKey::Esc, Typed::Header,
     ShownFor::ForNew, true, true, false, true, "B2"},
    {"ButtonOfAnUntouchedBillClosesTheEditorOpenedForIt", CancelKey::Button, Typed::Nothing, ShownFor::ForNew,
     false, false, false, true, "B2"},
    {"EscOfAnUntouchedBillClosesTheEditorOpenedForItOnAnEmptyList", CancelKey::Esc, Typed::Nothing,
     ShownFor::ForNewOnEmpty, false, false, false, true, nullptr},
    {"ButtonAsksAboutALineAndYesLeavesNothingShownAndNoCommand", CancelKey::Button, Typed::Line,
     ShownFor::OnNothing, true, true, false, false, nullptr},
    {"EscOfAnUntouchedBillLeavesNothingShownAndNoCommand", CancelKey::Esc, Typed::Nothing,
     ShownFor::OnNothing, false, false, false, false, nullptr},
};

// The generated name is the engine's name, an underscore, and the case name. engineName is handed
// a TestParamInfo built from the engine alone, with index 0.
INSTANTIATE_TEST_SUITE_P(Cases, EditorCancelTest,
                         ::testing::Combine(::testing::ValuesIn(testsupport::engines()),
                                            ::testing::ValuesIn(kCancelCases)),
                         [](const auto& info) {
                             return testsupport::engineName(
                                        ::testing::TestParamInfo<db::Engine>(std::get<0>(info.param), 0)) +
                                    "_" + std::get<1>(info.param).name;
                         });

// The clerk's path in an editor opened for a new bill: saved, the bill is the document the editor
// shows; a further 新增 cancelled goes back to it and the editor stays.
class EditorSavedNewTest : public EditorCancelTest {};

TEST_P(EditorSavedNewTest, ASavedNewBillIsWhatTheNextCancelGoesBackTo) {
    CancelBillEditor editor;
    // The editor starts on the empty list with a new bill, as in the ForNewOnEmpty case.
    editor.dml->Open(true);
    editor.btnNewClick();
    ASSERT_TRUE(ShowActive(editor));
    db::ClientDataSet& head = *editor.dml->qryClientData;
    head.setValue("Client", QStringLiteral("丁"));
    // The number is read before saving. It is the module's default, "B11" on a fresh editor.
    const QString saved = head.value("BillNo").toString();
    editor.button("btnSave")->click();
    ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emBrowse);
    EXPECT_TRUE(editor.CommandsOn());
    // 新增 followed at once by 取消 leaves no input. The test expects no question here, and the single
    // box checked at the end comes from the delete.
    editor.button("btnNew")->click();
    editor.button("btnCancel")->click();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(Shown(editor), saved);
    EXPECT_TRUE(editor.CommandsOn());
    editor.button("btnEdit")->click();
    head.setValue("Client", QStringLiteral("戊"));
    editor.button("btnSave")->click();
    // Exactly one box is expected over the whole path: the delete warning. Saving, cancelling and
    // the edit record none.
    editor.button("btnDelete")->click();
    EXPECT_TRUE(head.isEmpty());
    EXPECT_TRUE(editor.CommandsOff());
    EXPECT_TRUE(boxes.size() == 1u && boxes[0].text.startsWith(QStringLiteral("记录删除后不可恢复")));
}

// The fixture is parameterised on a tuple, so a case must be supplied. This test never reads it,
// and only the engine varies.
INSTANTIATE_TEST_SUITE_P(Engines, EditorSavedNewTest,
                         ::testing::Combine(::testing::ValuesIn(testsupport::engines()),
                                            ::testing::Values(kCancelCases[0])),
                         [](const auto& info) {
                             return testsupport::engineName(
                                 ::testing::TestParamInfo<db::Engine>(std::get<0>(info.param), 0));
                         });

} // namespace
