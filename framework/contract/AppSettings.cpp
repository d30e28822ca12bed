/*
 * Holds process-wide settings in two globals guarded by one mutex: shell values (login server,
 * port, updater digest, key material) and official-account values. LoadAppSettings resets them,
 * the scramble key and the digest constants to built-in defaults, then, if the file exists, parses
 * each key into local copies and installs both structs under the lock in one step, so readers
 * never see a half-loaded file. Each getter copies its struct under the lock and returns one
 * field. A malformed value keeps its default and adds one line to the problems list.
 */
#include "AppSettings.h"

#include "DigestPassword.h"
#include "TextUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QSettings>
#include <QUrl>
#include <cctype>
#include <mutex>

namespace {

// The member initializers are the built-in defaults; updaterSha256 starts empty, which means no
// digest is set.
struct ShellSettings {
    QString loginServer = QStringLiteral("127.0.0.1");
    quint16 loginPort = 2121;
    QByteArray updaterSha256;
    QByteArray keyText1 = QByteArrayLiteral("RongLan@2121");
    QByteArray keyText2 = QByteArrayLiteral("vtClient.Conf");
    QByteArray keyConstant = QByteArray::fromHex("C41F7A930E6BD258");
};

// One mutex guards both g_shell and g_weChat.
std::mutex g_shellMutex;
ShellSettings g_shell;

// No account is built in: without an application ID and secret no message is sent.
struct WeChatSettings {
    QString appId;
    QString appSecret;
    QString apiHost = QStringLiteral("https://api.weixin.qq.com");
    QString cardPageHost;
};

WeChatSettings g_weChat;

// Returns a copy made under the lock, so the caller keeps no reference into shared state.
WeChatSettings weChatSettings() {
    std::lock_guard lock(g_shellMutex);
    return g_weChat;
}

ShellSettings shellSettings() {
    std::lock_guard lock(g_shellMutex);
    return g_shell;
}

// Exactly `bytes` bytes written as hexadecimal digits; empty when the text is not that.
QByteArray hexValue(const QString& text, int bytes) {
    // Length must be exactly two digits per byte, and the Latin-1 round trip rejects any character
    // that toLatin1 cannot hold; for example bytes 8 needs 16 digits such as "0011223344556677",
    // giving 8 bytes.
    const QByteArray latin = text.toLatin1();
    if (text.size() != bytes * 2 || QString::fromLatin1(latin) != text)
        return {};
    for (const char c : latin)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
    return QByteArray::fromHex(latin);
}

// A text of single-byte characters; false when it holds any other.
bool singleByteText(const QString& text, QByteArray* out) {
    // Checks every character before converting, so toLatin1 loses nothing; on false, out is left
    // as it was.
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    *out = text.toLatin1();
    return true;
}

void readShellSettings(const QSettings& settings, ShellSettings& shell, QStringList& problems) {
    // Missing or blank keys keep the default already in shell.
    const QString server = settings.value(QStringLiteral("Login/Server")).toString().trimmed();
    if (!server.isEmpty())
        shell.loginServer = server;
    const QString port = settings.value(QStringLiteral("Login/Port")).toString().trimmed();
    if (!port.isEmpty()) {
        bool ok = false;
        // Text that is not a number fails toUInt, and "0" or "70000" fail the range check; both
        // keep 2121's default and report.
        const uint value = port.toUInt(&ok);
        if (ok && value > 0 && value <= 65535)
            shell.loginPort = static_cast<quint16>(value);
        else
            problems << QStringLiteral("Login/Port must be a port number (1-65535)");
    }
    const QString sha = settings.value(QStringLiteral("Login/UpdaterSha256")).toString().trimmed();
    if (!sha.isEmpty()) {
        // A malformed digest leaves the field empty, the same state as no setting, in addition to
        // being reported.
        shell.updaterSha256 = hexValue(sha, 32);
        if (shell.updaterSha256.isEmpty())
            problems << QStringLiteral("Login/UpdaterSha256 must be 64 hexadecimal digits");
    }
    // Unlike the other keys these texts are not trimmed, so spaces count toward their length.
    const QString text1 = settings.value(QStringLiteral("SystemConfig/KeyText1")).toString();
    const QString text2 = settings.value(QStringLiteral("SystemConfig/KeyText2")).toString();
    // The key texts are checked as a pair: a blank one falls back to its current value, and both
    // are installed only together. For example a 20-character KeyText1 with KeyText2 blank is
    // compared with the default second text and rejected if that one is shorter.
    if (!text1.isEmpty() || !text2.isEmpty()) {
        // A text that was given starts empty and is filled by singleByteText.
        QByteArray t1 = text1.isEmpty() ? shell.keyText1 : QByteArray();
        QByteArray t2 = text2.isEmpty() ? shell.keyText2 : QByteArray();
        const bool ok = (!text1.isEmpty() ? singleByteText(text1, &t1) : true) &&
                        (!text2.isEmpty() ? singleByteText(text2, &t2) : true);
        if (ok && t2.size() >= t1.size()) {
            shell.keyText1 = t1;
            shell.keyText2 = t2;
        } else {
            problems << QStringLiteral("SystemConfig/KeyText1 and KeyText2 must be single-byte texts, "
                                       "the second at least as long as the first");
        }
    }
    const QString constant = settings.value(QStringLiteral("SystemConfig/KeyConstant")).toString().trimmed();
    if (!constant.isEmpty()) {
        const QByteArray bytes = hexValue(constant, 8);
        if (!bytes.isEmpty())
            shell.keyConstant = bytes;
        else
            problems << QStringLiteral("SystemConfig/KeyConstant must be 16 hexadecimal digits");
    }
}

// Scheme and host (and port) of a web service, without a trailing '/'; empty when the text is not
// that. The API host carries the application secret, so plain HTTP is allowed only on this machine.
QString serviceAddress(const QString& text, bool httpOnlyOnLoopback) {
    // Strict parsing, then anything beyond scheme, host and port is refused: user info, a query, a
    // fragment or a path other than "/".
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment() || (!url.path().isEmpty() && url.path() != QLatin1String("/")))
        return {};
    const QString scheme = url.scheme().toLower();
    // With httpOnlyOnLoopback, http is kept only for "localhost" in any case or a loopback IP
    // literal; schemes other than http and https are refused.
    if (scheme == QLatin1String("http")) {
        const QString host = url.host();
        if (httpOnlyOnLoopback && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0 &&
            !QHostAddress(host).isLoopback())
            return {};
    } else if (scheme != QLatin1String("https")) {
        return {};
    }
    return url.toString(QUrl::RemovePath | QUrl::StripTrailingSlash);
}

