// Many desktops at once on one company: a number of processes, each its own connection (on PostgreSQL
// as the company's role; on SQLite to the one database file, as the desktops of one computer share the
// embedded database), post a shop's day for a bounded time on shared cards, goods and bills (walk-in
// bills paid and some refunded, card bills drawing on four shared stored-value cards, top-ups of the
// same cards, bills paid from two desktops at once). Afterwards the whole database is checked: no
// duplicate ID or number, the stock on hand equal to its recomputation and never below zero, no card
// balance or points below zero, each card's balance equal to what was put on it less what was drawn,
// each card's collected and still owed amounts adding up to what it received, every voucher's
// amounts adding up, every paid bill paid exactly once. Prints the throughput and the conflicts that
// were refused or failed, with their reasons. The goods and cards are seeded for the run's length, so
// that the figures measure the postings, not a seed used up. Figures, not a test.
//
// Two ways of working: "hot" (the default) has every desktop in one shop on the same few goods, cards
// and bills, the worst case of contention; "own" gives each desktop its own shop, depot, goods and
// cards, as the shops of a chain work on a normal day (they share only the company's counters).
//
// Each engine in turn: SQLite, and PostgreSQL when VT_TEST_PG names a server; --engine one alone.
//
//   desktops [--processes 8] [--seconds 20] [--mode hot|own] [--engine sqlite|pg]
#include "BenchSql.h"
#include "Connection.h"
#include "DbError.h"
#include "LocalTimeZone.h"
#include "PublicUtils.h"
#include "Query.h"
#include "ScratchDatabase.h"
#include "SettleBillPostings.h"
#include "StockSumRecompute.h"
#include "TStockConfirmPosting.h"
#include "TopUpPostings.h"
#include "Transaction.h"
#include "VipCardPayments.h"
#include "VipCardSettleBillPostings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

