// Users: a new user's rows, the refusals of the list's actions, passwords and the login.
#include "PasswordHash.h"
#include "QueryDialogCaptions.h"
#include "StewardModuleFixture.h"
#include "TSkinImage.h"
#include "TdlgModifyPassword_New.h"
#include "TdmlPerson_D.h"
#include "TfrmAssemblyManager.h"
#include "TfrmBULLETIN.h"
#include "TfrmDept.h"
#include "TfrmLockSystem.h"
#include "TfrmModules.h"
#include "TfrmPerson.h"
#include "TfrmSystemSet.h"
#include "UserCheck.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

// The users fixture replaces the rights template of company 0, user '0', with two rows. It then
// opens a TdmlPerson_D on the shared connection, so that tests append, locate and remove PERSON
// rows through its client data set.
class UsersTest : public StewardModuleFixture {
protected:
    void SetUp() override {
        StewardModuleFixture::SetUp();
        // A template of two functions, whatever the seed holds.
        run("DELETE FROM UserRight WHERE CompID = 0 AND UserID = '0'");
        // Function 10000 is usable with every right, and 10001 has every flag 'N'. The tests below
        // expect a new user to get two UserRight rows and exactly one usable one, matching these
        // two rows.
        run("INSERT INTO UserRight (CompID, UserID, MDID, MDName, FatherMDID, Sort, CanUse, CanInsert, "
            "CanEdit, "
            "CanDelete, CanExport, CanPrint) VALUES (0, '0', 10000, '系统', 0, 1, 'Y', 'Y', 'Y', 'Y', 'Y', "
            "'Y'), "
            "(0, '0', 10001, '用户管理', 10000, 2, 'N', 'N', 'N', 'N', 'N', 'N')");
        // Query(0, ...) with an empty condition fills qryClientData before any append or locate
        // runs on it.
        dml = std::make_unique<TdmlPerson_D>();
        dml->SetConnection(&database->conn());
        dml->Query(0, QueryCondition());
    }
    void TearDown() override {
        // The data module is released before the base fixture tears down the session it was
        // queried on.
        dml.reset();
        StewardModuleFixture::TearDown();
    }
    db::ClientDataSet& ds() { return *dml->qryClientData; }
    // CurrentDeptID is set before append, so the new row is registered under that shop. The tests
    // show that post writes PERSON together with the user's UserRight and UserParam rows.
    void addUser(const QString& id, const QString& name, const QString& dept = QStringLiteral("D01")) {
        dml->CurrentDeptID = dept;
        ds().append();
        ds().setValue(QStringLiteral("PERSON_ID"), id);
        ds().setValue(QStringLiteral("PERSON_NAME"), name);
        ds().post();
    }
    // Reads one column of company 7's PERSON row by exact id. A null QVariant means there is no
    // row, which is how the tests check that an id was or was not stored.
    QVariant person(const QString& id, const char* column) {
        db::Query q(database->conn(),
                    QStringLiteral("SELECT %1 FROM PERSON WHERE CompID = 7 AND PERSON_ID = :ID")
                        .arg(QLatin1String(column)));
        q.bind(QStringLiteral("ID"), id).exec();
        return q.next() ? q.value(0) : QVariant();
    }
    // Counts a per-user table's rows for one company and user id; the id is inserted into the
    // condition text as given.
    int rows(const char* table, int comp, const QString& id) {
        return count(QLatin1String(table), QStringLiteral("CompID = %1 AND UserID = '%2'").arg(comp).arg(id));
    }
    // Checks a login against company "7" with a fresh session. The outcome carries ok() on
    // success, or else the refusal text.
    LoginOutcome login(const QString& id, const QString& password) {
        LoginSession session;
        return UserCheck::CheckUser(database->conn(), QStringLiteral("7"), id, password, &session);
    }
    std::unique_ptr<TdmlPerson_D> dml;
};

