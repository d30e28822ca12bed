// Employees: the rights and switches that go with a job number, the password a system user gets,
// and the list's filters, on every engine.
#include "Connection.h"
#include "DbError.h"
#include "DigestPassword.h"
#include "MessageBoxes.h"
#include "PasswordHash.h"
#include "Query.h"
#include "TAssembly.h"
#include "TdmlEmployees_D.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// The company under test and another one whose rows must stay untouched.
constexpr int kComp = 7;
constexpr int kOtherComp = 8;

// Takes the engine as its parameter and builds its own TestDatabase rather than using the shared
// fixture. Setup and checks go through admin(), while the module uses conn().
class EmployeesTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        database = std::make_unique<testsupport::TestDatabase>(GetParam(), kComp);
        database->applySchema();
        // Two departments in the company under test and one with a repeated number in the other
        // company, so lookups must match CompID as well.
        run("INSERT INTO Dept (CompID, DeptID, DeptName, ParentID) VALUES (7, 'D01', '总店', ''), "
            "(7, 'D02', '二店', ''), (8, 'D01', '别家店', '')");
        // A template of two functions, whatever the seed holds.
        run("DELETE FROM UserRight WHERE CompID = 0 AND UserID = '0'");
        run("INSERT INTO UserRight (CompID, UserID, MDID, MDName, FatherMDID, Sort, CanUse, CanInsert, "
            "CanEdit, "
            "CanDelete, CanExport, CanPrint) VALUES (0, '0', 30000, '基础资料', 0, 1, 'Y', 'N', 'N', 'N', "
            "'N', "
            "'N'), (0, '0', 30011, '员工档案管理', 30000, 2, 'Y', 'Y', 'Y', 'N', 'Y', 'N')");
        // The module reads these globals. The creator stamp is expected to be UserName.
        GetAssembly()->Connection = &database->conn();
        GetAssembly()->CompID = kComp;
        GetAssembly()->UserID = QStringLiteral("U1");
        GetAssembly()->UserName = QStringLiteral("管理员甲");
        // Records each message box text and answers true, so confirmations pass without a user.
        // The previous answerer is kept for TearDown.
        previous = SetMessageAnswerer([this](const MessageRequest& r) {
            boxes.push_back(r.text);
            return true;
        });
        dml = std::make_unique<TdmlEmployees_D>();
        dml->SetConnection(&database->conn());
        // Opens the unfiltered list so that append() and locate() have an open data set.
        dml->OpenList({});
    }
    // Reverse order of SetUp. The global connection is cleared before the database it points to is
    // destroyed with the fixture.
    void TearDown() override {
        dml.reset();
        SetMessageAnswerer(previous);
        GetAssembly()->Connection = nullptr;
    }

    void run(const char* sql) { db::Query(database->admin(), QString::fromUtf8(sql)).exec(); }
    int count(const QString& sql) { return db::Query(database->admin(), sql).scalar().toInt(); }
    // The id is spliced in with arg(), so only the literal ids used here go in.
    int rights(int comp, const QString& id) {
        return count(QStringLiteral("SELECT COUNT(*) FROM UserRight WHERE CompID = %1 AND UserID = '%2'")
                         .arg(comp)
                         .arg(id));
    }
    int params(int comp, const QString& id) {
        return count(QStringLiteral("SELECT COUNT(*) FROM UserParam WHERE CompID = %1 AND UserID = '%2'")
                         .arg(comp)
                         .arg(id));
    }
    int persons(int comp) {
        return count(QStringLiteral("SELECT COUNT(*) FROM PERSON WHERE CompID = %1").arg(comp));
    }
    // The column is spliced in and the id is bound. A missing row yields a null QVariant, which
    // the delete and upper-case checks rely on.
    QVariant person(const QString& id, const char* column) {
        db::Query q(database->conn(),
                    QStringLiteral("SELECT %1 FROM PERSON WHERE CompID = 7 AND PERSON_ID = :ID")
                        .arg(QLatin1String(column)));
        q.bind(QStringLiteral("ID"), id);
        return q.scalar();
    }
    db::ClientDataSet& ds() { return *dml->qryClientData; }
    // A new employee in the current department of the data module.
    void addEmployee(const QString& id, const QString& name) {
        ds().append();
        ds().setValue(QStringLiteral("PERSON_ID"), id);
        ds().setValue(QStringLiteral("PERSON_NAME"), name);
        ds().post();
    }
    bool locate(const QString& id) { return ds().locate(QStringLiteral("PERSON_ID"), id); }

    std::unique_ptr<testsupport::TestDatabase> database;
    std::unique_ptr<TdmlEmployees_D> dml;
    MessageAnswerer previous;
    std::vector<QString> boxes;
};