bool asciiAlnum(const QString& text) {
    // Only ASCII letters and digits pass; the empty text passes too, so callers check the length
    // first.
    for (const QChar c : text)
        if (c.unicode() > 0x7F || !c.isLetterOrNumber())
            return false;
    return true;
}

// Values are never echoed in the problems: one of them is the application secret.
void readWeChatSettings(const QSettings& settings, WeChatSettings& weChat, QStringList& problems) {
    const QString appId = settings.value(QStringLiteral("WeChat/AppID")).toString().trimmed();
    if (!appId.isEmpty()) {
        if (appId.size() == 18 && asciiAlnum(appId))
            weChat.appId = appId;
        else
            problems << QStringLiteral("WeChat/AppID must be 18 letters or digits");
    }
    const QString secret = settings.value(QStringLiteral("WeChat/AppSecret")).toString().trimmed();
    if (!secret.isEmpty()) {
        // The secret is kept as the trimmed text; the decoded bytes only serve to check that it is
        // 32 hexadecimal digits.
        if (!hexValue(secret, 16).isEmpty())
            weChat.appSecret = secret;
        else
            problems << QStringLiteral("WeChat/AppSecret must be 32 hexadecimal digits");
    }
    const QString api = settings.value(QStringLiteral("WeChat/ApiHost")).toString().trimmed();
    if (!api.isEmpty()) {
        const QString address = serviceAddress(api, true);
        if (!address.isEmpty())
            weChat.apiHost = address;
        else
            problems << QStringLiteral(
                "WeChat/ApiHost must be https://host[:port] (http only on this machine)");
    }
    const QString card = settings.value(QStringLiteral("WeChat/CardPageHost")).toString().trimmed();
    if (!card.isEmpty()) {
        // The link carries the follower's OpenID: plain HTTP only on this machine.
        const QString address = serviceAddress(card, true);
        if (!address.isEmpty())
            weChat.cardPageHost = address;
        else
            problems << QStringLiteral(
                "WeChat/CardPageHost must be https://host[:port] (http only on this machine)");
    }
}

} // namespace