namespace {

constexpr int kComp = 1;
constexpr int kGoods = 5;
constexpr int kCards = 4;
// The seed lasts the whole run: a desktop takes fewer steps a second than this (one desktop alone
// takes about 90), and a step draws on average about 0.3 units of each goods item of its shop and 11
// of value from each card (top-ups put back a little), so each goods item gets one unit and each
// card 60 of value per step the shop's desktops may take. Refusals then come from the conflicts of
// the desktops, not from a seed used up.
constexpr int kStepsPerSecond = 150;
constexpr double kStockPerStep = 1;
constexpr double kCardValuePerStep = 60;

struct Seed {
    double stock = 0;     // of each goods item
    double cardValue = 0; // on each card
};

Seed seedFor(int desktopsPerShop, int seconds) {
    const double steps = double(desktopsPerShop) * seconds * kStepsPerSecond;
    return {steps * kStockPerStep, steps * kCardValuePerStep};
}
const char* kWorkerEnv = "VT_DESKTOP_CONNECTION";

using bench::exec;
using bench::scalar;

// Where a desktop works: its shop, the shop's depot, the goods it sells and the cards it draws on. In
// the hot mode every desktop gets shop 0.
struct Shop {
    int index = 0;
    QString dept() const { return QStringLiteral("D%1").arg(index + 1, 2, 10, QLatin1Char('0')); }
    qint64 depot() const { return index + 1; }
    QString goods(int g) const { return QStringLiteral("G%1_%2").arg(index).arg(g); }
    qint64 card(int c) const { return qint64(index) * kCards + c + 1; }
};

// The company's settings and card type, then each shop with its depot, its goods in stock (no selling
// below zero) and its stored-value cards, then the cashier of the first shop.
void seed(db::Connection& conn, int shops, const Seed& amounts) {
    db::Transaction tx(conn);
    exec(conn, "INSERT INTO Client (CompID, ClientID, ClientName) VALUES (1, 1, '王五')");
    exec(conn,
         "INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID) VALUES (1, 1, '京A12345', 1)");
    exec(conn,
         R"(INSERT INTO Service (CompID, ServiceID, ServiceName, ServicePrice, Disabled)
             VALUES (1, 'S1', '洗车', 40, 'N'))");
    exec(conn, "INSERT INTO SystemParam (CompID, SupperStockOut) VALUES (1, 'N')");
    exec(conn, R"(INSERT INTO Card (CompID, CardID, CardName, CardType, SCIntegral)
        VALUES (1, 'K1', '储值卡', '金额卡', 'Y'))");
    exec(conn, "UPDATE SystemParam SET IntegralType = '消费', GenIntegral = 1 WHERE CompID = 1");
    for (int i = 0; i < shops; ++i) {
        const Shop shop{i};
        const QVariantMap s{{"Depot", shop.depot()},
                            {"DepotName", QStringLiteral("%1号仓").arg(i + 1)},
                            {"Dept", shop.dept()},
                            {"DeptName", QStringLiteral("%1号店").arg(i + 1)}};
        exec(conn, "INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (1, :Depot, :DepotName)", s);
        exec(conn,
             R"(INSERT INTO Dept (CompID, DeptID, DeptName, DepotID, IsShop, IsLast, Disabled)
                 VALUES (1, :Dept, :DeptName, :Depot, 'Y', 'Y', 'N'))",
             s);
        for (int g = 0; g < kGoods; ++g) {
            exec(conn,
                 R"(INSERT INTO Inventory (CompID, InvCode, InvName, InvUnit, SellPrice, StockPrice,
                         Disabled)
                     VALUES (1, :G, :G, '个', 50, 20, 'N'))",
                 {{"G", shop.goods(g)}});
            TStockConfirmPosting p;
            p.CompID = kComp;
            p.InvCode = shop.goods(g);
            p.InvUnit = QStringLiteral("个");
            p.Price = 20;
            p.Operator = QStringLiteral("李四");
            p.IsStockIn = true;
            p.StockOrderType = QStringLiteral("其它入库");
            p.Amount = amounts.stock;
            p.StockDate = QDate::currentDate();
            p.DeptID = shop.dept();
            p.DepotID = shop.depot();
            p.Now = conn.serverNow();
            QStringList errors;
            p.PostStockConfirm(conn, errors);
            if (!errors.isEmpty())
                throw db::Error(errors.join(QLatin1Char('\n')));
        }
        for (int c = 0; c < kCards; ++c)
            exec(conn,
                 R"(INSERT INTO VipCard (CompID, CardID, CardNumber, CardName, CardType, CardState, ClientID,
                        VehicleID, VehicleNumber, Activation, IsStop, IsErase, TotalSum, CardSum,
                        RemainTotalSum, BalanceSum, RemainBlanceSum, DefineCardID, IsMulti, VehicleList,
                        ConsumeCount, TotalIntegral, RemainIntegral)
                    VALUES (1, :ID, :N, '储值卡', '金额卡', '收讫', 1, 1, '京A12345', 'Y', 'N', 'N', :S, :S, :S,
                        :S, 0, 'K1', 'Y', '', 0, 0, 0))",
                 {{"ID", shop.card(c)},
                  {"N", QStringLiteral("V%1").arg(shop.card(c))},
                  {"S", amounts.cardValue}});
    }
    // The cashier every desktop posts as, of the first shop.
    exec(conn,
         "INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_RZBM) VALUES (1, 'P01', '李四', 'D01')");
    tx.commit();
}

