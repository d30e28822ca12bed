/*
 * Checks, once per engine the test support offers, the rules and seeded rows that the schema gives
 * the customer-care tables. Each test starts from a database built in SetUp and writes through a
 * company's connection or the owner's. It then reads the result back as counts or as the error
 * kind of a refused write. The tests cover values a company may hold only once, dictionary and
 * public vehicle-model exceptions, the counter upsert, reminders that number themselves, installed
 * modules with their template rights, and the dictionary sorts.
 */
#include "Connection.h"
#include "DbError.h"
#include "Query.h"
#include "TestDatabase.h"

#include <QStringList>

using db::Engine;
using db::ErrorKind;
using db::Query;

namespace {

class CustCareSchemaTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        // Each test gets its own TestDatabase, so rows written in one case never reach another
        // test.
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
    }
    db::Connection& conn() { return tdb->conn(); }
    // Counts over every company, as the owner sees them.
    QVariant scalar(const QString& sql) { return Query(tdb->admin(), sql).scalar(); }
    std::unique_ptr<testsupport::TestDatabase> tdb;
};

// A row that differs from an existing one only in its record key but repeats a value the company
// must hold once. The statement binds :CompID, :ID and :Value; :Other varies a second column that
// is part of the unique set, so that the same value is accepted beside another one.
struct UniqueCase {
    const char* name;
    const char* insert;
};

// Every statement binds the same four names, so the loop below can run all of them through one
// lambda.
const UniqueCase kUniqueCases[] = {
    {"plate per company", "INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID, Disabled) "
                          "VALUES (:CompID, :ID, :Value, 0, :Other)"},
    {"card number per company",
     "INSERT INTO VipCard (CompID, CardID, CardNumber, CardName, CardType, CardStyle, CardState) "
     "VALUES (:CompID, :ID, :Value, :Other, '金额卡', '现款结算', '在制')"},
    {"card type name per company", "INSERT INTO Card (CompID, CardID, CardName, CardType, Memo) VALUES "
                                   "(:CompID, :ID, :Value, '项目卡', :Other)"},
    {"dictionary content per company and sort",
     "INSERT INTO Dict (CompID, DictID, SortName, DictContent, Memo) "
     "VALUES (:CompID, :ID, '客户来源', :Value, :Other)"},
    {"vehicle model per company and brand",
     "INSERT INTO VehicleType (CompID, VehicleTypeID, VehicleBrand, VehicleStyle, SpellCode) "
     "VALUES (:CompID, :ID, '大众', :Value, :Other)"},
};

TEST_P(CustCareSchemaTest, ValuesThatACompanyHoldsOnceAreRefusedTwice) {
    for (const UniqueCase& c : kUniqueCases) {
        SCOPED_TRACE(c.name);
        // Writes through the connection the test database gives for that company, so each row goes
        // in as that company would write it.
        auto insert = [&](int compId, int id, const QString& value, const QString& other) {
            Query(tdb->connFor(compId), QString::fromUtf8(c.insert))
                .bind("CompID", compId)
                .bind("ID", id)
                .bind("Value", value)
                .bind("Other", other)
                .exec();
        };
        // The first row, key 1 with :Other 'N', is accepted; the later rows are checked against
        // it.
        insert(1, 1, QStringLiteral("苏A12345"), QStringLiteral("N"));
        try {
            // Only the record key and :Other differ from the first row, yet the same company and
            // value must raise DuplicateKey; a differing :Other does not let the value repeat
            // here.
            insert(1, 2, QStringLiteral("苏A12345"), QStringLiteral("Y"));
            // Reached only when the second insert went through.
            ADD_FAILURE() << "second row with the same value accepted";
        } catch (const db::Error& e) {
            // A refusal of another kind fails the test, and its text is printed.
            EXPECT_EQ(e.kind(), ErrorKind::DuplicateKey) << e.text().toStdString();
        }
        // Key 2 is free because the insert above was refused; the same value under company 2 is
        // accepted, so the rule is per company.
        EXPECT_NO_THROW(insert(2, 2, QStringLiteral("苏A12345"), QStringLiteral("N"))) << "another company";
        // A new value with a fresh key 3 in company 1 goes in, so the refusal above came from the
        // repeated value alone.
        EXPECT_NO_THROW(insert(1, 3, QStringLiteral("苏A12346"), QStringLiteral("N"))) << "another value";
    }
}

TEST_P(CustCareSchemaTest, DictionaryContentMayRepeatInAnotherSort) {
    Query(conn(),
          "INSERT INTO Dict (CompID, DictID, SortName, DictContent) VALUES (1, 1, '车型品牌', '其它')")
        .exec();
    // The same content under another sort is accepted, so the content must be unique only within a
    // company and sort.
    EXPECT_NO_THROW(
        Query(conn(),
              "INSERT INTO Dict (CompID, DictID, SortName, DictContent) VALUES (1, 2, '车辆颜色', '其它')")
            .exec());
}

