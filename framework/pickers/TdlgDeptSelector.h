#pragma once

#include "TfrmBaseDialog2.h"

#include <QList>
#include <QRect>
#include <QStringList>

class QFrame;
class QLabel;

// Shop picker ("限定门店"): the company's enabled shops as clickable panels with a tick. The caller
// sets MultiSelect, optionally AllowedDeptIDs (quoted IDs, "'01','02'"; empty: all shops) and the
// ticked IDs, calls LoadShops, runs the dialog and after OK reads the comma lists.
class TdlgDeptSelector : public TfrmBaseDialog2 {
    Q_OBJECT
public:
    explicit TdlgDeptSelector(QWidget* owner = nullptr);

    bool MultiSelect = false;
    QString AllowedDeptIDs;
    // Plain IDs joined with ',' (no blanks, no quotes), in panel order; set by OK.
    QString SelectedDeptIDs;
    QString SelectedDeptNames;

    // A plain comma list of the IDs to show ticked.
    void SetSelectedDeptIDs(const QString& ids);
    void LoadShops();

    int ShopCount() const { return int(m_shops.size()); }
    QString ShopID(int index) const { return m_shops[index].id; }
    QString ShopName(int index) const { return m_shops[index].name; }
    bool IsTicked(int index) const { return m_shops[index].ticked; }
    QFrame* ShopPanel(int index) const { return m_shops[index].panel; }
    // A click on a shop's panel: in single mode the other shops are unticked first.
    void ClickShop(int index);
    void btnOKClick();

    // Where panel index of count panels stands in a shop area of the given width.
    static QRect PanelRect(int index, int count, int areaWidth);

    QFrame* pnlTitle = nullptr;
    QLabel* lblTitle = nullptr;
    QFrame* pnlShops = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Shop {
        QString id;
        QString name;
        bool ticked = false;
        QFrame* panel = nullptr;
        QLabel* caption = nullptr;
        QLabel* tick = nullptr;
    };
    void paintShop(const Shop& shop);
    void placeShops();

    QStringList m_selected;
    QList<Shop> m_shops;
};