// A walk-in bill in "在制" as the editor saves it: a wash and `amount` of one goods item; with a card,
// the card bill drawing it all from the card.
qint64 draftBill(db::Connection& conn, const Shop& shop, int g, double amount, qint64 cardId) {
    db::Transaction tx(conn);
    const qint64 bill = NextID(conn, kComp, QStringLiteral("SettleBill"));
    const QDateTime now = conn.serverNow();
    const double total = 40 + 50 * amount;
    const QVariantMap p{{"B", bill},
                        {"N", NewBillNumber(conn, kComp, QStringLiteral("JS-"), now.date())},
                        {"T", now},
                        {"Total", total},
                        {"Card", cardId},
                        {"Style", cardId ? QStringLiteral("金额卡结算") : QStringLiteral("装饰结算")},
                        {"CardPart", cardId ? total : 0.0},
                        {"ServiceCard", cardId ? 40.0 : 0.0},
                        {"GoodsCard", cardId ? 50 * amount : 0.0},
                        {"S", NextID(conn, kComp, QStringLiteral("SettleServiceItem"))},
                        {"I", NextID(conn, kComp, QStringLiteral("SettleInvItem"))},
                        {"G", shop.goods(g)},
                        {"Dept", shop.dept()},
                        {"Depot", shop.depot()},
                        {"A", amount},
                        {"M", 50 * amount},
                        {"Cost", 20 * amount}};
    exec(conn,
         R"(INSERT INTO SettleBill (CompID, BillID, BillNumber, BillDate, PersonID, SellDeptID,
                 SettleDeptID, DepotID, VehicleID, VipCardID, BillStyle, SettleStyle, TotalMoney, PaidMoney,
                 JEKPaidMoney, TotalCost, BonusSum, BillState, IsCensor, IsCancel)
             VALUES (1, :B, :N, :T, 'P01', :Dept, :Dept, :Depot, 1, :Card, :Style, '现款结算', :Total, :Total,
                 :CardPart, :Cost, 0, '在制', 'N', 'N'))",
         p);
    exec(conn,
         R"(INSERT INTO SettleService (CompID, BillItemID, BillID, ServiceID, Price, Agio, iMoney,
                iPaidMoney, iJEKPaidMoney, Cost, Bonus, SettleType)
            VALUES (1, :S, :B, 'S1', 40, 1, 40, 40, :ServiceCard, 0, 0, '自付'))",
         p);
    exec(conn,
         R"(INSERT INTO SettleInv (CompID, BillItemID, BillID, InvCode, DepotID, AMount, InvPrice, Agio,
                iMoney, iPaidMoney, iJEKPaidMoney, iCostPrice, iCost, Bonus, SettleType, IsComplete)
            VALUES (1, :I, :B, :G, :Depot, :A, 50, 1, :M, :M, :GoodsCard, 20, :Cost, 0, '自付', 'N'))",
         p);
    tx.commit();
    return bill;
}

TPaymentInfo cash(double amount) {
    TPaymentInfo p;
    p.PayType1 = QStringLiteral("现金");
    p.PayNumber1 = amount;
    p.AccountType = QStringLiteral("应收收款");
    p.Confirmed = true;
    return p;
}

struct Tally {
    std::map<QString, int> done, refused, failed, waited;
    // Refusals and failures by posting, outcome ("refused" or "failed") and reason (the message's
    // first line).
    std::map<std::tuple<QString, QString, QString>, int> reasons;
};

QString reason(const QString& message) {
    const QString line = message.section(QLatin1Char('\n'), 0, 0).trimmed();
    return line.isEmpty() ? QStringLiteral("(no message)") : line;
}

// Whether a failure was the server's: a deadlock or serialization failure that was still there after the
// posting's last run, or a wait beyond a timeout (in the program's words, or the server's own text).
bool failedWaiting(const QString& message) {
    for (const char* text :
         {db::kDeadlockText, db::kSerializationText, db::kLockTimeoutText, db::kStatementTimeoutText,
          "deadlock detected", "could not serialize", "lock timeout", "statement timeout"})
        if (message.contains(QString::fromUtf8(text)))
            return true;
    return false;
}

