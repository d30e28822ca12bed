// The expense, other expenditure and other income lists and their editor, offscreen: a bill written,
// posted through the payment dialog and audited as staff would, with the refusals on the way, the
// subject list of each kind, and the shops a user may see.
#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "DBComboBox.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "FakeClientShell.h"
#include "GridTyping.h"
#include "MessageRecorder.h"
#include "NumberText.h"
#include "Query.h"
#include "TAssembly.h"
#include "TdmlExpense_D.h"
#include "TestDatabase.h"
#include "TfrmExpense.h"
#include "TfrmExpense_Edit.h"
#include "TfrmOtherExpenses.h"
#include "TfrmOtherIncome.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

using db::Query;

namespace {

// Each test gets a fresh schema, and the global assembly points at company 1 and user P01, with a
// fake shell answering as a manager of shop 01.
class ExpenseWindowsTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        GetAssembly()->CompID = 1;
        GetAssembly()->UserID = QStringLiteral("P01");
        GetAssembly()->UserName = QStringLiteral("张三");
        GetAssembly()->Connection = &tdb->conn();
        shell.values = {{"DEPTID", "01"}, {"DEPTNAME", "总店"}, {"USERISMANAGER", "Y"}};
        SetShellWindow(&shell);
        // There are two shops and one department that is not a shop, so shop lists should offer
        // only 01 and 02.
        exec("INSERT INTO Dept (CompID, DeptID, DeptName, ParentID, IsShop, IsLast, Disabled) VALUES "
             "(1, '01', '总店', '', 'Y', 'Y', 'N'), (1, '02', '分店', '', 'Y', 'Y', 'N'), "
             "(1, '03', '财务部', '', 'N', 'Y', 'N')");
        // 房租 is disabled yet the first test expects it among the subjects; 废品 is the only
        // other-income subject.
        exec("INSERT INTO Dict (CompID, DictID, SortName, DictContent, OrderNum, Disabled) VALUES "
             "(1, 1, '费用科目', '水电', 1, 'N'), (1, 2, '费用科目', '房租', 2, 'Y'), "
             "(1, 3, '费用科目', '办公', 3, 'N'), (1, 4, '其它收入科目', '废品', 1, 'N')");
    }
    void TearDown() override {
        // Detaches the shell and connection so the global assembly never refers to a destroyed
        // database in the next test.
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
    }
    void exec(const char* sql) { Query(tdb->conn(), QString::fromUtf8(sql)).exec(); }

    template <class T> std::unique_ptr<T> open(const QString& params = QStringLiteral("{}")) {
        // Opens a list window as the shell would, with every right granted and the given params,
        // and processes events so its first load completes.
        auto w = std::make_unique<T>(&shell);
        w->SetRightsAndParams(
            QStringLiteral(
                R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})"),
            params);
        w->Initialise();
        w->show();
        QApplication::processEvents();
        return w;
    }
    // A new bill with these lines, saved through the editor.
    void write(TfrmExpense& w, const std::vector<std::pair<const char*, double>>& lines) {
        // Lines are appended and posted directly on the detail set, bypassing the grid, before the
        // editor saves.
        w.frmEdit->btnNewClick();
        db::ClientDataSet& l = *w.dml->qryClientDetail;
        for (const auto& [subject, amount] : lines) {
            l.append();
            l.setValue("Subject", QString::fromUtf8(subject));
            l.setValue("SettleSum", amount);
            l.post();
        }
        w.frmEdit->btnSaveClick();
        // The save must have ended header editing; otherwise the calling test stops here.
        ASSERT_FALSE(w.dml->qryClientData->isEditing());
    }
    // A button of the editor clicked as the clerk clicks it: the toolbar's buttons take no focus, so a
    // cell stays open.
    static void click(TfrmExpense_Edit& e, const char* button) {
        // findChild looks up by objectName, so button is a name such as "btnSave".
        QTest::mouseClick(e.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
        QApplication::processEvents();
    }
    // Returns an empty string when no box has been shown.
    std::string lastBox() const { return boxes.empty() ? std::string() : boxes.back().text.toStdString(); }
    // Queries AccountOrder without a WHERE clause, so it reads the only bill or an aggregate such
    // as COUNT(*).
    QString stored(const char* column) {
        return Query(tdb->conn(), QStringLiteral("SELECT %1 FROM AccountOrder").arg(QLatin1String(column)))
            .scalar()
            .toString();
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    FakeClientShell shell;
    MessageRecorder boxes;
};

TEST_P(ExpenseWindowsTest, ABillIsWrittenPostedThroughThePaymentDialogAndAudited) {
    auto w = open<TfrmExpense>();
    EXPECT_EQ(w->windowTitle(), "费用管理");
    TfrmExpense_Edit& e = *w->frmEdit;
    // The disabled 房租 is listed too, in text order rather than OrderNum order.
    EXPECT_EQ(e.Subjects, QStringList({"办公", "房租", "水电"}))
        << "every subject of the sort, alphabetically";
    EXPECT_EQ(e.cbxDeptID->count(), 3) << "an empty entry and the two shops";
    // 300 + 200 is stored as a bill amount of 500.
    write(*w, {{"房租", 300}, {"水电", 200}});
    EXPECT_EQ(stored("SettleSum"), "500");
    EXPECT_EQ(w->dml->qryClientData->recordCount(), 1) << "today's bill is listed";

    boxes.clear();
    // In this editor, btnCheckoutClick is the audit, and it is refused while the bill is still 在制.
    e.btnCheckoutClick();
    EXPECT_EQ(boxes.back().text, "该单据不是\"入帐\"状态，不允许审核操作！");

    std::vector<std::pair<qint64, double>> asked;
    bool confirm = false;
    // The expense editor's prompt takes only the bill id and amount; the fake records each call
    // and answers a 300 cash + 200 bank split, confirmed only while confirm is set.
    e.AskPayment = [&](qint64 id, double amount) {
        asked.emplace_back(id, amount);
        TPaymentInfo p;
        p.PayType1 = QStringLiteral("现金");
        p.PayNumber1 = 300;
        p.PayType2 = QStringLiteral("银行");
        p.PayNumber2 = 200;
        p.Confirmed = confirm;
        return p;
    };
    e.btnVettingClick(); // given up in the dialog: nothing changes, nothing is said
    EXPECT_EQ(stored("OrderState"), "在制");
    confirm = true;
    boxes.clear();
    e.btnVettingClick();
    // Both calls, the declined one and this one, asked for the bill's full 500.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_DOUBLE_EQ(asked.back().second, 500);
    EXPECT_EQ(asked.back().first, w->dml->qryClientData->value("OrderID").toLongLong());
    // A successful posting shows nothing beyond the confirmation question.
    ASSERT_EQ(boxes.size(), 1u) << "only the question";
    EXPECT_EQ(boxes[0].text, "是否确定\"入帐\"?");
    EXPECT_EQ(stored("OrderState"), "入帐");
    EXPECT_EQ(stored("PayNumberSum"), "500");
    EXPECT_EQ(w->dml->qryClientData->value("OrderState").toString(), "入帐");

    // Once the bill is 入帐, posting it again and editing it are both refused.
    e.btnVettingClick();
    EXPECT_EQ(boxes.back().text, "该单据不是\"在制\"状态，不允许入帐操作！");
    w->btnEditClick();
    EXPECT_EQ(boxes.back().text, "该单据不是\"在制\"状态，不允许编辑！");
    // The audit now succeeds and sets the label; a second audit is refused.
    e.btnCheckoutClick();
    EXPECT_EQ(stored("IsCensor"), "Y");
    EXPECT_EQ(e.lblCensor->text(), "已审核");
    e.btnCheckoutClick();
    EXPECT_EQ(boxes.back().text, "已经审核，不允许重复审核！");
}

TEST_P(ExpenseWindowsTest, EachKindListsItsOwnBillsAndSubjects) {
    auto income = open<TfrmOtherIncome>();
    EXPECT_EQ(income->windowTitle(), "其它收入");
    EXPECT_EQ(income->frmEdit->Subjects, QStringList({"废品"}));
    write(*income, {{"废品", 50}});
    // Other income numbers its bills with FY- as well.
    EXPECT_TRUE(stored("OrderNumber").startsWith("FY-"));
    auto expense = open<TfrmExpense>();
    // A freshly opened expense list shows no other-income bill.
    EXPECT_EQ(expense->dml->qryClientData->recordCount(), 0) << "other income shares FY- but not the list";
    auto other = open<TfrmOtherExpenses>();
    EXPECT_EQ(other->windowTitle(), "其它支出");
    EXPECT_EQ(other->dml->qryClientData->recordCount(), 0);
    boxes.clear();
    income->frmEdit->btnNewClick();
    // An empty bill is refused only when it is posted.
    income->frmEdit->btnSaveClick(); // a bill without lines saves; posting it is refused
    income->frmEdit->btnVettingClick();
    EXPECT_EQ(boxes.back().text, "不能执行空单操作！");
}

TEST_P(ExpenseWindowsTest, ANonManagerSeesAndPicksOnlyTheShopOfTheirEmployeeRecord) {
    // The employee record places user P01 in shop 02.
    exec("INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_RZBM) VALUES (1, 'P01', '张三', '02')");
    // One bill in each shop, both dated now so that the 今年 filter keeps them.
    exec(
        "INSERT INTO AccountOrder (CompID, OrderID, OrderNumber, OrderDate, DeptID, OrderState, AccountType) "
        "VALUES (1, 1, 'FY-1', CURRENT_TIMESTAMP, '01', '在制', '费用支出'), "
        "(1, 2, 'FY-2', CURRENT_TIMESTAMP, '02', '在制', '费用支出')");
    shell.values.insert("USERISMANAGER", "N");
    auto w = open<TfrmExpense>(QStringLiteral(R"({"OrderDate":"今年"})"));
    EXPECT_EQ(w->VisibleShops, QStringList({"02"}));
    ASSERT_EQ(w->dml->qryClientData->recordCount(), 1);
    EXPECT_EQ(w->dml->qryClientData->value("DeptID").toString(), "02");
    // A non-manager's shop combo holds an empty entry and their own shop.
    EXPECT_EQ(w->frmEdit->cbxDeptID->count(), 2) << "an empty entry and the own shop";

    // Opened from the business overview with chosen shops.
    shell.values.insert("USERISMANAGER", "Y");
    // The shop in the params narrows the list to the 01 bill, and the panel's tooltip takes
    // DeptHint.
    auto chosen = open<TfrmExpense>(
        QStringLiteral(R"({"OrderDate":"本月","DeptID":"01","DeptName":"总店","DeptHint":"总店"})"));
    ASSERT_EQ(chosen->dml->qryClientData->recordCount(), 1);
    EXPECT_EQ(chosen->dml->qryClientData->value("DeptID").toString(), "01");
    EXPECT_EQ(chosen->pnlDepts->toolTip(), "总店");
}

// An amount typed into a subject's line and left in its open cell while 保存 is clicked is saved
// on its line and in the bill's amount, on a new bill and on a changed one; a text the amount
// cannot take stops the 保存 in words, the text staying in its open cell and nothing written,
// until it is mended.
TEST_P(ExpenseWindowsTest, AnAmountLeftInItsOpenCellIsSavedOnItsLineAndInTheBillsAmount) {
    // These rows give other expenditure and other income two subjects each.
    exec("INSERT INTO Dict (CompID, DictID, SortName, DictContent, OrderNum, Disabled) VALUES "
         "(1, 5, '其它支出科目', '罚款', 1, 'N'), (1, 6, '其它收入科目', '租金', 2, 'N'), "
         "(1, 7, '其它支出科目', '捐赠', 2, 'N')");
    // Each opener returns its window as a TfrmExpense, so one loop body serves all three kinds.
    const struct {
        const char* kind;
        std::function<std::unique_ptr<TfrmExpense>()> open;
        const char* subjects[2];
    } kinds[] = {
        {"费用管理", [this] { return std::unique_ptr<TfrmExpense>(open<TfrmExpense>()); }, {"水电", "办公"}},
        {"其它收入",
         [this] { return std::unique_ptr<TfrmExpense>(open<TfrmOtherIncome>()); },
         {"废品", "租金"}},
        {"其它支出",
         [this] { return std::unique_ptr<TfrmExpense>(open<TfrmOtherExpenses>()); },
         {"罚款", "捐赠"}},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        std::unique_ptr<TfrmExpense> w = k.open();
        TfrmExpense_Edit& e = *w->frmEdit;
        db::ClientDataSet& h = *w->dml->qryClientData;
        db::ClientDataSet& l = *w->dml->qryClientDetail;
        auto& grid = *e.findChild<grid::DBGrid*>(QStringLiteral("grdDetail"));
        const auto click = [&](const char* button) { ExpenseWindowsTest::click(e, button); };
        const auto last = [&] { return lastBox(); };
        const auto bill = [&] { return h.value(QStringLiteral("OrderID")); };
        // Reads one column of a stored line, by its id, as a double.
        const auto line = [&](const QVariant& id, const char* column) {
            return Query(tdb->conn(), QStringLiteral("SELECT %1 FROM AccountOrderItem WHERE OrderItemID = :I")
                                          .arg(QLatin1String(column)))
                .bind("I", id)
                .scalar()
                .toDouble();
        };
        const auto storedTotal = [&] {
            return Query(tdb->conn(), "SELECT SettleSum FROM AccountOrder WHERE OrderID = :B")
                .bind("B", bill())
                .scalar()
                .toDouble();
        };
        // The window must be active for typed keys to reach the grid's cell.
        e.show();
        e.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&e));

        click("btnNew");
        ASSERT_EQ(e.EditMode, TfrmBaseToolbar::emNew);
        QVariantList ids;
        for (const auto& [subject, amount] :
             {std::pair{k.subjects[0], "200"}, std::pair{k.subjects[1], "300"}}) {
            click("btnNewRow"); // the amount typed before is written as the line is left
            ASSERT_TRUE(l.isEditing());
            l.setValue(QStringLiteral("Subject"), QString::fromUtf8(subject));
            // The ids are taken while each line is new, so the stored lines can be queried after
            // the save.
            ids << l.value(QStringLiteral("OrderItemID"));
            ASSERT_TRUE(
                testsupport::TypeIntoCell(grid, QStringLiteral("SettleSum"), QString::fromLatin1(amount)));
        }
        boxes.clear();
        // The second amount is still in its open cell when 保存 is clicked; 200 + 300 must land as
        // 500.
        click("btnSave");
        ASSERT_EQ(e.EditMode, TfrmBaseToolbar::emBrowse) << last();
        EXPECT_TRUE(boxes.empty()) << last();
        EXPECT_EQ(line(ids[0], "SettleSum"), 200);
        EXPECT_EQ(line(ids[1], "SettleSum"), 300);
        EXPECT_EQ(line(ids[1], "TotalSum"), 300) << "the line's total follows its amount";
        EXPECT_EQ(storedTotal(), 500);
        EXPECT_EQ(h.value(QStringLiteral("SettleSum")).toDouble(), 500) << "as the bill shows it";
        EXPECT_EQ(e.edtSettleSum->text().toStdString(), "500.00");

        // 修改: the second line's amount left open.
        click("btnEdit");
        ASSERT_EQ(e.EditMode, TfrmBaseToolbar::emEdit) << last();
        // Making the second line current sends the typing to its cell.
        ASSERT_TRUE(l.locate(QStringLiteral("OrderItemID"), ids[1]));
        ASSERT_TRUE(testsupport::TypeIntoCell(grid, QStringLiteral("SettleSum"), QStringLiteral("350")));
        click("btnSave");
        ASSERT_EQ(e.EditMode, TfrmBaseToolbar::emBrowse) << last();
        EXPECT_EQ(line(ids[1], "SettleSum"), 350);
        EXPECT_EQ(line(ids[1], "TotalSum"), 350);
        EXPECT_EQ(storedTotal(), 550);
        EXPECT_EQ(e.edtSettleSum->text().toStdString(), "550.00");

        // A text that is no amount stops the save.
        click("btnEdit");
        ASSERT_TRUE(l.locate(QStringLiteral("OrderItemID"), ids[1]));
        // "12,34" is refused, while "1,234" below is accepted as 1234.
        ASSERT_TRUE(testsupport::TypeIntoCell(grid, QStringLiteral("SettleSum"), QStringLiteral("12,34")));
        boxes.clear();
        click("btnSave");
        EXPECT_EQ(e.EditMode, TfrmBaseToolbar::emEdit) << "the save stopped";
        EXPECT_EQ(last(), "【金额】请输入数字");
        QLineEdit* cell = testsupport::OpenCell(grid);
        ASSERT_NE(cell, nullptr) << "the cell stays open";
        EXPECT_EQ(cell->text().toStdString(), "12,34");
        // Nothing is written: the stored line and the bill keep 350 and 550.
        EXPECT_EQ(line(ids[1], "SettleSum"), 350);
        EXPECT_EQ(storedTotal(), 550);

        // Selecting all first makes the typed text replace the refused one.
        cell->selectAll();
        QTest::keyClicks(cell, QStringLiteral("1,234"));
        boxes.clear();
        click("btnSave");
        ASSERT_EQ(e.EditMode, TfrmBaseToolbar::emBrowse) << last();
        EXPECT_TRUE(boxes.empty()) << last();
        EXPECT_EQ(line(ids[1], "SettleSum"), 1234) << "a thousands separator as the clerk writes it";
        // 200 + 1234 = 1434, which the header shows with a thousands separator.
        EXPECT_EQ(storedTotal(), 1434);
        EXPECT_EQ(e.edtSettleSum->text().toStdString(), "1,434.00");
        // The editor is hidden before the next kind opens its own.
        e.hide();
    }
}

