// The customer reports' statements on one small seeded company, on both engines: the business
// overview's figures, the member lists (expiry horizons, lost clients and members, balances,
// birthdays by the true day distance), card sales and top-ups, client sources with their shares and
// detail, points and expired card items. A neighbour company's rows in the same shops never show.
#include "CardSalesReport.h"
#include "ClientSourceReport.h"
#include "Dialect.h"
#include "ExpiredServicesReport.h"
#include "MemberListReports.h"
#include "OperatingReport.h"
#include "PointsReport.h"
#include "Query.h"
#include "ReportFixture.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using testsupport::ReportFixture;
using testsupport::RowTexts;

namespace {

// Seeds one fixed data set twice, once on each database engine, then checks the rows and figures
// that the report statement builders return for it. SetUp inserts company kComp's rows through
// conn(), plus a neighbour company (kComp + 1) that reuses the same shop, card, client, bill,
// top-up and voucher IDs with large amounts. Each test fills an options struct, builds a
// statement, and reads it through ReadReportRows. RowTexts then joins the chosen columns into "a |
// b" strings, so the expected lists fix both the values and the row order. Any neighbour row that
// leaked into a report would show up as a 9000 amount or an extra row.
constexpr int kComp = 1;

// Builds a timestamp on the hour; minutes and seconds are always zero, so expected times read like
// "2026-12-27 10:00".
QDateTime at(int year, int month, int day, int hour = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, 0));
}
// Shorthand for a day in December 2026, the month that december() reports on and the month that
// holds today().
QDateTime dec(int day, int hour = 0) {
    return at(2026, 12, day, hour);
}

// Today is 2026-12-28. Shops S1, S2. Clients 1 王五 (born 1990-01-01), 2 李四 (born 1985-12-29),
// 3 赵六 (no birthday); vehicles 1 京A1 and 2 京A2 of 王五 and 李四, 3 京A3 of 赵六, 4 京A4 without bills.
// Cards: 11 金额卡 of 王五 in S1 (paid, opened, ends today, balance 300, points 100/30/70), 12 项目卡 of
// 李四 in S2 (paid, opened, ends 12-31), 13 金额卡 of 王五 in S1 (on account, opened 10-01, ends
// 2027-01-01, balance 0, never used), 14 金额卡 of 李四 erased (paid in June, balance -5), 15 项目卡 of 赵六
// not opened. Bills 1-7, top-ups 21-23, work orders, expenses, points and card items as seeded below.
class MemberReportsTest : public testing::TestWithParam<db::Engine> {
protected:
    // Builds a fresh database for the engine under test and applies the schema before inserting
    // anything, so no test sees rows left by another.
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        // Every row of the tested company is stamped with CompID 1 here, so the helper lambdas
        // below leave CompID out.
        const auto put = [&](const QString& table, QVariantMap row) {
            row.insert("CompID", kComp);
            ReportFixture::Insert(conn(), table, row);
        };
        put("Dept", {{"DeptID", "S1"}, {"DeptName", "一店"}, {"IsShop", "Y"}, {"IsLast", "Y"}});
        put("Dept", {{"DeptID", "S2"}, {"DeptName", "二店"}, {"IsShop", "Y"}, {"IsLast", "Y"}});
        put("Depot", {{"DepotID", 1}, {"DepotName", "一库"}});
        put("PERSON", {{"PERSON_ID", "P1"}, {"PERSON_NAME", "张三"}, {"PERSON_RZBM", "S1"}});
        put("Service", {{"ServiceID", "W1"}, {"ServiceName", "洗车"}, {"ServicePrice", 30.0}});
        put("Service", {{"ServiceID", "W2"}, {"ServiceName", "打蜡"}, {"ServicePrice", 50.0}});
        put("Service", {{"ServiceID", "W3"}, {"ServiceName", "抛光"}, {"ServicePrice", 80.0}});
        put("Inventory", {{"InvCode", "G1"}, {"InvName", "机油"}, {"SellPrice", 8.0}});
        put("Client", {{"ClientID", 1},
                       {"ClientNumber", "C001"},
                       {"ClientName", "王五"},
                       {"SpellCode", "WW"},
                       {"MobilePhone", "13800000001"},
                       {"MemberSign", "Y"},
                       {"Birthday", at(1990, 1, 1)}});
        put("Client", {{"ClientID", 2},
                       {"ClientNumber", "C002"},
                       {"ClientName", "李四"},
                       {"SpellCode", "LS"},
                       {"MobilePhone", "13900000002"},
                       {"Birthday", at(1985, 12, 29)}});
        put("Client",
            {{"ClientID", 3}, {"ClientNumber", "C003"}, {"ClientName", "赵六"}, {"SpellCode", "ZL"}});
        // Vehicles 1 to 3 belong to clients 1 to 3, while 京A4 gets ClientID 0 and has no bills, so
        // it never appears in the lost-client list.
        for (int v = 1; v <= 4; ++v)
            put("Vehicle", {{"VehicleID", v},
                            {"VehicleNumber", QStringLiteral("京A%1").arg(v)},
                            {"ClientID", v < 4 ? v : 0}});
        // Vehicle and plate follow the holder (card of client 2 → vehicle 2, 京A2). Activation is
        // "Y" only when an activation date is given, so K15 stays unopened. Only card 11 carries a
        // commission (20) and points (100 earned, 30 redeemed, 70 left).
        const auto card = [&](qint64 id, const char* name, const char* type, int client, const char* shop,
                              const char* state, const QVariant& cardDate, const QVariant& activated,
                              const QVariant& end, double remain, double total, double sum,
                              const char* erased) {
            put("VipCard", {{"CardID", id},
                            {"CardNumber", QStringLiteral("K%1").arg(id)},
                            {"CardName", QString::fromUtf8(name)},
                            {"CardType", QString::fromUtf8(type)},
                            {"ClientID", client},
                            {"VehicleID", client},
                            {"VehicleNumber", QStringLiteral("京A%1").arg(client)},
                            {"Sector", shop},
                            {"CardState", QString::fromUtf8(state)},
                            {"CardDate", cardDate},
                            {"BalanceDate", cardDate},
                            {"Activation", activated.isNull() ? "N" : "Y"},
                            {"ActivationDate", activated},
                            {"EndDate", end},
                            {"RemainTotalSum", remain},
                            {"TotalSum", total},
                            {"CardSum", sum},
                            {"Bonus", id == 11 ? 20.0 : 0.0},
                            {"TotalIntegral", id == 11 ? 100.0 : 0.0},
                            {"RedeemIntegral", id == 11 ? 30.0 : 0.0},
                            {"RemainIntegral", id == 11 ? 70.0 : 0.0},
                            {"IsErase", erased}});
        };
        // Amounts as the postings leave them: a top-up (below) raises 办卡金额 and 实收金额.
        card(11, "金卡", "金额卡", 1, "S1", "收讫", dec(1, 8), at(2026, 1, 10), dec(28), 300, 1800, 1500,
             "N");
        // K12's 550 includes the 50 top-up on the 28th, so its sale alone is 500.
        card(12, "次卡", "项目卡", 2, "S2", "收讫", dec(20, 9), at(2026, 11, 1), dec(31), 0, 550, 550, "N");
        // K13 is on account (入帐), so its sale and its top-up 22 stay out of the card sales and
        // operating figures. It has no bills, so it counts as never used.
        card(13, "余额卡", "金额卡", 1, "S1", "入帐", dec(27, 9), at(2026, 10, 1), at(2027, 1, 1), 0, 200,
             200, "N");
        // Erased and opened in June, outside the December period; the balance card list still
        // shows it with its -5 balance.
        card(14, "废卡", "金额卡", 2, "S1", "收讫", at(2026, 6, 1, 9), at(2026, 6, 1), dec(1), -5, 300, 300,
             "Y");
        // Not opened and without a client birthday, which makes it the card the birthday-distance
        // cases drive by rewriting client 3's birthday.
        card(15, "新卡", "项目卡", 3, "S1", "在制", dec(28, 10), QVariant(), dec(1), 0, 200, 200, "N");

