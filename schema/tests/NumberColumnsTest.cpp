#include "NumberColumns.h"

#include "Connection.h"
#include "Query.h"
#include "TestDatabase.h"

#include <QSet>

using db::Engine;
using db::Query;

namespace {

// Whether a column of that declared type and name is a number column: one of a number type of the
// engine, a key column excepted. PostgreSQL names the type in information_schema's data_type;
// SQLite stores by the affinity of the declared type (an integer, real or numeric affinity holds
// numbers; "numeric(18,2)" and "decimal" have numeric affinity, as do the date, time and yes/no types,
// which hold no numbers). A key column is an integer column named ...ID: it holds a row's identity
// or a reference to one, never an amount, so the list does not name it; an amount of an integer type
// is a number column all the same.
bool IsNumberColumn(Engine engine, const QString& declaredType, const QString& name) {
    const QString type = declaredType.toUpper();
    bool integer = false;
    bool number = false;
    if (engine == Engine::SQLite) {
        integer = type.contains("INT");
        const bool text = type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT");
        const bool blob = type.contains("BLOB") || type.isEmpty();
        const bool notNumber = type.contains("DATE") || type.contains("TIME") || type.contains("BOOL");
        number = integer || (!text && !blob && !notNumber);
    } else {
        integer = type == "SMALLINT" || type == "INTEGER" || type == "BIGINT";
        number =
            integer || type == "NUMERIC" || type == "REAL" || type == "DOUBLE PRECISION" || type == "MONEY";
    }
    return number && !(integer && name.endsWith("id", Qt::CaseInsensitive));
}

// The stock upkeep's work tables of SQLite's triggers: empty outside a trigger, they hold the
// figures that PostgreSQL's upkeep keeps in the variables of its functions; not tables of the data.
const QStringList kUpkeepWorkTables{"stocksumqueue", "stocksumwork", "stocksumfold"};

class NumberColumnsTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
    }
    // "table.column" in lower case of every number column the database has (IsNumberColumn).
    QSet<QString> databaseNumberColumns() {
        db::Connection& conn = tdb->admin();
        QSet<QString> out;
        const auto add = [&](const QString& table, const QString& column, const QString& type) {
            if (!kUpkeepWorkTables.contains(table.toLower()) && IsNumberColumn(conn.engine(), type, column))
                out << (table + '.' + column).toLower();
        };
        if (conn.engine() == Engine::SQLite) {
            Query tables(conn, "SELECT name FROM sqlite_master WHERE type = 'table'");
            tables.exec();
            QStringList names;
            while (tables.next())
                names << tables.value(0).toString();
            for (const QString& t : names) {
                Query info(conn, QStringLiteral("SELECT name, type FROM pragma_table_info('%1')").arg(t));
                info.exec();
                while (info.next())
                    add(t, info.value(0).toString(), info.value(1).toString());
            }
        } else {
            Query q(conn, "SELECT table_name, column_name, data_type FROM information_schema.columns "
                          "WHERE table_schema = current_schema()");
            q.exec();
            while (q.next())
                add(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        }
        return out;
    }
    std::unique_ptr<testsupport::TestDatabase> tdb;
};

// The list that says which columns are money names every number column of the tables once, and no
// column the tables do not have: a new number column, of whatever number type, must be given its kind.
TEST_P(NumberColumnsTest, EveryNumberColumnOfTheTablesHasOneKind) {
    const QSet<QString> database = databaseNumberColumns();
    ASSERT_FALSE(database.isEmpty());
    QSet<QString> listed;
    for (const schema::NumberColumn& c : schema::NumberColumns()) {
        const QString name = (c.table + '.' + c.column).toLower();
        EXPECT_FALSE(listed.contains(name)) << "listed twice: " << name.toStdString();
        EXPECT_TRUE(database.contains(name)) << "no number column of the tables: " << name.toStdString();
        listed << name;
    }
    for (const QString& name : database)
        EXPECT_TRUE(listed.contains(name)) << "number column without a kind: " << name.toStdString();
    EXPECT_TRUE(schema::IsMoneyColumn("stockorderitem", "CKNOTAXTOTALSUM"));
    EXPECT_FALSE(schema::IsMoneyColumn("StockOrderItem", "NoTaxPrice"));
}

// The check reads every number type of the engine: a column of each, in a table of its own, is a
// number column to decide; keys, text, dates and yes/no are not.
TEST_P(NumberColumnsTest, ANumberColumnOfAnyNumberTypeIsFound) {
    const struct {
        const char* column;
        const char* type;
        bool number;
    } cases[] = {
        {"Paid", "numeric(18,2)", true}, {"Due", "decimal(10,2)", true},
        {"Cost", "real", true},          {"Total", "double precision", true},
        {"Rate", "float", true},         {"Points", "integer", true},
        {"Counted", "bigint", true},     {"Kept", "smallint", true},
        {"BillID", "bigint", false},     {"MDID", "integer", false},
        {"Memo", "varchar(20)", false},  {"Said", "text", false},
        {"Dated", "date", false},        {"Made", "timestamp", false},
        {"Done", "boolean", false},
    };
    QStringList columns;
    for (const auto& c : cases)
        columns << QStringLiteral("%1 %2").arg(QLatin1String(c.column), QLatin1String(c.type));
    Query(tdb->admin(), QStringLiteral("CREATE TABLE PlantedNumbers (%1)").arg(columns.join(", "))).exec();
    const QSet<QString> database = databaseNumberColumns();
    for (const auto& c : cases)
        EXPECT_EQ(c.number,
                  database.contains(QStringLiteral("plantednumbers.") + QString(c.column).toLower()))
            << c.column << " " << c.type;
}

INSTANTIATE_TEST_SUITE_P(Engines, NumberColumnsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
