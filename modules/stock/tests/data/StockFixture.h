#pragma once

#include "Connection.h"
#include "PostingOutcome.h"
#include "Query.h"
#include "StatementFault.h"
#include "StockSumCheck.h"
#include "TestDatabase.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A company with two shops, each with its depot (总店 depot 11, 分店 depot 12), and goods A and B.
class StockFixture : public testing::TestWithParam<db::Engine> {
protected:
    static constexpr int kComp = 1;
    const QDateTime kNow{QDate(2024, 2, 29), QTime(10, 11, 12)};

    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        exec(
            "INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (1, 11, '总店仓库'), (1, 12, '分店仓库')");
        exec(
            "INSERT INTO Dept (CompID, DeptID, DeptName, ParentID, IsShop, IsLast, Disabled, DepotID) VALUES "
            "(1, '01', '总店', '', 'Y', 'Y', 'N', 11), (1, '02', '分店', '', 'Y', 'Y', 'N', 12)");
        exec("INSERT INTO Inventory (CompID, InvCode, InvName, InvStd, InvUnit, StockPrice) VALUES "
             "(1, 'A', '机油', '4L', '桶', 5), (1, 'B', '滤芯', 'X1', '个', 2)");
        setOverStock("N");
    }

    db::Connection& conn() { return tdb->conn(); }

    // Runs act with each of its statements failing in turn: every failing run ends not done, its
    // message led by failure, and every table as it was. Answers the faultless run's outcome;
    // statements, when given, receives its number of statements.
    TPostingOutcome FailEachStatement(const std::function<TPostingOutcome()>& act, const char* failure,
                                      int* statements = nullptr) {
        TPostingOutcome r;
        const int count = testsupport::ExpectEachFaultChangesNothing(conn(), tdb->admin(), act,
                                                                     QString::fromUtf8(failure), r);
        if (statements)
            *statements = count;
        return r;
    }

    void exec(const char* sql) { db::Query(conn(), QString::fromUtf8(sql)).exec(); }

    // From here on the database refuses a stock line written while its bill is not there, as it
    // refuses any other row that names a row that is not there (a bill's lines escape that check, so
    // that a save may write them before the header that sums them): the bills a posting writes
    // itself are written header first.
    void refuseLinesBeforeTheirBill() {
        static constexpr char kBillThere[] =
            "EXISTS (SELECT 1 FROM StockOrder h WHERE h.CompID = NEW.CompID AND h.StockOrderID = "
            "NEW.StockOrderID)";
        if (GetParam() == db::Engine::SQLite) {
            db::Query(conn(), QStringLiteral("CREATE TEMP TRIGGER LineNeedsItsBill BEFORE INSERT ON "
                                             "StockOrderItem WHEN NOT %1 BEGIN SELECT RAISE(ABORT, "
                                             "'a line before its bill'); END")
                                  .arg(QLatin1String(kBillThere)))
                .exec();
            return;
        }
        db::Query(tdb->admin(), QStringLiteral("CREATE FUNCTION LineNeedsItsBill() RETURNS trigger LANGUAGE "
                                               "plpgsql AS $$BEGIN IF NOT %1 THEN RAISE EXCEPTION 'a line "
                                               "before its bill'; END IF; RETURN NEW; END$$")
                                    .arg(QLatin1String(kBillThere)))
            .exec();
        db::Query(tdb->admin(),
                  "CREATE TRIGGER LineNeedsItsBill BEFORE INSERT ON StockOrderItem FOR EACH ROW "
                  "EXECUTE FUNCTION LineNeedsItsBill()")
            .exec();
    }

    void setOverStock(const QString& value) {
        db::Query(conn(), "DELETE FROM SystemParam WHERE CompID = 1").exec();
        db::Query(conn(), "INSERT INTO SystemParam (CompID, SupperStockOut) VALUES (1, :V)")
            .bind("V", value)
            .exec();
    }

    struct Line {
        QString inv;
        double quantity = 0;
        double price = 0;
        double taxAmount = -1; // with-tax amount where it differs from the amount
    };

    // A bill of the type in "在制" with its lines (quantity and amounts in the type's columns).
    qint64 writeBill(const QString& type, const QString& prefix, qint64 depot, const std::vector<Line>& lines,
                     qint64 inDepot = 0, const QDateTime& date = {}) {
        const qint64 id = ++m_nextBill;
        db::Query(conn(),
                  "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate, DeptID, "
                  "DepotID, InDepotID, StockOrderType, State, BusinessMan, OrderSource) VALUES (1, :ID, :N, "
                  ":D, '01', :Depot, :In, :T, '在制', '张三', '直接维护')")
            .bind("ID", id)
            .bind("N", QStringLiteral("%120240229-%2").arg(prefix).arg(id, 4, 10, QLatin1Char('0')))
            .bind("D", date.isValid() ? date : kNow)
            .bind("Depot", depot == 0 ? QVariant() : QVariant(depot))
            .bind("In", inDepot == 0 ? QVariant() : QVariant(inDepot))
            .bind("T", type)
            .exec();
        const QString cols = type == QStringLiteral("库存盘点") || type == QStringLiteral("库存调价")
                                 ? QStringLiteral("Amount, NoTaxTotalSum, TaxTotalSum")
                             : type == QStringLiteral("其它出库") || type == QStringLiteral("调拨出库") ||
                                     type == QStringLiteral("销售出库")
                                 ? QStringLiteral("CKAmount, CKNoTaxTotalSum, CKTaxTotalSum")
                                 : QStringLiteral("RKAmount, RKNoTaxTotalSum, RKTaxTotalSum");
        for (const Line& l : lines) {
            const double amount = l.quantity * l.price;
            const qint64 lineId = ++m_nextLine;
            db::Query(conn(),
                      QStringLiteral("INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, "
                                     "InvCode, InvUnit, NoTaxPrice, TaxPrice, Memo, %1) VALUES (1, :L, :ID, "
                                     ":Inv, '桶', :P, :P, :M, :Q, :A, :AT)")
                          .arg(cols))
                .bind("L", lineId)
                .bind("ID", id)
                .bind("Inv", l.inv)
                .bind("P", l.price)
                .bind("M", QStringLiteral("行%1").arg(lineId))
                .bind("Q", l.quantity)
                .bind("A", amount)
                .bind("AT", l.taxAmount >= 0 ? l.taxAmount : amount)
                .exec();
        }
        return id;
    }

    QString state(qint64 id) {
        return db::Query(conn(), "SELECT State FROM StockOrder WHERE CompID = 1 AND StockOrderID = :ID")
            .bind("ID", id)
            .scalar()
            .toString();
    }

    // Quantity and unit cost on hand of a goods item in a depot (0, 0 without a row).
    std::pair<double, double> onHand(qint64 depot, const QString& inv) {
        db::Query q(conn(), "SELECT Amount, ActualCost FROM StockSum WHERE CompID = 1 AND DepotID = :D AND "
                            "InvCode = :I");
        q.bind("D", depot).bind("I", inv).exec();
        if (!q.next())
            return {0, 0};
        return {q.value(0).toDouble(), q.value(1).toDouble()};
    }

    testing::AssertionResult stockAsRecomputed() {
        return testsupport::SameStock(testsupport::RecomputeStockSum(tdb->admin()),
                                      testsupport::StoredStockSum(tdb->admin()));
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    qint64 m_nextBill = 100;
    qint64 m_nextLine = 1000;
};
