// The settle-bill data module: numbering and defaults of a new bill, the line arithmetic under its
// guard, the look-ups, "老客户", re-costing at a new depot, validation and the save.
#include "DataSetPosting.h"
#include "SettleBillPostings.h"
#include "TAssembly.h"
#include "TdmlSettleBill_D.h"
#include "TdmlVipCardSettleBill_D.h"
#include "WorkshopFixture.h"

#include <cmath>

class SettleBillModule : public WorkshopFixture {
protected:
    void SetUp() override {
        WorkshopFixture::SetUp();
        enterAssembly();
        dm = std::make_unique<TdmlSettleBill_D>();
        dm->SetConnection(&conn());
        dm->OpenNone();
    }
    void TearDown() override {
        dm.reset();
        GetAssembly()->Connection = nullptr;
        WorkshopFixture::TearDown();
    }
    db::ClientDataSet& head() { return *dm->qryClientData; }
    db::ClientDataSet& services() { return *dm->qryClientDetail; }
    db::ClientDataSet& goods() { return *dm->cdsInv; }
    db::ClientDataSet& others() { return *dm->qryClientOther; }
    static double v(db::ClientDataSet& ds, const char* f) {
        return ds.value(QString::fromLatin1(f)).toDouble();
    }
    static QString s(db::ClientDataSet& ds, const char* f) {
        return ds.value(QString::fromLatin1(f)).toString();
    }
    static void set(db::ClientDataSet& ds, const char* f, const QVariant& value) {
        ds.setValue(QString::fromLatin1(f), value);
    }
    // A new bill for the test vehicle.
    void newBill() {
        dm->NewVehicleNumber = QStringLiteral("京A12345");
        head().append();
    }
    static bool post(db::ClientDataSet& ds) { return testsupport::Posted(ds); }

    std::unique_ptr<TdmlSettleBill_D> dm;
};

TEST_P(SettleBillModule, NewBillIsNumberedAndPreset) {
    dm->NewSettleBillType = QStringLiteral("维修");
    newBill();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    EXPECT_EQ(QStringLiteral("JS-%1-0001").arg(today), s(head(), "BillNumber"));
    EXPECT_EQ(1, head().value(QStringLiteral("BillID")).toLongLong());
    EXPECT_EQ(QStringLiteral("在制|装饰结算|现款结算|维修|N|N"),
              QStringList({s(head(), "BillState"), s(head(), "BillStyle"), s(head(), "SettleStyle"),
                           s(head(), "SettleBillType"), s(head(), "IsCensor"), s(head(), "IsCancel")})
                  .join(QLatin1Char('|')));
    // The vehicle look-up filled client and source; the values for the next bill are used up.
    EXPECT_EQ(1, head().value(QStringLiteral("VehicleID")).toInt());
    EXPECT_EQ(QStringLiteral("王五"), s(head(), "ClientName"));
    EXPECT_EQ(QStringLiteral("路过"), s(head(), "ClientSource"));
    EXPECT_EQ(QStringLiteral("P01"), s(head(), "PersonID"));
    EXPECT_TRUE(dm->NewVehicleNumber.isEmpty());
    EXPECT_TRUE(dm->NewSettleBillType.isEmpty());
    // An unknown plate clears the vehicle silently; a known client with bills is "老客户".
    set(head(), "VehicleNumber", QStringLiteral("沪B00000"));
    EXPECT_EQ(0, head().value(QStringLiteral("VehicleID")).toInt());
    EXPECT_EQ(QString(), s(head(), "ClientName"));
    makeBill({});
    set(head(), "VehicleNumber", QStringLiteral("京A12345"));
    EXPECT_EQ(QStringLiteral("老客户"), s(head(), "ClientSource"));
}

// The lines' settle types: the built-in ones first, then the company's further types, each once,
// whatever the dictionary repeats; another company's entries stay its own.
struct SettleTypeCase {
    const char* name;
    QStringList builtIn;
    QStringList dictionary; // the company's "结算类型" entries, in their order
    QStringList offered;
};

