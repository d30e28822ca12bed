/*
 * Runs the client side of each login-server exchange, each on its own short-lived LoginConnection,
 * and turns failures into results rather than exceptions. CheckClientVersion and RefreshUpdater
 * compare version texts through IsNewerVersion against Config.ini. RefreshUpdater also streams the
 * updater into a QSaveFile, hashes it, and records the new version only after the file is
 * committed. RequestConnection validates the company number, sends it, reads the JSON verdict and
 * then decodes the scrambled parameters.
 */
#include "LoginClient.h"

#include "ConfigIni.h"
#include "Gbk.h"
#include "LoginConnection.h"
#include "TextUtils.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>
#include <stdexcept>

namespace {

const char kServerUnreachable[] = "服务器无法连接，请及时与客服人员联系！";
const char kServerError[] = "与服务器连接出错，请稍后再试！";
const char kBadCompany[] = "企业号不合法，请检查后重新输入！";

// Renders a JSON value as the text the protocol compares. 0 and 0.0 both give "0" and 2.5 gives
// "2.5", while 1e20 lies past the 64-bit range and gives "1e+20". Strings pass through unchanged,
// and any other type gives empty text.
QString jsonText(const QJsonValue& value) {
    if (value.isDouble()) {
        // A whole number inside the 64-bit range prints as an integer; only there is the cast
        // defined, so the range is checked first.
        const double d = value.toDouble();
        if (d >= -0x1p63 && d < 0x1p63 && d == std::trunc(d))
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

// Surrounding blanks are ignored and anything that is not a whole number gives -1: " 25000 " gives
// 25000, while "abc" or an empty line gives -1.
qint64 sizeOf(const QByteArray& line) {
    bool ok = false;
    const qint64 size = line.trimmed().toLongLong(&ok);
    return ok ? size : -1;
}

} // namespace

LoginClient::LoginClient(QString serverAddress, quint16 port, int timeoutMs)
    : server_(std::move(serverAddress)), port_(port), timeoutMs_(timeoutMs) {}

// Both texts are converted to GBK first. "6.9" is newer than "6.10" because '9' follows '1', and
// any non-empty server text is newer than an empty installed version.
bool LoginClient::IsNewerVersion(const QString& server, const QString& installed) {
    const QByteArray a = toGbk(server);
    const QByteArray b = toGbk(installed);
    // QByteArray compares bytes as unsigned values.
    return a > b;
}

bool LoginClient::IsCompanyNumber(const QString& text) {
    // Blanks may lead the number, nothing may follow it.
    bool ok = false;
    // toInt accepts blanks on both sides, so trailing ones are refused separately. Empty text
    // fails toInt, and the && then keeps back() from being called on it.
    text.toInt(&ok, 10);
    return ok && !text.back().isSpace();
}

LoginClient::VersionCheck LoginClient::CheckClientVersion(const ConfigIni& config) const {
    VersionCheck result;
    const QString installed = config.CurVersion();
    try {
        LoginConnection conn(timeoutMs_);
        conn.Connect(server_, port_);
        conn.WriteLine(QStringLiteral("10004"));
        result.serverVersion = conn.ReadLine();
        conn.Disconnect();
        result.reached = true;
        result.newer = IsNewerVersion(result.serverVersion, installed);
    } catch (const std::exception&) {
        // Any failure resets every field, so reached is false and serverVersion is empty even if
        // the reply had already arrived.
        result = VersionCheck();
    }
    return result;
}

LoginClient::UpdaterRefresh LoginClient::RefreshUpdater(ConfigIni& config, const QString& updaterFile,
                                                        const QByteArray& sha256) const {
    UpdaterRefresh result;
    const QString installed = config.UpdaterVersion();
    try {
        LoginConnection conn(timeoutMs_);
        conn.Connect(server_, port_);
        conn.WriteLine(QStringLiteral("10005"));
        const QString serverVersion = conn.ReadLine();
        if (!IsNewerVersion(serverVersion, installed)) {
            conn.Disconnect();
            result.status = UpdaterRefresh::Status::UpToDate;
            return result;
        }
        conn.WriteLine(QStringLiteral("10002"));
        // The status stays Skipped unless the download below completes. A reply other than
        // "FileName?" falls through to recording the server version without a file.
        result.status = UpdaterRefresh::Status::Skipped;
        if (conn.ReadLineBytes() == "FileName?") {
            conn.WriteLine(QStringLiteral("vtapp\\Updater.exe"));
            const qint64 size = sizeOf(conn.ReadLineBytes());
            // A size that is not a number, or nothing at all, breaks the exchange off.
            if (size < 0)
                throw std::runtime_error("the login server announced no updater size");
            // Size 0: the server offers no updater. The installed one stays as it is, and the
            // exchange ends as after a download.
            if (size == 0) {
                conn.WriteLine(QStringLiteral("DOWNLOAD_OK!"));
                config.SetUpdaterVersion(serverVersion);
                conn.Disconnect();
                return result;
            }
            QSaveFile file(updaterFile);
            if (!file.open(QIODevice::WriteOnly))
                throw std::runtime_error("cannot write the updater");
            QCryptographicHash hash(QCryptographicHash::Sha256);
            qint64 received = 0;
            while (received < size) {
                // A size of 25000 is read as 10000, 10000 and 5000, which is what chunks records.
                const qint64 chunk = qMin(kChunkSize, size - received);
                const QByteArray bytes = conn.ReadBytes(chunk);
                result.chunks << chunk;
                hash.addData(bytes);
                if (file.write(bytes) != chunk)
                    throw std::runtime_error("cannot write the updater");
                received += chunk;
            }
            // The confirmation goes out once all bytes have arrived, before the hash check and the
            // commit. A mismatch or a failed commit after it still throws to Failed and leaves the
            // old file.
            conn.WriteLine(QStringLiteral("DOWNLOAD_OK!"));
            if (!sha256.isEmpty() && hash.result() != sha256)
                throw std::runtime_error("the updater does not match its SHA-256 setting");
            if (!file.commit())
                throw std::runtime_error("cannot replace the updater");
            // Adds execute permission for owner, user, group and others to whatever permissions
            // the committed file has.
            QFile::setPermissions(updaterFile, QFile::permissions(updaterFile) | QFileDevice::ExeOwner |
                                                   QFileDevice::ExeUser | QFileDevice::ExeGroup |
                                                   QFileDevice::ExeOther);
            result.status = UpdaterRefresh::Status::Downloaded;
        }
        // Reached both after a download and when the server did not ask for a file name. A thrown
        // failure skips it, so the version stays unrecorded.
        config.SetUpdaterVersion(serverVersion);
        conn.Disconnect();
    } catch (const std::exception&) {
        // QSaveFile drops its temporary file: a broken-off download leaves the old updater alone.
        result.status = UpdaterRefresh::Status::Failed;
    }
    return result;
}

LoginOutcome LoginClient::RequestConnection(const QString& compIdText, QString* parameters) const {
    if (!IsCompanyNumber(compIdText))
        return LoginOutcome::Balloon(QStringLiteral("edtCompID"), QString::fromUtf8(kBadCompany));
    LoginConnection conn(timeoutMs_);
    // A failed connect gives the unreachable warning; failures later in the exchange give the
    // general server error.
    try {
        conn.Connect(server_, port_);
    } catch (const std::exception&) {
        return LoginOutcome::Warning(QString::fromUtf8(kServerUnreachable));
    }
    try {
        conn.WriteLine(QStringLiteral("10001"));
        conn.WriteLine(compIdText);
        // The verdict must be a JSON object with a code. The code is compared as text, so a
        // numeric 0 and the string "0" both pass; any other code shows the server's msg at the
        // company field.
        const QJsonDocument reply = QJsonDocument::fromJson(conn.ReadLine().toUtf8());
        if (!reply.isObject() || !reply.object().contains(QLatin1String("code")))
            return LoginOutcome::Warning(QString::fromUtf8(kServerError));
        const QJsonObject object = reply.object();
        if (jsonText(object.value(QLatin1String("code"))) != QLatin1String("0"))
            return LoginOutcome::Balloon(QStringLiteral("edtCompID"),
                                         jsonText(object.value(QLatin1String("msg"))));
        const QString scrambled = conn.ReadLine();
        conn.Disconnect();
        try {
            *parameters = UnscrambleText(scrambled);
        } catch (const std::invalid_argument& e) {
            // This inner catch runs before the outer one, so a decoding failure shows its own
            // message instead of the general server error.
            return LoginOutcome::Warning(QString::fromUtf8(e.what()));
        }
        return LoginOutcome::Ok();
    } catch (const std::exception&) {
        return LoginOutcome::Warning(QString::fromUtf8(kServerError));
    }
}
