#include "WindowLayoutCheck.h"

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

QString NameOf(const QObject* o) {
    if (!o)
        return QStringLiteral("(none)");
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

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

void Collect(const QWidget& root, const QWidget& widget, QStringList& faults) {
    for (const QObject* child : widget.children()) {
        if (const auto* layout = qobject_cast<const QLayout*>(child)) {
            if (layout != widget.layout())
                faults << QStringLiteral("%1 was given a second layout").arg(NameOf(&widget));
            continue;
        }
        const auto* control = qobject_cast<const QWidget*>(child);
        if (!control || control->isWindow() || !control->isVisibleTo(&root))
            continue;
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
        Collect(root, *control, faults);
    }
}

void FailOnSecondLayout(QtMsgType type, const QMessageLogContext& context, const QString& text);
QtMessageHandler g_previous = nullptr;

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
    bool eventFilter(QObject* watched, QEvent* event) override {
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
    if (!window.isVisible())
        window.show();
    // Layouts place their widgets on the posted layout requests.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* layout = window.layout())
        layout->activate();
    QStringList faults;
    Collect(window, window, faults);
    faults.removeDuplicates();
    return faults;
}

void CheckDialogsAsTheyShow() {
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new ShownDialogCheck(qApp));
    g_previous = qInstallMessageHandler(FailOnSecondLayout);
}

} // namespace testsupport
