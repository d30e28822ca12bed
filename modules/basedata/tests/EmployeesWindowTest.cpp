// The employee list and card offscreen: the department tree, the filters, the system-user button
// with its password, and the card's lists, on every engine.
#include "Connection.h"
#include "ControlFit.h"
#include "MessageBoxes.h"
#include "PasswordHash.h"
#include "Query.h"
#include "TAssembly.h"
#include "TDictLink.h"
#include "TdmlEmployees_D.h"
#include "TestDatabase.h"
#include "TfrmEmployees.h"
#include "TfrmEmployees_Edit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

const QString kEmployeesWindowRights =
    QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})");

// The list without the modal step of its card editor.
class OffscreenEmployees : public TfrmEmployees {
public:
    // Counts the calls of ShowCardEdit, which replaces the modal card step.
    int cardShown = 0;

protected:
    void ShowCardEdit() override { ++cardShown; }
};

class EmployeesWindowTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        // Seeds two departments and two employees for company 7: M1 is a system user and manager,
        // and W1 holds the post 技师. Company 8 rows are added as well, and the dictionary also
        // holds a disabled post.
        database = std::make_unique<testsupport::TestDatabase>(GetParam(), 7);
        database->applySchema();
        exec("INSERT INTO Dept (CompID, DeptID, DeptName, ParentID) VALUES (7, 'D01', '总店', ''), "
             "(7, 'D02', '二店', ''), (8, 'D01', '别家店', '')");
        exec("INSERT INTO Dict (CompID, DictID, SortName, DictContent, Disabled) VALUES "
             "(7, 1, '员工-任职岗位', '技师', 'N'), (7, 2, '员工-任职岗位', '停用岗', 'Y'), "
             "(7, 3, '员工-工作状态', '在职', 'N')");
        exec("INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_SYSUSER, PERSON_ISMANAGER, "
             "PERSON_RZBM, "
             "PERSON_RZGW) VALUES (7, 'M1', '经理', 'Y', 'Y', 'D01', NULL), (7, 'W1', '技师甲', 'N', 'N', "
             "'D02', "
             "'技师'), (8, 'X1', '别家', 'N', 'N', 'D01', NULL)");
        // The forms read the connection, company and user from the global assembly, so these must
        // be set before the form is created.
        GetAssembly()->Connection = &database->conn();
        GetAssembly()->CompID = 7;
        GetAssembly()->UserID = QStringLiteral("M1");
        GetAssembly()->UserName = QStringLiteral("经理");
        // Every message box is recorded and answered with answer. The earlier answerer is kept so
        // TearDown can restore it.
        previous = SetMessageAnswerer([this](const MessageRequest& r) {
            boxes.push_back(r);
            return answer;
        });
        // The form is created last, after the data, the assembly and the answerer are in place.
        form = std::make_unique<OffscreenEmployees>();
        form->SetRightsAndParams(kEmployeesWindowRights, QStringLiteral("{}"));
        form->Initialise();
        form->show();
    }
    void TearDown() override {
        // The form is destroyed first, while its answerer and connection still exist.
        form.reset();
        SetMessageAnswerer(previous);
        GetAssembly()->Connection = nullptr;
    }

    // Seeding goes through the admin connection, while person() reads through the application's
    // connection.
    void exec(const char* sql) { db::Query(database->admin(), QString::fromUtf8(sql)).exec(); }
    QString person(const char* id, const char* column) {
        db::Query q(database->conn(),
                    QStringLiteral("SELECT %1 FROM PERSON WHERE CompID = 7 AND PERSON_ID = :ID")
                        .arg(QLatin1String(column)));
        q.bind(QStringLiteral("ID"), QLatin1String(id));
        return q.scalar().toString();
    }
    db::ClientDataSet& ds() { return *form->dml->qryClientData; }
    QStringList ids() {
        QStringList out;
        for (int r = 0; r < ds().recordCount(); ++r)
            out << ds().valueAt(r, ds().fieldIndex(QStringLiteral("PERSON_ID"))).toString().trimmed();
        return out;
    }
    QTreeWidget* tree() { return form->findChild<QTreeWidget*>(QStringLiteral("tvTree")); }

    std::unique_ptr<testsupport::TestDatabase> database;
    std::unique_ptr<OffscreenEmployees> form;
    MessageAnswerer previous;
    std::vector<MessageRequest> boxes;
    bool answer = true;
};

