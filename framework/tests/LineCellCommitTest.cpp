// A value typed into a line grid's cell is written with its rules whatever ends the edit: 保存 or
// F9 with the cell still open, Tab, Enter, a click on another row, a close the clerk takes back;
// the line and the bill's total are stored as the screen shows them.
#include "ClientDataSet.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "GridTyping.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "TAssembly.h"
#include "TdmlBaseBDODataModule.h"
#include "TestDatabase.h"
#include "TfrmBaseBDOEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A bill whose lines keep Amount = Qty x Price (a rule on the lines' fields) and whose Total is
// the sum of the lines' amounts.
class PricedBillModule : public TdmlBaseBDODataModule {
public:
    // Sets the bill and line statements, the defaults for a new bill and a new line, and the
    // Amount rule. Both statements filter on :CompID, and the lines' statement also filters on
    // :BillNo.
    explicit PricedBillModule(QObject* owner) : TdmlBaseBDODataModule(owner) {
        qryData().setSql("SELECT * FROM PBill WHERE CompID = :CompID ORDER BY BillNo");
        qryDetail().setSql(
            "SELECT * FROM PBillLine WHERE CompID = :CompID AND BillNo = :BillNo ORDER BY LineID");
        // A new bill is numbered from the shared serial_, which is pre-incremented from 10. The
        // first bill made in an editor is B11, which cannot clash with the seeded B1. The base
        // handler then runs for the rest of the new-record setup.
        qryClientData->onNewRecord = [this](db::ClientDataSet& ds) {
            ds.setValue("BillNo", QStringLiteral("B%1").arg(++serial_));
            ds.setValue("Client", QStringLiteral("丙"));
            qryClientDataNewRecord(ds);
        };
        // Each new line takes the next serial_ value plus 100, so a line added right after bill
        // B11 gets LineID 112. It also copies BillNo from the current bill row, so it belongs to
        // the bill being entered.
        qryClientDetail->onNewRecord = [this](db::ClientDataSet& ds) {
            ds.setValue("LineID", 100 + ++serial_);
            ds.setValue("BillNo", qryClientData->value("BillNo"));
        };
        AddLinkField("BillNo");
        // Applies Amount = Qty x Price only while the lines data set is editing, and only when Qty
        // or Price changed. Writing Amount fires fieldChanged again, but the name check stops that
        // from looping. With Qty 1000 and Price 12.5, Amount becomes 12500.
        connect(qryClientDetail, &db::ClientDataSet::fieldChanged, this, [this](db::Field* f) {
            if (qryClientDetail->isEditing() && (f->isNamed("Qty") || f->isNamed("Price")))
                qryClientDetail->setValue("Amount", qryClientDetail->value("Qty").toDouble() *
                                                        qryClientDetail->value("Price").toDouble());
        });
        KeepTotalsFromLines();
    }
    void Open() {
        qryClientData->close();
        qryData().bind("CompID", GetCompID());
        qryDetail().bind("CompID", GetCompID());
        qryClientData->open();
        qryClientData->first();
    }
    // Writes Total only while the bill row is in edit and the lines are open, using the sum of
    // Amount over the lines data set. With lines of 30 and 12500, Total becomes 12530.
    void SyncTotals() override {
        if (qryClientData->isEditing() && qryClientDetail->active())
            qryClientData->setValue("Total",
                                    qryClientDetail->aggregate("Amount", db::AggregateKind::Sum).toDouble());
    }

private:
    // One counter shared by bill numbers and line IDs, so the two sequences interleave.
    int serial_ = 10;
};

// The bill editor under test: the module above, with its lines shown in the detail grid.
class PricedBillEditor : public TfrmBaseBDOEdit {
public:
    PricedBillEditor() {
        setWindowTitle(QStringLiteral("结算"));
        // The module is created with the window as owner. It must be set as data module and detail
        // source before Initialise runs.
        dml = new PricedBillModule(this);
        SetDataModule(dml);
        SetDetailSource(dml->dsDetail);
        // Grants insert, edit and delete, so 新增, 修改 and 删除 are usable.
        SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y"})"), QString());
        Initialise();
    }
    // Hands the owned module back through the base class when the window goes away.
    ~PricedBillEditor() override { DeleteOwnedDataModule(dml); }
    QPushButton* button(const char* name) const { return findChild<QPushButton*>(QString::fromLatin1(name)); }
    grid::DBGrid& lines() const { return *grdDetail; }

    PricedBillModule* dml = nullptr;
};

