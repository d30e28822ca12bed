// The card-type data module: defaults of a type, its items and discounts, the refusals, and the
// type saved with its items and discounts in one go.
#include "CustCareFixture.h"
#include "DbError.h"
#include "MessageBoxes.h"
#include "PublicUtils.h"
#include "StatementFault.h"
#include "TAssembly.h"
#include "TdmlCardDefine_D.h"

#include <vector>

namespace {

// Opens the card-type module over all types. The fixture holds three types, T1 to T3, as the first
// test's count and the code cases show.
class CardDefineDataModuleTest : public CustCareModuleFixture<TdmlCardDefine_D> {
protected:
    void SetUp() override {
        CustCareModuleFixture::SetUp();
        dm->Open(QString());
    }
    // The module refuses a new line by throwing db::Abort and leaving its text for TakeRefusal;
    // this turns the throw into false.
    static bool append(db::ClientDataSet& ds) {
        try {
            ds.append();
            return true;
        } catch (const db::Abort&) {
            return false;
        }
    }
    // The head holds the types, and items and agios hold the open type's service items and
    // discounts.
    db::ClientDataSet& head() { return *dm->qryClientData; }
    db::ClientDataSet& items() { return *dm->qryClientDetail; }
    db::ClientDataSet& agios() { return *dm->qryClientAgio; }
};

TEST_P(CardDefineDataModuleTest, ATypeIsSavedWithItsItemsAndDiscounts) {
    ASSERT_EQ(head().recordCount(), 3);
    NextID(conn(), kComp, QStringLiteral("CardItemID"), 10); // the fixture's items hold 1 to 4
    // A new type starts as 项目卡, editable Y, with agio 1.
    head().append();
    EXPECT_EQ(head().value("CardType").toString(), "项目卡");
    EXPECT_EQ(head().value("IsEdit").toString(), "Y");
    EXPECT_EQ(head().value("CardAgio").toDouble(), 1);
    // Lines wait for the code.
    EXPECT_FALSE(append(items()));
    EXPECT_EQ(dm->TakeRefusal().text, "请先填写会员卡编码，然后再新增会员卡项目明细！");
    EXPECT_FALSE(append(agios()));
    EXPECT_EQ(dm->TakeRefusal().text, "请先填写会员卡编码，然后再新增会员卡折扣系数！");
    head().setValue("CardID", QStringLiteral("T9"));
    head().setValue("CardName", QStringLiteral("保养卡"));

    // A new item starts as 时间次数 with count 1 and time 365; switching the type to 次数 sets the time
    // to 0.
    ASSERT_TRUE(append(items()));
    EXPECT_EQ(items().value("ConsumeType").toString(), "时间次数");
    EXPECT_EQ(items().value("ConsumeCount").toDouble(), 1);
    EXPECT_EQ(items().value("ConsumeTime").toDouble(), 365);
    items().setValue("ConsumeType", QStringLiteral("次数"));
    EXPECT_EQ(items().value("ConsumeTime").toDouble(), 0);
    // A disabled service is refused at once, but the ID stays on the line, so the post refuses it
    // as a missing item.
    items().setValue("ServiceID", QStringLiteral("S3")); // disabled
    EXPECT_EQ(dm->TakeRefusal().text, "该项目已经停用，请重新输入！");
    EXPECT_FALSE(post(items()));
    EXPECT_EQ(dm->TakeRefusal().text, "【会员卡项目明细-项目：S3】不存在，请正确选择项目!");
    items().setValue("ServiceID", QStringLiteral("S1"));
    EXPECT_EQ(items().value("ServiceName").toString(), "洗车");
    ASSERT_TRUE(post(items()));

    // A discount line accepts 0 to 1 inclusive: 1.5 is refused and 0 is saved, although 0 is
    // refused for the type's own agio.
    ASSERT_TRUE(append(agios()));
    agios().setValue("ObjiectID", QStringLiteral("S2"));
    agios().setValue("ObjiectName", QStringLiteral("打蜡"));
    agios().setValue("Agio", 1.5);
    EXPECT_FALSE(post(agios()));
    EXPECT_EQ(dm->TakeRefusal().text, "【打蜡】折扣必须大于等于0并且小于等于1!");
    agios().setValue("Agio", 0);
    ASSERT_TRUE(post(agios()));

    // One post of the head writes the type, its item and its discount; the discount is stored with
    // type 项目.
    ASSERT_TRUE(post(head())) << dm->TakeRefusal().text.toStdString();
    EXPECT_EQ(count("Card", "CompID = 1 AND CardID = 'T9' AND CardName = '保养卡'"), 1);
    EXPECT_EQ(count("CardItem", "CompID = 1 AND CardID = 'T9' AND ServiceID = 'S1' AND ConsumeType = '次数'"),
              1);
    EXPECT_EQ(count("CardAgio", "CompID = 1 AND CardID = 'T9' AND CardAgioType = '项目' AND Agio = 0"), 1);
}

// The type's agio must lie above 0 and at most 1, and its name must differ from every other
// type's. All three cases are refused before anything is written.
TEST_P(CardDefineDataModuleTest, RefusalsOfTheType) {
    struct Case {
        const char* name;
        double agio;
        const char* cardName;
        const char* message;
    };
    const Case cases[] = {
        {"discount 0", 0, "新卡", "折扣在【0～1】之间，1表示不打折！"},
        {"discount above 1", 1.2, "新卡", "折扣在【0～1】之间，1表示不打折！"},
        {"name of another type", 1, "储值卡", "会员卡名称不允许重复！"},
    };
    for (const Case& c : cases) {
        head().append();
        head().setValue("CardID", QStringLiteral("T9"));
        head().setValue("CardName", QString::fromUtf8(c.cardName));
        head().setValue("CardAgio", c.agio);
        EXPECT_FALSE(post(head())) << c.name;
        EXPECT_EQ(dm->TakeRefusal().text, QString::fromUtf8(c.message)) << c.name;
        head().cancel();
    }
    EXPECT_EQ(count("Card", "CompID = 1 AND CardID = 'T9'"), 0);
    // Saving a type under its own name is accepted.
    ASSERT_TRUE(head().locate(QStringLiteral("CardID"), QStringLiteral("T2")));
    head().edit();
    head().setValue("Memo", QStringLiteral("改"));
    EXPECT_TRUE(post(head()));
}

// A type's code changes with its items and discounts while no card sold names it; a card sold with it
// keeps it: refused in the database's words, nothing written, the record kept as typed. The name is
// checked against the other types only, whatever code is typed.
TEST_P(CardDefineDataModuleTest, ACodeChangesWithItsItemsAndDiscountsUnlessACardWasSoldWithIt) {
    insertCard(1, "C1"); // sold with T1
    run("INSERT INTO CardAgio (CompID, CardAgioID, CardID, CardAgioType, ObjiectID, ObjiectName, Agio)"
        " VALUES (1, '5', 'T3', '项目', 'S2', '打蜡', 0.8)");
    // The code named as the editor labels it.
    const QString inUse = QStringLiteral("【编码】已经在后续业务中使用，不允许修改！");
    const QString takenName = QStringLiteral("会员卡名称不允许重复！");
    // The fields give the name, old code, new code, optional new name, expected refusal, and the
    // item and discount counts expected under the final code.
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* cardName; // null: kept
        QString refusal;      // empty: saved
        int items, discounts; // the type's, under the code it ends with
    };
    // T1 has a sold card, so a code change is refused even with a new name, and its 3 items stay.
    // T3 moves its item and the discount added above to T8. A taken name is refused whether or not
    // the code changes.
    const Case cases[] = {
        {"code of a type a card was sold with", "T1", "T7", nullptr, inUse, 3, 0},
        {"code and name of a type a card was sold with", "T1", "T7", "洗车卡二", inUse, 3, 0},
        {"code of a type no card names, with an item and a discount", "T3", "T8", nullptr, {}, 1, 1},
        {"name of another type", "T2", "T2", "洗车卡", takenName, 0, 0},
        {"code and the name of another type", "T2", "T9", "洗车卡", takenName, 0, 0},
        {"code alone of a type without items", "T2", "T9", nullptr, {}, 0, 0},
    };
    // Counts company-1 rows in one table under a given type code.
    const auto rows = [this](const char* table, const QString& code) {
        return count(QString::fromLatin1(table), QStringLiteral("CompID = 1 AND CardID = :ID"),
                     {{"ID", code}});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString from = QString::fromLatin1(c.from);
        const QString to = QString::fromLatin1(c.to);
        // Each case reopens the module, so it starts from the state the earlier cases left.
        dm->Open(QString());
        ASSERT_TRUE(head().locate(QStringLiteral("CardID"), from));
        // A snapshot taken before the edit; a refusal must leave the database identical to it.
        const testsupport::DatabaseSnapshot before(admin());
        head().edit();
        head().setValue("CardID", to);
        if (c.cardName)
            head().setValue("CardName", QString::fromUtf8(c.cardName));
        const bool saved = post(head());
        const QString refusal = dm->TakeRefusal().text;
        // A save leaves no rows under the old code in any of the three tables, and the expected
        // counts under the new one.
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(saved) << refusal.toStdString();
            EXPECT_EQ(rows("Card", from), 0);
            EXPECT_EQ(rows("Card", to), 1);
            EXPECT_EQ(rows("CardItem", to), c.items);
            EXPECT_EQ(rows("CardAgio", to), c.discounts);
            EXPECT_EQ(rows("CardItem", from) + rows("CardAgio", from), 0);
            continue;
        }
        // A refusal keeps the row in editing with the typed code and leaves the database as it
        // was.
        EXPECT_FALSE(saved);
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_TRUE(head().isEditing()) << "kept to correct";
        EXPECT_EQ(head().value("CardID").toString(), to) << "as typed";
        EXPECT_TRUE(testsupport::DatabaseSnapshot(admin()).differences(before).isEmpty())
            << "nothing written";
        EXPECT_EQ(rows("CardItem", from), c.items);
        head().cancel();
    }
    // The sold card still names T1 after every case.
    EXPECT_EQ(count("VipCard", "CompID = 1 AND CardID = 1 AND DefineCardID = 'T1'"), 1);
}

