/*
 * Console window: a left bar of group entries and a stacked widget with one page per group. The
 * menu group shows an HTML page in a web browser, and every other group shows a scrollable page of
 * clickable function tiles. The form installs itself as event filter on entries, tile click areas
 * and tile pages, and eventFilter turns their mouse and resize events into group selection,
 * function opening, hover colour and relayout. Tiles are placed by hand in LayoutTiles rather than
 * by layouts, so LayoutTiles runs after a selection, a window resize and a page resize.
 */
#include "TfrmModules.h"

#include "AssemblyUtils.h"
#include "ModuleUtils.h"
#include "TvtWebBrowser.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Tiles per row and row height in pixels; LayoutTiles derives every tile rectangle from these.
constexpr int kTilesPerRow = 4;
constexpr int kTileHeight = 110;
const QColor kTileHover(242, 243, 248);
const QColor kTileNormal(252, 252, 254);

// autoFillBackground is set as well, since without it the widget does not paint the palette's
// Window colour.
void SetBackground(QWidget* w, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

} // namespace

// Static table of groups in bar order; each group has its entry caption, a second caption and its
// tiles (caption, function ID, skin icon name). The index in this vector is the group index used
// by entries_, pages_ and the tile vectors. A function ID may appear in more than one group, and a
// group may have no tiles.
const std::vector<TfrmModules::Group>& TfrmModules::Groups() {
    static const std::vector<Group> groups = {
        {"基础资料",
         "基础资料",
         {{"数据字典", 30001, "sjzd"},
          {"门店设置", 10002, "mendian"},
          {"员工信息维护", 30011, "yuangong"},
          {"商品信息维护", 30009, "shangpin"},
          {"客户信息", 20003, "huiyuan"},
          {"车型维护", 30003, "chexing"},
          {"车辆信息", 20004, "cheliang"},
          {"施工项目", 30005, "caigoumingxi"},
          {"材料号维护", 30012, "shangpin"},
          {"销售项目", 30004, "caigoumingxi"},
          {"供应商维护", 30008, "gongyingshang"},
          {"微信回复设置", 30013, "module"},
          {"微信模板消息设置", 30014, "module"}}},
        {"美容管理", "消费管理", {}},
        {"维修保养管理", "维修保养管理", {{"维修保养委托书", 80001, "module"}}},
        {"客户会员管理",
         "客户会员管理",
         {{"客户会员登记", 20003, "module"},
          {"会员卡定义", 20001, "module"},
          {"会员发卡", 20002, "module"},
          {"客户预约", 20019, "module"},
          {"客户回访", 20020, "module"},
          {"车辆登记", 20004, "cheliang"},
          {"积分兑换", 20008, "module"}}},
        {"采购管理",
         "采购管理",
         {{"商品信息", 30009, "shangpin"},
          {"供应商信息", 30008, "gongyingshang"},
          {"采购入库", 50003, "caigouruku"},
          {"采购退货", 50004, "caigoutuihuo"},
          {"采购付款", 50005, "caigoufukuan"},
          {"商品采购明细", 50006, "caigoumingxi"},
          {"商品采购汇总", 50007, "caigouhuizong"},
          {"应付帐款", 50008, "yingfuzhangkuan"},
          {"销售出库", 60002, "module"},
          {"销售收款", 60003, "module"}}},
        {"库存管理",
         "库存管理",
         {{"登记期初库存", 70001, "kc_qichukucun"},
          {"其它入库", 70002, "kc_qitairuku"},
          {"其它出库", 70003, "kc_qitachuku"},
          {"内部领料", 70013, "kc_qitachuku"},
          {"库存调拨", 70004, "kc_kucundiaobo"},
          {"库存状态查询", 70007, "kc_kucunzhuangtai"},
          {"库存台帐", 70012, "kc_kucunzhuangtai"},
          {"库存货龄", 70014, "kc_kucunzhuangtai"},
          {"内部领料分析", 70016, "kc_qitachuku"},
          {"商品价格分析", 70006, "kc_jiageguanli"},
          {"呆滞物料分析", 70015, "kc_kucunzhuangtai"},
          {"库存调价", 70005, "kc_kucuntiaojia"},
          {"库存盘点", 70011, "kc_kucunzhuangtai"},
          {"费用管理", 70008, "caigoufukuan"},
          {"其它支出", 70009, "caigoufukuan"},
          {"其它收入", 70010, "caigoufukuan"}}},
        {"经营分析",
         "经营分析",
         {{"销售商品汇总分析", 40007, "module"},
          {"客户来源汇总分析", 20015, "module"},
          {"销售提成分析", 40008, "module"},
          {"售卡充值统计", 20016, "module"},
          {"经营报告", 20014, "module"},
          {"营业报表", 40005, "module"},
          {"过期会员统计", 20009, "module"},
          {"会员余额统计", 20012, "module"},
          {"营业额日报表", 40010, "module"},
          {"销售台帐报表", 40012, "module"},
          {"销售项目汇总分析", 40006, "module"},
          {"施工提成分析", 40009, "module"},
          {"施工台帐统计", 40011, "module"},
          {"材料使用次数统计", 40013, "module"},
          {"客户流失分析", 20010, "module"},
          {"会员流失分析", 20011, "module"},
          {"会员生日提醒", 20013, "module"},
          {"会员积分统计", 20017, "module"},
          {"过期项目统计", 20018, "module"}}},
    };
    return groups;
}

