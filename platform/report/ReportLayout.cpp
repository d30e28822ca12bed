/*
 * Turns a template and its bound data sets into prepared pages. run() opens the first page, walks
 * each top-level data band through runData, emits the summary and closes the last page. runData
 * chooses a band's rows, filtered by master/detail fields, and emits group headers and footers
 * when group conditions change. It also recurses into detail bands. emitBand builds a band, starts
 * a new page when the band does not fit, and place() moves it down to the running y. The layout
 * also answers the evaluator's name, field and aggregate lookups, using each data set's current
 * row and the printed-row lists that Marks slice for totals.
 */
#include "ReportLayout.h"

#include "ValueFormatter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace report {

namespace {

// Tolerance for the fit and content-top comparisons in millimetres.
constexpr double Epsilon = 1e-6;
constexpr double ScreenDpi = 96; // pictures are sized as the screen shows them
constexpr int MaxWarnings = 200;

// At 96 dpi, 96 px is 25.4 mm, so a 100 px picture is about 26.46 mm.
double pixelsToMm(int px) {
    return px * 25.4 / ScreenDpi;
}

// Binary noise of summed amounts (0.1 + 0.2) is not printed.
double tidy(double v) {
    // A round trip through 15 significant digits: 0.1 + 0.2 = 0.30000000000000004 comes back as
    // 0.3.
    return QString::number(v, 'g', 15).toDouble();
}

// Accepts numbers and strings that parse as numbers after trimming. Invalid, null, NaN or infinite
// values and other types give false, so Sum and Avg skip them.
bool numeric(const QVariant& v, double& out) {
    if (!v.isValid() || v.isNull())
        return false;
    if (ValueFormatter::isNumber(v)) {
        out = v.toDouble();
        return std::isfinite(out);
    }
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        out = v.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(out);
    }
    return false;
}

} // namespace

ReportLayout::ReportLayout(Input input) : m_in(std::move(input)) {
    // The first top-level data band's data set is the scope for the title, page header, page
    // footer and summary. It is also the scope for data bands that have neither a data set nor a
    // parent.
    if (!m_in.report->data.empty())
        m_defaultDataSet = m_in.report->data.front().dataSet.toLower();
}

ReportLayout::~ReportLayout() = default;

// Every pass resets all state, so the same layout can run twice. totalPages is 0 on a first pass.
QVector<PreparedPage> ReportLayout::run(int totalPages) {
    m_pages.clear();
    m_page = {};
    m_pageOpen = false;
    m_pageNo = 0;
    m_totalPages = totalPages;
    m_current.clear();
    m_lineNo.clear();
    m_printed.clear();
    m_repeat.clear();

    const ReportTemplate& t = *m_in.report;
    newPage();
    for (const DataBand& data : t.data)
        runData(data, QString());
    if (t.summary) {
        // An empty Mark makes each data set's aggregate start at index 0 of its printed list, so
        // summary totals cover every printed row.
        const Mark all; // every row printed in the report
        emitBand(*t.summary, {m_defaultDataSet, &all});
    }
    finishPage();
    return std::move(m_pages);
}

// A Mark records how many rows of each data set had been printed so far. An aggregate given that
// mark counts only rows printed after it.
ReportLayout::Mark ReportLayout::mark() const {
    Mark m;
    for (auto it = m_printed.cbegin(); it != m_printed.cend(); ++it)
        m.insert(it.key(), it.value().size());
    return m;
}

