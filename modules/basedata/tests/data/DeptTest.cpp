// Shops and their depots: one save writes both, a refused shop leaves no depot, automatic numbers.
#include "BasisDataFixture.h"
#include "TdmlDept_D.h"

namespace {

class DeptTest : public BasisDataFixture {
protected:
    // The base SetUp runs first so that conn() exists before the module is bound to it. Query
    // opens the data set, which append() in the tests needs.
    void SetUp() override {
        BasisDataFixture::SetUp();
        dml = std::make_unique<TdmlDept_D>();
        dml->SetConnection(&conn());
        dml->Query();
    }
    // The module is released while the fixture's connection is still alive. Only then does the
    // base class tear that connection down.
    void TearDown() override {
        dml.reset();
        BasisDataFixture::TearDown();
    }
    db::ClientDataSet& ds() { return *dml->qryClientData; }
    // Fills the fields a shop's depot takes over: name, manager, telephone and address. ParentID
    // is set only when a parent is given, so the default makes a root shop. Returns what post()
    // returns. A refused record stays in edit, which the roll-back test relies on.
    bool addShop(const QString& id, const QString& name, const QString& parent = {}) {
        ds().append();
        ds().setValue(QStringLiteral("DeptID"), id);
        ds().setValue(QStringLiteral("DeptName"), name);
        ds().setValue(QStringLiteral("Manager"), QStringLiteral("王五"));
        ds().setValue(QStringLiteral("Tel"), QStringLiteral("123"));
        ds().setValue(QStringLiteral("Address"), QStringLiteral("一路1号"));
        if (!parent.isEmpty())
            ds().setValue(QStringLiteral("ParentID"), parent);
        return post(ds());
    }
    // Follows the shop's CompID and DepotID to its depot row and reads one column. The column name
    // is spliced in with arg(), so only the literal names used here go in, while the shop number
    // is bound. A missing row comes back as an empty string.
    QString depotOf(const QString& deptId, const QString& column) {
        return scalar(QStringLiteral("SELECT p.%1 FROM Depot p JOIN Dept d ON d.CompID = p.CompID AND "
                                     "d.DepotID = p.DepotID WHERE d.CompID = 7 AND d.DeptID = :D")
                          .arg(column),
                      {{"D", deptId}})
            .toString();
    }

