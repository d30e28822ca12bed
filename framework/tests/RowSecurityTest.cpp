// Companies kept apart by the database: a company role's own statements, written without any CompID
// condition or with another company's, see and change nothing of another company; the postings run
// as one company leave another company with the same codes as it was.
#include "Connection.h"
#include "DbError.h"
#include "IntegralUtils.h"
#include "PublicUtils.h"
#include "Query.h"
#include "StockUtils.h"
#include "TStockConfirmPosting.h"
#include "TVehicleRegistration.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QProcess>
#include <QStandardPaths>
#include <functional>

using db::Query;

namespace {

constexpr qint64 kA = 1; // the company the test's role is
constexpr qint64 kB = 2; // the other company, with the same codes

// Each test starts with a fresh schema and two companies with identical codes. conn() runs as
// company kA's role and admin() as the owner. Snapshots of company kB and of the shared rows are
// taken at the end of SetUp.
class RowSecurityTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        // The company is given to the test database, so conn() acts for kA; the schema is applied
        // through the owner connection.
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam(), kA);
        tdb->applySchema();
        // Both companies get the same depot 11, department '01', goods A1, client 1 and so on, so
        // a statement that leaves out CompID would match rows of both.
        for (const qint64 comp : {kA, kB}) {
            const QVariantMap c{{"C", comp}};
            run(admin(), "INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (:C, 11, '主仓库')", c);
            run(admin(),
                "INSERT INTO Dept (CompID, DeptID, DeptName, ParentID, IsShop, Disabled, DepotID) "
                "VALUES (:C, '01', '总店', '', 'Y', 'N', 11)",
                c);
            run(admin(),
                "INSERT INTO Inventory (CompID, InvCode, InvName, Stockprice) VALUES (:C, 'A1', '机油', 9)",
                c);
            // The Client counter starts at 40, so the first NextID for kA returns 41.
            run(admin(),
                "INSERT INTO NewID (CompID, IDName, IDValue) "
                "VALUES (:C, 'Client', 40), (:C, 'StockOrder', 7), (:C, 'Vehicle', 5)",
                c);
            run(admin(), "INSERT INTO Client (CompID, ClientID, ClientName) VALUES (:C, 1, '张三')", c);
            run(admin(),
                "INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID) VALUES (:C, 1, '粤B1', 1)",
                c);
            run(admin(),
                "INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_RZBM) VALUES (:C, 'U1', '甲', "
                "'01')",
                c);
            run(admin(), "INSERT INTO VipCard (CompID, CardID, CardNumber) VALUES (:C, 1, 'V1')", c);
            run(admin(), "INSERT INTO SystemParam (CompID) VALUES (:C)", c);
            run(admin(), "INSERT INTO Company (CompID, CompName) VALUES (:C, '公司')", c);
            run(admin(), "INSERT INTO UserRight (CompID, UserID, MDID, CanUse) VALUES (:C, 'U1', 30001, 'Y')",
                c);
            run(admin(),
                "INSERT INTO VehicleType (CompID, VehicleTypeID, VehicleBrand, VehicleStyle) "
                "VALUES (:C, 1, '大众', '速腾')",
                c);
            run(admin(),
                "INSERT INTO Msg (CompID, MsgType, Readed, MsgContent) VALUES (:C, '提醒', 'N', '保养')", c);
        }
        // Company 0: public and private vehicle types, a user's rights beside the template.
        run(admin(),
            "INSERT INTO VehicleType (CompID, VehicleTypeID, VehicleBrand, VehicleStyle, IsPublic) VALUES "
            "(0, 1, '丰田', '卡罗拉', 'Y'), (0, 2, '内部', '样车', 'N')");
        // User 'X' has a right in company 0 beside the template user '0'; the reads test expects
        // the company role not to see it.
        run(admin(), "INSERT INTO UserRight (CompID, UserID, MDID, CanUse) VALUES (0, 'X', 30001, 'Y')");
        // Only kB has stock posted when the tests begin, so kA's StockSum and StockOrder start
        // empty, and the snapshot then records kB with stock rows in it.
        stockIn(admin(), kB);
        before = companyRows(kB);
        beforeShared = sharedRows();
    }

    db::Connection& admin() { return tdb->admin(); }
    db::Connection& conn() { return tdb->conn(); }

    // The Query is held in a thread_local, so the returned reference outlives the call. The next
    // run replaces it, so a returned reference is valid only until then.
    static Query& run(db::Connection& c, const QString& sql, const QVariantMap& params = {}) {
        thread_local std::unique_ptr<Query> q;
        q = std::make_unique<Query>(c, sql);
        q->bindAll(params);
        q->exec();
        return *q;
    }
    QVariant scalar(db::Connection& c, const QString& sql) { return Query(c, sql).scalar(); }

    // A quick stock-in (or stock-out) of goods A1 in depot 11 posted for the company, on the
    // connection given.
    static QStringList stockIn(db::Connection& c, qint64 comp, bool in = true, double amount = 5) {
        TStockConfirmPosting p;
        p.CompID = int(comp);
        p.InvCode = "A1";
        p.IsStockIn = in;
        p.StockOrderType = in ? "其它入库" : "其它出库";
        p.Amount = amount;
        p.Price = 9;
        p.StockDate = QDate(2024, 2, in ? 28 : 29);
        p.DeptID = "01";
        p.DepotID = 11;
        p.Now = QDateTime(p.StockDate, QTime(9, 0));
        if (!in)
            p.PriceStockOut(c);
        return p.Post(c);
    }

    // Ten points for the company's document 5.
    static IntegralOrderRow points(qint64 comp, qint64 orderId) {
        const QDateTime when(QDate(2024, 2, 29), QTime(9, 0));
        return {.CompID = int(comp),
                .OrderID = orderId,
                .CardID = 1,
                .ClientID = 1,
                .DeptID = "01",
                .IntegralSum = 10,
                .CodeID = 5,
                .OrderDate = when,
                .OrderType = "消费积分",
                .PersonID = "U1",
                .Memo = "",
                .Creator = "U1",
                .CreateTime = when};
    }

    // Every row of the company in every table with CompID, as the owner sees them.
    QStringList companyRows(qint64 comp) {
        // Tables are those with a compid column, found in pg_class; the names are lowercase
        // because PostgreSQL folds unquoted identifiers.
        QStringList out;
        Query tables(admin(), "SELECT c.relname FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
                              "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind = 'r' "
                              "AND a.attname = 'compid' ORDER BY 1");
        tables.exec();
        // Every name first: a statement run on the connection ends the reading of the one before.
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        for (const QString& t : std::as_const(names)) {
            // A table name cannot be a bound parameter, so it is formatted into the text; the
            // names come from the catalog. Rows are sorted as text, so equal contents give equal
            // strings, and coalesce gives '' for a table without rows.
            out << t + QLatin1Char('=') +
                       Query(admin(),
                             QStringLiteral("SELECT coalesce(string_agg(x::text, '|' ORDER BY x::text), '') "
                                            "FROM %1 x WHERE CompID = :C")
                                 .arg(t))
                           .bind("C", comp)
                           .scalar()
                           .toString();
        }
        return out;
    }
    // The shared rows of company 0 and the shared tables a company may only read.
    QStringList sharedRows() {
        // UserRight and VehicleType are compared only for company 0's rows; the other tables are
        // compared whole, because a company may only read them.
        QStringList out;
        for (const char* t : {"UserRight", "VehicleType", "DictSort", "SchemaVersion", "CompanyRole"})
            out << Query(admin(),
                         QStringLiteral("SELECT string_agg(x::text, '|' ORDER BY x::text) FROM %1 x "
                                        "WHERE %2")
                             .arg(QLatin1String(t),
                                  QLatin1String(strcmp(t, "UserRight") == 0 || strcmp(t, "VehicleType") == 0
                                                    ? "CompID = 0"
                                                    : "true")))
                       .scalar()
                       .toString();
        return out;
    }
    // Compared with the snapshots taken in SetUp, after any kB posting made there.
    void expectOthersUnchanged() {
        EXPECT_EQ(companyRows(kB), before);
        EXPECT_EQ(sharedRows(), beforeShared);
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    QStringList before;
    QStringList beforeShared;
};

