/*
 * Checks the dictionary and department helpers on each engine against the full schema. It covers
 * dictionary trees and combos for one company and sort, and department, depot and employee
 * lookups. It also covers the shop found by walking up department parents, the department tree
 * view and the shop-list SQL. Rows of any company are written through admin(), and company 1 is
 * mostly read through conn() with others through connFor or admin(). Each test thereby also checks
 * that other companies' rows stay out.
 */
#include "Connection.h"
#include "DataFillers.h"
#include "DeptUtils.h"
#include "DictUtils.h"
#include "Query.h"
#include "ReferredRows.h"
#include "TDeptTreeView.h"
#include "TestDatabase.h"

#include <QComboBox>
#include <QTreeWidget>

using db::Engine;
using db::Query;

namespace {

class DictDeptUtilsTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
    }
    db::Connection& conn() { return tdb->conn(); }
    // The owner: rows of other companies, set up or checked.
    db::Connection& admin() { return tdb->admin(); }

    // Adds a dictionary entry of one sort; order and Disabled may be null, which the tree and
    // combo tests rely on.
    void dict(int comp, qint64 id, const QString& sort, const QString& content, const QVariant& order,
              const QVariant& disabled = QStringLiteral("N"), double value = 0) {
        Query(tdb->admin(),
              "INSERT INTO Dict (CompID, DictID, SortName, DictContent, DictValue, OrderNum, Disabled) "
              "VALUES (:C, :ID, :S, :T, :V, :O, :D)")
            .bind("C", comp)
            .bind("ID", id)
            .bind("S", sort)
            .bind("T", content)
            .bind("V", value)
            .bind("O", order)
            .bind("D", disabled)
            .exec();
    }
    // Adds a department with IsLast Y; a given depot is first ensured in Depot for the same
    // company, named after the department.
    void dept(int comp, const QString& id, const QString& name, const QVariant& parent, const QString& isShop,
              const QVariant& disabled = QStringLiteral("N"), const QVariant& depot = QVariant()) {
        if (!depot.isNull())
            testsupport::ensureRow(tdb->admin(), "Depot", {"DepotID"},
                                   {{"CompID", comp}, {"DepotID", depot}, {"DepotName", name + "仓库"}});
        Query(tdb->admin(),
              "INSERT INTO Dept (CompID, DeptID, DeptName, ParentID, IsShop, IsLast, Disabled, DepotID) "
              "VALUES (:C, :ID, :N, :P, :S, 'Y', :D, :Depot)")
            .bind("C", comp)
            .bind("ID", id)
            .bind("N", name)
            .bind("P", parent)
            .bind("S", isShop)
            .bind("D", disabled)
            .bind("Depot", depot)
            .exec();
    }
    // Hangs a department under another once both are there (a cycle among them too).
    void reparent(int comp, const QString& id, const QString& parent) {
        Query(tdb->admin(), "UPDATE Dept SET ParentID = :P WHERE CompID = :C AND DeptID = :ID")
            .bind("C", comp)
            .bind("ID", id)
            .bind("P", parent)
            .exec();
    }
    // Adds an employee; the department and manager flag may be null to reach the lookups' empty
    // cases.
    void person(int comp, const QString& id, const QVariant& dept, const QVariant& manager) {
        Query(tdb->admin(),
              "INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_RZBM, PERSON_ISMANAGER) "
              "VALUES (:C, :ID, :N, :D, :M)")
            .bind("C", comp)
            .bind("ID", id)
            .bind("N", "张三")
            .bind("D", dept)
            .bind("M", manager)
            .exec();
    }
    // Lists each item as text=data, e.g. 白=白, with a blank leading item showing as =.
    static QStringList items(const QComboBox& combo) {
        QStringList out;
        for (int i = 0; i < combo.count(); ++i)
            out << combo.itemText(i) + "=" + combo.itemData(i).toString();
        return out;
    }
    // Two sorts of company 1, one of them also held by company 2 with other texts.
    void seedColours() {
        dict(1, 1, "车辆颜色", "白", 2);
        dict(1, 2, "车辆颜色", "黑", 1);
        dict(1, 3, "车辆颜色", "灰", 3, "Y");
        dict(1, 4, "车辆颜色", "红", QVariant()); // no order number: first
        dict(1, 5, "车辆颜色", "银", 4, QVariant());
        dict(1, 6, "客户来源", "朋友介绍", 1);
        dict(2, 1, "车辆颜色", "别家的蓝", 0);
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
};