    std::unique_ptr<TdmlDept_D> dml;
};

// With CurrentParentID cleared, the new shop has no parent.
TEST_P(DeptTest, NewShopGetsDefaultsAndItsDepot) {
    dml->CurrentParentID.clear();
    ASSERT_TRUE(addShop(QStringLiteral("0001"), QStringLiteral("总店")))
        << dml->TakeRefusal().text.toStdString();
    EXPECT_EQ(ds().value(QStringLiteral("IsShop")).toString(), QStringLiteral("Y"));
    EXPECT_EQ(ds().value(QStringLiteral("IsLast")).toString(), QStringLiteral("Y"));
    EXPECT_EQ(ds().value(QStringLiteral("GPS")).toString(), QStringLiteral("N"));
    EXPECT_EQ(ds().value(QStringLiteral("Disabled")).toString(), QStringLiteral("N"));
    // The depot copies the shop's name, its Tel as Telephone and its Manager as StoreKeeper. Its
    // Creator is the fixture's current user.
    EXPECT_EQ(depotOf(QStringLiteral("0001"), QStringLiteral("DepotName")), QStringLiteral("总店"));
    EXPECT_EQ(depotOf(QStringLiteral("0001"), QStringLiteral("Telephone")), QStringLiteral("123"));
    EXPECT_EQ(depotOf(QStringLiteral("0001"), QStringLiteral("StoreKeeper")), QStringLiteral("王五"));
    EXPECT_EQ(depotOf(QStringLiteral("0001"), QStringLiteral("Disabled")), QStringLiteral("N"));
    EXPECT_EQ(depotOf(QStringLiteral("0001"), QStringLiteral("Creator")), QStringLiteral("张三"));
    // A second new shop gets another depot.
    ASSERT_TRUE(addShop(QStringLiteral("0002"), QStringLiteral("分店")));
    // Two shops in the same company give two depot rows.
    EXPECT_EQ(count(QStringLiteral("Depot"), QStringLiteral("CompID = 7")), 2);
    EXPECT_NE(depotOf(QStringLiteral("0001"), QStringLiteral("DepotID")),
              depotOf(QStringLiteral("0002"), QStringLiteral("DepotID")));
}

TEST_P(DeptTest, SavingAgainUpdatesTheDepotAndKeepsItsDisabledFlag) {
    ASSERT_TRUE(addShop(QStringLiteral("0001"), QStringLiteral("总店")));
    // Disables the depot behind the module's back. The next save must update the depot without
    // resetting this flag.
    run(QStringLiteral("UPDATE Depot SET Disabled = 'Y' WHERE CompID = 7"));
    ds().edit();
    ds().setValue(QStringLiteral("DeptName"), QStringLiteral("旗舰店"));
    ds().setValue(QStringLiteral("Address"), QStringLiteral("二路2号"));
    ASSERT_TRUE(post(ds()));
    // Still one depot, so saving again updated it instead of inserting a second one.
    EXPECT_EQ(count(QStringLiteral("Depot"), QStringLiteral("CompID = 7")), 1);
    EXPECT_EQ(depotOf(QStringLiteral("0001"), QStringLiteral("DepotName")), QStringLiteral("旗舰店"));
    EXPECT_EQ(depotOf(QStringLiteral("0001"), QStringLiteral("Address")), QStringLiteral("二路2号"));
    EXPECT_EQ(depotOf(QStringLiteral("0001"), QStringLiteral("Disabled")), QStringLiteral("Y"));
    EXPECT_EQ(depotOf(QStringLiteral("0001"), QStringLiteral("Updater")), QStringLiteral("张三"));
}

TEST_P(DeptTest, ShopAndDepotRollBackTogether) {
    run(QStringLiteral("INSERT INTO Dept (CompID, DeptID, DeptName) VALUES (7, '0001', '总店')"));
    // Requery so the data set holds the row written directly into the table.
    dml->Query();
    // Baseline over all companies. The refused save must leave this number unchanged.
    const int depots = count(QStringLiteral("Depot"));
    // The number is taken: the database refuses the shop, and its depot goes with it.
    EXPECT_FALSE(addShop(QStringLiteral("0001"), QStringLiteral("重复店")));
    EXPECT_EQ(count(QStringLiteral("Depot")), depots);
    EXPECT_FALSE(dml->TakeRefusal().isNone());
    // After the refusal the record keeps its values in edit and no transaction is left open. That
    // is what lets a plain post() retry below.
    EXPECT_TRUE(ds().isEditing());
    EXPECT_FALSE(conn().inTransaction());
    // Corrected, the same record saves with its depot.
    ds().setValue(QStringLiteral("DeptID"), QStringLiteral("0002"));
    ASSERT_TRUE(post(ds()));
    EXPECT_EQ(count(QStringLiteral("Depot")), depots + 1);
    EXPECT_EQ(depotOf(QStringLiteral("0002"), QStringLiteral("DepotName")), QStringLiteral("重复店"));
}

TEST_P(DeptTest, UnknownParentIsRefusedAndWritesNothing) {
    // Shop 0009 exists only in company 8. For the company under test it counts as unknown.
    run(QStringLiteral("INSERT INTO Dept (CompID, DeptID, DeptName) VALUES (8, '0009', '别家')"));
    EXPECT_FALSE(addShop(QStringLiteral("0001"), QStringLiteral("分店"), QStringLiteral("0009")));
    EXPECT_EQ(dml->TakeRefusal().text, QStringLiteral("上级门店不存在，请重新输入【上级门店编码】！"));
    EXPECT_EQ(count(QStringLiteral("Depot")), 0);
    // Drops the refused record before addShop appends the next one.
    ds().cancel();
    ASSERT_TRUE(addShop(QStringLiteral("0001"), QStringLiteral("总店")));
    ASSERT_TRUE(addShop(QStringLiteral("0002"), QStringLiteral("分店"), QStringLiteral("0001")));
    // PDeptName is looked up from the parent shop's name.
    EXPECT_EQ(ds().value(QStringLiteral("PDeptName")).toString(), QStringLiteral("总店"));
}

TEST_P(DeptTest, AutomaticNumbers) {
    // Each case lists the numbers already in the company and the next number expected. Non-numeric
    // numbers such as A01 or B are ignored. The largest numeric value plus one is padded to four
    // digits, so 10 gives 0011. Past 9999 the result simply grows, so 9999 gives 10000.
    struct Case {
        std::vector<const char*> existing;
        const char* next;
    };
    const std::vector<Case> cases = {
        {{}, "0001"},
        {{"0009"}, "0010"},
        {{"0099"}, "0100"},
        {{"A01"}, "0001"},
        {{"9999"}, "10000"},
        // Numbers compare as numbers, not as texts: "01" is below "0002".
        {{"01"}, "0002"},
        {{"01", "0002"}, "0003"},
        {{"2", "10", "0003"}, "0011"},
        {{"0001", "A99", "B"}, "0002"},
    };
    for (const Case& c : cases) {
        run(QStringLiteral("DELETE FROM Dept"));
        // A high number in company 8 must not count. If it did, every case would expect 5001.
        run(QStringLiteral("INSERT INTO Dept (CompID, DeptID, DeptName) VALUES (8, '5000', '别家')"));
        for (const char* id : c.existing)
            run(QStringLiteral("INSERT INTO Dept (CompID, DeptID, DeptName) VALUES (7, :D, 'x')"),
                {{"D", QString::fromLatin1(id)}});
        // Prints the case's existing numbers when it fails.
        EXPECT_EQ(dml->NextDeptID(), QString::fromLatin1(c.next)) << testing::PrintToString(c.existing);
    }
}

// Runs every test once per engine from testsupport::engines(), named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, DeptTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