TEST_P(UsersTest, ANewUserIsASystemUserWithRightsSwitchesAndNoUsablePassword) {
    addUser(QStringLiteral("w7"), QStringLiteral("王五"));
    // Entered in lower case, kept as the login looks it up.
    EXPECT_TRUE(person(QStringLiteral("w7"), "PERSON_ID").isNull());
    // Looking up "W7" finds the row that "w7" did not find, so the id was stored upper-cased.
    EXPECT_EQ(person(QStringLiteral("W7"), "PERSON_SYSUSER").toString(), QStringLiteral("Y"));
    EXPECT_EQ(person(QStringLiteral("W7"), "PERSON_ISMANAGER").toString(), QStringLiteral("N"));
    EXPECT_EQ(person(QStringLiteral("W7"), "PERSON_ZJM").toString(), QStringLiteral("WW"));
    EXPECT_TRUE(person(QStringLiteral("W7"), "PERSON_PASSWORD").toString().isEmpty());
    // Two UserRight rows match the two-row template set in SetUp. There is exactly one UserParam
    // row, and its CanWXBind is 'Y'.
    EXPECT_EQ(rows("UserRight", kComp, QStringLiteral("W7")), 2);
    EXPECT_EQ(rows("UserParam", kComp, QStringLiteral("W7")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT CanWXBind FROM UserParam WHERE CompID = 7 AND UserID = 'W7'"))
                  .toString(),
              QStringLiteral("Y"));
    // No password logs in, the empty one included.
    EXPECT_EQ(login(QStringLiteral("w7"), QString()).text, QStringLiteral("用户名或密码错误,请核实！"));
}

// The dialog in reset mode needs no old password. After OK, the stored value is in the current
// hash form.
TEST_P(UsersTest, APasswordSetLogsInAndTheRefusalsKeepTheirTexts) {
    addUser(QStringLiteral("W7"), QStringLiteral("王五"));
    TdlgModifyPassword_New reset;
    reset.ResetMode = true;
    reset.ResetUserID = QStringLiteral("W7");
    reset.ResetUserName = QStringLiteral("王五");
    reset.Initialise();
    reset.edtNewPassword->setText(QStringLiteral("s3cret"));
    reset.edtNewPassword2->setText(QStringLiteral("s3cret"));
    reset.btnOK->click();
    EXPECT_EQ(lastBox(), QStringLiteral("密码修改成功!"));
    EXPECT_TRUE(PasswordHash::IsCurrentForm(person(QStringLiteral("W7"), "PERSON_PASSWORD").toString()));

    // The id matches regardless of case (w7 logs in as W7), but the password is compared with
    // case: "S3cret" is refused.
    EXPECT_TRUE(login(QStringLiteral("w7"), QStringLiteral("s3cret")).ok());
    EXPECT_EQ(login(QStringLiteral("w7"), QStringLiteral("S3cret")).text,
              QStringLiteral("用户名或密码错误,请核实！"));
    ASSERT_TRUE(ds().locate(QStringLiteral("PERSON_ID"), QStringLiteral("W7")));
    // ToggleDisabled acts on the current row, so the locate above must succeed first. A disabled
    // user gets the not-found-or-disabled text, not the wrong-password text.
    dml->ToggleDisabled(true);
    EXPECT_EQ(login(QStringLiteral("w7"), QStringLiteral("s3cret")).text,
              QStringLiteral("该用户不存在或已经被停用！"));
    // Toggling a second time enables the user again. Dropping the system-user mark then gives the
    // same refusal as disabling.
    dml->ToggleDisabled(true);
    dml->SetSysUser(false);
    EXPECT_EQ(login(QStringLiteral("w7"), QStringLiteral("s3cret")).text,
              QStringLiteral("该用户不存在或已经被停用！"));
}

TEST_P(UsersTest, ThePasswordDialogRefusesMismatchesEmptyPasswordsAndAWrongOldOne) {
    run("INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_SYSUSER, PERSON_RZBM) VALUES "
        "(7, 'U1', '张三', 'Y', 'D01')");
    // SetPassword stores the hash directly; before is kept to show that every refused attempt
    // below leaves it unchanged.
    TdmlBasePerson_D::SetPassword(database->conn(), kComp, QStringLiteral("U1"), QStringLiteral("old"));
    const QString before = person(QStringLiteral("U1"), "PERSON_PASSWORD").toString();
    struct Case {
        const char* old;
        const char* first;
        const char* second;
        const char* message;
    };
    // The cases fix the order of checks: the two new passwords must match before the old password
    // is checked, and an empty new password is refused.
    const Case cases[] = {
        {"old", "new", "neW", "您两次输入的新密码不同，请重新输入!"},
        {"wrong", "new", "neW", "您两次输入的新密码不同，请重新输入!"}, // mismatch comes first
        {"old", "", "", "系统用户的密码不允许为空！"},
        {"wrong", "new", "new", "您输入的旧密码不正确，请重新输入!"},
    };
    for (const Case& c : cases) {
        // Without ResetMode the dialog changes its own user's password; Initialise is expected to
        // set UserID to U1.
        TdlgModifyPassword_New self;
        self.Initialise();
        EXPECT_EQ(self.UserID, QStringLiteral("U1"));
        self.edtOldPassword->setText(QString::fromUtf8(c.old));
        self.edtNewPassword->setText(QString::fromUtf8(c.first));
        self.edtNewPassword2->setText(QString::fromUtf8(c.second));
        self.btnOK->click();
        EXPECT_EQ(lastBox(), QString::fromUtf8(c.message)) << c.message;
        EXPECT_EQ(person(QStringLiteral("U1"), "PERSON_PASSWORD").toString(), before);
    }
    // A correct old password with matching new ones succeeds, and the new password then logs in.
    TdlgModifyPassword_New self;
    self.Initialise();
    self.edtOldPassword->setText(QStringLiteral("old"));
    self.edtNewPassword->setText(QStringLiteral("new"));
    self.edtNewPassword2->setText(QStringLiteral("new"));
    self.btnOK->click();
    EXPECT_EQ(lastBox(), QStringLiteral("密码修改成功!"));
    EXPECT_TRUE(login(QStringLiteral("U1"), QStringLiteral("new")).ok());
}

// The title reads on either caption scheme: dark text on the light grey bar, white on the blue one.
TEST_P(UsersTest, ThePasswordDialogsTitleReadsOnEitherCaptionScheme) {
    // Relative luminance: each 0..255 channel is linearised and then weighted 0.2126, 0.7152 and
    // 0.0722. White gives 1.0 and black gives 0.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            v /= 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    struct Case {
        int scheme;
        QColor bar;
        const char* closeImage;
    };
    const Case cases[] = {{0, QColor(220, 220, 220), "dialog_close1"},
                          {1, QColor(0, 165, 250), "dialog_close2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        TdlgModifyPassword_New dialog;
        dialog.CaptionScheme = c.scheme;
        dialog.Initialise();
        dialog.show();
        EXPECT_EQ(dialog.CaptionColor(), c.bar);
        auto* title = dialog.findChild<QLabel*>(QStringLiteral("lblCaption"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QStringLiteral("密码修改"));
        const QColor text = title->palette().color(title->foregroundRole());
        // Contrast ratio (lighter + 0.05) / (darker + 0.05). Black on (220,220,220) has bar
        // luminance ≈0.716, giving a ratio of ≈15.3. White on (0,165,250) has bar luminance
        // ≈0.338, giving 1.05 / 0.388 ≈ 2.7, so both pass the 2.5 limit.
        const double lighter = std::max(luminance(text), luminance(c.bar));
        const double darker = std::min(luminance(text), luminance(c.bar));
        EXPECT_GE((lighter + 0.05) / (darker + 0.05), 2.5) << text.name().toStdString();
        // The close button's image name must follow the scheme as well.
        auto* close = dialog.findChild<TSkinImage*>(QStringLiteral("btnClose"));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->ImageName(), QString::fromLatin1(c.closeImage));
        dialog.hide();
    }
}

// The dialog is drawn in its caption scheme by the time it asks to come to the front: a window
// manager may show it, active, at once. The scheme differs from the one chosen at creation.
TEST_P(UsersTest, ThePasswordDialogComesToTheFrontInItsCaptionScheme) {
    // The window it is opened from: the active one.
    QWidget opener;
    opener.show();
    opener.activateWindow();
    QApplication::processEvents();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TdlgModifyPassword_New dialog;
        // Each round flips the scheme away from its default before Initialise, so the dialog is
        // drawn in a scheme other than the one it was created with.
        dialog.CaptionScheme = 1 - dialog.CaptionScheme;
        const QColor bar = dialog.CaptionScheme == 0 ? QColor(220, 220, 220) : QColor(0, 165, 250);
        dialog.Initialise();
        // winId() creates the native window, so that windowHandle() is non-null for the connect
        // below.
        dialog.winId();
        QColor atFront;
        // The test relies on transientParentChanged firing inside show(), as the dialog is
        // attached to the active opener. The colour captured at that moment must already be the
        // scheme's colour.
        QObject::connect(dialog.windowHandle(), &QWindow::transientParentChanged, &dialog,
                         [&] { atFront = dialog.CaptionColor(); });
        dialog.show();
        EXPECT_EQ(atFront, bar) << atFront.name().toStdString();
        EXPECT_EQ(dialog.CaptionColor(), bar);
        dialog.hide();
    }
}

