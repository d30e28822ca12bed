// Prints figures for the database layer on each engine: SQLite, and PostgreSQL when VT_TEST_PG holds
// connection parameters or --pg names them. Every figure sets a candidate against a baseline that runs
// the same statements prepared and bound; both are run once to warm up, then in turns, and the
// medians are printed with their range over the repetitions. On PostgreSQL the figures run as a
// company role under row-level security, and a last section prints the cost of row-level security:
// the same load, counter draws and postings as the schema's owner (baseline) and as the company role.
//
//   bench [--reps N] [--rows N] [--only load|counters|apply|rls|settle|stock|reports]
//         [--report-scale COMPANIES BILLS_PER_DAY] [--plans] [--engine sqlite|pg]
//         [--pg "DRIVER=QPSQL;HostName=..;DataBase=..;User_Name=..;Password=.."]
// --rows sets the number of rows loaded (100000 by default; fewer suit a profiler), --only runs one
// group of figures, --engine one engine.
#include "ClientDataSet.h"
#include "Connection.h"
#include "LocalTimeZone.h"
#include "PublicUtils.h"
#include "Query.h"
#include "ScratchDatabase.h"
#include "SettleBillBench.h"
#include "TStockConfirmPosting.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

void RunStockHistoryBench(db::Connection& conn, db::Connection& owner, const char* engineName);
bool RunReportHistoryBench(db::Engine engine, int companies, int perDay, int reps, bool plans);

namespace {

int g_rows = 100000;
constexpr int kDrawsCommitted = 300;
constexpr int kDraws = 4000;
constexpr int kApplied = 1000;
constexpr int kPostings = 100;
int g_reps = 5;
int g_reportCompanies = 3;
bool g_reportPlans = false; // print the hand-written statements' plans on the longer history
int g_reportBillsPerDay = 200;
const char* g_only = nullptr;
const char* g_engine = nullptr; // sqlite or pg: that engine alone

bool wanted(const char* group) {
    return !g_only || std::strcmp(g_only, group) == 0;
}

const char* const kColumns = "CompID, ID, Name, Amount, Stamp, Memo";

struct Spread {
    double median = 0, low = 0, high = 0;
};

Spread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.front(), v.back()};
}

double timed(const std::function<void()>& fn) {
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed()) / 1e6;
}

// Runs baseline and candidate once each to warm up, then g_reps times in turns (the order swaps
// every round). prepare and finish run untimed before and after each run. Returns {baseline ms, candidate ms,
// ratio}.
struct Pair {
    Spread base, cand, ratio;
};

Pair compare(const std::function<void()>& base, const std::function<void()>& cand,
             const std::function<void()>& prepare = {}, const std::function<void()>& finish = {}) {
    auto once = [&](const std::function<void()>& fn) {
        if (prepare)
            prepare();
        const double ms = timed(fn);
        if (finish)
            finish();
        return ms;
    };
    once(base);
    once(cand);
    std::vector<double> b, c, r;
    for (int i = 0; i < g_reps; ++i) {
        double tb = 0, tc = 0;
        if (i % 2 == 0) {
            tb = once(base);
            tc = once(cand);
        } else {
            tc = once(cand);
            tb = once(base);
        }
        b.push_back(tb);
        c.push_back(tc);
        r.push_back(tc / tb);
    }
    return {spread(b), spread(c), spread(r)};
}

void printMs(const char* engine, const char* what, const char* baseName, const char* candName, const Pair& p,
             const char* target) {
    std::printf("%-10s %s\n", engine, what);
    std::printf("%-10s   %-34s %9.2f ms [%.2f - %.2f]\n", "", baseName, p.base.median, p.base.low,
                p.base.high);
    std::printf("%-10s   %-34s %9.2f ms [%.2f - %.2f]\n", "", candName, p.cand.median, p.cand.low,
                p.cand.high);
    std::printf("%-10s   ratio %.2f [%.2f - %.2f]%s\n", "", p.ratio.median, p.ratio.low, p.ratio.high,
                target);
}