// One desktop: random steps of the day until the time is up; prints its tally as "kind done refused
// failed waited" lines (waited: the failures that failedWaiting names, counted among the failed too).
int worker(int index, int seconds, bool ownShops) {
    const Shop shop{ownShops ? index : 0};
    db::Connection conn;
    conn.open(db::ConnectionParams::parse(QString::fromUtf8(qgetenv(kWorkerEnv))));
    TSettleBillUser user;
    user.CompID = kComp;
    user.UserName = QStringLiteral("收银%1").arg(index);
    user.IsManager = true;
    TCardUser cardUser;
    cardUser.CompID = kComp;
    cardUser.UserID = QStringLiteral("P01");
    cardUser.UserName = user.UserName;
    cardUser.DeptID = shop.dept();
    cardUser.Rights.IsManager = true;
    QRandomGenerator random(quint32(1000 + index));
    Tally tally;
    std::map<QString, bool> told;
    auto count = [&](const QString& kind, bool done, bool refused, const QString& message = {}) {
        (done ? tally.done : refused ? tally.refused : tally.failed)[kind]++;
        if (!done)
            tally.reasons[{kind, refused ? QStringLiteral("refused") : QStringLiteral("failed"),
                           reason(message)}]++;
        if (!done && failedWaiting(message))
            tally.waited[kind]++;
        // The first refusal or failure of each kind, so that a figure can be read.
        if (!done && index == 0 && !told[kind + (refused ? QStringLiteral("r") : QStringLiteral("f"))]) {
            told[kind + (refused ? QStringLiteral("r") : QStringLiteral("f"))] = true;
            std::fprintf(stderr, "desktop 0, %s %s: %s\n", kind.toUtf8().constData(),
                         refused ? "refused" : "failed", message.toUtf8().constData());
        }
    };
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000LL) {
        const int step = random.bounded(10);
        try {
            if (step < 4) { // a walk-in bill paid, now and then refunded with its goods
                const qint64 bill = draftBill(conn, shop, random.bounded(kGoods), 1 + random.bounded(4), 0);
                const double total =
                    scalar(conn, "SELECT TotalMoney FROM SettleBill WHERE CompID = 1 AND BillID = :B",
                           {{"B", bill}})
                        .toDouble();
                const TPostingOutcome paid = PaySettleBill(conn, user, bill, cash(total), false);
                count(QStringLiteral("pay"), paid.Done, paid.Refused, paid.Message);
                if (paid.Done && random.bounded(4) == 0) {
                    const TPostingOutcome back = RefundSettleBill(conn, user, bill, false, true);
                    count(QStringLiteral("refund"), back.Done, back.Refused, back.Message);
                }
            } else if (step < 7) { // a card bill on a shared card
                const qint64 card = shop.card(random.bounded(kCards));
                const qint64 bill =
                    draftBill(conn, shop, random.bounded(kGoods), 1 + random.bounded(3), card);
                const TPostingOutcome paid =
                    PayVipCardSettleBill(conn, user, bill, cash(0), false, TCardWindow::Editor);
                count(QStringLiteral("card bill"), paid.Done, paid.Refused, paid.Message);
            } else if (step < 9) { // a top-up of a shared card
                TTopUp topUp =
                    PrepareTopUp(conn, cardUser, shop.card(random.bounded(kCards)), QDate::currentDate());
                topUp.FillSum = topUp.PaySum = 30;
                const TPostingOutcome out =
                    PostTopUp(conn, cardUser, TCardPaymentSettings(), topUp, cash(30));
                count(QStringLiteral("top-up"), out.Done, out.Refused, out.Message);
            } else { // the shop's oldest unpaid bill, which another desktop may be paying too
                const QVariant bill = scalar(conn,
                                             R"(SELECT MIN(BillID)
                               FROM SettleBill
                               WHERE CompID = 1 AND BillState = '在制' AND BillStyle = '装饰结算'
                                   AND SellDeptID = :Dept)",
                                             {{"Dept", shop.dept()}});
                if (bill.isNull())
                    continue;
                const double total =
                    scalar(conn, "SELECT TotalMoney FROM SettleBill WHERE CompID = 1 AND BillID = :B",
                           {{"B", bill}})
                        .toDouble();
                const TPostingOutcome paid = PaySettleBill(conn, user, bill.toLongLong(), cash(total), false);
                count(QStringLiteral("shared bill"), paid.Done, paid.Refused, paid.Message);
            }
        } catch (const std::exception& e) {
            count(QStringLiteral("draft"), false, false, QString::fromUtf8(e.what()));
        }
    }
    std::map<QString, bool> kinds;
    for (const auto* m : {&tally.done, &tally.refused, &tally.failed, &tally.waited})
        for (const auto& [k, n] : *m)
            kinds[k] = true;
    for (const auto& [k, unused] : kinds)
        std::printf("%s\t%d\t%d\t%d\t%d\n", k.toUtf8().constData(), tally.done[k], tally.refused[k],
                    tally.failed[k], tally.waited[k]);
    for (const auto& [key, n] : tally.reasons) {
        const auto& [kind, outcome, why] = key;
        std::printf("reason\t%s\t%s\t%s\t%d\n", kind.toUtf8().constData(), outcome.toUtf8().constData(),
                    why.toUtf8().constData(), n);
    }
    return 0;
}

// A check over the whole company: its name, and the offending rows (empty when it holds).
struct Check {
    const char* name;
    const char* sql;
};