        // TotalMoney is always PaidMoney + 20, so a test that sums TotalMoney would differ from
        // one that sums PaidMoney. The account date equals the bill date.
        const auto bill = [&](qint64 id, int vehicle, const QVariant& card, const QDateTime& date,
                              const char* shop, const char* state, const QVariant& source, double paid,
                              double cost, double bonus, const char* style) {
            put("SettleBill", {{"BillID", id},
                               {"BillNumber", QStringLiteral("XF%1").arg(id)},
                               {"BillDate", date},
                               {"AccountDate", date},
                               {"VehicleID", vehicle},
                               {"VipCardID", card},
                               {"SellDeptID", shop},
                               {"BillState", QString::fromUtf8(state)},
                               {"ClientSource", source},
                               {"TotalMoney", paid + 20},
                               {"PaidMoney", paid},
                               {"TotalCost", cost},
                               {"BonusSum", bonus},
                               {"BillStyle", QString::fromUtf8(style)}});
        };
        // The only member-card bill in December: it supplies VipSales 1/200, BillBonus 10 and,
        // with bill 6, the sales cost 50 + 10 = 60.
        bill(1, 1, 11, dec(27, 10), "S1", "收讫", "路过", 200, 50, 10, "金额卡结算");
        bill(2, 1, QVariant(), at(2026, 11, 20, 10), "S1", "收讫", "路过", 100, 0, 0, "装饰结算");
        // On account (入帐): it is left out of the operating sales but counts as settled for client
        // sources. Being today on 京A2, it keeps that vehicle and K12 out of the lost lists.
        bill(3, 2, 12, dec(28, 9), "S2", "入帐", "朋友介绍", 0, 0, 0, "项目卡结算");
        // No client source; the source report groups it under a blank and its detail is reached
        // with " ".
        bill(4, 3, QVariant(), at(2026, 10, 1, 10), "S1", "收讫", QVariant(), 50, 0, 0, "装饰结算");
        // Still in progress (在制), so the client source summary leaves it out. The lost-client list
        // still counts it: 京A3 has 2 bills, and its last one, 18 days ago, sets its days.
        bill(5, 3, QVariant(), dec(10, 10), "S2", "在制", "路过", 0, 0, 0, "装饰结算");
        bill(6, 1, QVariant(), dec(15, 10), "S1", "收讫", "路过", 40, 10, 0, "装饰结算");
        bill(7, 2, QVariant(), dec(16, 10), "S2", "收讫", "朋友介绍", 60, 0, 0, "装饰结算");
        put("SettleService", {{"BillID", 1},
                              {"BillItemID", 101},
                              {"ServiceID", "W1"},
                              {"iMoney", 220.0},
                              {"iPaidMoney", 200.0}});
        put("SettleInv",
            {{"BillID", 1}, {"BillItemID", 102}, {"InvCode", "G1"}, {"iMoney", 8.0}, {"iPaidMoney", 0.0}});

