/*
 * Runs the daily turnover report in three steps inside one transaction and one scratch run.
 * FillTurnoverBills copies the settle bills named by the period's events into V_SettleBill,
 * together with their card, client and line text. FillTurnoverEvents writes the five kinds of
 * events into V_BillMX and reads each receipt's bill columns from that scratch copy.
 * TurnoverResult builds the statement that reads V_BillMX back as detail rows followed by summary
 * blocks. TurnoverRun carries the connection, options, parameters and the SQL for the run's TempID
 * and stamp through the steps, which must run in this order.
 */
#include "DailyTurnoverReport.h"

#include "CardSaleAmounts.h"
#include "Connection.h"
#include "Query.h"
#include "ScratchRun.h"
#include "StateWords.h"
#include "Transaction.h"

namespace {

// Rows written to these tables carry the run's TempID, and every read of them below filters on
// CompID and TempID.
const QString kBills = QStringLiteral("V_SettleBill");
const QString kEvents = QStringLiteral("V_BillMX");

// The bill's lines as one text: "name(amount元)+" per line of one table. The amount is what the line
// was paid, iPaidMoney: the part drawn from a stored-value card (iJEKPaidMoney) is within it.
QString lineText(const db::Dialect& d, const QString& table, const QString& nameSql, const QString& join) {
    // The subquery is correlated to the outer alias B, so it only works inside a query over
    // SettleBill B. stringAgg gets an empty separator because every item already ends in '+', so
    // two lines give "A(…元)+B(…元)+". COALESCE turns a bill with no such lines into '', which keeps
    // the caller's || chain from becoming NULL.
    return QStringLiteral("COALESCE((SELECT ") +
           d.stringAgg(nameSql + QStringLiteral(" || '(' || ") +
                           d.numberText(QStringLiteral("COALESCE(L.iPaidMoney, 0)")) +
                           QStringLiteral(" || '元)+'"),
                       QString()) +
           QStringLiteral(" FROM ") + table + QStringLiteral(" L ") + join +
           QStringLiteral(" WHERE L.CompID = B.CompID AND L.BillID = B.BillID), '')");
}

// What every step of a daily-turnover run needs: its connection, filter and parameters.
struct TurnoverRun {
    db::Connection& conn;
    const DailyTurnoverOptions& o;
    // These parameters are shared by the steps. FillTurnoverBills hands this map itself to the
    // filter calls, while FillTurnoverEvents hands them a copy.
    QVariantMap p;
    // These two fields hold SQL text, not values: the dialect's casts of :TempID and :Stamp. They
    // are spliced into the INSERT select lists so every scratch row carries the run's id and
    // stamp.
    QString tempId;
    QString stamp;
};

// The five kinds of events, one column list.
const QString kTurnoverBillCols =
    QStringLiteral("S.BillNumber, S.BillDate, %1 AS OrderDate, %2 AS SellDeptID, S.PersonID, S.ClientSource, "
                   "S.VehicleID, S.VipCardID, S.CardNumber, S.CardType, S.CardName, S.CardDate, S.ClientID, "
                   "S.ClientNumber, S.ClientName, S.BillDetail, S.TotalMoney");
// This list has the same columns, in the same order, as kTurnoverBillCols, so bill and card events
// can share one UNION ALL. The placeholders are %1 OrderDate, %2 shop, %3 person, %4 detail and %5
// total. BillNumber is NULL because card events have no bill, and the client columns come from the
// card's client C.
const QString kTurnoverCardCols =
    QStringLiteral("CAST(NULL AS varchar(20)) AS BillNumber, K.CardDate AS BillDate, %1 AS OrderDate, %2 AS "
                   "SellDeptID, %3 AS PersonID, C.ClientSource, K.VehicleID, K.CardID AS VipCardID, "
                   "K.CardNumber, K.CardType, K.CardName, K.CardDate, K.ClientID, C.ClientNumber, "
                   "C.ClientName, %4 AS BillDetail, %5 AS TotalMoney");
// PayNumber n is ReceiptItemShare(n), this item's share of the receipt's nth payment. The payment
// types are taken from the receipt O.
QString TurnoverReceiptPay() {
    return QStringLiteral("O.PayType1, O.PayType2, O.PayType3, ") + ReceiptItemShare(1) +
           QStringLiteral(" AS PayNumber1, ") + ReceiptItemShare(2) + QStringLiteral(" AS PayNumber2, ") +
           ReceiptItemShare(3) + QStringLiteral(" AS PayNumber3, ");
}
// This is used for events that have no receipt, such as bills and cards put on account. Their
// payment types are NULL and their amounts are zero, so the payment-method block skips them while
// the sums stay numeric.
const QString kTurnoverNoPay =
    QStringLiteral("CAST(NULL AS varchar(20)) AS PayType1, CAST(NULL AS varchar(20)) AS "
                   "PayType2, CAST(NULL AS varchar(20)) AS PayType3, 0 AS PayNumber1, 0 AS "
                   "PayNumber2, 0 AS PayNumber3, ");
// This is the stored-value-card part of a receipt item. It is taken from the item first and falls
// back to the receipt's own JEKPaidMoney.
const QString kTurnoverCardPart = QStringLiteral("COALESCE(I.JEKPaidMoney, O.JEKPaidMoney, 0)");
const QString kTurnoverReceiptItems = QStringLiteral(
    "FROM AccountOrder O JOIN AccountOrderItem I ON I.CompID = O.CompID AND I.OrderID = O.OrderID ");
// This is a LEFT JOIN to the run's scratch copy of the bill. A receipt whose bill
// FillTurnoverBills did not copy still yields its row, with NULL bill columns.
const QString kTurnoverScratchBill = QStringLiteral(
    R"(LEFT JOIN V_SettleBill S ON S.CompID = I.CompID AND S.TempID = :TempID AND S.BillID = I.BillID )");
// %1 is the alias that holds the card id and %2 its column. Both joins are LEFT, so an event keeps
// its row when its card or client is missing.
const QString kTurnoverCardOf = QStringLiteral(
    R"(LEFT JOIN VipCard K ON K.CompID = %1.CompID AND K.CardID = %1.%2
        LEFT JOIN Client C ON C.CompID = K.CompID AND C.ClientID = K.ClientID )");

// The settle bills that events of the period name: receipts of the period in the shops, and
// bills put on account in the period. Bills sold after the period's end or in other shops stay
// out, so their receipts show without the bill's columns.
void FillTurnoverBills(TurnoverRun& run) {
    const db::Dialect& d = run.conn.dialect();
    const ReportFilter& f = run.o.Filter;
    QVariantMap& p = run.p;
    // These are the bills of decoration and consumption receipts dated in the period and taken in
    // the chosen shops. The receipt's date and shop decide here, not the bill's.
    const QString receiptsOfPeriod = QStringLiteral(R"(SELECT I.BillID
            FROM AccountOrder O
            JOIN AccountOrderItem I ON I.CompID = O.CompID AND I.OrderID = O.OrderID
            WHERE O.CompID = :CompID AND I.BillType IN ('装饰结算', '消费结算'))") +
                                     f.Period(QStringLiteral("O.OrderDate"), p) +
                                     f.ShopIn(QStringLiteral("O.DeptID"), p);
    // These are on-account bills, picked by the date they were put on account (PaidDate) and by
    // their selling shop.
    const QString onAccountOfPeriod =
        QStringLiteral(
            "SELECT A.BillID FROM SettleBill A WHERE A.CompID = :CompID AND A.BillState = :OnAccount") +
        f.Period(QStringLiteral("A.PaidDate"), p) + f.ShopIn(QStringLiteral("A.SellDeptID"), p);
    // The text lists services, then goods, then other lines. Each part is already '' when the bill
    // has none of that kind.
    const QString detail =
        lineText(d, QStringLiteral("SettleService"), QStringLiteral("S.ServiceName"),
                 QStringLiteral("LEFT JOIN Service S ON S.CompID = L.CompID AND S.ServiceID = L.ServiceID")) +
        QStringLiteral(" || ") +
        lineText(d, QStringLiteral("SettleInv"), QStringLiteral("G.InvName"),
                 QStringLiteral("LEFT JOIN Inventory G ON G.CompID = L.CompID AND G.InvCode = L.InvCode")) +
        QStringLiteral(" || ") +
        lineText(d, QStringLiteral("SettleOther"), QStringLiteral("L.OtherService"), {});
    // UNION, not UNION ALL, so a bill that was both received and put on account in the period is
    // copied only once; a second copy would repeat every receipt joined to it. Only the period's
    // end bounds BillDate, so a bill sold before the period but received in it is still kept. The
    // client is read through the bill's vehicle (V.ClientID), while the card columns come from the
    // bill's VipCardID.
    ExecReportStep(
        run.conn,
        QStringLiteral(R"(INSERT INTO V_SettleBill (CompID, TempID, TimeStamp, BillID, BillNumber, BillDate,
                PaidDate, SellDeptID, PersonID, Accounter, BillState, ClientSource, VehicleID, VipCardID,
                CardNumber, CardType, CardName, CardDate, ClientID, ClientName, ClientNumber, TotalMoney,
                BillDetail)
            SELECT B.CompID, )") +
            run.tempId + QStringLiteral(", ") + run.stamp +
            QStringLiteral(
                ", B.BillID, B.BillNumber, B.BillDate, B.PaidDate, B.SellDeptID, B.PersonID, B.Accounter, "
                "B.BillState, B.ClientSource, B.VehicleID, B.VipCardID, K.CardNumber, K.CardType, "
                "K.CardName, K.CardDate, V.ClientID, C.ClientName, C.ClientNumber, B.TotalMoney, ") +
            detail +
            // The period's bill IDs drive the read (CROSS JOIN keeps that order on SQLite), so no
            // index on the bill date walks the history before the period.
            QStringLiteral(" FROM (") + receiptsOfPeriod + QStringLiteral(" UNION ") + onAccountOfPeriod +
            QStringLiteral(
                R"() Ids
                    CROSS JOIN SettleBill B
                    LEFT JOIN VipCard K ON K.CompID = B.CompID AND K.CardID = B.VipCardID
                    LEFT JOIN Vehicle V ON V.CompID = B.CompID AND V.VehicleID = B.VehicleID
                    LEFT JOIN Client C ON C.CompID = V.CompID AND C.ClientID = V.ClientID
                    WHERE B.CompID = :CompID AND B.BillID = Ids.BillID)") +
            f.PeriodEnd(QStringLiteral("B.BillDate"), p) + f.ShopIn(QStringLiteral("B.SellDeptID"), p),
        p);
}

