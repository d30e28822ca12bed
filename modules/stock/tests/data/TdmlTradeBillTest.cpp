// The data module of purchase receipts, purchase returns and sales bills without a window: new
// bills, the checks of a save, the line arithmetic, the header totals whatever the order of the
// edits, a return filled from a receipt, and a posting of the bill shown.
#include "AssemblyUtils.h"
#include "LoginShell.h"
#include "MessageRecorder.h"
#include "PurchasePostings.h"
#include "TAssembly.h"
#include "TdmlPurchaseReturn_D.h"
#include "TdmlPurchase_D.h"
#include "TdmlSales_D.h"
#include "TradeFixture.h"

#include <functional>

using db::Query;

namespace {

// Each test opens a bill module on the fixture's connection. A login shell supplies the shop and
// depot defaults that a new header reads.
class TdmlTradeBillTest : public TradeFixture {
protected:
    // The assembly gets the company, the user and the connection before the shell is set. The
    // new-bill test expects BusinessMan 张三 and DepotID 11, matching these values.
    void SetUp() override {
        TradeFixture::SetUp();
        GetAssembly()->CompID = kComp;
        GetAssembly()->UserName = QStringLiteral("张三");
        GetAssembly()->Connection = &conn();
        shell.values = {{"DEPTID", "01"}, {"DEPTNAME", "总店"}, {"DEPOTID", "11"}, {"DEPOTNAME", "总店仓库"}};
        SetShellWindow(&shell);
    }
    // Both the shell and the connection point into this test object, so they are cleared before it
    // is destroyed.
    void TearDown() override {
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
    }

    // Query() opens the header and line datasets, so a test can append at once; the caller owns
    // the returned module.
    template <class T> std::unique_ptr<T> open() {
        auto dm = std::make_unique<T>();
        dm->SetConnection(&conn());
        dm->Query();
        return dm;
    }
    // A line of the goods with its quantity (in the type's column) and price before tax.
    static void line(TdmlTradeBill_D& dm, const char* inv, double q, double price, double tax = 0) {
        db::ClientDataSet& l = *dm.qryClientDetail;
        l.append();
        l.setValue("InvCode", inv);
        l.setValue("Tax", tax);
        l.setValue(dm.IsSales() ? "CKAmount" : "RKAmount", q);
        l.setValue("NoTaxPrice", price);
        // Posting runs the line checks and the recalculation. The test with tax shows that the
        // header totals follow each posted line.
        l.post();
    }
    double header(TdmlTradeBill_D& dm, const char* field) {
        return dm.qryClientData->value(field).toDouble();
    }
    // The number date comes from the server clock, not the desktop, so a bill number reads for
    // example "CG-" + today() + "-0001".
    QString today() { return conn().serverNow().date().toString("yyyyMMdd"); }

