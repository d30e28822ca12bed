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
#include "MessageRecorder.h"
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
#include <QPushButton>
#include <memory>

using db::Query;

namespace {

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
        exec("INSERT INTO Dept (CompID, DeptID, DeptName, ParentID, IsShop, IsLast, Disabled) VALUES "
             "(1, '01', '总店', '', 'Y', 'Y', 'N'), (1, '02', '分店', '', 'Y', 'Y', 'N'), "
             "(1, '03', '财务部', '', 'N', 'Y', 'N')");
        exec("INSERT INTO Dict (CompID, DictID, SortName, DictContent, OrderNum, Disabled) VALUES "
             "(1, 1, '费用科目', '水电', 1, 'N'), (1, 2, '费用科目', '房租', 2, 'Y'), "
             "(1, 3, '费用科目', '办公', 3, 'N'), (1, 4, '其它收入科目', '废品', 1, 'N')");
    }
    void TearDown() override {
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
    }
    void exec(const char* sql) { Query(tdb->conn(), QString::fromUtf8(sql)).exec(); }

    template <class T> std::unique_ptr<T> open(const QString& params = QStringLiteral("{}")) {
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
        w.frmEdit->btnNewClick();
        db::ClientDataSet& l = *w.dml->qryClientDetail;
        for (const auto& [subject, amount] : lines) {
            l.append();
            l.setValue("Subject", QString::fromUtf8(subject));
            l.setValue("SettleSum", amount);
            l.post();
        }
        w.frmEdit->btnSaveClick();
        ASSERT_FALSE(w.dml->qryClientData->isEditing());
    }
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
    EXPECT_EQ(e.Subjects, QStringList({"办公", "房租", "水电"}))
        << "every subject of the sort, alphabetically";
    EXPECT_EQ(e.cbxDeptID->count(), 3) << "an empty entry and the two shops";
    write(*w, {{"房租", 300}, {"水电", 200}});
    EXPECT_EQ(stored("SettleSum"), "500");
    EXPECT_EQ(w->dml->qryClientData->recordCount(), 1) << "today's bill is listed";

    boxes.clear();
    e.btnCheckoutClick();
    EXPECT_EQ(boxes.back().text, "该单据不是\"入帐\"状态，不允许审核操作！");

    std::vector<std::pair<qint64, double>> asked;
    bool confirm = false;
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
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_DOUBLE_EQ(asked.back().second, 500);
    EXPECT_EQ(asked.back().first, w->dml->qryClientData->value("OrderID").toLongLong());
    ASSERT_EQ(boxes.size(), 1u) << "only the question";
    EXPECT_EQ(boxes[0].text, "是否确定\"入帐\"?");
    EXPECT_EQ(stored("OrderState"), "入帐");
    EXPECT_EQ(stored("PayNumberSum"), "500");
    EXPECT_EQ(w->dml->qryClientData->value("OrderState").toString(), "入帐");

    e.btnVettingClick();
    EXPECT_EQ(boxes.back().text, "该单据不是\"在制\"状态，不允许入帐操作！");
    w->btnEditClick();
    EXPECT_EQ(boxes.back().text, "该单据不是\"在制\"状态，不允许编辑！");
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
    EXPECT_TRUE(stored("OrderNumber").startsWith("FY-"));
    auto expense = open<TfrmExpense>();
    EXPECT_EQ(expense->dml->qryClientData->recordCount(), 0) << "other income shares FY- but not the list";
    auto other = open<TfrmOtherExpenses>();
    EXPECT_EQ(other->windowTitle(), "其它支出");
    EXPECT_EQ(other->dml->qryClientData->recordCount(), 0);
    boxes.clear();
    income->frmEdit->btnNewClick();
    income->frmEdit->btnSaveClick(); // a bill without lines saves; posting it is refused
    income->frmEdit->btnVettingClick();
    EXPECT_EQ(boxes.back().text, "不能执行空单操作！");
}

TEST_P(ExpenseWindowsTest, ANonManagerSeesAndPicksOnlyTheShopOfTheirEmployeeRecord) {
    exec("INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_RZBM) VALUES (1, 'P01', '张三', '02')");
    exec(
        "INSERT INTO AccountOrder (CompID, OrderID, OrderNumber, OrderDate, DeptID, OrderState, AccountType) "
        "VALUES (1, 1, 'FY-1', CURRENT_TIMESTAMP, '01', '在制', '费用支出'), "
        "(1, 2, 'FY-2', CURRENT_TIMESTAMP, '02', '在制', '费用支出')");
    shell.values.insert("USERISMANAGER", "N");
    auto w = open<TfrmExpense>(QStringLiteral(R"({"OrderDate":"今年"})"));
    EXPECT_EQ(w->VisibleShops, QStringList({"02"}));
    ASSERT_EQ(w->dml->qryClientData->recordCount(), 1);
    EXPECT_EQ(w->dml->qryClientData->value("DeptID").toString(), "02");
    EXPECT_EQ(w->frmEdit->cbxDeptID->count(), 2) << "an empty entry and the own shop";

    // Opened from the business overview with chosen shops.
    shell.values.insert("USERISMANAGER", "Y");
    auto chosen = open<TfrmExpense>(
        QStringLiteral(R"({"OrderDate":"本月","DeptID":"01","DeptName":"总店","DeptHint":"总店"})"));
    ASSERT_EQ(chosen->dml->qryClientData->recordCount(), 1);
    EXPECT_EQ(chosen->dml->qryClientData->value("DeptID").toString(), "01");
    EXPECT_EQ(chosen->pnlDepts->toolTip(), "总店");
}

INSTANTIATE_TEST_SUITE_P(Engines, ExpenseWindowsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