        const auto fill = [&](qint64 id, qint64 card, const QDateTime& date, const char* shop, double sum,
                              double pay) {
            put("FillCard", {{"FillCardID", id},
                             {"CardID", card},
                             {"FillDate", date},
                             {"DeptID", shop},
                             {"FillSum", sum},
                             {"PaySum", pay}});
        };
        // FillSum 600 against PaySum 500. The card sales list shows both, while the operating
        // top-ups use the paid side: 500 + 100 + 50 = 650.
        fill(21, 11, dec(5, 10), "S1", 600, 500);
        fill(22, 13, dec(27, 11), "S1", 100, 100);
        fill(23, 12, dec(28, 15), "S2", 50, 50);

        // The audited order gives WorkBonus 1/15; the unaudited one with 99 must stay out.
        put("WorkOrder", {{"OrderID", 1},
                          {"DeptID", "S1"},
                          {"CheckOutDate", dec(27, 12)},
                          {"IsCensor", "Y"},
                          {"BonusSum", 15.0}});
        put("WorkOrder", {{"OrderID", 2},
                          {"DeptID", "S1"},
                          {"CheckOutDate", dec(27, 12)},
                          {"IsCensor", "N"},
                          {"BonusSum", 99.0}});
        const auto voucher = [&](qint64 id, const char* type, const char* shop, const QDateTime& date,
                                 double sum) {
            put("AccountOrder", {{"OrderID", id},
                                 {"AccountType", QString::fromUtf8(type)},
                                 {"DeptID", shop},
                                 {"AccountDate", date},
                                 {"OrderDate", date},
                                 {"SettleSum", sum}});
        };
        // Two expense types give Expenses 80 + 20 = 100. The receivable voucher of 999 is a
        // different account type and must not be counted.
        voucher(91, "费用支出", "S1", dec(10, 10), 80);
        voucher(92, "其它支出", "S2", dec(11, 10), 20);
        voucher(93, "应收收款", "S1", dec(10, 10), 999);

        const auto points = [&](qint64 id, const QDateTime& date, const char* type, const char* state,
                                double sum) {
            put("IntegralOrder", {{"OrderID", id},
                                  {"CardID", 11},
                                  {"ClientID", 1},
                                  {"OrderDate", date},
                                  {"OrderType", QString::fromUtf8(type)},
                                  {"OrderState", QString::fromUtf8(state)},
                                  {"IntegralSum", sum},
                                  {"PersonID", "P1"}});
        };
        // Points orders of card 11. The two top-up and consumption orders are the movements.
        // Redemptions 33 and 34 are posted (入帐), and 35 is in progress (在制), so the redemption
        // list drops it.
        points(31, dec(1, 8), "充值积分", "入帐", 100);
        points(32, dec(5, 10), "消费积分", "在制", 5);
        points(33, dec(20, 10), "积分兑换", "入帐", -25);
        points(34, dec(22, 10), "积分兑换", "入帐", -5);
        points(35, dec(23, 10), "积分兑换", "在制", -50);
        const auto redeem = [&](qint64 id, qint64 order, const char* type, const char* goods, double amount,
                                double integral) {
            put("RedeemOrder", {{"RedeemOrderID", id},
                                {"OrderID", order},
                                {"CardID", 11},
                                {"ClientID", 1},
                                {"GoodsType", type},
                                {"GoodsID", goods},
                                {"Amount", amount},
                                {"Integral", integral},
                                {"DepotID", 1}});
        };
        redeem(41, 33, "I", "G1", 2, 15);
        redeem(42, 33, "S", "W1", 1, 10);
        redeem(43, 35, "I", "G1", 5, 50);

        // Every item has 10 uses, 4 used and 6 left; only the card, service and end date vary.
        const auto item = [&](qint64 id, qint64 card, const char* service, const QVariant& end) {
            put("VipCardItem", {{"CardItemID", id},
                                {"CardID", card},
                                {"ServiceID", service},
                                {"ServiceName", service},
                                {"ConsumeType", "次数"},
                                {"ConsumeCount", 10.0},
                                {"HaveConsumeCount", 4.0},
                                {"RemainConsumeCount", 6.0},
                                {"EndDate", end}});
        };
        // Of these items only K12's W1 and W2 can be listed as expiring. W3 has no end date, item
        // 54 sits on the unopened K15, and item 55 sits on the stored-value card K11.
        item(51, 12, "W1", dec(28));
        item(52, 12, "W2", dec(31));
        item(53, 12, "W3", QVariant());
        item(54, 15, "W1", dec(1));
        item(55, 11, "W1", dec(1));

