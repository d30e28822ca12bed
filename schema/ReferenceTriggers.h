#pragma once

#include "FieldType.h"

#include <QMap>
#include <QStringList>

namespace db {
class Connection;
}

namespace schema {

// The statements that make the database keep the references of References(): on each referring
// table a check that a written row's reference exists (PostgreSQL takes a key-share lock on the
// parent row, so that a parent deleted by another desktop at the same moment either waits for the
// written row or is gone before it), on each referred table a guard that refuses to delete a row in
// use or change its key, deletes the rows that go with it (before the row itself, so that the stock
// upkeep of a document's lines still finds their header) and carries a followed key to its rows.
// Rows that already refer to nothing stay as they are; only a written reference is checked. The
// triggers refuse with the markers of DbError.h (kStillReferencedMarker, ...), which classify reads.
QStringList ReferenceStatements(db::Engine engine);

// Removes the reference triggers, their functions and indexes.
void RemoveReferences(db::Connection& connection);
// Removes those an earlier schema made, then runs ReferenceStatements (inside the schema's
// transaction).
void InstallReferences(db::Connection& connection);

// Per referring table, the rows of which a checked reference names no row: what a database kept from
// before its references were kept (all companies the connection sees).
QMap<QString, qint64> RowsReferringToNothing(db::Connection& connection);

} // namespace schema
