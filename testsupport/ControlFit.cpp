/*
 * Checks whether laid-out Qt widgets show what they hold: whether a line edit or a table column
 * fits a text without scrolling or an ellipsis, which row codes the table views of a window cut,
 * which boxes a layout squeezes or pushes past their area, and which controls a widget laid over
 * its parent hides. Each check reads the widgets with the sizes they have at the call. The checks
 * that return lists name each fault in one string, and the list is empty when there is none.
 * CutRowCodes measures each cell through the table-view ShowsWholeText.
 */
#include "ControlFit.h"

#include "RowCode.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTextEdit>

namespace testsupport {

bool ShowsWholeText(QLineEdit& box, const QString& text) {
    // Returns the cursor rectangle, in the box's coordinates, after the box has scrolled to show
    // the cursor at position.
    const auto cursor = [&box](int position) {
        box.setCursorPosition(position);
        box.grab(); // the box scrolls to its cursor as it paints
        return box.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    };
    box.setText(text);
    // A text wider than the box scrolls left when the cursor goes to its end, so the distance
    // between the two cursor centres falls short of the text's advance.
    const int start = cursor(0).center().x();
    const QRect end = cursor(int(text.size()));
    // The one pixel taken off the advance tolerates rounding, and the end cursor must also lie
    // inside the box.
    return end.center().x() - start >= box.fontMetrics().horizontalAdvance(text) - 1 &&
           end.right() <= box.width();
}

bool ShowsWholeText(QTableView& view, int column, const QString& text) {
    // As the view draws a cell, the grid line taken off its width, and the style the cell's text: in
    // the item's text rectangle less a margin each side, cut with an ellipsis when wider.
    QStyleOptionViewItem item;
    item.initFrom(view.viewport());
    const int gridLine = view.showGrid() ? 1 : 0;
    // The cell's rectangle starts at the origin with the default row height, since only its width
    // matters to the text room.
    item.rect = QRect(0, 0, view.columnWidth(column) - gridLine, view.verticalHeader()->defaultSectionSize());
    item.font = view.font();
    item.fontMetrics = QFontMetrics(view.font());
    item.text = text;
    item.features = QStyleOptionViewItem::HasDisplay;
    item.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    const QStyle* style = view.style();
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, &view);
    // Example: with a margin of 2 and a text room 100 pixels wide, a text up to 96 pixels wide
    // counts as whole.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    return item.fontMetrics.horizontalAdvance(text) <= room.width() - 2 * margin;
}

QStringList CutRowCodes(QWidget& window) {
    QStringList cut;
    for (QTableView* view : window.findChildren<QTableView*>()) {
        const QAbstractItemModel* model = view->model();
        // isHidden is true only for views hidden explicitly, so views on tab pages not in front
        // are still checked.
        if (!model || view->isHidden())
            continue;
        QString name = view->objectName();
        // A view without an object name takes that of its nearest named ancestor below the window,
        // or stays unnamed.
        for (const QWidget* w = view->parentWidget(); name.isEmpty() && w && w != &window;
             w = w->parentWidget())
            name = w->objectName();
        for (int c = 0; c < model->columnCount(); ++c) {
            // Hidden columns and columns of no width show nothing to cut.
            if (view->isColumnHidden(c) || view->columnWidth(c) <= 0)
                continue;
            for (int r = 0; r < model->rowCount(); ++r) {
                const QString text = model->index(r, c).data(Qt::DisplayRole).toString();
                // Only texts that grid::IsRowCode accepts are measured, and each cut cell adds one
                // line to the result.
                if (grid::IsRowCode(text) && !ShowsWholeText(*view, c, text))
                    cut << QStringLiteral("%1: %2.%3 shows %4 cut in %5 pixels")
                               .arg(window.windowTitle(), name,
                                    model->headerData(c, Qt::Horizontal).toString(), text)
                               .arg(view->columnWidth(c));
            }
        }
    }
    return cut;
}

QStringList SqueezedControls(QWidget& area) {
    QStringList squeezed;
    for (QWidget* w : area.findChildren<QWidget*>()) {
        // isVisibleTo judges visibility relative to area, so the check also works while area
        // itself is hidden.
        if (!w->isVisibleTo(&area))
            continue;
        const bool memo = qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w);
        // Line edits inside a drop-down list or a number box are left out, since their owner is
        // already checked.
        const bool box = qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                         (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget()) &&
                          !qobject_cast<QAbstractSpinBox*>(w->parentWidget()));
        if (!memo && !box)
            continue;
        const QString name =
            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        // The control's rectangle in area's coordinates, so nested controls are compared with
        // area's own edges.
        const QRect shown(w->mapTo(&area, QPoint(0, 0)), w->size());
        // A control reaching past the edges is reported only for that, and the height test runs
        // only on controls that fit.
        if (!area.rect().contains(shown))
            squeezed << name + QStringLiteral(" reaches past its area");
        else if (memo ? static_cast<QAbstractScrollArea*>(w)->viewport()->height() <
                            2 * w->fontMetrics().lineSpacing()
                      : w->height() < w->minimumSizeHint().height())
            squeezed << name + QStringLiteral(" is %1 pixels high").arg(w->height());
    }
    return squeezed;
}

QStringList ControlsUnder(QWidget& cover) {
    QStringList under;
    QWidget* parent = cover.parentWidget();
    // A widget without a parent has nothing under it.
    if (!parent)
        return under;
    const QRect covered = cover.geometry();
    // The search is recursive, so controls nested anywhere inside the parent are compared, each
    // mapped into the parent's coordinates.
    for (QWidget* w : parent->findChildren<QWidget*>()) {
        if (w == &cover || !w->isVisibleTo(parent) || w->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        QRect drawn;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty())
                continue;
            // A label covers only its text, aligned inside its contents, so a stamp over the empty
            // part of a wide label hides nothing.
            drawn = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                        label->fontMetrics().size(0, label->text()), label->contentsRect());
        } else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                   qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLineEdit*>(w) ||
                   qobject_cast<QAbstractScrollArea*>(w)) {
            drawn = w->rect();
        } else {
            // Other widgets, such as frames and containers, are not counted.
            continue;
        }
        if (QRect(w->mapTo(parent, drawn.topLeft()), drawn.size()).intersects(covered))
            under << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                : w->objectName());
    }
    return under;
}

} // namespace testsupport