TEST_P(EmployeesTest, NewEmployeeGetsTheTemplateRightsAndSwitchesInItsSave) {
    dml->CurrentDeptID = QStringLiteral("D01");
    dml->CurrentDeptName = QStringLiteral("总店");
    addEmployee(QStringLiteral("E01"), QStringLiteral("张三"));
    EXPECT_TRUE(dml->TakeRefusal().isNone());

    // The employee gets its department from CurrentDeptID, a spell code from its name, SYSUSER N,
    // the Assembly's UserName as creator and a default ethnicity.
    EXPECT_EQ(person(QStringLiteral("E01"), "PERSON_RZBM").toString(), QStringLiteral("D01"));
    EXPECT_EQ(person(QStringLiteral("E01"), "PERSON_ZJM").toString(), QStringLiteral("ZS"));
    EXPECT_EQ(person(QStringLiteral("E01"), "PERSON_SYSUSER").toString(), QStringLiteral("N"));
    EXPECT_EQ(person(QStringLiteral("E01"), "PERSON_CREATOR").toString(), QStringLiteral("管理员甲"));
    EXPECT_EQ(person(QStringLiteral("E01"), "PERSON_MZ").toString(), QStringLiteral("汉族"));
    EXPECT_EQ(ds().value(QStringLiteral("DeptName")).toString(), QStringLiteral("总店"));

    // Both template rows are copied for the employee with their flags, together with one UserParam
    // row of default switches. Nothing is written for company 8.
    EXPECT_EQ(rights(kComp, QStringLiteral("E01")), 2);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM UserRight WHERE CompID = 7 AND UserID = 'E01' AND MDID = 30011 AND "
              "MDName = '员工档案管理' AND FatherMDID = 30000 AND Sort = 2 AND CanUse = 'Y' AND CanInsert = "
              "'Y' AND CanEdit = 'Y' AND CanDelete = 'N' AND CanExport = 'Y' AND CanPrint = 'N'"),
        1);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM UserParam WHERE CompID = 7 AND UserID = 'E01' AND CanWXBind = 'Y' AND "
              "CanSeeCost = 'N' AND CanStopCard = 'N' AND CanEraseCard = 'N' AND CanTransferCard = 'N' AND "
              "CanShareCar = 'N' AND CanCheckOut = 'N' AND CanRPayMent = 'N' AND CanRCheckOut = 'N' AND "
              "COALESCE(CanSeeDept, '') = ''"),
        1);
    EXPECT_EQ(rights(kOtherComp, QStringLiteral("E01")), 0);
}

TEST_P(EmployeesTest, RightsThatCannotBeWrittenLeaveNoEmployeeBehind) {
    dml->CurrentDeptID = QStringLiteral("D01");
    // Without UserParam the switches cannot be written. The employee's insert is rolled back
    // together with the rights already written.
    run("DROP TABLE UserParam");
    EXPECT_THROW(addEmployee(QStringLiteral("E01"), QStringLiteral("张三")), db::Error);
    EXPECT_EQ(persons(kComp), 0);
    EXPECT_EQ(rights(kComp, QStringLiteral("E01")), 0);
    // The row waits in edit for another try.
    EXPECT_TRUE(ds().isEditing());
    ds().cancel();
    // Cancelling removes the appended row from the data set.
    EXPECT_EQ(ds().recordCount(), 0);
}

TEST_P(EmployeesTest, SavingAnEmployeeWithoutRightsRecreatesThemOnce) {
    dml->CurrentDeptID = QStringLiteral("D01");
    addEmployee(QStringLiteral("E01"), QStringLiteral("张三"));
    // Removes the rights behind the module so that the next save must recreate them.
    run("DELETE FROM UserRight WHERE CompID = 7");
    run("DELETE FROM UserParam WHERE CompID = 7");
    ds().edit();
    ds().setValue(QStringLiteral("PERSON_PHONE"), QStringLiteral("13800000000"));
    ds().post();
    EXPECT_EQ(rights(kComp, QStringLiteral("E01")), 2);
    EXPECT_EQ(params(kComp, QStringLiteral("E01")), 1);
    // Rights the user was given since are left alone.
    run("UPDATE UserRight SET CanDelete = 'Y' WHERE CompID = 7 AND UserID = 'E01'");
    ds().edit();
    ds().setValue(QStringLiteral("PERSON_PHONE"), QStringLiteral("13900000000"));
    ds().post();
    EXPECT_EQ(rights(kComp, QStringLiteral("E01")), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserRight WHERE CompID = 7 AND UserID = 'E01' AND CanDelete = 'Y'"),
              2);
}

