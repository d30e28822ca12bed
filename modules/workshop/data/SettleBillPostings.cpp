/*
 * Posts settle bills to the database: payment and pre-payment, refund, write-off, audit, reverse
 * audit, suspension and resumption. Each operation loads the bill's header through onCheckedBill,
 * runs its refusal checks, and then opens one posting through RunPosting. Inside it writes
 * vouchers, ledger copies and stock documents, and ends with guardedBillUpdate, which changes the
 * header only if the bill still has the state that was read. Reversals rebuild the bill's money
 * groups from its vouchers and write a negated voucher per group. A TSettleBillSteps value lets
 * another bill family add its lock, checks, voucher fields and card movement to the same path.
 */
#include "SettleBillPostings.h"

#include "Connection.h"
#include "DbError.h"
#include "LineQuantities.h"
#include "PublicUtils.h"
#include "Query.h"
#include "SettleBillRecords.h"
#include "SettleLineRules.h"
#include "StockUtils.h"
#include "VoucherUtils.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

using namespace settlebill;

namespace {

// The bill styles of a family, as a condition on SettleBill.BillStyle (alias prefix given) and its
// bound values.
QString styleCondition(TBillFamily family, const QString& prefix = QString()) {
    // A family that is not matched falls through to the condition covering all three styles.
    switch (family) {
    case TBillFamily::WalkIn:
        return prefix + QStringLiteral("BillStyle = :StyleWalkIn");
    case TBillFamily::Card:
        return prefix + QStringLiteral("BillStyle IN (:StyleItemCard, :StyleValueCard)");
    case TBillFamily::Any:
        break;
    }
    return prefix + QStringLiteral("BillStyle IN (:StyleWalkIn, :StyleItemCard, :StyleValueCard)");
}
// All three styles are always bound, even when the condition names only one of them.
void bindStyles(db::Query& q) {
    q.bindNamed({{QStringLiteral("StyleWalkIn"), kWalkIn},
                 {QStringLiteral("StyleItemCard"), kItemCard},
                 {QStringLiteral("StyleValueCard"), kValueCard}});
}

// Refusal shown when the bill cannot be loaded in the family, or when the guarded update finds no
// bill afterwards.
const QString kNoBill = QStringLiteral("结算单不存在，或已经被其他用户删除，请刷新数据后重试！");
const QString kBillChanged = QStringLiteral("该结算单已经被其他用户修改，请刷新数据后重试！");

// An invalid now means the caller gave no time, so the server's clock is used; a valid one is
// kept, which lets callers fix the posting time.
QDateTime serverTime(db::Connection& conn, const QDateTime& now) {
    return now.isValid() ? now : conn.serverNow();
}

// The start every posting shares: the walk-in bill as the database holds it (kNoBill when there is
// none) and the refusal of the operation's checks; body runs on the bill when nothing refuses. A
// database error on the way ends the operation with failureText.
TPostingOutcome onCheckedBill(db::Connection& conn, int compId, qint64 billId, TBillFamily family,
                              const QString& failureText,
                              const std::function<QString(const TSettleBillHead&)>& refusal,
                              const std::function<TPostingOutcome(const TSettleBillHead&)>& body) {
    // The refusal is computed from the header as loaded, before any posting starts; the posting
    // body repeats what it needs inside.
    return PostingFailSafe(failureText, [&]() -> TPostingOutcome {
        const auto head = LoadSettleBillHead(conn, compId, billId, family);
        if (!head)
            return PostingRefused(kNoBill);
        if (const QString r = refusal(*head); !r.isEmpty())
            return PostingRefused(r);
        return body(*head);
    });
}

// The last statement of a posting: the bill's own change, guarded by the state it must have. No row
// changed means another desktop changed the bill first: the posting is refused with the reason the
// bill as it now stands gives.
void guardedBillUpdate(db::Connection& conn, int compId, qint64 billId, TBillFamily family,
                       const QString& set, const QString& guard, const QVariantMap& params,
                       const std::function<QString(const TSettleBillHead&)>& reason, QStringList& errors) {
    // The family's style condition and the guard are both in the WHERE clause, so a bill whose
    // style or state changed since it was read updates no row.
    db::Query q(conn, QStringLiteral(R"(UPDATE SettleBill SET %1
        WHERE CompID = :CompID AND BillID = :BillID AND %2 AND %3)")
                          .arg(set, styleCondition(family), guard));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("BillID"), billId);
    bindStyles(q);
    q.bindAll(params);
    q.exec();
    // Anything but exactly one changed row counts as lost to another change.
    if (q.numRowsAffected() == 1)
        return;
    // The bill is reloaded to name the reason; if it no longer loads in the family, kNoBill is
    // used.
    const auto now = LoadSettleBillHead(conn, compId, billId, family);
    QString text = now ? reason(*now) : kNoBill;
    // When the reason finds nothing wrong with the current bill, the generic "changed by another
    // user" text is used, so the posting always gets an error.
    errors.append(text.isEmpty() ? kBillChanged : text);
}

// The part of a guard that every posting on a bill shares: not written off, not audited.
const QString kOpenGuard =
    QStringLiteral("COALESCE(IsCancel, 'N') <> 'Y' AND COALESCE(IsCensor, 'N') <> 'Y'");

// --- Stock documents of settle bills ---------------------------------------------------------

struct TStockHead {
    QString Number;
    QDateTime Date;
    // The number of the bill the document serves; issues and returns find their documents again by
    // it.
    QString IndentNumber;
};

// The header of a settle bill's stock document; total: the sum of its lines' CKNoTaxTotalSum.
void insertStockHead(db::Connection& conn, const TSettleBillUser& user, const TSettleBillHead& bill,
                     qint64 stockOrderId, const TStockHead& head, double total, const QDateTime& now) {
    // The document's untaxed, taxed, total and settled sums all get the one total, and it is dated
    // as settled on the posting's day.
    const double c = total;
    InsertStockOrder(conn, {.CompID = user.CompID,
                            .StockOrderID = stockOrderId,
                            .StockOrderNumber = head.Number,
                            .StockOrderDate = head.Date,
                            .DeptID = bill.SellDeptID,
                            .DepotID = bill.DepotID,
                            .StockOrderType = bill.DocumentType(),
                            .Style = bill.BillStyle,
                            .State = kOnAccount,
                            .ClientID = bill.ClientID,
                            .IndentNumber = head.IndentNumber,
                            .NoTaxTotalSum = c,
                            .TaxTotalSum = c,
                            .TotalSum = c,
                            .SettleDate = DayOf(now),
                            .SettleSum = c,
                            .Returned = QStringLiteral("N"),
                            .BusinessMan = bill.PersonName,
                            .OrderSource = bill.DocumentType(),
                            .Creator = user.UserName,
                            .CreateTime = now});
}

// With over-stock forbidden, no goods of the document may have gone below zero in the bill's depot:
// checked against the stock the database holds inside the posting.

