/*
 * Draws a horizontal header whose titles can have several levels. A column's TitleRole text is
 * split on '|' into one level per line, and each upper level is painted as a cell spanning the
 * neighbouring visible sections that share the same leading levels. Every section paints only its
 * own slice of such a span, clipped to its band, so the joined slices look like one cell.
 * setLevelCount sets how many lines tall the header is, and the levels are read again from the
 * model on every paint.
 */
#include "DBGridHeader.h"

#include "DataSetModel.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace grid {

DBGridHeader::DBGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

void DBGridHeader::setLevelCount(int levels) {
    // At least one line. An unchanged count does nothing; otherwise the layout learns that the
    // height changed and the header repaints.
    levels = std::max(levels, 1);
    if (m_levels == levels)
        return;
    m_levels = levels;
    updateGeometry();
    emit geometriesChanged();
    viewport()->update();
}

QSize DBGridHeader::sizeHint() const {
    // The same height for every header of a grid (its frozen part has one of its own), whatever
    // the sections hold.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    // A fixed sample text makes the height independent of what the captions hold.
    opt.text = QStringLiteral("Ag");
    const QSize cell = style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this);
    // Never less than a font line plus padding; three levels make the header three such lines
    // tall.
    const int line = std::max(cell.height(), fontMetrics().height() + 8);
    return QSize(QHeaderView::sizeHint().width(), line * m_levels);
}

QStringList DBGridHeader::levelsOf(int logicalIndex) const {
    if (!model())
        return {};
    return model()
        ->headerData(logicalIndex, Qt::Horizontal, DataSetModel::TitleRole)
        .toString()
        .split(QLatin1Char('|'));
}

QRect DBGridHeader::spanRect(int section, const QStringList& levels, int level, const QRect& rect) const {
    // A neighbour joins the span at `level` only when its title has more than level + 1 parts and
    // its first level + 1 parts match. For "A|B" and "A|C" at level 0 the prefix is ["A"], so both
    // sections join; a plain title "A" does not.
    const QStringList prefix = levels.mid(0, level + 1);
    auto shares = [&](int logical) {
        if (logical < 0 || isSectionHidden(logical))
            return false;
        const QStringList other = levelsOf(logical);
        return other.size() > level + 1 && other.mid(0, level + 1) == prefix;
    };
    int left = rect.left(), right = rect.right();
    // Walks left in visual order, skipping hidden sections, and stops at the first visible section
    // that does not share the prefix; the walk to the right below works the same way.
    for (int v = visualIndex(section) - 1; v >= 0; --v) {
        const int l = logicalIndex(v);
        if (isSectionHidden(l))
            continue;
        if (!shares(l))
            break;
        left = sectionViewportPosition(l);
    }
    for (int v = visualIndex(section) + 1; v < count(); ++v) {
        const int l = logicalIndex(v);
        if (isSectionHidden(l))
            continue;
        if (!shares(l))
            break;
        right = sectionViewportPosition(l) + sectionSize(l) - 1;
    }
    return QRect(QPoint(left, rect.top()), QPoint(right, rect.bottom()));
}

void DBGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const QStringList levels = levelsOf(logicalIndex);
    // A header with a single level, or a title without '|', is painted the ordinary way.
    if (m_levels <= 1 || levels.size() <= 1) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // Each level gets an equal share of the section's height.
    const int line = rect.height() / m_levels;
    // Upper levels: cells over the whole span, each section painting its slice of it.
    for (int level = 0; level < levels.size() - 1; ++level) {
        const QRect band(rect.left(), rect.top() + level * line, rect.width(), line);
        const QRect span = spanRect(logicalIndex, levels, level, band);
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = span;
        opt.section = logicalIndex;
        opt.text = levels[level];
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        opt.sortIndicator = QStyleOptionHeader::None;
        painter->save();
        // Every sharing section draws the same whole span but keeps only its own band, so the
        // frame and the centred text line up across the sections.
        painter->setClipRect(band);
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        painter->restore();
    }
    // The column's own caption fills the rest down to the bottom.
    const QRect own(QPoint(rect.left(), rect.top() + (levels.size() - 1) * line), rect.bottomRight());
    painter->save();
    painter->setClipRect(own);
    QHeaderView::paintSection(painter, own, logicalIndex);
    painter->restore();
}

} // namespace grid

#include "moc_DBGridHeader.cpp"
