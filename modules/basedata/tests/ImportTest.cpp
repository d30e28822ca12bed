// Excel imports of base data from workbooks the tests write: good rows, skipped rows, dictionary
// entries added on the way, suppliers' totals, and imports stopped by a failing row or an unreadable file.
#include "BasisUtils.h"
#include "Connection.h"
#include "MessageBoxes.h"
#include "Query.h"
#include "TAssembly.h"
#include "TExcelImport.h"
#include "TestDatabase.h"
#include "TfrmProgressBar.h"
#include "Workbook.h"
#include "XlsError.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using Kind = TExcelImport::Kind;
using SheetRow = std::vector<QVariant>;

class ImportTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        // The 7 given to the test database is the same company set on the assembly below and the
        // default company of dictCount.
        database = std::make_unique<testsupport::TestDatabase>(GetParam(), 7);
        database->applySchema();
        // The import takes its connection, company and user from the assembly; this UserName is
        // what the tests later expect in the Creator columns.
        GetAssembly()->Connection = &database->conn();
        GetAssembly()->CompID = 7;
        GetAssembly()->UserName = QStringLiteral("导入员");
        // The earlier answerer is kept so TearDown can put it back; every request is recorded, and
        // answering true accepts any question an import asks.
        previous = SetMessageAnswerer([this](const MessageRequest& r) {
            boxes.push_back(r);
            // The progress window is gone before any box shows.
            EXPECT_EQ(TfrmProgressBar::Instance(), nullptr);
            return true;
        });
        // run() overwrites the global chooser, so its earlier value is saved here and restored in
        // TearDown.
        previousChooser = ChooseImportFile;
    }
    void TearDown() override {
        ChooseImportFile = previousChooser;
        SetMessageAnswerer(previous);
        // The database is a member destroyed after TearDown, so the assembly's pointer to its
        // connection is cleared here rather than left pointing at a freed object.
        GetAssembly()->Connection = nullptr;
    }

    // A workbook of two heading rows and these rows; an invalid value leaves the cell empty.
    QString book(const std::vector<SheetRow>& rows, const QString& name = QStringLiteral("book.xls")) {
        // Data row r lands at sheet row r + 2 under the two heading rows, and the import's
        // messages count sheet rows from 1: the third data row (r = 2) is reported as row 5.
        xls::Workbook wb;
        xls::Worksheet& sheet = wb.addSheet(QStringLiteral("Sheet1"));
        sheet.setText(0, 0, QStringLiteral("导入模板"));
        sheet.setText(1, 0, QStringLiteral("名称"));
        // Only valid cells are written, so a {} in a row leaves an empty cell and keeps the later
        // values in their columns.
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                if (rows[r][c].isValid())
                    sheet.setValue(int(r) + 2, int(c), rows[r][c]);
        // Every call with the default name writes the same file in the fixture's temporary
        // directory, replacing the book written before.
        const QString path = dir.filePath(name);
        wb.save(path);
        return path;
    }
    // Runs the import as the list's button does, with the file "chosen" in the dialog.
    bool run(Kind kind, const QString& path) {
        // The chooser returns the given path whatever it is asked; an empty path acts as a
        // cancelled dialog, a path with no file as one that is gone.
        ChooseImportFile = [path](QWidget*, const QString&) { return path; };
        // The tests expect true once a file was read through, even when nothing was imported or a
        // later row stopped the import, and false when no file was read, it was no workbook, or it
        // was refused for its length.
        return RunExcelImport(nullptr, kind);
    }
    // exec and value go through the admin connection, while column reads through the connection
    // the import itself uses.
    void exec(const char* sql) { db::Query(database->admin(), QString::fromUtf8(sql)).exec(); }
    QVariant value(const QString& sql) { return db::Query(database->admin(), sql).scalar(); }
    int count(const QString& sql) { return value(sql).toInt(); }
    // Collects the first column of every result row as text, in the query's order.
    QStringList column(const QString& sql) {
        db::Query q(database->conn(), sql);
        q.exec();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Sort name and content are pasted into the SQL text as they are; a result of 1 shows an entry
    // exists exactly once, not once per imported row that names it.
    int dictCount(const char* sort, const char* content, int comp = 7) {
        return count(QStringLiteral("SELECT COUNT(*) FROM Dict WHERE CompID = %1 AND SortName = '%2' AND "
                                    "DictContent = '%3'")
                         .arg(comp)
                         .arg(QString::fromUtf8(sort), QString::fromUtf8(content)));
    }

    std::unique_ptr<testsupport::TestDatabase> database;
    QTemporaryDir dir;
    MessageAnswerer previous;
    std::function<QString(QWidget*, const QString&)> previousChooser;
    // Every message request in the order shown; tests that check several cases clear it between
    // them.
    std::vector<MessageRequest> boxes;
};

