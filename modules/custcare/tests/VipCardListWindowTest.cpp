// The card list 20002 offscreen: its row menu's command drives each card operation once.
#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "FakeClientShell.h"
#include "MessageBoxes.h"
#include "Query.h"
#include "TAssembly.h"
#include "TSearchEdit.h"
#include "TdlgDeptSelector.h"
#include "TdlgUpdIntegral.h"
#include "TdlgVipCard_Activation.h"
#include "TdlgVipCard_OptionMenu.h"
#include "TdlgVipCard_SelectClient.h"
#include "TdlgVipCard_VehicleList.h"
#include "TdmlVipCard_D.h"
#include "TestDatabase.h"
#include "TfrmVipCard.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The list with its dialogs answered by the test.
class TestVipCardList : public TfrmVipCard {
public:
    using TfrmVipCard::TfrmVipCard;
    std::function<int(QDialog*)> answer = [](QDialog*) { return int(QDialog::Rejected); };

protected:
    int ExecDialog(QDialog* dialog) override { return answer(dialog); }
};

class VipCardListWindowTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        database = std::make_unique<testsupport::TestDatabase>(GetParam());
        database->applySchema();
        GetAssembly()->Connection = &database->conn();
        GetAssembly()->CompID = 1;
        GetAssembly()->UserID = QStringLiteral("U1");
        GetAssembly()->UserName = QStringLiteral("张三");
        shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("Y"));
        shell.values.insert(QStringLiteral("DEPTID"), QStringLiteral("01"));
        SetShellWindow(&shell);
        previous = SetMessageAnswerer([this](const MessageRequest& r) {
            boxes.push_back(r.text);
            return true;
        });
        for (const char* sql :
             {"INSERT INTO Client (CompID, ClientID, ClientNumber, ClientName, ClientType) VALUES (1, 10, "
              "'KH1', "
              "'王五', 'C'), (1, 11, 'KH2', '赵六', 'C')",
              "INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID) VALUES (1, 100, '粤A12345', "
              "10), "
              "(1, 101, '粤B67890', 11)",
              "INSERT INTO VipCard (CompID, CardID, CardNumber, CardName, CardType, CardStyle, ClientID, "
              "VehicleID, "
              "VehicleNumber, CardDate, Activation, CardState, IsStop, IsErase, IsMulti, TotalIntegral, "
              "RemainIntegral) VALUES (1, 1, 'C1', '洗车卡', '金额卡', '现款结算', 10, 100, '粤A12345', "
              "'2024-03-01 00:00:00', 'N', '收讫', 'N', 'N', 'N', 0, 0)"})
            db::Query(database->admin(), QString::fromUtf8(sql)).exec();
    }
    void TearDown() override {
        list.reset();
        QApplication::processEvents();
        SetMessageAnswerer(previous);
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
    }
    QVariant card(const char* column) {
        return db::Query(database->admin(),
                         QStringLiteral("SELECT %1 FROM VipCard WHERE CardID = 1").arg(QLatin1String(column)))
            .scalar();
    }
    // Chooses the entry of the row menu dropped from the current row.
    void choose(int code) {
        TdlgVipCard_OptionMenu* menu = list->ShowRowMenu();
        ASSERT_NE(menu, nullptr);
        menu->Choose(code);
        QApplication::processEvents();
    }

    std::unique_ptr<testsupport::TestDatabase> database;
    FakeClientShell shell;
    MessageAnswerer previous;
    std::vector<QString> boxes;
    std::unique_ptr<TestVipCardList> list;
};

