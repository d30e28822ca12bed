/*
 * Builds a login server configuration from an INI file or from command-line company entries, and
 * looks up a company by the number a client sends. Load starts from the defaults, overrides them
 * from the Server group, and records each bad value as a problem while keeping its default. Each
 * group whose name parses as an integer becomes a company. AddCompany adds one from a
 * "number=parameters" entry, and FindCompany matches companies either by exact key or by numeric
 * value.
 */
#include "LoginServerConfig.h"

#include "LoginParameters.h"

#include <QFileInfo>
#include <QSettings>
#include <limits>

namespace {

const char* const kEntryNames[] = {"DRIVER",   "SERVERNAME", "PORT",   "DATABASENAME",
                                   "USERNAME", "PASSWORD",   "SCHEMA", "SSLMODE"};

QString textOf(const QVariant& value) {
    // QSettings splits an unquoted value containing commas into a list, so Msg=a,b would come back
    // as two items. This joins them again into "a,b".
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                    : value.toString();
}

bool isNumber(const QString& text) {
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

} // namespace

LoginServerConfig LoginServerConfig::Load(const QString& fileName, QStringList* problems) {
    LoginServerConfig config;
    // An unreadable file gives the default configuration and exactly one problem. The problems
    // pointer is dereferenced, so it must not be null.
    if (!QFileInfo(fileName).isReadable()) {
        problems->append(QStringLiteral("%1: cannot be read").arg(fileName));
        return config;
    }
    QSettings ini(fileName, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Server"));
    config.listen = ini.value(QStringLiteral("Listen"), config.listen).toString();
    if (ini.contains(QStringLiteral("Port"))) {
        bool ok = false;
        // The port is parsed as text, so "70000" or "abc" is reported and the default 2121 is
        // kept.
        const uint port = ini.value(QStringLiteral("Port")).toString().toUInt(&ok);
        if (ok && port <= 65535)
            config.port = static_cast<quint16>(port);
        else
            problems->append(QStringLiteral("Server/Port must be a port number"));
    }
    config.clientVersion = textOf(ini.value(QStringLiteral("ClientVersion")));
    config.updaterVersion = textOf(ini.value(QStringLiteral("UpdaterVersion")));
    config.updaterFile = textOf(ini.value(QStringLiteral("UpdaterFile")));
    config.downloadPrompt = textOf(ini.value(QStringLiteral("DownloadPrompt"), config.downloadPrompt));
    if (ini.contains(QStringLiteral("AnnouncedUpdaterSize")))
        config.announcedUpdaterSize = ini.value(QStringLiteral("AnnouncedUpdaterSize")).toLongLong();
    const auto positive = [&](const char* key, int scale, int& value) {
        if (!ini.contains(QLatin1String(key)))
            return;
        bool ok = false;
        const int v = ini.value(QLatin1String(key)).toString().toInt(&ok);
        // The bound keeps the scaled value within int range. For example, MaxUnsentKB may be at
        // most 2097151, because 2147483647 / 1024 = 2097151, and IdleSeconds=30 becomes 30000.
        if (ok && v > 0 && v <= std::numeric_limits<int>::max() / scale)
            value = v * scale;
        else
            problems->append(QStringLiteral("Server/%1 must be a positive number").arg(QLatin1String(key)));
    };
    positive("IdleSeconds", 1000, config.idleMilliseconds);
    positive("MaxClients", 1, config.maxClients);
    positive("MaxClientsPerAddress", 1, config.maxClientsPerAddress);
    positive("LineSeconds", 1000, config.lineMilliseconds);
    positive("MaxUnsentKB", 1024, config.maxUnsentBytes);
    positive("UnsentSeconds", 1000, config.unsentMilliseconds);
    ini.endGroup();

    for (const QString& group : ini.childGroups()) {
        // Only groups named by an integer are companies, so other groups such as Server are
        // skipped.
        if (!isNumber(group))
            continue;
        ini.beginGroup(group);
        Company company;
        company.code = textOf(ini.value(QStringLiteral("Code"), company.code));
        company.msg = textOf(ini.value(QStringLiteral("Msg")));
        company.numericCode = ini.value(QStringLiteral("NumericCode"), false).toBool();
        company.reply = textOf(ini.value(QStringLiteral("Reply")));
        // Entries keep the order of kEntryNames, not the file's order, and only keys present in
        // the group are added.
        for (const char* name : kEntryNames) {
            const QString key = QString::fromLatin1(name);
            if (ini.contains(key))
                company.entries.append({key, textOf(ini.value(key))});
        }
        config.companies.insert(group, company);
        ini.endGroup();
    }
    return config;
}

bool LoginServerConfig::AddCompany(const QString& entry) {
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    // An index of 0 or below means there is no '=' or nothing before it. Either way the entry is
    // rejected.
    if (eq <= 0 || !isNumber(entry.left(eq).trimmed()))
        return false;
    Company company;
    company.entries = LoginParameters::Split(entry.mid(eq + 1));
    companies.insert(entry.left(eq).trimmed(), company);
    return true;
}

const LoginServerConfig::Company* LoginServerConfig::FindCompany(const QString& text) const {
    const QString key = text.trimmed();
    if (const auto it = companies.find(key); it != companies.end())
        return &it.value();
    bool ok = false;
    const qint64 number = key.toLongLong(&ok);
    if (!ok)
        return nullptr;
    // A second pass compares by value, so "01000" or "+1000" finds the company stored as "1000"
    // when no exact key matches.
    for (auto it = companies.begin(); it != companies.end(); ++it)
        if (it.key().toLongLong() == number)
            return &it.value();
    return nullptr;
}
