/*
 * Provides the database fixture behind the workshop tests. SetUp creates a test database for the
 * engine parameter, applies the schema and captures message boxes. It then seeds one company
 * (kComp) with master data and stock, and a second company (kNeighbour) whose rows are
 * snapshotted. The helpers run named-parameter SQL on conn() with :C defaulting to kComp, build
 * bills, requisitions and redemptions directly in tables, and assert cross-table invariants on
 * totals, vouchers, issue flags, counters, netting and write-offs. TearDown restores the previous
 * message answerer and compares the neighbour's rows with the snapshot, catching any write that
 * strayed into the other company.
 */
#include "WorkshopFixture.h"

#include "StatementFault.h"
#include "StockUtils.h"
#include "TAssembly.h"
#include "TStockConfirmPosting.h"

#include <QSet>
#include <QSqlRecord>
#include <cmath>

namespace {

// :C is the fixture's company unless the statement's values name another.
QVariantMap withCompany(QVariantMap params) {
    // The company is inserted only when it is absent, so a caller can bind :C to kNeighbour or
    // another company explicitly.
    if (!params.contains(QStringLiteral("C")))
        params.insert(QStringLiteral("C"), WorkshopFixture::kComp);
    return params;
}

// Two amounts are equal to the cent when their rounded hundredfold values match. For example,
// 10.004 and 10.001 both give 1000, so they match, while 10.004 and 10.006 give 1000 and 1001, so
// they do not.
bool cents(double a, double b) {
    return std::llround(a * 100) == std::llround(b * 100);
}

} // namespace

// Builds a confirmed payment with the whole amount in the first pay type and the second and third
// left unset; Split starts from it.
TPaymentInfo Cash(double amount, const QString& payType) {
    TPaymentInfo p;
    p.PayType1 = payType;
    p.PayNumber1 = amount;
    p.AccountType = QStringLiteral("应收收款");
    p.Confirmed = true;
    return p;
}

// Builds a two-part payment: the first part comes from Cash and the second is added as PayType2
// and PayNumber2.
TPaymentInfo Split(const QString& t1, double n1, const QString& t2, double n2) {
    TPaymentInfo p = Cash(n1, t1);
    p.PayType2 = t2;
    p.PayNumber2 = n2;
    return p;
}

// Builds a confirmed payment with the same account type as Cash but no pay type or amount set.
TPaymentInfo OnAccount() {
    TPaymentInfo p;
    p.AccountType = QStringLiteral("应收收款");
    p.Confirmed = true;
    return p;
}

void WorkshopFixture::SetUp() {
    // One database is created per engine parameter, owned by the fixture for the length of the
    // test.
    database = std::make_unique<testsupport::TestDatabase>(GetParam(), kComp);
    database->applySchema();
    // Every message request is recorded in boxes and answered with true, so any question a posting
    // asks gets a yes. The earlier answerer is kept so TearDown can put it back.
    previousAnswerer = SetMessageAnswerer([this](const MessageRequest& r) {
        boxes.push_back(r);
        return true;
    });
    user.CompID = kComp;
    user.UserName = QStringLiteral("张三");
    // A chained assignment grants all three permissions.
    user.CanCheckOut = user.CanRPayMent = user.CanRCheckOut = true;

    const QVariantMap c{{QStringLiteral("C"), kComp}};
    run(QStringLiteral("INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (:C, 1, '一号仓')"), c);
    run(QStringLiteral("INSERT INTO Dept (CompID, DeptID, DeptName, DepotID, IsShop, IsLast, Disabled) "
                       "VALUES (:C, 'D01', '总店', 1, 'Y', 'Y', 'N')"),
        c);
    run(QStringLiteral("INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_RZBM) VALUES (:C, 'P01', "
                       "'李四', 'D01')"),
        c);
    run(QStringLiteral("INSERT INTO Client (CompID, ClientID, ClientName, ClientSource, MobilePhone) VALUES "
                       "(:C, 1, '王五', '路过', '13800000000')"),
        c);
    run(QStringLiteral("INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID, VehicleBrand, "
                       "VehicleStyle) VALUES (:C, 1, '京A12345', 1, '大众', '帕萨特')"),
        c);
    run(QStringLiteral(
            "INSERT INTO Service (CompID, ServiceID, ServiceName, ServiceType, ServicePrice, "
            "ServiceCost, BonusType, BonusNumber, Disabled) VALUES (:C, 'S1', '洗车', '美容', 100, 10, "
            "'金额', 5, 'N'), (:C, 'S2', '打蜡', '美容', 200, 40, '比例', 10, 'N')"),
        c);
    run(QStringLiteral(
            "INSERT INTO Inventory (CompID, InvCode, InvName, InvUnit, SellPrice, StockPrice, "
            "BonusType, BonusNumber, CostObject, Disabled) VALUES (:C, 'G1', '机油', '瓶', 50, 20, "
            "'比例', 10, '油品', 'N'), (:C, 'G2', '滤芯', '个', 80, 30, '金额', 2, '配件', 'N'), "
            "(:C, 'G3', '雨刷', '对', 60, 25, '金额', 1, '配件', 'N')"),
        c);
    // Each company needs its SystemParam row, because seedCards later changes it with an UPDATE,
    // which affects nothing when no row exists.
    run(QStringLiteral("INSERT INTO SystemParam (CompID, SupperStockOut) VALUES (:C, 'Y')"), c);
    // Stock comes in through the same posting class the application uses: 10 of G1 at 20 and 5 of
    // G2 at 30. G3 starts with no stock.
    stockIn(QStringLiteral("G1"), 10, 20);
    stockIn(QStringLiteral("G2"), 5, 30);
    // The neighbour is seeded last, so its snapshot is taken after all of kComp's setup writes.
    seedNeighbour();
}

