#include "DisplaySettings.h"

#include <QGuiApplication>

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
