#pragma once

#include "FieldType.h"

#include <QString>
#include <exception>

class QSqlError;

namespace db {

// What a database failure means to the windows above. The texts carry the codes that windows test
// for: duplicate key "SQL Error Code: 2627", row still referenced "SQL Error Code: 3621"; a lost
// connection and a connection that cannot be opened say what happened in words, the driver's text
// (with the state "08S01" of a lost connection) in the error's detail.
enum class ErrorKind {
    Other,
    DuplicateKey,
    InUse,
    LostConnection,       // the server ended the session, or the network dropped it
    CannotConnect,        // the server cannot be reached, refused the login, or asks for other TLS
    RecordChanged,        // an update or delete that hit no row
    ClientKey,            // key violation inside a client data set (code 9729)
    Busy,                 // the connection is inside a transaction
    NotADatabase,         // the file cannot be opened as a database
    SchemaTooNew,         // the database's schema is newer than the program's
    SchemaTooOld,         // the database's schema is older than the program's
    Deadlock,             // the server broke a deadlock by aborting this transaction
    SerializationFailure, // the server could not serialise this transaction with another
    LockTimeout,          // a lock was not granted within the lock timeout (the file's busy timeout)
    StatementTimeout,     // a statement ran longer than the statement timeout
    ValueOutOfRange,      // a number or date outside what a column may hold
    ValueTooLong,         // a text longer than its column
    KeyInUse,             // a key that other rows refer to was to change
    ReferenceMissing,     // a row was to refer to a row that does not exist (or another desktop deleted)
    LastManager,          // the last system manager of a company was to be deleted or to stop being one
};

// Whether the server aborted the transaction only because of another transaction at the same time,
// so that running it again from the start may succeed.
bool isConflict(ErrorKind kind);
// Whether the work failed only because of the moment: the connection was lost, or another desktop's
// work held it past a timeout or conflicted with it. Nothing of it was written, and the same work,
// as typed, may go through when tried again.
bool isTransient(ErrorKind kind);

class Error : public std::exception {
public:
    explicit Error(QString text, ErrorKind kind = ErrorKind::Other, int code = 0, QString field = {},
                   QString detail = {});

