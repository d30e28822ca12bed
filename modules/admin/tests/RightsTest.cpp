// Rights and switches: opening a function by the user's rights, and the rights dialog's tree and
// switches written back as rows.
#include "AssemblyUtils.h"
#include "ModuleRegistry.h"
#include "SkinLibrary.h"
#include "StewardModuleFixture.h"
#include "TSkinImage.h"
#include "TdlgUserRightSet.h"
#include "TdmlBasePerson_D.h"
#include "WindowLayoutCheck.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <vector>

namespace {

// Each test starts from template rights rows under CompID 0 and user '0' and from four persons of
// company 7. S1 and S2 are then given their own rights and parameters. The tests expect S1 to hold
// a row for each of the five template functions, with the template's flags.
class RightsTest : public StewardModuleFixture {
protected:
    void SetUp() override {
        StewardModuleFixture::SetUp();
        // The template rows are deleted before they are inserted, so the insert meets no duplicate
        // key whatever earlier runs left behind.
        run("DELETE FROM UserRight WHERE CompID = 0 AND UserID = '0'");
        // FatherMDID 0 marks the two top-level systems, which the tests count as two top-level
        // tree items. Sort fixes the row order, so the tests find 内部公告 (10011) as the third row.
        run("INSERT INTO UserRight (CompID, UserID, MDID, MDName, FatherMDID, Sort, CanUse, CanInsert, "
            "CanEdit, "
            "CanDelete, CanExport, CanPrint) VALUES "
            "(0, '0', 10000, '系统', 0, 1, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'), "
            "(0, '0', 10001, '用户管理', 10000, 2, 'N', 'N', 'N', 'N', 'N', 'N'), "
            "(0, '0', 10011, '内部公告', 10000, 3, 'Y', 'Y', 'N', 'N', 'Y', 'N'), "
            "(0, '0', 30000, '基础资料', 0, 4, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'), "
            "(0, '0', 30001, '数据字典', 30000, 5, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y')");
        // The dialog lists only system users who are not managers. M1 is a manager and W1 is no
        // system user, so only S1 and S2 appear.
        run("INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_SYSUSER, PERSON_ISMANAGER, "
            "PERSON_RZBM) "
            "VALUES (7, 'S1', '收银', 'Y', 'N', 'D01'), (7, 'S2', '前台', 'Y', 'N', 'D01'), "
            "(7, 'M1', '经理', 'Y', 'Y', 'D01'), (7, 'W1', '技师', 'N', 'N', 'D01')");
        // Only S1 and S2 get rows written; the other two persons have none.
        for (const char* id : {"S1", "S2"})
            TdmlBasePerson_D::WriteRightsAndParams(database->conn(), kComp, QString::fromLatin1(id));
    }
    // Joins the six Y/N flags in the order CanUse, CanInsert, CanEdit, CanDelete, CanExport,
    // CanPrint. For example, 内部公告 as seeded reads "YYNNYN".
    QString flags(const char* user, int mdid) {
        db::Query q(database->conn(),
                    QStringLiteral("SELECT CanUse || CanInsert || CanEdit || CanDelete || CanExport || "
                                   "CanPrint FROM UserRight WHERE CompID = 7 AND UserID = :U AND "
                                   "MDID = :M"));
        q.bind(QStringLiteral("U"), QString::fromLatin1(user)).bind(QStringLiteral("M"), mdid);
        return q.scalar().toString();
    }
    // Builds the dialog for one user with its users, rights tree and switches loaded, but not
    // shown. Tests that check placement resize or show it themselves.
    std::unique_ptr<TdlgUserRightSet> dialog(const char* user) {
        auto d = std::make_unique<TdlgUserRightSet>();
        d->UserID = QString::fromLatin1(user);
        d->LoadUsers();
        d->LoadRights();
        d->LoadSwitches();
        return d;
    }
    // Looks the caption up anywhere in the tree. A caption found twice or not at all is reported
    // as a failure; the first match, or nullptr when there is none, is returned.
    QTreeWidgetItem* node(TdlgUserRightSet& d, const QString& caption) {
        const auto found = d.tvTree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1) << caption.toStdString();
        return found.isEmpty() ? nullptr : found[0];
    }
};

