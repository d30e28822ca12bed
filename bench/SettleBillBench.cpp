// The payment of a 20-line walk-in settle bill (voucher, its item, 20 ledger lines, the stock issue
// of ten goods with the stock kept by the database, the bill's new state) against a bare script
// that writes the same rows in the same way in one transaction.
#include "SettleBillBench.h"

#include "BenchSql.h"
#include "Connection.h"
#include "PublicUtils.h"
#include "Query.h"
#include "SettleBillPostings.h"
#include "Transaction.h"

namespace {

constexpr int kComp = 1;

using bench::exec;
// The shop with its two depots, the client's vehicle, the adviser, the item and the ten goods the bills
// name, and the goods in stock.
void seed(db::Connection& conn) {
    db::Transaction tx(conn);
    exec(conn, "INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (1, 1, '一库'), (1, 2, '二库')");
    exec(conn,
         "INSERT INTO Dept (CompID, DeptID, DeptName, DepotID, IsShop) VALUES (1, 'D01', '总店', 1, 'Y')");
    exec(conn, "INSERT INTO Client (CompID, ClientID, ClientName) VALUES (1, 1, '王五')");
    exec(conn,
         "INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID) VALUES (1, 1, '京A00001', 1)");
    exec(conn, "INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME) VALUES (1, 'P01', '李四')");
    exec(conn, "INSERT INTO Service (CompID, ServiceID, ServiceName) VALUES (1, 'S1', '洗车')");
    for (int g = 0; g < 10; ++g)
        exec(conn, "INSERT INTO Inventory (CompID, InvCode, InvName) VALUES (1, :Inv, :Inv)",
             {{"Inv", QStringLiteral("G%1").arg(g)}});
    // The same stock in two depots: the postings issue from depot 1, the bare script from depot 2, so
    // that each depot's documents follow one another in the order the stock upkeep applies them (the
    // bare script's numbers are far above the posting's).
    for (int depot : {1, 2}) {
        const qint64 order = 900000 + depot * 100;
        exec(conn,
             R"(INSERT INTO StockOrder (CompID, StockOrderID, StockOrderDate, DepotID, StockOrderType,
                     State)
                 VALUES (1, :O, '2024-01-01 00:00:00', :D, '其它入库', '入帐'))",
             {{"O", order}, {"D", depot}});
        for (int g = 0; g < 10; ++g)
            exec(conn,
                 R"(INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode, RKAmount,
                         RKNoTaxTotalSum)
                     VALUES (1, :I, :O, :Inv, 100000, 2000000))",
                 {{"I", order + g}, {"O", order}, {"Inv", QStringLiteral("G%1").arg(g)}});
    }
    tx.commit();
}

// A bill in "在制" with ten service and ten goods lines.
void makeBill(db::Connection& conn, qint64 bill) {
    db::Transaction tx(conn);
    exec(conn,
         R"(INSERT INTO SettleBill (CompID, BillID, BillNumber, BillDate, PersonID, SellDeptID, SettleDeptID,
                DepotID, VehicleID, BillStyle, SettleStyle, TotalMoney, PaidMoney, PaidDate, TotalCost,
                BonusSum, BillState, IsCensor, IsCancel)
            VALUES (1, :B, :N, '2024-01-05 00:00:00', 'P01', 'D01', 'D01', 1, 1, '装饰结算', '现款结算', 1500, 1500,
                '2024-01-05 00:00:00', 300, 20, '在制', 'N', 'N'))",
         {{"B", bill}, {"N", QStringLiteral("JS-20240105-%1").arg(bill, 4, 10, QLatin1Char('0'))}});
    for (int i = 0; i < 10; ++i) {
        exec(conn,
             R"(INSERT INTO SettleService (CompID, BillItemID, BillID, ServiceID, Price, Agio, iMoney,
                     iPaidMoney, Cost, Bonus, SettleType)
                 VALUES (1, :I, :B, 'S1', 100, 1, 100, 100, 10, 1, '自付'))",
             {{"I", bill * 100 + i}, {"B", bill}});
        exec(conn,
             R"(INSERT INTO SettleInv (CompID, BillItemID, BillID, InvCode, AMount, InvPrice, Agio, iMoney,
                     iPaidMoney, iCostPrice, iCost, Bonus, SettleType, IsComplete)
                 VALUES (1, :I, :B, :Inv, 1, 50, 1, 50, 50, 20, 20, 1, '自付', 'N'))",
             {{"I", bill * 100 + i}, {"B", bill}, {"Inv", QStringLiteral("G%1").arg(i)}});
    }
    tx.commit();
}

} // namespace

