/*
 * Configures the shared row picker for vehicle types, with a brand tree at the side. The
 * hide-inactive box is hidden, and rows are keyed on CompID plus VehicleTypeID. The tree is filled
 * from the brand dictionary when a connection exists, and TreeValue reports the text of the chosen
 * class node to the base class.
 */
#include "TdlgVehicleTypeSelector.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DataFillers.h"
#include "DictUtils.h"
#include "PickerQueries.h"

#include <QCheckBox>
#include <QTreeWidget>

TdlgVehicleTypeSelector::TdlgVehicleTypeSelector(QWidget* owner) : TdlgRowSelector(owner) {
    setObjectName(QStringLiteral("dlgVehicleTypeSelector"));
    SetTitles(QStringLiteral("车型选择"), QStringLiteral("车型选择"),
              QStringLiteral("待选车型(双击表格中车型可选中该车型)"),
              QStringLiteral("已选车型(双击取消选中)"));
    SetSearchPrompt(QStringLiteral("请输入车型名称或助记码，然后敲回车"));
    chkHideInactive->hide();
    // CompID and VehicleTypeID together form the key, paired with the message shown when a type
    // already in the selected list is picked again.
    SetResultColumns({"CompID", "VehicleTypeID", "VehicleBrand", "VehicleStyle", "VehicleClass", "SpellCode",
                      "VehicleSort", "MinPrice", "MaxPrice", "InProduce", "InSell", "IsPublic"},
                     {"CompID", "VehicleTypeID"},
                     QStringLiteral("该车型已经在“已选车型”列表中，不允许重复选择！"));
    AddEditColumn(QStringLiteral("VehicleStyle"), QStringLiteral("车型名称"), 160);
    AddEditColumn(QStringLiteral("VehicleBrand"), QStringLiteral("品牌"), 100);
    AddEditColumn(QStringLiteral("VehicleClass"), QStringLiteral("车系"), 100);
    AddEditColumn(QStringLiteral("VehicleSort"), QStringLiteral("车型级别"), 100);
    AddSelectedColumn(QStringLiteral("VehicleStyle"), QStringLiteral("车型名称"), 140);
    AddSelectedColumn(QStringLiteral("VehicleBrand"), QStringLiteral("品牌"));
    EnableTree();
    EnableF6();
    // Without a connection the tree stays unfilled and no error is shown.
    if (db::Connection* conn = GetConnection())
        LoadDictTree(tvClass, *conn, GetCompID(), QStringLiteral("车型品牌"), QStringLiteral("所有车型品牌"));
    // Set only after the tree has been loaded; the flag is read by the base class.
    TreeQueries = true;
}

QString TdlgVehicleTypeSelector::TreeValue() const {
    return ClassNodeText();
}

TPickerQuery TdlgVehicleTypeSelector::BuildQuery() const {
    return VehicleTypePickerQuery(GetConnection()->dialect(), BaseFilter());
}

#include "moc_TdlgVehicleTypeSelector.cpp"
