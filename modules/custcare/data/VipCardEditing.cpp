/*
 * Reads and writes a card and its items for the card editor. NewVipCard, SetCardVehicle and
 * SetCardPersonName fill the in-memory TVipCard. SaveVipCard and DeleteVipCard then write it. Each
 * write builds one column list per table: cardColumns or itemColumns. newRow turns that list into
 * an insert and changeRow turns it into an update, so the same values reach both statements. An
 * existing card goes through RunCardPosting, which locks and loads it and checks the Edit or
 * Delete operation. A new card has no row to lock, so it runs through RunPosting directly.
 */
#include "VipCardEditing.h"

#include "Connection.h"
#include "CustCareValues.h"
#include "DbError.h"
#include "DeptUtils.h"
#include "InsertRow.h"
#include "PublicUtils.h"
#include "Query.h"
#include "Transaction.h"

namespace {

// The columns the editor writes with their values: one list behind both the insert (through
// InsertRow, as every posting writes its rows) and the update, so the two cannot drift apart.
using Columns = QVector<InsertRow::Value>;

// Only the card number and the plate are trimmed; the other texts are written as typed. Updater
// and UpdateTime are in the list, so both the insert and the update stamp them. IDs, state and the
// flags are not in the list, so an edit never changes them.
Columns cardColumns(const TCardUser& user, const TVipCard& c, const QDateTime& now) {
    return {{"CardNumber", c.CardNumber.trimmed()},
            {"CardName", c.CardName},
            {"CardType", c.CardType},
            {"CanEdit", c.CanEdit},
            {"CardStyle", c.CardStyle},
            {"ClientID", c.ClientID},
            {"VehicleID", c.VehicleID},
            {"VehicleNumber", c.VehicleNumber.trimmed()},
            {"CardDate", DateValue(c.CardDate)},
            {"CardSum", c.CardSum},
            {"EndDate", DateValue(c.EndDate)},
            {"TotalSum", c.TotalSum},
            {"RemainTotalSum", c.RemainTotalSum},
            {"BalanceSum", c.BalanceSum},
            {"RemainBlanceSum", c.RemainBlanceSum},
            {"Sector", c.Sector},
            {"BusinessMan", c.BusinessMan},
            {"InvoiceType", c.InvoiceType},
            {"InvoiceNumber", c.InvoiceNumber},
            {"CardAgio", c.CardAgio},
            {"Memo", c.Memo},
            {"Bonus", c.Bonus},
            {"DefineCardID", c.DefineCardID},
            {"Updater", user.UserName},
            {"UpdateTime", now}};
}

// IsErase is written from the item as given. Recomputing it is left to the caller.
Columns itemColumns(const TCardUser& user, const TVipCardItem& it, const QDateTime& now) {
    return {{"ServiceID", it.ServiceID.trimmed()},
            {"ServiceName", it.ServiceName},
            {"ConsumeType", it.ConsumeType},
            {"InitCount", it.InitCount},
            {"ConsumeCount", it.ConsumeCount},
            {"HaveConsumeCount", it.HaveConsumeCount},
            {"RemainConsumeCount", it.RemainConsumeCount},
            {"BeginDate", DateValue(it.BeginDate)},
            {"EndDate", DateValue(it.EndDate)},
            {"IsErase", it.IsErase},
            {"Updater", user.UserName},
            {"UpdateTime", now}};
}

// A new row: its keys and fixed starting values, the editor's columns, and who wrote it when.
InsertRow newRow(const char* table, std::initializer_list<InsertRow::Value> keys, const Columns& columns,
                 const TCardUser& user, const QDateTime& now) {
    // The keys come first, then the editor's columns, then Creator and CreateTime. This means only
    // an inserted row gets a creator.
    InsertRow row(table, keys);
    for (const InsertRow::Value& c : columns)
        row.add(c.first, c.second);
    return row.add("Creator", user.UserName).add("CreateTime", now);
}

// UPDATE table SET A = :A, ... WHERE where: the columns bound; the caller binds the where's values.
db::Query changeRow(db::Connection& conn, const char* table, const Columns& columns, const QString& where) {
    // Each column is bound under its own name, as in "CardName = :CardName". The caller's where
    // clause must therefore use placeholder names that match no column in the list, or the two
    // bindings would collide.
    QStringList set;
    for (const InsertRow::Value& c : columns)
        set << QStringLiteral("%1 = :%1").arg(QLatin1String(c.first));
    db::Query q(conn, QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                          .arg(QLatin1String(table), set.join(QStringLiteral(", ")), where));
    for (const InsertRow::Value& c : columns)
        q.bind(QLatin1String(c.first), c.second);
    return q;
}

// The card's items become exactly items: those no longer listed go, the others are changed or added.
void saveItems(db::Connection& conn, const TCardUser& user, qint64 cardId, const QVector<TVipCardItem>& items,
               const QDateTime& now) {
    // There is one placeholder per kept ID (K0, K1, ...), so the IN list is bound rather than
    // spliced into the text. With no items there is no NOT IN clause, and every item of the card
    // is deleted. For example, if the card holds items 7 and 8 and the list has 7 and 9, the
    // delete removes 8, the update changes 7, and 9 is inserted.
    QStringList keep;
    QVariantMap keepValues;
    for (int i = 0; i < items.size(); ++i) {
        const QString name = QStringLiteral("K%1").arg(i);
        keep << QLatin1Char(':') + name;
        keepValues.insert(name, items[i].CardItemID);
    }
    db::Query del(
        conn,
        QStringLiteral("DELETE FROM VipCardItem WHERE CompID = :CompID AND CardID = :CardID") +
            (keep.isEmpty() ? QString() : QStringLiteral(" AND CardItemID NOT IN (%1)").arg(keep.join(','))));
    del.bind(QStringLiteral("CompID"), user.CompID).bind(QStringLiteral("CardID"), cardId);
    del.bindAll(keepValues);
    del.exec();
    for (const TVipCardItem& it : items) {
        const Columns columns = itemColumns(user, it, now);
        db::Query upd =
            changeRow(conn, "VipCardItem", columns,
                      QStringLiteral("CompID = :CompID AND CardID = :CardID AND CardItemID = :CardItemID"));
        upd.bind(QStringLiteral("CompID"), user.CompID)
            .bind(QStringLiteral("CardID"), cardId)
            .bind(QStringLiteral("CardItemID"), it.CardItemID)
            .exec();
        // Exactly one changed row means the item already existed. Any other count falls through to
        // the insert, which needs the caller to have given the new item its CardItemID.
        if (upd.numRowsAffected() == 1)
            continue;
        newRow(
            "VipCardItem",
            {{"CompID", user.CompID}, {"CardItemID", it.CardItemID}, {"CardID", cardId}, {"IsComplete", "N"}},
            columns, user, now)
            .exec(conn);
    }
}

} // namespace

