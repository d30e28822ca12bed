// Goods: numbering, defaults, the save checks, search and class filters, disabling.
#include "BasisDataFixture.h"
#include "TdmlInventory_D.h"

namespace {

// Fixture for the goods data module. Each test gets a module already opened on the fixture's
// connection. `goods` seeds rows straight into the Inventory table, bypassing the module's save
// checks, so tests can also place rows under company 8. `codes` reads back which rows a query
// returned.
class InventoryTest : public BasisDataFixture {
protected:
    // The base setup has to run first, because the module is wired to `conn()`, which the base
    // fixture provides.
    void SetUp() override {
        BasisDataFixture::SetUp();
        dml = std::make_unique<TdmlInventory_D>();
        dml->SetConnection(&conn());
        // Opens the list with no class and no search, which (as `ClassAndSearchFiltersAreBound`
        // shows) lists all of the company's goods. The data set is therefore open before any test
        // calls `append`.
        dml->Query(QString(), QString());
    }
    // The module is released before the base teardown, so it never outlives the connection it was
    // given.
    void TearDown() override {
        dml.reset();
        BasisDataFixture::TearDown();
    }
    // Valid only while `dml` is alive, that is, between `SetUp` and `TearDown`.
    db::ClientDataSet& ds() { return *dml->qryClientData; }
    // The optional size, bar code and spell code default to empty strings, so each test fills only
    // the columns its filter cases search on.
    void goods(int comp, const QString& code, const QString& name, const QString& cls,
               const QString& std = {}, const QString& bar = {}, const QString& spell = {}) {
        run(QStringLiteral("INSERT INTO Inventory (CompID, InvCode, InvName, InvClass, InvStd, InvBarCode, "
                           "InvSpellCode) VALUES (:C, :Code, :N, :Cls, :S, :B, :Sp)"),
            {{"C", comp}, {"Code", code}, {"N", name}, {"Cls", cls}, {"S", std}, {"B", bar}, {"Sp", spell}});
    }
    // The expected lists in the filter cases are compared in order, so they depend on the order in
    // which `Query` returns the rows.
    QStringList codes() {
        QStringList list;
        for (int i = 0; i < ds().recordCount(); ++i)
            list << ds().valueAt(i, ds().fieldIndex(QStringLiteral("InvCode"))).toString();
        return list;
    }

