#pragma once

#include <QString>
#include <QVariant>
#include <vector>

namespace db {
class Connection;
}

// The reminder rows of table Msg of one company: unread ones counted, listed by kind and marked
// read. A null Readed counts as unread.
class ReminderStore {
public:
    struct Group {
        QVariant MsgType; // null for rows without a kind
        int MDID = 0;
        int Count = 0;
    };

    ReminderStore(db::Connection& connection, qint64 compId);

    int CountUnread() const;
    // Unread rows grouped by MsgType and MDID, ordered by both.
    std::vector<Group> UnreadGroups() const;
    // Marks the company's rows of that kind read; an empty kind marks every row of the company.
    void MarkRead(const QString& msgType);
    // Marks the rows of one listed kind read; rows without a kind (null or empty) are one kind.
    void MarkGroupRead(const QVariant& msgType);

private:
    db::Connection& connection_;
    qint64 compId_;
};