// Rates rather than times: a ratio above 1 means the candidate draws faster than the baseline.
void printRate(const char* engine, const char* what, int n, const char* baseName, const char* candName,
               const Pair& p, const char* target) {
    auto rate = [n](double ms) { return n / (ms / 1000.0); };
    std::printf("%-10s %s\n", engine, what);
    std::printf("%-10s   %-34s %9.0f /s [%.0f - %.0f]\n", "", baseName, rate(p.base.median),
                rate(p.base.high), rate(p.base.low));
    std::printf("%-10s   %-34s %9.0f /s [%.0f - %.0f]\n", "", candName, rate(p.cand.median),
                rate(p.cand.high), rate(p.cand.low));
    std::printf("%-10s   rate ratio %.2f [%.2f - %.2f]%s\n", "", 1 / p.ratio.median, 1 / p.ratio.high,
                1 / p.ratio.low, target);
}

void fill(db::Connection& conn) {
    db::Query(conn, R"(CREATE TABLE BenchRow (CompID integer NOT NULL, ID bigint NOT NULL, Name varchar(40),
            Amount double precision, Stamp timestamp, Memo text, PRIMARY KEY (CompID, ID)))")
        .exec();
    db::Transaction transaction(conn);
    db::Query ins(conn, R"(INSERT INTO BenchRow (CompID, ID, Name, Amount, Stamp, Memo)
        VALUES (1, :ID, :Name, :Amount, :Stamp, :Memo))");
    const QDateTime base(QDate(2026, 1, 1), QTime(8, 0));
    for (int i = 1; i <= g_rows; ++i)
        ins.bind("ID", i)
            .bind("Name", QStringLiteral("客户%1").arg(i))
            .bind("Amount", i * 1.25)
            .bind("Stamp", base.addSecs(i))
            .bind("Memo", QStringLiteral("memo"))
            .exec();
    transaction.commit();
    if (conn.engine() == db::Engine::PostgreSQL)
        db::Query(conn, "ANALYZE BenchRow").exec();
}

// Loading rows and reading every value once: a prepared query read column by column against a client
// data set opened on the same statement and walked with its cursor, reading every field. The data set
// gives the time stamp as a date-time on both engines; the plain loop takes what the driver gives, a
// date-time from PostgreSQL but the stored text from SQLite. A second figure sets the data set against
// the plain loop that asks for the date-time the program works with (value().toDateTime(), as code
// reading a QSqlQuery would), so that both read the same typed values on both engines.
void benchLoad(db::Connection& conn, const char* engine) {
    constexpr int kStamp = 4; // the time stamp's column in kColumns
    const QString select = QStringLiteral("SELECT %1 FROM BenchRow WHERE CompID = :CompID").arg(kColumns);
    std::vector<QVariant> sink;
    sink.reserve(size_t(g_rows) * 6);
    db::Query plain(conn, select);
    auto base = [&] {
        sink.clear();
        plain.bind("CompID", 1).exec();
        while (plain.next())
            for (int c = 0; c < 6; ++c)
                sink.push_back(plain.value(c));
        plain.raw().finish();
    };
    auto typedBase = [&] {
        sink.clear();
        plain.bind("CompID", 1).exec();
        while (plain.next())
            for (int c = 0; c < 6; ++c)
                sink.push_back(c == kStamp ? QVariant(plain.value(c).toDateTime()) : plain.value(c));
        plain.raw().finish();
    };
    auto cand = [&] {
        sink.clear();
        db::Provider provider(&conn);
        provider.query().setSql(select);
        provider.query().bind("CompID", 1);
        db::ClientDataSet ds;
        ds.setProvider(&provider);
        ds.open();
        std::vector<db::Field*> fields;
        for (int f = 0; f < ds.fieldCount(); ++f)
            fields.push_back(ds.field(f));
        for (ds.first(); !ds.eof(); ds.next())
            for (db::Field* f : fields)
                sink.push_back(f->value());
    };
    const Pair p = compare(base, cand);
    char what[96];
    std::snprintf(what, sizeof what, "load %d rows and read every value once", g_rows);
    printMs(engine, what, "prepared query loop", "client data set", p, "   (target <= 1.50)");
    std::snprintf(what, sizeof what, "load %d rows and read every value once, time stamps as date-times",
                  g_rows);
    printMs(engine, what, "prepared query loop, toDateTime()", "client data set", compare(typedBase, cand),
            "");
}

