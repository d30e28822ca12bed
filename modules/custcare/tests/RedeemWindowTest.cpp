// The redemption list 20008 and its editor offscreen: opened on a redemption by its number and
// date, a new redemption filled from the goods picker, the action columns driving 兑换, 审核 and
// 反兑 through the editor, and the choices of the reverse dialog.
#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "FakeClientShell.h"
#include "GridTyping.h"
#include "MessageBoxes.h"
#include "QtPrinters.h"
#include "Query.h"
#include "TAssembly.h"
#include "TSearchEdit.h"
#include "TdlgReturnRedeem.h"
#include "TdmlRedeemOrder_D.h"
#include "TestDatabase.h"
#include "TfrmRedeemOrder.h"
#include "TfrmRedeemOrder_Edit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Each test runs once for each database engine that testsupport::engines() lists. SetUp builds a
// fresh schema and seed for that engine, so no rows carry over from one test to the next. The seed
// has one card with 500 points and two 在制, unaudited redemptions of the 洗车 service: order 7 (two
// times, 160 points) and order 8 (one time, 80 points).
class RedeemWindowTest : public ::testing::TestWithParam<db::Engine> {
protected:
    // The assembly and the fake shell act as the logged-in clerk U1 of company 1, department 01
    // and depot 1, who is a manager. The windows read these values when they open, so they must be
    // set before open().
    void SetUp() override {
        database = std::make_unique<testsupport::TestDatabase>(GetParam());
        database->applySchema();
        GetAssembly()->Connection = &database->conn();
        GetAssembly()->CompID = 1;
        GetAssembly()->UserID = QStringLiteral("U1");
        GetAssembly()->UserName = QStringLiteral("张三");
        shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("Y"));
        shell.values.insert(QStringLiteral("DEPTID"), QStringLiteral("01"));
        shell.values.insert(QStringLiteral("DEPTNAME"), QStringLiteral("总店"));
        shell.values.insert(QStringLiteral("DepotID"), QStringLiteral("1"));
        SetShellWindow(&shell);
        // Every message box passes through this answerer. Its text is added to boxes in order, and
        // its reply is the current answer field, so a test can read what the clerk saw and choose
        // yes or no. The answerer that was in place before is kept so TearDown can restore it.
        previous = SetMessageAnswerer([this](const MessageRequest& r) {
            boxes.push_back(r.text);
            return answer;
        });
        for (const char* sql :
             {"INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (1, 1, '总仓')",
              "INSERT INTO Dept (CompID, DeptID, DeptName, IsShop, DepotID, Disabled) VALUES (1, '01', "
              "'总店', "
              "'Y', 1, 'N')",
              "INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_RZBM) VALUES (1, 'U1', '张三', "
              "'01')",
              "INSERT INTO SystemParam (CompID, SupperStockOut, ConIntegral) VALUES (1, 'N', 10)",
              "INSERT INTO Client (CompID, ClientID, ClientNumber, ClientName, ClientType, MobilePhone) "
              "VALUES "
              "(1, 10, 'KH1', '王五', 'C', '13800000010')",
              "INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID) VALUES (1, 100, '粤A12345', "
              "10)",
              "INSERT INTO Service (CompID, ServiceID, ServiceName, ServicePrice, ServiceCost, Disabled) "
              "VALUES "
              "(1, 'S1', '洗车', 8, 3, 'N')",
              "INSERT INTO VipCard (CompID, CardID, CardNumber, CardName, CardType, CardStyle, ClientID, "
              "VehicleID, VehicleNumber, CardDate, Activation, CardState, IsStop, IsErase, IsMulti, "
              "TotalIntegral, RemainIntegral, RedeemIntegral) VALUES (1, 1, 'C1', '洗车卡', '金额卡', "
              "'现款结算', "
              "10, 100, '粤A12345', '2024-03-01 00:00:00', 'Y', '收讫', 'N', 'N', 'N', 500, 500, 0)",
              "INSERT INTO IntegralOrder (CompID, OrderID, IntegralBH, CardID, ClientID, IntegralSum, "
              "OrderDate, "
              "OrderType, DeptID, DepotID, PersonID, OrderState, IsCensor, IsCancel) VALUES (1, 7, "
              "'DH-20240305-0001', 1, 10, 160, '2024-03-05 00:00:00', '积分兑换', '01', 1, 'U1', '在制', "
              "'N', "
              "'N'), (1, 8, 'DH-20240305-0002', 1, 10, 80, '2024-03-05 00:00:00', '积分兑换', '01', 1, 'U1', "
              "'在制', 'N', 'N')",
              "INSERT INTO RedeemOrder (CompID, RedeemOrderID, OrderID, GoodsType, GoodsID, GoodsUnit, "
              "Amount, "
              "Integral, DepotID, IsStockOut) VALUES (1, 70, 7, 'S', 'S1', '次', 2, 160, 1, 'N'), (1, 80, 8, "
              "'S', 'S1', '次', 1, 80, 1, 'N')"})
            db::Query(database->admin(), QString::fromUtf8(sql)).exec();
    }
    // The list is dropped first, and pending events are processed while the answerer and shell are
    // still installed. Any box or shell call raised as its windows close is therefore still
    // answered; only then are the globals put back.
    void TearDown() override {
        list.reset();
        QApplication::processEvents();
        SetMessageAnswerer(previous);
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
    }
    // Reads through the admin connection rather than the windows' data sets, so it shows what was
    // actually stored.
    QVariant value(const QString& sql) { return db::Query(database->admin(), sql).scalar(); }
    // Builds a new list window on the shell with insert, edit and delete rights, replacing any
    // list left by an earlier loop case. The params are JSON: they either name a redemption by
    // IntegralBH and OrderDate, or are {} to name none.
    void open(const QString& params) {
        list = std::make_unique<TfrmRedeemOrder>(&shell);
        list->SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y"})"),
                                 params);
        list->Initialise();
        list->show();
    }

    std::unique_ptr<testsupport::TestDatabase> database;
    FakeClientShell shell;
    MessageAnswerer previous;
    // Texts of all boxes shown since the last clear, oldest first; tests clear it before each step
    // they check.
    std::vector<QString> boxes;
    bool answer = true; // to every question
    std::unique_ptr<TfrmRedeemOrder> list;
};

