// The module Patron as the shell loads it: its function table and its windows, offscreen.
#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "FakeClientShell.h"
#include "IModuleForm.h"
#include "MessageBoxes.h"
#include "Query.h"
#include "TAssembly.h"
#include "TSearchEdit.h"
#include "TdmlCardDefine_D.h"
#include "TdmlClient_D.h"
#include "TdmlVehicle_D.h"
#include "TestDatabase.h"
#include "TfrmCardDefine.h"
#include "TfrmCardDefine_Edit.h"
#include "TfrmClient.h"
#include "TfrmVehicle.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class PatronWindowsTest : public ::testing::TestWithParam<db::Engine> {
protected:
    static constexpr int kComp = int(testsupport::kTestCompany);

    void SetUp() override {
        database = std::make_unique<testsupport::TestDatabase>(GetParam());
        database->applySchema();
        library = std::make_unique<QLibrary>(QStringLiteral(VT_PATRON_MODULE));
        ASSERT_TRUE(library->load()) << library->errorString().toStdString();
        auto getAssembly = reinterpret_cast<TAssembly* (*)()>(library->resolve("GetAssembly"));
        ASSERT_TRUE(getAssembly);
        module = getAssembly();
        module->Connection = &database->conn();
        module->CompID = kComp;
        module->UserID = QStringLiteral("U1");
        module->UserName = QStringLiteral("张三");
        previous = SetMessageAnswerer([this](const MessageRequest& r) {
            boxes.push_back(r.text);
            return true;
        });
        shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("Y"));
        SetShellWindow(&shell);
        db::Query(database->admin(), "INSERT INTO SystemParam (CompID, VNPrefix) VALUES (1, '粤')").exec();
    }
    void TearDown() override {
        if (form)
            delete form.data();
        QApplication::processEvents();
        SetMessageAnswerer(previous);
        if (module)
            module->Connection = nullptr;
        SetShellWindow(nullptr);
    }
    QWidget* open(int id, const QString& params = QStringLiteral("{}")) {
        TAssemblyModule* entry = module->FindModule(id);
        if (!entry || !entry->FormClass)
            return nullptr;
        form = entry->FormClass(&shell);
        entry->Form = form.data();
        form->setProperty("Tag", id);
        auto* moduleForm = qobject_cast<IModuleForm*>(form.data());
        moduleForm->SetRightsAndParams(
            QStringLiteral(
                R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})"),
            params);
        moduleForm->Initialise();
        form->show();
        return form.data();
    }

    std::unique_ptr<testsupport::TestDatabase> database;
    std::unique_ptr<QLibrary> library;
    TAssembly* module = nullptr;
    MessageAnswerer previous;
    FakeClientShell shell;
    QPointer<QWidget> form;
    std::vector<QString> boxes;
};

TEST_P(PatronWindowsTest, RegistersTwentyOneFunctionsWithOneGroup) {
    EXPECT_EQ(module->ID, "PATRON");
    EXPECT_EQ(module->Caption, "顾客会员管理");
    ASSERT_EQ(module->Modules.size(), 21u);
    for (size_t i = 0; i < module->Modules.size(); ++i) {
        const TAssemblyModule& m = *module->Modules[i];
        EXPECT_EQ(m.ID, 20000 + int(i));
        EXPECT_EQ(m.ParentID, i == 0 ? 0 : 20000);
        EXPECT_EQ(m.Kind, i == 0 ? QLatin1Char('C') : QLatin1Char('F'));
    }
    EXPECT_EQ(module->FindModule(20005)->Caption, module->FindModule(20020)->Caption);
    EXPECT_EQ(open(20005), nullptr);
    for (const int id : {20001, 20002, 20003, 20004, 20008, 20019, 20020}) {
        QWidget* w = open(id);
        ASSERT_NE(w, nullptr) << id;
        QApplication::processEvents();
        EXPECT_TRUE(w->isVisible()) << id;
        EXPECT_TRUE(boxes.empty()) << id << ": " << (boxes.empty() ? "" : boxes.back().toStdString());
        delete form.data();
    }
}

TEST_P(PatronWindowsTest, VehicleListOpenedForAClientStartsItsNewVehicle) {
    ASSERT_NE(open(20004), nullptr) << "opens through the module's factory";
    // The window's own class is checked on the copy this test links.
    GetAssembly()->Connection = &database->conn();
    GetAssembly()->CompID = kComp;
    GetAssembly()->UserName = QStringLiteral("张三");
    auto owned = std::make_unique<TfrmVehicle>(&shell);
    TfrmVehicle* w = owned.get();
    w->SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y"})"), QStringLiteral("{}"));
    w->Initialise();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(w->dml->PresetPlate, "粤");
    w->dml->PresetClientID = 12;
    w->dml->OpenClientVehicles(12);
    w->dml->qryClientData->append();
    EXPECT_EQ(w->dml->qryClientData->value("ClientID").toLongLong(), 12);
    EXPECT_EQ(w->dml->qryClientData->value("VehicleNumber").toString(), "粤");
    w->dml->qryClientData->setValue("VehicleNumber", QStringLiteral("粤F12345"));
    w->dml->qryClientData->post();
    w->edtSearch->setText(QStringLiteral("粤F"));
    w->Query(0);
    EXPECT_EQ(w->dml->qryClientData->recordCount(), 1);
    owned.reset();
    GetAssembly()->Connection = nullptr;
}

