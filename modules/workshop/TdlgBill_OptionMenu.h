#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;

// The pop-up menu under the operation cell of a settle-bill list row: seven operations; a click
// closes the menu and then tells the list the operation's command code (1 预收款, 2 收款, 3 审核,
// 4 退款, 5 反审, 6 挂起, 7 取消挂起). It checks nothing itself and frees itself when closed.
class TdlgBill_OptionMenu : public QWidget {
    Q_OBJECT
public:
    explicit TdlgBill_OptionMenu(QWidget* receiver = nullptr);

    // The list window that receives the command; not owned.
    QPointer<QObject> Receiver;

    void SetLeftLineWidth(int width);
    int LeftLineWidth() const { return m_leftLineWidth; }
    QColor HoverColor() const { return m_hover; }
    // Places the menu under a cell whose bottom-left corner is at (x, y) on screen, the operation
    // column being columnWidth wide.
    void PlaceUnder(QPoint bottomLeft, int columnWidth);

    // Clicks the item with this command code.
    void Click(int code);

signals:
    void RowCommand(int code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFrame* LeftLine = nullptr;
    QList<QLabel*> m_items;
    QColor m_hover;
    QColor m_hoverText;
    int m_leftLineWidth = 56;
};
