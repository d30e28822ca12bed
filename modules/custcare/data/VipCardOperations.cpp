/*
 * Performs the operations on an existing card: activation, stop and resume, erase, transfer,
 * points adjustment, vehicle sharing and shop limits. Each one runs through RunCardPosting. That
 * function locks the card row, loads the card, checks the operation against the user's rights, and
 * then runs a body given the loaded card. Most bodies update the card through cardUpdate with a
 * guard that names the state the card was loaded in. execGuarded turns "no row changed" into the
 * changed-card refusal. TransferRefusal, TransferNote, PointsAdjustmentRefusal and AppendPlates
 * are plain helpers with no database access. MarkClientMember is shared with the card editor.
 */
#include "VipCardOperations.h"

#include "Connection.h"
#include "CustCareValues.h"
#include "IntegralUtils.h"
#include "PublicUtils.h"
#include "Query.h"

#include <functional>

namespace {

// Runs an update whose WHERE names the state the card was found in; no row changed means another
// desktop changed the card in between.
void execGuarded(db::Query& q) {
    // A count other than one is refused as a change by someone else. Because the key fixes company
    // and card, this covers both a guard that no longer holds and a card that no longer exists.
    q.exec();
    if (q.numRowsAffected() != 1)
        throw TPostingRefusal{CardChangedText(), true};
}

// set and guard are spliced into the statement text. The caller binds their placeholders, while
// the updater, time, company and card are bound here. The time comes from the server, not from the
// desktop clock.
db::Query cardUpdate(db::Connection& conn, const TCardUser& user, qint64 cardId, const QString& set,
                     const QString& guard) {
    db::Query q(conn, QStringLiteral(R"(UPDATE VipCard SET %1, Updater = :Updater, UpdateTime = :UpdateTime
        WHERE CompID = :CompID AND CardID = :CardID AND %2)")
                          .arg(set, guard));
    q.bind(QStringLiteral("Updater"), user.UserName)
        .bind(QStringLiteral("UpdateTime"), conn.serverNow())
        .bind(QStringLiteral("CompID"), user.CompID)
        .bind(QStringLiteral("CardID"), cardId);
    return q;
}

} // namespace

// This is the shared refusal text for any guarded statement that changed no row.
QString CardChangedText() {
    return QStringLiteral("该会员卡已被其他用户修改，请刷新后重试！");
}

// The row is locked before LoadVipCard reads it, so the card that the check and the body see is
// read under the lock. A missing card or a failed CheckCardOperation refuses before the body runs.
// The string the body returns becomes the message of PostingDone.
TPostingOutcome RunCardPosting(db::Connection& conn, const TCardUser& user, qint64 cardId, TCardOperation op,
                               const QString& failurePrefix,
                               const std::function<QString(const TVipCard&)>& body) {
    return RunPosting(conn, failurePrefix, [&] {
        LockVipCardRow(conn, user.CompID, cardId);
        const std::optional<TVipCard> card = LoadVipCard(conn, user.CompID, cardId);
        if (!card)
            throw TPostingRefusal{QStringLiteral("会员卡不存在！")};
        const TCardOperationCheck check = CheckCardOperation(op, *card, user.Rights, true);
        if (!check.Allowed)
            throw TPostingRefusal{check.Message};
        return PostingDone(body(*card));
    });
}

// Each item keeps its length but starts on openDate. For example, an item running 30 days (begin
// day 10, end day 40) becomes openDate to openDate+30. With only an end date the span is 0, so the
// end moves to openDate. An end before the begin also gives span 0. An item without an end keeps
// none.
void ShiftItemsToDate(QVector<TVipCardItem>& items, const QDate& openDate) {
    for (TVipCardItem& it : items) {
        qint64 span = 0;
        if (it.BeginDate.isValid() && it.EndDate.isValid())
            span = qMax<qint64>(0, it.BeginDate.daysTo(it.EndDate));
        it.BeginDate = openDate;
        if (it.EndDate.isValid())
            it.EndDate = openDate.addDays(span);
    }
}

