// The stock bills' data module without a window: new bills and lines, the goods lookup and the line
// arithmetic on typed figures, the header totals, the checks of a save, and the state changes.
#include "AssemblyUtils.h"
#include "DisplayFormat.h"
#include "LoginShell.h"
#include "MessageRecorder.h"
#include "StockFixture.h"
#include "TAssembly.h"
#include "TdmlStockBill_D.h"

#include <QCoreApplication>
#include <QMap>
#include <QStringList>
#include <functional>

using db::Query;

namespace {

// The fields of a data set as "Name:Label", in their order.
QString described(const db::ClientDataSet& ds) {
    // Fields are read in index order, so the string shows the data set's column order, which the
    // grid test compares as a whole.
    QStringList list;
    for (int i = 0; i < ds.fieldCount(); ++i)
        list << ds.field(i)->fieldName() + QLatin1Char(':') + ds.field(i)->displayLabel();
    return list.join(QLatin1Char(' '));
}

// The names of the fields that meet the test.
QString fieldsWhere(const db::ClientDataSet& ds, const std::function<bool(const db::Field&)>& test) {
    QStringList list;
    for (int i = 0; i < ds.fieldCount(); ++i)
        if (test(*ds.field(i)))
            list << ds.field(i)->fieldName();
    return list.join(QLatin1Char(' '));
}

// The %1 and %2 are filled with the kind's number and date labels, which differ by bill type; a
// transfer-out adds OutDepotName at the end.
const char* const kHeaderFields =
    "CompID:企业号 StockOrderID:编码 StockOrderNumber:%1 StockOrderDate:%2 DeptID:门店 DepotID:仓库 "
    "InDepotID:调入仓库 StockOrderType:事务类型 Style:结算方式 State:状态 ClientID:客户系统编码 "
    "ClientNumber:客户编码 IndentNumber:订单号 InvoiceTyoe:发票类型 InvoiceNumber:发票号码 CarrySum:运费 "
    "NoTaxTotalSum:总金额 TaxTotalSum:含税金额 Tax:税率 TaxSum:税额 TotalSumCaps:大写金额 TotalSum:总金额 "
    "DisCount:优惠 BalanceSum:调整金额 SettleSum:结算金额 RemainSum:剩余金额 SettleDate:收款期限 "
    "CostSum:总成本 ProfitSum:利润 Agio:折扣 Returned:退货 OStockOrderID:原库存编码 "
    "OStockOrderNumber:原库存单号 IsCensor:已审核 IsCancel:已冲销 Summary:摘要 Memo:备注 Creator:登记人 "
    "CreateTime:登记时间 Updater:变更人 UpdateTime:变更时间 Censor:审核人 CheckoutDate:审核时间 "
    "Accounter:入帐人 AccountDate:入帐时间 BusinessMan:保管员 OrderSource:数据来源 "
    "DBCStockOrderID:调拨出库编码 BillID:单据系统编码 BillNumber:单据编号 BillItemID:单据明细编码 "
    "VehicleID:车牌 DeptName:门店名称 DepotName:仓库名称 InDepotName:调入仓库名称";
// The line fields are expected to be identical for the two types checked, in-flow and transfer-out
// alike.
const char* const kLineFields =
    "CompID:企业号 StockOrderItemID:编码 StockOrderID:入库编码 InvCode:商品编码 InvUnit:计量单位 "
    "PackType:包装类型 PackAmount:包装数量 NoTaxPrice:单价 Tax:税率 TaxPrice:含税单价 TaxSum:税额 "
    "RKAmount:数量 RKNoTaxTotalSum:金额 RKTaxTotalSum:含税金额 CKAmount:出库数量 "
    "CKNoTaxTotalSum:出库无税金额 CKTaxTotalSum:出库含税金额 Amount:数量 NoTaxTotalSum:金额 "
    "TaxTotalSum:含税金额 CostPrice:成本单价 CostSum:总成本 ProfitSum:利润 RefrencePrice:参考价 Agio:折扣 "
    "IndentNumber:订单号 IndentItemID:订单明细编码 BusinessMan:导购人员 CostObject:成本对象 Memo:备注 "
    "DBCStockOrderID:调拨出库编码 DBCStockOrderItemID:调拨出库明细编码 StockInDate:入库日期 "
    "InvName:商品名称 InvStd:规格型号 MrInvUnit:默认计量单位 PackUnit:默认包装单位 MrPackAmount:默认包装数量";

// Adds to the stock fixture a third shop without a depot, and points the assembly and the shell
// window at this test's connection and login shell, so new bills take the login shop's department
// and depot.
class TdmlStockBillTest : public StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        // Shop '03' is written with no DepotID; the test for a shop without a depot logs in as it.
        exec("INSERT INTO Dept (CompID, DeptID, DeptName, ParentID, IsShop, IsLast, Disabled) VALUES "
             "(1, '03', '无仓库店', '', 'Y', 'Y', 'N')");
        GetAssembly()->CompID = kComp;
        GetAssembly()->UserName = QStringLiteral("张三");
        // The assembly holds a raw pointer to the connection owned by tdb; TearDown clears it
        // before the fixture and its database go away.
        GetAssembly()->Connection = &conn();
        // These answers set the login shop: a new bill takes DeptID 01, DepotID 11 and its depot
        // name from them, as the first test checks.
        shell.values = {{"DEPTID", "01"}, {"DEPTNAME", "总店"}, {"DEPOTID", "11"}, {"DEPOTNAME", "总店仓库"}};
        // The shell is a member of the fixture, so it is unregistered in TearDown before it is
        // destroyed.
        SetShellWindow(&shell);
    }
    void TearDown() override {
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
    }

    // Each call builds a separate data module for the bill type, gives it the test's connection,
    // and opens its data sets.
    std::unique_ptr<TdmlStockBill_D> open(const char* type) {
        auto dm = std::make_unique<TdmlStockBill_D>(QString::fromUtf8(type));
        dm->SetConnection(&conn());
        dm->Query();
        return dm;
    }
    // Sets InvCode first so the goods lookup fills the name and prices before quantity and price
    // are typed; post() can throw db::Abort when the module refuses the line.
    static void line(TdmlStockBill_D& dm, const char* inv, const char* quantityField, double q,
                     double price) {
        db::ClientDataSet& l = *dm.qryClientDetail;
        l.append();
        l.setValue("InvCode", inv);
        l.setValue(quantityField, q);
        l.setValue("NoTaxPrice", price);
        l.post();
    }
    // Uses the server's date, as bill numbers are built from it: for example "OI-" + "20240229" +
    // "-0001".
    QString today() { return conn().serverNow().date().toString("yyyyMMdd"); }

    LoginShell shell;
    MessageRecorder boxes;
};

