#include "ClientDataSet.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DateBox.h"
#include "MessageBoxes.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "TdlgGridColumnSet.h"
#include "TdlgQueryCondition.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <set>

using db::Engine;
using db::FieldType;
using db::Query;

namespace {

// A list grid over an in-memory data set shaped like the table QdItem of a test database, and the
// query dialog loaded from it the way a list window loads it. Message boxes are recorded and
// answered from a list (yes when it is empty).
class QueryConditionDialogTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        Query(conn(), QStringLiteral("CREATE TABLE QdItem (ID integer PRIMARY KEY, Name varchar(40), "
                                     "Amount numeric(12,2), Born %1, Flag varchar(1), Kind integer, Secret "
                                     "varchar(20), Hidden varchar(20))")
                          .arg(conn().dialect().dateTimeType()))
            .exec();
        Query(conn(), "INSERT INTO QdItem (ID, Name, Amount, Born, Flag, Kind) VALUES "
                      "(1, 'O''Brien', 10, :B1, 'Y', 1), (2, '50% off', 20, :B2, 'N', 2), "
                      "(3, 'plain', 30, :B3, 'N', 1)")
            .bind("B1", QDateTime(QDate(2024, 1, 31), QTime(9, 0)))
            .bind("B2", QDateTime(QDate(2024, 2, 1), QTime(0, 0)))
            .bind("B3", QDateTime(QDate(2024, 1, 30), QTime(0, 0)))
            .exec();

        data.setFieldDefs(
            {{.name = "ID", .type = FieldType::Integer},
             {.name = "Name", .type = FieldType::String, .size = 40, .displayLabel = "名称"},
             {.name = "Amount", .type = FieldType::Float, .displayLabel = "金额"},
             {.name = "Born", .type = FieldType::DateTime, .displayLabel = "日期"},
             {.name = "Flag", .type = FieldType::String, .size = 1, .displayLabel = "启用"},
             {.name = "Kind", .type = FieldType::Integer, .displayLabel = "类别"},
             {.name = "Secret", .type = FieldType::String, .size = 20, .displayLabel = "内部"},
             {.name = "Hidden", .type = FieldType::String, .size = 20, .displayLabel = "隐藏"}});
        data.createDataSet();
        source.setDataSet(&data);
        grid.setDataSource(&source);
        grid::DBGridColumns* columns = grid.columns();
        columns->clear();
        columns->add("ID")->setTag(-1);
        for (const char* name : {"Name", "Amount", "Born", "Flag", "Kind", "Secret", "Hidden"})
            columns->add(QString::fromLatin1(name));
        columns->find("Flag")->setCheckBoxes(true);
        columns->find("Kind")->setPickList({"甲", "乙"}, {"1", "2"});
        columns->find("Hidden")->setVisible(false);

