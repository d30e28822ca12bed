// The payment of a 20-line walk-in settle bill (voucher, its item, 20 ledger lines, the stock issue
// of ten goods with the stock kept by the database, the bill's new state) against a bare script
// that makes the same inserts and updates in one transaction.
#include "SettleBillBench.h"

#include "BenchSql.h"
#include "Connection.h"
#include "PublicUtils.h"
#include "Query.h"
#include "SettleBillPostings.h"
#include "db/Transaction.h"

namespace {

constexpr int kSettleBillBenchComp = 1;

using bench::exec;
void seed(db::Connection& conn) {
    db::Transaction tx(conn);
    exec(conn,
         "INSERT INTO Dept (CompID, DeptID, DeptName, DepotID, IsShop) VALUES (1, 'D01', '总店', 1, 'Y')");
    exec(conn,
         "INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID) VALUES (1, 1, '京A00001', 1)");
    exec(conn, "INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME) VALUES (1, 'P01', '李四')");
    // The same stock in two depots: the postings issue from depot 1, the bare script from depot 2, so
    // that each depot's documents follow one another in the order the stock upkeep applies them (the
    // bare script's numbers are far above the posting's).
    for (int depot : {1, 2}) {
        const qint64 order = 900000 + depot * 100;
        exec(conn,
             "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderDate, DepotID, StockOrderType, State) "
             "VALUES (1, :O, '2024-01-01 00:00:00', :D, '其它入库', '入帐')",
             {{"O", order}, {"D", depot}});
        for (int g = 0; g < 10; ++g)
            exec(conn,
                 "INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode, RKAmount, "
                 "RKNoTaxTotalSum) VALUES (1, :I, :O, :Inv, 100000, 2000000)",
                 {{"I", order + g}, {"O", order}, {"Inv", QStringLiteral("G%1").arg(g)}});
    }
    tx.commit();
}

// A bill in "在制" with ten service and ten goods lines.
void makeBill(db::Connection& conn, qint64 bill) {
    db::Transaction tx(conn);
    exec(
        conn,
        "INSERT INTO SettleBill (CompID, BillID, BillNumber, BillDate, PersonID, SellDeptID, SettleDeptID, "
        "DepotID, "
        "VehicleID, BillStyle, SettleStyle, TotalMoney, PaidMoney, PaidDate, TotalCost, BonusSum, BillState, "
        "IsCensor, IsCancel) VALUES (1, :B, :N, '2024-01-05 00:00:00', 'P01', 'D01', 'D01', 1, 1, "
        "'装饰结算', "
        "'现款结算', 1500, 1500, '2024-01-05 00:00:00', 300, 20, '在制', 'N', 'N')",
        {{"B", bill}, {"N", QStringLiteral("JS-20240105-%1").arg(bill, 4, 10, QLatin1Char('0'))}});
    for (int i = 0; i < 10; ++i) {
        exec(conn,
             "INSERT INTO SettleService (CompID, BillItemID, BillID, ServiceID, Price, Agio, iMoney, "
             "iPaidMoney, Cost, "
             "Bonus, SettleType) VALUES (1, :I, :B, 'S1', 100, 1, 100, 100, 10, 1, '自付')",
             {{"I", bill * 100 + i}, {"B", bill}});
        exec(conn,
             "INSERT INTO SettleInv (CompID, BillItemID, BillID, InvCode, AMount, InvPrice, Agio, iMoney, "
             "iPaidMoney, "
             "iCostPrice, iCost, Bonus, SettleType, IsComplete) VALUES (1, :I, :B, :Inv, 1, 50, 1, 50, 50, "
             "20, 20, 1, "
             "'自付', 'N')",
             {{"I", bill * 100 + i}, {"B", bill}, {"Inv", QStringLiteral("G%1").arg(i)}});
    }
    tx.commit();
}

// The same rows as the posting writes, as plain statements.
void bareScript(db::Connection& conn, qint64 bill, qint64 id) {
    db::Transaction tx(conn);
    const QVariantMap p{{"B", bill}, {"O", id}, {"T", QDateTime(QDate(2024, 1, 5), QTime(10, 0))}};
    exec(
        conn,
        "INSERT INTO AccountOrder (CompID, OrderID, OrderNumber, OrderDate, DeptID, OrderState, AccountType, "
        "PayType1, PayNumber1, PayNumberSum, VipCardID, ClientID, VehicleID, IsCensor, Censor, CheckOutDate, "
        "Accounter, AccountDate, Summary, Memo, Creator, CreateTime, Updater, UpdateTime) VALUES (1, :O, "
        "'SK', :T, "
        "'D01', '入帐', '应收收款', '现金', 1500, 1500, 0, 1, 1, 'Y', 'u', :T, 'u', :T, 's', 'm', 'u', :T, "
        "'u', :T)",
        p);
    exec(conn,
         "INSERT INTO AccountOrderItem (CompID, OrderItemID, OrderID, BillID, BillType, TotalSum, HaveSum, "
         "RemainSum, "
         "BalanceSum, SettleSum, IsCompleted, Memo, Creator, CreateTime, Updater, UpdateTime) VALUES (1, :O, "
         ":O, :B, "
         "'装饰结算', 1500, 1500, 0, 0, 1500, 'Y', '应收收款', 'u', :T, 'u', :T)",
         p);
    for (int i = 0; i < 20; ++i)
        exec(conn,
             "INSERT INTO AccountMX (CompID, OrderMXID, OrderID, OrderItemID, BillID, BillNumber, "
             "BillItemID, BillStyle, "
             "SettleStyle, BillState, TotalMoney, PaidMoney, TotalCost, BonusSum, MXType, ServiceID, Amount, "
             "Price, "
             "iMoney, iPaidMoney, Agio, SettleType, iCost, Bonus) VALUES (1, :M, :O, :O, :B, 'JS', :L, "
             "'装饰结算', "
             "'现款结算', '收讫', 1500, 1500, 300, 20, '项目', 'S1', 1, 100, 100, 100, 1, '自付', 10, 1)",
             {{"M", id * 100 + i}, {"O", id}, {"B", bill}, {"L", bill * 100 + i}});
    exec(conn,
         "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate, DeptID, DepotID, "
         "StockOrderType, Style, State, IndentNumber, TotalSum, SettleDate, Creator, CreateTime) VALUES (1, "
         ":O, 'XC', "
         ":T, 'D01', 2, '装饰结算', '装饰结算', '入帐', 'JS', 200, :T, 'u', :T)",
         p);
    for (int i = 0; i < 10; ++i)
        exec(conn,
             "INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode, CKAmount, "
             "NoTaxPrice, "
             "CKNoTaxTotalSum, CostSum, IndentNumber, IndentItemID) VALUES (1, :I, :O, :Inv, 1, 20, 20, 20, "
             "'JS', :L)",
             {{"I", id * 100 + i}, {"O", id}, {"Inv", QStringLiteral("G%1").arg(i)}, {"L", bill * 100 + i}});
    exec(conn, "UPDATE SettleInv SET IsComplete = 'Y' WHERE CompID = 1 AND BillID = :B", p);
    exec(conn,
         "UPDATE SettleBill SET BillState = '收讫', Accounter = 'u', AccountDate = :T WHERE CompID = 1 AND "
         "BillID = :B AND BillState = '在制'",
         p);
    tx.commit();
}

} // namespace

SettleBillBench::SettleBillBench(db::Connection& conn) : m_conn(conn) {
    seed(conn);
}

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
    user.CompID = kSettleBillBenchComp;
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
        bareScript(m_conn, b, 500000 + b);
}
