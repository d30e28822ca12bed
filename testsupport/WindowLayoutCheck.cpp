/*
 * Checks laid-out Qt windows for what hides controls or their values. LayoutFaults walks the
 * widget tree through Collect, looking at layouts and whether each visible child is placed.
 * FitFaults measures geometry through CollectFit, which compares each child with its parent and
 * its siblings and asks CutValue whether a control's box is smaller than its value. Both first
 * show the window and flush posted layout requests so geometry is current. CheckDialogsAsTheyShow
 * installs an application event filter and a message handler that turn these findings, and modal
 * windows shown inside a transaction, into failures of the running test.
 */
#include "WindowLayoutCheck.h"

#include "TransactionBoxCheck.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTextBrowser>
#include <QTextEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

// Unnamed objects fall back to their class name so every message has a label; a null object gives
// a placeholder.
QString NameOf(const QObject* o) {
    if (!o)
        return QStringLiteral("(none)");
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

// Searches nested layouts depth first; only items that hold a widget can match, so spacers and
// empty slots never do.
bool Places(const QLayout* layout, const QWidget* widget) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (!item)
            continue;
        if (item->widget() == widget)
            return true;
        if (const QLayout* inner = item->layout(); inner && Places(inner, widget))
            return true;
    }
    return false;
}

// Recurses over the whole tree under root, reporting each fault with the name of the child's own
// parent; root only decides what counts as visible.
void Collect(const QWidget& root, const QWidget& widget, QStringList& faults) {
    for (const QObject* child : widget.children()) {
        if (const auto* layout = qobject_cast<const QLayout*>(child)) {
            // A layout child that is not the widget's own layout is one Qt refused to install, and
            // the widgets meant for it stay unplaced.
            if (layout != widget.layout())
                faults << QStringLiteral("%1 was given a second layout").arg(NameOf(&widget));
            continue;
        }
        const auto* control = qobject_cast<const QWidget*>(child);
        // Separate windows are not judged as part of this one, and a widget hidden itself or
        // through an ancestor below root is skipped.
        if (!control || control->isWindow() || !control->isVisibleTo(&root))
            continue;
        // Only a parent with a layout is judged, and the size check runs only for children its
        // layout places.
        if (const QLayout* own = widget.layout()) {
            if (!Places(own, control))
                faults << QStringLiteral("%1 lies outside the layout of %2")
                              .arg(NameOf(control), NameOf(&widget));
            else if (control->width() <= 0 || control->height() <= 0)
                faults << QStringLiteral("%1 in %2 has no size (%3 x %4)")
                              .arg(NameOf(control), NameOf(&widget))
                              .arg(control->width())
                              .arg(control->height());
        }
        // Every visible child is descended into, placed or not, so faults deeper down are found
        // even under a flagged parent.
        Collect(root, *control, faults);
    }
}

// Fit: what a control needs to show its value, compared with what its box gives it. One pixel is
// let pass everywhere: rounding of fonts and frames.
constexpr int kSlack = 1;

// Labels a widget in messages: its object name unless empty or one of Qt's own 'qt_' names, else
// its class plus up to 30 characters of label or button text, then its position in root's
// coordinates and its size. For example, an unnamed QPushButton "OK" at 10,20 sized 80x24 gives
// QPushButton "OK" [10,20 80x24].
QString Describe(const QWidget& root, const QWidget* w) {
    QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) {
        name = QString::fromLatin1(w->metaObject()->className());
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            text = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            text = button->text();
        if (!text.isEmpty())
            name += QStringLiteral(" \"%1\"").arg(text.left(30));
    }
    const QPoint at = w->mapTo(&root, QPoint(0, 0));
    return QStringLiteral("%1 [%2,%3 %4x%5]")
        .arg(name)
        .arg(at.x())
        .arg(at.y())
        .arg(w->width())
        .arg(w->height());
}

// Controls show a value and are not looked into; the rest hold controls.
bool IsControl(const QWidget* w) {
    // A QScrollArea holds controls and is looked into, while other scroll areas such as text edits
    // count as controls; the grid class is matched by its class name through the meta-object.
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QScrollArea*>(w)) ||
           w->inherits("grid::DBGrid");
}

// Width left for text inside a line edit: the style's contents rectangle, less the edit's own left
// and right text margins and a further 2 * 2 pixels.
int LineEditTextRoom(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    // The frame width is set in the option before subElementRect is asked, so the rectangle
    // reflects the frame the edit draws; a frameless edit gets 0.
    option.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins text = edit->textMargins();
    return contents.width() - text.left() - text.right() - 2 * 2;
}