// The redemption editor on its own data module, as the list gives it one, shown and active: on a
// new redemption (新增) when no condition is given, else on the redemptions that meet it.
class RedeemEditorTest : public RedeemWindowTest {
protected:
    // The editor gets its own data module, which it owns, and the module is queried before
    // Initialise so the form starts on data. With no condition the query is empty and the editor's
    // own 新增 button is then pressed. The window must be active for the simulated clicks and keys
    // to reach it.
    void openEditor(const QString& condition = {}) {
        editor = std::make_unique<TfrmRedeemOrder_Edit>();
        editor->SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y"})"),
                                   QStringLiteral("{}"));
        dml = new TdmlRedeemOrder_D(editor.get());
        editor->SetDataModule(dml);
        if (condition.isEmpty())
            dml->Query();
        else
            dml->Query(condition);
        editor->Initialise();
        editor->show();
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        if (condition.isEmpty())
            click("btnNew");
    }
    // The editor is dropped before the base TearDown so that it closes while the answerer is still
    // installed.
    void TearDown() override {
        editor.reset();
        RedeemWindowTest::TearDown();
    }
    // A toolbar button as the clerk clicks it: it takes no focus, so an open cell stays open.
    void click(const char* button) {
        // Uses a simulated mouse click rather than click() so the button's focus handling applies.
        // Events are then processed so the slot's effects are visible to the next check.
        QTest::mouseClick(editor->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
        QApplication::processEvents();
    }
    grid::DBGrid& lines() { return *editor->findChild<grid::DBGrid*>(QStringLiteral("grdDetail")); }
    // Returns 0 when no row matches, because an empty QVariant converts to 0.0. Column, table and
    // condition are pasted into the SQL exactly as given.
    double stored(const char* column, const QString& table, const QString& where) {
        return value(QStringLiteral("SELECT %1 FROM %2 WHERE CompID = 1 AND %3")
                         .arg(QLatin1String(column), table, where))
            .toDouble();
    }
    double line(const char* column, qint64 id) {
        return stored(column, QStringLiteral("RedeemOrder"), QStringLiteral("RedeemOrderID = %1").arg(id));
    }
    double order(const char* column, qint64 id) {
        return stored(column, QStringLiteral("IntegralOrder"), QStringLiteral("OrderID = %1").arg(id));
    }
    double cardPoints() {
        return value(QStringLiteral("SELECT RemainIntegral FROM VipCard WHERE CardID = 1")).toDouble();
    }

    std::unique_ptr<TfrmRedeemOrder_Edit> editor;
    TdmlRedeemOrder_D* dml = nullptr; // owned by the editor
};