// A visit's bill number in the client list opens the bill in the settle-bill workbench 40002.
TEST_P(PatronWindowsTest, AVisitsBillNumberOpensTheBillInTheWorkbench) {
    GetAssembly()->Connection = &database->conn();
    GetAssembly()->CompID = kComp;
    GetAssembly()->UserName = QStringLiteral("张三");
    for (const char* sql :
         {"INSERT INTO Client (CompID, ClientID, ClientNumber, ClientName, ClientType) VALUES (1, 10, 'KH1', "
          "'王五', 'C')",
          "INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID) VALUES (1, 100, '粤A12345', 10)",
          "INSERT INTO SettleBill (CompID, BillID, BillNumber, BillDate, VehicleID, TotalMoney, PaidMoney, "
          "BillStyle) VALUES (1, 1, 'JS-20240301-0001', '2024-03-01 10:00:00', 100, 80, 80, '装饰结算')"})
        db::Query(database->admin(), QString::fromUtf8(sql)).exec();
    auto owned = std::make_unique<TfrmClient>(&shell);
    TfrmClient* w = owned.get();
    w->SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y"})"), QStringLiteral("{}"));
    w->Initialise();
    w->dml->Open(2, {}, QStringLiteral("王五"));
    w->dml->LoadDetail(1);
    ASSERT_EQ(w->dml->qryClientHistory->recordCount(), 1);
    const grid::DBGridColumns* columns = w->grdHistory->columns();
    w->grdHistoryCellClick(0, columns->indexOf(QStringLiteral("DeptName")));
    EXPECT_TRUE(shell.opened.isEmpty());
    w->grdHistoryCellClick(0, columns->indexOf(QStringLiteral("BillNumber")));
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened[0].first, 40002);
    const QJsonObject params = QJsonDocument::fromJson(shell.opened[0].second.toUtf8()).object();
    EXPECT_EQ(params.value(QStringLiteral("BillNumber")).toString(), "JS-20240301-0001");
    EXPECT_EQ(params.value(QStringLiteral("BillDate")).toString(), "2024-03-01 10:00:00");
    owned.reset();
    GetAssembly()->Connection = nullptr;
}

TEST_P(PatronWindowsTest, TheCardTypeEditorAddsOneItemPerChosenService) {
    GetAssembly()->Connection = &database->conn();
    GetAssembly()->CompID = kComp;
    GetAssembly()->UserName = QStringLiteral("张三");
    db::Query(database->admin(), "INSERT INTO Service (CompID, ServiceID, ServiceName, Disabled) VALUES"
                                 " (1, 'S1', '洗车', 'N'), (1, 'S2', '打蜡', 'N'), (1, 'S3', '抛光', 'N')")
        .exec();
    auto owned = std::make_unique<TfrmCardDefine>(&shell);
    TfrmCardDefine* w = owned.get();
    w->SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y"})"),
                          QStringLiteral("{}"));
    w->Initialise();
    TfrmCardDefine_Edit* editor = w->frmEdit;
    editor->Initialise();
    w->dml->qryClientData->append();
    w->dml->qryClientData->setValue("CardID", QStringLiteral("K1"));
    w->dml->qryClientData->setValue("CardName", QStringLiteral("保养卡"));
    editor->SetEditMode(TfrmBaseToolbar::emNew);
    editor->AskPicker = [](const QString& kind) {
        EXPECT_EQ(kind, "service");
        return QStringLiteral(
            R"({"Records":[{"ServiceID":"S1","ServiceName":"洗车"},)"
            R"({"ServiceID":"S2","ServiceName":"打蜡"},{"ServiceID":"S3","ServiceName":"抛光"}]})");
    };
    editor->btnNewRowClick();
    EXPECT_EQ(w->dml->qryClientDetail->recordCount(), 3);
    w->dml->qryClientData->post();
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes.back().toStdString());
    EXPECT_EQ(
        db::Query(database->admin(), "SELECT COUNT(*) FROM CardItem WHERE CardID = 'K1'").scalar().toInt(),
        3);
    owned.reset();
    GetAssembly()->Connection = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Engines, PatronWindowsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