// The third data row has no name and is skipped, and numbering goes on without a gap: 抛光 gets
// XM000003, not XM000004.
TEST_P(ImportTest, SalesItemsAreNumberedAndAddTheirMissingClassesOnce) {
    // The class 洗车 exists before the import and 美容 is named by two imported rows; each must end
    // with exactly one dictionary entry.
    exec("INSERT INTO Dict (CompID, DictID, SortName, DictContent) VALUES (7, 900, '销售项目类别', '洗车')");
    // By column index: 0 name, 1 class, 3 ServicePrice1, 4 ServicePrice2, 6 ManHour, 12 WXReserve;
    // "abc" in column 3 reads as 0 while the text "12.5" in column 4 reads as 12.5.
    const QString path = book({
        {QStringLiteral(" 精洗 "), QStringLiteral("洗车"), 30.0, QStringLiteral("abc"),
         QStringLiteral("12.5")},
        {QStringLiteral("打蜡"),
         QStringLiteral("美容"),
         80.0,
         {},
         {},
         {},
         1.5,
         20.0,
         QStringLiteral("比例"),
         0.1,
         {},
         {},
         QStringLiteral("Y"),
         QStringLiteral("微信打蜡")},
        {{}, QStringLiteral("美容"), 10.0},
        {QStringLiteral("抛光"), QStringLiteral("美容")},
    });
    ASSERT_TRUE(run(Kind::Service, path));
    // Exactly one box: the skipped-rows summary, shown as information rather than a warning.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MessageKind::Information);
    // The summary gives the number of skipped rows, then after a carriage return each problem with
    // the sheet rows it affects.
    EXPECT_EQ(boxes[0].text, QStringLiteral("未导入记录条数：1,问题如下：\r项目名称为空：第5行"));

    // Names are trimmed before storing, and the spell code is made from the trimmed name's
    // initials: " 精洗 " becomes 精洗 with JX.
    EXPECT_EQ(column("SELECT ServiceID || ':' || ServiceName || ':' || ServiceType || ':' || SpellCode FROM "
                     "Service WHERE CompID = 7 ORDER BY ServiceID"),
              (QStringList{"XM000001:精洗:洗车:JX", "XM000002:打蜡:美容:DL", "XM000003:抛光:美容:PG"}));
    EXPECT_EQ(value("SELECT ServicePrice1 FROM Service WHERE ServiceID = 'XM000001'").toDouble(), 0.0);
    EXPECT_EQ(value("SELECT ServicePrice2 FROM Service WHERE ServiceID = 'XM000001'").toDouble(), 12.5);
    EXPECT_EQ(value("SELECT ManHour FROM Service WHERE ServiceID = 'XM000002'").toDouble(), 1.5);
    // An empty WXReserve cell is stored as N.
    EXPECT_EQ(value("SELECT WXReserve FROM Service WHERE ServiceID = 'XM000001'").toString(),
              QStringLiteral("N"));
    EXPECT_EQ(value("SELECT WXReserve FROM Service WHERE ServiceID = 'XM000002'").toString(),
              QStringLiteral("Y"));
    // Every imported row, even the one with only a name and class, is enabled and stamped with the
    // assembly's user and a creation time.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM Service WHERE CompID = 7 AND Disabled = 'N' AND Creator = '导入员' AND "
              "CreateTime IS NOT NULL"),
        3);
    EXPECT_EQ(dictCount("销售项目类别", "美容"), 1);
    EXPECT_EQ(dictCount("销售项目类别", "洗车"), 1);
    EXPECT_EQ(value("SELECT Creator FROM Dict WHERE CompID = 7 AND DictContent = '美容'").toString(),
              QStringLiteral("导入员"));
}