TEST_P(UsersTest, AResetNeedsTheRightToEditUsersAndAManagerForAManager) {
    run("INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_SYSUSER, PERSON_ISMANAGER, PERSON_RZBM) "
        "VALUES (7, 'M1', '经理', 'Y', 'Y', 'D01'), (7, 'S1', '收银', 'Y', 'N', 'D01')");
    // The session user is not a manager, and no MODULEOPERATERIGHT value exists yet, so the first
    // reset has no right to edit users.
    shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("N"));
    auto reset = [&](const char* id) {
        TdlgModifyPassword_New dialog;
        dialog.ResetMode = true;
        dialog.ResetUserID = QString::fromLatin1(id);
        dialog.Initialise();
        dialog.edtNewPassword->setText(QStringLiteral("x1"));
        dialog.edtNewPassword2->setText(QStringLiteral("x1"));
        dialog.btnOK->click();
        return person(QString::fromLatin1(id), "PERSON_PASSWORD").toString();
    };
    EXPECT_TRUE(reset("S1").isEmpty());
    EXPECT_EQ(lastBox(), QStringLiteral("您没有运行该功能的权限！如果需要，请与管理联系开通该功能权限！"));
    // GetValue finds this under the name plus ":10001". With the edit right, a non-manager still
    // cannot reset a manager's password, but can reset S1's.
    shell.values.insert(QStringLiteral("MODULEOPERATERIGHT:10001"), QStringLiteral(R"({"CanEdit":"Y"})"));
    EXPECT_TRUE(reset("M1").isEmpty());
    EXPECT_EQ(lastBox(), QString::fromUtf8(TdmlPerson_D::kManagerPassword));
    EXPECT_FALSE(reset("S1").isEmpty());

    // The list's link checks the window's own right to edit before anything else.
    auto* list = openOwn<TfrmPerson>(10001, QStringLiteral(R"({"CanEdit":"Y"})"),
                                     QStringLiteral(R"({"CanEdit":"N"})"));
    ASSERT_NE(list, nullptr);
    int shown = 0;
    // Replaces the dialog launcher, so the test counts openings instead of showing a dialog.
    list->ShowResetDialog = [&](const QString&, const QString&) { ++shown; };
    ASSERT_TRUE(list->dml->qryClientData->locate(QStringLiteral("PERSON_ID"), QStringLiteral("S1")));
    boxes.clear();
    // The window was opened with the rights CanEdit "N", although its params say "Y". The rights
    // are checked first, so no dialog opens.
    list->grdEditCellClick(TfrmPerson::kPasswordColumn);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(lastBox(), QStringLiteral("您没有运行该功能的权限！如果需要，请与管理联系开通该功能权限！"));
}