        dlg = std::make_unique<TdlgQueryCondition>();
        dlg->OnQueryField = [](QString& name, QString&, bool& include, bool&, FieldType&) {
            if (name == "Name")
                name = "QdItem.Name";
            if (name == "Secret")
                include = false;
        };
        dlg->SetDialect(conn().dialect());
        dlg->LoadFields(&grid);
        dlg->show();
        QApplication::processEvents();
    }
    void TearDown() override { dlg.reset(); }
    db::Connection& conn() { return tdb->conn(); }

    void chooseField(const QString& caption) {
        dlg->cbxFieldName->setCurrentIndex(dlg->cbxFieldName->findText(caption));
    }
    void chooseCompare(const QString& text) {
        const int i = dlg->cbxCompare->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        dlg->cbxCompare->setCurrentIndex(i);
    }
    void add(const QString& caption, const QString& compare, const QString& value = {},
             const QString& to = {}) {
        chooseField(caption);
        chooseCompare(compare);
        if (dlg->edtSearchValue->isVisibleTo(dlg.get()))
            dlg->edtSearchValue->setText(value);
        if (dlg->edtSearchValueFrom->isVisibleTo(dlg.get())) {
            dlg->edtSearchValueFrom->setText(value);
            dlg->edtSearchValueTo->setText(to);
        }
        if (dlg->datSearchValueFrom->isVisibleTo(dlg.get()))
            dlg->datSearchValueFrom->setDate(QDate::fromString(value, "yyyy-MM-dd"));
        if (dlg->datSearchValueTo->isVisibleTo(dlg.get()))
            dlg->datSearchValueTo->setDate(QDate::fromString(to, "yyyy-MM-dd"));
        if (dlg->cbxSearchValue->isVisibleTo(dlg.get()))
            dlg->cbxSearchValue->setCurrentIndex(dlg->cbxSearchValue->findText(value));
        dlg->btnAdd->click();
    }
    QString cell(int row, int column) const { return dlg->grdConditions->item(row - 1, column)->text(); }
    std::set<int> select() {
        const QueryCondition c = dlg->GetQueryCondition();
        Query q(conn(),
                "SELECT ID FROM QdItem" + (c.IsEmpty() ? QString() : " WHERE " + c.Text()) + " ORDER BY ID");
        c.BindTo(q);
        q.exec();
        std::set<int> ids;
        while (q.next())
            ids.insert(q.value(0).toInt());
        return ids;
    }
    QStringList visibleInputs() const {
        QStringList out;
        for (QWidget* w : std::initializer_list<QWidget*>{
                 dlg->edtSearchValue, dlg->edtSearchValueFrom, dlg->edtSearchValueTo, dlg->datSearchValueFrom,
                 dlg->datSearchValueTo, dlg->cbxSearchValue, dlg->lblFromTo})
            if (w->isVisibleTo(dlg.get()))
                out << w->objectName();
        return out;
    }
    static QStringList items(const QComboBox* combo) {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    db::ClientDataSet data;
    db::DataSource source;
    grid::DBGrid grid;
    std::unique_ptr<TdlgQueryCondition> dlg;
    MessageRecorder shown;
};