// The issue of the bill's goods lines not issued yet, at the depot's current cost.
void issueGoods(db::Connection& conn, const TSettleBillUser& user, const TSettleBillHead& bill,
                const QDateTime& now, QStringList& errors) {
    const int comp = user.CompID;
    // Counts the goods lines not issued yet, so the item ids can be reserved in one block.
    db::Query open(conn, QStringLiteral(R"(SELECT COUNT(*)
            FROM SettleInv
            WHERE CompID = :CompID AND BillID = :BillID AND COALESCE(IsComplete, 'N') <> 'Y')"));
    open.bind(QStringLiteral("CompID"), comp).bind(QStringLiteral("BillID"), bill.BillID);
    const int n = open.scalar().toInt();
    // No open goods line means no stock document at all.
    if (n == 0)
        return;
    const QDate day = now.date();
    const qint64 stockOrderId = NextID(conn, comp, QStringLiteral("StockOrder"));
    const QString number = NewBillNumber(conn, comp, kStockPrefix, day);
    // Reserves n item ids; the loop below hands them out in BillItemID order.
    qint64 id = NextID(conn, comp, QStringLiteral("StockOrderItem"), n);
    // Cost is the depot's current ActualCost for the item, 0 when the depot has no stock row;
    // iCostPrice goes into the item as its reference price.
    db::Query lines(conn, QStringLiteral(R"(SELECT l.BillItemID, l.InvCode, l.InvUnit, l.Agio, l.CostObject,
                l.Memo, l.AMount, COALESCE(s.ActualCost, 0), l.iCostPrice
            FROM SettleInv l
            LEFT JOIN StockSum s ON s.CompID = l.CompID AND s.DepotID = :DepotID AND s.InvCode = l.InvCode
            WHERE l.CompID = :CompID AND l.BillID = :BillID AND COALESCE(l.IsComplete, 'N') <> 'Y'
            ORDER BY l.BillItemID)"));
    lines.bind(QStringLiteral("CompID"), comp)
        .bind(QStringLiteral("BillID"), bill.BillID)
        .bind(QStringLiteral("DepotID"), bill.DepotID)
        .exec();
    std::vector<StockOrderItemRow> items;
    while (lines.next()) {
        const double cost = NumberOf(lines.value(7));
        items.push_back(IssueAtCost(NumberOf(lines.value(6)), cost,
                                    {.CompID = comp,
                                     .InvCode = lines.value(1).toString(),
                                     .InvUnit = lines.value(2).toString(),
                                     .StockOrderID = stockOrderId,
                                     .CostPrice = cost,
                                     .RefrencePrice = NumberOf(lines.value(8)),
                                     .Agio = NumberOf(lines.value(3)),
                                     .IndentNumber = bill.BillNumber,
                                     .IndentItemID = lines.value(0).toLongLong(),
                                     .BusinessMan = bill.PersonName,
                                     .CostObject = lines.value(4).toString(),
                                     .Memo = lines.value(5).toString()}));
    }
    // The count and the list are read by two statements; if another change completed or added
    // lines in between, the numbers differ and the whole posting is ended with kBillChanged.
    if (int(items.size()) != n)
        throw db::Error(kBillChanged);
    double total = 0;
    // Each item gets its id from the reserved block, and its cost sum equals its untaxed outgoing
    // sum; the header total is the sum of those.
    for (StockOrderItemRow& item : items) {
        item.StockOrderItemID = id++;
        item.CostSum = item.CKNoTaxTotalSum;
        InsertStockOrderItem(conn, item);
        total += item.CKNoTaxTotalSum;
    }
    // The issue document is dated with the bill's sale date and names the bill's number as its
    // indent.
    insertStockHead(conn, user, bill, stockOrderId, {number, bill.BillDate, bill.BillNumber}, total, now);
    // Checked after the items are written, so the test sees the stock as it stands with this
    // document included.
    RefuseOverStock(conn, comp, stockOrderId, bill.DepotID, errors);
    // Marks exactly the lines counted above as issued, so the next payment issues nothing twice.
    db::Query done(conn, QStringLiteral(R"(UPDATE SettleInv SET IsComplete = 'Y'
        WHERE CompID = :CompID AND BillID = :BillID AND COALESCE(IsComplete, 'N') <> 'Y')"));
    done.bind(QStringLiteral("CompID"), comp).bind(QStringLiteral("BillID"), bill.BillID).exec();
}

// What is still issued to each goods line of a bill, over all its issue and return documents.
std::vector<IssuedLine> issuedLines(db::Connection& conn, int compId, const QString& documentType,
                                    const QString& billNumber, qint64 billId) {
    // Sums every document of the bill's type and number per bill line, returns included; the most
    // recent item of each line supplies its unit, prices and other texts.
    db::Query q(conn,
                QStringLiteral(
                    R"(SELECT n.ItemID, n.Qty, n.NoTax, n.Tax, n.Cost, l.InvCode, l.InvUnit, l.BusinessMan,
                            l.CostObject, l.Memo, l.NoTaxPrice, l.TaxPrice, l.CostPrice, l.RefrencePrice,
                            l.Agio
                        FROM (SELECT i.IndentItemID AS ItemID, SUM(COALESCE(i.CKAmount, 0)) AS Qty,
                            SUM(COALESCE(i.CKNoTaxTotalSum, 0)) AS NoTax,
                            SUM(COALESCE(i.CKTaxTotalSum, 0)) AS Tax, SUM(COALESCE(i.CostSum, 0)) AS Cost,
                            MAX(i.StockOrderItemID) AS LastID
                            FROM StockOrderItem i
                            JOIN StockOrder o ON o.CompID = i.CompID AND o.StockOrderID = i.StockOrderID
                            WHERE i.CompID = :CompID AND o.StockOrderType = :Type
                                AND o.IndentNumber = :BillNumber
                                AND i.IndentItemID IN (SELECT BillItemID FROM SettleInv WHERE CompID = :CompID AND BillID = :BillID)
                            GROUP BY i.IndentItemID) n
                        JOIN StockOrderItem l ON l.CompID = :CompID AND l.StockOrderItemID = n.LastID
                        ORDER BY n.ItemID)"));
    // The bill number is trimmed before binding, so a number stored with padding matches the
    // trimmed IndentNumber.
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("Type"), documentType)
        .bind(QStringLiteral("BillNumber"), billNumber.trimmed())
        .bind(QStringLiteral("BillID"), billId)
        .exec();
    return ReadIssuedLines(q);
}

// A return document giving back what is still issued; indentFor maps a bill line to the line the
// return names (the bill's own line, or the red bill's line of a write-off). Returns the bill lines
// given back.
std::vector<qint64> returnGoods(db::Connection& conn, const TSettleBillUser& user,
                                const TSettleBillHead& bill, const QString& indentNumber,
                                const std::function<qint64(qint64)>& indentFor, const QDateTime& now) {
    // Reads what is still out per bill line before writing anything.
    const std::vector<IssuedLine> lines =
        issuedLines(conn, user.CompID, bill.DocumentType(), bill.BillNumber, bill.BillID);
    std::vector<qint64> returned;
    // Nothing issued means no return document and an empty list.
    if (lines.empty())
        return returned;
    const QDate day = now.date();
    const qint64 stockOrderId = NextID(conn, user.CompID, QStringLiteral("StockOrder"));
    const QString number = NewBillNumber(conn, user.CompID, kStockPrefix, day);
    // Reserves one item id per line, handed out in the order the lines were read.
    qint64 id = NextID(conn, user.CompID, QStringLiteral("StockOrderItem"), int(lines.size()));
    for (const IssuedLine& l : lines) {
        InsertStockOrderItem(
            conn, ReturnItem(l, user.CompID, stockOrderId, id++, indentNumber, indentFor(l.LineID)));
        returned.push_back(l.LineID);
    }
    // Unlike the issue, the header total is read back from the items just inserted.
    db::Query sum(conn, QStringLiteral(R"(SELECT SUM(CKNoTaxTotalSum)
                      FROM StockOrderItem
                      WHERE CompID = :CompID AND StockOrderID = :StockOrderID)"));
    sum.bind(QStringLiteral("CompID"), user.CompID).bind(QStringLiteral("StockOrderID"), stockOrderId);
    // The return is dated on the posting's day, not the bill's sale date, and names indentNumber,
    // which may be the red bill's number.
    insertStockHead(conn, user, bill, stockOrderId, {number, DayOf(now), indentNumber},
                    sum.scalar().toDouble(), now);
    return returned;
}

// --- Money groups of the bill's vouchers -----------------------------------------------------

// The money still taken for a bill by one receipt kind and combination of pay types.
struct TPayGroup {
    QString AccountType, PayType1, PayType2, PayType3, PayType4;
    double Sum1 = 0, Sum2 = 0, Sum3 = 0;
    double CardSum = 0;   // drawn from a stored-value card (JEKPaidMoney)
    int OpenVouchers = 0; // payments not reversed yet

    double Total() const { return Sum1 + Sum2 + Sum3; }
    // A group counts as balanced only when all three sums and the card sum are zero to the cent
    // and no voucher is left open; for example a payment of 100 followed by a refund of -100 gives
    // sums of 0 and open count 1 - 1 = 0.
    bool NetsToZero() const {
        return SameCents(Sum1, 0) && SameCents(Sum2, 0) && SameCents(Sum3, 0) && SameCents(CardSum, 0) &&
               OpenVouchers <= 0;
    }
};

// The groups in a fixed order: collections before pre-payments, then by the pay types' texts, so
// the group that carries cost and commission is always the same. Groups that an earlier reversal
// has balanced are left out; a payment of nothing (a bill put on account) still counts until it is
// reversed, so its ledger lines are taken back once.
std::vector<TPayGroup> payGroups(db::Connection& conn, int compId, const TSettleBillHead& bill,
                                 bool withPrePayments) {
    // Each voucher item adds 1 to the open count, and each refund or write-off item subtracts 1,
    // so the count tells how many payments still stand.
    db::Query q(conn, QStringLiteral(
                          R"(SELECT o.AccountType, COALESCE(o.PayType1, ''), COALESCE(o.PayType2, ''),
                    COALESCE(o.PayType3, ''), COALESCE(o.PayType4, ''), SUM(COALESCE(o.PayNumber1, 0)),
                    SUM(COALESCE(o.PayNumber2, 0)), SUM(COALESCE(o.PayNumber3, 0)),
                    SUM(COALESCE(o.JEKPaidMoney, 0)),
                    SUM(CASE WHEN i.Memo = :Refund OR i.Memo = :WriteOff THEN -1 ELSE 1 END)
                FROM AccountOrder o
                JOIN AccountOrderItem i ON i.CompID = o.CompID AND i.OrderID = o.OrderID
                WHERE o.CompID = :CompID AND i.BillID = :BillID AND i.BillType = :BillType
                    AND (o.AccountType = :Receivable OR o.AccountType = :PrePayment)
                GROUP BY o.AccountType, COALESCE(o.PayType1, ''), COALESCE(o.PayType2, ''),
                    COALESCE(o.PayType3, ''), COALESCE(o.PayType4, ''))"));
    // Without pre-payments, :PrePayment is bound to the receivable type too, so the OR condition
    // admits receipts only.
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("BillID"), bill.BillID)
        .bind(QStringLiteral("BillType"), bill.DocumentType())
        .bind(QStringLiteral("Refund"), kRefundMemo)
        .bind(QStringLiteral("WriteOff"), kWriteOffMemo)
        .bind(QStringLiteral("Receivable"), kReceivable)
        .bind(QStringLiteral("PrePayment"), withPrePayments ? kPrePayment : kReceivable)
        .exec();
    std::vector<TPayGroup> out;
    while (q.next()) {
        TPayGroup g;
        g.AccountType = q.value(0).toString();
        g.PayType1 = q.value(1).toString();
        g.PayType2 = q.value(2).toString();
        g.PayType3 = q.value(3).toString();
        g.PayType4 = q.value(4).toString();
        g.Sum1 = NumberOf(q.value(5));
        g.Sum2 = NumberOf(q.value(6));
        g.Sum3 = NumberOf(q.value(7));
        g.CardSum = NumberOf(q.value(8));
        // A bill put on account pays 0 but still gives an open count of 1, so NetsToZero stays
        // false and the group is reversed.
        g.OpenVouchers = q.value(9).toInt();
        if (!g.NetsToZero())
            out.push_back(g);
    }
    // Receipts sort before pre-payments; within a kind, the pay type texts order the groups by
    // plain text comparison.
    auto key = [](const TPayGroup& g) {
        return std::make_tuple(g.AccountType == kReceivable ? 0 : 1, g.PayType1, g.PayType2, g.PayType3,
                               g.PayType4);
    };
    std::sort(out.begin(), out.end(),
              [&](const TPayGroup& a, const TPayGroup& b) { return key(a) < key(b); });
    return out;
}

// One voucher of a settle bill: the header with the pay types and amounts of pay (numbered from
// today's counter, for the bill's shop, client and vehicle), its item as given, and the ledger lines
// of copy.BillID. The caller fills what differs: the header's AccountType, pay types, amounts and
// Summary; the item's BillID, sums, IsCompleted and Memo; the copy's bill, states, sign and carries.
void writeVoucher(db::Connection& conn, const TSettleBillUser& user, const TSettleBillHead& bill,
                  const QDateTime& now, AccountOrderRow order, AccountOrderItemRow item, AccountMXCopy copy) {
    const int comp = user.CompID;
    order.CompID = comp;
    // Each voucher takes a fresh id and a number from the voucher counter of the posting's day.
    order.OrderID = NextID(conn, comp, QStringLiteral("AccountOrder"));
    order.OrderNumber = NewVoucherNumber(conn, comp, kVoucherPrefix, now.date());
    order.OrderDate = DayOf(now);
    order.DeptID = bill.SellDeptID;
    order.ClientID = bill.ClientID;
    order.VehicleID = bill.VehicleID;
    // The memo is built from the first three pay types and amounts the caller set; the fourth pay
    // type is not part of it.
    order.Memo = PayTypeMemo(order.PayType1, order.PayNumber1, order.PayType2, order.PayNumber2,
                             order.PayType3, order.PayNumber3);
    order.Poster = user.UserName;
    order.Time = now;
    InsertAccountOrder(conn, order);

    item.CompID = comp;
    item.OrderItemID = NextID(conn, comp, QStringLiteral("AccountOrderItem"));
    item.OrderID = order.OrderID;
    item.BillType = bill.DocumentType();
    item.Poster = user.UserName;
    item.Time = now;
    InsertAccountOrderItem(conn, item);

    copy.CompID = comp;
    copy.OrderID = order.OrderID;
    copy.OrderItemID = item.OrderItemID;
    CopySettleBillToAccountMX(conn, copy);
}

// One reversing voucher of a group: header with the negated sums, the item on itemBillId, and the
// ledger lines of ledgerBillId.
void reverseGroup(db::Connection& conn, const TSettleBillUser& user, const TSettleBillHead& bill,
                  const TPayGroup& g, bool first, qint64 itemBillId, qint64 ledgerBillId, int ledgerSign,
                  const QString& summary, const QString& itemMemo, const QDateTime& now) {
    AccountOrderRow order;
    order.AccountType = g.AccountType;
    order.PayType1 = g.PayType1;
    order.PayType2 = g.PayType2;
    order.PayType3 = g.PayType3;
    order.PayNumber1 = -g.Sum1;
    order.PayNumber2 = -g.Sum2;
    order.PayNumber3 = -g.Sum3;
    order.Summary = summary;
    // The fourth pay type and the card's part are only carried on card bills.
    if (bill.IsCardBill()) {
        order.PayType4 = g.PayType4;
        order.JEKPaidMoney = -g.CardSum;
    }

    AccountOrderItemRow item;
    item.BillID = itemBillId;
    // The item's total, had and settled sums are the negated cash total, without the card's part,
    // which goes to the item's JEKPaidMoney instead.
    item.TotalSum = item.HaveSum = item.SettleSum = -g.Total();
    if (bill.IsCardBill())
        item.JEKPaidMoney = -g.CardSum;
    item.IsCompleted = QStringLiteral("Y");
    item.Memo = itemMemo;

    AccountMXCopy copy;
    copy.BillID = ledgerBillId;
    copy.BillState = bill.BillState;
    copy.BonusState = bill.BillState;
    copy.Sign = ledgerSign;
    // Only the first group's voucher takes back cost and commission, so a bill paid in several
    // groups does not reverse them twice.
    copy.CarryCost = first;
    copy.CarryBonus = first;
    writeVoucher(conn, user, bill, now, order, item, copy);
}

QString stateRefusal(const TSettleBillHead& bill, const QString& operation) {
    // Only bills in work or suspended can be paid or pre-paid.
    if (bill.BillState != kInWork && bill.BillState != kSuspended)
        return QStringLiteral("结算单不是【在制】或【挂起】状态，无法进行\"%1\"操作！").arg(operation);
    return {};
}

} // namespace

bool TSettleBillHead::IsCardBill() const {
    return IsCardStyle(BillStyle);
}

QString TSettleBillHead::DocumentType() const {
    // Card bills post as the card document type; every other bill posts as walk-in.
    return IsCardBill() ? kCardDocument : kWalkIn;
}

std::optional<TSettleBillHead> LoadSettleBillHead(db::Connection& conn, int compId, qint64 billId) {
    // The short form only finds walk-in bills.
    return LoadSettleBillHead(conn, compId, billId, TBillFamily::WalkIn);
}

std::optional<TSettleBillHead> LoadSettleBillHead(db::Connection& conn, int compId, qint64 billId,
                                                  TBillFamily family) {
    db::Query q(conn, QStringLiteral(
                          R"(SELECT b.BillID, b.BillNumber, b.BillDate, b.SellDeptID, b.DepotID, b.BillStyle,
                    b.SettleStyle, b.BillState, b.IsCensor, b.IsCancel, b.TotalMoney, b.PaidMoney,
                    b.VehicleID, v.VehicleNumber, v.ClientID, p.PERSON_NAME,
                    (SELECT COUNT(*) FROM SettleService s WHERE s.CompID = b.CompID AND s.BillID = b.BillID),
                    (SELECT COUNT(*) FROM SettleInv s WHERE s.CompID = b.CompID AND s.BillID = b.BillID),
                    (SELECT COUNT(*) FROM SettleOther s WHERE s.CompID = b.CompID AND s.BillID = b.BillID),
                    b.PersonID, b.PaidDate, d.DeptName, b.VipCardID, c.CardType, b.JEKPaidMoney,
                    t.SCIntegral
                FROM SettleBill b
                LEFT JOIN Vehicle v ON v.CompID = b.CompID AND v.VehicleID = b.VehicleID
                LEFT JOIN PERSON p ON p.CompID = b.CompID AND p.PERSON_ID = b.PersonID
                LEFT JOIN Dept d ON d.CompID = b.CompID AND d.DeptID = b.SettleDeptID
                LEFT JOIN VipCard c ON c.CompID = b.CompID AND c.CardID = b.VipCardID
                LEFT JOIN Card t ON t.CompID = c.CompID AND t.CardID = c.DefineCardID
                WHERE b.CompID = :CompID AND b.BillID = :BillID AND )") +
                          styleCondition(family, QStringLiteral("b.")));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("BillID"), billId);
    bindStyles(q);
    q.exec();
    if (!q.next())
        return std::nullopt;
    // A date column the driver returns as text is parsed from its first 19 characters; a value
    // that fits neither way stays invalid.
    auto dateTime = [&](int i) {
        QDateTime t = q.value(i).toDateTime();
        if (!t.isValid())
            t = QDateTime::fromString(q.value(i).toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return t;
    };
    TSettleBillHead b;
    b.BillID = q.value(0).toLongLong();
    b.BillNumber = q.value(1).toString();
    b.BillDate = dateTime(2);
    b.SellDeptID = q.value(3).toString();
    b.DepotID = q.value(4).toLongLong();
    b.BillStyle = q.value(5).toString();
    b.SettleStyle = q.value(6).toString();
    b.BillState = q.value(7).toString();
    b.IsCensor = q.value(8).toString();
    b.IsCancel = q.value(9).toString();
    b.TotalMoney = NumberOf(q.value(10));
    b.PaidMoney = NumberOf(q.value(11));
    b.VehicleID = q.value(12).toLongLong();
    b.VehicleNumber = q.value(13).toString();
    b.ClientID = q.value(14).toLongLong();
    b.PersonName = q.value(15).toString();
    b.ServiceLines = q.value(16).toInt();
    b.GoodsLines = q.value(17).toInt();
    b.OtherLines = q.value(18).toInt();
    b.PersonID = q.value(19).toString();
    b.PaidDate = dateTime(20);
    b.SettleDeptName = q.value(21).toString();
    b.VipCardID = q.value(22).toLongLong();
    b.CardType = q.value(23).toString().trimmed();
    b.JEKPaidMoney = NumberOf(q.value(24));
    b.SCIntegral = q.value(25).toString();
    return b;
}

// --- Payment and pre-payment -----------------------------------------------------------------

QString PaymentRefusal(const TSettleBillHead& bill, bool prePayment) {
    // The state check comes first, so a bill in the wrong state gets that reason even on a
    // pre-payment.
    const QString state = stateRefusal(bill, prePayment ? QStringLiteral("预收款") : QStringLiteral("收款"));
    if (!state.isEmpty())
        return state;
    // Pre-payment is refused on any bill that is not settled on credit.
    if (prePayment && bill.SettleStyle != kCredit)
        return QStringLiteral("只有【挂帐结算】的结算单，才能进行\"预收款\"操作!");
    return {};
}

TSettleBillSteps WalkInSteps() {
    TSettleBillSteps steps;
    steps.Family = TBillFamily::WalkIn;
    // The walk-in family sets no lock, refusal, voucher or card step, so those steps are skipped
    // unless a caller adds them.
    steps.Name = QStringLiteral("装饰");
    return steps;
}

QString SettleBillLinesRefusal(db::Connection& conn, int compId, qint64 billId) {
    // Quantities are checked on the goods and other lines, then the stored money of the lines.
    for (const char* table : {"SettleInv", "SettleOther"})
        if (const QString r = StoredQuantityRefusal(
                conn, compId, billId,
                {QLatin1String(table), QStringLiteral("BillID"), QStringLiteral("AMount")});
            !r.isEmpty())
            return r;
    return StoredLineMoneyRefusal(conn, compId, billId);
}

TPostingOutcome PaySettleBill(db::Connection& conn, const TSettleBillUser& user, qint64 billId,
                              const TPaymentInfo& payment, bool prePayment, QDateTime now) {
    TSettleBillSteps steps = WalkInSteps();
    // The payment's check is passed in as the family's refusal, so it runs both before the posting
    // and inside it.
    steps.Refusal = [prePayment](db::Connection&, const TSettleBillHead& b) {
        return PaymentRefusal(b, prePayment);
    };
    return PaySettleBillWith(conn, user, billId, payment, prePayment, now, steps);
}

namespace {

// Runs the family's checks inside the posting, after its lock: a refusal ends the posting.
bool refusedInside(db::Connection& conn, int compId, const TSettleBillSteps& steps,
                   const TSettleBillHead& bill, QStringList& errors) {
    // The lock runs first, so the checks after it see the bill under the lock.
    if (steps.Lock)
        steps.Lock(conn, bill, errors);
    // The family's refusal only runs when the lock added no error.
    if (errors.isEmpty() && steps.Refusal) {
        if (const QString r = steps.Refusal(conn, bill); !r.isEmpty())
            errors.append(r);
    }
    // Line checks only run when nothing before refused.
    if (errors.isEmpty())
        if (const QString r = SettleBillLinesRefusal(conn, compId, bill.BillID); !r.isEmpty())
            errors.append(r);
    return !errors.isEmpty();
}

} // namespace

TPostingOutcome PaySettleBillWith(db::Connection& conn, const TSettleBillUser& user, qint64 billId,
                                  const TPaymentInfo& payment, bool prePayment, QDateTime now,
                                  const TSettleBillSteps& steps) {
    // Failure texts differ between pre-payment and payment.
    const QString failure =
        prePayment ? QStringLiteral("预收款失败,原因：") : QStringLiteral("付款失败,原因：");
    return onCheckedBill(
        conn, user.CompID, billId, steps.Family, failure,
        [&](const TSettleBillHead& b) {
            // Without its sale date the bill would drop out of every dated list and report; its paid
            // date is the day of the payment, written by it.
            if (const QString r = RequiredDateRefusal(b.BillDate, QStringLiteral("销售日期")); !r.isEmpty())
                return r;
            // The family's refusal runs before the line checks, so its reason wins.
            const QString refusal = steps.Refusal ? steps.Refusal(conn, b) : QString();
            return refusal.isEmpty() ? SettleBillLinesRefusal(conn, user.CompID, b.BillID) : refusal;
        },
        [&](const TSettleBillHead& bill) -> TPostingOutcome {
            // Cash is decided from the bill as read; any other settle style is treated as a
            // settlement on account.
            const bool cash = bill.SettleStyle == kCash;
            // The receipt dialog takes the part not drawn from the card.
            const double cashPart = bill.PaidMoney - (bill.IsCardBill() ? bill.JEKPaidMoney : 0.0);
            // Only a cash payment must match exactly: with PaidMoney 300 on a card bill drawing
            // 100 from the card, the dialog's total must be 200 to the cent; other bills take any
            // total.
            if (cash && !prePayment && !SameCents(payment.Total(), cashPart))
                return PostingRefused(QStringLiteral("【付款合计】必须与【实收合计】相等！"));
            // The posting time is fixed once, so every row of the posting carries the same time.
            now = serverTime(conn, now);

            const QString accountType = prePayment ? kPrePayment : kReceivable;
            // Cash payment moves the bill to settled, anything else to on account; a pre-payment
            // can only be on a credit bill, so it always reaches on account.
            const QString reached = cash ? kSettled : kOnAccount;
            const QString done = prePayment ? QStringLiteral("预收款完成！")
                                 : cash ? QStringLiteral("该%1结算单，现款结算付款完成").arg(steps.Name)
                                        : QStringLiteral("该%1结算单，挂帐结算完成!").arg(steps.Name);
            const int comp = user.CompID;
            return RunPosting(conn, failure, done, [&](QStringList& errors) {
                // The checks repeat inside the posting, since the bill may have changed after the
                // first check.
                if (refusedInside(conn, comp, steps, bill, errors))
                    return;
                AccountOrderRow order;
                order.AccountType = accountType;
                order.PayType1 = payment.PayType1;
                order.PayType2 = payment.PayType2;
                order.PayType3 = payment.PayType3;
                order.PayNumber1 = payment.PayNumber1;
                order.PayNumber2 = payment.PayNumber2;
                order.PayNumber3 = payment.PayNumber3;
                order.Summary = QStringLiteral("向【%1】的【%2】等单据收款%3元")
                                    .arg(bill.VehicleNumber, bill.BillNumber, MoneyText(bill.TotalMoney));

                AccountOrderItemRow item;
                item.BillID = bill.BillID;
                // Total and had sums take the bill's PaidMoney, while the settled sum is what the
                // dialog's pay types add up to.
                item.TotalSum = item.HaveSum = bill.PaidMoney;
                item.SettleSum = order.PayNumberSum();
                // Only a cash payment closes the voucher item; pre-payments and payments on
                // account stay open.
                item.IsCompleted = !prePayment && cash ? QStringLiteral("Y") : QStringLiteral("N");
                item.Memo = accountType;
                // The family's voucher step may change the header and item before they are
                // written.
                if (steps.Voucher)
                    steps.Voucher(bill, order, item);

                AccountMXCopy copy;
                copy.BillID = bill.BillID;
                copy.BillState = reached;
                copy.BonusState = reached;
                // The ledger copy is told how many lines of all three kinds the bill has.
                copy.Lines = bill.ServiceLines + bill.GoodsLines + bill.OtherLines;
                writeVoucher(conn, user, bill, now, order, item, copy);

                // Goods are issued after the voucher is written; an over-stock refusal here ends
                // the posting before the card and the header change.
                if (bill.GoodsLines > 0)
                    issueGoods(conn, user, bill, now, errors);
                if (!errors.isEmpty())
                    return;
                // The card step gets the receipt kind and a zero amount for payments.
                if (steps.Card) {
                    steps.Card(conn, bill, TCardMovement{accountType, 0.0, now}, errors);
                    if (!errors.isEmpty())
                        return;
                }

                // The header change comes last and is guarded by the state and settle style that
                // were read, and by the bill being neither written off nor audited.
                guardedBillUpdate(
                    conn, comp, bill.BillID, steps.Family,
                    QStringLiteral(
                        "BillState = :Reached, Accounter = :User, AccountDate = :Now, PaidDate = :Today, "
                        "Updater = :User, UpdateTime = :Now"),
                    QStringLiteral("BillState = :Stored AND SettleStyle = :Style AND ") + kOpenGuard,
                    {{QStringLiteral("Reached"), reached},
                     {QStringLiteral("User"), user.UserName},
                     {QStringLiteral("Now"), now},
                     {QStringLiteral("Today"), DayOf(now)},
                     {QStringLiteral("Stored"), bill.BillState},
                     {QStringLiteral("Style"), bill.SettleStyle}},
                    [&](const TSettleBillHead& b) {
                        // After a lost update, only the family's refusal names a reason; the
                        // payment's own line and date checks are not rerun.
                        return steps.Refusal ? steps.Refusal(conn, b) : QString();
                    },
                    errors);
            });
        });
}

std::vector<TStockShortage> StockShortages(db::Connection& conn, int compId, const QString& demand,
                                           const QString& idName, qint64 id) {
    // demand must select DepotID, InvCode and Demand and may name :CompID and the placeholder
    // idName.
    db::Query q(conn,
                QStringLiteral(R"(SELECT d.DepotID, p.DepotName, d.InvCode, i.InvName, i.InvStd, i.InvUnit,
                        d.Demand, COALESCE(s.Amount, 0)
                    FROM (%1) d
                    LEFT JOIN StockSum s ON s.CompID = :CompID AND s.DepotID = d.DepotID
                        AND s.InvCode = d.InvCode
                    LEFT JOIN Depot p ON p.CompID = :CompID AND p.DepotID = d.DepotID
                    LEFT JOIN Inventory i ON i.CompID = :CompID AND i.InvCode = d.InvCode
                    WHERE d.Demand - COALESCE(s.Amount, 0) > 0
                    ORDER BY d.DepotID, d.InvCode)")
                    .arg(demand));
    // idName is bound as given, so it must match the placeholder inside demand.
    q.bind(QStringLiteral("CompID"), compId).bind(idName, id).exec();
    std::vector<TStockShortage> out;
    // The shortage is the demand minus the stock, with a missing stock row counted as 0; a demand
    // of 5 against a stock of 3 gives 2, and rows with no shortage are dropped by the query.
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                       q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                       NumberOf(q.value(6)), NumberOf(q.value(7)),
                       NumberOf(q.value(6)) - NumberOf(q.value(7))});
    return out;
}

std::vector<TStockShortage> SettleBillStockShortages(db::Connection& conn, int compId, qint64 billId) {
    // Demand comes from goods lines not issued yet, summed per item, in the depot of the bill's
    // header.
    return StockShortages(conn, compId,
                          QStringLiteral(R"(SELECT b.DepotID, l.InvCode, SUM(COALESCE(l.AMount, 0)) AS Demand
            FROM SettleInv l
            JOIN SettleBill b ON b.CompID = l.CompID AND b.BillID = l.BillID
            WHERE l.CompID = :CompID AND l.BillID = :BillID AND COALESCE(l.IsComplete, 'N') <> 'Y'
            GROUP BY b.DepotID, l.InvCode)"),
                          QStringLiteral("BillID"), billId);
}

// --- Refund and write-off --------------------------------------------------------------------

QString ReversalRefusal(const TSettleBillUser& user, const TSettleBillHead& bill) {
    // Checks run in order: permission, written off, audited, paid; the first that fails gives the
    // reason.
    if (!user.MayRefund())
        return user.RefundDenied();
    if (bill.Cancelled())
        return QStringLiteral("已经冲销，不允许退款！");
    if (bill.Audited())
        return QStringLiteral("已经审核，不允许退款，若需要退款，请首先反审,再进行退款！");
    if (!IsPaidState(bill.BillState))
        return QStringLiteral("单据没有收款，不允许退款！");
    return {};
}

// Any pre-payment voucher item of the bill counts, whether or not it was reversed since.
bool HasPrePayment(db::Connection& conn, int compId, qint64 billId) {
    return RecordExists(conn, QStringLiteral(R"(SELECT 1
            FROM AccountOrder o
            JOIN AccountOrderItem i ON i.CompID = o.CompID AND i.OrderID = o.OrderID
            WHERE o.CompID = :CompID AND i.BillID = :BillID AND o.AccountType = :PrePayment
            LIMIT 1)"),
                        {{QStringLiteral("CompID"), compId},
                         {QStringLiteral("BillID"), billId},
                         {QStringLiteral("PrePayment"), kPrePayment}});
}

// Compares year and month only: two days in the same month of different years count as crossing.
bool IsCrossMonth(const QDate& billDate, const QDate& today) {
    return billDate.year() != today.year() || billDate.month() != today.month();
}

namespace {

// The guard of both reversals: the bill still paid in the state that was read, not written off,
// not audited.
const QString kReversalGuard = QStringLiteral("BillState = :Stored AND ") + kOpenGuard;

// Reverses the bill's money groups in turn, the first carrying cost and commission; summary gives a
// group's voucher summary. Returns the money taken back, the card's part included.
double reverseGroups(db::Connection& conn, const TSettleBillUser& user, const TSettleBillHead& bill,
                     bool withPrePayments, qint64 itemBillId, qint64 ledgerBillId, int ledgerSign,
                     const std::function<QString(const TPayGroup&)>& summary, const QString& itemMemo,
                     const QDateTime& now) {
    // Groups are read inside the posting, so vouchers written by earlier postings are already
    // counted.
    const std::vector<TPayGroup> groups = payGroups(conn, user.CompID, bill, withPrePayments);
    double reversed = 0;
    for (size_t k = 0; k < groups.size(); ++k) {
        const TPayGroup& g = groups[k];
        // The amount returned includes the card's part, while each voucher's item sums exclude it.
        reversed += g.Total() + g.CardSum;
        reverseGroup(conn, user, bill, g, k == 0, itemBillId, ledgerBillId, ledgerSign, summary(g), itemMemo,
                     now);
    }
    return reversed;
}

// What a reversal wrote: the money it took back (the card's movement) and the header's change, its
// SET clause and the values it names beyond User, Now and Stored.
struct TReversal {
    double Reversed = 0;
    QString HeaderSet;
    QVariantMap HeaderValues;
};

// The frame both reversals share: the bill checked by ReversalRefusal, then one posting that takes
// the family's lock, writes what body writes, moves the card by the money taken back and changes the
// header under kReversalGuard.
TPostingOutcome
postReversal(db::Connection& conn, const TSettleBillUser& user, qint64 billId, QDateTime now,
             const TSettleBillSteps& steps, const QString& failure, const QString& done,
             const std::function<TReversal(const TSettleBillHead& bill, const QDateTime& now)>& body) {
    return onCheckedBill(
        conn, user.CompID, billId, steps.Family, failure,
        [&](const TSettleBillHead& b) { return ReversalRefusal(user, b); },
        [&](const TSettleBillHead& bill) -> TPostingOutcome {
            // The posting time is fixed once for the body, the card and the header.
            now = serverTime(conn, now);
            return RunPosting(conn, failure, done, [&](QStringList& errors) {
                // A lock error ends the posting before anything is written.
                if (steps.Lock) {
                    steps.Lock(conn, bill, errors);
                    if (!errors.isEmpty())
                        return;
                }
                // The body writes the vouchers and stock returns and hands back the header change.
                TReversal reversal = body(bill, now);
                // The card step gets no receipt kind and the amount taken back.
                if (steps.Card) {
                    steps.Card(conn, bill, TCardMovement{QString(), reversal.Reversed, now}, errors);
                    if (!errors.isEmpty())
                        return;
                }
                // These three names are added here, so a body's HeaderSet may use :User, :Now and
                // :Stored without binding them.
                reversal.HeaderValues.insert(QStringLiteral("User"), user.UserName);
                reversal.HeaderValues.insert(QStringLiteral("Now"), now);
                reversal.HeaderValues.insert(QStringLiteral("Stored"), bill.BillState);
                // A lost update is explained by rerunning ReversalRefusal on the bill as it now
                // stands.
                guardedBillUpdate(
                    conn, user.CompID, bill.BillID, steps.Family, reversal.HeaderSet, kReversalGuard,
                    reversal.HeaderValues, [&](const TSettleBillHead& b) { return ReversalRefusal(user, b); },
                    errors);
            });
        });
}

} // namespace

TPostingOutcome RefundSettleBill(db::Connection& conn, const TSettleBillUser& user, qint64 billId,
                                 bool refundPrePayment, bool returnGoodsToStock, QDateTime now) {
    return RefundSettleBillWith(conn, user, billId, refundPrePayment, returnGoodsToStock, now, WalkInSteps());
}

TPostingOutcome RefundSettleBillWith(db::Connection& conn, const TSettleBillUser& user, qint64 billId,
                                     bool refundPrePayment, bool returnGoodsToStock, QDateTime now,
                                     const TSettleBillSteps& steps) {
    const int comp = user.CompID;
    return postReversal(
        conn, user, billId, now, steps, QStringLiteral("该%1结算单退款失败,原因：").arg(steps.Name),
        QStringLiteral("该%1结算单，退款完成").arg(steps.Name),
        [&](const TSettleBillHead& bill, const QDateTime& now) {
            // Refunds write their vouchers and ledger copies on the bill itself, with the ledger
            // sign -1; pre-payments are only included on request.
            TReversal out;
            // Card bills' refund vouchers carry no summary.
            out.Reversed = reverseGroups(
                conn, user, bill, refundPrePayment, bill.BillID, bill.BillID, -1,
                [&](const TPayGroup& g) {
                    // Non-card summaries show the amount taken back as a positive sum, the negated
                    // group total.
                    return bill.IsCardBill()
                               ? QString()
                               : QStringLiteral("向【%1】的【%2】单据退款%3元")
                                     .arg(bill.VehicleNumber, bill.BillNumber, MoneyText(-g.Total()));
                },
                kRefundMemo, now);
            // Goods go back to stock only on request and only when the bill has goods lines; the
            // return names the bill's own lines.
            if (returnGoodsToStock && bill.GoodsLines > 0) {
                const std::vector<qint64> back = returnGoods(
                    conn, user, bill, bill.BillNumber, [](qint64 line) { return line; }, now);
                // Only the lines given back are to be issued again by the next payment.
                for (qint64 line : back) {
                    // Each returned line is marked open again, one statement per line.
                    db::Query q(conn, QStringLiteral(R"(UPDATE SettleInv SET IsComplete = 'N'
                                    WHERE CompID = :CompID AND BillID = :BillID AND BillItemID = :Line)"));
                    q.bind(QStringLiteral("CompID"), comp)
                        .bind(QStringLiteral("BillID"), bill.BillID)
                        .bind(QStringLiteral("Line"), line)
                        .exec();
                }
            }
            // The bill goes back into work with its accounting cleared; PaidDate is left as it
            // was.
            out.HeaderSet = QStringLiteral("BillState = :InWork, Accounter = '', AccountDate = NULL, "
                                           "Updater = :User, UpdateTime = :Now");
            out.HeaderValues.insert(QStringLiteral("InWork"), kInWork);
            return out;
        });
}

TPostingOutcome WriteOffSettleBill(db::Connection& conn, const TSettleBillUser& user, qint64 billId,
                                   QDateTime now) {
    return WriteOffSettleBillWith(conn, user, billId, now, WalkInSteps());
}

TPostingOutcome WriteOffSettleBillWith(db::Connection& conn, const TSettleBillUser& user, qint64 billId,
                                       QDateTime now, const TSettleBillSteps& steps) {
    const int comp = user.CompID;
    // Filled by the body and only handed to the caller when the posting is done.
    QString redNumber;
    TPostingOutcome out = postReversal(
        conn, user, billId, now, steps, QStringLiteral("该%1结算单冲销失败,原因：").arg(steps.Name),
        QStringLiteral("该%1结算单，冲销完成").arg(steps.Name),
        [&](const TSettleBillHead& bill, const QDateTime& now) {
            const QDate day = now.date();
            // The red bill takes a new bill id and a new bill number of the posting's day.
            const qint64 w = NextID(conn, comp, kBillCounter);
            redNumber = NewBillNumber(conn, comp, kBillPrefix, day);
            // Values shared by the copy statements; each copy adds its own.
            const QVariantMap common{{QStringLiteral("CompID"), comp},
                                     {QStringLiteral("BillID"), bill.BillID},
                                     {QStringLiteral("W"), w},
                                     {QStringLiteral("User"), user.UserName},
                                     {QStringLiteral("Now"), now}};
            // Each statement is bound by name and run once.
            auto run = [&](const QString& sql, QVariantMap params) {
                db::Query(conn, sql).bindNamed(params).exec();
            };
            QVariantMap redHead = common;
            redHead.insert(QStringLiteral("Number"), redNumber);
            redHead.insert(QStringLiteral("Today"), DayOf(now));
            redHead.insert(QStringLiteral("Memo"), QStringLiteral("冲销【%1】单据").arg(bill.BillNumber));
            // The red bill copies the header with every money column negated, is marked written
            // off, points back to the bill through OldBillID, and is dated on the posting's day.
            run(QStringLiteral(
                    R"(INSERT INTO SettleBill (CompID, BillID, BillNumber, BillDate, PaidDate,
                                    PersonID, SellDeptID, SettleDeptID, VehicleID, ClientID, BillStyle,
                                    SettleStyle, VipCardID, ClientSource, BillState, DepotID,
                                    SettleBillType, TotalMoney, TotalCost, PaidMoney, JEKPaidMoney,
                                    BonusSum, IsCensor, Accounter, AccountDate, Memo, Creator, CreateTime,
                                    Updater, UpdateTime, IsCancel, OldBillID)
                                SELECT CompID, :W, :Number, :Today, :Today, PersonID, SellDeptID,
                                    SettleDeptID, VehicleID, ClientID, BillStyle, SettleStyle, VipCardID,
                                    ClientSource, BillState, DepotID, SettleBillType, -TotalMoney,
                                    -TotalCost, -PaidMoney, -JEKPaidMoney, -BonusSum, 'N', :User, :Now,
                                    :Memo, :User, :Now, :User, :Now, 'Y', BillID
                                FROM SettleBill
                                WHERE CompID = :CompID AND BillID = :BillID)"),
                redHead);
            // The copied lines take ids from a block of ServiceLines ids, counted from First in
            // BillItemID order: with First 500 and three lines they get 500, 501 and 502; the
            // count is the one read before the posting.
            if (bill.ServiceLines > 0) {
                QVariantMap p = common;
                p.insert(QStringLiteral("First"), NextID(conn, comp, kServiceLineCounter, bill.ServiceLines));
                run(QStringLiteral(
                        R"(INSERT INTO SettleService (CompID, BillItemID, BillID, ServiceID, Price,
                                        Agio, IsComplete, IsDispatching, IsRequisitioned, PersonID, Memo,
                                        SettleType, iMoney, Cost, Bonus, iPaidMoney, iJEKPaidMoney,
                                        OldBillID, OldBillItemID, Creator, CreateTime, Updater, UpdateTime)
                                    SELECT CompID, :First - 1 + ROW_NUMBER() OVER (ORDER BY BillItemID), :W,
                                        ServiceID, Price, Agio, IsComplete, IsDispatching, IsRequisitioned,
                                        PersonID, Memo, SettleType, -iMoney, -Cost, -Bonus, -iPaidMoney,
                                        -iJEKPaidMoney, BillID, BillItemID, :User, :Now, :User, :Now
                                    FROM SettleService
                                    WHERE CompID = :CompID AND BillID = :BillID)"),
                    p);
            }
            // Goods copies keep the item, unit and IsComplete of each line and negate quantity and
            // money.
            if (bill.GoodsLines > 0) {
                QVariantMap p = common;
                p.insert(QStringLiteral("First"), NextID(conn, comp, kGoodsLineCounter, bill.GoodsLines));
                // Each goods copy also names the bill's number.
                p.insert(QStringLiteral("OldNumber"), bill.BillNumber);
                run(QStringLiteral(
                        R"(INSERT INTO SettleInv (CompID, BillItemID, BillID, InvCode, DepotID,
                                        PackageType, InvUnit, InvPrice, Agio, CostObject, PersonID, Memo,
                                        SettleType, iCostPrice, IsComplete, AMount, iMoney, Bonus,
                                        iPaidMoney, iJEKPaidMoney, iCost, OldBillID, OldBillNumber,
                                        OldBillItemID, Creator, CreateTime, Updater, UpdateTime)
                                    SELECT CompID, :First - 1 + ROW_NUMBER() OVER (ORDER BY BillItemID), :W,
                                        InvCode, DepotID, PackageType, InvUnit, InvPrice, Agio, CostObject,
                                        PersonID, Memo, SettleType, iCostPrice, IsComplete, -AMount,
                                        -iMoney, -Bonus, -iPaidMoney, -iJEKPaidMoney, -iCost, BillID,
                                        :OldNumber, BillItemID, :User, :Now, :User, :Now
                                    FROM SettleInv
                                    WHERE CompID = :CompID AND BillID = :BillID)"),
                    p);
            }
            // Other lines are copied like the goods, with quantity and money negated.
            if (bill.OtherLines > 0) {
                QVariantMap p = common;
                p.insert(QStringLiteral("First"), NextID(conn, comp, kOtherLineCounter, bill.OtherLines));
                run(QStringLiteral(
                        R"(INSERT INTO SettleOther (CompID, BillItemID, BillID, OtherService, Price,
                                        PersonID, Agio, SettleType, iCostPrice, Memo, AMount, iMoney,
                                        iPaidMoney, iJEKPaidMoney, iCost, Bonus, OldBillID, OldBillItemID,
                                        Creator, CreateTime, Updater, UpdateTime)
                                    SELECT CompID, :First - 1 + ROW_NUMBER() OVER (ORDER BY BillItemID), :W,
                                        OtherService, Price, PersonID, Agio, SettleType, iCostPrice, Memo,
                                        -AMount, -iMoney, -iPaidMoney, -iJEKPaidMoney, -iCost, -Bonus,
                                        BillID, BillItemID, :User, :Now, :User, :Now
                                    FROM SettleOther
                                    WHERE CompID = :CompID AND BillID = :BillID)"),
                    p);
            }
            // The money groups are reversed with pre-payments always included; vouchers and ledger
            // copies go on the red bill with sign +1 and no summary.
            TReversal reversal;
            reversal.Reversed = reverseGroups(
                conn, user, bill, true, w, w, 1, [](const TPayGroup&) { return QString(); }, kWriteOffMemo,
                now);
            // Goods issued for the bill are returned under the red bill's number and lines.
            if (bill.GoodsLines > 0) {
                // The red bill's line for each line of the bill.
                std::map<qint64, qint64> redLine;
                // Reads the red bill's goods lines back to pair each with the line it copies.
                db::Query lines(conn, QStringLiteral(R"(SELECT OldBillItemID, BillItemID
                                            FROM SettleInv
                                            WHERE CompID = :CompID AND BillID = :W)"));
                lines.bind(QStringLiteral("CompID"), comp).bind(QStringLiteral("W"), w).exec();
                while (lines.next())
                    redLine[lines.value(0).toLongLong()] = lines.value(1).toLongLong();
                // A bill line not found in the map is given 0 as its red line.
                returnGoods(
                    conn, user, bill, redNumber, [&](qint64 line) { return redLine[line]; }, now);
            }
            // The bill itself keeps its state; it is marked written off and its memo names the red
            // bill.
            reversal.HeaderSet =
                QStringLiteral("IsCancel = 'Y', Memo = :Memo, Updater = :User, UpdateTime = :Now");
            reversal.HeaderValues.insert(QStringLiteral("Memo"),
                                         QStringLiteral("冲销单据【%1】").arg(redNumber));
            return reversal;
        });
    // The red bill's number is only reported for a finished write-off.
    if (out.Done)
        out.Number = redNumber;
    return out;
}

