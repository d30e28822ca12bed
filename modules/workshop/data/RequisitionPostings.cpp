/*
 * Runs the operations on a requisition, a StockOrder row of kType: issue, audit, reverse audit and
 * copy, each inside one transaction through onRequisition. Each operation loads the head with
 * LoadRequisitionHead, asks its refusal function, and then changes the row through guardedUpdate.
 * That update's WHERE repeats the state the check relied on, so a change made meanwhile becomes
 * kChanged and the operation fails. Issuing also checks stored and stocked quantities, then marks
 * the source line as requisitioned, and a settle bill too once none of its service lines is open.
 * RequisitionSourceLinesSql only builds the SQL and parameters that list the settle bill service
 * lines and redeemed services that can be requisitioned.
 */
#include "RequisitionPostings.h"

#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "LineQuantities.h"
#include "PublicUtils.h"
#include "Query.h"
#include "StockUtils.h"
#include "WorkOrderPostings.h"

#include <functional>

using namespace requisition;

namespace {

// kNoRequisition is returned when no head matches. kChanged is used when a guarded update or a
// line copy touches a different number of rows than expected.
const QString kNoRequisition = QStringLiteral("领料单不存在，或已经被其他用户删除，请刷新数据后重试！");
const QString kChanged = QStringLiteral("该领料单已经被其他用户修改，请刷新数据后重试！");

// The frame every requisition operation shares, one transaction: the user's right to the operation
// (denied: its refusal, empty when none is needed), the requisition as the database holds it and the
// refusal of the operation's checks; work runs when nothing refuses, and any error text it collects
// rolls the whole operation back.
TPostingOutcome onRequisition(db::Connection& conn, int compId, qint64 id, const QString& failure,
                              const QString& done, const QString& denied,
                              const std::function<QString(const TRequisitionHead&)>& refusal,
                              const std::function<void(const TRequisitionHead&, QStringList&)>& work) {
    // The right is checked before the requisition is read, so a user without it is refused even
    // when the requisition is missing. Existence comes next, then the operation's own refusal, and
    // work runs only after all three pass.
    return RunPosting(conn, failure, [&]() -> TPostingOutcome {
        if (!denied.isEmpty())
            return PostingRefused(denied);
        const auto head = LoadRequisitionHead(conn, compId, id);
        if (!head)
            return PostingRefused(kNoRequisition);
        if (const QString r = refusal(*head); !r.isEmpty())
            return PostingRefused(r);
        QStringList errors;
        work(*head, errors);
        // Any text in errors turns the outcome into PostingFailed under the failure prefix, and an
        // empty list gives PostingDone with the done text.
        return errors.isEmpty() ? PostingDone(done) : PostingFailed(failure, errors);
    });
}

// The requisition's own change, guarded by the state it must have.
void guardedUpdate(db::Connection& conn, int compId, qint64 id, const QString& set, const QString& guard,
                   const QVariantMap& params, QStringList& errors) {
    // set and guard are spliced into the statement as text, so their values must come in through
    // params. params are bound after CompID, ID and Type.
    db::Query q(conn, QStringLiteral(R"(UPDATE StockOrder SET %1
        WHERE CompID = :CompID AND StockOrderID = :ID AND StockOrderType = :Type AND %2)")
                          .arg(set, guard));
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("ID"), id)
        .bind(QStringLiteral("Type"), kType);
    q.bindAll(params);
    q.exec();
    // No row means the guard stopped holding or the row is gone, and both cases are reported as
    // kChanged.
    if (q.numRowsAffected() != 1)
        errors.append(kChanged);
}