void WorkshopFixture::enterAssembly() {
    GetAssembly()->Connection = &conn();
    GetAssembly()->CompID = kComp;
    GetAssembly()->UserID = QStringLiteral("P01");
    GetAssembly()->UserName = QStringLiteral("李四");
}

// Delegates to the shared fault helper with both connections. The final outcome must be Done, and
// more than one statement must have been counted, so at least two statements were faulted.
void WorkshopFixture::expectEachFaultChangesNothing(const std::function<TPostingOutcome()>& post,
                                                    const QString& failureText) {
    // Also a fault while reading the bill ends with the operation's failure text.
    TPostingOutcome out;
    const int statements =
        testsupport::ExpectEachFaultChangesNothing(conn(), admin(), post, failureText, out);
    EXPECT_TRUE(out.Done) << out.Message.toStdString();
    EXPECT_GT(statements, 1);
}

// Seeds card data for kComp: two card kinds and two active VIP cards for client 1 on vehicle 1.
// One is a stored-value card with 500 left and 10 points; the other is an item card with a consume
// count of 3.
void WorkshopFixture::seedCards() {
    run(QStringLiteral("INSERT INTO Card (CompID, CardID, CardName, CardType, SCIntegral) VALUES "
                       "(:C, 'K1', '储值卡', '金额卡', 'Y'), (:C, 'K2', '洗车卡', '项目卡', 'Y')"));
    run(QStringLiteral("INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID) VALUES "
                       "(:C, 2, '粤A12345', 1), (:C, 3, '粤A1234', 1)"));
    run(QStringLiteral(
        "INSERT INTO VipCard (CompID, CardID, CardNumber, CardName, CardType, ClientID, VehicleID, "
        "VehicleNumber, Activation, RemainTotalSum, DefineCardID, IsMulti, VehicleList, ConsumeCount, "
        "TotalIntegral, RemainIntegral) VALUES "
        "(:C, 1, 'V001', '储值卡', '金额卡', 1, 1, '京A12345', 'Y', 500, 'K1', 'N', '', 0, 10, 10), "
        "(:C, 2, 'V002', '洗车卡', '项目卡', 1, 1, '京A12345', 'Y', 0, 'K2', 'N', '', 3, 0, 0)"));
    // The item card: S1 counted (one use left), S2 dated until 10 January.
    run(QStringLiteral(
        "INSERT INTO VipCardItem (CompID, CardItemID, CardID, ServiceID, ServiceName, ConsumeType, "
        "InitCount, HaveConsumeCount, RemainConsumeCount, BeginDate, EndDate, IsErase) VALUES "
        "(:C, 1, 2, 'S1', '洗车', '次数', 5, 4, 1, NULL, NULL, 'N'), "
        "(:C, 2, 2, 'S2', '打蜡', '时间', 0, 0, 0, '2024-01-01 00:00:00', '2024-01-10 00:00:00', 'N')"));
    // The integral settings go into the SystemParam row that SetUp created.
    run(QStringLiteral("UPDATE SystemParam SET IntegralType = '消费', GenIntegral = 2 WHERE CompID = :C"));
}