// One way of opening 内部公告: whether the user is a manager, the CanUse flag of S1's row, and whether
// the function should open.
struct OpenCase {
    const char* name;
    bool manager;
    const char* canUse; // nullptr: no rights row for the function
    bool opens;
};

// A manager opens the function whatever the row says. Any other user opens it only with a row
// whose CanUse is 'Y'; a refusal is a message box, never an opened window.
TEST_P(RightsTest, OpeningAFunctionFollowsManagerRowAndCanUse) {
    const OpenCase cases[] = {
        {"ManagerWithRight", true, "Y", true},      {"ManagerWithoutRight", true, "N", true},
        {"ManagerWithoutRow", true, nullptr, true}, {"UserWithRight", false, "Y", true},
        {"UserWithoutRight", false, "N", false},    {"UserWithoutRow", false, nullptr, false},
    };
    for (const OpenCase& c : cases) {
        // The row is deleted on every pass, so the cases without a row really have none. The
        // insert sets only CanUse.
        run("DELETE FROM UserRight WHERE CompID = 7 AND UserID = 'S1' AND MDID = 10011");
        if (c.canUse)
            run(QStringLiteral(
                    "INSERT INTO UserRight (CompID, UserID, MDID, MDName, FatherMDID, Sort, CanUse) "
                    "VALUES (7, 'S1', 10011, '内部公告', 10000, 3, '%1')")
                    .arg(QLatin1String(c.canUse)));
        // A fresh registry on each pass keeps the rights loaded for one case out of the next.
        ModuleRegistry registry;
        registry.LoadUserRights(database->conn(), kComp, QStringLiteral("S1"));
        shell.values.insert(QStringLiteral("USERISMANAGER"),
                            c.manager ? QStringLiteral("Y") : QStringLiteral("N"));
        // The right the registry loaded is placed in the shell's values before the open.
        shell.values.insert(QStringLiteral("MODULERIGHT:10011"), registry.ModuleRight(10011));
        shell.opened.clear();
        boxes.clear();
        OpenFunctionWithRight(10011, QString());
        // Opening and the refusal box are exclusive: each case expects exactly one of them.
        EXPECT_EQ(!shell.opened.isEmpty(), c.opens) << c.name;
        EXPECT_EQ(boxes.empty(), c.opens) << c.name;
        if (!c.opens) {
            EXPECT_EQ(lastBox(),
                      QStringLiteral("您没有运行该功能的权限！如果需要，请与管理联系开通该功能权限！"));
        }
    }
}

TEST_P(RightsTest, TheDialogShowsItsUsersTreeAndSwitchesLaidOut) {
    // What a manager sees on opening it: the users on the left, the rights tree on the right, the
    // link to the defaults under them, each placed by the dialog's layout and of some size.
    auto d = dialog("S1");
    // The layout is checked at 760 by 560.
    d->resize(760, 560);
    EXPECT_EQ(testsupport::LayoutFaults(*d), QStringList());
    ASSERT_EQ(d->UserPanels.size(), 2u);
    // Maps each widget's origin into the dialog's coordinates, so that widgets in different nested
    // panels can be compared.
    const auto place = [&d](const QWidget* w) { return QRect(w->mapTo(d.get(), QPoint()), w->size()); };
    const QRect tree = place(d->tvTree);
    const QRect users = place(d->UserPanels[0]);
    const QRect restore = place(d->lblRestoreDefault);
    EXPECT_GT(tree.width(), 300);
    EXPECT_GT(tree.height(), 200);
    EXPECT_LT(users.right(), tree.left()) << "the users stand left of the tree";
    EXPECT_GT(restore.top(), tree.bottom()) << "the link stands under the tree, not over a label";
    EXPECT_TRUE(d->tvTree->isVisible());
    EXPECT_EQ(d->tvTree->topLevelItemCount(), 2);
}

