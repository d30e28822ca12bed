// The fields of the workshop's data modules: each data set's fields in the order the grids show
// them, with the labels staff read, on a bill of each kind (the statements read their declarations).
#include "NumberColumns.h"
#include "TAssembly.h"
#include "TdmlInsertService_D.h"
#include "TdmlStoreRequisition_D.h"
#include "TdmlVipCardSettleBill_D.h"
#include "TdmlWorkOrder_D.h"
#include "WorkshopFixture.h"

#include <QStringList>

namespace {

// Builds the field names in field-index order, joined by single spaces, so one string comparison
// checks both which columns a data set has and their order. A data set with no fields gives an
// empty string.
QString names(const db::ClientDataSet& ds) {
    QStringList list;
    for (int i = 0; i < ds.fieldCount(); ++i)
        list << ds.field(i)->fieldName();
    return list.join(QLatin1Char(' '));
}

// These are the master columns of a settle bill in their expected order. The card bill test reuses
// this string and appends the card's columns, so any change here moves both expectations.
const char* const kSettleMaster =
    "CompID BillID BillNumber BillDate PersonID PERSON_NAME SellDeptID SellDeptName SettleDeptID "
    "SettleDeptName "
    "VehicleID ClientName MobilePhone VehicleNumber VehicleBrand VehicleStyle TotalMoney PaidMoney PaidDate "
    "TotalCost BillStyle SettleStyle VipCardID BonusSum ClientSource IsCensor Censor CheckOutDate Accounter "
    "AccountDate BillState Memo Creator CreateTime Updater UpdateTime ClientID DepotID Tel Address IsCancel "
    "SettleBillType Requisitioned Completed DepotName OpCell ActionCell";
// These are the service-line columns. The card bill's expectation is this string with ServiceType
// placed after ServiceName by a text replace, which rewrites every occurrence, so ServiceName must
// appear exactly once.
const char* const kSettleServices =
    "CompID BillItemID BillID ServiceID ServiceName Price Agio iMoney iPaidMoney iJEKPaidMoney Cost Bonus "
    "PersonID PERSON_NAME SettleType IsDispatching IsComplete IsRequisitioned Memo BonusType BonusNumber "
    "Creator "
    "CreateTime Updater UpdateTime";
// These are the goods-line columns. The card variant puts InvClass and DepotName after InvName by
// the same kind of replace, which works only while InvName occurs once in the string.
const char* const kSettleGoods =
    "CompID BillItemID BillID InvCode InvName InvBarCode DepotID PackageType InvUnit AMount InvPrice Agio "
    "iMoney iPaidMoney iJEKPaidMoney CostObject iCostPrice iCost PersonID PERSON_NAME Bonus SettleType "
    "IsComplete Memo BonusType BonusNumber Creator CreateTime Updater UpdateTime";
// These are the columns of the other-charge lines. Only the plain settle bill's data set is
// compared against them.
const char* const kSettleOthers =
    "CompID BillItemID BillID OtherService AMount Price Agio iMoney iPaidMoney iJEKPaidMoney iCostPrice "
    "iCost "
    "Bonus PersonID PERSON_NAME SettleType Memo Creator CreateTime Updater UpdateTime";

} // namespace

// Each test gets one bill with one line of each kind that makeBill handles (service, goods,
// other), so every line data set of the bill has a row to open.
class WorkshopFields : public WorkshopFixture {
protected:
    // The base SetUp must run first, because it creates the database and seeds the master data
    // that the bill's lines refer to.
    void SetUp() override {
        WorkshopFixture::SetUp();
        // The process-wide assembly gets this test's connection and company before any data module
        // below is opened.
        enterAssembly();
        // This is a single bill for every test: service S1, goods G1 and an other-charge line. It
        // is inserted directly with SQL rather than through a posting.
        bill = makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100},
                         {TestLine::Goods, QStringLiteral("G1"), 2, 30},
                         {TestLine::Other, QStringLiteral("洗车"), 1, 10}});
    }
    void TearDown() override {
        // The process-wide assembly is cleared before the base teardown, so it keeps no pointer to
        // this test's connection after the test ends.
        GetAssembly()->Connection = nullptr;
        WorkshopFixture::TearDown();
    }
    // Holds the ID of the bill made in SetUp; it is 0 until SetUp runs.
    qint64 bill = 0;
};

