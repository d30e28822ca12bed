#pragma once

#include "DataBand.h"
#include "PageSetup.h"
#include "ReportBand.h"

#include <QFont>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

namespace report {

// A print template as read from a .fr3 file.
struct ReportTemplate {
    QString name;
    QString fontFamily = QStringLiteral("SimSun,WenQuanYi Micro Hei");
    double fontSize = 9;
    PageSetup page;
    QVariantMap variables; // default values, overridden by the caller's
    std::optional<ReportBand> title;
    std::optional<ReportBand> pageHeader;
    std::vector<DataBand> data;
    std::optional<ReportBand> summary;
    std::optional<ReportBand> pageFooter;

    // Every band, in print order (title, page header, data bands depth first, summary, page footer).
    void forEachBand(const std::function<void(ReportBand&)>& visit);
    // Names compare case-insensitively; nullptr when absent.
    ReportBand* findBand(const QString& name);
    ReportObject* findObject(const QString& name);
    // The font a text object prints in: its own family and size, else the report's.
    QFont fontOf(const ReportObject& o) const;
    DataBand* findDataBand(const QString& name);
};

} // namespace report