TEST_P(SettleBillModule, LinesOfferEachSettleTypeOnce) {
    const QStringList walkIn{QStringLiteral("自付"), QStringLiteral("赠送")};
    const QStringList card{QStringLiteral("自付"), QStringLiteral("消费卡"), QStringLiteral("赠送")};
    const SettleTypeCase cases[] = {
        {"NoFurtherTypes", walkIn, {}, walkIn},
        {"TheBuiltInTypesRepeated", walkIn, {QStringLiteral("自付"), QStringLiteral("赠送")}, walkIn},
        {"FurtherTypesAfterTheBuiltIn",
         walkIn,
         {QStringLiteral("保险"), QStringLiteral("赠送"), QStringLiteral("索赔")},
         {QStringLiteral("自付"), QStringLiteral("赠送"), QStringLiteral("保险"), QStringLiteral("索赔")}},
        {"TheCardTypeRepeated",
         card,
         {QStringLiteral("消费卡"), QStringLiteral("自付"), QStringLiteral("赠送"), QStringLiteral("保险")},
         {QStringLiteral("自付"), QStringLiteral("消费卡"), QStringLiteral("赠送"), QStringLiteral("保险")}},
        {"ABlankEntry", walkIn, {QStringLiteral(" ")}, walkIn},
    };
    db::Query(admin(), QStringLiteral("INSERT INTO Dict (CompID, DictID, SortName, DictContent, OrderNum) "
                                      "VALUES (:N, 900, '结算类型', '他店类型', 1)"))
        .bind(QStringLiteral("N"), kNeighbour)
        .exec();
    for (const SettleTypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("DELETE FROM Dict WHERE CompID = :C AND SortName = '结算类型'"),
            {{QStringLiteral("C"), kComp}});
        for (int i = 0; i < c.dictionary.size(); ++i)
            run(QStringLiteral("INSERT INTO Dict (CompID, DictID, SortName, DictContent, OrderNum) "
                               "VALUES (:C, :ID, '结算类型', :Text, :Order)"),
                {{QStringLiteral("C"), kComp},
                 {QStringLiteral("ID"), 100 - i}, // the order is the entries', not their numbers'
                 {QStringLiteral("Text"), c.dictionary[i]},
                 {QStringLiteral("Order"), i + 1}});
        EXPECT_EQ(LineSettleTypes(conn(), kComp, c.builtIn), c.offered);
    }
}

struct ServiceCase {
    const char* name;
    std::function<void(db::ClientDataSet&)> type; // what the user types
    double price, agio, money, paid, bonus;
};

TEST_P(SettleBillModule, ServiceLineArithmetic) {
    newBill();
    const std::vector<ServiceCase> cases{
        {"price and discount",
         [](auto& l) {
             set(l, "Price", 100);
             set(l, "Agio", 0.8);
         },
         100, 0.8, 80, 80, 8},
        {"gift",
         [](auto& l) {
             set(l, "Price", 100);
             set(l, "Agio", 0.8);
             set(l, "SettleType", "赠送");
         },
         100, 0.8, 80, 0, 8},
        {"typed amount gives the discount",
         [](auto& l) {
             set(l, "Price", 100);
             set(l, "iMoney", 90);
         },
         100, 0.9, 90, 90, 9},
        {"amount on a line without price", [](auto& l) { set(l, "iMoney", 80); }, 80, 1, 80, 80, 8},
    };
    for (const ServiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        services().append();
        set(services(), "BonusType", QStringLiteral("比例"));
        set(services(), "BonusNumber", 10);
        c.type(services());
        EXPECT_DOUBLE_EQ(c.price, v(services(), "Price"));
        EXPECT_NEAR(c.agio, v(services(), "Agio"), 1e-12);
        EXPECT_DOUBLE_EQ(c.money, v(services(), "iMoney"));
        EXPECT_DOUBLE_EQ(c.paid, v(services(), "iPaidMoney"));
        EXPECT_NEAR(c.bonus, v(services(), "Bonus"), 1e-9);
        services().cancel();
    }
    // The look-up of a typed code fills the line; a fixed commission is the number itself.
    services().append();
    set(services(), "ServiceID", QStringLiteral("S1"));
    EXPECT_EQ(QStringLiteral("洗车"), s(services(), "ServiceName"));
    EXPECT_DOUBLE_EQ(100, v(services(), "iMoney"));
    EXPECT_DOUBLE_EQ(10, v(services(), "Cost"));
    EXPECT_DOUBLE_EQ(5, v(services(), "Bonus"));
    set(services(), "Agio", 0.9);
    set(services(), "ServiceID", QStringLiteral("S2"));
    EXPECT_DOUBLE_EQ(180, v(services(), "iMoney"));
    EXPECT_DOUBLE_EQ(18, v(services(), "Bonus"));
    set(services(), "ServiceID", QStringLiteral("NONE"));
    EXPECT_EQ(QStringLiteral("项目[NONE]不存在，请重新输入！"), dm->TakeRefusal().text);
    EXPECT_EQ(QString(), s(services(), "ServiceName"));
    EXPECT_FALSE(post(services())); // no item: refused, the line stays open
    EXPECT_EQ(QStringLiteral("销售项目【NONE】不存在或已停用，明细记录无法保存！"), dm->TakeRefusal().text);
    EXPECT_TRUE(services().isEditing());
}

