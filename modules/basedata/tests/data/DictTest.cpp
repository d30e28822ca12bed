// Dictionary entries: unique content per company and sort, spell codes, disabling, the routines
// the imports use.
#include "BasisDataFixture.h"
#include "TdmlDict_D.h"

namespace {

// Unlike the shop tests, SetUp does not query. Each test opens the module with the sort it needs.
class DictTest : public BasisDataFixture {
protected:
    void SetUp() override {
        BasisDataFixture::SetUp();
        dml = std::make_unique<TdmlDict_D>();
        dml->SetConnection(&conn());
    }
    void TearDown() override {
        dml.reset();
        BasisDataFixture::TearDown();
    }
    db::ClientDataSet& ds() { return *dml->qryClientData; }
    // Adds an entry through the data module; false when the save was refused.
    bool add(const QString& sort, const QString& content) {
        dml->CurrentSort = sort;
        ds().append();
        ds().setValue(QStringLiteral("DictContent"), content);
        const bool saved = post(ds());
        if (!saved)
            ds().cancel();
        return saved;
    }
    // Counts rows in the table directly, independent of what the data set holds.
    int entries(int comp, const QString& sort, const QString& content) {
        return count(QStringLiteral("Dict"),
                     QStringLiteral("CompID = :C AND SortName = :S AND DictContent = :T"),
                     {{"C", comp}, {"S", sort}, {"T", content}});
    }

    std::unique_ptr<TdmlDict_D> dml;
};

TEST_P(DictTest, NewEntryGetsCounterSortAndDefaults) {
    dml->Query(QStringLiteral("计量单位"));
    ASSERT_TRUE(add(QStringLiteral("计量单位"), QStringLiteral("个")));
    // An empty refusal text means the save was not refused.
    EXPECT_EQ(dml->TakeRefusal().text, QString());
    db::Query q(conn(), QStringLiteral("SELECT DictID, SortName, Disabled, SpellCode, Creator FROM Dict "
                                       "WHERE CompID = 7 AND DictContent = :T"));
    q.bind(QStringLiteral("T"), QStringLiteral("个"));
    q.exec();
    ASSERT_TRUE(q.next());
    // DictID is filled by the module with a positive counter value.
    EXPECT_GT(q.value(0).toLongLong(), 0);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("计量单位"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("N"));
    // The spell code is derived from the content, one letter per character.
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("G"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("张三"));
}

TEST_P(DictTest, NewIsRefusedWithoutSort) {
    dml->Query(QString());
    dml->CurrentSort.clear();
    // With no sort, append() itself throws db::Abort, leaves the refusal text and opens no record.
    EXPECT_THROW(ds().append(), db::Abort);
    EXPECT_EQ(dml->TakeRefusal().text, QStringLiteral("请先在左边树中选择具体字典类别，然后再新增!"));
    EXPECT_FALSE(ds().isEditing());
}

TEST_P(DictTest, ContentIsUniquePerCompanyAndSort) {
    // A row in company 8 with the same sort and content must not block the saves below.
    run(QStringLiteral(
        "INSERT INTO Dict (CompID, DictID, SortName, DictContent) VALUES (8, 900, '产地', '德国')"));
    // An empty sort lists every sort of the company, as the listing test shows.
    dml->Query(QString());
    // Another company and another sort may hold the same content.
    EXPECT_TRUE(add(QStringLiteral("产地"), QStringLiteral("德国")));
    EXPECT_TRUE(add(QStringLiteral("客户来源"), QStringLiteral("德国")));
    EXPECT_EQ(dml->TakeRefusal().text, QString());
    // The same company and sort may not.
    EXPECT_FALSE(add(QStringLiteral("产地"), QStringLiteral("德国")));
    EXPECT_EQ(dml->TakeRefusal().text, QStringLiteral("字典内容【德国】已存在，记录无法保存！"));
    EXPECT_EQ(entries(kComp, QStringLiteral("产地"), QStringLiteral("德国")), 1);
    EXPECT_EQ(entries(8, QStringLiteral("产地"), QStringLiteral("德国")), 1);
}

TEST_P(DictTest, EditingTheNoteSkipsTheDuplicateCheckAndChangedContentIsChecked) {
    dml->Query(QString());
    ASSERT_TRUE(add(QStringLiteral("产地"), QStringLiteral("德国")));
    ASSERT_TRUE(add(QStringLiteral("产地"), QStringLiteral("日本")));
    // Discards any refusal left over from the adds.
    dml->TakeRefusal();
    ASSERT_TRUE(ds().locate(QStringLiteral("DictContent"), QStringLiteral("日本")));
    ds().edit();
    ds().setValue(QStringLiteral("Memo"), QStringLiteral("进口"));
    // Only the note changed, so the duplicate check is skipped and the post succeeds.
    EXPECT_TRUE(post(ds()));
    EXPECT_EQ(dml->TakeRefusal().text, QString());
    ds().edit();
    ds().setValue(QStringLiteral("DictContent"), QStringLiteral("德国"));
    // Changing the content to one already in the sort is checked again and refused.
    EXPECT_FALSE(post(ds()));
    EXPECT_EQ(dml->TakeRefusal().text, QStringLiteral("字典内容【德国】已存在，记录无法保存！"));
    EXPECT_TRUE(ds().isEditing()); // the entry stays in edit
    ds().cancel();
    EXPECT_EQ(entries(kComp, QStringLiteral("产地"), QStringLiteral("日本")), 1);
}

// DictContent is never set, so the required-field check refuses the post. post() returns false
// rather than throwing, and nothing is written.
TEST_P(DictTest, EmptyContentIsRefusedByTheRequiredCheck) {
    dml->Query(QString());
    dml->CurrentSort = QStringLiteral("产地");
    ds().append();
    EXPECT_FALSE(post(ds()));
    EXPECT_EQ(count(QStringLiteral("Dict")), 0);
}

TEST_P(DictTest, HandTypedSpellCodeIsUpperCasedAndReplacedByNewContent) {
    dml->Query(QString());
    dml->CurrentSort = QStringLiteral("产地");
    ds().append();
    ds().setValue(QStringLiteral("DictContent"), QStringLiteral("德国"));
    // Setting the content fills the spell code at once, before any post.
    EXPECT_EQ(ds().value(QStringLiteral("SpellCode")).toString(), QStringLiteral("DG"));
    ds().setValue(QStringLiteral("SpellCode"), QStringLiteral("abc"));
    ASSERT_TRUE(post(ds()));
    // A hand-typed code is kept but stored upper-cased.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SpellCode FROM Dict WHERE CompID = 7")).toString(),
              QStringLiteral("ABC"));
    ds().edit();
    ds().setValue(QStringLiteral("DictContent"), QStringLiteral("日本"));
    // New content replaces a hand-typed code. The cancel then discards this edit.
    EXPECT_EQ(ds().value(QStringLiteral("SpellCode")).toString(), QStringLiteral("RB"));
    ds().cancel();
}