        // The neighbour company: a card, client, vehicle, bill, top-up and expense in the same shops.
        const auto other = [&](const QString& table, QVariantMap row) {
            // Neighbour rows go in through tdb->admin() with CompID 2, not through the put lambda.
            // They reuse IDs of company 1, so only a company condition keeps them apart.
            row.insert("CompID", kComp + 1);
            ReportFixture::Insert(tdb->admin(), table, row);
        };
        other("Dept", {{"DeptID", "S1"}, {"DeptName", "一店"}, {"IsShop", "Y"}, {"IsLast", "Y"}});
        other("Service", {{"ServiceID", "W1"}, {"ServiceName", "洗车"}});
        // Born on 29 December, one day after today; birthdays(1, 1) would list this client if the
        // company were not filtered.
        other("Client", {{"ClientID", 1}, {"ClientName", "别家"}, {"Birthday", at(1990, 12, 29)}});
        other("Vehicle", {{"VehicleID", 1}, {"VehicleNumber", "京A1"}, {"ClientID", 1}});
        other("VipCard", {{"CardID", 11},
                          {"CardNumber", "K11"},
                          {"CardType", "项目卡"},
                          {"ClientID", 1},
                          {"Sector", "S1"},
                          {"CardState", "收讫"},
                          {"CardDate", dec(1)},
                          {"BalanceDate", dec(1)},
                          {"Activation", "Y"},
                          {"ActivationDate", dec(1)},
                          {"EndDate", dec(28)},
                          {"CardSum", 9000.0},
                          {"RemainTotalSum", 0.0}});
        other("VipCardItem", {{"CardItemID", 51}, {"CardID", 11}, {"ServiceID", "W1"}, {"EndDate", dec(28)}});
        other("SettleBill", {{"BillID", 1},
                             {"VehicleID", 1},
                             {"VipCardID", 11},
                             {"BillDate", dec(1, 10)},
                             {"AccountDate", dec(27, 10)},
                             {"SellDeptID", "S1"},
                             {"BillState", "收讫"},
                             {"ClientSource", "路过"},
                             {"PaidMoney", 9000.0}});
        other("FillCard", {{"FillCardID", 21},
                           {"CardID", 11},
                           {"FillDate", dec(5)},
                           {"DeptID", "S1"},
                           {"FillSum", 9000.0},
                           {"PaySum", 9000.0}});
        other("AccountOrder", {{"OrderID", 91},
                               {"AccountType", "费用支出"},
                               {"DeptID", "S1"},
                               {"AccountDate", dec(10)},
                               {"SettleSum", 9000.0}});
    }
    db::Connection& conn() { return tdb->conn(); }
    const db::Dialect& dialect() { return conn().dialect(); }

    // The fixed "today" that every member list option and horizon is computed from, so results
    // don't depend on the clock.
    static QDate today() { return {2026, 12, 28}; }
    // A filter for all of December 2026; an empty shop list puts no shop restriction.
    static ReportFilter december(const QStringList& shops = {}) {
        ReportFilter f;
        f.From = QDate(2026, 12, 1);
        f.To = QDate(2026, 12, 31);
        f.Shops = shops;
        return f;
    }
    MemberListOptions members() const {
        MemberListOptions o;
        o.CompID = kComp;
        o.Today = today();
        return o;
    }
    // Reads the statement on the test's connection and keeps only the named columns, one joined
    // string per row in result order.
    QStringList rows(const ReportStatement& s, const QStringList& columns) {
        return RowTexts(ReadReportRows(conn(), s), columns);
    }
    // Without an explicit date, the last day comes from ExpiryHorizonDate for the horizon and
    // today. Columns: balance, top-up FillSum, bill PaidMoney total and bill count.
    QStringList expired(ExpiryHorizon h, const QDate& until = {}) {
        MemberListOptions o = members();
        o.Horizon = h;
        o.Until = until.isValid() ? until : ExpiryHorizonDate(h, today());
        return rows(ExpiredCardStatement(dialect(), o),
                    {"CardNumber", "RemainTotalSum", "FillSum", "TotalPaidMoney", "CS"});
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
};