TEST_P(QueryConditionDialogTest, OffersTheVisibleQueryableColumnsWithTheComparisonsOfTheirType) {
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("全字段组合查询"));
    // ID has tag -1, Secret is dropped by the hook, Hidden is not shown.
    EXPECT_EQ(items(dlg->cbxFieldName), QStringList({"名称", "金额", "日期", "启用", "类别"}));
    EXPECT_EQ(dlg->FieldAt(0).FieldName, QStringLiteral("QdItem.Name"));
    const struct {
        const char* field;
        const char* list;
        const char* preselected;
        QStringList inputs;
    } cases[] = {
        {"名称",
         "等于,大于,不小于,介于,含有,匹配,空,不等于,小于,不大于,不介于,不含,不匹配,不空",
         "含有",
         {"edtSearchValue"}},
        {"金额", "等于,大于,不小于,介于,不等于,小于,不大于,不介于", "等于", {"edtSearchValue"}},
        {"日期", "等于,大于,不小于,介于,空,不等于,小于,不大于,不介于,不空", "等于", {"datSearchValueFrom"}},
        {"启用", "等于,空,不等于,不空", "等于", {"cbxSearchValue"}},
        {"类别", "等于,大于,不小于,介于,不等于,小于,不大于,不介于", "等于", {"cbxSearchValue"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        chooseField(QString::fromUtf8(c.field));
        EXPECT_EQ(items(dlg->cbxCompare), QString::fromUtf8(c.list).split(','));
        EXPECT_EQ(dlg->cbxCompare->currentText(), QString::fromUtf8(c.preselected));
        EXPECT_EQ(visibleInputs(), c.inputs);
    }
    chooseField("启用");
    EXPECT_EQ(items(dlg->cbxSearchValue), QStringList({"是", "否"}));
    EXPECT_EQ(dlg->cbxSearchValue->itemData(0).toString(), QStringLiteral("Y"));
    chooseField("类别");
    EXPECT_EQ(items(dlg->cbxSearchValue), QStringList({"甲", "乙"}));
    chooseCompare("介于");
    EXPECT_EQ(visibleInputs(), QStringList({"edtSearchValueFrom", "edtSearchValueTo", "lblFromTo"}));
    chooseField("日期");
    chooseCompare("不介于");
    EXPECT_EQ(visibleInputs(), QStringList({"datSearchValueFrom", "datSearchValueTo", "lblFromTo"}));
    chooseCompare("空");
    EXPECT_TRUE(visibleInputs().isEmpty());

    // The list's value hook supplies a key list's values when it fills them.
    dlg->OnQueryFieldValues = [](const QString& name, QStringList& values, QStringList& texts) {
        if (name == "Kind") {
            values << "2";
            texts << "乙类";
        }
    };
    chooseField("类别");
    EXPECT_EQ(items(dlg->cbxSearchValue), QStringList({"乙类"}));
}

// The condition list's columns share the list's width in their proportions, so that none is cut
// to "…" however the dialog is sized.
TEST_P(QueryConditionDialogTest, ConditionColumnsFillTheListInProportion) {
    auto* list = dlg->findChild<QTableWidget*>("grdConditions");
    for (const QSize size : {dlg->size(), QSize(900, 500)}) {
        dlg->resize(size);
        QApplication::processEvents();
        const int width = list->viewport()->width();
        ASSERT_GT(width, 300);
        int used = 0;
        for (int c = 0; c < list->columnCount(); ++c)
            if (!list->isColumnHidden(c))
                used += list->columnWidth(c);
        EXPECT_EQ(used, width);
        EXPECT_NEAR(list->columnWidth(1), 142 * width / 593, 2) << "字段";
        EXPECT_GE(list->columnWidth(0), list->fontMetrics().horizontalAdvance(QStringLiteral("连接符")));
    }
}

TEST_P(QueryConditionDialogTest, RowsAddedAndConfirmedYieldTheBoundCondition) {
    add("名称", "含有", "%");
    add("日期", "等于", "2024-01-31");
    EXPECT_EQ(dlg->ConditionCount(), 2);
    EXPECT_EQ(dlg->CurrentRow(), 3);
    EXPECT_EQ(cell(1, 0), QString());
    EXPECT_EQ(cell(2, 0), QStringLiteral("并且"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("名称"));
    EXPECT_EQ(cell(2, 2), QStringLiteral("等于"));
    EXPECT_EQ(cell(2, 3), QStringLiteral("2024-01-31"));
    EXPECT_EQ(select(), std::set<int>{});

    // A double click on the connector of row 2 makes it "或".
    dlg->grdConditionsDblClick(1, 0);
    EXPECT_EQ(cell(2, 0), QStringLiteral("或"));
    EXPECT_EQ(select(), (std::set<int>{1, 2}));
    const QString where = dlg->GetWhereText();
    EXPECT_TRUE(where.startsWith("(QdItem.Name ")) << where.toStdString();
    EXPECT_TRUE(where.endsWith(" or (Born >= :QC_2 and Born < :QC_3))")) << where.toStdString();

    dlg->btnOK->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FALSE(dlg->isVisible());
    // Hidden, not gone: the conditions stay for the next query.
    EXPECT_EQ(dlg->ConditionCount(), 2);

    add("金额", "介于", "15", "30");
    add("启用", "等于", "否");
    EXPECT_EQ(cell(4, 3), QStringLiteral("N"));
    // SQL's and binds first: Name has %, or (31 January and 15 <= Amount <= 30 and not enabled).
    EXPECT_EQ(select(), (std::set<int>{2}));
    dlg->btnCancel->click();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_EQ(dlg->ConditionCount(), 4);
}

// A field the list window maps to an expression of its statement is offered and queried through it;
// a field a hook turns into any other expression is not offered.
TEST_P(QueryConditionDialogTest, OffersMappedExpressionsAndNoOtherExpression) {
    TdlgQueryCondition mapped;
    mapped.SetDialect(conn().dialect());
    mapped.OnQueryField = [](QString& name, QString&, bool&, bool&, FieldType&) {
        if (name == "Name")
            name = "Name || 'x'"; // no expression of the window's map
    };
    mapped.FieldSql = std::make_shared<const QueryFieldMap>(
        QueryFieldMap{{"Amount", QStringLiteral("COALESCE(Amount, 0) * Kind")}});
    mapped.LoadFields(&grid);
    EXPECT_EQ(items(mapped.cbxFieldName), QStringList({"金额", "日期", "启用", "类别", "内部"}));
    EXPECT_EQ(mapped.FieldAt(0).FieldName, QStringLiteral("COALESCE(Amount, 0) * Kind"));
    mapped.cbxFieldName->setCurrentIndex(0);
    mapped.cbxFieldNameChange();
    mapped.cbxCompare->setCurrentIndex(mapped.cbxCompare->findText(QStringLiteral("大于")));
    mapped.cbxCompareChange();
    mapped.edtSearchValue->setText(QStringLiteral("25"));
    mapped.btnAddClick();
    ASSERT_EQ(mapped.ConditionCount(), 1);
    // Amount × Kind: 10, 40, 30.
    const QueryCondition c = mapped.GetQueryCondition();
    Query q(conn(), "SELECT ID FROM QdItem WHERE " + c.Text() + " ORDER BY ID");
    c.BindTo(q);
    q.exec();
    std::set<int> ids;
    while (q.next())
        ids.insert(q.value(0).toInt());
    EXPECT_EQ(ids, (std::set<int>{2, 3}));
}

TEST_P(QueryConditionDialogTest, HostileTextsAreValuesNotSql) {
    add("名称", "等于", "x'; DROP TABLE QdItem; --");
    EXPECT_EQ(select(), std::set<int>{});
    dlg->btnDeleteAllClick();
    add("名称", "含有", "O'B");
    EXPECT_EQ(select(), std::set<int>{1});
    dlg->btnDeleteAllClick();
    add("名称", "不含", "' or '1'='1");
    EXPECT_EQ(select(), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM QdItem").scalar().toInt(), 3);
}

TEST_P(QueryConditionDialogTest, AConditionAddedBelowAnEmptyRowClosesTheGap) {
    add("金额", "大于", "15");
    dlg->SetCurrentRow(5);
    add("名称", "含有", "o");
    EXPECT_EQ(dlg->ConditionCount(), 2);
    EXPECT_NE(dlg->RowPredicate(2), nullptr);
    EXPECT_EQ(dlg->RowPredicate(5), nullptr);
    EXPECT_EQ(cell(2, 1), QStringLiteral("名称"));
    EXPECT_EQ(cell(5, 1), QString());
    EXPECT_EQ(select(), std::set<int>{2});

    // Deleting row 1 lets row 2 lead; its connector goes with the row it joined.
    dlg->grdConditionsDblClick(1, 0);
    dlg->SetCurrentRow(1);
    dlg->btnDeleteClick();
    EXPECT_EQ(dlg->ConditionCount(), 1);
    EXPECT_EQ(cell(1, 0), QString());
    EXPECT_FALSE(dlg->GetWhereText().contains(" or ")) << dlg->GetWhereText().toStdString();
    EXPECT_EQ(select(), (std::set<int>{1, 2}));
    // A double click on row 1's connector does nothing.
    dlg->grdConditionsDblClick(0, 0);
    EXPECT_EQ(cell(1, 0), QString());

    dlg->SetCurrentRow(1);
    dlg->btnDeleteClick();
    EXPECT_EQ(dlg->GetWhereText(), QString());
    dlg->btnViewResultClick();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, QStringLiteral("()"));
}

TEST_P(QueryConditionDialogTest, InvalidValuesAreRefusedAndOverwritingAnotherFieldAsks) {
    add("金额", "等于", "12abc");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.back().text, QStringLiteral("比较值不是有效数值，请检查并重新输入！"));
    chooseField("日期");
    chooseCompare("等于");
    dlg->btnAdd->click(); // the date input is cleared
    EXPECT_EQ(shown.back().text, QStringLiteral("日期不合法，请重新选择!"));
    EXPECT_EQ(dlg->ConditionCount(), 0);

    add("名称", "含有", "a");
    dlg->SetCurrentRow(1);
    shown.answers = {false};
    add("金额", "等于", "10");
    EXPECT_EQ(shown.back().text,
              QStringLiteral("当前设置条件与列表中选中条件字段名不同，是否覆盖列表中选中条件？"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("名称"));
    dlg->SetCurrentRow(1);
    add("金额", "等于", "10");
    EXPECT_EQ(cell(1, 1), QStringLiteral("金额"));
    EXPECT_EQ(select(), std::set<int>{1});
    // Row 50 is overwritten in place when the list is full.
    for (int i = 2; i <= TdlgQueryCondition::MaxConditions + 1; ++i)
        add("金额", "不小于", "0");
    EXPECT_EQ(dlg->ConditionCount(), TdlgQueryCondition::MaxConditions);
    EXPECT_EQ(dlg->CurrentRow(), TdlgQueryCondition::MaxConditions);
}

TEST_P(QueryConditionDialogTest, AClickedRowIsLoadedBackIntoTheInputs) {
    add("金额", "介于", "5", "25");
    add("日期", "不大于", "2024-01-31");
    add("类别", "等于", "乙");
    EXPECT_EQ(select(), std::set<int>{});

    dlg->SetCurrentRow(1);
    dlg->grdConditionsClick();
    EXPECT_EQ(dlg->cbxFieldName->currentText(), QStringLiteral("金额"));
    EXPECT_EQ(dlg->cbxCompare->currentText(), QStringLiteral("介于"));
    EXPECT_EQ(dlg->edtSearchValueFrom->text(), QStringLiteral("5"));
    EXPECT_EQ(dlg->edtSearchValueTo->text(), QStringLiteral("25"));
    dlg->SetCurrentRow(2);
    dlg->grdConditionsClick();
    EXPECT_EQ(dlg->cbxCompare->currentText(), QStringLiteral("不大于"));
    EXPECT_EQ(dlg->datSearchValueFrom->date(), QDate(2024, 1, 31));
    dlg->SetCurrentRow(3);
    dlg->grdConditionsClick();
    EXPECT_EQ(dlg->cbxSearchValue->currentText(), QStringLiteral("乙"));

    // Changing the loaded row and adding replaces it.
    dlg->cbxSearchValue->setCurrentIndex(dlg->cbxSearchValue->findText("甲"));
    dlg->btnAdd->click();
    EXPECT_EQ(dlg->ConditionCount(), 3);
    EXPECT_EQ(select(), std::set<int>{1});
}

// A field is called what its column's title says, also where the window titled the column otherwise
// than the field's label, and a report's fields, which have no labels, never by their column names:
// in the field list, the condition list's "字段" and "查看条件", and as the column chooser's design
// title; an action column is no field of the query dialog.
TEST(QueryConditionDialogCaptions, AFieldIsCalledWhatItsColumnShows) {
    const struct {
        const char* field;
        const char* label;
        const char* title;
        const char* caption;
    } cases[] = {
        {"Name", "名称", "商品名称", "商品名称"}, // the window's title, not the label
        {"QCSL", "", "期初数量", "期初数量"},
        {"PayMoney", "", "办卡|实收金额", "办卡实收金额"}, // every level of the title
        {"Code", "", "", "Code"},                          // the grid shows the name too
    };
    db::ClientDataSet data;
    QVector<db::FieldDef> defs;
    for (const auto& c : cases)
        defs.append({.name = c.field, .type = FieldType::Float, .displayLabel = QString::fromUtf8(c.label)});
    data.setFieldDefs(defs);
    data.createDataSet();
    db::DataSource source;
    source.setDataSet(&data);
    grid::DBGrid grid;
    grid.setDataSource(&source);
    grid.columns()->clear();
    for (const auto& c : cases)
        grid.columns()->add(QString::fromLatin1(c.field), QString::fromUtf8(c.title));
    // An action column names a command on its row ("停用"), not a field to compare.
    grid.columns()->add("Name", " ")->setAction(true);

    TdlgGridColumnSet chooser;
    chooser.LoadColumns(&grid);
    for (int row = 1; row <= int(std::size(cases)); ++row) {
        SCOPED_TRACE(cases[row - 1].field);
        EXPECT_EQ(chooser.Node(row)->DesignTitle, QString::fromUtf8(cases[row - 1].caption)) << "设计标题";
    }

    MessageRecorder shown;
    TdlgQueryCondition dlg;
    dlg.LoadFields(&grid);
    ASSERT_EQ(dlg.FieldCount(), int(std::size(cases)));
    for (int i = 0; i < dlg.FieldCount(); ++i) {
        SCOPED_TRACE(cases[i].field);
        EXPECT_EQ(dlg.FieldAt(i).FieldName, QString::fromLatin1(cases[i].field));
        EXPECT_EQ(dlg.FieldAt(i).Caption, QString::fromUtf8(cases[i].caption));
        EXPECT_EQ(dlg.cbxFieldName->itemText(i), QString::fromUtf8(cases[i].caption));
    }

    dlg.cbxFieldName->setCurrentIndex(1);
    dlg.edtSearchValue->setText("5");
    dlg.btnAdd->click();
    dlg.cbxFieldName->setCurrentIndex(2);
    dlg.edtSearchValue->setText("100");
    dlg.btnAdd->click();
    ASSERT_EQ(dlg.ConditionCount(), 2);
    EXPECT_EQ(dlg.grdConditions->item(0, 1)->text(), QStringLiteral("期初数量"));
    EXPECT_EQ(dlg.grdConditions->item(1, 1)->text(), QStringLiteral("办卡实收金额"));
    EXPECT_EQ(dlg.grdConditions->item(0, 4)->text(), QStringLiteral("QCSL = 5")) << "the predicate";
    EXPECT_EQ(dlg.grdConditions->item(0, 5)->text(), QStringLiteral("期初数量 = 5")) << "as shown";
    EXPECT_EQ(dlg.GetWhereText(), QStringLiteral("(QCSL = :QC_1 and PayMoney = :QC_2)"));
    dlg.btnViewResultClick();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, QStringLiteral("(期初数量 = 5 and 办卡实收金额 = 100)"));
}

// Types a text key by key, as a keyboard or an input method hands it over (also beyond ASCII).
void typeKeys(QWidget* w, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A date condition's value typed into the date boxes: in the shown form or as eight digits, over an
// empty box or one that holds a date; a text that is no date is refused in words and adds nothing.
TEST_P(QueryConditionDialogTest, TypedDatesBecomeConditionsAndOthersAreRefused) {
    const struct {
        const char* from;
        const char* to;
        const char* refused; // the text named by the refusal, "" when the dates are taken
        std::set<int> ids;
    } cases[] = {
        {"2024-01-31", "20240229", "", {}},
        {"20240101", "2024-01-31", "", {}},
        {"2024-01-31", "2024-13-01", "2024-13-01", {}},
        {"1月31日", "20240229", "1月31日", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        dlg->btnDeleteAllClick();
        chooseField(QStringLiteral("日期"));
        chooseCompare(QStringLiteral("介于"));
        dlg->datSearchValueFrom->setDate(QDate(2023, 5, 6)); // typing replaces a date already there
        for (auto [box, text] :
             {std::pair{dlg->datSearchValueFrom, c.from}, std::pair{dlg->datSearchValueTo, c.to}}) {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            typeKeys(box, QString::fromUtf8(text));
        }
        shown.clear();
        dlg->btnAdd->click();
        if (*c.refused) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_TRUE(shown.back().text.contains(QString::fromUtf8(c.refused)))
                << shown.back().text.toStdString();
            EXPECT_EQ(dlg->ConditionCount(), 0);
            continue;
        }
        EXPECT_TRUE(shown.empty());
        ASSERT_EQ(dlg->ConditionCount(), 1);
        EXPECT_TRUE(cell(1, 3).contains(
            QDate::fromString(QString::fromUtf8(c.from).remove('-'), "yyyyMMdd").toString("yyyy-MM-dd")))
            << cell(1, 3).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, QueryConditionDialogTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
