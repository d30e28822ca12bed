#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace db {
class ClientDataSet;
class Connection;
} // namespace db

// A number column's value; 0 for NULL.
inline double NumberOf(const QVariant& v) {
    return v.isNull() ? 0.0 : v.toDouble();
}

// Midnight at the start of the day of t.
inline QDateTime DayOf(const QDateTime& t) {
    return QDateTime(t.date(), QTime(0, 0));
}

// Counters, bill numbers, scratch rows and look-ups on the shared connection. Every statement on a
// company's table is limited to that company; every value is bound. Table and column names come from
// program code and must be plain identifiers (anything else is refused before a query runs).

// Reserves count consecutive numbers of a counter and returns the first. Atomic towards every other
// desktop: one statement increments and returns; inside a transaction, draws after the first come
// from a block the transaction holds (db::CounterBlocks), so one transaction may draw many.
qint64 NextID(db::Connection& conn, int compId, const QString& idName, int count = 1);
// A run ID for scratch rows.
qint64 NewTempID(db::Connection& conn, int compId);
// Deletes the company's rows of that run, and every row of the company older than yesterday.
void ClearTempRows(db::Connection& conn, int compId, const QString& table, qint64 tempId);

// Name of the daily counter of a bill prefix: the prefix without a trailing '-' and the date as
// yyyyMMdd, so "DH-" and "DH" share one counter.
QString DailyCounterName(const QString& prefix, const QDate& date);
// prefix-yyyyMMdd-serial; the serial is padded to width digits (four for bills, three for the vouchers
// that say so) and never cut when it outgrows them.
QString NewBillNumber(db::Connection& conn, int compId, const QString& prefix, const QDate& date,
                      int width = 4);

// Locks the card's row until the transaction ends (a no-op update, which both engines lock). Every
// posting that changes a card takes this lock before its counters, stock and bill, so that postings
// on one card wait for one another instead of taking their locks in opposite orders.
void LockVipCardRow(db::Connection& conn, int compId, qint64 cardId);

// Value of column field in the company's first row of table whose key columns equal the values
// (compared as text); empty when there is none. Lists are separated by ',' or ';'.
QString LookupFieldValue(db::Connection& conn, int compId, const QString& table, const QString& field,
                         const QString& keyFields, const QString& keyValues);
bool RecordExistsByKeys(db::Connection& conn, int compId, const QString& table, const QString& keyFields,
                        const QString& keyValues);
// First column of the first row of a statement written by the caller; values are bound from params.
QString GetSQLValue(db::Connection& conn, const QString& sql, const QVariantMap& params = {});
bool RecordExists(db::Connection& conn, const QString& sql, const QVariantMap& params = {});

// The rows of a choice list (a combo box's items): one column gives display items only; two or more
// give column 1 as the value and column 2 as the display item.
struct ChoiceList {
    bool HasValues = false;
    QStringList Values{};
    QStringList Items{};
};
ChoiceList LoadChoices(db::Connection& conn, const QString& sql, const QVariantMap& params = {});
void FillStringLists(db::Connection& conn, const QString& sql, QStringList* values, QStringList* items,
                     const QVariantMap& params = {});

// The upper-cased spell code of a name, as the SpellCode columns store it.
QString UpperSpellCode(const QString& name);
// After a change of the current row's Disabled: "Y" stamps DisabledTime with the server time,
// anything else clears it. Nothing happens while the data set is not editing or lacks the fields.
void ApplyDisabledChange(db::ClientDataSet& dataSet,
                         const QString& disabledField = QStringLiteral("Disabled"),
                         const QString& timeField = QStringLiteral("DisabledTime"));
// prefix + the next value of the NewID counter, left-padded with "0" to 6 digits (never cut).
QString NextCode(db::Connection& conn, int compId, const QString& prefix, const QString& counter);
// Folder of the running program, with a trailing separator.
QString GetAppFolder();
