/*
 * Collects the page's non-empty text items, sorts them into reading order and joins their texts
 * with newlines.
 */
#include "PreparedPage.h"

#include <algorithm>

namespace report {

QString PreparedPage::text() const {
    QVector<const PreparedItem*> texts;
    for (const PreparedItem& item : items) {
        if (item.kind == PreparedItem::Kind::Text && !item.lines.isEmpty())
            texts.append(&item);
    }
    // Tops within 0.01 mm count as the same row and are then ordered by left edge; stable_sort
    // keeps ties in their item order.
    std::stable_sort(texts.begin(), texts.end(), [](const PreparedItem* a, const PreparedItem* b) {
        if (qAbs(a->rect.top() - b->rect.top()) > 0.01)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const PreparedItem* item : texts)
        out.append(item->text());
    return out.join(QLatin1Char('\n'));
}

} // namespace report