TEST_P(EmployeesWindowTest, TheTreeAndFiltersChooseTheEmployees) {
    // Only company 7's employees are listed.
    EXPECT_EQ(ids(), (QStringList{"M1", "W1"}));
    ASSERT_NE(tree(), nullptr);
    ASSERT_EQ(tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("所有门店/部门"));
    ASSERT_EQ(root->childCount(), 2);

    tree()->setCurrentItem(root->child(1));
    // The second child is D02. Selecting it sets the data module's current department and filters
    // the list. The root clears both.
    EXPECT_EQ(form->dml->CurrentDeptID, QStringLiteral("D02"));
    EXPECT_EQ(ids(), QStringList{"W1"});
    tree()->setCurrentItem(root);
    EXPECT_TRUE(form->dml->CurrentDeptID.isEmpty());
    EXPECT_EQ(ids(), (QStringList{"M1", "W1"}));

    ASSERT_EQ(form->cboPost->count(), 2); // the empty entry and the post in use
    // Index 1 is 技师. The disabled post 停用岗 is not offered.
    form->cboPost->setCurrentIndex(1);
    EXPECT_EQ(ids(), QStringList{"W1"});
    form->cboPost->setCurrentIndex(0);
    EXPECT_EQ(ids(), (QStringList{"M1", "W1"}));
    EXPECT_TRUE(boxes.empty());

    // A shop added through "新建门店/部门" appears in the tree at once.
    form->NewDeptDialog = [this] {
        exec("INSERT INTO Dept (CompID, DeptID, DeptName, ParentID) VALUES (7, 'D03', '三店', '')");
    };
    form->btnNewDept->click();
    ASSERT_EQ(tree()->topLevelItemCount(), 1);
    ASSERT_EQ(tree()->topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(tree()->topLevelItem(0)->child(2)->text(0), QStringLiteral("三店"));
    EXPECT_EQ(form->btnNewDept->text(), QStringLiteral("新建门店/部门"));
}

TEST_P(EmployeesWindowTest, TheSystemUserButtonAsksForAPassword) {
    std::vector<QString> asked;
    QString typed = QStringLiteral("n3w");
    // Stands in for the password prompt: it records the name shown and supplies typed.
    form->AskPassword = [&](const QString& name, QString& password) {
        asked.push_back(name);
        password = typed;
        return true;
    };
    ASSERT_TRUE(ds().locate(QStringLiteral("PERSON_ID"), QStringLiteral("M1")));
    EXPECT_EQ(form->btnSysUser->text(), QStringLiteral("取消系统用户"));
    // M1 is a manager, so removing the system-user flag is refused.
    form->btnSysUser->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("用户【经理】是系统管理员，不能取消系统用户!"));

    boxes.clear();
    ASSERT_TRUE(ds().locate(QStringLiteral("PERSON_ID"), QStringLiteral("W1")));
    EXPECT_EQ(form->btnSysUser->text(), QStringLiteral("设置为系统用户"));
    typed.clear(); // an empty password is refused
    form->btnSysUser->click();
    // First the confirmation, then the refusal of the empty password. The flag stays N.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("您确定要将用户【技师甲】设置为系统用户？"));
    EXPECT_EQ(boxes[1].text, QStringLiteral("系统用户的密码不允许为空！"));
    EXPECT_EQ(person("W1", "PERSON_SYSUSER"), QStringLiteral("N"));

    boxes.clear();
    typed = QStringLiteral("n3w");
    form->btnSysUser->click();
    // Two prompts were shown, the refused one and this one.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], QStringLiteral("技师甲"));
    EXPECT_EQ(person("W1", "PERSON_SYSUSER"), QStringLiteral("Y"));
    // The stored password verifies against the user ID and the typed text, and is in the hash's
    // current form.
    EXPECT_TRUE(
        PasswordHash::Verify(person("W1", "PERSON_PASSWORD"), QStringLiteral("W1"), QStringLiteral("n3w")));
    EXPECT_TRUE(PasswordHash::IsCurrentForm(person("W1", "PERSON_PASSWORD")));
    EXPECT_EQ(form->btnSysUser->text(), QStringLiteral("取消系统用户"));

    boxes.clear();
    answer = false; // "no" changes nothing
    form->btnSysUser->click();
    EXPECT_EQ(person("W1", "PERSON_SYSUSER"), QStringLiteral("Y"));
    answer = true;
    form->btnSysUser->click();
    EXPECT_EQ(person("W1", "PERSON_SYSUSER"), QStringLiteral("N"));
    EXPECT_EQ(form->btnSysUser->text(), QStringLiteral("设置为系统用户"));
}

