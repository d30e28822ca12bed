#pragma once

#include "ReportObject.h"

#include <QString>
#include <QVector>

namespace report {

struct ReportBand {
    enum class Type {
        ReportTitle, // once, at the top of the first page
        PageHeader,  // at the top of every page
        Header,      // before the rows of its data band
        GroupHeader, // when the group's condition changes
        MasterData,  // once per row of a top-level data set
        DetailData,  // once per row of a data set nested in another
        GroupFooter, // after the last row of a group
        Footer,      // after the rows of its data band
        Summary,     // once, at the end of the report
        PageFooter,  // at the bottom of every page
    };

    Type type = Type::MasterData;
    QString name;
    double height = 0; // millimetres; the band grows when a stretching object needs more
    bool visible = true;
    bool repeat = false; // Header: printed again at the top of each page while its rows go on
    QVector<ReportObject> objects;
};

} // namespace report
