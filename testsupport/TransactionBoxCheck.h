#pragma once

#include <QString>
#include <QVariant>

namespace db {
class Connection;
struct ConnectionParams;
} // namespace db

namespace testsupport {

// Nothing may wait on a person while the program holds the database: every test program fails the
// running test when a message box is shown (and, with widgets, when a modal dialog opens) while a
// connection of the thread is inside a transaction, naming what was shown.
void CheckNoBoxInsideTransactions();

// The failure of the running test for what was shown, when a connection of the thread is inside a
// transaction; nothing otherwise.
void FailWhenInsideTransaction(const QString& shown);

// The server's session of a desktop's connection (PostgreSQL's backend), to look it up from another
// connection while the desktop shows a box; none on the embedded file.
QVariant SessionOf(db::Connection& desktop);
// What another desktop finds while the desktop shows a box: empty when it may write at once (on the
// embedded file a second connection takes the write lock without waiting; on a server the desktop's
// session sits idle, in no transaction and holding no row), else what holds the database.
QString DatabaseHeld(const db::ConnectionParams& params, const QVariant& session);

} // namespace testsupport
