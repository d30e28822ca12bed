// Deleting a person, through both windows that keep people (用户管理 and 员工档案管理): a person that
// rows name stays with its rights, one nothing names goes with them; the signed-in user and the
// company's last manager never go, also when written straight to the database.
#include "AdminDataFixture.h"
#include "DbError.h"
#include "QtPrinters.h"
#include "QueryCondition.h"
#include "TdmlEmployees_D.h"
#include "TdmlPerson_D.h"

#include <functional>

namespace {

class DeletingPeopleTest : public AdminDataFixture {
protected:
    // A person of the list the data module shows, with the rights and switches its save gave it.
    void addPerson(TdmlBasePerson_D& dml, const QString& id, const QString& name) {
        dml.CurrentDeptID = QStringLiteral("D01");
        db::ClientDataSet& ds = *dml.qryClientData;
        ds.append();
        ds.setValue(QStringLiteral("PERSON_ID"), id);
        ds.setValue(QStringLiteral("PERSON_NAME"), name);
        ds.post();
    }
    // The person's row, its rights and its switches, counted per table.
    QList<int> personRows(const QString& id) {
        const QString of = QStringLiteral("CompID = 7 AND %1 = '") + id + QLatin1Char('\'');
        return {count(QStringLiteral("PERSON"), of.arg(QStringLiteral("PERSON_ID"))),
                count(QStringLiteral("UserRight"), of.arg(QStringLiteral("UserID"))),
                count(QStringLiteral("UserParam"), of.arg(QStringLiteral("UserID")))};
    }
};

// The windows' data modules, each opened on the company's people.
struct PeopleList {
    const char* name;
    std::function<std::unique_ptr<TdmlBasePerson_D>()> open;
};

const PeopleList kLists[] = {
    {"用户管理",
     [] {
         auto dml = std::make_unique<TdmlPerson_D>();
         dml->SetConnection(GetAssembly()->Connection);
         dml->Query(0, QueryCondition());
         return std::unique_ptr<TdmlBasePerson_D>(std::move(dml));
     }},
    {"员工档案管理",
     [] {
         auto dml = std::make_unique<TdmlEmployees_D>();
         dml->SetConnection(GetAssembly()->Connection);
         dml->OpenList({});
         return std::unique_ptr<TdmlBasePerson_D>(std::move(dml));
     }},
};

TEST_P(DeletingPeopleTest, APersonInUseOrTheSignedInUserOrTheLastManagerStaysWithItsRights) {
    const QString inUse = QString::fromUtf8(db::kInUseText);
    const QString lastManager = QStringLiteral("【王五】是本企业最后一个系统管理员，不允许删除！");
    struct Case {
        const char* name;
        // Writes what the case needs beside the person E01 (王五) and the other person E02.
        std::function<void()> arrange;
        const char* signedIn;
        // The refusal; empty when the person goes with its rights.
        QString refusal;
    };
    const Case cases[] = {
        {"unused", [] {}, "U1", {}},
        {"named by a settle bill",
         [this] { run("INSERT INTO SettleBill (CompID, BillID, PersonID) VALUES (7, 1, 'E01')"); }, "U1",
         inUse},
        {"named by a commission order",
         [this] {
             run("INSERT INTO IntakeProxy (CompID, IntakePID, IntakePVehicleID, IntakePPersonID) "
                 "VALUES (7, 1, 0, 'E01')");
         },
         "U1", inUse},
        {"named by a work order's line",
         [this] {
             run("INSERT INTO WorkOrder (CompID, OrderID) VALUES (7, 1)");
             run("INSERT INTO WorkOrderItem (CompID, OrderItemID, OrderID, PersonID) VALUES (7, 1, 1, "
                 "'E01')");
         },
         "U1", inUse},
        {"named by a booking",
         [this] {
             run("INSERT INTO Bespeaks (CompID, BespeaksID, DeptID, PersonID) VALUES (7, 1, 'D01', 'E01')");
         },
         "U1", inUse},
        {"the signed-in user", [] {}, "E01", QString::fromUtf8(TdmlBasePerson_D::kSignedInUser)},
        {"the last manager",
         [this] { run("UPDATE PERSON SET PERSON_ISMANAGER = 'Y' WHERE PERSON_ID = 'E01'"); }, "U1",
         lastManager},
        {"a manager beside another",
         [this] { run("UPDATE PERSON SET PERSON_ISMANAGER = 'Y' WHERE CompID = 7"); },
         "U1",
         {}},
    };
    for (const PeopleList& list : kLists) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(list.name) + ": " + c.name);
            TearDown();
            SetUp();
            GetAssembly()->UserID = QString::fromLatin1(c.signedIn);
            std::unique_ptr<TdmlBasePerson_D> dml = list.open();
            addPerson(*dml, QStringLiteral("E01"), QStringLiteral("王五"));
            addPerson(*dml, QStringLiteral("E02"), QStringLiteral("赵六"));
            c.arrange();
            const QList<int> before = personRows(QStringLiteral("E01"));
            ASSERT_TRUE(before[0] == 1 && before[1] > 0 && before[2] == 1) << "the person with its rights";
            const QList<int> other = personRows(QStringLiteral("E02"));