// Drives redemption 7 from the list through a full cycle: redeem, refused edit, audit, refused
// reverse while audited, reversed audit, then reverse through the dialog. The card goes from 500
// to 500 - 160 = 340 after 兑换 and back to 500 after 反兑.
TEST_P(RedeemWindowTest, TheActionColumnsDriveTheRedemption) {
    open(QStringLiteral(R"({"IntegralBH":"DH-20240305-0001","OrderDate":"2024-03-05"})"));
    ASSERT_EQ(list->dml->qryClientData->recordCount(), 1) << "opened on the redemption of the parameters";
    EXPECT_EQ(list->edtCondition->SearchText(), "DH-20240305-0001");
    // The seeded ConIntegral is 10.
    EXPECT_EQ(list->dml->PointsRate, 10);
    TfrmRedeemOrder_Edit* editor = list->frmEdit;

    // 兑换 from the first action column: asked, posted, reported.
    list->grdEditCellClick(-10);
    EXPECT_EQ(boxes.at(0), "是否确定\"兑换\"?");
    EXPECT_EQ(boxes.at(1), "兑换已完成！");
    // Order 7 moves to 入帐, and its 160 points leave the card: 500 - 160 = 340.
    EXPECT_EQ(value("SELECT OrderState FROM IntegralOrder WHERE OrderID = 7").toString(), "入帐");
    EXPECT_EQ(value("SELECT RemainIntegral FROM VipCard WHERE CardID = 1").toDouble(), 340);
    EXPECT_EQ(list->dml->qryClientData->value("OrderState").toString(), "入帐")
        << "the list shows the new state";
    // Once the redemption is 入帐 it can no longer be edited, and the refusal is the last box shown.
    list->btnEditClick();
    EXPECT_EQ(boxes.back(), "该单据不是\"在制\"状态，不允许编辑！");

    // 审核, then 反兑 is refused until the audit is reversed.
    boxes.clear();
    list->grdEditCellClick(-11);
    EXPECT_EQ(boxes, std::vector<QString>({"是否确定\"审核\"?", "该兑换单审核成功！"}));
    boxes.clear();
    // The same -10 column, now on a redeemed and audited redemption, acts as 反兑 and is refused
    // before any question is asked.
    list->grdEditCellClick(-10);
    EXPECT_EQ(boxes,
              std::vector<QString>({"已经审核，不允许反兑换，若需要反兑换，请首先反审,再进行反兑换！"}));
    boxes.clear();
    list->grdEditCellClick(-11);
    EXPECT_EQ(boxes, std::vector<QString>({"是否确定\"反审\"？", "该兑换单反审成功！"}));

    // 反兑 through the dialog (反兑换 ticked): the points come back, the redemption is open again.
    boxes.clear();
    bool crossMonth = false;
    // AskReturn takes the place of the reverse dialog's own run. It records whether 冲销 started
    // ticked, unticks it so 反兑换 applies, presses OK, and returns whether the dialog accepted.
    editor->AskReturn = [&](TdlgReturnRedeem& dialog) {
        crossMonth = dialog.chkChargeOff->isChecked();
        dialog.chkChargeOff->setChecked(false);
        dialog.chkChargeOffClick();
        dialog.btnOKClick();
        return dialog.result() == QDialog::Accepted;
    };
    list->grdEditCellClick(-10);
    EXPECT_TRUE(crossMonth) << "a redemption of an earlier month starts on 冲销";
    // Unticking 冲销 on a cross-month redemption first asks for confirmation, then the reverse
    // itself is confirmed and reported. All three boxes were answered yes.
    EXPECT_EQ(boxes, std::vector<QString>({"跨月单据，确定不需要冲销？", "确认【反兑换】本单据吗？",
                                           "该积分兑换单，反兑换完成"}));
    EXPECT_EQ(value("SELECT OrderState FROM IntegralOrder WHERE OrderID = 7").toString(), "在制");
    EXPECT_EQ(value("SELECT RemainIntegral FROM VipCard WHERE CardID = 1").toDouble(), 500);
}