void benchCounters(db::Connection& conn, const char* engine) {
    db::Query(conn, "CREATE TABLE BenchCounter (ID integer PRIMARY KEY, Value bigint NOT NULL)").exec();
    db::Query(conn, "INSERT INTO BenchCounter (ID, Value) VALUES (1, 0)").exec();
    db::Query bump(conn, "UPDATE BenchCounter SET Value = Value + 1 WHERE ID = :ID");
    auto bare = [&](int n) {
        for (int i = 0; i < n; ++i)
            bump.bind("ID", 1).exec();
    };
    auto draws = [&](int n) {
        for (int i = 0; i < n; ++i)
            NextID(conn, 1, QStringLiteral("Bench"));
    };
    auto inTransaction = [&](const std::function<void(int)>& fn, int n) {
        return [&conn, fn, n] {
            conn.beginTransaction();
            fn(n);
            conn.commit();
        };
    };
    char what[128];
    std::snprintf(what, sizeof what, "%d draws, each committed on its own", kDrawsCommitted);
    printRate(engine, what, kDrawsCommitted, "bare single-row UPDATE", "NextID",
              compare([&] { bare(kDrawsCommitted); }, [&] { draws(kDrawsCommitted); }), "");
    std::snprintf(what, sizeof what, "%d draws inside one transaction", kDraws);
    printRate(engine, what, kDraws, "bare single-row UPDATE", "NextID",
              compare(inTransaction(bare, kDraws), inTransaction(draws, kDraws)), "   (target >= 0.60)");

    // The cost of a draw must not grow with the number of draws one transaction makes.
    std::snprintf(what, sizeof what, "NextID per draw: %d against %d draws in one transaction", kDraws / 4,
                  kDraws * 4);
    // Only the draws are timed: the commit costs the same for both.
    const Pair flat = compare([&] { draws(kDraws / 4); }, [&] { draws(kDraws * 4); },
                              [&] { conn.beginTransaction(); }, [&] { conn.commit(); });
    std::printf("%-10s %s\n", engine, what);
    std::printf("%-10s   %-34s %9.3f us [%.3f - %.3f]\n", "", "few draws",
                flat.base.median * 1000 / (kDraws / 4), flat.base.low * 1000 / (kDraws / 4),
                flat.base.high * 1000 / (kDraws / 4));
    std::printf("%-10s   %-34s %9.3f us [%.3f - %.3f]\n", "", "sixteen times as many",
                flat.cand.median * 1000 / (kDraws * 4), flat.cand.low * 1000 / (kDraws * 4),
                flat.cand.high * 1000 / (kDraws * 4));
    std::printf("%-10s   per-draw ratio %.2f [%.2f - %.2f]   (flat: about 1)\n", "", flat.ratio.median / 16,
                flat.ratio.low / 16, flat.ratio.high / 16);
}

// Applying posted rows: a client data set's inserts against a prepared INSERT loop of the same rows
// in one transaction.
void benchApply(db::Connection& conn, const char* engine) {
    const QDateTime stamp(QDate(2026, 6, 1), QTime(9, 30));
    auto clear = [&] {
        db::Query(conn, QStringLiteral("DELETE FROM BenchRow WHERE ID > %1").arg(g_rows)).exec();
    };
    db::Query ins(conn, R"(INSERT INTO BenchRow (CompID, ID, Name, Amount, Stamp, Memo)
        VALUES (:CompID, :ID, :Name, :Amount, :Stamp, :Memo))");
    auto base = [&] {
        conn.beginTransaction();
        for (int i = 0; i < kApplied; ++i)
            ins.bind("CompID", 1)
                .bind("ID", g_rows + 1 + i)
                .bind("Name", QStringLiteral("新%1").arg(i))
                .bind("Amount", i * 0.5)
                .bind("Stamp", stamp)
                .bind("Memo", QStringLiteral("posted"))
                .exec();
        conn.commit();
    };
    db::Provider provider(&conn);
    provider.query().setSql(QStringLiteral("SELECT %1 FROM BenchRow WHERE 1 = 0").arg(kColumns));
    db::ClientDataSet ds;
    ds.setProvider(&provider);
    // The rows are posted untimed; only writing them is measured.
    auto prepare = [&] {
        clear();
        ds.close();
        ds.open();
        for (int i = 0; i < kApplied; ++i) {
            ds.append();
            ds.setValue("CompID", 1);
            ds.setValue("ID", g_rows + 1 + i);
            ds.setValue("Name", QStringLiteral("新%1").arg(i));
            ds.setValue("Amount", i * 0.5);
            ds.setValue("Stamp", stamp);
            ds.setValue("Memo", QStringLiteral("posted"));
            ds.post();
        }
    };
    auto cand = [&] { ds.applyUpdates(0); };
    char what[96];
    std::snprintf(what, sizeof what, "apply %d posted rows", kApplied);
    printMs(engine, what, "prepared INSERT loop", "client data set applyUpdates",
            compare(base, cand, prepare), "   (target <= 1.50)");
    clear();
}