// Receipts of settle bills and bills put on account.
QStringList TurnoverBillEvents(const ReportFilter& f, QVariantMap& q) {
    // A receipt event is dated by the receipt and counted for the receipt's shop. PaidMoney is the
    // three payment shares plus the card part. The card part is repeated as JEKPaidMoney so the
    // result can take it out of the money totals again.
    const QString receipts =
        QStringLiteral("SELECT O.CompID, I.BillID, ") +
        kTurnoverBillCols.arg(QStringLiteral("O.OrderDate"), QStringLiteral("O.DeptID")) +
        QStringLiteral(", ") + TurnoverReceiptPay() + ReceiptItemShare(1) + QStringLiteral(" + ") +
        ReceiptItemShare(2) + QStringLiteral(" + ") + ReceiptItemShare(3) + QStringLiteral(" + ") +
        kTurnoverCardPart + QStringLiteral(" AS PaidMoney, O.PayType4, ") + kTurnoverCardPart +
        QStringLiteral(" AS JEKPaidMoney, O.Creator, O.AccountType, '客户消费' AS BusinessType ") +
        kTurnoverReceiptItems + kTurnoverScratchBill +
        QStringLiteral("WHERE O.CompID = :CompID AND I.BillType IN ('装饰结算', '消费结算')") +
        f.Period(QStringLiteral("O.OrderDate"), q) + f.ShopIn(QStringLiteral("O.DeptID"), q);
    // On-account bills are read back from the scratch table, which also holds bills named only by
    // receipts. The period and shop are applied again on PaidDate and SellDeptID, so those
    // receipt-only bills stay out.
    const QString onAccount =
        QStringLiteral("SELECT S.CompID, S.BillID, ") +
        kTurnoverBillCols.arg(QStringLiteral("S.PaidDate"), QStringLiteral("S.SellDeptID")) +
        QStringLiteral(", ") + kTurnoverNoPay +
        QStringLiteral(
            R"(0 AS PaidMoney, CAST(NULL AS varchar(20)) AS PayType4, 0 AS JEKPaidMoney,
                    S.Accounter AS Creator, CAST(NULL AS varchar(10)) AS AccountType, '客户消费' AS BusinessType
                FROM V_SettleBill S
                WHERE S.CompID = :CompID AND S.TempID = :TempID AND S.BillState = :OnAccount)") +
        f.Period(QStringLiteral("S.PaidDate"), q) + f.ShopIn(QStringLiteral("S.SellDeptID"), q);
    return {receipts, onAccount};
}

