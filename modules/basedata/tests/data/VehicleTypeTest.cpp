// Vehicle types: the company's own types listed with the public ones, public types refused for
// edit and delete, one model name per brand and company, the brand rules for new rows, and the
// quick search.
#include "ItemDataFixture.h"
#include "TdmlVehicleType_D.h"

namespace {

// The seeded rows are two own types (101, 102), two CompID 0 types marked IsPublic Y (103, 104),
// one CompID 0 type that is not public (105) and one type of kOtherComp (106). The list tests
// below show only the own and the public ones.
class VehicleTypeTest : public ItemDataFixture {
protected:
    void SetUp() override {
        ItemDataFixture::SetUp();
        dm = std::make_unique<TdmlVehicleType_D>();
        dm->SetConnection(&conn());
        addType(kComp, 101, QStringLiteral("大众"), QStringLiteral("朗逸"), QStringLiteral("N"));
        addType(kComp, 102, QStringLiteral("丰田"), QStringLiteral("卡罗拉"), QStringLiteral("N"));
        addType(0, 103, QStringLiteral("大众"), QStringLiteral("帕萨特"), QStringLiteral("Y"));
        addType(0, 104, QStringLiteral("丰田"), QStringLiteral("凯美瑞"), QStringLiteral("Y"));
        addType(0, 105, QStringLiteral("大众"), QStringLiteral("未公开"), QStringLiteral("N"));
        addType(kOtherComp, 106, QStringLiteral("大众"), QStringLiteral("宝来"), QStringLiteral("N"));
    }
    void TearDown() override {
        dm.reset();
        ItemDataFixture::TearDown();
    }
    db::ClientDataSet& ds() { return *dm->qryClientData; }
    // The spell code is seeded as the style text itself, so for these rows a spell-code search
    // matches the same text as the model name.
    void addType(int comp, qint64 id, const QString& brand, const QString& style, const QString& isPublic) {
        exec(QStringLiteral(
                 "INSERT INTO VehicleType (CompID, VehicleTypeID, VehicleBrand, VehicleStyle, SpellCode, "
                 "IsPublic) VALUES (:C, :ID, :B, :S, :SC, :P)"),
             {{"C", comp}, {"ID", id}, {"B", brand}, {"S", style}, {"SC", style}, {"P", isPublic}});
    }
    // The where text is pasted into the SQL as it is, and only params are bound, so it must be a
    // literal written by the test.
    int rows(const QString& where, const QVariantMap& params = {}) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM VehicleType WHERE ") + where, params).toInt();
    }

    std::unique_ptr<TdmlVehicleType_D> dm;
};

// Both lists are sorted before comparing, because the order in which own and public types are
// merged is not checked. 105 never appears, because CompID 0 alone without IsPublic Y is not
// enough, and the quote-laden brand lists nothing.
TEST_P(VehicleTypeTest, TheListShowsOwnAndPublicTypesOfTheSelectedBrand) {
    const std::vector<std::pair<QString, QStringList>> cases{
        {QString(), {"卡罗拉", "凯美瑞", "朗逸", "帕萨特"}},
        {QStringLiteral("大众"), {"朗逸", "帕萨特"}},
        {QStringLiteral("丰田"), {"卡罗拉", "凯美瑞"}},
        {QStringLiteral("大众' OR '1'='1"), {}},
    };
    for (const auto& [brand, styles] : cases) {
        SCOPED_TRACE(brand.toStdString());
        dm->CurrentBrand = brand;
        dm->Open();
        QStringList listed = columnOf(ds(), "VehicleStyle");
        listed.sort();
        QStringList expected = styles;
        expected.sort();
        EXPECT_EQ(listed, expected);
    }
}

