/*
 * Builds a frameless pop-up that lists seven bill operations as labels, under a white 3-pixel
 * strip whose left part (LeftLine) has no top border, so the menu looks joined to the cell above
 * it. The menu filters its own labels' events. Entering a label paints it in a hover colour picked
 * once per menu by RandomRowMenuHover, and leaving restores white. Releasing the mouse calls Click
 * with the label's "Tag" code, which closes the menu and emits RowCommand when a Receiver is set.
 * Losing activation or pressing Escape also closes the menu, and WA_DeleteOnClose then frees it.
 */
#include "TdlgBill_OptionMenu.h"

#include "RowMenuStyle.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

struct Item {
    const char* name;
    const char* caption;
    int code;
};

// Each entry gives the label's object name, its caption and the code RowCommand carries; the array
// order is the menu's top-to-bottom order.
constexpr Item kItems[] = {{"mnuPayPart", "预收款", 1}, {"mnuActivationCard", "收款", 2},
                           {"RzPanel8", "审核", 3},     {"RzPanel7", "退款", 4},
                           {"RzPanel6", "反审", 5},     {"RzPanel4", "挂起", 6},
                           {"RzPanel3", "取消挂起", 7}};

// Computed once, when the file's statics are set up; every label in its normal state uses it.
const QColor kItemText = PlatformColor(kRowMenuTextColor);

// Used for both the normal and the hover state, so only the colours change and the font and
// padding stay the same.
QString itemStyle(const QColor& back, const QColor& text) {
    return QStringLiteral("QLabel { background: %1; color: %2; padding-left: 3px; font-family: '宋体'; "
                          "font-size: 12px; }")
        .arg(back.name(), text.name());
}

} // namespace

TdlgBill_OptionMenu::TdlgBill_OptionMenu(QWidget* receiver)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), Receiver(receiver) {
    setObjectName(QStringLiteral("dlgBill_OptionMenu"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The 3-pixel strip plus seven 21-pixel rows take 150 pixels, leaving 6 for the bottom margin,
    // the border and the stretch.
    setFixedSize(94, 156);
    // Picked once per menu, so every item in one menu highlights in the same colour.
    const RowMenuHover hover = RandomRowMenuHover();
    m_hover = hover.back;
    m_hoverText = hover.text;

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlMenu"));
    panel->setStyleSheet(
        QStringLiteral("#pnlMenu { background: white; border: 1px solid silver; border-top: none; }"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(1, 0, 1, 1);
    col->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    LeftLine = new QFrame(panel);
    LeftLine->setObjectName(QStringLiteral("LeftLine"));
    // Starts at m_leftLineWidth (56); PlaceUnder then sets it to match the column.
    LeftLine->setFixedSize(m_leftLineWidth, 3);
    LeftLine->setStyleSheet(QStringLiteral("background: white;"));
    auto* rest = new QFrame(panel);
    rest->setFixedHeight(3);
    rest->setStyleSheet(QStringLiteral("background: white; border-top: 1px solid silver;"));
    top->addWidget(LeftLine);
    top->addWidget(rest, 1);
    col->addLayout(top);
    for (const Item& item : kItems) {
        auto* label = new QLabel(QStringLiteral("  ") + QString::fromUtf8(item.caption), panel);
        label->setObjectName(QString::fromLatin1(item.name));
        label->setProperty("Tag", item.code);
        label->setFixedHeight(21);
        label->setCursor(Qt::PointingHandCursor);
        label->setStyleSheet(itemStyle(Qt::white, kItemText));
        // The menu watches its own labels, so eventFilter handles hover and clicks without a label
        // subclass.
        label->installEventFilter(this);
        col->addWidget(label);
        m_items << label;
    }
    col->addStretch();
}

void TdlgBill_OptionMenu::SetLeftLineWidth(int width) {
    if (width == m_leftLineWidth)
        return;
    m_leftLineWidth = width;
    LeftLine->setFixedWidth(width);
}

void TdlgBill_OptionMenu::PlaceUnder(QPoint bottomLeft, int columnWidth) {
    int x = bottomLeft.x();
    // With a narrow column the menu keeps its left edge at the cell, and the gap matches the
    // column: a width of 60 leaves 34 pixels of top border. With a wide column the menu is centred
    // and the whole top is gap: a width of 120 moves x by (120-94)/2 = 13.
    if (columnWidth < width()) {
        SetLeftLineWidth(columnWidth);
    } else {
        x += (columnWidth - width()) / 2;
        SetLeftLineWidth(width());
    }
    // Moving one pixel up and left makes the menu overlap the cell's edge.
    move(x - 1, bottomLeft.y() - 1);
}

void TdlgBill_OptionMenu::Click(int code) {
    // The menu is gone before the list handles the command.
    close();
    // With no receiver, or once the QPointer has gone null, a click only closes the menu.
    if (Receiver)
        emit RowCommand(code);
}

bool TdlgBill_OptionMenu::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<QLabel*>(watched);
    // Events for objects that are not menu items go straight to the base filter.
    if (label && m_items.contains(label)) {
        switch (event->type()) {
        case QEvent::Enter:
            label->setStyleSheet(itemStyle(m_hover, m_hoverText));
            break;
        case QEvent::Leave:
            label->setStyleSheet(itemStyle(Qt::white, kItemText));
            break;
        case QEvent::MouseButtonRelease:
            Click(label->property("Tag").toInt());
            // The release is consumed here, because the menu has already closed.
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TdlgBill_OptionMenu::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The isVisible test keeps a menu that is already hidden from being closed a second time.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        close();
}

void TdlgBill_OptionMenu::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

#include "moc_TdlgBill_OptionMenu.cpp"
