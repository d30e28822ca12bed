/*
 * Implements counters, bill numbers, cleanup of scratch rows, key-based look-ups and choice lists
 * over db::Connection. Table and column names pass requireIdentifier before they are spliced into
 * SQL, and every value is bound. keyCondition turns parallel lists of fields and values into
 * comparisons of text, and valueText makes read-back values the same text on both engines. NextID
 * is the one source behind run IDs, daily bill serials and codes.
 */
#include "PublicUtils.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "Connection.h"
#include "DbError.h"
#include "Query.h"
#include "SpellCode.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

void requireIdentifier(const QString& name) {
    // Only ASCII letters, digits and underscores, not starting with a digit, are accepted; a name
    // such as "a.b" or one with quotes throws db::Error.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(name).hasMatch())
        throw db::Error(QStringLiteral("Invalid identifier '%1'").arg(name));
}

QStringList splitList(const QString& list) {
    QStringList out;
    // ',' and ';' both separate items, and blank items are dropped, so "A,,B; " gives A and B.
    for (const QString& item : list.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts)) {
        const QString t = item.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// "WHERE CompID = :CompID AND k1 = :k0 ..." with the key values compared as text.
QString keyCondition(const QString& keyFields, const QString& keyValues, QVariantMap* binds) {
    const QStringList fields = splitList(keyFields);
    const QStringList values = splitList(keyValues);
    // The counts are compared after blanks are dropped, so the fields "A,B" with the values "1,"
    // do not match (2 against 1).
    if (fields.size() != values.size())
        throw db::Error(QStringLiteral("过滤条件字段与字段值数目不同！"));
    QString where = QStringLiteral(" WHERE CompID = :CompID");
    for (int i = 0; i < fields.size(); ++i) {
        requireIdentifier(fields[i]);
        // The key parameters are named K0, K1 and so on, apart from :CompID.
        const QString p = QStringLiteral("K%1").arg(i);
        where += QStringLiteral(" AND CAST(%1 AS text) = :%2").arg(fields[i], p);
        binds->insert(p, values[i]);
    }
    return where;
}

// A value read back as text, the same on both engines: PostgreSQL hands date-times over as such,
// SQLite as the text they are stored as.
QString valueText(const QVariant& v) {
    if (v.isNull())
        return {};
    // A fixed format keeps date-times alike whether the engine returns them typed or as stored
    // text.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

} // namespace

qint64 NextID(db::Connection& conn, int compId, const QString& idName, int count) {
    return conn.counters().draw(compId, idName, count);
}

qint64 NewTempID(db::Connection& conn, int compId) {
    return NextID(conn, compId, QStringLiteral("TempTbl"), 1);
}

void ClearTempRows(db::Connection& conn, int compId, const QString& table, qint64 tempId) {
    requireIdentifier(table);
    db::Query del(conn,
                  QStringLiteral("DELETE FROM %1 WHERE CompID = :CompID AND TempID = :TempID").arg(table));
    del.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("TempID"), tempId).exec();
    // The cutoff is midnight at the start of yesterday on the server clock, so yesterday's and
    // today's rows survive and older ones are deleted; the run's own rows go first regardless of
    // age.
    const QDateTime cutoff(conn.serverNow().date().addDays(-1), QTime(0, 0));
    db::Query old(conn,
                  QStringLiteral("DELETE FROM %1 WHERE CompID = :CompID AND TimeStamp < :Cutoff").arg(table));
    old.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("Cutoff"), cutoff).exec();
}

QString DailyCounterName(const QString& prefix, const QDate& date) {
    QString p = prefix;
    // Every trailing dash is stripped, so "DH--", "DH-" and "DH" share one counter.
    while (p.endsWith(QLatin1Char('-')))
        p.chop(1);
    return p + date.toString(QStringLiteral("yyyyMMdd"));
}

QString NewBillNumber(db::Connection& conn, int compId, const QString& prefix, const QDate& date, int width) {
    // The prefix is stripped here as well so that the bill number has exactly one dash before the
    // date.
    QString p = prefix;
    while (p.endsWith(QLatin1Char('-')))
        p.chop(1);
    const qint64 serial = NextID(conn, compId, DailyCounterName(p, date), 1);
    // With prefix "DH-", width 4 and serial 7 the result is "DH-<yyyyMMdd>-0007"; a serial of
    // 12345 keeps all five digits because arg only pads.
    return QStringLiteral("%1-%2-%3")
        .arg(p, date.toString(QStringLiteral("yyyyMMdd")))
        .arg(serial, width, 10, QLatin1Char('0'));
}

