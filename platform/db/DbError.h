#pragma once

#include <QString>
#include <exception>

class QSqlError;

namespace db {

// What a database failure means to the windows above. The texts carry the codes that windows test
// for: duplicate key "SQL Error Code: 2627", row still referenced "SQL Error Code: 3621", lost
// connection "08S01".
enum class ErrorKind {
    Other,
    DuplicateKey,
    InUse,
    LostConnection,
    RecordChanged, // an update or delete that hit no row
    ClientKey,     // key violation inside a client data set (code 9729)
    Busy,          // the connection is inside a transaction
    NotADatabase,  // the file cannot be opened as a database
    SchemaTooNew,
};

class Error : public std::exception {
public:
    explicit Error(QString text, ErrorKind kind = ErrorKind::Other, int code = 0);

    const QString& text() const { return m_text; }
    ErrorKind kind() const { return m_kind; }
    // Client-side error code (9729 for a key violation in a client data set); 0 otherwise.
    int code() const { return m_code; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    ErrorKind m_kind;
    int m_code;
    QByteArray m_utf8;
};

// A silent stop of an operation, raised by vetoes in event handlers; never shown to the user.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

inline constexpr auto kRecordChangedText = "Record not found or changed by another user";
inline constexpr int kClientKeyViolation = 9729;

// Turns a driver error into an Error of the right kind with the codes above in its text.
Error classify(const QSqlError& error);

} // namespace db
