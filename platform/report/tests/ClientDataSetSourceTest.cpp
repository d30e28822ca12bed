/*
 * Tests ClientDataSetSource over a small three-row in-memory data set. They check that it reads
 * rows live in the data set's current index and filter order, resolves field names regardless of
 * case, answers invalid values for unknown rows and fields, and reports nothing once the data set
 * is closed or destroyed. In Rows::Current mode it must expose just the current record, unposted
 * edits included, and ReportEngine must print through it, with SUM footers.
 */
#include "ClientDataSetSource.h"

#include "ClientDataSet.h"
#include "QtPrinters.h"
#include "ReportEngine.h"

#include <gtest/gtest.h>
#include <memory>

namespace report {
namespace {

std::unique_ptr<db::ClientDataSet> cardsDataSet() {
    auto ds = std::make_unique<db::ClientDataSet>();
    ds->setFieldDefs({{.name = QStringLiteral("CardNo"), .type = db::FieldType::String, .size = 20},
                      {.name = QStringLiteral("Money"), .type = db::FieldType::Currency},
                      {.name = QStringLiteral("OpenDate"), .type = db::FieldType::Date}});
    ds->createDataSet();
    // Rows are out of CardNo order (B, A, C) so that indexing visibly reorders them; the Money
    // total is 20.5 + 10.25 + 30 = 60.75.
    const std::tuple<const char*, double, QDate> rows[] = {
        {"B", 20.5, QDate(2024, 2, 29)}, {"A", 10.25, QDate(2024, 3, 1)}, {"C", 30, QDate(2024, 3, 2)}};
    for (const auto& [no, money, date] : rows) {
        ds->append();
        ds->setValue(QStringLiteral("CardNo"), QString::fromLatin1(no));
        ds->setValue(QStringLiteral("Money"), money);
        ds->setValue(QStringLiteral("OpenDate"), date);
        ds->post();
    }
    return ds;
}

TEST(ClientDataSetSource, ReadsTheVisibleRowsInTheirOrder) {
    auto ds = cardsDataSet();
    ClientDataSetSource source(ds.get());
    EXPECT_EQ(source.rowCount(), 3);
    EXPECT_EQ(source.fieldNames(), (QStringList{"CardNo", "Money", "OpenDate"}));
    // resolveField returns the declared spelling, and value accepts any case.
    EXPECT_EQ(source.resolveField(QStringLiteral("cardno")), QStringLiteral("CardNo"));
    EXPECT_EQ(source.value(0, QStringLiteral("CARDNO")).toString(), QStringLiteral("B"));
    EXPECT_EQ(source.value(0, QStringLiteral("OpenDate")).toDate(), QDate(2024, 2, 29));

    // The same source, not rebuilt, sees the new order: row 0 becomes "A".
    ds->setIndexFieldNames(QStringLiteral("CardNo"));
    EXPECT_EQ(source.value(0, QStringLiteral("CardNo")).toString(), QStringLiteral("A"));
    // The filter keeps Money > 15, so B (20.5) and C (30) remain and A (10.25) drops out; still
    // indexed by CardNo, B comes first.
    ds->setFilter([](const db::RecordView& r) { return r.value(QStringLiteral("Money")).toDouble() > 15; });
    ds->setFiltered(true);
    EXPECT_EQ(source.rowCount(), 2);
    EXPECT_EQ(source.value(0, QStringLiteral("CardNo")).toString(), QStringLiteral("B"));

    // A row past the end and an unknown field both give an invalid QVariant rather than an error.
    EXPECT_FALSE(source.value(5, QStringLiteral("CardNo")).isValid());
    EXPECT_FALSE(source.value(0, QStringLiteral("Nope")).isValid());
    EXPECT_TRUE(source.resolveField(QStringLiteral("Nope")).isEmpty());
}

TEST(ClientDataSetSource, AClosedOrDestroyedDataSetHasNoRows) {
    auto ds = cardsDataSet();
    ClientDataSetSource source(ds.get());
    ds->close();
    EXPECT_EQ(source.rowCount(), 0);
    EXPECT_FALSE(source.value(0, QStringLiteral("CardNo")).isValid());
    // Once the data set is destroyed, the source must answer no rows and no fields.
    ds.reset();
    EXPECT_EQ(source.rowCount(), 0);
    EXPECT_TRUE(source.fieldNames().isEmpty());
}

// A window's data set may hold a whole list of documents; the one on screen is its current row.
TEST(ClientDataSetSource, TheCurrentRowAloneFollowsTheDataSetsPosition) {
    auto ds = cardsDataSet();
    ClientDataSetSource current(ds.get(), ClientDataSetSource::Rows::Current);
    const struct {
        int row;
        const char* cardNo;
    } cases[] = {{1, "A"}, {2, "C"}, {0, "B"}};
    for (const auto& c : cases) {
        ds->moveTo(c.row);
        EXPECT_EQ(current.rowCount(), 1);
        EXPECT_EQ(current.value(0, QStringLiteral("CardNo")).toString(), QString::fromLatin1(c.cardNo));
        EXPECT_FALSE(current.value(1, QStringLiteral("CardNo")).isValid());
    }

    // A row being edited shows its edited values.
    ds->moveTo(1);
    // The edit is not posted, yet the source shows "A2"; cancel then restores "A" for the report
    // below.
    ds->edit();
    ds->setValue(QStringLiteral("CardNo"), QStringLiteral("A2"));
    EXPECT_EQ(current.value(0, QStringLiteral("CardNo")).toString(), QStringLiteral("A2"));
    ds->cancel();

    ReportEngine engine;
    // A ReportTitle band prints once, so with a Current source it prints the current row 1: "A
    // 10.25".
    ASSERT_TRUE(engine.loadXml(R"(<report><band type="ReportTitle" height="5">
        <text left="0" top="0" width="80" height="5">[dsData."CardNo"] [dsData."Money"]</text></band></report>)",
                               QStringLiteral("t")));
    engine.bindDataSource(QStringLiteral("dsData"), std::make_shared<ClientDataSetSource>(
                                                        ds.get(), ClientDataSetSource::Rows::Current));
    EXPECT_EQ(engine.pages().first().text(), QStringLiteral("A 10.25"));

    // Removing every row, and then closing, both leave the current-row source with no rows.
    while (!ds->isEmpty())
        ds->remove();
    EXPECT_EQ(current.rowCount(), 0);
    ds->close();
    EXPECT_EQ(current.rowCount(), 0);
}

TEST(ClientDataSetSource, FeedsAReportWithSums) {
    auto ds = cardsDataSet();
    ReportEngine engine;
    // The MasterData band prints once per row in data set order, and the footer sums every row
    // with format "0.00".
    ASSERT_TRUE(engine.loadXml(R"(<report><data dataset="dsData">
        <band type="MasterData" height="5"><text left="0" top="0" width="80" height="5">[CardNo] [Money]</text></band>
        <band type="Footer" height="5"><text left="0" top="0" width="80" height="5" format="0.00">[SUM(dsData."Money")]</text></band>
      </data></report>)",
                               QStringLiteral("t")));
    engine.bindDataSource(QStringLiteral("dsData"), std::make_shared<ClientDataSetSource>(ds.get()));
    // Unformatted money prints without trailing zeros ("20.5", "30"), and the footer total is
    // 60.75.
    EXPECT_EQ(engine.pages().first().text(), QStringLiteral("B 20.5\nA 10.25\nC 30\n60.75"));
}

} // namespace
} // namespace report
