// Sales items: defaults of a new item, numbering, spell codes, the WeChat booking copy, disabling,
// the class rules for new items and the company-limited list.
#include "ItemDataFixture.h"
#include "TdmlService_D.h"

namespace {

// Fixture that gives each test a fresh TdmlService_D bound to the fixture's connection;
// INSTANTIATE_TEST_SUITE_P at the end runs every test once for each engine that
// testsupport::engines() returns.
class ServiceTest : public ItemDataFixture {
protected:
    // The base SetUp runs first so that conn() exists before its address is handed to
    // SetConnection.
    void SetUp() override {
        ItemDataFixture::SetUp();
        dm = std::make_unique<TdmlService_D>();
        dm->SetConnection(&conn());
    }
    // dm is reset before the base TearDown, so the module, which was given a pointer to conn(), is
    // destroyed while the connection is still alive.
    void TearDown() override {
        dm.reset();
        ItemDataFixture::TearDown();
    }
    // Dereferences qryClientData without a check, so it is only usable between SetUp and TearDown.
    db::ClientDataSet& ds() { return *dm->qryClientData; }
    // Writes the row straight through SQL, past the module's append and post rules, and always
    // with Disabled 'N'; the bound parameters keep names with quotes or percent signs intact.
    void addService(int comp, const QString& id, const QString& name, const QString& type) {
        exec(QStringLiteral("INSERT INTO Service (CompID, ServiceID, ServiceName, ServiceType, Disabled) "
                            "VALUES (:C, :ID, :N, :T, 'N')"),
             {{"C", comp}, {"ID", id}, {"N", name}, {"T", type}});
    }
    // The column name is pasted into the SQL with arg() while the ID is bound, so column must be a
    // plain column name written by the test; only rows of CompID 7 are read.
    QVariant stored(const QString& id, const QString& column) {
        return scalar(
            QStringLiteral("SELECT %1 FROM Service WHERE CompID = 7 AND ServiceID = :ID").arg(column),
            {{"ID", id}});
    }

