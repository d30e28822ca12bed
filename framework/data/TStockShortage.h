#pragma once

#include <QString>
#include <QtGlobal>

// One goods item a document would take below the stock on hand of a depot: what the over-stock
// dialogs list, for settle bills, requisitions and the stock module's bills alike.
struct TStockShortage {
    qint64 DepotID = 0;
    QString DepotName;
    QString InvCode;
    QString InvName;
    QString InvStd;
    QString InvUnit;
    double DemandAmount = 0; // 需求数量
    double Amount = 0;       // 库存数量, on hand
    double SuperAmount = 0;  // 超库存数量
};
