// Work items: defaults, their own counter and prefix beside the sales items', spell codes,
// disabling, the class rules for new items and the company-limited list.
#include "ItemDataFixture.h"
#include "TdmlService_D.h"
#include "TdmlWorkService_D.h"

namespace {

// Gives each test a fresh work-item data module on the fixture's connection. SetUp builds it after
// the base setup, and TearDown drops it before the base tears down, so the module never outlives
// that connection.
class WorkServiceTest : public ItemDataFixture {
protected:
    void SetUp() override {
        ItemDataFixture::SetUp();
        dm = std::make_unique<TdmlWorkService_D>();
        dm->SetConnection(&conn());
    }
    void TearDown() override {
        dm.reset();
        ItemDataFixture::TearDown();
    }
    db::ClientDataSet& ds() { return *dm->qryClientData; }
    // Reads one column of one stored row of company 7 straight from the table, bypassing the data
    // set. The column name is spliced into the SQL text, while the ID goes in as a bound
    // parameter.
    QVariant stored(const QString& id, const QString& column) {
        return scalar(
            QStringLiteral("SELECT %1 FROM WorkService WHERE CompID = 7 AND ServiceID = :ID").arg(column),
            {{"ID", id}});
    }

    std::unique_ptr<TdmlWorkService_D> dm;
};

// The sales module takes XM000001 first, yet the work module still starts at SG000001. Each table
// is numbered from its own counter, and both counters stand at 1 afterwards.
TEST_P(WorkServiceTest, WorkAndSalesItemsAreNumberedFromSeparateCounters) {
    addDict(QStringLiteral("销售项目类别"), QStringLiteral("洗车"));
    addDict(QStringLiteral("施工项目类别"), QStringLiteral("机修"));
    TdmlService_D sales;
    sales.SetConnection(&conn());
    sales.CurrentClass = QStringLiteral("洗车");
    sales.Open();
    sales.qryClientData->append();
    sales.AutoNumber();
    EXPECT_EQ(sales.qryClientData->value("ServiceID").toString(), QStringLiteral("XM000001"));

    dm->CurrentClass = QStringLiteral("机修");
    dm->Open();
    ds().append();
    EXPECT_EQ(ds().value("ServiceType").toString(), QStringLiteral("机修"));
    EXPECT_EQ(ds().value("Disabled").toString(), QStringLiteral("N"));
    EXPECT_TRUE(dm->AutoNumber());
    EXPECT_EQ(ds().value("ServiceID").toString(), QStringLiteral("SG000001"));
    // AutoNumber returns false on a second call for the same row, which already holds SG000001.
    EXPECT_FALSE(dm->AutoNumber());
    ds().setValue("ServiceName", QStringLiteral("换机油"));
    // Setting the name fills SpellCode with the initials of 换机油, which is HJY.
    EXPECT_EQ(ds().value("SpellCode").toString(), QStringLiteral("HJY"));
    ds().setValue("WageService", QStringLiteral("一级"));
    ds().post();
    // An empty refusal text after post means the data module refused nothing for this record.
    EXPECT_EQ(dm->TakeRefusal().text, QString());
    EXPECT_EQ(stored("SG000001", "ServiceType").toString(), QStringLiteral("机修"));
    EXPECT_EQ(stored("SG000001", "WageService").toString(), QStringLiteral("一级"));
    EXPECT_EQ(counter("WorkService"), 1);
    EXPECT_EQ(counter("ServiceID"), 1);

    // The same code text may stand in both tables.
    ds().append();
    ds().setValue("ServiceID", QStringLiteral("XM000001"));
    ds().setValue("ServiceName", QStringLiteral("同号"));
    ds().post();
    EXPECT_EQ(stored("XM000001", "ServiceName").toString(), QStringLiteral("同号"));
}

// DisabledTime follows Disabled. It is stamped as soon as the field turns Y, before post, and it
// is null again once the field is back to N.
TEST_P(WorkServiceTest, DisablingStampsTheTimeAndEnablingClearsIt) {
    exec(QStringLiteral(
        "INSERT INTO WorkService (CompID, ServiceID, ServiceName, ServiceType, Disabled) VALUES "
        "(7, 'SG000005', '补胎', '轮胎', 'N')"));
    dm->Open();
    ds().edit();
    ds().setValue("Disabled", QStringLiteral("Y"));
    EXPECT_FALSE(ds().fieldByName("DisabledTime").isNull());
    ds().post();
    EXPECT_FALSE(stored("SG000005", "DisabledTime").isNull());
    ds().edit();
    ds().setValue("Disabled", QStringLiteral("N"));
    ds().post();
    EXPECT_TRUE(stored("SG000005", "DisabledTime").isNull());
    EXPECT_EQ(stored("SG000005", "Disabled").toString(), QStringLiteral("N"));
}

TEST_P(WorkServiceTest, NewItemsNeedASelectedClassThatIsNotDisabled) {
    addDict(QStringLiteral("施工项目类别"), QStringLiteral("机修"));
    addDict(QStringLiteral("施工项目类别"), QStringLiteral("钣金'喷漆"), QStringLiteral("Y"));
    const std::vector<std::tuple<QString, bool, QString>> cases{
        {QString(), false, QStringLiteral("必须先在左边树中选择施工项目类别，然后才可以新增施工项目！")},
        {QStringLiteral("钣金'喷漆"), false,
         QStringLiteral("【钣金'喷漆】项目类别已经停用，不允许新增记录！")},
        {QStringLiteral("机修"), true, QString()},
    };
    // Each case first clears any earlier refusal, so the text checked belongs to that case alone.
    // No class gives the select-first message. The class added with the extra Y is refused as
    // disabled, with its name shown quote and all.
    for (const auto& [cls, allowed, message] : cases) {
        SCOPED_TRACE(cls.toStdString());
        dm->TakeRefusal();
        dm->CurrentClass = cls;
        EXPECT_EQ(dm->CanAddToCurrentClass(), allowed);
        EXPECT_EQ(dm->TakeRefusal().text, message);
    }
}

// Company 8's SG4 never shows. An empty class lists all of company 7's items. The class a_b
// matches only SG2 and not axb, so the underscore is matched as itself.
TEST_P(WorkServiceTest, TheListHoldsTheCompanysItemsOfTheSelectedClass) {
    exec(QStringLiteral("INSERT INTO WorkService (CompID, ServiceID, ServiceName, ServiceType) VALUES "
                        "(7, 'SG1', '补胎', '轮胎'), (7, 'SG2', '喷漆', 'a_b'), (7, 'SG3', '抛光', 'axb'), "
                        "(8, 'SG4', '别家', '轮胎')"));
    const std::vector<std::pair<QString, QStringList>> cases{
        {QString(), {"SG1", "SG2", "SG3"}},
        {QStringLiteral("轮胎"), {"SG1"}},
        {QStringLiteral("a_b"), {"SG2"}},
    };
    for (const auto& [cls, ids] : cases) {
        SCOPED_TRACE(cls.toStdString());
        dm->CurrentClass = cls;
        dm->Open();
        EXPECT_EQ(columnOf(ds(), "ServiceID"), ids);
    }
}

// Runs every test once for each engine from testsupport::engines, and each run is named by
// engineName.
INSTANTIATE_TEST_SUITE_P(Engines, WorkServiceTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
