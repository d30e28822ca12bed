#include "GridReport.h"

#include "ReportEngine.h"

#include <cmath>

namespace report {

namespace {

constexpr double MmPerPixel = 25.4 / 96;

struct Prototype {
    ReportBand* band = nullptr;
    ReportObject object;
};

std::optional<Prototype> takePrototype(ReportTemplate& t, const QString& name) {
    std::optional<Prototype> found;
    t.forEachBand([&](ReportBand& band) {
        if (found)
            return;
        for (qsizetype i = 0; i < band.objects.size(); ++i) {
            if (band.objects.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
                found = Prototype{&band, band.objects.at(i)};
                band.objects.removeAt(i);
                return;
            }
        }
    });
    return found;
}

DataBand* dataBandOf(std::vector<DataBand>& bands, const ReportBand* rows) {
    for (DataBand& d : bands) {
        if (&d.rows == rows)
            return &d;
        if (DataBand* inner = dataBandOf(d.details, rows))
            return inner;
    }
    return nullptr;
}

// A field name that can stand inside [DataSet."Field"].
bool quotable(const QString& name) {
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('"')) &&
           !name.contains(QLatin1Char(']')) && !name.contains(QLatin1Char('['));
}

QString aggregateName(GridColumn::Footer footer) {
    switch (footer) {
    case GridColumn::Footer::Sum:
        return QStringLiteral("SUM");
    case GridColumn::Footer::Count:
        return QStringLiteral("COUNT");
    case GridColumn::Footer::Avg:
        return QStringLiteral("AVG");
    case GridColumn::Footer::Min:
        return QStringLiteral("MIN");
    case GridColumn::Footer::Max:
        return QStringLiteral("MAX");
    case GridColumn::Footer::None:
        break;
    }
    return {};
}

// After the page turns, objects that reached the right margin follow it: those spanning the whole
// width widen (a centred title stays centred), the others move.
void widenFixedBands(ReportTemplate& t, double oldWidth, double delta) {
    for (std::optional<ReportBand>* band : {&t.title, &t.pageHeader, &t.summary, &t.pageFooter}) {
        if (!band->has_value())
            continue;
        for (ReportObject& o : (*band)->objects) {
            if (o.kind == ReportObject::Kind::Line || std::fabs(o.rect.right() - oldWidth) > 0.5)
                continue;
            if (o.rect.left() < 0.5)
                o.rect.setWidth(o.rect.width() + delta);
            else
                o.rect.translate(delta, 0);
        }
    }
}

bool fail(QString* error, const QString& message) {
    if (error)
        *error = message;
    return false;
}

} // namespace

QString GridReport::templateName() {
    return QStringLiteral("表格导出标准模板");
}

bool GridReport::build(ReportEngine& engine, const QVector<GridColumn>& columns,
                       std::shared_ptr<const DataSource> data, const QString& title, const QString& footer,
                       QString* error) {
    ReportTemplate* t = engine.reportTemplate();
    if (!t)
        return fail(error, ReportEngine::missingTemplateText(templateName()));
    auto titleProto = takePrototype(*t, QStringLiteral("memColumnTitle"));
    auto dataProto = takePrototype(*t, QStringLiteral("memColumnData"));
    auto sumProto = takePrototype(*t, QStringLiteral("memColumnSum"));
    DataBand* dataBand = dataProto ? dataBandOf(t->data, dataProto->band) : nullptr;
    if (!titleProto || !dataBand || dataBand->dataSet.isEmpty())
        return fail(
            error, QStringLiteral("the grid template needs memColumnTitle and memColumnData in a data band"));

    QVector<GridColumn> printable;
    for (const GridColumn& c : columns) {
        if (c.width > 0)
            printable.append(c);
    }
    if (printable.isEmpty())
        return fail(error, QStringLiteral("no column to print"));

    // Widths as on screen; a grid wider than the page turns the page and, if need be, narrows
    // every column in proportion.
    double total = 0;
    for (const GridColumn& c : std::as_const(printable))
        total += c.width * MmPerPixel;
    const double start = dataProto->object.rect.left();
    auto available = [&] {
        return t->page.size.width() - t->page.margins.left() - t->page.margins.right() - start;
    };
    if (total > available() && t->page.size.width() < t->page.size.height() && !t->page.endless) {
        const double oldWidth = t->page.size.width() - t->page.margins.left() - t->page.margins.right();
        const double delta = t->page.size.height() - t->page.size.width();
        t->page.size.transpose();
        widenFixedBands(*t, oldWidth, delta);
    }
    const double scale = total > available() && available() > 0 ? available() / total : 1.0;

    const QString dataSet = dataBand->dataSet;
    bool anyFooter = false;
    double x = start;
    for (const GridColumn& c : std::as_const(printable)) {
        const double width = c.width * MmPerPixel * scale;
        const Qt::Alignment horizontal = c.alignment & Qt::AlignHorizontal_Mask;
        auto place = [&](ReportObject o) {
            o.name.clear();
            o.rect = QRectF(x, o.rect.top(), width, o.rect.height());
            o.alignment = (horizontal ? horizontal : Qt::AlignLeft) | (o.alignment & Qt::AlignVertical_Mask);
            return o;
        };

        ReportObject head = place(titleProto->object);
        head.text = c.title;
        head.expressions = false;
        head.alignment = Qt::AlignHCenter | (head.alignment & Qt::AlignVertical_Mask);
        titleProto->band->objects.append(head);

        ReportObject cell = place(dataProto->object);
        cell.text =
            quotable(c.field) ? QStringLiteral("[%1.\"%2\"]").arg(dataSet, c.field.trimmed()) : QString();
        cell.format = c.displayFormat;
        dataProto->band->objects.append(cell);

        if (sumProto) {
            ReportObject sum = place(sumProto->object);
            const QString fn = aggregateName(c.footer);
            if (!fn.isEmpty() && quotable(c.field)) {
                sum.text = QStringLiteral("[%1(<%2.\"%3\">)]").arg(fn, dataSet, c.field.trimmed());
                sum.format = !c.footerFormat.isEmpty()               ? c.footerFormat
                             : c.footer == GridColumn::Footer::Count ? QString()
                                                                     : c.displayFormat;
                anyFooter = true;
            } else {
                sum.text = c.footerText;
                sum.expressions = false;
                anyFooter = anyFooter || !c.footerText.isEmpty();
            }
            sumProto->band->objects.append(sum);
        }
        x += width;
    }
    if (sumProto && !anyFooter)
        sumProto->band->visible = false;

    engine.bindDataSource(dataSet, std::move(data));
    engine.setVariable(QStringLiteral("Title"), title);
    engine.setVariable(QStringLiteral("PrintFoot"), footer);
    return true;
}

} // namespace report