// A non-empty VT_SETTINGS takes priority over the file beside the program.
QString AppSettingsPath() {
    const QString configured = qEnvironmentVariable("VT_SETTINGS");
    if (!configured.isEmpty())
        return configured;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("settings.ini"));
}

QStringList LoadAppSettings(const QString& path) {
    QStringList problems;
    // Resetting first means a reload of a file without a key drops values installed by an earlier
    // load.
    SetScrambleKey(DefaultScrambleKey());
    setDigestConstants(DigestConstants::builtIn());
    {
        std::lock_guard lock(g_shellMutex);
        g_shell = ShellSettings();
        g_weChat = WeChatSettings();
    }
    // A missing file is not a problem: the list stays empty and the defaults stay in force.
    if (!QFileInfo::exists(path))
        return problems;
    const QSettings settings(path, QSettings::IniFormat);
    const QString key = settings.value(QStringLiteral("Layout/ScrambleKey")).toString().trimmed();
    if (!key.isEmpty()) {
        // fromHex skips characters that are not digits, so the key also has to re-encode to the
        // same text, ignoring case; "zz" plus 14 digits decodes to fewer than 8 bytes and is
        // refused.
        const QByteArray bytes = QByteArray::fromHex(key.toLatin1());
        if (key.size() == 16 && bytes.size() == 8 &&
            bytes.toHex().compare(key.toLatin1(), Qt::CaseInsensitive) == 0)
            SetScrambleKey(bytes);
        else
            problems << QStringLiteral("Layout/ScrambleKey must be 16 hexadecimal digits");
    }
    setDigestConstants(DigestConstants::fromSettings(settings));
    // Parsed into locals so the globals change only in the single locked step below.
    ShellSettings shell;
    readShellSettings(settings, shell, problems);
    WeChatSettings weChat;
    readWeChatSettings(settings, weChat, problems);
    {
        std::lock_guard lock(g_shellMutex);
        g_shell = shell;
        g_weChat = weChat;
    }
    return problems;
}

QString DefaultLoginServer() {
    // Each of these getters copies the whole struct under the lock and returns one field of the
    // copy.
    return shellSettings().loginServer;
}

quint16 LoginServerPort() {
    return shellSettings().loginPort;
}

QByteArray UpdaterSha256() {
    return shellSettings().updaterSha256;
}

QByteArray SystemConfigKeyText1() {
    return shellSettings().keyText1;
}

QByteArray SystemConfigKeyText2() {
    return shellSettings().keyText2;
}

QByteArray SystemConfigKeyConstant() {
    return shellSettings().keyConstant;
}

QString WeChatAppID() {
    return weChatSettings().appId;
}

QString WeChatAppSecret() {
    return weChatSettings().appSecret;
}

QString WeChatApiHost() {
    return weChatSettings().apiHost;
}

QString WeChatCardPageHost() {
    return weChatSettings().cardPageHost;
}