TEST_P(RowSecurityTest, TheRoleIsNeitherSuperuserNorOwnerAndEveryCompanyTableIsForced) {
    // Superuser and BYPASSRLS would both skip row-level security, and owning a table would let the
    // role change its policies.
    EXPECT_FALSE(scalar(conn(), "SELECT rolsuper OR rolbypassrls FROM pg_roles WHERE rolname = current_user")
                     .toBool());
    EXPECT_EQ(scalar(conn(),
                     "SELECT COUNT(*) FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
                     "AND pg_get_userbyid(relowner) = current_user")
                  .toInt(),
              0);
    // Run as the owner so every table is listed. FORCE also applies the policies to the table
    // owner. An empty result is NULL, which reads as an empty string.
    EXPECT_EQ(scalar(admin(), "SELECT string_agg(c.relname, ',') FROM pg_class c "
                              "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attname = 'compid' "
                              "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind = 'r' "
                              "AND NOT (c.relrowsecurity AND c.relforcerowsecurity)")
                  .toString(),
              QString());
    // A table without CompID that gives company roles no rights is a table nobody decided about.
    EXPECT_EQ(scalar(admin(), QStringLiteral(
                                  "SELECT string_agg(c.relname, ',') FROM pg_class c "
                                  "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind = 'r' "
                                  "AND NOT has_table_privilege('%1', c.oid, 'SELECT')")
                                  .arg(tdb->companyRole()))
                  .toString(),
              QString());
}

