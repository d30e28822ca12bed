#pragma once

#include "ReportStatement.h"

#include <QtGlobal>

// What the card list shows of one card below its rows: the settle bills it paid ("历史消费记录",
// newest first) and its top-ups ("充值记录", newest first; its items are CardItemRecordStatement),
// and, for the detail panels, the service and goods lines of one of those bills and the items of one
// top-up. Every statement binds the company and the key.
ReportStatement CardSettleBillsStatement(int compId, qint64 cardId);
ReportStatement CardTopUpsStatement(int compId, qint64 cardId);
ReportStatement SettleBillServiceLinesStatement(int compId, qint64 billId);
ReportStatement SettleBillGoodsLinesStatement(int compId, qint64 billId);
ReportStatement TopUpLinesStatement(int compId, qint64 fillCardId);
