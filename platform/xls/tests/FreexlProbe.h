#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Reads the values of a workbook we wrote with libfreexl, a reader independent of ours: text,
// numbers (double), dates (QDate, QDateTime, QTime); rows and cells as WorkbookReader gives them.
// Only for well-formed files: libfreexl is not safe on damaged ones.
class FreexlProbe {
public:
    static QList<QList<QVariant>> rows(const QString& path, int sheet = 0);
};