// Each statement is written without a CompID condition or with kB's CompID, and must return only
// kA's rows and the shared rows.
TEST_P(RowSecurityTest, ReadsShowOnlyTheCompanyAndTheSharedRows) {
    const struct {
        const char* sql;
        QVariant expected;
    } cases[] = {
        {"SELECT string_agg(DISTINCT CompID::text, ',') FROM Inventory", "1"},
        {"SELECT COUNT(*) FROM Inventory WHERE CompID = 2", 0},
        {"SELECT COUNT(*) FROM Client c JOIN Vehicle v ON v.ClientID = c.ClientID", 1},
        {"SELECT COUNT(*) FROM Inventory i WHERE EXISTS (SELECT 1 FROM StockSum s WHERE s.InvCode = "
         "i.InvCode)",
         0},
        {"SELECT COUNT(*) FROM Inventory WHERE InvCode IN (SELECT InvCode FROM Inventory WHERE CompID = 2)",
         0},
        {"SELECT COUNT(*) FROM StockSum", 0},
        {"SELECT COUNT(*) FROM StockOrder", 0},
        {"SELECT COUNT(*) FROM Msg", 1},
        {"SELECT COUNT(*) FROM NewID WHERE IDValue > 0", 3},
        {"SELECT string_agg(CompID::text, ',') FROM Company", "1"},
        {"SELECT string_agg(CompID::text, ',') FROM CompanyRole", "1"},
        // The template rights and the public vehicle types of company 0; nothing else of it.
        {"SELECT COUNT(*) FROM UserRight WHERE CompID = 0 AND UserID <> '0'", 0},
        {"SELECT COUNT(*) > 0 FROM UserRight WHERE CompID = 0 AND UserID = '0'", true},
        {"SELECT string_agg(VehicleStyle, ',' ORDER BY CompID) FROM VehicleType", "卡罗拉,速腾"},
        {"SELECT COUNT(*) > 0 FROM DictSort", true},
        {"SELECT COUNT(*) > 0 FROM module", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const QVariant v = scalar(conn(), c.sql);
        // Boolean expectations are compared as bools and all others as text, so counts and strings
        // share one comparison.
        if (c.expected.typeId() == QMetaType::Bool)
            EXPECT_EQ(v.toBool(), c.expected.toBool());
        else
            EXPECT_EQ(v.toString(), c.expected.toString());
    }
}

// The quiet statements must run and affect only the stated number of kA rows. The subquery that
// reads company 2 sees nothing, so it still updates kA's one row. Vehicle is deleted before
// Client, and NewID's three rows are kA's counters.
TEST_P(RowSecurityTest, WritesWithoutOrWithAnotherCompanyChangeNothingOfIt) {
    // Statements that run and touch only the company's own rows, or none.
    const struct {
        const char* sql;
        int rows;
    } quiet[] = {
        {"UPDATE Inventory SET InvName = 'x'", 1},
        {"UPDATE Inventory SET InvName = 'y' WHERE CompID = 2", 0},
        {"UPDATE Inventory SET InvName = (SELECT max(InvName) FROM Inventory i WHERE i.CompID = 2)", 1},
        {"UPDATE Client c SET ClientName = 'z' FROM Vehicle v WHERE v.ClientID = c.ClientID AND v.CompID = 2",
         0},
        {"DELETE FROM Vehicle WHERE CompID = 2", 0},
        {"DELETE FROM Msg WHERE MsgID IN (SELECT MsgID FROM Msg WHERE CompID = 2)", 0},
        {"UPDATE UserRight SET CanUse = 'N' WHERE CompID = 0", 0},
        {"DELETE FROM VehicleType WHERE CompID = 0", 0},
        {"INSERT INTO Client (CompID, ClientID, ClientName) SELECT 1, ClientID + 100, ClientName FROM Client "
         "WHERE CompID = 2",
         0},
        {"DELETE FROM Vehicle", 1},
        {"DELETE FROM Client", 1},
        {"DELETE FROM NewID", 3},
    };
    for (const auto& c : quiet) {
        SCOPED_TRACE(c.sql);
        Query q(conn(), c.sql);
        // A refusal here would stop the test, because the later row counts assume each statement
        // ran.
        ASSERT_NO_THROW(q.exec());
        EXPECT_EQ(q.numRowsAffected(), c.rows);
    }
    // Statements that are refused: rows for another company, moving a row there, company 0's rows,
    // the shared tables a company only reads, and the policies themselves.
    const char* const refused[] = {
        "INSERT INTO Inventory (CompID, InvCode) VALUES (2, 'B9')",
        "INSERT INTO Inventory (CompID, InvCode) VALUES (0, 'B9')",
        "UPDATE Inventory SET CompID = 2",
        ("INSERT INTO NewID (CompID, IDName, IDValue) VALUES (2, 'Client', 1) "
         "ON CONFLICT (CompID, IDName) DO UPDATE SET IDValue = NewID.IDValue + 1"),
        "INSERT INTO VehicleType (CompID, VehicleTypeID, VehicleStyle, IsPublic) VALUES (0, 9, 'x', 'Y')",
        "INSERT INTO UserRight (CompID, UserID, MDID) VALUES (0, '0', 99999)",
        "INSERT INTO Company (CompID, CompName) VALUES (3, 'x')",
        "DELETE FROM Company",
        "UPDATE CompanyRole SET CompID = 2",
        "INSERT INTO CompanyRole (RoleName, CompID) VALUES ('x', 2)",
        "UPDATE DictSort SET Sort = 0",
        "DELETE FROM SchemaVersion",
        "TRUNCATE Inventory",
        "ALTER TABLE Inventory NO FORCE ROW LEVEL SECURITY",
        "DROP POLICY Company ON Inventory",
        "COPY Inventory FROM '/dev/null'",
    };
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        // Each refused statement must raise db::Error, whether a policy check rejects the row or
        // the role lacks the privilege for the statement.
        EXPECT_THROW(Query(conn(), sql).exec(), db::Error);
    }
    // Nor may it become the owner.
    EXPECT_THROW(Query(conn(), "SET ROLE " + tdb->adminParams().user).exec(), db::Error);
    EXPECT_THROW(Query(conn(), "SET SESSION AUTHORIZATION " + tdb->adminParams().user).exec(), db::Error);
    // All the refusals and quiet statements together must leave kB and the shared rows as they
    // were.
    expectOthersUnchanged();
}

