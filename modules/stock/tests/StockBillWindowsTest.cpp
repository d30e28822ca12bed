// The stock bill lists of the module Larder, opened offscreen as the shell opens them.
#include "AssemblyUtils.h"
#include "DBGrid.h"
#include "FakeClientShell.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "TAssembly.h"
#include "TdmlStockBill_D.h"
#include "TestDatabase.h"
#include "TfrmAdjustmentPrice.h"
#include "TfrmAllocateStock.h"
#include "TfrmOtherStockIn.h"
#include "TfrmOtherStockOut.h"
#include "TfrmPriorStock.h"
#include "TfrmStockCount.h"

#include <QApplication>
#include <functional>
#include <memory>

using db::Query;

namespace {

class StockBillWindowsTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        GetAssembly()->CompID = 1;
        GetAssembly()->UserName = QStringLiteral("张三");
        GetAssembly()->Connection = &tdb->conn();
        shell.values = {{"DEPTID", "01"},
                        {"DEPTNAME", "总店"},
                        {"DEPOTID", "11"},
                        {"DEPOTNAME", "总店仓库"},
                        {"USERISMANAGER", "Y"}};
        SetShellWindow(&shell);
    }
    void TearDown() override {
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
    }

    template <class T> std::unique_ptr<T> open(const QString& params = QStringLiteral("{}")) {
        auto w = std::make_unique<T>(&shell);
        w->SetRightsAndParams(
            QStringLiteral(
                R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})"),
            params);
        w->Initialise();
        w->show();
        QApplication::processEvents();
        return w;
    }
    void bill(qint64 id, const QString& number, const QDate& date) {
        Query(tdb->conn(),
              "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate, DeptID, "
              "DepotID, StockOrderType, State) VALUES (1, :ID, :N, :D, '01', 11, '其它入库', '在制')")
            .bind("ID", id)
            .bind("N", number)
            .bind("D", QDateTime(date, QTime(0, 0)))
            .exec();
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    FakeClientShell shell;
    MessageRecorder boxes;
};

TEST_P(StockBillWindowsTest, EveryStockBillListOpensWithItsTypesBills) {
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<TfrmStockBill>()>>> windows = {
        {"期初库存", [this] { return open<TfrmPriorStock>(); }},
        {"其它入库", [this] { return open<TfrmOtherStockIn>(); }},
        {"其它出库", [this] { return open<TfrmOtherStockOut>(); }},
        {"调拨出库", [this] { return open<TfrmAllocateStock>(); }},
        {"库存调价", [this] { return open<TfrmAdjustmentPrice>(); }},
        {"库存盘点", [this] { return open<TfrmStockCount>(); }},
    };
    for (const auto& [type, make] : windows) {
        SCOPED_TRACE(type);
        auto w = make();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->dml->Kind().Type, QString::fromUtf8(type));
        EXPECT_TRUE(w->dml->qryClientData->active()) << "today's bills are listed at once";
        EXPECT_TRUE(boxes.empty()) << boxes.back().text.toStdString();
    }
}

TEST_P(StockBillWindowsTest, OpenedWithABillsNumberAndDateItListsThatBillAndFollowsNewParameters) {
    bill(501, "OI-20240105-0001", QDate(2024, 1, 5));
    bill(502, "OI-20240105-0002", QDate(2024, 1, 5));
    bill(503, "OI-20240210-0001", QDate(2024, 2, 10));
    auto w = open<TfrmOtherStockIn>(
        QStringLiteral(R"({"StockOrderNumber":"OI-20240105-0002","StockOrderDate":"2024-01-05 00:00:00"})"));
    ASSERT_EQ(w->dml->qryClientData->recordCount(), 1);
    EXPECT_EQ(w->dml->qryClientData->value("StockOrderID").toLongLong(), 502);
    w->SetParams(QStringLiteral(R"({"StockOrderNumber":"OI-20240210-0001","StockOrderDate":"2024-02-10"})"));
    ASSERT_EQ(w->dml->qryClientData->recordCount(), 1);
    EXPECT_EQ(w->dml->qryClientData->value("StockOrderID").toLongLong(), 503);
}

TEST_P(StockBillWindowsTest, OnlyDraftBillsMayBeEditedOrDeletedFromTheList) {
    bill(501, "OI-20240105-0001", QDate(2024, 1, 5));
    Query(tdb->conn(), "UPDATE StockOrder SET State = '审核' WHERE StockOrderID = 501").exec();
    auto w = open<TfrmOtherStockIn>(QStringLiteral(R"({"StockOrderNumber":"OI-20240105-0001"})"));
    w->dml->Query(QStringLiteral("h.StockOrderID = 501"));
    w->btnEditClick();
    EXPECT_EQ(boxes.back().text, "该入库单不是\"在制\"状态，不允许编辑！");
    w->btnDeleteClick();
    EXPECT_EQ(boxes.back().text, "该入库单不是\"在制\"状态，不允许删除！");
    EXPECT_EQ(Query(tdb->conn(), "SELECT COUNT(*) FROM StockOrder").scalar().toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, StockBillWindowsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