TEST_P(EmployeesWindowTest, TheCardListsDepartmentsPostsAndShowsTheManagerStamp) {
    TfrmEmployees_Edit* card = form->frmEdit;
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->pgcEmployee->count(), 4);
    EXPECT_EQ(card->pgcEmployee->tabText(3), QStringLiteral("联系方式"));
    // Three department entries: an empty one and the two shops. The ethnic list holds 56 entries,
    // ending with 珞巴族.
    EXPECT_EQ(card->cboDept->count(), 3);
    EXPECT_EQ(card->cboPost->count(), 2);
    auto* ethnic = card->findChild<QComboBox*>(QStringLiteral("cboPERSON_MZ"));
    ASSERT_NE(ethnic, nullptr);
    EXPECT_EQ(ethnic->count(), 56);
    EXPECT_EQ(ethnic->itemText(55), QStringLiteral("珞巴族"));

    ASSERT_TRUE(ds().locate(QStringLiteral("PERSON_ID"), QStringLiteral("M1")));
    // The stamp is shown for the manager M1 and hidden for W1, following the current record.
    auto* stamp = card->findChild<QWidget*>(QStringLiteral("lblStamp"));
    ASSERT_NE(stamp, nullptr);
    EXPECT_FALSE(stamp->isHidden());
    ASSERT_TRUE(ds().locate(QStringLiteral("PERSON_ID"), QStringLiteral("W1")));
    EXPECT_TRUE(stamp->isHidden());

    // New under the second shop: the card opens with the shop filled in.
    QTreeWidgetItem* root = tree()->topLevelItem(0);
    tree()->setCurrentItem(root->child(1));
    form->findChild<QPushButton*>(QStringLiteral("btnNew"))->click();
    // New runs the card step once instead of a modal dialog, with the selected shop already in
    // PERSON_RZBM.
    EXPECT_EQ(form->cardShown, 1);
    EXPECT_EQ(ds().value(QStringLiteral("PERSON_RZBM")).toString(), QStringLiteral("D02"));
    EXPECT_EQ(card->cboDept->currentText(), QStringLiteral("二店"));
    // The job number is the login's user ID: it is upper-cased as it is entered.
    ds().setValue(QStringLiteral("PERSON_ID"), QStringLiteral("w2"));
    EXPECT_EQ(ds().value(QStringLiteral("PERSON_ID")).toString(), QStringLiteral("W2"));
    ds().setValue(QStringLiteral("PERSON_NAME"), QStringLiteral("技师乙"));
    card->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
    EXPECT_EQ(person("W2", "PERSON_RZBM"), QStringLiteral("D02"));
    // A new employee is not a system user and is saved without a password.
    EXPECT_TRUE(person("W2", "PERSON_PASSWORD").isEmpty());
    // On the SQLite run only, the card is saved as an image for inspection.
    if (GetParam() == db::Engine::SQLite)
        card->grab().save(QStringLiteral("/tmp/basis-employee-card.png"));
}

// A manager's card carries the "管理员" stamp at its top right; no field of any page lies under it.
TEST_P(EmployeesWindowTest, TheManagerStampCoversNoFieldOfTheCard) {
    TfrmEmployees_Edit* card = form->frmEdit;
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(ds().locate(QStringLiteral("PERSON_ID"), QStringLiteral("M1")));
    // The card is shown and events are processed so each page is laid out before it is checked.
    card->show();
    QApplication::processEvents();
    auto* stamp = card->findChild<QLabel*>(QStringLiteral("imgStamp"));
    ASSERT_NE(stamp, nullptr);
    ASSERT_TRUE(stamp->isVisible());
    for (int page = 0; page < card->pgcEmployee->count(); ++page) {
        SCOPED_TRACE(page);
        card->pgcEmployee->setCurrentIndex(page);
        QApplication::processEvents();
        // ControlsUnder lists the names of the controls lying under the stamp. An empty join means
        // none do.
        EXPECT_EQ(testsupport::ControlsUnder(*stamp).join(QStringLiteral(", ")).toStdString(), "");
    }
    card->hide();
}

TEST_P(EmployeesWindowTest, TheCardsDepartmentLinkKeepsTheEmployeeBeingTyped) {
    TfrmEmployees_Edit* card = form->frmEdit;
    ASSERT_NE(card, nullptr);
    tree()->setCurrentItem(tree()->topLevelItem(0)->child(1));
    form->findChild<QPushButton*>(QStringLiteral("btnNew"))->click();
    ds().setValue(QStringLiteral("PERSON_ID"), QStringLiteral("W3"));
    ds().setValue(QStringLiteral("PERSON_NAME"), QStringLiteral("学徒"));

    // "任职部门(*)：" adds a shop while the employee is still being typed.
    form->NewDeptDialog = [this] {
        exec("INSERT INTO Dept (CompID, DeptID, DeptName, ParentID) VALUES (7, 'D03', '三店', '')");
    };
    // The department link must have a handler. Calling it runs the NewDeptDialog hook while the
    // new employee is still being inserted.
    ASSERT_TRUE(card->lnkDept->OnClick);
    card->lnkDept->OnClick();
    // The pending insert and the typed name survive. The card's list and the tree gain 三店, and the
    // tree stays on 二店.
    EXPECT_EQ(ds().state(), db::DataSetState::Insert);
    EXPECT_EQ(ds().value(QStringLiteral("PERSON_NAME")).toString(), QStringLiteral("学徒"));
    EXPECT_EQ(card->cboDept->findText(QStringLiteral("三店")) >= 0, true);
    EXPECT_EQ(tree()->topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(form->dml->CurrentDeptID, QStringLiteral("D02"));
    EXPECT_EQ(tree()->currentItem()->text(0), QStringLiteral("二店"));

    // Saving afterwards stores the employee under D02, the shop chosen before the link was used.
    card->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
    EXPECT_EQ(person("W3", "PERSON_NAME"), QStringLiteral("学徒"));
    EXPECT_EQ(person("W3", "PERSON_RZBM"), QStringLiteral("D02"));
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, EmployeesWindowTest, ::testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
