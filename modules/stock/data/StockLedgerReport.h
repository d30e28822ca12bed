#pragma once

#include "ReportFilter.h"
#include "ReportStatement.h"

namespace db {
class Dialect;
}

// The stock ledger (库存台帐): per depot and goods item the opening balance, the period's movements
// by kind of document and the closing balance, each as quantity (…SL) and amount without tax (…JE).
//
// It counts the documents that StockSum counts (state neither "在制" nor "审核"; stock counts and
// price adjustments move no pair), so with the period ending today the closing quantity is the
// quantity on hand. The opening balance is StockSum less every movement from the start date on, so
// the run reads the period's documents and those after it, never the whole history; without a start
// date there is no opening part and the period covers every document up to the end date. Sales
// outbound bills count in XSDCK, part of XSCK; document types that no pair names count in QTRK and
// QTCK.
struct StockLedgerOptions {
    int CompID = 0;
    // 0: every depot.
    qint64 DepotID = 0;
    // Period, search text (goods code, name, spell code; mode 0) and the dialog's condition (mode 1,
    // on the result's names; "B.InvCode" and the goods' Stockprice are there too).
    ReportFilter Filter;
};

// The ledger's pairs in grid order (each has …SL and …JE), and the hidden ones.
QStringList StockLedgerPairs();

ReportStatement StockLedgerStatement(const db::Dialect& dialect, const StockLedgerOptions& options);