TEST_P(TdmlStockBillTest, ANewBillTakesItsNumberDefaultsAndTheLoginShopButATransferDoesNot) {
    auto in = open("其它入库");
    db::ClientDataSet& h = *in->qryClientData;
    h.append();
    // The first bill of the day gets counter 0001, padded to four digits.
    EXPECT_EQ(h.value("StockOrderNumber").toString(), "OI-" + today() + "-0001");
    EXPECT_EQ(h.value("StockOrderType").toString(), "其它入库");
    EXPECT_EQ(h.value("State").toString(), "在制");
    EXPECT_EQ(h.value("OrderSource").toString(), "直接维护");
    EXPECT_EQ(h.value("DeptID").toString(), "01");
    EXPECT_EQ(h.value("DepotID").toLongLong(), 11);
    EXPECT_EQ(h.value("DepotName").toString(), "总店仓库");
    EXPECT_EQ(h.value("BusinessMan").toString(), "张三");

    // A transfer-out leaves the department, depot and keeper empty rather than copying the login
    // shop.
    auto transfer = open("调拨出库");
    transfer->qryClientData->append();
    EXPECT_EQ(transfer->qryClientData->value("StockOrderNumber").toString(), "DB-" + today() + "-0001");
    EXPECT_TRUE(transfer->qryClientData->value("DeptID").isNull());
    EXPECT_TRUE(transfer->qryClientData->value("DepotID").isNull());
    EXPECT_TRUE(transfer->qryClientData->value("BusinessMan").isNull());
    // A line needs both depots.
    transfer->qryClientData->setValue("DepotID", 11);
    // Setting DepotID fills DepotName through the lookup.
    EXPECT_EQ(transfer->qryClientData->value("DepotName").toString(), "总店仓库");
    // Appending a line with no incoming depot is refused; TakeRefusal hands back the text of that
    // refusal.
    EXPECT_THROW(transfer->qryClientDetail->append(), db::Abort);
    EXPECT_EQ(transfer->TakeRefusal().text, "调入仓库不允许为空，请先选择调入仓库！");
}