// --- Audit, reverse audit, suspension --------------------------------------------------------

QString AuditRefusal(const TSettleBillUser& user, const TSettleBillHead& bill, TAuditWindow window) {
    // The window only changes the wording of the refusals.
    const bool card = window == TAuditWindow::CardWindow;
    if (!user.MayAudit())
        return user.AuditDenied();
    if (bill.Audited())
        return card ? QStringLiteral("该结算单已经审核，不允许重复审核！")
                    : QStringLiteral("已经审核，不允许重复审核！");
    // Written-off bills can be audited as well as paid ones.
    if (!IsPaidState(bill.BillState) && bill.BillState != kWrittenOff)
        return card ? QStringLiteral("该结算单还未收款，不能进行\"审核\"操作！")
                    : QStringLiteral("该结算单还未收款，不允许进行\"审核\"操作！");
    return {};
}

QString ReverseAuditRefusal(const TSettleBillUser& user, const TSettleBillHead& bill) {
    // Permission is checked before the bill's audit flag.
    if (!user.MayReverseAudit())
        return user.ReverseAuditDenied();
    if (!bill.Audited())
        return QStringLiteral("单据未审核，不允许反审！");
    return {};
}

namespace {

// A one-statement change of the bill's header, guarded; refusal gives the reason before and after.
TPostingOutcome headerChange(db::Connection& conn, const TSettleBillUser& user, qint64 billId,
                             const std::function<QString(const TSettleBillHead&)>& refusal,
                             const QString& failure, const QString& done, const QString& set,
                             const QString& guard, const QVariantMap& params, const QDateTime& now = {}) {
    // Header changes find the bill in any family.
    return onCheckedBill(conn, user.CompID, billId, TBillFamily::Any, failure, refusal,
                         [&](const TSettleBillHead&) {
                             QVariantMap values = params;
                             // Now is bound only when the SET clause names it; suspension and
                             // resumption bind no time.
                             if (set.contains(QLatin1String(":Now")))
                                 values.insert(QStringLiteral("Now"), serverTime(conn, now));
                             // The refusal also explains a lost update, so the user gets the
                             // reason of the bill as it now stands.
                             return RunPosting(conn, failure, done, [&](QStringList& errors) {
                                 guardedBillUpdate(conn, user.CompID, billId, TBillFamily::Any, set, guard,
                                                   values, refusal, errors);
                             });
                         });
}

} // namespace