// After the database is changed, the list row still shows 500 points. The 兑换 check reads the card
// as it is stored now, not the figure in the row.
TEST_P(RedeemWindowTest, RedeemingWeighsTheCardsPointsAsTheyAreNow) {
    open(QStringLiteral(R"({"IntegralBH":"DH-20240305-0001","OrderDate":"2024-03-05"})"));
    ASSERT_EQ(list->dml->qryClientData->recordCount(), 1);
    ASSERT_EQ(list->dml->qryClientData->value("RemainIntegral").toDouble(), 500);

    // Spent elsewhere after the list was loaded: refused before anything is asked.
    db::Query(database->admin(), QStringLiteral("UPDATE VipCard SET RemainIntegral = 100 WHERE CardID = 1"))
        .exec();
    // 100 is below order 7's 160, so 兑换 is refused without any question and the order stays 在制.
    list->grdEditCellClick(-10);
    EXPECT_EQ(boxes, std::vector<QString>({"剩余积分不足，不允许兑换！"}));
    EXPECT_EQ(value("SELECT OrderState FROM IntegralOrder WHERE OrderID = 7").toString(), "在制");

    // Raised again (a points adjustment): redeemed although the list still shows the old figure.
    db::Query(database->admin(), QStringLiteral("UPDATE VipCard SET RemainIntegral = 200 WHERE CardID = 1"))
        .exec();
    boxes.clear();
    // 200 covers the 160, leaving 200 - 160 = 40.
    list->grdEditCellClick(-10);
    EXPECT_EQ(boxes, std::vector<QString>({"是否确定\"兑换\"?", "兑换已完成！"}));
    EXPECT_EQ(value("SELECT RemainIntegral FROM VipCard WHERE CardID = 1").toDouble(), 40);
}

// A new header is appended on the list's own data module and the editor is set to 新增 by hand.
// btnNewRowClick then asks the picker and fills a line from its JSON: one 洗车 at 80 points with a
// stock price of 3.
TEST_P(RedeemWindowTest, ANewRedemptionFromTheGoodsPicker) {
    open(QStringLiteral("{}"));
    TfrmRedeemOrder_Edit* editor = list->frmEdit;
    // The picker receives the header's depot and the points rate, which must match the seed (depot
    // 1, rate 10).
    editor->AskGoods = [](qint64 depot, double rate) {
        EXPECT_EQ(depot, 1);
        EXPECT_EQ(rate, 10);
        return QStringLiteral(
            R"({"Records":[{"CompID":"1","GoodsID":"S1","GoodsType":"S","GoodsName":"洗车",)"
            R"("GoodsUnit":"次","GoodsPrice":"8","Integral":"80","StockPrice":"3"}]})");
    };
    list->dml->qryClientData->append();
    list->dml->qryClientData->setValue("CardNumber", "C1");
    editor->SetEditMode(TfrmBaseToolbar::emNew);
    editor->btnNewRowClick();
    ASSERT_EQ(list->dml->qryClientDetail->recordCount(), 1);
    EXPECT_EQ(list->dml->qryClientDetail->value("Integral").toDouble(), 80);
    EXPECT_EQ(list->dml->qryClientDetail->value("GoodsTypeName").toString(), "项目");
    list->dml->qryClientDetail->post();
    list->dml->qryClientData->post();
    // Two rows match because seeded order 8 already has card 1, 80 points, 在制, department 01 and
    // depot 1; the new redemption is the second match.
    EXPECT_EQ(
        value("SELECT COUNT(*) FROM IntegralOrder WHERE CompID = 1 AND CardID = 1 AND IntegralSum = 80 AND "
              "OrderState = '在制' AND DeptID = '01' AND DepotID = 1")
            .toInt(),
        2);
    // The seeded lines set no iCostPrice, so the single match is the new line, whose cost came
    // from the picker's StockPrice of 3.
    EXPECT_EQ(value("SELECT COUNT(*) FROM RedeemOrder WHERE CompID = 1 AND GoodsID = 'S1' AND iCostPrice = 3")
                  .toInt(),
              1);
}

// The card number is looked up once typed (Enter), not at each keystroke; the goods picker closed
// without a choice adds no line.
TEST_P(RedeemWindowTest, ATypedCardNumberIsLookedUpOnceAndACancelledPickerAddsNoLine) {
    open(QStringLiteral("{}"));
    TfrmRedeemOrder_Edit* editor = list->frmEdit;
    db::ClientDataSet& h = *list->dml->qryClientData;
    h.append();
    editor->SetEditMode(TfrmBaseToolbar::emNew);
    dbctrls::DBEdit* number = editor->edtCardNumber;
    ASSERT_FALSE(number->isReadOnly());
    // Selects all the text first so earlier input is replaced, then sends each character as its
    // own key press. No box may appear while typing, which shows that only the Enter triggers the
    // look-up.
    auto typeAndEnter = [&](const QString& text) {
        number->selectAll();
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(number, &press);
        }
        EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(number, &enter);
    };
    boxes.clear();
    typeAndEnter(QStringLiteral("C9"));
    // C9 is not a seeded card, so Enter reports it; C1 then finds card 1 and sets CardID without
    // any message.
    EXPECT_EQ(boxes, std::vector<QString>({"该卡不存在，无法进行兑换！"}));
    boxes.clear();
    typeAndEnter(QStringLiteral("C1"));
    EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();
    EXPECT_EQ(h.value(QStringLiteral("CardID")).toLongLong(), 1);

    // An empty string from the picker counts as closing it without a choice: no detail row is
    // added, and none is left being edited.
    editor->AskGoods = [](qint64, double) { return QString(); };
    editor->btnNewRowClick();
    EXPECT_EQ(list->dml->qryClientDetail->recordCount(), 0);
    EXPECT_FALSE(list->dml->qryClientDetail->isEditing());
}

