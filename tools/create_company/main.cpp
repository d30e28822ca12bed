// create_company: creates a company on a database, given by connection parameters, e.g.
//   create_company --db "DRIVER=QSQLITE;DataBase=/path/vt.db" --name "某某汽车服务"
// --demo adds a small set of base data for trying the program; a company for real use starts clean.
// Without a password a password is generated and printed once; none is built in. --password-stdin
// reads it from the first line of standard input, where the process list does not show it (as it
// shows --password).
// On PostgreSQL the company gets its own database role (--role, or database_schema_number); its
// password is read from the file --role-password-file names ("-": standard input), never from the
// command line, or generated and printed once. The connection is the administration role. The role
// gets a connection limit, a lock timeout, a statement timeout and an idle-in-transaction timeout
// (--connection-limit, --lock-timeout, --statement-timeout, --idle-in-transaction-timeout, in
// seconds), so that one company can neither take every connection of the server nor make a posting
// wait without end; roles of earlier companies that lack one get its default. The command itself
// waits at most --lock-wait seconds for locks other sessions hold, then stops in words.
// --create-database first makes the database (and schema) --db names where it does not exist: a
// company that shares its database with no other.

#include "AdminCommandLine.h"
#include "CompanyCreator.h"
#include "Connection.h"
#include "DbError.h"
#include "DigestPassword.h"
#include "Schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("创建企业：企业资料、一个门店及其仓库、系统参数和一个管理员。"));
    parser.addHelpOption();
    const QCommandLineOption dbOption = AdminCommandLine::databaseOption();
    const QCommandLineOption compOption(
        QStringLiteral("comp-id"), QStringLiteral("企业号（缺省为下一个空号）"), QStringLiteral("number"));
    const QCommandLineOption nameOption(QStringLiteral("name"), QStringLiteral("企业名称（缺省为门店名称）"),
                                        QStringLiteral("text"));
    const QCommandLineOption shopIdOption(QStringLiteral("shop-id"), QStringLiteral("门店编号（缺省 0001）"),
                                          QStringLiteral("text"), QStringLiteral("0001"));
    const QCommandLineOption shopNameOption(QStringLiteral("shop-name"),
                                            QStringLiteral("门店名称（缺省 总店）"), QStringLiteral("text"),
                                            QStringLiteral("总店"));
    const QCommandLineOption userIdOption(QStringLiteral("user-id"),
                                          QStringLiteral("管理员工号（缺省 ADMIN）"), QStringLiteral("text"),
                                          QStringLiteral("ADMIN"));
    const QCommandLineOption userNameOption(QStringLiteral("user-name"),
                                            QStringLiteral("管理员姓名（缺省 管理员）"),
                                            QStringLiteral("text"), QStringLiteral("管理员"));
    const QCommandLineOption passwordOption(
        QStringLiteral("password"),
        QStringLiteral("管理员密码（进程列表中可见，宜用 --password-stdin；缺省时生成一个，只显示一次）"),
        QStringLiteral("text"));
    const QCommandLineOption passwordStdinOption(QStringLiteral("password-stdin"),
                                                 QStringLiteral("从标准输入的第一行读取管理员密码"));
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"),
        QStringLiteral("设置文件（密码摘要常数取自这里；缺省为程序旁的 settings.ini）"),
        QStringLiteral("file"));
    const QCommandLineOption roleOption(
        QStringLiteral("role"), QStringLiteral("PostgreSQL：企业的数据库角色名（缺省为 库名_Schema_企业号）"),
        QStringLiteral("name"));
    const QCommandLineOption rolePasswordOption(
        QStringLiteral("role-password-file"),
        QStringLiteral(
            "PostgreSQL：从此文件读取数据库角色的密码（- 为标准输入；缺省时生成一个，只显示一次）"),
        QStringLiteral("file"));
    const QCommandLineOption connectionLimitOption(
        QStringLiteral("connection-limit"),
        QStringLiteral("PostgreSQL：企业的数据库角色同时可用的连接数（缺省 %1）")
            .arg(CompanyCreator::kDefaultConnectionLimit),
        QStringLiteral("number"));
    const QCommandLineOption lockTimeoutOption(
        QStringLiteral("lock-timeout"),
        QStringLiteral("PostgreSQL：一条语句等待其他连接释放锁的最长秒数（缺省 %1）")
            .arg(CompanyCreator::kDefaultLockTimeoutSeconds),
        QStringLiteral("seconds"));
    const QCommandLineOption statementTimeoutOption(
        QStringLiteral("statement-timeout"),
        QStringLiteral("PostgreSQL：一条语句执行的最长秒数（缺省 %1）")
            .arg(CompanyCreator::kDefaultStatementTimeoutSeconds),
        QStringLiteral("seconds"));
    const QCommandLineOption idleTimeoutOption(
        QStringLiteral("idle-in-transaction-timeout"),
        QStringLiteral("PostgreSQL：一个连接在未结束的事务中不执行语句的最长秒数，超过即断开（缺省 %1）")
            .arg(CompanyCreator::kDefaultIdleInTransactionSeconds),
        QStringLiteral("seconds"));
    const QCommandLineOption lockWaitOption = AdminCommandLine::lockWaitOption();
    const QCommandLineOption createDatabaseOption(
        QStringLiteral("create-database"),
        QStringLiteral(
            "PostgreSQL：--db 所指的数据库（及 Schema）不存在时先建立，供不与其他企业共用数据库的企业使用"
            "（管理角色需有 CREATEDB 权限）"));
    const QCommandLineOption demoOption(
        QStringLiteral("demo"),
        QStringLiteral(
            "演示企业：另建少量基础资料（付款方式等字典、项目、有库存的商品、员工、客户车辆、卡类型）"));
    parser.addOptions({dbOption, compOption, nameOption, shopIdOption, shopNameOption, userIdOption,
                       userNameOption, passwordOption, passwordStdinOption, settingsOption, roleOption,
                       rolePasswordOption, connectionLimitOption, lockTimeoutOption, statementTimeoutOption,
                       idleTimeoutOption, lockWaitOption, createDatabaseOption, demoOption});
    parser.process(app);

    if (!parser.isSet(dbOption)) {
        AdminCommandLine::print(stderr, QStringLiteral("缺少 --db 连接参数。"));
        return 2;
    }
    CompanyCreator::Options options;
    if (parser.isSet(compOption)) {
        bool ok = false;
        options.compId = parser.value(compOption).toLongLong(&ok);
        if (!ok || options.compId <= 0) {
            AdminCommandLine::print(stderr, QStringLiteral("企业号必须是大于零的整数。"));
            return 2;
        }
    }
    options.companyName = parser.value(nameOption);
    options.shopId = parser.value(shopIdOption);
    options.shopName = parser.value(shopNameOption);
    options.userId = parser.value(userIdOption);
    options.userName = parser.value(userNameOption);
    if (parser.isSet(passwordOption) && parser.isSet(passwordStdinOption)) {
        AdminCommandLine::print(stderr, QStringLiteral("--password 与 --password-stdin 只能用一个。"));
        return 2;
    }
    if (parser.isSet(passwordStdinOption) && parser.value(rolePasswordOption) == QLatin1String("-")) {
        AdminCommandLine::print(stderr,
                                QStringLiteral("标准输入只能给出一个密码：请用文件给出数据库角色的密码。"));
        return 2;
    }
    const bool generated = !parser.isSet(passwordOption) && !parser.isSet(passwordStdinOption);
    if (generated) {
        options.password = CompanyCreator::generatePassword();
    } else if (parser.isSet(passwordStdinOption)) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            AdminCommandLine::print(stderr, QStringLiteral("无法读取标准输入。"));
            return 2;
        }
        QByteArray line = in.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        options.password = QString::fromUtf8(line);
    } else {
        options.password = parser.value(passwordOption);
    }
    // The digest constants come from the settings file the program reads: settings.ini beside it,
    // or the file VT_SETTINGS names, unless --settings names one.
    QString settingsFile = parser.value(settingsOption);
    if (settingsFile.isEmpty()) {
        settingsFile = qEnvironmentVariable("VT_SETTINGS");
        if (settingsFile.isEmpty())
            settingsFile =
                QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("settings.ini"));
    } else if (!QFileInfo::exists(settingsFile)) {
        AdminCommandLine::print(stderr, QStringLiteral("设置文件不存在：%1").arg(settingsFile));
        return 2;
    }
    if (QFileInfo::exists(settingsFile))
        setDigestConstants(DigestConstants::fromSettings(QSettings(settingsFile, QSettings::IniFormat)));

    const db::ConnectionParams params = db::ConnectionParams::parse(parser.value(dbOption));
    bool roleGenerated = false;
    if (params.engine == db::Engine::PostgreSQL) {
        options.roleName = parser.value(roleOption).trimmed();
        if (parser.isSet(rolePasswordOption)) {
            const QString name = parser.value(rolePasswordOption);
            QFile file;
            const bool opened = name == QLatin1String("-")
                                    ? file.open(stdin, QIODevice::ReadOnly)
                                    : (file.setFileName(name), file.open(QIODevice::ReadOnly));
            if (!opened) {
                AdminCommandLine::print(stderr, QStringLiteral("无法读取数据库角色密码：%1").arg(name));
                return 2;
            }
            // The first line; its line end is no part of the password.
            options.rolePassword =
                QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        } else {
            options.rolePassword = CompanyCreator::generatePassword(20);
            roleGenerated = true;
        }
        // A limit given must be a whole number; its range is the creator's check.
        for (const auto& [option, value] :
             {std::pair{&connectionLimitOption, &options.connectionLimit},
              std::pair{&lockTimeoutOption, &options.lockTimeoutSeconds},
              std::pair{&statementTimeoutOption, &options.statementTimeoutSeconds},
              std::pair{&idleTimeoutOption, &options.idleInTransactionSeconds},
              std::pair{&lockWaitOption, &options.lockWaitSeconds}}) {
            if (!AdminCommandLine::readWholeNumber(parser, *option, value))
                return 2;
        }
    } else if (parser.isSet(roleOption) || parser.isSet(rolePasswordOption) ||
               parser.isSet(connectionLimitOption) || parser.isSet(lockTimeoutOption) ||
               parser.isSet(statementTimeoutOption) || parser.isSet(idleTimeoutOption) ||
               parser.isSet(lockWaitOption) || parser.isSet(createDatabaseOption)) {
        AdminCommandLine::print(
            stderr, QStringLiteral("--role、--role-password-file、--connection-limit、--lock-timeout、"
                                   "--statement-timeout、--idle-in-transaction-timeout、--lock-wait 和 "
                                   "--create-database 只用于 PostgreSQL。"));
        return 2;
    }

    options.demoData = parser.isSet(demoOption);
    try {
        if (parser.isSet(createDatabaseOption) && CompanyCreator::createDatabase(params))
            AdminCommandLine::print(stdout, QStringLiteral("数据库 %1 已建立。").arg(params.database));
        // A new or empty file becomes the system's database; a file that holds anything else is
        // written only once it is known to be this system's.
        if (params.engine == db::Engine::SQLite && QFileInfo(params.database).size() > 0)
            schema::requireSystemFile(params);
        db::Connection conn;
        conn.open(params);
        CompanyCreator creator(conn);
        const qint64 compId = creator.create(options);
        for (const QString& role : creator.completedRoles())
            AdminCommandLine::print(stdout, CompanyCreator::completedRoleText(role));
        AdminCommandLine::print(stdout,
                                QStringLiteral("企业 %1 已创建：门店 %2，管理员 %3。")
                                    .arg(compId)
                                    .arg(options.shopId.trimmed(), options.userId.trimmed().toUpper()));
        if (generated)
            AdminCommandLine::print(stdout,
                                    QStringLiteral("管理员密码（只显示这一次）：%1").arg(options.password));
        if (params.engine == db::Engine::PostgreSQL) {
            const QString role = options.roleName.isEmpty()
                                     ? CompanyCreator::defaultRoleName(params.database, params.schema, compId)
                                     : options.roleName;
            AdminCommandLine::print(
                stdout, QStringLiteral("数据库角色：%1（登录服务器中企业 %2 的 USERNAME 与 PASSWORD）")
                            .arg(role)
                            .arg(compId));
            if (roleGenerated)
                AdminCommandLine::print(
                    stdout, QStringLiteral("数据库角色密码（只显示这一次）：%1").arg(options.rolePassword));
        }
        return 0;
    } catch (const db::Error& e) {
        AdminCommandLine::print(stderr, db::textWithDetail(e));
        return 1;
    }
}