// The NewID row for ServiceID holding 41 does not touch work item numbering: the first work item
// still gets SG000001.
TEST_P(ImportTest, WorkItemsTakeTheirOwnCounterAndWageClasses) {
    exec("INSERT INTO NewID (CompID, IDName, IDValue) VALUES (7, 'ServiceID', 41)");
    // Columns 3, 4 and 5 feed BonusPrice, WageService and Memo.
    const QString path = book({{QStringLiteral("换机油"), QStringLiteral("保养"), 0.5, 15.0,
                                QStringLiteral("一级"), QStringLiteral("备注")}});
    ASSERT_TRUE(run(Kind::WorkService, path));
    // No row was skipped, so no summary box is shown at all.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(
        column("SELECT ServiceID || ':' || WageService || ':' || Memo FROM WorkService WHERE CompID = 7"),
        QStringList{"SG000001:一级:备注"});
    EXPECT_EQ(value("SELECT BonusPrice FROM WorkService WHERE CompID = 7").toDouble(), 15.0);
    // The class and the wage class each land in their own dictionary sort.
    EXPECT_EQ(dictCount("施工项目类别", "保养"), 1);
    EXPECT_EQ(dictCount("施工项目薪金类别", "一级"), 1);
}

// Company 7 already has A001 and company 8 has B001; the duplicate check is per company, so B001
// imports for 7 while A001 is skipped. Row 7 carries a duplicate code too but is reported only as
// nameless, so the name is checked before the code.
TEST_P(ImportTest, GoodsWithDuplicateOrMissingCodesAndEmptyNames) {
    exec("INSERT INTO Inventory (CompID, InvCode, InvName) VALUES (7, 'A001', '旧机油'), (8, 'B001', "
         "'别家的')");
    // By column index: 0 code, 1 name, 4 unit, 5 class, 8 SellPrice, 10 StockWarning, 11
    // MaxStorage, 13 BonusType.
    const QString path = book({
        {QStringLiteral("A001"), QStringLiteral("机油")}, // row 3: duplicate
        {{},
         QStringLiteral("滤芯"),
         {},
         {},
         QStringLiteral("个"),
         QStringLiteral("配件"),
         {},
         10.0,
         25.0,
         {},
         QStringLiteral("y"),
         50.0,
         5.0,
         QStringLiteral("比例"),
         0.05}, // row 4
        {QStringLiteral("B001"),
         QStringLiteral("雨刷"),
         {},
         {},
         QStringLiteral("个"),
         {},
         {},
         {},
         30.0,
         {},
         QStringLiteral("x"),
         {},
         {},
         QStringLiteral("提成")},                           // row 5
        {QStringLiteral("B001"), QStringLiteral("雨刷二")}, // row 6: repeats row 5
        {QStringLiteral("A001"), {}},                       // row 7: empty name
        {2001.0, QStringLiteral("轮胎")},                   // row 8: numeric code
    });
    ASSERT_TRUE(run(Kind::Inventory, path));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("未导入记录条数：3,问题如下：\r商品编码重复：第3,6行\r商品名称为空：第7行"));
    // Codes sort as text, so the numeric cell 2001.0, stored as "2001", comes first; A001 keeps
    // its earlier name and empty spell code, and the row without a code drew CH000001.
    EXPECT_EQ(column("SELECT InvCode || ':' || InvName || ':' || COALESCE(InvSpellCode, '') FROM Inventory "
                     "WHERE CompID = 7 "
                     "ORDER BY InvCode"),
              (QStringList{"2001:轮胎:LT", "A001:旧机油:", "B001:雨刷:YS", "CH000001:滤芯:LX"}));
    // The flag written as lower-case "y" is stored as Y, while the "x" of B001 is stored as N.
    EXPECT_EQ(
        value("SELECT StockWarning FROM Inventory WHERE CompID = 7 AND InvCode = 'CH000001'").toString(),
        QStringLiteral("Y"));
    EXPECT_EQ(value("SELECT StockWarning FROM Inventory WHERE CompID = 7 AND InvCode = 'B001'").toString(),
              QStringLiteral("N"));
    EXPECT_EQ(value("SELECT BonusType FROM Inventory WHERE CompID = 7 AND InvCode = 'CH000001'").toString(),
              QStringLiteral("比例"));
    // The 提成 written for B001 is not kept: the column holds a single space.
    EXPECT_EQ(value("SELECT BonusType FROM Inventory WHERE CompID = 7 AND InvCode = 'B001'").toString(),
              QStringLiteral(" "));
    // An empty minimum price is 0 and leaves the selling price alone.
    EXPECT_EQ(value("SELECT MinSellPrice FROM Inventory WHERE CompID = 7 AND InvCode = 'B001'").toDouble(),
              0.0);
    EXPECT_EQ(value("SELECT SellPrice FROM Inventory WHERE CompID = 7 AND InvCode = 'B001'").toDouble(),
              30.0);
    EXPECT_EQ(value("SELECT MaxStorage FROM Inventory WHERE CompID = 7 AND InvCode = 'CH000001'").toDouble(),
              50.0);
    // The unit 个 is named by two imported rows and added once.
    EXPECT_EQ(dictCount("计量单位", "个"), 1);
    EXPECT_EQ(dictCount("商品分类", "配件"), 1);
    // Company 8's own row is left as it was.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inventory WHERE CompID = 8"), 1);
}