TEST_P(SettleBillModule, GoodsAndExtraChargeArithmetic) {
    newBill();
    goods().append();
    set(goods(), "InvCode", QStringLiteral("G1"));
    EXPECT_EQ(QStringLiteral("机油"), s(goods(), "InvName"));
    EXPECT_DOUBLE_EQ(20, v(goods(), "iCostPrice")); // the depot's stock cost
    set(goods(), "AMount", 2);
    EXPECT_DOUBLE_EQ(100, v(goods(), "iMoney"));
    EXPECT_DOUBLE_EQ(40, v(goods(), "iCost"));
    EXPECT_DOUBLE_EQ(5, v(goods(), "Bonus")); // on the unit price, whatever the quantity
    set(goods(), "iMoney", 90);
    EXPECT_NEAR(0.9, v(goods(), "Agio"), 1e-12);
    set(goods(), "iCost", 50);
    EXPECT_DOUBLE_EQ(25, v(goods(), "iCostPrice"));
    set(goods(), "Agio", 0);
    EXPECT_FALSE(post(goods()));
    EXPECT_EQ(QStringLiteral("折扣在【0～1】之间，1表示不打折！"), dm->TakeRefusal().text);
    set(goods(), "Agio", 1);
    EXPECT_TRUE(post(goods()));
    // A line without a price keeps its discount.
    goods().append();
    set(goods(), "InvPrice", 0);
    set(goods(), "Agio", 0.5);
    set(goods(), "iMoney", 30);
    EXPECT_DOUBLE_EQ(0.5, v(goods(), "Agio"));
    goods().cancel();
    // Extra charges: no commission rule, any discount.
    others().append();
    set(others(), "OtherService", QStringLiteral("停车费"));
    set(others(), "Price", 10);
    set(others(), "AMount", 3);
    set(others(), "Agio", 1.5);
    EXPECT_DOUBLE_EQ(45, v(others(), "iMoney"));
    EXPECT_TRUE(post(others()));
}

// A line's money is its price times its discount (and quantity) held to the cent, and the bill's
// totals are its lines' sums held to the cent: the database and every printout read 652.3, never
// 652.3000000000001.
TEST_P(SettleBillModule, MoneyComputedFromLinesIsHeldToTheCent) {
    newBill();
    const struct {
        double price, agio, money;
        bool kept; // on the bill, or only tried
    } serviceCases[] = {
        {120, 0.88, 105.6, true},      // 打蜡 at 折扣 0.88
        {30, 1, 30, true},             // 普通洗车
        {33.333, 0.7, 23.33, false},   // 23.3331
        {258.35, 0.95, 245.43, false}, // 245.4325
        {0.5, 0.01, 0.01, false},      // 0.005: the half goes up
    };
    for (const auto& c : serviceCases) {
        services().append();
        set(services(), "ServiceID", QStringLiteral("S2"));
        set(services(), "Price", c.price);
        set(services(), "Agio", c.agio);
        EXPECT_EQ(c.money, v(services(), "iMoney")) << c.price << " x " << c.agio;
        EXPECT_EQ(c.money, v(services(), "iPaidMoney"));
        if (c.kept)
            ASSERT_TRUE(post(services()));
        else
            services().cancel();
    }
    goods().append();
    set(goods(), "InvCode", QStringLiteral("G1"));
    set(goods(), "InvPrice", 258.35);
    set(goods(), "AMount", 2);
    EXPECT_EQ(516.7, v(goods(), "iMoney"));
    set(goods(), "iCostPrice", 49.9666666666667); // a unit cost keeps a price's four decimals
    ASSERT_TRUE(post(goods()));
    EXPECT_EQ(49.9667, v(goods(), "iCostPrice"));

    // 105.6 + 30 + 516.7 is 652.3000000000001 as doubles; the bill holds 652.3.
    ASSERT_NE(105.6 + 30 + 516.7, 652.3);
    EXPECT_EQ(652.3, v(head(), "TotalMoney"));
    EXPECT_EQ(652.3, v(head(), "PaidMoney"));
    EXPECT_EQ(179.93, v(head(), "TotalCost")); // 40 + 40 + 2 x 49.9667
    set(head(), "SellDeptID", QStringLiteral("D01"));
    set(head(), "SettleDeptID", QStringLiteral("D01"));
    ASSERT_TRUE(post(head()));
    const QVariantMap company{{QStringLiteral("C"), kComp}};
    EXPECT_EQ(652.3, number(QStringLiteral("SELECT TotalMoney FROM SettleBill WHERE CompID = :C"), company));
    EXPECT_EQ(652.3, number(QStringLiteral("SELECT PaidMoney FROM SettleBill WHERE CompID = :C"), company));
    EXPECT_EQ(105.6,
              number(QStringLiteral("SELECT iMoney FROM SettleService WHERE CompID = :C AND Price = 120"),
                     company));
}

