// The requisition list of function 70013 offscreen: opened on a settle bill's number (any date, the
// number as search text), on one requisition's number and date, with new parameters while open, and
// its refusals of editing and deleting an issued requisition.
#include "AssemblyUtils.h"
#include "FakeClientShell.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "ReferredRows.h"
#include "TAssembly.h"
#include "TPeriodBox.h"
#include "TSearchEdit.h"
#include "TdmlStoreRequisition_D.h"
#include "TestDatabase.h"
#include "TfrmStoreRequisition.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <memory>

namespace {

// Each engine in testsupport::engines() gets a fresh database with the schema applied. The
// assembly's company, user and connection point at that database, and the shell gives department
// 01 as a manager. The three requisitions of shop 01, depot 11 are the only rows the tests read.
class StoreRequisitionList : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        GetAssembly()->CompID = 1;
        GetAssembly()->UserName = QStringLiteral("张三");
        GetAssembly()->Connection = &tdb->conn();
        shell.values = {{"DEPTID", "01"}, {"DEPTNAME", "总店"}, {"USERISMANAGER", "Y"}};
        SetShellWindow(&shell);
        testsupport::ensureShop(tdb->conn(), 1, QStringLiteral("01"), 11, QStringLiteral("总店"));
        // Dates count from midnight today. LL-1 lies 40 days back, so today's default list leaves
        // it out while its settle-bill number still finds it. LL-2 is the issued one (入帐), and
        // LL-3 has no bill number, so a bill search never returns it.
        const QDateTime today(QDate::currentDate(), QTime(0, 0));
        requisition(1, "LL-1", today.addDays(-40), "JS-20240105-0001", "在制");
        requisition(2, "LL-2", today, "JS-20240105-0002", "入帐");
        requisition(3, "LL-3", today, "", "在制");
    }
    void TearDown() override {
        // Both are cleared in TearDown, before tdb and shell are destroyed, so no global pointer
        // outlives them.
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
    }
    void requisition(qint64 id, const char* number, const QDateTime& date, const char* bill,
                     const char* state) {
        // Every requisition is of type 内部领料, for company 1 and made out to 张三. The state is bound
        // from UTF-8 because it is Chinese text; the numbers are bound from Latin-1.
        db::Query(tdb->conn(),
                  QStringLiteral("INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, "
                                 "StockOrderDate, DeptID, DepotID, StockOrderType, State, BillNumber, "
                                 "BusinessMan) VALUES (1, :ID, :N, :D, '01', 11, '内部领料', :S, "
                                 ":B, '张三')"))
            .bind(QStringLiteral("ID"), id)
            .bind(QStringLiteral("N"), QString::fromLatin1(number))
            .bind(QStringLiteral("D"), date)
            .bind(QStringLiteral("S"), QString::fromUtf8(state))
            .bind(QStringLiteral("B"), QString::fromLatin1(bill))
            .exec();
    }
    std::unique_ptr<TfrmStoreRequisition> open(const QJsonObject& params) {
        auto w = std::make_unique<TfrmStoreRequisition>(&shell);
        // All rights are granted, so the refusals below come from the requisition's state and not
        // from rights. Rights and parameters are handed over before Initialise, and the list is
        // read right after it.
        w->SetRightsAndParams(
            QStringLiteral(
                R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})"),
            QString::fromUtf8(QJsonDocument(params).toJson()));
        w->Initialise();
        return w;
    }
    // Rows are read in dataset order, and the whole-list EXPECT_EQ comparisons make that order
    // part of what is checked.
    QStringList numbers(const TfrmStoreRequisition& w) {
        db::ClientDataSet& ds = *w.Requisitions->qryClientData;
        QStringList out;
        for (int row = 0; row < ds.recordCount(); ++row)
            out << ds.valueAt(row, ds.fieldIndex(QStringLiteral("StockOrderNumber"))).toString();
        return out;
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    FakeClientShell shell;
    // Records the message boxes raised; back() is the most recent one.
    MessageRecorder boxes;
};

TEST_P(StoreRequisitionList, OpensTodayOnABillNumberOrOnOneRequisition) {
    auto today = open({});
    EXPECT_EQ((QStringList{QStringLiteral("LL-2"), QStringLiteral("LL-3")}), numbers(*today));

    auto bill = open({{QStringLiteral("SettleBillNumber"), QStringLiteral("JS-20240105")}});
    EXPECT_EQ(QStringLiteral("自定义"), bill->cbxOrderDate->Preset());
    EXPECT_EQ(QStringLiteral("JS-20240105"), bill->edtCondition->SearchText());
    // "JS-20240105" is a prefix of both LL-1's and LL-2's bill numbers. LL-1 is listed although it
    // is 40 days old, so a bill number widens the date range, with the preset shown as 自定义.
    EXPECT_EQ((QStringList{QStringLiteral("LL-1"), QStringLiteral("LL-2")}), numbers(*bill));

    // New parameters for the open list: one requisition on its day.
    bill->SetParams(QString::fromUtf8(
        QJsonDocument(
            QJsonObject{{QStringLiteral("StockOrderNumber"), QStringLiteral("LL-3")},
                        {QStringLiteral("StockOrderDate"), QDate::currentDate().toString(Qt::ISODate)}})
            .toJson()));
    // Opening on one requisition drops the earlier bill search text, so only its number and date
    // decide the rows.
    EXPECT_TRUE(bill->edtCondition->SearchText().isEmpty());
    EXPECT_EQ((QStringList{QStringLiteral("LL-3")}), numbers(*bill));

    // An issued requisition is neither edited nor deleted.
    today->Requisitions->qryClientData->first();
    // first() is LL-2, the issued requisition, because today's list holds LL-2 before LL-3.
    today->btnEditClick();
    EXPECT_EQ(QStringLiteral("该领料单已出库，不允许编辑！"), boxes.back().text);
    today->btnDeleteClick();
    EXPECT_EQ(QStringLiteral("该领料单已出库，不允许删除！"), boxes.back().text);
    // Both rows remain, so the refused delete removed nothing.
    EXPECT_EQ(2, today->Requisitions->qryClientData->recordCount());
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreRequisitionList, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