void WorkshopFixture::seedNeighbour() {
    // The neighbour's rows are written through admin(), not conn(), with :C bound to kNeighbour
    // for every statement.
    db::Connection& owner = admin();
    const QVariantMap n{{QStringLiteral("C"), kNeighbour}};
    auto write = [&](const char* sql) {
        db::Query q(owner, QString::fromUtf8(sql));
        q.bindNamed(n);
        q.exec();
    };
    write("INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (:C, 1, '一号仓')");
    write("INSERT INTO Dept (CompID, DeptID, DeptName, DepotID, IsShop, IsLast, Disabled) VALUES (:C, "
          "'D01', '总店', 1, 'Y', 'Y', 'N')");
    write("INSERT INTO Inventory (CompID, InvCode, InvName, InvUnit, SellPrice, StockPrice, Disabled) "
          "VALUES (:C, 'G1', '机油', '瓶', 50, 20, 'N')");
    // What its bill refers to: its adviser, the client's vehicle and the sales item.
    write(
        "INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_RZBM) VALUES (:C, 'P01', '李四', 'D01')");
    write("INSERT INTO Client (CompID, ClientID, ClientName) VALUES (:C, 1, '王五')");
    write("INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID) VALUES (:C, 1, '京A12345', 1)");
    write("INSERT INTO Service (CompID, ServiceID, ServiceName, ServicePrice, Disabled) VALUES (:C, 'S1', "
          "'洗车', 100, 'N')");
    // The header totals agree with the two lines below. TotalMoney and PaidMoney are 150 (100 +
    // 50), TotalCost is 30 (10 + 20) and BonusSum is 5 (5 + 0).
    write(
        "INSERT INTO SettleBill (CompID, BillID, BillNumber, BillDate, PersonID, SellDeptID, SettleDeptID, "
        "DepotID, VehicleID, BillStyle, SettleStyle, TotalMoney, PaidMoney, TotalCost, BonusSum, BillState, "
        "IsCensor, IsCancel) VALUES (:C, 1, 'JS-20240105-0001', '2024-01-05 00:00:00', 'P01', 'D01', "
        "'D01', 1, 1, '装饰结算', '现款结算', 150, 150, 30, 5, '在制', 'N', 'N')");
    write(
        "INSERT INTO SettleService (CompID, BillItemID, BillID, ServiceID, Price, Agio, iMoney, iPaidMoney, "
        "Cost, Bonus, SettleType) VALUES (:C, 1, 1, 'S1', 100, 1, 100, 100, 10, 5, '自付')");
    write("INSERT INTO SettleInv (CompID, BillItemID, BillID, InvCode, DepotID, AMount, InvPrice, Agio, "
          "iMoney, iPaidMoney, iCostPrice, iCost, Bonus, SettleType, IsComplete) VALUES (:C, 1, 1, 'G1', 1, "
          "1, 50, 1, 50, 50, 20, 20, 0, '自付', 'N')");
    // Three units of G1 are posted into the neighbour's stock through admin(), so its stock tables
    // also have rows to compare.
    TStockConfirmPosting p;
    p.CompID = kNeighbour;
    p.InvCode = QStringLiteral("G1");
    p.InvUnit = QStringLiteral("瓶");
    p.Price = 20;
    p.Operator = QStringLiteral("赵六");
    p.IsStockIn = true;
    p.StockOrderType = QStringLiteral("其它入库");
    p.Amount = 3;
    p.StockDate = QDate(2024, 1, 1);
    p.DeptID = QStringLiteral("D01");
    p.DepotID = kDepot;
    p.Now = QDateTime(QDate(2024, 1, 1), QTime(8, 0));
    // A failed stock-in ends SetUp's seeding here. neighbourAtStart then stays empty, and TearDown
    // skips the comparison.
    const QStringList errors = p.Post(owner);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    neighbourAtStart = neighbourRows();
}

// Dumps every kNeighbour row of the listed tables as "Table:v1|v2|…". Rows are sorted within each
// table, so the engine's row order does not matter. NewID is included, so a counter moved for the
// wrong company also shows.
QStringList WorkshopFixture::neighbourRows() {
    QStringList out;
    for (const char* table :
         {"SettleBill", "SettleService", "SettleInv", "SettleOther", "AccountOrder", "AccountOrderItem",
          "AccountMX", "StockOrder", "StockOrderItem", "StockSum", "NewID"}) {
        // The table name is spliced into the SQL text, while the company is bound.
        db::Query q(admin(), QStringLiteral("SELECT * FROM %1 WHERE CompID = :C").arg(QLatin1String(table)));
        q.bind(QStringLiteral("C"), kNeighbour).exec();
        QStringList rows;
        while (q.next()) {
            const QSqlRecord rec = q.record();
            QStringList cells;
            for (int i = 0; i < rec.count(); ++i)
                cells << q.value(i).toString();
            rows << QLatin1String(table) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
        rows.sort();
        out << rows;
    }
    return out;
}

void WorkshopFixture::TearDown() {
    SetMessageAnswerer(previousAnswerer);
    // Nothing a test did as company kComp reached the other company's rows.
    if (database && !neighbourAtStart.isEmpty()) {
        EXPECT_EQ(neighbourAtStart.join(QLatin1Char('\n')).toStdString(),
                  neighbourRows().join(QLatin1Char('\n')).toStdString());
    }
}

// Runs a statement on the test connection, with :C added as kComp unless the caller bound it.
void WorkshopFixture::run(const QString& sql, const QVariantMap& params) {
    db::Query q(conn(), sql);
    q.bindNamed(withCompany(params));
    q.exec();
}

// Returns the first value of the statement's result, with the same :C default as run.
QVariant WorkshopFixture::scalar(const QString& sql, const QVariantMap& params) {
    db::Query q(conn(), sql);
    q.bindNamed(withCompany(params));
    return q.scalar();
}

int WorkshopFixture::count(const QString& table, const QString& where, const QVariantMap& params) {
    // A plain table counts the fixture company's rows; a join names its company itself.
    const bool plain = !table.contains(QLatin1Char(' '));
    return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2(%3)")
                      .arg(table, plain ? QStringLiteral("CompID = :C AND ") : QString(), where),
                  params)
        .toInt();
}

