/*
 * Keeps the row of tabs for the open functions on hostPanel_. Each tab is a QFrame panel of skin
 * images, a caption, a click area and a close image, tagged with the function ID. tabs_ holds the
 * entries in display order, current_ the active panel and first_ the first tab shown. Activate,
 * CloseTab and FormDestroyed keep the looks, the forms' visibility and current_ consistent, and
 * each ends with Relayout placing the panels and the scroll arrows. An event filter on the host
 * panel and on each click area handles the wheel, resizing, hovering and clicks. Window shortcuts
 * go round the tabs.
 */
#include "TSysTab.h"

#include "AssemblyUtils.h"
#include "ModuleUtils.h"
#include "TSkinImage.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QShortcut>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Tag values of a tab's children, all negative. The panel itself carries the function ID as its
// Tag, and an untagged child reads as 0.
enum Piece { LeftEdge = -1, RightEdge = -2, Centre = -3, CloseImage = -4, ClickArea = -5 };

const QColor kActiveCaption(97, 104, 112);
const QColor kInactiveCaption(177, 226, 250);

// Returns the first direct child of the panel with that Tag and of type T, else nullptr. SetEdges
// and SetLook use the result directly, so a panel needs every piece AddTab gives it.
template <class T> T* piece(const QFrame* panel, Piece tag) {
    for (QObject* child : panel->children())
        if (child->property("Tag").toInt() == tag)
            if (auto* w = qobject_cast<T*>(child))
                return w;
    return nullptr;
}

QLabel* captionLabel(const QFrame* panel) {
    return panel->findChild<QLabel*>(QStringLiteral("lblCaption"), Qt::FindDirectChildrenOnly);
}

// AddTab measures with the bold font so that a tab is wide enough for its caption in both looks.
QFont captionFont(const QWidget* host, bool bold) {
    QFont f = host->font();
    f.setBold(bold);
    return f;
}

} // namespace

TSysTab::TSysTab(QWidget* hostPanel) : QObject(hostPanel), hostPanel_(hostPanel) {
    // The arrow buttons are children of the host panel and stay hidden until Relayout needs them.
    // Auto-repeat keeps scrolling while a button is held. NoFocus leaves the keyboard focus in the
    // current form.
    auto arrow = [this](const char* name, Qt::ArrowType type, const QString& hint, int step) {
        auto* button = new QToolButton(hostPanel_);
        button->setObjectName(QLatin1String(name));
        button->setArrowType(type);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(hint);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoRepeat(true);
        button->hide();
        connect(button, &QToolButton::clicked, this, [this, step] { Scroll(step); });
        return button;
    };
    btnLeft_ = arrow("btnTabsLeft", Qt::LeftArrow, QStringLiteral("向左滚动标签"), -1);
    btnRight_ = arrow("btnTabsRight", Qt::RightArrow, QStringLiteral("向右滚动标签"), 1);
    // Watched for the wheel and for resizing, both handled in eventFilter.
    hostPanel_->installEventFilter(this);

    // The keys that go round the open functions, wherever the focus is in the main window. Shift+Tab
    // reaches the program as Backtab on some systems and as Tab with Shift on others (X11): the
    // backward key takes both, in one shortcut, so that neither makes the other ambiguous.
    const struct {
        QList<QKeySequence> keys;
        int step;
    } keys[] = {{{Qt::CTRL | Qt::Key_Tab}, 1},
                {{Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab}, -1},
                {{Qt::CTRL | Qt::Key_PageDown}, 1},
                {{Qt::CTRL | Qt::Key_PageUp}, -1}};
    for (const auto& k : keys) {
        auto* shortcut = new QShortcut(hostPanel_->window());
        shortcut->setKeys(k.keys);
        shortcut->setContext(Qt::WindowShortcut);
        // The step is copied so the lambda does not refer to the loop's array.
        const int step = k.step;
        connect(shortcut, &QShortcut::activated, this, [this, step] { ActivateNext(step); });
    }
}

TSysTab::~TSysTab() = default;