TPostingOutcome AuditSettleBill(db::Connection& conn, const TSettleBillUser& user, qint64 billId,
                                TAuditWindow window, QDateTime now) {
    // The guard repeats the audit refusal's state rule in SQL: not audited, and on account,
    // settled or written off.
    return headerChange(
        conn, user, billId, [&](const TSettleBillHead& b) { return AuditRefusal(user, b, window); },
        QStringLiteral("审核失败,原因："), QStringLiteral("该结算单已审核！"),
        QStringLiteral(
            "IsCensor = 'Y', Censor = :User, CheckOutDate = :Now, Updater = :User, UpdateTime = :Now"),
        QStringLiteral("COALESCE(IsCensor, 'N') <> 'Y' AND BillState IN (:OnAccount, :Settled, :WrittenOff)"),
        {{QStringLiteral("User"), user.UserName},
         {QStringLiteral("OnAccount"), kOnAccount},
         {QStringLiteral("Settled"), kSettled},
         {QStringLiteral("WrittenOff"), kWrittenOff}},
        now);
}

TPostingOutcome ReverseAuditSettleBill(db::Connection& conn, const TSettleBillUser& user, qint64 billId) {
    // The guard only requires the bill to be audited; no state or time is given, so the server's
    // clock is used.
    return headerChange(
        conn, user, billId, [&](const TSettleBillHead& b) { return ReverseAuditRefusal(user, b); },
        QStringLiteral("反审失败,原因："), QStringLiteral("该结算单已反审！"),
        QStringLiteral(
            "IsCensor = 'N', Censor = '', CheckOutDate = NULL, Updater = :User, UpdateTime = :Now"),
        QStringLiteral("IsCensor = 'Y'"), {{QStringLiteral("User"), user.UserName}}, QDateTime());
}

