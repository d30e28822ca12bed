// The classes the windows offer only from the dictionary (a goods class, a sales or work item class, a
// vehicle type's brand): a save that names an entry another desktop renamed or deleted after it was
// offered is refused in the words of a reference to no row, the record kept as typed; a class a row
// keeps as it was loaded is not checked.
#include "DataSetPosting.h"
#include "DbError.h"
#include "ItemDataFixture.h"
#include "TdmlInventory_D.h"
#include "TdmlService_D.h"
#include "TdmlVehicleType_D.h"
#include "TdmlWorkService_D.h"
#include "Transaction.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// One list whose new rows take the class chosen in its tree.
struct ChosenClass {
    const char* what;
    const char* sort;
    const char* table;
    const char* column;  // the class
    const char* key;     // the row's own key, typed or drawn for a new row
    const char* caption; // the class field's label in the window
    std::function<std::unique_ptr<TdmlBaseDBExp>()> make;
    // Lists the rows of the class (every row when it is empty), new rows taking it.
    std::function<void(TdmlBaseDBExp&, const QString&)> open;
    // Fills what a save needs besides the class; name is the row's name.
    std::function<void(db::ClientDataSet&, const QString& name)> fill;
    // The column a clerk changes on an existing row, and the row the owner writes for a test.
    const char* nameColumn;
    const char* insertRow; // :Key, :Class, :Name
};

template <typename Module> std::unique_ptr<TdmlBaseDBExp> chosenModule() {
    return std::make_unique<Module>();
}

void openChosenItems(TdmlBaseDBExp& dm, const QString& cls) {
    auto& items = static_cast<TdmlBaseItem_D&>(dm);
    items.CurrentClass = cls;
    items.Open();
}

void fillChosenItem(db::ClientDataSet& ds, const QString& name) {
    ds.setValue(QStringLiteral("ServiceID"), QStringLiteral("XM900001"));
    ds.setValue(QStringLiteral("ServiceName"), name);
}

const std::vector<ChosenClass>& ChosenClasses() {
    static const std::vector<ChosenClass> cases{
        {"goods", "商品分类", "Inventory", "InvClass", "InvCode", "商品分类", chosenModule<TdmlInventory_D>,
         [](TdmlBaseDBExp& dm, const QString& cls) {
             auto& goods = static_cast<TdmlInventory_D&>(dm);
             goods.CurrentClass = cls;
             goods.Query(QString(), QString());
         },
         [](db::ClientDataSet& ds, const QString& name) {
             ds.setValue(QStringLiteral("InvCode"), QStringLiteral("CH900001"));
             ds.setValue(QStringLiteral("InvName"), name);
         },
         "InvName",
         "INSERT INTO Inventory (CompID, InvCode, InvClass, InvName) VALUES (7, :Key, :Class, :Name)"},
        {"sales item", "销售项目类别", "Service", "ServiceType", "ServiceID", "项目类别",
         chosenModule<TdmlService_D>, openChosenItems, fillChosenItem, "ServiceName",
         "INSERT INTO Service (CompID, ServiceID, ServiceType, ServiceName) VALUES (7, :Key, :Class, :Name)"},
        {"work item", "施工项目类别", "WorkService", "ServiceType", "ServiceID", "项目类别",
         chosenModule<TdmlWorkService_D>, openChosenItems, fillChosenItem, "ServiceName",
         "INSERT INTO WorkService (CompID, ServiceID, ServiceType, ServiceName) VALUES (7, :Key, :Class, "
         ":Name)"},
        {"vehicle type", "车型品牌", "VehicleType", "VehicleBrand", "VehicleTypeID", "品牌",
         chosenModule<TdmlVehicleType_D>,
         [](TdmlBaseDBExp& dm, const QString& cls) {
             auto& types = static_cast<TdmlVehicleType_D&>(dm);
             types.CurrentBrand = cls;
             types.Open();
         },
         [](db::ClientDataSet& ds, const QString& name) {
             ds.setValue(QStringLiteral("VehicleStyle"), name);
         },
         "VehicleStyle",
         "INSERT INTO VehicleType (CompID, VehicleTypeID, VehicleBrand, VehicleStyle, IsPublic) VALUES (7, "
         ":Key, "
         ":Class, :Name, 'N')"},
    };
    return cases;
}