    std::unique_ptr<TdmlInventory_D> dml;
};

// The first two calls yield CH000001 and CH000002, so each call bumps company 7's `InvCode`
// counter in NewID by one. With the counter set to 999999, the next value is 1000000, which gives
// CH1000000. The number is padded to at least six digits, and a seventh digit is kept rather than
// dropped.
TEST_P(InventoryTest, CodesAreChPlusSixDigitsFromTheCounter) {
    EXPECT_EQ(dml->NextInvCode(), QStringLiteral("CH000001"));
    EXPECT_EQ(dml->NextInvCode(), QStringLiteral("CH000002"));
    run(QStringLiteral("UPDATE NewID SET IDValue = 999999 WHERE CompID = 7 AND IDName = 'InvCode'"));
    const QString big = dml->NextInvCode();
    EXPECT_EQ(big, QStringLiteral("CH1000000")); // never cut
}

// The Dict row makes 机油 a known goods class. `CurrentClass` is set before `append`, so the new row
// starts in that class with the listed defaults.
TEST_P(InventoryTest, NewGoodsTakeTheClassAndDefaults) {
    run(QStringLiteral(
        "INSERT INTO Dict (CompID, DictID, SortName, DictContent) VALUES (7, 1, '商品分类', '机油')"));
    dml->CurrentClass = QStringLiteral("机油");
    ds().append();
    EXPECT_EQ(ds().value(QStringLiteral("InvClass")).toString(), QStringLiteral("机油"));
    EXPECT_EQ(ds().value(QStringLiteral("Disabled")).toString(), QStringLiteral("N"));
    EXPECT_EQ(ds().value(QStringLiteral("Stockwarning")).toString(), QStringLiteral("N"));
    EXPECT_EQ(ds().value(QStringLiteral("Warranty")).toString(), QStringLiteral("N"));
    EXPECT_EQ(ds().value(QStringLiteral("BonusType")).toString(), QStringLiteral("金额"));
    EXPECT_EQ(ds().value(QStringLiteral("BonusNumber")).toDouble(), 0);
    ds().setValue(QStringLiteral("InvCode"), QStringLiteral("CH000001"));
    // With the bar code still empty, typing the code copies it into the bar code
    // (`BarCodeTypedFirstStays` covers a bar code that is already set).
    EXPECT_EQ(ds().value(QStringLiteral("InvBarCode")).toString(), QStringLiteral("CH000001"));
    ds().setValue(QStringLiteral("InvName"), QStringLiteral("机油滤清器"));
    // The spell code is the initial letter of each character: 机油滤清器 has five characters, giving
    // JYLQQ.
    EXPECT_EQ(ds().value(QStringLiteral("InvSpellCode")).toString(), QStringLiteral("JYLQQ"));
    // On failure, the refusal text is printed with the assertion so the broken check is named.
    ASSERT_TRUE(post(ds())) << dml->TakeRefusal().text.toStdString();
    EXPECT_EQ(count(QStringLiteral("Inventory"), QStringLiteral("CompID = 7 AND InvBarCode = 'CH000001'")),
              1);
}

// A bar code entered before the code is kept, so the code only fills an empty bar code.
TEST_P(InventoryTest, BarCodeTypedFirstStays) {
    ds().append();
    ds().setValue(QStringLiteral("InvBarCode"), QStringLiteral("6901234"));
    ds().setValue(QStringLiteral("InvCode"), QStringLiteral("CH000001"));
    EXPECT_EQ(ds().value(QStringLiteral("InvBarCode")).toString(), QStringLiteral("6901234"));
    ds().cancel();
}

// Each case starts from a valid row: a fresh code T1, T2 and so on (codes are unique per company),
// plus a name. The case's values are then laid over it. A non-empty message means the save must be
// refused with exactly that text.
TEST_P(InventoryTest, SaveChecks) {
    struct Case {
        const char* what;
        QVariantMap values;
        const char* message; // empty: saved
    };
    const std::vector<Case> cases = {
        {"blank name", {{"InvName", "  "}}, "商品名称不允许为空！"},
        {"pack unit without amount", {{"PackUnit", "箱"}, {"PackAmount", 0}}, "包装数量必须大于零！"},
        {"pack unit with negative amount", {{"PackUnit", "箱"}, {"PackAmount", -2}}, "包装数量必须大于零！"},
        {"amount without pack unit", {{"PackAmount", 0}}, ""},
        {"stock warning without days", {{"Stockwarning", "Y"}}, "预警天数不允许为空！"},
        {"warranty without days", {{"Warranty", "Y"}, {"WarrantyDays", 0}}, "质保天数不允许为空！"},
        {"warranty with days", {{"Warranty", "Y"}, {"WarrantyDays", 30}}, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Clears any refusal left by the previous case, so the message read below belongs to this
        // save.
        dml->TakeRefusal();
        ds().append();
        ds().setValue(QStringLiteral("InvCode"), QStringLiteral("T%1").arg(++n));
        ds().setValue(QStringLiteral("InvName"), QStringLiteral("刹车片"));
        for (auto it = c.values.cbegin(); it != c.values.cend(); ++it)
            ds().setValue(it.key(), it.value());
        const bool saved = post(ds());
        if (*c.message) {
            EXPECT_FALSE(saved) << c.what;
            EXPECT_EQ(dml->TakeRefusal().text, QString::fromUtf8(c.message)) << c.what;
            // Drops the refused row so the next case's `append` starts from a clean state.
            ds().cancel();
        } else {
            // The cases show which combinations pass. A pack amount of 0 without a pack unit
            // saves, because the amount is only checked when a unit is given. A warranty with 30
            // days also saves.
            EXPECT_TRUE(saved) << c.what << dml->TakeRefusal().text.toStdString();
        }
    }
}

// The company 8 row with the same code, seeded directly, does not block company 7's first save. A
// second company 7 row with that code is refused. The final count of 2 means one row per company.
TEST_P(InventoryTest, CodesAreUniquePerCompany) {
    goods(8, QStringLiteral("CH000001"), QStringLiteral("别家的"), QString());
    ds().append();
    ds().setValue(QStringLiteral("InvCode"), QStringLiteral("CH000001"));
    ds().setValue(QStringLiteral("InvName"), QStringLiteral("机油"));
    ASSERT_TRUE(post(ds())) << dml->TakeRefusal().text.toStdString();
    ds().append();
    ds().setValue(QStringLiteral("InvCode"), QStringLiteral("CH000001"));
    ds().setValue(QStringLiteral("InvName"), QStringLiteral("另一个"));
    EXPECT_FALSE(post(ds()));
    EXPECT_FALSE(dml->TakeRefusal().isNone());
    ds().cancel();
    EXPECT_EQ(count(QStringLiteral("Inventory"), QStringLiteral("InvCode = 'CH000001'")), 2);
}

TEST_P(InventoryTest, DisablingAndEnablingStampAndClearTheTime) {
    goods(kComp, QStringLiteral("CH000001"), QStringLiteral("机油"), QString());
    // `Query` runs again because `SetUp` opened the list before this row existed. `edit` then
    // works on that single row.
    dml->Query(QString(), QString());
    ds().edit();
    ds().setValue(QStringLiteral("Disabled"), QStringLiteral("Y"));
    ASSERT_TRUE(post(ds()));
    EXPECT_EQ(
        count(QStringLiteral("Inventory"), QStringLiteral("Disabled = 'Y' AND DisabledTime IS NOT NULL")), 1);
    // The second edit runs on the same row after a successful post. Clearing `Disabled` must also
    // null `DisabledTime`.
    ds().edit();
    ds().setValue(QStringLiteral("Disabled"), QStringLiteral("N"));
    ASSERT_TRUE(post(ds()));
    EXPECT_EQ(count(QStringLiteral("Inventory"), QStringLiteral("Disabled = 'N' AND DisabledTime IS NULL")),
              1);
    // Disabling only flags the row and stamps the time. It never deletes the row.
    EXPECT_EQ(count(QStringLiteral("Inventory"), QStringLiteral("CompID = 7")), 1); // the row stays
}

// The seeded data holds a quote in a class, `%` in a bar code, and a company 8 row sharing A1's
// name and class. The cases show several things. Class and search filters combine, since 配件 with
// 机油 gives nothing. The search covers size (ignoring case), bar code and spell code. `%` and `_`
// match only themselves. Quotes and SQL-like text are taken as plain text. A4 never appears.
TEST_P(InventoryTest, ClassAndSearchFiltersAreBound) {
    goods(kComp, QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("油'品"),
          QStringLiteral("5W-30"));
    goods(kComp, QStringLiteral("A2"), QStringLiteral("滤芯"), QStringLiteral("配件"), QString(),
          QStringLiteral("69%01"));
    goods(kComp, QStringLiteral("A3"), QStringLiteral("雨刮"), QStringLiteral("配件"), QString(), QString(),
          QStringLiteral("YG"));
    goods(8, QStringLiteral("A4"), QStringLiteral("机油"), QStringLiteral("油'品"));
    struct Case {
        const char* cls;
        const char* search;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"", "", {"A1", "A2", "A3"}},
        {"油'品", "", {"A1"}}, // a quote in the class
        {"配件", "", {"A2", "A3"}},
        {"", "5w", {"A1"}}, // size (InvStd), any case
        {"", "%", {"A2"}},  // % is literal
        {"", "_", {}},      // so is _
        {"", "yg", {"A3"}}, // spell code
        {"配件", "机油", {}},
        {"", "' OR 1=1 --", {}},
    };
    for (const Case& c : cases) {
        dml->Query(QString::fromUtf8(c.cls), QString::fromUtf8(c.search));
        EXPECT_EQ(codes(), c.expected) << c.cls << " / " << c.search;
    }
}

// Each test in this file runs once for every engine `testsupport::engines()` returns, and is named
// by `engineName`.
INSTANTIATE_TEST_SUITE_P(Engines, InventoryTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
