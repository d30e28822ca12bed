// WeChat reply texts and template-message definitions: shared by every company, saved through
// their windows, on every engine.
#include "Connection.h"
#include "DBCheckBox.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DbError.h"
#include "MessageBoxes.h"
#include "Query.h"
#include "TAssembly.h"
#include "TdmlWeChatHF_D.h"
#include "TdmlWeChatMsgSet_D.h"
#include "TestDatabase.h"
#include "TfrmWeChatHF.h"
#include "TfrmWeChatMsgSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const QString kRights =
    QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})");

class WeChatSettingsTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        database = std::make_unique<testsupport::TestDatabase>(GetParam(), 7);
        database->applySchema();
        GetAssembly()->Connection = &database->conn();
        GetAssembly()->CompID = 7;
        GetAssembly()->UserName = QStringLiteral("设置员");
        previous = SetMessageAnswerer([this](const MessageRequest& r) {
            boxes.push_back(r);
            return true;
        });
    }
    void TearDown() override {
        form.reset();
        SetMessageAnswerer(previous);
        GetAssembly()->Connection = nullptr;
    }

    template <class T> T* open() {
        auto* w = new T;
        form.reset(w);
        w->SetRightsAndParams(kRights, QStringLiteral("{}"));
        w->Initialise();
        w->show();
        return w;
    }
    template <class T = QWidget> T* child(const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* name) { child<QPushButton>(name)->click(); }
    void type(const char* name, const QString& text) {
        auto* edit = child<QLineEdit>(name);
        edit->setFocus();
        edit->selectAll();
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(edit, &erase);
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }
    void exec(const char* sql) { db::Query(database->admin(), QString::fromUtf8(sql)).exec(); }
    QVariant value(const char* sql) { return db::Query(database->admin(), QString::fromUtf8(sql)).scalar(); }

    std::unique_ptr<testsupport::TestDatabase> database;
    std::unique_ptr<QWidget> form;
    MessageAnswerer previous;
    std::vector<MessageRequest> boxes;
};

TEST_P(WeChatSettingsTest, RepliesSavedTwiceOnAnEmptyTableLeaveOneRowForEveryCompany) {
    TdmlWeChatHF_D dml;
    dml.SetConnection(&database->conn());
    QString verified, booked;
    EXPECT_FALSE(dml.LoadReplies(verified, booked));
    dml.SaveReplies(QStringLiteral("验证一"), QStringLiteral("预约一"));
    dml.SaveReplies(QStringLiteral("验证二"), QStringLiteral("预约二"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM WeChatHF").toInt(), 1);

    GetAssembly()->CompID = 8; // another company sees and changes the same texts
    auto* w = open<TfrmWeChatHF>();
    EXPECT_FALSE(w->IsNewRow);
    EXPECT_EQ(w->memYZHF->toPlainText(), QStringLiteral("验证二"));
    EXPECT_EQ(w->memYYHF->toPlainText(), QStringLiteral("预约二"));
    w->memYYHF->setPlainText(QStringLiteral("预约三"));
    click("btnSave");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MessageKind::Information);
    EXPECT_EQ(boxes[0].text, QStringLiteral("数据保存成功！"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM WeChatHF").toInt(), 1);
    EXPECT_EQ(value("SELECT YYHF FROM WeChatHF").toString(), QStringLiteral("预约三"));
}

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

TEST_P(WeChatSettingsTest, TheReplyWindowStartsEmptyAndKeepsTypedTextsWhenSavingFails) {
    auto* w = open<TfrmWeChatHF>();
    EXPECT_TRUE(w->IsNewRow);
    EXPECT_TRUE(w->memYZHF->toPlainText().isEmpty());
    w->memYZHF->setPlainText(QStringLiteral("欢迎"));
    w->memYYHF->setPlainText(QStringLiteral("已预约"));
    exec("DROP TABLE WeChatHF");
    click("btnSave");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MessageKind::Warning);
    EXPECT_EQ(boxes[0].text, QStringLiteral("保存过程中出现错误，请稍后再试！"));
    EXPECT_TRUE(w->IsNewRow);
    EXPECT_EQ(w->memYZHF->toPlainText(), QStringLiteral("欢迎"));
    EXPECT_EQ(w->memYYHF->toPlainText(), QStringLiteral("已预约"));
    EXPECT_FALSE(database->conn().inTransaction());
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

TEST_P(WeChatSettingsTest, TheMessageWindowEditsInItsPanel) {
    exec("INSERT INTO Dict (CompID, DictID, SortName, DictContent, Disabled) VALUES "
         "(7, 1, '微信模板消息类型', '开卡提醒', 'N'), (7, 2, '微信模板消息类型', '旧类型', 'Y')");
    exec("INSERT INTO WXMsgSet (ID, Type, Enabled) VALUES ('T-1', '充值提醒', 'Y')");
    auto* w = open<TfrmWeChatMsgSet>();
    EXPECT_EQ(w->dml->qryClientData->recordCount(), 1);
    EXPECT_EQ(w->cboType->count(), 2); // a leading empty entry, no disabled one
    EXPECT_TRUE(w->edtID->isReadOnly());
    EXPECT_FALSE(w->btnPanelSave->isEnabled());

    // A double click while browsing hides and shows the panel.
    const bool shown = w->pnlEditPanel->isVisible();
    w->grdEditDblClick();
    EXPECT_EQ(w->pnlEditPanel->isVisible(), !shown);
    w->grdEditDblClick();

    w->grdEditDblClick(); // hidden; New shows it again
    click("btnNew");
    EXPECT_TRUE(w->pnlEditPanel->isVisible());
    EXPECT_FALSE(w->edtID->isReadOnly());
    EXPECT_TRUE(w->btnPanelSave->isEnabled());
    EXPECT_TRUE(w->btnPanelCancel->isEnabled());
    EXPECT_TRUE(w->chkEnabled->isChecked());

    click("btnPanelSave"); // no template ID
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("记录无法保存，字段【模板ID】不可以为空！"));
    type("edtID", QStringLiteral("T-9"));
    click("btnPanelSave");
    EXPECT_EQ(value("SELECT COUNT(*) FROM WXMsgSet").toInt(), 2);
    EXPECT_EQ(value("SELECT Enabled FROM WXMsgSet WHERE ID = 'T-9'").toString(), QStringLiteral("Y"));
    EXPECT_TRUE(w->edtID->isReadOnly());
    EXPECT_FALSE(w->btnPanelSave->isEnabled());

    click("btnEdit");
    type("edtID", QStringLiteral("T-X"));
    click("btnPanelCancel");
    EXPECT_EQ(value("SELECT COUNT(*) FROM WXMsgSet WHERE ID = 'T-X'").toInt(), 0);
    if (GetParam() == db::Engine::SQLite)
        w->grab().save(QStringLiteral("/tmp/basis-wechat-msgset.png"));
}

INSTANTIATE_TEST_SUITE_P(Engines, WeChatSettingsTest, ::testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