// The fixture runs once per database engine listed by testsupport::engines().
class LineCellCommitTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        database = std::make_unique<testsupport::TestDatabase>(GetParam(), 7);
        db::Connection& conn = database->conn();
        testsupport::execSql(conn,
                             QStringLiteral("CREATE TABLE PBill (BillNo varchar(10) NOT NULL PRIMARY KEY, "
                                            "CompID integer NOT NULL, Client varchar(20), "
                                            "Total double precision, Creator varchar(20), "
                                            "CreateTime timestamp, Updater varchar(20), "
                                            "UpdateTime timestamp)"));
        testsupport::execSql(conn,
                             QStringLiteral("CREATE TABLE PBillLine (LineID integer NOT NULL PRIMARY KEY, "
                                            "BillNo varchar(10) NOT NULL, CompID integer NOT NULL, "
                                            "Goods varchar(20), Qty double precision, "
                                            "Price double precision, Amount double precision, "
                                            "Updater varchar(20), UpdateTime timestamp)"));
        // The seeded Total 260030 is the sum of the two seeded amounts, 30 + 260000. Checks that
        // nothing was written compare against these values.
        testsupport::execSql(conn, QStringLiteral("INSERT INTO PBill (BillNo, CompID, Client, Total) VALUES "
                                                  "('B1', 7, '甲', 260030)"));
        testsupport::execSql(
            conn, QStringLiteral("INSERT INTO PBillLine (LineID, BillNo, CompID, Goods, Qty, Price, "
                                 "Amount) VALUES (1, 'B1', 7, '滤芯', 1, 30, 30), "
                                 "(2, 'B1', 7, '机油', 1000, 260, 260000)"));
        // Points the process-wide assembly at this connection as company 7 with a user name.
        // TearDown clears the connection and company, so no later test reaches a closed database.
        TAssembly* a = GetAssembly();
        a->Connection = &conn;
        a->CompID = 7;
        a->UserName = QStringLiteral("张三");
    }
    void TearDown() override {
        GetAssembly()->Connection = nullptr;
        GetAssembly()->CompID = 0;
    }
    // Reads straight from the tables, bypassing the data sets, so the checks see what was really
    // stored.
    QVariant scalar(const QString& sql) { return db::Query(database->conn(), sql).scalar(); }
    double stored(const char* column, int line) {
        return scalar(QStringLiteral("SELECT %1 FROM PBillLine WHERE LineID = %2")
                          .arg(QLatin1String(column))
                          .arg(line))
            .toDouble();
    }
    double storedTotal(const QString& bill) {
        return scalar(QStringLiteral("SELECT Total FROM PBill WHERE BillNo = '%1'").arg(bill)).toDouble();
    }
    static void Show(QWidget& window) {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // 保存 as the clerk clicks it: the toolbar's buttons take no focus, so the cell stays open.
    static void ClickSave(PricedBillEditor& editor) {
        QTest::mouseClick(editor.button("btnSave"), Qt::LeftButton);
        // Lets the click's queued events run before the test looks at the results.
        QApplication::processEvents();
    }

    std::unique_ptr<testsupport::TestDatabase> database;
    MessageRecorder boxes;
};

// One way of ending the edit, run with the same typed value and the same expectations.
struct EndCase {
    const char* name;
    // Ends the edit of the open cell, or leaves it open; 保存 follows unless it saved itself.
    std::function<void(PricedBillEditor&)> end;
    // True only when the end step itself saves (F9). Otherwise the case is followed by 保存.
    bool saves = false;
};