// One expanded, current root whose data is the caption with -1 value and order; under it the
// company's entries of the sort, disabled too, by OrderNum with null first: 红 (null), 黑 1, 白 2, 灰
// 3 (Y), 银 4 (null Disabled read as empty). Freeing drops the data, not the nodes.
TEST_P(DictDeptUtilsTest, DictTreeHoldsTheCompanysEntriesOfTheSortUnderTheRoot) {
    seedColours();
    QTreeWidget tree;
    LoadDictTree(&tree, conn(), 1, "车辆颜色", "所有颜色");

    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree.topLevelItem(0);
    EXPECT_EQ(root->text(0), "所有颜色");
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(tree.currentItem(), root);
    const auto rootData = DictDataOf(root);
    ASSERT_TRUE(rootData);
    EXPECT_EQ(rootData->DictContent, "所有颜色");
    EXPECT_EQ(rootData->Disabled, "N");
    EXPECT_EQ(rootData->DictValue, -1);
    EXPECT_EQ(rootData->OrderNum, -1);

    QStringList children;
    for (int i = 0; i < root->childCount(); ++i) {
        const auto d = DictDataOf(root->child(i));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->DictContent, root->child(i)->text(0));
        children << d->DictContent + "/" + d->Disabled;
    }
    // Disabled entries are shown in trees; another company's entries never.
    EXPECT_EQ(children, (QStringList{"红/N", "黑/N", "白/N", "灰/Y", "银/"}));

    FreeDictTree(&tree);
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 5) << "freeing keeps the nodes";
    EXPECT_FALSE(DictDataOf(root));
    EXPECT_FALSE(DictDataOf(root->child(0)));
    EXPECT_FALSE(DictDataOf(nullptr));
}

TEST_P(DictDeptUtilsTest, DictTreeOfASortWithoutEntriesIsTheRootAlone) {
    seedColours();
    // An unknown sort, one with a quote and OR clause, and a lone % all find no entries, so
    // neither quoting nor a wildcard widens the match.
    for (const QString sort : {"车型级别", "车辆颜色' OR '1'='1", "%"}) {
        SCOPED_TRACE(sort.toStdString());
        QTreeWidget tree;
        LoadDictTree(&tree, conn(), 1, sort, "根");
        ASSERT_EQ(tree.topLevelItemCount(), 1);
        EXPECT_EQ(tree.topLevelItem(0)->childCount(), 0);
        EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
        EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));
    }
}

