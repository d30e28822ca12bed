// Material numbers: the goods look-up of a typed code, the goods picker's choice, the save checks,
// the used count over the company's work-order lines, disabling, and the list's filters (search,
// goods class, query-dialog condition).
#include "ItemDataFixture.h"
#include "QueryCondition.h"
#include "QueryPredicate.h"
#include "TdmlMaterial_D.h"

namespace {

// Fixture for the material data module, seeded with three goods. CH01 belongs to company 7 and is
// enabled, with 5 uses. CH02 belongs to company 7 and is disabled, with 3 uses. CH03 belongs to
// the other company. The module is connected but not opened, so every test calls `Open` itself
// with its own filters.
class MaterialTest : public ItemDataFixture {
protected:
    void SetUp() override {
        ItemDataFixture::SetUp();
        dm = std::make_unique<TdmlMaterial_D>();
        dm->SetConnection(&conn());
        addGoods(kComp, QStringLiteral("CH01"), QStringLiteral("机油滤芯"), QStringLiteral("滤清器"),
                 QStringLiteral("W712"), QStringLiteral("N"), 5);
        addGoods(kComp, QStringLiteral("CH02"), QStringLiteral("旧款刷片"), QStringLiteral("雨刮"),
                 QStringLiteral("24寸"), QStringLiteral("Y"), 3);
        addGoods(kOtherComp, QStringLiteral("CH03"), QStringLiteral("别家货"), QStringLiteral("滤清器"),
                 QString(), QStringLiteral("N"), 1);
    }
    void TearDown() override {
        dm.reset();
        ItemDataFixture::TearDown();
    }
    db::ClientDataSet& ds() { return *dm->qryClientData; }
    // Writes through `exec`, the schema owner's connection, so rows can be placed under any
    // company. The bar code is "69" plus the code and the spell code is the code plus "SC" (CH02
    // gives 69CH02 and CH02SC), which the search cases rely on.
    void addGoods(int comp, const QString& code, const QString& name, const QString& cls, const QString& std,
                  const QString& disabled, double useTimes) {
        exec(
            QStringLiteral("INSERT INTO Inventory (CompID, InvCode, InvName, InvClass, InvStd, Invstyle, "
                           "InvBarCode, InvSpellCode, Disabled, UseTimes) VALUES (:C, :Code, :N, :Cls, :Std, "
                           "'配件', :Bar, :SC, :D, :U)"),
            {{"C", comp},
             {"Code", code},
             {"N", name},
             {"Cls", cls},
             {"Std", std},
             {"Bar", QStringLiteral("69") + code},
             {"SC", code + QStringLiteral("SC")},
             {"D", disabled},
             {"U", useTimes}});
    }
    // Seeds an enabled material directly, with no save checks and no `Creator`.
    void addMaterial(int comp, const QString& id, const QString& code, double useTimes) {
        exec(QStringLiteral("INSERT INTO Material (CompID, MaterialID, InvCode, UseTimes, Disabled) VALUES "
                            "(:C, :ID, :Code, :U, 'N')"),
             {{"C", comp}, {"ID", id}, {"Code", code}, {"U", useTimes}});
    }
    // `materialId` is a `QVariant`, so a test can add lines with an empty or a null material
    // number.
    void addUse(int comp, qint64 id, const QVariant& materialId) {
        exec(QStringLiteral(
                 "INSERT INTO WorkOrderItem (CompID, OrderItemID, MaterialID) VALUES (:C, :ID, :M)"),
             {{"C", comp}, {"ID", id}, {"M", materialId}});
    }
    // `column` is pasted into the SQL text, so only the column names the tests pass in are used.
    // Rows are read from company 7 only.
    QVariant stored(const QString& id, const QString& column) {
        return scalar(
            QStringLiteral("SELECT %1 FROM Material WHERE CompID = 7 AND MaterialID = :ID").arg(column),
            {{"ID", id}});
    }

