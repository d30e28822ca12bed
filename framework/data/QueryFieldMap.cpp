/*
 * Keeps an ordered list of field-to-SQL pairs and searches it from the start: SqlOf matches the
 * field name without regard to case, Supplies matches the SQL text exactly, and among duplicate
 * names the first entry added wins.
 */
#include "QueryFieldMap.h"

QueryFieldMap::QueryFieldMap(std::initializer_list<QPair<const char*, QString>> entries) {
    for (const auto& [field, sql] : entries)
        Add(QString::fromLatin1(field), sql);
}

void QueryFieldMap::Add(const QString& field, const QString& sql) {
    m_entries.append({field, sql});
}

std::optional<QString> QueryFieldMap::SqlOf(const QString& field) const {
    for (const auto& [name, sql] : m_entries)
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return sql;
    return std::nullopt;
}

bool QueryFieldMap::Supplies(const QString& sql) const {
    for (const auto& entry : m_entries)
        if (entry.second == sql)
            return true;
    return false;
}