QString classRefusal(const char* caption) {
    return QStringLiteral("【%1】").arg(QString::fromUtf8(caption)) +
           QString::fromUtf8(db::kReferenceMissingText);
}

class ChosenClassTest : public ItemDataFixture {
protected:
    // The kind's data module on this desktop, listing the rows of cls (every row when it is empty).
    std::unique_ptr<TdmlBaseDBExp> opened(const ChosenClass& c, const QString& cls) {
        auto dm = c.make();
        dm->SetConnection(&conn());
        c.open(*dm, cls);
        return dm;
    }
    // What another desktop does to the class meanwhile, through its own connection.
    void otherDesktop(const QString& sql, const QVariantMap& params) {
        auto other = tdb->openAnother();
        testsupport::execSql(*other, sql, params);
    }
    void renameEntry(const ChosenClass& c, const QString& from, const QString& to) {
        otherDesktop(
            QStringLiteral("UPDATE Dict SET DictContent = :To WHERE CompID = 7 AND SortName = :S AND "
                           "DictContent = :From"),
            {{"S", QString::fromUtf8(c.sort)}, {"From", from}, {"To", to}});
    }
    void deleteEntry(const ChosenClass& c, const QString& content) {
        otherDesktop(
            QStringLiteral("DELETE FROM Dict WHERE CompID = 7 AND SortName = :S AND DictContent = :T"),
            {{"S", QString::fromUtf8(c.sort)}, {"T", content}});
    }
    int rows(const ChosenClass& c, const QString& where = QStringLiteral("1=1"),
             const QVariantMap& params = {}) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CompID = 7 AND %2").arg(c.table, where),
                      params)
            .toInt();
    }
    QString storedClass(const ChosenClass& c, const QString& name) {
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE CompID = 7 AND %3 = :N")
                          .arg(c.column, c.table, c.nameColumn),
                      {{"N", name}})
            .toString();
    }
    static bool post(db::ClientDataSet& ds) { return testsupport::Posted(ds); }
};

TEST_P(ChosenClassTest, ANewRowUnderAClassGoneMeanwhileIsRefusedAndKeptAsTyped) {
    for (const ChosenClass& c : ChosenClasses()) {
        for (const bool renamed : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (renamed ? ", renamed" : ", deleted"));
            exec(QStringLiteral("DELETE FROM %1 WHERE CompID = 7").arg(c.table));
            exec(QStringLiteral("DELETE FROM Dict WHERE CompID = 7 AND SortName = :S"),
                 {{"S", QString::fromUtf8(c.sort)}});
            addDict(QString::fromUtf8(c.sort), QStringLiteral("配件"));
            addDict(QString::fromUtf8(c.sort), QStringLiteral("保养"));
            auto dm = opened(c, QStringLiteral("配件"));
            db::ClientDataSet& ds = *dm->qryClientData;
            ds.append();
            c.fill(ds, QStringLiteral("刹车片"));
            if (renamed)
                renameEntry(c, QStringLiteral("配件"), QStringLiteral("配件类"));
            else
                deleteEntry(c, QStringLiteral("配件"));

            EXPECT_FALSE(post(ds));
            EXPECT_EQ(dm->TakeRefusal().text, classRefusal(c.caption));
            EXPECT_TRUE(ds.isEditing());
            EXPECT_EQ(ds.value(QString::fromUtf8(c.column)).toString(), QStringLiteral("配件"));
            EXPECT_EQ(ds.value(QString::fromUtf8(c.nameColumn)).toString(), QStringLiteral("刹车片"));
            EXPECT_EQ(rows(c), 0);

            // The class the other desktop left, chosen again, saves the record as typed.
            const QString chosen = renamed ? QStringLiteral("配件类") : QStringLiteral("保养");
            ds.setValue(QString::fromUtf8(c.column), chosen);
            ASSERT_TRUE(post(ds)) << dm->TakeRefusal().text.toStdString();
            EXPECT_EQ(storedClass(c, QStringLiteral("刹车片")), chosen);
        }
    }
}

