// Points redemptions as postings: redeeming issues the goods and takes the points, reversing gives
// the points and (on request) the goods back, a charge-off adds a negated copy; the card's points and
// the stock come back exactly to where they were, never below zero, and a failed posting leaves
// nothing behind.
#include "CustCareFixture.h"
#include "PublicUtils.h"
#include "QtPrinters.h"
#include "RedeemPostings.h"
#include "ReferenceTriggers.h"
#include "StatementFault.h"
#include "StockSumCheck.h"
#include "StockUtils.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// One line as the helpers insert it. Points is the line's total, not a per-unit figure, so a
// header's sum is the plain sum of its lines' points.
struct RedeemLine {
    const char* type; // "I" goods, "S" service
    const char* code;
    double amount;
    double points;
};

class RedeemPostingTest : public CustCareFixture {
protected:
    // Both companies get goods G1 and G2 and forbid issuing beyond stock. Company 1 then holds 5
    // of G1 at 8 and 3 of G2 at 4, the other company holds 5 of G1, and card C1 starts with 1000
    // points, none redeemed.
    void SetUp() override {
        CustCareFixture::SetUp();
        for (int comp : {kComp, kOther}) {
            const QVariantMap c{{"C", comp}};
            run("INSERT INTO Inventory (CompID, InvCode, InvName, Invunit, Costobject, Stockprice, "
                "SellPrice, "
                "Disabled) VALUES (:C, 'G1', '机油', '瓶', '材料', 8, 25, 'N'), (:C, 'G2', '滤芯', '个', "
                "'材料', "
                "4, 10, 'N')",
                c);
            run("INSERT INTO SystemParam (CompID, SupperStockOut) VALUES (:C, 'N')", c);
        }
        run("UPDATE Service SET ServicePrice = 8, ServiceCost = 3 WHERE CompID = 1");
        stockIn(kComp, "G1", 5, 8);
        stockIn(kComp, "G2", 3, 4);
        stockIn(kOther, "G1", 5, 8);
        insertCard(1, "C1", {{"State", QStringLiteral("收讫")}, {"Activation", "Y"}});
        run("UPDATE VipCard SET TotalIntegral = 1000, RemainIntegral = 1000, RedeemIntegral = 0 WHERE CompID "
            "= 1 AND CardID = 1");
    }

    // Books a posted receipt of amount at price into depot 1 of the given company. Each call takes
    // the next count from stockDocs, so the document and its single item share id 900000 + n and
    // the number OI-n.
    void stockIn(int comp, const char* inv, double amount, double price) {
        const qint64 id = ++stockDocs;
        run("INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate, DeptID, "
            "DepotID, "
            "StockOrderType, State) VALUES (:C, :ID, :N, '2024-01-02 00:00:00', '01', 1, '其它入库', '入帐')",
            {{"C", comp}, {"ID", 900000 + id}, {"N", QStringLiteral("OI-%1").arg(id)}});
        run("INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode, InvUnit, RKAmount, "
            "RKNoTaxTotalSum, RKTaxTotalSum, NoTaxPrice, TaxPrice, CKAmount, CKNoTaxTotalSum, CKTaxTotalSum) "
            "VALUES (:C, :ID, :ID, :Inv, '瓶', :A, :S, :S, :P, :P, 0, 0, 0)",
            {{"C", comp},
             {"ID", 900000 + id},
             {"Inv", QString::fromLatin1(inv)},
             {"A", amount},
             {"S", amount * price},
             {"P", price}});
    }