TEST_P(EmployeesTest, ADuplicateJobNumberIsRefusedAndAddsNoRights) {
    dml->CurrentDeptID = QStringLiteral("D01");
    addEmployee(QStringLiteral("E01"), QStringLiteral("张三"));
    // Clears the rights first so that any rights a refused save wrote would show.
    run("DELETE FROM UserRight WHERE CompID = 7");
    EXPECT_THROW(addEmployee(QStringLiteral("E01"), QStringLiteral("李四")), db::Abort);
    EXPECT_TRUE(
        dml->TakeRefusal().text.endsWith(QStringLiteral("系统中已存在相同关键字的记录，记录无法保存！")));
    EXPECT_EQ(persons(kComp), 1);
    EXPECT_EQ(person(QStringLiteral("E01"), "PERSON_NAME").toString(), QStringLiteral("张三"));
    EXPECT_EQ(rights(kComp, QStringLiteral("E01")), 0);
}

TEST_P(EmployeesTest, DeletingAnEmployeeRemovesItsRightsInTheCompanyOnly) {
    dml->CurrentDeptID = QStringLiteral("D01");
    addEmployee(QStringLiteral("E01"), QStringLiteral("张三"));
    addEmployee(QStringLiteral("E02"), QStringLiteral("李四"));
    // Seeds rights for the same id in company 8. The delete below must leave them alone.
    TdmlEmployees_D::WriteRightsAndParams(database->admin(), kOtherComp, QStringLiteral("E01"));
    ASSERT_TRUE(locate(QStringLiteral("E01")));
    ds().remove();
    EXPECT_TRUE(person(QStringLiteral("E01"), "PERSON_ID").isNull());
    EXPECT_EQ(rights(kComp, QStringLiteral("E01")), 0);
    EXPECT_EQ(params(kComp, QStringLiteral("E01")), 0);
    // The other employee's rights in the same company stay.
    EXPECT_EQ(rights(kComp, QStringLiteral("E02")), 2);
    EXPECT_EQ(rights(kOtherComp, QStringLiteral("E01")), 2);
    EXPECT_EQ(params(kOtherComp, QStringLiteral("E01")), 1);
}

TEST_P(EmployeesTest, ADeleteThatCannotRemoveTheRightsKeepsTheEmployee) {
    dml->CurrentDeptID = QStringLiteral("D01");
    addEmployee(QStringLiteral("E01"), QStringLiteral("张三"));
    run("DROP TABLE UserParam");
    // The delete fails and throws db::Error. The employee row, its rights and the data set's
    // record remain, with no pending changes.
    EXPECT_THROW(ds().remove(), db::Error);
    EXPECT_EQ(persons(kComp), 1);
    EXPECT_EQ(rights(kComp, QStringLiteral("E01")), 2);
    EXPECT_EQ(ds().recordCount(), 1);
    EXPECT_FALSE(ds().hasChanges());
}

TEST_P(EmployeesTest, AnEmployeeWithoutDepartmentIsRefusedUntilOneIsChosen) {
    ds().append(); // under the tree's root: no department
    ds().setValue(QStringLiteral("PERSON_ID"), QStringLiteral("E01"));
    ds().setValue(QStringLiteral("PERSON_NAME"), QStringLiteral("张三"));
    // No CurrentDeptID was set, so the post is refused with the choose-a-department message.
    EXPECT_THROW(ds().post(), db::Abort);
    EXPECT_EQ(dml->TakeRefusal().text, QStringLiteral("请选择任职部门！"));
    EXPECT_EQ(persons(kComp), 0);
    // Setting the department looks up its name into DeptName at once.
    ds().setValue(QStringLiteral("PERSON_RZBM"), QStringLiteral("D02"));
    EXPECT_EQ(ds().value(QStringLiteral("DeptName")).toString(), QStringLiteral("二店"));
    ds().post();
    EXPECT_EQ(person(QStringLiteral("E01"), "PERSON_RZBM").toString(), QStringLiteral("D02"));
}

