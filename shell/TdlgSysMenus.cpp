/*
 * Builds a frameless popup with a column of thirteen group labels and three item columns, and
 * keeps one group current. Hovering a group label, recognised by its Tag property, calls
 * SetCurrentGroup, which repaints the old and new rows and has FillItems replace the item labels;
 * item labels only change colour on hover. The constructor must fill groups_ and columns_ before
 * the first PaintGroup and FillItems calls, which index them. Losing activation closes the popup,
 * and WA_DeleteOnClose then deletes it.
 */
#include "TdlgSysMenus.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const char* const kGroups[] = {"库存管理", "采购管理", "库存管理",  "销售管理", "装饰管理",
                               "维修管理", "财务管理", "经理查询",  "客户服务", "整车贸易",
                               "考期管理", "工资管理", "供应链管理"};

const char* const kGroup5Items[] = {
    "预约登记",   "装饰结算",       "项目结算",      "快修结算", "结算收款-挂帐",     "发行消费卡",
    "项目卡结算", "金额卡结算",     "发卡管理",      "查卡消费", "服务项目",          "领出材料",
    "实际出库",   "其它费用",       "结算单据",      "发卡分析", "发卡失效-次数预警", "发卡失效-时间预警",
    "客户流失",   "前台营业日报表", "前台卡营业报表"};

constexpr int kGroupHeight = 28;
constexpr int kItemHeight = 26;
constexpr int kGroupWidth = 110;
constexpr int kColumnWidth = 150;

} // namespace

TdlgSysMenus::TdlgSysMenus(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("dlgSysMenus"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* groupColumn = new QWidget(this);
    groupColumn->setObjectName(QStringLiteral("pnlGroups"));
    groupColumn->setFixedWidth(kGroupWidth);
    groupColumn->setStyleSheet(QStringLiteral("#pnlGroups { background: rgb(236,240,247); }"));
    auto* groupLayout = new QVBoxLayout(groupColumn);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(0);
    for (int g = 1; g <= kGroupCount; ++g) {
        auto* row = new QLabel(GroupCaption(g), groupColumn);
        row->setObjectName(QStringLiteral("lblGroup%1").arg(g));
        // A Tag of 1 to 13 marks a group row for eventFilter; item rows have no Tag, so theirs
        // reads as 0.
        row->setProperty("Tag", g);
        row->setFixedHeight(kGroupHeight);
        row->setCursor(Qt::PointingHandCursor);
        row->installEventFilter(this);
        groupLayout->addWidget(row);
        groups_.push_back(row);
    }
    // The stretch keeps the group rows packed at the top.
    groupLayout->addStretch();
    layout->addWidget(groupColumn);
    for (int c = 0; c < 3; ++c) {
        auto* column = new QWidget(this);
        column->setObjectName(QStringLiteral("pnlItems%1").arg(c + 1));
        column->setFixedWidth(kColumnWidth);
        auto* columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->setSpacing(0);
        // Each item column starts with only a stretch; FillItems inserts rows before it so they
        // stack from the top.
        columnLayout->addStretch();
        columns_.push_back(columnLayout);
        layout->addWidget(column);
    }
    // The height fits exactly the group rows, 13 × 28 = 364, and the width is 110 + 3 × 150 = 560.
    setFixedSize(kGroupWidth + 3 * kColumnWidth, kGroupCount * kGroupHeight);
    // Every row gets its style here, with the default current group 5 highlighted, before its
    // items are filled.
    for (int g = 1; g <= kGroupCount; ++g)
        PaintGroup(g, g == current_);
    FillItems();
}

QString TdlgSysMenus::GroupCaption(int group) {
    // Group numbers are 1-based; anything outside 1 to 13 gives an empty caption.
    return group >= 1 && group <= kGroupCount ? QString::fromUtf8(kGroups[group - 1]) : QString();
}

QStringList TdlgSysMenus::GroupItems(int group) {
    QStringList items;
    if (group == 5)
        for (const char* item : kGroup5Items)
            items << QString::fromUtf8(item);
    return items;
}

void TdlgSysMenus::PaintGroup(int group, bool current) {
    // group must lie in 1 to kGroupCount, as it indexes groups_ directly.
    QLabel* row = groups_[size_t(group - 1)];
    // The current group: white, bold, with a blue bar at its left edge.
    row->setStyleSheet(
        current ? QStringLiteral("QLabel { background: white; color: rgb(88,127,177); font-weight: bold;"
                                 " border-left: 6px solid rgb(5,149,214); padding-left: 10px; }")
                : QStringLiteral("QLabel { background: rgb(236,240,247); color: rgb(88,127,177);"
                                 " font-weight: normal; padding-left: 16px; }"));
}

void TdlgSysMenus::SetCurrentGroup(int group) {
    // Entering the current group again does nothing, so its items are not rebuilt on every hover.
    if (group == current_ || group < 1 || group > kGroupCount)
        return;
    PaintGroup(current_, false);
    current_ = group;
    PaintGroup(current_, true);
    FillItems();
}

void TdlgSysMenus::FillItems() {
    // The previous item labels are deleted outright, which also takes them out of their column
    // layouts.
    for (QLabel* item : items_)
        delete item;
    items_.clear();
    const QStringList items = GroupItems(current_);
    for (int i = 0; i < items.size(); ++i) {
        // Items fill a column of 16 before moving to the next: group 5's 21 items put 16 in the
        // first column and 5 in the second.
        const int column = i / kItemsPerColumn;
        // Created without a parent; insertWidget reparents it to the widget of its column.
        auto* row = new QLabel(items[i]);
        row->setObjectName(QStringLiteral("lblItem%1").arg(i + 1));
        row->setFixedHeight(kItemHeight);
        row->setCursor(Qt::PointingHandCursor);
        row->setStyleSheet(
            QStringLiteral("QLabel { background: white; color: rgb(78,78,78); padding-left: 6px; }"));
        row->installEventFilter(this);
        QVBoxLayout* layout = columns_[size_t(column)];
        // Inserting at count − 1 keeps the column's stretch last.
        layout->insertWidget(layout->count() - 1, row);
        items_.push_back(row);
    }
}

QStringList TdlgSysMenus::ColumnItems(int column) const {
    QStringList texts;
    if (column < 0 || size_t(column) >= columns_.size())
        return texts;
    for (const QLabel* item : items_)
        if (item->parentWidget() == columns_[size_t(column)]->parentWidget())
            texts << item->text();
    return texts;
}

bool TdlgSysMenus::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label)
        return QWidget::eventFilter(watched, event);
    const int group = label->property("Tag").toInt();
    if (group > 0) {
        // Entering a group row makes it current; item rows only swap between a green hover style
        // and their normal white one.
        if (event->type() == QEvent::Enter)
            SetCurrentGroup(group);
    } else if (event->type() == QEvent::Enter) {
        label->setStyleSheet(
            QStringLiteral("QLabel { background: rgb(161,210,77); color: white; padding-left: 6px; }"));
    } else if (event->type() == QEvent::Leave) {
        label->setStyleSheet(
            QStringLiteral("QLabel { background: white; color: rgb(78,78,78); padding-left: 6px; }"));
    }
    return QWidget::eventFilter(watched, event);
}

void TdlgSysMenus::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only a visible popup that has lost activation closes, as when the user clicks elsewhere.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        close();
}

#include "moc_TdlgSysMenus.cpp"
