/*
 * Configures the shared row picker for VIP cards: captions, a search prompt, an F5 find button,
 * result columns keyed on CompID plus CardID, and the grid columns, with the remaining balance
 * shown as money. SetShowNotOpened drives the box that hides cards not yet opened. BuildQuery adds
 * the OnlyPointCards flag to the base filter before building the card query.
 */
#include "TdlgVipCardSelector.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "PickerQueries.h"

#include <QCheckBox>
#include <QPushButton>

TdlgVipCardSelector::TdlgVipCardSelector(QWidget* owner) : TdlgRowSelector(owner) {
    setObjectName(QStringLiteral("dlgVipCardSelector"));
    SetTitles(QStringLiteral("消费卡选择器"), QStringLiteral("消费卡选择器"),
              QStringLiteral("待选消费卡(双击表格中消费卡可选中该消费卡)"),
              QStringLiteral("已选消费卡(双击取消选中)"));
    SetSearchPrompt(QStringLiteral("请输入会员卡号、客户名称、车牌号或助记码，然后敲回车"), false);
    chkHideInactive->setText(QStringLiteral("不显示未开卡消费卡"));
    btnFilter->setText(QStringLiteral("查找(F5)"));
    btnFilter->setShortcut(Qt::Key_F5);
    // CompID plus CardID identify a card, paired with the text shown when a card already in the
    // selected list is picked again.
    SetResultColumns({"CompID",         "CardID",         "CardNumber", "CustomNumber",   "CardName",
                      "CardType",       "ClientID",       "ClientName", "MobilePhone",    "Linker",
                      "VehicleID",      "VehicleNumber",  "SpellCode",  "VehicleBrand",   "VehicleStyle",
                      "VehicleColor",   "Activation",     "CardDate",   "ActivationDate", "EndDate",
                      "RemainTotalSum", "RemainIntegral", "IsMulti",    "VehicleList",    "SCIntegral"},
                     {"CompID", "CardID"},
                     QStringLiteral("该消费卡在“已选消费卡”列表中已存在，不允许重复选择！"));
    const QList<QPair<const char*, const char*>> columns = {
        {"CardNumber", "卡号"},      {"CardName", "卡名称"},         {"CardType", "类型"},
        {"VehicleNumber", "车牌号"}, {"ClientName", "客户名称"},     {"MobilePhone", "手机号码"},
        {"VehicleBrand", "品牌"},    {"VehicleStyle", "车型"},       {"VehicleColor", "颜色"},
        {"Activation", "已开卡"},    {"CardDate", "办卡日期"},       {"ActivationDate", "开卡日期"},
        {"EndDate", "有效期"},       {"RemainTotalSum", "剩余金额"}, {"Linker", "责任顾问"}};
    for (const auto& c : columns)
        AddEditColumn(QString::fromUtf8(c.first), QString::fromUtf8(c.second));
    ShowAsMoney({"RemainTotalSum"});
    AddSelectedColumn(QStringLiteral("CardNumber"), QStringLiteral("卡号"));
    AddSelectedColumn(QStringLiteral("CardName"), QStringLiteral("卡名称"));
    AddSelectedColumn(QStringLiteral("CardType"), QStringLiteral("类型"), 60);
    // Starts with cards not yet opened hidden.
    SetShowNotOpened(false);
}

void TdlgVipCardSelector::SetShowNotOpened(bool show) {
    // Unlike the supplier picker's setter, this one always leaves the box enabled, so the user can
    // still change it; false ticks the box and true unticks it.
    chkHideInactive->setChecked(!show);
    chkHideInactive->setEnabled(true);
}

TPickerQuery TdlgVipCardSelector::BuildQuery() const {
    TPickerFilter f = BaseFilter();
    // The flag is read each time the query is built, so setting OnlyPointCards before a search is
    // enough.
    f.OnlyPointCards = OnlyPointCards;
    return VipCardPickerQuery(GetConnection()->dialect(), f);
}

#include "moc_TdlgVipCardSelector.cpp"
