/*
 * Turns the References() list into SQL that keeps references between tables consistent within each
 * CompID, and installs, removes or audits that SQL on a connection. Conditions in the list are
 * templates whose %1 stands for a row; over, names, parentRow and referringRows fill them into
 * subqueries shared by both engines' generators. PostgreSQL gets a checking function and trigger
 * per referring table and a guarding one per referred table, while SQLite gets up to four numbered
 * triggers per reference. InstallReferences always removes before it creates, and
 * RowsReferringToNothing runs the same checks as counts over stored rows.
 */
#include "ReferenceTriggers.h"

#include "Connection.h"
#include "DbError.h"
#include "Query.h"
#include "References.h"

#include <QRegularExpression>
#include <QSet>

namespace schema {

namespace {

QString m(const char* marker) {
    return QString::fromLatin1(marker);
}

// A condition of the list over the row named row ("NEW", "OLD", an alias or a table); true when none.
QString over(const QString& condition, const QString& row) {
    // Fills the row name into %1 and brackets the result: "%1.Kind = 2" over "NEW" gives
    // "(NEW.Kind = 2)". An empty condition gives an empty string, which callers treat as no
    // restriction.
    return condition.isEmpty() ? QString() : QStringLiteral("(%1)").arg(condition.arg(row));
}

// " AND condition" when there is one.
QString andOver(const QString& condition, const QString& row) {
    return condition.isEmpty() ? QString() : QStringLiteral(" AND ") + over(condition, row);
}

// The column names a condition reads.
QStringList columnsOf(const QString& condition) {
    QStringList out;
    // Captures the word after each "%1.": "%1.Kind = 2 AND %1.State <> 0" gives Kind and State.
    // Triggers watch these columns because changing them can bring a row under the condition.
    static const QRegularExpression name(QStringLiteral("%1\\.(\\w+)"));
    for (auto it = name.globalMatch(condition); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// The reference of a row names something: neither NULL nor its kind's nothing.
QString names(const Reference& r, const QString& row) {
    // Text keys compare with '' and others with 0, so a reference holding its empty value names
    // nothing and is never looked up.
    return QStringLiteral("%1.%2 IS NOT NULL AND %1.%2 <> %3")
        .arg(row, r.column, r.textKey ? QStringLiteral("''") : QStringLiteral("0"));
}

QString tag(const Reference& r) {
    return r.table + QLatin1Char('.') + r.column;
}

// The referring rows of parent row row that a reference finds, in table alias x.
QString referringRows(const Reference& r, const QString& row) {
    // Matches child rows of the same CompID whose column equals the parent's key and that name
    // something and meet the child condition; callers wrap it in EXISTS.
    return QStringLiteral("SELECT 1 FROM %1 x WHERE x.CompID = %2.CompID AND x.%3 = %2.%4 AND %5%6")
        .arg(r.table, row, r.column, r.key, names(r, QStringLiteral("x")),
             andOver(r.when, QStringLiteral("x")));
}

// The parent row that the child row row names, in alias p.
QString parentRow(const Reference& r, const QString& row) {
    // parentWhen narrows which parent rows count, so a parent outside it counts as missing.
    return QStringLiteral("SELECT 1 FROM %1 p WHERE p.CompID = %2.CompID AND p.%3 = %2.%4%5")
        .arg(r.parent, row, r.key, r.column, andOver(r.parentWhen, QStringLiteral("p")));
}

// Tables in the order of their first appearance in the list.
template <typename Key> QStringList tablesOf(Key key) {
    // A table is added once, where it first appears, so statements come out in list order.
    QStringList out;
    for (const Reference& r : References())
        if (!out.contains(key(r)))
            out << key(r);
    return out;
}

QStringList indexStatements() {
    QStringList out;
    QSet<QString> made;
    for (const Reference& r : References()) {
        // Several references can share a table and column; the set gives them one index.
        if (!r.indexed || made.contains(tag(r)))
            continue;
        made << tag(r);
        // The index is partial and leaves out rows whose reference names nothing, which
        // referringRows also excludes.
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Ref_%1_%2 ON %1 (CompID, %2) WHERE %2 <> %3")
                   .arg(r.table, r.column, r.textKey ? QStringLiteral("''") : QStringLiteral("0"));
    }
    return out;
}

QString raisePg(const char* marker, const QString& what) {
    // The message is the marker followed by the tag, raised with SQLSTATE foreign_key_violation.
    return QStringLiteral("RAISE EXCEPTION '%1%2' USING ERRCODE = 'foreign_key_violation';")
        .arg(m(marker), what);
}

QStringList pgStatements() {
    QStringList out;
    // A written row's references, per referring table.
    for (const QString& table : tablesOf([](const Reference& r) { return r.table; })) {
        QString body;
        QStringList columns;
        for (const Reference& r : References()) {
            // Unchecked references get no block here but still take part in the parent guard
            // below.
            if (r.table != table || !r.checked)
                continue;
            // The trigger fires only on updates of these columns: the references' own and those
            // their conditions read.
            columns << r.column << columnsOf(r.when);
            // On UPDATE the lookup runs again only if the reference changed or the old row did not
            // meet the condition. A NULL condition counts as not met, so a row newly brought under
            // the condition is checked.
            const QString unchanged =
                r.when.isEmpty() ? QStringLiteral("NEW.%1 IS DISTINCT FROM OLD.%1").arg(r.column)
                                 : QStringLiteral("NEW.%1 IS DISTINCT FROM OLD.%1 OR NOT COALESCE(%2, false)")
                                       .arg(r.column, over(r.when, QStringLiteral("OLD")));
            // FOR KEY SHARE locks the found parent row until the transaction ends, so a concurrent
            // delete or key change of it must wait.
            body +=
                QStringLiteral(R"(
  IF %1%2 THEN
    go := TG_OP = 'INSERT';
    IF NOT go THEN
      go := %3;
    END IF;
    IF go THEN
      PERFORM 1 FROM (%4 FOR KEY SHARE OF p) s;
      IF NOT FOUND THEN
        %5
      END IF;
    END IF;
  END IF;)")
                    .arg(names(r, QStringLiteral("NEW")), andOver(r.when, QStringLiteral("NEW")), unchanged,
                         parentRow(r, QStringLiteral("NEW")), raisePg(db::kReferenceMissingMarker, tag(r)));
        }
        // A referring table whose references are all unchecked gets neither function nor trigger.
        if (body.isEmpty())
            continue;
        // Each column is named once in UPDATE OF, even when several references or conditions use
        // it.
        columns.removeDuplicates();
        out << QStringLiteral(
                   "CREATE OR REPLACE FUNCTION ref_check_%1() RETURNS trigger AS $$\nDECLARE\n  go "
                   "boolean;\nBEGIN%2\n  RETURN NEW;\nEND;\n$$ LANGUAGE plpgsql")
                   .arg(table.toLower(), body);
        out << QStringLiteral(
                   "CREATE TRIGGER ref_check BEFORE INSERT OR UPDATE OF %1 ON %2 FOR EACH ROW EXECUTE "
                   "FUNCTION ref_check_%3()")
                   .arg(columns.join(QStringLiteral(", ")), table, table.toLower());
    }
    // A referred row's guard, per referred table.
    for (const QString& parent : tablesOf([](const Reference& r) { return r.parent; })) {
        // removed and changed gather one block per reference to this parent.
        QString removed, changed, key;
        for (const Reference& r : References()) {
            if (r.parent != parent)
                continue;
            // key ends as the key of this parent's last reference. The function's change test and
            // the trigger's UPDATE OF use it, while each block uses its own r.key.
            key = r.key;
            // With no parent condition every OLD row is guarded; otherwise only rows that met it
            // are.
            const QString onParent =
                r.parentWhen.isEmpty() ? QStringLiteral("true") : over(r.parentWhen, QStringLiteral("OLD"));
            // The referring rows refuse the change while they are there, or the statement reaches them.
            auto refuse = [&](const char* marker, const QString& what) {
                return QStringLiteral("\n    IF %1 AND EXISTS (%2) THEN\n      %3\n    END IF;")
                    .arg(onParent, referringRows(r, QStringLiteral("OLD")), raisePg(marker, what));
            };
            auto reach = [&](const QString& statement) {
                return QStringLiteral(
                           "\n    IF %1 THEN\n      %2 WHERE x.CompID = OLD.CompID AND x.%3 = OLD.%4%5;\n    "
                           "END IF;")
                    .arg(onParent, statement, r.column, r.key, andOver(r.when, QStringLiteral("x")));
            };
            // Rows that go with the parent are deleted here; otherwise any remaining referring row
            // makes the delete fail with the still-referenced marker.
            removed += r.onDelete == WhenParentGoes::GoesWith
                           ? reach(QStringLiteral("DELETE FROM %1 x").arg(r.table))
                           : refuse(db::kStillReferencedMarker, tag(r));
            // On a key change, following rows get the new key written into their column; otherwise
            // referring rows refuse it with the key-in-use marker naming parent.key.
            changed +=
                r.onKeyChange == WhenKeyChanges::Follows
                    ? reach(QStringLiteral("UPDATE %1 x SET %2 = NEW.%3").arg(r.table, r.column, r.key))
                    : refuse(db::kKeyInUseMarker, parent + QLatin1Char('.') + r.key);
        }
        out << QStringLiteral(
                   "CREATE OR REPLACE FUNCTION ref_guard_%1() RETURNS trigger AS $$\nBEGIN\n  IF TG_OP = "
                   "'DELETE' THEN%2\n    RETURN OLD;\n  END IF;\n  IF NEW.%3 IS DISTINCT FROM OLD.%3 "
                   "THEN%4\n  END IF;\n  RETURN NEW;\nEND;\n$$ LANGUAGE plpgsql")
                   .arg(parent.toLower(), removed, key, changed);
        // Before the row goes: the rows that go with it go first, while it is still there, so that what
        // the database keeps from them (the stock on hand of a document's lines) sees them leave.
        out << QStringLiteral(
                   "CREATE TRIGGER ref_guard BEFORE DELETE OR UPDATE OF %1 ON %2 FOR EACH ROW EXECUTE "
                   "FUNCTION ref_guard_%3()")
                   .arg(key, parent, parent.toLower());
    }
    return out;
}

QString raiseSqlite(const char* marker, const QString& what) {
    return QStringLiteral("BEGIN SELECT RAISE(ABORT, '%1%2'); END").arg(m(marker), what);
}

QStringList sqliteStatements() {
    QStringList out;
    // n numbers each reference's triggers in list order, as in ref_1_insert, and RemoveReferences
    // finds them by the ref_ prefix.
    int n = 0;
    for (const Reference& r : References()) {
        ++n;
        const QString missing = QStringLiteral("NOT EXISTS (%1)").arg(parentRow(r, QStringLiteral("NEW")));
        // Unchecked references get only the parent-side triggers.
        if (r.checked) {
            // The insert trigger fires only when the new row names something, meets its condition
            // and has no parent.
            const QString named = names(r, QStringLiteral("NEW")) + andOver(r.when, QStringLiteral("NEW"));
            out << QStringLiteral("CREATE TRIGGER ref_%1_insert BEFORE INSERT ON %2 WHEN %3 AND %4 %5")
                       .arg(n)
                       .arg(r.table, named, missing, raiseSqlite(db::kReferenceMissingMarker, tag(r)));
            QStringList columns{r.column};
            columns << columnsOf(r.when);
            columns.removeDuplicates();
            // IS NOT is SQLite's NULL-aware inequality, so a change to or from NULL counts as a
            // change. A condition that was NULL on OLD counts as not met.
            const QString changed = r.when.isEmpty()
                                        ? QStringLiteral("NEW.%1 IS NOT OLD.%1").arg(r.column)
                                        : QStringLiteral("(NEW.%1 IS NOT OLD.%1 OR NOT COALESCE(%2, 0))")
                                              .arg(r.column, over(r.when, QStringLiteral("OLD")));
            out << QStringLiteral(
                       "CREATE TRIGGER ref_%1_update BEFORE UPDATE OF %2 ON %3 WHEN %4 AND %5 AND %6 %7")
                       .arg(n)
                       .arg(columns.join(QStringLiteral(", ")), r.table, named, changed, missing,
                            raiseSqlite(db::kReferenceMissingMarker, tag(r)));
        }
        // Empty without a parent condition, so "WHEN 1" stands alone or gains " AND (...)".
        // Children that go with the parent are deleted BEFORE it; otherwise an AFTER DELETE
        // trigger aborts while referring rows remain, which undoes the delete.
        const QString onParent = andOver(r.parentWhen, QStringLiteral("OLD"));
        // The rows that go with their parent go first, while it is still there (as on PostgreSQL).
        if (r.onDelete == WhenParentGoes::GoesWith)
            out << QStringLiteral(
                       "CREATE TRIGGER ref_%1_delete BEFORE DELETE ON %2 WHEN 1%3 BEGIN DELETE FROM %4 "
                       "WHERE CompID = OLD.CompID AND %5 = OLD.%6%7; END")
                       .arg(n)
                       .arg(r.parent, onParent, r.table, r.column, r.key, andOver(r.when, r.table));
        else
            out << QStringLiteral("CREATE TRIGGER ref_%1_delete AFTER DELETE ON %2 WHEN EXISTS (%3)%4 %5")
                       .arg(n)
                       .arg(r.parent, referringRows(r, QStringLiteral("OLD")), onParent,
                            raiseSqlite(db::kStillReferencedMarker, tag(r)));
        // Fires only when the key really changed, plus any parent condition. Following children
        // are rewritten from OLD.key to NEW.key within the same CompID, and the child condition is
        // qualified by the table name because those statements have no alias.
        const QString keyChanged = QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(r.key) + onParent;
        if (r.onKeyChange == WhenKeyChanges::Follows)
            out << QStringLiteral(
                       "CREATE TRIGGER ref_%1_key AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN UPDATE %5 SET "
                       "%6 = NEW.%2 WHERE CompID = OLD.CompID AND %6 = OLD.%2%7; END")
                       .arg(n)
                       .arg(r.key, r.parent, keyChanged, r.table, r.column, andOver(r.when, r.table));
        else
            out << QStringLiteral(
                       "CREATE TRIGGER ref_%1_key AFTER UPDATE OF %2 ON %3 WHEN %4 AND EXISTS (%5) %6")
                       .arg(n)
                       .arg(r.key, r.parent, keyChanged, referringRows(r, QStringLiteral("OLD")),
                            raiseSqlite(db::kKeyInUseMarker, r.parent + QLatin1Char('.') + r.key));
    }
    return out;
}

} // namespace

// Indexes come first, then the engine's triggers; any engine other than PostgreSQL gets the SQLite
// form.
QStringList ReferenceStatements(db::Engine engine) {
    QStringList out = indexStatements();
    out << (engine == db::Engine::PostgreSQL ? pgStatements() : sqliteStatements());
    return out;
}

void RemoveReferences(db::Connection& connection) {
    // Drops by name pattern in the current schema rather than from the list, reaching each
    // ref_check and ref_guard trigger and each ref_check_ and ref_guard_ function there.
    if (connection.engine() == db::Engine::PostgreSQL) {
        db::Query(connection, QStringLiteral(R"(DO $$DECLARE t record; BEGIN
            FOR t IN SELECT g.tgname, c.relname
                FROM pg_trigger g
                JOIN pg_class c ON c.oid = g.tgrelid
                WHERE c.relnamespace = current_schema()::regnamespace AND NOT g.tgisinternal
                    AND g.tgname IN ('ref_check', 'ref_guard')
            LOOP
                EXECUTE format('DROP TRIGGER %I ON %I', t.tgname, t.relname);
            END LOOP;
            FOR t IN SELECT p.proname
                FROM pg_proc p
                WHERE p.pronamespace = current_schema()::regnamespace
                    AND (p.proname LIKE 'ref\_check\_%' OR p.proname LIKE 'ref\_guard\_%')
            LOOP
                EXECUTE format('DROP FUNCTION %I()', t.proname);
            END LOOP;
        END$$)"))
            .exec();
    } else {
        // The backslash escape keeps '_' literal, so only names starting with "ref_" match.
        db::Query triggers(connection, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' "
                                                      "AND name LIKE 'ref\\_%' ESCAPE '\\'"));
        triggers.exec();
        // All names are read before the first DROP runs.
        QStringList names;
        while (triggers.next())
            names << triggers.value(0).toString();
        for (const QString& name : std::as_const(names))
            db::Query(connection, QStringLiteral("DROP TRIGGER %1").arg(name)).exec();
    }
    // Index names come from the current list, in the form indexStatements uses, and are dropped
    // only if they exist.
    QSet<QString> indexes;
    for (const Reference& r : References())
        if (r.indexed)
            indexes << QStringLiteral("IX_Ref_%1_%2").arg(r.table, r.column);
    for (const QString& index : std::as_const(indexes))
        db::Query(connection, QStringLiteral("DROP INDEX IF EXISTS %1").arg(index)).exec();
}

void InstallReferences(db::Connection& connection) {
    // Removing first lets the CREATE TRIGGER statements, which have no IF NOT EXISTS, run again on
    // a database that already has them.
    RemoveReferences(connection);
    for (const QString& statement : ReferenceStatements(connection.engine()))
        db::Query(connection, statement).exec();
}

QMap<QString, qint64> RowsReferringToNothing(db::Connection& connection) {
    QMap<QString, qint64> out;
    // One count per referring table with a checked reference. A row counts if any of its
    // references names a missing parent, so a row breaking two references counts once.
    for (const QString& table : tablesOf([](const Reference& r) { return r.table; })) {
        QStringList nothing;
        for (const Reference& r : References())
            if (r.table == table && r.checked)
                nothing << QStringLiteral("(%1%2 AND NOT EXISTS (%3))")
                               .arg(names(r, QStringLiteral("x")), andOver(r.when, QStringLiteral("x")),
                                    parentRow(r, QStringLiteral("x")));
        if (nothing.isEmpty())
            continue;
        db::Query q(connection, QStringLiteral("SELECT COUNT(*) FROM %1 x WHERE %2")
                                    .arg(table, nothing.join(QStringLiteral(" OR "))));
        // Tables with no such rows are left out, so an empty map means every stored checked
        // reference finds its parent.
        if (const qint64 count = q.scalar().toLongLong(); count > 0)
            out[table] = count;
    }
    return out;
}

} // namespace schema