TEST_P(ImportTest, ImportedSuppliersCarryTheirTotalsAsSavedByHand) {
    // By column index: 0 name, 1 supplier type, 3 mobile phone, 5 opening sum, 7 region.
    const QString path = book({
        {QStringLiteral("华东配件"),
         QStringLiteral("配件商"),
         QStringLiteral("王经理"),
         13800138000.0,
         QStringLiteral("025-1234"),
         500.0,
         {},
         QStringLiteral("江苏")},
        {QStringLiteral("无欠款商"), {}, {}, {}, {}, QStringLiteral("无")},
    });
    ASSERT_TRUE(run(Kind::Supplier, path));
    EXPECT_TRUE(boxes.empty());
    // ClientIDs count from 1 and numbers from GF000001; a mobile number held as a number in the
    // cell is stored as 13800138000, with no decimals or exponent.
    EXPECT_EQ(
        column("SELECT ClientID || ':' || ClientNumber || ':' || ClientType || ':' || SpellCode || ':' || "
               "MobilePhone FROM Client WHERE CompID = 7 ORDER BY ClientID"),
        (QStringList{"1:GF000001:S:HDPJ:13800138000", "2:GF000002:S:WQKS:"}));
    // Expected InitSum, TotalSum and RemainSum for one supplier number.
    struct Totals {
        const char* number;
        double init, total, remain;
    };
    // An opening sum of 500 is copied to all three totals; the text 无 in the same column reads as
    // 0 for all three.
    for (const Totals& t : {Totals{"GF000001", 500, 500, 500}, Totals{"GF000002", 0, 0, 0}}) {
        const QString where =
            QStringLiteral(" FROM Client WHERE CompID = 7 AND ClientNumber = '%1'").arg(t.number);
        // Streaming the number names the supplier whose total is wrong.
        EXPECT_EQ(value("SELECT InitSum" + where).toDouble(), t.init) << t.number;
        EXPECT_EQ(value("SELECT TotalSum" + where).toDouble(), t.total) << t.number;
        EXPECT_EQ(value("SELECT RemainSum" + where).toDouble(), t.remain) << t.number;
    }
    EXPECT_EQ(dictCount("供应商类型", "配件商"), 1);
    EXPECT_EQ(dictCount("地区", "江苏"), 1);
}