    // A redemption as the editor saves it: "在制", its lines not issued.
    qint64 redemption(const QString& number, const QDateTime& date, const std::vector<RedeemLine>& lines,
                      qint64 cardId = 1) {
        // The header is written as a draft of shop 01 and depot 1 for the given card, with its id
        // taken from NextID.
        const qint64 id = NextID(conn(), kComp, QStringLiteral("IntegralOrder"));
        double sum = 0;
        for (const RedeemLine& l : lines)
            sum += l.points;
        run("INSERT INTO IntegralOrder (CompID, OrderID, IntegralBH, CardID, ClientID, IntegralSum, "
            "OrderDate, "
            "OrderType, DeptID, DepotID, PersonID, OrderState, IsCensor, IsCancel, Creator) VALUES (:C, :ID, "
            ":N, :Card, 10, :Sum, :D, '积分兑换', '01', 1, 'P1', '在制', 'N', 'N', '张三')",
            {{"C", kComp}, {"ID", id}, {"N", number}, {"Card", cardId}, {"Sum", sum}, {"D", date}});
        // Each addLine rewrites the header's IntegralSum as the SUM over its stored lines. The sum
        // inserted above is therefore replaced by the same total once lines exist.
        for (const RedeemLine& l : lines)
            addLine(id, l);
        return id;
    }
    // Inserts one unissued line in depot 1 and returns its id. It is also called on a reopened
    // redemption, and the header's sum is kept equal to its lines' points.
    qint64 addLine(qint64 orderId, const RedeemLine& l) {
        const qint64 line = NextID(conn(), kComp, QStringLiteral("RedeemOrder"));
        run("INSERT INTO RedeemOrder (CompID, RedeemOrderID, OrderID, GoodsType, GoodsID, GoodsUnit, Amount, "
            "Integral, DepotID, IsStockOut, IsDispatching, IsRequisitioned, IsComplete, Memo) VALUES (:C, "
            ":L, "
            ":O, :T, :G, '瓶', :A, :P, 1, 'N', 'N', 'N', 'N', :M)",
            {{"C", kComp},
             {"L", line},
             {"O", orderId},
             {"T", QString::fromLatin1(l.type)},
             {"G", QString::fromLatin1(l.code)},
             {"A", l.amount},
             {"P", l.points},
             {"M", QStringLiteral("备注%1").arg(line)}});
        run("UPDATE IntegralOrder SET IntegralSum = (SELECT SUM(Integral) FROM RedeemOrder WHERE CompID = :C "
            "AND OrderID = :O) WHERE CompID = :C AND OrderID = :O",
            {{"C", kComp}, {"O", orderId}});
        return line;
    }

