#pragma once

#include <QString>

namespace db {
class Connection;
class Error;
} // namespace db

// What the shell does with an error that no window handled: a lost connection (ErrorKind
// LostConnection) is reopened and the user is told that the action did not complete;
// a reopening that fails shows its own error; any other error shows its text. All through the
// warning box.
class ShellErrorHandler {
public:
    static constexpr char kActionNotCompleted[] =
        "与数据库的连接曾经中断，现已重新连接。刚才的操作没有完成，请重新操作！";

    static void HandleException(db::Connection* connection, const db::Error& error);
};
