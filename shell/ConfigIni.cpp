/*
 * Reads and writes values of an INI file, by default Config.ini in the application's folder.
 * Section and key names are matched without regard to case, so an existing spelling is reused
 * instead of a second key being added. Each call opens its own QSettings on the file.
 */
#include "ConfigIni.h"

#include "AssemblyUtils.h"

#include <QSettings>

namespace {

// The key as the file spells it, or the given spelling when the file has none.
QString storedKey(const QSettings& settings, const QString& section, const QString& key) {
    // The group lookup matters only when the key itself is not found. For example, asking for
    // "login/CompID" when the file holds "Login/compid" returns "Login/compid".
    QString group = section;
    for (const QString& g : settings.childGroups())
        if (g.compare(section, Qt::CaseInsensitive) == 0) {
            group = g;
            break;
        }
    const QString wanted = section + QLatin1Char('/') + key;
    // allKeys() gives keys as "group/key", which is the form compared here.
    for (const QString& k : settings.allKeys())
        if (k.compare(wanted, Qt::CaseInsensitive) == 0)
            return k;
    return group + QLatin1Char('/') + key;
}

QString textOf(const QVariant& value) {
    // An unquoted value with commas reads as a list.
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                    : value.toString();
}

} // namespace

ConfigIni::ConfigIni(QString fileName) : fileName_(std::move(fileName)) {}

ConfigIni ConfigIni::Default() {
    return ConfigIni(GetAppPath() + QStringLiteral("Config.ini"));
}

QString ConfigIni::Read(const QString& section, const QString& key) const {
    // A missing key gives an invalid QVariant, which reads as an empty string.
    const QSettings settings(fileName_, QSettings::IniFormat);
    return textOf(settings.value(storedKey(settings, section, key)));
}

bool ConfigIni::Write(const QString& section, const QString& key, const QString& value) {
    QSettings settings(fileName_, QSettings::IniFormat);
    settings.setValue(storedKey(settings, section, key), value);
    // Writing now lets status() report a failed write before returning.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool ConfigIni::SetLogin(const QString& compId, const QString& userId) {
    QSettings settings(fileName_, QSettings::IniFormat);
    // Both keys go into one sync, so they are written together.
    settings.setValue(storedKey(settings, QStringLiteral("login"), QStringLiteral("CompID")), compId);
    settings.setValue(storedKey(settings, QStringLiteral("login"), QStringLiteral("UserID")), userId);
    settings.sync();
    return settings.status() == QSettings::NoError;
}