QString TfrmModules::MenuPagePath() {
    return GetAppPath() + QStringLiteral("menu/main_1.html");
}

// For each group in order it adds one bar entry and exactly one page, so the entry's Tag, the page
// index in pages_ and the index into tiles_, areas_ and tilePanels_ all coincide.
TfrmModules::TfrmModules(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("frmModules"));
    setWindowTitle(QStringLiteral("主控台"));
    // A window of its own until the shell docks it; freed when its tab closes.
    setAttribute(Qt::WA_DeleteOnClose);
    SetBackground(this, Qt::white);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("pnlLeft"));
    bar->setFixedWidth(160);
    SetBackground(bar, QColor(240, 243, 247));
    auto* barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(0, 20, 0, 0);
    barLayout->setSpacing(2);
    layout->addWidget(bar);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pgcModules"));
    layout->addWidget(pages_, 1);

    const auto& groups = Groups();
    tiles_.resize(groups.size());
    areas_.resize(groups.size());
    // tilePanels_ stays null for the menu group, which LayoutTiles skips.
    tilePanels_.resize(groups.size(), nullptr);
    for (size_t i = 0; i < groups.size(); ++i) {
        auto* entry = new QFrame(bar);
        entry->setObjectName(QStringLiteral("pnlGroup%1").arg(i));
        entry->setFixedHeight(40);
        entry->setCursor(Qt::PointingHandCursor);
        // The Tag is the group index that eventFilter reads when the entry is clicked.
        entry->setProperty("Tag", int(i));
        auto* entryLayout = new QHBoxLayout(entry);
        entryLayout->setContentsMargins(24, 0, 0, 0);
        auto* caption = new QLabel(QString::fromUtf8(groups[i].entry), entry);
        caption->setObjectName(QStringLiteral("lblCaption"));
        entryLayout->addWidget(caption);
        entry->installEventFilter(this);
        barLayout->addWidget(entry);
        entries_.push_back(entry);
        PaintEntry(int(i), false);

        if (int(i) == kMenuGroup) {
            Browser = new TvtWebBrowser(pages_);
            Browser->setObjectName(QStringLiteral("Browser"));
            Browser->SkinImages = LoadSkinPixmap;
            // Single, then none: the control is rebuilt without a border.
            Browser->SetBorderStyle(TvtWebBrowser::TBorderStyle::bsSingle);
            Browser->SetBorderStyle(TvtWebBrowser::TBorderStyle::bsNone);
            connect(Browser, &TvtWebBrowser::FunctionLinkClicked, this, [this](int id) { OpenFunction(id); });
            pages_->addWidget(Browser);
            // Navigates only when the menu page file exists; otherwise the browser page stays
            // blank.
            if (QFile::exists(MenuPagePath()))
                Browser->Navigate(MenuPagePath());
        } else {
            pages_->addWidget(MakeTilePage(int(i)));
        }
    }
    barLayout->addStretch(1);
    // Selecting the menu group paints its entry and shows the browser page first.
    SelectGroup(kMenuGroup);
}

// Builds a scroll area, its page, a panel without layout and one frame per tile. Each tile has a
// centred icon, a caption and a transparent click area, created last so it lies on top, whose Tag
// carries the function ID. Tiles and areas are stored in the same order, so LayoutTiles can pair
// them by index.
QWidget* TfrmModules::MakeTilePage(int group) {
    // A page taller than the window scrolls.
    auto* scroller = new QScrollArea(pages_);
    scroller->setObjectName(QStringLiteral("sbPage%1").arg(group));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    auto* page = new QWidget(scroller);
    page->setObjectName(QStringLiteral("tsPage%1").arg(group));
    SetBackground(page, Qt::white);
    scroller->setWidget(page);
    auto* panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("pnlTiles%1").arg(group));
    tilePanels_[size_t(group)] = panel;
    const Group& g = Groups()[size_t(group)];
    for (const Tile& t : g.tiles) {
        auto* tile = new QFrame(panel);
        SetBackground(tile, kTileNormal);
        auto* icon = new QLabel(tile);
        icon->setObjectName(QStringLiteral("imgIcon"));
        icon->setAlignment(Qt::AlignCenter);
        icon->resize(64, 64);
        LoadSkinImage(icon, QString::fromLatin1(t.icon));
        auto* caption = new QLabel(QString::fromUtf8(t.caption), tile);
        caption->setObjectName(QStringLiteral("lblTile"));
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // The transparent click area over the whole tile carries the function to open.
        auto* area = new QWidget(tile);
        area->setObjectName(QStringLiteral("imgClick%1").arg(t.functionId));
        area->setProperty("Tag", t.functionId);
        area->setCursor(Qt::PointingHandCursor);
        area->setToolTip(QString::fromUtf8(t.caption));
        area->installEventFilter(this);
        tiles_[size_t(group)].push_back(tile);
        areas_[size_t(group)].push_back(area);
    }
    // The page itself is watched so that its Resize events relayout the tiles; it has no Tag,
    // which tells it apart from the click areas in eventFilter.
    page->installEventFilter(this);
    return scroller;
}

