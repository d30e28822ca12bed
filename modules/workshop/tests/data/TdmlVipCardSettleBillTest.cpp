// The card settle-bill data module: the card lookup and its refusals, the card discounts, the split
// of each line into the paid part and the part drawn from a stored-value card, and the save checks.
#include "DataSetPosting.h"
#include "TAssembly.h"
#include "TdmlVipCardSettleBill_D.h"
#include "WorkshopFixture.h"

// Tests the card settle-bill data module against every database engine. Each test gets a module
// bound to the fixture's connection with no bill open. Setting the header's CardNumber runs the
// card lookup, which fills the card, vehicle and client and may queue a refusal that the test
// reads with TakeRefusal. The tests cover the refusals of a card that is missing, unopened,
// stopped or void, how each line's discount is picked and how the card part of its money is split
// off, the checks made when the bill is saved, and the materials requisitioned for the bill's
// service lines.
class VipCardBillModule : public WorkshopFixture {
protected:
    // Cards are seeded before the module is created, so the first card lookup already finds them.
    void SetUp() override {
        WorkshopFixture::SetUp();
        seedCards();
        enterAssembly();
        dm = std::make_unique<TdmlVipCardSettleBill_D>();
        dm->SetConnection(&conn());
        dm->OpenNone();
    }
    // The module is released before the assembly's connection is cleared and the fixture tears
    // down, so the module is never left holding a detached connection.
    void TearDown() override {
        dm.reset();
        GetAssembly()->Connection = nullptr;
        WorkshopFixture::TearDown();
    }
    // The bill header; the service, goods and requisition data sets are reached through dm
    // directly.
    db::ClientDataSet& head() { return *dm->qryClientData; }
    double v(db::ClientDataSet& ds, const char* f) { return ds.value(QString::fromLatin1(f)).toDouble(); }
    QString s(db::ClientDataSet& ds, const char* f) { return ds.value(QString::fromLatin1(f)).toString(); }
    void set(db::ClientDataSet& ds, const char* f, const QVariant& value) {
        ds.setValue(QString::fromLatin1(f), value);
    }
    bool post(db::ClientDataSet& ds) { return testsupport::Posted(ds); }
    // A refused insertion throws db::Abort; turning it into false lets a test assert the refusal
    // and then read its text with TakeRefusal, without the exception ending the test.
    bool append(db::ClientDataSet& ds) {
        try {
            ds.append();
            return true;
        } catch (const db::Abort&) {
            return false;
        }
    }
    // Setting CardNumber after append is what starts the card lookup, so every bill here begins
    // with the card's data filled in.
    void newBill(const char* card) {
        head().append();
        set(head(), "CardNumber", QString::fromLatin1(card));
    }

    std::unique_ptr<TdmlVipCardSettleBill_D> dm;
};

TEST_P(VipCardBillModule, TypingACardNumberPutsTheCardOnTheBill) {
    newBill("V001");
    EXPECT_EQ(1, head().value(QStringLiteral("VipCardID")).toLongLong());
    EXPECT_EQ(QStringLiteral("金额卡结算"), s(head(), "BillStyle"));
    EXPECT_EQ(1, head().value(QStringLiteral("VehicleID")).toLongLong());
    EXPECT_EQ(QStringLiteral("京A12345"), s(head(), "VehicleNumber"));
    EXPECT_EQ(QStringLiteral("王五"), s(head(), "ClientName"));
    // The summary of a stored-value card gives the remaining balance and the expiry.
    EXPECT_EQ(QStringLiteral("剩余金额:500;有效期:无"), dm->CardInfo());
    EXPECT_TRUE(dm->TakeRefusal().isNone());

    // A number no card carries empties the card and the vehicle.
    set(head(), "CardNumber", QStringLiteral("V999"));
    // An unknown number queues this refusal and empties every card and vehicle field, not only
    // VipCardID.
    EXPECT_EQ(QStringLiteral("该卡不存在，无法进行结算！"), dm->TakeRefusal().text);
    EXPECT_EQ(0, head().value(QStringLiteral("VipCardID")).toLongLong());
    EXPECT_EQ(QString(), s(head(), "CardType"));
    EXPECT_EQ(QString(), s(head(), "VehicleNumber"));
    // Without a card no line can be added.
    EXPECT_FALSE(append(*dm->qryClientDetail));
    // Appending a line without a card throws, and the reason is left in TakeRefusal.
    EXPECT_EQ(QStringLiteral("请先选择消费卡，然后再增加项目！"), dm->TakeRefusal().text);
}

