#pragma once

#include "ReportBand.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace report {

// A data band with what belongs to it: an optional header and footer, group levels (outermost
// first) and nested detail data bands run once for each of its rows.
struct DataBand {
    struct Group {
        QString condition; // text with [expressions]; a new group starts when its value changes
        std::optional<ReportBand> header;
        std::optional<ReportBand> footer;
    };

    QString name;
    QString dataSet;          // empty: the band prints once, without data
    QStringList masterFields; // with detailFields: only rows whose detail fields equal the
    QStringList detailFields; // enclosing data band's current master fields
    std::optional<ReportBand> header;
    std::vector<Group> groups;
    ReportBand rows;
    std::vector<DataBand> details;
    std::optional<ReportBand> footer;
};

} // namespace report
