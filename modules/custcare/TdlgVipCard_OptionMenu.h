#pragma once

#include "RowMenuStyle.h"

#include <QFrame>
#include <QList>

class QLabel;
class QFrame;

// The card list's row menu ("会员发卡操作菜单"): a borderless pop-up of ten entries that hangs from
// the clicked cell. Choosing an entry closes the menu and emits CommandChosen with its code (1 查看
// 会员卡详情 ... 10 限制门店); losing the focus or Esc closes it without a choice.
class TdlgVipCard_OptionMenu : public QFrame {
    Q_OBJECT
public:
    explicit TdlgVipCard_OptionMenu(QWidget* owner = nullptr);

    // The entries' captions by code (1..10).
    static const QStringList& Captions();
    // The width of the top strip's open part, the clicked column's width.
    void SetLeftLineWidth(int width);
    int LeftLineWidth() const;
    // Chooses the entry of that code, as a click does.
    void Choose(int code);
    QLabel* Entry(int code) const { return entries_.value(code - 1); }
    // The background of the entry under the mouse, drawn when the menu is made.
    QColor HoverColor() const { return hover_.back; }

signals:
    void CommandChosen(int code);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    RowMenuHover hover_;
    QFrame* leftLine_ = nullptr;
    QList<QLabel*> entries_;
};