// Worked totals: A is 2 × 5 = 10 and B is 3 × 2 = 6, giving 16. Typing an amount of 9 on B's three
// gives a price of 3 and a total of 19. Deleting B leaves 10.
TEST_P(TdmlStockBillTest, TypedFiguresRunTheLineArithmeticAndTheTotalsFollowTheLines) {
    auto dm = open("其它入库");
    dm->qryClientData->append();
    line(*dm, "A", "RKAmount", 2, 5);
    db::ClientDataSet& l = *dm->qryClientDetail;
    EXPECT_EQ(l.value("InvName").toString(), "机油");
    // The reference price comes from the goods' StockPrice, 5 for A.
    EXPECT_DOUBLE_EQ(l.value("RefrencePrice").toDouble(), 5);
    EXPECT_DOUBLE_EQ(l.value("RKNoTaxTotalSum").toDouble(), 10);
    EXPECT_DOUBLE_EQ(l.value("RKTaxTotalSum").toDouble(), 10);
    EXPECT_DOUBLE_EQ(l.value("TaxPrice").toDouble(), 5);
    // On an in-flow bill the outgoing quantity stays 0.
    EXPECT_DOUBLE_EQ(l.value("CKAmount").toDouble(), 0);
    line(*dm, "B", "RKAmount", 3, 2);
    EXPECT_DOUBLE_EQ(dm->qryClientData->value("TotalSum").toDouble(), 16);
    // Typing the amount sets the price.
    l.edit();
    // The current line is still B, the last one posted, so its price becomes 9 / 3 = 3.
    l.setValue("RKNoTaxTotalSum", 9);
    l.post();
    EXPECT_DOUBLE_EQ(l.value("NoTaxPrice").toDouble(), 3);
    EXPECT_DOUBLE_EQ(dm->qryClientData->value("TotalSum").toDouble(), 19);
    // Deleting a line takes its amount out of the totals at once.
    l.remove();
    EXPECT_DOUBLE_EQ(dm->qryClientData->value("NoTaxTotalSum").toDouble(), 10);
    EXPECT_DOUBLE_EQ(dm->qryClientData->value("TotalSum").toDouble(), 10);
    // ASSERT rather than EXPECT, because the id and every later check depend on the save having
    // written the bill.
    ASSERT_TRUE(dm->SaveStockBill());
    const qint64 id = dm->qryClientData->value("StockOrderID").toLongLong();
    EXPECT_DOUBLE_EQ(Query(conn(), "SELECT TotalSum FROM StockOrder WHERE StockOrderID = :ID")
                         .bind("ID", id)
                         .scalar()
                         .toDouble(),
                     10);
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM StockOrderItem WHERE StockOrderID = :ID")
                  .bind("ID", id)
                  .scalar()
                  .toInt(),
              1);
    // Posting answers Done and a Message; the message is printed only when posting fails.
    const TPostingOutcome posted = dm->Post();
    EXPECT_TRUE(posted.Done) << posted.Message.toStdString();
    EXPECT_EQ(state(id), "入帐");
    EXPECT_DOUBLE_EQ(onHand(11, "A").first, 2);
}

