// loginserver: the login server's side of the client's line protocol, for tests and
// demonstrations on loopback, e.g.
//   loginserver --config loginserver.ini
//   loginserver --port 2121 --company "1000=DRIVER=QSQLITE;DATABASENAME=/path/vt.db"
// The scrambling mask is the one of the settings file the client reads (settings.ini beside the
// program, or --settings).

#include "AppSettings.h"
#include "LoginServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace {

// Writes the text and a newline as UTF-8, then flushes at once, so each line shows up right away
// even when the stream is a pipe and the process goes on inside app.exec().
void print(FILE* stream, const QString& text) {
    std::fputs(qUtf8Printable(text + QLatin1Char('\n')), stream);
    std::fflush(stream);
}

} // namespace

// Reads the settings, then the config file, then the options that override it; exits with 2 on any
// bad option or config problem, with 1 when the server cannot listen, and otherwise runs the event
// loop until the application quits.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("登录服务器：企业号换取数据库连接参数，提供版本和升级程序。"));
    parser.addHelpOption();
    const QCommandLineOption configOption(QStringLiteral("config"), QStringLiteral("配置文件 (INI)"),
                                          QStringLiteral("file"));
    const QCommandLineOption listenOption(
        QStringLiteral("listen"), QStringLiteral("监听地址（缺省 127.0.0.1）"), QStringLiteral("address"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("端口（缺省 2121；0 为任一空闲端口）"),
                                        QStringLiteral("number"));
    const QCommandLineOption companyOption(QStringLiteral("company"),
                                           QStringLiteral("企业号=连接参数，可重复，如 "
                                                          "1000=DRIVER=QSQLITE;DATABASENAME=/path/vt.db"),
                                           QStringLiteral("entry"));
    const QCommandLineOption clientVersionOption(QStringLiteral("client-version"),
                                                 QStringLiteral("客户端版本"), QStringLiteral("text"));
    const QCommandLineOption updaterVersionOption(QStringLiteral("updater-version"),
                                                  QStringLiteral("升级程序版本"), QStringLiteral("text"));
    const QCommandLineOption updaterFileOption(QStringLiteral("updater-file"), QStringLiteral("升级程序文件"),
                                               QStringLiteral("file"));
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"),
        QStringLiteral("设置文件（混淆掩码取自这里；缺省为程序旁的 settings.ini）"), QStringLiteral("file"));
    parser.addOptions({configOption, listenOption, portOption, companyOption, clientVersionOption,
                       updaterVersionOption, updaterFileOption, settingsOption});
    // QCommandLineParser::process handles --help itself and ends the program on an unknown option,
    // so the code below sees only known options.
    parser.process(app);

    // Problems with the settings file are only printed; they do not stop the server.
    const QStringList settingsProblems =
        parser.isSet(settingsOption) ? LoadAppSettings(parser.value(settingsOption)) : LoadAppSettings();
    for (const QString& problem : settingsProblems)
        print(stderr, problem);

    QStringList problems;
    // Without --config the defaults apply; each option set below then replaces the value from the
    // file or the default.
    LoginServerConfig config = parser.isSet(configOption)
                                   ? LoginServerConfig::Load(parser.value(configOption), &problems)
                                   : LoginServerConfig();
    if (parser.isSet(listenOption))
        config.listen = parser.value(listenOption);
    if (parser.isSet(portOption)) {
        bool ok = false;
        // toUInt fails on text and negative numbers; "70000" parses but is above 65535, so it
        // becomes a problem as well. 0 passes, and then the system picks the port.
        const uint port = parser.value(portOption).toUInt(&ok);
        if (!ok || port > 65535)
            problems << QStringLiteral("--port must be a port number");
        else
            config.port = static_cast<quint16>(port);
    }
    // --company may repeat; each malformed entry adds a problem line of its own.
    for (const QString& entry : parser.values(companyOption))
        if (!config.AddCompany(entry))
            problems << QStringLiteral("--company must be <number>=<connection parameters>");
    if (parser.isSet(clientVersionOption))
        config.clientVersion = parser.value(clientVersionOption);
    if (parser.isSet(updaterVersionOption))
        config.updaterVersion = parser.value(updaterVersionOption);
    if (parser.isSet(updaterFileOption))
        config.updaterFile = parser.value(updaterFileOption);
    // All problems are gathered before exiting, so one run reports every bad option together.
    if (!problems.isEmpty()) {
        for (const QString& problem : problems)
            print(stderr, problem);
        return 2;
    }

    LoginServer server(config);
    if (!server.Listen()) {
        print(stderr, QStringLiteral("cannot listen on %1:%2: %3")
                          .arg(config.listen)
                          .arg(config.port)
                          .arg(server.ErrorString()));
        return 1;
    }
    // Prints server.Port() and not config.port, so with --port 0 the port actually bound is shown.
    print(stdout, QStringLiteral("listening on %1:%2").arg(config.listen).arg(server.Port()));
    return app.exec();
}
