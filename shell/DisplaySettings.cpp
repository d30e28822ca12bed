/*
 * Holds the fixed application title and the Chinese locale and installs them, and Qt's own
 * translations, on the running application; each Apply call changes process-wide Qt state and
 * needs the application object to exist.
 */
#include "DisplaySettings.h"

#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

QString DisplaySettings::ApplicationTitle() {
    return QStringLiteral("榕岚汽车服务管理系统");
}

QLocale DisplaySettings::Locale() {
    return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
}

void DisplaySettings::ApplyTitle() {
    QGuiApplication::setApplicationDisplayName(ApplicationTitle());
}

void DisplaySettings::ApplyLocale() {
    QLocale::setDefault(Locale());
}

bool DisplaySettings::ApplyTranslations() {
    // Keeps the translator once it is installed, so later calls return true without loading a
    // second copy.
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    // Parented to the application so it lives as long as the application does; it is deleted below
    // when neither folder yields a file that loads and installs.
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QStringList folders = {
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString& folder : folders) {
        if (translator->load(Locale(), QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator)) {
            installed = translator;
            return true;
        }
    }
    delete translator;
    return false;
}