TEST_P(LineCellCommitTest, AValueTypedIntoALineIsSavedWithItsAmountAndTheTotalWhateverEndsTheEdit) {
    // The line edit the grid opened for the cell being typed into.
    const auto cell = [](PricedBillEditor& e) -> QWidget* { return testsupport::OpenCell(e.lines()); };
    const EndCase cases[] = {
        {"保存 clicked with the cell open", [](PricedBillEditor&) {}},
        {"F9 pressed in the open cell", [&](PricedBillEditor& e) { QTest::keyClick(cell(e), Qt::Key_F9); },
         true},
        {"Tab", [&](PricedBillEditor& e) { QTest::keyClick(cell(e), Qt::Key_Tab); }},
        {"Enter", [&](PricedBillEditor& e) { QTest::keyClick(cell(e), Qt::Key_Return); }},
        {"a click on another row",
         [](PricedBillEditor& e) {
             QTableView* view = e.lines().view();
             const QModelIndex first = view->model()->index(0, view->currentIndex().column());
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
         }},
        {"a close taken back",
         [this](PricedBillEditor& e) {
             // Declines the close. The window must stay up, and the only box is the question,
             // which is cleared so it does not count against the checks after the save.
             boxes.defaultAnswer = false;
             e.close();
             QApplication::processEvents();
             ASSERT_TRUE(e.isVisible());
             ASSERT_EQ(boxes.size(), 1u) << "asked whether to give the bill up";
             boxes.clear();
         }},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::execSql(
            database->conn(),
            QStringLiteral("UPDATE PBillLine SET Price = 260, Amount = 260000 WHERE LineID = 2"));
        PricedBillEditor editor;
        editor.dml->Open();
        Show(editor);
        QTest::mouseClick(editor.button("btnEdit"), Qt::LeftButton);
        ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emEdit);
        ASSERT_TRUE(editor.dml->qryClientDetail->locate("LineID", 2));
        ASSERT_TRUE(testsupport::TypeIntoCell(editor.lines(), "Price", "12.5"));
        c.end(editor);
        if (!c.saves)
            ClickSave(editor);
        EXPECT_EQ(editor.EditMode, TfrmBaseToolbar::emBrowse);
        // gtest evaluates the streamed text only when the check fails, so back() is read only when
        // a box exists.
        EXPECT_TRUE(boxes.empty()) << boxes.back().text.toStdString();
        boxes.clear();
        EXPECT_EQ(stored("Price", 2), 12.5);
        // 12.5 x Qty 1000 = 12500.
        EXPECT_EQ(stored("Amount", 2), 12500.0) << "the amount of the price stored";
        EXPECT_EQ(storedTotal("B1"), 12530.0);
        EXPECT_EQ(editor.dml->qryClientData->value("Total").toDouble(), 12530.0) << "as the bill shows it";
    }
}

