#pragma once

#include <QString>

namespace db {
class Connection;
}

// A vehicle type of the company added from the registration and vehicle windows.
class TVehicleTypeEntry {
public:
    int CompID = 0;
    QString VehicleBrand;
    QString VehicleStyle; // the type's name
    QString VehicleClass;
    QString VehicleSort;
    double MinPrice = 0;
    double MaxPrice = 0;
    bool InProduce = true;
    bool InSell = true;

    qint64 VehicleTypeID = 0; // set by Insert

    // "车型品牌不允许为空！", "车型名称不允许为空！", "车型名称已经存在，请重新输入！" (the
    // company's type of that brand and trimmed name), the existence check's own error, or empty.
    QString Check(db::Connection& conn) const;
    // Inserts the row with an ID from counter "VehicleType"; database errors reach the caller, as
    // does a brand that is no longer an entry of "车型品牌" (db::ErrorKind::ReferenceMissing, nothing
    // written).
    void Insert(db::Connection& conn);
};
