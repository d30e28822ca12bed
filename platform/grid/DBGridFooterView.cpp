/*
 * Paints the footer rows of a grid column by column, asking the grid for each column's span and
 * clip on screen and for each footer cell's text, so the footer stays lined up under the grid's
 * columns as they scroll sideways. Its height is one text line plus padding for each footer row of
 * the grid.
 */
#include "DBGridFooterView.h"

#include "DBGrid.h"
#include "DBGridColumns.h"

#include <QPainter>

namespace grid {

DBGridFooterView::DBGridFooterView(DBGrid* grid) : QWidget(grid), m_grid(grid) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAutoFillBackground(false);
}

int DBGridFooterView::rowHeight() const {
    return fontMetrics().height() + 8;
}

QSize DBGridFooterView::sizeHint() const {
    // One pixel more for the separating line drawn along the top; a negative footer row count
    // gives zero rows.
    return QSize(100, rowHeight() * std::max(m_grid->footerRowCount(), 0) + 1);
}

void DBGridFooterView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Button));
    const QColor line = pal.color(QPalette::Mid);
    const int h = rowHeight();
    p.setPen(line);
    p.drawLine(0, 0, width() - 1, 0);
    const DBGridColumns* columns = m_grid->columns();
    for (int c = 0; c < columns->count(); ++c) {
        QRect clip;
        // A column that is not on screen gives an empty span and is skipped; the clip is the part
        // of the span that may be painted.
        const QRect span = m_grid->columnSpan(c, &clip);
        if (span.isEmpty())
            continue;
        // columnSpan answers in the grid's coordinates; this offset moves spans into the footer's
        // own.
        const QPoint offset = mapFrom(m_grid, QPoint(0, 0));
        const int left = span.left() + offset.x();
        const int right = span.right() + offset.x();
        p.save();
        p.setClipRect(QRect(clip.left() + offset.x(), 0, clip.width(), height()));
        for (int r = 0; r < m_grid->footerRowCount(); ++r) {
            // Row r starts one pixel below the top line: with h = 22, row 1 spans y 23 to 44.
            const QRect cell(QPoint(left, 1 + r * h), QPoint(right, r * h + h));
            p.setPen(line);
            p.drawLine(cell.topRight(), cell.bottomRight());
            p.drawLine(cell.bottomLeft(), cell.bottomRight());
            const DBGridFooter footer = columns->at(c)->footer(r);
            const QString text = m_grid->footerText(r, c);
            // The cell's lines are drawn before this check, so a footer cell without text still
            // keeps its borders.
            if (text.isEmpty())
                continue;
            // A footer with no alignment of its own takes the column's.
            const Qt::Alignment align = footer.alignment ? footer.alignment : columns->at(c)->alignment();
            const QRect textRect = cell.adjusted(3, 0, -4, 0);
            p.setPen(pal.color(QPalette::ButtonText));
            p.drawText(textRect, int(align | Qt::AlignVCenter),
                       fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
        }
        p.restore();
    }
}

} // namespace grid

#include "moc_DBGridFooterView.cpp"
