// upgrade_database: brings an existing database up to the schema of this program, after the program
// was updated, and creates nothing else, e.g.
//   upgrade_database --db "DRIVER=QSQLITE;DataBase=/path/vt.db"
//   upgrade_database --db "DRIVER=QPSQL;HostName=db.example;Port=5432;DataBase=carservice;User_Name=vt"
// Every row of every company stays. On PostgreSQL the connection is the administration role, which
// owns the tables (PGPASSWORD or Password= gives its password); the roles of the companies get the
// default limits they lack, as create_company gives them. A database that is up to date is left as
// it is, so running the command again changes nothing. --lock-wait bounds, in seconds, the wait for
// locks other sessions hold (PostgreSQL); the command then stops in words, having changed nothing.

#include "AdminCommandLine.h"
#include "CompanyCreator.h"
#include "Connection.h"
#include "DbError.h"
#include "Schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "升级数据库：把已有的数据库升级到本程序的结构版本（%1），保留全部数据，不建立任何企业。")
            .arg(schema::programVersion()));
    parser.addHelpOption();
    const QCommandLineOption dbOption = AdminCommandLine::databaseOption();
    const QCommandLineOption lockWaitOption = AdminCommandLine::lockWaitOption();
    parser.addOptions({dbOption, lockWaitOption});
    parser.process(app);

    if (!parser.isSet(dbOption)) {
        AdminCommandLine::print(stderr, QStringLiteral("缺少 --db 连接参数。"));
        return 2;
    }
    const db::ConnectionParams params = db::ConnectionParams::parse(parser.value(dbOption));
    int lockWait = CompanyCreator::kDefaultLockWaitSeconds;
    if (parser.isSet(lockWaitOption)) {
        if (params.engine != db::Engine::PostgreSQL) {
            AdminCommandLine::print(stderr, QStringLiteral("--lock-wait 只用于 PostgreSQL。"));
            return 2;
        }
        if (!AdminCommandLine::readWholeNumber(parser, lockWaitOption, &lockWait))
            return 2;
    }
    try {
        // A file is written only once it is known to be this system's database.
        if (params.engine == db::Engine::SQLite)
            schema::requireSystemFile(params);
        db::Connection conn;
        conn.open(params);
        CompanyCreator creator(conn);
        const CompanyCreator::Upgrade upgrade = creator.upgrade(lockWait);
        if (upgrade.before == upgrade.after)
            AdminCommandLine::print(
                stdout, QStringLiteral("数据库已是本程序的结构版本（%1），无需升级。").arg(upgrade.after));
        else
            AdminCommandLine::print(
                stdout,
                QStringLiteral("数据库已从结构版本 %1 升级到 %2。").arg(upgrade.before).arg(upgrade.after));
        for (auto it = upgrade.referringToNothing.cbegin(); it != upgrade.referringToNothing.cend(); ++it)
            AdminCommandLine::print(stdout, QStringLiteral("表 %1：%2 行所引用的记录已不存在，已原样保留。")
                                                .arg(it.key())
                                                .arg(it.value()));
        for (const QString& role : creator.completedRoles())
            AdminCommandLine::print(stdout, CompanyCreator::completedRoleText(role));
        return 0;
    } catch (const db::Error& e) {
        AdminCommandLine::print(stderr, db::textWithDetail(e));
        return 1;
    }
}
