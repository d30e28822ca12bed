#include "LoginController.h"

#include "ConfigIni.h"
#include "Connection.h"
#include "DatabaseFailures.h"
#include "DbError.h"
#include "LoginClient.h"
#include "LoginParameters.h"
#include "Schema.h"
#include "UserCheck.h"

namespace {

const char kNoDatabase[] = "数据库无法连接，请与管理员联系!";

} // namespace

LoginController::LoginController(const LoginClient& client, db::Connection& connection, ConfigIni& config)
    : client_(client), connection_(connection), config_(config) {}

bool LoginController::ConnectDatabase(db::Connection& connection, const QString& parameters, QString* why) {
    if (connection.isOpen())
        connection.close();
    try {
        const db::ConnectionParams params = LoginParameters::Parse(parameters);
        if (params.database.isEmpty())
            return false;
        // The embedded file is written (its journal, an upgrade) only once it is known to be this
        // system's database: a path that names another file leaves that file as it was.
        if (params.engine == db::Engine::SQLite)
            schema::requireSystemFile(params);
        connection.open(params);
        return true;
    } catch (const db::Error& e) {
        if (why)
            *why = db::textWithDetail(e);
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

LoginOutcome LoginController::Login(const QString& compIdText, const QString& userIdText,
                                    const QString& password, bool rememberUserId) {
    QString parameters;
    LoginOutcome outcome = client_.RequestConnection(compIdText, &parameters);
    if (!outcome.ok())
        return outcome;
    // The balloon says why under its own words: the server cannot be reached, the login was
    // refused, TLS is asked for or missing.
    QString why;
    if (!ConnectDatabase(connection_, parameters, &why))
        return LoginOutcome::Balloon(QStringLiteral("btnOK"),
                                     why.isEmpty() ? QString::fromUtf8(kNoDatabase)
                                                   : QString::fromUtf8(kNoDatabase) + u'\n' + why);
    try {
        // The program runs on its own schema only, read before anything else of the database. The
        // embedded file is opened as its owner and brought up to date here; a server's database only
        // by its administration role (upgrade_database), so a company's role refuses it in words.
        if (connection_.engine() == db::Engine::SQLite)
            schema::ensure(connection_);
        else
            schema::requireCurrent(connection_);
        LoginSession session;
        outcome = UserCheck::CheckUser(connection_, compIdText, userIdText, password, &session);
        if (!outcome.ok())
            return outcome;
        session_ = session;
    } catch (const db::Error& e) {
        return LoginOutcome::Warning(DatabaseErrorText(e, &connection_));
    }
    if (rememberUserId)
        config_.SetLogin(compIdText, userIdText);
    return LoginOutcome::Ok();
}
