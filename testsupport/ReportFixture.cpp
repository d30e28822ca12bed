/*
 * Seeds a company's report data and a neighbour company's. Insert builds an INSERT from a column
 * map. Seed writes through conn, for company c, master rows, cards with top-ups, settle bills with
 * their service, goods and other lines, receipts, stock documents and work orders, dated on the
 * fixture's days; then, through admin, it writes company c+1 under the same codes with amounts of
 * 9000. Master rows come before the rows that name them and headers before their lines.
 */
#include "ReportFixture.h"

#include "Query.h"

#include <QRegularExpression>
#include <cmath>

namespace testsupport {

namespace {

// A local date-time with zero seconds; e.g. at(d1, 9, 30) is 09:30 on Day1.
QDateTime at(const QDate& day, int hour, int minute = 0) {
    return QDateTime(day, QTime(hour, minute));
}

} // namespace

// Columns follow the map's sorted key order, and each binds the parameter of its own name, so the
// order does not change which value goes where.
void ReportFixture::Insert(db::Connection& conn, const QString& table, const QVariantMap& row) {
    QStringList cols, params;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        cols << it.key();
        params << QLatin1Char(':') + it.key();
    }
    // For {BillID, BillNumber} into SettleBill this gives INSERT INTO SettleBill (BillID,
    // BillNumber) VALUES (:BillID, :BillNumber).
    db::Query q(conn, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(table, cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    q.bindAll(row);
    q.exec();
}

void ReportFixture::Seed(db::Connection& conn, db::Connection& admin, int c) {
    // Every row of company c gets CompID c here, so the calls below leave it out; row is taken by
    // value, so adding it changes no caller's map.
    const auto put = [&](const QString& table, QVariantMap row) {
        row.insert(QStringLiteral("CompID"), c);
        Insert(conn, table, row);
    };
    // d0 (Before()) dates bill 5, receipt 5, stock document 1 and work order 5; After() dates only
    // stock document 11.
    const QDate d0 = Before(), d1 = Day1(), d2 = Day2();

    // Master rows.
    put("Depot", {{"DepotID", 1}, {"DepotName", "一库"}});
    // Two shops, S1 on depot 1 and S2 on depot 2; the stock documents below pick the shop from the
    // depot the same way.
    put("Depot", {{"DepotID", 2}, {"DepotName", "二库"}});
    put("Dept", {{"DeptID", "S1"},
                 {"DeptName", "一店"},
                 {"IsShop", "Y"},
                 {"IsLast", "Y"},
                 {"Disabled", "N"},
                 {"DepotID", 1}});
    put("Dept", {{"DeptID", "S2"},
                 {"DeptName", "二店"},
                 {"IsShop", "Y"},
                 {"IsLast", "Y"},
                 {"Disabled", "N"},
                 {"DepotID", 2}});
    // P1 belongs to S1 and is the person on every settle bill and on both cards.
    put("PERSON", {{"PERSON_ID", "P1"}, {"PERSON_NAME", "张三"}, {"PERSON_RZBM", "S1"}});
    put("Service", {{"ServiceID", "W1"}, {"ServiceName", "洗车"}, {"ServiceType", "洗车"}});
    put("Service", {{"ServiceID", "W2"}, {"ServiceName", "镀膜"}, {"ServiceType", "美容"}});
    // G1 alone has a MinStorage (5); G3 appears on no bill, stock or material row.
    put("Inventory", {{"InvCode", "G1"},
                      {"InvName", "机油"},
                      {"InvClass", "油品"},
                      {"Invunit", "瓶"},
                      {"InvSpellCode", "JY"},
                      {"Stockprice", 5.0},
                      {"SellPrice", 8.0},
                      {"MinStorage", 5.0}});
    put("Inventory", {{"InvCode", "G2"},
                      {"InvName", "滤芯"},
                      {"InvClass", "配件"},
                      {"Invunit", "个"},
                      {"InvSpellCode", "LX"},
                      {"Stockprice", 10.0},
                      {"SellPrice", 15.0}});
    put("Inventory", {{"InvCode", "G3"},
                      {"InvName", "雨刮"},
                      {"InvClass", "配件"},
                      {"Invunit", "个"},
                      {"InvSpellCode", "YG"},
                      {"Stockprice", 20.0},
                      {"SellPrice", 30.0}});
    // One client with one vehicle; every bill, card and work order of company c names both.
    put("Client", {{"ClientID", 1},
                   {"ClientNumber", "C001"},
                   {"ClientName", "王五"},
                   {"ClientType", "C"},
                   {"ClientSource", "路过"},
                   {"MobilePhone", "13800000001"}});
    put("Vehicle", {{"VehicleID", 1}, {"VehicleNumber", "京A1"}, {"VehicleStyle", "轿车"}, {"ClientID", 1}});

    // Cards: one paid in S1 on day 1, one on account in S2 on day 2.
    put("VipCard", {{"CardID", 11},
                    {"CardNumber", "K11"},
                    {"CardName", "金卡"},
                    {"CardType", "金额卡"},
                    {"CardDate", at(d1, 8)},
                    {"BalanceDate", at(d1, 8)},
                    {"CardState", "收讫"},
                    {"Sector", "S1"},
                    {"BusinessMan", "P1"},
                    {"Accounter", "甲"},
                    // Sold for 1200 (1000 received), then topped up by 600 (500 received).
                    {"CardSum", 1500.0},
                    {"TotalSum", 1800.0},
                    {"Bonus", 30.0},
                    {"ClientID", 1},
                    {"VehicleID", 1}});
    // Unlike card 11, no receipt item settles this card's sale.
    put("VipCard", {{"CardID", 12},
                    {"CardNumber", "K12"},
                    {"CardName", "次卡"},
                    {"CardType", "项目卡"},
                    {"CardDate", at(d2, 14)},
                    {"BalanceDate", at(d2, 14)},
                    {"CardState", "入帐"},
                    {"Sector", "S2"},
                    {"BusinessMan", "P1"},
                    {"Accounter", "乙"},
                    // Sold for 500 on account, then topped up by 100.
                    {"CardSum", 600.0},
                    {"TotalSum", 600.0},
                    {"Bonus", 20.0},
                    {"ClientID", 1},
                    {"VehicleID", 1}});
    // Top-ups: card 11 with a receipt, card 12 (on account) without one.
    put("FillCard", {{"FillCardID", 21},
                     {"CardID", 11},
                     {"FillDate", at(d2, 9)},
                     {"DeptID", "S1"},
                     {"PersonID", "P1"},
                     {"FillSum", 600.0},
                     {"PaySum", 500.0},
                     {"Creator", "甲"}});
    // Top-up 22 has PaySum equal to FillSum (100), but no receipt item names it, while receipt 4
    // settles top-up 21 for its 500.
    put("FillCard", {{"FillCardID", 22},
                     {"CardID", 12},
                     {"FillDate", at(d2, 15)},
                     {"DeptID", "S2"},
                     {"PersonID", "P1"},
                     {"FillSum", 100.0},
                     {"PaySum", 100.0},
                     {"Creator", "乙"}});

    // Settle bills.
    const auto bill = [&](qint64 id, const QString& number, const QDateTime& date, const QString& shop,
                          const QString& style, const QString& state, double total, double paid,
                          const QVariant& paidDate, qint64 card) {
        // A card of 0 stands for none and becomes a null VipCardID; paidDate fills both PaidDate
        // and AccountDate, so an unpaid bill passes a null QVariant for both. Both shop columns
        // take the same shop.
        put("SettleBill", {{"BillID", id},
                           {"BillNumber", number},
                           {"BillDate", date},
                           {"SellDeptID", shop},
                           {"SettleDeptID", shop},
                           {"PersonID", "P1"},
                           {"VehicleID", 1},
                           {"ClientID", 1},
                           {"VipCardID", card == 0 ? QVariant() : QVariant(card)},
                           {"ClientSource", "路过"},
                           {"BillStyle", style},
                           {"BillState", state},
                           {"TotalMoney", total},
                           {"PaidMoney", paid},
                           {"PaidDate", paidDate},
                           {"AccountDate", paidDate},
                           {"Accounter", "甲"}});
    };
    // Bill 1's 312.5 is the sum of its lines below: service 250, goods 50 and an other charge of
    // 12.5; receipt 1 pays it in cash.
    bill(1, "XF1", at(d1, 9), "S1", "装饰结算", "收讫", 312.5, 312.5, at(d1, 9, 30), 0);
    // Bill 2 (card 11, nothing paid on the bill) totals 240: a service of 200, with 150 paid and
    // 50 by card, and a goods line of 40 of type 赠送.
    bill(2, "XF2", at(d1, 10), "S1", "金额卡结算", "入帐", 240, 0, at(d1, 10, 30), 11);
    // Bill 3 is in S2 on Day2 and is the second bill that receipt 2 settles.
    bill(3, "XF3", at(d2, 11), "S2", "装饰结算", "收讫", 100, 100, at(d2, 11, 30), 0);
    // Bill 4 is still 在制: nothing paid, both dates null.
    bill(4, "XF4", at(d2, 12), "S1", "装饰结算", "在制", 70, 0, QVariant(), 0);
    // Bill 5 and its receipt 5 are dated Before().
    bill(5, "XF5", at(d0, 9), "S1", "装饰结算", "收讫", 80, 80, at(d0, 9, 30), 0);
    // Lines carry the sales commission (Bonus) where one was earned.
    const auto service = [&](qint64 bill, qint64 item, const QString& id, double money, double paid,
                             double card, const QString& type, const QVariant& bonus = QVariant()) {
        // A bonus left out binds a null Bonus, which differs from the explicit 0.0 of bill 3's
        // line.
        put("SettleService", {{"BillID", bill},
                              {"BillItemID", item},
                              {"ServiceID", id},
                              {"iMoney", money},
                              {"iPaidMoney", paid},
                              {"iJEKPaidMoney", card},
                              {"SettleType", type},
                              {"Bonus", bonus}});
    };
    const auto goods = [&](qint64 bill, qint64 item, const QString& code, double money, double paid,
                           const QString& type, const QVariant& bonus = QVariant()) {
        // InvUnit repeats the unit the Inventory rows give G1 and G2; each goods line is of amount
        // 1.
        put("SettleInv", {{"BillID", bill},
                          {"BillItemID", item},
                          {"InvCode", code},
                          {"InvUnit", code == QLatin1String("G1") ? "瓶" : "个"},
                          {"AMount", 1.0},
                          {"iMoney", money},
                          {"iPaidMoney", paid},
                          {"SettleType", type},
                          {"Bonus", bonus}});
    };
    // Commission on bill 1 comes to 25 + 5 = 30; its other charge line carries none.
    service(1, 101, "W2", 250, 250, 0, "自付", 25.0);
    goods(1, 102, "G1", 50, 50, "自付", 5.0);
    put("SettleOther",
        {{"BillID", 1}, {"BillItemID", 103}, {"OtherService", "拖车费"}, {"iPaidMoney", 12.5}});
    service(2, 201, "W2", 200, 150, 50, "自付", 15.0);
    goods(2, 202, "G2", 40, 0, "赠送");
    service(3, 301, "W1", 100, 100, 0, "自付", 0.0);
    // A 赠送 line may still carry a commission: 7 on bill 4's 70.
    service(4, 401, "W1", 70, 0, 0, "赠送", 7.0);
    service(5, 501, "W1", 80, 80, 0, "自付", 8.0);

    // Receipts: one item each, except R2, which settles bills 2 and 3 at once.
    const auto receipt = [&](qint64 id, const QDateTime& date, const QString& shop, const QVariantMap& pay) {
        // Each receipt is an 入帐 应收收款 order numbered SK plus its ID. PayNumberSum adds only
        // PayNumber1 to 3: receipt 2 gives 150 + 150 = 300, and receipt 6, which pays through
        // PayType4 and JEKPaidMoney, gives 0.
        QVariantMap row{{"OrderID", id},        {"OrderNumber", QStringLiteral("SK%1").arg(id)},
                        {"OrderDate", date},    {"DeptID", shop},
                        {"OrderState", "入帐"}, {"AccountType", "应收收款"},
                        {"Creator", "收银"}};
        double sum = 0;
        for (int k = 1; k <= 3; ++k)
            sum += pay.value(QStringLiteral("PayNumber%1").arg(k)).toDouble();
        // pay's entries are merged over the base row, so a receipt may add columns such as
        // JEKPaidMoney.
        row.insert(pay);
        row.insert("PayNumberSum", sum);
        put("AccountOrder", row);
    };
    const auto item = [&](qint64 order, qint64 id, qint64 billId, const QString& type, double settled,
                          const QVariant& card = QVariant()) {
        // JEKPaidMoney stays null unless a card amount is passed, as receipt 6's item does.
        put("AccountOrderItem", {{"OrderID", order},
                                 {"OrderItemID", id},
                                 {"BillID", billId},
                                 {"BillType", type},
                                 {"SettleSum", settled},
                                 {"JEKPaidMoney", card}});
    };
    receipt(1, at(d1, 9, 30), "S1", {{"PayType1", "现金"}, {"PayNumber1", 312.5}});
    item(1, 1, 1, "装饰结算", 312.5);
    // Receipt 2's 300 covers items of 200 for bill 2 and 100 for bill 3.
    receipt(2, at(d2, 16), "S1",
            {{"PayType1", "现金"}, {"PayNumber1", 150.0}, {"PayType2", "微信"}, {"PayNumber2", 150.0}});
    item(2, 2, 2, "消费结算", 200);
    item(2, 3, 3, "装饰结算", 100);
    // Receipts 3 and 4 settle a card sale and a top-up: their items name card 11 and top-up 21 in
    // BillID, with types 发卡结算 and 充值结算.
    receipt(3, at(d1, 8), "S1", {{"PayType1", "现金"}, {"PayNumber1", 1000.0}});
    item(3, 4, 11, "发卡结算", 1000);
    receipt(4, at(d2, 9), "S1", {{"PayType1", "刷卡"}, {"PayNumber1", 500.0}});
    item(4, 5, 21, "充值结算", 500);
    receipt(5, at(d0, 9, 30), "S1", {{"PayType1", "现金"}, {"PayNumber1", 80.0}});
    item(5, 6, 5, "装饰结算", 80);
    // Receipt 6 settles nothing in money (SettleSum 0) and 50 by card for bill 2.
    receipt(6, at(d2, 17), "S1", {{"PayType4", "金额卡"}, {"JEKPaidMoney", 50.0}});
    item(6, 7, 2, "消费结算", 0, 50.0);

    // Stock documents: header, then its lines (the triggers keep StockSum).
    qint64 line = 1000;
    // Each document gets one line, whose ID comes from line raised before use: 1001 for document 1
    // through 1011 for document 11.
    const auto stock = [&](qint64 id, const QString& type, const QString& state, const QDateTime& date,
                           qint64 depot, const QString& code, double rk, double ck, double price) {
        // The shop follows the depot (1 is S1's, 2 is S2's), and each total is amount times price,
        // e.g. 10 × 5 = 50 for document 1.
        put("StockOrder", {{"StockOrderID", id},
                           {"StockOrderNumber", QStringLiteral("ST%1").arg(id)},
                           {"StockOrderDate", date},
                           {"DeptID", depot == 1 ? "S1" : "S2"},
                           {"DepotID", depot},
                           {"StockOrderType", type},
                           {"State", state}});
        put("StockOrderItem", {{"StockOrderItemID", ++line},
                               {"StockOrderID", id},
                               {"InvCode", code},
                               {"RKAmount", rk},
                               {"RKNoTaxTotalSum", rk * price},
                               {"CKAmount", ck},
                               {"CKNoTaxTotalSum", ck * price},
                               {"NoTaxPrice", price}});
    };
    // For G1 in depot 1, all documents but 11 give 10 in, then 1, 3 and 2 out and a return entered
    // as -2 in: 10 - 1 - 3 - 2 - 2 = 2.
    stock(1, "采购入库", "入帐", at(d0, 10), 1, "G1", 10, 0, 5);
    stock(2, "装饰结算", "入帐", at(d1, 9), 1, "G1", 0, 1, 5);
    stock(3, "消费结算", "入帐", at(d2, 10), 1, "G1", 0, 3, 5);
    stock(4, "销售出库", "入帐", at(d2, 11), 1, "G1", 0, 2, 5);
    stock(5, "其它入库", "入帐", at(d1, 12), 2, "G2", 4, 0, 10);
    // Documents 6 and 7 are the only ones not 入帐: 100 of G2 into depot 1 still 在制, and 1 of G2 out
    // of depot 2 at 审核.
    stock(6, "其它入库", "在制", at(d1, 13), 1, "G2", 100, 0, 10);
    stock(7, "其它出库", "审核", at(d2, 13), 2, "G2", 0, 1, 10);
    stock(8, "采购退货", "入帐", at(d2, 14), 1, "G1", -2, 0, 5);
    // Documents 9 and 10 share their time and move 1 of G2 out of depot 2 into depot 1.
    stock(9, "调拨出库", "入帐", at(d2, 15), 2, "G2", 0, 1, 10);
    stock(10, "调拨入库", "入帐", at(d2, 15), 1, "G2", 1, 0, 10);
    stock(11, "其它出库", "入帐", at(After(), 9), 1, "G1", 0, 1, 5);

    // Work orders: work items, numbered materials, a second worker; orders audited or not, one that
    // names no settle bill and whose line names no worker, one made from a points redemption (its
    // SettleBillID names the redemption, not a settle bill), one before the period.
    put("PERSON", {{"PERSON_ID", "P2"}, {"PERSON_NAME", "李四"}, {"PERSON_RZBM", "S2"}});
    put("WorkService", {{"ServiceID", "WS1"},
                        {"ServiceName", "精洗"},
                        {"ServiceType", "清洗"},
                        {"WageService", "洗车工资"},
                        {"SettlementPice", 20.0}});
    put("WorkService", {{"ServiceID", "WS2"},
                        {"ServiceName", "打蜡"},
                        {"ServiceType", "美容"},
                        {"WageService", "美容工资"},
                        {"SettlementPice", 50.0}});
    // M1 and M3 both use G1; M3 is named by no work line.
    put("Material", {{"MaterialID", "M1"}, {"InvCode", "G1"}, {"UseTimes", 10.0}});
    put("Material", {{"MaterialID", "M2"}, {"InvCode", "G2"}, {"UseTimes", 5.0}});
    put("Material", {{"MaterialID", "M3"}, {"InvCode", "G1"}, {"UseTimes", 3.0}});
    // The redemption: a header without goods lines, which the sales ledger leaves out.
    put("IntegralOrder", {{"OrderID", 2},
                          {"IntegralBH", "DH2"},
                          {"OrderDate", at(d2, 14)},
                          {"OrderType", "积分兑换"},
                          {"OrderState", "入帐"},
                          {"DeptID", "S1"},
                          {"CardID", 11},
                          {"ClientID", 1},
                          {"IntegralSum", 0.0}});
    // bill and censored are QVariant, so an order can leave SettleBillID or IsCensor null;
    // CreateTime equals WorkDate.
    const auto workOrder = [&](qint64 id, const QDateTime& date, const QString& shop, const QVariant& bill,
                               const QString& source, const QVariant& censored) {
        put("WorkOrder", {{"OrderID", id},
                          {"OrderNumber", QStringLiteral("SG%1").arg(id)},
                          {"WorkDate", date},
                          {"VehicleID", 1},
                          {"ClientID", 1},
                          {"SettleBillID", bill},
                          {"OrderSource", source},
                          {"IsCensor", censored},
                          {"DeptID", shop},
                          {"Creator", "甲"},
                          {"CreateTime", date}});
    };
    // worker and material may be null too, as on order 4's line.
    const auto workLine = [&](qint64 order, qint64 id, const QVariant& worker, const QString& item,
                              double number, double bonus, const QVariant& material) {
        put("WorkOrderItem", {{"OrderID", order},
                              {"OrderItemID", id},
                              {"PersonID", worker},
                              {"WorkServiceID", item},
                              {"WorkNumber", number},
                              {"Bonus", bonus},
                              {"MaterialID", material}});
    };
    // Order 1 follows bill 1 in S1; P2 does two of its three lines, one of them with no bonus.
    workOrder(1, at(d1, 10), "S1", 1, "结算单", "Y");
    workLine(1, 1, "P1", "WS1", 1, 5, "M1");
    workLine(1, 2, "P2", "WS2", 2, 10, "M1");
    workLine(1, 3, "P2", "WS1", 1, 0, "M1");
    workOrder(2, at(d2, 11), "S2", 3, "结算单", "Y");
    workLine(2, 4, "P1", "WS2", 1, 8, "M2");
    // Order 3's IsCensor is null: not audited.
    workOrder(3, at(d2, 12), "S1", 4, "结算单", QVariant());
    workLine(3, 5, "P1", "WS1", 1, 5, "M2");
    // Order 4 names no settle bill, and its line names no worker or material; its bonus of 4
    // belongs to no one.
    workOrder(4, at(d2, 13), "S1", QVariant(), "结算单", "Y");
    workLine(4, 6, QVariant(), "WS1", 3, 4, QVariant());
    workOrder(5, at(d0, 10), "S1", 5, "结算单", "Y");
    workLine(5, 7, "P1", "WS1", 1, 6, "M1");
    // Order 6 comes from the redemption: its SettleBillID 2 is IntegralOrder 2, though a settle
    // bill 2 also exists.
    workOrder(6, at(d2, 14), "S1", 2, "积分兑换", "Y");
    // Work line bonuses by worker: P1 5 + 8 + 5 + 6 + 0 = 24, P2 10 + 0 = 10.
    workLine(6, 8, "P1", "WS2", 1, 0, QVariant());

    // The neighbour company: a paid walk-in bill with its receipt, a card and stock in shops, a depot
    // and a worker under the same codes.
    const int n = c + 1;
    // Rows of company c+1 go through admin; CompID n is set here as put sets c.
    const auto other = [&](const QString& table, QVariantMap row) {
        row.insert(QStringLiteral("CompID"), n);
        Insert(admin, table, row);
    };
    other("Depot", {{"DepotID", 1}, {"DepotName", "别家一库"}});
    other("Dept", {{"DeptID", "S1"}, {"DeptName", "别家一店"}, {"IsShop", "Y"}, {"DepotID", 1}});
    other("PERSON", {{"PERSON_ID", "P1"}, {"PERSON_NAME", "别家员工"}, {"PERSON_RZBM", "S1"}});
    other("Service", {{"ServiceID", "W1"}, {"ServiceName", "洗车"}, {"ServiceType", "洗车"}});
    // Amounts of 9000 and bonuses of 900 would stand out in any sum of company c that took in the
    // neighbour's rows.
    other("SettleBill", {{"BillID", 1},
                         {"BillNumber", "N1"},
                         {"BillDate", at(d1, 9)},
                         {"SellDeptID", "S1"},
                         {"BillStyle", "装饰结算"},
                         {"BillState", "收讫"},
                         {"TotalMoney", 9000.0},
                         {"PaidMoney", 9000.0},
                         {"PaidDate", at(d1, 9)},
                         {"AccountDate", at(d1, 9)}});
    other("SettleService", {{"BillID", 1},
                            {"BillItemID", 1},
                            {"ServiceID", "W1"},
                            {"iMoney", 9000.0},
                            {"SettleType", "赠送"},
                            {"Bonus", 900.0}});
    other("AccountOrder", {{"OrderID", 1},
                           {"OrderDate", at(d1, 9)},
                           {"DeptID", "S1"},
                           {"PayType1", "现金"},
                           {"PayNumber1", 9000.0},
                           {"PayNumberSum", 9000.0}});
    other(
        "AccountOrderItem",
        {{"OrderID", 1}, {"OrderItemID", 1}, {"BillID", 1}, {"BillType", "装饰结算"}, {"SettleSum", 9000.0}});
    // The neighbour's card shares CardID 11 and shop S1 with company c's card 11.
    other("VipCard", {{"CardID", 11},
                      {"CardState", "收讫"},
                      {"BalanceDate", at(d1, 8)},
                      {"Sector", "S1"},
                      {"CardSum", 9000.0}});
    other("Inventory", {{"InvCode", "G1"}, {"InvName", "别家机油"}});
    other("StockOrder", {{"StockOrderID", 1},
                         {"StockOrderDate", at(d1, 10)},
                         {"DepotID", 1},
                         {"StockOrderType", "其它入库"},
                         {"State", "入帐"}});
    other("WorkService", {{"ServiceID", "WS1"}, {"ServiceName", "精洗"}, {"ServiceType", "清洗"}});
    other("Material", {{"MaterialID", "M1"}, {"InvCode", "G1"}, {"UseTimes", 1.0}});
    other("WorkOrder", {{"OrderID", 1}, {"WorkDate", at(d1, 10)}, {"DeptID", "S1"}, {"IsCensor", "Y"}});
    other("WorkOrderItem", {{"OrderID", 1},
                            {"OrderItemID", 1},
                            {"PersonID", "P1"},
                            {"WorkServiceID", "WS1"},
                            {"WorkNumber", 1.0},
                            {"Bonus", 900.0},
                            {"MaterialID", "M1"}});
    // Its stock line is ID 1, apart from company c's 1001 onward, and is written last, after its
    // StockOrder.
    other("StockOrderItem", {{"StockOrderItemID", 1},
                             {"StockOrderID", 1},
                             {"InvCode", "G1"},
                             {"RKAmount", 900.0},
                             {"RKNoTaxTotalSum", 900.0}});
}

} // namespace testsupport
