/*
 * Lets the user tick shops shown as clickable panels. LoadShops reads the shops through
 * ShopPickerQuery and builds a panel with a tick image and a caption for each row, ticking those
 * already in m_selected, so SetSelectedDeptIDs has to be called first. Mouse releases on a panel
 * reach eventFilter, which toggles the tick through ClickShop and repaints. placeShops positions
 * the panels with PanelRect after each load and on every resize. OK gathers the ticked shops in
 * panel order into the two comma lists.
 */
#include "TdlgDeptSelector.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "FormStyle.h"
#include "ModuleUtils.h"
#include "PickerQueries.h"
#include "Query.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace {

struct TitleScheme {
    int panel;
    int text;
};
// Two title colour schemes written in BGR order; one is chosen at random for each dialog.
constexpr TitleScheme kTitleSchemes[] = {{0xDCDCDC, 0x0A2C2A}, {0xFAA500, 0xFFFFFF}};

// Colours are written in the platform's blue-green-red order.
QColor bgr(int value) {
    return PlatformColor(value);
}

} // namespace

TdlgDeptSelector::TdlgDeptSelector(QWidget* owner) : TfrmBaseDialog2(owner) {
    setObjectName(QStringLiteral("dlgDeptSelector"));
    resize(640, 379);
    lblCaption->setText(QStringLiteral("限定门店"));
    setWindowTitle(lblCaption->text());

    pnlTitle = new QFrame(pnlClient);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    pnlTitle->setFixedHeight(36);
    lblTitle = new QLabel(QStringLiteral("请点击选择门店"), pnlTitle);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    auto* titleRow = new QVBoxLayout(pnlTitle);
    titleRow->setContentsMargins(12, 0, 12, 0);
    titleRow->addWidget(lblTitle);
    // bounded(2) yields 0 or 1, matching the two entries of kTitleSchemes.
    const TitleScheme& s = kTitleSchemes[QRandomGenerator::global()->bounded(2)];
    pnlTitle->setStyleSheet(QStringLiteral("#pnlTitle { background: %1; } #lblTitle { color: %2; }")
                                .arg(bgr(s.panel).name(), bgr(s.text).name()));

    pnlShops = new QFrame(pnlClient);
    pnlShops->setObjectName(QStringLiteral("pnlShops"));
    // The title goes above everything else, and the shop area takes the stretch.
    if (auto* body = qobject_cast<QVBoxLayout*>(pnlClient->layout())) {
        body->insertWidget(0, pnlTitle);
        body->insertWidget(1, pnlShops, 1);
    }
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnNO, &QPushButton::clicked, this, [this] { reject(); });
}

void TdlgDeptSelector::SetSelectedDeptIDs(const QString& ids) {
    m_selected.clear();
    // Blank pieces are dropped and each ID is trimmed, so " 01, ,02" gives "01" and "02".
    for (const QString& id : ids.split(QLatin1Char(',')))
        if (!id.trimmed().isEmpty())
            m_selected << id.trimmed();
}

void TdlgDeptSelector::LoadShops() {
    // Panels from an earlier load are deleted, along with their child labels, so LoadShops can run
    // again without duplicates.
    for (Shop& shop : m_shops)
        delete shop.panel;
    m_shops.clear();
    db::Connection* conn = GetConnection();
    // Without a connection the shop area stays empty and OK returns empty lists.
    if (!conn)
        return;
    TPickerFilter f;
    f.CompID = GetCompID();
    const TPickerQuery pq = ShopPickerQuery(f, AllowedDeptIDs);
    db::Query q(*conn, pq.Sql);
    q.bindAll(pq.Params);
    q.exec();
    while (q.next()) {
        Shop shop;
        // Column 0 is read as the shop ID and column 1 as its name.
        shop.id = q.value(0).toString();
        shop.name = q.value(1).toString();
        shop.ticked = m_selected.contains(shop.id);
        shop.panel = new QFrame(pnlShops);
        shop.panel->setObjectName(QStringLiteral("pnlShop_") + shop.id);
        shop.panel->setCursor(Qt::PointingHandCursor);
        // The labels below ignore the mouse, so a click anywhere on a panel arrives here as the
        // panel's own event.
        shop.panel->installEventFilter(this);
        shop.tick = new QLabel(shop.panel);
        shop.tick->setObjectName(QStringLiteral("imgTick"));
        shop.tick->setGeometry(6, 8, 20, 20);
        shop.tick->setScaledContents(true);
        LoadSkinImage(shop.tick, QStringLiteral("gou"));
        shop.caption = new QLabel(shop.name, shop.panel);
        shop.caption->setObjectName(QStringLiteral("lblShop"));
        shop.caption->setAlignment(Qt::AlignCenter);
        shop.caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        shop.tick->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_shops.append(shop);
        // The stored entry and the local copy point at the same widgets, so painting either one
        // affects the same panel.
        paintShop(m_shops.last());
        shop.panel->show();
    }
    placeShops();
}