// Worked totals: incomes 2450 = sales 300 + cards 1500 + top-ups 650; costs 105 = sales cost 60 +
// bonus 30 + work bonus 15; profit 2345 = 2450 − 105.
TEST_P(MemberReportsTest, OperatingFiguresOfAPeriodAndShops) {
    OperatingReportOptions o;
    o.CompID = kComp;
    o.Filter = december();
    const OperatingFigures all = ReadOperatingFigures(conn(), o);
    const auto text = [](const OperatingFigures::Figure& f) {
        return QStringLiteral("%1/%2").arg(f.Count).arg(f.Sum);
    };
    // Paid bills by account date (the one on account left out); members are every style but walk-in.
    EXPECT_EQ(text(all.Sales), "3/300");
    EXPECT_EQ(text(all.VipSales), "1/200");
    EXPECT_EQ(text(all.WalkInSales), "2/100");
    EXPECT_EQ(all.SalesCost, 60);
    // The sale amounts are K11 1000 and K12 500, each card's CardSum less its top-up PaySum (1500
    // − 500, 550 − 50). K13 is on account and K14 and K15 fall outside.
    EXPECT_EQ(text(all.Cards), "2/1500") << "paid cards only";
    EXPECT_EQ(text(all.ItemCards), "1/500");
    EXPECT_EQ(text(all.ValueCards), "1/1000");
    EXPECT_EQ(text(all.TopUps), "3/650") << "top-ups count whatever their card's state";
    EXPECT_EQ(text(all.Bonus), "2/30") << "only bills and cards with a commission";
    EXPECT_EQ(text(all.BillBonus), "1/10");
    EXPECT_EQ(text(all.CardBonus), "1/20");
    EXPECT_EQ(text(all.WorkBonus), "1/15") << "audited work orders only";
    EXPECT_EQ(text(all.Expenses), "2/100");
    EXPECT_EQ(all.Incomes(), 2450);
    EXPECT_EQ(all.Costs(), 105);
    EXPECT_EQ(all.Profit(), 2345) << "expenses stay out of the profit";
    EXPECT_EQ(OperatingAmountText(all.Profit()), "￥2345");
    EXPECT_EQ(OperatingAmountText(312.5), "￥312.5");

    // For S2 the profit is 60 + 500 + 50 = 610; no bonuses or work bonus fall there, and its 20
    // expense stays out of the profit.
    o.Filter = december({"S2"});
    const OperatingFigures s2 = ReadOperatingFigures(conn(), o);
    EXPECT_EQ(text(s2.Sales), "1/60");
    EXPECT_EQ(text(s2.Cards), "1/500");
    EXPECT_EQ(text(s2.TopUps), "1/50");
    EXPECT_EQ(text(s2.Bonus), "0/0");
    EXPECT_EQ(text(s2.Expenses), "1/20");
    EXPECT_EQ(s2.Profit(), 610);

    // A period without rows: zero everywhere.
    o.Filter.From = o.Filter.To = QDate(2025, 1, 1);
    const OperatingFigures none = ReadOperatingFigures(conn(), o);
    EXPECT_EQ(text(none.Sales) + text(none.Cards) + text(none.TopUps) + text(none.Bonus) +
                  text(none.WorkBonus) + text(none.Expenses),
              "0/00/00/00/00/00/0");
    EXPECT_EQ(OperatingAmountText(none.Profit()), "￥0");
    // No period at all: every day.
    o.Filter = ReportFilter();
    EXPECT_EQ(ReadOperatingFigures(conn(), o).Sales.Count, 5);
}

TEST_P(MemberReportsTest, LinkParametersKeepTheirOrderAndAreWrittenByAJsonWriter) {
    // Keys come out in the order given, not sorted. An embedded quote is escaped as \" and pairs
    // are separated by ", ".
    EXPECT_EQ(OrderedParamText({{"OrderDate", "本月"}, {"DeptID", "S1,S2"}, {"DeptName", "一店\"甲\""}}),
              "{\"OrderDate\":\"本月\", \"DeptID\":\"S1,S2\", \"DeptName\":\"一店\\\"甲\\\"\"}");
}

// Expired means ending on or before the horizon date. K13 ends 2027-01-01, so only the one-week
// horizon adds it. K14 is erased and K15 was never opened.
TEST_P(MemberReportsTest, ExpiredCardsByHorizon) {
    // Activated cards not erased; the one ending today counts as expired; project cards show 0 balance.
    EXPECT_EQ(expired(ExpiryHorizon::Expired), QStringList{"K11 | 300 | 600 | 200 | 1"});
    EXPECT_EQ(expired(ExpiryHorizon::ThreeDays),
              (QStringList{"K11 | 300 | 600 | 200 | 1", "K12 | 0 | 50 | 0 | 1"}))
        << "from today to the 31st, both included";
    EXPECT_EQ(expired(ExpiryHorizon::OneWeek).size(), 3);
    EXPECT_EQ(expired(ExpiryHorizon::Custom, QDate(2026, 12, 31)).size(), 2);
    EXPECT_EQ(expired(ExpiryHorizon::Custom, QDate(2026, 11, 30)), QStringList());
    // Mode 1: the dialog's condition instead of the horizon.
    MemberListOptions o = members();
    // With Mode 1 the horizon is not applied: the literal condition alone selects K11 and K13, and
    // the erased K14 stays out.
    o.Filter.Mode = 1;
    o.Filter.Condition = QueryCondition::Literal("CardType = '金额卡'");
    EXPECT_EQ(rows(ExpiredCardStatement(dialect(), o), {"CardNumber"}), (QStringList{"K11", "K13"}));
    // Shops the user may see.
    o = members();
    o.Horizon = ExpiryHorizon::OneWeek;
    o.Until = ExpiryHorizonDate(o.Horizon, today());
    o.Filter.Shops = {"S2"};
    EXPECT_EQ(rows(ExpiredCardStatement(dialect(), o), {"CardNumber"}), QStringList{"K12"});
}

// Columns are bill count, paid total, last bill time and days since it. For 京A1: bills 1, 2 and 6,
// paid 200 + 100 + 40 = 340, last on the 27th, 1 day.
TEST_P(MemberReportsTest, LostClientsByDaysSinceTheLastBill) {
    const auto lost = [&](int days, const QStringList& shops = {}) {
        MemberListOptions o = members();
        o.Days = days;
        o.Filter.Shops = shops;
        return rows(LostClientStatement(dialect(), o),
                    {"VehicleNumber", "ClientName", "CS", "TotalPaidMoney", "MaxDate", "TS"});
    };
    // 京A2 was here today and 京A4 never: neither appears. Bills of every state count.
    EXPECT_EQ(lost(0), (QStringList{"京A1 | 王五 | 3 | 340 | 2026-12-27 10:00 | 1",
                                    "京A3 | 赵六 | 2 | 50 | 2026-12-10 10:00 | 18"}));
    EXPECT_EQ(lost(18), QStringList{"京A3 | 赵六 | 2 | 50 | 2026-12-10 10:00 | 18"}) << "N days old counts";
    EXPECT_EQ(lost(19), QStringList());
    // Limited to S1, 京A3 keeps only bill 4 of 1 October: 31 + 30 + 27 = 88 days to 28 December,
    // and count 1 with 50 paid.
    EXPECT_EQ(lost(30, {"S1"}), QStringList{"京A3 | 赵六 | 1 | 50 | 2026-10-01 10:00 | 88"})
        << "the bills of the shops the user may see";
}

