#pragma once

#include "Connection.h"
#include "ReportRowTexts.h"

#include <QDate>
#include <QDateTime>
#include <QVariantMap>
#include <QVector>

namespace testsupport {

// A few days of one company's business for the report tests, written row by row: shops S1 and S2
// with depots 1 and 2, two work items (W1 a car wash), two goods, a client with a vehicle, two cards,
// settle bills in several states and styles with their lines, receipts (one covering two bills, one
// paid from a stored-value card), top-ups and stock documents of every kind that counts, one in
// "在制" and one in "审核", work orders with their workers, work items and numbered materials, and the
// sales and work commissions on lines and cards. StockSum follows from the documents through the
// database's triggers.
// Another company's rows on the same days (through admin()) must never show.
struct ReportFixture {
    static QDate Before() { return {2026, 2, 27}; } // before the period
    static QDate Day1() { return {2026, 3, 2}; }
    static QDate Day2() { return {2026, 3, 3}; }
    static QDate After() { return {2026, 3, 10}; } // after the period

    // Seeds company compId through conn and a neighbour company (compId + 1) through admin.
    static void Seed(db::Connection& conn, db::Connection& admin, int compId);
    static void Insert(db::Connection& conn, const QString& table, const QVariantMap& row);
};

// Report rows as texts (scratchdb), for tables of expected rows.
using scratchdb::CellText;
using scratchdb::RowTexts;

} // namespace testsupport
