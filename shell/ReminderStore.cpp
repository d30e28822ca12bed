/*
 * Runs the reminder statements on table Msg for the company fixed at construction. Every statement
 * binds compId_ to :CompID, so no call reads or writes another company's rows. COALESCE turns a
 * null Readed into 'N', so such rows count as unread in both queries. CountUnread and UnreadGroups
 * only read; MarkRead and MarkGroupRead set Readed to 'Y'.
 */
#include "ReminderStore.h"

#include "Query.h"

ReminderStore::ReminderStore(db::Connection& connection, qint64 compId)
    : connection_(connection), compId_(compId) {}

int ReminderStore::CountUnread() const {
    db::Query q(
        connection_,
        QStringLiteral("SELECT COUNT(*) FROM Msg WHERE CompID = :CompID AND COALESCE(Readed, 'N') = 'N'"));
    q.bind(QStringLiteral("CompID"), compId_);
    return q.scalar().toInt();
}

std::vector<ReminderStore::Group> ReminderStore::UnreadGroups() const {
    db::Query q(connection_, QStringLiteral(R"(SELECT MsgType, MDID, COUNT(*)
        FROM Msg
        WHERE CompID = :CompID AND COALESCE(Readed, 'N') = 'N'
        GROUP BY MsgType, MDID
        ORDER BY MsgType, MDID)"));
    q.bind(QStringLiteral("CompID"), compId_);
    q.exec();
    std::vector<Group> groups;
    while (q.next()) {
        Group g;
        g.MsgType = q.value(0);
        // MsgType is kept as the raw QVariant, so a null kind stays null here and MarkGroupRead
        // can tell it apart when the group is later marked read.
        g.MDID = q.value(1).toInt();
        g.Count = q.value(2).toInt();
        groups.push_back(g);
    }
    return groups;
}

void ReminderStore::MarkRead(const QString& msgType) {
    // An empty kind drops the MsgType condition, so every row of the company is set to 'Y',
    // including rows already read.
    if (msgType.isEmpty()) {
        db::Query q(connection_, QStringLiteral("UPDATE Msg SET Readed = 'Y' WHERE CompID = :CompID"));
        q.bind(QStringLiteral("CompID"), compId_);
        q.exec();
        return;
    }
    db::Query q(connection_,
                QStringLiteral("UPDATE Msg SET Readed = 'Y' WHERE CompID = :CompID AND MsgType = :MsgType"));
    q.bind(QStringLiteral("CompID"), compId_).bind(QStringLiteral("MsgType"), msgType);
    q.exec();
}

void ReminderStore::MarkGroupRead(const QVariant& msgType) {
    const QString type = msgType.toString();
    // A null QVariant and an empty string both give empty text here. Both go to the statement
    // below, which matches null or empty MsgType. Passing them to MarkRead would instead mark
    // every row of the company.
    if (!type.isEmpty()) {
        MarkRead(type);
        return;
    }
    db::Query q(connection_, QStringLiteral(R"(UPDATE Msg SET Readed = 'Y'
        WHERE CompID = :CompID AND (MsgType IS NULL OR MsgType = ''))"));
    q.bind(QStringLiteral("CompID"), compId_);
    q.exec();
}
