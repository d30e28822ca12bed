// The client data module: a new client's defaults and number, its refusals, the quick search with
// the vehicle filters (plate, model, price range of the model) through the scratch table, the query
// dialog's condition, and the client's vehicles and visit history.
#include "CustCareFixture.h"
#include "DbError.h"
#include "MessageBoxes.h"
#include "QueryPredicate.h"
#include "StatementFault.h"
#include "TAssembly.h"
#include "TdmlClient_D.h"

#include <QDateTime>
#include <vector>

namespace {

class ClientDataModuleTest : public CustCareModuleFixture<TdmlClient_D> {
protected:
    QStringList names() {
        QStringList out;
        for (ds().first(); !ds().eof(); ds().next())
            out << ds().value("ClientName").toString();
        return out;
    }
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
    EXPECT_FALSE(post());
    EXPECT_EQ(dm->TakeRefusal().text, "客户编码不允许为空！");
    dm->AssignClientNumber();
    EXPECT_EQ(ds().value("ClientNumber").toString(), "KH000001");
    dm->AssignClientNumber(); // a number already there stays
    EXPECT_EQ(ds().value("ClientNumber").toString(), "KH000001");
    ds().setValue("ClientName", QStringLiteral("  "));
    EXPECT_FALSE(post());
    EXPECT_EQ(dm->TakeRefusal().text, "客户名称不允许为空！");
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
    const Case cases[] = {
        {2, "", "", {"王五", "赵六"}},   {0, "", "", {"王五"}},
        {1, "", "", {"赵六"}},           {2, "a1", "", {"王五"}},
        {2, "粤", "", {"王五", "赵六"}}, {2, "", "138000000", {"王五", "赵六"}},
        {2, "", "赵", {"赵六"}},         {2, "B6", "王", {}},
    };
    for (const Case& c : cases) {
        dm->Open(c.member, QString::fromUtf8(c.plate), QString::fromUtf8(c.search).toUpper());
        EXPECT_EQ(names(), c.names) << c.member << " " << c.plate << " " << c.search;
        EXPECT_EQ(count("V_Vehicle"), 0) << "the run's scratch rows are gone";
    }
}

// Models: 卡罗拉 100000-150000 (own), 雅阁 200000-300000 (own), 凯美瑞 180000-250000 (public);
// 无此车型 is listed only by another company and 雅阁 once more as a company-0 row that is not public,
// so neither counts here. 孙七's model is unlisted: both its prices count as 0.
TEST_P(ClientDataModuleTest, TheVehicleFiltersNarrowByModelAndItsPriceRange) {
    run("UPDATE Vehicle SET VehicleStyle = '卡罗拉' WHERE VehicleID = 100");
    run("UPDATE Vehicle SET VehicleStyle = '雅阁' WHERE VehicleID = 101");
    run("INSERT INTO Client (CompID, ClientID, ClientNumber, ClientName, ClientType, MemberSign) VALUES"
        " (1, 12, 'KH000012', '孙七', 'C', 'N'), (1, 13, 'KH000013', '周八', 'C', 'Y')");
    run("INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID, VehicleStyle, Disabled) VALUES"
        " (1, 103, '粤D11111', 12, '无此车型', 'N'), (1, 104, '粤E22222', 13, '凯美瑞', 'N')");
    run("INSERT INTO VehicleType (CompID, VehicleTypeID, VehicleBrand, VehicleStyle, MinPrice, MaxPrice,"
        " IsPublic) VALUES (1, 1, '丰田', '卡罗拉', 100000, 150000, 'N'), (1, 2, '本田', '雅阁', 200000,"
        " 300000, 'N'), (0, 3, '丰田', '凯美瑞', 180000, 250000, 'Y'), (0, 4, '本田', '雅阁', 1, 1, 'N'),"
        " (2, 5, '某牌', '无此车型', 500000, 500000, 'N')");
    struct Case {
        int member;
        const char* plate;
        const char* style;
        double from;
        double to;
        const char* search;
        QStringList names;
    };
    const QStringList all{"王五", "赵六", "孙七", "周八"};
    const Case cases[] = {
        {2, "", "", 0, 0, "", all},                           // no vehicle filter
        {2, " ", " ", 0, 0, "", all},                         // blanks are no filter either
        {2, "", "卡罗", 0, 0, "", {"王五"}},                  // model contains
        {2, "", "车型", 0, 0, "", {"孙七"}},                  // an unlisted model is still found
        {2, "", "", 150000, 0, "", {"王五", "赵六", "周八"}}, // lower bound inclusive (max 150000)
        {2, "", "", 150000.01, 0, "", {"赵六", "周八"}},      //
        {2, "", "", 0, 100000, "", {"王五", "孙七"}},         // upper bound inclusive (min 100000); 0 <= T
        {2, "", "", 0, 99999.99, "", {"孙七"}},               //
        {2, "", "", 100000, 200000, "", {"王五", "赵六", "周八"}}, // either price reaches each bound
        {2, "", "", 260000, 270000, "", {"赵六"}},                 // a range inside the model's range
        {2, "", "", 400000, 0, "", {}},                            // another company's model does not count
        {2, "", "", 0.5, 2, "", {}},                               // nor a company-0 model that is not public
        {1, "", "", 100000, 0, "", {"周八"}},                      // with the member state
        {0, "", "", 100000, 0, "", {"王五", "赵六"}},              //
        {2, "粤A", "", 0, 200000, "", {"王五"}},                   // with the plate
        {2, "粤B", "卡罗", 0, 0, "", {}},                          // every filter on the same vehicle
        {2, "", "雅", 0, 0, "赵", {"赵六"}},                       // with the search text
        {2, "", "雅", 0, 0, "王", {}},                             //
    };
    for (const Case& c : cases) {
        ClientSearch s;
        s.Member = c.member;
        s.Plate = QString::fromUtf8(c.plate);
        s.VehicleStyle = QString::fromUtf8(c.style);
        s.PriceFrom = c.from;
        s.PriceTo = c.to;
        s.Search = QString::fromUtf8(c.search);
        dm->Open(s);
        EXPECT_EQ(names(), c.names) << c.member << " " << c.plate << " " << c.style << " " << c.from << "-"
                                    << c.to << " " << c.search;
        EXPECT_EQ(count("V_Vehicle"), 0) << "the run's scratch rows are gone";
    }
}

// Without a vehicle filter the search leaves the scratch table alone; with one it removes its own
// rows and the company's stale ones, never another run's rows of today.
TEST_P(ClientDataModuleTest, OnlyAVehicleFilterTouchesTheScratchTable) {
    run("INSERT INTO V_Vehicle (CompID, TempID, TimeStamp, ClientID) VALUES (1, 999, :Today, 10),"
        " (1, 998, :Old, 11)",
        {{"Today", QDateTime::currentDateTime()}, {"Old", QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
    ClientSearch s;
    s.Search = QStringLiteral("王");
    dm->Open(s);
    EXPECT_EQ(names(), QStringList{"王五"});
    EXPECT_EQ(count("V_Vehicle"), 2);
    s.PriceTo = 1;
    dm->Open(s);
    EXPECT_EQ(names(), QStringList{"王五"}) << "an unlisted model's prices count as 0";
    EXPECT_EQ(count("V_Vehicle", "TempID = 999"), 1);
    EXPECT_EQ(count("V_Vehicle"), 1);
}

// A search failing at any of its statements still removes its scratch rows, and only its own.
TEST_P(ClientDataModuleTest, TheScratchRowsGoAlsoWhenTheSearchFails) {
    run("INSERT INTO V_Vehicle (CompID, TempID, TimeStamp, ClientID) VALUES (1, 999, :Today, 10)",
        {{"Today", QDateTime::currentDateTime()}});
    ClientSearch s;
    s.Plate = QStringLiteral("粤A");
    s.PriceTo = 1;
    const int statements = testsupport::ForEachStatementFault(
        conn(),
        [&] {
            try {
                dm->Open(s);
            } catch (...) {
            }
        },
        [&](int at) {
            EXPECT_EQ(count("V_Vehicle", "TempID <> 999"), 0) << "fault at statement " << at;
            EXPECT_EQ(count("V_Vehicle", "TempID = 999"), 1) << "fault at statement " << at;
        });
    EXPECT_GE(statements, 3);
    EXPECT_EQ(names(), QStringList{"王五"});
    EXPECT_EQ(count("V_Vehicle"), 1);
}

// The query dialog's condition replaces the quick search, vehicle filters included.
TEST_P(ClientDataModuleTest, TheQueryDialogsConditionStandsAlone) {
    TFieldNode node;
    node.FieldName = QStringLiteral("ClientNumber");
    QString error;
    const auto predicate =
        QueryPredicate::Make(node, QueryOperator::Equal, QStringLiteral("KH000011"), {}, &error);
    ASSERT_TRUE(predicate) << error.toStdString();
    ClientSearch s;
    s.Mode = 1;
    s.Member = 0;
    s.Plate = QStringLiteral("粤A");
    s.Search = QStringLiteral("王");
    s.Condition.Add(*predicate, false, conn().dialect());
    dm->Open(s);
    EXPECT_EQ(names(), QStringList{"赵六"});
    s.Condition = {};
    dm->Open(s);
    EXPECT_EQ(names(), (QStringList{"王五", "赵六"})) << "an empty condition keeps every client";
}

TEST_P(ClientDataModuleTest, TheClientsVehiclesAndVisitHistory) {
    run("UPDATE Client SET SpellCode = 'WW' WHERE ClientID = 10");
    run("INSERT INTO SettleBill (CompID, BillID, BillNumber, BillDate, VehicleID, TotalMoney, PaidMoney,"
        " BillStyle) VALUES (1, 1, 'XF-1', '2024-03-01 10:00:00', 100, 80, 80, '装饰结算'),"
        " (1, 2, 'XF-2', '2024-03-02 10:00:00', 101, 50, 50, '装饰结算')");
    dm->Open(2, {}, QStringLiteral("WW"));
    ASSERT_EQ(ds().recordCount(), 1);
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

INSTANTIATE_TEST_SUITE_P(Engines, ClientDataModuleTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