// The source line is requisitioned; a settle bill is too once none of its service lines is open.
void markSourceRequisitioned(db::Connection& conn, int compId, const TRequisitionHead& r) {
    // A requisition with a blank bill number has no source line to mark.
    if (r.BillNumber.trimmed().isEmpty())
        return;
    if (r.OrderSource == workorder::kFromSettleBill) {
        // The service line is marked first so that the NOT EXISTS below already counts it. For
        // example, a bill with two service lines, one still open, is marked only when the second
        // line is issued.
        db::Query line(conn, QStringLiteral(R"(UPDATE SettleService SET IsRequisitioned = 'Y'
            WHERE CompID = :CompID AND BillItemID = :LineID)"));
        line.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("LineID"), r.BillItemID).exec();
        db::Query bill(conn, QStringLiteral(R"(UPDATE SettleBill SET Requisitioned = 'Y'
                           WHERE CompID = :CompID AND BillID = :BillID AND NOT EXISTS (SELECT 1
                               FROM SettleService l
                               WHERE l.CompID = :CompID AND l.BillID = :BillID
                                   AND COALESCE(l.IsRequisitioned, 'N') = 'N'))"));
        bill.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("BillID"), r.BillID).exec();
    } else if (r.OrderSource == workorder::kFromRedemption) {
        db::Query line(conn, QStringLiteral(R"(UPDATE RedeemOrder SET IsRequisitioned = 'Y'
            WHERE CompID = :CompID AND RedeemOrderID = :LineID)"));
        line.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("LineID"), r.BillItemID).exec();
    }
}

// Lines is the line count taken when the head was loaded. Zero lines is refused for both issue and
// audit.
QString emptyRefusal(const TRequisitionHead& r) {
    return r.Lines == 0 ? QStringLiteral("不能执行空单操作！") : QString();
}

} // namespace

// The checks run in order: empty, already issued, and finally whatever RequiredDateRefusal says
// about the requisition date. The first refusal found is returned, and an empty string means
// issuing may go ahead.
QString RequisitionIssueRefusal(const TRequisitionHead& r) {
    if (const QString empty = emptyRefusal(r); !empty.isEmpty())
        return empty;
    if (r.Issued())
        return QStringLiteral("该领料单已出库，不允许重复出库！");
    return RequiredDateRefusal(r.Date, QStringLiteral("领料日期"));
}

// The checks run in order: empty, already audited, then not yet issued. Only an issued requisition
// that has not been audited yields an empty string.
QString RequisitionAuditRefusal(const TRequisitionHead& r) {
    if (const QString empty = emptyRefusal(r); !empty.isEmpty())
        return empty;
    if (r.Audited())
        return QStringLiteral("已经审核，不允许重复审核！");
    return r.Issued() ? QString() : QStringLiteral("该领料单还未出库，不允许进行\"审核\"操作！");
}

// Only the audit flag is checked here; whether the requisition has been issued does not matter for
// reversal.
QString RequisitionReverseAuditRefusal(const TRequisitionHead& r) {
    return r.Audited() ? QString() : QStringLiteral("单据未审核，不允许反审！");
}

std::optional<TRequisitionHead> LoadRequisitionHead(db::Connection& conn, int compId, qint64 stockOrderId) {
    // A row is returned only when CompID, ID and kType all match. The subquery counts the lines,
    // so a requisition with no lines loads with Lines set to 0, and a null IsCensor is read as
    // 'N'.
    db::Query q(conn, QStringLiteral(R"(SELECT StockOrderID, StockOrderNumber, State,
            COALESCE(IsCensor, 'N'), OrderSource, BillID, BillNumber, BillItemID, (SELECT COUNT(*)
            FROM StockOrderItem l
            WHERE l.CompID = o.CompID AND l.StockOrderID = o.StockOrderID), StockOrderDate
        FROM StockOrder o
        WHERE o.CompID = :CompID AND o.StockOrderID = :ID AND o.StockOrderType = :Type)"));
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("ID"), stockOrderId)
        .bind(QStringLiteral("Type"), kType);
    q.exec();
    if (!q.next())
        return std::nullopt;
    TRequisitionHead h;
    h.StockOrderID = q.value(0).toLongLong();
    h.StockOrderNumber = q.value(1).toString();
    h.State = q.value(2).toString();
    h.IsCensor = q.value(3).toString();
    h.OrderSource = q.value(4).toString();
    h.BillID = q.value(5).toLongLong();
    h.BillNumber = q.value(6).toString();
    h.BillItemID = q.value(7).toLongLong();
    h.Lines = q.value(8).toInt();
    // The date is kept as a QVariant, so a null date reaches RequiredDateRefusal unchanged.
    h.Date = q.value(9);
    return h;
}