            dml = list.open();
            db::ClientDataSet& ds = *dml->qryClientData;
            ASSERT_TRUE(ds.locate(QStringLiteral("PERSON_ID"), QStringLiteral("E01")));
            try {
                ds.remove();
            } catch (const db::Abort&) {
            }
            EXPECT_EQ(dml->TakeRefusal().text, c.refusal);
            const QList<int> gone{0, 0, 0};
            EXPECT_EQ(personRows(QStringLiteral("E01")), c.refusal.isEmpty() ? gone : before);
            EXPECT_EQ(ds.locate(QStringLiteral("PERSON_ID"), QStringLiteral("E01")), !c.refusal.isEmpty());
            EXPECT_FALSE(ds.hasChanges());
            EXPECT_EQ(personRows(QStringLiteral("E02")), other);
        }
    }
}

// The last manager of a company holds in the database, whoever writes: neither deleted nor made an
// ordinary user; a company with another manager lets either go.
TEST_P(DeletingPeopleTest, TheDatabaseKeepsACompanysLastManager) {
    run("INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_ISMANAGER) VALUES "
        "(7, 'M1', '王五', 'Y'), (7, 'M2', '赵六', 'N'), (8, 'M1', '别家经理', 'Y')");
    const struct {
        const char* name;
        const char* statement;
    } writes[] = {
        {"deleted", "DELETE FROM PERSON WHERE CompID = 7 AND PERSON_ID = 'M1'"},
        {"deleted with everyone", "DELETE FROM PERSON WHERE CompID = 7"},
        {"made an ordinary user", "UPDATE PERSON SET PERSON_ISMANAGER = 'N' WHERE CompID = 7"},
        {"its mark emptied",
         "UPDATE PERSON SET PERSON_ISMANAGER = NULL WHERE CompID = 7 AND PERSON_ID = 'M1'"},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        for (db::Connection* conn : {&database->conn(), &database->admin()}) {
            try {
                db::Query(*conn, QString::fromLatin1(w.statement)).exec();
                ADD_FAILURE() << "not refused";
            } catch (const db::Error& e) {
                EXPECT_EQ(e.kind(), db::ErrorKind::LastManager) << e.text().toStdString();
                // SQLite's refusal names nobody.
                EXPECT_EQ(e.text(), GetParam() == db::Engine::PostgreSQL
                                        ? QStringLiteral("【王五】是本企业最后一个系统管理员，不允许删除！")
                                        : QStringLiteral("该用户是本企业最后一个系统管理员，不允许删除！"));
            }
        }
        EXPECT_EQ(count("PERSON", "CompID = 7 AND PERSON_ISMANAGER = 'Y'"), 1);
        EXPECT_EQ(count("PERSON", "CompID = 7"), 2);
    }
    run("UPDATE PERSON SET PERSON_ISMANAGER = 'Y' WHERE CompID = 7 AND PERSON_ID = 'M2'");
    EXPECT_NO_THROW(run("UPDATE PERSON SET PERSON_ISMANAGER = 'N' WHERE CompID = 7 AND PERSON_ID = 'M1'"));
    EXPECT_NO_THROW(run("DELETE FROM PERSON WHERE CompID = 7 AND PERSON_ID = 'M1'"));
    EXPECT_EQ(count("PERSON", "CompID = 7"), 1);
    EXPECT_EQ(count("PERSON", "CompID = 8 AND PERSON_ISMANAGER = 'Y'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, DeletingPeopleTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
