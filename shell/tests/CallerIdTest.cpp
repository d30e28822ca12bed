// Caller ID: the simulated box bound at the first show, a call's window, answering into the
// call-back visits, hanging up, and the caller's paid bills of the logged-in company.
#include "CallerHistory.h"
#include "ControlFit.h"
#include "ShellFixture.h"
#include "SimulatedPhoneBox.h"
#include "TdlgCustomerCall.h"

#include <QApplication>
#include <QTableWidget>

namespace {

// Each test gets its own simulated box, which is bound only when a test passes it to the window.
class CallerIdTest : public ShellFixture {
protected:
    // Only visible call windows count, so windows already hidden but not yet deleted are left out.
    std::vector<TdlgCustomerCall*> CallWindows() {
        std::vector<TdlgCustomerCall*> calls;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* call = qobject_cast<TdlgCustomerCall*>(w); call && call->isVisible())
                calls.push_back(call);
        return calls;
    }
    // Call windows are top-level widgets that the window does not own here, so the fixture deletes
    // any still shown.
    void TearDown() override {
        for (TdlgCustomerCall* call : CallWindows())
            delete call;
        ShellFixture::TearDown();
    }
    phonebox::SimulatedPhoneBox box;
};

TEST_P(CallerIdTest, AnsweredCallOpensTheCallBackVisitsWithTheNumber) {
    Login();
    window->SetPhoneBox(&box);
    window->show();
    EXPECT_TRUE(box.IsBound());
    // The first show makes the box unbind, initialise and then bind, in that order.
    EXPECT_EQ(box.Calls(), (QStringList{"UnBindWindow", "InitDll", "BindWindow"}));
    EXPECT_EQ(window->PhoneState(), QStringLiteral("语音电话已正常连接！"));

    ASSERT_TRUE(box.Ring(QStringLiteral("13800138000")));
    ASSERT_TRUE(box.Ring(QStringLiteral("13900139000")));
    std::vector<TdlgCustomerCall*> calls = CallWindows();
    // Two rings give two visible windows placed at the same position.
    ASSERT_EQ(calls.size(), 2u); // every call a window of its own, at the same place
    EXPECT_EQ(calls[0]->pos(), calls[1]->pos());
    // The order of top-level widgets is not relied on; the window is picked by its number.
    TdlgCustomerCall* call = calls[0]->Phone() == QStringLiteral("13800138000") ? calls[0] : calls[1];
    EXPECT_EQ(call->width(), TdlgCustomerCall::kNarrowWidth);

    // The title cycles through three dots.
    const QStringList titles = {"客户来电.", "客户来电..", "客户来电...", "客户来电", "客户来电."};
    // Each tick adds one dot up to three, and the fourth tick goes back to none, so five ticks end
    // at one dot again.
    for (const QString& title : titles) {
        call->TimerTick();
        EXPECT_EQ(call->Title(), title);
    }

    call->Answer();
    EXPECT_TRUE(box.Calls().contains(QStringLiteral("OffHookCtrl(0)")));
    // Answering takes the line off hook and opens form 20020, the same function whose right the
    // next test withdraws.
    QWidget* visits = OpenForm(20020);
    ASSERT_NE(visits, nullptr);
    EXPECT_EQ(visits->property("vtParams").toString(), QStringLiteral(R"({"MobilePhone":"13800138000"})"));
    // After Flush only the other, unanswered call's window remains.
    Flush();
    EXPECT_EQ(CallWindows().size(), 1u);
}

TEST_P(CallerIdTest, AnswerWithoutTheRightShowsTheRightsMessageAndClosesAnyway) {
    Run(QStringLiteral(
        "UPDATE UserRight SET CanUse = 'N' WHERE CompID = 1000 AND UserID = 'CLERK' AND MDID = 20020"));
    Login();
    window->SetPhoneBox(&box);
    window->show();
    // Boxes from login and show are dropped, so only the answer's message is compared.
    TakeBoxes();
    ASSERT_TRUE(box.Ring(QStringLiteral("13800138000")));
    CallWindows().at(0)->Answer();
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{QStringLiteral(
                               "您没有运行该功能的权限！如果需要，请与管理联系开通该功能权限！")});
    // The form stays closed, yet the call window is still closed after Flush.
    EXPECT_EQ(OpenForm(20020), nullptr);
    Flush();
    EXPECT_TRUE(CallWindows().empty());
}

TEST_P(CallerIdTest, HangUpLiftsAndClosesWithoutABoxNoBoxNoBinding) {
    Login();
    window->show();
    // Without SetPhoneBox no box is bound, and the state shows the other text.
    EXPECT_EQ(window->PhoneState(), QStringLiteral("语音电话连接异常！"));
    // The help button shows a call window without a number.
    TdlgCustomerCall* call = window->IncomingCall(QString());
    EXPECT_TRUE(call->Phone().isEmpty());
    call->HangUp();
    Flush();
    EXPECT_TRUE(CallWindows().empty());
}

