/*
 * Builds the card list's pop-up row menu from the Captions list, one label per caption, each
 * tagged with its 1-based code. The menu watches its own labels through an event filter: entering
 * or leaving one swaps its colours, and a mouse release calls Choose, which closes the menu and
 * then emits CommandChosen. The hover colours come from RandomRowMenuHover once, at construction.
 * Because of WA_DeleteOnClose, closing deletes the menu later, so the signal emitted in Choose
 * still goes out from a live object.
 */
#include "TdlgVipCard_OptionMenu.h"

#include "RowMenuStyle.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>

namespace {

QString entryStyle(const QColor& back, const QColor& text) {
    return QStringLiteral("color: %1; background: %2;").arg(text.name(), back.name());
}

} // namespace

TdlgVipCard_OptionMenu::TdlgVipCard_OptionMenu(QWidget* owner)
    : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint), hover_(RandomRowMenuHover()) {
    setObjectName(QStringLiteral("dlgVipCard_OptionMenu"));
    setWindowTitle(QStringLiteral("会员发卡操作菜单"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowOpacity(243.0 / 255.0);
    setFixedSize(116, 229);
    setStyleSheet(QStringLiteral("#dlgVipCard_OptionMenu { background: white; border: 1px solid silver;"
                                 " border-top: none; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 1, 1);
    layout->setSpacing(0);
    // Top strip: leftLine_ has no border and sits beside a bordered rest, leaving the top edge
    // open above the clicked column. SetLeftLineWidth sizes that open part.
    auto* strip = new QHBoxLayout;
    strip->setSpacing(0);
    leftLine_ = new QFrame(this);
    leftLine_->setFixedHeight(3);
    auto* rest = new QFrame(this);
    rest->setFixedHeight(3);
    rest->setStyleSheet(QStringLiteral("border-top: 1px solid silver;"));
    strip->addWidget(leftLine_);
    strip->addWidget(rest, 1);
    layout->addLayout(strip);
    // Codes start at 1 and follow the Captions order, so Entry(code) reads entries_[code - 1] and
    // the "Tag" property holds the code Choose receives.
    int code = 1;
    for (const QString& caption : Captions()) {
        auto* entry = new QLabel(QStringLiteral("  ") + caption, this);
        entry->setObjectName(QStringLiteral("mnu%1").arg(code));
        entry->setProperty("Tag", code++);
        entry->setFixedHeight(21);
        entry->setCursor(Qt::PointingHandCursor);
        entry->setStyleSheet(entryStyle(Qt::white, PlatformColor(kRowMenuTextColor)));
        entry->installEventFilter(this);
        layout->addWidget(entry);
        entries_.append(entry);
    }
    layout->addStretch(1);
}

const QStringList& TdlgVipCard_OptionMenu::Captions() {
    static const QStringList captions{QStringLiteral("查看会员卡详情"), QStringLiteral("开卡"),
                                      QStringLiteral("充值"),           QStringLiteral("挂失停用"),
                                      QStringLiteral("取消挂失"),       QStringLiteral("作废"),
                                      QStringLiteral("会员卡转让"),     QStringLiteral("调整积分"),
                                      QStringLiteral("共享车辆"),       QStringLiteral("限制门店")};
    return captions;
}

void TdlgVipCard_OptionMenu::SetLeftLineWidth(int width) {
    // The width is set only when it changes, which avoids needless relayouts.
    if (leftLine_->width() != width)
        leftLine_->setFixedWidth(width);
}

int TdlgVipCard_OptionMenu::LeftLineWidth() const {
    return leftLine_->width();
}

void TdlgVipCard_OptionMenu::Choose(int code) {
    close();
    emit CommandChosen(code);
}

bool TdlgVipCard_OptionMenu::eventFilter(QObject* watched, QEvent* event) {
    auto* entry = qobject_cast<QLabel*>(watched);
    // Only the menu's own entries are handled. Releasing the mouse returns true, so the label
    // never sees the release.
    if (entry && entries_.contains(entry)) {
        switch (event->type()) {
        case QEvent::Enter:
            entry->setStyleSheet(entryStyle(hover_.back, hover_.text));
            break;
        case QEvent::Leave:
            entry->setStyleSheet(entryStyle(Qt::white, PlatformColor(kRowMenuTextColor)));
            break;
        case QEvent::MouseButtonRelease:
            Choose(entry->property("Tag").toInt());
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

bool TdlgVipCard_OptionMenu::event(QEvent* event) {
    // The menu hangs from the list window, whose 取消 (Esc) shortcut covers its pop-ups too: Esc is
    // claimed here first, so it closes the menu and reaches no button of the window.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        // Accepting the override makes Esc arrive as a normal key press, which keyPressEvent turns
        // into close. The check is for Esc without modifiers only.
        event->accept();
        return true;
    }
    return QFrame::event(event);
}

void TdlgVipCard_OptionMenu::keyPressEvent(QKeyEvent* event) {
    // Esc closes the menu without emitting CommandChosen.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

#include "moc_TdlgVipCard_OptionMenu.cpp"