// Returns the BillItemID of the bill's service line for the given service, using the fixture
// company's :C default.
qint64 WorkshopFixture::serviceLineOf(qint64 billId, const QString& serviceId) {
    return scalar(QStringLiteral("SELECT BillItemID FROM SettleService WHERE CompID = :C AND BillID = :B AND "
                                 "ServiceID = :S"),
                  {{QStringLiteral("B"), billId}, {QStringLiteral("S"), serviceId}})
        .toLongLong();
}

// A lineId of 0 marks a requisition with no source: its source is 直接维护, and its bill, line and
// number are null or empty. A sourced one copies the bill's number when the source is 结算单, and
// otherwise gets "JF-" plus the bill ID. Either way, the header's number ends in its own ID
// zero-padded to four digits, so ID 7 gives 0007.
qint64 WorkshopFixture::makeRequisition(qint64 billId, qint64 lineId, const std::vector<TestGoods>& goods,
                                        const QString& source, const QString& state) {
    const qint64 id = NextID(conn(), kComp, QStringLiteral("StockOrder"));
    const bool sourced = lineId != 0;
    const QString billNumber = sourced && source == QStringLiteral("结算单")
                                   ? billColumn(billId, QStringLiteral("BillNumber"))
                                   : (sourced ? QStringLiteral("JF-%1").arg(billId) : QString());
    run(QStringLiteral(
            "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate, DeptID, "
            "DepotID, "
            "StockOrderType, State, IsCensor, OrderSource, BillID, BillNumber, BillItemID, VehicleID, "
            "BusinessMan, Creator, CreateTime) VALUES (:C, :ID, :N, '2024-01-06 00:00:00', 'D01', 1, "
            "'内部领料', :State, 'N', :Src, :B, :BN, :L, 1, '张三', '张三', '2024-01-06 10:00:00')"),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("N"), QStringLiteral("LL-20240106-%1").arg(id, 4, 10, QLatin1Char('0'))},
         {QStringLiteral("State"), state},
         {QStringLiteral("Src"), sourced ? source : QStringLiteral("直接维护")},
         {QStringLiteral("B"), sourced ? QVariant(billId) : QVariant()},
         {QStringLiteral("BN"), billNumber},
         {QStringLiteral("L"), sourced ? QVariant(lineId) : QVariant()}});
    // Each goods entry becomes one item priced at 20 with no tax, so both no-tax and tax totals
    // are amount × 20; an amount of 3 gives 60. Each item takes its own StockOrderItem ID.
    for (const TestGoods& g : goods)
        run(QStringLiteral(
                "INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode, "
                "InvUnit, PackType, PackAmount, CKAmount, NoTaxPrice, TaxPrice, CKNoTaxTotalSum, "
                "CKTaxTotalSum, Tax, TaxSum, CostPrice, RKAmount, RKNoTaxTotalSum, RKTaxTotalSum) "
                "VALUES (:C, :I, :ID, :Inv, '瓶', '基本单位', 1, :A, 20, 20, :S, :S, 0, 0, 20, 0, 0, "
                "0)"),
            {{QStringLiteral("I"), NextID(conn(), kComp, QStringLiteral("StockOrderItem"))},
             {QStringLiteral("ID"), id},
             {QStringLiteral("Inv"), QString::fromLatin1(g.invCode)},
             {QStringLiteral("A"), g.amount},
             {QStringLiteral("S"), g.amount * 20}});
    return id;
}

// Inserts an integral order with the given ID and a number made from it, plus one redeem line for
// one unit of S2 with all its flags at 'N'. It returns that number.
QString WorkshopFixture::makeRedemption(qint64 orderId, qint64 lineId) {
    const QString number = QStringLiteral("DH-20240105-%1").arg(orderId, 4, 10, QLatin1Char('0'));
    run(QStringLiteral(
            "INSERT INTO IntegralOrder (CompID, OrderID, IntegralBH, ClientID, DeptID, OrderDate, "
            "OrderType, PersonID) VALUES (:C, :O, :N, 1, 'D01', '2024-01-05 00:00:00', '积分兑换', "
            "'P01')"),
        {{QStringLiteral("O"), orderId}, {QStringLiteral("N"), number}});
    run(QStringLiteral(
            "INSERT INTO RedeemOrder (CompID, RedeemOrderID, OrderID, ClientID, GoodsType, GoodsID, "
            "Amount, IsDispatching, IsRequisitioned, IsComplete) VALUES (:C, :L, :O, 1, 'S', 'S2', "
            "1, 'N', 'N', 'N')"),
        {{QStringLiteral("O"), orderId}, {QStringLiteral("L"), lineId}});
    return number;
}