// Suspension only moves a bill in work to suspended, and shows no text when done.
TPostingOutcome SuspendSettleBill(db::Connection& conn, const TSettleBillUser& user, qint64 billId) {
    return headerChange(conn, user, billId,
                        [](const TSettleBillHead& b) {
                            return b.BillState == kInWork ? QString()
                                                          : QStringLiteral("不是在制状态，不允许挂起！");
                        },
                        QStringLiteral("挂起失败,原因："), QString(), QStringLiteral("BillState = :To"),
                        QStringLiteral("BillState = :From"),
                        {{QStringLiteral("To"), kSuspended}, {QStringLiteral("From"), kInWork}});
}

// Resumption moves a suspended bill back into work, also with no text when done.
TPostingOutcome ResumeSettleBill(db::Connection& conn, const TSettleBillUser& user, qint64 billId) {
    return headerChange(conn, user, billId,
                        [](const TSettleBillHead& b) {
                            return b.BillState == kSuspended
                                       ? QString()
                                       : QStringLiteral("不是挂起状态，不允许取消挂起！");
                        },
                        QStringLiteral("取消挂起失败,原因："), QString(), QStringLiteral("BillState = :To"),
                        QStringLiteral("BillState = :From"),
                        {{QStringLiteral("To"), kInWork}, {QStringLiteral("From"), kSuspended}});
}