TEST_P(ChosenClassTest, AClassChangedToOneGoneMeanwhileIsRefusedAndTheStoredRowStays) {
    for (const ChosenClass& c : ChosenClasses()) {
        SCOPED_TRACE(c.what);
        addDict(QString::fromUtf8(c.sort), QStringLiteral("配件"));
        addDict(QString::fromUtf8(c.sort), QStringLiteral("保养"));
        exec(QString::fromUtf8(c.insertRow), {{"Key", QStringLiteral("901")},
                                              {"Class", QStringLiteral("配件")},
                                              {"Name", QStringLiteral("机油")}});
        auto dm = opened(c, QString());
        db::ClientDataSet& ds = *dm->qryClientData;
        ASSERT_TRUE(ds.locate(QString::fromUtf8(c.nameColumn), QStringLiteral("机油")));
        ds.edit();
        ds.setValue(QString::fromUtf8(c.column), QStringLiteral("保养"));
        deleteEntry(c, QStringLiteral("保养"));

        EXPECT_FALSE(post(ds));
        EXPECT_EQ(dm->TakeRefusal().text, classRefusal(c.caption));
        EXPECT_TRUE(ds.isEditing());
        EXPECT_EQ(storedClass(c, QStringLiteral("机油")), QStringLiteral("配件"));
    }
}

