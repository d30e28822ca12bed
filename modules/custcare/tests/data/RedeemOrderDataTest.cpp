// The redemption data module: a new redemption's defaults, the card lookup, a line's arithmetic
// (points = price x rate x quantity, total cost = unit cost x quantity), the line checks, and the
// header's points following its lines when it is saved.
#include "CustCareFixture.h"
#include "DbError.h"
#include "MessageBoxes.h"
#include "PublicUtils.h"
#include "QtPrinters.h"
#include "TAssembly.h"
#include "TdmlRedeemOrder_D.h"

#include <vector>

namespace {

// Each test starts from the fixture's data plus depot 2 and shop 02, three goods of which G9 is
// disabled, priced services, stock of G1 in depot 2 only, and four cards: C1 usable with 700
// points, C2 not activated, C3 stopped and C4 erased.
class RedeemOrderDataTest : public CustCareFixture {
protected:
    void SetUp() override {
        CustCareFixture::SetUp();
        run("INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (1, 2, '分仓')");
        run("INSERT INTO Dept (CompID, DeptID, DeptName, IsShop, DepotID, Disabled) VALUES (1, '02', '分店', "
            "'Y', 2, 'N')");
        run("INSERT INTO Inventory (CompID, InvCode, InvName, Invunit, Stockprice, SellPrice, Disabled) "
            "VALUES "
            "(1, 'G1', '机油', '瓶', 8, 25, 'N'), (1, 'S2', '蜡', '罐', 0, 12, 'N'), (1, 'G9', '旧货', '个', "
            "1, "
            "1, 'Y')");
        // Every service of company 1 gets price 8 and cost 3, so S1 at rate 10 and quantity 1
        // gives 80 points and a cost of 3.
        run("UPDATE Service SET ServicePrice = 8, ServiceCost = 3 WHERE CompID = 1");
        // Depot 2 holds 4 of G1 at unit cost 9.5. A line in shop 02 takes its unit cost from this
        // row instead of G1's stock price of 8.
        run("INSERT INTO StockSum (CompID, DepotID, InvCode, Amount, ActualCost) VALUES (1, 2, 'G1', 4, "
            "9.5)");
        insertCard(1, "C1", {{"State", QStringLiteral("收讫")}, {"Activation", "Y"}});
        run("UPDATE VipCard SET RemainIntegral = 700 WHERE CompID = 1 AND CardID = 1");
        insertCard(2, "C2", {{"State", QStringLiteral("收讫")}});
        insertCard(3, "C3", {{"State", QStringLiteral("收讫")}, {"Activation", "Y"}, {"Stop", "Y"}});
        insertCard(4, "C4", {{"State", QStringLiteral("收讫")}, {"Activation", "Y"}, {"Erase", "Y"}});
        // The module reads the connection, company and user from the global assembly, so these are
        // set before it is created. The user's id and name become a new header's PersonID and
        // PERSON_NAME.
        GetAssembly()->Connection = &conn();
        GetAssembly()->CompID = kComp;
        GetAssembly()->UserID = QStringLiteral("P1");
        GetAssembly()->UserName = QStringLiteral("李四");
        // Every message box the module raises is recorded in boxes and answered yes. The answerer
        // in force before is kept so TearDown can put it back.
        previous = SetMessageAnswerer([this](const MessageRequest& r) {
            boxes.push_back(r.text);
            return true;
        });
        dm = std::make_unique<TdmlRedeemOrder_D>();
        dm->SetConnection(&conn());
        dm->Query();
    }
    void TearDown() override {
        // The module is destroyed first, while the answerer and the assembly connection it was
        // built with are still in place. Only then are both restored.
        dm.reset();
        SetMessageAnswerer(previous);
        GetAssembly()->Connection = nullptr;
    }
    db::ClientDataSet& head() { return *dm->qryClientData; }
    db::ClientDataSet& lines() { return *dm->qryClientDetail; }
    // Runs f and reports whether it went through. A db::Abort, which the module throws when it
    // refuses an append or post, becomes false, so a refusal can be checked without ending the
    // test. Any other exception still propagates.
    static bool attempt(const std::function<void()>& f) {
        try {
            f();
            return true;
        } catch (const db::Abort&) {
            return false;
        }
    }
    // A new redemption of card C1 in shop 01.
    void newRedemption(const char* shop = "01") {
        head().append();
        head().setValue("DeptID", QString::fromLatin1(shop));
        // The padded number is trimmed and accepted as C1, as the first test's card loop shows.
        // Each new redemption therefore carries card C1 with its 700 points.
        head().setValue("CardNumber", " C1 ");
    }
    // Reads a field of the current line as a double. A null value reads as 0.
    double line(const char* field) { return lines().value(QLatin1String(field)).toDouble(); }

