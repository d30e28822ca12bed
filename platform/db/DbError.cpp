#include "DbError.h"

#include "FieldCaptions.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <optional>

namespace db {

Error::Error(QString text, ErrorKind kind, int code, QString field, QString detail)
    : m_text(std::move(text)), m_kind(kind), m_code(code), m_field(std::move(field)),
      m_detail(std::move(detail)), m_utf8(m_text.toUtf8()) {}

namespace {

constexpr char kDuplicateKeyCode[] = "SQL Error Code: 2627";
constexpr char kInUseCode[] = "SQL Error Code: 3621";
constexpr char kLostConnectionState[] = "SQLSTATE 08S01";
// How the schema's triggers refuse a figure past its bounds: "out of range: <table>.<column>".
constexpr char kOutOfRangeMarker[] = "out of range: ";

Q_LOGGING_CATEGORY(lcDb, "vt.db")

QString captioned(const QString& caption, const QString& words) {
    return caption.isEmpty() ? words : QStringLiteral("【%1】").arg(caption) + words;
}

Error valueError(const char* text, const QString& column, const QString& table, ErrorKind kind) {
    return Error(captioned(fieldCaption(table, column), QString::fromUtf8(text)), kind, 0, column);
}

// SQLite's primary result codes (the low byte of an extended code).
constexpr int kSqliteBusy = 5;   // "database is locked"
constexpr int kSqliteLocked = 6; // "database table is locked"
constexpr int kSqliteIoError = 10;

int sqlitePrimaryCode(const QString& state) {
    bool ok = false;
    const int code = state.toInt(&ok);
    return ok ? code & 0xff : -1;
}

bool isLostConnection(const QSqlError& e, Engine engine, const QString& state, const QString& msg) {
    if (engine == Engine::SQLite) {
        // The driver reports every failed step as a connection error, whatever its cause ("database
        // is locked", "LIKE or GLOB pattern too complex"). The file is lost only when it can no
        // longer be read or written.
        return sqlitePrimaryCode(state) == kSqliteIoError;
    }
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
        state == QLatin1String("57P02") || state == QLatin1String("57P03"))
        return true;
    if (e.type() == QSqlError::ConnectionError)
        return true;
    static const char* const markers[] = {
        "server closed the connection", "no connection to the server", "terminating connection",
        "connection to server",         "could not connect",           "Connection refused"};
    for (const char* m : markers)
        if (msg.contains(QLatin1String(m), Qt::CaseInsensitive))
            return true;
    return false;
}

// "<table>.<column>" after a marker in msg; empty when msg has no marker.
QString afterMarker(const QString& msg, const char* marker) {
    const qsizetype at = msg.indexOf(QLatin1String(marker));
    if (at < 0)
        return {};
    QString named;
    for (qsizetype i = at + qsizetype(qstrlen(marker));
         i < msg.size() &&
         (msg[i].isLetterOrNumber() || msg[i] == QLatin1Char('_') || msg[i] == QLatin1Char('.'));
         ++i)
        named += msg[i];
    return named;
}

std::optional<Error> referenceRefusal(const QString& msg) {
    if (!afterMarker(msg, kStillReferencedMarker).isEmpty()) {
        qCInfo(lcDb).noquote() << msg;
        return inUseError(QString::fromUtf8(kInUseText));
    }
    if (const QString named = afterMarker(msg, kKeyInUseMarker); !named.isEmpty()) {
        qCInfo(lcDb).noquote() << msg;
        const QString column = named.section(QLatin1Char('.'), 1, 1);
        return Error(captioned(fieldCaption(named.section(QLatin1Char('.'), 0, 0), column),
                               QString::fromUtf8(kKeyInUseText)),
                     ErrorKind::KeyInUse, 0, column);
    }
    if (const QString named = afterMarker(msg, kReferenceMissingMarker); !named.isEmpty()) {
        qCInfo(lcDb).noquote() << msg;
        return referenceMissingError(named.section(QLatin1Char('.'), 1, 1),
                                     named.section(QLatin1Char('.'), 0, 0));
    }
    if (const qsizetype at = msg.indexOf(QLatin1String(kLastManagerMarker)); at >= 0) {
        qCInfo(lcDb).noquote() << msg;
        // The name runs to the end of its line.
        const QString rest = msg.mid(at + qsizetype(qstrlen(kLastManagerMarker)));
        return lastManagerError(rest.section(QLatin1Char('\n'), 0, 0).trimmed());
    }
    return std::nullopt;
}

} // namespace

