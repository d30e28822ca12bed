// The client data module: a new client's defaults and number, its refusals, the quick search with
// the plate filter through the scratch table, and the client's vehicles and visit history.
#include "CustCareFixture.h"
#include "DbError.h"
#include "MessageBoxes.h"
#include "TAssembly.h"
#include "TdmlClient_D.h"

#include <vector>

namespace {

// Tests the client data module against each database engine, with one fresh TdmlClient_D per test
// on the fixture's connection. SetUp points the global assembly at that connection, company and
// user, and captures every message box before building the module. TearDown frees the module
// before it restores the previous answerer and clears the connection. Tests drive Open, append,
// setValue and post on qryClientData, read rows through names(), and check stored rows with the
// fixture's count().
class ClientDataModuleTest : public CustCareFixture {
protected:
    void SetUp() override {
        CustCareFixture::SetUp();
        GetAssembly()->Connection = &conn();
        GetAssembly()->CompID = kComp;
        GetAssembly()->UserID = QStringLiteral("U1");
        GetAssembly()->UserName = QStringLiteral("张三");
        // Each box's text is kept in order and each box is answered true, so a test reads a
        // refusal from boxes.back() and no dialog blocks the run.
        previous = SetMessageAnswerer([this](const MessageRequest& r) {
            boxes.push_back(r.text);
            return true;
        });
        dm = std::make_unique<TdmlClient_D>();
        dm->SetConnection(&conn());
    }
    void TearDown() override {
        // The module is freed first, while the connection it was given is still set on the
        // assembly.
        dm.reset();
        SetMessageAnswerer(previous);
        GetAssembly()->Connection = nullptr;
    }
    db::ClientDataSet& ds() { return *dm->qryClientData; }
    // A refused post raises db::Abort, which this turns into false; any other exception still
    // propagates and fails the test.
    bool post() {
        try {
            ds().post();
            return true;
        } catch (const db::Abort&) {
            return false;
        }
    }
    QStringList names() {
        QStringList out;
        // Walks the whole result, so the cursor is left past the last row.
        for (ds().first(); !ds().eof(); ds().next())
            out << ds().value("ClientName").toString();
        return out;
    }

    std::unique_ptr<TdmlClient_D> dm;
    MessageAnswerer previous;
    std::vector<QString> boxes;
};

TEST_P(ClientDataModuleTest, ANewClientTakesItsDefaultsAndNeedsNumberAndName) {
    dm->Open(2, {}, {});
    ds().append();
    EXPECT_EQ(ds().value("Sex").toString(), "男");
    EXPECT_EQ(ds().value("MemberSign").toString(), "N");
    EXPECT_EQ(ds().value("ClientType").toString(), "C");
    EXPECT_EQ(ds().value("Disabled").toString(), "N");
    ds().setValue("ClientName", QStringLiteral("孙七"));
    EXPECT_EQ(ds().value("SpellCode").toString(), "SQ");
    // The post is refused because the client has no number yet, and the refusal's message is
    // captured.
    EXPECT_FALSE(post());
    EXPECT_EQ(boxes.back(), "客户编码不允许为空！");
    dm->AssignClientNumber();
    EXPECT_EQ(ds().value("ClientNumber").toString(), "KH000001");
    dm->AssignClientNumber(); // a number already there stays
    EXPECT_EQ(ds().value("ClientNumber").toString(), "KH000001");
    // A name made only of spaces counts as empty.
    ds().setValue("ClientName", QStringLiteral("  "));
    EXPECT_FALSE(post());
    EXPECT_EQ(boxes.back(), "客户名称不允许为空！");
    ds().setValue("ClientName", QStringLiteral("孙七"));
    ASSERT_TRUE(post());
    EXPECT_EQ(count("Client",
                    "CompID = 1 AND ClientNumber = 'KH000001' AND ClientName = '孙七' AND Sex = '男'"
                    " AND ClientType = 'C' AND Creator = '张三'"),
              1);
}

TEST_P(ClientDataModuleTest, TheQuickSearchFiltersByMemberPlateAndText) {
    run("UPDATE Client SET MemberSign = 'Y' WHERE ClientID = 11");
    struct Case {
        int member;
        const char* plate;
        const char* search;
        QStringList names;
    };
    // Member 2 lists both clients, 0 only the non-member and 1 only client 11. The plate "a1"
    // finds the first client though it reaches Open in lower case. The last case sets a plate and
    // a text together and finds no client.
    const Case cases[] = {
        {2, "", "", {"王五", "赵六"}},   {0, "", "", {"王五"}},
        {1, "", "", {"赵六"}},           {2, "a1", "", {"王五"}},
        {2, "粤", "", {"王五", "赵六"}}, {2, "", "138000000", {"王五", "赵六"}},
        {2, "", "赵", {"赵六"}},         {2, "B6", "王", {}},
    };
    for (const Case& c : cases) {
        // Only the search text is upper-cased here; the plate reaches Open as written.
        dm->Open(c.member, QString::fromUtf8(c.plate), QString::fromUtf8(c.search).toUpper());
        EXPECT_EQ(names(), c.names) << c.member << " " << c.plate << " " << c.search;
        // Each Open must leave V_Vehicle empty again, whatever the filters were.
        EXPECT_EQ(count("V_Vehicle"), 0) << "the run's scratch rows are gone";
    }
}

TEST_P(ClientDataModuleTest, TheClientsVehiclesAndVisitHistory) {
    run("UPDATE Client SET SpellCode = 'WW' WHERE ClientID = 10");
    // Only bill XF-1 is on vehicle 100, which the next checks show as the found client's one
    // vehicle, so the history holds one bill.
    run("INSERT INTO SettleBill (CompID, BillID, BillNumber, BillDate, VehicleID, TotalMoney, PaidMoney,"
        " BillStyle) VALUES (1, 1, 'XF-1', '2024-03-01 10:00:00', 100, 80, 80, '装饰结算'),"
        " (1, 2, 'XF-2', '2024-03-02 10:00:00', 101, 50, 50, '装饰结算')");
    dm->Open(2, {}, QStringLiteral("WW"));
    ASSERT_EQ(ds().recordCount(), 1);
    // LoadDetail(0) fills the vehicle page and LoadDetail(1) the visit history, both for the
    // current client.
    dm->LoadDetail(0);
    ASSERT_EQ(dm->qryClientVehicle->recordCount(), 1);
    EXPECT_EQ(dm->qryClientVehicle->value("VehicleNumber").toString(), "粤A12345");
    dm->LoadDetail(1);
    ASSERT_EQ(dm->qryClientHistory->recordCount(), 1);
    EXPECT_EQ(dm->qryClientHistory->value("BillNumber").toString(), "XF-1");
    ds().append(); // a client being inserted shows nothing
    dm->LoadDetail(0);
    EXPECT_EQ(dm->qryClientVehicle->recordCount(), 0);
}

// Every test here runs once for each engine that testsupport::engines() lists, named by
// engineName.
INSTANTIATE_TEST_SUITE_P(Engines, ClientDataModuleTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
