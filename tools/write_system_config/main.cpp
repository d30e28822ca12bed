// write_system_config: writes system.config, the encrypted Name=Value lines the program reads at
// start-up, with the key of the settings file (settings.ini beside the program, or --settings), e.g.
//   write_system_config --out /opt/carservice/system.config --server 192.168.1.10 --comp-id 1000

#include "AppSettings.h"
#include "SystemConfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSaveFile>
#include <cstdio>

namespace {

// Appends the newline itself and converts to UTF-8 with qUtf8Printable, so the Chinese messages
// reach the stream as UTF-8.
void print(FILE* stream, const QString& text) {
    std::fputs(qUtf8Printable(text + QLatin1Char('\n')), stream);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("写入 system.config（加密的登录服务器地址和企业号）。"));
    parser.addHelpOption();
    // Given as a default value, so without --out the file is system.config in the current working
    // directory.
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("输出文件"),
                                       QStringLiteral("file"), QStringLiteral("system.config"));
    const QCommandLineOption serverOption(QStringLiteral("server"), QStringLiteral("登录服务器地址"),
                                          QStringLiteral("address"));
    const QCommandLineOption compOption(QStringLiteral("comp-id"), QStringLiteral("企业号"),
                                        QStringLiteral("number"));
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"), QStringLiteral("设置文件（密钥取自这里；缺省为程序旁的 settings.ini）"),
        QStringLiteral("file"));
    parser.addOptions({outOption, serverOption, compOption, settingsOption});
    parser.addPositionalArgument(QStringLiteral("lines"), QStringLiteral("further Name=Value lines"),
                                 QStringLiteral("[Name=Value...]"));
    parser.process(app);

    // Settings load first because the encryption key comes from them. Every problem is printed
    // before the exit with 2, so one run shows them all.
    const QStringList problems =
        parser.isSet(settingsOption) ? LoadAppSettings(parser.value(settingsOption)) : LoadAppSettings();
    for (const QString& problem : problems)
        print(stderr, problem);
    if (!problems.isEmpty())
        return 2;
    // --server is required, and its line always comes first, then CompID if given, then the
    // positional lines in the order typed.
    if (!parser.isSet(serverOption)) {
        print(stderr, QStringLiteral("缺少 --server 登录服务器地址。"));
        return 2;
    }
    QStringList lines{QStringLiteral("ServerAddress=") + parser.value(serverOption)};
    if (parser.isSet(compOption))
        lines << QStringLiteral("CompID=") + parser.value(compOption);
    for (const QString& line : parser.positionalArguments()) {
        // Only checks that an '=' appears somewhere, so lines such as "=x" or "a=" are accepted as
        // they stand.
        if (!line.contains(QLatin1Char('='))) {
            print(stderr, QStringLiteral("不是 Name=Value：") + line);
            return 2;
        }
        lines << line;
    }
    // QSaveFile replaces the target only on commit, so a failed open, write or commit leaves any
    // existing file unchanged. Exit code 1 marks this write failure, and 2 marks usage and
    // settings errors.
    QSaveFile file(parser.value(outOption));
    if (!file.open(QIODevice::WriteOnly) || file.write(SystemConfig::Encode(lines)) < 0 || !file.commit()) {
        print(stderr, QStringLiteral("无法写入 ") + parser.value(outOption));
        return 1;
    }
    return 0;
}
