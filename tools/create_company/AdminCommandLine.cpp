/*
 * Builds the command-line options the administration tools share, reads whole-number option values
 * and writes messages as UTF-8 lines.
 */
#include "AdminCommandLine.h"

#include "CompanyCreator.h"

#include <QCommandLineParser>

QCommandLineOption AdminCommandLine::databaseOption() {
    return QCommandLineOption(
        QStringLiteral("db"),
        QStringLiteral("连接参数，如 DRIVER=QSQLITE;DataBase=文件；PostgreSQL 用管理角色"),
        QStringLiteral("params"));
}

QCommandLineOption AdminCommandLine::lockWaitOption() {
    return QCommandLineOption(
        QStringLiteral("lock-wait"),
        QStringLiteral("PostgreSQL：本命令等待其他连接释放锁的最长秒数，超过即放弃（缺省 %1）")
            .arg(CompanyCreator::kDefaultLockWaitSeconds),
        QStringLiteral("seconds"));
}

bool AdminCommandLine::readWholeNumber(const QCommandLineParser& parser, const QCommandLineOption& option,
                                       int* value) {
    // An absent option leaves *value untouched and is no error, so the caller's default stands.
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    const int number = parser.value(option).toInt(&ok);
    if (!ok) {
        // The message names the option by its first name, for example --lock-wait.
        print(stderr, QStringLiteral("--%1 必须是整数。").arg(option.names().constFirst()));
        return false;
    }
    *value = number;
    return true;
}

void AdminCommandLine::print(FILE* stream, const QString& text) {
    std::fputs(qUtf8Printable(text + QLatin1Char('\n')), stream);
}