void LockVipCardRow(db::Connection& conn, int compId, qint64 cardId) {
    // Setting CardID to itself changes nothing but takes the row's write lock; when the card has
    // no row, no lock is taken and no error is raised.
    db::Query q(conn, QStringLiteral(
                          "UPDATE VipCard SET CardID = CardID WHERE CompID = :CompID AND CardID = :CardID"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("CardID"), cardId).exec();
}

QString LookupFieldValue(db::Connection& conn, int compId, const QString& table, const QString& field,
                         const QString& keyFields, const QString& keyValues) {
    requireIdentifier(table);
    requireIdentifier(field);
    QVariantMap binds;
    const QString where = keyCondition(keyFields, keyValues, &binds);
    db::Query q(conn, QStringLiteral("SELECT %1 FROM %2%3 LIMIT 1").arg(field, table, where));
    q.bind(QStringLiteral("CompID"), compId);
    q.bindNamed(binds);
    // No matching row or a NULL value gives empty text through valueText.
    return valueText(q.scalar());
}

bool RecordExistsByKeys(db::Connection& conn, int compId, const QString& table, const QString& keyFields,
                        const QString& keyValues) {
    requireIdentifier(table);
    QVariantMap binds;
    const QString where = keyCondition(keyFields, keyValues, &binds);
    db::Query q(conn, QStringLiteral("SELECT 1 FROM %1%2 LIMIT 1").arg(table, where));
    q.bind(QStringLiteral("CompID"), compId);
    q.bindNamed(binds);
    // The query selects the constant 1, so any row found makes the scalar valid.
    return q.scalar().isValid();
}

QString GetSQLValue(db::Connection& conn, const QString& sql, const QVariantMap& params) {
    db::Query q(conn, sql);
    q.bindNamed(params);
    return valueText(q.scalar());
}

bool RecordExists(db::Connection& conn, const QString& sql, const QVariantMap& params) {
    db::Query q(conn, sql);
    q.bindNamed(params);
    return q.scalar().isValid();
}

ChoiceList LoadChoices(db::Connection& conn, const QString& sql, const QVariantMap& params) {
    ChoiceList list;
    db::Query q(conn, sql);
    q.bindNamed(params);
    q.exec();
    // The column count is read from the record before any row, so HasValues is set even for an
    // empty result.
    list.HasValues = q.record().count() >= 2;
    while (q.next()) {
        if (list.HasValues) {
            list.Values.append(valueText(q.value(0)));
            list.Items.append(valueText(q.value(1)));
        } else {
            list.Items.append(valueText(q.value(0)));
        }
    }
    return list;
}

void FillStringLists(db::Connection& conn, const QString& sql, QStringList* values, QStringList* items,
                     const QVariantMap& params) {
    if (values)
        values->clear();
    if (items)
        items->clear();
    ChoiceList list = LoadChoices(conn, sql, params);
    if (values)
        *values = list.HasValues ? std::move(list.Values) : QStringList();
    if (items)
        *items = std::move(list.Items);
}

QString GetAppFolder() {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

QString UpperSpellCode(const QString& name) {
    return MakeSpellCode(name).toUpper();
}

void ApplyDisabledChange(db::ClientDataSet& dataSet, const QString& disabledField, const QString& timeField) {
    // Only a row being edited is stamped; browsing rows are left alone.
    if (!dataSet.isEditing())
        return;
    db::Field* disabled = dataSet.findField(disabledField);
    db::Field* time = dataSet.findField(timeField);
    if (!disabled || !time)
        return;
    // Only the exact text "Y" counts as disabled; any other text, including lower case, clears the
    // time.
    if (disabled->asString() == QLatin1String("Y"))
        time->setValue(GetServerDateTime());
    else
        time->clear();
}

QString NextCode(db::Connection& conn, int compId, const QString& prefix, const QString& counter) {
    // Padded, never cut: a serial that outgrew six digits keeps them all.
    return prefix + QString::number(NextID(conn, compId, counter, 1)).rightJustified(6, QLatin1Char('0'));
}
