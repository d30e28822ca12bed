// WeChat reply texts and template-message definitions: shared by every company, one reply row
// however many desktops save at once, on every engine.
#include "DbError.h"
#include "TdmlWeChatHF_D.h"
#include "TdmlWeChatMsgSet_D.h"
#include "WeChatSettingsFixture.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

using WeChatSettingsTest = WeChatSettingsFixture;

TEST_P(WeChatSettingsTest, TwoDesktopsSavingTheFirstRepliesAtOnceLeaveOneRow) {
    // The first desktop has added the row and not yet committed when the second saves: the second
    // waits, then finds the row and changes it instead of adding another.
    db::Connection& first = database->conn();
    TdmlWeChatHF_D firstDesk;
    firstDesk.SetConnection(&first);
    first.beginTransaction();
    firstDesk.SaveReplies(QStringLiteral("验证甲"), QStringLiteral("预约甲"));
    std::atomic<bool> done{false};
    std::string failure;
    std::thread second([&] {
        try {
            const std::unique_ptr<db::Connection> conn = database->openAnother();
            TdmlWeChatHF_D secondDesk;
            secondDesk.SetConnection(conn.get());
            secondDesk.SaveReplies(QStringLiteral("验证乙"), QStringLiteral("预约乙"));
        } catch (const std::exception& e) {
            failure = e.what();
        }
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_FALSE(done.load()) << "the second desktop saved beside the first";
    first.commit();
    second.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(value("SELECT COUNT(*) FROM WeChatHF").toInt(), 1);
    EXPECT_EQ(value("SELECT YYHF FROM WeChatHF").toString(), QStringLiteral("预约乙"));
}

TEST_P(WeChatSettingsTest, ANewDefinitionStartsEnabledAndEnablingLeavesItsDateAlone) {
    exec("INSERT INTO WXMsgSet (ID, Type, Enabled, EnabledTime) VALUES ('T-1', '充值提醒', 'Y', "
         "'2024-01-02 08:00:00')");
    GetAssembly()->CompID = 8;
    TdmlWeChatMsgSet_D dml;
    dml.SetConnection(&database->conn());
    dml.Open();
    db::ClientDataSet& ds = *dml.qryClientData;
    EXPECT_EQ(ds.recordCount(), 1); // every company sees the shared rows

    ds.edit();
    ds.setValue(QStringLiteral("Enabled"), QStringLiteral("N"));
    ds.post();
    EXPECT_EQ(value("SELECT Enabled FROM WXMsgSet WHERE ID = 'T-1'").toString(), QStringLiteral("N"));
    EXPECT_EQ(value("SELECT Updater FROM WXMsgSet WHERE ID = 'T-1'").toString(), QStringLiteral("设置员"));
    EXPECT_EQ(ds.value(QStringLiteral("EnabledTime")).toDateTime(),
              QDateTime(QDate(2024, 1, 2), QTime(8, 0)));

    ds.append();
    EXPECT_EQ(ds.value(QStringLiteral("Enabled")).toString(), QStringLiteral("Y"));
    EXPECT_FALSE(ds.value(QStringLiteral("UpdateTime")).isNull());
    EXPECT_THROW(ds.post(), db::Abort); // the template ID is required
    ds.setValue(QStringLiteral("ID"), QStringLiteral("T-2"));
    ds.setValue(QStringLiteral("Type"), QStringLiteral("消费提醒"));
    ds.post();
    EXPECT_EQ(value("SELECT COUNT(*) FROM WXMsgSet").toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, WeChatSettingsTest, ::testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
