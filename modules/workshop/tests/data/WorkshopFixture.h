#pragma once

// A fresh database with the whole schema and a small shop of company 7: one shop with its depot,
// an adviser, a client with a vehicle, two sales items and three goods with stock, and helpers to
// write settle bills and read what the postings wrote.
#include "Connection.h"
#include "MessageBoxes.h"
#include "PublicUtils.h"
#include "Query.h"
#include "SettleBillPostings.h"
#include "TestDatabase.h"

#include <QDateTime>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

// The days the tests' bills are written and posted on.
inline const QDateTime kJan5(QDate(2024, 1, 5), QTime(10, 30));
inline const QDateTime kJan6(QDate(2024, 1, 6), QTime(16, 0));
inline const QDateTime kFeb2(QDate(2024, 2, 2), QTime(9, 0));

// One line of a test bill. Service lines: code = ServiceID, cost = Cost; goods lines: code =
// InvCode, cost = unit cost; extra charges: code = OtherService, cost = unit cost.
struct TestLine {
    enum Kind { Service, Goods, Other } kind = Service;
    QString code;
    double amount = 1;
    double price = 0;
    double agio = 1;
    double cost = 0;
    double bonus = 0;
    QString settleType = QStringLiteral("自付");
};

// One goods line of a test requisition.
struct TestGoods {
    const char* invCode;
    double amount;
};

class WorkshopFixture : public ::testing::TestWithParam<db::Engine> {
public:
    static constexpr int kComp = 7;
    // Another company of the same database, written through admin(): a shop with what its bill
    // refers to, stock of G1, and a bill in "在制" whose bill and line numbers are the ones company
    // 7's first bill gets. Every test ends by checking that none of its rows changed.
    static constexpr int kNeighbour = 8;
    static constexpr qint64 kDepot = 1;

    void SetUp() override;
    void TearDown() override;

    // The company's connection, under row-level security on PostgreSQL: the one postings get.
    db::Connection& conn() { return database->conn(); }
    // The schema owner's connection: sees every company's rows (snapshots of the whole database).
    db::Connection& admin() { return database->admin(); }
    void run(const QString& sql, const QVariantMap& params = {});
    QVariant scalar(const QString& sql, const QVariantMap& params = {});
    double number(const QString& sql, const QVariantMap& params = {}) {
        return scalar(sql, params).toDouble();
    }
    // Rows of company kComp in the table that meet the condition.
    int count(const QString& table, const QString& where = QStringLiteral("1=1"),
              const QVariantMap& params = {});
    QString text(const QString& sql, const QVariantMap& params = {}) {
        return scalar(sql, params).toString();
    }

    // Writes a bill in "在制" as the editor saves it: header totals are the sums of the lines.
    qint64 makeBill(const std::vector<TestLine>& lines,
                    const QString& settleStyle = QStringLiteral("现款结算"),
                    const QDateTime& billDate = QDateTime(QDate(2024, 1, 5), QTime(0, 0)));
    // The line ID of the bill's service line of that sales item.
    qint64 serviceLineOf(qint64 billId, const QString& serviceId);
    // A requisition ("内部领料", dated 6 January 2024, depot 1, shop D01, by 张三) as the editor saves
    // it, for a line of a document (lineId 0: entered directly, no source), in the given state;
    // source "结算单" takes the settle bill's number. Returns its StockOrderID.
    qint64 makeRequisition(qint64 billId, qint64 lineId, const std::vector<TestGoods>& goods,
                           const QString& source = QStringLiteral("结算单"),
                           const QString& state = QStringLiteral("在制"));
    // A points redemption (dated 5 January 2024, shop D01, by 李四, for client 1) of one service S2
    // not yet dispatched, requisitioned or complete, its order and line numbered as given (a settle
    // bill's numbers, where a test needs both at once). Returns its number.
    QString makeRedemption(qint64 orderId, qint64 lineId);
    // Puts goods into the depot with an "其它入库" document.
    void stockIn(const QString& invCode, double amount, double unitCost);
    double stockOnHand(const QString& invCode);
    QString billState(qint64 billId);
    QString billColumn(qint64 billId, const QString& column);

    // Every row of company kNeighbour in the tables postings write, and its counters, as text.
    QStringList neighbourRows();
    void seedNeighbour();
    // The module-wide accessors answer as company kComp's user P01 (李四) on conn().
    void enterAssembly();
    // Fails each statement of post in turn: every failed run ends with failureText and leaves every
    // table as it was; the run without a fault succeeds.
    void expectEachFaultChangesNothing(const std::function<TPostingOutcome()>& post,
                                       const QString& failureText);
    // Card settlement: a stored-value card 1 (balance 500, 10 points) and an item card 2 (S1 counted
    // with one use left, S2 dated 1 to 10 January), both of vehicle 1, of card types that earn points;
    // vehicles 2 (粤A12345) and 3 (粤A1234); payments earn 2 points a yuan.
    void seedCards();

    // The counts of the tables postings write.
    std::map<QString, int> rowCounts();

    // --- Invariants, asserted after every step of a scenario ---
    // Header totals equal the sums of the lines.
    void expectTotalsMatchLines(qint64 billId);
    // Every voucher's PayNumberSum is its three amounts; every settle-bill voucher item has one
    // ledger row per line of its bill, numbered consecutively services, goods, extra charges, then
    // by line.
    void expectVouchersConsistent();
    // Each goods line is flagged issued exactly when its net issued quantity is its quantity,
    // and not issued when nothing of it is out.
    void expectIssueFlagsMatchStock(qint64 billId);
    // Counters stand at the highest ID their table holds.
    void expectCountersCoverIDs();
    // Every pay type's receipts and repayments of the bill add up to nothing, and so do the ledger
    // amounts (with ledgerCost, cost and commission too: every payment carries cost, a reversal
    // carries it once, so a bill paid twice without a reversal between keeps one cost).
    void expectMoneyNetsToZero(qint64 billId, bool ledgerCost = true);
    // The red bill negates every money column of the bill and of each of its lines.
    void expectWriteOffNegates(qint64 billId, qint64 redBillId);
    void expectAllInvariants(qint64 billId);

    TSettleBillUser user;
    std::unique_ptr<testsupport::TestDatabase> database;
    QStringList neighbourAtStart;
    MessageAnswerer previousAnswerer;
    std::vector<MessageRequest> boxes;
};

// Payment answers of the receipt dialog.
TPaymentInfo Cash(double amount, const QString& payType = QStringLiteral("现金"));
TPaymentInfo Split(const QString& t1, double n1, const QString& t2, double n2);
TPaymentInfo OnAccount();
