/*
 * Guards a document's header row against changes made by another desktop. LoadedDocument takes the
 * key and state values as loaded. HoldLoadedDocument runs first in the save's transaction: it
 * looks for a row that still has those values, locks it and throws TDocumentChanged when there is
 * none. StoredDocument runs after the save's statements and reads back the row as the database now
 * holds it, with the fields head computes added by readComputed.
 */
#include "DocumentGuard.h"

#include "ClientDataSet.h"
#include "Connection.h"
#include "Provider.h"
#include "Query.h"

#include <QVariantMap>
#include <algorithm>

namespace {

// Double and float values are compared to the cent in HoldLoadedDocument; every other type,
// integers included, must match exactly.
bool isMoney(const QVariant& v) {
    const int type = v.typeId();
    return type == QMetaType::Double || type == QMetaType::Float;
}

// oldValue is the value as loaded, so an unsaved edit to a key or state field does not enter the
// comparison.
QVariant oldValue(const db::ClientDataSet& head, const QString& field) {
    return head.fieldByName(field).oldValue();
}

// The fields head's own statement computes (joined names, link and action cells that follow the
// state), read through that statement, with its bound values, for the row the key fields name: so
// the saved row shows them as a reload would. Nothing when the statement's conditions leave the row
// out.
void readComputed(db::Connection& conn, const TDocumentGuard& guard, const db::ClientDataSet& head,
                  QVariantMap& stored) {
    db::Provider* provider = head.provider();
    if (!provider)
        return;
    QStringList computed;
    // Only fields read from the database that carry an expression count as computed;
    // StoredDocument reads the plain columns itself.
    for (int i = 0; i < head.fieldCount(); ++i) {
        const db::FieldDef& def = head.field(i)->def();
        if (def.fromDatabase && !def.expression.isEmpty())
            computed << def.name;
    }
    db::Query& source = provider->query();
    if (computed.isEmpty() || source.sql().isEmpty())
        return;
    // Names come from the field definitions and the kind's declaration, never from input.
    QStringList keys;
    for (int i = 0; i < guard.KeyFields.size(); ++i)
        keys << QStringLiteral("doc.%1 = :StoredKey%2").arg(guard.KeyFields[i]).arg(i);
    // The provider's statement is wrapped as the subquery doc, so computed values come out exactly
    // as its joins make them. For example, computed {DeptName, Link} and key OrderID give SELECT
    // doc.DeptName, doc.Link FROM (...) doc WHERE doc.OrderID = :StoredKey0.
    db::Query q(conn, QStringLiteral("SELECT doc.%1 FROM (%2) doc WHERE %3")
                          .arg(computed.join(QStringLiteral(", doc.")), source.sql(),
                               keys.join(QStringLiteral(" AND "))));
    // The statement's own parameters are bound again with the values it was opened with, so its
    // conditions select as they did on load. The key parameters carry the StoredKey prefix to stay
    // apart from them.
    for (const QString& name : source.paramNames())
        q.bind(name, source.param(name));
    for (int i = 0; i < guard.KeyFields.size(); ++i)
        q.bind(QStringLiteral("StoredKey%1").arg(i), head.fieldByName(guard.KeyFields[i]).value());
    q.exec();
    if (!q.next())
        return;
    for (int i = 0; i < computed.size(); ++i)
        stored.insert(computed[i], q.value(i));
}

} // namespace

std::optional<TLoadedDocument> LoadedDocument(const TDocumentGuard& guard, const db::ClientDataSet& head) {
    // A row with no saved counterpart yet, whether inserted or still in Insert state, has no
    // loaded values to guard.
    if (!head.active() || head.isEmpty() || head.updateStatus() == db::UpdateStatus::Inserted ||
        head.state() == db::DataSetState::Insert)
        return std::nullopt;
    TLoadedDocument loaded;
    for (const QString& field : guard.KeyFields)
        loaded.Keys << oldValue(head, field);
    for (const TStateField& state : guard.StateFields)
        loaded.States << oldValue(head, state.Field);
    return loaded;
}