// Only these fields are set here; everything else keeps the defaults of TVipCard. The shop name is
// looked up for display, while Sector keeps the shop ID.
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

// The plate is stored as typed but looked up trimmed. The LEFT JOIN still finds a vehicle without
// a client; then the client's texts come back empty, while ClientID is the vehicle's own value.
// When no vehicle matches, every copied field is reset to 0 or empty, so no value from an earlier
// plate survives.
void SetCardVehicle(db::Connection& conn, int compId, TVipCard& card, const QString& plate) {
    card.VehicleNumber = plate;
    db::Query q(conn, QStringLiteral(R"(SELECT h.VehicleID, h.ClientID, h.VehicleBrand, h.VehicleStyle,
                c.ClientName, c.MobilePhone, c.ClientSource
            FROM Vehicle h
            LEFT JOIN Client c ON c.CompID = h.CompID AND c.ClientID = h.ClientID
            WHERE h.CompID = :CompID AND h.VehicleNumber = :Plate)"));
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

// The ORDER BY settles duplicate names on the lowest PERSON_ID, so the same name always maps to
// the same employee.
QString PersonIdByName(db::Connection& conn, int compId, const QString& name) {
    db::Query q(conn, QStringLiteral(R"(SELECT PERSON_ID
        FROM PERSON
        WHERE CompID = :CompID AND PERSON_NAME = :Name
        ORDER BY PERSON_ID)"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("Name"), name.trimmed()).exec();
    return q.next() ? q.value(0).toString() : QString();
}

// The name is kept as typed even when no employee matches. In that case BusinessMan becomes empty.
void SetCardPersonName(db::Connection& conn, int compId, TVipCard& card, const QString& name) {
    card.PersonName = name;
    card.BusinessMan = PersonIdByName(conn, compId, name);
}

// Only the first missing field is reported. For example, a card with neither number nor name
// yields the 卡号 message alone.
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

// write runs the checks in a fixed order: required fields, then VipCardRefusal, then each item
// until the first refusal. It then writes the card, then its items, and last marks the client. A
// refusal is thrown before any statement runs.
TPostingOutcome SaveVipCard(db::Connection& conn, const TCardUser& user, const TVipCard& card,
                            const QVector<TVipCardItem>& items, bool isNew, bool salerRequired) {
    const QString failure = QString::fromUtf8(kCardSaveFailed);
    auto write = [&](const QDateTime& now) {
        QString refusal = VipCardRequiredRefusal(card);
        if (refusal.isEmpty())
            refusal = VipCardRefusal(conn, user.CompID, card, salerRequired);
        for (int i = 0; refusal.isEmpty() && i < items.size(); ++i)
            refusal = VipCardItemRefusal(items[i]);
        if (!refusal.isEmpty())
            throw TPostingRefusal{refusal};
        // A new card starts with these fixed values: not activated, in work, and with no points or
        // uses. The editor's columns are added after them.
        if (isNew) {
            newRow("VipCard",
                   {{"CompID", user.CompID},
                    {"CardID", card.CardID},
                    {"Activation", "N"},
                    {"CardState", billstate::kInWork},
                    {"IsComplete", "N"},
                    {"IsErase", "N"},
                    {"IsIC", "N"},
                    {"IsStop", "N"},
                    {"IsMulti", "N"},
                    {"ConsumeCount", 0},
                    {"TotalIntegral", 0},
                    {"RemainIntegral", 0},
                    {"RedeemIntegral", 0}},
                   cardColumns(user, card, now), user, now)
                .exec(conn);
        } else {
            // The state guard makes a card that was settled, stopped or erased since it was loaded
            // match no row. Zero rows then become the changed-card refusal, and nothing of the
            // card is written.
            db::Query q =
                changeRow(conn, "VipCard", cardColumns(user, card, now),
                          QStringLiteral("CompID = :CompID AND CardID = :CardID AND CardState = :InMaking"
                                         " AND COALESCE(IsStop, 'N') <> 'Y' AND COALESCE(IsErase, 'N')"
                                         " <> 'Y'"));
            q.bind(QStringLiteral("CompID"), user.CompID)
                .bind(QStringLiteral("CardID"), card.CardID)
                .bind(QStringLiteral("InMaking"), billstate::kInWork)
                .exec();
            if (q.numRowsAffected() != 1)
                throw TPostingRefusal{CardChangedText(), true};
        }
        // Items are written after the card row, so an update that was refused never reaches them.
        saveItems(conn, user, card.CardID, items, now);
        MarkClientMember(conn, user.CompID, card.ClientID);
    };
    // The loaded card is not used; the lock and the Edit check are what RunCardPosting adds here.
    // now is read from the server inside the posting.
    if (!isNew)
        return RunCardPosting(conn, user, card.CardID, TCardOperation::Edit, failure, [&](const TVipCard&) {
            write(conn.serverNow());
            return QString();
        });
    // Two desktops saving the same new number: the unique index stops the second.
    bool duplicateKey = false;
    // duplicateKey is reset at the start of each run of the body. This way it reflects only the
    // error of the run that threw.
    TPostingOutcome out = RunPosting(conn, failure, [&] {
        duplicateKey = false;
        try {
            write(conn.serverNow());
        } catch (const db::Error& e) {
            // The error is recorded and then rethrown, so RunPosting still handles the failure as
            // it does for any other error.
            duplicateKey = e.kind() == db::ErrorKind::DuplicateKey;
            throw;
        }
        return PostingDone(QString());
    });
    // The generic failure message is replaced only when three things hold: the error was a
    // duplicate key, the posting did not complete, and CardNumberExists (given this card's ID)
    // confirms the number is taken. Other duplicate keys keep RunPosting's message.
    if (duplicateKey && !out.Done &&
        CardNumberExists(conn, user.CompID, card.CardNumber.trimmed(), card.CardID))
        out.Message = QStringLiteral("记录无法保存：卡号【%1】已存在，请输入其它卡号！").arg(card.CardNumber);
    return out;
}

TPostingOutcome DeleteVipCard(db::Connection& conn, const TCardUser& user, qint64 cardId) {
    return RunCardPosting(
        conn, user, cardId, TCardOperation::Delete, QString::fromUtf8(kCardSaveFailed), [&](const TVipCard&) {
            // The items are deleted before the card row, within the same posting body.
            db::Query items(conn, QStringLiteral(R"(DELETE FROM VipCardItem
                WHERE CompID = :CompID AND CardID = :CardID)"));
            items.bind(QStringLiteral("CompID"), user.CompID).bind(QStringLiteral("CardID"), cardId).exec();
            db::Query q(conn, QStringLiteral(R"(DELETE FROM VipCard
                WHERE CompID = :CompID AND CardID = :CardID AND CardState = :InMaking)"));
            q.bind(QStringLiteral("CompID"), user.CompID)
                .bind(QStringLiteral("CardID"), cardId)
                .bind(QStringLiteral("InMaking"), billstate::kInWork);
            try {
                q.exec();
            } catch (const db::Error& e) {
                // A card back in making that vouchers, bills or points still name is kept: refused in
                // words, its items with it.
                if (e.kind() == db::ErrorKind::InUse)
                    throw TPostingRefusal{QString::fromUtf8(db::kInUseText)};
                throw;
            }
            // Zero rows means the card has left 在制 since it was loaded.
            if (q.numRowsAffected() != 1)
                throw TPostingRefusal{CardChangedText(), true};
            return QString();
        });
}