// Each fill replaces the stale item with a blank one and then the entries in order, text and data
// alike; disabled 灰 appears only when asked, and companies 2 and 3 see only their own rows.
TEST_P(DictDeptUtilsTest, DictCombosStartBlankAndLeaveDisabledEntriesOutUnlessAsked) {
    seedColours();
    struct Case {
        int comp;
        bool includeDisabled;
        QStringList items;
    };
    const std::vector<Case> cases = {
        {1, false, {"=", "红=红", "黑=黑", "白=白", "银=银"}},
        {1, true, {"=", "红=红", "黑=黑", "白=白", "灰=灰", "银=银"}},
        {2, true, {"=", "别家的蓝=别家的蓝"}},
        {3, true, {"="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.comp << " " << c.includeDisabled);
        QComboBox combo;
        combo.addItem("stale");
        FillDictCombo(&combo, tdb->connFor(c.comp), c.comp, "车辆颜色", c.includeDisabled);
        EXPECT_EQ(items(combo), c.items);
    }
}

// Refilling after a new entry keeps 白 selected without emitting currentIndexChanged; count 6 is
// the blank plus 红, 黑, 白, 银 and the new 金. Once 白 is disabled the refill finds no match and
// selects nothing.
TEST_P(DictDeptUtilsTest, BoundDictComboKeepsTheValueItShowedAndSignalsNothing) {
    seedColours();
    QComboBox combo;
    FillDictDBCombo(&combo, conn(), 1, "车辆颜色", false);
    combo.setCurrentIndex(combo.findText("白"));
    int changes = 0;
    QObject::connect(&combo, &QComboBox::currentIndexChanged, [&] { ++changes; });

    dict(1, 7, "车辆颜色", "金", 0);
    FillDictDBCombo(&combo, conn(), 1, "车辆颜色", false);
    EXPECT_EQ(combo.currentText(), "白");
    EXPECT_EQ(combo.currentData().toString(), "白");
    EXPECT_EQ(combo.count(), 6);
    EXPECT_EQ(changes, 0);

    // A value that left the list (disabled meanwhile) selects nothing.
    Query(conn(), "UPDATE Dict SET Disabled = 'Y' WHERE CompID = 1 AND DictContent = '白'").exec();
    FillDictDBCombo(&combo, conn(), 1, "车辆颜色", false);
    EXPECT_EQ(combo.currentIndex(), -1);
}

// Walks ParentID upward to a department with IsShop Y: 010101 goes to 0101, then 01, giving 01.
// Empty comes back for a disabled department or one below it (0201, 020101), for either cycle (03
// with 0301, 05 with itself), for a non-shop top level (04) and for an unknown or empty ID;
// company 2 resolves 0101 through its own 09.
TEST_P(DictDeptUtilsTest, ShopOfADepartmentWalksUpTheParentsAndStopsOnACycle) {
    dept(1, "01", "总店", "", "Y", "N", 11);
    dept(1, "0101", "维修部", "01", "N");
    dept(1, "010101", "钣喷组", "0101", "N");
    dept(1, "02", "二店", QVariant(), "Y");
    dept(1, "0201", "停用部门", "02", "N", "Y");
    dept(1, "020101", "二店小组", "0201", "N");
    dept(1, "03", "环甲", "", "N");
    dept(1, "0301", "环乙", "03", "N");
    // Closes the cycle 03 to 0301 to 03 after both rows exist.
    reparent(1, "03", "0301");
    dept(1, "05", "自指", "", "N");
    reparent(1, "05", "05");
    dept(1, "04", "财务部", "", "N");
    dept(2, "09", "别家门店", "", "Y");
    dept(2, "0101", "别家部门", "09", "N");

    struct Case {
        const char* dept;
        int comp;
        const char* shop;
    };
    const std::vector<Case> cases = {
        {"01", 1, "01"}, {"0101", 1, "01"}, {"010101", 1, "01"}, {"02", 1, "02"},   {"020101", 1, ""},
        {"0201", 1, ""}, {"03", 1, ""},     {"0301", 1, ""},     {"05", 1, ""},     {"04", 1, ""},
        {"99", 1, ""},   {"", 1, ""},       {"0101", 2, "09"},   {"010101", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dept << "@" << c.comp);
        EXPECT_EQ(GetDeptShopID(tdb->connFor(c.comp), c.comp, c.dept), QString(c.shop));
    }
}

// Each lookup keeps to the company: both companies hold depot 11 and person P2 with different
// values. A missing department, depot or person, or one with no depot or department, gives 0 or
// empty; a null manager flag counts as not a manager.
TEST_P(DictDeptUtilsTest, LookupsOfDepartmentsDepotsAndEmployeesStayInTheCompany) {
    // Depot 11 in both companies under different names; company 2's department 01 adds its depot
    // 22 through dept().
    Query(tdb->admin(),
          "INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (1, 11, '总店仓库'), (2, 11, '别家仓库')")
        .exec();
    dept(1, "01", "总店", "", "Y", "N", 11);
    dept(1, "0101", "维修部", "01", "N");
    dept(2, "01", "别家总店", "", "Y", "N", 22);
    person(1, "P1", "0101", "Y");
    person(1, "P2", QVariant(), QVariant());
    person(1, "P3", "", "N");
    person(2, "P2", "01", "Y");

    EXPECT_EQ(GetDeptName(conn(), 1, "01"), "总店");
    EXPECT_EQ(GetDeptName(admin(), 2, "01"), "别家总店");
    EXPECT_EQ(GetDeptName(conn(), 1, "99"), "");

    EXPECT_EQ(GetDeptDepotID(conn(), 1, "01"), 11);
    EXPECT_EQ(GetDeptDepotID(admin(), 2, "01"), 22);
    EXPECT_EQ(GetDeptDepotID(conn(), 1, "0101"), 0) << "no depot";
    EXPECT_EQ(GetDeptDepotID(conn(), 1, "99"), 0) << "no department";

    EXPECT_EQ(GetDepotName(conn(), 1, 11), "总店仓库");
    EXPECT_EQ(GetDepotName(admin(), 2, 11), "别家仓库");
    EXPECT_EQ(GetDepotName(conn(), 1, 12), "");

    // P1 sits in 0101, whose parent 01 is the shop.
    EXPECT_EQ(GetPersonShopID(conn(), 1, "P1"), "01");
    EXPECT_EQ(GetPersonShopID(conn(), 1, "P2"), "") << "department not set";
    EXPECT_EQ(GetPersonShopID(conn(), 1, "P3"), "");
    EXPECT_EQ(GetPersonShopID(admin(), 2, "P2"), "01");
    EXPECT_EQ(GetPersonShopID(conn(), 1, "P9"), "");

    EXPECT_TRUE(IsPersonManager(conn(), 1, "P1"));
    EXPECT_FALSE(IsPersonManager(conn(), 1, "P2")) << "empty counts as N";
    EXPECT_FALSE(IsPersonManager(conn(), 1, "P3"));
    EXPECT_TRUE(IsPersonManager(admin(), 2, "P2"));
    EXPECT_FALSE(IsPersonManager(conn(), 1, "P9"));
}

// LoadDepts adds only company 1's top-level departments, disabled 02 included and without
// children, under a root whose data holds RootCaption as DeptID; 03, now a child of 0301, is no
// longer top level, and company 2's 09 is absent. AddDeptNode hangs further nodes, and
// FreeNodeData clears the root's and the added node's data.
TEST_P(DictDeptUtilsTest, DepartmentTreeShowsTheTopLevelOfTheCompanyEvenWithACycleBelow) {
    dept(1, "01", "总店", "", "Y", "N", 11);
    dept(1, "0101", "维修部", "01", "N");
    dept(1, "02", "二店", QVariant(), "Y", "Y");
    dept(1, "03", "环甲", "", "N");
    dept(1, "0301", "环乙", "03", "N");
    reparent(1, "03", "0301");
    dept(2, "09", "别家门店", "", "Y");

    auto tree = std::make_unique<QTreeWidget>();
    auto view = std::make_unique<TDeptTreeView>(tree.get());
    view->LoadDepts(conn(), 1);

    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "所有门店/部门");
    EXPECT_TRUE(root->isExpanded());
    const auto rootData = TDeptTreeView::DeptDataOf(root);
    ASSERT_TRUE(rootData);
    EXPECT_EQ(rootData->DeptID, TDeptTreeView::RootCaption);
    EXPECT_TRUE(rootData->DeptName.isEmpty() && rootData->ParentID.isEmpty() && rootData->IsShop.isEmpty());

    QStringList shown;
    for (int i = 0; i < root->childCount(); ++i) {
        const auto d = TDeptTreeView::DeptDataOf(root->child(i));
        ASSERT_TRUE(d);
        EXPECT_EQ(root->child(i)->text(0), d->DeptName);
        EXPECT_EQ(root->child(i)->childCount(), 0);
        shown << d->DeptID + "/" + d->Disabled + "/" + d->IsShop + "/" + d->IsLast;
    }
    // Sorted, as the test does not fix the order of the children.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"01/N/Y/Y", "02/Y/Y/Y"}));

    // AddDeptNode puts a node carrying this data under the given parent, its text taken from
    // DeptName.
    TDeptData extra;
    extra.DeptID = "0101";
    extra.DeptName = "维修部";
    QTreeWidgetItem* node = view->AddDeptNode(root->child(0), extra);
    EXPECT_EQ(node->parent(), root->child(0));
    EXPECT_EQ(node->text(0), "维修部");
    EXPECT_EQ(TDeptTreeView::DeptDataOf(node)->DeptID, "0101");

    view->FreeNodeData();
    EXPECT_FALSE(TDeptTreeView::DeptDataOf(root));
    EXPECT_FALSE(TDeptTreeView::DeptDataOf(node));

    // The tree may go first; the view then has nothing to free.
    tree.reset();
    view.reset();
}