// Posts a stock-in for kComp through conn() into kDepot, with the unit cost as the price.
void WorkshopFixture::stockIn(const QString& invCode, double amount, double unitCost) {
    TStockConfirmPosting p;
    p.CompID = kComp;
    p.InvCode = invCode;
    p.InvUnit = QStringLiteral("个");
    p.Price = unitCost;
    p.Operator = QStringLiteral("张三");
    p.IsStockIn = true;
    p.StockOrderType = QStringLiteral("其它入库");
    p.Amount = amount;
    p.StockDate = QDate(2024, 1, 1);
    p.DeptID = QStringLiteral("D01");
    p.DepotID = kDepot;
    p.Now = QDateTime(QDate(2024, 1, 1), QTime(8, 0));
    const QStringList errors = p.Post(conn());
    // An ASSERT failure here returns only from stockIn; the caller carries on after it.
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

double WorkshopFixture::stockOnHand(const QString& invCode) {
    return GetStockAmount(conn(), kComp, invCode, kDepot);
}

// The column name is spliced into the SQL text, so the caller must pass a real SettleBill column.
// The bill is looked up within kComp.
QString WorkshopFixture::billColumn(qint64 billId, const QString& column) {
    return text(QStringLiteral("SELECT %1 FROM SettleBill WHERE CompID = :C AND BillID = :B").arg(column),
                {{QStringLiteral("C"), kComp}, {QStringLiteral("B"), billId}});
}

QString WorkshopFixture::billState(qint64 billId) {
    return billColumn(billId, QStringLiteral("BillState"));
}

// For each line, money is price × amount × agio, and paid is 0 on the 赠送 settle type, otherwise
// the money. Cost is taken as given for a service and as amount × unit cost for goods and other
// lines. For example, goods with amount 2, price 30, agio 1 and unit cost 20 give money 60 and
// cost 40. The header's TotalMoney and PaidMoney are the sum of paid, TotalCost the sum of costs
// and BonusSum the sum of bonuses.
qint64 WorkshopFixture::makeBill(const std::vector<TestLine>& lines, const QString& settleStyle,
                                 const QDateTime& billDate) {
    const qint64 billId = NextID(conn(), kComp, QStringLiteral("SettleBill"));
    const QString number = NewBillNumber(conn(), kComp, QStringLiteral("JS-"), billDate.date());
    double total = 0, cost = 0, bonus = 0;
    for (const TestLine& l : lines) {
        const double money = l.price * l.amount * l.agio;
        const double paid = l.settleType == QStringLiteral("赠送") ? 0 : money;
        const double lineCost = l.kind == TestLine::Service ? l.cost : l.amount * l.cost;
        total += paid;
        cost += lineCost;
        bonus += l.bonus;
        QVariantMap p{{QStringLiteral("C"), kComp},         {QStringLiteral("B"), billId},
                      {QStringLiteral("Code"), l.code},     {QStringLiteral("Amount"), l.amount},
                      {QStringLiteral("Price"), l.price},   {QStringLiteral("Agio"), l.agio},
                      {QStringLiteral("Money"), money},     {QStringLiteral("Paid"), paid},
                      {QStringLiteral("UnitCost"), l.cost}, {QStringLiteral("Cost"), lineCost},
                      {QStringLiteral("Bonus"), l.bonus},   {QStringLiteral("Type"), l.settleType}};
        if (l.kind == TestLine::Service) {
            // Each line kind draws its ID from its own NewID counter, and these names are the ones
            // expectCountersCoverIDs checks.
            p.insert(QStringLiteral("I"), NextID(conn(), kComp, QStringLiteral("SettleServiceItem")));
            run(QStringLiteral(
                    "INSERT INTO SettleService (CompID, BillItemID, BillID, ServiceID, Price, Agio, "
                    "iMoney, iPaidMoney, Cost, Bonus, PersonID, SettleType) VALUES (:C, :I, :B, :Code, "
                    ":Price, :Agio, :Money, :Paid, :Cost, :Bonus, 'P01', :Type)"),
                p);
        } else if (l.kind == TestLine::Goods) {
            p.insert(QStringLiteral("I"), NextID(conn(), kComp, QStringLiteral("SettleInvItem")));
            run(QStringLiteral(
                    "INSERT INTO SettleInv (CompID, BillItemID, BillID, InvCode, DepotID, InvUnit, "
                    "AMount, InvPrice, Agio, iMoney, iPaidMoney, CostObject, iCostPrice, iCost, "
                    "PersonID, Bonus, SettleType, IsComplete) VALUES (:C, :I, :B, :Code, 1, '个', "
                    ":Amount, :Price, :Agio, :Money, :Paid, '配件', :UnitCost, :Cost, 'P01', :Bonus, "
                    ":Type, 'N')"),
                p);
        } else {
            p.insert(QStringLiteral("I"), NextID(conn(), kComp, QStringLiteral("SettleOther")));
            run(QStringLiteral(
                    "INSERT INTO SettleOther (CompID, BillItemID, BillID, OtherService, AMount, Price, "
                    "Agio, iMoney, iPaidMoney, iCostPrice, iCost, Bonus, PersonID, SettleType) VALUES "
                    "(:C, :I, :B, :Code, :Amount, :Price, :Agio, :Money, :Paid, :UnitCost, :Cost, "
                    ":Bonus, 'P01', :Type)"),
                p);
        }
    }
    // The header goes in after its lines. It has state 在制, all flags at 'N', and the bill date
    // reused as paid date and create time.
    run(QStringLiteral(
            "INSERT INTO SettleBill (CompID, BillID, BillNumber, BillDate, PersonID, SellDeptID, "
            "SettleDeptID, DepotID, VehicleID, ClientSource, BillStyle, SettleStyle, SettleBillType, "
            "TotalMoney, PaidMoney, PaidDate, TotalCost, BonusSum, BillState, IsCensor, IsCancel, "
            "Requisitioned, Completed, Memo, Creator, CreateTime) VALUES (:C, :B, :N, :D, 'P01', 'D01', "
            "'D01', 1, 1, '路过', '装饰结算', :Style, '美容', :Total, :Total, :D, :Cost, :Bonus, '在制', "
            "'N', 'N', 'N', 'N', '', '张三', :D)"),
        {{QStringLiteral("C"), kComp},
         {QStringLiteral("B"), billId},
         {QStringLiteral("N"), number},
         {QStringLiteral("D"), billDate},
         {QStringLiteral("Style"), settleStyle},
         {QStringLiteral("Total"), total},
         {QStringLiteral("Cost"), cost},
         {QStringLiteral("Bonus"), bonus}});
    return billId;
}

// Counts kComp's rows in each bill, voucher, ledger and stock table, for before-and-after
// comparisons.
std::map<QString, int> WorkshopFixture::rowCounts() {
    std::map<QString, int> out;
    for (const char* t : {"SettleBill", "SettleService", "SettleInv", "SettleOther", "AccountOrder",
                          "AccountOrderItem", "AccountMX", "StockOrder", "StockOrderItem"})
        out[QString::fromLatin1(t)] = count(QString::fromLatin1(t));
    return out;
}

void WorkshopFixture::expectTotalsMatchLines(qint64 billId) {
    const QVariantMap p{{QStringLiteral("C"), kComp}, {QStringLiteral("B"), billId}};
    // Sums one column over all three line tables of the bill, with 0 for a table that has none.
    // For iCost, the service table's column is Cost, so sum("iCost") adds SUM(Cost) from
    // SettleService to SUM(iCost) from the other two.
    auto sum = [&](const QString& expr) {
        return number(
            QStringLiteral("SELECT COALESCE((SELECT SUM(%1) FROM SettleService WHERE CompID = :C AND "
                           "BillID = :B), 0) + COALESCE((SELECT SUM(%2) FROM SettleInv WHERE CompID = :C "
                           "AND BillID = :B), 0) + COALESCE((SELECT SUM(%2) FROM SettleOther WHERE "
                           "CompID = :C AND BillID = :B), 0)")
                .arg(expr == QLatin1String("iCost") ? QStringLiteral("Cost") : expr, expr),
            p);
    };
    auto head = [&](const QString& column) { return billColumn(billId, column).toDouble(); };
    // The header totals must match their lines to the cent; the bill ID is streamed so a failure
    // names the bill.
    EXPECT_TRUE(cents(head(QStringLiteral("TotalMoney")), sum(QStringLiteral("iPaidMoney")))) << billId;
    EXPECT_TRUE(cents(head(QStringLiteral("TotalCost")), sum(QStringLiteral("iCost")))) << billId;
    EXPECT_TRUE(cents(head(QStringLiteral("BonusSum")), sum(QStringLiteral("Bonus")))) << billId;
}

void WorkshopFixture::expectVouchersConsistent() {
    // Each voucher's PayNumberSum must equal its three pay numbers to within half a cent.
    EXPECT_EQ(0,
              count(QStringLiteral("AccountOrder"),
                    QStringLiteral("ABS(PayNumberSum - (PayNumber1 + PayNumber2 + PayNumber3)) >= 0.005")));
    // Ledger rows of each settle-bill voucher item, in ID order.
    db::Query items(conn(),
                    QStringLiteral("SELECT OrderItemID, BillID FROM AccountOrderItem WHERE CompID = :C "
                                   "AND BillType IN ('装饰结算', '消费结算') ORDER BY OrderItemID"));
    items.bind(QStringLiteral("C"), kComp).exec();
    // The voucher items are read into a vector first, and each one's ledger rows and lines are
    // then queried in turn.
    std::vector<std::pair<qint64, qint64>> list;
    while (items.next())
        list.emplace_back(items.value(0).toLongLong(), items.value(1).toLongLong());
    // Each item's ledger rows must form one block of consecutive OrderMXIDs. Their
    // "MXType:BillItemID" sequence must equal the bill's lines: services, then goods, then others,
    // each by BillItemID.
    for (const auto& [itemId, billId] : list) {
        db::Query mx(conn(),
                     QStringLiteral("SELECT OrderMXID, MXType, BillItemID FROM AccountMX WHERE CompID = :C "
                                    "AND OrderItemID = :I ORDER BY OrderMXID"));
        mx.bind(QStringLiteral("C"), kComp).bind(QStringLiteral("I"), itemId).exec();
        QStringList got;
        qint64 previous = 0;
        while (mx.next()) {
            const qint64 id = mx.value(0).toLongLong();
            // previous is 0 only before the first row, so the first ID sets the start of the
            // block.
            if (previous) {
                EXPECT_EQ(previous + 1, id) << "ledger rows of item " << itemId << " are not one block";
            }
            previous = id;
            got << mx.value(1).toString() + QLatin1Char(':') + mx.value(2).toString();
        }
        // The bill's lines in the fixed order.
        db::Query lines(
            conn(),
            QStringLiteral("SELECT '项目' || ':' || CAST(BillItemID AS varchar(20)), 0 AS R, BillItemID "
                           "FROM SettleService WHERE CompID = :C AND BillID = :B UNION ALL "
                           "SELECT '商品' || ':' || CAST(BillItemID AS varchar(20)), 1, BillItemID FROM "
                           "SettleInv WHERE CompID = :C AND BillID = :B UNION ALL SELECT '附加费用' || ':' "
                           "|| CAST(BillItemID AS varchar(20)), 2, BillItemID FROM SettleOther WHERE "
                           "CompID = :C AND BillID = :B ORDER BY 2, 3"));
        lines.bind(QStringLiteral("C"), kComp).bind(QStringLiteral("B"), billId).exec();
        QStringList want;
        while (lines.next())
            want << lines.value(0).toString();
        EXPECT_EQ(want, got) << "ledger rows of voucher item " << itemId;
    }
}

// For each goods line of the bill, the sum of CKAmount is taken over stock items whose order's
// IndentNumber is the bill number and whose IndentItemID is the line. A line with IsComplete 'Y'
// must have issued exactly its AMount; any other line, including a null flag, must have issued
// nothing.
void WorkshopFixture::expectIssueFlagsMatchStock(qint64 billId) {
    db::Query q(
        conn(),
        QStringLiteral("SELECT l.BillItemID, l.AMount, COALESCE(l.IsComplete, 'N'), (SELECT "
                       "COALESCE(SUM(i.CKAmount), 0) FROM StockOrderItem i JOIN StockOrder o ON o.CompID = "
                       "i.CompID AND o.StockOrderID = i.StockOrderID WHERE i.CompID = l.CompID AND "
                       "o.IndentNumber = b.BillNumber AND i.IndentItemID = l.BillItemID) FROM SettleInv l "
                       "JOIN SettleBill b ON b.CompID = l.CompID AND b.BillID = l.BillID WHERE l.CompID = :C "
                       "AND l.BillID = :B"));
    q.bind(QStringLiteral("C"), kComp).bind(QStringLiteral("B"), billId).exec();
    while (q.next()) {
        const double issued = q.value(3).toDouble();
        if (q.value(2).toString() == QLatin1String("Y")) {
            EXPECT_DOUBLE_EQ(q.value(1).toDouble(), issued) << "line " << q.value(0).toLongLong();
        } else {
            EXPECT_DOUBLE_EQ(0, issued) << "line " << q.value(0).toLongLong();
        }
    }
}

// For each NewID counter, the highest IDValue must equal the highest ID in the column it hands out
// for kComp. Both default to 0, so an unused counter with an empty table passes.
void WorkshopFixture::expectCountersCoverIDs() {
    const std::vector<std::pair<const char*, const char*>> ids{
        {"SettleBill", "SettleBill.BillID"},
        {"SettleServiceItem", "SettleService.BillItemID"},
        {"SettleInvItem", "SettleInv.BillItemID"},
        {"SettleOther", "SettleOther.BillItemID"},
        {"AccountOrder", "AccountOrder.OrderID"},
        {"AccountOrderItem", "AccountOrderItem.OrderItemID"},
        {"AccountMX", "AccountMX.OrderMXID"},
        {"StockOrder", "StockOrder.StockOrderID"},
        {"StockOrderItem", "StockOrderItem.StockOrderItemID"},
        {"IntegralOrder", "IntegralOrder.OrderID"}};
    for (const auto& [counter, column] : ids) {
        const QString col = QString::fromLatin1(column);
        const QString table = col.section(QLatin1Char('.'), 0, 0);
        const qint64 highest = scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2 WHERE CompID = :C")
                                          .arg(col.section(QLatin1Char('.'), 1), table),
                                      {{QStringLiteral("C"), kComp}})
                                   .toLongLong();
        const qint64 value =
            scalar(QStringLiteral("SELECT COALESCE(MAX(IDValue), 0) FROM NewID WHERE CompID = :C "
                                  "AND IDName = :N"),
                   {{QStringLiteral("C"), kComp}, {QStringLiteral("N"), QString::fromLatin1(counter)}})
                .toLongLong();
        EXPECT_EQ(highest, value) << "counter " << counter;
    }
}