// The shops a user may see stand in a box as high as a drop-down list: a short list whole, a long
// one cut to the box with every name in its hint, also when the page is laid out after loading.
TEST_P(RightsTest, TheShopBoxShowsTheChosenShopsAtTheSizeOfADropDownList) {
    // whole: every chosen shop's name fits in the box as it stands.
    struct Case {
        const char* ids;
        bool whole;
    };
    // The second case repeats two ids seven times, so the names run wider than the box.
    const Case cases[] = {{"D01,D02", true},
                          {"D01,D02,D01,D02,D01,D02,D01,D02,D01,D02,D01,D02,D01,D02", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids);
        run(QStringLiteral("UPDATE UserParam SET CanSeeDept = '%1' WHERE CompID = 7 AND UserID = 'S1'")
                .arg(QLatin1String(c.ids)));
        auto d = dialog("S1");
        d->resize(760, 560);
        d->show();
        d->SelectTab(1);
        QCoreApplication::processEvents();
        QLabel* box = d->pnlAllowSeeDept;
        // At least a line of text plus 8 pixels high.
        EXPECT_GE(box->height(), box->fontMetrics().height() + 8);
        EXPECT_GE(box->width(), 300);
        const QString names = d->SeeDeptNames;
        // The hint lists every chosen name, one per line, whether or not the text was cut.
        EXPECT_EQ(box->toolTip(), QString(names).replace(QLatin1Char(','), QLatin1Char('\n')));
        if (c.whole) {
            EXPECT_EQ(box->text(), QStringLiteral("总店,二店"));
        } else {
            EXPECT_NE(box->text(), names);
            EXPECT_FALSE(box->text().isEmpty());
        }
        // The text must fit the box's contents, and the arrow label must sit right of them.
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), box->contentsRect().width())
            << "the text keeps clear of the arrow";
        auto* arrow = box->findChild<QLabel*>(QStringLiteral("imgShopArrow"));
        ASSERT_NE(arrow, nullptr);
        EXPECT_GE(arrow->x(), box->contentsRect().right());
    }
}

// A switch shows one whole state: the skin's picture is three of its boxes wide (off, on, spare), so
// that top-left shows off and centred shows on.
TEST_P(RightsTest, EachSwitchShowsOneWholeState) {
    // The skin bundle is opened from the executable's folder so that the switch pictures load with
    // the dialog. It is cleared once the dialog is built.
    SetResourceInstance(skin::SkinLibrary::OpenBundle(
        skin::SkinLibrary::BundlePath(QCoreApplication::applicationDirPath() + QLatin1Char('/'))));
    auto d = dialog("S1");
    SetResourceInstance(QString());
    // Each of the nine switch pictures must be three boxes wide: off, on and spare.
    ASSERT_EQ(d->SwitchImages.size(), 9u);
    for (const TSkinImage* s : d->SwitchImages)
        EXPECT_EQ(s->pixmap().width(), 3 * s->width()) << s->objectName().toStdString();
}