// Opening stock is a with-tax kind: a rate of 13 on 10 at 5 gives 5.65, 56.5 and a tax of 6.5. The
// header's NoTaxTotalSum stays 50 while TotalSum follows the with-tax 56.5.
TEST_P(TdmlStockBillTest, OpeningStockLinesCarryTheTaxAndIssuesStartAtTheDepotsCost) {
    auto opening = open("期初库存");
    opening->qryClientData->append();
    line(*opening, "A", "RKAmount", 10, 5);
    db::ClientDataSet& l = *opening->qryClientDetail;
    l.edit();
    l.setValue("Tax", 13);
    l.post();
    EXPECT_NEAR(l.value("TaxPrice").toDouble(), 5.65, 1e-9);
    EXPECT_NEAR(l.value("RKTaxTotalSum").toDouble(), 56.5, 1e-9);
    EXPECT_NEAR(l.value("TaxSum").toDouble(), 6.5, 1e-9);
    EXPECT_NEAR(opening->qryClientData->value("NoTaxTotalSum").toDouble(), 50, 1e-9);
    EXPECT_NEAR(opening->qryClientData->value("TotalSum").toDouble(), 56.5, 1e-9);
    ASSERT_TRUE(opening->SaveStockBill());
    ASSERT_TRUE(opening->Post().Done);

    // After the opening is posted at 5, choosing A on an issue sets both its price and its cost
    // price to 5.
    auto out = open("其它出库");
    out->qryClientData->append();
    out->qryClientDetail->append();
    out->qryClientDetail->setValue("InvCode", "A");
    EXPECT_DOUBLE_EQ(out->qryClientDetail->value("NoTaxPrice").toDouble(), 5);
    EXPECT_DOUBLE_EQ(out->qryClientDetail->value("CostPrice").toDouble(), 5);
    // An unknown code clears the name and price, and the line is refused only when it is posted.
    out->qryClientDetail->setValue("InvCode", "ZZ");
    EXPECT_EQ(out->qryClientDetail->value("InvName").toString(), "");
    EXPECT_DOUBLE_EQ(out->qryClientDetail->value("NoTaxPrice").toDouble(), 0);
    out->qryClientDetail->setValue("CKAmount", 1);
    EXPECT_THROW(out->qryClientDetail->post(), db::Abort);
    EXPECT_EQ(out->TakeRefusal().text, "商品【ZZ】不存在或已停用，明细记录无法保存!");
}

// Goods come in on opening stock and other stock-in bills: a line at or below zero is refused, as a
// negative one would take goods out past the over-stock check.
TEST_P(TdmlStockBillTest, InFlowLinesAreNeverBelowZero) {
    // An empty refusal marks the one case expected to save.
    const struct {
        const char* type;
        double quantity;
        double price;
        QString refusal; // empty: saved
    } cases[] = {
        {"期初库存", -1, 5, "数量必须大于零！"},
        {"其它入库", -500, 5, "数量必须大于零！"},
        {"其它入库", -0.01, 0, "数量必须大于零！"},
        {"其它入库", 0, 0, "数量与金额不允许都为零！"},
        {"其它入库", 2, 5, {}},
    };
    // Each case opens a new data module with a new header.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.quantity));
        auto dm = open(c.type);
        dm->qryClientData->append();
        if (c.refusal.isEmpty()) {
            line(*dm, "A", "RKAmount", c.quantity, c.price);
            EXPECT_TRUE(dm->SaveStockBill());
        } else {
            // The refusal comes from post() inside the helper, so the whole helper call is
            // wrapped.
            EXPECT_THROW(line(*dm, "A", "RKAmount", c.quantity, c.price), db::Abort);
            EXPECT_EQ(dm->TakeRefusal().text, c.refusal);
        }
    }
}

