#pragma once

#include "ReportFilter.h"
#include "ReportStatement.h"

#include <QVector>

namespace db {
class Connection;
class Dialect;
} // namespace db

// The figures of the business overview "经营报告" for a period and shops: sales (paid settle bills,
// by account date, members and walk-ins), cards sold (paid, by balance date), top-ups (any state, by
// top-up date), sales commissions (bills and cards with a commission), work commissions (audited work
// orders, by check-out date) and expenses (expense and other expenditure vouchers, shown only), and the
// gross profit: sales + cards + top-ups less commissions and the cost of sales.
struct OperatingFigures {
    struct Figure {
        qint64 Count = 0;
        double Sum = 0;
    };
    Figure Sales, VipSales, WalkInSales;
    double SalesCost = 0;
    Figure Cards, ItemCards, ValueCards;
    Figure TopUps;
    Figure Bonus, BillBonus, CardBonus;
    Figure WorkBonus;
    Figure Expenses;

    double Incomes() const { return Sales.Sum + Cards.Sum + TopUps.Sum; }
    double Costs() const { return Bonus.Sum + WorkBonus.Sum + SalesCost; }
    double Profit() const { return Incomes() - Costs(); }
};

// Filter: the period (an open side adds no bound) and the shops (none: every shop).
struct OperatingReportOptions {
    int CompID = 0;
    ReportFilter Filter;
};

// The six statements, in the order the overview reads them: sales, cards, top-ups, sales commissions,
// work commissions, expenses. Each gives one row.
QVector<ReportStatement> OperatingFigureStatements(const db::Dialect& dialect,
                                                   const OperatingReportOptions& options);
// Reads every figure; a failing statement throws and gives no figures.
OperatingFigures ReadOperatingFigures(db::Connection& conn, const OperatingReportOptions& options);

// An amount as the overview shows it: "￥" and the number in its shortest form ("￥312.5", "￥0").
QString OperatingAmountText(double amount);
// The parameter text of a link: the members in the given order as JSON strings, written with one
// blank after each comma between members.
QString OrderedParamText(const QVector<QPair<QString, QString>>& members);