TEST_P(WorkshopFields, TheSettleBillsListTheirColumnsInTheGridsOrder) {
    TdmlSettleBill_D dm;
    dm.SetConnection(&conn());
    // OpenBill fills the master and all line data sets for this one bill ID.
    dm.OpenBill(bill);
    // The assertion stops the test here if the bill did not load, because the value checks below
    // read the current record.
    ASSERT_EQ(dm.qryClientData->recordCount(), 1);
    EXPECT_EQ(names(*dm.qryClientData), kSettleMaster);
    EXPECT_EQ(names(*dm.qryClientDetail), kSettleServices);
    EXPECT_EQ(names(*dm.cdsInv), kSettleGoods);
    EXPECT_EQ(names(*dm.qryClientOther), kSettleOthers);
    EXPECT_EQ(dm.qryClientData->fieldByName("SellDeptName").displayLabel(), QStringLiteral("销售门店"));
    // ActionCell is not inserted by makeBill, so this checks a value the data set's statement
    // produces for the freshly made bill.
    EXPECT_EQ(dm.qryClientData->value("ActionCell").toString(), QStringLiteral("收款"));
    // IsComplete is 'N' as makeBill inserts it. It takes part in updates, while InvName, which the
    // settle line does not store, does not.
    EXPECT_EQ(dm.cdsInv->value("IsComplete").toString(), QStringLiteral("N"));
    EXPECT_TRUE(dm.cdsInv->fieldByName("IsComplete").inUpdate());
    EXPECT_FALSE(dm.cdsInv->fieldByName("InvName").inUpdate());

    // The card bills: the card's columns after the settle bill's, the sales item's kind after its
    // name, the goods' class and depot after theirs.
    TdmlVipCardSettleBill_D card;
    // This is a second data module on the same connection. It is opened with AllStyles set before
    // OpenBill and reads the same fixture bill.
    card.SetConnection(&conn());
    card.AllStyles = true;
    card.OpenBill(bill);
    ASSERT_EQ(card.qryClientData->recordCount(), 1);
    // The card master must list every settle-bill column first, in the same order, followed by the
    // card's columns.
    EXPECT_EQ(names(*card.qryClientData),
              QString::fromLatin1(kSettleMaster) +
                  " CardNumber CardName CardType ConsumeCount EndDate RemainTotalSum IsMulti VehicleList "
                  "TotalSum CardSum CardAgio DefineCardID SCIntegral JEKPaidMoney");
    EXPECT_EQ(names(*card.qryClientDetail),
              QString::fromLatin1(kSettleServices).replace("ServiceName", "ServiceName ServiceType"));
    EXPECT_EQ(names(*card.cdsInv),
              QString::fromLatin1(kSettleGoods).replace("InvName", "InvName InvClass DepotName"));
    // The requisitioned data set is checked for its field layout only; no requisition exists for
    // this bill in this test.
    EXPECT_EQ(
        names(*card.qryClientRequisitioned),
        "CompID StockOrderID StockOrderNumber StockOrderDate DeptID DepotID BillItemID ServiceID InvCode "
        "CKAmount BusinessMan DeptName DepotName ServiceName InvName InvStd InvUnit");
    // The label of the money taken from the card is checked on the card master.
    EXPECT_EQ(card.qryClientData->fieldByName("JEKPaidMoney").displayLabel(), QStringLiteral("卡中扣除"));
}

