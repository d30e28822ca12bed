#pragma once

#include <QtGlobal>
#include <memory>
#include <vector>

namespace db {
class Connection;
}

// The rows of the settle-bill figure: a shop of company 1 with ten goods in stock, and walk-in bills
// of ten service and ten goods lines in "在制". Prepare makes kBills fresh bills for each side;
// Post pays its bills with PaySettleBill (voucher, its item, 20 ledger lines, the stock issue of
// ten goods, the bill's new state); Bare writes the same rows for the other bills in the same way
// with a hand-written script of statements prepared once, in one transaction per bill.
class SettleBillBench {
public:
    static constexpr int kBills = 40;

    explicit SettleBillBench(db::Connection& conn);
    ~SettleBillBench();
    void Prepare();
    void Post();
    void Bare();
    // Payments that did not go through (a figure with failures means nothing).
    int Failed() const { return m_failed; }

private:
    struct BareScript;

    db::Connection& m_conn;
    std::unique_ptr<BareScript> m_bareScript;
    qint64 m_lastPosted = 0;
    qint64 m_lastBare = 50000;
    std::vector<qint64> m_posted, m_bare;
    int m_failed = 0;
};