// Voucher amounts are grouped by account type and the three pay types. Each group's sums must be 0
// to the cent, so every voucher for the bill is offset by another in the same group.
void WorkshopFixture::expectMoneyNetsToZero(qint64 billId, bool ledgerCost) {
    db::Query q(conn(),
                QStringLiteral("SELECT o.AccountType, SUM(o.PayNumber1), SUM(o.PayNumber2), "
                               "SUM(o.PayNumber3), SUM(i.SettleSum) FROM AccountOrder o JOIN "
                               "AccountOrderItem i ON i.CompID = o.CompID AND i.OrderID = o.OrderID WHERE "
                               "o.CompID = :C AND i.BillID = :B GROUP BY o.AccountType, o.PayType1, "
                               "o.PayType2, o.PayType3"));
    q.bind(QStringLiteral("C"), kComp).bind(QStringLiteral("B"), billId).exec();
    while (q.next())
        for (int i = 1; i <= 4; ++i)
            EXPECT_TRUE(cents(0, q.value(i).toDouble()))
                << q.value(0).toString().toStdString() << " column " << i;
    // The ledger nets to nothing as well.
    for (const char* c : {"iMoney", "iPaidMoney", "Amount", "iCost", "Bonus"}) {
        // With ledgerCost false, only the ledger's money, paid and amount columns must net to 0,
        // and iCost and Bonus are not checked.
        if (!ledgerCost && (qstrcmp(c, "iCost") == 0 || qstrcmp(c, "Bonus") == 0))
            continue;
        EXPECT_TRUE(
            cents(0, number(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM AccountMX WHERE CompID = :C "
                                           "AND BillID = :B")
                                .arg(QString::fromLatin1(c)),
                            {{QStringLiteral("C"), kComp}, {QStringLiteral("B"), billId}})))
            << c;
    }
}