    std::unique_ptr<TdmlService_D> dm;
};

// With no ServiceID counter yet, the first AutoNumber gives XM000001 and the second XM000002,
// leaving the counter at 2, so each call on an empty code draws exactly one number; the spell code
// of "精洗abc" is expected as the initials of the Chinese characters followed by the Latin letters
// in upper case, "JXABC".
TEST_P(ServiceTest, NewItemTakesTheClassAndIsNumberedFromItsCounter) {
    addDict(QStringLiteral("销售项目类别"), QStringLiteral("洗车"));
    dm->CurrentClass = QStringLiteral("洗车");
    dm->Open();
    ds().append();
    EXPECT_EQ(ds().value("ServiceType").toString(), QStringLiteral("洗车"));
    EXPECT_EQ(ds().value("Disabled").toString(), QStringLiteral("N"));
    EXPECT_EQ(ds().value("WXReserve").toString(), QStringLiteral("N"));
    EXPECT_EQ(ds().value("CompID").toInt(), kComp);
    ds().setValue("ServiceName", QStringLiteral("精洗abc"));
    EXPECT_EQ(ds().value("SpellCode").toString(), QStringLiteral("JXABC"));
    EXPECT_TRUE(dm->AutoNumber());
    EXPECT_EQ(ds().value("ServiceID").toString(), QStringLiteral("XM000001"));
    ds().post();
    // An empty refusal text means the post went through without the module refusing it.
    EXPECT_EQ(dm->TakeRefusal().text, QString());
    EXPECT_EQ(stored("XM000001", "ServiceName").toString(), QStringLiteral("精洗abc"));
    // Creator is filled on post although the test never sets it.
    EXPECT_EQ(stored("XM000001", "Creator").toString(), QStringLiteral("张三"));
    EXPECT_EQ(stored("XM000001", "SpellCode").toString(), QStringLiteral("JXABC"));

    ds().append();
    ds().setValue("ServiceName", QStringLiteral("打蜡"));
    EXPECT_TRUE(dm->AutoNumber());
    EXPECT_EQ(ds().value("ServiceID").toString(), QStringLiteral("XM000002"));
    EXPECT_EQ(counter("ServiceID"), 2);
}

// A code with any non-blank character is kept exactly as typed, leading blanks included ("  A1"
// stays "  A1"), AutoNumber returns false and no number is drawn.
TEST_P(ServiceTest, AutoNumberKeepsAFilledCodeAndDrawsNoCounter) {
    dm->CurrentClass = QStringLiteral("洗车");
    dm->Open();
    ds().append();
    ds().setValue("ServiceID", QStringLiteral("  A1"));
    EXPECT_FALSE(dm->AutoNumber());
    EXPECT_EQ(ds().value("ServiceID").toString(), QStringLiteral("  A1"));
    EXPECT_EQ(counter("ServiceID"), 0);
    // Blanks alone count as empty.
    ds().setValue("ServiceID", QStringLiteral("   "));
    EXPECT_TRUE(dm->AutoNumber());
    EXPECT_EQ(ds().value("ServiceID").toString(), QStringLiteral("XM000001"));
    // After cancel the dataset is browsing again, which is why the next AutoNumber returns false.
    ds().cancel();
    // Browsing: nothing to number.
    EXPECT_FALSE(dm->AutoNumber());
}

// The stored counter of 999999 makes the next draw 1000000; the expected XM1000000 shows that six
// digits is only the minimum padding width, and a longer number is neither cut nor wrapped.
TEST_P(ServiceTest, ACounterBeyondSixDigitsKeepsAllItsDigits) {
    exec(QStringLiteral("INSERT INTO NewID (CompID, IDName, IDValue) VALUES (7, 'ServiceID', 999999)"));
    dm->CurrentClass = QStringLiteral("洗车");
    dm->Open();
    ds().append();
    dm->AutoNumber();
    EXPECT_EQ(ds().value("ServiceID").toString(), QStringLiteral("XM1000000"));
}

// Ticking WXReserve fills WXServiceName from ServiceName and WXServiceType from the item's class,
// which here comes from CurrentClass through the new row's defaults.
TEST_P(ServiceTest, WeChatBookingCopiesNameAndClassBothWays) {
    dm->CurrentClass = QStringLiteral("保养");
    dm->Open();
    ds().append();
    ds().setValue("ServiceName", QStringLiteral("小保养"));
    ds().setValue("WXReserve", QStringLiteral("Y"));
    EXPECT_EQ(ds().value("WXServiceName").toString(), QStringLiteral("小保养"));
    EXPECT_EQ(ds().value("WXServiceType").toString(), QStringLiteral("保养"));
    ds().setValue("WXServiceName", QStringLiteral("预约小保养"));
    ds().setValue("ServiceName", QStringLiteral("小保养套餐"));
    // Unticking copies again, overwriting what was typed.
    ds().setValue("WXReserve", QStringLiteral("N"));
    EXPECT_EQ(ds().value("WXServiceName").toString(), QStringLiteral("小保养套餐"));
    EXPECT_EQ(ds().value("WXServiceType").toString(), QStringLiteral("保养"));
}

// Open with no CurrentClass lists every item of the company, so the row added by addService is the
// current row when edit is called.
TEST_P(ServiceTest, DisablingStampsTheTimeAndEnablingClearsIt) {
    addService(kComp, QStringLiteral("XM000009"), QStringLiteral("抛光"), QStringLiteral("美容"));
    dm->Open();
    ds().edit();
    ds().setValue("Disabled", QStringLiteral("Y"));
    ds().post();
    EXPECT_EQ(stored("XM000009", "Disabled").toString(), QStringLiteral("Y"));
    EXPECT_FALSE(stored("XM000009", "DisabledTime").isNull());
    ds().edit();
    ds().setValue("Disabled", QStringLiteral("N"));
    ds().post();
    EXPECT_EQ(stored("XM000009", "Disabled").toString(), QStringLiteral("N"));
    EXPECT_TRUE(stored("XM000009", "DisabledTime").isNull());
}

// One row of the class-rule table: the CurrentClass to set, the expected result of
// CanAddToCurrentClass, and the refusal text expected right after the call (empty when there is
// none).
struct ClassCase {
    const char* name;
    QString currentClass;
    bool allowed;
    QString message;
};

// The disabled check looks only at the current company's 销售项目类别 entries; a class with no
// dictionary entry at all is still allowed.
TEST_P(ServiceTest, NewItemsNeedASelectedClassThatIsNotDisabled) {
    addDict(QStringLiteral("销售项目类别"), QStringLiteral("洗车"));
    addDict(QStringLiteral("销售项目类别"), QStringLiteral("旧类别"), QStringLiteral("Y"));
    // The same name disabled in another company or another sort does not count.
    addDict(QStringLiteral("销售项目类别"), QStringLiteral("洗车"), QStringLiteral("Y"), kOtherComp);
    addDict(QStringLiteral("施工项目类别"), QStringLiteral("洗车"), QStringLiteral("Y"));
    const std::vector<ClassCase> cases{
        {"none", QString(), false,
         QStringLiteral("必须先在左边树中选择销售项目类别，然后才可以新增销售项目！")},
        {"disabled", QStringLiteral("旧类别"), false,
         QStringLiteral("【旧类别】项目类别已经停用，不允许新增记录！")},
        {"enabled", QStringLiteral("洗车"), true, QString()},
        {"not in the dictionary", QStringLiteral("别的"), true, QString()},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reading the refusal here discards any earlier one, so each case sees only the text left
        // by its own call.
        dm->TakeRefusal();
        dm->CurrentClass = c.currentClass;
        EXPECT_EQ(dm->CanAddToCurrentClass(), c.allowed);
        EXPECT_EQ(dm->TakeRefusal().text, c.message);
    }
}

// The "100%美容" case matches only A3 and not A4's "100X美容", so the class filter compares literally
// and does not treat % as a pattern; the quote in "Bob's 美容" must not break the query; an empty
// class lists all four of the company's items, and B1 of kOtherComp never appears.
TEST_P(ServiceTest, TheListHoldsTheCompanysItemsOfTheSelectedClass) {
    addService(kComp, QStringLiteral("A1"), QStringLiteral("精洗"), QStringLiteral("洗车"));
    addService(kComp, QStringLiteral("A2"), QStringLiteral("打蜡"), QStringLiteral("Bob's 美容"));
    addService(kComp, QStringLiteral("A3"), QStringLiteral("镀膜"), QStringLiteral("100%美容"));
    addService(kComp, QStringLiteral("A4"), QStringLiteral("封釉"), QStringLiteral("100X美容"));
    addService(kOtherComp, QStringLiteral("B1"), QStringLiteral("别家"), QStringLiteral("洗车"));
    const std::vector<std::pair<QString, QStringList>> cases{
        {QString(), {"A1", "A2", "A3", "A4"}},  {QStringLiteral("洗车"), {"A1"}},
        {QStringLiteral("Bob's 美容"), {"A2"}}, {QStringLiteral("100%美容"), {"A3"}},
        {QStringLiteral("无此类别"), {}},
    };
    for (const auto& [cls, ids] : cases) {
        SCOPED_TRACE(cls.toStdString());
        dm->CurrentClass = cls;
        dm->Open();
        // columnOf is compared as an ordered list, so the items are expected back in ServiceID
        // order.
        EXPECT_EQ(columnOf(ds(), "ServiceID"), ids);
    }
}

// Uniqueness of ServiceID is checked within one company: XM000001 belongs to kOtherComp and is
// accepted here, while XM000002 is the company's own and is refused.
TEST_P(ServiceTest, CodesAreUniquePerCompanyAndRequiredFieldsStopTheSave) {
    addService(kOtherComp, QStringLiteral("XM000001"), QStringLiteral("别家"), QStringLiteral("洗车"));
    addService(kComp, QStringLiteral("XM000002"), QStringLiteral("精洗"), QStringLiteral("洗车"));
    addDict(QStringLiteral("销售项目类别"), QStringLiteral("洗车"));
    dm->CurrentClass = QStringLiteral("洗车");
    dm->Open();
    // Another company's code is free here.
    ds().append();
    ds().setValue("ServiceID", QStringLiteral("XM000001"));
    ds().setValue("ServiceName", QStringLiteral("精洗"));
    ds().post();
    EXPECT_EQ(dm->TakeRefusal().text, QString());
    EXPECT_EQ(stored("XM000001", "ServiceName").toString(), QStringLiteral("精洗"));

    // The company's own code is refused once and the row stays in edit for another try.
    ds().append();
    ds().setValue("ServiceID", QStringLiteral("XM000002"));
    ds().setValue("ServiceName", QStringLiteral("重复"));
    // The duplicate is refused by throwing db::Abort out of post; the check uses endsWith because
    // only the end of the refusal text is fixed.
    EXPECT_THROW(ds().post(), db::Abort);
    EXPECT_TRUE(
        dm->TakeRefusal().text.endsWith(QStringLiteral("系统中已存在相同关键字的记录，记录无法保存！")));
    // The row stays in insert or edit after the refusal, so the user can change the code and post
    // again without retyping the rest.
    EXPECT_TRUE(ds().isEditing());
    ds().cancel();
    EXPECT_EQ(stored("XM000002", "ServiceName").toString(), QStringLiteral("精洗"));

    // No name: refused before anything is written.
    ds().append();
    ds().setValue("ServiceID", QStringLiteral("XM000003"));
    // A missing name throws before any write; the count of 2 is the seeded XM000002 plus the
    // XM000001 accepted above.
    EXPECT_THROW(ds().post(), db::Abort);
    ds().cancel();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Service WHERE CompID = 7")).toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServiceTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