    LoginShell shell;
    MessageRecorder boxes;
};

// The same append on three module types gives the same style, state, flags, depot and clerk; only
// the number prefix and the Returned flag differ.
TEST_P(TdmlTradeBillTest, ANewBillTakesItsNumberStyleAndFlags) {
    struct Case {
        std::function<std::unique_ptr<TdmlTradeBill_D>()> make;
        const char* prefix;
        const char* returned;
    };
    // Lambdas let one loop build modules of different classes and hold each through the base
    // class.
    const std::vector<Case> cases = {
        {[&] { return std::unique_ptr<TdmlTradeBill_D>(open<TdmlPurchase_D>()); }, "CG-", "N"},
        {[&] { return std::unique_ptr<TdmlTradeBill_D>(open<TdmlPurchaseReturn_D>()); }, "CT-", "Y"},
        {[&] { return std::unique_ptr<TdmlTradeBill_D>(open<TdmlSales_D>()); }, "XS-", "N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        auto dm = c.make();
        db::ClientDataSet& h = *dm->qryClientData;
        h.append();
        // The suffix is -0001 because this test writes no bill before the append.
        EXPECT_EQ(h.value("StockOrderNumber").toString(), c.prefix + today() + "-0001");
        EXPECT_EQ(h.value("Style").toString(), "挂帐结算");
        EXPECT_EQ(h.value("State").toString(), "在制");
        EXPECT_EQ(h.value("Returned").toString(), c.returned);
        EXPECT_EQ(h.value("IsCensor").toString(), "N");
        EXPECT_EQ(h.value("IsCancel").toString(), "N");
        EXPECT_EQ(h.value("DepotID").toLongLong(), 11);
        EXPECT_EQ(h.value("BusinessMan").toString(), "张三");
    }
}

TEST_P(TdmlTradeBillTest, SalesTotalsDoNotDependOnTheOrderOfTheEdits) {
    // Lines 2 × 50 and 1 × 30 (130), freight ending at 15, discount 5: 140 due.
    using Edit = std::function<void(TdmlTradeBill_D&)>;
    const Edit lines = [](TdmlTradeBill_D& dm) {
        line(dm, "A", 2, 50);
        line(dm, "B", 1, 30);
    };
    const Edit freight = [](TdmlTradeBill_D& dm) {
        // Setting 10 and then 15 shows that the total takes the last value: adding both would give
        // 130 + 10 + 15 - 5 = 150, not 140.
        dm.qryClientData->setValue("CarrySum", 10);
        dm.qryClientData->setValue("CarrySum", 15);
    };
    const Edit discount = [](TdmlTradeBill_D& dm) { dm.qryClientData->setValue("BalanceSum", 5); };
    const Edit extraLine = [](TdmlTradeBill_D& dm) {
        line(dm, "B", 4, 10);
        // remove() deletes the current record, the B line just posted. The total goes back to 130;
        // a stale total would read 170.
        dm.qryClientDetail->remove();
    };
    const std::vector<std::pair<const char*, std::vector<Edit>>> orders = {
        {"lines, freight, discount", {lines, freight, discount}},
        {"freight, discount, lines", {freight, discount, lines}},
        {"discount, lines, freight", {discount, lines, freight}},
        {"freight, lines, discount, a line added and deleted", {freight, lines, discount, extraLine}},
    };
    // Each order gets a fresh module, so nothing carries over between orders.
    for (const auto& [name, edits] : orders) {
        SCOPED_TRACE(name);
        auto dm = open<TdmlSales_D>();
        dm->qryClientData->append();
        // The customer comes before any edit because a sale refuses a line without one (see the
        // sale-line test).
        dm->qryClientData->setValue("ClientID", 601);
        for (const Edit& e : edits)
            e(*dm);
        EXPECT_DOUBLE_EQ(header(*dm, "TaxTotalSum"), 130);
        EXPECT_DOUBLE_EQ(header(*dm, "TotalSum"), 140);
        // Nothing is settled, so the amount still open equals the total.
        EXPECT_DOUBLE_EQ(header(*dm, "RemainSum"), 140);
    }
}

TEST_P(TdmlTradeBillTest, AReceiptLinePricesWithTaxAndItsTotalsFollowEveryLineChange) {
    auto dm = open<TdmlPurchase_D>();
    db::ClientDataSet& h = *dm->qryClientData;
    db::ClientDataSet& l = *dm->qryClientDetail;
    h.append();
    l.append();
    l.setValue("InvCode", "A");
    l.setValue("RKAmount", 2);
    l.setValue("Tax", 13);
    // The price with tax is 113 at 13%, so NoTaxPrice = 113 / 1.13 = 100. Two units give 200
    // without tax, 226 with tax and 26 of tax. EXPECT_NEAR absorbs the inexact division.
    l.setValue("TaxPrice", 113);
    l.post();
    EXPECT_NEAR(l.value("NoTaxPrice").toDouble(), 100, 1e-9);
    EXPECT_NEAR(l.value("RKNoTaxTotalSum").toDouble(), 200, 1e-9);
    EXPECT_NEAR(l.value("RKTaxTotalSum").toDouble(), 226, 1e-9);
    EXPECT_NEAR(l.value("TaxSum").toDouble(), 26, 1e-9);
    // A new tax rate keeps the amount and prices the rest from the price.
    l.edit();
    // At 10% the price without tax stays 100, so TaxPrice = 110 and 2 × 110 = 220.
    l.setValue("Tax", 10);
    l.post();
    EXPECT_NEAR(l.value("RKNoTaxTotalSum").toDouble(), 200, 1e-9);
    EXPECT_NEAR(l.value("TaxPrice").toDouble(), 110, 1e-9);
    EXPECT_NEAR(l.value("RKTaxTotalSum").toDouble(), 220, 1e-9);
    // Line B adds 113 (1 × 100 at 13%): 220 + 113 = 333, plus freight 10 = 343.
    line(*dm, "B", 1, 100, 13);
    h.setValue("CarrySum", 10);
    EXPECT_NEAR(header(*dm, "TaxTotalSum"), 333, 1e-9);
    EXPECT_NEAR(header(*dm, "TotalSum"), 343, 1e-9);
    // The current record is B, the last one posted, so removing it gives 333 - 113 = 220, or 230
    // with freight.
    l.remove();
    EXPECT_NEAR(header(*dm, "TaxTotalSum"), 220, 1e-9) << "a deleted line leaves the totals at once";
    EXPECT_NEAR(header(*dm, "TotalSum"), 230, 1e-9);
    EXPECT_NEAR(header(*dm, "RemainSum"), 230, 1e-9);
}

TEST_P(TdmlTradeBillTest, SavesAreCheckedForPartnerDepotAndLines) {
    // Customer 602 is disabled; the last header case uses it.
    exec("INSERT INTO Client (CompID, ClientID, ClientNumber, ClientName, ClientType, Disabled) VALUES "
         "(1, 602, 'C002', '停用客户', 'C', 'Y')");
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TdmlTradeBill_D>()> make;
        std::function<void(TdmlTradeBill_D&)> fill;
        const char* message;
    };
    const auto receipt = [&] { return std::unique_ptr<TdmlTradeBill_D>(open<TdmlPurchase_D>()); };
    const auto ret = [&] { return std::unique_ptr<TdmlTradeBill_D>(open<TdmlPurchaseReturn_D>()); };
    const auto sale = [&] { return std::unique_ptr<TdmlTradeBill_D>(open<TdmlSales_D>()); };
    const auto set = [](const char* f, QVariant v) {
        return [f, v](TdmlTradeBill_D& dm) { dm.qryClientData->setValue(f, v); };
    };
    const std::vector<Case> cases = {
        {"receipt without supplier", receipt, [](TdmlTradeBill_D&) {}, "供应商不允许为空！"},
        {"receipt of a customer", receipt,
         [](TdmlTradeBill_D& dm) {
             // 601 is a customer (type C), so a receipt refuses it as its supplier. The message
             // quotes the ClientNumber set next.
             dm.qryClientData->setValue("ClientID", 601);
             dm.qryClientData->setValue("ClientNumber", "C001");
         },
         "供应商【C001】不存在或已停用，明细记录无法保存!"},
        {"receipt without depot", receipt,
         [](TdmlTradeBill_D& dm) {
             dm.qryClientData->setValue("ClientID", 501);
             // The null overrides the shop's depot default of 11.
             dm.qryClientData->setValue("DepotID", QVariant());
         },
         "仓库不允许为空！"},
        {"return without shop", ret,
         [](TdmlTradeBill_D& dm) {
             dm.qryClientData->setValue("ClientID", 501);
             dm.qryClientData->setValue("DeptID", QVariant());
         },
         "采购门店不允许为空！"},
        {"sale without customer", sale, [](TdmlTradeBill_D&) {}, "客户不允许空！"},
        {"sale to a disabled customer", sale, set("ClientID", 602), "客户存在或已经停用！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dm = c.make();
        dm->qryClientData->append();
        c.fill(*dm);
        // A refused save returns false. The module keeps the text for TakeRefusal, and the header
        // stays in edit mode.
        EXPECT_FALSE(dm->SaveStockBill());
        EXPECT_EQ(dm->TakeRefusal().text, c.message);
        EXPECT_TRUE(dm->qryClientData->isEditing()) << "the user's values stay for another try";
    }

    struct LineCase {
        const char* name;
        std::function<std::unique_ptr<TdmlTradeBill_D>()> make;
        double quantity, price, agio;
        const char* message;
    };
    const std::vector<LineCase> lines = {
        {"receipt of nothing", receipt, 0, 5, 1, "数量必须大于零！"},
        {"receipt at a negative price", receipt, 1, -5, 1, "无税单价不允许小于零！"},
        {"return of a positive quantity", ret, 1, 5, 1, "数量必须小于零！"},
        {"sale at a discount above 1", sale, 1, 5, 1.5, "折扣应在0~1之间！"},
    };
    for (const LineCase& c : lines) {
        SCOPED_TRACE(c.name);
        auto dm = c.make();
        dm->qryClientData->append();
        // The right partner lets the header pass, so only the line check can refuse.
        dm->qryClientData->setValue("ClientID", dm->IsSales() ? 601 : 501);
        db::ClientDataSet& l = *dm->qryClientDetail;
        l.append();
        l.setValue("InvCode", "A");
        l.setValue(dm->IsSales() ? "CKAmount" : "RKAmount", c.quantity);
        l.setValue("NoTaxPrice", c.price);
        // Only sales carry a discount on the line; the other bills keep theirs.
        if (dm->IsSales())
            l.setValue("Agio", c.agio);
        // A line check refuses by throwing db::Abort from post(), whereas a refused save returns
        // false.
        EXPECT_THROW(l.post(), db::Abort);
        EXPECT_EQ(dm->TakeRefusal().text, c.message);
    }
}

TEST_P(TdmlTradeBillTest, ASaleLineIsPricedByItsDiscountAndALineNeedsDepotCustomerAndShop) {
    auto dm = open<TdmlSales_D>();
    db::ClientDataSet& h = *dm->qryClientData;
    h.append();
    // Appending a line before a customer is chosen throws.
    EXPECT_THROW(dm->qryClientDetail->append(), db::Abort);
    EXPECT_EQ(dm->TakeRefusal().text, "请先选择客户！");
    h.setValue("ClientID", 601);
    // Changing the shop moves the depot too: shop 02 gives depot 12.
    h.setValue("DeptID", "02");
    EXPECT_EQ(h.value("DepotID").toLongLong(), 12) << "a sale leaves its shop's depot";
    db::ClientDataSet& l = *dm->qryClientDetail;
    l.append();
    EXPECT_DOUBLE_EQ(l.value("Agio").toDouble(), 1);
    l.setValue("InvCode", "A");
    l.setValue("CKAmount", 4);
    // The price follows reference price × discount: 20 × 0.5 = 10, and 4 × 10 = 40.
    l.setValue("RefrencePrice", 20);
    l.setValue("Agio", 0.5);
    EXPECT_DOUBLE_EQ(l.value("NoTaxPrice").toDouble(), 10);
    EXPECT_DOUBLE_EQ(l.value("CKTaxTotalSum").toDouble(), 40);
    // A discount of 0 leaves the last price of 10 rather than pricing the line at 0.
    l.setValue("Agio", 0);
    EXPECT_DOUBLE_EQ(l.value("NoTaxPrice").toDouble(), 10) << "a discount of 0 changes nothing";
    l.post();
    EXPECT_DOUBLE_EQ(header(*dm, "TotalSum"), 40);
}

TEST_P(TdmlTradeBillTest, AReturnFilledFromAReceiptTakesItsLinesNegatedAndIsPaidThroughTheModule) {
    // The receipt is 10 A at 5 and 3 B at 2, posted on account with an empty payment. This puts 10
    // A in depot 11.
    const qint64 receipt = tradeBill("采购入库", "挂帐结算", {{"A", 10, 5}, {"B", 3, 2}});
    ASSERT_TRUE(PayPurchaseReceipt(conn(), kComp, receipt, "管理员", kNow, {}).Done);
    // Only line A is chosen, so the return gets exactly one line.
    const QVector<qint64> lineIds = {
        Query(conn(),
              "SELECT StockOrderItemID FROM StockOrderItem WHERE StockOrderID = :ID AND InvCode = 'A'")
            .bind("ID", receipt)
            .scalar()
            .toLongLong()};
    auto dm = open<TdmlPurchaseReturn_D>();
    db::ClientDataSet& h = *dm->qryClientData;
    h.append();
    // The fill replaces this shop with 01, as the next check expects.
    h.setValue("DeptID", "02");
    dm->FillFromReceipt(receipt, lineIds);
    EXPECT_EQ(h.value("DeptID").toString(), "01");
    EXPECT_EQ(h.value("ClientID").toLongLong(), 501);
    EXPECT_EQ(h.value("ClientName").toString(), "甲供应商");
    EXPECT_EQ(h.value("OStockOrderID").toLongLong(), receipt);
    EXPECT_EQ(h.value("OStockOrderNumber").toString(), number(receipt));
    EXPECT_EQ(h.value("OrderSource").toString(), "按入库单开");
    db::ClientDataSet& l = *dm->qryClientDetail;
    ASSERT_EQ(l.recordCount(), 1);
    // The chosen line comes back negated: -10 and -(10 × 5) = -50.
    EXPECT_DOUBLE_EQ(l.value("RKAmount").toDouble(), -10);
    EXPECT_DOUBLE_EQ(l.value("RKTaxTotalSum").toDouble(), -50);
    // Lowering the quantity reprices the line.
    l.edit();
    // -4 × 5 = -20.
    l.setValue("RKAmount", -4);
    l.post();
    EXPECT_DOUBLE_EQ(l.value("RKNoTaxTotalSum").toDouble(), -20);
    EXPECT_DOUBLE_EQ(header(*dm, "TotalSum"), -20);
    // The save writes RemainSum -20, as the query below checks.
    ASSERT_TRUE(dm->SaveStockBill());
    const qint64 id = h.value("StockOrderID").toLongLong();
    EXPECT_DOUBLE_EQ(Query(conn(), "SELECT RemainSum FROM StockOrder WHERE StockOrderID = :ID")
                         .bind("ID", id)
                         .scalar()
                         .toDouble(),
                     -20);
    // An empty payment posts on account: 入帐, settled 0, open -20. Stock goes from 10 to 10 - 4 =
    // 6.
    const TPostingOutcome r = dm->Pay(TPaymentInfo{});
    ASSERT_TRUE(r.Done) << r.Message.toStdString();
    EXPECT_EQ(bill(id), (BillRow{"入帐", 0, -20, "N", "N"}));
    EXPECT_DOUBLE_EQ(onHand(11, "A").first, 6);
}

TEST_P(TdmlTradeBillTest, TheHeaderReadsTheClientAfterTheStockBillsColumns) {
    auto purchase = open<TdmlPurchase_D>();
    auto sales = open<TdmlSales_D>();
    for (TdmlTradeBill_D* dm :
         {static_cast<TdmlTradeBill_D*>(purchase.get()), static_cast<TdmlTradeBill_D*>(sales.get())}) {
        // The filter 1 = 1 opens the header with every bill.
        dm->Query(QStringLiteral("1 = 1"));
        const db::ClientDataSet& h = *dm->qryClientData;
        QStringList tail;
        // The last eight fields are checked. A field outside the update is reported as looked up.
        for (int i = h.fieldCount() - 8; i < h.fieldCount(); ++i)
            tail << h.field(i)->fieldName() + QLatin1Char(':') + h.field(i)->displayLabel() +
                        (h.field(i)->inUpdate() ? QString() : QStringLiteral("(looked up)"));
        EXPECT_EQ(tail.join(QLatin1Char(' ')),
                  QStringLiteral("VehicleID:车牌 DeptName:门店名称(looked up) DepotName:仓库名称(looked up) "
                                 "InDepotName:调入仓库名称(looked up) ClientName:%1(looked up) "
                                 "ClientLinker:联系人(looked up) MobilePhone:手机号码(looked up) "
                                 "Telephone:联系电话(looked up)")
                      .arg(dm == sales.get() ? QStringLiteral("客户名称") : QStringLiteral("供应商名称")));
        // Besides the label, ClientName has the size 40 for both kinds of bill.
        EXPECT_EQ(h.fieldByName("ClientName").size(), 40);
    }
}

// Each test runs once per engine, and the instance is named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, TdmlTradeBillTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