TEST_P(UsersTest, TheListsActionsAreRefusedWithTheirTexts) {
    run("INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_SYSUSER, PERSON_ISMANAGER, PERSON_TY, "
        "PERSON_RZBM) VALUES (7, 'M1', '经理', 'Y', 'Y', 'N', 'D01'), (7, 'W1', '技师', 'N', 'N', 'N', "
        "'D01'), "
        "(7, 'U1', '张三', 'Y', 'N', 'N', 'D01'), (7, 'S1', '收银', 'Y', 'N', 'N', 'D02')");
    auto* list = openOwn<TfrmPerson>(10001);
    ASSERT_NE(list, nullptr);
    QStringList rights;
    // The rights dialog hook records each id it is asked for instead of opening a dialog.
    list->ShowRightsDialog = [&](const QString& id) { rights << id; };
    auto click = [&](const char* id, int column) {
        boxes.clear();
        EXPECT_TRUE(list->dml->qryClientData->locate(QStringLiteral("PERSON_ID"), QString::fromLatin1(id)));
        list->grdEditCellClick(column);
        return lastBox();
    };
    // The non-system user W1 is refused with the same text in the rights, password and disable
    // columns.
    for (const int column :
         {TfrmPerson::kRightsColumn, TfrmPerson::kPasswordColumn, TfrmPerson::kDisableColumn})
        EXPECT_EQ(click("W1", column), QStringLiteral("该用户不是系统用户，无法执行此操作！"));
    EXPECT_EQ(click("M1", TfrmPerson::kRightsColumn), QStringLiteral("该用户为系统管理员,不可以设置权限！"));
    EXPECT_EQ(click("M1", TfrmPerson::kDisableColumn), QStringLiteral("该用户为系统管理员，不允许停用！"));
    // S1 passes every check, so the hook records it.
    click("S1", TfrmPerson::kRightsColumn);
    EXPECT_EQ(rights, QStringList{QStringLiteral("S1")});
    // Nobody but a manager edits his own rights.
    shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("N"));
    // The refusal uses kOwnRights, and the hook records nothing more.
    EXPECT_EQ(click("U1", TfrmPerson::kRightsColumn), QString::fromUtf8(TdmlPerson_D::kOwnRights));
    EXPECT_EQ(rights.size(), 1);
    // Disabling asks first.
    answer = false;
    EXPECT_EQ(click("S1", TfrmPerson::kDisableColumn), QStringLiteral("您确认要停用用户【收银】吗？"));
    EXPECT_EQ(person(QStringLiteral("S1"), "PERSON_TY").toString(), QStringLiteral("N"));
    answer = true;
    click("S1", TfrmPerson::kDisableColumn);
    EXPECT_EQ(person(QStringLiteral("S1"), "PERSON_TY").toString(), QStringLiteral("Y"));
    EXPECT_EQ(click("S1", TfrmPerson::kDisableColumn), QStringLiteral("您确认要重新启用用户【收银】吗？"));
    EXPECT_EQ(person(QStringLiteral("S1"), "PERSON_TY").toString(), QStringLiteral("N"));
    // Cancelling a manager's system-user mark is refused.
    ASSERT_TRUE(list->dml->qryClientData->locate(QStringLiteral("PERSON_ID"), QStringLiteral("M1")));
    // The button's caption follows the current row's mark; M1 is a system user, so the button
    // offers to cancel the mark.
    EXPECT_EQ(list->btnSetSysUser->text(), QStringLiteral("取消系统用户"));
    boxes.clear();
    list->btnSetSysUser->click();
    EXPECT_EQ(lastBox(), QStringLiteral("用户【经理】是系统管理员，不能取消系统用户!"));
}

