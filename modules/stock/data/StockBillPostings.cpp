/*
 * Moves the stock module's own bills between states inside RunPosting. Each step reads the header
 * again, checks it against the step's rules, and ends with an UPDATE guarded by the state it
 * started from. Audit and its withdrawal share changeAudit. Posting also checks the date, the
 * stored quantities and the depots, and locks the stock. When the company forbids over-stock, it
 * checks for shortages. It then recomputes the header totals and, for a transfer-out bill, writes
 * the matching posted transfer-in bill before the final state move.
 */
#include "StockBillPostings.h"

#include "Connection.h"
#include "DbError.h"
#include "NumberText.h"
#include "PublicUtils.h"
#include "Query.h"
#include "StockBillKinds.h"
#include "StockUtils.h"
#include "Transaction.h"

namespace {

// Quantities below this count as zero (rounding residues).
constexpr double kEpsilon = 1e-9;

// The header columns a step needs. found stays false when no row matched, and every caller tests
// it before looking up the type.
struct Header {
    bool found = false;
    QString type;
    QString state;
    QVariant depotId;
    QVariant inDepotId;
    QString deptId;
    QDateTime date;
    QString keeper;
};

Header loadHeader(db::Connection& conn, int compId, qint64 id) {
    db::Query q(conn,
                QStringLiteral(R"(SELECT StockOrderType, State, DepotID, InDepotID, DeptID, StockOrderDate,
                        BusinessMan
                    FROM StockOrder
                    WHERE CompID = :C AND StockOrderID = :ID)"));
    q.bind(QStringLiteral("C"), compId).bind(QStringLiteral("ID"), id).exec();
    Header h;
    if (!q.next())
        return h;
    h.found = true;
    h.type = q.value(0).toString();
    h.state = q.value(1).toString();
    h.depotId = q.value(2);
    h.inDepotId = q.value(3);
    h.deptId = q.value(4).toString();
    // When the date comes back as a string it is parsed in the stored format; any other value is
    // converted directly. A string in another format gives an invalid QDateTime.
    const QVariant date = q.value(5);
    h.date = date.typeId() == QMetaType::QString
                 ? QDateTime::fromString(date.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                 : date.toDateTime();
    h.keeper = q.value(6).toString();
    return h;
}

// The count decides the empty-bill refusal and the size of the id block that writeTransferIn
// reserves.
int lineCount(db::Connection& conn, int compId, qint64 id) {
    return db::Query(
               conn,
               QStringLiteral("SELECT COUNT(*) FROM StockOrderItem WHERE CompID = :C AND StockOrderID = :ID"))
        .bind(QStringLiteral("C"), compId)
        .bind(QStringLiteral("ID"), id)
        .scalar()
        .toInt();
}

// A depot counts as missing when it is NULL or 0, so a zero id left in the column is refused like
// an empty one.
bool namesNoDepot(const QVariant& depot) {
    return depot.isNull() || depot.toLongLong() == 0;
}

// The types whose bills the stock module writes and moves through the states.
bool ownType(const QString& type) {
    // Purchase, sales and settlement types are absent, so the audit and posting steps report their
    // bills as not existing.
    static const QStringList own = {QStringLiteral("期初库存"), QStringLiteral("其它入库"),
                                    QStringLiteral("其它出库"), kTransferOutType,
                                    QStringLiteral("库存调价"), QStringLiteral("库存盘点")};
    return own.contains(type);
}

// The line columns of a type: quantity, amount before and with tax.
struct LineColumns {
    QString quantity, amount, taxAmount;
};

// Amount kinds leave the switch and take the default return after it, which also covers any value
// outside the three.
LineColumns columnsOf(const TStockBillKind& kind) {
    switch (kind.Columns) {
    case StockColumns::In:
        return {QStringLiteral("RKAmount"), QStringLiteral("RKNoTaxTotalSum"),
                QStringLiteral("RKTaxTotalSum")};
    case StockColumns::Out:
        return {QStringLiteral("CKAmount"), QStringLiteral("CKNoTaxTotalSum"),
                QStringLiteral("CKTaxTotalSum")};
    case StockColumns::Amount:
        break;
    }
    return {QStringLiteral("Amount"), QStringLiteral("NoTaxTotalSum"), QStringLiteral("TaxTotalSum")};
}

// Reads one row of either CollectShortages query; both put their columns in this order.
// SuperAmount is the excess: 7 asked against 5 on hand gives 2.
TStockShortage shortageOf(db::Query& q) {
    TStockShortage s;
    s.DepotID = q.value(0).toLongLong();
    s.DepotName = q.value(1).toString();
    s.InvCode = q.value(2).toString();
    s.InvName = q.value(3).toString();
    s.InvStd = q.value(4).toString();
    s.InvUnit = q.value(5).toString();
    s.DemandAmount = q.value(6).toDouble();
    s.Amount = q.value(7).toDouble();
    s.SuperAmount = s.DemandAmount - s.Amount;
    return s;
}

// The stock writes a posting makes: the transfer-in bill of a transfer-out bill, in the receiving
// depot, already posted: its header, then its lines from the stored lines in one statement, numbered
// from one block of the line counter in the order of the source lines.
void writeTransferIn(db::Connection& conn, int compId, qint64 outId, const Header& out, const QString& user,
                     const QDateTime& now, int lines) {
    const qint64 inId = NextID(conn, compId, QStringLiteral("StockOrder"));
    // The transfer-in bill gets a new id and a DR- number from the server date `now`. It keeps the
    // out bill's date, department and keeper.
    const QString number = NewBillNumber(conn, compId, QStringLiteral("DR-"), now.date());
    // The out bill's TotalSum, just recomputed from its lines by the posting, fills all three
    // header totals.
    const double total = db::Query(conn, QStringLiteral(R"(SELECT TotalSum
            FROM StockOrder
            WHERE CompID = :C AND StockOrderID = :ID)"))
                             .bind(QStringLiteral("C"), compId)
                             .bind(QStringLiteral("ID"), outId)
                             .scalar()
                             .toDouble();
    // The transfer-in bill is written already posted. Its settlement sum is the full total, dated
    // at midnight of the server date.
    InsertStockOrder(conn, {.CompID = compId,
                            .StockOrderID = inId,
                            .StockOrderNumber = number,
                            .StockOrderDate = out.date,
                            .DeptID = out.deptId,
                            .DepotID = out.inDepotId.toLongLong(),
                            .StockOrderType = QStringLiteral("调拨入库"),
                            .State = billstate::kOnAccount,
                            .NoTaxTotalSum = total,
                            .TaxTotalSum = total,
                            .TotalSum = total,
                            .SettleDate = QDateTime(now.date(), QTime(0, 0)),
                            .SettleSum = total,
                            .Returned = QStringLiteral("N"),
                            .BusinessMan = out.keeper,
                            .OrderSource = QStringLiteral("调拨入库"),
                            .Creator = user,
                            .CreateTime = now,
                            .DBCStockOrderID = outId});
    // base is one below the value NextID returns, so row_number 1..lines yields ids from that
    // value upward. A returned 501 for three lines gives 501, 502, 503, in source line order.
    const qint64 base = NextID(conn, compId, QStringLiteral("StockOrderItem"), lines) - 1;
    // The out line's issue columns become the receipt columns, and the issue columns are zeroed.
    // The DBC columns point back to the source bill and line. StockInDate comes from the out
    // depot's StockSum row for the goods, or from the out bill's date when there is no such row.
    db::Query(conn,
              QStringLiteral(
                  R"(INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode, InvUnit,
                    PackType, PackAmount, NoTaxPrice, TaxPrice, Tax, TaxSum, CostPrice, CostSum, ProfitSum,
                    RefrencePrice, Agio, IndentNumber, IndentItemID, BusinessMan, CostObject, Memo,
                    RKAmount, RKNoTaxTotalSum, RKTaxTotalSum, CKAmount, CKNoTaxTotalSum, CKTaxTotalSum,
                    DBCStockOrderID, DBCStockOrderItemID, StockInDate)
                SELECT i.CompID, :Base + row_number() OVER (ORDER BY i.StockOrderItemID), :InID, i.InvCode,
                    i.InvUnit, i.PackType, i.PackAmount, i.NoTaxPrice, i.TaxPrice, i.Tax, i.TaxSum,
                    i.CostPrice, i.CostSum, i.ProfitSum, i.RefrencePrice, i.Agio, i.IndentNumber,
                    i.IndentItemID, i.BusinessMan, i.CostObject, i.Memo, i.CKAmount, i.CKNoTaxTotalSum,
                    i.CKTaxTotalSum, 0, 0, 0, i.StockOrderID, i.StockOrderItemID,
                    COALESCE((SELECT s.StockInDate
                        FROM StockSum s
                        WHERE s.CompID = i.CompID AND s.DepotID = :OutDepot
                            AND s.InvCode = i.InvCode), :OutDate)
                FROM StockOrderItem i
                WHERE i.CompID = :C AND i.StockOrderID = :OutID)"))
        .bind(QStringLiteral("Base"), base)
        .bind(QStringLiteral("InID"), inId)
        .bind(QStringLiteral("OutDepot"), out.depotId.toLongLong())
        .bind(QStringLiteral("OutDate"), out.date)
        .bind(QStringLiteral("C"), compId)
        .bind(QStringLiteral("OutID"), outId)
        .exec();
}

// Moves the bill from the state it had when the action started; false when another desktop moved
// it first.
bool moveState(db::Connection& conn, int compId, qint64 id, const QString& from, const QString& sets,
               const QVariantMap& values) {
    // `sets` is pasted into the statement text, and its placeholders are filled from `values`.
    // Exactly one changed row means the state still was `from`.
    db::Query q(conn, QStringLiteral(R"(UPDATE StockOrder SET %1
        WHERE CompID = :C AND StockOrderID = :ID AND State = :From)")
                          .arg(sets));
    q.bind(QStringLiteral("C"), compId).bind(QStringLiteral("ID"), id).bind(QStringLiteral("From"), from);
    q.bindAll(values);
    q.exec();
    return q.numRowsAffected() == 1;
}

} // namespace

void LockStockOfBill(db::Connection& conn, int compId, qint64 stockOrderId) {
    // Other engines return without issuing a statement. The database function receives the company
    // and the bill id, and what it locks is decided there.
    if (conn.engine() != db::Engine::PostgreSQL)
        return;
    db::Query(conn, QStringLiteral("SELECT StockSum_LockKeys(:C, :ID)"))
        .bind(QStringLiteral("C"), compId)
        .bind(QStringLiteral("ID"), stockOrderId)
        .exec();
}

QVector<TStockShortage> CollectShortages(db::Connection& conn, int compId, qint64 stockOrderId) {
    const Header h = loadHeader(conn, compId, stockOrderId);
    // Returns empty when the header is gone, the type is unknown, or its check is None.
    const TStockBillKind* kind = h.found ? FindStockBillKind(h.type) : nullptr;
    if (!kind || kind->Check == OverStockForm::None)
        return {};
    // StockSum and Depot join on the header's DepotID, so every line is held against the bill's
    // own depot. Goods with no StockSum row count as zero on hand.
    const QString joins = QStringLiteral(
        R"(FROM StockOrderItem i
            JOIN StockOrder h ON h.CompID = i.CompID AND h.StockOrderID = i.StockOrderID
            LEFT JOIN StockSum s ON s.CompID = h.CompID AND s.DepotID = h.DepotID AND s.InvCode = i.InvCode
            LEFT JOIN Depot d ON d.CompID = h.CompID AND d.DepotID = h.DepotID
            LEFT JOIN Inventory v ON v.CompID = i.CompID AND v.InvCode = i.InvCode
            WHERE i.CompID = :C AND i.StockOrderID = :ID )");
    QString sql;
    // Summed groups lines per depot and goods and takes the size of the sum. A purchase return
    // with lines of -3 and -4 asks for 7, and with 5 on hand it is reported 2 short. LineByLine
    // holds each line alone, so lines of 4 and 3 against 5 on hand both pass. Excesses up to
    // kEpsilon are ignored.
    if (kind->Check == OverStockForm::Summed)
        sql = QStringLiteral(R"(SELECT h.DepotID, d.DepotName, i.InvCode, v.InvName, v.InvStd, v.InvUnit,
                ABS(SUM(COALESCE(i.%1, 0))), COALESCE(s.Amount, 0) )")
                  .arg(columnsOf(*kind).quantity) +
              joins +
              QStringLiteral(
                  R"(GROUP BY h.DepotID, d.DepotName, i.InvCode, v.InvName, v.InvStd, v.InvUnit, s.Amount
                      HAVING ABS(SUM(COALESCE(i.%1, 0))) - COALESCE(s.Amount, 0) > %2
                      ORDER BY h.DepotID, i.InvCode)")
                  .arg(columnsOf(*kind).quantity)
                  .arg(kEpsilon);
    else
        sql = QStringLiteral(R"(SELECT h.DepotID, d.DepotName, i.InvCode, v.InvName, v.InvStd, v.InvUnit,
                COALESCE(i.%1, 0), COALESCE(s.Amount, 0) )")
                  .arg(columnsOf(*kind).quantity) +
              joins +
              QStringLiteral("AND COALESCE(i.%1, 0) - COALESCE(s.Amount, 0) > %2 ORDER BY i.StockOrderItemID")
                  .arg(columnsOf(*kind).quantity)
                  .arg(kEpsilon);
    db::Query q(conn, sql);
    q.bind(QStringLiteral("C"), compId).bind(QStringLiteral("ID"), stockOrderId).exec();
    QVector<TStockShortage> out;
    while (q.next())
        out.append(shortageOf(q));
    return out;
}

void SyncStockBillTotals(db::Connection& conn, int compId, qint64 stockOrderId) {
    const Header h = loadHeader(conn, compId, stockOrderId);
    // Does nothing when the header or its type is not found.
    const TStockBillKind* kind = h.found ? FindStockBillKind(h.type) : nullptr;
    if (!kind)
        return;
    const LineColumns c = columnsOf(*kind);
    // For kinds without tax the amount column is summed twice, so all three totals end up equal.
    // An aggregate without GROUP BY always yields one row, and COALESCE turns a bill without lines
    // into 0.
    db::Query sums(conn, QStringLiteral(R"(SELECT COALESCE(SUM(%1), 0), COALESCE(SUM(%2), 0)
                            FROM StockOrderItem
                            WHERE CompID = :C AND StockOrderID = :ID)")
                             .arg(c.amount, kind->WithTax ? c.taxAmount : c.amount));
    sums.bind(QStringLiteral("C"), compId).bind(QStringLiteral("ID"), stockOrderId).exec();
    sums.next();
    // The totals held to the cent, as the lines are: the sum's binary rest is never stored.
    const double amount = db::RoundCents(sums.value(0).toDouble());
    const double withTax = db::RoundCents(sums.value(1).toDouble());
    db::Query(conn,
              QStringLiteral(R"(UPDATE StockOrder SET NoTaxTotalSum = :A, TaxTotalSum = :T, TotalSum = :T
                  WHERE CompID = :C AND StockOrderID = :ID)"))
        .bind(QStringLiteral("A"), amount)
        .bind(QStringLiteral("T"), withTax)
        .bind(QStringLiteral("C"), compId)
        .bind(QStringLiteral("ID"), stockOrderId)
        .exec();
}

// The empty check comes first, so an empty bill gets the empty message whatever its state. Posting
// accepts 在制 and 审核 alike; any other state is refused as already posted.
TRuleOutcome StockBillStepRefusal(TStockBillStep step, int lines, const QString& state, const QString& word) {
    if (lines == 0)
        return TRuleOutcome::Warning(QStringLiteral("不能执行空单操作！"));
    switch (step) {
    case TStockBillStep::Audit:
        if (state != billstate::kInWork)
            return TRuleOutcome::Warning(QStringLiteral("该%1不是\"在制\"状态，不允许审核操作！").arg(word));
        break;
    case TStockBillStep::WithdrawAudit:
        if (state != billstate::kAudited)
            return TRuleOutcome::Warning(QStringLiteral("该%1不是\"审核\"状态,不允许反审操作！").arg(word));
        break;
    case TStockBillStep::Post:
        if (state != billstate::kInWork && state != billstate::kAudited)
            return TRuleOutcome::Warning(QStringLiteral("该%1已入帐，不允许入帐！").arg(word));
        break;
    }
    return {};
}

namespace {

// 审核 and its withdrawal: the bill must have lines and be in `from`; it moves to `to` with the
// audit stamps given.
TPostingOutcome changeAudit(db::Connection& conn, int compId, qint64 id, const QString& user,
                            const QDateTime& now, TStockBillStep step, const QString& from, const QString& to,
                            const QString& stamps, const QString& failure, const QString& done) {
    return RunPosting(conn, failure, [&] {
        // The header is read again inside the run, so the state is checked against the database
        // rather than the editor's copy.
        const Header h = loadHeader(conn, compId, id);
        const TStockBillKind* kind = h.found ? FindStockBillKind(h.type) : nullptr;
        if (!kind || !ownType(h.type))
            return PostingRefused(QStringLiteral("该单据不存在！"));
        const int lines = lineCount(conn, compId, id);
        if (const TRuleOutcome r = StockBillStepRefusal(step, lines, h.state, kind->Word); !r.isNone())
            return PostingRefused(r.text);
        // The guard is `from`, the one state the step's rule accepts. It therefore matches what
        // was just checked, unless another desktop changed the bill in between.
        if (!moveState(
                conn, compId, id, from,
                QStringLiteral("State = :To, ") + stamps +
                    QStringLiteral(", Updater = :User, UpdateTime = :Now"),
                {{QStringLiteral("To"), to}, {QStringLiteral("User"), user}, {QStringLiteral("Now"), now}}))
            // Another desktop moved it first: refused as the state it moved to would be.
            return PostingRefused(StockBillStepRefusal(step, lines, to, kind->Word).text);
        return PostingDone(done.arg(kind->Word));
    });
}

} // namespace

TPostingOutcome AuditStockBill(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                               const QDateTime& now) {
    return changeAudit(conn, compId, stockOrderId, user, now, TStockBillStep::Audit, billstate::kInWork,
                       billstate::kAudited, QStringLiteral("Censor = :User, CheckoutDate = :Now"),
                       QStringLiteral("审核失败,原因："), QStringLiteral("该%1审核成功！"));
}

TPostingOutcome WithdrawStockBillAudit(db::Connection& conn, int compId, qint64 stockOrderId,
                                       const QString& user, const QDateTime& now) {
    return changeAudit(conn, compId, stockOrderId, user, now, TStockBillStep::WithdrawAudit,
                       billstate::kAudited, billstate::kInWork,
                       QStringLiteral("Censor = ' ', CheckoutDate = NULL"), QStringLiteral("反审失败,原因："),
                       QStringLiteral("该%1反审成功！"));
}

namespace {

// The work of a posting inside its transaction.
TPostingOutcome postStockBillWork(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                                  const QDateTime& now) {
    const Header h = loadHeader(conn, compId, stockOrderId);
    const TStockBillKind* kind = h.found ? FindStockBillKind(h.type) : nullptr;
    if (!kind || !ownType(h.type))
        return PostingRefused(QStringLiteral("该单据不存在！"));
    const int lines = lineCount(conn, compId, stockOrderId);
    if (const TRuleOutcome r = StockBillStepRefusal(TStockBillStep::Post, lines, h.state, kind->Word);
        !r.isNone())
        return PostingRefused(r.text);
    // The date is checked after the state rules, so a posted bill is refused for its state rather
    // than its date.
    if (const QString refusal = RequiredDateRefusal(h.date, kind->DateLabel); !refusal.isEmpty())
        return PostingRefused(refusal);
    // The already-posted text, built once for both the duplicate transfer-in check and a lost
    // state race. lines is nonzero here, so it is never the empty-bill text.
    const QString alreadyPosted =
        StockBillStepRefusal(TStockBillStep::Post, lines, billstate::kOnAccount, kind->Word).text;
    // The stored line quantities must keep the sign that StockLineQuantity gives for the kind.
    if (const QString refusal = StoredQuantityRefusal(conn, compId, stockOrderId, StockLineQuantity(*kind));
        !refusal.isEmpty())
        return PostingRefused(refusal);
    // Transfer-out bills need two distinct depots; every other type needs only its depot.
    if (h.type == kTransferOutType) {
        if (namesNoDepot(h.depotId))
            return PostingRefused(QStringLiteral("调出仓库不允许为空！"));
        if (namesNoDepot(h.inDepotId))
            return PostingRefused(QStringLiteral("调入仓库不允许为空！"));
        if (h.depotId.toLongLong() == h.inDepotId.toLongLong())
            return PostingRefused(QStringLiteral("调出仓库与调入仓库不允许相同！"));
        // One transfer-in bill per transfer-out bill, whatever another desktop did.
        if (RecordExists(conn, QStringLiteral(R"(SELECT 1
                    FROM StockOrder
                    WHERE CompID = :C AND DBCStockOrderID = :ID AND StockOrderType = '调拨入库')"),
                         {{QStringLiteral("C"), compId}, {QStringLiteral("ID"), stockOrderId}}))
            return PostingRefused(alreadyPosted);
    } else if (namesNoDepot(h.depotId)) {
        return PostingRefused(QStringLiteral("仓库不允许为空！"));
    }

    // Locked before the over-stock check reads StockSum and before any write of this posting.
    LockStockOfBill(conn, compId, stockOrderId);
    // Runs only for kinds with a check and only when the company forbids over-stock. A refusal
    // carries the shortage list in the outcome.
    if (kind->Check != OverStockForm::None && IsSuperStockForbidden(conn, compId)) {
        const QVector<TStockShortage> shortages = CollectShortages(conn, compId, stockOrderId);
        if (!shortages.isEmpty())
            return {false, QStringLiteral("不允许超库存出库！"), shortages};
    }
    // Totals are recomputed before writeTransferIn, which copies this bill's TotalSum into the
    // transfer-in header.
    SyncStockBillTotals(conn, compId, stockOrderId);
    if (h.type == kTransferOutType)
        writeTransferIn(conn, compId, stockOrderId, h, user, now, lines);
    // Guarded by the state read at the start (在制 or 审核). A failure means the bill moved meanwhile,
    // and it is reported as already posted.
    if (!moveState(conn, compId, stockOrderId, h.state,
                   QStringLiteral("State = :To, Accounter = :User, AccountDate = :Now, Updater = :User, "
                                  "UpdateTime = :Now"),
                   {{QStringLiteral("To"), billstate::kOnAccount},
                    {QStringLiteral("User"), user},
                    {QStringLiteral("Now"), now}}))
        return PostingRefused(alreadyPosted);
    return {true, QStringLiteral("该%1入帐成功！").arg(kind->Word), {}};
}

} // namespace

TPostingOutcome PostStockBill(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                              const QDateTime& now) {
    return RunPosting(conn, QStringLiteral("入帐失败,原因："),
                      [&] { return postStockBillWork(conn, compId, stockOrderId, user, now); });
}