// The cost of row-level security: the owner, whom no policy limits, against a company role, while
// another company holds rows of its own in the same tables.
void benchRowSecurity(scratchdb::ScratchDatabase& tdb) {
    db::Connection& owner = tdb.admin();
    db::Connection& role = tdb.conn();
    const char* target = "  (goal: within 10%)";
    db::Query(owner, QStringLiteral(R"(INSERT INTO BenchRow (CompID, ID, Name, Amount, Stamp, Memo)
                  SELECT 2, ID, Name, Amount, Stamp, Memo
                  FROM BenchRow
                  WHERE CompID = 1 AND ID <= %1)")
                         .arg(g_rows / 10))
        .exec();
    db::Query(owner, "INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (1, 11, '总店'), (2, 11, '总店')")
        .exec();
    db::Query(owner, R"(INSERT INTO Dept (CompID, DeptID, DeptName, ParentID, IsShop, Disabled, DepotID)
        VALUES (1, '01', '总店', '', 'Y', 'N', 11), (2, '01', '总店', '', 'Y', 'N', 11))")
        .exec();
    db::Query(owner,
              "INSERT INTO Inventory (CompID, InvCode, InvName) VALUES (1, 'B1', '机油'), (2, 'B1', '机油')")
        .exec();
    owner.analyze({QStringLiteral("BenchRow"), QStringLiteral("Dept"), QStringLiteral("Inventory")});

    const auto load = [](db::Connection& c) {
        return [&c] {
            db::Provider provider(&c);
            provider.query().setSql(
                QStringLiteral("SELECT %1 FROM BenchRow WHERE CompID = :CompID").arg(kColumns));
            provider.query().bind("CompID", 1);
            db::ClientDataSet ds;
            ds.setProvider(&provider);
            ds.open();
        };
    };
    printMs("PostgreSQL", "row-level security: client data set load of one company's rows", "owner",
            "company role", compare(load(owner), load(role)), target);

    const auto draws = [](db::Connection& c) {
        return [&c] {
            for (int i = 0; i < kDraws; ++i)
                NextID(c, 1, QStringLiteral("BenchRls"));
        };
    };
    printRate("PostgreSQL", "row-level security: NextID draws", kDraws, "owner", "company role",
              compare(draws(owner), draws(role)), target);

    const auto postings = [](db::Connection& c) {
        return [&c] {
            for (int i = 0; i < kPostings; ++i) {
                TStockConfirmPosting p;
                p.CompID = 1;
                p.InvCode = QStringLiteral("B1");
                p.StockOrderType = QStringLiteral("其它入库");
                p.Amount = 1;
                p.Price = 10 + i % 7;
                p.StockDate = QDate(2026, 1, 2);
                p.DeptID = QStringLiteral("01");
                p.DepotID = 11;
                p.Now = QDateTime(p.StockDate, QTime(9, 0));
                if (!p.Post(c).isEmpty())
                    std::printf("PostgreSQL stock-in posting failed\n");
            }
        };
    };
    char what[100];
    std::snprintf(what, sizeof what,
                  "row-level security: %d stock-in postings (bill, line, counters, StockSum)", kPostings);
    printMs("PostgreSQL", what, "owner", "company role", compare(postings(owner), postings(role)), target);
}

