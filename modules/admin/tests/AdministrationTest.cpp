// The shop list.
#include "StewardModuleFixture.h"
#include "TdmlDept_D.h"
#include "TfrmDept.h"

namespace {

using DeptListTest = StewardModuleFixture;

TEST_P(DeptListTest, TheTreeListsChildrenAndTheLinkDisablesAndEnables) {
    // Seeds a depot and a leaf shop D0101 under D01. Its Disabled is NULL, which the link must
    // treat as disabled.
    run("INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (7, 3, '总店前台')");
    run("INSERT INTO Dept (CompID, DeptID, DeptName, ParentID, IsShop, IsLast, Disabled, DepotID) VALUES "
        "(7, 'D0101', '总店前台', 'D01', 'N', 'Y', NULL, 3)");
    auto* list = openOwn<TfrmDept>(10002);
    ASSERT_NE(list, nullptr);
    db::ClientDataSet& ds = *list->dml->qryClientData;
    // The first load lists three rows, with the seeded shop among them.
    EXPECT_EQ(ds.recordCount(), 3);
    // Setting CurrentParentID before Query(0) narrows the list to D01's children, so only D0101 is
    // left.
    list->dml->CurrentParentID = QStringLiteral("D01");
    list->Query(0);
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.value(QStringLiteral("DeptName")).toString(), QStringLiteral("总店前台"));
    // An empty state reads as disabled: the link offers to enable it again.
    list->grdEditCellClick();
    EXPECT_EQ(lastBox(), QStringLiteral("是否重新启用门店【总店前台】？"));
    EXPECT_EQ(
        value(QStringLiteral("SELECT Disabled FROM Dept WHERE CompID = 7 AND DeptID = 'D0101'")).toString(),
        QStringLiteral("N"));
    // The second click reverses the first: the shop is now enabled, so the link offers to disable
    // it.
    list->grdEditCellClick();
    EXPECT_EQ(lastBox(), QStringLiteral("是否停用门店【总店前台】？"));
    const QDateTime stamp =
        value(QStringLiteral("SELECT DisabledTime FROM Dept WHERE CompID = 7 AND DeptID = 'D0101'"))
            .toDateTime();
    // The disable stamp holds the date only, so its time of day reads as midnight.
    EXPECT_EQ(stamp.time(), QTime(0, 0));
    // A third click enables the shop again and clears DisabledTime back to NULL.
    list->grdEditCellClick();
    EXPECT_TRUE(value(QStringLiteral("SELECT DisabledTime FROM Dept WHERE CompID = 7 AND DeptID = 'D0101'"))
                    .isNull());
}

INSTANTIATE_TEST_SUITE_P(Engines, DeptListTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
