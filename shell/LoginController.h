#pragma once

#include "LoginOutcome.h"
#include "LoginSession.h"

class ConfigIni;
class LoginClient;

namespace db {
class Connection;
}

// What the login dialog's 登录 runs: the company login at the login server, opening the
// connection with the parameters it hands out, the user check, and remembering the login.
class LoginController {
public:
    LoginController(const LoginClient& client, db::Connection& connection, ConfigIni& config);

    LoginOutcome Login(const QString& compIdText, const QString& userIdText, const QString& password,
                       bool rememberUserId);
    // The logged-in user after a successful Login.
    const LoginSession& Session() const { return session_; }

    // Closes the connection when open and opens it with the parameter text; false on any error,
    // whose cause in words, with the driver's text on a details line, goes to why when given.
    static bool ConnectDatabase(db::Connection& connection, const QString& parameters,
                                QString* why = nullptr);

private:
    const LoginClient& client_;
    db::Connection& connection_;
    ConfigIni& config_;
    LoginSession session_;
};