void ReportLayout::runData(const DataBand& data, const QString& parentDataSet) {
    const QString ds = data.dataSet.toLower();
    // The scope falls back from the band's own data set to its parent's, then to the default.
    const QString scopeSet =
        !ds.isEmpty() ? ds : (!parentDataSet.isEmpty() ? parentDataSet : m_defaultDataSet);
    QVector<int> rows;
    // A band without a data set prints exactly once.
    if (ds.isEmpty()) {
        rows.append(0);
    } else {
        const auto source = m_in.sources.value(ds);
        if (!source) {
            warn(QStringLiteral("data set %1 is not bound").arg(data.dataSet));
            return;
        }
        const auto parent = m_in.sources.value(parentDataSet);
        // The parent's current row supplies the master values; row 0 is used when the parent has
        // none recorded.
        const int parentRow = m_current.value(parentDataSet, 0);
        QVector<QString> masterValues;
        QStringList detailFields;
        if (!data.masterFields.isEmpty()) {
            // Master and detail fields pair up by index. If either side fails to resolve a field,
            // including when there is no parent source, the band warns and prints nothing.
            for (qsizetype i = 0; i < data.masterFields.size(); ++i) {
                const QString mf = parent ? parent->resolveField(data.masterFields.at(i)) : QString();
                const QString df = source->resolveField(data.detailFields.at(i));
                if (mf.isEmpty() || df.isEmpty()) {
                    warn(QStringLiteral("master-fields/detail-fields of %1 name unknown fields")
                             .arg(data.dataSet));
                    return;
                }
                masterValues.append(ValueFormatter::plain(parent->value(parentRow, mf)));
                detailFields.append(df);
            }
        }
        const int count = source->rowCount();
        // A row matches when every detail value equals its master value as plain text, so master
        // id 7 matches detail rows whose key prints as "7".
        for (int r = 0; r < count; ++r) {
            bool match = true;
            for (qsizetype i = 0; i < detailFields.size() && match; ++i)
                match = ValueFormatter::plain(source->value(r, detailFields.at(i))) == masterValues.at(i);
            if (match)
                rows.append(r);
        }
    }
    if (rows.isEmpty())
        return;

    // m_current is the row index that field lookups read. m_lineNo is the 1-based position among
    // the matched rows, which [Line] prints.
    auto setRow = [&](qsizetype i) {
        if (!ds.isEmpty()) {
            m_current.insert(ds, rows.at(i));
            m_lineNo.insert(ds, int(i) + 1);
        }
    };
    // Measures the current data row without placing it, and restores m_scope because build
    // overwrites it. Headers pass this height as reserve so they break to a new page together with
    // their first row.
    auto rowHeight = [&] {
        const Scope saved = m_scope;
        const double h = data.rows.visible ? build(data.rows, {scopeSet, nullptr}).height : 0;
        m_scope = saved;
        return h;
    };

    // Rows printed before this band are left out of its footer's aggregates.
    const Mark blockMark = mark();
    setRow(0);
    if (data.header) {
        emitBand(*data.header, {scopeSet, nullptr}, rowHeight());
        if (data.header->repeat)
            m_repeat.append({&*data.header, scopeSet});
    }

    const qsizetype levels = qsizetype(data.groups.size());
    QStringList keys(levels);
    QVector<Mark> groupMarks(levels);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        setRow(i);
        QStringList now(levels);
        m_scope = {scopeSet, nullptr};
        // Group keys are evaluated in this band's scope at the current row.
        for (qsizetype g = 0; g < levels; ++g)
            now[g] = m_eval.evaluate(data.groups[size_t(g)].condition, *this);
        // changed is the outermost level whose key differs from the previous row, and equals
        // levels when none differ. The first row opens every group because changed stays 0.
        qsizetype changed = 0;
        if (i > 0) {
            changed = levels;
            for (qsizetype g = 0; g < levels; ++g) {
                if (now.at(g) != keys.at(g)) {
                    changed = g;
                    break;
                }
            }
            if (changed < levels) {
                setRow(i - 1); // a group footer shows its group's last row
                // Footers close from the innermost level out to the changed one, and each
                // aggregates rows since its own header's mark. With 2 levels and a change in the
                // outer key, footer 1 prints, then footer 0.
                for (qsizetype g = levels - 1; g >= changed; --g) {
                    if (const auto& footer = data.groups[size_t(g)].footer)
                        emitBand(*footer, {scopeSet, &groupMarks[g]});
                }
                setRow(i);
            }
        }
        // Headers reopen from the changed level inward and take a fresh key and mark.
        for (qsizetype g = changed; g < levels; ++g) {
            keys[g] = now.at(g);
            groupMarks[g] = mark();
            if (const auto& header = data.groups[size_t(g)].header)
                emitBand(*header, {scopeSet, nullptr}, rowHeight());
        }
        const int row = rows.at(i);
        // The row is recorded as printed only after any page break. newPage has already taken
        // m_pageMark by then, so the page footer counts the row on the page it lands on.
        emitBand(data.rows, {scopeSet, nullptr}, 0, [&] {
            if (!ds.isEmpty())
                m_printed[ds].append(row);
        });
        for (const DataBand& detail : data.details) {
            // Each detail band recurses with this band's scope as its parent. setRow then restores
            // this band's row and line number in case the detail band changed them.
            runData(detail, scopeSet);
            setRow(i);
        }
    }
    // The closing group footers and the footer are evaluated against the last row.
    setRow(rows.size() - 1);
    for (qsizetype g = levels - 1; g >= 0; --g) {
        if (const auto& footer = data.groups[size_t(g)].footer)
            emitBand(*footer, {scopeSet, &groupMarks[g]});
    }
    if (data.header && data.header->repeat)
        m_repeat.removeLast();
    if (data.footer)
        emitBand(*data.footer, {scopeSet, &blockMark});
}

