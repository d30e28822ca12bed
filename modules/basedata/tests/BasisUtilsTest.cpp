// The shared routines of the base-data windows: TryExecSQL, FillColumnLists, the class tree.
#include "BasisUtils.h"

#include "BasisDataFixture.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "TTreePanel.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

using BasisUtilsTest = BasisDataFixture;

TEST_P(BasisUtilsTest, TryExecSqlReportsFailureSilentlyAndKeepsTheTransactionUsable) {
    // A valid insert outside any transaction returns true.
    EXPECT_TRUE(TryExecSQL(QStringLiteral("INSERT INTO Dict (CompID, DictID, SortName, DictContent) "
                                          "VALUES (:C, 1, '产地', :T)"),
                           {{"C", kComp}, {"T", QStringLiteral("德国")}}));
    // An unknown table returns false and shows no message box, as the final check confirms.
    EXPECT_FALSE(TryExecSQL(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)")));
    conn().beginTransaction();
    EXPECT_FALSE(
        TryExecSQL(QStringLiteral("INSERT INTO Dict (CompID, DictID) VALUES (7, 1)"))); // duplicate key
    // The failed statement took only its own savepoint with it.
    EXPECT_TRUE(TryExecSQL(QStringLiteral("INSERT INTO Dict (CompID, DictID, SortName, DictContent) "
                                          "VALUES (7, 2, '产地', '日本')")));
    // The second insert succeeding after the failure in the same transaction shows the transaction
    // is still usable. The commit then keeps that row next to the first one.
    conn().commit();
    EXPECT_EQ(count(QStringLiteral("Dict")), 2);
    EXPECT_TRUE(boxes.empty());
}

TEST_P(BasisUtilsTest, FillColumnListsFromOneAndTwoColumnResults) {
    // Company 8's row must never appear in any of the lists filled below.
    run(QStringLiteral("INSERT INTO Dict (CompID, DictID, SortName, DictContent, OrderNum) VALUES "
                       "(7, 1, '产地', '德国', 1), (7, 2, '产地', '日本', 2), (8, 3, '产地', '别家', 3)"));
    grid::DBGrid grid;
    grid::DBGridColumn* column = grid.columns()->add(QStringLiteral("InvOrigin"));
    const QString two = QStringLiteral(
        "SELECT DictID, DictContent FROM Dict WHERE CompID = :C AND SortName = :S ORDER BY OrderNum");
    const QString one =
        QStringLiteral("SELECT DictContent FROM Dict WHERE CompID = :C AND SortName = :S ORDER BY OrderNum");
    const QVariantMap params{{"C", kComp}, {"S", QStringLiteral("产地")}};
    const QVariantMap none{{"C", kComp}, {"S", QStringLiteral("无")}};
    // Each case gives the expected key and pick lists. One-column results leave the key list
    // empty, and the pick list then carries the added first entry as "0" instead of the caption.
    struct Case {
        const char* what;
        QString sql;
        QVariantMap params;
        bool addFirst;
        QStringList keys;
        QStringList picks;
    };
    // For example, "two columns, first entry" puts key 0 with 全部 ahead of rows 1 德国 and 2 日本,
    // while the empty results give nothing, or just 0 with 全部.
    const std::vector<Case> cases = {
        {"two columns", two, params, false, {"1", "2"}, {"德国", "日本"}},
        {"two columns, first entry", two, params, true, {"0", "1", "2"}, {"全部", "德国", "日本"}},
        {"one column", one, params, false, {}, {"德国", "日本"}},
        {"one column, first entry", one, params, true, {}, {"0", "德国", "日本"}},
        {"empty result", two, none, false, {}, {}},
        {"empty result, first entry", two, none, true, {"0"}, {"全部"}},
    };
    for (const Case& c : cases) {
        // Stale lists are set before every fill to show that each fill replaces them, including
        // with empty lists.
        column->setPickList({QStringLiteral("旧")}, {QStringLiteral("old")});
        FillColumnLists(column, c.sql, c.params, c.addFirst, 0, QStringLiteral("全部"));
        EXPECT_EQ(column->keyList(), c.keys) << c.what;
        EXPECT_EQ(column->pickList(), c.picks) << c.what;
    }
    // After the last case the pick list held 全部. Finding it empty after the throw shows the lists
    // are cleared before the failing query runs.
    EXPECT_THROW(FillColumnLists(column, QStringLiteral("SELECT x FROM NoSuchTable"), {}, false), db::Error);
    EXPECT_TRUE(column->pickList().isEmpty());
}

TEST_P(BasisUtilsTest, ClassTreeRefreshKeepsTheSelectionQuietly) {
    // '油''品' is SQL quoting for the class 油'品, which is stored as disabled.
    run(QStringLiteral("INSERT INTO Dict (CompID, DictID, SortName, DictContent, OrderNum, Disabled) VALUES "
                       "(7, 1, '商品分类', '机油', 1, 'N'), (7, 2, '商品分类', '油''品', 2, 'Y')"));
    TTreePanel panel;
    QStringList reported;
    QObject::connect(&panel, &TTreePanel::classSelected, [&](const QString& c) { reported << c; });
    panel.LoadDictClasses(conn(), kComp, QStringLiteral("商品分类"), QStringLiteral("所有商品分类"));
    ASSERT_EQ(panel.tvTree->topLevelItemCount(), 1);
    EXPECT_EQ(panel.tvTree->topLevelItem(0)->text(0), QStringLiteral("所有商品分类"));
    EXPECT_EQ(panel.tvTree->topLevelItem(0)->childCount(), 2);
    // Loading the tree selects no class, so SelectedClass is empty.
    EXPECT_TRUE(panel.SelectedClass().isEmpty());
    reported.clear();
    // Selecting by a caption that contains a quote finds the class and reports it exactly once.
    ASSERT_TRUE(panel.SelectCaption(QStringLiteral("油'品")));
    EXPECT_EQ(reported, QStringList{QStringLiteral("油'品")});
    EXPECT_TRUE(panel.SelectedClassDisabled());
    // 轮胎 is added behind the panel's back, with OrderNum 0.
    run(QStringLiteral("INSERT INTO Dict (CompID, DictID, SortName, DictContent, OrderNum) VALUES "
                       "(7, 3, '商品分类', '轮胎', 0)"));
    reported.clear();
    panel.RefreshDictClasses(conn(), kComp);
    EXPECT_TRUE(reported.isEmpty()); // the refresh itself re-queries nothing
    // The refresh rebuilds the children and keeps 油'品 selected without emitting classSelected.
    EXPECT_EQ(panel.SelectedClass(), QStringLiteral("油'品"));
    EXPECT_EQ(panel.tvTree->topLevelItem(0)->childCount(), 3);
    // The new-class button stays hidden until a caption is set for it.
    EXPECT_FALSE(panel.btnNewClass->isVisibleTo(&panel));
    panel.SetNewClassCaption(QStringLiteral("新增商品分类"));
    EXPECT_TRUE(panel.btnNewClass->isVisibleTo(&panel));
}

INSTANTIATE_TEST_SUITE_P(Engines, BasisUtilsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