// The selector names the entry by objectName, so the frame rule does not reach other frames. The
// unselected state keeps a transparent 4px left border so the caption does not shift when the
// entry is selected.
void TfrmModules::PaintEntry(int index, bool selected) {
    QFrame* entry = entries_[size_t(index)];
    entry->setStyleSheet(selected ? QStringLiteral("QFrame#%1 { background: white; border-left: 4px solid "
                                                   "rgb(0,122,204); } QLabel { color: rgb(0,122,204); "
                                                   "font-weight: bold; }")
                                        .arg(entry->objectName())
                                  : QStringLiteral("QFrame#%1 { background: transparent; border-left: 4px "
                                                   "solid transparent; } QLabel { color: black; }")
                                        .arg(entry->objectName()));
}

// Ignores the current group and any index outside the entries. It unpaints the previous entry only
// when one was selected, then shows the page with the same index and lays the tiles out.
void TfrmModules::SelectGroup(int index) {
    if (index == selected_ || index < 0 || index >= int(entries_.size()))
        return;
    if (selected_ >= 0)
        PaintEntry(selected_, false);
    selected_ = index;
    PaintEntry(index, true);
    pages_->setCurrentIndex(index);
    LayoutTiles();
}

// -1 means no function; any other ID opens with an empty right string.
void TfrmModules::OpenFunction(int functionId) {
    if (functionId == -1)
        return;
    OpenFunctionWithRight(functionId, QString());
}

// Returns a copy of the group's click areas; the group index is not checked.
std::vector<QWidget*> TfrmModules::TileAreas(int group) const {
    return areas_[size_t(group)];
}

// Example: a page 900 wide holding the 13 tiles of the first group gives width max(800, 320) =
// 800, column 200 and rows (13+3)/4 = 4, so the panel is 800 by 440, and tile 5 lands at (204,
// 114) with size 192 by 102. The page's minimum height follows the panel, so the scroll area
// scrolls when the tiles are taller than the view. A group without tiles gets a panel of height 0.
void TfrmModules::LayoutTiles() {
    for (size_t g = 0; g < tilePanels_.size(); ++g) {
        QWidget* panel = tilePanels_[g];
        if (!panel)
            continue;
        QWidget* page = panel->parentWidget();
        const int width = qMax(page->width() - 100, kTilesPerRow * 80);
        const int column = width / kTilesPerRow;
        const auto& tiles = tiles_[g];
        const int rows = int((tiles.size() + kTilesPerRow - 1) / kTilesPerRow);
        panel->resize(width, rows * kTileHeight);
        page->setMinimumHeight(panel->height());
        for (size_t i = 0; i < tiles.size(); ++i) {
            QFrame* tile = tiles[i];
            tile->setGeometry(int(i % kTilesPerRow) * column + 4, int(i / kTilesPerRow) * kTileHeight + 4,
                              column - 8, kTileHeight - 8);
            auto* icon = tile->findChild<QLabel*>(QStringLiteral("imgIcon"));
            auto* caption = tile->findChild<QLabel*>(QStringLiteral("lblTile"));
            // The icon is centred across the tile 8px from the top, and the caption fills a 24px
            // strip at y 76. The click area covers the whole tile and is raised over both.
            icon->move((tile->width() - icon->width()) / 2, 8);
            caption->setGeometry(0, 76, tile->width(), 24);
            areas_[g][i]->setGeometry(tile->rect());
            areas_[g][i]->raise();
        }
        // The panel is centred horizontally, and vertically only when the page is taller than the
        // panel, so it never goes above the page's top.
        panel->move((page->width() - panel->width()) / 2, qMax(0, (page->height() - panel->height()) / 2));
    }
}

void TfrmModules::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutTiles();
}

// Only widgets are handled; any other object goes straight to the base.
bool TfrmModules::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return QWidget::eventFilter(watched, event);
    const bool isEntry = std::find(entries_.begin(), entries_.end(), widget) != entries_.end();
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        // A left release on an entry selects the group its Tag holds; on a click area with a Tag
        // it opens that function. Every left release on a watched widget, the pages included, is
        // consumed.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const int tag = widget->property("Tag").toInt();
            if (isEntry)
                SelectGroup(tag);
            else if (widget->property("Tag").isValid())
                OpenFunction(tag);
            return true;
        }
        break;
    // Hover colours the tile under a click area, which is the area's parent.
    case QEvent::Enter:
        if (!isEntry && widget->property("Tag").isValid())
            SetBackground(widget->parentWidget(), kTileHover);
        break;
    case QEvent::Leave:
        if (!isEntry && widget->property("Tag").isValid())
            SetBackground(widget->parentWidget(), kTileNormal);
        break;
    // Only a watched widget without a Tag, that is a tile page, triggers a relayout on resize.
    case QEvent::Resize:
        if (!isEntry && !widget->property("Tag").isValid())
            LayoutTiles();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_TfrmModules.cpp"