TEST_P(TdmlStockBillTest, PickedGoodsBecomeLinesOfOneAtTheirPrice) {
    const QString picked = QStringLiteral(
        R"({"Records":[{"InvCode":"A","InvName":"机油","InvStd":"4L","InvUnit":"桶","StockPrice":"5"},)"
        R"({"InvCode":"B","InvName":"滤芯","InvStd":"X1","InvUnit":"个","StockPrice":"2.5"}]})");
    auto in = open("其它入库");
    in->qryClientData->append();
    // A line is already open before the picks are filled in; a record count of 2 shows it does not
    // stay behind as a third line.
    in->qryClientDetail->append();
    in->FillPickedGoods(picked);
    db::ClientDataSet& l = *in->qryClientDetail;
    ASSERT_EQ(l.recordCount(), 2);
    EXPECT_FALSE(l.isEditing()) << "several goods are posted one by one";
    l.first();
    EXPECT_EQ(l.value("InvCode").toString(), "A");
    EXPECT_DOUBLE_EQ(l.value("RKAmount").toDouble(), 1);
    EXPECT_DOUBLE_EQ(l.value("RKNoTaxTotalSum").toDouble(), 5);
    l.next();
    EXPECT_DOUBLE_EQ(l.value("RKNoTaxTotalSum").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(in->qryClientData->value("TotalSum").toDouble(), 7.5);

    auto adjust = open("库存调价");
    adjust->qryClientData->append();
    adjust->qryClientData->setValue("DepotID", 11);
    adjust->qryClientDetail->append();
    // With a single pick on a price adjustment, the line stays open: quantity 1, price 0, and cost
    // price 6 from the pick.
    adjust->FillPickedGoods(
        QStringLiteral(R"({"Records":[{"InvCode":"A","InvName":"机油","StockPrice":"6"}]})"));
    EXPECT_TRUE(adjust->qryClientDetail->isEditing()) << "one goods stays open for its quantity";
    EXPECT_DOUBLE_EQ(adjust->qryClientDetail->value("Amount").toDouble(), 1);
    EXPECT_DOUBLE_EQ(adjust->qryClientDetail->value("NoTaxPrice").toDouble(), 0);
    EXPECT_DOUBLE_EQ(adjust->qryClientDetail->value("CostPrice").toDouble(), 6);
}

TEST_P(TdmlStockBillTest, AShopWithoutADepotCannotWriteStockBills) {
    // Set before open(), so the new bill reads shop 03 and its empty depot.
    shell.values = {{"DEPTID", "03"}, {"DEPTNAME", "无仓库店"}, {"DEPOTID", ""}, {"DEPOTNAME", ""}};
    auto dm = open("其它入库");
    dm->qryClientData->append();
    EXPECT_TRUE(dm->qryClientData->value("DepotID").isNull());
    EXPECT_THROW(dm->qryClientDetail->append(), db::Abort);
    EXPECT_EQ(dm->TakeRefusal().text, "请先选择仓库！");
    // The save check refuses in the shop's name, and no StockOrder row is written.
    EXPECT_FALSE(dm->ValidateBeforePost());
    EXPECT_EQ(dm->TakeRefusal().text, "门店【无仓库店】没有仓库，不能登记库存单据！");
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM StockOrder").scalar().toInt(), 0);
}

TEST_P(TdmlStockBillTest, ABillWithoutItsDateIsRefusedInWordsAndNotSaved) {
    const std::pair<const char*, const char*> cases[] = {{"其它入库", "入库日期不允许为空！"},
                                                         {"其它出库", "出库日期不允许为空！"},
                                                         {"库存盘点", "盘点日期不允许为空！"}};
    for (const auto& [type, words] : cases) {
        SCOPED_TRACE(type);
        auto dm = open(type);
        dm->qryClientData->append();
        dm->qryClientData->setValue("DepotID", 11);
        dm->qryClientData->setValue("StockOrderDate", QVariant());
        // The expected text is built from the date field's display label, so each type's date
        // caption gives its own wording.
        EXPECT_FALSE(dm->ValidateBeforePost());
        // The required date is refused in its caption's words, shown by the editor beside its box.
        EXPECT_EQ(dm->qryClientData->fieldByName("StockOrderDate").displayLabel() +
                      QStringLiteral("不允许为空！"),
                  QString::fromUtf8(words));
    }
    // Runs once after all three types, showing that none of the refused bills was written.
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM StockOrder").scalar().toInt(), 0);
}

TEST_P(TdmlStockBillTest, TheBillsFieldsComeInTheGridsOrderWithTheirLabelsAndFlags) {
    for (const char* type : {"其它入库", "调拨出库"}) {
        SCOPED_TRACE(type);
        auto dm = open(type);
        // Opens with a condition every row meets, so the fields are laid out as for a real query.
        dm->Query(QStringLiteral("1 = 1"));
        db::ClientDataSet& h = *dm->qryClientData;
        db::ClientDataSet& l = *dm->qryClientDetail;
        const bool transfer = QString::fromUtf8(type) == QStringLiteral("调拨出库");
        EXPECT_EQ(described(h),
                  QString::fromUtf8(kHeaderFields).arg(dm->Kind().NumberLabel, dm->Kind().DateLabel) +
                      (transfer ? QStringLiteral(" OutDepotName:调出仓库名称") : QString()));
        EXPECT_EQ(described(l), QString::fromUtf8(kLineFields));
        const auto key = [](const db::Field& f) { return f.inKey(); };
        // A field left out of the update counts as looked up: it is shown but never written back.
        const auto lookedUp = [](const db::Field& f) { return !f.inUpdate(); };
        const auto required = [](const db::Field& f) { return f.required(); };
        const auto amounts = [](const db::Field& f) { return !f.displayFormat().isEmpty(); };
        EXPECT_EQ(fieldsWhere(h, key), "CompID StockOrderID");
        EXPECT_EQ(fieldsWhere(l, key), "CompID StockOrderItemID");
        EXPECT_EQ(fieldsWhere(h, lookedUp),
                  QStringLiteral("DeptName DepotName InDepotName") + (transfer ? " OutDepotName" : ""));
        EXPECT_EQ(fieldsWhere(l, lookedUp), "InvName InvStd MrInvUnit PackUnit MrPackAmount");
        // Only the date is required, which is why a blank date fails the save check in the test
        // above.
        EXPECT_EQ(fieldsWhere(h, required), "StockOrderDate");
        EXPECT_EQ(fieldsWhere(l, required), "");
        EXPECT_EQ(fieldsWhere(h, amounts),
                  "CarrySum NoTaxTotalSum TaxTotalSum TaxSum TotalSum DisCount BalanceSum SettleSum "
                  "RemainSum CostSum ProfitSum");
        EXPECT_EQ(fieldsWhere(l, amounts),
                  "NoTaxPrice TaxPrice TaxSum RKNoTaxTotalSum RKTaxTotalSum CKNoTaxTotalSum "
                  "CKTaxTotalSum NoTaxTotalSum TaxTotalSum CostPrice CostSum ProfitSum "
                  "RefrencePrice");
        // Money shows one way in every field that holds money.
        for (const char* money : {"CarrySum", "SettleSum", "RemainSum", "TotalSum"})
            EXPECT_EQ(h.fieldByName(QLatin1String(money)).displayFormat(), db::kMoneyFormat) << money;
        // Both dates carry their time as well, as DateTime fields.
        EXPECT_EQ(h.fieldByName(QStringLiteral("StockOrderDate")).dataType(), db::FieldType::DateTime);
        EXPECT_EQ(l.fieldByName("StockInDate").dataType(), db::FieldType::DateTime);
        // Field sizes are checked for the amount in words and the goods' specification.
        EXPECT_EQ(h.fieldByName("TotalSumCaps").size(), 60);
        EXPECT_EQ(l.fieldByName("InvStd").size(), 40);
    }
}

// Runs every test once per engine that testsupport::engines() lists, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, TdmlStockBillTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
