/*
 * Configures the shared row picker for vehicles: captions, a search prompt, an F5 filter button, a
 * grey hint label, result columns keyed on VehicleID and the grid columns. BuildQuery hands the
 * base filter to the vehicle query builder unchanged. AfterQuery and showEvent keep the hint
 * visible only while the edit grid shows no rows.
 */
#include "TdlgVehicleSelector.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "Connection.h"
#include "PickerQueries.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TdlgVehicleSelector::TdlgVehicleSelector(QWidget* owner) : TdlgRowSelector(owner) {
    setObjectName(QStringLiteral("dlgVehicleSelector"));
    SetTitles(QStringLiteral("车辆选择"), QStringLiteral("车辆选择"),
              QStringLiteral("待选车辆(双击表格中车辆可选中该车辆)"),
              QStringLiteral("已选车辆(双击取消选中)"));
    SetSearchPrompt(QStringLiteral("请输入车牌号、客户名称或助记码，然后敲回车"));
    chkHideInactive->setText(QStringLiteral("不显示停用车辆"));
    btnFilter->setText(QStringLiteral("过滤(F5)"));
    btnFilter->setShortcut(Qt::Key_F5);
    // The hint is inserted at position 2 only when the panel's layout is a vertical box; otherwise
    // it is parented to the panel but placed in no layout.
    lblHint = new QLabel(QStringLiteral("请在过滤条件中输入车牌号、客户名称或助记码，然后敲回车"), pnlClient);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setStyleSheet(QStringLiteral("color: gray;"));
    if (auto* body = qobject_cast<QVBoxLayout*>(pnlClient->layout()))
        body->insertWidget(2, lblHint);

    // VehicleID is the key column, paired with the message shown when a vehicle already in the
    // selected list is picked again.
    SetResultColumns({"VehicleID", "VehicleNumber", "VehicleBrand", "VehicleStyle", "VehicleSort", "MinPrice",
                      "MaxPrice", "VehicleColor", "ClientID", "ClientName", "MobilePhone", "ClientSource",
                      "DownNumber", "InsuranceCheck", "CheckDate"},
                     {"VehicleID"}, QStringLiteral("该车辆在“已选车辆”列表中已存在，不允许重复选择！"));
    const QList<QPair<const char*, const char*>> columns = {{"VehicleNumber", "车牌号"},
                                                            {"ClientName", "客户名称"},
                                                            {"MobilePhone", "手机号码"},
                                                            {"VehicleColor", "颜色"},
                                                            {"VehicleBrand", "品牌"},
                                                            {"VehicleStyle", "车型"},
                                                            {"VehicleSort", "类型"},
                                                            {"MinPrice", "最低售价"},
                                                            {"MaxPrice", "最高售价"},
                                                            {"ClientSource", "客户来源"},
                                                            {"Memo", "备注"}};
    for (const auto& c : columns)
        AddEditColumn(QString::fromUtf8(c.first), QString::fromUtf8(c.second));
    // Names the two price columns added by the loop above, so it stays after that loop.
    ShowAsMoney({"MinPrice", "MaxPrice"});
    AddSelectedColumn(QStringLiteral("VehicleNumber"), QStringLiteral("车牌号"));
    AddSelectedColumn(QStringLiteral("ClientName"), QStringLiteral("客户名称"), 140);
    EnableF6();
    SetShowDisabled(false);
}

TPickerQuery TdlgVehicleSelector::BuildQuery() const {
    return VehiclePickerQuery(GetConnection()->dialect(), BaseFilter());
}

void TdlgVehicleSelector::AfterQuery() {
    // The hint shows when the data set is closed or has no rows, for example before the first
    // search or after a search with no match, and hides as soon as any row is present.
    lblHint->setVisible(!cdsEdit->active() || cdsEdit->isEmpty());
}

void TdlgVehicleSelector::showEvent(QShowEvent* event) {
    TdlgRowSelector::showEvent(event);
    // Also run on show, because no query may have run yet and the hint must match that state;
    // focus then goes to the filter button.
    AfterQuery();
    btnFilter->setFocus();
}

#include "moc_TdlgVehicleSelector.cpp"