// Why the control's box cuts what it shows; empty when it does not.
QString CutValue(const QWidget* w) {
    // Branches are tried in order and the first that matches decides, so check boxes and radio
    // buttons are handled before the general button branch.
    const QSize hint = w->minimumSizeHint();
    const QSize size = w->size();
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        // An empty label, or one showing a pixmap, has no text to cut.
        if (label->text().isEmpty() || (label->pixmap().isNull() == false))
            return {};
        if (label->wordWrap()) {
            // Wrapped text is measured at the label's current width. For example, text needing
            // three lines of 16 pixels gives need 48, and a label 40 high is reported because 40 +
            // 1 < 48.
            const int need = label->heightForWidth(size.width());
            return size.height() + kSlack < need
                       ? QStringLiteral("its text needs %1 pixels of height").arg(need)
                       : QString();
        }
        // An unwrapped label's minimum size hint covers its whole text, so a narrower label clips
        // it.
        if (size.width() + kSlack < hint.width())
            return QStringLiteral("its text needs %1 pixels of width").arg(hint.width());
        if (size.height() + kSlack < label->fontMetrics().height())
            return QStringLiteral("its text needs %1 pixels of height").arg(label->fontMetrics().height());
        return {};
    }
    // The check pointer is used only in the condition; the hint of either kind includes indicator
    // and caption, so only width is compared.
    if (const auto* check = qobject_cast<const QCheckBox*>(w);
        check || qobject_cast<const QRadioButton*>(w)) {
        if (size.width() + kSlack < hint.width())
            return QStringLiteral("its caption needs %1 pixels of width").arg(hint.width());
        return {};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        if (button->text().isEmpty())
            return {};
        QString text = button->text();
        text.remove(QLatin1Char('&'));
        // Mnemonic ampersands are removed before measuring. For example, a 60-pixel caption with a
        // 16-pixel icon needs 60 + 4 + 16 + 4 = 84, and a button 80 wide is reported.
        int need = button->fontMetrics().horizontalAdvance(text) + 4;
        if (!button->icon().isNull())
            need += button->iconSize().width() + 4;
        if (size.width() + kSlack < need)
            return QStringLiteral("its caption needs %1 pixels of width").arg(need);
        return {};
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        const int lineHeight = edit->fontMetrics().height();
        // Height is compared with the smaller of the hint and one text line plus 4, so a hint
        // taller than one line is not demanded.
        if (size.height() + kSlack < qMin(hint.height(), lineHeight + 4))
            return QStringLiteral("%1 pixels high, its text needs %2").arg(size.height()).arg(hint.height());
        // No text is measured unless the echo mode is Normal; an empty edit is measured by its
        // placeholder.
        const QString shown = edit->echoMode() != QLineEdit::Normal ? QString()
                              : edit->text().isEmpty()              ? edit->placeholderText()
                                                                    : edit->text();
        const int need = edit->fontMetrics().horizontalAdvance(shown);
        if (!shown.isEmpty() && LineEditTextRoom(edit) + kSlack < need)
            return QStringLiteral("\"%1\" needs %2 pixels, the box shows %3")
                .arg(shown)
                .arg(need)
                .arg(LineEditTextRoom(edit));
        // An empty box for typing in that its layout gave less than it asks for cuts what is typed.
        const int wanted = edit->sizeHint().width();
        // Reported only for an empty, editable edit whose maximum width allows its size hint, so
        // read-only edits and edits capped below their hint pass.
        if (edit->text().isEmpty() && !edit->isReadOnly() && size.width() + kSlack < wanted &&
            edit->maximumWidth() >= wanted)
            return QStringLiteral("squeezed to %1 pixels, it asks for %2").arg(size.width()).arg(wanted);
        return {};
    }
    if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) {
        // Width and height must each reach the minimum size hint, with one pixel of slack.
        if (size.width() + kSlack < hint.width() || size.height() + kSlack < hint.height())
            return QStringLiteral("%1x%2, its entries need %3x%4")
                .arg(size.width())
                .arg(size.height())
                .arg(hint.width())
                .arg(hint.height());
        return {};
    }
    // A page that fits does not return here: it falls on to the multi-line check below.
    if (const auto* page = qobject_cast<const QTextBrowser*>(w)) {
        // A page lays itself out to its box's width: one that needs a horizontal scroll bar has
        // something wider than the box.
        if (const int over = page->horizontalScrollBar()->maximum(); over > kSlack)
            return QStringLiteral("its page is %1 pixels wider than the box").arg(over);
    }
    if (qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)) {
        // The cast holds because both QTextEdit and QPlainTextEdit derive from
        // QAbstractScrollArea; the viewport is measured, so frames and scroll bars count against
        // the room.
        const auto* area = static_cast<const QAbstractScrollArea*>(w);
        // For example, a line spacing of 17 needs 34 pixels, and a viewport 30 high is reported;
        // this check allows no slack.
        const int need = 2 * w->fontMetrics().lineSpacing();
        if (area->viewport()->height() < need)
            return QStringLiteral("room for less than two lines (%1 pixels, two need %2)")
                .arg(area->viewport()->height())
                .arg(need);
        return {};
    }
    // Every other scroll area, and the grid class, must reach its minimum size hint in both
    // directions.
    if (qobject_cast<const QAbstractScrollArea*>(w) || w->inherits("grid::DBGrid")) {
        if (size.height() + kSlack < hint.height() || size.width() + kSlack < hint.width())
            return QStringLiteral("%1x%2, it needs %3x%4")
                .arg(size.width())
                .arg(size.height())
                .arg(hint.width())
                .arg(hint.height());
        return {};
    }
    return {};
}

