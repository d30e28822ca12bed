#pragma once

#include <QLabel>
#include <QStringList>

// The shop panel of a list's criteria bar: a link-coloured caption that opens the picker of several
// of the shops the user may see (Visible; empty: every shop). The picked shops, the caption (the
// names, shortened to the panel) and the hint (every name) follow the picker's answer.
class TShopPanel : public QLabel {
    Q_OBJECT
public:
    explicit TShopPanel(QWidget* parent = nullptr);

    QStringList Visible;
    QStringList Picked;

    // Shows the picker; false when cancelled.
    bool Pick();
    // No shop picked: the list falls back to the visible shops.
    void Clear();
    // The shops a run filters by: the picked ones while the panel has a caption, else the visible ones.
    QStringList ShopsOfRun() const;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The shops the logged-in user may see (see VisibleShopIDs): canSeeDept (his switch 10002), else every
// shop for a manager, else his own shop: the shop of his employee record, or with shopOfLogin the
// shop he logged in with.
QStringList LoggedInVisibleShops(const QString& canSeeDept, bool shopOfLogin);