    std::unique_ptr<TdmlRedeemOrder_D> dm;
    MessageAnswerer previous;
    std::vector<QString> boxes;
};

TEST_P(RedeemOrderDataTest, ANewRedemptionAndItsCard) {
    head().append();
    // A new header's number starts with DH- and ends with sequence 0001, since no redemption has
    // been written yet.
    EXPECT_TRUE(head().value("IntegralBH").toString().startsWith("DH-"));
    EXPECT_TRUE(head().value("IntegralBH").toString().endsWith("-0001"));
    EXPECT_EQ(head().value("OrderState").toString(), "在制");
    EXPECT_EQ(head().value("IsCensor").toString(), "N");
    EXPECT_EQ(head().value("IsCancel").toString(), "N");
    EXPECT_EQ(head().value("OrderType").toString(), "积分兑换");
    EXPECT_EQ(head().value("PersonID").toString(), "P1");
    EXPECT_EQ(head().value("PERSON_NAME").toString(), "李四");
    // No shop yet: no line.
    EXPECT_FALSE(attempt([&] { lines().append(); }));
    EXPECT_EQ(dm->TakeRefusal().text, "请先选择门店！");
    // Choosing shop 02 fills in its name and depot 2 from the Dept row inserted in SetUp.
    head().setValue("DeptID", "02");
    EXPECT_EQ(head().value("DeptName").toString(), "分店");
    EXPECT_EQ(head().value("DepotID").toLongLong(), 2);

    // Each number is typed in turn on the same header. The refused ones must leave CardID at 0 and
    // block saving the header; the last, C1 with spaces around it, must be found.
    const struct {
        const char* number;
        const char* message; // empty: the card is taken
    } cards[] = {{"C9", "该卡不存在，无法进行兑换！"},
                 {"C2", "该卡还未开卡，无法进行兑换！"},
                 {"C3", "该卡已停用，无法进行兑换！"},
                 {"C4", "该卡已作废，无法进行兑换！"},
                 {" C1 ", ""}};
    for (const auto& c : cards) {
        head().setValue("CardNumber", QString::fromLatin1(c.number));
        EXPECT_EQ(dm->TakeRefusal().text, QString::fromUtf8(c.message)) << c.number;
        // A non-empty message marks a card that must be refused.
        if (*c.message) {
            EXPECT_EQ(head().value("CardID").toLongLong(), 0) << c.number;
            EXPECT_FALSE(attempt([&] { head().post(); })) << c.number;
            EXPECT_EQ(dm->TakeRefusal().text, "此卡不存在，请重新输入！");
        } else {
            EXPECT_EQ(head().value("CardID").toLongLong(), 1);
        }
    }
    // After the loop the header shows card C1's client, vehicle and phone, and the 700 points set
    // in SetUp.
    EXPECT_EQ(head().value("ClientName").toString(), "王五");
    EXPECT_EQ(head().value("VehicleNumber").toString(), "粤A12345");
    EXPECT_EQ(head().value("RemainIntegral").toDouble(), 700);
    EXPECT_EQ(head().value("MobilePhone").toString(), "13800000010");
}

// One line at a time: what the user types, and the line's values afterwards.
TEST_P(RedeemOrderDataTest, LineArithmetic) {
    // Each case starts from a fresh header and line, sets the points rate and shop, types into the
    // line, and states the points, total cost, unit cost and type name that must follow.
    const struct Case {
        const char* what;
        double rate;
        const char* shop;
        std::function<void(db::ClientDataSet&)> type;
        double points, cost, unitCost;
        const char* typeName;
    } cases[] = {
        {"goods at rate 10, quantity 2", 10, "01",
         [](db::ClientDataSet& l) {
             // G1 sells at 25 and costs 8, so 25 x 10 x 2 = 500 points and 8 x 2 = 16 cost.
             l.setValue("GoodsID", "G1");
             l.setValue("Amount", 2.0);
         },
         500, 16, 8, "商品"},
        {"the quantity from 1 to 3 triples points and cost", 10, "01",
         [](db::ClientDataSet& l) {
             l.setValue("GoodsID", "G1");
             l.setValue("Amount", 3.0);
         },
         750, 24, 8, "商品"},
        {"a total cost of 90 for quantity 3", 10, "01",
         [](db::ClientDataSet& l) {
             l.setValue("GoodsID", "G1");
             l.setValue("Amount", 3.0);
             // Typing a total cost derives the unit cost from it: 90 / 3 = 30. The points stay at
             // 25 x 10 x 3 = 750.
             l.setValue("iCost", 90.0);
         },
         750, 90, 30, "商品"},
        {"the unit cost of the depot's stock", 10, "02",
         [](db::ClientDataSet& l) { l.setValue("GoodsID", "G1"); }, 250, 9.5, 9.5, "商品"},
        {"a new code on quantity 2", 10, "01",
         [](db::ClientDataSet& l) {
             l.setValue("GoodsID", "G1");
             l.setValue("Amount", 2.0);
             // Switching to S1 keeps the quantity 2 and reprices the line from the service: 8 x 10
             // x 2 = 160 points and 3 x 2 = 6 cost.
             l.setValue("GoodsID", "S1");
         },
         160, 6, 3, "项目"},
        {"a code of goods and of a service is goods", 2, "01",
         [](db::ClientDataSet& l) { l.setValue("GoodsID", "S2"); }, 24, 0, 0, "商品"},
        {"a service at rate 10", 10, "01", [](db::ClientDataSet& l) { l.setValue("GoodsID", "S1"); }, 80, 3,
         3, "项目"},
        {"an unknown code", 10, "01",
         [](db::ClientDataSet& l) {
             l.setValue("GoodsID", "G1");
             // An unknown code leaves no price or cost behind, so points and both costs fall to 0.
             l.setValue("GoodsID", "XX");
         },
         0, 0, 0, "商品"},
        {"a price typed", 10, "01",
         [](db::ClientDataSet& l) {
             l.setValue("Amount", 4.0);
             // With no code typed the line keeps its service type, and the typed price gives 1.5 x
             // 10 x 4 = 60 points.
             l.setValue("GoodsPrice", 1.5);
         },
         60, 0, 0, "项目"},
        {"a total cost on quantity 0", 10, "01",
         [](db::ClientDataSet& l) {
             l.setValue("Amount", 0.0);
             // With quantity 0 the typed total stays 5 and no unit cost is derived from it.
             l.setValue("iCost", 5.0);
         },
         0, 5, 0, "项目"},
        {"points not rounded", 10, "01",
         [](db::ClientDataSet& l) {
             l.setValue("GoodsPrice", 0.33); // a goods price is money, held to the cent
             // 0.33 x 10 x 3 is kept as computed, without rounding to two places.
             l.setValue("Amount", 3.0);
         },
         0.33 * 10 * 3, 0, 0, "项目"},
    };
    for (const Case& c : cases) {
        // The rate is set before the line is created so the case's rate drives the points. The S2
        // case at rate 2 gives 12 x 2 = 24 points and cost 0 from its stock price of 0.
        dm->PointsRate = c.rate;
        // Shop 02 makes the line draw from depot 2, where G1's unit cost is 9.5. That case gives
        // 25 x 10 x 1 = 250 points and a cost of 9.5.
        newRedemption(c.shop);
        lines().append();
        // A new line starts at quantity 1, type S and not issued.
        EXPECT_EQ(line("Amount"), 1) << c.what;
        EXPECT_EQ(lines().value("GoodsType").toString(), "S") << c.what;
        EXPECT_EQ(lines().value("IsStockOut").toString(), "N") << c.what;
        c.type(lines());
        EXPECT_DOUBLE_EQ(line("Integral"), c.points) << c.what;
        EXPECT_DOUBLE_EQ(line("iCost"), c.cost) << c.what;
        EXPECT_DOUBLE_EQ(line("iCostPrice"), c.unitCost) << c.what;
        EXPECT_EQ(lines().value("GoodsTypeName").toString(), QString::fromUtf8(c.typeName)) << c.what;
        // The line is cancelled before the header, so the next case starts with nothing pending.
        lines().cancel();
        head().cancel();
    }
}

TEST_P(RedeemOrderDataTest, LinesAreCheckedAndTheHeaderSumsThem) {
    newRedemption();
    const struct {
        const char* what;
        std::function<void(db::ClientDataSet&)> type;
        const char* message;
    } refusals[] = {
        {"quantity 0", [](db::ClientDataSet& l) { l.setValue("Amount", 0.0); }, "数量不允许等于零！"},
        {"quantity -1", [](db::ClientDataSet& l) { l.setValue("Amount", -1.0); }, "数量必须大于零！"},
        {"no type", [](db::ClientDataSet& l) { l.setValue("GoodsTypeName", ""); }, "类型不允许为空！"},
        {"another type", [](db::ClientDataSet& l) { l.setValue("GoodsTypeName", "工时"); },
         "类型只允许为【商品】或者【项目】"},
        {"no code", [](db::ClientDataSet& l) { l.setValue("GoodsID", " "); }, "商品编码不允许为空！"},
        {"disabled goods", [](db::ClientDataSet& l) { l.setValue("GoodsID", "G9"); },
         "商品不存在，请重新选择！"},
        {"disabled service", [](db::ClientDataSet& l) { l.setValue("GoodsID", "S3"); },
         "项目不存在，请重新选择！"},
    };
    // Each refusal starts from a valid service line S1 and breaks one thing. The line's post must
    // be refused with the given message, then the line is cancelled. Note that quantity 0 and
    // quantity -1 give different messages.
    for (const auto& r : refusals) {
        lines().append();
        lines().setValue("GoodsID", "S1");
        r.type(lines());
        EXPECT_FALSE(attempt([&] { lines().post(); })) << r.what;
        EXPECT_EQ(dm->TakeRefusal().text, QString::fromUtf8(r.message)) << r.what;
        lines().cancel();
    }
    // Two accepted lines: two G1 for 500 points and one S1 for 80. The header's IntegralSum
    // follows them to 580 before the header is saved.
    lines().append();
    lines().setValue("GoodsID", "G1");
    lines().setValue("Amount", 2.0);
    lines().post();
    lines().append();
    lines().setValue("GoodsID", "S1");
    lines().post();
    EXPECT_EQ(head().value("IntegralSum").toDouble(), 580);
    ASSERT_TRUE(attempt([&] { head().post(); })) << dm->TakeRefusal().text.toStdString();
    const qint64 id = head().value("OrderID").toLongLong();
    EXPECT_EQ(scalar("SELECT IntegralSum FROM IntegralOrder WHERE CompID = 1 AND OrderID = :O", {{"O", id}})
                  .toDouble(),
              580);
    // Both stored lines sit in depot 1 of shop 01 and are not yet issued. The goods line is stored
    // with type I, 500 points and cost 2 x 8 = 16.
    EXPECT_EQ(
        count("RedeemOrder", "CompID = 1 AND OrderID = :O AND DepotID = 1 AND IsStockOut = 'N'", {{"O", id}}),
        2);
    EXPECT_EQ(count("RedeemOrder",
                    "CompID = 1 AND OrderID = :O AND GoodsType = 'I' AND Integral = 500 AND iCost = 16",
                    {{"O", id}}),
              1);
    // The loaded head counts the one goods line, which is still open because nothing has been
    // issued.
    const auto h = dm->CurrentHead();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->GoodsLines, 1);
    EXPECT_EQ(h->OpenGoodsLines, 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, RedeemOrderDataTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
