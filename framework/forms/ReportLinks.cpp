#include "ReportLinks.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

QString ReportLinkParams(const QString& numberKey, const QString& number, const QString& dateKey,
                         const QVariant& date) {
    // A value that is no date-time is read as text in the output format. If that fails too, the
    // date key gets an empty string. The number is trimmed, so " A12 " is written "A12".
    QDateTime when = date.toDateTime();
    if (!when.isValid())
        when = QDateTime::fromString(date.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QJsonObject o;
    o.insert(numberKey, number.trimmed());
    o.insert(dateKey, when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString());
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}