TEST_P(UsersTest, DeletingAUserRemovesItsRowsAndALaterUserStartsFresh) {
    addUser(QStringLiteral("E01"), QStringLiteral("张三"));
    // E01 also gets rights and params in company 8, on that company's connection. Deleting in
    // company 7 must leave those two rows in place.
    TdmlBasePerson_D::WriteRightsAndParams(database->connFor(8), 8, QStringLiteral("E01"));
    // Makes every old row usable. If the new E01 inherited these rows, more than one would be
    // usable; exactly one (the template's 10000) means it started fresh.
    run("UPDATE UserRight SET CanUse = 'Y' WHERE CompID = 7 AND UserID = 'E01'");
    ASSERT_TRUE(ds().locate(QStringLiteral("PERSON_ID"), QStringLiteral("E01")));
    ds().remove();
    EXPECT_EQ(rows("UserRight", kComp, QStringLiteral("E01")), 0);
    EXPECT_EQ(rows("UserParam", kComp, QStringLiteral("E01")), 0);
    EXPECT_EQ(rows("UserRight", 8, QStringLiteral("E01")), 2);
    addUser(QStringLiteral("E01"), QStringLiteral("李四"));
    EXPECT_EQ(
        count(QStringLiteral("UserRight"), QStringLiteral("CompID = 7 AND UserID = 'E01' AND CanUse = 'Y'")),
        1);
}