    const QString& text() const { return m_text; }
    ErrorKind kind() const { return m_kind; }
    // Client-side error code (9729 for a key violation in a client data set); 0 otherwise.
    int code() const { return m_code; }
    // The column a refused value was meant for (ValueOutOfRange, ValueTooLong); empty when unknown.
    const QString& field() const { return m_field; }
    // The driver's own text behind an error told in words (a lost or refused connection): for the
    // log and a details line, never the whole of a message; empty when the text says it all.
    const QString& detail() const { return m_detail; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    ErrorKind m_kind;
    int m_code;
    QString m_field;
    QString m_detail;
    QByteArray m_utf8;
};

// A silent stop of an operation, raised by vetoes in event handlers; never shown to the user.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

inline constexpr auto kRecordChangedText = "Record not found or changed by another user";
inline constexpr int kClientKeyViolation = 9729;

// Turns a driver error into an Error of the right kind with the codes above in its text. Only a
// connection that is really gone is "08S01": on SQLite an embedded file stays open through a busy
// lock or a refused statement, and the shell must not close and reopen it for those.
Error classify(const QSqlError& error, Engine engine);

// The texts in words of the kinds that name a wait or a conflict with another desktop.
inline constexpr auto kDeadlockText = "与其他用户的操作互相等待（死锁），多次重试仍未完成，请稍后再试！";
inline constexpr auto kSerializationText =
    "与其他用户的操作同时修改了相同的数据，多次重试仍未完成，请稍后再试！";
inline constexpr auto kLockTimeoutText =
    "等待其他用户的操作释放数据超时，本次操作未保存任何内容，请稍后再试！";
inline constexpr auto kStatementTimeoutText =
    "数据库执行时间过长已被取消，本次操作未保存任何内容，请稍后再试！";

// The text of a value refused because it holds a NUL character (typed or pasted input).
inline constexpr auto kNulCharacterText = "输入的内容中含有无效的空字符（NUL），请删除后再试！";
// The text shown when a search pattern is longer than the engine accepts.
inline constexpr auto kSearchTooLongText = "查询内容太长，数据库无法处理，请缩短查询内容后再试！";

// Values refused by the bounds every written value keeps (ValueCheck.h), and the same refusals of
// the database: the text in words, naming the field by its caption (FieldCaptions.h) when its column
// is known ("【备注】内容太长").
inline constexpr auto kValueOutOfRangeText = "数值超出范围";
inline constexpr auto kDateOutOfRangeText = "日期超出范围（1900-01-01至2099-12-31）";
inline constexpr auto kValueTooLongText = "内容太长";
Error valueOutOfRangeError(const QString& column = {}, const QString& table = {});
Error dateOutOfRangeError(const QString& column = {}, const QString& table = {});
Error valueTooLongError(const QString& column = {}, const QString& table = {});
// The same refusal naming its field by the caption a window shows ("【数量】数值超出范围").
Error withFieldCaption(const Error& error, const QString& caption);

// How the schema's reference triggers refuse, each followed by "<table>.<column>": a row still
// referred to, a key in use that was to change, a written reference to no row.
inline constexpr char kStillReferencedMarker[] = "still referenced: ";
inline constexpr char kKeyInUseMarker[] = "key in use: ";
inline constexpr char kReferenceMissingMarker[] = "reference missing: ";
// Their words: the delete refused (after the code "SQL Error Code: 3621"), the key change refused, the
// written reference refused (each naming the column by its caption where it has one).
inline constexpr auto kInUseText = "该记录已经在后续业务中使用，不允许删除！";
inline constexpr auto kKeyInUseText = "已经在后续业务中使用，不允许修改！";
inline constexpr auto kReferenceMissingText = "所选的记录不存在，可能已被其他用户删除，请重新选择！";
// A written reference to no row, naming the column by its caption (FieldCaptions.h) when it is known:
// "【品牌】所选的记录不存在，可能已被其他用户删除，请重新选择！".
Error referenceMissingError(const QString& column = {}, const QString& table = {});
// How the schema refuses to delete, or take the manager mark from, a company's last system manager:
// the marker, followed on PostgreSQL by the person's name (SQLite's refusal names nobody). Its words
// name the person, "%1" ("该用户" where nobody is named).
inline constexpr char kLastManagerMarker[] = "last manager:";
inline constexpr auto kLastManagerText = "【%1】是本企业最后一个系统管理员，不允许删除！";
Error lastManagerError(const QString& name);

// The errors whose texts carry the codes the windows show; the codes are written here only.
Error duplicateKeyError(const QString& message);
Error inUseError(const QString& message);
// A lost connection: the words below, the driver's message with the state "08S01" as the detail.
inline constexpr auto kLostConnectionText = "与数据库服务器的连接中断了，本次操作没有完成！";
Error lostConnectionError(const QString& message);
// Why a connection could not be opened, in words; where names the server or the file.
inline constexpr auto kServerUnreachableText =
    "数据库服务器无法访问，请检查网络是否通畅、服务器是否已启动，或与管理员联系！";
inline constexpr auto kLoginRefusedText =
    "数据库服务器拒绝了登录（用户、密码或访问权限不符），请与管理员联系！";
inline constexpr auto kNoSuchDatabaseText =
    "数据库服务器上没有连接参数所指的数据库，请检查数据库名称，或与管理员联系！";
inline constexpr auto kTlsRequiredText =
    "数据库服务器只接受加密（TLS）连接，本机的连接设置未加密，请与管理员联系！";
inline constexpr auto kTlsUnavailableText =
    "本机要求加密（TLS）连接，但数据库服务器不提供加密连接，请与管理员联系！";
inline constexpr auto kTlsCertificateText = "数据库服务器的加密（TLS）证书无法验证，请与管理员联系！";
Error cannotConnectError(const QString& where, const QString& driverMessage);
// The label of the line that shows an error's detail under its words.
inline constexpr auto kDetailLabel = "详细信息：";
// The error's words, with its detail on a line of its own when it has one.
QString textWithDetail(const Error& error);
// The kind of an error that reached the program as its text only (an exception handler's message):
// the kinds above by their codes, Other for every other text. Code that holds the Error branches on
// Error::kind() instead.
ErrorKind kindOfText(const QString& text);

} // namespace db