// The data mixes in a second company that has the same phone and its own bill 100. Bill 101 is in
// a state that is left out. Bill 102 has no lines.
TEST_P(CallerIdTest, HistoryListsThePaidBillsOfTheCallerInTheCompany) {
    const char* const rows[] = {
        "INSERT INTO Client (CompID, ClientID, ClientName, MobilePhone) VALUES (1000, 1, '李四', "
        "'13800138000')",
        "INSERT INTO Client (CompID, ClientID, ClientName, MobilePhone) VALUES (2000, 1, '别家客户', "
        "'13800138000')",
        "INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID) VALUES (1000, 10, '苏A12345', 1)",
        "INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID) VALUES (2000, 10, '苏B00001', 1)",
        "INSERT INTO Dept (CompID, DeptID, DeptName) VALUES (1000, '01', '总店')",
        "INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME) VALUES (1000, 'P1', '王五')",
        "INSERT INTO VipCard (CompID, CardID, CardNumber, CardType, CardName) VALUES (1000, 7, 'K001', "
        "'储值卡', '金卡')",
        "INSERT INTO Service (CompID, ServiceID, ServiceName) VALUES (1000, 'XM01', ' 洗车 ')",
        "INSERT INTO Service (CompID, ServiceID, ServiceName) VALUES (1000, 'XM02', '打蜡')",
        "INSERT INTO Inventory (CompID, InvCode, InvName) VALUES (1000, 'CH01', '机油')",
        "INSERT INTO SettleBill (CompID, BillID, BillNumber, BillDate, PersonID, SellDeptID, VehicleID, "
        "VipCardID, "
        "TotalMoney, BillState) VALUES (1000, 100, 'JS-20240101-0001', '2024-01-01 10:00:00', 'P1', '01', "
        "10, 7, 180, '收讫')",
        "INSERT INTO SettleBill (CompID, BillID, BillNumber, BillDate, VehicleID, TotalMoney, BillState) "
        "VALUES "
        "(1000, 101, 'JS-20240102-0001', '2024-01-02 10:00:00', 10, 50, '在制')",
        "INSERT INTO SettleBill (CompID, BillID, BillNumber, BillDate, VehicleID, TotalMoney, BillState) "
        "VALUES "
        "(1000, 102, 'JS-20240103-0001', '2024-01-03 10:00:00', 10, 0, '入帐')",
        "INSERT INTO SettleBill (CompID, BillID, BillNumber, BillDate, VehicleID, TotalMoney, BillState) "
        "VALUES "
        "(2000, 100, 'JS-OTHER', '2024-01-01 10:00:00', 10, 999, '收讫')",
        // As a card bill writes its lines: what a line was paid holds the part drawn from the card.
        "INSERT INTO SettleService (CompID, BillItemID, BillID, ServiceID, iPaidMoney, iJEKPaidMoney) VALUES "
        "(1000, 1, 100, 'XM01', 50, 20), (1000, 2, 100, 'XM02', 80, 80)",
        "INSERT INTO SettleInv (CompID, BillItemID, BillID, InvCode, iPaidMoney, iJEKPaidMoney) VALUES "
        "(1000, 3, 100, 'CH01', 50, NULL)",
    };
    for (const char* sql : rows)
        Run(QString::fromUtf8(sql));

    const std::vector<CallerHistory::Bill> bills =
        CallerHistory::Load(database->conn(), kCompID, QStringLiteral("13800138000"));
    // Only bills 102 and 100 of company 1000 remain, newest first. Bill 102 has no lines, so its
    // Details is empty.
    ASSERT_EQ(bills.size(), 2u);
    EXPECT_EQ(bills[0].BillNumber, QStringLiteral("JS-20240103-0001"));
    EXPECT_TRUE(bills[0].Details.isEmpty());
    const CallerHistory::Bill& paid = bills[1];
    EXPECT_EQ(paid.BillNumber, QStringLiteral("JS-20240101-0001"));
    EXPECT_EQ(paid.DeptName, QStringLiteral("总店"));
    EXPECT_EQ(paid.PersonName, QStringLiteral("王五"));
    EXPECT_EQ(paid.CardNumber, QStringLiteral("K001"));
    EXPECT_EQ(paid.CardType, QStringLiteral("储值卡"));
    EXPECT_EQ(paid.CardName, QStringLiteral("金卡"));
    EXPECT_EQ(paid.ClientName, QStringLiteral("李四"));
    EXPECT_DOUBLE_EQ(paid.TotalMoney, 180);
    // Each line shows its iPaidMoney with two decimals, whatever part came from the card,
    // including a NULL part. Names are trimmed, and every item, the last included, is followed by
    // '+'.
    EXPECT_EQ(paid.Details, QStringLiteral("洗车(50.00元)+打蜡(80.00元)+机油(50.00元)+"));
    // An unknown number gives an empty list.
    EXPECT_TRUE(CallerHistory::Load(database->conn(), kCompID, QStringLiteral("13000000000")).empty());

    Login();
    TdlgCustomerCall* call = window->IncomingCall(QStringLiteral("13800138000"));
    call->ShowHistory();
    // Showing the history widens the window from its narrow width.
    EXPECT_EQ(call->width(), TdlgCustomerCall::kWideWidth);
    ASSERT_EQ(call->HistoryGrid()->rowCount(), 2);
    // Row 1 is bill 100. Column 9 holds the details and column 1 only the date.
    EXPECT_EQ(call->HistoryGrid()->item(1, 9)->text(), paid.Details);
    EXPECT_EQ(call->HistoryGrid()->item(1, 1)->text(), QStringLiteral("2024-01-01"));
    // Columns 0 to 8 must show their whole text; the details column is not checked.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 9; ++column) {
            const QString text = call->HistoryGrid()->item(row, column)->text();
            EXPECT_TRUE(testsupport::ShowsWholeText(*call->HistoryGrid(), column, text))
                << text.toStdString();
        }
}

INSTANTIATE_TEST_SUITE_P(Engines, CallerIdTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
