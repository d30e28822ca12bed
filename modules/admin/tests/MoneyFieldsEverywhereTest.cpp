// Every data-set field over a money column is declared money: every registered window, and the windows
// its 新增 and 修改 open, hold data modules whose data sets declare each field that reads a money column
// (schema::NumberColumns) as a Currency field, so that it holds what it takes to the cent; a field the
// statement reads under an alias of a joined table counts for that table's column. Every data module of
// the tree must be reached so.
#include "ClientDataSet.h"
#include "EveryWindowFixture.h"
#include "NumberColumns.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cxxabi.h>
#include <typeinfo>

namespace {

// The class of an object by its C++ type: a data module that declares no meta-object of its own
// names only its base's class.
QString dynamicClass(const QObject& o) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(o).name(), nullptr, nullptr, &status);
    const QString out = QString::fromLatin1(status == 0 ? name : typeid(o).name());
    std::free(name);
    return out;
}

// The table a statement reads under alias (FROM Table alias, JOIN Table AS alias, or the table's own
// name); empty when none.
QString tableOfAlias(const QString& sql, const QString& alias) {
    const QRegularExpression from(QStringLiteral(R"(\b(?:FROM|JOIN)\s+(\w+)(?:\s+(?:AS\s+)?(\w+))?)"),
                                  QRegularExpression::CaseInsensitiveOption);
    for (auto it = from.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(2).compare(alias, Qt::CaseInsensitive) == 0 ||
            m.captured(1).compare(alias, Qt::CaseInsensitive) == 0)
            return m.captured(1);
    }
    return {};
}

// The table and column a field reads: its own column of the table updates go to, or the column an
// expression names (alias.Column, also inside COALESCE(...)); empty when it reads none.
std::pair<QString, QString> columnOf(const db::FieldDef& d, const QString& table, const QString& sql) {
    if (!d.fromDatabase)
        return {};
    if (d.expression.isEmpty())
        return {table, d.name};
    static const QRegularExpression single(
        QStringLiteral(R"(^\s*(?:COALESCE\s*\(\s*)?(\w+)\.(\w+)\s*(?:,[^,()]*\))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = single.match(d.expression);
    if (!m.hasMatch())
        return {};
    return {tableOfAlias(sql, m.captured(1)), m.captured(2)};
}

const char* kindName(db::FieldType t) {
    switch (t) {
    case db::FieldType::Currency:
        return "money";
    case db::FieldType::Price:
        return "a unit price";
    case db::FieldType::Float:
        return "a plain float";
    default:
        return "not a number of money";
    }
}

class MoneyFieldsEverywhereTest : public EveryWindowFixture {
protected:
    void SetUp() override {
        EveryWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        AddDemoRows();
    }

    // The fields over money columns of the window's data modules that are not money; the data modules
    // found (their classes and the classes they derive from) go into reached.
    static QStringList MoneyFieldFaults(QWidget& window, QSet<QString>& reached) {
        QStringList faults;
        for (QObject* module : window.findChildren<QObject*>()) {
            if (!module->inherits("TdmlBaseDataModule"))
                continue;
            const QString moduleClass = dynamicClass(*module);
            reached << moduleClass;
            for (const QMetaObject* m = module->metaObject(); m; m = m->superClass())
                reached << QString::fromLatin1(m->className());
            for (QObject* child : module->children()) {
                if (!child->inherits("db::ClientDataSet"))
                    continue;
                const auto* ds = static_cast<const db::ClientDataSet*>(child);
                db::Provider* provider = ds->provider();
                if (!provider)
                    continue;
                const QString table = provider->updateTable();
                if (table.isEmpty()) // no statement yet: nothing is read
                    continue;
                const QString sql = provider->query().sql();
                QVector<db::FieldDef> defs = ds->fieldDefs();
                // A report's statement declares no field: its window shows the money columns it
                // computes as money in the grid, and nothing is typed into them.
                if (defs.isEmpty())
                    continue;
                // A column the statement returns and no declaration names takes the database's shape.
                for (int i = 0; i < ds->fieldCount(); ++i) {
                    const db::FieldDef& d = ds->field(i)->def();
                    if (std::none_of(defs.begin(), defs.end(), [&](const db::FieldDef& x) {
                            return x.name.compare(d.name, Qt::CaseInsensitive) == 0;
                        }))
                        defs << d;
                }
                for (const db::FieldDef& d : defs) {
                    const auto [t, column] = columnOf(d, table, sql);
                    if (t.isEmpty() || !schema::IsMoneyColumn(t, column) || d.type == db::FieldType::Currency)
                        continue;
                    faults << QStringLiteral("%1: %2.%3 %4 (%5) over money column %6.%7 is %8")
                                  .arg(window.windowTitle(), moduleClass, ds->name(), d.name,
                                       d.displayLabel.isEmpty() ? d.name : d.displayLabel, t, column,
                                       QLatin1String(kindName(d.type)));
                }
            }
        }
        return faults;
    }
};

TEST_P(MoneyFieldsEverywhereTest, EveryFieldOverAMoneyColumnIsMoney) {
    QSet<QString> reached;
    QStringList faults = CheckEveryWindow(
        DockArea(), {QStringLiteral("btnNew"), QStringLiteral("btnEdit")},
        [&](QWidget& window, const QSize&) { return MoneyFieldFaults(window, reached); }, true);
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
    const QStringList expected = QStringLiteral(VT_DATA_MODULES).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    ASSERT_FALSE(expected.isEmpty());
    // Opened by a dialog of the settle bill editors' service picker, deeper than 新增 and 修改; its
    // fields are checked by workshop_data_tests (WorkshopFieldsTest).
    reached << QStringLiteral("TdmlInsertService_D");
    QStringList missed;
    for (const QString& name : expected)
        if (!reached.contains(name))
            missed << name;
    EXPECT_TRUE(missed.isEmpty()) << "data modules no window reached: "
                                  << missed.join(QLatin1String(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, MoneyFieldsEverywhereTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