void TSysTab::AddTab(const QString& caption, int id, QWidget* form) {
    // The panel's width is the bold caption's advance plus 40 pixels: 16 before the text, with the
    // close image placed 18 pixels from the right edge.
    const int width = QFontMetrics(captionFont(hostPanel_, true)).horizontalAdvance(caption) + 40;
    auto* panel = new QFrame(hostPanel_);
    panel->hide();
    panel->setObjectName(QStringLiteral("tab%1").arg(id));
    panel->setProperty("Tag", id);
    panel->setFrameShape(QFrame::NoFrame);
    // Later children of the panel lie on top of earlier ones. The click area therefore covers the
    // centre image, the caption and the edges, while the close image above it still gets its own
    // clicks.
    panel->resize(width, kTabHeight);

    auto makeImage = [panel](Piece tag, const char* name) {
        auto* image = new QLabel(panel);
        image->setObjectName(QLatin1String(name));
        image->setProperty("Tag", int(tag));
        image->setScaledContents(true);
        return image;
    };
    QLabel* centre = makeImage(Centre, "imgCentre");
    centre->setGeometry(0, 0, width, kTabHeight);
    auto* label = new QLabel(caption, panel);
    label->setObjectName(QStringLiteral("lblCaption"));
    label->setAttribute(Qt::WA_TranslucentBackground);
    const int textHeight = QFontMetrics(captionFont(hostPanel_, true)).height();
    // The caption is centred vertically by the bold font's height.
    label->move(16, (kTabHeight - textHeight) / 2);
    QLabel* right = makeImage(RightEdge, "imgRight");
    right->setGeometry(width - 3, 0, 3, kTabHeight);
    QLabel* left = makeImage(LeftEdge, "imgLeft");
    left->setGeometry(0, 0, 3, kTabHeight);
    auto* click = new QWidget(panel);
    click->setObjectName(QStringLiteral("pnlClick"));
    click->setProperty("Tag", int(ClickArea));
    click->setGeometry(0, 0, width, kTabHeight);
    click->setCursor(Qt::PointingHandCursor);
    click->setAttribute(Qt::WA_Hover);
    // The filter handles hovering, clicks and the wheel on this area. IndexOfPanel maps it to its
    // tab through its parent.
    click->installEventFilter(this);
    auto* close = new TSkinImage(panel);
    close->setObjectName(QStringLiteral("imgClose"));
    close->setProperty("Tag", int(CloseImage));
    close->setGeometry(width - 18, 7, 14, 14);
    LoadSkinImage(close, QStringLiteral("tab_close"), TSkinImage::Glyph::Close);
    close->hide();
    connect(close, &TSkinImage::mouseEntered, close, [close] { close->SetCentered(true); });
    connect(close, &TSkinImage::mouseLeft, close, [close] { close->SetCentered(false); });
    // The index is looked up at click time, because closing other tabs shifts the indices.
    connect(close, &TSkinImage::clicked, this, [this, panel] {
        const int index = IndexOfPanel(panel);
        if (index >= 0)
            CloseTab(index);
    });

    // The previous tab gets the inactive look at once. Activate still finds it through current_,
    // hides its form and applies the look again.
    for (Entry& entry : tabs_)
        if (entry.Active) {
            SetLook(entry, false);
            entry.Active = false;
        }

    Entry entry;
    entry.Caption = caption;
    entry.ID = id;
    entry.Form = form;
    entry.Panel = panel;
    tabs_.push_back(entry);
    // The new tab starts inactive, so Activate sees a panel other than current_ and gives it the
    // active look and shows its form.
    SetLook(tabs_.back(), false);
    // A form deleted by any other means than CloseTab takes its tab away through FormDestroyed.
    if (form)
        connect(form, &QObject::destroyed, this, &TSysTab::FormDestroyed);
    Activate(int(tabs_.size()) - 1);
}

void TSysTab::SetEdges(const Entry& entry, const QString& left, const QString& centre, const QString& right) {
    piece<QLabel>(entry.Panel, LeftEdge)->setPixmap(LoadSkinPixmap(left));
    piece<QLabel>(entry.Panel, Centre)->setPixmap(LoadSkinPixmap(centre));
    piece<QLabel>(entry.Panel, RightEdge)->setPixmap(LoadSkinPixmap(right));
}

// Sets the caption's weight and colour, then adjustSize, because bold text is wider. The active
// tab shows the filled skins and its close image, except for the tab with ID 1. An inactive tab
// shows transparent skins and no close image.
void TSysTab::SetLook(Entry& entry, bool active) {
    QLabel* label = captionLabel(entry.Panel);
    label->setFont(captionFont(hostPanel_, active));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, active ? kActiveCaption : kInactiveCaption);
    label->setPalette(pal);
    label->adjustSize();
    auto* close = piece<TSkinImage>(entry.Panel, CloseImage);
    if (active) {
        SetEdges(entry, QStringLiteral("tab_left"), QStringLiteral("tab_center"),
                 QStringLiteral("tab_right"));
        close->setVisible(entry.ID != 1);
    } else {
        const QString clear = QStringLiteral("tab_transparent");
        SetEdges(entry, clear, clear, clear);
        close->hide();
    }
}

int TSysTab::TabsRight(bool arrows) const {
    // With arrows, two arrow widths plus a 2-pixel gap are kept free at the right end of the host
    // panel.
    return hostPanel_->width() - (arrows ? 2 * kArrowWidth + 2 : 0);
}