// Came picks the side of the day limit. Expected rows: with Came false, cards over N days; with
// Came true, cards at N days or fewer. CS is the card's bill count and TS the days.
TEST_P(MemberReportsTest, LostMembersByDaysSinceTheirLastUse) {
    const auto lost = [&](bool came, int days) {
        MemberListOptions o = members();
        o.Came = came;
        o.Days = days;
        return rows(LostVipCardStatement(dialect(), o), {"CardNumber", "CS", "TS"});
    };
    // K11 last used yesterday, K12 today (never listed), K13 never used: days since opening.
    EXPECT_EQ(lost(false, 30), QStringList{"K13 | 0 | 88"});
    EXPECT_EQ(lost(true, 30), QStringList{"K11 | 1 | 1"});
    EXPECT_EQ(lost(false, 88), QStringList()) << "more than N days";
    EXPECT_EQ(lost(true, 88), (QStringList{"K11 | 1 | 1", "K13 | 0 | 88"}));
}

// Only 金额卡 rows are expected. FillSum is the card's top-up total and CS its bill count; K14 is
// listed though erased.
TEST_P(MemberReportsTest, CardBalancesOfStoredValueCards) {
    MemberListOptions o = members();
    const QStringList cols{"CardNumber", "ClientName", "DeptName", "RemainTotalSum", "FillSum", "CS"};
    EXPECT_EQ(rows(CardRemainStatement(dialect(), o), cols),
              (QStringList{"K11 | 王五 | 一店 | 300 | 600 | 1", "K13 | 王五 | 一店 | 0 | 100 | 0",
                           "K14 | 李四 | 一店 | -5 | 0 | 0"}))
        << "erased cards too";
    // NoMoney keeps balances at or below zero: K13 with 0 and K14 with -5.
    o.NoMoney = true;
    EXPECT_EQ(rows(CardRemainStatement(dialect(), o), {"CardNumber"}), (QStringList{"K13", "K14"}));
    o.Filter.Search = "李四";
    EXPECT_EQ(rows(CardRemainStatement(dialect(), o), {"CardNumber"}), QStringList{"K14"});
    o.Filter.Search = "王'五";
    EXPECT_EQ(rows(CardRemainStatement(dialect(), o), {"CardNumber"}), QStringList())
        << "a quote is searched for";
}

// TS is the days to the next birthday; the range is inclusive on both ends. Client 王五 holds two
// cards, so the range 1–7 lists him twice.
TEST_P(MemberReportsTest, BirthdaysByTheDaysToTheNextOne) {
    const auto birthdays = [&](int from, int to) {
        MemberListOptions o = members();
        o.FromDay = from;
        o.ToDay = to;
        return rows(BirthdayStatement(dialect(), o), {"XZ", "CardNumber", "ClientName", "Birthday", "TS"});
    };
    // K15's client has no birthday and nobody's birthday is today, so the zero-day range is empty.
    EXPECT_EQ(birthdays(0, 0), QStringList());
    EXPECT_EQ(birthdays(1, 1), QStringList{"N | K12 | 李四 | 1985-12-29 | 1"});
    // Across the year end: 1 January is 4 days from 28 December.
    EXPECT_EQ(birthdays(1, 7),
              (QStringList{"N | K12 | 李四 | 1985-12-29 | 1", "N | K11 | 王五 | 1990-01-01 | 4",
                           "N | K13 | 王五 | 1990-01-01 | 4"}));
    EXPECT_EQ(birthdays(1, 3).size(), 1);
}

TEST_P(MemberReportsTest, DaysToTheNextBirthdayAcrossMonthAndYearEnds) {
    struct Case {
        QDate today, birthday;
        int days;
    };
    // The 29 February cases: in 2027 such a birthday falls on 28 February (0 days), in 2028 on the
    // 29th (1 day). From 1 March 2027 the next one is 29 February 2028, 365 days away.
    const Case cases[] = {
        {{2026, 12, 28}, {1990, 1, 1}, 4},   {{2026, 1, 31}, {2000, 2, 1}, 1},
        {{2026, 4, 30}, {2000, 5, 1}, 1},    {{2026, 12, 31}, {2000, 1, 1}, 1},
        {{2026, 12, 28}, {2000, 12, 28}, 0}, {{2026, 12, 28}, {2000, 12, 27}, 364},
        {{2027, 2, 28}, {2000, 2, 29}, 0},   {{2028, 2, 28}, {2000, 2, 29}, 1},
        {{2027, 3, 1}, {2000, 2, 29}, 365},  {{2028, 3, 1}, {2001, 3, 1}, 0},
        {{2028, 12, 31}, {2001, 1, 1}, 1},   {{2028, 2, 29}, {2001, 3, 1}, 1},
    };
    for (const Case& c : cases) {
        // Client 3 holds only K15, so each case rewrites that one birthday. Filtering on "K15"
        // isolates its row among the other cards within 400 days.
        db::Query(tdb->admin(), "UPDATE Client SET Birthday = :B WHERE CompID = 1 AND ClientID = 3")
            .bind("B", QDateTime(c.birthday, QTime(0, 0)))
            .exec();
        MemberListOptions o = members();
        o.Today = c.today;
        o.FromDay = 0;
        o.ToDay = 400;
        const QStringList found = rows(BirthdayStatement(dialect(), o), {"CardNumber", "TS"}).filter("K15");
        EXPECT_EQ(found, QStringList{QStringLiteral("K15 | %1").arg(c.days)})
            << c.today.toString(Qt::ISODate).toStdString() << " "
            << c.birthday.toString(Qt::ISODate).toStdString();
    }
}