// A card with items offers them once it is on the bill; each chosen item becomes a service line paid
// from the card. A card without items, or a card that cannot pay, offers nothing.
TEST_P(VipCardBillModule, ACardWithItemsOffersThemAsServiceLines) {
    // offered records each card ID passed to PickCardItems; answer is the JSON that the callback
    // hands back as the user's choice.
    QList<qint64> offered;
    QString answer =
        QStringLiteral(R"({"Records":[{"ServiceID":"S1","ServiceName":"洗车"},{"ServiceID":"S2"}]})");
    dm->PickCardItems = [&](qint64 cardId) {
        offered << cardId;
        return answer;
    };
    newBill("V001");
    // V001 has no items, so the callback is never called.
    EXPECT_TRUE(offered.isEmpty());
    head().cancel();

    newBill("V002");
    ASSERT_EQ(QList<qint64>{2}, offered);
    db::ClientDataSet& lines = *dm->qryClientDetail;
    ASSERT_EQ(2, lines.recordCount());
    QStringList got;
    for (int r = 0; r < lines.recordCount(); ++r) {
        lines.moveTo(r);
        got << QStringLiteral("%1|%2|%3|%4")
                   .arg(s(lines, "ServiceID"), s(lines, "ServiceName"), s(lines, "SettleType"))
                   .arg(v(lines, "iMoney"));
    }
    // S2's name comes from the item table even though the answer leaves it out; each line is a
    // card line at 0 money, because the card pays for it.
    EXPECT_EQ((QStringList{QStringLiteral("S1|洗车|消费卡|0"), QStringLiteral("S2|打蜡|消费卡|0")}), got);

    // Nothing chosen: no line. A stopped card: not offered.
    head().cancel();
    // An empty answer means nothing was chosen, so the bill gets no lines.
    answer.clear();
    newBill("V002");
    EXPECT_EQ(0, dm->qryClientDetail->recordCount());
    head().cancel();
    // Once card 2 is stopped, the picker is not shown at all, so offered stays empty.
    run(QStringLiteral("UPDATE VipCard SET IsStop = 'Y' WHERE CompID = :C AND CardID = 2"));
    offered.clear();
    newBill("V002");
    EXPECT_TRUE(offered.isEmpty());
}

