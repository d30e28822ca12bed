// The cost of keeping StockSum must not grow with a goods item's history: posting a 5-line stock
// document (header written "在制" with its lines, then posted to "入帐", in one transaction) for an
// item with 50,000 earlier lines in the depot, against the same posting for an item without any.
// A document dated before the goods' last one recomputes the goods' figures from there on (the first
// one from the goods' first document, later ones from the last mark of the figures before their
// place): its cost is printed beside the posting in date order.
#include "Connection.h"
#include "Query.h"
#include "Transaction.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kHistoryDocuments = 5000;
constexpr int kLinesPerDocument = 10; // 50,000 earlier lines
constexpr int kPostingsPerRun = 40;
constexpr int kRuns = 11;
constexpr int kBackDatedPerRun = 5;
constexpr int kBackDatedRuns = 5;

qint64 g_nextDocument = 1000000;

void seedHistory(db::Connection& conn, db::Connection& owner) {
    db::Transaction tx(conn);
    db::Query(conn, "INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (1, 1, '总店')").exec();
    db::Query(
        conn,
        "INSERT INTO Dept (CompID, DeptID, DeptName, DepotID, IsShop) VALUES (1, 'D01', '总店', 1, 'Y')")
        .exec();
    db::Query(conn,
              "INSERT INTO Inventory (CompID, InvCode, InvName) VALUES (1, 'H', '机油'), (1, 'N', '滤芯')")
        .exec();
    // Lines first, then their headers in one statement, in date order.
    db::Query(conn,
              QStringLiteral(
                  R"(INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode, RKAmount,
                          RKNoTaxTotalSum,
                          CKAmount) WITH RECURSIVE n (i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1)
                      SELECT 1, i + 1, i / %2 + 1, 'H', CASE WHEN i % 3 = 0 THEN 0 ELSE 2 END,
                          CASE WHEN i % 3 = 0 THEN 0 ELSE 2 * (10 + i % 7) END,
                          CASE WHEN i % 3 = 0 THEN 1 ELSE 0 END
                      FROM n)")
                  .arg(kHistoryDocuments * kLinesPerDocument)
                  .arg(kLinesPerDocument))
        .exec();
    db::Query(conn, QStringLiteral(
                        R"(INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate,
                                DepotID, StockOrderType,
                                State) WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
                            SELECT 1, i, 'OI-' || i, :Start, 1, '其它入库', '入帐'
                            FROM n)")
                        .arg(kHistoryDocuments))
        .bind("Start", QDateTime(QDate(2020, 1, 1), QTime(0, 0)))
        .exec();
    tx.commit();
    // Statistics are the owner's to refresh.
    owner.analyze({QStringLiteral("StockOrder"), QStringLiteral("StockOrderItem"), QStringLiteral("StockSum"),
                   QStringLiteral("StockSumState")});
    db::Transaction(owner).commit();
}

// One 5-line document of the goods item, written and posted in one transaction.
void post(db::Connection& conn, const QString& invCode, const QDateTime& date) {
    const qint64 id = ++g_nextDocument;
    db::Transaction tx(conn);
    db::Query(conn,
              R"(INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate, DepotID,
                      StockOrderType, State)
                  VALUES (1, :ID, :N, :D, 1, '其它出库', '在制'))")
        .bind("ID", id)
        .bind("N", QStringLiteral("OU-%1").arg(id))
        .bind("D", date)
        .exec();
    for (int line = 0; line < 5; ++line)
        db::Query(conn,
                  R"(INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode, CKAmount,
                          CKNoTaxTotalSum, RKAmount)
                      VALUES (1, :L, :ID, :Inv, 1, 10, 0))")
            .bind("L", id * 10 + line)
            .bind("ID", id)
            .bind("Inv", invCode)
            .exec();
    db::Query(
        conn,
        "UPDATE StockOrder SET State = '入帐' WHERE CompID = 1 AND StockOrderID = :ID AND State = '在制'")
        .bind("ID", id)
        .exec();
    tx.commit();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

void RunStockHistoryBench(db::Connection& conn, db::Connection& owner, const char* engineName) {
    seedHistory(conn, owner);
    QDateTime date(QDate(2026, 1, 1), QTime(8, 0));
    const auto run = [&](const QString& invCode) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kPostingsPerRun; ++i) {
            date = date.addSecs(60);
            post(conn, invCode, date);
        }
        return double(t.nsecsElapsed()) / 1e6;
    };
    run(QStringLiteral("N"));
    run(QStringLiteral("H"));
    std::vector<double> without, with, ratio;
    for (int r = 0; r < kRuns; ++r) {
        double tn = 0, th = 0;
        if (r % 2 == 0) {
            tn = run(QStringLiteral("N"));
            th = run(QStringLiteral("H"));
        } else {
            th = run(QStringLiteral("H"));
            tn = run(QStringLiteral("N"));
        }
        without.push_back(tn);
        with.push_back(th);
        ratio.push_back(th / tn);
    }
    std::printf("%-10s StockSum upkeep: %d postings of a 5-line document (written, then posted)\n",
                engineName, kPostingsPerRun);
    std::printf("%-10s   %-34s %9.2f ms\n", "", "goods without history", median(without));
    std::printf("%-10s   %-34s %9.2f ms\n", "", "goods with 50,000 earlier lines", median(with));
    std::printf("%-10s   ratio %.2f [%.2f - %.2f]  (goal: at most 1.2)\n", "", median(ratio),
                *std::min_element(ratio.begin(), ratio.end()), *std::max_element(ratio.begin(), ratio.end()));

    // Each back-dated document lies before the goods' last one, so each recomputes the figures from
    // the last mark before it; the first finds none and recomputes the whole history.
    QDateTime before(QDate(2025, 12, 31), QTime(8, 0));
    std::vector<double> backDated;
    for (int r = 0; r < kBackDatedRuns; ++r) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kBackDatedPerRun; ++i) {
            before = before.addSecs(60);
            post(conn, QStringLiteral("H"), before);
        }
        backDated.push_back(double(t.nsecsElapsed()) / 1e6 / kBackDatedPerRun);
    }
    const double forward = median(with) / kPostingsPerRun;
    std::printf("%-10s StockSum upkeep: a 5-line document dated before the goods' last one, after %d "
                "earlier lines (recomputes from there)\n",
                engineName, kHistoryDocuments * kLinesPerDocument);
    std::printf("%-10s   %-34s %9.2f ms\n", "", "posting in date order, each", forward);
    std::printf("%-10s   %-34s %9.2f ms [%.2f - %.2f]\n", "", "back-dated posting, each", median(backDated),
                *std::min_element(backDated.begin(), backDated.end()),
                *std::max_element(backDated.begin(), backDated.end()));
    std::printf("%-10s   ratio %.2f\n", "", median(backDated) / forward);
}
