// The sales collections window of the module Retail, opened offscreen: a bill collected through its
// row link, the rest ticked and collected together.
#include "AssemblyUtils.h"
#include "FakeClientShell.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "QueryDialogCaptions.h"
#include "ReferredRows.h"
#include "TAssembly.h"
#include "TdmlOnAccountBills_D.h"
#include "TestDatabase.h"
#include "TfrmReceivables.h"
#include "TfrmSales.h"

#include <QLineEdit>
#include <memory>

using db::Query;

namespace {

// Each test runs once for every engine that testsupport::engines() gives, on a fresh database
// built in SetUp.
class ReceivablesWindowTest : public testing::TestWithParam<db::Engine> {
protected:
    // The assembly is a global shared by all windows, so SetUp sets its company, user and
    // connection before any window opens.
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        GetAssembly()->CompID = 1;
        GetAssembly()->UserName = QStringLiteral("张三");
        GetAssembly()->Connection = &tdb->conn();
        // A user who is not a manager and sits in shop 01 should see only shop 01's bills in the
        // list.
        shell.values = {{"DEPTID", "01"}, {"DEPTNAME", "总店"}, {"USERISMANAGER", "N"}};
        SetShellWindow(&shell);
        testsupport::ensureShop(tdb->conn(), 1, QStringLiteral("01"), 11, QStringLiteral("总店"));
        testsupport::ensureShop(tdb->conn(), 1, QStringLiteral("02"), 12, QStringLiteral("分店"));
        // Two customers, 601 and 602, that the bills below refer to.
        Query(tdb->conn(),
              "INSERT INTO Client (CompID, ClientID, ClientNumber, ClientName, ClientType, SpellCode) "
              "VALUES (1, 601, 'C001', '乙客户', 'C', 'YKH'), (1, 602, 'C002', '丙客户', 'C', 'BKH')")
            .exec();
        // The dates come from the server's clock, so the bills fall on the server's today even
        // when the test machine's clock differs.
        const QDateTime now = tdb->conn().serverNow();
        // Bills of today: two of shop 01 open, one of another shop the user does not see, one of 01
        // collected already.
        const std::vector<std::tuple<int, const char*, int, const char*, double>> bills = {
            {1, "01", 601, "入帐", 500},
            {2, "01", 602, "入帐", 200},
            {3, "02", 601, "入帐", 70},
            {4, "01", 602, "收讫", 0}};
        // Every bill totals 500 and SettleSum is 500 minus RemainSum, so bill 3 stores 430 settled
        // and 70 remaining, and bill 4 stores 500 and 0.
        for (const auto& [id, shop, client, state, remain] : bills)
            Query(
                tdb->conn(),
                "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate, DeptID, "
                "DepotID, StockOrderType, Style, State, ClientID, TotalSum, SettleSum, RemainSum) VALUES (1, "
                ":ID, :N, :D, :Shop, 11, '销售出库', '挂帐结算', :St, :C, 500, :Set, :Rem)")
                .bind("ID", id)
                .bind("N", QStringLiteral("XS%1").arg(id))
                .bind("D", now.date().startOfDay().addSecs(id)) // today, whatever the hour
                .bind("Shop", QString::fromUtf8(shop))
                .bind("St", QString::fromUtf8(state))
                .bind("C", client)
                .bind("Set", 500 - remain)
                .bind("Rem", remain)
                .exec();
    }
    // The global assembly and shell pointer would otherwise still point at the database and shell
    // that this fixture destroys.
    void TearDown() override {
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
    }