// The rows the posting writes, written as a careful hand-written script would: each statement prepared
// once and run for every bill, the ledger and the stock lines each in one statement from the bill's
// lines, the stock lines before their posted header (the stock upkeep then runs once per goods item,
// as it does for the posting), the bill's change guarded by its state. Fixed numbers instead of the
// posting's counters.
struct SettleBillBench::BareScript {
    explicit BareScript(db::Connection& conn)
        : conn(conn),
          voucher(conn,
                  R"(INSERT INTO AccountOrder (CompID, OrderID, OrderNumber, OrderDate, DeptID, OrderState,
                      AccountType, PayType1, PayNumber1, PayNumberSum, VipCardID, ClientID, VehicleID,
                      IsCensor, Censor, CheckOutDate, Accounter, AccountDate, Summary, Memo, Creator,
                      CreateTime, Updater, UpdateTime)
                  VALUES (1, :O, 'SK', :T, 'D01', '入帐', '应收收款', '现金', 1500, 1500, 0, 1, 1, 'Y', 'u', :T,
                      'u', :T, 's', 'm', 'u', :T, 'u', :T))"),
          voucherItem(conn,
                      R"(INSERT INTO AccountOrderItem (CompID, OrderItemID, OrderID, BillID, BillType,
                              TotalSum, HaveSum, RemainSum, BalanceSum, SettleSum, IsCompleted, Memo,
                              Creator, CreateTime, Updater, UpdateTime)
                          VALUES (1, :O, :O, :B, '装饰结算', 1500, 1500, 0, 0, 1500, 'Y', '应收收款', 'u', :T, 'u',
                              :T))"),
          ledger(conn,
                 R"(INSERT INTO AccountMX (CompID, OrderMXID, OrderID, OrderItemID, BillID, BillNumber,
                      BillItemID, BillStyle, SettleStyle, BillState, TotalMoney, PaidMoney, TotalCost,
                      BonusSum, MXType, ServiceID, InvCode, Amount, Price, iMoney, iPaidMoney, Agio,
                      SettleType, iCost, Bonus)
                  SELECT b.CompID, :O * 100 + ROW_NUMBER() OVER (ORDER BY l.R, l.BillItemID), :O, :O,
                      b.BillID, b.BillNumber, l.BillItemID, b.BillStyle, b.SettleStyle, '收讫', b.TotalMoney,
                      b.PaidMoney, b.TotalCost, b.BonusSum, l.MXType, l.ServiceID, l.InvCode, l.Amount,
                      l.Price, l.iMoney, l.iPaidMoney, l.Agio, l.SettleType, l.iCost, l.Bonus
                  FROM SettleBill b
                  JOIN (SELECT 0 AS R, BillID, BillItemID, '项目' AS MXType, ServiceID, NULL AS InvCode,
                      1 AS Amount, Price, iMoney, iPaidMoney, Agio, SettleType, Cost AS iCost, Bonus
                      FROM SettleService
                      WHERE CompID = 1 AND BillID = :B
                      UNION ALL SELECT 1, BillID, BillItemID, '商品', NULL, InvCode, AMount, InvPrice, iMoney,
                          iPaidMoney, Agio, SettleType, iCost, Bonus
                      FROM SettleInv
                      WHERE CompID = 1 AND BillID = :B) l ON l.BillID = b.BillID
                  WHERE b.CompID = 1 AND b.BillID = :B)"),
          stockLines(conn,
                     R"(INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode,
                             CKAmount, NoTaxPrice, CKNoTaxTotalSum, CostSum, IndentNumber, IndentItemID)
                         SELECT l.CompID, :O * 100 + ROW_NUMBER() OVER (ORDER BY l.BillItemID), :O,
                             l.InvCode, l.AMount, COALESCE(s.ActualCost, 0),
                             l.AMount * COALESCE(s.ActualCost, 0), l.AMount * COALESCE(s.ActualCost, 0),
                             'JS', l.BillItemID
                         FROM SettleInv l
                         LEFT JOIN StockSum s ON s.CompID = l.CompID AND s.DepotID = 2
                             AND s.InvCode = l.InvCode
                         WHERE l.CompID = 1 AND l.BillID = :B AND COALESCE(l.IsComplete, 'N') <> 'Y')"),
          stockHead(conn,
                    R"(INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate,
                            DeptID, DepotID, StockOrderType, Style, State, IndentNumber, TotalSum,
                            SettleDate, Creator, CreateTime)
                        VALUES (1, :O, 'XC', :T, 'D01', 2, '装饰结算', '装饰结算', '入帐', 'JS', 200, :T, 'u', :T))"),
          issued(conn, R"(UPDATE SettleInv SET IsComplete = 'Y'
              WHERE CompID = 1 AND BillID = :B AND COALESCE(IsComplete, 'N') <> 'Y')"),
          bill(conn, R"(UPDATE SettleBill SET BillState = '收讫', Accounter = 'u', AccountDate = :T
              WHERE CompID = 1 AND BillID = :B AND BillState = '在制')") {}

    void Run(qint64 billId, qint64 id) {
        const QDateTime t(QDate(2024, 1, 5), QTime(10, 0));
        db::Transaction tx(conn);
        voucher.bind("O", id).bind("T", t).exec();
        voucherItem.bind("O", id).bind("B", billId).bind("T", t).exec();
        ledger.bind("O", id).bind("B", billId).exec();
        stockLines.bind("O", id).bind("B", billId).exec();
        stockHead.bind("O", id).bind("T", t).exec();
        issued.bind("B", billId).exec();
        bill.bind("B", billId).bind("T", t).exec();
        if (bill.numRowsAffected() != 1)
            throw db::Error(QStringLiteral("bare script: the bill was not in work"));
        tx.commit();
    }

    db::Connection& conn;
    db::Query voucher, voucherItem, ledger, stockLines, stockHead, issued, bill;
};

SettleBillBench::SettleBillBench(db::Connection& conn)
    : m_conn(conn), m_bareScript(std::make_unique<BareScript>(conn)) {
    seed(conn);
}

SettleBillBench::~SettleBillBench() = default;

void SettleBillBench::Prepare() {
    m_posted.clear();
    m_bare.clear();
    for (int i = 0; i < kBills; ++i) {
        makeBill(m_conn, ++m_lastPosted);
        makeBill(m_conn, ++m_lastBare);
        m_posted.push_back(m_lastPosted);
        m_bare.push_back(m_lastBare);
    }
}

void SettleBillBench::Post() {
    TSettleBillUser user;
    user.CompID = kComp;
    user.UserName = QStringLiteral("张三");
    TPaymentInfo cash;
    cash.PayType1 = QStringLiteral("现金");
    cash.PayNumber1 = 1500;
    cash.Confirmed = true;
    const QDateTime now(QDate(2024, 1, 5), QTime(10, 0));
    for (qint64 b : m_posted)
        if (!PaySettleBill(m_conn, user, b, cash, false, now).Done)
            ++m_failed;
}

void SettleBillBench::Bare() {
    for (qint64 b : m_bare)
        m_bareScript->Run(b, 500000 + b);
}