std::vector<TStockShortage> RequisitionStockShortages(db::Connection& conn, int compId, qint64 stockOrderId) {
    // Demand is grouped per depot and item. Every line uses the head's DepotID, and CKAmount is
    // summed with nulls counted as 0. The query is passed to StockShortages together with the
    // parameter name ID and its value.
    return StockShortages(
        conn, compId, QStringLiteral(R"(SELECT o.DepotID, l.InvCode, SUM(COALESCE(l.CKAmount, 0)) AS Demand
            FROM StockOrderItem l
            JOIN StockOrder o ON o.CompID = l.CompID AND o.StockOrderID = l.StockOrderID
            WHERE l.CompID = :CompID AND l.StockOrderID = :ID
            GROUP BY o.DepotID, l.InvCode)"),
        QStringLiteral("ID"), stockOrderId);
}

TPostingOutcome IssueRequisition(db::Connection& conn, const TSettleBillUser& user, qint64 stockOrderId,
                                 QDateTime now) {
    // Issuing passes an empty denied string, so no right is checked, and RequisitionIssueRefusal
    // decides.
    return onRequisition(
        conn, user.CompID, stockOrderId, QStringLiteral("出库失败,原因："),
        QStringLiteral("该领料单出库成功！"), QString(), RequisitionIssueRefusal,
        [&](const TRequisitionHead& r, QStringList& errors) {
            // The stored quantities are checked first, and a refusal here stops the issue before
            // anything is written.
            if (const QString refusal =
                    StoredQuantityRefusal(conn, user.CompID, stockOrderId, kRequisitionQuantity);
                !refusal.isEmpty()) {
                errors.append(refusal);
                return;
            }
            // The state moves from kInWork to kOnAccount, and the user and time are stamped as
            // both Accounter and Updater. The guard State = kInWork turns a requisition issued
            // meanwhile into kChanged.
            guardedUpdate(conn, user.CompID, stockOrderId,
                          QStringLiteral("State = :Issued, Accounter = :User, AccountDate = :Now, "
                                         "Updater = :User, UpdateTime = :Now"),
                          QStringLiteral("State = :InWork"),
                          {{QStringLiteral("Issued"), kOnAccount},
                           {QStringLiteral("InWork"), kInWork},
                           {QStringLiteral("User"), user.UserName},
                           {QStringLiteral("Now"), now.isValid() ? now : conn.serverNow()}},
                          errors);
            if (!errors.isEmpty())
                return;
            // The depot is read after the update, inside the same transaction. Any errors
            // RefuseOverStock appends fail the whole operation together with the update.
            db::Query depot(conn, QStringLiteral(R"(SELECT DepotID
                    FROM StockOrder
                    WHERE CompID = :CompID AND StockOrderID = :ID)"));
            depot.bind(QStringLiteral("CompID"), user.CompID).bind(QStringLiteral("ID"), stockOrderId);
            RefuseOverStock(conn, user.CompID, stockOrderId, depot.scalar().toLongLong(), errors);
            // The source is marked only when every earlier step passed.
            if (errors.isEmpty())
                markSourceRequisitioned(conn, user.CompID, r);
        });
}

TPostingOutcome AuditRequisition(db::Connection& conn, const TSettleBillUser& user, qint64 stockOrderId,
                                 QDateTime now) {
    // Auditing requires user.AuditDenied() to be empty. The guard repeats the check: the
    // requisition must be issued and not yet audited.
    return onRequisition(conn, user.CompID, stockOrderId, QStringLiteral("审核失败,原因："),
                         QStringLiteral("该领料单审核成功！"), user.AuditDenied(), RequisitionAuditRefusal,
                         [&](const TRequisitionHead&, QStringList& errors) {
                             guardedUpdate(
                                 conn, user.CompID, stockOrderId,
                                 QStringLiteral("IsCensor = 'Y', Censor = :User, CheckoutDate = :Now"),
                                 QStringLiteral("State = :Issued AND COALESCE(IsCensor, 'N') <> 'Y'"),
                                 {{QStringLiteral("Issued"), kOnAccount},
                                  {QStringLiteral("User"), user.UserName},
                                  {QStringLiteral("Now"), now.isValid() ? now : conn.serverNow()}},
                                 errors);
                         });
}

TPostingOutcome ReverseAuditRequisition(db::Connection& conn, const TSettleBillUser& user,
                                        qint64 stockOrderId, QDateTime) {
    // Reverse audit clears Censor and CheckoutDate and is guarded only by IsCensor = 'Y'. The time
    // argument is not used.
    return onRequisition(conn, user.CompID, stockOrderId, QStringLiteral("反审失败,原因："),
                         QStringLiteral("该领料单已反审！"), user.ReverseAuditDenied(),
                         RequisitionReverseAuditRefusal, [&](const TRequisitionHead&, QStringList& errors) {
                             guardedUpdate(conn, user.CompID, stockOrderId,
                                           QStringLiteral("IsCensor = 'N', Censor = '', CheckoutDate = NULL"),
                                           QStringLiteral("IsCensor = 'Y'"), {}, errors);
                         });
}

qint64 CopyRequisition(db::Connection& conn, const TSettleBillUser& user, qint64 stockOrderId,
                       QDateTime now) {
    qint64 newId = 0;
    // Copying has no right to check and no refusal, and its done text is empty. The caller learns
    // the result only through the returned ID.
    const TPostingOutcome out = onRequisition(
        conn, user.CompID, stockOrderId, QStringLiteral("复制失败,原因："), QString(), QString(),
        [](const TRequisitionHead&) { return QString(); },
        [&](const TRequisitionHead& r, QStringList&) {
            const QDateTime at = now.isValid() ? now : conn.serverNow();
            // The copy is dated at midnight of the posting day, and its number comes from kPrefix
            // and that day.
            const QDateTime day(at.date(), QTime(0, 0));
            const qint64 id = NextID(conn, user.CompID, kCounter);
            const QString number = NewBillNumber(conn, user.CompID, kPrefix, day.date());
            // The head's own columns are copied, but the copy starts over: state kInWork, source
            // workorder::kDirect, a blank BillNumber, not audited, not cancelled, and created and
            // updated by this user. BillID and BillItemID are not among the copied columns.
            db::Query head(
                conn, QStringLiteral(
                          R"(INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate,
                                DeptID, DepotID, StockOrderType, State, NoTaxTotalSum, TaxTotalSum,
                                TotalSum, Memo, BusinessMan, OrderSource, BillNumber, VehicleID, IsCensor,
                                IsCancel, Creator, CreateTime, Updater, UpdateTime)
                            SELECT CompID, :NewID, :Number, :Day, DeptID, DepotID, StockOrderType, :InWork,
                                NoTaxTotalSum, TaxTotalSum, TotalSum, Memo, BusinessMan, :Direct, '',
                                VehicleID, 'N', 'N', :User, :Now, :User, :Now
                            FROM StockOrder
                            WHERE CompID = :CompID AND StockOrderID = :ID)"));
            head.bind(QStringLiteral("NewID"), id)
                .bind(QStringLiteral("Number"), number)
                .bind(QStringLiteral("Day"), day)
                .bind(QStringLiteral("InWork"), kInWork)
                .bind(QStringLiteral("Direct"), workorder::kDirect)
                .bind(QStringLiteral("User"), user.UserName)
                .bind(QStringLiteral("Now"), at)
                .bind(QStringLiteral("CompID"), user.CompID)
                .bind(QStringLiteral("ID"), stockOrderId)
                .exec();
            // Lines are copied only when the head counted some; a copy of an empty requisition
            // gets a head and nothing else.
            if (r.Lines > 0) {
                // The statement below numbers the new lines from first to first + Lines - 1 in the
                // order of the original line IDs. For example, 3 lines with first = 101 become
                // 101, 102 and 103.
                const qint64 first = NextID(conn, user.CompID, kLineCounter, r.Lines);
                // The CK columns, prices and costs are copied, while RKAmount, RKNoTaxTotalSum and
                // RKTaxTotalSum start at 0.
                db::Query lines(
                    conn, QStringLiteral(
                              R"(INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode,
                                    InvUnit, PackType, PackAmount, CKAmount, NoTaxPrice, Tax, TaxPrice,
                                    TaxSum, CKNoTaxTotalSum, CKTaxTotalSum, CostPrice, CostSum,
                                    RefrencePrice, CostObject, Memo, RKAmount, RKNoTaxTotalSum,
                                    RKTaxTotalSum)
                                SELECT CompID, :First - 1 + ROW_NUMBER() OVER (ORDER BY StockOrderItemID),
                                    :NewID, InvCode, InvUnit, PackType, PackAmount, CKAmount, NoTaxPrice,
                                    Tax, TaxPrice, TaxSum, CKNoTaxTotalSum, CKTaxTotalSum, CostPrice,
                                    CostSum, RefrencePrice, CostObject, Memo, 0, 0, 0
                                FROM StockOrderItem
                                WHERE CompID = :CompID AND StockOrderID = :ID)"));
                lines.bind(QStringLiteral("First"), first)
                    .bind(QStringLiteral("NewID"), id)
                    .bind(QStringLiteral("CompID"), user.CompID)
                    .bind(QStringLiteral("ID"), stockOrderId);
                lines.exec();
                // If the copied lines differ in number from those counted at load, a db::Error is
                // thrown, because work's error list is ignored in this operation.
                if (lines.numRowsAffected() != r.Lines)
                    throw db::Error(kChanged);
            }
            newId = id;
        });
    // newId is set only at the end of work, and 0 is returned whenever the copy was not done.
    return out.Done ? newId : 0;
}

TBoundSql RequisitionSourceLinesSql(const db::Dialect& dialect, int compId,
                                    const TRequisitionSourceFilter& f) {
    TBoundSql out;
    // A parameter is inserted only when its filter is set, matching the conditions below that
    // reference it.
    out.Params.insert(QStringLiteral("CompID"), compId);
    if (f.From.isValid())
        out.Params.insert(QStringLiteral("DateFrom"), QDateTime(f.From, QTime(0, 0)));
    if (f.To.isValid())
        out.Params.insert(QStringLiteral("DateTo"), QDateTime(f.To, QTime(23, 59, 59)));
    const QString text = f.Text.trimmed();
    if (!text.isEmpty())
        out.Params.insert(QStringLiteral("Text"), db::Dialect::containsPattern(text));
    // The conditions both parts share, on their own date, flag and number columns.
    auto conditions = [&](const QString& date, const QString& flag, const QString& number) {
        // Each part calls this closure with its own date, flag and number columns, so both parts
        // filter alike.
        QString c;
        if (f.From.isValid())
            c += QStringLiteral(" AND %1 >= :DateFrom").arg(date);
        if (f.To.isValid())
            c += QStringLiteral(" AND %1 <= :DateTo").arg(date);
        // Unless ShowRequisitioned is set, lines flagged 'Y' are dropped, and a null flag counts
        // as not requisitioned.
        if (!f.ShowRequisitioned)
            c += QStringLiteral(" AND COALESCE(%1, 'N') <> 'Y'").arg(flag);
        if (!text.isEmpty()) {
            QStringList any;
            for (const QString& column :
                 {number, QStringLiteral("c.ClientName"), QStringLiteral("k.CardNumber"),
                  QStringLiteral("v.VehicleNumber"), QStringLiteral("c.MobilePhone")})
                any << dialect.containsCondition(column, QStringLiteral("Text"));
            c += QStringLiteral(" AND (%1)").arg(any.join(QStringLiteral(" OR ")));
        }
        return c;
    };
    // The settle bill part returns one row per service line with SourceRank 1. Its client is found
    // through the bill's vehicle.
    const QString bills =
        QStringLiteral(
            R"(SELECT b.CompID, l.BillItemID, b.BillID, b.BillNumber, b.BillDate, b.VehicleID, c.ClientName,
                    c.MobilePhone, v.VehicleNumber, l.ServiceID, s.ServiceName, v.VehicleStyle,
                    COALESCE(l.IsRequisitioned, 'N') AS IsRequisitioned, '结算单' AS OrderSource, b.PersonID,
                    p.PERSON_NAME, 1 AS SourceRank
                FROM SettleBill b
                JOIN SettleService l ON l.CompID = b.CompID AND l.BillID = b.BillID
                LEFT JOIN PERSON p ON p.CompID = b.CompID AND p.PERSON_ID = b.PersonID
                LEFT JOIN Vehicle v ON v.CompID = b.CompID AND v.VehicleID = b.VehicleID
                LEFT JOIN Client c ON c.CompID = v.CompID AND c.ClientID = v.ClientID
                LEFT JOIN VipCard k ON k.CompID = b.CompID AND k.CardID = b.VipCardID
                LEFT JOIN Service s ON s.CompID = l.CompID AND s.ServiceID = l.ServiceID
                WHERE b.CompID = :CompID)") +
        conditions(QStringLiteral("b.BillDate"), QStringLiteral("l.IsRequisitioned"),
                   QStringLiteral("b.BillNumber"));
    // The redemption part takes only goods of type 'S' on redemption orders, with rank 0, and
    // finds its vehicle through the card and its client from the order. Columns match the bills
    // part by position, whose aliases name the union's columns, so BillDate, BillID and ServiceID
    // in the ORDER BY refer to OrderDate, OrderID and GoodsID here.
    const QString redemptions =
        QStringLiteral(
            R"(SELECT o.CompID, r.RedeemOrderID, o.OrderID, o.IntegralBH, o.OrderDate, v.VehicleID,
                    c.ClientName, c.MobilePhone, v.VehicleNumber, r.GoodsID, s.ServiceName, v.VehicleStyle,
                    COALESCE(r.IsRequisitioned, 'N'), '积分兑换', o.PersonID, p.PERSON_NAME, 0
                FROM IntegralOrder o
                JOIN RedeemOrder r ON r.CompID = o.CompID AND r.OrderID = o.OrderID AND r.GoodsType = 'S'
                LEFT JOIN PERSON p ON p.CompID = o.CompID AND p.PERSON_ID = o.PersonID
                LEFT JOIN VipCard k ON k.CompID = o.CompID AND k.CardID = o.CardID
                LEFT JOIN Client c ON c.CompID = o.CompID AND c.ClientID = o.ClientID
                LEFT JOIN Vehicle v ON v.CompID = k.CompID AND v.VehicleID = k.VehicleID
                LEFT JOIN Service s ON s.CompID = r.CompID AND s.ServiceID = r.GoodsID
                WHERE o.CompID = :CompID AND o.OrderType = '积分兑换')") +
        conditions(QStringLiteral("o.OrderDate"), QStringLiteral("r.IsRequisitioned"),
                   QStringLiteral("o.IntegralBH"));
    // Redemptions first, by an explicit rank (the two words sort differently under each engine).
    out.Sql =
        QStringLiteral("SELECT * FROM (%1 UNION ALL %2) x ORDER BY SourceRank, BillDate, BillID, ServiceID")
            .arg(bills, redemptions);
    return out;
}
