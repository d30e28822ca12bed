// Issuing, changing and deleting a card in the card editor: the card with exactly its items in one
// transaction, only while the card is "在制"; refusals write nothing.
#include "CustCareFixture.h"
#include "CustCareValues.h"
#include "StatementFault.h"
#include "VipCardEditing.h"
#include "VipCardPayments.h"

namespace {

// Fixture for saving and deleting cards in the editor; issued() builds a card in memory only, and
// nothing is written until SaveVipCard.
class CardEditingTest : public CustCareFixture {
protected:
    // A new card of type T1 (three items) for the vehicle 粤A12345.
    std::pair<TVipCard, QVector<TVipCardItem>> issued(const QString& number = QStringLiteral("C1")) {
        // The card starts from the user and the date, the type fills in its fields and items, and
        // the plate sets its vehicle and client.
        TVipCard card = NewVipCard(conn(), user(), QDate(2024, 3, 1));
        QVector<TVipCardItem> items = ApplyCardType(conn(), kComp, QStringLiteral("T1"), card,
                                                    QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
        card.CardNumber = number;
        SetCardVehicle(conn(), kComp, card, QStringLiteral("粤A12345"));
        return {card, items};
    }
};

// Saved as new, the card is in making (在制), carries the type's name, amount and bonus, and makes
// its client a member.
TEST_P(CardEditingTest, ANewCardIsSavedWithItsItemsAndItsClientBecomesAMember) {
    auto [card, items] = issued();
    EXPECT_EQ(card.CardStyle, "现款结算");
    EXPECT_EQ(card.InvoiceType, "收据");
    EXPECT_EQ(card.BusinessMan, "U1");
    EXPECT_EQ(card.ClientName, "王五");
    EXPECT_EQ(card.VehicleID, 100);
    ASSERT_EQ(items.size(), 3);
    // As used here, the fifth argument is true for a new card and false for a change; the last,
    // when true, requires a salesperson.
    const TPostingOutcome out = SaveVipCard(conn(), user(), card, items, true, false);
    ASSERT_TRUE(out.Done) << out.Message.toStdString();
    EXPECT_EQ(cardValue(card.CardID, "CardState").toString(), "在制");
    EXPECT_EQ(cardValue(card.CardID, "CardName").toString(), "洗车卡");
    EXPECT_EQ(cardValue(card.CardID, "TotalSum").toDouble(), 1000);
    EXPECT_EQ(cardValue(card.CardID, "Bonus").toDouble(), 50);
    EXPECT_EQ(cardValue(card.CardID, "Creator").toString(), "张三");
    EXPECT_EQ(count("VipCardItem", "CompID = 1 AND CardID = :ID", {{"ID", card.CardID}}), 3);
    EXPECT_EQ(scalar("SELECT MemberSign FROM Client WHERE CompID = 1 AND ClientID = 10").toString(), "Y");

    // Changing it: an item removed, another changed, the amount raised.
    const std::optional<TVipCard> stored = LoadVipCard(conn(), kComp, card.CardID);
    ASSERT_TRUE(stored);
    TVipCard changed = *stored;
    SetCardTotalSum(changed, 1200);
    QVector<TVipCardItem> kept = LoadVipCardItems(conn(), kComp, card.CardID);
    // Dropping the last item deletes it on save, leaving 2; the first item's count of 8 becomes
    // its remaining uses, and TotalSum 1200 raises CardSum and what is owed (RemainBlanceSum) to
    // 1200.
    kept.removeLast();
    SetItemConsumeCount(kept[0], 8);
    ASSERT_TRUE(SaveVipCard(conn(), user(), changed, kept, false, false).Done);
    EXPECT_EQ(cardValue(card.CardID, "CardSum").toDouble(), 1200);
    EXPECT_EQ(cardValue(card.CardID, "RemainBlanceSum").toDouble(), 1200);
    EXPECT_EQ(count("VipCardItem", "CompID = 1 AND CardID = :ID", {{"ID", card.CardID}}), 2);
    EXPECT_EQ(scalar("SELECT RemainConsumeCount FROM VipCardItem WHERE CompID = 1 AND CardItemID = :I",
                     {{"I", kept[0].CardItemID}})
                  .toDouble(),
              8);
}

// Each refusal starts from a freshly issued card, changes one thing, and must leave the database
// equal to its snapshot.
TEST_P(CardEditingTest, RefusalsWriteNothing) {
    // Card 50 holds number C9 so that a second card with C9 clashes.
    insertCard(50, "C9");
    struct Case {
        const char* name;
        std::function<void(TVipCard&, QVector<TVipCardItem>&)> change;
        QString message;
    };
    const Case cases[] = {
        {"number missing", [](TVipCard& c, auto&) { c.CardNumber = QStringLiteral("  "); },
         QStringLiteral("记录无法保存，字段【卡号】不可以为空！")},
        {"number of another card", [](TVipCard& c, auto&) { c.CardNumber = QStringLiteral("C9"); },
         QStringLiteral("记录无法保存：卡号【C9】已存在，请输入其它卡号！")},
        {"unknown plate",
         [this](TVipCard& c, auto&) { SetCardVehicle(conn(), kComp, c, QStringLiteral("粤Z99999")); },
         QStringLiteral("记录无法保存：车辆【粤Z99999】不存在，请重新选择车辆！")},
        {"discount 0", [](TVipCard& c, auto&) { c.CardAgio = 0; },
         QStringLiteral("折扣在【0～1】之间，1表示不打折！")},
        {"item without uses", [](auto&, QVector<TVipCardItem>& items) { items[0].ConsumeCount = 0; },
         QStringLiteral("类型是次数, 允许消费次数必须大于0！")},
    };
    for (const Case& c : cases) {
        auto [card, items] = issued();
        c.change(card, items);
        const testsupport::DatabaseSnapshot before(admin());
        const TPostingOutcome out = SaveVipCard(conn(), user(), card, items, true, false);
        EXPECT_FALSE(out.Done) << c.name;
        EXPECT_EQ(out.Message, c.message) << c.name;
        EXPECT_TRUE(testsupport::DatabaseSnapshot(admin()).differences(before).isEmpty()) << c.name;
    }
    // The salesperson when the company requires one.
    auto [card, items] = issued();
    // With the last argument true, a card without PersonName is refused.
    card.PersonName.clear();
    EXPECT_EQ(SaveVipCard(conn(), user(), card, items, true, true).Message, "导购员不允许为空！");
}

// Once paid, the card has left 在制, so a stale copy from the editor can neither be saved nor
// deleted.
TEST_P(CardEditingTest, OnlyACardInMakingIsChangedOrDeleted) {
    auto [card, items] = issued();
    ASSERT_TRUE(SaveVipCard(conn(), user(), card, items, true, false).Done);
    TPaymentInfo pay;
    pay.PayType1 = QStringLiteral("现金");
    pay.PayNumber1 = 1000;
    pay.AccountType = QStringLiteral("应收收款");
    pay.Confirmed = true;
    // Paying the full 1000 in cash is what takes the card out of making.
    ASSERT_TRUE(PostCardPayment(conn(), user(), {}, card.CardID, pay).Done);
    const testsupport::DatabaseSnapshot paid(admin());
    TVipCard stale = card; // as the editor still shows it
    stale.Memo = QStringLiteral("改");
    EXPECT_EQ(SaveVipCard(conn(), user(), stale, items, false, false).Message,
              "该记录不是【在制】状态，不允许修改！");
    EXPECT_EQ(DeleteVipCard(conn(), user(), card.CardID).Message, "该记录不是【在制】状态，不允许删除！");
    EXPECT_TRUE(testsupport::DatabaseSnapshot(admin()).differences(paid).isEmpty());

    // Back in making after its refund, the card is kept by the vouchers of its payment and refund.
    ASSERT_TRUE(PostCardRefund(conn(), user(), card.CardID, false).Done);
    const testsupport::DatabaseSnapshot refunded(admin());
    EXPECT_EQ(DeleteVipCard(conn(), user(), card.CardID).Message, "该记录已经在后续业务中使用，不允许删除！");
    EXPECT_TRUE(testsupport::DatabaseSnapshot(admin()).differences(refunded).isEmpty());

    // A card in making that nothing names goes, with its items.
    auto [unpaid, unpaidItems] = issued(QStringLiteral("C2"));
    ASSERT_TRUE(SaveVipCard(conn(), user(), unpaid, unpaidItems, true, false).Done);
    const TPostingOutcome removed = DeleteVipCard(conn(), user(), unpaid.CardID);
    ASSERT_TRUE(removed.Done) << removed.Message.toStdString();
    EXPECT_EQ(count("VipCard", "CompID = 1 AND CardID = :ID", {{"ID", unpaid.CardID}}), 0);
    EXPECT_EQ(count("VipCardItem", "CompID = 1 AND CardID = :ID", {{"ID", unpaid.CardID}}), 0);
}

// Every faulted save must roll back fully; the unfaulted run at the end inserts the card with its
// three items, and the second round then changes it.
TEST_P(CardEditingTest, AFaultAtAnyStatementLeavesEverythingAsItWas) {
    auto [issuedCard, issuedItems] = issued();
    // The lambdas below change what they capture: plain variables, not the bindings.
    TVipCard card = issuedCard;
    QVector<TVipCardItem> items = issuedItems;
    const testsupport::DatabaseSnapshot before(admin());
    const int statements = testsupport::ForEachStatementFault(
        conn(), [&] { SaveVipCard(conn(), user(), card, items, true, false); },
        [&](int at) {
            const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(before);
            EXPECT_TRUE(diff.isEmpty()) << "statement " << at << ": " << diff.join("; ").toStdString();
        });
    // The save is expected to run more than four statements, each given its own fault run.
    EXPECT_GT(statements, 4);
    EXPECT_EQ(count("VipCardItem", "CompID = 1 AND CardID = :ID", {{"ID", card.CardID}}), 3);

    // The saved card is the new baseline; the change drops the first item and sets Memo, and each
    // faulted change must leave the card as saved until the final run stores Memo 改.
    const testsupport::DatabaseSnapshot saved(admin());
    items.removeFirst();
    card.Memo = QStringLiteral("改");
    testsupport::ForEachStatementFault(
        conn(), [&] { SaveVipCard(conn(), user(), card, items, false, false); },
        [&](int at) {
            const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(saved);
            EXPECT_TRUE(diff.isEmpty()) << "statement " << at << ": " << diff.join("; ").toStdString();
        });
    EXPECT_EQ(cardValue(card.CardID, "Memo").toString(), "改");
}

INSTANTIATE_TEST_SUITE_P(Engines, CardEditingTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
