#pragma once

#include <QString>

namespace db {
class Connection;
class Error;
} // namespace db

// What the program does with a database error that a window, a dialog or the shell caught: one rule
// for all of them.
// - A read (a list's query, a detail load, a report, a picker, a lookup, a refresh) that met a lost
//   connection never comes here: the connection opens again and runs it once more (db::Query::exec).
// - A lost connection that does come here (a write, which is never run twice, or a read that failed
//   again) is opened again (once: the connection knows whether it is still lost), and the user
//   reads in words that what he asked for was not done, so that he does it again; what he typed
//   stays where it was. A refresh that nobody asked for says nothing.
// - A connection that cannot be opened again says why in words, the driver's text on a details line.
// - A value refused for its column (too long, out of range) is shown alone: its text names the box
//   by its caption and says what to correct ("【车牌号默认前缀】内容太长"); a failure text, which
//   may ask to try again later, would mislead, since the same value is refused again.
// - Any other error shows its text.
// The driver's own text of a lost connection goes to the log, never into a box.

// What the user reads after a lost connection was opened again.
inline constexpr char kActionNotDoneText[] =
    "与数据库的连接曾经中断，现已重新连接。刚才的操作没有完成，请重新操作！";

// The text for error after the rule has run; failureText (what was not done, "店铺信息保存出错，")
// precedes it. connection may be none (nothing to open again).
QString DatabaseErrorText(const db::Error& error, db::Connection* connection,
                          const QString& failureText = {});
// Shows DatabaseErrorText in the warning box.
void ReportDatabaseError(const db::Error& error, db::Connection* connection, const QString& failureText = {});
// The same for an error that reached a window as its text only (a grid's report of a failed edit).
void ReportDatabaseErrorText(const QString& text, db::Connection* connection);
// Work that nobody asked for (BackgroundJob): a lost connection is opened again silently; true when
// the error was that. Any other error is the caller's to log or say in words.
bool RecoverSilently(const db::Error& error, db::Connection* connection);
