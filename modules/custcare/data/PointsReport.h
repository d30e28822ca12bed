#pragma once

#include "ReportFilter.h"
#include "ReportStatement.h"

namespace db {
class Dialect;
}

// "会员积分统计": the company's cards of every state (erased ones too) with the points they earned,
// redeemed and hold, and for one card its points movements and its redemptions.
struct PointsReportOptions {
    int CompID = 0;
    // Period on the card date, shops on the card's shop, search (client name, card number, plate,
    // mobile); mode 1: the dialog's condition instead of period, search and card type.
    ReportFilter Filter;
    // "项目卡" or "金额卡"; empty: every card type.
    QString CardType;
};
ReportStatement PointsCardsStatement(const db::Dialect& dialect, const PointsReportOptions& options);
// The card's points movements other than redemptions, of any state, by date.
ReportStatement PointsMovementsStatement(int compId, qint64 cardId);
// The card's posted redemptions ("入帐"), one row per line (an order without lines: one row with the
// order's points), by date, order and line.
ReportStatement PointsRedemptionsStatement(int compId, qint64 cardId);
