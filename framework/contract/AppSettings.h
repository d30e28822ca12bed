#pragma once

#include <QByteArray>
#include <QString>

// The installation's settings file, settings.ini beside the program (VT_SETTINGS may name another).
// Values that must be changeable without a rebuild live there, each with a built-in default:
//   [Layout] ScrambleKey  - 16 hexadecimal digits, the byte mask of the grid column scheme files
//   [Digest] C1, C2       - the constants of the password digest
//   [Login] Server        - the login server when no system.config names one
//   [Login] Port          - the login server's TCP port
//   [Login] UpdaterSha256 - when set (64 hexadecimal digits), the updater program is kept after a
//                           download and started only when its SHA-256 equals this value
//   [SystemConfig] KeyText1, KeyText2, KeyConstant
//                         - the key material of system.config: two texts (single-byte characters,
//                           the second at least as long as the first) and 16 hexadecimal digits
//   [WeChat] AppID, AppSecret
//                         - the official account: 18 letters or digits and 32 hexadecimal digits;
//                           none built in (no template message is sent without them)
//   [WeChat] ApiHost      - scheme and host of the official-account API (https://api.weixin.qq.com);
//                           http only for a host on this machine
//   [WeChat] CardPageHost - scheme and host of the card web page linked from the messages (https; http
//                           only for a host on this machine)
QString AppSettingsPath();
// Reads the file and installs its values; a missing file or a malformed value keeps the built-in
// default. Returns the problems met, one line each, for the caller to report.
QStringList LoadAppSettings(const QString& path = AppSettingsPath());

// Values installed by LoadAppSettings (the built-in defaults until then).
QString DefaultLoginServer();
quint16 LoginServerPort();
// The 32 bytes of the updater's SHA-256, or empty when the setting is absent.
QByteArray UpdaterSha256();
QByteArray SystemConfigKeyText1();
QByteArray SystemConfigKeyText2();
QByteArray SystemConfigKeyConstant();
// The official account; the secret is never logged, shown or written anywhere.
QString WeChatAppID();
QString WeChatAppSecret();
// Scheme and host without a trailing '/'.
QString WeChatApiHost();
QString WeChatCardPageHost();