// For every kind the two heading rows alone give zero data rows, run() still returns true without
// a box, and no numbering counter row is created in NewID.
TEST_P(ImportTest, ASheetWithOnlyItsHeadingsImportsNothingAndSaysNothing) {
    for (Kind kind : {Kind::Service, Kind::WorkService, Kind::Inventory, Kind::Supplier}) {
        EXPECT_TRUE(run(kind, book({})));
        const TExcelImport::Result r =
            TExcelImport(database->conn(), 7, QStringLiteral("导入员")).ImportFile(kind, book({}));
        EXPECT_EQ(r.DataRows, 0);
        EXPECT_EQ(r.Imported, 0);
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM NewID"), 0);
}

// A file named .xls that holds comma-separated text is refused by the reader: run() is false, one
// warning carries the reader's own notAWorkbook message for that path, nothing is stored and the
// progress window is closed.
TEST_P(ImportTest, AFileThatIsNotAWorkbookImportsNothingAndSaysWhy) {
    const QString path = dir.filePath(QStringLiteral("notes.xls"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("名称,类别\n精洗,洗车\n");
    file.close();
    EXPECT_FALSE(run(Kind::Service, path));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MessageKind::Warning);
    EXPECT_EQ(boxes[0].text, xls::XlsError::notAWorkbook(path).text());
    // Keeps the comparison above from passing with both sides empty.
    EXPECT_FALSE(boxes[0].text.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Service"), 0);
    EXPECT_EQ(TfrmProgressBar::Instance(), nullptr);
}

// An empty path from the chooser and a path with no file both end the import before any read, with
// no message.
TEST_P(ImportTest, ACancelledOrMissingFileDoesNothing) {
    EXPECT_FALSE(run(Kind::Service, QString()));
    EXPECT_FALSE(run(Kind::Service, dir.filePath(QStringLiteral("gone.xls"))));
    EXPECT_TRUE(boxes.empty());
}

TEST_P(ImportTest, ARowThatFailsStopsTheImportAndKeepsTheRowsBeforeIt) {
    // Row 3 brings its own code CH000001; row 4 has none and draws the same code from the counter.
    const QString path = book({
        {QStringLiteral("CH000001"), QStringLiteral("机油"), {}, {}, QStringLiteral("桶")},
        {{}, QStringLiteral("滤芯"), {}, {}, QStringLiteral("个")},
        {{}, QStringLiteral("刹车片"), {}, {}, QStringLiteral("片")},
    });
    EXPECT_TRUE(run(Kind::Inventory, path)) << "rows were added: the list reloads";
    ASSERT_EQ(boxes.size(), 1u) << "the failure only, no skipped-rows box";
    EXPECT_EQ(boxes[0].kind, MessageKind::Warning);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral(
                  "第4行无法导入，导入已停止；此前已导入的1条记录保留。\r系统中已存在相同关键字的记录。"));
    // Only row 3 was stored.
    EXPECT_EQ(column(QStringLiteral("SELECT InvName FROM Inventory")), QStringList{QStringLiteral("机油")});
    // The failing row leaves nothing of itself; the row after it is not read.
    EXPECT_EQ(dictCount("计量单位", "桶"), 1);
    EXPECT_EQ(dictCount("计量单位", "个"), 0);
    EXPECT_EQ(dictCount("计量单位", "片"), 0);
    // No InvCode counter row survives either, so the next import draws CH000001 again.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NewID WHERE IDName = 'InvCode'")), 0);
    // The connection is left outside any transaction after the failure.
    EXPECT_FALSE(database->conn().inTransaction());

    // The same import through the class raises the row with what was imported before it.
    TExcelImport import(database->conn(), 7, QStringLiteral("导入员"));
    try {
        import.ImportFile(Kind::Inventory, path);
        ADD_FAILURE() << "no error";
    } catch (const TExcelImport::RowError& e) {
        EXPECT_EQ(e.Row, 4);
        EXPECT_EQ(e.Imported, 0); // row 3 is a duplicate now
        EXPECT_EQ(e.Cause, db::ErrorKind::DuplicateKey);
    }
    // Still only the first run's row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Inventory")), 1);
}

// Rows go straight to ImportRows, which takes the two heading rows as well; name, class and memo
// (column 17) each carry a NUL character that is gone from the stored values and from the
// dictionary entry.
TEST_P(ImportTest, NulCharactersInCellsAreDroppedOnBothEngines) {
    const QChar nul(0);
    QList<QList<QVariant>> rows{{QStringLiteral("导入模板")}, {QStringLiteral("名称")}};
    rows.push_back({QString(QStringLiteral("精") + nul + QStringLiteral("洗")),
                    QString(QStringLiteral("洗") + nul + QStringLiteral("车")),
                    {},
                    {},
                    {},
                    {},
                    {},
                    {},
                    {},
                    {},
                    {},
                    {},
                    {},
                    {},
                    {},
                    {},
                    {},
                    QString(QStringLiteral("备") + nul + QStringLiteral("注"))});
    const TExcelImport::Result r =
        TExcelImport(database->conn(), 7, QStringLiteral("导入员")).ImportRows(Kind::Service, rows);
    EXPECT_EQ(r.Imported, 1);
    EXPECT_EQ(column(QStringLiteral("SELECT ServiceName FROM Service")), QStringList{QStringLiteral("精洗")});
    EXPECT_EQ(column(QStringLiteral("SELECT Memo FROM Service")), QStringList{QStringLiteral("备注")});
    EXPECT_EQ(dictCount("销售项目类别", "洗车"), 1);
}

// The empty second data row counts in DataRows but is skipped as nameless, its sheet row 4
// reported as text; OnProgress fires only after each imported row, with the running count and the
// number of data rows.
TEST_P(ImportTest, ProgressIsReportedPerImportedRow) {
    const QString path = book({{QStringLiteral("甲")}, {}, {QStringLiteral("乙")}});
    TExcelImport import(database->conn(), 7, QStringLiteral("导入员"));
    std::vector<std::pair<int, int>> steps;
    import.OnProgress = [&](int imported, int rows) { steps.emplace_back(imported, rows);
};
const TExcelImport::Result r = import.ImportFile(Kind::Supplier, path);
EXPECT_EQ(r.DataRows, 3);
EXPECT_EQ(r.Imported, 2);
EXPECT_EQ(r.EmptyNameRows, QStringList{"4"});
EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}}));
} // namespace

