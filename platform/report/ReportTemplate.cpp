/*
 * Walks a template's bands in print order and finds bands, objects and data bands by name.
 * forEachBand is the one traversal that findBand and findObject use, so each returns the first
 * match in print order, even when names repeat. findDataBand searches the data-band tree on its
 * own, depth first.
 */
#include "ReportTemplate.h"

#include "TextMeasurer.h"

namespace report {

namespace {

// Visits a data band's bands in the order they frame its rows: header, group headers outer to
// inner, the row band, each nested detail recursively, then group footers and the footer.
void visitData(DataBand& d, const std::function<void(ReportBand&)>& visit) {
    if (d.header)
        visit(*d.header);
    for (DataBand::Group& g : d.groups) {
        if (g.header)
            visit(*g.header);
    }
    visit(d.rows);
    for (DataBand& detail : d.details)
        visitData(detail, visit);
    // Reverse order, so footers close their groups innermost first: with groups A then B, the
    // footers come B, then A.
    for (auto g = d.groups.rbegin(); g != d.groups.rend(); ++g) {
        if (g->footer)
            visit(*g->footer);
    }
    if (d.footer)
        visit(*d.footer);
}

// A band is tested before its details, so an outer band wins over a nested one with the same name.
DataBand* findData(std::vector<DataBand>& bands, const QString& name) {
    for (DataBand& d : bands) {
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
        if (DataBand* found = findData(d.details, name))
            return found;
    }
    return nullptr;
}

} // namespace

void ReportTemplate::forEachBand(const std::function<void(ReportBand&)>& visit) {
    if (title)
        visit(*title);
    if (pageHeader)
        visit(*pageHeader);
    for (DataBand& d : data)
        visitData(d, visit);
    if (summary)
        visit(*summary);
    if (pageFooter)
        visit(*pageFooter);
}

ReportBand* ReportTemplate::findBand(const QString& name) {
    ReportBand* found = nullptr;
    forEachBand([&](ReportBand& b) {
        if (!found && b.name.compare(name, Qt::CaseInsensitive) == 0)
            found = &b;
    });
    return found;
}

ReportObject* ReportTemplate::findObject(const QString& name) {
    ReportObject* found = nullptr;
    forEachBand([&](ReportBand& b) {
        for (ReportObject& o : b.objects) {
            if (!found && o.name.compare(name, Qt::CaseInsensitive) == 0)
                found = &o;
        }
    });
    return found;
}

DataBand* ReportTemplate::findDataBand(const QString& name) {
    return findData(data, name);
}

QFont ReportTemplate::fontOf(const ReportObject& o) const {
    return TextMeasurer::makeFont(o.fontFamily.isEmpty() ? fontFamily : o.fontFamily,
                                  o.fontSize > 0 ? o.fontSize : fontSize, o.bold, o.italic, o.underline);
}

} // namespace report