TEST_P(DictTest, DisablingStampsTheTimeAndEnablingClearsIt) {
    dml->Query(QString());
    ASSERT_TRUE(add(QStringLiteral("产地"), QStringLiteral("德国")));
    ds().edit();
    ds().setValue(QStringLiteral("Disabled"), QStringLiteral("Y"));
    // Disabling stamps DisabledTime on the record as soon as the field is set. Enabling clears it
    // to NULL in the stored row.
    EXPECT_FALSE(ds().value(QStringLiteral("DisabledTime")).isNull());
    ASSERT_TRUE(post(ds()));
    EXPECT_EQ(count(QStringLiteral("Dict"), QStringLiteral("Disabled = 'Y' AND DisabledTime IS NOT NULL")),
              1);
    ds().edit();
    ds().setValue(QStringLiteral("Disabled"), QStringLiteral("N"));
    ASSERT_TRUE(post(ds()));
    EXPECT_EQ(count(QStringLiteral("Dict"), QStringLiteral("Disabled = 'N' AND DisabledTime IS NULL")), 1);
}

TEST_P(DictTest, QueryListsOnlyTheCompanysEntriesOfTheSort) {
    // Two sorts in company 7 and one entry in company 8. Company 8's entry never appears, so the
    // sort filter gives 1 and no sort gives 2.
    run(QStringLiteral("INSERT INTO Dict (CompID, DictID, SortName, DictContent) VALUES "
                       "(7, 1, '产地', '德国'), (7, 2, '计量单位', '个'), (8, 3, '产地', '日本')"));
    dml->Query(QStringLiteral("产地"));
    EXPECT_EQ(ds().recordCount(), 1);
    dml->Query(QString());
    EXPECT_EQ(ds().recordCount(), 2);
}

// These routines work on a connection directly, without the data module.
TEST_P(DictTest, ImportRoutinesTestAndInsertEntriesOfTheCompany) {
    EXPECT_FALSE(DictEntryExists(conn(), kComp, QStringLiteral("产地"), QStringLiteral("德国")));
    InsertDictEntry(conn(), kComp, QStringLiteral("产地"), QStringLiteral("德国"), QStringLiteral("李四"));
    EXPECT_TRUE(DictEntryExists(conn(), kComp, QStringLiteral("产地"), QStringLiteral("德国")));
    // Existence is scoped to both the company and the sort.
    EXPECT_FALSE(DictEntryExists(conn(), 8, QStringLiteral("产地"), QStringLiteral("德国")));
    EXPECT_FALSE(DictEntryExists(conn(), kComp, QStringLiteral("计量单位"), QStringLiteral("德国")));
    db::Query q(conn(), QStringLiteral("SELECT SpellCode, Disabled, DictValue, OrderNum, Creator, CreatTime "
                                       "FROM Dict WHERE CompID = 7"));
    q.exec();
    ASSERT_TRUE(q.next());
    // An inserted entry gets its spell code, Disabled N, zero DictValue and OrderNum, the creator
    // passed in and a creation time.
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("DG"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("N"));
    EXPECT_EQ(q.value(2).toDouble(), 0);
    EXPECT_EQ(q.value(3).toDouble(), 0);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("李四"));
    EXPECT_FALSE(q.value(5).isNull());
}

INSTANTIATE_TEST_SUITE_P(Engines, DictTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