// Panels stack four to a column, with columns = ceil(count/4). For 6 shops in a 620-wide area: 2
// columns, c = 300, so index 5 sits at (318, 71) and is 284×36. A single column centres panels 270
// wide: with width 620, x = 165.
QRect TdlgDeptSelector::PanelRect(int index, int count, int areaWidth) {
    const int columns = (count - 1) / 4 + 1;
    const int c = (areaWidth - 20) / columns;
    if (columns == 1)
        return QRect((c - 270) / 2, 25 + 46 * index, 270, 36);
    return QRect(18 + c * (index / 4), 25 + 46 * (index % 4), c - 16, 36);
}

void TdlgDeptSelector::placeShops() {
    const int width = pnlShops->width();
    for (int i = 0; i < m_shops.size(); ++i) {
        const QRect r = PanelRect(i, int(m_shops.size()), width);
        m_shops[i].panel->setGeometry(r);
        m_shops[i].caption->setGeometry(0, 0, r.width(), r.height());
        // The 20-pixel tick is centred vertically: (36 − 20) / 2 = 8.
        m_shops[i].tick->move(6, (r.height() - 20) / 2);
    }
}

void TdlgDeptSelector::paintShop(const Shop& shop) {
    // Ticked panels get the highlight background and light text, and unticked ones grey. Both
    // colours are given in BGR order.
    const QColor back = bgr(shop.ticked ? 0xE3BF43 : 0xE8E8E8);
    const QColor fore = bgr(shop.ticked ? 0xFAFFED : 0x666666);
    shop.panel->setStyleSheet(
        QStringLiteral("QFrame { background: %1; } QLabel { color: %2; background: transparent; }")
            .arg(back.name(), fore.name()));
    shop.tick->setVisible(shop.ticked);
}

void TdlgDeptSelector::ClickShop(int index) {
    if (index < 0 || index >= m_shops.size())
        return;
    // In single mode every other ticked shop is cleared first. Clicking the one already ticked
    // unticks it, so a single-mode run can end with nothing ticked.
    if (!MultiSelect)
        for (int i = 0; i < m_shops.size(); ++i)
            if (i != index && m_shops[i].ticked) {
                m_shops[i].ticked = false;
                paintShop(m_shops[i]);
            }
    m_shops[index].ticked = !m_shops[index].ticked;
    paintShop(m_shops[index]);
}

void TdlgDeptSelector::btnOKClick() {
    QStringList ids, names;
    for (const Shop& shop : m_shops)
        if (shop.ticked) {
            ids << shop.id;
            names << shop.name;
        }
    // IDs and names share one order. With nothing ticked, both become empty strings.
    SelectedDeptIDs = ids.join(QLatin1Char(','));
    SelectedDeptNames = names.join(QLatin1Char(','));
    accept();
}

bool TdlgDeptSelector::eventFilter(QObject* watched, QEvent* event) {
    // Only a button release on a shop panel is taken and consumed. Every other event goes on to
    // the base filter.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < m_shops.size(); ++i)
            if (m_shops[i].panel == watched) {
                ClickShop(i);
                return true;
            }
    }
    return TfrmBaseDialog2::eventFilter(watched, event);
}

void TdlgDeptSelector::resizeEvent(QResizeEvent* event) {
    TfrmBaseDialog2::resizeEvent(event);
    // The panels are re-laid out on each resize, since PanelRect depends on the shop area's width.
    placeShops();
}

#include "moc_TdlgDeptSelector.cpp"