Error classify(const QSqlError& e, Engine engine) {
    const QString state = e.nativeErrorCode();
    QString msg = e.databaseText().trimmed();
    if (msg.isEmpty())
        msg = e.text().trimmed();
    // SQLite reports constraint failures as code 19 (or its extended codes) with these texts.
    const bool unique = state == QLatin1String("23505") ||
                        msg.contains(QLatin1String("UNIQUE constraint failed")) ||
                        msg.contains(QLatin1String("PRIMARY KEY must be unique"));
    const bool foreign =
        state == QLatin1String("23503") || msg.contains(QLatin1String("FOREIGN KEY constraint failed"));
    if (unique)
        return duplicateKeyError(msg);
    // The reference triggers and the guard of the last manager name what refused after their markers.
    if (const std::optional<Error> refused = referenceRefusal(msg))
        return *refused;
    if (foreign)
        return inUseError(msg);
    // The server's states of a transaction that lost to another one or waited too long. The raw
    // message names tables and processes; the user gets the kind's words.
    static const struct {
        const char* state;
        ErrorKind kind;
        const char* text;
    } waits[] = {{"40P01", ErrorKind::Deadlock, kDeadlockText},
                 {"40001", ErrorKind::SerializationFailure, kSerializationText},
                 {"55P03", ErrorKind::LockTimeout, kLockTimeoutText},
                 {"57014", ErrorKind::StatementTimeout, kStatementTimeoutText}};
    if (engine == Engine::PostgreSQL)
        for (const auto& w : waits)
            if (state == QLatin1String(w.state))
                return Error(QString::fromUtf8(w.text), w.kind);
    // The embedded file's lock stayed with another desktop's write past the busy timeout: the same
    // wait, in the same words.
    if (engine == Engine::SQLite &&
        (sqlitePrimaryCode(state) == kSqliteBusy || sqlitePrimaryCode(state) == kSqliteLocked))
        return Error(QString::fromUtf8(kLockTimeoutText), ErrorKind::LockTimeout);
    // A figure the database keeps itself refused by its bounds (the stock on hand): the triggers name
    // the table and column after this marker.
    if (const QString named = afterMarker(msg, kOutOfRangeMarker); !named.isEmpty()) {
        qCWarning(lcDb).noquote() << msg;
        return valueOutOfRangeError(named.section(QLatin1Char('.'), 1, 1),
                                    named.section(QLatin1Char('.'), 0, 0));
    }
    // PostgreSQL's refusals of a value: the user reads them in words, the log keeps the engine's text.
    if (state == QLatin1String("22003") || state == QLatin1String("22008") ||
        state == QLatin1String("22001")) {
        qCWarning(lcDb).noquote() << msg;
        return state == QLatin1String("22001")   ? valueTooLongError()
               : state == QLatin1String("22008") ? dateOutOfRangeError()
                                                 : valueOutOfRangeError();
    }
    if (isLostConnection(e, engine, state, msg))
        return lostConnectionError(msg);
    if (msg.contains(QLatin1String("file is not a database")) ||
        msg.contains(QLatin1String("unable to open database")))
        return Error(msg, ErrorKind::NotADatabase);
    if (msg.contains(QLatin1String("pattern too complex")))
        return Error(QString::fromUtf8(kSearchTooLongText) + QStringLiteral("\r\n") + msg, ErrorKind::Other);
    return Error(msg, ErrorKind::Other);
}

bool isConflict(ErrorKind kind) {
    return kind == ErrorKind::Deadlock || kind == ErrorKind::SerializationFailure;
}

bool isTransient(ErrorKind kind) {
    return isConflict(kind) || kind == ErrorKind::LostConnection || kind == ErrorKind::LockTimeout ||
           kind == ErrorKind::StatementTimeout;
}