// --- Bill information --------------------------------------------------------------------------

void RestampAccountMX(db::Connection& conn, int compId, qint64 billId) {
    // Copies the header's current shops, depot, vehicle, client source, adviser and memo onto the
    // bill's ledger lines; only lines that carry the bill's current number are changed.
    db::Query q(conn, QStringLiteral(R"(UPDATE AccountMX SET SellDeptID = b.SellDeptID,
                SettleDeptID = b.SettleDeptID, DepotID = b.DepotID, VehicleID = b.VehicleID,
                ClientSource = b.ClientSource, PersonID = b.PersonID, Memo = b.Memo
            FROM SettleBill b
            WHERE b.CompID = :CompID AND b.BillID = :BillID AND AccountMX.CompID = :CompID
                AND AccountMX.BillID = b.BillID AND AccountMX.BillNumber = b.BillNumber)"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("BillID"), billId).exec();
}

void RefuseOverStock(db::Connection& conn, int compId, qint64 stockOrderId, qint64 depotId,
                     QStringList& errors) {
    // The company's switch is read by the same statement (the rule of IsSuperStockForbidden: over-stock
    // is forbidden unless the switch is "Y").
    db::Query q(conn, QStringLiteral(R"(SELECT i.InvCode
                    FROM StockOrderItem i
                    LEFT JOIN StockSum s ON s.CompID = i.CompID AND s.DepotID = :DepotID
                        AND s.InvCode = i.InvCode
                    WHERE i.CompID = :CompID AND i.StockOrderID = :StockOrderID
                        AND COALESCE(s.Amount, 0) < :Epsilon
                        AND COALESCE((SELECT p.SupperStockOut FROM SystemParam p WHERE p.CompID = :CompID), '') <> 'Y')"));
    // The small negative bound means that a stock rounded just below zero, such as -1e-12, still
    // counts as zero, while anything below -1e-9 is over-stock.
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("DepotID"), depotId)
        .bind(QStringLiteral("StockOrderID"), stockOrderId)
        .bind(QStringLiteral("Epsilon"), -1e-9);
    // Any row returned means some item of the document went below zero while over-stock is
    // forbidden.
    if (q.scalar().isValid())
        errors.append(QStringLiteral("不允许超库存出库！"));
}
