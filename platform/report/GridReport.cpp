#include "GridReport.h"

#include "ReportEngine.h"
#include "TextMeasurer.h"
#include "ValueFormatter.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace report {

namespace {

constexpr double MmPerPixel = 25.4 / 96;
// A printed value up to this wide (mm) stays on one line: numbers, codes, plates, telephone numbers,
// dates, names. A longer one (a memo, a bill's lines) may wrap between its words.
constexpr double WholeValueMm = 40;
// The smallest share of its size the grid's text shrinks to when the columns' contents do not fit
// the page; below it the columns narrow and the cells shrink their own text.
constexpr double MinTextScale = 0.6;
constexpr double AirMm = 0.5;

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

// The widths (mm, without padding) of a column's contents, its title and its values as the data band
// prints them (the column's display format): the widest word, which never breaks (a number, a code,
// a plate, a date), and the width that also keeps every short text on one line.
struct ContentWidths {
    double words = 0;
    double lines = 0;
};

ContentWidths contentWidths(const TextMeasurer& measurer, const GridColumn& column, const DataSource& data,
                            const QFont& cellFont, const QFont& titleFont) {
    ContentWidths out;
    const auto take = [&](const QString& text, const QFont& font) {
        const double word = measurer.widestWord(text, font);
        const double whole = measurer.naturalWidth(text, font);
        out.words = std::max(out.words, word);
        out.lines = std::max(out.lines, whole <= WholeValueMm ? whole : word);
    };
    take(column.title, titleFont);
    QSet<QString> seen;
    for (int row = 0; row < data.rowCount(); ++row) {
        const QString text = ValueFormatter::format(data.value(row, column.field), column.displayFormat);
        if (text.isEmpty() || seen.contains(text))
            continue;
        seen.insert(text);
        take(text, cellFont);
    }
    return out;
}

// Widths between two tiers: each column's lower width plus the same share of what its upper one has
// beyond it, so that they add up to room (lower's sum <= room <= upper's sum).
QVector<double> between(const QVector<double>& lower, const QVector<double>& upper, double room) {
    double low = 0, high = 0;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        low += lower[i];
        high += upper[i];
    }
    const double share = high > low ? (room - low) / (high - low) : 0;
    QVector<double> widths;
    for (qsizetype i = 0; i < lower.size(); ++i)
        widths.append(lower[i] + (upper[i] - lower[i]) * share);
    return widths;
}

// Widths between two tiers that share the room evenly: every column rises by the same amount, or by
// all it needs when that is less, so that the short texts (names) rise fully and stay on one line
// while the long ones (a label, a memo) share the rest and wrap.
QVector<double> evenRise(const QVector<double>& lower, const QVector<double>& upper, double room) {
    QVector<double> rises;
    for (qsizetype i = 0; i < lower.size(); ++i)
        rises.append(upper[i] - lower[i]);
    QVector<double> sorted = rises;
    std::sort(sorted.begin(), sorted.end());
    double left = room - std::accumulate(lower.cbegin(), lower.cend(), 0.0);
    double level = 0;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const double others = double(sorted.size() - i);
        if (sorted[i] * others >= left) {
            level = std::max(0.0, left / others);
            break;
        }
        left -= sorted[i];
        level = sorted[i];
    }
    QVector<double> widths = lower;
    for (qsizetype i = 0; i < widths.size(); ++i)
        widths[i] += std::min(rises[i], level);
    return widths;
}

double sum(const QVector<double>& widths) {
    return std::accumulate(widths.cbegin(), widths.cend(), 0.0);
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

    if (!data)
        return fail(error, QStringLiteral("no rows to print"));
    QVector<GridColumn> printable;
    for (const GridColumn& c : columns) {
        if (c.width > 0)
            printable.append(c);
    }
    if (printable.isEmpty())
        return fail(error, QStringLiteral("no column to print"));

    // Each column is as wide as on screen and at least as wide as its contents, so that no cell
    // breaks a number, a code, a plate or a date. A grid wider than the page turns the page; if it is
    // still too wide, the columns give up what they have beyond their contents, then the text
    // shrinks (down to MinTextScale), then short texts with Chinese characters (titles, names) wrap
    // between them, and only then do the columns narrow in proportion.
    const TextMeasurer measurer;
    const QFont cellFont = t->fontOf(dataProto->object);
    const QFont titleFont = t->fontOf(titleProto->object);
    // The cell's padding and a little air, so that a text measured to fit still fits in the size it
    // is printed in.
    const double padding = 2 * dataProto->object.padding + AirMm;
    QVector<double> least, whole, preferred; // the tiers, padding included
    for (const GridColumn& c : std::as_const(printable)) {
        const ContentWidths content = contentWidths(measurer, c, *data, cellFont, titleFont);
        least.append(content.words + padding);
        whole.append(std::max(content.words, content.lines) + padding);
        preferred.append(std::max(c.width * MmPerPixel, whole.back()));
    }
    const double start = dataProto->object.rect.left();
    auto available = [&] {
        return t->page.size.width() - t->page.margins.left() - t->page.margins.right() - start;
    };
    if (sum(preferred) > available() && t->page.size.width() < t->page.size.height() && !t->page.endless) {
        const double oldWidth = t->page.size.width() - t->page.margins.left() - t->page.margins.right();
        const double delta = t->page.size.height() - t->page.size.width();
        t->page.size.transpose();
        widenFixedBands(*t, oldWidth, delta);
    }
    const double room = std::max(0.0, available());
    QVector<double> widths;
    double textScale = 1;
    if (sum(preferred) <= room) {
        widths = preferred;
    } else if (sum(whole) <= room) {
        widths = between(whole, preferred, room);
    } else {
        const double paddings = padding * double(whole.size());
        const double text = sum(whole) - paddings;
        textScale = text > 0 ? std::clamp((room - paddings) / text, MinTextScale, 1.0) : 1.0;
        const auto shrunk = [&](QVector<double> tier) {
            for (double& w : tier)
                w = (w - padding) * textScale + padding;
            return tier;
        };
        const QVector<double> wholeShrunk = shrunk(whole), leastShrunk = shrunk(least);
        if (sum(wholeShrunk) <= room) {
            widths = wholeShrunk;
        } else if (sum(leastShrunk) <= room) {
            widths = evenRise(leastShrunk, wholeShrunk, room);
        } else {
            widths = leastShrunk;
            const double wide = sum(widths);
            for (double& w : widths)
                w *= room / wide;
        }
    }
    auto scaled = [&](ReportObject o) {
        if (textScale < 1)
            o.fontSize = (o.fontSize > 0 ? o.fontSize : t->fontSize) * textScale;
        return o;
    };

    const QString dataSet = dataBand->dataSet;
    bool anyFooter = false;
    double x = start;
    for (qsizetype i = 0; i < printable.size(); ++i) {
        const GridColumn& c = printable.at(i);
        const double width = widths.at(i);
        const Qt::Alignment horizontal = c.alignment & Qt::AlignHorizontal_Mask;
        auto place = [&](const ReportObject& prototype) {
            ReportObject o = scaled(prototype);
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