    std::unique_ptr<TdmlMaterial_D> dm;
};

// Before the code is typed, every row is pre-filled with 前值, 前类, 前规格 and 9 uses, so each case
// shows whether the look-up overwrote them. A found code copies the goods columns and its uses
// (5). A disabled one fills only the name, blanks class and size, sets uses to 0 and refuses with
// code and name. Another company's code, or SQL-like text, counts as not found and leaves the
// columns as they were.
TEST_P(MaterialTest, ATypedGoodsCodeFillsTheGoodsColumns) {
    struct Case {
        const char* name;
        QString code;
        QString invName, invClass, invStd;
        double useTimes;
        QString message;
    };
    const std::vector<Case> cases{
        {"found", QStringLiteral("CH01"), QStringLiteral("机油滤芯"), QStringLiteral("滤清器"),
         QStringLiteral("W712"), 5, QString()},
        {"disabled", QStringLiteral("CH02"), QStringLiteral("旧款刷片"), QString(), QString(), 0,
         QStringLiteral("商品【CH02-旧款刷片】已停用，请重新选择或输入！")},
        // Not found: the columns keep what they held (from the row's start values).
        {"another company's", QStringLiteral("CH03"), QStringLiteral("前值"), QStringLiteral("前类"),
         QStringLiteral("前规格"), 9, QStringLiteral("商品【CH03】不存在，请重新选择或输入！")},
        {"unknown", QStringLiteral("X' OR '1'='1"), QStringLiteral("前值"), QStringLiteral("前类"),
         QStringLiteral("前规格"), 9, QStringLiteral("商品【X' OR '1'='1】不存在，请重新选择或输入！")},
    };
    dm->Open(QString(), QString());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dm->TakeRefusal();
        ds().append();
        // A new row starts enabled and with no recorded uses.
        EXPECT_EQ(ds().value("Disabled").toString(), QStringLiteral("N"));
        EXPECT_EQ(ds().value("CountTimes").toInt(), 0);
        ds().setValue("InvName", QStringLiteral("前值"));
        ds().setValue("InvClass", QStringLiteral("前类"));
        ds().setValue("InvStd", QStringLiteral("前规格"));
        ds().setValue("UseTimes", 9);
        ds().setValue("InvCode", c.code);
        EXPECT_EQ(ds().value("InvName").toString(), c.invName);
        EXPECT_EQ(ds().value("InvClass").toString(), c.invClass);
        EXPECT_EQ(ds().value("InvStd").toString(), c.invStd);
        EXPECT_DOUBLE_EQ(ds().fieldByName("UseTimes").asFloat(), c.useTimes);
        EXPECT_EQ(dm->TakeRefusal().text, c.message);
        // The row is discarded so each case begins with a fresh `append`.
        ds().cancel();
    }
}

// After these cases, only two rows are saved. The "zero uses" case saves M1 with 0 uses, after the
// earlier M1 cases were refused. "a code with blanks" saves M2 with the code trimmed to CH01.
// `Creator` takes the fixture's logged-in user name.
TEST_P(MaterialTest, TheSaveChecksNumberGoodsAndUses) {
    struct Case {
        const char* name;
        QString materialId;
        QString code;
        double useTimes;
        QString message;
    };
    const std::vector<Case> cases{
        {"no number", QStringLiteral("  "), QStringLiteral("CH01"), 1, QStringLiteral("材料号不允许为空！")},
        {"no goods", QStringLiteral("M1"), QString(), 1, QStringLiteral("商品编码不允许为空！")},
        {"unknown goods", QStringLiteral("M1"), QStringLiteral("CH99"), 1,
         QStringLiteral("商品编码不存在！")},
        {"another company's goods", QStringLiteral("M1"), QStringLiteral("CH03"), 1,
         QStringLiteral("商品编码不存在！")},
        {"negative uses", QStringLiteral("M1"), QStringLiteral("CH01"), -1,
         QStringLiteral("使用次数不允许小于零！")},
        {"zero uses", QStringLiteral("M1"), QStringLiteral("CH01"), 0, QString()},
        {"a code with blanks", QStringLiteral("M2"), QStringLiteral("CH01 "), 2, QString()},
    };
    dm->Open(QString(), QString());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ds().append();
        ds().setValue("MaterialID", c.materialId);
        ds().setValue("InvCode", c.code);
        // Setting `InvCode` runs the goods look-up, which can leave its own refusal (CH99 is not
        // found). That refusal is cleared so only the save's message is checked.
        dm->TakeRefusal();
        ds().setValue("UseTimes", c.useTimes);
        if (c.message.isEmpty()) {
            ds().post();
            EXPECT_EQ(dm->TakeRefusal().text, QString());
        } else {
            // A refused save throws `db::Abort` from `post`. The row stays in edit mode until it
            // is cancelled below.
            EXPECT_THROW(ds().post(), db::Abort);
            EXPECT_EQ(dm->TakeRefusal().text, c.message);
            ds().cancel();
        }
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Material")).toInt(), 2);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("M1"), "UseTimes").toDouble(), 0);
    EXPECT_EQ(stored(QStringLiteral("M2"), "InvCode").toString(), QStringLiteral("CH01"));
    EXPECT_EQ(stored(QStringLiteral("M1"), "Creator").toString(), QStringLiteral("张三"));
}

