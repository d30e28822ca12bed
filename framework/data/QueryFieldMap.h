#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <initializer_list>
#include <optional>

// What a list or report window writes for fields of its grid in the query dialog's conditions: a
// qualified column ("Inventory.InvCode") or an expression of the window's own statement
// ("COALESCE(QCSL, 0) * COALESCE(Stockprice, 0)"). Only the window's code fills it; the dialog
// writes an expression into a condition only when it is one of these, never a text from elsewhere.
class QueryFieldMap {
public:
    QueryFieldMap() = default;
    QueryFieldMap(std::initializer_list<QPair<const char*, QString>> entries);

    void Add(const QString& field, const QString& sql);
    // The SQL of a grid field (its name compared without regard to case); none without an entry.
    std::optional<QString> SqlOf(const QString& field) const;
    // Whether the text is exactly the SQL of one of the entries.
    bool Supplies(const QString& sql) const;
    bool IsEmpty() const { return m_entries.isEmpty(); }

private:
    QList<QPair<QString, QString>> m_entries; // field, SQL
};
