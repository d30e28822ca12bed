// Prints figures for the database layer on each engine (SQLite, and PostgreSQL when VT_TEST_PG is
// set): loading rows into a client data set against a plain query loop, counter draws against a
// bare update, and applying posted rows.
#include "ClientDataSet.h"
#include "Connection.h"
#include "PublicUtils.h"
#include "Query.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int kRows = 100000;
constexpr int kDraws = 2000;
constexpr int kApplied = 1000;

void fill(db::Connection& conn) {
    db::Query(conn, "CREATE TABLE BenchRow (CompID integer NOT NULL, ID bigint NOT NULL, Name varchar(40), "
                    "Amount double precision, Stamp timestamp, Memo text, PRIMARY KEY (CompID, ID))")
        .exec();
    conn.beginTransaction();
    db::Query ins(conn, "INSERT INTO BenchRow (CompID, ID, Name, Amount, Stamp, Memo) "
                        "VALUES (1, :ID, :Name, :Amount, :Stamp, :Memo)");
    const QDateTime base(QDate(2026, 1, 1), QTime(8, 0));
    for (int i = 1; i <= kRows; ++i)
        ins.bind("ID", i)
            .bind("Name", QStringLiteral("客户%1").arg(i))
            .bind("Amount", i * 1.25)
            .bind("Stamp", base.addSecs(i))
            .bind("Memo", QStringLiteral("memo"))
            .exec();
    conn.commit();
}

double plainLoop(db::Connection& conn) {
    QElapsedTimer t;
    t.start();
    QSqlQuery q(conn.database());
    q.setForwardOnly(true);
    q.exec("SELECT CompID, ID, Name, Amount, Stamp, Memo FROM BenchRow WHERE CompID = 1");
    std::vector<QVariant> values;
    values.reserve(size_t(kRows) * 6);
    while (q.next())
        for (int c = 0; c < 6; ++c)
            values.push_back(q.value(c));
    return t.nsecsElapsed() / 1e6;
}

double dataSetOpen(db::Connection& conn, int* rows) {
    db::Provider provider(&conn);
    provider.query().setSql(
        "SELECT CompID, ID, Name, Amount, Stamp, Memo FROM BenchRow WHERE CompID = :CompID");
    provider.query().bind("CompID", 1);
    db::ClientDataSet ds;
    ds.setProvider(&provider);
    QElapsedTimer t;
    t.start();
    ds.open();
    const double ms = t.nsecsElapsed() / 1e6;
    *rows = ds.recordCount();
    return ms;
}

void run(db::Engine engine) {
    testsupport::TestDatabase tdb(engine);
    tdb.applySchema();
    db::Connection& conn = tdb.conn();
    const char* name = engine == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
    fill(conn);

    plainLoop(conn); // warm the cache
    const double plain = plainLoop(conn);
    int rows = 0;
    const double loaded = dataSetOpen(conn, &rows);
    std::printf("%-10s load %d rows: plain query loop %.1f ms, client data set %.1f ms, ratio %.2f\n", name,
                rows, plain, loaded, loaded / plain);

    db::Query(conn, "CREATE TABLE BenchCounter (ID integer PRIMARY KEY, Value bigint NOT NULL)").exec();
    db::Query(conn, "INSERT INTO BenchCounter (ID, Value) VALUES (1, 0)").exec();
    db::Query bump(conn, "UPDATE BenchCounter SET Value = Value + 1 WHERE ID = :ID");
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kDraws; ++i)
        bump.bind("ID", 1).exec();
    const double bare = kDraws / (t.nsecsElapsed() / 1e9);
    t.restart();
    for (int i = 0; i < kDraws; ++i)
        NextID(conn, 1, "Bench");
    const double draws = kDraws / (t.nsecsElapsed() / 1e9);
    std::printf("%-10s NextID %.0f draws/s, bare single-row UPDATE %.0f/s, ratio %.2f\n", name, draws, bare,
                draws / bare);

    db::Provider provider(&conn);
    provider.query().setSql("SELECT CompID, ID, Name, Amount, Stamp, Memo FROM BenchRow WHERE 1 = 0");
    db::ClientDataSet ds;
    ds.setProvider(&provider);
    ds.open();
    for (int i = 0; i < kApplied; ++i) {
        ds.append();
        ds.setValue("CompID", 1);
        ds.setValue("ID", kRows + 1 + i);
        ds.setValue("Name", QStringLiteral("新%1").arg(i));
        ds.setValue("Amount", i * 0.5);
        ds.post();
    }
    t.restart();
    ds.applyUpdates(0);
    std::printf("%-10s apply %d posted rows: %.1f ms\n", name, kApplied, t.nsecsElapsed() / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (db::Engine e : testsupport::engines())
        run(e);
    return 0;
}