TEST_P(WorkshopFields, WorkOrdersRequisitionsAndSalesItemsListTheirColumnsInTheGridsOrder) {
    TdmlWorkOrder_D orders;
    orders.SetConnection(&conn());
    // No work order exists in this test, so ID 0 opens the data set only for its field layout; no
    // row values are read from it.
    orders.OpenOrder(0);
    EXPECT_EQ(
        names(*orders.qryClientData),
        "CompID OrderID OrderNumber WorkDate VehicleID SettleBillID BillNumber SettleBillItemID OrderSource "
        "BonusSum IsCensor Censor CheckOutDate DeptID Memo Creator CreateTime Updater UpdateTime "
        "VehicleNumber VehicleBrand VehicleStyle ClientID ClientName MobilePhone DeptName ServiceID "
        "ServiceName BillDate PersonID PERSON_NAME SellDeptID SellDeptName ClientSource");
    // The column spellings (Person_Name, Demo, XZ) are compared exactly as the statement yields
    // them, so a rename of any of them fails here.
    EXPECT_EQ(
        names(*orders.qryClientDetail),
        "CompID OrderItemID OrderID XZ WorkServiceID ServiceName PersonID Person_Name BonusPrice WorkNumber "
        "Bonus Completion MaterialID InvCode InvName Demo Creator CreateTime Updater UpdateTime");
    // IsCensor must take part in updates on the work order master.
    EXPECT_TRUE(orders.qryClientData->fieldByName("IsCensor").inUpdate());
    EXPECT_EQ(orders.qryClientData->fieldByName("SellDeptName").displayLabel(), QStringLiteral("销售门店"));

    TdmlStoreRequisition_D requisitions;
    requisitions.SetConnection(&conn());
    // This makes a requisition sourced from the bill's S1 service line, with one unit of G1, and
    // opens it. serviceLineOf looks up that line's BillItemID.
    requisitions.OpenRequisition(
        makeRequisition(bill, serviceLineOf(bill, QStringLiteral("S1")), {{"G1", 1}}));
    // Exactly one header row must load before the values of its current record are read below.
    ASSERT_EQ(requisitions.qryClientData->recordCount(), 1);
    EXPECT_EQ(
        names(*requisitions.qryClientData),
        "CompID StockOrderID StockOrderNumber StockOrderDate DeptID DeptName DepotID DepotName "
        "StockOrderType State NoTaxTotalSum TaxTotalSum TotalSum Memo Creator CreateTime Updater UpdateTime "
        "IsCensor Censor CheckoutDate Accounter AccountDate BusinessMan OrderSource BillID BillNumber "
        "BillItemID VehicleID VehicleNumber VehicleStyle ServiceID ServiceName BillDate PersonID "
        "PERSON_NAME");
    EXPECT_EQ(
        names(*requisitions.qryClientDetail),
        "CompID StockOrderItemID StockOrderID InvCode InvName InvStd InvUnit MrInvUnit PackUnit MrPackAmount "
        "PackType PackAmount CKAmount NoTaxPrice TaxPrice Tax TaxSum CKNoTaxTotalSum CKTaxTotalSum CostPrice "
        "CostSum RefrencePrice CostObject Memo RKAmount RKNoTaxTotalSum RKTaxTotalSum");
    // The source line's values come through the requisition's statement.
    EXPECT_EQ(requisitions.qryClientData->value("ServiceID").toString(), QStringLiteral("S1"));
    // The value 'N' is what makeRequisition inserts for IsCensor.
    EXPECT_EQ(requisitions.qryClientData->value("IsCensor").toString(), QStringLiteral("N"));
    EXPECT_EQ(requisitions.qryClientDetail->fieldByName("MrInvUnit").displayLabel(),
              QStringLiteral("基本单位"));

    TdmlInsertService_D items;
    items.SetConnection(&conn());
    // The sales-item data set is opened with no ID, and only its layout and field types are
    // checked.
    items.Open();
    EXPECT_EQ(
        names(*items.qryClientData),
        "CompID ServiceID ServiceName ServiceType ServicePrice ServicePrice1 ServicePrice2 ServicePrice3 "
        "ManHour ServiceCost SpellCode BonusType BonusNumber Disabled DisabledTime WXReserve WXServiceName "
        "WXServiceType Summary SaleInfo Memo Creator CreateTime Updater UpdateTime");
    EXPECT_EQ(items.qryClientData->fieldByName("DisabledTime").displayLabel(), QStringLiteral("停用日期"));
    // The service picker's new-service dialog, which the check over every window does not open: its
    // fields over money columns are money.
    for (int i = 0; i < items.qryClientData->fieldCount(); ++i)
        if (const db::Field* f = items.qryClientData->field(i);
            schema::IsMoneyColumn("Service", f->fieldName()))
            EXPECT_EQ(f->dataType(), db::FieldType::Currency) << f->fieldName().toStdString();
}

// Each test runs once per engine that testsupport::engines() lists, and each instance is named by
// engineName.
INSTANTIATE_TEST_SUITE_P(Engines, WorkshopFields, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);