void runSettleBills(db::Engine engine) {
    if (!wanted("settle"))
        return;
    scratchdb::ScratchDatabase tdb(engine);
    tdb.applySchema();
    SettleBillBench bench(tdb.conn());
    const Pair p = compare([&] { bench.Bare(); }, [&] { bench.Post(); }, [&] { bench.Prepare(); });
    printRate(engine == db::Engine::SQLite ? "SQLite" : "PostgreSQL",
              "20-line settle-bill payment (voucher, ledger, stock issue, bill state)",
              SettleBillBench::kBills, "bare script of the same rows", "PaySettleBill", p,
              bench.Failed() ? "   (some payments failed)" : "   (target >= 0.60)");
}

void runStockHistory(db::Engine engine) {
    if (!wanted("stock"))
        return;
    scratchdb::ScratchDatabase tdb(engine);
    tdb.applySchema();
    RunStockHistoryBench(tdb.conn(), tdb.admin(), engine == db::Engine::SQLite ? "SQLite" : "PostgreSQL");
}

// False when a hand-written statement does not give its report's rows.
bool runReports(db::Engine engine) {
    return !wanted("reports") ||
           RunReportHistoryBench(engine, g_reportCompanies, g_reportBillsPerDay, g_reps, g_reportPlans);
}

void run(db::Engine engine) {
    if (!wanted("load") && !wanted("counters") && !wanted("apply") && !wanted("rls"))
        return;
    scratchdb::ScratchDatabase tdb(engine);
    tdb.applySchema();
    fill(tdb.admin());
    // Applied again once the bench table exists, the schema gives it the policies and rights of every
    // company table.
    if (engine == db::Engine::PostgreSQL)
        tdb.applySchema();
    db::Connection& conn = tdb.conn();
    const char* name = engine == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
    if (wanted("load"))
        benchLoad(conn, name);
    if (wanted("counters"))
        benchCounters(conn, name);
    if (wanted("apply"))
        benchApply(conn, name);
    if (engine == db::Engine::PostgreSQL && wanted("rls"))
        benchRowSecurity(tdb);
}

} // namespace

int main(int argc, char** argv) {
    db::cacheLocalTimeZone();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
            g_reps = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc) {
            g_rows = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            g_only = argv[++i];
            if (!wanted("load") && !wanted("counters") && !wanted("apply") && !wanted("rls") &&
                !wanted("settle") && !wanted("stock") && !wanted("reports")) {
                std::fprintf(stderr, "--only takes load, counters, apply, rls, settle, stock or reports\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--engine") == 0 && i + 1 < argc) {
            g_engine = argv[++i];
            if (std::strcmp(g_engine, "sqlite") != 0 && std::strcmp(g_engine, "pg") != 0) {
                std::fprintf(stderr, "--engine takes sqlite or pg\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--plans") == 0) {
            g_reportPlans = true;
        } else if (std::strcmp(argv[i], "--report-scale") == 0 && i + 2 < argc) {
            g_reportCompanies = std::max(1, std::atoi(argv[++i]));
            g_reportBillsPerDay = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--pg") == 0 && i + 1 < argc) {
            // The same parameters the database tests take from VT_TEST_PG.
            qputenv("VT_TEST_PG", argv[++i]);
        } else {
            std::fprintf(
                stderr,
                "usage: bench [--reps N] [--rows N] [--only load|counters|apply|rls|settle|stock|reports] "
                "[--report-scale COMPANIES BILLS_PER_DAY] [--plans] [--engine sqlite|pg] [--pg "
                "CONNECTION]\n");
            return 2;
        }
    }
    if (g_engine && std::strcmp(g_engine, "pg") == 0 && scratchdb::PostgresParams().isEmpty()) {
        // Nothing would be measured: say so rather than print a header and succeed.
        std::fprintf(stderr, "bench --engine pg: no PostgreSQL server is named: give --pg CONNECTION or set "
                             "VT_TEST_PG\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    std::printf("medians of %d runs in turns after one warm-up each, [lowest - highest]\n", g_reps);
    bool sound = true;
    for (db::Engine e : scratchdb::configuredEngines()) {
        if (g_engine && (e == db::Engine::SQLite) != (std::strcmp(g_engine, "sqlite") == 0))
            continue;
        run(e);
        runSettleBills(e);
        runStockHistory(e);
        sound = runReports(e) && sound;
    }
    return sound ? 0 : 1;
}