TEST_P(RightsTest, TheTreeShowsTheRowsAndWritesThemBack) {
    auto d = dialog("S1");
    // Users: system users who are not managers, the one shown selected.
    ASSERT_EQ(d->Users.size(), 2u);
    // SelectedUser indexes Users.
    EXPECT_EQ(d->Users[size_t(d->SelectedUser)].PERSON_ID, QStringLiteral("S1"));
    ASSERT_EQ(d->tvTree->topLevelItemCount(), 2);
    QTreeWidgetItem* notice = node(*d, QStringLiteral("内部公告"));
    // A function has six children, one for each flag, beginning with 查看 for CanUse.
    ASSERT_EQ(notice->childCount(), 6);
    EXPECT_EQ(notice->child(0)->text(0), QStringLiteral("查看"));
    // The seeded flags of 内部公告 are mixed, so the function's box is partly checked.
    EXPECT_EQ(notice->checkState(0), Qt::PartiallyChecked);

    // tree -> rows -> tree: unchanged rows come back as they were loaded.
    const auto rows = d->TreeRows();
    // One row per template function, in Sort order. rows[2] is 10011, and its third flag (CanEdit)
    // is still 'N'.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[2].MDID, 10011);
    EXPECT_EQ(rows[2].Flags[2], QStringLiteral("N"));
    EXPECT_FALSE(d->RightsChanged);

    // Ticking a function ticks its six rights; unticking one right writes only that one.
    node(*d, QStringLiteral("用户管理"))->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(d->RightsChanged);
    notice->child(0)->setCheckState(0, Qt::Unchecked);
    ASSERT_TRUE(d->SaveRights(true));
    EXPECT_EQ(lastBox(), QStringLiteral("用户【收银】权限已保存！"));
    EXPECT_EQ(flags("S1", 10001), QStringLiteral("YYYYYY"));
    EXPECT_EQ(flags("S1", 10011), QStringLiteral("NYNNYN"));
    EXPECT_EQ(flags("S2", 10001), QStringLiteral("NNNNNN")); // another user is untouched
    auto again = dialog("S1");
    EXPECT_EQ(node(*again, QStringLiteral("用户管理"))->checkState(0), Qt::Checked);
    EXPECT_EQ(node(*again, QStringLiteral("内部公告"))->child(0)->checkState(0), Qt::Unchecked);

    // 全选 then 保存 writes every flag of every row.
    again->btnSelectAll->click();
    EXPECT_EQ(again->btnSelectAll->text(), QStringLiteral("全清"));
    ASSERT_TRUE(again->SaveRights(false));
    EXPECT_EQ(
        count(QStringLiteral("UserRight"),
              QStringLiteral("CompID = 7 AND UserID = 'S1' AND CanUse || CanInsert || CanEdit || CanDelete "
                             "|| CanExport || CanPrint = 'YYYYYY'")),
        5);
}

// 展开 opens every branch of the tree and turns into 折叠, which closes them all again.
TEST_P(RightsTest, TheExpandButtonOpensTheWholeTreeThenClosesIt) {
    auto d = dialog("S1");
    std::vector<QTreeWidgetItem*> branches;
    // A std::function is needed because the lambda calls itself.
    const std::function<void(QTreeWidgetItem*)> collect = [&](QTreeWidgetItem* item) {
        if (item->childCount() > 0)
            branches.push_back(item);
        for (int i = 0; i < item->childCount(); ++i)
            collect(item->child(i));
    };
    for (int i = 0; i < d->tvTree->topLevelItemCount(); ++i)
        collect(d->tvTree->topLevelItem(i));
    ASSERT_GT(branches.size(), 2u) << "the systems and their functions have branches";
    const auto expanded = [&] {
        int n = 0;
        for (const QTreeWidgetItem* b : branches)
            n += b->isExpanded() ? 1 : 0;
        return n;
    };
    // Collapsing first makes the button start at 展开 whatever state the dialog opened in.
    d->tvTree->collapseAll();
    EXPECT_EQ(d->btnExpand->text().toStdString(), "展开");
    const struct {
        const char* caption;
        int expanded;
    } presses[] = {{"折叠", int(branches.size())}, {"展开", 0}, {"折叠", int(branches.size())}};
    for (const auto& p : presses) {
        d->btnExpand->click();
        EXPECT_EQ(expanded(), p.expanded) << "after which the button reads " << p.caption;
        EXPECT_EQ(d->btnExpand->text().toStdString(), p.caption);
    }
}