void ReportLayout::emitBand(const ReportBand& band, const Scope& scope, double reserve,
                            const std::function<void()>& beforePlace) {
    if (!band.visible)
        return;
    Built built = build(band, scope);
    // The band fits when it, plus any reserved height for the following row, ends at or above the
    // body bottom.
    const bool fits = m_y + built.height + reserve <= m_bottom + Epsilon;
    // A new page starts only when the band does not fit, the page is not emitting its own headers,
    // and the page body already holds something. A band too tall for an empty page is placed
    // anyway instead of breaking again and again.
    if (!fits && !m_startingPage && m_y > m_contentTop + Epsilon) {
        newPage();
        built = build(band, scope); // [Page] and friends changed
    }
    if (beforePlace)
        beforePlace();
    place(built);
}

// Built items are positioned relative to the band top. place() shifts every rectangle and line
// down by m_y and then advances m_y by the band's built height.
void ReportLayout::place(Built& built) {
    for (PreparedItem& item : built.items) {
        item.rect.translate(0, m_y);
        item.textRect.translate(0, m_y);
        item.imageRect.translate(0, m_y);
        item.line.translate(0, m_y);
        m_page.items.append(std::move(item));
    }
    m_y += built.height;
}

void ReportLayout::newPage() {
    if (m_pageOpen)
        finishPage();
    const ReportTemplate& t = *m_in.report;
    m_page = {};
    m_page.size = t.page.size;
    m_pageOpen = true;
    ++m_pageNo;
    m_y = t.page.margins.top();
    m_contentTop = m_y;
    const double footer = t.pageFooter && t.pageFooter->visible ? t.pageFooter->height : 0;
    // An endless page never breaks, and its height is fixed when it finishes. Otherwise the body
    // ends above both the bottom margin and the visible page footer's design height.
    m_bottom = t.page.endless ? std::numeric_limits<double>::max()
                              : t.page.size.height() - t.page.margins.bottom() - footer;
    // Lets the page footer aggregate only the rows placed on this page.
    m_pageMark = mark();

    // Headers always go on the page they open, however tall.
    m_startingPage = true;
    double titleHeight = 0;
    // The report title appears only on page 1, above the page header and the repeated headers.
    if (m_pageNo == 1 && t.title) {
        emitBand(*t.title, {m_defaultDataSet, nullptr});
        titleHeight = m_y - m_contentTop;
    }
    if (t.pageHeader)
        emitBand(*t.pageHeader, {m_defaultDataSet, nullptr});
    const QVector<Repeat> repeat = m_repeat;
    for (const Repeat& r : repeat)
        emitBand(*r.band, {r.dataSet, nullptr});
    m_startingPage = false;
    // A band that does not fit below the title may still fit on a page without one.
    m_contentTop = m_y - titleHeight;
}