// 业务员 typed key by key is looked up once, when the typing is done, and saved with the redemption.
TEST_P(RedeemWindowTest, ASalesmanTypedKeyByKeyIsLookedUpOnceWhenTheTypingIsDone) {
    // Adds a second person, P2, in department 01, so the typed name matches someone other than the
    // logged-in U1.
    db::Query(database->admin(),
              QStringLiteral("INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_RZBM) "
                             "VALUES (1, 'P2', '赵小六', '01')"))
        .exec();
    open(QStringLiteral("{}"));
    TfrmRedeemOrder_Edit* editor = list->frmEdit;
    db::ClientDataSet& h = *list->dml->qryClientData;
    h.append();
    editor->SetEditMode(TfrmBaseToolbar::emNew);
    dbctrls::DBEdit* salesman = nullptr;
    // The salesman edit is found by its data field PERSON_NAME.
    for (auto* e : editor->findChildren<dbctrls::DBEdit*>())
        if (e->dataField() == QLatin1String("PERSON_NAME"))
            salesman = e;
    ASSERT_NE(salesman, nullptr);
    ASSERT_FALSE(salesman->isReadOnly());
    int lookups = 0;
    // Counts every statement on the windows' connection whose text mentions PERSON_NAME, ignoring
    // case. The hook is removed right after Enter so later statements are not counted.
    database->conn().setStatementHook([&](const QString& sql) {
        if (sql.contains(QLatin1String("PERSON_NAME"), Qt::CaseInsensitive))
            ++lookups;
    });
    salesman->selectAll();
    for (const QChar ch : QStringLiteral("赵小六")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(salesman, &press);
    }
    EXPECT_EQ(lookups, 0) << "no look-up at a keystroke";
    QTest::keyClick(salesman, Qt::Key_Return);
    database->conn().setStatementHook({});
    // Exactly one look-up runs after Enter; it found P2 and wrote it to PersonID.
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(h.value(QStringLiteral("PersonID")).toString(), QStringLiteral("P2"));
}

