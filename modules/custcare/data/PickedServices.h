#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// The sales items a picker chose (its "Records"), written into the service lines of a card or a
// top-up, one line each: into lines[row] first when row names a line (the line whose code was
// double-clicked), every other item into a new line that make gives, appended. Returns the row of
// the last line written, -1 when nothing was chosen: a picker closed without a choice adds no line.
template <typename Line, typename Make>
int PutPickedServices(QList<Line>& lines, int row, const QJsonArray& records, Make make) {
    int last = -1;
    for (int i = 0; i < records.size(); ++i) {
        if (i > 0 || row < 0 || row >= lines.size()) {
            lines.append(make());
            row = int(lines.size()) - 1;
        }
        const QJsonObject r = records[i].toObject();
        lines[row].ServiceID = r.value(QLatin1String("ServiceID")).toString();
        lines[row].ServiceName = r.value(QLatin1String("ServiceName")).toString();
        last = row;
    }
    return last;
}