TEST_P(EmployeesTest, ANewEmployeeHasNoPasswordAndCannotLogIn) {
    dml->CurrentDeptID = QStringLiteral("D01");
    addEmployee(QStringLiteral("E01"), QStringLiteral("张三"));
    const QString stored = person(QStringLiteral("E01"), "PERSON_PASSWORD").toString();
    // The stored password stays empty.
    EXPECT_TRUE(stored.isEmpty());
    // The login compares the digest of the ID and the typed password, never an empty text.
    EXPECT_NE(stored, DigestPassword(QStringLiteral("E01")));
}

TEST_P(EmployeesTest, ASystemUserGetsThePasswordChosenThen) {
    dml->CurrentDeptID = QStringLiteral("D01");
    // Entered in lower case, kept as the login looks it up.
    addEmployee(QStringLiteral("ab1"), QStringLiteral("张三"));
    // The id is stored upper-cased, so the lower-case id finds no row.
    EXPECT_TRUE(person(QStringLiteral("ab1"), "PERSON_ID").isNull());
    // An empty password throws std::invalid_argument, changes nothing and leaves no record in
    // edit.
    EXPECT_THROW(dml->SetSysUser(QString()), std::invalid_argument);
    EXPECT_EQ(person(QStringLiteral("AB1"), "PERSON_SYSUSER").toString(), QStringLiteral("N"));
    EXPECT_FALSE(ds().isEditing());

    dml->SetSysUser(QStringLiteral("s3cret"));
    EXPECT_EQ(person(QStringLiteral("AB1"), "PERSON_SYSUSER").toString(), QStringLiteral("Y"));
    const QString stored = person(QStringLiteral("AB1"), "PERSON_PASSWORD").toString();
    // The stored value is a current-form hash that verifies against the upper-cased id and the
    // password. It is not the digest of id plus password.
    EXPECT_TRUE(PasswordHash::IsCurrentForm(stored));
    EXPECT_TRUE(PasswordHash::Verify(stored, QStringLiteral("AB1"), QStringLiteral("s3cret")));
    EXPECT_NE(stored, DigestPassword(QStringLiteral("AB1s3cret")));

    // Editing the employee keeps the password.
    ds().edit();
    ds().setValue(QStringLiteral("PERSON_NAME"), QStringLiteral("张三丰"));
    ds().post();
    EXPECT_EQ(person(QStringLiteral("AB1"), "PERSON_PASSWORD").toString(), stored);
    // Editing recomputes the spell code from the new name but keeps the stored hash.
    EXPECT_EQ(person(QStringLiteral("AB1"), "PERSON_ZJM").toString(), QStringLiteral("ZSF"));

    dml->CancelSysUser();
    EXPECT_EQ(person(QStringLiteral("AB1"), "PERSON_SYSUSER").toString(), QStringLiteral("N"));
}

TEST_P(EmployeesTest, ASystemUserWithoutPasswordIsNeverSaved) {
    dml->CurrentDeptID = QStringLiteral("D01");
    ds().append();
    ds().setValue(QStringLiteral("PERSON_ID"), QStringLiteral("E01"));
    ds().setValue(QStringLiteral("PERSON_NAME"), QStringLiteral("张三"));
    // Setting the flag directly on the record bypasses SetSysUser, so no password is given and the
    // post is refused.
    ds().setValue(QStringLiteral("PERSON_SYSUSER"), QStringLiteral("Y"));
    EXPECT_THROW(ds().post(), db::Abort);
    EXPECT_EQ(dml->TakeRefusal().text, QStringLiteral("系统用户的密码不允许为空！"));
    EXPECT_EQ(persons(kComp), 0);
}

TEST_P(EmployeesTest, ACopyStartsWithoutTheOriginalsLogin) {
    dml->CurrentDeptID = QStringLiteral("D01");
    addEmployee(QStringLiteral("E01"), QStringLiteral("张三"));
    dml->SetSysUser(QStringLiteral("pw"));
    // Changed behind the module, so OpenList reloads it before the copy.
    run("UPDATE PERSON SET PERSON_ISMANAGER = 'Y' WHERE CompID = 7");
    dml->OpenList({});
    // With Copying set, append() starts from the current record's values. The saved copy still has
    // SYSUSER N, ISMANAGER N and no password.
    dml->Copying = true;
    ds().append();
    EXPECT_EQ(ds().value(QStringLiteral("PERSON_NAME")).toString(), QStringLiteral("张三"));
    ds().setValue(QStringLiteral("PERSON_ID"), QStringLiteral("E02"));
    ds().post();
    EXPECT_EQ(person(QStringLiteral("E02"), "PERSON_SYSUSER").toString(), QStringLiteral("N"));
    EXPECT_EQ(person(QStringLiteral("E02"), "PERSON_ISMANAGER").toString(), QStringLiteral("N"));
    EXPECT_TRUE(person(QStringLiteral("E02"), "PERSON_PASSWORD").toString().isEmpty());
}