    // Reads a stored bill back as "State SettleSum RemainSum", or an empty string when no row
    // matches; the doubles print without decimals, e.g. "收讫 500 0".
    QString bill(int id) {
        Query q(tdb->conn(), "SELECT State, SettleSum, RemainSum FROM StockOrder WHERE CompID = 1 AND "
                             "StockOrderID = :ID");
        q.bind("ID", id).exec();
        return q.next() ? QStringLiteral("%1 %2 %3")
                              .arg(q.value(0).toString())
                              .arg(q.value(1).toDouble())
                              .arg(q.value(2).toDouble())
                        : QString();
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    FakeClientShell shell;
    // Records the message boxes the window shows, so the test can read the last one's text.
    MessageRecorder boxes;
};

TEST_P(ReceivablesWindowTest, CollectsOneBillByItsLinkAndTheTickedOnesTogether) {
    auto w = std::make_unique<TfrmReceivables>(&shell);
    // Empty rights and parameters.
    w->SetRightsAndParams(QStringLiteral("{}"), QStringLiteral("{}"));
    w->Initialise();
    w->show();
    db::ClientDataSet& list = *w->Bills->qryClientData;
    EXPECT_FALSE(list.active() && !list.isEmpty()) << "the window opens with an empty list";
    // Bills 1, 2 and 4 belong to shop 01, so three rows are expected: bill 4, though collected, is
    // listed, and bill 3 of shop 02 is not.
    w->btnQuery2Click();
    ASSERT_EQ(list.recordCount(), 3) << "the user's own shop only, collected bills shown too";

    std::vector<std::pair<qint64, double>> asked;
    // The payment dialog is replaced: it records each call and pays amounts over 200 as cash less
    // 200 plus 200 by bank, and anything else all in cash. For 500 that is 300 and 200; for 200 it
    // is 200 and 0.
    w->AskPayment = [&](qint64 billId, double amount) {
        asked.emplace_back(billId, amount);
        TPaymentInfo p;
        p.PayType1 = "现金";
        p.PayNumber1 = amount - 200 > 0 ? amount - 200 : amount;
        p.PayType2 = "银行";
        p.PayNumber2 = amount - 200 > 0 ? 200 : 0;
        p.AccountType = "应收收款";
        p.Confirmed = true;
        return p;
    };
    ASSERT_TRUE(list.locate("StockOrderID", 1));
    // Collecting through a row asks for the bill's id and its whole remaining sum, which is 500
    // for bill 1.
    w->CollectRow(list.row());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(qint64(1), 500.0));
    EXPECT_EQ(boxes.back().text, "销售收款完成");
    EXPECT_EQ(bill(1), "收讫 500 0");
    EXPECT_EQ(list.value("State").toString(), "收讫") << "the row shows the collection";
    // Bill 1 is now collected, so a second collection of its row must not ask for payment again.
    w->CollectRow(list.row());
    EXPECT_EQ(asked.size(), 1u) << "a collected bill has no link";

    // Only bill 2 is still open once bill 1 is collected, so ticking all should give a paid total
    // of 200.00.
    w->btnAllClick();
    EXPECT_EQ(w->edtPaidMoney->text(), "200.00") << "collected bills are never ticked";
    w->btnHKClick();
    ASSERT_EQ(asked.size(), 2u);
    // A combined collection asks for payment with bill id 0 and the sum of the ticked bills.
    EXPECT_EQ(asked[1], std::make_pair(qint64(0), 200.0));
    EXPECT_EQ(bill(2), "收讫 500 0");
    EXPECT_EQ(bill(3), "入帐 430 70") << "another shop's bill is untouched";
    // One account order is expected for the single collection and one for the combined collection.
    EXPECT_EQ(Query(tdb->conn(), "SELECT COUNT(*) FROM AccountOrder WHERE CompID = 1").scalar().toInt(), 2);
    EXPECT_EQ(w->edtPaidMoney->text(), "0.00");
}

// The receivables' fields have no labels: the query dialog of every window of the module names them
// by the grid's titles.
TEST_P(ReceivablesWindowTest, QueryDialogsNameEveryFieldAsTheGridShowsIt) {
    // Only the module's functions that have a window are checked here; 60001 has none.
    querycaptions::ExpectQueryDialogsWithoutColumnNames(
        shell, VT_RETAIL_MODULE,
        {{60002, &CreateForm<TfrmSales>, nullptr}, {60003, &CreateForm<TfrmReceivables>, "收款期限"}});
}

// Each instance is named after its engine.
INSTANTIATE_TEST_SUITE_P(Engines, ReceivablesWindowTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
