// The quick sales item of the service picker: its class is chosen from the dictionary's list, so one
// that another desktop renamed while the dialog was open is refused in words, the item kept as typed.
#include "DataSetPosting.h"
#include "DbError.h"
#include "TdmlInsertService_D.h"
#include "WorkshopFixture.h"

namespace {

using InsertService = WorkshopFixture;

TEST_P(InsertService, AClassRenamedWhileTheItemWasTypedIsRefusedAndTheItemKept) {
    run(QStringLiteral(
        "INSERT INTO Dict (CompID, DictID, SortName, DictContent) VALUES (7, 901, '销售项目类别', '保养')"));
    TdmlInsertService_D items;
    items.SetConnection(&conn());
    items.Open();
    db::ClientDataSet& ds = *items.qryClientData;
    ds.append();
    ds.setValue(QStringLiteral("ServiceID"), QStringLiteral("XM900001"));
    ds.setValue(QStringLiteral("ServiceName"), QStringLiteral("小保养"));
    ds.setValue(QStringLiteral("ServiceType"), QStringLiteral("保养"));
    {
        auto other = database->openAnother();
        testsupport::execSql(*other,
                             QStringLiteral("UPDATE Dict SET DictContent = '保养类' WHERE CompID = 7 AND "
                                            "SortName = '销售项目类别'"));
    }
    EXPECT_FALSE(testsupport::Posted(ds));
    EXPECT_EQ(items.TakeRefusal().text,
              QStringLiteral("【项目类别】") + QString::fromUtf8(db::kReferenceMissingText));
    EXPECT_TRUE(ds.isEditing());
    EXPECT_EQ(ds.value(QStringLiteral("ServiceName")).toString(), QStringLiteral("小保养"));
    EXPECT_EQ(count(QStringLiteral("Service"), QStringLiteral("ServiceID = 'XM900001'")), 0);

    ds.setValue(QStringLiteral("ServiceType"), QStringLiteral("保养类"));
    ASSERT_TRUE(testsupport::Posted(ds)) << items.TakeRefusal().text.toStdString();
    EXPECT_EQ(text("SELECT ServiceType FROM Service WHERE CompID = 7 AND ServiceID = 'XM900001'"), "保养类");
}

INSTANTIATE_TEST_SUITE_P(Engines, InsertService, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