TEST_P(SettleBillModule, ANewDepotRecostsTheGoodsButNotTheirDepot) {
    run(QStringLiteral("INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (:C, 2, '二号仓')"),
        {{QStringLiteral("C"), kComp}});
    newBill();
    set(head(), "DepotID", 1);
    goods().append();
    set(goods(), "InvCode", QStringLiteral("G2"));
    ASSERT_TRUE(post(goods()));
    EXPECT_DOUBLE_EQ(30, v(goods(), "iCostPrice"));
    set(head(), "DepotID", 2); // no stock there: the purchase price
    EXPECT_EQ(QStringLiteral("二号仓"), s(head(), "DepotName"));
    EXPECT_DOUBLE_EQ(30, v(goods(), "iCostPrice"));
    run(QStringLiteral("UPDATE Inventory SET StockPrice = 33 WHERE InvCode = 'G2'"));
    set(head(), "DepotID", 2);
    EXPECT_DOUBLE_EQ(33, v(goods(), "iCostPrice"));
    EXPECT_EQ(1, goods().value(QStringLiteral("DepotID")).toInt());
}

TEST_P(SettleBillModule, SavesHeaderAndLinesAndRefusesToDeleteAPaidBill) {
    newBill();
    services().append();
    set(services(), "ServiceID", QStringLiteral("S1"));
    ASSERT_TRUE(post(services()));
    set(head(), "TotalMoney", 100);
    EXPECT_DOUBLE_EQ(100, v(head(), "PaidMoney"));
    set(head(), "SellDeptID", QStringLiteral("D01"));
    set(head(), "SettleDeptID", QStringLiteral("D01"));
    ASSERT_TRUE(post(head()));
    const qint64 bill = head().value(QStringLiteral("BillID")).toLongLong();
    EXPECT_EQ(1, count(QStringLiteral("SettleService"), QStringLiteral("BillID = :B"),
                       {{QStringLiteral("B"), bill}}));
    EXPECT_EQ(QStringLiteral("总店"), s(head(), "SellDeptName"));
    ASSERT_TRUE(PaySettleBill(conn(), user, bill, Cash(100), false).Done);
    dm->OpenBill(bill);
    EXPECT_EQ(QStringLiteral("收讫"), s(head(), "BillState"));
    EXPECT_THROW(head().remove(), db::Abort);
    EXPECT_EQ(QStringLiteral("该结算单不是在制状态，不允许删除"), dm->TakeRefusal().text);
    EXPECT_EQ(1, count(QStringLiteral("SettleBill")));

    // 修改单据信息: the ledger lines take the new adviser in the save's own transaction.
    run(QStringLiteral("INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME) VALUES (:C, 'P02', '赵六')"),
        {{QStringLiteral("C"), kComp}});
    dm->RestampLedgerOnSave = true;
    head().edit();
    set(head(), "PERSON_NAME", QStringLiteral("赵六"));
    set(head(), "Memo", QStringLiteral("改顾问"));
    ASSERT_TRUE(post(head()));
    EXPECT_EQ(QStringLiteral("P02"), text(QStringLiteral("SELECT PersonID FROM AccountMX")));
    EXPECT_EQ(QStringLiteral("改顾问"), text(QStringLiteral("SELECT Memo FROM AccountMX")));
}

// A new bill saved in a list's data set shows the cells the list's statement computes (the row's
// links, the action its state allows, joined names) at once, as a reload would show them.
TEST_P(SettleBillModule, ANewBillSavedInTheListShowsItsComputedCellsAtOnce) {
    dm->ReopenData(dm->BillSelect());
    newBill();
    services().append();
    set(services(), "ServiceID", QStringLiteral("S1"));
    ASSERT_TRUE(post(services()));
    set(head(), "SellDeptID", QStringLiteral("D01"));
    set(head(), "SettleDeptID", QStringLiteral("D01"));
    ASSERT_TRUE(post(head()));
    EXPECT_EQ(QStringLiteral("操作"), s(head(), "OpCell"));
    EXPECT_EQ(QStringLiteral("收款"), s(head(), "ActionCell"));
    EXPECT_FALSE(head().hasChanges());

    QVariantMap shown;
    for (const db::FieldDef& def : head().fieldDefs())
        if (def.fromDatabase && !def.expression.isEmpty())
            shown.insert(def.name, head().value(def.name));
    const qint64 bill = head().value(QStringLiteral("BillID")).toLongLong();
    head().refresh();
    ASSERT_TRUE(head().locate(QStringLiteral("BillID"), bill));
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        EXPECT_EQ(it.value().toString(), head().value(it.key()).toString()) << it.key().toStdString();
}