void ReportLayout::finishPage() {
    const ReportTemplate& t = *m_in.report;
    double end = m_y;
    if (t.pageFooter && t.pageFooter->visible) {
        const Mark pageRows = m_pageMark;
        Built built = build(*t.pageFooter, {m_defaultDataSet, &pageRows});
        if (!t.page.endless)
            m_y = t.page.size.height() - t.page.margins.bottom() - built.height;
        place(built);
        end = m_y;
    }
    if (t.page.endless)
        m_page.size.setHeight(end + t.page.margins.bottom());
    m_pages.append(std::move(m_page));
    m_page = {};
    m_pageOpen = false;
}

QFont ReportLayout::fontOf(const ReportObject& o) {
    // Fonts are cached by object address, so each object's font is resolved through the template
    // once per layout.
    auto it = m_fonts.find(&o);
    if (it == m_fonts.end())
        it = m_fonts.insert(&o, m_in.report->fontOf(o));
    return it.value();
}

// Relative paths are tried beside the template's folder first, then beside the program. The
// result, even a null image, is cached under the path as given, so a missing file is not looked up
// again.
QImage ReportLayout::image(const QString& path) {
    if (path.trimmed().isEmpty())
        return {};
    auto it = m_images.find(path);
    if (it != m_images.end())
        return it.value();
    QString file = path.trimmed();
    if (QFileInfo(file).isRelative()) {
        const QString besideTemplate = QDir(m_in.baseDir).filePath(file);
        file = QFileInfo::exists(besideTemplate)
                   ? besideTemplate
                   : QDir(QCoreApplication::applicationDirPath()).filePath(file);
    }
    QImage img;
    if (QFileInfo(file).isFile())
        img.load(file);
    m_images.insert(path, img);
    return img;
}

void ReportLayout::pictureItem(const ReportObject& o, const QRectF& box, PreparedItem& item) {
    // The file name is itself an expression, evaluated in the current scope.
    const QString path = m_eval.evaluate(o.file, *this);
    const QImage img = image(path);
    if (img.isNull())
        return; // a missing picture leaves its box empty
    item.image = img;
    const double w = pixelsToMm(img.width());
    const double h = pixelsToMm(img.height());
    QSizeF size(w, h);
    switch (o.scale) {
    // For example, a 200×100 mm picture in a 100×100 box has aspect 0.5 against 1. The box is
    // narrower than the picture, so the picture becomes 100×50.
    case ReportObject::Scale::Shrink: {
        // Keep the picture's size unless it does not fit, then scale it down with its proportions.
        const double aspect = h / w;
        const double boxAspect = box.width() > 0 ? box.height() / box.width() : 0;
        // A picture relatively taller than its box is limited by the box height; a wider one is
        // limited by its width.
        if (aspect > boxAspect + 1e-9) {
            if (box.height() < h)
                size = QSizeF(box.height() / aspect, box.height());
        } else if (std::fabs(aspect - boxAspect) <= 1e-9) {
            if (box.height() < h)
                size = box.size();
        } else if (box.width() < w) {
            size = QSizeF(box.width(), box.width() * aspect);
        }
        break;
    }
    case ReportObject::Scale::Fit: {
        // Fit scales up or down by the smaller of the two ratios, keeping the proportions.
        const double s = std::min(box.width() / w, box.height() / h);
        size = QSizeF(w * s, h * s);
        break;
    }
    case ReportObject::Scale::Fill:
        // Fill stretches the picture to the box and ignores its proportions.
        size = box.size();
        break;
    case ReportObject::Scale::None:
        break;
    }
    QPointF at = box.topLeft();
    if (o.center)
        at += QPointF((box.width() - size.width()) / 2, (box.height() - size.height()) / 2);
    item.imageRect = QRectF(at, size);
}

