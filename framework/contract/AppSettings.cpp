#include "AppSettings.h"

#include "DigestPassword.h"
#include "TextUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

QString AppSettingsPath() {
    const QString configured = qEnvironmentVariable("VT_SETTINGS");
    if (!configured.isEmpty())
        return configured;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("settings.ini"));
}

QStringList LoadAppSettings(const QString& path) {
    QStringList problems;
    SetScrambleKey(DefaultScrambleKey());
    setDigestConstants(DigestConstants::builtIn());
    if (!QFileInfo::exists(path))
        return problems;
    const QSettings settings(path, QSettings::IniFormat);
    const QString key = settings.value(QStringLiteral("Layout/ScrambleKey")).toString().trimmed();
    if (!key.isEmpty()) {
        const QByteArray bytes = QByteArray::fromHex(key.toLatin1());
        if (key.size() == 16 && bytes.size() == 8 && bytes.toHex().compare(key.toLatin1(), Qt::CaseInsensitive) == 0)
            SetScrambleKey(bytes);
        else
            problems << QStringLiteral("Layout/ScrambleKey must be 16 hexadecimal digits");
    }
    setDigestConstants(DigestConstants::fromSettings(settings));
    return problems;
}