// Without a UserParam row the dialog knows it has none and shows every switch off. The first save
// inserts the row and the second updates it; the count of 1 shows no second row.
TEST_P(RightsTest, SwitchesWithoutARowAreInsertedThenUpdated) {
    run("DELETE FROM UserParam WHERE CompID = 7 AND UserID = 'S1'");
    auto d = dialog("S1");
    EXPECT_TRUE(d->HasNoParamRow);
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(d->SwitchOn(i));
    // The picker is replaced so that choosing shops returns two fixed shops without opening a
    // window.
    d->PickShops = [](QString& ids, QString& names) {
        ids = QStringLiteral("D01,D02");
        names = QStringLiteral("总店,二店");
        return true;
    };
    d->pnlAllowSeeDeptClick();
    // The expected "D01,D02|YN" shows that switch 6 sets CanCheckOut. The later toggle of switch 0
    // sets CanWXBind to Y.
    d->SwitchImages[6]->clicked();
    ASSERT_TRUE(d->SaveRights(false));
    EXPECT_EQ(
        value(QStringLiteral("SELECT CanSeeDept || '|' || CanCheckOut || CanWXBind FROM UserParam WHERE "
                             "CompID = 7 AND UserID = 'S1'"))
            .toString(),
        QStringLiteral("D01,D02|YN"));
    d->ToggleSwitch(0);
    ASSERT_TRUE(d->SaveRights(false));
    EXPECT_EQ(count(QStringLiteral("UserParam"), QStringLiteral("CompID = 7 AND UserID = 'S1'")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT CanWXBind FROM UserParam WHERE CompID = 7 AND UserID = 'S1'"))
                  .toString(),
              QStringLiteral("Y"));
    auto again = dialog("S1");
    EXPECT_EQ(again->SeeDeptNames, QStringLiteral("总店,二店"));
    EXPECT_TRUE(again->SwitchOn(6));
}

// S1's rights and switches are changed and the 30001 row is removed first. Restoring must then
// overwrite changed rows and insert missing ones.
TEST_P(RightsTest, RestoringDefaultsReplacesRightsAndSwitches) {
    run("UPDATE UserRight SET CanUse = 'Y', CanEdit = 'Y' WHERE CompID = 7 AND UserID = 'S1'");
    run("UPDATE UserParam SET CanCheckOut = 'Y', CanSeeDept = 'D02' WHERE CompID = 7 AND UserID = 'S1'");
    run("DELETE FROM UserRight WHERE CompID = 7 AND UserID = 'S1' AND MDID = 30001");
    auto d = dialog("S1");
    d->RestoreDefaults();
    EXPECT_EQ(lastBox(), QStringLiteral("用户【收银】权限已恢复默认权限！"));
    EXPECT_EQ(flags("S1", 10001), QStringLiteral("NNNNNN"));
    // 30001 comes back as YYYYYY although its row had been deleted.
    EXPECT_EQ(flags("S1", 30001), QStringLiteral("YYYYYY"));
    // The joined "NY" shows CanCheckOut back at N and CanWXBind at Y.
    EXPECT_EQ(
        value(QStringLiteral("SELECT CanSeeDept || CanCheckOut || CanWXBind FROM UserParam WHERE CompID = 7 "
                             "AND UserID = 'S1'"))
            .toString(),
        QStringLiteral("NY"));
    EXPECT_EQ(d->tvTree->topLevelItemCount(), 2);
}

// The pending change of S1 is asked about on switching users. Answering No drops it and still
// moves to S2. Answering Yes saves S2's change before moving back.
TEST_P(RightsTest, ChoosingAnotherUserAsksAboutPendingChanges) {
    auto d = dialog("S1");
    node(*d, QStringLiteral("用户管理"))->setCheckState(0, Qt::Checked);
    answer = false;
    d->SelectUser(1);
    EXPECT_EQ(lastBox(), QStringLiteral("用户【收银】权限被修过，是否保存？"));
    EXPECT_EQ(d->UserID, QStringLiteral("S2"));
    EXPECT_EQ(flags("S1", 10001), QStringLiteral("NNNNNN"));
    node(*d, QStringLiteral("用户管理"))->setCheckState(0, Qt::Checked);
    answer = true;
    d->SelectUser(0);
    EXPECT_EQ(flags("S2", 10001), QStringLiteral("YYYYYY"));
    // Nobody but a manager changes his own rights.
    shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("N"));
    // With the shell's user set to S1, who is not a manager, S1 may not save his own rights. The
    // user id is set back at the end.
    GetAssembly()->UserID = QStringLiteral("S1");
    node(*d, QStringLiteral("用户管理"))->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(d->SaveRights(true));
    EXPECT_EQ(flags("S1", 10001), QStringLiteral("NNNNNN"));
    GetAssembly()->UserID = QStringLiteral("U1");
}

// Every test runs once per database engine that testsupport lists.
INSTANTIATE_TEST_SUITE_P(Engines, RightsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