// The picker's values are written without the look-up. CH02 is disabled, yet no refusal follows.
// The keys match regardless of case, as "invclass" fills `InvClass`. A non-numeric "abc" for
// `UseTimes` gives 0, and "7" gives 7.
TEST_P(MaterialTest, ThePickersChoiceIsTakenWithoutTheLookUp) {
    addMaterial(kComp, QStringLiteral("M1"), QStringLiteral("CH01"), 5);
    dm->Open(QString(), QString());
    ASSERT_FALSE(ds().isEditing());
    dm->ApplyChosenGoods({{"InvCode", QStringLiteral("CH02")},
                          {"InvName", QStringLiteral("旧款刷片")},
                          {"invclass", QStringLiteral("雨刮")},
                          {"InvStd", QStringLiteral("24寸")},
                          {"InvStyle", QStringLiteral("配件")},
                          {"UseTimes", QStringLiteral("abc")}});
    // Applying a choice to a data set that is only browsing puts the current row, M1, into edit
    // mode.
    EXPECT_TRUE(ds().isEditing());
    EXPECT_EQ(dm->TakeRefusal().text, QString());
    EXPECT_EQ(ds().value("InvName").toString(), QStringLiteral("旧款刷片"));
    EXPECT_EQ(ds().value("InvClass").toString(), QStringLiteral("雨刮"));
    EXPECT_EQ(ds().value("InvStyle").toString(), QStringLiteral("配件"));
    EXPECT_DOUBLE_EQ(ds().fieldByName("UseTimes").asFloat(), 0);
    dm->ApplyChosenGoods({{"InvCode", QStringLiteral("CH01")}, {"UseTimes", QStringLiteral("7")}});
    EXPECT_DOUBLE_EQ(ds().fieldByName("UseTimes").asFloat(), 7);
    // A typed code is looked up again afterwards.
    ds().setValue("InvCode", QStringLiteral("CH99"));
    EXPECT_EQ(dm->TakeRefusal().text, QStringLiteral("商品【CH99】不存在，请重新选择或输入！"));
    // Typing CH01 runs the look-up again, which replaces the picked 7 uses with the goods' 5. That
    // 5 is what gets stored.
    ds().setValue("InvCode", QStringLiteral("CH01"));
    ds().post();
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("M1"), "UseTimes").toDouble(), 5);
}

// `CountTimes` counts the work-order lines of the same company that carry the material number. M1
// has two lines, M2 has one (the other company's M2 line does not count) and M3 has none. Lines
// with an empty or null number match no material. The other company's materials are not listed.
TEST_P(MaterialTest, TheUsedCountCountsTheCompanysWorkOrderLines) {
    addMaterial(kComp, QStringLiteral("M1"), QStringLiteral("CH01"), 5);
    addMaterial(kComp, QStringLiteral("M2"), QStringLiteral("CH01"), 5);
    addMaterial(kComp, QStringLiteral("M3"), QStringLiteral("CH02"), 5);
    addMaterial(kOtherComp, QStringLiteral("M1"), QStringLiteral("CH03"), 5);
    addMaterial(kOtherComp, QStringLiteral("M2"), QStringLiteral("CH03"), 5);
    addUse(kComp, 1, QStringLiteral("M1"));
    addUse(kComp, 2, QStringLiteral("M1"));
    addUse(kComp, 3, QStringLiteral("M2"));
    addUse(kOtherComp, 4, QStringLiteral("M2"));
    addUse(kComp, 5, QString(""));
    addUse(kComp, 6, QVariant());
    dm->Open(QString(), QString());
    EXPECT_EQ(columnOf(ds(), "MaterialID"), (QStringList{"M1", "M2", "M3"}));
    EXPECT_EQ(columnOf(ds(), "CountTimes"), (QStringList{"2", "1", "0"}));
    // The goods columns come from the goods, disabled goods included.
    EXPECT_EQ(columnOf(ds(), "InvName"), (QStringList{"机油滤芯", "机油滤芯", "旧款刷片"}));
    EXPECT_EQ(columnOf(ds(), "InvClass"), (QStringList{"滤清器", "滤清器", "雨刮"}));

    // The query dialog's condition "used count equals 0" finds the unused unit.
    TFieldNode field;
    field.FieldName = QStringLiteral("CountTimes");
    field.Caption = QStringLiteral("已使用次数");
    field.DataType = db::FieldType::Integer;
    QString error;
    // Returns no value when the predicate cannot be built, and writes the reason into `error`.
    const auto predicate = QueryPredicate::Make(field, QueryOperator::Equal, QStringLiteral("0"), {}, &error);
    ASSERT_TRUE(predicate.has_value()) << error.toStdString();
    QueryCondition condition;
    condition.Add(*predicate, false, conn().dialect());
    // A condition replaces the quick filters.
    dm->Open(QStringLiteral("M1"), QStringLiteral("滤清器"), &condition);
    EXPECT_EQ(columnOf(ds(), "MaterialID"), QStringList{QStringLiteral("M3")});
}

