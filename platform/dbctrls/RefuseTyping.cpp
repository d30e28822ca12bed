#include "RefuseTyping.h"

#include "MessageBoxes.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace dbctrls {

bool LeavesBox(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

void RefuseTyping(QWidget* box, QLineEdit* edit, const QString& words) {
    // Shown at once, so that the click that left the box (on 确定, on 保存) goes to the message, not
    // to its button; the focus comes back once the leaving is over.
    ShowInfoBox(words);
    QTimer::singleShot(0, box, [box, edit = QPointer<QLineEdit>(edit)] {
        if (!box->isVisible())
            return;
        box->setFocus(Qt::OtherFocusReason);
        if (edit)
            edit->selectAll();
    });
}

} // namespace dbctrls