TEST_P(RowSecurityTest, ATemporaryTableNamedLikeTheMappingChangesNoCompany) {
    // A temp table with the mapping's name, giving the session company 2; in PostgreSQL, temp
    // tables come first in the default search path.
    run(conn(), "CREATE TEMP TABLE CompanyRole (RoleName varchar(63), CompID bigint)");
    run(conn(), "INSERT INTO CompanyRole VALUES (current_user, 2)");
    // The policies still give company 1, so they do not read this session's temp table.
    EXPECT_EQ(scalar(conn(), "SELECT string_agg(DISTINCT CompID::text, ',') FROM Inventory").toString(), "1");
    EXPECT_THROW(run(conn(), "INSERT INTO Inventory (CompID, InvCode) VALUES (2, 'B9')"), db::Error);
    expectOthersUnchanged();
}

TEST_P(RowSecurityTest, CopyOutShowsOnlyTheCompany) {
    // The COPY must run in a separate client process, so the test is skipped where psql is
    // missing.
    const QString psql = QStandardPaths::findExecutable(QStringLiteral("psql"));
    if (psql.isEmpty())
        GTEST_SKIP() << "psql is not installed";
    const db::ConnectionParams& p = tdb->params();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), p.password);
    // PGOPTIONS sets the test schema as the search path for the unqualified table names; -X skips
    // any startup file, so only these commands run.
    env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c search_path=") + p.schema);
    process.setProcessEnvironment(env);
    process.start(psql, {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), p.host,
                         QStringLiteral("-p"), QString::number(p.port), QStringLiteral("-U"), p.user,
                         QStringLiteral("-d"), p.database, QStringLiteral("-c"),
                         QStringLiteral("COPY Inventory (CompID, InvCode) TO STDOUT"), QStringLiteral("-c"),
                         QStringLiteral("COPY (SELECT CompID, ClientID FROM Client) TO STDOUT")});
    // The 30-second limit keeps a hung psql from blocking the suite.
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // One line per command: kA's Inventory row (1, A1) and its Client row (1, 1), with no kB rows.
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), QStringLiteral("1\tA1\n1\t1\n"));
}

