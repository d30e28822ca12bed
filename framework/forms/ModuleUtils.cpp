#include "ModuleUtils.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "IModuleForm.h"
#include "MessageBoxes.h"
#include "SkinLibrary.h"
#include "TfrmBaseDialog.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>
#include <QWindow>

namespace {

bool hasProperty(const QObject* object, const char* name) {
    return object->metaObject()->indexOfProperty(name) >= 0;
}

// Panels whose children SetPanelReadOnly visits: plain widgets and frames, group boxes, tab and
// stacked widgets, scroll areas. Composite controls (combo boxes, spin boxes, grids) are not.
bool isContainer(const QWidget* w) {
    const QMetaObject* mo = w->metaObject();
    return mo == &QWidget::staticMetaObject || mo == &QFrame::staticMetaObject ||
           qobject_cast<const QGroupBox*>(w) || qobject_cast<const QTabWidget*>(w) ||
           qobject_cast<const QStackedWidget*>(w) || qobject_cast<const QScrollArea*>(w);
}

void setReadOnlyIn(QWidget* panel, bool readOnly) {
    for (QObject* child : panel->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow())
            continue;
        if (hasProperty(w, "readOnly"))
            w->setProperty("readOnly", readOnly);
        else if (isContainer(w))
            setReadOnlyIn(w, readOnly);
    }
}

bool excludedByTag(const QWidget* w) {
    const QVariant tag = w->property("Tag");
    return tag.isValid() && tag.toInt() == -1;
}

// When the grid shows target ("DataSet.Field") in a column: shows the column's tab sheet, focuses
// the column when it is visible and opens its editor; true when the grid shows that field.
bool focusGridField(grid::DBGrid* grid, const QString& target) {
    db::ClientDataSet* ds = grid->dataSource() ? grid->dataSource()->dataSet() : nullptr;
    if (!ds)
        return false;
    const QString prefix = ds->name() + QLatin1Char('.');
    if (!target.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    const QString field = target.mid(prefix.size());
    const grid::DBGridColumn* column = grid->columns()->find(field);
    if (!column)
        return false;
    ShowTabSheetOf(grid);
    if (column->isVisible())
        grid->focusColumn(column->fieldName(), true);
    return true;
}

// The window that opens the next dialog or editor: the modal window on top, else the active window,
// else the main window; a pop-up stands for the window it belongs to. Never `self`, never a hidden
// window; none without one.
QWidget* OpenerWindow(const QWidget* self) {
    for (QWidget* candidate :
         {QApplication::activeModalWidget(), QApplication::activeWindow(), GetShellWindow()}) {
        QWidget* w = candidate ? candidate->window() : nullptr;
        while (w && w->windowType() == Qt::Popup && w->parentWidget())
            w = w->parentWidget()->window();
        if (w && w != self && w->isVisible() && w->windowType() != Qt::Popup)
            return w;
    }
    return nullptr;
}

void KeepAboveOpener(QWidget* window, QWidget* opener) {
    if (!window || !window->isWindow())
        return;
    // The native window the opener's is set on; made here for a window not shown yet.
    window->winId();
    QWindow* handle = window->windowHandle();
    if (!opener)
        opener = OpenerWindow(window);
    QWindow* above = opener && opener->window() != window ? opener->window()->windowHandle() : nullptr;
    if (!handle || !above)
        return;
    // No circle: a window that the opener already stands above keeps its place.
    for (const QWindow* w = above; w; w = w->transientParent())
        if (w == handle)
            return;
    handle->setTransientParent(above);
}

// Makes its window, whenever a modal window would block it, that window's own: Qt never blocks a
// window standing above the modal one, directly or through others. The modal window it follows
// may go first (a message box over an editor); the window then follows the next modal one.
class ModalFollower : public QObject {
public:
    static constexpr const char* kName = "ModalFollower";

    explicit ModalFollower(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QLatin1String(kName));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowBlocked)
            Follow();
        return QObject::eventFilter(watched, event);
    }

private:
    void Follow() {
        QObject::disconnect(followed_);
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->window() == window_)
            return;
        KeepAboveOpener(window_, modal);
        QWindow* above = window_->windowHandle() ? window_->windowHandle()->transientParent() : nullptr;
        if (!above || above != modal->window()->windowHandle())
            return; // the modal window stands above this one: it blocks it, as it should
        // Qt takes a hidden modal window off its list only after saying so: look again afterwards.
        followed_ = connect(above, &QWindow::visibleChanged, this, [this](bool shown) {
            if (!shown)
                QMetaObject::invokeMethod(this, &ModalFollower::Follow, Qt::QueuedConnection);
        });
    }

    QWidget* window_;
    QMetaObject::Connection followed_;
};

} // namespace