// Only company 1's shops that are not disabled, a null Disabled counting as enabled, after a blank
// item and ordered by DeptID whatever the insert order.
TEST_P(DictDeptUtilsTest, ShopComboListsEnabledDepartmentsOfTheCompanyByID) {
    dept(1, "02", "二店", "", "Y");
    dept(1, "01", "总店", "", "Y");
    dept(1, "03", "停业店", "", "Y", "Y");
    dept(1, "04", "空标记", "", "Y", QVariant());
    dept(2, "00", "别家", "", "Y");
    QComboBox combo;
    FillDeptCombo(&combo, conn(), 1);
    EXPECT_EQ(items(combo), (QStringList{"=", "总店=01", "二店=02", "空标记=04"}));
}

// Shops (IsShop) and the stock bills' leaf entries (IsLast) are different lists; both leave disabled
// entries and other companies out and keep to the visible shops when there are any.
TEST_P(DictDeptUtilsTest, VisibleShopListsOfferShopsOrLeavesWithinTheVisibleOnes) {
    // ID, IsShop, IsLast, Disabled; "00" belongs to another company.
    const struct {
        const char *id, *shop, *last;
        QVariant disabled;
    } rows[] = {{"02", "Y", "Y", "N"},        {"01", "Y", "Y", "N"}, {"03", "Y", "Y", "Y"},
                {"04", "N", "Y", QVariant()}, {"05", "Y", "N", "N"}, {"00", "Y", "Y", "N"}};
    // Company 2 for 00 and company 1 for the rest; :ID fills both DeptID and DeptName.
    for (const auto& r : rows)
        Query(admin(), "INSERT INTO Dept (CompID, DeptID, DeptName, IsShop, IsLast, Disabled) "
                       "VALUES (:C, :ID, :ID, :S, :L, :D)")
            .bindNamed({{"C", QString(r.id) == "00" ? 2 : 1},
                        {"ID", r.id},
                        {"S", r.shop},
                        {"L", r.last},
                        {"D", r.disabled}})
            .exec();
    const struct {
        TShopListKind kind;
        QStringList visible;
        QStringList ids;
    } cases[] = {
        {TShopListKind::Shops, {}, {"01", "02", "05"}},
        {TShopListKind::Leaves, {}, {"01", "02", "04"}},
        {TShopListKind::Shops, {"05", "02", "03"}, {"02", "05"}},
        {TShopListKind::Leaves, {"04"}, {"04"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.visible.join(',').toStdString());
        QVariantMap params;
        // VisibleShopsSql returns SQL and fills params, which must be bound before running. Shops
        // without visible IDs gives 01, 02, 05 (03 disabled, 04 no shop, 00 another company);
        // Leaves swaps 05 for 04; visible 05, 02, 03 narrows Shops to 02 and 05, sorted and still
        // without disabled 03.
        Query q(conn(), VisibleShopsSql(1, c.visible, params, c.kind));
        q.bindNamed(params).exec();
        QStringList ids;
        while (q.next())
            ids << q.value(0).toString();
        EXPECT_EQ(ids, c.ids);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DictDeptUtilsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