int checkDatabase(db::Connection& owner, double cardStart) {
    const Check checks[] = {
        {"settle bill numbers unique",
         "SELECT BillNumber FROM SettleBill WHERE CompID = 1 GROUP BY BillNumber HAVING COUNT(*) > 1"},
        {"voucher numbers unique",
         R"(SELECT OrderNumber
             FROM AccountOrder
             WHERE CompID = 1 AND OrderNumber IS NOT NULL
             GROUP BY OrderNumber
             HAVING COUNT(*) > 1)"},
        {"stock document numbers unique",
         R"(SELECT StockOrderNumber
             FROM StockOrder
             WHERE CompID = 1 AND StockOrderNumber IS NOT NULL
             GROUP BY StockOrderNumber
             HAVING COUNT(*) > 1)"},
        {"top-up IDs unique", R"(SELECT FillCardID
            FROM FillCard
            WHERE CompID = 1
            GROUP BY FillCardID
            HAVING COUNT(*) > 1)"},
        {"counters above every ID", R"(SELECT n.IDName
            FROM NewID n
            WHERE n.CompID = 1 AND n.IDName = 'SettleBill'
                AND n.IDValue < (SELECT MAX(BillID) FROM SettleBill WHERE CompID = 1))"},
        {"no stock below zero", "SELECT InvCode FROM StockSum WHERE CompID = 1 AND Amount < 0"},
        {"no card balance or points below zero",
         "SELECT CardNumber FROM VipCard WHERE CompID = 1 AND (RemainTotalSum < 0 OR RemainIntegral < 0)"},
        {"each card holds what was put on it less what was drawn",
         R"(SELECT c.CardNumber
             FROM VipCard c
             WHERE c.CompID = 1
                 AND ABS(c.RemainTotalSum - (:CardStart + COALESCE((SELECT SUM(f.FillSum) FROM FillCard f WHERE f.CompID = 1 AND f.CardID = c.CardID), 0) - COALESCE((SELECT SUM(b.JEKPaidMoney)
                             FROM SettleBill b
                             WHERE b.CompID = 1 AND b.VipCardID = c.CardID
                                 AND b.BillState = '收讫'), 0))) > 0.001)"},
        {"a card's collected and still owed amounts add up to what it received",
         R"(SELECT CardNumber
             FROM VipCard
             WHERE CompID = 1
                 AND ABS(COALESCE(BalanceSum, 0) + COALESCE(RemainBlanceSum, 0) - COALESCE(CardSum, 0)) > 0.001)"},
        {"every voucher adds up",
         R"(SELECT OrderID
             FROM AccountOrder
             WHERE CompID = 1
                 AND ABS(COALESCE(PayNumberSum, 0) - COALESCE(PayNumber1, 0) - COALESCE(PayNumber2, 0) - COALESCE(PayNumber3, 0)) > 0.001)"},
        {"a paid walk-in bill's receipts net to its amount, an unpaid one's to nothing",
         R"(SELECT b.BillNumber
             FROM SettleBill b
             WHERE b.CompID = 1 AND b.BillStyle = '装饰结算' AND ABS(COALESCE((SELECT SUM(i.SettleSum)
                         FROM AccountOrderItem i
                         WHERE i.CompID = 1 AND i.BillType = '装饰结算'
                             AND i.BillID = b.BillID), 0) - CASE WHEN b.BillState = '收讫' THEN b.PaidMoney ELSE 0 END) > 0.001)"},
    };
    int failures = 0;
    for (const Check& c : checks) {
        db::Query q(owner, QString::fromUtf8(c.sql));
        q.bindNamed({{"CardStart", cardStart}}).exec();
        QStringList rows;
        while (q.next() && rows.size() < 5)
            rows << q.value(0).toString();
        std::printf("  %-75s %s\n", c.name,
                    rows.isEmpty() ? "ok" : ("FAILED: " + rows.join(", ")).toUtf8().constData());
        failures += rows.isEmpty() ? 0 : 1;
    }
    const std::string difference =
        scratchdb::StockDifference(scratchdb::RecomputeStockSum(owner), scratchdb::StoredStockSum(owner));
    const bool stock = difference.empty();
    std::printf("  %-75s %s\n", "stock on hand equals its recomputation",
                stock ? "ok" : ("FAILED: " + difference).c_str());
    return failures + (stock ? 0 : 1);
}

