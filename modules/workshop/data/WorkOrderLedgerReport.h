#pragma once

#include "ReportFilter.h"
#include "ReportStatement.h"

namespace db {
class Dialect;
}

// The work-order ledger (施工台帐统计): one row per line of an audited work order with its sales
// adviser and client (of the settle bill the order came from), vehicle, shop, worker, work item,
// quantity, commission, settlement amount and the numbered material used.
struct WorkOrderLedgerOptions {
    int CompID = 0;
    // Shops (the order's DeptID: the user's visible shops) in both modes. Mode 0: the period on
    // WorkDate, the work class and the search (client name, plate, mobile); mode 1: only the dialog's
    // condition, on the result's own columns.
    ReportFilter Filter;
    QString WorkClass;
};

// OrderNumber, IsCensor, OrderItemID, WorkDate, SellName, ClientName, MobilePhone, VehicleNumber,
// VehicleStyle, DeptName, WorkName, ServiceType, ServiceName, WorkNumber, Bonus, SettlementPice,
// SettlementSum (quantity x settlement price, missing values as 0), MaterialID, InvCode, InvName,
// Demo, Creator, CreateTime, and DeptID, ClientID, Censor, CheckOutDate; ordered by WorkDate, order
// number and line.
ReportStatement WorkOrderLedgerStatement(const db::Dialect& dialect, const WorkOrderLedgerOptions& options);
