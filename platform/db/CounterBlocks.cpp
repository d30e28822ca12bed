/*
 * Hands out numbers from the NewID counter rows through one upsert statement per reservation.
 * Inside a transaction it keeps the reserved, not yet handed-out range of each company and counter
 * name in m_blocks. Each savepoint level pushes a copy of that map, which its rollback restores
 * and its release drops. giveBack writes the unused part back before commit.
 */
#include "CounterBlocks.h"

#include "Connection.h"
#include "Query.h"

#include <algorithm>

namespace db {

// The upsert inserts count as the value of a counter with no row, so its first draw of 3 returns
// 3, and draw turns that into the first number 3 - 3 + 1 = 1.
qint64 CounterBlocks::reserve(int compId, const QString& name, int count) {
    Query q(m_conn, QStringLiteral(R"(INSERT INTO NewID (CompID, IDName, IDValue)
                VALUES (:CompID, :IDName, :Count)
                ON CONFLICT (CompID, IDName) DO UPDATE SET IDValue = NewID.IDValue + :Count
                RETURNING IDValue)"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("IDName"), name);
    q.bind(QStringLiteral("Count"), count);
    return q.scalar().toLongLong();
}

qint64 CounterBlocks::draw(int compId, const QString& name, int count) {
    count = std::max(count, 1);
    if (!m_conn.inTransaction())
        return reserve(compId, name, count) - count + 1;
    const Key key{compId, name};
    auto it = m_blocks.find(key);
    // Served from the block: with next 5, last 8 and count 3, 8 - 5 + 1 = 4 is enough, so 5 is
    // returned and next becomes 8.
    if (it != m_blocks.end() && it->last - it->next + 1 >= count) {
        const qint64 first = it->next;
        it->next += count;
        return first;
    }
    if (it == m_blocks.end()) {
        const qint64 last = reserve(compId, name, count);
        m_blocks.insert(key, Block{last + 1, last, count});
        return last - count + 1;
    }
    // A previous size of 4 and a count of 1 reserve min(1024, 8) = 8 numbers; a count above the
    // doubled size reserves just the count.
    const int size = std::max(count, std::min(kMaxBlock, it->size * 2));
    const qint64 last = reserve(compId, name, size);
    // The row stayed locked since the last reservation, so the new block follows on; should the
    // counter have moved otherwise, what was left of the old block is skipped.
    const qint64 first = last - size == it->last ? it->next : last - size + 1;
    *it = Block{first + count, last, size};
    return first;
}

// Depth 1 is a new outermost transaction, so blocks left from an earlier one are dropped.
void CounterBlocks::levelBegun(int depth) {
    if (depth == 1) {
        reset();
        return;
    }
    m_saved.push_back(m_blocks);
}

void CounterBlocks::levelReleased() {
    if (!m_saved.empty())
        m_saved.pop_back();
}

void CounterBlocks::levelRolledBack() {
    if (m_saved.empty())
        return;
    m_blocks = std::move(m_saved.back());
    m_saved.pop_back();
}

void CounterBlocks::giveBack() {
    for (auto it = m_blocks.cbegin(); it != m_blocks.cend(); ++it) {
        // A block handed out to its end leaves the row exactly at its last number.
        if (it->next > it->last)
            continue;
        Query q(m_conn, QStringLiteral(
                            "UPDATE NewID SET IDValue = :Value WHERE CompID = :CompID AND IDName = :IDName"));
        // next - 1 is the last number handed out.
        q.bind(QStringLiteral("Value"), it->next - 1)
            .bind(QStringLiteral("CompID"), it.key().first)
            .bind(QStringLiteral("IDName"), it.key().second)
            .exec();
    }
}

void CounterBlocks::reset() {
    m_blocks.clear();
    m_saved.clear();
}

} // namespace db