TEST_P(VipCardListWindowTest, TheRowMenuDrivesEachOperation) {
    list = std::make_unique<TestVipCardList>(&shell);
    list->SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y"})"),
                             QStringLiteral(R"({"CardNumber":"C1","CardDate":"2024-03-01T00:00:00"})"));
    list->Initialise();
    list->show();
    ASSERT_EQ(list->dml->qryClientData->recordCount(), 1) << "opened on the card of the parameters";
    // Even with every right, the list writes no card rows of its own: no new row, no edits.
    for (const char* name : {"btnNew", "btnEdit", "btnDelete"})
        EXPECT_FALSE(list->findChild<QPushButton*>(QLatin1String(name))->isEnabled()) << name;
    EXPECT_TRUE(list->findChild<grid::DBGrid*>()->isReadOnly());
    list->btnNewClick();
    EXPECT_EQ(list->dml->qryClientData->recordCount(), 1);

    // 2 开卡 on a chosen date.
    list->answer = [](QDialog* d) {
        auto* dlg = qobject_cast<TdlgVipCard_Activation*>(d);
        EXPECT_NE(dlg, nullptr);
        dlg->SetActivationDate(QDate(2024, 3, 5));
        return int(QDialog::Accepted);
    };
    choose(2);
    EXPECT_EQ(card("Activation").toString(), "Y");
    EXPECT_EQ(boxes.back(), "会员卡【C1-王五】已开卡!");

    // 3 充值 checks its preconditions first.
    choose(3);
    EXPECT_FALSE(boxes.back().isEmpty());

    // 4 挂失停用, then 5 runs the same toggle.
    choose(4);
    EXPECT_EQ(card("IsStop").toString(), "Y");
    EXPECT_EQ(boxes[boxes.size() - 2], "是否确定“挂失停用”?");
    choose(5);
    EXPECT_EQ(card("IsStop").toString(), "N");
    EXPECT_EQ(boxes.back(), "该卡取消挂失成功！");

    // 7 会员卡转让 to another vehicle and client.
    list->answer = [](QDialog* d) {
        auto* dlg = qobject_cast<TdlgVipCard_SelectClient*>(d);
        EXPECT_NE(dlg, nullptr);
        dlg->SetVehicle(101, QStringLiteral("粤B67890"), {}, {}, 11, QStringLiteral("赵六"), {});
        dlg->btnOKClick();
        return dlg->result();
    };
    choose(7);
    EXPECT_EQ(card("VehicleID").toLongLong(), 101);
    EXPECT_EQ(card("Memo").toString(), "会员卡转让给【粤B67890-赵六】！");

    // 8 调整积分.
    list->answer = [](QDialog* d) {
        auto* dlg = qobject_cast<TdlgUpdIntegral*>(d);
        EXPECT_NE(dlg, nullptr);
        dlg->edtIntegral->setValue(20);
        dlg->edtMemo->setPlainText(QStringLiteral("活动"));
        dlg->btnOKClick();
        return dlg->result();
    };
    choose(8);
    EXPECT_EQ(card("RemainIntegral").toDouble(), 20);

    // 9 共享车辆.
    list->answer = [](QDialog* d) {
        auto* dlg = qobject_cast<TdlgVipCard_VehicleList*>(d);
        EXPECT_NE(dlg, nullptr);
        dlg->chkIsMulti->setChecked(true);
        dlg->AddPlates({QStringLiteral("粤A12345")});
        dlg->btnOKClick();
        return dlg->result();
    };
    choose(9);
    EXPECT_EQ(card("IsMulti").toString(), "Y");
    EXPECT_EQ(card("VehicleList").toString(), "粤A12345");
    EXPECT_EQ(boxes.back(), "允许与其他车辆共享使用嘛？");

    // 10 限制门店.
    list->answer = [](QDialog* d) {
        auto* dlg = qobject_cast<TdlgDeptSelector*>(d);
        EXPECT_NE(dlg, nullptr);
        dlg->SelectedDeptIDs = QStringLiteral("01,02");
        return int(QDialog::Accepted);
    };
    choose(10);
    EXPECT_EQ(card("LimitDept").toString(), "01,02");

    // 6 作废, final.
    choose(6);
    EXPECT_EQ(card("IsErase").toString(), "Y");
    EXPECT_EQ(boxes.back(), "该卡作废成功！");
    choose(6);
    EXPECT_EQ(boxes.back(), "该卡已经挂失停用，不需要重复作废！");
}

INSTANTIATE_TEST_SUITE_P(Engines, VipCardListWindowTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
