// A shop's day whose goods cost fractions of a cent: one goods item bought at a unit cost of 100/3,
// issued through a walk-in bill of two goods lines, a card bill and a points redemption, with points
// and commissions at rates that give fractions. Every posting holds the money it writes to the cent:
// the goods issues store cents, each header's total the sum of its rounded lines (two lines of 33.33
// make 66.66, where the cost of the two bottles is 66.67), and no money column of any table holds a
// fraction of a cent at the end of the day.
#include "DemoShopTest.h"
#include "MoneyCents.h"
#include "RedeemPostings.h"
#include "TdmlRedeemOrder_D.h"
#include "TdmlSystemSet_D.h"

#include <gtest/gtest.h>

namespace {

using namespace shopday;

const QString kGoods = QStringLiteral("G100");

class CentsDayTest : public DemoShopTest {
protected:
    struct Issue {
        const char* name;
        QString indentNumber;           // the document the goods issue was written for
        std::vector<double> quantities; // of its goods lines, in order
    };

    // The day; answers the goods issues it wrote.
    std::vector<Issue> FractionalCostDay() {
        // Points on payment and on consumption, and a commission on cards, at rates giving fractions.
        TdmlSystemSet_D settings;
        settings.SetConnection(&conn());
        std::optional<TdmlSystemSet_D::SystemParams> p = settings.LoadSystemParams();
        EXPECT_TRUE(p.has_value());
        p->IntegralType = QStringLiteral("消费");
        p->GenIntegral = 0.33335;
        p->ConIntegral = 0.33335;
        settings.SaveSystemParams(*p);
        run("UPDATE Card SET SCIntegral = 'Y', BonusType = '比例', BonusNumber = 3.3335 "
            "WHERE CompID = :C AND CardID = 'K01'");
        run("INSERT INTO Inventory (CompID, InvCode, InvName, Invunit, SellPrice, StockPrice, Costobject, "
            "Disabled) VALUES (:C, 'G100', '玻璃水', '瓶', 50, 30, '配件', 'N')");

        // Six bottles bought at 33.3333 for 200.00: a unit cost of 100/3.
        TdmlPurchase_D purchase;
        const qint64 receipt = TradeBill(
            purchase,
            [&](db::ClientDataSet& h) {
                h.setValue("ClientID",
                           value("SELECT ClientID FROM Client WHERE CompID = :C AND ClientType = 'S'"));
                h.setValue("Style", QStringLiteral("现款结算"));
            },
            kGoods, "RKAmount", 6, 33.3333);
        TPaymentInfo paid = Cash(200);
        paid.AccountType = QStringLiteral("应付付款");
        TPostingOutcome out = PayPurchaseReceipt(conn(), kComp, receipt, kManager, now, paid);
        EXPECT_TRUE(out.Done) << Outcome(out);
        EXPECT_DOUBLE_EQ(number("SELECT ActualCost FROM StockSum WHERE CompID = :C AND InvCode = 'G100'") * 3,
                         100);

        // A card sold with points on its payment, then a card bill of one bottle drawn from it.
        TVipCard card = NewVipCard(conn(), cardUser, today);
        QVector<TVipCardItem> items = ApplyCardType(conn(), kComp, QStringLiteral("K01"), card, now);
        card.CardNumber = QStringLiteral("V0100");
        SetCardVehicle(conn(), kComp, card, QStringLiteral("苏A12345"));
        out = SaveVipCard(conn(), cardUser, card, items, true, false);
        EXPECT_TRUE(out.Done) << Outcome(out);
        TCardPaymentSettings grant;
        grant.GrantPointsOnPayment = true;
        grant.GrantPointsRate = 0.33335;
        out = PostCardPayment(conn(), cardUser, grant, card.CardID, Cash(500), now);
        EXPECT_TRUE(out.Done) << Outcome(out);
        const qint64 walkIn = WalkInBill(QStringLiteral("苏A12345"), {}, {{kGoods, 1}, {kGoods, 1}});
        out = PaySettleBill(conn(), settleUser, walkIn,
                            Cash(number("SELECT TotalMoney FROM SettleBill WHERE "
                                        "CompID = :C AND BillID = :B",
                                        {{"B", walkIn}})),
                            false, now);
        EXPECT_TRUE(out.Done) << Outcome(out);
        const qint64 cardBill = CardBill(QStringLiteral("V0100"), {}, {{kGoods, 1}});
        out = PayVipCardSettleBill(conn(), settleUser, cardBill, Cash(0), false, TCardWindow::Editor, now);
        EXPECT_TRUE(out.Done) << Outcome(out);

        // One bottle redeemed for points.
        TdmlRedeemOrder_D redeem;
        redeem.SetConnection(&conn());
        redeem.PointsRate = p->ConIntegral; // as its window sets it from the settings
        redeem.Query();
        redeem.qryClientData->append();
        redeem.qryClientData->setValue("DeptID", kShop);
        redeem.qryClientData->setValue("CardNumber", QStringLiteral("V0100"));
        redeem.qryClientDetail->append();
        redeem.qryClientDetail->setValue("GoodsID", kGoods);
        redeem.qryClientDetail->setValue("Amount", 1.0);
        redeem.qryClientDetail->post();
        EXPECT_TRUE(Save(*redeem.qryClientData)) << lastBox();
        const qint64 redemption = redeem.CurrentOrderID();
        out = PostRedemption(conn(), cardUser, redemption, now);
        EXPECT_TRUE(out.Done) << Outcome(out);

        EXPECT_DOUBLE_EQ(onHand(kGoods, depot), 2);
        return {{"walk-in bill", BillNumber(walkIn), {1, 1}},
                {"card bill", BillNumber(cardBill), {1}},
                {"redemption",
                 value("SELECT IntegralBH FROM IntegralOrder WHERE CompID = :C AND OrderID = :O",
                       {{"O", redemption}})
                     .toString(),
                 {1}}};
    }
    void run(const char* sql) { Query(conn(), QString::fromUtf8(sql)).bind("C", kComp).exec(); }
};

TEST_P(CentsDayTest, AGoodsIssueAtACostOf100Over3StoresCentsAndItsTotalIsTheSumOfItsLines) {
    for (const Issue& issue : FractionalCostDay()) {
        SCOPED_TRACE(issue.name);
        Query head(conn(), "SELECT StockOrderID, StockOrderNumber, NoTaxTotalSum, TaxTotalSum, TotalSum, "
                           "SettleSum FROM StockOrder WHERE CompID = :C AND IndentNumber = :N");
        head.bind("C", kComp).bind("N", issue.indentNumber).exec();
        ASSERT_TRUE(head.next()) << "no goods issue";
        QVariantList header;
        for (int column = 0; column < 6; ++column)
            header << head.value(column);
        EXPECT_FALSE(head.next()) << "one goods issue";
        EXPECT_TRUE(header[1].toString().startsWith(QStringLiteral("XC-")));
        Query lines(conn(), "SELECT CKAmount, CKNoTaxTotalSum, CKTaxTotalSum, CostSum FROM StockOrderItem "
                            "WHERE CompID = :C AND StockOrderID = :S AND InvCode = 'G100' "
                            "ORDER BY StockOrderItemID");
        lines.bind("C", kComp).bind("S", header[0]).exec();
        double sum = 0; // of the lines' cents
        size_t line = 0;
        for (; lines.next(); ++line) {
            ASSERT_LT(line, issue.quantities.size()) << "a line more than the goods lines";
            const double quantity = issue.quantities[line];
            const double cents = std::round(quantity * 100.0 / 3 * 100) / 100; // 33.33
            EXPECT_DOUBLE_EQ(lines.value(0).toDouble(), quantity);
            EXPECT_EQ(lines.value(1).toDouble(), cents) << "CKNoTaxTotalSum";
            EXPECT_EQ(lines.value(2).toDouble(), cents) << "CKTaxTotalSum";
            if (lines.value(3).toDouble() != 0) // a redemption's issue keeps no cost of its own
                EXPECT_EQ(lines.value(3).toDouble(), cents) << "CostSum";
            sum += cents;
        }
        EXPECT_EQ(line, issue.quantities.size()) << "lines of the goods";
        EXPECT_DOUBLE_EQ(sum, number("SELECT SUM(CKNoTaxTotalSum) FROM StockOrderItem WHERE CompID = :C AND "
                                     "StockOrderID = :S",
                                     {{"S", header[0]}}))
            << "the issue holds other lines";
        for (int column = 2; column <= 5; ++column)
            EXPECT_DOUBLE_EQ(header[column].toDouble(), sum) << "header column " << column;
    }
}

TEST_P(CentsDayTest, AfterTheDayNoMoneyColumnOfAnyTableHoldsAFractionOfACent) {
    FractionalCostDay();
    const QStringList fractions = testsupport::FractionsOfACent(database->admin());
    EXPECT_TRUE(fractions.isEmpty()) << fractions.join('\n').toStdString();
    // The check reads what it must: a money column holding a third of a hundred is found.
    Query(database->admin(),
          "UPDATE StockOrderItem SET CostSum = 33.333333 WHERE CompID = :C AND InvCode = 'G100'")
        .bind("C", kComp)
        .exec();
    EXPECT_TRUE(
        testsupport::FractionsOfACent(database->admin()).join('\n').contains("StockOrderItem.CostSum"));
}

INSTANTIATE_TEST_SUITE_P(Engines, CentsDayTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