// A picture (a label showing an image and no text) with a control wholly inside it: a caption
// written on its picture, as a stamp's text on its circle.
bool OnItsPicture(const QWidget* picture, const QWidget* control) {
    // Both geometries are in the shared parent's coordinates, so contains() compares the two
    // siblings directly.
    const auto* label = qobject_cast<const QLabel*>(picture);
    return label && label->text().isEmpty() && !label->pixmap().isNull() &&
           picture->geometry().contains(control->geometry());
}

// True when the content fits the viewport within one pixel along o, or the bar may show and its
// range covers the overflow. For example, content 500 high in a viewport 300 high needs a vertical
// range of at least 199, because 199 + 1 >= 200.
bool Reachable(const QScrollArea* area, Qt::Orientation o) {
    const QWidget* content = area->widget();
    const int need = o == Qt::Horizontal ? content->width() : content->height();
    const int room = o == Qt::Horizontal ? area->viewport()->width() : area->viewport()->height();
    const QScrollBar* bar = o == Qt::Horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
    const Qt::ScrollBarPolicy policy =
        o == Qt::Horizontal ? area->horizontalScrollBarPolicy() : area->verticalScrollBarPolicy();
    return need <= room + kSlack ||
           (policy != Qt::ScrollBarAlwaysOff && bar->maximum() - bar->minimum() + kSlack >= need - room);
}

// Compares each visible child with the parent's rectangle and with every later sibling, then
// descends: a control ends the descent after its cut check, a scroll area is entered through its
// content widget, and anything else through itself.
void CollectFit(const QWidget& root, const QWidget& parent, QStringList& faults) {
    QList<const QWidget*> shown;
    for (const QObject* child : parent.children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        // A size grip sits in its window's corner on purpose; what has no size shows nothing.
        if (w && !w->isWindow() && w->isVisibleTo(&root) && !qobject_cast<const QSizeGrip*>(w) &&
            w->width() > 0 && w->height() > 0)
            shown << w;
    }
    // rect() starts at 0,0, the same coordinates as the children's geometry().
    const QRect room = parent.rect();
    for (int i = 0; i < shown.size(); ++i) {
        const QWidget* w = shown[i];
        const QRect inside = w->geometry().intersected(room);
        // A child sticking out by more than one pixel either way is reported; under a scroll area
        // the parent here is the content widget, whose own reach Reachable judges.
        if (inside.width() + kSlack < w->width() || inside.height() + kSlack < w->height())
            faults << QStringLiteral("%1 reaches beyond %2 (%3x%4) where no scroll bar reaches it")
                          .arg(Describe(root, w), NameOf(&parent))
                          .arg(room.width())
                          .arg(room.height());
        // Each pair is tested once. The overlap must be at least 3 pixels both ways, so shared
        // edges pass, and a caption wholly on a picture label passes in either order.
        for (int j = i + 1; j < shown.size(); ++j) {
            const QRect both = w->geometry().intersected(shown[j]->geometry());
            if (both.width() > kSlack + 1 && both.height() > kSlack + 1 && !OnItsPicture(w, shown[j]) &&
                !OnItsPicture(shown[j], w))
                faults << QStringLiteral("%1 and %2 lie over each other")
                              .arg(Describe(root, w), Describe(root, shown[j]));
        }
        // Controls are not descended into, so the inner parts of a combo or spin box are never
        // compared with each other.
        if (IsControl(w)) {
            if (const QString cut = CutValue(w); !cut.isEmpty())
                faults << QStringLiteral("%1 is cut: %2").arg(Describe(root, w), cut);
            continue;
        }
        // The viewport and bars of a scroll area are not walked; only its content widget is,
        // against the content's own rectangle.
        if (const auto* area = qobject_cast<const QScrollArea*>(w)) {
            const QWidget* content = area->widget();
            if (!content || !content->isVisibleTo(&root))
                continue;
            for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical})
                if (!Reachable(area, o))
                    faults << QStringLiteral("%1 holds %2 that its scroll bars do not reach")
                                  .arg(Describe(root, w), Describe(root, content));
            CollectFit(root, *content, faults);
            continue;
        }
        CollectFit(root, *w, faults);
    }
}