// Runs every ImportTest case once for each engine testsupport::engines() returns, engineName
// naming each run.
INSTANTIATE_TEST_SUITE_P(Engines, ImportTest, ::testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// Prices written in the sheet as text the way a clerk writes them are those numbers; prices are
// money, held to the cent as the lists show them, other numbers (工时) as written.
TEST_P(ImportTest, PricesWrittenAsTextWithThousandsAreThoseNumbers) {
    // Columns 2 to 5 are the four prices and 6 the man hours: "1,280" keeps its thousands comma,
    // full-width digits read as 12, a no-break-space grouping as 2000.5, and the number 1.234 is
    // held to the cent as 1.23 while the man hours keep 1.125.
    const QString path = book({
        {QStringLiteral("精洗"), QStringLiteral("洗车"), QStringLiteral("1,280"), QStringLiteral("１２"),
         QString::fromUtf8("2\u00A0000.50"), 1.234, QStringLiteral("1.125")},
    });
    ASSERT_TRUE(run(Kind::Service, path));
    EXPECT_EQ(value("SELECT ServicePrice FROM Service WHERE ServiceID = 'XM000001'").toDouble(), 1280.0);
    EXPECT_EQ(value("SELECT ServicePrice1 FROM Service WHERE ServiceID = 'XM000001'").toDouble(), 12.0);
    EXPECT_EQ(value("SELECT ServicePrice2 FROM Service WHERE ServiceID = 'XM000001'").toDouble(), 2000.5);
    EXPECT_EQ(value("SELECT ServicePrice3 FROM Service WHERE ServiceID = 'XM000001'").toDouble(), 1.23);
    EXPECT_EQ(value("SELECT ManHour FROM Service WHERE ServiceID = 'XM000001'").toDouble(), 1.125);
}

// CellText trims text and writes whole numbers without a decimal part, large ones without an
// exponent; CellNumber reads trimmed numeric text with thousands commas or full-width digits, and
// gives 0 for empty, non-numeric text, dates and booleans, and for "1,28" unlike "1,280".
TEST(ImportCellTest, CellsReadAsTextAndNumbers) {
    struct Case {
        QVariant cell;
        QString text;
        double number;
    };
    const std::vector<Case> cases{
        {QVariant(), QString(), 0},
        {QStringLiteral("  机油 "), QStringLiteral("机油"), 0},
        {QStringLiteral("abc"), QStringLiteral("abc"), 0},
        {QStringLiteral(" 12.5 "), QStringLiteral("12.5"), 12.5},
        {QStringLiteral("1,280"), QStringLiteral("1,280"), 1280},
        {QStringLiteral("１２"), QStringLiteral("１２"), 12},
        {QStringLiteral("1,28"), QStringLiteral("1,28"), 0},
        {12.0, QStringLiteral("12"), 12},
        {0.25, QStringLiteral("0.25"), 0.25},
        {13800138000.0, QStringLiteral("13800138000"), 13800138000.0},
        {QDate(2024, 2, 29), QStringLiteral("2024-02-29"), 0},
        {true, QStringLiteral("True"), 0},
    };
    for (const Case& c : cases) {
        // The streamed cell names the case that fails.
        EXPECT_EQ(TExcelImport::CellText(c.cell), c.text) << c.cell.toString().toStdString();
        EXPECT_EQ(TExcelImport::CellNumber(c.cell), c.number) << c.cell.toString().toStdString();
    }
}

// A sheet longer than an import takes is refused as it is read, with the limit in the reader's
// message, and nothing is written; a long read stopped by the user writes nothing and says nothing.
TEST_P(ImportTest, ASheetLongerThanAnImportTakesOrAReadStoppedWritesNothing) {
    // kMaxDataRows + 1 data rows under two headings make kMaxDataRows + 3 sheet rows, one beyond
    // the limit of kMaxDataRows + 2 that the reader's message carries.
    std::vector<SheetRow> rows;
    for (int r = 0; r <= TExcelImport::kMaxDataRows; ++r)
        rows.push_back({QStringLiteral("项目%1").arg(r)});
    const QString path = book(rows);
    EXPECT_FALSE(run(Kind::Service, path));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, xls::XlsError::tooManyRows(path, TExcelImport::kMaxDataRows + 2).text());
    EXPECT_TRUE(boxes[0].text.contains(QString::number(TExcelImport::kMaxDataRows + 2)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Service"), 0);

    // Dropping the last row leaves exactly kMaxDataRows, within the limit, so this read can only
    // be stopped by the callback.
    rows.pop_back();
    TExcelImport importer(database->conn(), 7, QStringLiteral("导入员"));
    int reports = 0;
    // The first report returns true and the second false; reports ending at 2 shows reading stops
    // at the first false.
    importer.OnReadProgress = [&](qint64, qint64) { return ++reports < 2; };
    try {
        importer.ImportFile(Kind::Service, book(rows));
        ADD_FAILURE() << "imported";
    } catch (const xls::XlsError& e) {
        // A stopped read surfaces as an XlsError of kind Cancelled, not as a RowError.
        EXPECT_EQ(e.kind(), xls::XlsErrorKind::Cancelled);
    }
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Service"), 0);
}

// A text longer than its column stops the import at its row, naming the field by its heading in the
// sheet, on both engines.
TEST_P(ImportTest, ATextLongerThanItsColumnStopsTheImportNamingTheField) {
    // Each case gives the column that gets the long text, its length, the heading the message must
    // name and the table to empty afterwards.
    const struct {
        Kind kind;
        int column; // from 0
        int length;
        const char* caption;
        const char* table;
    } cases[] = {
        {Kind::Service, 17, 251, "备注", "Service"},
        {Kind::Inventory, 1, 51, "商品名称", "Inventory"},
        {Kind::Inventory, 0, 11, "商品编码", "Inventory"},
        {Kind::Supplier, 0, 41, "供应商名称", "Client"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        boxes.clear();
        // 21 empty cells reach past column 17; the name goes in column 1 for goods, whose column 0
        // is the code, and in column 0 otherwise, where two cases then overwrite it with the long
        // text.
        SheetRow fine(21);
        SheetRow tooLong(21);
        const int nameColumn = c.kind == Kind::Inventory ? 1 : 0;
        fine[nameColumn] = QStringLiteral("打蜡");
        tooLong[nameColumn] = QStringLiteral("精洗");
        tooLong[c.column] = QString(c.length, QLatin1Char('x'));
        // run() is still true because the fine row, sheet row 3, was imported before the long one
        // stopped the import.
        EXPECT_TRUE(run(c.kind, book({fine, tooLong})));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text,
                  QStringLiteral("第4行无法导入，导入已停止；此前已导入的1条记录保留。\r【%1】内容太长")
                      .arg(QString::fromUtf8(c.caption)));
        exec((std::string("DELETE FROM ") + c.table).c_str());
    }
}

// The cancel button shows only when ShowProgress is asked for it; clicking it sets Cancelled, and
// the next ShowProgress without that flag reuses the window, hides the button and clears the flag.
TEST(ProgressBarTest, ALongReadCanBeCancelledFromTheWindow) {
    TfrmProgressBar::ShowProgress(QStringLiteral("正在读取文件，请稍后......"), 0, 1000, true);
    TfrmProgressBar* w = TfrmProgressBar::Instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->btnCancel->isVisible());
    EXPECT_FALSE(TfrmProgressBar::Cancelled());
    w->btnCancel->click();
    EXPECT_TRUE(TfrmProgressBar::Cancelled());
    // The import that follows shows the same window without the button, not cancelled.
    TfrmProgressBar::ShowProgress(QStringLiteral("正在导入，请稍后......"), 0, 10);
    EXPECT_EQ(TfrmProgressBar::Instance(), w);
    EXPECT_FALSE(w->btnCancel->isVisible());
    EXPECT_FALSE(TfrmProgressBar::Cancelled());
    TfrmProgressBar::CloseProgress();
    // Closing the window leaves the flag cleared.
    EXPECT_FALSE(TfrmProgressBar::Cancelled());
}

TEST(ProgressBarTest, OneWindowThatOnlyMovesForwardAndGoesAway) {
    TfrmProgressBar::SetProgress(QStringLiteral("无窗口"), 5); // nothing to move
    EXPECT_EQ(TfrmProgressBar::Instance(), nullptr);

    TfrmProgressBar::ShowProgress(QStringLiteral("正在导入，请稍后......"), 0, 10);
    TfrmProgressBar* w = TfrmProgressBar::Instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->size(), QSize(530, 74));
    EXPECT_TRUE(w->isVisible());
    // SetProgress never moves the bar back: 6 and then 4 leaves 6, though the caption still
    // changes.
    TfrmProgressBar::SetProgress(QString(), 6);
    TfrmProgressBar::SetProgress(QStringLiteral("已导入记录数1/8"), 4);
    EXPECT_EQ(w->ProgressBar->value(), 6);
    EXPECT_EQ(w->lblCaption->text(), QStringLiteral("已导入记录数1/8"));
    // StepProgress adds to the current value: 6 + 1 = 7.
    TfrmProgressBar::StepProgress(QString(), 1);
    EXPECT_EQ(w->ProgressBar->value(), 7);
    TfrmProgressBar::ShowProgress(QStringLiteral("再来"), 0, 20); // the same window
    EXPECT_EQ(TfrmProgressBar::Instance(), w);
    // Showing again also restarts the bar at 0 with the new range.
    EXPECT_EQ(w->ProgressBar->value(), 0);
    TfrmProgressBar::CloseProgress();
    EXPECT_EQ(TfrmProgressBar::Instance(), nullptr);

    // With no window open, StepProgress opens one itself, with a maximum of 100 and the step as
    // its value.
    TfrmProgressBar::StepProgress(QStringLiteral("步进"), 3);
    ASSERT_NE(TfrmProgressBar::Instance(), nullptr);
    EXPECT_EQ(TfrmProgressBar::Instance()->ProgressBar->maximum(), 100);
    EXPECT_EQ(TfrmProgressBar::Instance()->ProgressBar->value(), 3);
    TfrmProgressBar::CloseProgress();
    // A second CloseProgress with no window open does nothing harmful.
    TfrmProgressBar::CloseProgress();
    EXPECT_EQ(TfrmProgressBar::Instance(), nullptr);
}

} // namespace