// Card sales paid or put on account, and card top-ups.
QStringList TurnoverCardEvents(const db::Dialect& d, const ReportFilter& f, QVariantMap& q) {
    // In a card-sale receipt the item's BillID is the card id, which is why kTurnoverCardOf joins
    // VipCard on I.BillID. The card's BusinessMan is the person. No card part is counted, so
    // JEKPaidMoney is 0.
    const QString cardSales =
        QStringLiteral("SELECT O.CompID, I.BillID, ") +
        kTurnoverCardCols.arg(QStringLiteral("O.OrderDate"), QStringLiteral("O.DeptID"),
                              QStringLiteral("K.BusinessMan"), QStringLiteral("K.CardName"),
                              CardSaleTotalSql(QStringLiteral("K"))) +
        QStringLiteral(", ") + TurnoverReceiptPay() + ReceiptItemShare(1) + QStringLiteral(" + ") +
        ReceiptItemShare(2) + QStringLiteral(" + ") + ReceiptItemShare(3) +
        QStringLiteral(" AS PaidMoney, CAST(NULL AS varchar(20)) AS PayType4, 0 AS JEKPaidMoney, O.Creator, "
                       "O.AccountType, '客户办卡' AS BusinessType ") +
        kTurnoverReceiptItems + kTurnoverCardOf.arg(QStringLiteral("I"), QStringLiteral("BillID")) +
        QStringLiteral("WHERE O.CompID = :CompID AND I.BillType = '发卡结算'") +
        f.Period(QStringLiteral("O.OrderDate"), q) + f.ShopIn(QStringLiteral("O.DeptID"), q);
    // Cards put on account are dated by the day of BalanceDate and belong to the card's Sector.
    // BillID carries the card id so every event has an id in the same column.
    const QString cardsOnAccount =
        QStringLiteral("SELECT K.CompID, K.CardID AS BillID, ") +
        kTurnoverCardCols.arg(d.dayOf(QStringLiteral("K.BalanceDate")), QStringLiteral("K.Sector"),
                              QStringLiteral("K.BusinessMan"), QStringLiteral("K.CardName"),
                              CardSaleTotalSql(QStringLiteral("K"))) +
        QStringLiteral(", ") + kTurnoverNoPay +
        QStringLiteral(
            R"(0 AS PaidMoney, CAST(NULL AS varchar(20)) AS PayType4, 0 AS JEKPaidMoney,
                    K.Accounter AS Creator, CAST(NULL AS varchar(10)) AS AccountType, '客户办卡' AS BusinessType
                FROM VipCard K
                LEFT JOIN Client C ON C.CompID = K.CompID AND C.ClientID = K.ClientID
                WHERE K.CompID = :CompID AND K.CardState = :OnAccount)") +
        f.Period(QStringLiteral("K.BalanceDate"), q) + f.ShopIn(QStringLiteral("K.Sector"), q);
    // The receipts of the period's top-ups, summed per top-up (each item's share).
    const QString topUpsOfPeriod =
        QStringLiteral("SELECT T.FillCardID FROM FillCard T WHERE T.CompID = :CompID") +
        f.Period(QStringLiteral("T.FillDate"), q) + f.ShopIn(QStringLiteral("T.DeptID"), q);
    // This gives one row per top-up and receipt payment set, with the item shares summed. Limiting
    // I.BillID to the period's top-ups keeps the receipt scan to those top-ups.
    const QString topUpReceipts =
        QStringLiteral("SELECT O.CompID, I.BillID, O.AccountType, O.PayType1, O.PayType2, O.PayType3, SUM(") +
        ReceiptItemShare(1) + QStringLiteral(") AS PayNumber1, SUM(") + ReceiptItemShare(2) +
        QStringLiteral(") AS PayNumber2, SUM(") + ReceiptItemShare(3) + QStringLiteral(") AS PayNumber3 ") +
        kTurnoverReceiptItems +
        QStringLiteral("WHERE O.CompID = :CompID AND I.BillType = '充值结算' AND I.BillID IN (") +
        topUpsOfPeriod +
        QStringLiteral(") GROUP BY O.CompID, I.BillID, O.AccountType, O.PayType1, O.PayType2, O.PayType3");
    // Every top-up of the period shows, with its receipt's payment set when one matches. When none
    // matches, the LEFT JOIN and COALESCE give NULL types and zero amounts. PaidMoney is the
    // top-up's PaySum, not the sum of its shares.
    const QString topUps =
        QStringLiteral("SELECT F.CompID, F.FillCardID AS BillID, ") +
        kTurnoverCardCols.arg(QStringLiteral("F.FillDate"), QStringLiteral("F.DeptID"),
                              QStringLiteral("F.PersonID"), QStringLiteral("'会员充值'"),
                              QStringLiteral("F.FillSum")) +
        QStringLiteral(
            R"(, R.PayType1, R.PayType2, R.PayType3, COALESCE(R.PayNumber1, 0) AS PayNumber1,
                    COALESCE(R.PayNumber2, 0) AS PayNumber2, COALESCE(R.PayNumber3, 0) AS PayNumber3,
                    F.PaySum AS PaidMoney, CAST(NULL AS varchar(20)) AS PayType4, 0 AS JEKPaidMoney,
                    F.Creator, R.AccountType, '客户充值' AS BusinessType
                FROM FillCard F )") +
        kTurnoverCardOf.arg(QStringLiteral("F"), QStringLiteral("CardID")) + QStringLiteral("LEFT JOIN (") +
        topUpReceipts +
        QStringLiteral(") R ON R.CompID = F.CompID AND R.BillID = F.FillCardID WHERE F.CompID = :CompID") +
        f.Period(QStringLiteral("F.FillDate"), q) + f.ShopIn(QStringLiteral("F.DeptID"), q);
    return {cardSales, cardsOnAccount, topUps};
}