// Edit and remove on a public row both throw db::Abort with their own refusal text. The row does
// not enter edit and stays in the table unchanged.
TEST_P(VehicleTypeTest, PublicTypesAreRefusedForEditAndDelete) {
    dm->CurrentBrand = QStringLiteral("大众");
    dm->Open();
    ASSERT_TRUE(ds().locate("VehicleTypeID", 103));
    EXPECT_TRUE(dm->IsPublicRow());
    EXPECT_THROW(ds().edit(), db::Abort);
    EXPECT_EQ(dm->TakeRefusal().text, QStringLiteral("公用车型不允许编辑！"));
    EXPECT_FALSE(ds().isEditing());
    dm->TakeRefusal();
    EXPECT_THROW(ds().remove(), db::Abort);
    EXPECT_EQ(dm->TakeRefusal().text, QStringLiteral("公用车型不允许删除！"));
    EXPECT_EQ(rows(QStringLiteral("CompID = 0 AND VehicleTypeID = 103 AND VehicleStyle = '帕萨特'")), 1);

    // The company's own type edits and deletes as usual.
    dm->TakeRefusal();
    ASSERT_TRUE(ds().locate("VehicleTypeID", 101));
    EXPECT_FALSE(dm->IsPublicRow());
    ds().edit();
    // Changing VehicleStyle refreshes SpellCode at once, before post, with "朗逸Plus" giving
    // "LYPLUS".
    ds().setValue("VehicleStyle", QStringLiteral("朗逸Plus"));
    EXPECT_EQ(ds().value("SpellCode").toString(), QStringLiteral("LYPLUS"));
    ds().post();
    EXPECT_EQ(rows(QStringLiteral("CompID = 7 AND VehicleStyle = '朗逸Plus' AND SpellCode = 'LYPLUS'")), 1);
    ds().remove();
    EXPECT_EQ(dm->TakeRefusal().text, QString());
    EXPECT_EQ(rows(QStringLiteral("CompID = 7 AND VehicleTypeID = 101")), 0);
}

// The new row takes its brand from CurrentBrand and its ID from the "VehicleType" counter at
// append. IsPublic set to Y by the user is still stored as N, so the save forces the row to be the
// company's own. "途观" gets the spell code TG.
TEST_P(VehicleTypeTest, ANewTypeIsOwnedByTheCompanyAndNeverPublic) {
    addDict(QStringLiteral("车型品牌"), QStringLiteral("大众"));
    dm->CurrentBrand = QStringLiteral("大众");
    dm->Open();
    ds().append();
    EXPECT_EQ(ds().value("VehicleBrand").toString(), QStringLiteral("大众"));
    EXPECT_EQ(ds().value("InProduce").toString(), QStringLiteral("Y"));
    EXPECT_EQ(ds().value("InSell").toString(), QStringLiteral("Y"));
    EXPECT_EQ(ds().value("IsPublic").toString(), QStringLiteral("N"));
    const qint64 id = ds().value("VehicleTypeID").toLongLong();
    EXPECT_EQ(id, counter("VehicleType"));
    ds().setValue("VehicleStyle", QStringLiteral("途观"));
    ds().setValue("IsPublic", QStringLiteral("Y"));
    ds().post();
    EXPECT_EQ(dm->TakeRefusal().text, QString());
    EXPECT_EQ(
        rows(QStringLiteral("CompID = 7 AND VehicleTypeID = :ID AND IsPublic = 'N' AND SpellCode = 'TG'"),
             {{"ID", id}}),
        1);
}

// The duplicate check covers only the company's own rows of the same brand, so another company's
// pair, a public pair and the same name under another brand are all accepted. At the end there are
// 5 own rows: the seeded 101 and 102 plus the three accepted cases.
TEST_P(VehicleTypeTest, AModelNameStandsOncePerBrandAndCompany) {
    struct Case {
        const char* name;
        QString brand;
        QString style;
        QString message;
    };
    const std::vector<Case> cases{
        {"own type again", QStringLiteral("大众"), QStringLiteral("朗逸"),
         QStringLiteral("同品牌车型不允许重复！")},
        {"empty name", QStringLiteral("大众"), QStringLiteral("  "), QStringLiteral("车型名称不允许为空！")},
        {"empty brand", QString(), QStringLiteral("新车"), QStringLiteral("品牌不允许为空！")},
        {"another company's pair", QStringLiteral("大众"), QStringLiteral("宝来"), QString()},
        {"a public pair", QStringLiteral("大众"), QStringLiteral("帕萨特"), QString()},
        {"same name, other brand", QStringLiteral("丰田"), QStringLiteral("朗逸"), QString()},
    };
    addDict(QStringLiteral("车型品牌"), QStringLiteral("大众"));
    addDict(QStringLiteral("车型品牌"), QStringLiteral("丰田"));
    dm->Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dm->TakeRefusal();
        ds().append();
        ds().setValue("VehicleBrand", c.brand);
        ds().setValue("VehicleStyle", c.style);
        if (c.message.isEmpty()) {
            ds().post();
            EXPECT_EQ(dm->TakeRefusal().text, QString());
        } else {
            EXPECT_THROW(ds().post(), db::Abort);
            EXPECT_EQ(dm->TakeRefusal().text, c.message);
            ds().cancel();
        }
    }
    EXPECT_EQ(rows(QStringLiteral("CompID = 7")), 5);
    EXPECT_EQ(rows(QStringLiteral("CompID = 7 AND VehicleBrand = '大众' AND VehicleStyle = '朗逸'")), 1);

    // Renaming a type to its own name again is no duplicate.
    ASSERT_TRUE(ds().locate("VehicleTypeID", 102));
    ds().edit();
    ds().setValue("VehicleStyle", QStringLiteral("卡罗拉"));
    ds().setValue("MinPrice", 100000);
    ds().post();
    EXPECT_EQ(rows(QStringLiteral("VehicleTypeID = 102 AND MinPrice = 100000")), 1);
}