bool TSysTab::NeedsArrows() const {
    int total = 0;
    for (const Entry& entry : tabs_)
        total += entry.Panel->width();
    // Arrows are needed once all tabs, laid out from kFirstTabLeft, pass the host panel's full
    // width.
    return kFirstTabLeft + total > TabsRight(false);
}

void TSysTab::Relayout() {
    const bool arrows = NeedsArrows();
    const int right = TabsRight(arrows);
    const int count = int(tabs_.size());
    // Scrolled no further than the row's end needs: the last tab stands at the right end.
    int lastFirst = count - 1;
    for (int i = count - 1, tail = 0; i >= 0; --i) {
        tail += tabs_[size_t(i)].Panel->width();
        if (kFirstTabLeft + tail > right)
            break;
        lastFirst = i;
    }
    // Without arrows every tab fits, so the scroll position returns to the start.
    first_ = arrows ? std::clamp(first_, 0, std::max(lastFirst, 0)) : 0;

    int left = kFirstTabLeft;
    bool moreRight = false;
    for (int i = 0; i < count; ++i) {
        QFrame* panel = tabs_[size_t(i)].Panel;
        if (i < first_) {
            panel->hide();
            continue;
        }
        // The first shown tab shows even when it alone is wider than the room.
        const bool fits = !moreRight && (left + panel->width() <= right || i == first_);
        panel->move(left, 0);
        panel->setVisible(fits);
        if (fits)
            left += panel->width();
        else
            moreRight = true;
    }
    // The arrows stand just past the tabs' right limit, over the reserved room.
    btnLeft_->setGeometry(right + 2, 0, kArrowWidth, kTabHeight);
    btnRight_->setGeometry(right + 2 + kArrowWidth, 0, kArrowWidth, kTabHeight);
    btnLeft_->setVisible(arrows);
    btnRight_->setVisible(arrows);
    // Each arrow is enabled only when there is something to scroll to on its side.
    btnLeft_->setEnabled(first_ > 0);
    btnRight_->setEnabled(moreRight);
    // Raised so that no panel is drawn over the arrows.
    btnLeft_->raise();
    btnRight_->raise();
}

// Only adjusts first_; the caller's Relayout clamps it and places the tabs. A tab to the left of
// the view becomes the first one shown.
void TSysTab::ScrollIntoView(int index) {
    if (index < 0 || index >= int(tabs_.size()))
        return;
    if (index < first_) {
        first_ = index;
        return;
    }
    const int right = TabsRight(NeedsArrows());
    auto widthFrom = [this, index](int from) {
        int w = 0;
        for (int i = from; i <= index; ++i)
            w += tabs_[size_t(i)].Panel->width();
        return w;
    };
    // first_ moves right until the tabs from first_ to index fit. It stops at index, so a tab
    // wider than the room is at least shown first.
    while (first_ < index && kFirstTabLeft + widthFrom(first_) > right)
        ++first_;
}

bool TSysTab::IsShown(int index) const {
    // isHidden, unlike isVisible, answers by the tab's own state even while the host window is not
    // shown.
    return index >= 0 && index < int(tabs_.size()) && !tabs_[size_t(index)].Panel->isHidden();
}

void TSysTab::Scroll(int step) {
    // Only the lower bound is kept here; Relayout clamps the upper one.
    first_ = std::max(0, first_ + step);
    Relayout();
}

void TSysTab::ActivateNext(int step) {
    const int count = int(tabs_.size());
    if (count == 0)
        return;
    // With no current tab the count starts from 0. The double modulo wraps negative steps: from 0
    // with step -1 among 3 tabs, ((0 - 1) % 3 + 3) % 3 = 2.
    const int from = std::max(CurrentIndex(), 0);
    Activate(((from + step) % count + count) % count);
}

int TSysTab::CurrentIndex() const {
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].Panel == current_)
            return int(i);
    return -1;
}

QWidget* TSysTab::CurrentForm() const {
    const int index = CurrentIndex();
    return index < 0 ? nullptr : tabs_[size_t(index)].Form;
}

int TSysTab::IndexOfForm(const QWidget* form) const {
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].Form == form)
            return int(i);
    return -1;
}

// A panel or any of its direct children, such as the click area or the close image, maps to that
// tab.
int TSysTab::IndexOfPanel(const QObject* piece) const {
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].Panel == piece || (piece && tabs_[i].Panel == piece->parent()))
            return int(i);
    return -1;
}

void TSysTab::Activate(int index) {
    if (index < 0 || size_t(index) >= tabs_.size())
        return;
    Entry& target = tabs_[size_t(index)];
    // Scrolling and layout run even for the current tab, so activating it again brings it back
    // into view.
    ScrollIntoView(index);
    Relayout();
    if (target.Panel == current_)
        return;
    const int previous = CurrentIndex();
    if (previous >= 0) {
        Entry& old = tabs_[size_t(previous)];
        SetLook(old, false);
        old.Active = false;
        // Only the active tab's form is shown: the previous one is hidden, and the target is shown
        // and raised.
        if (old.Form)
            old.Form->hide();
    }
    SetLook(target, true);
    current_ = target.Panel;
    target.Active = true;
    if (target.Form) {
        target.Form->show();
        target.Form->raise();
    }
}