void FailOnSecondLayout(QtMsgType type, const QMessageLogContext& context, const QString& text);
// The handler in place before FailOnSecondLayout was installed; null until CheckDialogsAsTheyShow
// runs.
QtMessageHandler g_previous = nullptr;

// Recognises Qt's warning for a refused layout by its text; only a warning during a running test
// fails it, and every message is passed on either way.
void FailOnSecondLayout(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.contains(QLatin1String("which already has a layout")) &&
        testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << text.toStdString();
    if (g_previous)
        g_previous(type, context, text);
}

// Checks each dialog of the dialog base once it is shown and laid out.
class ShownDialogCheck : public QObject {
public:
    using QObject::QObject;

protected:
    // Sees every event of the application and returns the base result, so no event is swallowed.
    // On Show, a modal window is checked against open transactions, and a window inheriting the
    // dialog base also gets the layout checks.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && window->isModal())
                FailWhenInsideTransaction(QStringLiteral("modal window ") + NameOf(window));
        }
        // inherits() matches the class name through the meta-object; a widget of that class that
        // is not a window is left alone.
        if (event->type() == QEvent::Show && watched->isWidgetType() && watched->inherits("TfrmBaseDialog") &&
            testing::UnitTest::GetInstance()->current_test_info()) {
            auto* dialog = static_cast<QWidget*>(watched);
            if (dialog->isWindow())
                for (const QString& fault : LayoutFaults(*dialog))
                    ADD_FAILURE() << NameOf(dialog).toStdString() << ": " << fault.toStdString();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QStringList LayoutFaults(QWidget& window) {
    // A hidden window is shown so its layouts run and give geometry.
    if (!window.isVisible())
        window.show();
    // Layouts place their widgets on the posted layout requests.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // sendPostedEvents with a null receiver delivers pending layout requests of all objects;
    // activate() then lays out the top layout even when none was posted.
    if (QLayout* layout = window.layout())
        layout->activate();
    QStringList faults;
    Collect(window, window, faults);
    // Identical messages, such as two refused layouts on one widget, are reported once.
    faults.removeDuplicates();
    return faults;
}

QStringList FitFaults(QWidget& window, const QSize& area) {
    if (!window.isVisible())
        window.show();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* layout = window.layout())
        layout->activate();
    // Flushed again, so requests posted while the top layout resized its children are also
    // handled.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QStringList faults;
    // The larger of the minimum size hint and any set minimum size, per dimension. For example, a
    // hint of 600x400 with a minimum of 640x300 gives 640x400, reported on an 800x380 area because
    // 400 > 380.
    const QSize needs = window.minimumSizeHint().expandedTo(window.minimumSize());
    if (needs.width() > area.width() || needs.height() > area.height() || window.width() > area.width() ||
        window.height() > area.height())
        faults << QStringLiteral("the window is %1x%2 and needs at least %3x%4: the screen gives it %5x%6")
                      .arg(window.width())
                      .arg(window.height())
                      .arg(needs.width())
                      .arg(needs.height())
                      .arg(area.width())
                      .arg(area.height());
    // The window itself is checked as a control only when it is one, such as a label shown as a
    // window; CollectFit then walks its children.
    if (IsControl(&window))
        if (const QString cut = CutValue(&window); !cut.isEmpty())
            faults << QStringLiteral("%1 is cut: %2").arg(Describe(window, &window), cut);
    CollectFit(window, window, faults);
    faults.removeDuplicates();
    for (QString& fault : faults)
        fault.prepend(window.windowTitle() + QStringLiteral(": "));
    return faults;
}

// Without a QApplication it does nothing, and a later call once one exists still installs.
void CheckDialogsAsTheyShow() {
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    // The filter is parented to qApp, so it lives as long as the application.
    qApp->installEventFilter(new ShownDialogCheck(qApp));
    // The previous handler is kept so FailOnSecondLayout can pass every message on.
    g_previous = qInstallMessageHandler(FailOnSecondLayout);
}

} // namespace testsupport