// 新增 → 保存 → 修改 (code and name) → 保存 → 删除, as the clerk does in one editor: the module never
// reads the types again, each step acts on what the last one saved.
TEST_P(CardDefineDataModuleTest, ANewTypeIsChangedAndDeletedWithoutReadingTheListAgain) {
    // New items need IDs above the fixture's, as in the first test.
    NextID(conn(), kComp, QStringLiteral("CardItemID"), 10); // the fixture's items hold 1 to 4
    head().append();
    head().setValue("CardID", QStringLiteral("T9"));
    head().setValue("CardName", QStringLiteral("保养卡"));
    items().append();
    items().setValue("ServiceID", QStringLiteral("S1"));
    items().post();
    ASSERT_TRUE(post(head())) << dm->TakeRefusal().text.toStdString();

    // Changes code and name of the type just saved, without reopening. The save moves its item to
    // T6 and leaves nothing under T9.
    head().edit();
    head().setValue("CardID", QStringLiteral("T6"));
    head().setValue("CardName", QStringLiteral("精洗卡"));
    ASSERT_TRUE(post(head())) << dm->TakeRefusal().text.toStdString();
    EXPECT_EQ(count("Card", "CompID = 1 AND CardID = 'T6' AND CardName = '精洗卡'"), 1);
    EXPECT_EQ(count("CardItem", "CompID = 1 AND CardID = 'T6' AND ServiceID = 'S1'"), 1);
    EXPECT_EQ(
        count("Card", "CompID = 1 AND CardID = 'T9'") + count("CardItem", "CompID = 1 AND CardID = 'T9'"), 0);

    // Deleting leaves no refusal and removes the type together with its item.
    head().remove();
    EXPECT_EQ(dm->TakeRefusal().text, QString());
    EXPECT_EQ(
        count("Card", "CompID = 1 AND CardID = 'T6'") + count("CardItem", "CompID = 1 AND CardID = 'T6'"), 0);
}

