/*
 * Creates, fills, checks, saves and deletes member cards and their items. NewVipCard and the Set
 * helpers fill an in-memory TVipCard from the user and from lookups. SaveVipCard checks the card
 * and its items, writes the card row, replaces its items and marks the client as member. A new
 * card is written inside its own transaction here, while edits and deletes run through
 * RunCardPosting. Updates and deletes touch the row only while it is in the kCardInMaking state,
 * and a missed row becomes a TCardRefusal with CardChangedText. Refusals are thrown as
 * TCardRefusal.
 */
#include "VipCardEditing.h"

#include "Connection.h"
#include "CustCareValues.h"
#include "DbError.h"
#include "DeptUtils.h"
#include "PublicUtils.h"
#include "Query.h"
#include "Transaction.h"

namespace {

// Only these columns change on an edit. State flags, counters, points and creator stamps stay as
// stored. The placeholders must match the names bound in bindCard.
const QString kCardColumnsSet = QStringLiteral(
    "CardNumber = :CardNumber, CardName = :CardName, CardType = :CardType, CanEdit = :CanEdit,"
    " CardStyle = :CardStyle, ClientID = :ClientID, VehicleID = :VehicleID, VehicleNumber = :VehicleNumber,"
    " CardDate = :CardDate, CardSum = :CardSum, EndDate = :EndDate, TotalSum = :TotalSum,"
    " RemainTotalSum = :RemainTotalSum, BalanceSum = :BalanceSum, RemainBlanceSum = :RemainBlanceSum,"
    " Sector = :Sector, BusinessMan = :BusinessMan, InvoiceType = :InvoiceType,"
    " InvoiceNumber = :InvoiceNumber, CardAgio = :CardAgio, Memo = :Memo, Bonus = :Bonus,"
    " DefineCardID = :DefineCardID, Updater = :User, UpdateTime = :Now");

// Binds every placeholder of the card insert and of kCardColumnsSet, plus the CompID and CardID
// keys. Card number and plate are trimmed, and dates pass through DateValue. :InMaking is bound
// separately by each caller.
void bindCard(db::Query& q, const TCardUser& user, const TVipCard& c, const QDateTime& now) {
    q.bind(QStringLiteral("CardNumber"), c.CardNumber.trimmed())
        .bind(QStringLiteral("CardName"), c.CardName)
        .bind(QStringLiteral("CardType"), c.CardType)
        .bind(QStringLiteral("CanEdit"), c.CanEdit)
        .bind(QStringLiteral("CardStyle"), c.CardStyle)
        .bind(QStringLiteral("ClientID"), c.ClientID)
        .bind(QStringLiteral("VehicleID"), c.VehicleID)
        .bind(QStringLiteral("VehicleNumber"), c.VehicleNumber.trimmed())
        .bind(QStringLiteral("CardDate"), DateValue(c.CardDate))
        .bind(QStringLiteral("CardSum"), c.CardSum)
        .bind(QStringLiteral("EndDate"), DateValue(c.EndDate))
        .bind(QStringLiteral("TotalSum"), c.TotalSum)
        .bind(QStringLiteral("RemainTotalSum"), c.RemainTotalSum)
        .bind(QStringLiteral("BalanceSum"), c.BalanceSum)
        .bind(QStringLiteral("RemainBlanceSum"), c.RemainBlanceSum)
        .bind(QStringLiteral("Sector"), c.Sector)
        .bind(QStringLiteral("BusinessMan"), c.BusinessMan)
        .bind(QStringLiteral("InvoiceType"), c.InvoiceType)
        .bind(QStringLiteral("InvoiceNumber"), c.InvoiceNumber)
        .bind(QStringLiteral("CardAgio"), c.CardAgio)
        .bind(QStringLiteral("Memo"), c.Memo)
        .bind(QStringLiteral("Bonus"), c.Bonus)
        .bind(QStringLiteral("DefineCardID"), c.DefineCardID)
        .bind(QStringLiteral("User"), user.UserName)
        .bind(QStringLiteral("Now"), now)
        .bind(QStringLiteral("CompID"), user.CompID)
        .bind(QStringLiteral("CardID"), c.CardID);
}

// The card's items become exactly items: those no longer listed go, the others are changed or added.
void saveItems(db::Connection& conn, const TCardUser& user, qint64 cardId, const QVector<TVipCardItem>& items,
               const QDateTime& now) {
    // Each kept item gets its own placeholder, so the NOT IN list holds parameters, not values:
    // two items give NOT IN (:K0,:K1).
    QStringList keep;
    QVariantMap keepValues;
    for (int i = 0; i < items.size(); ++i) {
        const QString name = QStringLiteral("K%1").arg(i);
        keep << QLatin1Char(':') + name;
        keepValues.insert(name, items[i].CardItemID);
    }
    // With no items the NOT IN part is left out, so every item of the card is deleted.
    db::Query del(
        conn,
        QStringLiteral("DELETE FROM VipCardItem WHERE CompID = :CompID AND CardID = :CardID") +
            (keep.isEmpty() ? QString() : QStringLiteral(" AND CardItemID NOT IN (%1)").arg(keep.join(','))));
    del.bind(QStringLiteral("CompID"), user.CompID).bind(QStringLiteral("CardID"), cardId);
    for (auto it = keepValues.cbegin(); it != keepValues.cend(); ++it)
        del.bind(it.key(), it.value());
    del.exec();
    // For each item, an update by CompID, CardID and CardItemID is tried first. Only when it does
    // not touch exactly one row is the item inserted, with IsComplete 'N' and creator stamps.
    for (const TVipCardItem& it : items) {
        auto bindItem = [&](db::Query& q) {
            q.bind(QStringLiteral("ServiceID"), it.ServiceID.trimmed())
                .bind(QStringLiteral("ServiceName"), it.ServiceName)
                .bind(QStringLiteral("ConsumeType"), it.ConsumeType)
                .bind(QStringLiteral("InitCount"), it.InitCount)
                .bind(QStringLiteral("ConsumeCount"), it.ConsumeCount)
                .bind(QStringLiteral("HaveConsumeCount"), it.HaveConsumeCount)
                .bind(QStringLiteral("RemainConsumeCount"), it.RemainConsumeCount)
                .bind(QStringLiteral("BeginDate"), DateValue(it.BeginDate))
                .bind(QStringLiteral("EndDate"), DateValue(it.EndDate))
                .bind(QStringLiteral("IsErase"), it.IsErase)
                .bind(QStringLiteral("User"), user.UserName)
                .bind(QStringLiteral("Now"), now)
                .bind(QStringLiteral("CompID"), user.CompID)
                .bind(QStringLiteral("CardID"), cardId)
                .bind(QStringLiteral("CardItemID"), it.CardItemID);
        };
        db::Query upd(
            conn, QStringLiteral("UPDATE VipCardItem SET ServiceID = :ServiceID, ServiceName = :ServiceName,"
                                 " ConsumeType = :ConsumeType, InitCount = :InitCount, ConsumeCount ="
                                 " :ConsumeCount, HaveConsumeCount = :HaveConsumeCount, RemainConsumeCount ="
                                 " :RemainConsumeCount, BeginDate = :BeginDate, EndDate = :EndDate, IsErase ="
                                 " :IsErase, Updater = :User, UpdateTime = :Now WHERE CompID = :CompID AND"
                                 " CardID = :CardID AND CardItemID = :CardItemID"));
        bindItem(upd);
        upd.exec();
        if (upd.numRowsAffected() == 1)
            continue;
        db::Query ins(
            conn,
            QStringLiteral("INSERT INTO VipCardItem (CompID, CardItemID, CardID, ServiceID, ServiceName,"
                           " ConsumeType, InitCount, ConsumeCount, HaveConsumeCount, RemainConsumeCount,"
                           " BeginDate, EndDate, IsErase, IsComplete, Creator, CreateTime, Updater,"
                           " UpdateTime) VALUES (:CompID, :CardItemID, :CardID, :ServiceID, :ServiceName,"
                           " :ConsumeType, :InitCount, :ConsumeCount, :HaveConsumeCount,"
                           " :RemainConsumeCount, :BeginDate, :EndDate, :IsErase, 'N', :User, :Now,"
                           " :User, :Now)"));
        bindItem(ins);
        ins.exec();
    }
}

} // namespace