// 取消 of a new redemption, by its button or by Esc: asked only when something was entered; the
// editor the list opened for it closes, the one that showed a redemption goes back to it; its
// postings and line documents are offered only on a redemption shown.
TEST_P(RedeemWindowTest, CancelOfANewRedemptionAsksOnlyAboutInputAndGoesBackToWhatWasShown) {
    // Covers both ways into a new redemption. Either the list's 新增 on an empty list opens the
    // editor for it, or the editor is opened on redemption 7 by double-click and 新增 is pressed
    // inside it.
    enum class By { Button, Esc };
    enum class Input { Nothing, Header, Line };
    // asked means the discard question appears, which happens only when a header value or a line
    // was entered. stillNew is the case answered no, where the editor stays in 新增. closed means
    // the editor opened for the new redemption is gone after the cancel.
    const struct {
        const char* name;
        By by;
        Input input;
        bool openedForNew; // by the list's 新增 (its list empty), else 新增 in the editor on redemption 7
        bool answer;
        // afterwards:
        bool asked;
        bool stillNew;
        bool closed;
    } cases[] = {
        {"button, nothing, opened for it", By::Button, Input::Nothing, true, true, false, false, true},
        {"Esc, header, opened for it, yes", By::Esc, Input::Header, true, true, true, false, true},
        {"button, line, opened for it, no", By::Button, Input::Line, true, false, true, true, false},
        {"Esc, nothing, on a redemption", By::Esc, Input::Nothing, false, true, false, false, false},
        {"button, header, on a redemption, yes", By::Button, Input::Header, false, true, true, false, false},
        {"Esc, line, on a redemption, no", By::Esc, Input::Line, false, false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.openedForNew
                 ? QStringLiteral("{}")
                 : QStringLiteral(R"({"IntegralBH":"DH-20240305-0001","OrderDate":"2024-03-05"})"));
        TfrmRedeemOrder_Edit* editor = list->frmEdit;
        db::ClientDataSet& h = *list->dml->qryClientData;
        // The six command buttons must exist and all share one enabled state: on while a saved
        // redemption is shown, off in 新增 or when nothing is shown.
        const auto commandsEnabled = [&](bool on) {
            for (const char* name :
                 {"btnVetting", "btnCheckOut", "btnRVetting", "btnRCheckOut", "btnLL", "btnDispatching"}) {
                auto* b = editor->findChild<QPushButton*>(QString::fromLatin1(name));
                ASSERT_NE(b, nullptr) << name;
                EXPECT_EQ(b->isEnabled(), on) << name;
            }
        };
        bool ran = false;
        bool timedOut = false;
        // Queued before the click that opens the editor, so it runs while that click is still
        // under way; ran confirms it ran before the click returned.
        QTimer::singleShot(0, editor, [&] {
            ran = true;
            if (!c.openedForNew) {
                commandsEnabled(true);
                editor->findChild<QPushButton*>(QStringLiteral("btnNew"))->click();
            }
            ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emNew);
            commandsEnabled(false);
            if (c.input == Input::Header)
                h.setValue(QStringLiteral("Memo"), QStringLiteral("会员自取"));
            if (c.input == Input::Line) {
                list->dml->qryClientDetail->append();
                list->dml->qryClientDetail->setValue(QStringLiteral("Memo"), QStringLiteral("加一次"));
            }
            boxes.clear();
            // The answer applies only to the cancel's question and is put back to yes right
            // afterwards, so the later close is answered yes.
            answer = c.answer;
            if (c.by == By::Button)
                editor->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
            else
                editor->findChild<QAction*>(QStringLiteral("miCancel"))->trigger();
            answer = true;
            // Expects exactly one box when the question is asked, and none otherwise.
            EXPECT_EQ(boxes.size(), c.asked ? 1u : 0u);
            if (c.asked && !boxes.empty())
                EXPECT_EQ(boxes[0], "数据正在编辑状态，您确定放弃正在编辑的内容吗？");
            EXPECT_EQ(editor->isVisible(), !c.closed);
            if (c.stillNew) {
                EXPECT_EQ(editor->EditMode, TfrmBaseToolbar::emNew);
                EXPECT_TRUE(h.isEditing());
            } else if (!c.closed) {
                EXPECT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse);
                ASSERT_EQ(h.recordCount(), 1);
                EXPECT_EQ(h.value(QStringLiteral("OrderID")).toLongLong(), 7)
                    << "the redemption shown before";
                EXPECT_EQ(list->dml->qryClientDetail->recordCount(), 1) << "with its own line";
                commandsEnabled(true);
            }
            // Closing here ends the editor so the opening click can return; if input is still
            // being written it asks, and the answer is yes again.
            if (editor->isVisible())
                editor->close(); // asks (yes) when still writing
        });
        // Guards against a hang: if the editor is still shown after 5 seconds it is hidden so the
        // click can return, and timedOut then fails the case.
        QTimer::singleShot(5000, editor, [&] {
            if (editor->isVisible()) {
                timedOut = true;
                editor->hide();
            }
        });
        // The checks below assume this call returns once the editor is no longer shown, which the
        // guard timer ensures.
        if (c.openedForNew)
            list->findChild<QPushButton*>(QStringLiteral("btnNew"))->click();
        else
            list->grdEditDblClick();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(timedOut);
        EXPECT_FALSE(h.isEditing());
        // Either way nothing new is stored: the list holds no row or only order 7, and the table
        // keeps its two seeded orders.
        EXPECT_EQ(h.recordCount(), c.openedForNew ? 0 : 1) << "no new redemption";
        if (c.openedForNew) {
            EXPECT_TRUE(h.isEmpty());
            commandsEnabled(false); // nothing shown: nothing to act on
        }
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM IntegralOrder WHERE CompID = 1")).toInt(), 2);
    }
}