// An item of service 101 refuses deletion by throwing db::Abort, and deleting its type throws too;
// both rows remain.
TEST_P(CardDefineDataModuleTest, AnItemOfService101IsNeverDeletedNorItsType) {
    run("INSERT INTO Service (CompID, ServiceID, ServiceName, Disabled) VALUES (1, '101', '会员卡', 'N')");
    run("INSERT INTO CardItem (CompID, CardItemID, CardID, ServiceID, ConsumeType, ConsumeCount, ConsumeTime)"
        " VALUES (1, '9', 'T2', '101', '次数', 1, 0)");
    dm->Open(QString());
    ASSERT_TRUE(head().locate(QStringLiteral("CardID"), QStringLiteral("T2")));
    ASSERT_EQ(items().recordCount(), 1);
    EXPECT_THROW(items().remove(), db::Abort);
    EXPECT_EQ(dm->TakeRefusal().text, "明细记录101不允许删除！");
    EXPECT_THROW(head().remove(), db::Abort);
    EXPECT_EQ(count("Card", "CompID = 1 AND CardID = 'T2'"), 1);
    EXPECT_EQ(count("CardItem", "CompID = 1 AND CardItemID = '9'"), 1);
}

// Runs these tests once per engine from testsupport::engines().
INSTANTIATE_TEST_SUITE_P(Engines, CardDefineDataModuleTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