// Blocking comes from the brand dictionary entry marked Y, and an empty brand is refused with its
// own message.
TEST_P(VehicleTypeTest, NewTypesNeedASelectedBrandThatIsNotDisabled) {
    addDict(QStringLiteral("车型品牌"), QStringLiteral("大众"));
    addDict(QStringLiteral("车型品牌"), QStringLiteral("停产牌"), QStringLiteral("Y"));
    addType(kComp, 107, QStringLiteral("停产牌"), QStringLiteral("老款"), QStringLiteral("N"));
    const std::vector<std::tuple<QString, bool, QString>> cases{
        {QString(), false, QStringLiteral("必须先在左边树中选择车型品牌，然后才可以新增车型！")},
        {QStringLiteral("停产牌"), false, QStringLiteral("【停产牌】车型品牌已经停用，不允许新增记录！")},
        {QStringLiteral("大众"), true, QString()},
    };
    for (const auto& [brand, allowed, message] : cases) {
        SCOPED_TRACE(brand.toStdString());
        dm->TakeRefusal();
        dm->CurrentBrand = brand;
        EXPECT_EQ(dm->CanAddToCurrentBrand(), allowed);
        EXPECT_EQ(dm->TakeRefusal().text, message);
    }
    // The disabled brand's types stay listed.
    dm->CurrentBrand = QStringLiteral("停产牌");
    dm->Open();
    EXPECT_EQ(columnOf(ds(), "VehicleStyle"), QStringList{QStringLiteral("老款")});
}

// "'S" finds brand "Ford's" and "FOCUS" finds "Focus", so Latin letters match regardless of case.
// "100%" finds only the literal percent and not "C200 100X", and "C200 1_0" finds nothing, so %
// and _ are not wildcards. Public types are searched along with own ones, as "帕萨" and "丰田" show.
TEST_P(VehicleTypeTest, TheSearchMatchesModelBrandOrSpellCodeLiterally) {
    addType(kComp, 108, QStringLiteral("奔驰"), QStringLiteral("C200 100%"), QStringLiteral("N"));
    addType(kComp, 109, QStringLiteral("奔驰"), QStringLiteral("C200 100X"), QStringLiteral("N"));
    addType(0, 110, QStringLiteral("Ford's"), QStringLiteral("Focus"), QStringLiteral("Y"));
    const std::vector<std::pair<QString, QStringList>> cases{
        {QStringLiteral("100%"), {"C200 100%"}},        {QStringLiteral("'S"), {"Focus"}},
        {QStringLiteral("FOCUS"), {"Focus"}},           {QStringLiteral("帕萨"), {"帕萨特"}},
        {QStringLiteral("丰田"), {"凯美瑞", "卡罗拉"}}, {QStringLiteral("C200 1_0"), {}},
    };
    for (const auto& [text, styles] : cases) {
        SCOPED_TRACE(text.toStdString());
        // Clearing the brand leaves the search text as the only filter.
        dm->CurrentBrand.clear();
        dm->Open(text);
        QStringList listed = columnOf(ds(), "VehicleStyle");
        listed.sort();
        QStringList expected = styles;
        expected.sort();
        EXPECT_EQ(listed, expected);
    }
    // Search and brand filter both apply to both halves.
    dm->CurrentBrand = QStringLiteral("大众");
    dm->Open(QStringLiteral("帕"));
    EXPECT_EQ(columnOf(ds(), "VehicleStyle"), QStringList{QStringLiteral("帕萨特")});
}

INSTANTIATE_TEST_SUITE_P(Engines, VehicleTypeTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