// The reversing bill's header totals must be the negatives of the original's, and each line table
// must hold as many lines for one bill as for the other.
void WorkshopFixture::expectWriteOffNegates(qint64 billId, qint64 redBillId) {
    const QVariantMap p{
        {QStringLiteral("C"), kComp}, {QStringLiteral("B"), billId}, {QStringLiteral("W"), redBillId}};
    for (const char* c : {"TotalMoney", "PaidMoney", "TotalCost", "BonusSum"})
        EXPECT_TRUE(cents(billColumn(billId, QString::fromLatin1(c)).toDouble(),
                          -billColumn(redBillId, QString::fromLatin1(c)).toDouble()))
            << c;
    const std::vector<std::pair<const char*, std::vector<const char*>>> tables{
        {"SettleService", {"iMoney", "iPaidMoney", "Cost", "Bonus"}},
        {"SettleInv", {"AMount", "iMoney", "iPaidMoney", "iCost", "Bonus"}},
        {"SettleOther", {"AMount", "iMoney", "iPaidMoney", "iCost", "Bonus"}}};
    for (const auto& [table, columns] : tables) {
        EXPECT_EQ(count(QString::fromLatin1(table), QStringLiteral("CompID = :C AND BillID = :B"), p),
                  count(QString::fromLatin1(table), QStringLiteral("CompID = :C AND BillID = :W"), p))
            << table;
        // Each reversing line is joined to its original through OldBillItemID. Any column pair
        // whose sum is at least half a cent away from 0 is counted, with nulls as 0, and the count
        // must be 0.
        for (const char* c : columns)
            EXPECT_EQ(0, count(QStringLiteral("%1 r JOIN %1 o ON o.CompID = r.CompID AND o.BillItemID = "
                                              "r.OldBillItemID")
                                   .arg(QString::fromLatin1(table)),
                               QStringLiteral("r.CompID = :C AND r.BillID = :W AND o.BillID = :B AND "
                                              "ABS(COALESCE(r.%1, 0) + COALESCE(o.%1, 0)) >= 0.005")
                                   .arg(QString::fromLatin1(c)),
                               p))
                << table << "." << c;
    }
}

// Runs the four checks that need at most a bill ID; money netting and write-off need extra
// arguments and are called separately.
void WorkshopFixture::expectAllInvariants(qint64 billId) {
    expectTotalsMatchLines(billId);
    expectVouchersConsistent();
    expectIssueFlagsMatchStock(billId);
    expectCountersCoverIDs();
}