ReportLayout::Built ReportLayout::build(const ReportBand& band, const Scope& scope) {
    m_scope = scope;
    Built out;
    // The band starts at its design height and only grows.
    out.height = band.height;
    const double left = m_in.report->page.margins.left();

    struct Pending {
        const ReportObject* object;
        TextMeasurer::Result text;
        double height;
    };
    QVector<Pending> pending;
    pending.reserve(band.objects.size());
    for (const ReportObject& o : band.objects) {
        if (!o.visible)
            continue;
        Pending p{&o, {}, o.rect.height()};
        if (o.kind == ReportObject::Kind::Text) {
            // Text with expressions is evaluated in the current scope using the object's format;
            // other text prints verbatim.
            const QString text = o.expressions ? m_eval.evaluate(o.text, *this, o.format) : o.text;
            p.text = m_measurer.fit(text, fontOf(o), o.rect.width() - 2 * o.padding, o.wordWrap);
            // Stretching text grows to its measured height plus padding and can make the band
            // taller. An object at 5 mm whose text needs 12 mm with 1 mm padding makes the band at
            // least 19 mm.
            if (o.stretch != ReportObject::Stretch::None) {
                p.height = std::max(p.height, p.text.height + 2 * o.padding);
                out.height = std::max(out.height, o.rect.top() + p.height);
            }
        }
        pending.append(std::move(p));
    }

    for (Pending& p : pending) {
        const ReportObject& o = *p.object;
        // Band-stretch objects then reach the band's final bottom: a 19 mm band and an object at 5
        // mm give a height of 14 mm.
        if (o.stretch == ReportObject::Stretch::Band)
            p.height = std::max(p.height, out.height - o.rect.top());
        PreparedItem item;
        item.name = o.name;
        item.frameSides = o.frameSides;
        item.frameWidth = o.frameWidth;
        item.frameColor = o.frameColor;
        item.fill = o.fill;
        item.color = o.color;
        switch (o.kind) {
        case ReportObject::Kind::Line:
            item.kind = PreparedItem::Kind::Line;
            // Objects are designed relative to the left margin, and adding it gives page x.
            // Vertical positions stay relative to the band until place().
            item.line = o.line.translated(left, 0);
            item.lineWidth = o.lineWidth;
            break;
        case ReportObject::Kind::Picture:
            item.kind = PreparedItem::Kind::Picture;
            item.rect = QRectF(o.rect.left() + left, o.rect.top(), o.rect.width(), p.height);
            pictureItem(o, item.rect, item);
            break;
        case ReportObject::Kind::Text: {
            item.kind = PreparedItem::Kind::Text;
            item.rect = QRectF(o.rect.left() + left, o.rect.top(), o.rect.width(), p.height);
            // With no measured lines, the object's own font is kept.
            item.font = p.text.lines.isEmpty() ? fontOf(o) : p.text.font;
            item.alignment = o.alignment;
            const QRectF inner = item.rect.adjusted(o.padding, o.padding, -o.padding, -o.padding);
            double top = inner.top();
            // Vertical alignment applies only when the text is shorter than the inner box; taller
            // text starts at the inner top.
            if (p.text.height < inner.height()) {
                if (o.alignment & Qt::AlignVCenter)
                    top += (inner.height() - p.text.height) / 2;
                else if (o.alignment & Qt::AlignBottom)
                    top += inner.height() - p.text.height;
            }
            item.textRect = QRectF(inner.left(), top, inner.width(), p.text.height);
            for (const TextMeasurer::Line& line : std::as_const(p.text.lines)) {
                item.lines.append(line.text);
                item.lineHeights.append(line.height);
            }
            break;
        }
        }
        out.items.append(std::move(item));
    }
    return out;
}

// Built-in names are checked first, then fields of the scope's data set at its current row, then
// variables. nullopt means the name is unknown.
std::optional<QVariant> ReportLayout::name(const QString& name) {
    const QString key = name.toLower();
    if (key == QLatin1String("page") || key == QLatin1String("page#"))
        return m_pageNo;
    if (key == QLatin1String("totalpages") || key == QLatin1String("totalpages#"))
        return m_totalPages > 0 ? m_totalPages : m_pageNo;
    if (key == QLatin1String("date"))
        return m_in.now.date();
    if (key == QLatin1String("time"))
        return m_in.now.time();
    if (key == QLatin1String("line") || key == QLatin1String("line#"))
        return m_lineNo.value(m_scope.dataSet, 1);
    if (!m_scope.dataSet.isEmpty()) {
        if (const auto source = m_in.sources.value(m_scope.dataSet)) {
            const QString f = source->resolveField(name);
            if (!f.isEmpty())
                return source->value(m_current.value(m_scope.dataSet, 0), f);
        }
    }
    const auto v = m_in.variables.constFind(key);
    if (v != m_in.variables.cend())
        return v.value();
    return std::nullopt;
}

