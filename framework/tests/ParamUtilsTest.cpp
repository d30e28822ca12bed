/*
 * Checks that ReadParam returns a user's switch or a company's setting by its numeric code for
 * company 7 only, and that ParamColumn maps each code to its column name. The suite runs once per
 * engine from testsupport::engines(), each time on a fresh database seeded with rows for companies
 * 7 and 8.
 */
#include "ParamUtils.h"

#include "Connection.h"
#include "Query.h"
#include "TestDatabase.h"

#include <memory>

namespace {

// A user's switches and a company's settings, beside another company's rows that must not be read.
class ParamUtilsTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam(), 7);
        tdb->applySchema();
        // Rows go in through admin(). Company 8 has a row for the same user U1 holding 'N'. A read
        // that ignored CompID could return that 'N' where the 10003 case expects company 7's 'Y'.
        for (const char* sql :
             {"INSERT INTO UserParam (CompID, UserID, CanSeeDept, CanSeeCost) VALUES (7, 'U1', 'D1,D2', 'Y')",
              "INSERT INTO UserParam (CompID, UserID, CanSeeCost) VALUES (8, 'U1', 'N')",
              "INSERT INTO SystemParam (CompID, PrintTitle, Requisitioned) VALUES (7, 'Shop 7', 'Y')",
              "INSERT INTO SystemParam (CompID, PrintTitle) VALUES (8, 'Shop 8')"})
            db::Query(tdb->admin(), QString::fromUtf8(sql)).exec();
    }
    std::unique_ptr<testsupport::TestDatabase> tdb;
};

struct ReadCase {
    const char* why;
    const char* userId;
    const char* code;
    const char* expected;
};

TEST_P(ParamUtilsTest, ReadsTheUsersSwitchesAndTheCompanysSettingsByCode) {
    const ReadCase cases[] = {
        {"the user's own row", "U1", "10002", "D1,D2"},
        {"not the same user's row of company 8", "U1", "10003", "Y"},
        {"a user without a row", "U9", "10003", ""},
        {"a switch left at the column's default", "U1", "10004", "N"},
        {"the company's setting", "U1", "20009", "Shop 7"},
        {"the last setting", "U1", "20012", "Y"},
        {"a code after the switches", "U1", "10011", ""},
        {"a code after the settings", "U1", "20013", ""},
        {"a code with a leading zero", "U1", "010002", ""},
        {"a column's name is no code", "U1", "CanSeeDept", ""},
    };
    // Each case's why text is streamed into the failure message, so a failing row names itself. A
    // missing row, a code outside either range, a leading zero and a column name all give an empty
    // string rather than an error.
    for (const ReadCase& c : cases)
        EXPECT_EQ(ReadParam(tdb->conn(), 7, QString::fromUtf8(c.userId), QString::fromUtf8(c.code)),
                  QString::fromUtf8(c.expected))
            << c.why;
}

TEST_P(ParamUtilsTest, NamesTheColumnBehindEachCode) {
    EXPECT_EQ(ParamColumn(QStringLiteral("10001")), QStringLiteral("CanWXBind"));
    EXPECT_EQ(ParamColumn(QStringLiteral("10010")), QStringLiteral("CanRCheckOut"));
    EXPECT_EQ(ParamColumn(QStringLiteral("20001")), QStringLiteral("BusinessType"));
    EXPECT_EQ(ParamColumn(QStringLiteral("20012")), QStringLiteral("Requisitioned"));
    // Codes just below and just past each range, a leading blank, exponent notation and the empty
    // string each give an empty name. Only the exact code text is looked up.
    for (const char* code : {"10000", "10011", "20000", "20013", " 10001", "1e4", ""})
        EXPECT_TRUE(ParamColumn(QString::fromUtf8(code)).isEmpty()) << code;
}

INSTANTIATE_TEST_SUITE_P(Engines, ParamUtilsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