// The five kinds of events with their vehicle, shop and person.
void FillTurnoverEvents(TurnoverRun& run) {
    const ReportFilter& f = run.o.Filter;
    // This is a copy, so whatever the event conditions add to q stays out of run.p.
    QVariantMap q = run.p;
    QStringList events = TurnoverBillEvents(f, q);
    events += TurnoverCardEvents(run.conn.dialect(), f, q);
    // One list serves as both the INSERT's target columns and the SELECT's source columns, so the
    // two sides cannot drift apart. Creator is stored separately, as Accounter.
    static const QString kEventCols =
        QStringLiteral("BillID, BillNumber, BillDate, OrderDate, SellDeptID, PersonID, ClientSource, "
                       "VehicleID, VehicleNumber, VehicleStyle, VipCardID, CardNumber, CardType, "
                       "CardName, CardDate, ClientID, ClientNumber, ClientName, BillDetail, TotalMoney, "
                       "PayType1, PayType2, PayType3, PayNumber1, PayNumber2, PayNumber3, PaidMoney, "
                       "PayType4, JEKPaidMoney, DeptName, PERSON_NAME");
    // The UNION ALL is wrapped once more as Bill so the dialog's condition can name the joined
    // vehicle, shop and person columns. WHERE 1 = 1 gives an appended condition a WHERE to follow.
    ExecReportStep(run.conn,
                   QStringLiteral("INSERT INTO V_BillMX (CompID, TempID, TimeStamp, ") + kEventCols +
                       QStringLiteral(", Accounter, AccountType, BusinessType) SELECT CompID, ") +
                       run.tempId + QStringLiteral(", ") + run.stamp + QStringLiteral(", ") + kEventCols +
                       QStringLiteral(R"(, Creator, AccountType, BusinessType
                FROM (SELECT Bill.*, V.VehicleNumber, V.VehicleStyle, D.DeptName, P.PERSON_NAME
                    FROM ()") +
                       events.join(QStringLiteral(" UNION ALL ")) +
                       QStringLiteral(
                           R"() Bill
                    LEFT JOIN Vehicle V ON V.CompID = Bill.CompID AND V.VehicleID = Bill.VehicleID
                    LEFT JOIN Dept D ON D.CompID = Bill.CompID AND D.DeptID = Bill.SellDeptID
                    LEFT JOIN PERSON P ON P.CompID = Bill.CompID AND P.PERSON_ID = Bill.PersonID) Bill
                    WHERE 1 = 1)") +
                       f.DialogCondition(q),
                   q);
}

// Lines given away on the period's bills.
QString TurnoverGiftLines(const ReportFilter& f, QVariantMap& r) {
    // Selects gift (赠送) service lines on settled and on-account bills, filtered by bill date and
    // selling shop.
    QString lines = QStringLiteral(
        R"(SELECT L.iMoney
            FROM SettleService L
            JOIN SettleBill B ON B.CompID = L.CompID AND B.BillID = L.BillID
            WHERE B.CompID = :CompID AND B.BillState IN (:Settled, :OnAccount) AND L.SettleType = '赠送')");
    lines += f.Period(QStringLiteral("B.BillDate"), r) + f.ShopIn(QStringLiteral("B.SellDeptID"), r);
    // Goods lines are added with UNION ALL, so equal amounts on different lines all count. The
    // filter is appended again because each branch has its own WHERE.
    lines += QStringLiteral(
        R"( UNION ALL SELECT L.iMoney
            FROM SettleInv L
            JOIN SettleBill B ON B.CompID = L.CompID AND B.BillID = L.BillID
            WHERE B.CompID = :CompID AND B.BillState IN (:Settled, :OnAccount) AND L.SettleType = '赠送')");
    lines += f.Period(QStringLiteral("B.BillDate"), r) + f.ShopIn(QStringLiteral("B.SellDeptID"), r);
    return lines;
}

// The period's bills lead (CROSS JOIN keeps that order on SQLite): led by the wash lines, the
// count would read every line the company ever wrote.
QString TurnoverWashCount(const ReportFilter& f, QVariantMap& r) {
    // COUNT(*) without GROUP BY always returns one row, even when it is 0. The wash block in
    // TurnoverResult drops that row when N is 0.
    QString washes = QStringLiteral(
        R"(SELECT COUNT(*) AS N
            FROM SettleBill B
            CROSS JOIN SettleService L
            JOIN Service S ON S.CompID = L.CompID AND S.ServiceID = L.ServiceID
            WHERE L.CompID = B.CompID AND L.BillID = B.BillID AND B.CompID = :CompID
                AND B.BillState IN (:Settled, :OnAccount) AND S.ServiceType = '洗车')");
    washes += f.Period(QStringLiteral("B.BillDate"), r) + f.ShopIn(QStringLiteral("B.SellDeptID"), r);
    return washes;
}

// The result: details and the six summary blocks.
ReportStatement TurnoverResult(const db::Dialect& d, const DailyTurnoverOptions& options) {
    const ReportFilter& f = options.Filter;
    // With TotalsBelow, block(3, …) gets PX 5; without it, PX 4.
    const int detailPx = options.TotalsBelow ? 1 : 7;
    const int firstBlock = options.TotalsBelow ? 2 : 1;
    // This is a fresh parameter map. The result reads the scratch tables by TempID, and the gift
    // and wash queries add their filter parameters here.
    QVariantMap r{{QStringLiteral("CompID"), options.CompID}, {QStringLiteral("TempID"), options.TempID}};
    r.insert(billstate::Params());
    const QString run = QStringLiteral(" WHERE CompID = :CompID AND TempID = :TempID");
    // A summary row: label and value, every other column empty.
    const auto block = [&](int n, const QString& label, const QString& value, const QString& from) {
        // The block row matches the detail SELECT column for column. Eleven NULLs cover BillID
        // through BillDetail, and zeros fill TotalMoney and the three PayNumbers. The value goes
        // in PaidMoney and the label in DeptName, then twelve NULLs cover PERSON_NAME through
        // BillNumber.
        return QStringLiteral(" UNION ALL SELECT %1 AS PX, ").arg(firstBlock + n) +
               d.castBigInt(QStringLiteral(":CompID")) +
               QStringLiteral(
                   ", NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, 0, NULL, "
                   "0, NULL, 0, ") +
               value + QStringLiteral(", ") + label +
               QStringLiteral(", NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL ") +
               from;
    };
    // Money in the totals leaves out the stored-value-card part, which the 金额卡 block reports on
    // its own. For example, a receipt paying 100, of which 20 came from the card, adds 80 here and
    // 20 there.
    const QString money = QStringLiteral("COALESCE(PaidMoney, 0) - COALESCE(JEKPaidMoney, 0)");
    const QString lines = TurnoverGiftLines(f, r);
    const QString washes = TurnoverWashCount(f, r);

    // Payment types are trimmed and cut to 30 characters, so the same type with stray spaces falls
    // into one group.
    const QString payType = QStringLiteral("substr(trim(M.PayType), 1, 30)");
    ReportStatement result;
    // The blocks, in order, are: per payment type from the three PayType/PayNumber pairs with
    // blank types skipped, the overall total, per business type, the 金额卡 part, gifts, and the wash
    // count. Blocks 1, 4 and 5 wrap a one-row aggregate and keep it only WHERE T.N > 0, so an
    // empty run shows no zero rows. The wash count is cast to float because it sits in the money
    // column.
    result.Sql =
        QStringLiteral(
            R"(SELECT %1 AS PX, CompID, BillID, BillDate, OrderDate, CardDate, SellDeptID, PersonID,
                    ClientSource, VehicleID, VehicleNumber, VehicleStyle, BillDetail, TotalMoney, PayType1,
                    PayNumber1, PayType2, PayNumber2, PayType3, PayNumber3, PaidMoney, DeptName,
                    PERSON_NAME, Accounter, AccountType, ClientID, ClientName, ClientNumber, VipCardID,
                    CardNumber, CardType, CardName, BusinessType, BillNumber
                FROM V_BillMX)")
            .arg(detailPx) +
        run +
        block(0, payType, QStringLiteral("SUM(COALESCE(M.Amount, 0))"),
              QStringLiteral("FROM (SELECT PayType1 AS PayType, PayNumber1 AS Amount FROM V_BillMX") + run +
                  QStringLiteral(" UNION ALL SELECT PayType2, PayNumber2 FROM V_BillMX") + run +
                  QStringLiteral(" UNION ALL SELECT PayType3, PayNumber3 FROM V_BillMX") + run +
                  QStringLiteral(") M WHERE trim(COALESCE(M.PayType, '')) <> '' GROUP BY ") + payType) +
        block(1, QStringLiteral("'支付方式总合计'"), QStringLiteral("T.V"),
              QStringLiteral("FROM (SELECT COUNT(*) AS N, SUM(") + money +
                  QStringLiteral(") AS V FROM V_BillMX") + run + QStringLiteral(") T WHERE T.N > 0")) +
        block(2, QStringLiteral("BusinessType"), QStringLiteral("SUM(") + money + QStringLiteral(")"),
              QStringLiteral("FROM V_BillMX") + run + QStringLiteral(" GROUP BY BusinessType")) +
        block(3, QStringLiteral("trim(PayType4) || '消费'"), QStringLiteral("SUM(COALESCE(JEKPaidMoney, 0))"),
              QStringLiteral("FROM V_BillMX") + run +
                  QStringLiteral(" AND PayType4 = '金额卡' GROUP BY PayType4")) +
        block(4, QStringLiteral("'赠送'"), QStringLiteral("T.V"),
              QStringLiteral("FROM (SELECT COUNT(*) AS N, SUM(COALESCE(G.iMoney, 0)) AS V FROM (") + lines +
                  QStringLiteral(") G) T WHERE T.N > 0")) +
        block(5, QStringLiteral("'洗车台数'"), d.castFloat(QStringLiteral("T.N")),
              QStringLiteral("FROM (") + washes + QStringLiteral(") T WHERE T.N > 0")) +
        QStringLiteral(" ORDER BY PX, BillDate, SellDeptID");
    result.Params = r;
    return result;
}

} // namespace