TEST_P(VipCardBillModule, ACardThatCannotPayStaysOnTheBillButTakesNoLines) {
    struct Case {
        const char* set;
        QString lookup, insert;
    };
    // Each case makes card 2 unable to pay in a different way; the lookup refusal and the later
    // line-insertion refusal have different wording.
    const std::vector<Case> cases{
        {"Activation = 'N', IsStop = 'N', IsErase = 'N'", QStringLiteral("该卡还未开卡，无法进行结算！"),
         QStringLiteral("该消费卡还未开卡，无法进行结算！")},
        {"Activation = 'Y', IsStop = 'Y', IsErase = 'N'", QStringLiteral("该卡已停用，无法进行结算！"),
         QStringLiteral("该消费卡已被停用，无法进行结算！")},
        {"Activation = 'Y', IsStop = 'N', IsErase = 'Y'", QStringLiteral("该卡已作废，无法进行结算！"),
         QStringLiteral("该消费卡已被禁用，无法进行结算！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        run(QStringLiteral("UPDATE VipCard SET %1 WHERE CompID = :C AND CardID = 2")
                .arg(QString::fromLatin1(c.set)));
        // The previous case's unsaved bill is dropped before the next one starts.
        if (head().isEditing())
            head().cancel();
        newBill("V002");
        EXPECT_EQ(c.lookup, dm->TakeRefusal().text);
        // Even though the lookup refuses, the card stays on the bill; only adding lines is
        // blocked.
        EXPECT_EQ(2, head().value(QStringLiteral("VipCardID")).toLongLong());
        EXPECT_FALSE(append(*dm->cdsInv));
        EXPECT_EQ(c.insert, dm->TakeRefusal().text);
    }
}

// The item's own discount, then its class's, then the card's; a stored-value card draws what the
// customer pays on a "自付" line, nothing on a gift.
TEST_P(VipCardBillModule, LinesTakeTheCardDiscountAndSplitTheCardPart) {
    // The card's own discount is 0.95. S1 has an item row at 0.8 and the 美容 class has a row at
    // 0.9, so the item row wins over the class row, which wins over the card.
    run(QStringLiteral("UPDATE VipCard SET CardAgio = 0.95 WHERE CompID = :C AND CardID = 1"));
    run(QStringLiteral(
        "INSERT INTO CardAgio (CompID, CardAgioID, CardID, CardAgioType, ObjiectID, ObjiectName, "
        "Agio) VALUES (:C, 'A1', 'K1', '项目', 'S1', '', 0.8), (:C, 'A2', 'K1', '项目类别', '', "
        "'美容', 0.9)"));
    newBill("V001");
    db::ClientDataSet& services = *dm->qryClientDetail;
    struct Case {
        const char* service;
        double agio, money;
    };
    // S1 costs 100, and 100 × 0.8 = 80; S2 costs 200 in class 美容, and 200 × 0.9 = 180. On a 自付
    // line the card part equals the paid money.
    for (const Case& c : {Case{"S1", 0.8, 80}, Case{"S2", 0.9, 180}}) {
        SCOPED_TRACE(c.service);
        ASSERT_TRUE(append(services));
        set(services, "ServiceID", QString::fromLatin1(c.service));
        EXPECT_DOUBLE_EQ(c.agio, v(services, "Agio"));
        EXPECT_DOUBLE_EQ(c.money, v(services, "iMoney"));
        EXPECT_DOUBLE_EQ(c.money, v(services, "iPaidMoney"));
        EXPECT_DOUBLE_EQ(c.money, v(services, "iJEKPaidMoney"));
        ASSERT_TRUE(post(services));
    }
    // The cursor is on the S2 line just posted; making it a gift drops both the paid money and the
    // card part to 0.
    services.edit();
    set(services, "SettleType", QStringLiteral("赠送"));
    EXPECT_DOUBLE_EQ(0, v(services, "iPaidMoney"));
    EXPECT_DOUBLE_EQ(0, v(services, "iJEKPaidMoney"));
    ASSERT_TRUE(post(services));
    // Goods without a row of their own or of their class take the card's discount.
    db::ClientDataSet& goods = *dm->cdsInv;
    ASSERT_TRUE(append(goods));
    set(goods, "InvCode", QStringLiteral("G1"));
    EXPECT_DOUBLE_EQ(0.95, v(goods, "Agio"));
    // G1 costs 50 with no row of its own or of its class, and 50 × 0.95 = 47.5.
    EXPECT_DOUBLE_EQ(47.5, v(goods, "iJEKPaidMoney"));
    EXPECT_DOUBLE_EQ(0.95,
                     dm->GetCardAgio(QStringLiteral("商品"), QStringLiteral("G1"), QStringLiteral("油品")));
}

TEST_P(VipCardBillModule, SavingChecksTheVehicleAndClearsTheCardPartOfAnItemCard) {
    newBill("V002");
    set(head(), "SellDeptID", QStringLiteral("D01"));
    set(head(), "SettleDeptID", QStringLiteral("D01"));
    set(head(), "JEKPaidMoney", 30);
    run(QStringLiteral("UPDATE Vehicle SET Disabled = 'Y' WHERE CompID = :C AND VehicleID = 1"));
    // The vehicle is disabled after it was filled in, so the check is made again when the bill is
    // saved, not only at lookup.
    EXPECT_FALSE(post(head()));
    EXPECT_EQ(QStringLiteral("车辆没有登记或已经停用, 不允许保存！"), dm->TakeRefusal().text);
    run(QStringLiteral("UPDATE Vehicle SET Disabled = 'N' WHERE CompID = :C AND VehicleID = 1"));
    ASSERT_TRUE(post(head()));
    const qint64 bill = head().value(QStringLiteral("BillID")).toLongLong();
    // V002 is an item card, so the typed card money of 30 is stored as 0 and the bill style
    // becomes 项目卡结算.
    EXPECT_DOUBLE_EQ(0, billColumn(bill, QStringLiteral("JEKPaidMoney")).toDouble());
    EXPECT_EQ(QStringLiteral("项目卡结算"), billColumn(bill, QStringLiteral("BillStyle")));
    dm->OpenBill(bill);
    EXPECT_EQ(QStringLiteral("V002"), s(head(), "CardNumber"));
    // For an item card the summary shows the uses left and the nearest item expiry.
    EXPECT_EQ(QStringLiteral("消费次数:3;最近项目到期:无"), dm->CardInfo());
}

// The materials requisitioned for the focused bill: the lines of its issued requisitions for its
// service lines, by line and goods, with the service, goods, shop and depot; not a requisition still
// in work, not one of another bill, not a redemption's that carries the same IDs, not another
// company's.
TEST_P(VipCardBillModule, RequisitionedMaterialsAreTheIssuedLinesOfTheFocusedBill) {
    const qint64 bill = makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100},
                                  {TestLine::Service, QStringLiteral("S2"), 1, 200}});
    const qint64 other = makeBill({{TestLine::Service, QStringLiteral("S2"), 1, 200}});
    const auto lineOf = [&](qint64 billId, const char* service) {
        return serviceLineOf(billId, QString::fromLatin1(service));
    };
    const QString issued = QStringLiteral("入帐");
    const qint64 first =
        makeRequisition(bill, lineOf(bill, "S1"), {{"G2", 2}, {"G1", 3}}, QStringLiteral("结算单"), issued);
    const qint64 second =
        makeRequisition(bill, lineOf(bill, "S2"), {{"G3", 1}}, QStringLiteral("结算单"), issued);
    // This requisition keeps its default state, not 入帐, so it must not be listed.
    makeRequisition(bill, lineOf(bill, "S1"), {{"G1", 9}});
    // A redemption's requisition whose redemption and line have the bill's numbers.
    makeRedemption(bill, lineOf(bill, "S1"));
    // It has the bill's IDs but comes from 积分兑换, so it must not be listed.
    makeRequisition(bill, lineOf(bill, "S1"), {{"G1", 7}}, QStringLiteral("积分兑换"), issued);
    makeRequisition(other, lineOf(other, "S2"), {{"G1", 4}}, QStringLiteral("结算单"), issued);
    // The other company's issued requisition for its bill of the same BillID.
    for (const char* sql :
         {"INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate, DeptID, DepotID, "
          "StockOrderType, State, OrderSource, BillID, BillItemID) VALUES (:N, 900, 'LL-X', '2024-01-06 "
          "00:00:00', 'D01', 1, '内部领料', '入帐', '结算单', :B, 1)",
          "INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode, CKAmount) VALUES "
          "(:N, 900, 900, 'G1', 5)"}) {
        // The other company's rows go in through the admin connection, and only the statement with
        // a :B parameter binds the bill ID.
        db::Query q(admin(), QString::fromUtf8(sql));
        q.bind(QStringLiteral("N"), kNeighbour);
        if (q.hasParam(QStringLiteral("B")))
            q.bind(QStringLiteral("B"), bill);
        q.exec();
    }
    neighbourAtStart = neighbourRows();

    db::ClientDataSet& rows = *dm->qryClientRequisitioned;
    const auto listed = [&] {
        QStringList out;
        for (rows.first(); !rows.eof(); rows.next())
            out << QStringLiteral("%1/%2/%3/%4")
                       .arg(s(rows, "StockOrderID"), s(rows, "ServiceID"), s(rows, "InvCode"),
                            s(rows, "CKAmount"));
        return out;
    };
    dm->AllStyles = true;
    dm->OpenBill(bill);
    dm->LoadRequisitions();
    const QString a = QString::number(first), b = QString::number(second);
    // Rows come out in line order and then goods order, so G1 is listed before G2 even though G2
    // was inserted first. Neither the unissued nor the redemption requisition appears.
    EXPECT_EQ((QStringList{a + "/S1/G1/3", a + "/S1/G2/2", b + "/S2/G3/1"}), listed());
    rows.first();
    // The number is LL-, the date, then the requisition ID padded to four digits.
    EXPECT_EQ(QStringLiteral("LL-20240106-%1").arg(first, 4, 10, QLatin1Char('0')),
              s(rows, "StockOrderNumber"));
    EXPECT_EQ(QDateTime(QDate(2024, 1, 6), QTime(0, 0)),
              rows.value(QStringLiteral("StockOrderDate")).toDateTime());
    for (const auto& [field, want] : {std::pair{"ServiceName", "洗车"},
                                      {"InvName", "机油"},
                                      {"InvUnit", "瓶"},
                                      {"BusinessMan", "张三"},
                                      {"DeptName", "总店"},
                                      {"DepotName", "一号仓"},
                                      {"DeptID", "D01"},
                                      {"DepotID", "1"}})
        EXPECT_EQ(QString::fromUtf8(want), s(rows, field)) << field;

    dm->OpenBill(other);
    dm->LoadRequisitions();
    // The other bill lists only its own issued requisition: one G1 row of 4.
    EXPECT_EQ(1, rows.recordCount());
    EXPECT_EQ(QStringLiteral("G1"), s(rows, "InvCode"));
    EXPECT_DOUBLE_EQ(4, v(rows, "CKAmount"));

    // No bill focused: nothing.
    dm->OpenNone();
    // With no bill open, the list is still active but empty, so views bound to it keep working.
    dm->LoadRequisitions();
    EXPECT_TRUE(rows.active());
    EXPECT_EQ(0, rows.recordCount());
}

// Every test in this suite runs once for each engine that testsupport::engines() lists.
INSTANTIATE_TEST_SUITE_P(Engines, VipCardBillModule, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);