// Sale rows show the card's amounts less its top-ups: K11 1800 − 600 = 1200 and 1500 − 500 = 1000.
// Top-up rows show FillSum and PaySum.
TEST_P(MemberReportsTest, CardSalesAndTopUpsOfPaidCards) {
    const auto sales = [&](CardSalesOptions::Kind kind, const ReportFilter& f, const QString& type = {}) {
        CardSalesOptions o;
        o.CompID = kComp;
        o.Filter = f;
        o.Listed = kind;
        o.CardType = type;
        return rows(CardSalesStatement(dialect(), o),
                    {"CardNumber", "Type", "CardDate", "TotalSum", "CardSum"});
    };
    // The top-up of the card on account (K13) is left out; sales and top-ups mixed by date.
    EXPECT_EQ(sales(CardSalesOptions::All, december()),
              (QStringList{
                  "K11 | 售卡 | 2026-12-01 08:00 | 1200 | 1000", "K11 | 充值 | 2026-12-05 10:00 | 600 | 500",
                  "K12 | 售卡 | 2026-12-20 09:00 | 500 | 500", "K12 | 充值 | 2026-12-28 15:00 | 50 | 50"}));
    EXPECT_EQ(sales(CardSalesOptions::Sales, december()).size(), 2);
    EXPECT_EQ(sales(CardSalesOptions::TopUps, december({"S1"})),
              QStringList{"K11 | 充值 | 2026-12-05 10:00 | 600 | 500"});
    EXPECT_EQ(sales(CardSalesOptions::All, december(), "项目卡").size(), 2);
    ReportFilter lastDay = december();
    lastDay.From = lastDay.To = today();
    // K12's top-up at 15:00 on the 28th is only found if the period's end reaches the end of that
    // day.
    EXPECT_EQ(sales(CardSalesOptions::All, lastDay), QStringList{"K12 | 充值 | 2026-12-28 15:00 | 50 | 50"})
        << "the period's last day to 23:59:59";
    ReportFilter search = december();
    search.Search = "139";
    EXPECT_EQ(sales(CardSalesOptions::All, search).size(), 2) << "李四's mobile";
    // Mode 1: no period, search or card type; the dialog's condition on the listed rows.
    ReportFilter dialog = december();
    dialog.Mode = 1;
    dialog.Condition = QueryCondition::Literal("CardSum > 400");
    // The card type 金额卡 and the period are ignored in Mode 1. CardSum > 400 keeps K11's sale
    // (1000), its top-up (500) and K12's sale (500), and drops K12's 50 top-up.
    EXPECT_EQ(sales(CardSalesOptions::All, dialog, "金额卡").size(), 3);
    lastDay.From = lastDay.To = QDate(2025, 1, 1);
    EXPECT_EQ(sales(CardSalesOptions::All, lastDay), QStringList());
}

TEST_P(MemberReportsTest, ClientSourcesWithSharesAndTheirBills) {
    const auto sources = [&](const ReportFilter& f) {
        ClientSourceOptions o;
        o.CompID = kComp;
        o.Filter = f;
        return ReadReportRows(conn(), ClientSourceStatement(dialect(), o));
    };
    ReportFilter year = december();
    year.From = QDate(2026, 1, 1);
    const QVector<QVariantMap> all = sources(year);
    // Settled bills only (the one in 在制 is left out); a bill without source counts under a blank.
    EXPECT_EQ(RowTexts(all, {"ClientSource", "rc", "Sumrc", "BL"}),
              (QStringList{"  | 1 | 6 | 16.67", "朋友介绍 | 2 | 6 | 33.33", "路过 | 3 | 6 | 50"}));
    double shares = 0;
    for (const QVariantMap& r : all)
        shares += r.value("bl").toDouble();
    EXPECT_NEAR(shares, 100.0, 1e-9);
    // In December at S1 only bills 1 and 6 remain, both 路过, so that source takes the whole share.
    EXPECT_EQ(RowTexts(sources(december({"S1"})), {"ClientSource", "rc", "BL"}),
              QStringList{"路过 | 2 | 100"});
    ReportFilter empty = year;
    empty.From = empty.To = QDate(2025, 1, 1);
    EXPECT_TRUE(sources(empty).isEmpty());
    ReportFilter dialog;
    dialog.Mode = 1;
    // With Mode 1 the condition acts on the grouped rows, dropping the blank source with count 1;
    // no period applies.
    dialog.Condition = QueryCondition::Literal("rc > 1");
    EXPECT_EQ(RowTexts(sources(dialog), {"ClientSource", "rc"}), (QStringList{"朋友介绍 | 2", "路过 | 3"}));

    // The detail keeps to the summary's period and shops.
    const auto detail = [&](const ReportFilter& f, const QString& source) {
        ClientSourceOptions o;
        o.CompID = kComp;
        o.Filter = f;
        return rows(ClientSourceDetailStatement(o, source),
                    {"BillNumber", "VehicleNumber", "ClientName", "DeptName", "PaidMoney"});
    };
    // Rows come in bill date order: XF2 on 20 November, XF6 on 15 December, XF1 on 27 December.
    EXPECT_EQ(detail(year, "路过"),
              (QStringList{"XF2 | 京A1 | 王五 | 一店 | 100", "XF6 | 京A1 | 王五 | 一店 | 40",
                           "XF1 | 京A1 | 王五 | 一店 | 200"}));
    EXPECT_EQ(detail(december({"S1"}), "路过").size(), 2);
    EXPECT_EQ(detail(year, " "), QStringList{"XF4 | 京A3 | 赵六 | 一店 | 50"});
    EXPECT_EQ(detail(ReportFilter(), "朋友介绍").size(), 2) << "no period: every day";
}