// 保存 clicked while a cell holds a text its field cannot take: the save stops in words, the text
// stays in the open cell to be mended, nothing is written; mended, the same 保存 saves it.
TEST_P(LineCellCommitTest, ARefusedTextInAnOpenCellStopsTheSaveAndStaysToBeMended) {
    // Each case is a price text the field refuses, together with words the refusal message must
    // contain.
    const struct {
        const char* name;
        const char* typed;
        const char* words;
    } cases[] = {{"no number", "12.5x", "请输入数字"},
                 {"an exponent", "1e3", "请输入数字"},
                 {"a second point", "12.5.1", "请输入数字"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PricedBillEditor editor;
        editor.dml->Open();
        Show(editor);
        QTest::mouseClick(editor.button("btnEdit"), Qt::LeftButton);
        ASSERT_TRUE(editor.dml->qryClientDetail->locate("LineID", 2));
        ASSERT_TRUE(testsupport::TypeIntoCell(editor.lines(), "Price", QString::fromUtf8(c.typed)));
        // Clears earlier boxes so only the message from this save is checked.
        boxes.clear();
        ClickSave(editor);
        EXPECT_EQ(editor.EditMode, TfrmBaseToolbar::emEdit) << "the save stopped";
        ASSERT_FALSE(boxes.empty());
        EXPECT_TRUE(boxes.back().text.contains(QString::fromUtf8(c.words)))
            << boxes.back().text.toStdString();
        QLineEdit* cell = testsupport::OpenCell(editor.lines());
        ASSERT_NE(cell, nullptr) << "the cell stays open";
        EXPECT_EQ(cell->text(), QString::fromUtf8(c.typed));
        // Nothing was written: the seeded price and total are still in the tables.
        EXPECT_EQ(stored("Price", 2), 260.0);
        EXPECT_EQ(storedTotal("B1"), 260030.0);

        // Selecting all first makes the typed 12.5 replace the refused text instead of adding to
        // it.
        cell->selectAll();
        QTest::keyClicks(cell, QStringLiteral("12.5"));
        boxes.clear();
        ClickSave(editor);
        EXPECT_EQ(editor.EditMode, TfrmBaseToolbar::emBrowse);
        EXPECT_TRUE(boxes.empty()) << boxes.back().text.toStdString();
        EXPECT_EQ(stored("Price", 2), 12.5);
        EXPECT_EQ(storedTotal("B1"), 12530.0);
        // This case did save, so the line and the bill's total are put back to the seeded values
        // for the next case.
        testsupport::execSql(database->conn(),
                             QStringLiteral("UPDATE PBillLine SET Price = 260, Amount = 260000 "
                                            "WHERE LineID = 2"));
        testsupport::execSql(database->conn(),
                             QStringLiteral("UPDATE PBill SET Total = 260030 WHERE BillNo = 'B1'"));
    }
}

// The clerk's day in one editor, without a refresh: 新增, 保存, 修改, 保存, 删除, with a cell
// still open at each 保存.
TEST_P(LineCellCommitTest, NewSaveEditSaveDeleteWithACellOpenAtEachSave) {
    // One editor for the whole sequence; the data sets are never reopened in between.
    PricedBillEditor editor;
    editor.dml->Open();
    Show(editor);
    // The new bill is numbered B11 by the module's serial.
    QTest::mouseClick(editor.button("btnNew"), Qt::LeftButton);
    ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emNew);
    const QString bill = editor.dml->qryClientData->value("BillNo").toString();
    db::ClientDataSet& lines = *editor.dml->qryClientDetail;
    // The line is appended and posted from code with Qty 4. It takes the next serial, 112, before
    // the price is typed into its open cell.
    lines.append();
    lines.setValue("Goods", QStringLiteral("机油"));
    lines.setValue("Qty", 4.0);
    lines.post();
    const int line = lines.value("LineID").toInt();
    ASSERT_TRUE(testsupport::TypeIntoCell(editor.lines(), "Price", "12.5"));
    ClickSave(editor);
    ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emBrowse);
    EXPECT_EQ(stored("Price", line), 12.5);
    // 4 x 12.5 = 50, and the bill has only this one line, so the total is 50 too.
    EXPECT_EQ(stored("Amount", line), 50.0);
    EXPECT_EQ(storedTotal(bill), 50.0);

    QTest::mouseClick(editor.button("btnEdit"), Qt::LeftButton);
    ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emEdit);
    // Typing into Qty also fires the rule: 6 x 12.5 = 75.
    ASSERT_TRUE(testsupport::TypeIntoCell(editor.lines(), "Qty", "6"));
    ClickSave(editor);
    ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emBrowse);
    EXPECT_EQ(stored("Qty", line), 6.0);
    EXPECT_EQ(stored("Amount", line), 75.0);
    EXPECT_EQ(storedTotal(bill), 75.0);
    EXPECT_TRUE(boxes.empty()) << boxes.back().text.toStdString();

    // Answers yes to the delete question, which the recorder takes in place of the user.
    boxes.defaultAnswer = true;
    QTest::mouseClick(editor.button("btnDelete"), Qt::LeftButton);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PBill WHERE BillNo = '%1'").arg(bill)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PBillLine WHERE BillNo = '%1'").arg(bill)).toInt(),
              0);
    // Only the new bill's line went. B1's two seeded lines remain.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PBillLine")).toInt(), 2) << "B1 keeps its lines";
}

// Names each instance after its engine through testsupport::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, LineCellCommitTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
