#include "NumberColumns.h"

#include "Connection.h"
#include "Query.h"
#include "TestDatabase.h"

#include <QSet>

using db::Engine;
using db::Query;

namespace {

class NumberColumnsTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
    }
    // "table.column" in lower case of every double precision column the database has.
    QSet<QString> databaseNumberColumns() {
        db::Connection& conn = tdb->admin();
        QSet<QString> out;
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
                    if (info.value(1).toString().compare("double precision", Qt::CaseInsensitive) == 0)
                        out << (t + '.' + info.value(0).toString()).toLower();
            }
        } else {
            Query q(conn, "SELECT table_name, column_name FROM information_schema.columns "
                          "WHERE table_schema = current_schema() AND data_type = 'double precision'");
            q.exec();
            while (q.next())
                out << (q.value(0).toString() + '.' + q.value(1).toString()).toLower();
        }
        return out;
    }
    std::unique_ptr<testsupport::TestDatabase> tdb;
};

// The list that says which columns are money names every number column of the tables once, and no
// column the tables do not have: a new number column must be given its kind.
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

INSTANTIATE_TEST_SUITE_P(Engines, NumberColumnsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