// Draws a new card ID and dates the card today. The user's department becomes the issuer and the
// user becomes the sales person. Every other field keeps its default.
TVipCard NewVipCard(db::Connection& conn, const TCardUser& user, const QDate& today) {
    TVipCard c;
    c.CardID = NextID(conn, user.CompID, QStringLiteral("VipCard"));
    c.CardDate = today;
    c.InvoiceType = QStringLiteral("收据");
    c.Sector = user.DeptID;
    c.DeptName = GetDeptName(conn, user.CompID, user.DeptID);
    c.BusinessMan = user.UserID;
    c.PersonName = user.UserName;
    return c;
}

// The plate is kept as typed but looked up trimmed. When no vehicle matches, the vehicle and
// client IDs become 0 and the text fields become empty. A vehicle without a client fills only its
// own columns and leaves the client names empty.
void SetCardVehicle(db::Connection& conn, int compId, TVipCard& card, const QString& plate) {
    card.VehicleNumber = plate;
    db::Query q(
        conn, QStringLiteral("SELECT h.VehicleID, h.ClientID, h.VehicleBrand, h.VehicleStyle, c.ClientName,"
                             " c.MobilePhone, c.ClientSource FROM Vehicle h LEFT JOIN Client c ON c.CompID ="
                             " h.CompID AND c.ClientID = h.ClientID WHERE h.CompID = :CompID AND"
                             " h.VehicleNumber = :Plate"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("Plate"), plate.trimmed()).exec();
    const bool found = q.next();
    card.VehicleID = found ? q.value(0).toLongLong() : 0;
    card.ClientID = found ? q.value(1).toLongLong() : 0;
    card.VehicleBrand = found ? q.value(2).toString() : QString();
    card.VehicleStyle = found ? q.value(3).toString() : QString();
    card.ClientName = found ? q.value(4).toString() : QString();
    card.MobilePhone = found ? q.value(5).toString() : QString();
    card.ClientSource = found ? q.value(6).toString() : QString();
}

// Returns the first PERSON_ID in sort order among people with that trimmed name, or an empty
// string when none match.
QString PersonIdByName(db::Connection& conn, int compId, const QString& name) {
    db::Query q(conn, QStringLiteral("SELECT PERSON_ID FROM PERSON WHERE CompID = :CompID AND PERSON_NAME ="
                                     " :Name ORDER BY PERSON_ID"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("Name"), name.trimmed()).exec();
    return q.next() ? q.value(0).toString() : QString();
}

// The name is stored as given. An unknown name leaves BusinessMan empty.
void SetCardPersonName(db::Connection& conn, int compId, TVipCard& card, const QString& name) {
    card.PersonName = name;
    card.BusinessMan = PersonIdByName(conn, compId, name);
}

// Required fields are checked in the listed order and the first missing one is named. Text that is
// only whitespace counts as missing.
QString VipCardRequiredRefusal(const TVipCard& card) {
    const std::pair<QString, bool> required[] = {
        {QStringLiteral("卡号"), card.CardNumber.trimmed().isEmpty()},
        {QStringLiteral("卡名称"), card.CardName.trimmed().isEmpty()},
        {QStringLiteral("卡类型"), card.CardType.trimmed().isEmpty()},
        {QStringLiteral("结算类型"), card.CardStyle.trimmed().isEmpty()},
        {QStringLiteral("车牌号"), card.VehicleNumber.trimmed().isEmpty()},
        {QStringLiteral("办卡日期"), !card.CardDate.isValid()},
    };
    for (const auto& [caption, missing] : required)
        if (missing)
            return QStringLiteral("记录无法保存，字段【%1】不可以为空！").arg(caption);
    return {};
}

// Every write checks the required fields, then VipCardRefusal, then each item until the first
// refusal, and any refusal is thrown before a row is touched. A new card is inserted with its
// flags 'N', its counts and points 0, and the in-making state. An update touches only a card that
// is still in the making, not stopped and not erased; otherwise it throws a refusal marked as a
// failure.
TCardOutcome SaveVipCard(db::Connection& conn, const TCardUser& user, const TVipCard& card,
                         const QVector<TVipCardItem>& items, bool isNew, bool salerRequired) {
    const QString failure = QString::fromUtf8(kCardSaveFailed);
    auto write = [&](const QDateTime& now) {
        QString refusal = VipCardRequiredRefusal(card);
        if (refusal.isEmpty())
            refusal = VipCardRefusal(conn, user.CompID, card, salerRequired);
        for (int i = 0; refusal.isEmpty() && i < items.size(); ++i)
            refusal = VipCardItemRefusal(items[i]);
        if (!refusal.isEmpty())
            throw TCardRefusal{refusal};
        if (isNew) {
            db::Query q(
                conn,
                QStringLiteral("INSERT INTO VipCard (CompID, CardID, CardNumber, CardName, CardType, CanEdit,"
                               " CardStyle, ClientID, VehicleID, VehicleNumber, CardDate, CardSum, EndDate,"
                               " TotalSum, RemainTotalSum, BalanceSum, RemainBlanceSum, Sector, BusinessMan,"
                               " InvoiceType, InvoiceNumber, CardAgio, Memo, Bonus, DefineCardID, Activation,"
                               " CardState, IsComplete, IsErase, IsIC, IsStop, IsMulti, ConsumeCount,"
                               " TotalIntegral, RemainIntegral, RedeemIntegral, Creator, CreateTime, Updater,"
                               " UpdateTime) VALUES (:CompID, :CardID, :CardNumber, :CardName, :CardType,"
                               " :CanEdit, :CardStyle, :ClientID, :VehicleID, :VehicleNumber, :CardDate,"
                               " :CardSum, :EndDate, :TotalSum, :RemainTotalSum, :BalanceSum,"
                               " :RemainBlanceSum, :Sector, :BusinessMan, :InvoiceType, :InvoiceNumber,"
                               " :CardAgio, :Memo, :Bonus, :DefineCardID, 'N', :InMaking, 'N', 'N', 'N', 'N',"
                               " 'N', 0, 0, 0, 0, :User, :Now, :User, :Now)"));
            bindCard(q, user, card, now);
            q.bind(QStringLiteral("InMaking"), QString::fromUtf8(kCardInMaking)).exec();
        } else {
            db::Query q(conn,
                        QStringLiteral("UPDATE VipCard SET %1 WHERE CompID = :CompID AND CardID = :CardID"
                                       " AND CardState = :InMaking AND COALESCE(IsStop, 'N') <> 'Y' AND"
                                       " COALESCE(IsErase, 'N') <> 'Y'")
                            .arg(kCardColumnsSet));
            bindCard(q, user, card, now);
            q.bind(QStringLiteral("InMaking"), QString::fromUtf8(kCardInMaking)).exec();
            if (q.numRowsAffected() != 1)
                throw TCardRefusal{CardChangedText(), true};
        }
        saveItems(conn, user, card.CardID, items, now);
        // Runs after the items, inside the same write, so a failure here is thrown like any other.
        MarkClientMember(conn, user.CompID, card.ClientID);
    };
    // Edits go through RunCardPosting with the card ID and the Edit operation. The callback
    // ignores the card it receives and returns no text.
    if (!isNew)
        return RunCardPosting(conn, user, card.CardID, TCardOperation::Edit, failure, [&](const TVipCard&) {
            write(conn.serverNow());
            return QString();
        });
    // A new card commits only after write returns. Any throw skips the commit, and Done stays
    // false.
    TCardOutcome out;
    try {
        db::Transaction tx(conn);
        write(conn.serverNow());
        tx.commit();
        out.Done = true;
    } catch (const TCardRefusal& r) {
        out.Refused = true;
        // A refusal marked as a failure gets the kCardSaveFailed text in front of it; a plain
        // refusal is shown as it is.
        out.Message = r.Failure ? failure + r.Text : r.Text;
    } catch (const db::Error& e) {
        // Two desktops saving the same new number: the unique index stops the second.
        out.Errors << e.text();
        // The message names the card number only when the error is a duplicate key and
        // CardNumberExists confirms the trimmed number for this card ID. Any other error gets the
        // failure text plus the database text. Errors keeps the raw text in both cases.
        const bool numberTaken = e.kind() == db::ErrorKind::DuplicateKey &&
                                 CardNumberExists(conn, user.CompID, card.CardNumber.trimmed(), card.CardID);
        out.Message =
            numberTaken
                ? QStringLiteral("记录无法保存：卡号【%1】已存在，请输入其它卡号！").arg(card.CardNumber)
                : failure + e.text();
    }
    return out;
}

// Items are deleted first, then the card row, but only while it is still in the making. When that
// second delete touches no row, the refusal it throws is left for RunCardPosting to handle.
TCardOutcome DeleteVipCard(db::Connection& conn, const TCardUser& user, qint64 cardId) {
    return RunCardPosting(
        conn, user, cardId, TCardOperation::Delete, QString::fromUtf8(kCardSaveFailed), [&](const TVipCard&) {
            db::Query items(conn, QStringLiteral("DELETE FROM VipCardItem WHERE CompID ="
                                                 " :CompID AND CardID = :CardID"));
            items.bind(QStringLiteral("CompID"), user.CompID).bind(QStringLiteral("CardID"), cardId).exec();
            db::Query q(conn, QStringLiteral("DELETE FROM VipCard WHERE CompID = :CompID AND"
                                             " CardID = :CardID AND CardState = :InMaking"));
            q.bind(QStringLiteral("CompID"), user.CompID)
                .bind(QStringLiteral("CardID"), cardId)
                .bind(QStringLiteral("InMaking"), QString::fromUtf8(kCardInMaking))
                .exec();
            if (q.numRowsAffected() != 1)
                throw TCardRefusal{CardChangedText(), true};
            return QString();
        });
}
