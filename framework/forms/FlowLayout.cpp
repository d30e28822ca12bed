/*
 * Lays items out left to right and wraps to a new row when the next item would pass the available
 * width. Arrange both measures and places: heightForWidth calls it without applying so parent
 * layouts learn the height needed at a width, and setGeometry calls it to set each item's
 * rectangle. Each entry pairs an owned layout item with its stretch. Every method that changes
 * entries calls invalidate, so the next layout pass recomputes the rows.
 */
#include "FlowLayout.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace {

// The sizeHint width is clamped between minimum and maximum. The upper bound is raised to the
// minimum when the maximum is smaller, which keeps std::clamp's precondition.
int PreferredWidth(const QLayoutItem* item) {
    return std::clamp(item->sizeHint().width(), item->minimumSize().width(),
                      std::max(item->minimumSize().width(), item->maximumSize().width()));
}

int HeightAt(const QLayoutItem* item, int width) {
    // An item whose height depends on its width, such as a word-wrapped label, is asked at the
    // width it actually gets.
    if (item->hasHeightForWidth())
        return item->heightForWidth(width);
    return item->sizeHint().height();
}

} // namespace

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {}

FlowLayout::~FlowLayout() {
    // Each item is taken out and deleted. Deleting a QWidgetItem leaves its widget alive.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::insertWidget(int index, QWidget* widget, int stretch) {
    // addChildWidget reparents the widget to the layout's parent widget.
    addChildWidget(widget);
    const int at = index < 0 || index > entries_.size() ? int(entries_.size()) : index;
    entries_.insert(at, {new QWidgetItem(widget), stretch});
    invalidate();
}

void FlowLayout::addStretch(int stretch) {
    // The spacer is expanding horizontally. Arrange gives it zero width of its own, so it grows
    // only by its stretch share.
    entries_.append({new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), stretch});
    invalidate();
}

void FlowLayout::setRowSpacing(int spacing) {
    rowSpacing_ = spacing;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item) {
    // Items added this way get no stretch.
    entries_.append({item, 0});
    invalidate();
}

int FlowLayout::count() const {
    return int(entries_.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < entries_.size() ? entries_[index].item : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= entries_.size())
        return nullptr;
    QLayoutItem* item = entries_.takeAt(index).item;
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const {
    return Qt::Horizontal;
}

bool FlowLayout::hasHeightForWidth() const {
    return true;
}

int FlowLayout::heightForWidth(int width) const {
    return Arrange(QRect(0, 0, width, 0), false);
}

int FlowLayout::HorizontalSpacing() const {
    // An explicitly set spacing wins; otherwise the style's metric is used, and 6 when there is no
    // parent widget.
    if (spacing() >= 0)
        return spacing();
    const QWidget* owner = parentWidget();
    return owner ? owner->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, owner) : 6;
}