QVariantMap StoredDocument(db::Connection& conn, int compId, const TDocumentGuard& guard,
                           const db::ClientDataSet& head) {
    if (!head.active() || head.isEmpty())
        return {};
    // Column names come from the kind's declaration and the table's catalogue, never from input.
    QStringList fields;
    QStringList reads;
    // Adding a field that is already listed (case-insensitively) keeps its position but replaces
    // its expression, so a state field's Column overrides a plain read of the same name.
    auto read = [&](const QString& field, const QString& expression) {
        const qsizetype at = fields.indexOf(field, Qt::CaseInsensitive);
        if (at >= 0) {
            reads[at] = expression;
            return;
        }
        fields << field;
        reads << expression;
    };
    const QVector<db::ColumnInfo>& columns = conn.tableColumns(guard.Table);
    for (int i = 0; i < head.fieldCount(); ++i) {
        const db::FieldDef& def = head.field(i)->def();
        // Lookup and computed fields are skipped; only plain database fields whose name matches a
        // column of guard.Table are read.
        if (!def.fromDatabase || !def.expression.isEmpty())
            continue;
        const bool column = std::any_of(columns.begin(), columns.end(), [&](const db::ColumnInfo& c) {
            return c.name.compare(def.name, Qt::CaseInsensitive) == 0;
        });
        if (column)
            read(def.name, def.name);
    }
    // State fields are always read: through Column when it is given, else through the field's own
    // name.
    for (const TStateField& state : guard.StateFields)
        read(state.Field, state.Column.isEmpty() ? state.Field : state.Column);
    if (reads.isEmpty())
        return {};
    // The select list is read by position, so fields[i] pairs with q.value(i) and no aliases are
    // needed.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE CompID = :CompID")
                      .arg(reads.join(QStringLiteral(", ")), guard.Table);
    for (int i = 0; i < guard.KeyFields.size(); ++i)
        sql += QStringLiteral(" AND %1 = :K%2").arg(guard.KeyFields[i]).arg(i);
    db::Query q(conn, sql);
    q.bind(QStringLiteral("CompID"), compId);
    for (int i = 0; i < guard.KeyFields.size(); ++i)
        q.bind(QStringLiteral("K%1").arg(i), head.fieldByName(guard.KeyFields[i]).value());
    q.exec();
    // No row, because it was deleted or another desktop changed its keys, gives an empty map, and
    // readComputed is skipped.
    if (!q.next())
        return {};
    QVariantMap stored;
    for (int i = 0; i < fields.size(); ++i)
        stored.insert(fields[i], q.value(i));
    // Computed values are added under their field names after the plain columns.
    readComputed(conn, guard, head, stored);
    return stored;
}

void HoldLoadedDocument(db::Connection& conn, int compId, const TDocumentGuard& guard,
                        const TLoadedDocument& loaded) {
    // Column names come from the kind's declaration, never from input; every value is bound.
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE CompID = :CompID").arg(guard.Table);
    QVariantMap params{{QStringLiteral("CompID"), compId}};
    // A null loaded value becomes IS NULL, because = NULL never matches. Money compares within
    // half a cent, with a NULL column counted as 0: loaded 10.00 matches 10.004 but not 10.01.
    auto condition = [&](const QString& column, const QVariant& value, const QString& param) {
        if (value.isNull())
            sql += QStringLiteral(" AND %1 IS NULL").arg(column);
        else if (isMoney(value))
            sql += QStringLiteral(" AND ABS(COALESCE(%1, 0) - :%2) < 0.005").arg(column, param);
        else
            sql += QStringLiteral(" AND %1 = :%2").arg(column, param);
        // Only non-null values get a parameter, matching the placeholders written into sql.
        if (!value.isNull())
            params.insert(param, value);
    };
    for (int i = 0; i < guard.KeyFields.size(); ++i)
        condition(guard.KeyFields[i], loaded.Keys.value(i), QStringLiteral("K%1").arg(i));
    for (int i = 0; i < guard.StateFields.size(); ++i)
        condition(guard.StateFields[i].Column.isEmpty() ? guard.StateFields[i].Field
                                                        : guard.StateFields[i].Column,
                  loaded.States.value(i), QStringLiteral("S%1").arg(i));
    // The row lock keeps other transactions from changing the header until this one commits or
    // rolls back.
    if (conn.engine() == db::Engine::PostgreSQL)
        sql += QStringLiteral(" FOR UPDATE");
    db::Query q(conn, sql);
    q.bindAll(params);
    q.exec();
    // No matching row means the header is gone, or a key or a state differs from what was loaded.
    if (!q.next())
        throw TDocumentChanged{};
}
