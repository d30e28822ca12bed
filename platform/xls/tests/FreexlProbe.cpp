/*
 * Reads one worksheet with libfreexl into rows of QVariants shaped the way WorkbookReader gives
 * them. Integers and doubles become double, non-empty texts become QString, and dates and times
 * become their Qt types, parsed from libfreexl's text. Every other cell kind is left out. Rows and
 * cells grow only as far as a value needs, and gaps are padded with invalid QVariants. A libfreexl
 * failure is reported as a gtest failure, not thrown.
 */
#include "FreexlProbe.h"

#include <QDateTime>
#include <QFile>
#include <freexl.h>
#include <gtest/gtest.h>

QList<QList<QVariant>> FreexlProbe::rows(const QString& path, int sheet) {
    const void* handle = nullptr;
    QList<QList<QVariant>> rows;
    // If either opening or selecting the sheet fails, the caller gets an empty list.
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK ||
        freexl_select_active_worksheet(handle, quint16(sheet)) != FREEXL_OK) {
        ADD_FAILURE() << "libfreexl cannot read " << path.toStdString();
        freexl_close(handle);
        return rows;
    }
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    freexl_worksheet_dimensions(handle, &rowCount, &columnCount);
    for (unsigned int r = 0; r < rowCount; ++r) {
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) {
                ADD_FAILURE() << "libfreexl cell " << r << "," << c;
                continue;
            }
            QVariant value;
            switch (v.type) {
            case FREEXL_CELL_INT:
                // Integers are widened to double so they compare equal to the numbers the other
                // reader returns.
                value = double(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                value = v.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                // An empty text leaves the value invalid, so the cell is skipped like a blank one.
                if (*v.value.text_value)
                    value = QString::fromUtf8(v.value.text_value);
                break;
            case FREEXL_CELL_DATE:
                value = QDate::fromString(QString::fromLatin1(v.value.text_value), Qt::ISODate);
                break;
            case FREEXL_CELL_DATETIME:
                value = QDateTime::fromString(QString::fromLatin1(v.value.text_value), "yyyy-MM-dd HH:mm:ss");
                break;
            case FREEXL_CELL_TIME:
                value = QTime::fromString(QString::fromLatin1(v.value.text_value), "HH:mm:ss");
                break;
            default:
                break;
            }
            // Blank, error and unmatched cells add nothing, so blanks at the end of a row never
            // lengthen it.
            if (!value.isValid())
                continue;
            // Padding example: for r = 2, c = 3 on an empty list, three rows are made, row 2 gets
            // three invalid cells, and the value lands at index 3.
            while (rows.size() <= qsizetype(r))
                rows.append(QList<QVariant>());
            while (rows[r].size() < c)
                rows[r].append(QVariant());
            rows[r].append(value);
        }
    }
    freexl_close(handle);
    return rows;
}