TEST_P(UsersTest, AUserWhoseRowsCannotBeWrittenIsNotSaved) {
    // With UserParam gone, writing the user's rows fails. post throws, and neither PERSON nor
    // UserRight keeps a row for E01.
    run("DROP TABLE UserParam");
    EXPECT_ANY_THROW(addUser(QStringLiteral("E01"), QStringLiteral("张三")));
    EXPECT_TRUE(person(QStringLiteral("E01"), "PERSON_ID").isNull());
    EXPECT_EQ(rows("UserRight", kComp, QStringLiteral("E01")), 0);
}

TEST_P(UsersTest, ACopyTakesNeitherPasswordNorManagerMark) {
    addUser(QStringLiteral("E01"), QStringLiteral("张三"));
    TdmlBasePerson_D::SetPassword(database->conn(), kComp, QStringLiteral("E01"), QStringLiteral("pw"));
    // Every company 7 row becomes a manager, so the copy's source row has the mark.
    run("UPDATE PERSON SET PERSON_ISMANAGER = 'Y' WHERE CompID = 7");
    // The query is run again, so the data set holds the updated row before Copying is set.
    dml->Query(0, QueryCondition());
    dml->Copying = true;
    ds().append();
    ds().setValue(QStringLiteral("PERSON_ID"), QStringLiteral("E02"));
    ds().post();
    EXPECT_TRUE(person(QStringLiteral("E02"), "PERSON_PASSWORD").toString().isEmpty());
    EXPECT_EQ(person(QStringLiteral("E02"), "PERSON_ISMANAGER").toString(), QStringLiteral("N"));
}

TEST_P(UsersTest, TheListFollowsTheShopTree) {
    addUser(QStringLiteral("E01"), QStringLiteral("张三"), QStringLiteral("D01"));
    addUser(QStringLiteral("E02"), QStringLiteral("李四"), QStringLiteral("D02"));
    // CurrentDeptID limits the query to that shop's users; once cleared, both shops' users are
    // listed.
    dml->CurrentDeptID = QStringLiteral("D02");
    dml->Query(0, QueryCondition());
    EXPECT_EQ(ds().recordCount(), 1);
    dml->CurrentDeptID.clear();
    dml->Query(0, QueryCondition());
    EXPECT_EQ(ds().recordCount(), 2);
    // Registered under the root, the shop must be chosen before saving.
    ds().append();
    ds().setValue(QStringLiteral("PERSON_ID"), QStringLiteral("E03"));
    ds().setValue(QStringLiteral("PERSON_NAME"), QStringLiteral("王五"));
    // post throws when no shop is chosen. TakeRefusal returns the refusal text, and cancel drops
    // the pending row.
    EXPECT_ANY_THROW(ds().post());
    EXPECT_EQ(dml->TakeRefusal().text, QStringLiteral("请选择任职部门！"));
    ds().cancel();
}

// The query dialog of every list of the module names each field as the grid does, never by its column.
TEST_P(UsersTest, QueryDialogsNameEveryFieldAsTheGridShowsIt) {
    // Each entry gives a function id, its form factory, and a caption that only 10001 supplies.
    querycaptions::ExpectQueryDialogsWithoutColumnNames(shell, VT_STEWARD_MODULE,
                                                        {{10001, &CreateForm<TfrmPerson>, "任职部门"},
                                                         {10002, &CreateForm<TfrmDept>, nullptr},
                                                         {10005, &CreateForm<TfrmAssemblyManager>, nullptr},
                                                         {10007, &CreateForm<TfrmModules>, nullptr},
                                                         {10011, &CreateForm<TfrmBULLETIN>, nullptr},
                                                         {10013, &CreateForm<TfrmLockSystem>, nullptr},
                                                         {10015, &CreateForm<TfrmSystemSet>, nullptr}});
}

// Runs every test once for each database engine in testsupport::engines().
INSTANTIATE_TEST_SUITE_P(Engines, UsersTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