// The ScratchRun covers both tables for the whole function, and open is called before it goes out
// of scope because the result reads V_BillMX. FillTurnoverBills must run before
// FillTurnoverEvents, whose receipts and on-account events read V_SettleBill. The stamp is
// midnight of scratch.Stamp().
static void runDailyTurnover(db::Connection& conn, const DailyTurnoverOptions& options,
                             const std::function<void(const ReportStatement&)>& open) {
    const db::Dialect& d = conn.dialect();
    ScratchRun scratch(conn, options.CompID, options.TempID, {kBills, kEvents});
    TurnoverRun run{conn,
                    options,
                    {{QStringLiteral("CompID"), options.CompID},
                     {QStringLiteral("TempID"), options.TempID},
                     {QStringLiteral("Stamp"), QDateTime(scratch.Stamp(), QTime(0, 0))}},
                    d.castBigInt(QStringLiteral(":TempID")),
                    d.castDateTime(QStringLiteral(":Stamp"))};
    // Adds the bill-state parameters that the steps' conditions use.
    run.p.insert(billstate::Params());
    FillTurnoverBills(run);
    FillTurnoverEvents(run);
    open(TurnoverResult(d, options));
}

// One transaction for the run: its scratch rows are written, read and removed with one commit rather
// than one per step, and a run that fails leaves none.
void RunDailyTurnover(db::Connection& conn, const DailyTurnoverOptions& options,
                      const std::function<void(const ReportStatement&)>& open) {
    // The scratch run lives inside runDailyTurnover, so its cleanup happens before commit is
    // reached here, and the whole run commits together.
    db::Transaction tx(conn);
    runDailyTurnover(conn, options, open);
    tx.commit();
}