TEST_P(RedeemWindowTest, TheReverseDialogsChoices) {
    // Both dialogs are built with the same arguments. The first shows that 冲销 and 反兑换 exclude each
    // other.
    TdlgReturnRedeem plain(false, true);
    EXPECT_TRUE(plain.chkRVetting->isChecked());
    EXPECT_FALSE(plain.chkChargeOff->isChecked());
    // Each setChecked is followed by its click handler, which applies the linkage: ticking 冲销
    // unticks 反兑换 and disables 退商品.
    plain.chkChargeOff->setChecked(true);
    plain.chkChargeOffClick();
    EXPECT_FALSE(plain.chkRVetting->isChecked());
    EXPECT_FALSE(plain.chkRInv->isEnabled());
    // Unticking 冲销 ticks both 反兑换 and 退商品 again.
    plain.chkChargeOff->setChecked(false);
    plain.chkChargeOffClick();
    EXPECT_TRUE(plain.chkRVetting->isChecked());
    EXPECT_TRUE(plain.chkRInv->isChecked());
    // With 冲销 and 反兑换 both unticked there is nothing to do, so OK refuses and the dialog is not
    // accepted.
    plain.chkRVetting->setChecked(false);
    plain.chkRVettingClick();
    plain.chkChargeOff->setChecked(false);
    boxes.clear();
    plain.btnOKClick();
    EXPECT_EQ(boxes, std::vector<QString>({"请选择一种操作方式！"}));
    EXPECT_NE(plain.result(), QDialog::Accepted);

    // Goods issued and 退商品 unticked: asked; no keeps the dialog open.
    TdlgReturnRedeem goods(false, true);
    goods.chkRInv->setChecked(false);
    // This answerer replaces the fixture's and always says no; TearDown still restores the one
    // saved in SetUp.
    SetMessageAnswerer([this](const MessageRequest& r) {
        boxes.push_back(r.text);
        return false;
    });
    boxes.clear();
    // With 反兑换 ticked and 退商品 unticked, OK asks whether the goods need no return. The no keeps the
    // dialog open, and its choices stay readable through Reverse and ReturnGoods.
    goods.btnOKClick();
    EXPECT_EQ(boxes, std::vector<QString>({"存在出库商品，确定不需要退商品？"}));
    EXPECT_NE(goods.result(), QDialog::Accepted);
    EXPECT_TRUE(goods.Reverse());
    EXPECT_FALSE(goods.ReturnGoods());
}

// A quantity, points or unit cost typed into a line's cell and left open at 保存: the line is stored
// with what it derives from the typed value (points = price x rate x quantity, cost = unit cost x
// quantity), the redemption with the sum of its lines' points, the editor shows that sum, and the
// card keeps its points until 兑换 takes the stored sum off.
TEST_P(RedeemEditorTest, AValueLeftInItsOpenCellIsSavedWithTheLinesPointsAndTheRedemptionsSum) {
    // S1 costs 8 at rate 10 with cost 3, and each line starts at 1 time and 80 points. Quantity 3
    // gives 8 x 10 x 3 = 240 points and 3 x 3 = 9 cost. Typed points of 150 stay as typed, with
    // quantity 1 and cost 3. A unit cost of 4.5 gives 4.5 x 1 = 4.5, with points unchanged at 80.
    const struct {
        const char* name;
        const char* field;
        const char* typed;
        double amount, integral, cost; // the line's 数量, 扣减积分 and 总成本 afterwards
    } cases[] = {
        {"quantity", "Amount", "3", 3, 240, 9},
        {"points", "Integral", "150", 1, 150, 3},
        {"unit cost", "iCostPrice", "4.5", 1, 80, 4.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The card is reset for each case because the 兑换 at the end of the previous case took
        // points.
        db::Query(database->admin(),
                  QStringLiteral("UPDATE VipCard SET RemainIntegral = 500 WHERE CardID = 1"))
            .exec();
        // Each case gets a fresh editor in 新增; the previous one is dropped at the end of the loop.
        openEditor();
        ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emNew);
        db::ClientDataSet& head = *dml->qryClientData;
        head.setValue(QStringLiteral("CardNumber"), QStringLiteral("C1"));
        db::ClientDataSet& l = *dml->qryClientDetail;
        l.append();
        // Setting only GoodsID and posting lets the data module fill the rest of the line: 80
        // points is 8 x 10 x 1.
        l.setValue(QStringLiteral("GoodsID"), QStringLiteral("S1")); // 洗车, 8 a time, cost 3
        l.post();
        ASSERT_EQ(l.value(QStringLiteral("Integral")).toDouble(), 80);
        const qint64 id = l.value(QStringLiteral("RedeemOrderID")).toLongLong();
        // TypeIntoCell leaves the grid cell's editor open, so 保存 has to take the value from the
        // open cell itself.
        ASSERT_TRUE(
            testsupport::TypeIntoCell(lines(), QString::fromLatin1(c.field), QString::fromLatin1(c.typed)));
        boxes.clear();
        click("btnSave");
        ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse)
            << (boxes.empty() ? "" : boxes.back().toStdString());
        const qint64 orderId = head.value(QStringLiteral("OrderID")).toLongLong();
        EXPECT_EQ(line("Amount", id), c.amount);
        EXPECT_EQ(line("Integral", id), c.integral);
        // iCost is the line's total cost, as opposed to the unit cost in iCostPrice.
        EXPECT_EQ(line("iCost", id), c.cost);
        EXPECT_EQ(order("IntegralSum", orderId), c.integral);
        EXPECT_EQ(head.value(QStringLiteral("IntegralSum")).toDouble(), c.integral)
            << "as the editor shows it";
        EXPECT_EQ(cardPoints(), 500) << "a save takes no points";

        boxes.clear();
        // 兑换 takes the saved IntegralSum, for example 500 - 240 = 260 in the quantity case.
        click("btnVetting");
        EXPECT_EQ(boxes, std::vector<QString>({"是否确定\"兑换\"?", "兑换已完成！"}));
        EXPECT_EQ(cardPoints(), 500 - c.integral) << "兑换 takes the stored sum";
        editor.reset();
    }
}

