/*
 * Keeps idle prepared statements in a list ordered by use, plus a hash from text to list position.
 * take removes an entry, and give puts a statement back at the front. Statements to free go to
 * m_waiting, which is cleared only when freeWaiting finds canFree absent or returning true.
 */
#include "StatementCache.h"

#include <utility>

namespace db {

StatementCache::StatementCache(std::function<bool()> canFree, int capacity)
    : m_canFree(std::move(canFree)), m_capacity(capacity) {}

StatementCache::~StatementCache() = default;

std::optional<QSqlQuery> StatementCache::take(const QString& text) {
    const auto it = m_index.find(text);
    if (it == m_index.end())
        return std::nullopt;
    QSqlQuery statement = std::move((*it)->statement);
    m_entries.erase(*it);
    m_index.erase(it);
    return statement;
}

void StatementCache::give(const QString& text, QSqlQuery statement) {
    statement.finish();
    if (m_index.contains(text)) {
        // Two queries of one text were open at once: one statement is enough to keep.
        discard(std::move(statement));
        return;
    }
    // std::list positions stay valid when other entries are added or removed, so the hash's
    // iterators remain good. With capacity 2, giving A, B, then C leaves C and B in the cache and
    // A waiting to be freed.
    m_entries.push_front(Entry{text, std::move(statement)});
    m_index.insert(text, m_entries.begin());
    while (int(m_entries.size()) > m_capacity) {
        Entry& last = m_entries.back();
        m_index.remove(last.text);
        m_waiting.push_back(std::move(last.statement));
        m_entries.pop_back();
    }
    freeWaiting();
}

void StatementCache::discard(QSqlQuery statement) {
    m_waiting.push_back(std::move(statement));
    freeWaiting();
}

void StatementCache::abandon(QSqlQuery statement) {
    // Never freed here: these go only when the cache itself is destroyed.
    m_abandoned.push_back(std::move(statement));
}

void StatementCache::freeWaiting() {
    if (!m_waiting.empty() && (!m_canFree || m_canFree()))
        m_waiting.clear();
}

void StatementCache::clear() {
    for (Entry& e : m_entries)
        m_waiting.push_back(std::move(e.statement));
    m_entries.clear();
    m_index.clear();
    freeWaiting();
}

} // namespace db