void TSysTab::ActivateForm(QWidget* form) {
    // A null form is not skipped: it activates the first tab without a form, if there is one.
    if (form && form == CurrentForm())
        return;
    Activate(IndexOfForm(form));
}

bool TSysTab::CloseTab(int index) {
    if (index < 0 || size_t(index) >= tabs_.size())
        return false;
    // The home console tab can never be closed.
    if (tabs_[size_t(index)].ID == kHomeConsoleID)
        return false;
    QWidget* form = tabs_[size_t(index)].Form;
    QFrame* panel = tabs_[size_t(index)].Panel;
    if (form) {
        // The signal is dropped so that the form's deletion does not also run FormDestroyed for
        // this tab. It is restored when the form refuses to close.
        disconnect(form, &QObject::destroyed, this, &TSysTab::FormDestroyed);
        if (!form->close()) {
            connect(form, &QObject::destroyed, this, &TSysTab::FormDestroyed);
            return false;
        }
        // Windows of closed tabs are freed, whether or not they free themselves.
        if (!form->testAttribute(Qt::WA_DeleteOnClose))
            form->deleteLater();
    }
    // The form's close handling may have changed tabs_, so the panel is found again. If its tab is
    // already gone, the close still counts as done.
    index = IndexOfPanel(panel);
    if (index < 0)
        return true;
    // next is the tab that moves into this index, or the one before when the last tab closes.
    // Closing 0 of 3 gives 0; closing 2 of 3 gives 1; closing the only tab gives -1.
    const int next = size_t(index) + 1 < tabs_.size() ? index : index - 1;
    if (panel == current_)
        current_ = nullptr;
    tabs_.erase(tabs_.begin() + index);
    // Deleted later because the close may have come from a click on this panel's own close image.
    panel->deleteLater();
    panel->hide();
    Relayout();
    // Another tab is activated only when the closed tab was the current one.
    if (next >= 0 && current_ == nullptr)
        Activate(next);
    return true;
}

// Removes the tab of a form deleted without CloseTab, without calling close. If that tab was
// current, the tab now at its index is activated, or the last tab when it was the last.
void TSysTab::FormDestroyed(QObject* form) {
    for (size_t i = 0; i < tabs_.size(); ++i) {
        if (tabs_[i].Form != form)
            continue;
        QFrame* panel = tabs_[i].Panel;
        const bool wasCurrent = panel == current_;
        if (wasCurrent)
            current_ = nullptr;
        tabs_.erase(tabs_.begin() + long(i));
        panel->hide();
        panel->deleteLater();
        Relayout();
        if (wasCurrent && !tabs_.empty())
            Activate(int(i < tabs_.size() ? i : tabs_.size() - 1));
        return;
    }
}

bool TSysTab::eventFilter(QObject* watched, QEvent* event) {
    const int index = IndexOfPanel(watched);
    // A wheel over the bar or over any tab is consumed. Only the host panel and the click areas
    // are watched, and index is 0 or more only for a click area.
    if (event->type() == QEvent::Wheel && (watched == hostPanel_ || index >= 0)) {
        // Over the tabs or the bar, the wheel scrolls the row a tab at a time.
        const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
        // A horizontal wheel counts when there is no vertical turn. Up or left scrolls one tab
        // back, and down or right one tab on.
        const int turn = delta.y() != 0 ? delta.y() : delta.x();
        if (turn != 0)
            Scroll(turn > 0 ? -1 : 1);
        return true;
    }
    if (watched == hostPanel_) {
        if (event->type() == QEvent::Resize) {
            // After a resize the current tab is kept in view.
            ScrollIntoView(CurrentIndex());
            Relayout();
        }
        return QObject::eventFilter(watched, event);
    }
    if (index < 0)
        return QObject::eventFilter(watched, event);
    Entry& entry = tabs_[size_t(index)];
    switch (event->type()) {
    case QEvent::Enter:
        // Hovering changes the skins only of inactive tabs; the active tab keeps its look.
        if (entry.Panel != current_)
            SetEdges(entry, QStringLiteral("tab_left_hover"), QStringLiteral("tab_center_hover"),
                     QStringLiteral("tab_right_hover"));
        break;
    case QEvent::Leave:
        if (entry.Panel != current_) {
            const QString clear = QStringLiteral("tab_transparent");
            SetEdges(entry, clear, clear, clear);
        }
        break;
    case QEvent::MouseButtonRelease:
        // Releasing the left button activates the tab, with the mouse anywhere.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Activate(index);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_TSysTab.cpp"
