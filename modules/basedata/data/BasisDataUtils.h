#pragma once

#include <QString>
#include <QVariantMap>

namespace db {
class Connection;
}

// The data routines that the base-data lists, their data modules and the imports share. Qt Core
// and Qt Sql only; the windows' own routines are in BasisUtils.

// Runs one statement (values bound from params) on the connection, the shared one when none is
// given. True when it ran; a failure is swallowed and undone, so an open transaction stays usable.
bool TryExecSQL(const QString& sql, const QVariantMap& params = {}, db::Connection* connection = nullptr);

// Whether the company's entry of a dictionary sort is marked disabled.
bool IsDictEntryDisabled(db::Connection& conn, int compId, const QString& sortName, const QString& content);
// Whether the company has an entry with this content in this sort.
bool DictEntryExists(db::Connection& conn, int compId, const QString& sortName, const QString& content);
// Adds an entry as the imports do (CreatTime filled, value and order 0).
void InsertDictEntry(db::Connection& conn, int compId, const QString& sortName, const QString& content,
                     const QString& creator);