// 修改 a saved redemption, a quantity typed and left open at 保存: a text the quantity cannot take
// stops the save in words, the text staying in the open cell and nothing stored; mended, the same
// 保存 stores it; 修改 again, the points typed and left open are stored as well.
TEST_P(RedeemEditorTest, AnEditedLineLeftInItsOpenCellIsSavedOrRefusedInWords) {
    openEditor(QStringLiteral("h.OrderID = 7"));
    ASSERT_EQ(dml->qryClientData->value(QStringLiteral("OrderID")).toLongLong(), 7);
    click("btnEdit");
    ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emEdit);
    // 12,34 is text the quantity cannot read as a number, so 保存 stops in 修改 and names the field.
    ASSERT_TRUE(testsupport::TypeIntoCell(lines(), QStringLiteral("Amount"), QStringLiteral("12,34")));
    boxes.clear();
    click("btnSave");
    EXPECT_EQ(editor->EditMode, TfrmBaseToolbar::emEdit) << "the save stopped";
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes.back().contains(QStringLiteral("【数量】请输入数字"))) << boxes.back().toStdString();
    QLineEdit* cell = testsupport::OpenCell(lines());
    ASSERT_NE(cell, nullptr) << "the cell stays open";
    EXPECT_EQ(cell->text(), QStringLiteral("12,34"));
    EXPECT_EQ(line("Amount", 70), 2);
    EXPECT_EQ(line("Integral", 70), 160);
    EXPECT_EQ(order("IntegralSum", 7), 160);

    // Replacing the text in the still-open cell with 3 lets the same 保存 succeed: 8 x 10 x 3 = 240
    // on both the line and the order.
    cell->selectAll();
    QTest::keyClicks(cell, QStringLiteral("3"));
    boxes.clear();
    click("btnSave");
    ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse)
        << (boxes.empty() ? "" : boxes.back().toStdString());
    EXPECT_EQ(line("Amount", 70), 3);
    EXPECT_EQ(line("Integral", 70), 240);
    EXPECT_EQ(order("IntegralSum", 7), 240);
    EXPECT_EQ(dml->qryClientData->value(QStringLiteral("IntegralSum")).toDouble(), 240);

    click("btnEdit");
    ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emEdit);
    // Points typed directly are stored as typed (200) with the quantity left at 3, and the order's
    // sum follows the line.
    ASSERT_TRUE(testsupport::TypeIntoCell(lines(), QStringLiteral("Integral"), QStringLiteral("200")));
    click("btnSave");
    ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse)
        << (boxes.empty() ? "" : boxes.back().toStdString());
    EXPECT_EQ(line("Amount", 70), 3);
    EXPECT_EQ(line("Integral", 70), 200);
    EXPECT_EQ(order("IntegralSum", 7), 200);
    // Saves never touch the card, which keeps its 500 points.
    EXPECT_EQ(cardPoints(), 500);
}

// Both suites run for every engine that testsupport::engines() lists, and each instance is named
// by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, RedeemEditorTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

INSTANTIATE_TEST_SUITE_P(Engines, RedeemWindowTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