TEST_P(EmployeesTest, SystemUserChangesAreRefusedWithTheEmployeesName) {
    // One manager who is a system user, one plain system user and one employee who is not a system
    // user.
    run("INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_SYSUSER, PERSON_ISMANAGER, PERSON_RZBM) "
        "VALUES (7, 'M1', '经理', 'Y', 'Y', 'D01'), (7, 'S1', '收银', 'Y', 'N', 'D01'), "
        "(7, 'W1', '技师', 'N', 'N', 'D01')");
    dml->OpenList({});
    struct Case {
        const char* id;
        const char* setRefusal;
        const char* cancelRefusal;
    };
    // Each refusal function returns the message for the located row, or an empty text when the
    // change is allowed. A manager's system-user status cannot be cancelled.
    const std::vector<Case> cases{
        {"M1", "用户【经理】已经是系统用户，不需要重复设置!", "用户【经理】是系统管理员，不能取消系统用户!"},
        {"S1", "用户【收银】已经是系统用户，不需要重复设置!", ""},
        {"W1", "", "用户【技师】不是系统用户，不需要取消!"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(locate(QString::fromLatin1(c.id))) << c.id;
        EXPECT_EQ(dml->SetSysUserRefusal(), QString::fromUtf8(c.setRefusal)) << c.id;
        EXPECT_EQ(dml->CancelSysUserRefusal(), QString::fromUtf8(c.cancelRefusal)) << c.id;
    }
}

// The filter fields are, in order, department, post, work status and search text.
TEST_P(EmployeesTest, TheListFiltersByDepartmentPostStatusAndSearchText) {
    run("INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_ZJM, PERSON_PHONE, PERSON_RZBM, "
        "PERSON_RZGW, "
        "PERSON_GZZT) VALUES (7, 'E01', '张三', 'ZS', '13800001111', 'D01', '技师', '在职'), "
        "(7, 'E02', '李四', 'LS', '13900002222', 'D02', '技师', '离职'), "
        "(7, 'E03', '王_五', 'W_W', '13700003333', 'D01', '前台', '在职'), "
        "(8, 'E09', '张三', 'ZS', '13800001111', 'D01', '技师', '在职')");
    struct Case {
        TdmlEmployees_D::ListFilter filter;
        QStringList ids;
    };
    // The search text matches the spell code regardless of case, part of the phone number, and the
    // id. _ and % match only themselves, never as wildcards, and quote-laden text matches nothing.
    // Company 8's row is never listed.
    const std::vector<Case> cases{
        {{}, {"E01", "E02", "E03"}},
        {{QStringLiteral("D01"), {}, {}, {}}, {"E01", "E03"}},
        {{{}, QStringLiteral("技师"), {}, {}}, {"E01", "E02"}},
        {{{}, QStringLiteral("技师"), QStringLiteral("在职"), {}}, {"E01"}},
        {{{}, {}, {}, QStringLiteral("zs")}, {"E01"}},
        {{{}, {}, {}, QStringLiteral("2222")}, {"E02"}},
        {{{}, {}, {}, QStringLiteral("E0")}, {"E01", "E02", "E03"}},
        {{{}, {}, {}, QStringLiteral("_")}, {"E03"}},
        {{{}, {}, {}, QStringLiteral("%")}, {}},
        {{{}, {}, {}, QStringLiteral("' OR 1=1 --")}, {}},
    };
    for (const Case& c : cases) {
        dml->OpenList(c.filter);
        QStringList ids;
        for (ds().first(); !ds().eof(); ds().next())
            ids << ds().value(QStringLiteral("PERSON_ID")).toString().trimmed();
        EXPECT_EQ(ids, c.ids) << c.filter.SearchText.toStdString();
    }
    dml->OpenList({});
    ASSERT_TRUE(locate(QStringLiteral("E02")));
    // Listed rows carry their department's name from Dept.
    EXPECT_EQ(ds().value(QStringLiteral("DeptName")).toString(), QStringLiteral("二店"));
}

// Runs every test once per engine from testsupport::engines().
INSTANTIATE_TEST_SUITE_P(Engines, EmployeesTest, ::testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