// Reads the named data set at its current row, which is row 0 before any row has been set.
std::optional<QVariant> ReportLayout::field(const QString& dataSet, const QString& field) {
    const QString key = dataSet.toLower();
    const auto source = m_in.sources.value(key);
    if (!source)
        return std::nullopt;
    const QString f = source->resolveField(field);
    if (f.isEmpty())
        return std::nullopt;
    return source->value(m_current.value(key, 0), f);
}

std::optional<QVariant> ReportLayout::aggregate(AggregateFunction function, const QString& dataSet,
                                                const QString& field) {
    const QString key = dataSet.toLower();
    const auto source = m_in.sources.value(key);
    if (!source)
        return std::nullopt;
    QString f;
    if (!field.isEmpty()) {
        f = source->resolveField(field);
        if (f.isEmpty())
            return std::nullopt;
    }

    // With a mark, the rows are those printed since the mark. Without one, as in ordinary bands,
    // every row of the source is used.
    QVector<int> rows;
    if (m_scope.rows) {
        const QVector<int> printed = m_printed.value(key);
        for (qsizetype i = m_scope.rows->value(key, 0); i < printed.size(); ++i)
            rows.append(printed.at(i));
    } else {
        const int count = source->rowCount();
        rows.reserve(count);
        for (int r = 0; r < count; ++r)
            rows.append(r);
    }

    if (function == AggregateFunction::Count) {
        // Count without a field counts rows; with a field it counts the non-null values.
        if (f.isEmpty())
            return int(rows.size());
        int n = 0;
        for (int r : std::as_const(rows)) {
            const QVariant v = source->value(r, f);
            if (v.isValid() && !v.isNull())
                ++n;
        }
        return n;
    }
    // With no numeric values, Sum gives 0 and Avg gives an invalid QVariant.
    if (function == AggregateFunction::Sum || function == AggregateFunction::Avg) {
        double sum = 0;
        int n = 0;
        for (int r : std::as_const(rows)) {
            double d = 0;
            if (numeric(source->value(r, f), d)) {
                sum += d;
                ++n;
            }
        }
        if (function == AggregateFunction::Sum)
            return tidy(sum);
        return n > 0 ? QVariant(tidy(sum / n)) : QVariant();
    }
    // Min and Max skip null values. Two numeric values, including numeric strings, compare as
    // numbers, so "10" beats "9". Other pairs use QVariant::compare, and unordered pairs count as
    // equal.
    QVariant best;
    for (int r : std::as_const(rows)) {
        const QVariant v = source->value(r, f);
        if (!v.isValid() || v.isNull())
            continue;
        if (!best.isValid()) {
            best = v;
            continue;
        }
        double a = 0, b = 0;
        int cmp = 0;
        if (numeric(v, a) && numeric(best, b))
            cmp = a < b ? -1 : (a > b ? 1 : 0);
        else {
            const QPartialOrdering order = QVariant::compare(v, best);
            cmp = order == QPartialOrdering::Less ? -1 : (order == QPartialOrdering::Greater ? 1 : 0);
        }
        if ((function == AggregateFunction::Min && cmp < 0) ||
            (function == AggregateFunction::Max && cmp > 0))
            best = v;
    }
    return best;
}

void ReportLayout::warn(const QString& message) {
    // Duplicate messages are dropped, and at most 200 are kept.
    if (m_warnings.size() < MaxWarnings && !m_warnings.contains(message))
        m_warnings.append(message);
}

} // namespace report