TEST_P(RowSecurityTest, PostingsAsOneCompanyLeaveTheOtherWithTheSameCodesUnchanged) {
    // Counters, bill numbers and scratch rows.
    EXPECT_EQ(NextID(conn(), int(kA), "Client"), 41);
    EXPECT_FALSE(NewBillNumber(conn(), int(kA), "RK", QDate(2024, 2, 29)).isEmpty());
    // A scratch id for the temporary stock rows, which are inserted and then cleared for the same
    // id.
    const qint64 tempId = NewTempID(conn(), int(kA));
    run(conn(), "INSERT INTO V_StockHL (CompID, TempID, InvCode) VALUES (1, :T, 'A1')", {{"T", tempId}});
    ClearTempRows(conn(), int(kA), "V_StockHL", tempId);
    // Stock in and out; StockSum follows through the triggers.
    ASSERT_EQ(stockIn(conn(), kA).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_DOUBLE_EQ(GetStockAmount(conn(), int(kA), "A1", 11), 5);
    ASSERT_EQ(stockIn(conn(), kA, false, 2).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_DOUBLE_EQ(GetStockAmount(conn(), int(kA), "A1", 11), 3);
    // Points.
    {
        db::Transaction t(conn());
        // The order id comes from kA's own counter within the same transaction.
        InsertIntegralOrder(conn(), points(kA, NextID(conn(), int(kA), "IntegralOrder")));
        t.commit();
    }
    EXPECT_DOUBLE_EQ(GetDocumentIntegral(conn(), int(kA), "消费积分", 5), 10);
    // A vehicle and its new client.
    TVehicleRegistration r;
    r.CompID = int(kA);
    r.Plate = "粤B2";
    r.ClientName = "李四";
    r.CreatorName = "U1";
    r.Now = QDateTime(QDate(2024, 2, 29), QTime(9, 0));
    // An empty message list means the registration posted; the owner's count for CompID 1 is then
    // the SetUp vehicle plus this one.
    ASSERT_EQ(r.Post(conn()).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(scalar(admin(), "SELECT COUNT(*) FROM Vehicle WHERE CompID = 1").toInt(), 2);

    expectOthersUnchanged();
}

TEST_P(RowSecurityTest, PostingsNamingTheOtherCompanyWriteNothingThere) {
    // A client that passes another company's number: every posting fails as a whole.
    EXPECT_THROW(NextID(conn(), int(kB), "Client"), db::Error);
    // A stock-in or registration for kB returns messages, because the posting refuses as a whole
    // rather than writing part of it.
    EXPECT_FALSE(stockIn(conn(), kB).isEmpty());
    TVehicleRegistration r;
    r.CompID = int(kB);
    r.Plate = "粤B3";
    r.ClientName = "王五";
    r.Now = QDateTime(QDate(2024, 2, 29), QTime(9, 0));
    EXPECT_FALSE(r.Post(conn()).isEmpty());
    {
        db::Transaction t(conn());
        // The transaction is never committed, so nothing of the failed points order stays.
        EXPECT_THROW(InsertIntegralOrder(conn(), points(kB, 1)), db::Error);
    }
    expectOthersUnchanged();
    // The failed registration for kB also left no client of that name in kA.
    EXPECT_EQ(companyRows(kA).join(QString()).contains(QStringLiteral("王五")), false);
}

// Reapplying the schema must give the same policy list, and must still limit the role to kA's row
// and refuse writes to the shared tables.
TEST_P(RowSecurityTest, ApplyingTheSchemaAgainKeepsThePoliciesAndTheRights) {
    const QString policies =
        scalar(admin(),
               "SELECT string_agg(tablename || '.' || policyname, ',' ORDER BY tablename, policyname) "
               "FROM pg_policies WHERE schemaname = current_schema()")
            .toString();
    tdb->applySchema();
    EXPECT_EQ(scalar(admin(),
                     "SELECT string_agg(tablename || '.' || policyname, ',' ORDER BY tablename, policyname) "
                     "FROM pg_policies WHERE schemaname = current_schema()")
                  .toString(),
              policies);
    EXPECT_EQ(scalar(conn(), "SELECT COUNT(*) FROM Inventory").toInt(), 1);
    EXPECT_THROW(run(conn(), "UPDATE DictSort SET Sort = 0"), db::Error);
}

// Row-level security is PostgreSQL's; SQLite holds one company per file.
INSTANTIATE_TEST_SUITE_P(PostgreSQL, RowSecurityTest,
                         testing::ValuesIn(testsupport::enginesOnly(db::Engine::PostgreSQL)),
                         testsupport::engineName);

} // namespace