// CH04 adds a `%` in a goods name and a quote in a goods class. The search matches the material
// number, the goods size, the bar code and the spell code, and `_` and `%` match only themselves.
// Search and class combine, so "M" with 滤清器 leaves M1. A_1 comes first in every result that holds
// it.
TEST_P(MaterialTest, TheSearchAndTheGoodsClassFilterTheList) {
    addGoods(kComp, QStringLiteral("CH04"), QStringLiteral("100%原装"), QStringLiteral("Bob's"), QString(),
             QStringLiteral("N"), 1);
    addMaterial(kComp, QStringLiteral("M1"), QStringLiteral("CH01"), 5);
    addMaterial(kComp, QStringLiteral("M2"), QStringLiteral("CH02"), 5);
    addMaterial(kComp, QStringLiteral("M3"), QStringLiteral("CH04"), 5);
    addMaterial(kComp, QStringLiteral("A_1"), QStringLiteral("CH01"), 5);
    struct Case {
        QString search;
        QString invClass;
        QStringList ids;
    };
    const std::vector<Case> cases{
        {QString(), QString(), {"A_1", "M1", "M2", "M3"}},
        {QStringLiteral("M"), QString(), {"M1", "M2", "M3"}},
        {QStringLiteral("_"), QString(), {"A_1"}},
        {QStringLiteral("%"), QString(), {"M3"}},
        {QStringLiteral("W712"), QString(), {"A_1", "M1"}},
        {QStringLiteral("69CH02"), QString(), {"M2"}},
        {QStringLiteral("CH04SC"), QString(), {"M3"}},
        {QString(), QStringLiteral("滤清器"), {"A_1", "M1"}},
        {QString(), QStringLiteral("Bob's"), {"M3"}},
        {QStringLiteral("M"), QStringLiteral("滤清器"), {"M1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.search + QLatin1Char('/') + c.invClass).toStdString());
        dm->Open(c.search, c.invClass);
        EXPECT_EQ(columnOf(ds(), "MaterialID"), c.ids);
    }
}

// Disabling stamps `DisabledTime`. Enabling clears it while still saving the other edits made in
// the same post.
TEST_P(MaterialTest, DisablingStampsTheTimeAndEnablingClearsIt) {
    addMaterial(kComp, QStringLiteral("M1"), QStringLiteral("CH01"), 5);
    addUse(kComp, 1, QStringLiteral("M1"));
    dm->Open(QString(), QString());
    ds().edit();
    ds().setValue("Disabled", QStringLiteral("Y"));
    ds().post();
    EXPECT_FALSE(stored(QStringLiteral("M1"), "DisabledTime").isNull());
    ds().edit();
    ds().setValue("Disabled", QStringLiteral("N"));
    ds().setValue("Memo", QStringLiteral("备注"));
    ds().post();
    EXPECT_TRUE(stored(QStringLiteral("M1"), "DisabledTime").isNull());
    EXPECT_EQ(stored(QStringLiteral("M1"), "Memo").toString(), QStringLiteral("备注"));
    // The read-along columns are never written.
    EXPECT_EQ(ds().value("CountTimes").toInt(), 1);
}

// The material tests run once per engine from `testsupport::engines()`.
INSTANTIATE_TEST_SUITE_P(Engines, MaterialTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