Error valueOutOfRangeError(const QString& column, const QString& table) {
    return valueError(kValueOutOfRangeText, column, table, ErrorKind::ValueOutOfRange);
}

Error dateOutOfRangeError(const QString& column, const QString& table) {
    return valueError(kDateOutOfRangeText, column, table, ErrorKind::ValueOutOfRange);
}

Error valueTooLongError(const QString& column, const QString& table) {
    return valueError(kValueTooLongText, column, table, ErrorKind::ValueTooLong);
}

Error referenceMissingError(const QString& column, const QString& table) {
    return valueError(kReferenceMissingText, column, table, ErrorKind::ReferenceMissing);
}

Error withFieldCaption(const Error& error, const QString& caption) {
    QString words = error.text();
    if (!error.field().isEmpty() && words.startsWith(QStringLiteral("【")))
        words = words.mid(words.indexOf(QStringLiteral("】")) + 1);
    return Error(captioned(caption, words), error.kind(), error.code(), error.field());
}

Error duplicateKeyError(const QString& message) {
    return Error(QLatin1String(kDuplicateKeyCode) + QStringLiteral("\r\n") + message,
                 ErrorKind::DuplicateKey);
}

Error lastManagerError(const QString& name) {
    QString text = QString::fromUtf8(kLastManagerText);
    text = name.isEmpty() ? text.replace(QStringLiteral("【%1】"), QStringLiteral("该用户")) : text.arg(name);
    return Error(text, ErrorKind::LastManager);
}

Error inUseError(const QString& message) {
    return Error(QLatin1String(kInUseCode) + QStringLiteral("\r\n") + message, ErrorKind::InUse);
}

Error lostConnectionError(const QString& message) {
    const QString detail = QLatin1String(kLostConnectionState) + QStringLiteral(": ") + message;
    qCWarning(lcDb).noquote() << detail;
    return Error(QString::fromUtf8(kLostConnectionText), ErrorKind::LostConnection, 0, {}, detail);
}

Error cannotConnectError(const QString& where, const QString& driverMessage) {
    const QString m = driverMessage.trimmed();
    auto has = [&m](const char* marker) { return m.contains(QLatin1String(marker), Qt::CaseInsensitive); };
    // libpq's words (PostgreSQL 15): the server's refusals first, then TLS, then what is left: the
    // server was not reached.
    const char* words = kServerUnreachableText;
    if (has("no pg_hba.conf entry") && (has("no encryption") || has("SSL off")))
        words = kTlsRequiredText;
    else if (has("does not support SSL") || has("SSL was required"))
        words = kTlsUnavailableText;
    else if (has("certificate") || has("SSL error") || has("SSL SYSCALL"))
        words = kTlsCertificateText;
    // The server names a missing database only to a login it accepted.
    else if (has("database \"") && has("\" does not exist"))
        words = kNoSuchDatabaseText;
    else if (has("password authentication failed") || has("authentication failed") ||
             has("no pg_hba.conf entry") || has("does not exist") || has("not permitted to log in") ||
             has("too many connections") || has("permission denied") || has("no password supplied"))
        words = kLoginRefusedText;
    qCWarning(lcDb).noquote() << where << m;
    return Error(QStringLiteral("无法连接数据库【%1】：").arg(where) + QString::fromUtf8(words),
                 ErrorKind::CannotConnect, 0, {}, m);
}

QString textWithDetail(const Error& error) {
    if (error.detail().isEmpty())
        return error.text();
    return error.text() + QStringLiteral("\n") + QString::fromUtf8(kDetailLabel) + error.detail();
}

ErrorKind kindOfText(const QString& text) {
    if (text.contains(QLatin1String(kDuplicateKeyCode)))
        return ErrorKind::DuplicateKey;
    if (text.contains(QLatin1String(kInUseCode)))
        return ErrorKind::InUse;
    // The state family 08 is the lost connection's.
    if (text.contains(QLatin1String("08S0")) || text.contains(QString::fromUtf8(kLostConnectionText)))
        return ErrorKind::LostConnection;
    return ErrorKind::Other;
}

} // namespace db
