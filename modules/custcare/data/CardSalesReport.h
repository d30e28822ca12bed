#pragma once

#include "ReportFilter.h"
#include "ReportStatement.h"

namespace db {
class Dialect;
}

// "售卡充值统计": one row per card sold (paid cards, on the card date, Type "售卡") and per top-up of
// a paid card (on the top-up date, Type "充值"), with the amount due (TotalSum) and received
// (CardSum). Sales count in the card's shop, top-ups in the shop that took them.
struct CardSalesOptions {
    enum Kind { All, Sales, TopUps };
    int CompID = 0;
    // Period, shops, search (card number, plate, client name, mobile); mode 1: the dialog's condition
    // on the listed columns instead of the period, search and card type (the kind still holds).
    ReportFilter Filter;
    Kind Listed = All;
    // "项目卡" or "金额卡"; empty: every card type.
    QString CardType;
};
ReportStatement CardSalesStatement(const db::Dialect& dialect, const CardSalesOptions& options);