TEST_P(MemberReportsTest, PointsOfCardsAndTheirMovementsAndRedemptions) {
    const auto cards = [&](const ReportFilter& f, const QString& type = {}) {
        PointsReportOptions o;
        o.CompID = kComp;
        o.Filter = f;
        o.CardType = type;
        return rows(PointsCardsStatement(dialect(), o),
                    {"CardNumber", "TotalIntegral", "RedeemIntegral", "RemainIntegral", "DeptName"});
    };
    // Cards of every state, the one not opened too; erased cards when in the period.
    EXPECT_EQ(cards(december()), (QStringList{"K11 | 100 | 30 | 70 | 一店", "K12 | 0 | 0 | 0 | 二店",
                                              "K13 | 0 | 0 | 0 | 一店", "K15 | 0 | 0 | 0 | 一店"}));
    EXPECT_EQ(cards(ReportFilter()).size(), 5);
    EXPECT_EQ(cards(december(), "项目卡").size(), 2);
    EXPECT_EQ(cards(december({"S2"})), QStringList{"K12 | 0 | 0 | 0 | 二店"});
    ReportFilter search = december();
    search.Search = "王五";
    EXPECT_EQ(cards(search).size(), 2);
    ReportFilter none = december();
    none.From = none.To = QDate(2025, 1, 1);
    EXPECT_EQ(cards(none), QStringList());

    // Only the top-up and consumption orders of card 11 come out, including the unposted 32; the
    // three 积分兑换 orders are not movements.
    EXPECT_EQ(
        rows(PointsMovementsStatement(kComp, 11), {"OrderDate", "IntegralSum", "OrderType", "PERSON_NAME"}),
        (QStringList{"2026-12-01 08:00 | 100 | 充值积分 | 张三", "2026-12-05 10:00 | 5 | 消费积分 | 张三"}))
        << "any state, redemptions left out";
    EXPECT_EQ(rows(PointsRedemptionsStatement(kComp, 11),
                   {"OrderID", "GoodsID", "GoodsName", "GoodsPrice", "Amount", "Integral", "DepotName"}),
              (QStringList{"33 | G1 | 机油 | 8 | 2 | 15 | 一库", "33 | W1 | 洗车 | 30 | 1 | 10 | 一库",
                           "34 |  |  |  |  | -5 | "}))
        << "posted redemptions only; an order without lines shows its own points";
    EXPECT_EQ(rows(PointsMovementsStatement(kComp, 12), {"OrderID"}), QStringList());
}

// Helper results: the project card K12 with its counts and the item's own end date, narrowed by
// the horizon and an optional search.
TEST_P(MemberReportsTest, ExpiredItemsOfOpenedProjectCards) {
    const auto items = [&](ExpiryHorizon h, const QString& search = {}) {
        MemberListOptions o = members();
        o.Horizon = h;
        o.Until = ExpiryHorizonDate(h, today());
        o.Filter.Search = search;
        return rows(
            ExpiredServicesStatement(dialect(), o),
            {"CardNumber", "ServiceID", "ConsumeCount", "HaveConsumeCount", "RemainConsumeCount", "EndDate"});
    };
    // An item ending today is expired; items without an end date, of stored-value cards or of cards not
    // opened never show.
    EXPECT_EQ(items(ExpiryHorizon::Expired), QStringList{"K12 | W1 | 10 | 4 | 6 | 2026-12-28"});
    EXPECT_EQ(items(ExpiryHorizon::ThreeDays),
              (QStringList{"K12 | W1 | 10 | 4 | 6 | 2026-12-28", "K12 | W2 | 10 | 4 | 6 | 2026-12-31"}));
    // "ls" matches 李四's spell code LS in lower case. 王五's only item sits on the stored-value K11,
    // so "ww" finds none.
    EXPECT_EQ(items(ExpiryHorizon::ThreeDays, "ls").size(), 2) << "the spell code of the holder's name";
    EXPECT_EQ(items(ExpiryHorizon::ThreeDays, "ww"), QStringList());
}

// Runs every test above once per engine that testsupport::engines() returns, each instance named
// by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, MemberReportsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