TEST_P(CustCareSchemaTest, PublicVehicleTypesDoNotBlockACompanysOwnType) {
    // A public row of company 0, written through the owner's connection.
    Query(tdb->admin(),
          "INSERT INTO VehicleType (CompID, VehicleTypeID, VehicleBrand, VehicleStyle, IsPublic) "
          "VALUES (0, 1, '大众', '朗逸', 'Y')")
        .exec();
    // Company 7 may reuse both the record key 1 and the brand and model of the public row.
    EXPECT_NO_THROW(Query(tdb->admin(),
                          "INSERT INTO VehicleType (CompID, VehicleTypeID, VehicleBrand, VehicleStyle, "
                          "IsPublic) VALUES (7, 1, '大众', '朗逸', 'N')")
                        .exec());
}

// NextID draws a number with one upsert on the counter's key; both engines must accept it and keep
// the counters of two companies apart.
TEST_P(CustCareSchemaTest, CountersUpsertOnCompanyAndName) {
    // RETURNING answers the counter's value after this draw: the first draw stores :Count, and
    // each later draw adds :Count to it.
    const QString upsert = QStringLiteral(
        "INSERT INTO NewID (CompID, IDName, IDValue) VALUES (:CompID, :Name, :Count) "
        "ON CONFLICT (CompID, IDName) DO UPDATE SET IDValue = NewID.IDValue + :Count RETURNING IDValue");
    auto next = [&](int compId, int count) {
        return Query(tdb->connFor(compId), upsert)
            .bind("CompID", compId)
            .bind("Name", QStringLiteral("DH-20240101"))
            .bind("Count", count)
            .scalar()
            .toLongLong();
    };
    // Traced: the first draw for company 1 stores 3; the next conflicts on (1, name) and adds 1,
    // giving 4; company 2 starts its own row at 1.
    EXPECT_EQ(next(1, 3), 3);
    EXPECT_EQ(next(1, 1), 4);
    EXPECT_EQ(next(2, 1), 1);
    // Read through the owner's connection, so this counts the rows of both companies: two, one per
    // company.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NewID").toInt(), 2);
}

TEST_P(CustCareSchemaTest, RemindersNumberThemselvesForOutsideWriters) {
    // Neither insert names MsgID or Readed; the schema must fill them in.
    Query(conn(), "INSERT INTO Msg (CompID, MsgType, MDID) VALUES (1, '会员生日提醒', 20013)").exec();
    Query(conn(), "INSERT INTO Msg (CompID, MsgType, MDID) VALUES (1, '会员生日提醒', 20013)").exec();
    // Two identical inserts still get two different MsgIDs, and both are unread.
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT MsgID) FROM Msg").toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Msg WHERE CompID = 1 AND Readed = 'N'").toInt(), 2);
}

// One installed module group: its assembly, the ID of the group's own module row, and how many
// enabled module rows it has.
struct ModuleCase {
    const char* assembly;
    int groupId;
    int functions; // entries including the group
};

const ModuleCase kModules[] = {{"BASIS", 30000, 15}, {"PATRON", 20000, 21}};

TEST_P(CustCareSchemaTest, ModulesAreInstalledWithTemplateRightsForEveryFunction) {
    for (const ModuleCase& m : kModules) {
        SCOPED_TRACE(m.assembly);
        const QString id = QString::fromLatin1(m.assembly);
        // Exactly one Assembly row per assembly.
        EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM Assembly WHERE AssemblyID = :ID")
                      .bind("ID", id)
                      .scalar()
                      .toInt(),
                  1);
        // All of the assembly's function rows must be enabled.
        EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM module WHERE AssemblyID = :ID AND Disabled = 'N'")
                      .bind("ID", id)
                      .scalar()
                      .toInt(),
                  m.functions);
        // The template rights are held by company 0 and user '0'; every module row of the assembly
        // needs one.
        EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM module m JOIN UserRight r ON r.MDID = m.ModuleID "
                                "AND r.CompID = 0 AND r.UserID = '0' WHERE m.AssemblyID = :ID")
                      .bind("ID", id)
                      .scalar()
                      .toInt(),
                  m.functions);
        // The group's own template right sits at the top of its tree, with FatherMDID 0.
        EXPECT_EQ(
            Query(conn(), "SELECT FatherMDID FROM UserRight WHERE CompID = 0 AND UserID = '0' AND MDID = :ID")
                .bind("ID", m.groupId)
                .scalar()
                .toInt(),
            0);
    }
    // The dictionary dialog is opened from every module through the right check.
    EXPECT_EQ(
        scalar("SELECT CanUse FROM UserRight WHERE CompID = 0 AND UserID = '0' AND MDID = 30002").toString(),
        QStringLiteral("Y"));
}

TEST_P(CustCareSchemaTest, DictionaryWindowListsEveryNamedSort) {
    // Each named sort must be there exactly once and enabled.
    const QStringList sorts = {QStringLiteral("客户付款方式"), QStringLiteral("结算帐户"),
                               QStringLiteral("商品品牌"), QStringLiteral("结算类型"),
                               QStringLiteral("微信模板消息类型")};
    for (const QString& s : sorts)
        EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM DictSort WHERE DictSortName = :S AND Disabled = 'N'")
                      .bind("S", s)
                      .scalar()
                      .toInt(),
                  1)
            << s.toStdString();
    // Every DictSort row has its own Sort value: the distinct count equals the row count.
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT Sort) FROM DictSort").toInt(),
              scalar("SELECT COUNT(*) FROM DictSort").toInt());
}

INSTANTIATE_TEST_SUITE_P(Engines, CustCareSchemaTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