// 费用管理's amounts are held to the cent: a third decimal typed into a line's 金额 stops 保存 in
// words with nothing written, the cell staying open; an amount that reaches a line from a
// computation is rounded half away from zero to the cent, so the bill's stored amount is the sum of
// its stored lines, as the bill shows it, and the payment is asked and posted for that amount.
TEST_P(ExpenseWindowsTest, AmountsAreHeldToTheCentSoTheBillsAmountIsTheSumOfItsLines) {
    auto w = open<TfrmExpense>();
    TfrmExpense_Edit& e = *w->frmEdit;
    db::ClientDataSet& h = *w->dml->qryClientData;
    db::ClientDataSet& l = *w->dml->qryClientDetail;
    auto& grid = *e.findChild<grid::DBGrid*>(QStringLiteral("grdDetail"));
    const auto click = [&](const char* button) { ExpenseWindowsTest::click(e, button); };
    const auto last = [&] { return lastBox(); };
    const auto lineSum = [&] {
        return Query(tdb->conn(), "SELECT SUM(SettleSum) FROM AccountOrderItem").scalar().toDouble();
    };
    e.show();
    e.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    click("btnNew");

    // The first line's three decimals are refused, then mended to 100.13; the second line is saved
    // as typed.
    const struct {
        const char* subject;
        const char* typed;
        const char* refusal;
        const char* mended;
        double line;
    } typedLines[] = {
        {"水电", "100.125", "【金额】最多两位小数", "100.13", 100.13},
        {"办公", "0.5", "", "", 0.5},
    };
    for (const auto& t : typedLines) {
        SCOPED_TRACE(t.typed);
        click("btnNewRow");
        ASSERT_TRUE(l.isEditing());
        l.setValue(QStringLiteral("Subject"), QString::fromUtf8(t.subject));
        ASSERT_TRUE(
            testsupport::TypeIntoCell(grid, QStringLiteral("SettleSum"), QString::fromLatin1(t.typed)));
        boxes.clear();
        click("btnSave");
        // An empty refusal string marks a line that saves at once.
        if (*t.refusal) {
            EXPECT_EQ(e.EditMode, TfrmBaseToolbar::emNew) << "the save stopped";
            EXPECT_EQ(last(), t.refusal);
            QLineEdit* cell = testsupport::OpenCell(grid);
            ASSERT_NE(cell, nullptr) << "the cell stays open";
            EXPECT_EQ(cell->text().toStdString(), t.typed);
            // A COUNT(*) of 0 means not even the new bill's header was written.
            EXPECT_EQ(stored("COUNT(*)"), "0") << "nothing written";
            cell->selectAll();
            QTest::keyClicks(cell, QString::fromLatin1(t.mended));
            click("btnSave");
        }
        ASSERT_EQ(e.EditMode, TfrmBaseToolbar::emBrowse) << last();
        // Back in edit mode, so the next line joins the same bill.
        click("btnEdit");
    }
    // Amounts a computation gives (a third of 100, a share with a half cent) held as shown.
    for (const double derived : {100.0 / 3, 2.675}) {
        click("btnNewRow");
        l.setValue(QStringLiteral("Subject"), QStringLiteral("水电"));
        // The amount is set on the record rather than typed, so no typed-text check applies, only
        // rounding.
        l.setValue(QStringLiteral("SettleSum"), derived);
        l.post();
    }
    click("btnSave");
    ASSERT_EQ(e.EditMode, TfrmBaseToolbar::emBrowse) << last();
    // 100.13 + 0.5 + 33.33 + 2.68 = 136.64.
    const double sum = 100.13 + 0.5 + 33.33 + 2.68;
    EXPECT_DOUBLE_EQ(lineSum(), sum);
    // The floating sum is rounded to the cent before it is compared with the stored amount.
    EXPECT_EQ(stored("SettleSum").toDouble(), db::RoundCents(sum))
        << "the bill's amount, the sum of its lines";
    EXPECT_DOUBLE_EQ(lineSum(), stored("SettleSum").toDouble());
    EXPECT_EQ(e.edtSettleSum->text().toStdString(), "136.64");
    EXPECT_EQ(h.value(QStringLiteral("SettleSum")).toDouble(), 136.64);

    double asked = 0;
    // The fake pays the whole asked amount in cash and confirms.
    e.AskPayment = [&](qint64, double amount) {
        asked = amount;
        TPaymentInfo p;
        p.PayType1 = QStringLiteral("现金");
        p.PayNumber1 = amount;
        p.Confirmed = true;
        return p;
    };
    // Posting asks for the stored 136.64 and records it as the amount paid.
    e.btnVettingClick();
    EXPECT_EQ(asked, 136.64);
    EXPECT_EQ(stored("OrderState"), "入帐") << last();
    EXPECT_EQ(stored("PayNumberSum").toDouble(), 136.64);
}

// Each test runs once per engine from testsupport::engines, and engineName names the instance.
INSTANTIATE_TEST_SUITE_P(Engines, ExpenseWindowsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
