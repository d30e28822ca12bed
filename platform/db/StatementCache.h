#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <list>
#include <optional>
#include <vector>

namespace db {

// The prepared statements a connection keeps for its next queries of the same text, so that a
// statement run again costs the server one round trip instead of prepare, run and free. Bounded: the
// least recently used statement beyond the capacity is freed. Freeing a statement is itself a
// statement on PostgreSQL, which the server refuses inside a transaction that a failed statement has
// aborted: statements to free wait until canFree says the server takes them again (freeWaiting).
class StatementCache {
public:
    static constexpr int kCapacity = 128;

    explicit StatementCache(std::function<bool()> canFree, int capacity = kCapacity);
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The idle prepared statement of this text, taken out of the cache; none when there is none.
    std::optional<QSqlQuery> take(const QString& text);
    // Keeps a prepared statement that its query is done with (its rows are let go here).
    void give(const QString& text, QSqlQuery statement);
    // A statement not to keep: freed now, or once the server takes it.
    void discard(QSqlQuery statement);
    // A statement of a session the server ended: kept, unsent, until the cache goes with its driver
    // (freeing it would be a statement on a connection that is gone).
    void abandon(QSqlQuery statement);
    // Frees the statements that waited, when the server takes them.
    void freeWaiting();
    // Frees every idle statement (the schema changed, or the connection closes).
    void clear();

    int idle() const { return int(m_entries.size()); }
    int waiting() const { return int(m_waiting.size()); }

private:
    struct Entry {
        QString text;
        QSqlQuery statement;
    };

    std::function<bool()> m_canFree;
    int m_capacity;
    std::list<Entry> m_entries; // most recently used first
    QHash<QString, std::list<Entry>::iterator> m_index;
    std::vector<QSqlQuery> m_waiting;
    std::vector<QSqlQuery> m_abandoned;
};

} // namespace db