    // The quantity on hand of every goods item in every depot.
    std::map<testsupport::StockKey, double> quantities() {
        // Maps each stored stock key to its quantity, so round trips can compare the whole stock
        // before and after.
        std::map<testsupport::StockKey, double> out;
        for (const auto& [key, stock] : testsupport::StoredStockSum(admin()))
            out[key] = stock.amount;
        return out;
    }
    double onHand(const char* inv, int comp = kComp) {
        // The on-hand amount of a goods item in depot 1 of a company, read through the admin
        // connection.
        return GetStockAmount(admin(), comp, QString::fromLatin1(inv), 1);
    }
    double points(const char* column = "RemainIntegral") { return cardValue(1, column).toDouble(); }
    QString head(qint64 id, const char* column) {
        // The column is put into the SQL text as given, so it must be a column name of
        // IntegralOrder.
        return scalar(QStringLiteral("SELECT %1 FROM IntegralOrder WHERE CompID = 1 AND OrderID = :ID")
                          .arg(QLatin1String(column)),
                      {{"ID", id}})
            .toString();
    }
    QStringList issued(qint64 orderId) {
        // Gives one "code:flag" per line in line order. A null flag reads as N, so a line no issue
        // ever touched shows N.
        QStringList out;
        db::Query q(admin(),
                    "SELECT GoodsID || ':' || COALESCE(IsStockOut, 'N') FROM RedeemOrder WHERE CompID = "
                    "1 AND OrderID = :O ORDER BY RedeemOrderID");
        q.bind("O", orderId).exec();
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // The stock documents of the redemption number: "number|date|type|state|total" and per item
    // "inv qty line".
    QStringList stockDocs_(const QString& indent) {
        // Rows are the issue and return documents whose IndentNumber is the redemption's number,
        // one string per item. IndentItemID shows only as 1 or 0, so the strings check that an
        // item points back to a line without depending on ids. This helper is distinct from the
        // counter stockDocs.
        QStringList out;
        db::Query q(admin(),
                    "SELECT o.StockOrderNumber, o.StockOrderDate, o.StockOrderType, o.State, o.TotalSum, "
                    "i.InvCode, i.CKAmount, i.CKNoTaxTotalSum, i.IndentItemID, o.OrderSource, o.DeptID, "
                    "o.DepotID, i.CostObject FROM StockOrder o JOIN StockOrderItem i ON i.CompID = "
                    "o.CompID AND i.StockOrderID = o.StockOrderID WHERE o.CompID = 1 AND o.IndentNumber "
                    "= :N ORDER BY i.StockOrderItemID");
        q.bind("N", indent).exec();
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5|%6 %7 %8|%9|%10|%11|%12|%13")
                       .arg(q.value(0).toString(), q.value(1).toDate().toString("yyyyMMdd"),
                            q.value(2).toString(), q.value(3).toString(),
                            QString::number(q.value(4).toDouble()), q.value(5).toString(),
                            QString::number(q.value(6).toDouble()), QString::number(q.value(7).toDouble()),
                            QString::number(q.value(8).toLongLong() > 0 ? 1 : 0))
                       .arg(q.value(9).toString(), q.value(10).toString(), q.value(11).toString(),
                            q.value(12).toString());
        return out;
    }

    TPostingOutcome redeem(qint64 id, const QDateTime& now = kNow) {
        // Posts on the test's connection as the fixture's user, stamped at kNow unless a time is
        // given.
        return PostRedemption(conn(), user(), id, now);
    }
    TPostingOutcome reverse(qint64 id, bool goods, const QDateTime& now = kNow) {
        return PostReverseRedemption(conn(), user(), id, goods, now);
    }

    // 31 January 2024, 10:00. The issue and return numbers expected below carry this day.
    inline static const QDateTime kNow{QDate(2024, 1, 31), QTime(10, 0)};
    qint64 stockDocs = 0;
};

TEST_P(RedeemPostingTest, RedeemIssuesTheGoodsAndTakesThePoints) {
    const QDateTime day(QDate(2024, 1, 31), QTime(0, 0));
    // The lines total 500 + 80 + 100 = 680 of the card's 1000 points; the goods issued are 2 of G1
    // and 1 of G2.
    const qint64 id =
        redemption("DH-20240131-0001", day, {{"I", "G1", 2, 500}, {"S", "S1", 1, 80}, {"I", "G2", 1, 100}});
    const auto before = LoadRedemptionHead(conn(), kComp, id);
    ASSERT_TRUE(before);
    // The two goods lines are still unissued; the service line is not counted.
    EXPECT_EQ(before->OpenGoodsLines, 2);
    // Remaining points must cover the sum: 679 is refused and exactly 680 is allowed.
    EXPECT_EQ(RedeemRefusal(*before, 679), "剩余积分不足，不允许兑换！");
    EXPECT_EQ(RedeemRefusal(*before, 680), "");

    const TPostingOutcome out = redeem(id);
    ASSERT_TRUE(out.Done) << out.Message.toStdString();
    EXPECT_EQ(out.Message, "兑换已完成！");
    // 1000 - 680 = 320 remain and 680 count as redeemed, while the total earned stays 1000.
    EXPECT_EQ(points(), 320);
    EXPECT_EQ(points("RedeemIntegral"), 680);
    EXPECT_EQ(points("TotalIntegral"), 1000);
    EXPECT_EQ(head(id, "OrderState"), "入帐");
    EXPECT_EQ(head(id, "Accounter"), "张三");
    EXPECT_EQ(head(id, "IntegralSum").toDouble(), 680);
    // The goods lines are marked issued; the service line stays N because it moves no stock.
    EXPECT_EQ(issued(id), QStringList({"G1:Y", "S1:N", "G2:Y"}));
    EXPECT_EQ(onHand("G1"), 3);
    EXPECT_EQ(onHand("G2"), 2);
    // One issue document under the redemption number, dated the redemption day, with cost 2 x 8 =
    // 16 for G1 and 1 x 4 = 4 for G2, a total of 20. Each item points back to its line.
    EXPECT_EQ(stockDocs_("DH-20240131-0001"),
              QStringList({"XC-20240131-0001|20240131|积分兑换|入帐|20|G1 2 16|1|积分兑换|01|1|材料",
                           "XC-20240131-0001|20240131|积分兑换|入帐|20|G2 1 4|1|积分兑换|01|1|材料"}));
    // Company 2 still has only the item of its own receipt.
    EXPECT_EQ(count("StockOrderItem", "CompID = 2"), 1) << "the other company's rows stay as they were";
    EXPECT_EQ(onHand("G1", kOther), 5);

    // Once redeemed: refused, nothing more written.
    const TPostingOutcome again = redeem(id);
    EXPECT_FALSE(again.Done);
    EXPECT_EQ(again.Message, "兑换失败，原因：该兑换单已兑换，不允许重复兑换！")
        << again.Message.toStdString();
    EXPECT_EQ(points(), 320);
    // Still a single issue document after the refused second posting.
    EXPECT_EQ(count("StockOrder", "CompID = 1 AND StockOrderType = '积分兑换'"), 1);
}

TEST_P(RedeemPostingTest, ThePointsAndTheStockAreCheckedInsideThePosting) {
    // The card spent its points elsewhere after the window loaded them.
    const qint64 id = redemption("DH-20240131-0001", kNow, {{"S", "S1", 1, 80}});
    // 79 is one point short of the line's 80.
    run("UPDATE VipCard SET RemainIntegral = 79 WHERE CompID = 1 AND CardID = 1");
    // Comparing whole-database snapshots shows that a refused posting writes nothing at all.
    const testsupport::DatabaseSnapshot before(admin());
    EXPECT_EQ(redeem(id).Message, "兑换失败，原因：剩余积分不足，不允许兑换！");
    EXPECT_TRUE(testsupport::DatabaseSnapshot(admin()).differences(before).isEmpty());

    // More goods than on hand with over-stock forbidden: the shortfall is listed, the posting refused.
    run("UPDATE VipCard SET RemainIntegral = 1000 WHERE CompID = 1 AND CardID = 1");
    const qint64 big =
        redemption("DH-20240131-0002", kNow, {{"I", "G1", 4, 10}, {"I", "G1", 3, 10}, {"I", "G2", 1, 10}});
    // Demand is summed per goods item: G1 needs 4 + 3 = 7 against 5 in depot 1. G2 needs 1 of its
    // 3 and is not listed.
    const std::vector<TStockShortage> short_ = RedemptionStockShortages(conn(), kComp, big);
    ASSERT_EQ(short_.size(), 1u);
    EXPECT_EQ(short_[0].InvCode, "G1");
    EXPECT_EQ(short_[0].DemandAmount, 7);
    EXPECT_EQ(short_[0].Amount, 5);
    EXPECT_EQ(short_[0].DepotName, "总仓");
    const testsupport::DatabaseSnapshot stocked(admin());
    EXPECT_EQ(redeem(big).Message, "兑换失败，原因：不允许超库存出库！");
    EXPECT_TRUE(testsupport::DatabaseSnapshot(admin()).differences(stocked).isEmpty());
    // Allowed by the setting: issued beyond stock.
    run("UPDATE SystemParam SET SupperStockOut = 'Y' WHERE CompID = 1");
    ASSERT_TRUE(redeem(big).Done);
    // 5 on hand minus 7 issued leaves -2.
    EXPECT_EQ(onHand("G1"), -2);

    // A line stored at zero or below (another program wrote it) would give goods back or hand out
    // nothing for points: refused inside the posting, nothing written.
    for (const double amount : {-1.0, 0.0}) {
        SCOPED_TRACE(amount);
        const qint64 turned =
            redemption(QStringLiteral("DH-20240131-1%1").arg(amount < 0 ? 1 : 0), kNow, {{"I", "G2", 1, 10}});
        // The amount is written straight into the table after insertion, bypassing the editor's
        // line checks.
        run("UPDATE RedeemOrder SET Amount = :A WHERE CompID = 1 AND OrderID = :O",
            {{"A", amount}, {"O", turned}});
        const testsupport::DatabaseSnapshot stored(admin());
        EXPECT_EQ(redeem(turned).Message, "兑换失败，原因：数量必须大于零！");
        EXPECT_TRUE(testsupport::DatabaseSnapshot(admin()).differences(stored).isEmpty());
    }

    // A redemption whose date was emptied after it was written would drop out of every dated list.
    const qint64 undated = redemption("DH-20240131-0004", kNow, {{"I", "G2", 1, 10}});
    run("UPDATE IntegralOrder SET OrderDate = NULL WHERE CompID = 1 AND OrderID = :O", {{"O", undated}});
    const testsupport::DatabaseSnapshot dateless(admin());
    EXPECT_EQ(redeem(undated).Message, "兑换失败，原因：兑换日期不允许为空！");
    EXPECT_TRUE(testsupport::DatabaseSnapshot(admin()).differences(dateless).isEmpty());

    // A card of another company is not found (a redemption written before the database kept its
    // references names one).
    insertCard(7, "C7", {{"State", QStringLiteral("收讫")}, {"Activation", "Y"}}, kOther);
    // References are off only while the header naming card 7 of the other company is inserted, and
    // they are back in place before posting.
    schema::RemoveReferences(admin());
    const qint64 foreign = redemption("DH-20240131-0003", kNow, {{"S", "S1", 1, 0}}, 7);
    schema::InstallReferences(admin());
    EXPECT_EQ(redeem(foreign).Message, "兑换失败，原因：该卡不存在，无法进行兑换！");
}

// Redeem, reverse with and without the goods, redeem again after a partial reverse, charge off: after
// each round trip the card's points and the stock are exactly where they started, never below zero.
TEST_P(RedeemPostingTest, SequencesGiveBackExactlyWhatWasTaken) {
    // Captured before any redemption, for the exact comparisons after each return.
    const auto startStock = quantities();
    const qint64 id = redemption("DH-20240131-0001", kNow, {{"I", "G1", 2, 500}, {"I", "G2", 1, 100}});
    // The G1 line was inserted first, so it has the smallest id of the redemption.
    const qint64 g1Line =
        scalar("SELECT MIN(RedeemOrderID) FROM RedeemOrder WHERE OrderID = :O", {{"O", id}}).toLongLong();

    // 1. Redeem, reverse without the goods: the points come back, the goods stay issued.
    ASSERT_TRUE(redeem(id).Done);
    const TPostingOutcome back = reverse(id, false);
    ASSERT_TRUE(back.Done) << back.Message.toStdString();
    EXPECT_EQ(back.Message, "该积分兑换单，反兑换完成");
    // The points return to 1000 with none counted as redeemed, and the header is reopened as a
    // draft with no accounter.
    EXPECT_EQ(points(), 1000);
    EXPECT_EQ(points("RedeemIntegral"), 0);
    EXPECT_EQ(head(id, "OrderState"), "在制");
    EXPECT_TRUE(scalar("SELECT Accounter FROM IntegralOrder WHERE OrderID = :O", {{"O", id}}).isNull());
    EXPECT_EQ(issued(id), QStringList({"G1:Y", "G2:Y"}));
    EXPECT_EQ(onHand("G1"), 3);
    // The issued line's quantity changed while reopened: what goes back later is what was issued.
    run("UPDATE RedeemOrder SET Amount = 5 WHERE CompID = 1 AND RedeemOrderID = :L", {{"L", g1Line}});

    // 2. A goods line added while reopened; the second redeem issues that line only.
    addLine(id, {"I", "G2", 2, 200});
    ASSERT_TRUE(redeem(id).Done);
    EXPECT_EQ(points(), 200);
    EXPECT_EQ(onHand("G2"), 0);
    EXPECT_EQ(onHand("G1"), 3) << "the line issued before is not issued twice";
    // Two issue documents now sit under the redemption number.
    EXPECT_EQ(count("StockOrder", "CompID = 1 AND IndentNumber = 'DH-20240131-0001'"), 2);

    // 3. The return gives back, per line, what its issue documents net to.
    const TPostingOutcome returned = reverse(id, true, kNow.addSecs(60));
    ASSERT_TRUE(returned.Done) << returned.Message.toStdString();
    EXPECT_EQ(points(), 1000);
    EXPECT_EQ(issued(id), QStringList({"G1:N", "G2:N", "G2:N"}));
    // The return gives back per line what was issued: G1 2 (not the 5 now on the line), then G2 1
    // and G2 2. Stock ends where it started.
    EXPECT_EQ(quantities(), startStock);
    const QStringList docs = stockDocs_("DH-20240131-0001");
    ASSERT_EQ(docs.size(), 6);
    // Documents 0 to 2 are the two issues. The return is the day's third XC number, with cost -(16
    // + 4 + 8) = -28.
    EXPECT_EQ(docs[3], "XC-20240131-0003|20240131|积分兑换|入帐|-28|G1 -2 -16|1|积分兑换|01|1|材料");
    EXPECT_EQ(docs[4], "XC-20240131-0003|20240131|积分兑换|入帐|-28|G2 -1 -4|1|积分兑换|01|1|材料");
    EXPECT_EQ(docs[5], "XC-20240131-0003|20240131|积分兑换|入帐|-28|G2 -2 -8|1|积分兑换|01|1|材料");

    // 4. Once more round: everything issued again and given back again.
    ASSERT_TRUE(redeem(id).Done);
    // G1 is issued by the line's new quantity, 5 of 5, and G2 by 1 + 2 = 3 of 3.
    EXPECT_EQ(onHand("G1"), 0) << "issued now by the line's new quantity";
    EXPECT_EQ(onHand("G2"), 0);
    ASSERT_TRUE(reverse(id, true).Done);
    EXPECT_EQ(issued(id), QStringList({"G1:N", "G2:N", "G2:N"}));
    EXPECT_EQ(quantities(), startStock);
    EXPECT_EQ(points(), 1000);
    EXPECT_EQ(points("RedeemIntegral"), 0);
    // The stored stock sums equal those recomputed from the documents.
    EXPECT_TRUE(testsupport::SameStock(testsupport::RecomputeStockSum(admin()),
                                       testsupport::StoredStockSum(admin())));
}

TEST_P(RedeemPostingTest, ChargeOffAcrossAMonthEndAddsANegatedCopy) {
    const QDateTime jan(QDate(2024, 1, 31), QTime(0, 0));
    const auto startStock = quantities();
    const qint64 id = redemption("DH-20240131-0001", jan, {{"I", "G1", 2, 500}, {"S", "S1", 1, 80}});
    // Redeemed at 18:00 on 31 January, with the redemption dated that day.
    ASSERT_TRUE(redeem(id, QDateTime(QDate(2024, 1, 31), QTime(18, 0))).Done);
    // Two dates cross a month when their year or month differs, including the same month a year
    // apart.
    EXPECT_TRUE(IsCrossMonth(jan.date(), QDate(2024, 2, 1)));
    EXPECT_TRUE(IsCrossMonth(jan.date(), QDate(2023, 1, 31))) << "same month a year apart";
    EXPECT_FALSE(IsCrossMonth(jan.date(), QDate(2024, 1, 1)));

    const QDateTime feb(QDate(2024, 2, 1), QTime(9, 30));
    // The charge-off is posted on 1 February.
    const TPostingOutcome out = PostChargeOff(conn(), user(), id, feb);
    ASSERT_TRUE(out.Done) << out.Message.toStdString();
    EXPECT_EQ(out.Message, "该积分兑换单，冲销完成");
    // The copy's number takes the charge-off day.
    EXPECT_EQ(out.Number, "DH-20240201-0001");
    EXPECT_EQ(points(), 1000);
    EXPECT_EQ(points("RedeemIntegral"), 0);
    // The points and the stock are back to where they were before the redemption.
    EXPECT_EQ(quantities(), startStock);
    EXPECT_EQ(head(id, "IsCancel"), "Y");
    EXPECT_EQ(head(id, "OrderState"), "入帐");
    EXPECT_EQ(issued(id), QStringList({"G1:Y", "S1:N"})) << "the charged-off redemption keeps its flags";

    const qint64 copy = scalar("SELECT OrderID FROM IntegralOrder WHERE CompID = 1 AND IntegralBH = "
                               "'DH-20240201-0001'")
                            .toLongLong();
    ASSERT_NE(copy, 0);
    // The copy's sum is -580 = -(500 + 80).
    EXPECT_EQ(head(copy, "IntegralSum").toDouble(), -580);
    EXPECT_EQ(head(copy, "Memo"), "冲销单据");
    EXPECT_EQ(head(copy, "IsCancel"), "Y");
    EXPECT_EQ(head(copy, "IsCensor"), "N");
    EXPECT_EQ(head(copy, "OrderState"), "入帐");
    EXPECT_EQ(head(copy, "OldOrderID").toLongLong(), id);
    EXPECT_EQ(head(copy, "DepotID").toLongLong(), 1);
    EXPECT_EQ(head(copy, "Accounter"), "张三");
    EXPECT_EQ(scalar("SELECT OrderDate FROM IntegralOrder WHERE OrderID = :O", {{"O", copy}}).toDate(),
              QDate(2024, 2, 1));
    // Both lines of the copy are negated in quantity and points and point back to the original's
    // id and number.
    EXPECT_EQ(count("RedeemOrder",
                    "CompID = 1 AND OrderID = :O AND OldOrderID = :Old AND OldIntegralBH = "
                    "'DH-20240131-0001' AND Amount < 0 AND Integral < 0",
                    {{"O", copy}, {"Old", id}}),
              2);
    // The return refers to the copy's number and line, dated on the day of the charge-off.
    const QStringList docs = stockDocs_("DH-20240201-0001");
    ASSERT_EQ(docs.size(), 1);
    // Only the goods line makes a return: G1 -2 at cost -16, numbered for 1 February. The service
    // line moves no stock.
    EXPECT_EQ(docs[0], "XC-20240201-0001|20240201|积分兑换|入帐|-16|G1 -2 -16|1|积分兑换|01|1|材料");
    EXPECT_EQ(
        count("StockOrderItem",
              "CompID = 1 AND IndentNumber = 'DH-20240201-0001' AND IndentItemID IN (SELECT RedeemOrderID "
              "FROM RedeemOrder WHERE OrderID = :O AND GoodsID = 'G1')",
              {{"O", copy}}),
        1);
    EXPECT_EQ(stockDocs_("DH-20240131-0001").size(), 1) << "January's issue stays as it was";

    // Charged off: no reverse and no second charge-off; audit and reverse audit still work.
    EXPECT_EQ(reverse(id, true).Message, "该积分兑换单反兑换失败,原因：单据已经冲销，不允许反兑换！");
    EXPECT_EQ(PostChargeOff(conn(), user(), id, feb).Message,
              "该积分兑换单冲销失败,原因：单据已经冲销，不允许反兑换！");
    EXPECT_TRUE(AuditRedemption(conn(), user(), copy, feb).Done);
    EXPECT_TRUE(ReverseAuditRedemption(conn(), user(), copy).Done);
}

TEST_P(RedeemPostingTest, AuditAndItsReversalFollowTheStates) {
    const qint64 id = redemption("DH-20240131-0001", kNow, {{"S", "S1", 1, 80}});
    const auto draft = LoadRedemptionHead(conn(), kComp, id);
    // A draft can be neither audited nor reversed.
    EXPECT_EQ(AuditRedemptionRefusal(*draft), "该兑换单不是\"入帐\"状态，不允许审核操作！");
    EXPECT_EQ(AuditRedemption(conn(), user(), id, kNow).Message,
              "审核失败，原因：该兑换单不是\"入帐\"状态，不允许审核操作！");
    EXPECT_EQ(ReverseRedemptionRefusal(*draft), "单据没有兑换，不允许反兑换！");
    ASSERT_TRUE(redeem(id).Done);
    const TPostingOutcome audit = AuditRedemption(conn(), user(), id, kNow);
    ASSERT_TRUE(audit.Done);
    EXPECT_EQ(audit.Message, "该兑换单审核成功！");
    EXPECT_EQ(head(id, "IsCensor"), "Y");
    EXPECT_EQ(head(id, "Censor"), "张三");
    EXPECT_EQ(reverse(id, false).Message,
              "该积分兑换单反兑换失败,原因：已经审核，不允许反兑换，若需要反兑换，请首先反审,再进行反兑换！");
    EXPECT_EQ(PostChargeOff(conn(), user(), id).Message,
              "该积分兑换单冲销失败,原因：已经审核，不允许反兑换，若需要反兑换，请首先反审,再进行反兑换！");
    // The audit blocks both reverse and charge-off, and the points stay at 1000 - 80 = 920.
    EXPECT_EQ(points(), 920);
    const TPostingOutcome undo = ReverseAuditRedemption(conn(), user(), id);
    ASSERT_TRUE(undo.Done);
    EXPECT_EQ(undo.Message, "该兑换单反审成功！");
    EXPECT_EQ(head(id, "IsCensor"), "N");
    // Reversing the audit leaves a single space as censor and clears the checkout date.
    EXPECT_EQ(head(id, "Censor"), " ");
    EXPECT_TRUE(scalar("SELECT CheckoutDate FROM IntegralOrder WHERE OrderID = :O", {{"O", id}}).isNull());
    ASSERT_TRUE(reverse(id, false).Done);
    EXPECT_EQ(points(), 1000);
}

TEST_P(RedeemPostingTest, AFaultAtAnyStatementChangesNothing) {
    const qint64 id =
        redemption("DH-20240131-0001", kNow, {{"I", "G1", 2, 500}, {"S", "S1", 1, 80}, {"I", "G2", 1, 100}});
    const qint64 other = redemption("DH-20240131-0002", kNow, {{"I", "G2", 1, 100}});
    // The steps run in this order on the same redemptions, each starting from the state the
    // previous one left behind.
    struct Step {
        const char* what;
        std::function<TPostingOutcome()> run;
    } steps[] = {
        {"redeem", [&] { return redeem(id); }},
        {"reverse without goods", [&] { return reverse(id, false); }},
        {"redeem again", [&] { return redeem(id); }},
        {"reverse with goods", [&] { return reverse(id, true); }},
        {"redeem a third time", [&] { return redeem(id); }},
        {"audit", [&] { return AuditRedemption(conn(), user(), id, kNow); }},
        {"reverse audit", [&] { return ReverseAuditRedemption(conn(), user(), id); }},
        {"charge off", [&] { return PostChargeOff(conn(), user(), id, kNow.addDays(1)); }},
        {"redeem another", [&] { return redeem(other); }},
    };
    for (const Step& step : steps) {
        const testsupport::DatabaseSnapshot before(admin());
        bool done = false;
        // Statements of the step are made to fail one at a time. After each failure the callback
        // compares the database with the snapshot taken before the step, and the two must match.
        // done keeps the outcome of the step's latest run and must be true.
        testsupport::ForEachStatementFault(
            conn(), [&] { done = step.run().Done; },
            [&](int at) {
                const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(before);
                EXPECT_TRUE(diff.isEmpty())
                    << step.what << " statement " << at << ": " << diff.join("; ").toStdString();
            });
        EXPECT_TRUE(done) << step.what;
    }
    // 1000 - 100 for the other redemption; the first one's points came back with the charge-off.
    // G1 is back at 5, and G2 is 3 - 1 = 2.
    EXPECT_EQ(points(), 900);
    EXPECT_EQ(onHand("G1"), 5);
    EXPECT_EQ(onHand("G2"), 2);
    EXPECT_TRUE(testsupport::SameStock(testsupport::RecomputeStockSum(admin()),
                                       testsupport::StoredStockSum(admin())));
}

INSTANTIATE_TEST_SUITE_P(Engines, RedeemPostingTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// Two desktops redeeming the card's last points at once: only one can succeed.
class RedeemRaceTest : public RedeemPostingTest {};

TEST_P(RedeemRaceTest, TwoDesktopsCannotBothSpendTheLastPoints) {
    // 600 points cover one of the two 500-point redemptions but not both.
    run("UPDATE VipCard SET RemainIntegral = 600 WHERE CompID = 1 AND CardID = 1");
    const qint64 a = redemption("DH-20240131-0001", kNow, {{"I", "G1", 1, 500}});
    const qint64 b = redemption("DH-20240131-0002", kNow, {{"S", "S1", 1, 500}});
    for (int round = 0; round < 3; ++round) {
        std::atomic<int> done{0};
        std::atomic<int> refused{0};
        QStringList messages;
        std::mutex lock;
        // Each desk opens its own connection from the test database's parameters, so the two
        // postings run in separate sessions. The counters are atomic and the message list is
        // guarded by the mutex.
        auto desk = [&](qint64 id) {
            db::Connection c;
            c.open(database->params());
            const TPostingOutcome out = PostRedemption(c, user(), id, kNow);
            (out.Done ? done : refused)++;
            std::lock_guard guard(lock);
            messages << out.Message;
        };
        std::thread x(desk, a), y(desk, b);
        x.join();
        y.join();
        EXPECT_EQ(done.load(), 1);
        EXPECT_EQ(refused.load(), 1);
        EXPECT_TRUE(messages.contains("兑换失败，原因：剩余积分不足，不允许兑换！"))
            << messages.join(" / ").toStdString();
        // 600 - 500 = 100 remain, whichever desk won.
        EXPECT_EQ(points(), 100);
        EXPECT_EQ(count("IntegralOrder", "CompID = 1 AND OrderState = '入帐'"), 1);
        // Only redemption a issues goods, one G1, so 4 are on hand when a won and 5 when b won.
        EXPECT_EQ(onHand("G1"), head(a, "OrderState") == "入帐" ? 4 : 5);
        // Back to the start for the next round.
        for (qint64 id : {a, b}) {
            if (head(id, "OrderState") == "入帐") {
                ASSERT_TRUE(reverse(id, true).Done);
            }
        }
        ASSERT_EQ(points(), 600);
    }
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, RedeemRaceTest,
                         testing::ValuesIn(testsupport::enginesOnly(db::Engine::PostgreSQL)),
                         testsupport::engineName);

} // namespace
