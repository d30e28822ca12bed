#pragma once

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// Reads a workbook with Debian's python3-xlrd and returns what it saw as JSON:
//   datemode, palette {"8": [r,g,b] ...}, defaultPalette (xlrd's own table of Excel's defaults),
//   sheets [{name, nrows, ncols, merges [[r1,r2+1,c1,c2+1]], widths {"col": w},
//            heights {"row": [twips, custom]}, cells {"r,c": {type, value, xf {...}}}}].
// cells limits the cells reported (all cells of every sheet when empty).
class XlrdProbe {
public:
    static QJsonObject read(const QString& path, const QList<QPair<int, int>>& cells = {});
};