// A line of a walk-in or card bill takes money, never gives it: a price or amount below zero is
// refused in words when the line is posted, on service, goods and extra-charge lines alike, and a
// service or goods line's discount lies within 0 to 1 on both bills (a card bill's may be 0: an item
// given free). An extra charge's discount is free (a surcharge).
TEST_P(SettleBillModule, LinesRefuseMoneyBelowZeroAndDiscountsBeyondOne) {
    seedCards();
    run(QStringLiteral("UPDATE VipCard SET CardAgio = 1 WHERE CompID = :C"));
    enum Kind { Service, Goods, Other };
    const struct {
        const char* name;
        Kind kind;
        const char* field;
        double typed;
        const char* walkIn; // the refusal on a walk-in bill; empty: posted
        const char* card;   // on a card bill
    } cases[] = {
        {"service amount", Service, "iMoney", -5, "【金额】不允许小于零！", "【金额】不允许小于零！"},
        {"service price", Service, "Price", -20, "【金额】不允许小于零！", "【金额】不允许小于零！"},
        {"goods amount", Goods, "iMoney", -5, "【金额】不允许小于零！", "【金额】不允许小于零！"},
        {"goods price", Goods, "InvPrice", -3, "【金额】不允许小于零！", "【金额】不允许小于零！"},
        {"extra charge amount", Other, "iMoney", -5, "【应收金额】不允许小于零！",
         "【应收金额】不允许小于零！"},
        {"extra charge price", Other, "Price", -2, "【应收金额】不允许小于零！",
         "【应收金额】不允许小于零！"},
        {"service discount above 1", Service, "Agio", 1.5, "折扣在【0～1】之间，1表示不打折！",
         "折扣在【0～1】之间，1表示不打折！"},
        {"goods discount above 1", Goods, "Agio", 1.5, "折扣在【0～1】之间，1表示不打折！",
         "折扣在【0～1】之间，1表示不打折！"},
        {"service discount below 0", Service, "Agio", -0.5, "【金额】不允许小于零！",
         "【金额】不允许小于零！"},
        {"service given free", Service, "Agio", 0, "折扣在【0～1】之间，1表示不打折！", ""},
        {"extra charge surcharge", Other, "Agio", 1.5, "", ""},
        {"service amount zero on a card", Service, "iMoney", 0, "折扣在【0～1】之间，1表示不打折！", ""},
    };
    for (const bool cardBill : {false, true}) {
        std::unique_ptr<TdmlSettleBill_D> module;
        if (cardBill)
            module = std::make_unique<TdmlVipCardSettleBill_D>();
        else
            module = std::make_unique<TdmlSettleBill_D>();
        module->SetConnection(&conn());
        module->OpenNone();
        if (cardBill) {
            module->qryClientData->append();
            set(*module->qryClientData, "CardNumber", QStringLiteral("V001"));
        } else {
            module->NewVehicleNumber = QStringLiteral("京A12345");
            module->qryClientData->append();
        }
        ASSERT_TRUE(module->TakeRefusal().isNone());
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(cardBill ? "card bill: " : "walk-in bill: ") + c.name);
            db::ClientDataSet& lines = c.kind == Service ? *module->qryClientDetail
                                       : c.kind == Goods ? *module->cdsInv
                                                         : *module->qryClientOther;
            lines.append();
            if (c.kind == Service)
                set(lines, "ServiceID", QStringLiteral("S1"));
            else if (c.kind == Goods)
                set(lines, "InvCode", QStringLiteral("G1"));
            else
                set(lines, "OtherService", QStringLiteral("停车费"));
            if (c.kind == Other)
                set(lines, "Price", 10);
            set(lines, c.field, c.typed);
            const QString refusal = QString::fromUtf8(cardBill ? c.card : c.walkIn);
            const int before = lines.recordCount();
            EXPECT_EQ(refusal.isEmpty(), post(lines));
            EXPECT_EQ(refusal, module->TakeRefusal().text);
            if (refusal.isEmpty()) {
                EXPECT_FALSE(lines.isEditing());
            } else {
                EXPECT_TRUE(lines.isEditing()) << "the line stays open to be mended";
                lines.cancel();
                EXPECT_EQ(before - 1, lines.recordCount());
            }
        }
        module->qryClientData->cancel();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SettleBillModule, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);
