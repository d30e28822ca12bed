#pragma once

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

namespace db {

class Connection;

// The numbers a connection draws from the counters of the NewID table (one row per company and
// counter name).
//
// Outside a transaction every draw is one statement that increments the row and returns the new
// value. Inside a transaction the first draw of a counter reserves exactly what it asks for; later
// draws of the same counter are handed out of a block that the transaction reserved ahead, twice
// as large as the one before (up to kMaxBlock), so the row is touched a few times however many
// numbers one transaction draws. The reservation keeps the row locked until the transaction ends
// (PostgreSQL: row lock of the update; SQLite: the write lock of the transaction), so no other
// desktop can draw from it meanwhile; what the transaction reserved and did not hand out is given
// back just before it commits, so the counter ends at the last number handed out, as if each draw
// had been a statement of its own. A savepoint that rolls back hands its numbers out again, as the
// database forgets its reservations.
//
// Within a transaction, read and write a counter only through draw().
class CounterBlocks {
public:
    static constexpr int kMaxBlock = 1024;

    explicit CounterBlocks(Connection& conn) : m_conn(conn) {}

    // Reserves count (at least 1) consecutive numbers and returns the first.
    qint64 draw(int compId, const QString& name, int count);

private:
    friend class Connection;
    using Key = std::pair<int, QString>;
    struct Block {
        qint64 next = 0; // first number not handed out yet
        qint64 last = 0; // last number reserved: what the counter row holds now
        int size = 0;    // size of the latest reservation
    };

    // One statement: raises the counter by count and returns its new value.
    qint64 reserve(int compId, const QString& name, int count);

    // Called by the connection as its transaction levels begin and end.
    void levelBegun(int depth);
    void levelReleased();
    void levelRolledBack();
    // Gives back what was reserved and not handed out; runs inside the transaction before COMMIT.
    void giveBack();
    void reset();

    Connection& m_conn;
    QHash<Key, Block> m_blocks;
    std::vector<QHash<Key, Block>> m_saved; // per savepoint: the blocks as they were when it began
};

} // namespace db