QSize FlowLayout::minimumSize() const {
    // Any item may end up alone on a row, so the minimum is the widest single item and the tallest
    // one.
    int width = 0;
    int height = 0;
    for (const Entry& e : entries_) {
        if (e.item->isEmpty())
            continue;
        width = std::max(width, e.item->minimumSize().width());
        height = std::max(height, e.item->minimumSize().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize FlowLayout::sizeHint() const {
    // The hint assumes everything fits on one row; hidden items count neither for width nor for
    // gaps.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const Entry& e : entries_) {
        if (e.item->isEmpty())
            continue;
        width += PreferredWidth(e.item);
        height = std::max(height, e.item->sizeHint().height());
        ++shown;
    }
    width += std::max(0, shown - 1) * HorizontalSpacing();
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int FlowLayout::Arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    // Margins are removed first, and a negative width counts as 0.
    const int available = std::max(0, area.width());
    const int gap = HorizontalSpacing();

    // Rows of items that fit, each item at its preferred width.
    QList<QList<int>> rows;
    int used = 0;
    for (int i = 0; i < entries_.size(); ++i) {
        QLayoutItem* item = entries_[i].item;
        // Hidden controls are skipped. Spacers report themselves empty but are kept, because they
        // carry stretch.
        if (item->isEmpty() && !item->spacerItem())
            continue;
        // A stretch takes no width and no gap of its own.
        const int width = item->spacerItem() ? 0 : PreferredWidth(item) + (used > 0 ? gap : 0);
        // A new row starts only when the current row already holds something. An item wider than
        // the area therefore sits alone on its row instead of producing an empty one. Trace:
        // available 100, widths 60 and 50, gap 6: the second item needs 56, and 60 + 56 > 100, so
        // it wraps.
        if (rows.isEmpty() || (used > 0 && used + width > available)) {
            rows.append(QList<int>());
            used = 0;
        }
        // The first item of a row adds its width without a gap; later items add the gap-inclusive
        // width.
        used += item->spacerItem() || used > 0 ? width : PreferredWidth(item);
        rows.last().append(i);
    }

    int y = area.top();
    bool firstRow = true;
    for (const QList<int>& row : rows) {
        QList<int> widths;
        int total = 0;
        int stretches = 0;
        int controls = 0;
        for (const int i : row) {
            QLayoutItem* item = entries_[i].item;
            widths.append(item->spacerItem() ? 0 : PreferredWidth(item));
            total += widths.last();
            stretches += entries_[i].stretch;
            controls += item->spacerItem() ? 0 : 1;
        }
        // Gaps count only between controls; spacers add none.
        total += std::max(0, controls - 1) * gap;
        int spare = available - total;
        if (spare > 0 && stretches > 0) {
            // The spare width goes to the stretches, the last one taking what division leaves.
            int left = spare;
            for (int k = 0; k < row.size(); ++k) {
                const int stretch = entries_[row[k]].stretch;
                if (stretch <= 0)
                    continue;
                stretches -= stretch;
                // Trace: spare 90 with stretches 1 and 2. The first gets 90 * 1 / 3 = 30; the
                // second, now the last one, gets the remaining 60. Spare shrinks with each share,
                // so the rounding never loses pixels.
                const int share = stretches == 0 ? left : spare * stretch / (stretches + stretch);
                widths[k] += share;
                left -= share;
                spare -= share;
            }
        } else if (spare < 0) {
            // A row of one control wider than the area: it shrinks, not below its minimum.
            for (int k = 0; k < row.size() && spare < 0; ++k) {
                // Room can be negative when the preferred width is below the minimum; then the cut
                // is not positive and nothing changes.
                const int room = widths[k] - entries_[row[k]].item->minimumSize().width();
                const int cut = std::min(room, -spare);
                if (cut > 0) {
                    widths[k] -= cut;
                    spare += cut;
                }
            }
        }
        int rowHeight = 0;
        QList<int> heights;
        for (int k = 0; k < row.size(); ++k) {
            QLayoutItem* item = entries_[row[k]].item;
            // Heights are taken after the widths are final, so height-for-width items fit their
            // real width.
            heights.append(item->spacerItem() ? 0 : HeightAt(item, widths[k]));
            rowHeight = std::max(rowHeight, heights.last());
        }
        if (!firstRow)
            y += rowSpacing_;
        firstRow = false;
        if (apply) {
            int x = area.left();
            bool first = true;
            for (int k = 0; k < row.size(); ++k) {
                QLayoutItem* item = entries_[row[k]].item;
                if (!item->spacerItem()) {
                    x += first ? 0 : gap;
                    first = false;
                }
                // Each item is at least its minimum height but never taller than the row, and is
                // centred vertically in the row.
                const int height = std::min(rowHeight, std::max(heights[k], item->minimumSize().height()));
                item->setGeometry(QRect(x, y + (rowHeight - height) / 2, widths[k], height));
                x += widths[k];
            }
        }
        y += rowHeight;
    }
    // The height of rect plays no part, so heightForWidth can pass 0. Margins are added back so
    // the result is a whole layout height.
    return y - area.top() + contentsMargins().top() + contentsMargins().bottom();
}