// One engine: a fresh company seeded, the desktops run against it, the database checked; answers the
// number of checks that failed.
int runDesktops(db::Engine engine, int processes, int seconds, bool ownShops) {
    const char* engineName = engine == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
    scratchdb::ScratchDatabase database(engine, kComp);
    database.applySchema();
    const Seed amounts = seedFor(ownShops ? 1 : processes, seconds);
    seed(database.conn(), ownShops ? processes : 1, amounts);

    std::vector<std::unique_ptr<QProcess>> desktops;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kWorkerEnv), database.params().toString());
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < processes; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--worker"), QString::number(i), QStringLiteral("--seconds"),
                  QString::number(seconds), QStringLiteral("--mode"),
                  ownShops ? QStringLiteral("own") : QStringLiteral("hot")});
        desktops.push_back(std::move(p));
    }
    std::map<QString, std::array<int, 4>> total;
    std::map<QString, std::map<std::pair<QString, QString>, int>> reasons;
    int crashed = 0;
    for (auto& p : desktops) {
        p->waitForFinished(-1);
        if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            ++crashed;
        for (const QString& line : QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QStringList f = line.split(QLatin1Char('\t'));
            if (f.size() == 5 && f[0] == QLatin1String("reason"))
                reasons[f[1]][{f[2], f[3]}] += f[4].toInt();
            else if (f.size() == 5)
                for (int k = 0; k < 4; ++k)
                    total[f[0]][k] += f[k + 1].toInt();
        }
    }
    const double elapsed = clock.elapsed() / 1000.0;
    int done = 0, waited = 0;
    std::printf("%s, %d desktops for %d s, %s; each goods item seeded with %.0f, each card with %.0f:\n",
                engineName, processes, seconds, ownShops ? "each in its own shop" : "all in one shop",
                amounts.stock, amounts.cardValue);
    std::printf("  %-12s %8s %8s %8s %8s\n", "posting", "done", "refused", "failed", "waited");
    for (const auto& [kind, n] : total) {
        std::printf("  %-12s %8d %8d %8d %8d\n", kind.toUtf8().constData(), n[0], n[1], n[2], n[3]);
        for (const auto& [why, count] : reasons[kind])
            std::printf("  %-12s %8s %8d  %s: %s\n", "", "", count, why.first.toUtf8().constData(),
                        why.second.toUtf8().constData());
        done += n[0];
        waited += n[3];
    }
    std::printf("  %.1f postings a second in all\n", done / elapsed);
    std::printf("Afterwards:\n");
    std::printf("  %-75s %s\n", "every desktop ran to its end", crashed == 0 ? "ok" : "FAILED");
    std::printf("  %-75s %s\n", "no posting failed for a deadlock or a wait", waited == 0 ? "ok" : "FAILED");
    return checkDatabase(database.admin(), amounts.cardValue) + (waited == 0 ? 0 : 1) +
           (crashed == 0 ? 0 : 1);
}

} // namespace

int main(int argc, char** argv) {
    db::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    int processes = 8, seconds = 20, workerIndex = -1;
    bool ownShops = false;
    const char* engine = nullptr; // sqlite or pg: that engine alone
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--processes") == 0 && i + 1 < argc)
            processes = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--worker") == 0 && i + 1 < argc)
            workerIndex = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--mode") == 0 && i + 1 < argc &&
                 (std::strcmp(argv[i + 1], "own") == 0 || std::strcmp(argv[i + 1], "hot") == 0))
            ownShops = std::strcmp(argv[++i], "own") == 0;
        else if (std::strcmp(argv[i], "--engine") == 0 && i + 1 < argc &&
                 (std::strcmp(argv[i + 1], "sqlite") == 0 || std::strcmp(argv[i + 1], "pg") == 0))
            engine = argv[++i];
        else {
            std::fprintf(
                stderr,
                "usage: desktops [--processes N] [--seconds S] [--mode hot|own] [--engine sqlite|pg]\n");
            return 2;
        }
    }
    if (workerIndex >= 0)
        return worker(workerIndex, seconds, ownShops);
    if (engine && std::strcmp(engine, "pg") == 0 && scratchdb::PostgresParams().isEmpty()) {
        std::fprintf(stderr,
                     "desktops --engine pg: set VT_TEST_PG to a PostgreSQL server, as for the tests\n");
        return 2;
    }
    int failures = 0;
    for (db::Engine e : scratchdb::configuredEngines()) {
        if (engine && (e == db::Engine::SQLite) != (std::strcmp(engine, "sqlite") == 0))
            continue;
        failures += runDesktops(e, processes, seconds, ownShops);
    }
    return failures == 0 ? 0 : 1;
}
