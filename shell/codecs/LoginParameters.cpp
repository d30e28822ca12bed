/*
 * Reads and writes the semicolon-separated name=value text used for the database connection
 * parameters. splitEntries cuts the text into entries and honours double-quoted entries that
 * contain doubled quotes. Split breaks each entry at its first '=', and Parse maps the known
 * names, case-insensitively, into db::ConnectionParams and picks the engine. Entries and Join go
 * the other way. Join quotes the entries that contain ';' or '"' or start with a space, which are
 * the cases splitEntries would otherwise cut or alter.
 */
#include "LoginParameters.h"

#include <QStringList>

namespace {

QStringList splitEntries(const QString& text) {
    QStringList entries;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // Leading spaces are skipped; trailing spaces stay in an unquoted entry.
        while (i < n && text[i] == QLatin1Char(' '))
            ++i;
        QString entry;
        if (i < n && text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    // A doubled quote inside the quotes stands for one quote: the text
                    // "p=a;""b";x=1 gives the entries p=a;"b and x=1.
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        entry += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text[i++];
            }
            // Anything between the closing quote and the next ';' belongs to the entry.
            while (i < n && text[i] != QLatin1Char(';'))
                entry += text[i++];
        } else {
            while (i < n && text[i] != QLatin1Char(';'))
                entry += text[i++];
        }
        // Steps over the separator, or past the end when the text ran out.
        ++i; // the ';'
        // Empty entries are dropped, so "a=1;;b=2" gives two entries.
        if (!entry.isEmpty())
            entries << entry;
    }
    return entries;
}

} // namespace

QList<QPair<QString, QString>> LoginParameters::Split(const QString& text) {
    QList<QPair<QString, QString>> out;
    for (const QString& entry : splitEntries(text)) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        // An entry without '=' becomes a name with an empty value; otherwise only the first '='
        // splits, so PASSWORD=a=b keeps the value a=b.
        if (eq < 0)
            out.append({entry, QString()});
        else
            out.append({entry.left(eq), entry.mid(eq + 1)});
    }
    return out;
}

db::ConnectionParams LoginParameters::Parse(const QString& text) {
    db::ConnectionParams p;
    QString driver;
    for (const auto& [name, value] : Split(text)) {
        // Names ignore case and surrounding spaces, and a repeated name overwrites the earlier
        // value. Database, user and password keep their spaces while the other values are trimmed,
        // and a port that is not a number becomes 0.
        const QString key = name.trimmed().toUpper();
        if (key == QLatin1String("DRIVER") || key == QLatin1String("DRIVERNAME"))
            driver = value.trimmed().toUpper();
        else if (key == QLatin1String("SERVERNAME") || key == QLatin1String("HOSTNAME"))
            p.host = value.trimmed();
        else if (key == QLatin1String("DATABASENAME") || key == QLatin1String("DATABASE"))
            p.database = value;
        else if (key == QLatin1String("USERNAME") || key == QLatin1String("USER_NAME"))
            p.user = value;
        else if (key == QLatin1String("PASSWORD"))
            p.password = value;
        else if (key == QLatin1String("PORT"))
            p.port = value.trimmed().toInt();
        else if (key == QLatin1String("SCHEMA"))
            p.schema = value.trimmed();
        else if (key == QLatin1String("SSLMODE"))
            p.sslMode = value.trimmed();
    }
    // Without a DRIVER entry the host decides: no host means SQLite, a host means PostgreSQL. Any
    // driver other than QSQLITE or SQLITE also means PostgreSQL.
    if (driver.isEmpty())
        p.engine = p.host.isEmpty() ? db::Engine::SQLite : db::Engine::PostgreSQL;
    else
        p.engine = driver == QLatin1String("QSQLITE") || driver == QLatin1String("SQLITE")
                       ? db::Engine::SQLite
                       : db::Engine::PostgreSQL;
    // A SQL Server name may carry its port: "host,port".
    const qsizetype comma = p.host.indexOf(QLatin1Char(','));
    // A comma at position 0 does not count. "db1,5433" gives host db1 and port 5433, unless a PORT
    // entry already set a nonzero port.
    if (comma > 0) {
        if (p.port == 0)
            p.port = p.host.mid(comma + 1).trimmed().toInt();
        p.host.truncate(comma);
    }
    return p;
}

QString LoginParameters::Join(const QList<QPair<QString, QString>>& entries) {
    QStringList out;
    for (const auto& [name, value] : entries) {
        QString entry = name + QLatin1Char('=') + value;
        // The whole entry is quoted, not just the value, and embedded quotes are doubled:
        // PASSWORD=a;b is written as "PASSWORD=a;b".
        if (entry.contains(QLatin1Char(';')) || entry.contains(QLatin1Char('"')) ||
            entry.startsWith(QLatin1Char(' ')))
            entry =
                QLatin1Char('"') + entry.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
        out << entry;
    }
    return out.join(QLatin1Char(';'));
}

QList<QPair<QString, QString>> LoginParameters::Entries(const db::ConnectionParams& params) {
    QList<QPair<QString, QString>> entries;
    // DRIVER and DATABASENAME are always written, and Parse maps these driver names back to the
    // same engine.
    entries.append({QStringLiteral("DRIVER"), params.engine == db::Engine::SQLite ? QStringLiteral("QSQLITE")
                                                                                  : QStringLiteral("QPSQL")});
    if (!params.host.isEmpty())
        entries.append({QStringLiteral("SERVERNAME"), params.host});
    // A zero port is left out; Parse keeps the port at 0 when no PORT entry is present, so the
    // value reads back the same.
    if (params.port)
        entries.append({QStringLiteral("PORT"), QString::number(params.port)});
    entries.append({QStringLiteral("DATABASENAME"), params.database});
    if (!params.user.isEmpty())
        entries.append({QStringLiteral("USERNAME"), params.user});
    if (!params.password.isEmpty())
        entries.append({QStringLiteral("PASSWORD"), params.password});
    if (!params.schema.isEmpty())
        entries.append({QStringLiteral("SCHEMA"), params.schema});
    if (!params.sslMode.isEmpty())
        entries.append({QStringLiteral("SSLMODE"), params.sslMode});
    return entries;
}