void SetPanelReadOnly(QWidget* panel, bool readOnly) {
    if (panel)
        setReadOnlyIn(panel, readOnly);
}

bool CanFocus(const QWidget* control) {
    return control && control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

void FocusFirstEditControl(QWidget* panel) {
    if (!panel)
        return;
    auto qualifies = [panel](QWidget* w) {
        return w->parentWidget() == panel && !w->isWindow() && (w->focusPolicy() & Qt::TabFocus) &&
               w->isEnabled() && !w->isHidden() && hasProperty(w, "readOnly") &&
               !w->property("readOnly").toBool();
    };
    // The focus chain is the tab order; the panel's children sit after the panel in it.
    QWidget* start = panel->window();
    QWidget* w = start;
    do {
        if (qualifies(w)) {
            if (CanFocus(w))
                w->setFocus(Qt::TabFocusReason);
            return;
        }
        w = w->nextInFocusChain();
    } while (w && w != start);
}

void ShowTabSheetOf(QWidget* control) {
    for (QWidget* w = control; w; w = w->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (!stack)
            continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
            tabs->setCurrentWidget(w);
            return;
        }
    }
}

void HandleFieldError(quint8 kind, const QString& text, QWidget* form) {
    if (kind != nkFieldError)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return;
    const QString target = doc.object().value(QLatin1String("f")).toVariant().toString();
    const QString message = doc.object().value(QLatin1String("m")).toVariant().toString();
    if (target.isEmpty())
        return;

    bool shown = false;
    if (form) {
        for (QWidget* w : form->findChildren<QWidget*>()) {
            if (excludedByTag(w))
                continue;
            if (auto* grid = qobject_cast<grid::DBGrid*>(w)) {
                if (grid->tag() == -1)
                    continue;
                // A grid shows the field in one of its columns: bring the column forward and
                // open its editor; the walk goes on, other controls may show the field too.
                if (focusGridField(grid, target)) {
                    ShowInfoBox(message);
                    shown = true;
                }
                continue;
            }
            if (!hasProperty(w, "dataSource") || !hasProperty(w, "dataField"))
                continue;
            auto* source = qobject_cast<db::DataSource*>(w->property("dataSource").value<QObject*>());
            if (!source || !source->dataSet())
                continue;
            const QString name =
                source->dataSet()->name() + QLatin1Char('.') + w->property("dataField").toString();
            if (name.compare(target, Qt::CaseInsensitive) != 0)
                continue;
            if (CanFocus(w)) {
                w->setFocus(Qt::OtherFocusReason);
                ShowInfoBox(message);
                shown = true;
            }
            break;
        }
    }
    if (!shown)
        ShowInfoBox(message);
}

void SetRoundedRegion(QWidget* window) {
    if (window)
        window->setMask(TfrmBaseDialog::RoundedRegion(window->size(), window->isMaximized()));
}

QWidget* GetShellWindow() {
    return qobject_cast<QWidget*>(GetShellObject());
}

void BringToFront(QWidget* window, QWidget* opener) {
    if (!window || !window->isWindow())
        return;
    KeepAboveOpener(window, opener);
    if (!window->isVisible())
        window->show();
    // Activation asks the window manager to raise the window and give it the focus
    // (_NET_ACTIVE_WINDOW on X); a window that shows without activating is only raised.
    if (window->testAttribute(Qt::WA_ShowWithoutActivating))
        window->raise();
    else
        window->activateWindow();
}

void KeepReachableOverModals(QWidget* window) {
    if (window && window->isWindow() &&
        !window->findChild<QObject*>(QLatin1String(ModalFollower::kName), Qt::FindDirectChildrenOnly))
        new ModalFollower(window);
}

QPixmap LoadSkinPixmap(const QString& name) {
    return skin::SkinLibrary::Pixmap(GetResourceInstance(), name);
}

bool LoadSkinImage(QLabel* image, const QString& name) {
    const QPixmap pixmap = LoadSkinPixmap(name);
    if (pixmap.isNull())
        return false;
    image->setPixmap(pixmap);
    return true;
}

void LoadSkinImage(TSkinImage* image, const QString& name, TSkinImage::Glyph fallback) {
    image->SetImage(name, LoadSkinPixmap(name), fallback);
}

void SetLabelAsLink(QLabel* label, bool on) {
    QFont f = label->font();
    f.setUnderline(on);
    label->setFont(f);
    label->setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
    label->setToolTipDuration(on ? -1 : 0);
}