TPostingOutcome ActivateCard(db::Connection& conn, const TCardUser& user, qint64 cardId,
                             const QDate& openDate, const QVector<TVipCardItem>& items) {
    return RunCardPosting(
        conn, user, cardId, TCardOperation::Activate, QStringLiteral("开卡失败，原因："),
        [&](const TVipCard& card) {
            // The dates are applied to the stored items, not to the caller's list. An entry of
            // items with no stored match is ignored.
            QVector<TVipCardItem> stored = LoadVipCardItems(conn, user.CompID, cardId);
            db::Query upd(conn, QStringLiteral(R"(UPDATE VipCardItem SET BeginDate = :BeginDate,
                    EndDate = :EndDate
                WHERE CompID = :CompID AND CardItemID = :ID AND CardID = :CardID)"));
            QDate latest;
            for (TVipCardItem& it : stored) {
                // Erased items are neither given new dates nor written. Their stored EndDate still
                // counts toward latest below.
                if (it.IsErase != QLatin1String("Y")) {
                    for (const TVipCardItem& d : items)
                        if (d.CardItemID == it.CardItemID) {
                            it.BeginDate = d.BeginDate;
                            it.EndDate = d.EndDate;
                        }
                    upd.bind(QStringLiteral("BeginDate"), DateValue(it.BeginDate))
                        .bind(QStringLiteral("EndDate"), DateValue(it.EndDate))
                        .bind(QStringLiteral("CompID"), user.CompID)
                        .bind(QStringLiteral("ID"), it.CardItemID)
                        .bind(QStringLiteral("CardID"), cardId)
                        .exec();
                }
                // latest is the furthest valid item end and stays invalid when no item has an end
                // date.
                if (it.EndDate.isValid() && (!latest.isValid() || it.EndDate > latest))
                    latest = it.EndDate;
            }
            // An item card ends with its latest item. Any other card keeps its original length
            // from openDate; for example, a CardDate-to-EndDate gap of 365 days ends openDate+365.
            // Without both dates the stored EndDate is kept.
            QDate end = card.EndDate;
            if (card.IsItemCard())
                end = latest;
            else if (card.EndDate.isValid() && card.CardDate.isValid())
                end = openDate.addDays(card.CardDate.daysTo(card.EndDate));
            // The guard needs the card still not activated, in the state it was loaded in, not
            // stopped and not erased.
            db::Query q = cardUpdate(conn, user, cardId,
                                     QStringLiteral("Activation = 'Y', ActivationDate = :Open,"
                                                    " EndDate = :End"),
                                     QStringLiteral("COALESCE(Activation, 'N') <> 'Y' AND CardState"
                                                    " = :State AND COALESCE(IsStop, 'N') <> 'Y' AND"
                                                    " COALESCE(IsErase, 'N') <> 'Y'"));
            q.bind(QStringLiteral("Open"), DateValue(openDate))
                .bind(QStringLiteral("End"), DateValue(end))
                .bind(QStringLiteral("State"), card.CardState);
            execGuarded(q);
            return QStringLiteral("会员卡【%1-%2】已开卡!").arg(card.CardNumber, card.ClientName);
        });
}

TPostingOutcome StopOrResumeCard(db::Connection& conn, const TCardUser& user, qint64 cardId) {
    return RunCardPosting(
        conn, user, cardId, TCardOperation::StopOrResume, QStringLiteral("操作失败，原因："),
        [&](const TVipCard& card) {
            // The operation toggles. The guard requires IsStop to still hold the opposite of the
            // new value, so two desktops toggling at once cannot both succeed.
            const bool stop = !card.Stopped();
            db::Query q = cardUpdate(conn, user, cardId, QStringLiteral("IsStop = :New"),
                                     QStringLiteral("COALESCE(IsStop, 'N') = :Old AND"
                                                    " COALESCE(IsErase, 'N') <> 'Y'"));
            q.bind(QStringLiteral("New"), stop ? QStringLiteral("Y") : QStringLiteral("N"))
                .bind(QStringLiteral("Old"), stop ? QStringLiteral("N") : QStringLiteral("Y"));
            execGuarded(q);
            return stop ? QStringLiteral("该卡挂失停用成功！") : QStringLiteral("该卡取消挂失成功！");
        });
}

TPostingOutcome EraseCard(db::Connection& conn, const TCardUser& user, qint64 cardId) {
    return RunCardPosting(conn, user, cardId, TCardOperation::Erase, QStringLiteral("作废失败，原因："),
                          [&](const TVipCard&) {
                              // The only guard is "not yet erased", so a card erased twice refuses
                              // the second time.
                              db::Query q = cardUpdate(conn, user, cardId, QStringLiteral("IsErase = 'Y'"),
                                                       QStringLiteral("COALESCE(IsErase, 'N') <> 'Y'"));
                              execGuarded(q);
                              return QStringLiteral("该卡作废成功！");
                          });
}

// The plate and the name must not be empty. After that, the transfer passes when either the
// vehicle or the client differs from before, and is refused only when both are unchanged.
QString TransferRefusal(const QString& plate, const QString& clientName, qint64 oldVehicleId,
                        qint64 oldClientId, qint64 newVehicleId, qint64 newClientId) {
    if (plate.trimmed().isEmpty())
        return QStringLiteral("车牌号不允许为空！");
    if (clientName.trimmed().isEmpty())
        return QStringLiteral("客户名称不允许为空！");
    if (newVehicleId != oldVehicleId || newClientId != oldClientId)
        return {};
    return QStringLiteral("车牌号、客户信息不允许与转让前一致！");
}

// The plate and the name are trimmed and written into the note as 【plate-name】.
QString TransferNote(const QString& plate, const QString& clientName) {
    return QStringLiteral("会员卡转让给【%1-%2】！").arg(plate.trimmed(), clientName.trimmed());
}

// The new plate and client come from the vehicle row, not from the caller. A vehicle that is not
// found, or one with ClientID 0, is refused before TransferRefusal runs.
TPostingOutcome TransferCard(db::Connection& conn, const TCardUser& user, qint64 cardId, qint64 newVehicleId,
                             const QString& note) {
    return RunCardPosting(
        conn, user, cardId, TCardOperation::Transfer, QStringLiteral("转让失败，原因："),
        [&](const TVipCard& card) {
            db::Query v(conn, QStringLiteral(R"(SELECT VehicleNumber, ClientID
                FROM Vehicle
                WHERE CompID = :CompID AND VehicleID = :VehicleID)"));
            v.bind(QStringLiteral("CompID"), user.CompID)
                .bind(QStringLiteral("VehicleID"), newVehicleId)
                .exec();
            if (!v.next())
                throw TPostingRefusal{QStringLiteral("车牌号不允许为空！")};
            const QString plate = v.value(0).toString();
            const qint64 clientId = v.value(1).toLongLong();
            if (clientId == 0)
                throw TPostingRefusal{QStringLiteral("客户名称不允许为空！")};
            // "-" is passed as the name because the client is already known to exist. That leaves
            // only the plate and sameness checks in effect.
            const QString refusal = TransferRefusal(plate, QStringLiteral("-"), card.VehicleID, card.ClientID,
                                                    newVehicleId, clientId);
            if (!refusal.isEmpty())
                throw TPostingRefusal{refusal};
            // The guard needs the old vehicle and client, the settled state, not stopped and not
            // erased. The note is appended to the old Memo and the result is cut to 250
            // characters.
            db::Query q =
                cardUpdate(conn, user, cardId,
                           QStringLiteral("VehicleID = :NewVehicle, ClientID = :NewClient, VehicleNumber ="
                                          " :Plate, Memo = :Memo"),
                           QStringLiteral("VehicleID = :OldVehicle AND ClientID = :OldClient AND CardState ="
                                          " :Paid AND COALESCE(IsStop, 'N') <> 'Y' AND COALESCE(IsErase, 'N')"
                                          " <> 'Y'"));
            q.bind(QStringLiteral("NewVehicle"), newVehicleId)
                .bind(QStringLiteral("NewClient"), clientId)
                .bind(QStringLiteral("Plate"), plate)
                .bind(QStringLiteral("Memo"), (card.Memo + note.trimmed()).left(250))
                .bind(QStringLiteral("OldVehicle"), card.VehicleID)
                .bind(QStringLiteral("OldClient"), card.ClientID)
                .bind(QStringLiteral("Paid"), billstate::kSettled);
            execGuarded(q);
            // The new client becomes a member; the previous client is left unchanged.
            MarkClientMember(conn, user.CompID, clientId);
            return QString();
        });
}

// The zero check is an exact comparison. Negative values are allowed and deduct points.
QString PointsAdjustmentRefusal(double points, const QString& reason) {
    if (points == 0)
        return QStringLiteral("调整积分不允许为零！");
    if (reason.trimmed().isEmpty())
        return QStringLiteral("调整原因不允许为空！");
    return {};
}

// The arguments are checked before any posting starts, so a zero amount or an empty reason never
// locks the card.
TPostingOutcome AdjustCardPoints(db::Connection& conn, const TCardUser& user, qint64 cardId, double points,
                                 const QString& reason, QDateTime now) {
    const QString refusal = PointsAdjustmentRefusal(points, reason);
    if (!refusal.isEmpty())
        return PostingRefused(refusal);
    return RunCardPosting(
        conn, user, cardId, TCardOperation::AdjustPoints, QStringLiteral("调整积分失败，原因："),
        [&](const TVipCard& card) {
            // An invalid now, such as the default, is replaced by the server's time. OrderDate is
            // the start of that day, while CreateTime keeps the full time.
            if (!now.isValid())
                now = conn.serverNow();
            IntegralOrderRow row;
            row.CompID = user.CompID;
            row.OrderID = NextID(conn, user.CompID, QStringLiteral("IntegralOrder"));
            row.CardID = cardId;
            row.ClientID = card.ClientID;
            row.DeptID = user.DeptID;
            row.IntegralSum = points;
            row.CodeID = cardId;
            row.OrderDate = now.date().startOfDay();
            row.OrderType = QStringLiteral("调整积分");
            row.PersonID = user.UserID;
            row.Memo = reason;
            row.Creator = user.UserName;
            row.CreateTime = now;
            InsertIntegralOrder(conn, row);
            // The IntegralOrder row is inserted first; this update then adds the amount to both
            // totals only if the remainder stays at least 0. For example, a remainder of 50 with
            // points -80 gives -30, so no row matches and the refusal is thrown inside the same
            // posting as the order row.
            db::Query q(conn,
                        QStringLiteral(R"(UPDATE VipCard SET TotalIntegral = COALESCE(TotalIntegral, 0) + :P,
                    RemainIntegral = COALESCE(RemainIntegral, 0) + :P
                WHERE CompID = :CompID AND CardID = :CardID AND COALESCE(RemainIntegral, 0) + :P >= 0)"));
            q.bind(QStringLiteral("P"), points)
                .bind(QStringLiteral("CompID"), user.CompID)
                .bind(QStringLiteral("CardID"), cardId)
                .exec();
            if (q.numRowsAffected() != 1)
                throw TPostingRefusal{QStringLiteral("会员卡剩余积分不足，不允许扣减！")};
            return QString();
        });
}

// Every plate is trimmed and joined with commas after the trimmed list. For example, an empty list
// with " B2" and "C3 " gives "B2,C3".
QString AppendPlates(const QString& list, const QStringList& plates) {
    QString out = list.trimmed();
    for (const QString& p : plates) {
        if (out.isEmpty())
            out = p.trimmed();
        else
            out = out + QLatin1Char(',') + p.trimmed();
    }
    return out;
}

TPostingOutcome SetCardSharing(db::Connection& conn, const TCardUser& user, qint64 cardId, bool shared,
                               const QString& vehicleList) {
    return RunCardPosting(
        conn, user, cardId, TCardOperation::ShareVehicles, QStringLiteral("操作失败，原因："),
        [&](const TVipCard&) {
            db::Query q =
                cardUpdate(conn, user, cardId, QStringLiteral("IsMulti = :Multi, VehicleList = :List"),
                           QStringLiteral("1 = 1"));
            q.bind(QStringLiteral("Multi"), shared ? QStringLiteral("Y") : QStringLiteral("N"))
                .bind(QStringLiteral("List"), vehicleList.trimmed());
            execGuarded(q);
            return QString();
        });
}

// deptIds is written untrimmed. The card must not be stopped or erased at the time of writing.
TPostingOutcome SetCardLimitDept(db::Connection& conn, const TCardUser& user, qint64 cardId,
                                 const QString& deptIds) {
    return RunCardPosting(conn, user, cardId, TCardOperation::LimitShops, QStringLiteral("操作失败，原因："),
                          [&](const TVipCard&) {
                              db::Query q =
                                  cardUpdate(conn, user, cardId, QStringLiteral("LimitDept = :Depts"),
                                             QStringLiteral("COALESCE(IsStop, 'N') <> 'Y' AND"
                                                            " COALESCE(IsErase, 'N') <> 'Y'"));
                              q.bind(QStringLiteral("Depts"), deptIds);
                              execGuarded(q);
                              return QString();
                          });
}

// Only clients of type 'C' are marked, and the number of changed rows is not checked. A clientId
// of 0, or a client of another type, is left unchanged without any error.
void MarkClientMember(db::Connection& conn, int compId, qint64 clientId) {
    db::Query q(conn, QStringLiteral(R"(UPDATE Client SET MemberSign = 'Y'
                    WHERE CompID = :CompID AND ClientID = :ClientID AND ClientType = 'C')"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("ClientID"), clientId).exec();
}