// A row an earlier version let name a class that is gone (an upgraded database) keeps it, and its
// other changes save; so does a row whose class another desktop renamed while it was open, which the
// rename carried to the stored row.
TEST_P(ChosenClassTest, AClassTheRowKeepsAsLoadedIsNotChecked) {
    for (const ChosenClass& c : ChosenClasses()) {
        SCOPED_TRACE(c.what);
        addDict(QString::fromUtf8(c.sort), QStringLiteral("配件"));
        exec(QString::fromUtf8(c.insertRow), {{"Key", QStringLiteral("901")},
                                              {"Class", QStringLiteral("旧类")},
                                              {"Name", QStringLiteral("机油")}});
        exec(QString::fromUtf8(c.insertRow), {{"Key", QStringLiteral("902")},
                                              {"Class", QStringLiteral("配件")},
                                              {"Name", QStringLiteral("滤芯")}});
        auto dm = opened(c, QString());
        db::ClientDataSet& ds = *dm->qryClientData;

        ASSERT_TRUE(ds.locate(QString::fromUtf8(c.nameColumn), QStringLiteral("机油")));
        ds.edit();
        ds.setValue(QString::fromUtf8(c.nameColumn), QStringLiteral("机油5W30"));
        ASSERT_TRUE(post(ds)) << dm->TakeRefusal().text.toStdString();
        EXPECT_EQ(storedClass(c, QStringLiteral("机油5W30")), QStringLiteral("旧类"));

        ASSERT_TRUE(ds.locate(QString::fromUtf8(c.nameColumn), QStringLiteral("滤芯")));
        ds.edit();
        ds.setValue(QString::fromUtf8(c.nameColumn), QStringLiteral("机滤"));
        renameEntry(c, QStringLiteral("配件"), QStringLiteral("配件类"));
        ASSERT_TRUE(post(ds)) << dm->TakeRefusal().text.toStdString();
        EXPECT_EQ(storedClass(c, QStringLiteral("机滤")), QStringLiteral("配件类"));

        exec(QStringLiteral("DELETE FROM %1 WHERE CompID = 7").arg(c.table));
        exec(QStringLiteral("DELETE FROM Dict WHERE CompID = 7 AND SortName = :S"),
             {{"S", QString::fromUtf8(c.sort)}});
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ChosenClassTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// Another desktop renames the class while the save runs, on the server: whichever comes first, the
// other waits for it, and no row is left naming a class that is no longer there.
class ChosenClassRaceTest : public ChosenClassTest {
protected:
    // Whether the session pid waits for a lock; polled until it does or done is set.
    static bool waitsForLock(db::Connection& conn, qint64 pid, const std::atomic<bool>& done) {
        for (int i = 0; i < 5000 && !done; ++i) {
            if (testsupport::scalarSql(
                    conn, QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid = :P AND NOT granted"),
                    {{"P", pid}})
                    .toInt() > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    int rowsUnderNoEntry(const ChosenClass& c) {
        return rows(
            c,
            QStringLiteral("NOT EXISTS (SELECT 1 FROM Dict d WHERE d.CompID = 7 AND d.SortName = :S AND "
                           "d.DictContent = %1)")
                .arg(c.column),
            {{"S", QString::fromUtf8(c.sort)}});
    }
    std::unique_ptr<TdmlBaseDBExp> newRowUnder(const ChosenClass& c, const QString& cls) {
        exec(QStringLiteral("DELETE FROM %1 WHERE CompID = 7").arg(c.table));
        exec(QStringLiteral("DELETE FROM Dict WHERE CompID = 7 AND SortName = :S"),
             {{"S", QString::fromUtf8(c.sort)}});
        addDict(QString::fromUtf8(c.sort), cls);
        auto dm = opened(c, cls);
        dm->qryClientData->append();
        c.fill(*dm->qryClientData, QStringLiteral("刹车片"));
        return dm;
    }
    QString renameSql(const ChosenClass& c) const {
        return QStringLiteral(
                   "UPDATE Dict SET DictContent = '配件类' WHERE CompID = 7 AND SortName = '%1' AND "
                   "DictContent = '配件'")
            .arg(QString::fromUtf8(c.sort));
    }
};

TEST_P(ChosenClassRaceTest, ARenameWaitsForTheSaveThatHoldsTheClassAndCarriesItsRow) {
    for (const ChosenClass& c : ChosenClasses()) {
        SCOPED_TRACE(c.what);
        auto dm = newRowUnder(c, QStringLiteral("配件"));
        // The save's transaction stays open until the rename waits for it.
        db::Transaction save(conn());
        ASSERT_TRUE(post(*dm->qryClientData)) << dm->TakeRefusal().text.toStdString();
        std::atomic<qint64> renamer{0};
        std::atomic<bool> done{false};
        std::string error;
        std::thread rename([&] {
            try {
                auto other = tdb->openAnother();
                renamer =
                    testsupport::scalarSql(*other, QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
                testsupport::execSql(*other, renameSql(c));
            } catch (const std::exception& e) {
                error = e.what();
            }
            done = true;
        });
        while (renamer == 0 && !done)
            std::this_thread::yield();
        EXPECT_TRUE(waitsForLock(conn(), renamer, done));
        save.commit();
        rename.join();
        ASSERT_TRUE(error.empty()) << error;
        EXPECT_EQ(storedClass(c, QStringLiteral("刹车片")), QStringLiteral("配件类"));
        EXPECT_EQ(rowsUnderNoEntry(c), 0);
    }
}

TEST_P(ChosenClassRaceTest, ASaveWaitsForTheRenameThatHoldsTheClassAndIsRefused) {
    for (const ChosenClass& c : ChosenClasses()) {
        SCOPED_TRACE(c.what);
        auto dm = newRowUnder(c, QStringLiteral("配件"));
        const qint64 saver =
            testsupport::scalarSql(conn(), QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        std::atomic<bool> renamed{false};
        std::atomic<bool> saved{false};
        std::atomic<bool> waited{false};
        std::string error;
        std::thread rename([&] {
            try {
                auto other = tdb->openAnother();
                db::Transaction transaction(*other);
                testsupport::execSql(*other, renameSql(c));
                renamed = true;
                waited = waitsForLock(*other, saver, saved);
                transaction.commit();
            } catch (const std::exception& e) {
                error = e.what();
            }
            renamed = true;
        });
        while (!renamed)
            std::this_thread::yield();
        const bool posted = post(*dm->qryClientData);
        saved = true;
        rename.join();
        ASSERT_TRUE(error.empty()) << error;
        EXPECT_TRUE(waited);
        EXPECT_FALSE(posted);
        EXPECT_EQ(dm->TakeRefusal().text, classRefusal(c.caption));
        EXPECT_EQ(rows(c), 0);
        dm->qryClientData->cancel();
    }
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, ChosenClassRaceTest,
                         testing::ValuesIn(testsupport::enginesOnly(db::Engine::PostgreSQL)),
                         testsupport::engineName);

} // namespace
