// Collections of what customers owe on account: settle bills and cards sold on account, one or
// several at once, in full and in parts; the rows each writes, the points, the refusals that write
// nothing, a fault at every statement, pay and refund netting to zero and two desktops collecting one
// document.
#include "ReceiptPostings.h"

#include "Dialect.h"
#include "StatementFault.h"
#include "TdmlReceipts_D.h"
#include "VipCardPayments.h"
#include "VipCardSettleBillPostings.h"
#include "VoucherUtils.h"
#include "WorkshopFixture.h"

#include <atomic>
#include <future>
#include <thread>

namespace {

// Default collection time for every collect() call; voucher numbers such as "SK-20240106-001" take
// their date from it.
const QDateTime kJan6Morning(QDate(2024, 1, 6), QTime(11, 0));

// Builds one service line for makeBill; the last argument is the commission that a settled bill
// carries into the ledger's Bonus column, so 5 and 10 add up to the 15 checked later.
TestLine service(const char* code, double price, double bonus) {
    return {TestLine::Service, QString::fromLatin1(code), 1, price, 1, 10, bonus};
}

} // namespace

// Fixture that adds card 3, a card sold on account, to the seeded data. Its helpers put bills on
// account, collect them through PostCollection, and read back the vouchers, the ledger and card
// columns.
class Receipts : public WorkshopFixture {
public:
    // Card that card bills draw from (VipCardID = 1 in onAccountCardBill). Documents other than
    // card sales earn their points on it.
    static constexpr qint64 kValueCard = 1;
    static constexpr qint64 kSoldCard = 3; // a card sold on account: 1000, nothing collected

    // The base SetUp has to run first, because run() and seedCards() need its connection and
    // company.
    void SetUp() override {
        WorkshopFixture::SetUp();
        seedCards();
        // Card 3 starts as "入帐" with CardSum 1000, BalanceSum 0 and RemainBlanceSum 1000. That
        // leaves 1000 open, which the tests collect as 400 and then 600.
        run(QStringLiteral(
            "INSERT INTO VipCard (CompID, CardID, CardNumber, CardName, CardType, CardStyle, CardState, "
            "IsComplete, ClientID, VehicleID, VehicleNumber, CardDate, Activation, CardSum, TotalSum, "
            "RemainTotalSum, BalanceSum, RemainBlanceSum, DefineCardID, Sector, BusinessMan, "
            "TotalIntegral, RemainIntegral, IsStop, IsErase) VALUES (:C, 3, 'V003', '储值卡', '金额卡', "
            "'挂帐结算', '入帐', 'Y', 1, 1, '京A12345', '2024-01-02 09:00:00', 'Y', 1000, 1000, 1000, 0, "
            "1000, 'K1', 'D01', 'P01', 0, 0, 'N', 'N')"));
    }

    // A walk-in bill of 300 (two services, commission 5 and 10) put on account.
    qint64 onAccountBill(double first = 100, double second = 200) {
        // The bill is made with style "挂帐结算" so that paying it OnAccount leaves it "入帐", which is
        // the only state PostCollection accepts.
        const qint64 bill =
            makeBill({service("S1", first, 5), service("S2", second, 10)}, QStringLiteral("挂帐结算"));
        // EXPECT rather than ASSERT, because an ASSERT cannot return from a helper that yields a
        // value; a failure is recorded and the bill id is still returned.
        const TPostingOutcome out = PaySettleBill(conn(), user, bill, OnAccount(), false, kJan5);
        EXPECT_TRUE(out.Done) << out.Message.toStdString();
        return bill;
    }
    // A stored-value card bill of 300 on account, half of it drawn from the card.
    qint64 onAccountCardBill() {
        // Same 300 bill as onAccountBill, with two services of 100 and 200. It is reworked below
        // into a stored-value card bill before it is paid.
        const qint64 bill =
            makeBill({service("S1", 100, 5), service("S2", 200, 10)}, QStringLiteral("挂帐结算"));
        // Half of each service line is marked as drawn from the card: 50 of 100 and 100 of 200.
        run(QStringLiteral("UPDATE SettleService SET iJEKPaidMoney = iPaidMoney / 2 WHERE CompID = :C AND "
                           "BillID = :B"),
            {{QStringLiteral("B"), bill}});
        // The bill becomes a card bill on card 1 with JEKPaidMoney 150. Only the other 150 stays
        // open, which is why cardBill(c, 150) settles it and the list shows 150.
        run(QStringLiteral("UPDATE SettleBill SET BillStyle = '金额卡结算', VipCardID = 1, JEKPaidMoney = "
                           "PaidMoney / 2 WHERE CompID = :C AND BillID = :B"),
            {{QStringLiteral("B"), bill}});
        // Card bills go on account through the card posting rather than PaySettleBill.
        const TPostingOutcome out =
            PayVipCardSettleBill(conn(), user, bill, OnAccount(), false, TCardWindow::List, kJan5);
        EXPECT_TRUE(out.Done) << out.Message.toStdString();
        return bill;
    }
    // One document to collect: {bill id, bill style, amount}. Walk-in bills are collected under
    // style "装饰结算".
    TCollection bill(qint64 id, double amount) { return {id, QStringLiteral("装饰结算"), amount}; }
    TCollection cardBill(qint64 id, double amount) { return {id, QStringLiteral("金额卡结算"), amount}; }
    // A card sale is identified by the card id, here card 3, with kCardSaleStyle as its style.
    TCollection cardSale(double amount) { return {kSoldCard, kCardSaleStyle, amount}; }

    // Thin wrapper that supplies the fixture's connection and user.
    TPostingOutcome collect(const QVector<TCollection>& docs, const TPaymentInfo& pay,
                            const QDateTime& now = kJan6Morning) {
        return PostCollection(conn(), user, docs, pay, now);
    }
    // Pays the sum of the documents' amounts in cash, so the pay types always match: {100, 300}
    // gives Cash(400).
    TPostingOutcome collect(const QVector<TCollection>& docs, const QDateTime& now = kJan6Morning) {
        double total = 0;
        for (const TCollection& d : docs)
            total += d.Amount;
        return collect(docs, Cash(total), now);
    }
    // The column name is spliced into the SQL as text, so only literal column names are passed.
    QVariant card(qint64 id, const char* column) {
        return scalar(QStringLiteral("SELECT %1 FROM VipCard WHERE CompID = :C AND CardID = :K")
                          .arg(QString::fromLatin1(column)),
                      {{QStringLiteral("K"), id}});
    }
    // The collection vouchers of a document, oldest first: "number|type|n1|n2|n3|sum|memo|summary" and
    // the item "billType|total|have|settle|remain|balance|completed|memo".
    QStringList vouchers(qint64 billId, const QString& billType) {
        // LIKE 'SK-%' together with LENGTH = 15 keeps only numbers shaped like "SK-20240106-001"
        // (3 + 8 + 1 + 3 characters). Ordering by OrderID lists a document's vouchers oldest
        // first.
        db::Query q(conn(),
                    QStringLiteral(
                        "SELECT o.OrderNumber, o.AccountType, o.PayType1, o.PayNumber1, o.PayType2, "
                        "o.PayNumber2, o.PayNumber3, o.PayNumberSum, o.Memo, o.Summary, o.DeptID, "
                        "o.VipCardID, o.ClientID, o.VehicleID, i.TotalSum, i.HaveSum, i.SettleSum, "
                        "i.RemainSum, i.BalanceSum, i.IsCompleted, i.Memo FROM AccountOrder o JOIN "
                        "AccountOrderItem i ON i.CompID = o.CompID AND i.OrderID = o.OrderID WHERE o.CompID "
                        "= :C AND i.BillID = :B AND i.BillType = :T AND o.OrderNumber LIKE 'SK-%' AND "
                        "LENGTH(o.OrderNumber) = 15 ORDER BY o.OrderID"));
        // The company is bound here because db::Query, unlike run() and scalar(), does not fill
        // :C.
        q.bind(QStringLiteral("C"), kComp)
            .bind(QStringLiteral("B"), billId)
            .bind(QStringLiteral("T"), billType)
            .exec();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            // The 21 columns are exactly the select list: 14 from the order, then 7 from the item.
            for (int i = 0; i < 21; ++i) {
                const QVariant v = q.value(i);
                cells << (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                                  v.typeId() == QMetaType::Int
                              ? QString::number(v.toDouble())
                              : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Sums one AccountMX column over the bill's ledger rows that belong to a 15-character order
    // number. COALESCE turns "no rows" into 0, and the where text is spliced in as given.
    double ledger(qint64 billId, const QString& column, const QString& where = QStringLiteral("1=1")) {
        return number(QStringLiteral("SELECT COALESCE(SUM(m.%1), 0) FROM AccountMX m JOIN AccountOrder o ON "
                                     "o.CompID = m.CompID AND o.OrderID = m.OrderID WHERE m.CompID = :C AND "
                                     "m.BillID = :B AND LENGTH(o.OrderNumber) = 15 AND %2")
                          .arg(column, where),
                      {{QStringLiteral("B"), billId}});
    }
    // Every pay type's money of the document's vouchers adds up to nothing.
    void expectVouchersNetToZero(qint64 billId, const QString& billType) {
        // Null pay types are grouped as ''. PayNumber1 to PayNumber3 and SettleSum are each summed
        // per group.
        db::Query q(conn(),
                    QStringLiteral("SELECT COALESCE(o.PayType1, ''), SUM(o.PayNumber1), SUM(o.PayNumber2), "
                                   "SUM(o.PayNumber3), SUM(i.SettleSum) FROM AccountOrder o JOIN "
                                   "AccountOrderItem i ON i.CompID = o.CompID AND i.OrderID = o.OrderID "
                                   "WHERE o.CompID = :C AND i.BillID = :B AND i.BillType = :T GROUP BY "
                                   "COALESCE(o.PayType1, '')"));
        q.bind(QStringLiteral("C"), kComp)
            .bind(QStringLiteral("B"), billId)
            .bind(QStringLiteral("T"), billType)
            .exec();
        int groups = 0;
        while (q.next()) {
            ++groups;
            // Each of the four sums must be within half a cent of zero. The message names the pay
            // type and the column index.
            for (int i = 1; i <= 4; ++i)
                EXPECT_NEAR(0, q.value(i).toDouble(), 0.005)
                    << q.value(0).toString().toStdString() << " " << i;
        }
        // Requires at least one group, so a document without vouchers cannot pass without anything
        // being checked.
        EXPECT_GT(groups, 0);
    }
};

// A bill of 300 collected in parts: 100 keeps it "入帐" with no commission in the ledger, the rest
// makes it "收讫" and carries the commission; the voucher takes the dialog's amounts, the ledger no
// cost and no card part.
TEST_P(Receipts, ABillCollectedInPartsBecomesSettledWithItsLastPart) {
    // Walk-in bill of 300 on account, made of services at 100 and 200.
    const qint64 b = onAccountBill();
    const QString number = billColumn(b, QStringLiteral("BillNumber"));

    // First part: 100 of 300.
    TPostingOutcome out = collect({bill(b, 100)});
    ASSERT_TRUE(out.Done) << out.Message.toStdString();
    EXPECT_EQ(QStringLiteral("该消费结算单，现款结算付款完成"), out.Message);
    EXPECT_EQ(QStringLiteral("入帐"), billState(b));
    // The voucher row reads: 100 in cash, empty second pay type, DeptID D01, VipCardID 0, item
    // total, have and settle 100, remain and balance 0, completed "Y". Its summary still names
    // 300.
    QStringList v = vouchers(b, QStringLiteral("装饰结算"));
    ASSERT_EQ(1, v.size());
    // Collections share the day's "SK-" counter with the bills' payments (three digits).
    EXPECT_EQ(QStringLiteral("SK-20240106-001|应收收款|现金|100||0|0|100|现金:100.00元;:0.00元;:0.00元|"
                             "向【京A12345】的【%1】等单据收款300.00元|D01|0|1|1|100|100|100|0|0|Y|应收收款")
                  .arg(number),
              v.at(0));
    // The ledger rows copy the bill's service lines (100 + 200), although only 100 has been
    // collected so far.
    EXPECT_DOUBLE_EQ(300, ledger(b, QStringLiteral("iPaidMoney")));
    EXPECT_DOUBLE_EQ(0, ledger(b, QStringLiteral("Bonus")));
    EXPECT_DOUBLE_EQ(0, ledger(b, QStringLiteral("iCost")));
    // One ledger row per service under voucher 001, still "入帐", with no card part (JEKPaidMoney
    // null).
    EXPECT_EQ(2, count(QStringLiteral("AccountMX m JOIN AccountOrder o ON o.CompID = m.CompID AND o.OrderID "
                                      "= m.OrderID"),
                       QStringLiteral("m.CompID = :C AND m.BillID = :B AND o.OrderNumber = :N AND "
                                      "m.BillState = '入帐' AND m.JEKPaidMoney IS NULL"),
                       {{QStringLiteral("B"), b}, {QStringLiteral("N"), QStringLiteral("SK-20240106-001")}}));

    // The remaining 200 settles the bill.
    out = collect({bill(b, 200)});
    ASSERT_TRUE(out.Done) << out.Message.toStdString();
    EXPECT_EQ(QStringLiteral("收讫"), billState(b));
    v = vouchers(b, QStringLiteral("装饰结算"));
    ASSERT_EQ(2, v.size());
    // The second voucher takes the next number of the same day, 002.
    EXPECT_TRUE(v.at(1).startsWith(QStringLiteral("SK-20240106-002|应收收款|现金|200|")))
        << v.at(1).toStdString();
    // The commission appears only now: 5 + 10 = 15.
    EXPECT_DOUBLE_EQ(15, ledger(b, QStringLiteral("Bonus")));
    EXPECT_DOUBLE_EQ(0, ledger(b, QStringLiteral("iCost")));
    // Settled: nothing more can be collected.
    out = collect({bill(b, 0)});
    EXPECT_FALSE(out.Done);
    EXPECT_TRUE(out.Message.contains(QStringLiteral("不是挂帐\"入帐\"状态"))) << out.Message.toStdString();
    expectAllInvariants(b);
}

// Several documents at once: each gets its voucher with its share of every pay type, the memo names
// the dialog's whole amounts; a card sale collected in part and then in full.
TEST_P(Receipts, SeveralDocumentsAtOnceShareTheDialogsPayTypes) {
    // The small bill is 100 (40 + 60) and the large one 300, so Cash(400) covers both exactly.
    const qint64 small = onAccountBill(40, 60);
    const qint64 large = onAccountBill();
    ASSERT_TRUE(collect({bill(small, 100), bill(large, 300)}, Cash(400)).Done);
    // Each document's voucher memo names the dialog's whole 400, not its own share.
    const QString memo = QStringLiteral("现金:400.00元;:0.00元;:0.00元");
    ASSERT_EQ(1, vouchers(small, QStringLiteral("装饰结算")).size());
    EXPECT_TRUE(vouchers(small, QStringLiteral("装饰结算"))
                    .at(0)
                    .contains(QStringLiteral("|现金|100||0|0|100|") + memo));
    EXPECT_TRUE(vouchers(large, QStringLiteral("装饰结算"))
                    .at(0)
                    .contains(QStringLiteral("|现金|300||0|0|300|") + memo));
    EXPECT_EQ(QStringLiteral("收讫"), billState(small));
    EXPECT_EQ(QStringLiteral("收讫"), billState(large));

    // Two pay types over a card bill's open part and a card sale.
    const qint64 c = onAccountCardBill();
    // Open parts 150 + 400 = 550 are paid as 200 cash plus 350 WeChat, split by document in cents.
    // The card bill gets 200 × 150 / 550 = 54.55 cash and 150 − 54.55 = 95.45 WeChat; the card
    // sale takes the rest, 145.45 and 254.55.
    const TPostingOutcome out = collect({cardBill(c, 150), cardSale(400)},
                                        Split(QStringLiteral("现金"), 200, QStringLiteral("微信"), 350));
    ASSERT_TRUE(out.Done) << out.Message.toStdString();
    EXPECT_EQ(QStringLiteral("收讫"), billState(c));
    // The card bill's voucher item is filed under bill type "消费结算", not the "金额卡结算" it was
    // collected with.
    const QStringList onBill = vouchers(c, QStringLiteral("消费结算"));
    ASSERT_EQ(1, onBill.size());
    EXPECT_TRUE(onBill.at(0).contains(QStringLiteral("|现金|54.55|微信|95.45|0|150|")))
        << onBill.at(0).toStdString();
    const QStringList onCard = vouchers(kSoldCard, kCardSaleStyle);
    ASSERT_EQ(1, onCard.size());
    EXPECT_TRUE(onCard.at(0).contains(QStringLiteral("|现金|145.45|微信|254.55|0|400|")))
        << onCard.at(0).toStdString();
    // For the card sale the voucher's VipCardID is 3, and the item shows 400 total, have and
    // settle, with nothing remaining.
    EXPECT_TRUE(onCard.at(0).endsWith(QStringLiteral("|D01|3|1|1|400|400|400|0|0|Y|应收收款")))
        << onCard.at(0).toStdString();
    // A part collected keeps the card on account: 400 collected, 600 still open.
    EXPECT_EQ(QStringLiteral("入帐"), card(kSoldCard, "CardState").toString());
    EXPECT_DOUBLE_EQ(400, card(kSoldCard, "BalanceSum").toDouble());
    EXPECT_DOUBLE_EQ(600, card(kSoldCard, "RemainBlanceSum").toDouble());
    // BalanceDate is set to the collection time. Engines that return it as text are compared
    // through its first 19 characters.
    const QVariant paidAt = card(kSoldCard, "BalanceDate");
    EXPECT_EQ(kJan6Morning,
              paidAt.toDateTime().isValid()
                  ? paidAt.toDateTime()
                  : QDateTime::fromString(paidAt.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // A card sale has no ledger lines.
    EXPECT_EQ(0, count(QStringLiteral("AccountMX m JOIN AccountOrderItem i ON i.CompID = m.CompID AND "
                                      "i.OrderItemID = m.OrderItemID"),
                       QStringLiteral("m.CompID = :C AND i.BillType = '发卡结算'")));

    // The open 600 settles the card sale, which turns "收讫" with 1000 collected and 0 open.
    ASSERT_TRUE(collect({cardSale(600)}).Done);
    EXPECT_EQ(QStringLiteral("收讫"), card(kSoldCard, "CardState").toString());
    EXPECT_DOUBLE_EQ(1000, card(kSoldCard, "BalanceSum").toDouble());
    EXPECT_DOUBLE_EQ(0, card(kSoldCard, "RemainBlanceSum").toDouble());
    expectVouchersConsistent();
    expectCountersCoverIDs();
}

// The dialog's amounts are split in cents: every pay type's parts add up to its amount and every
// document's parts to its own amount.
TEST(ReceiptSplit, PartsAddUpByPayTypeAndByDocument) {
    // Document amounts plus the dialog's three pay-type amounts.
    struct Case {
        QVector<double> amounts;
        double n1, n2, n3;
    };
    // Cases cover one pay type, two pay types, thirds that do not divide evenly, single cents, a
    // zero document, and all zeros.
    const std::vector<Case> cases{{{100, 300}, 400, 0, 0},
                                  {{150, 400}, 200, 350, 0},
                                  {{33.33, 33.33, 33.34}, 50, 25, 25},
                                  {{0.01, 0.01, 0.01}, 0.01, 0.02, 0},
                                  {{0, 100}, 30, 0, 70},
                                  {{0, 0}, 0, 0, 0}};
    for (const Case& c : cases) {
        TPaymentInfo pay;
        pay.PayNumber1 = c.n1;
        pay.PayNumber2 = c.n2;
        pay.PayNumber3 = c.n3;
        // One share per document, in the order of the amounts.
        const QVector<TPayShare> parts = SplitPayment(pay, c.amounts);
        ASSERT_EQ(c.amounts.size(), parts.size());
        double s1 = 0, s2 = 0, s3 = 0;
        for (int k = 0; k < parts.size(); ++k) {
            const TPayShare& p = parts.at(k);
            // Each document's three parts add up, to the cent, to its own amount.
            EXPECT_TRUE(SameCents(c.amounts.at(k), p.PayNumber1 + p.PayNumber2 + p.PayNumber3)) << k;
            for (double part : {p.PayNumber1, p.PayNumber2, p.PayNumber3})
                EXPECT_TRUE(SameCents(part, std::round(part * 100) / 100));
            s1 += p.PayNumber1;
            s2 += p.PayNumber2;
            s3 += p.PayNumber3;
        }
        // Across documents, each pay type's parts add up to the dialog's amount.
        EXPECT_TRUE(SameCents(c.n1, s1));
        EXPECT_TRUE(SameCents(c.n2, s2));
        EXPECT_TRUE(SameCents(c.n3, s3));
    }
}

// Points: with IntegralType "消费" card bills earn them on what is collected, with any other value
// card sales do; walk-in bills never.
TEST_P(Receipts, PointsFollowTheCompanysRule) {
    // The expected points, the IntegralOrder type and its memo for one rule and document kind.
    // Zero points means no IntegralOrder row.
    struct Case {
        const char* integralType;
        const char* document;
        double points;
        const char* orderType;
        const char* memo;
    };
    // Only two cases earn points. Under "消费", collecting 150 on a card bill earns 300; under "充值",
    // collecting 400 on a card sale earns 800.
    const std::vector<Case> cases{
        {"消费", "card bill", 300, "消费赠送", "消费150.00元送300.00积分"},
        {"消费", "card sale", 0, "", ""},
        {"消费", "walk-in", 0, "", ""},
        {"充值", "card sale", 800, "充值赠送", "充值400.00元送800.00积分"},
        {"充值", "card bill", 0, "", ""},
        {"充值", "walk-in", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.integralType) + " " + c.document);
        // The company's IntegralType is switched before each case.
        run(QStringLiteral("UPDATE SystemParam SET IntegralType = :T WHERE CompID = :C"),
            {{QStringLiteral("T"), QString::fromUtf8(c.integralType)}});
        TCollection doc;
        const QString kind = QString::fromLatin1(c.document);
        // Each case makes a fresh bill, while the card sale reuses card 3, which is reset at the
        // end of the loop.
        if (kind == QLatin1String("card bill"))
            doc = cardBill(onAccountCardBill(), 150);
        else if (kind == QLatin1String("card sale"))
            doc = cardSale(400);
        else
            doc = bill(onAccountBill(), 300);
        // A card sale earns on the sold card 3; card bills and walk-in bills are checked against
        // card 1.
        const qint64 pointsCard = doc.IsCardSale() ? kSoldCard : kValueCard;
        const double before = card(pointsCard, "RemainIntegral").toDouble();
        const int orders = count(QStringLiteral("IntegralOrder"));
        ASSERT_TRUE(collect({doc}).Done);
        EXPECT_DOUBLE_EQ(before + c.points, card(pointsCard, "RemainIntegral").toDouble());
        // When no points are due, no IntegralOrder row may be written.
        if (c.points == 0) {
            EXPECT_EQ(orders, count(QStringLiteral("IntegralOrder")));
        } else {
            EXPECT_EQ(orders + 1, count(QStringLiteral("IntegralOrder")));
            // Checks the newest IntegralOrder row: type, memo, CodeID (the bill id, or 3 for the
            // card sale), dept, person, card and the points as an integer.
            EXPECT_EQ(QStringLiteral("%1|%2|%3|D01|P01|%4|%5")
                          .arg(QString::fromUtf8(c.orderType), QString::fromUtf8(c.memo))
                          .arg(doc.BillID)
                          .arg(pointsCard)
                          .arg(c.points),
                      text(QStringLiteral("SELECT OrderType || '|' || Memo || '|' || CAST(CodeID AS "
                                          "varchar(20)) || '|' || DeptID || '|' || PersonID || '|' || "
                                          "CAST(CardID AS varchar(20)) || '|' || CAST(CAST(IntegralSum AS "
                                          "integer) AS varchar(20)) FROM IntegralOrder WHERE CompID = :C "
                                          "ORDER BY OrderID DESC LIMIT 1")));
        }
        // The next case sells the card again.
        run(QStringLiteral("UPDATE VipCard SET CardState = '入帐', BalanceSum = 0, RemainBlanceSum = 1000 "
                           "WHERE CompID = :C AND CardID = 3"));
    }
}

// A collection and the refund after it net to zero: the bill's money by pay type, and for a card sale
// its collected amounts and points.
TEST_P(Receipts, PayAndRefundNetToZero) {
    // The bill is collected in two parts, the second split over cash and WeChat, so the refund
    // must reverse two vouchers and two pay types.
    const qint64 b = onAccountBill();
    ASSERT_TRUE(collect({bill(b, 100)}).Done);
    ASSERT_TRUE(collect({bill(b, 200)}, Split(QStringLiteral("现金"), 50, QStringLiteral("微信"), 150)).Done);
    const TPostingOutcome refund = RefundSettleBill(conn(), user, b, true, true, kJan6Morning);
    ASSERT_TRUE(refund.Done) << refund.Message.toStdString();
    // The refund takes the bill back to "在制".
    EXPECT_EQ(QStringLiteral("在制"), billState(b));
    expectVouchersNetToZero(b, QStringLiteral("装饰结算"));

    // Under "充值" the two card-sale collections earn 800 and 1200, the 2000 checked next.
    run(QStringLiteral("UPDATE SystemParam SET IntegralType = '充值' WHERE CompID = :C"));
    ASSERT_TRUE(collect({cardSale(400)}).Done);
    ASSERT_TRUE(collect({cardSale(600)}).Done);
    EXPECT_DOUBLE_EQ(2000, card(kSoldCard, "RemainIntegral").toDouble());
    // PostCardRefund takes its own user type; manager rights are set on it here.
    TCardUser cardUser;
    cardUser.CompID = kComp;
    cardUser.UserName = user.UserName;
    cardUser.Rights.IsManager = true;
    const TPostingOutcome back = PostCardRefund(conn(), cardUser, kSoldCard, true, kJan6Morning);
    ASSERT_TRUE(back.Done) << back.Message.toStdString();
    expectVouchersNetToZero(kSoldCard, kCardSaleStyle);
    // The refund removes the points and the collected 1000, and returns the card to "在制".
    EXPECT_DOUBLE_EQ(0, card(kSoldCard, "RemainIntegral").toDouble());
    EXPECT_DOUBLE_EQ(0, card(kSoldCard, "BalanceSum").toDouble());
    EXPECT_DOUBLE_EQ(1000, card(kSoldCard, "RemainBlanceSum").toDouble());
    EXPECT_EQ(QStringLiteral("在制"), card(kSoldCard, "CardState").toString());
}

// Every refusal leaves every table as it was, the rows of documents before the refused one too.
TEST_P(Receipts, RefusalsWriteNothing) {
    // One bill on account and one paid in cash, so "paid in cash" can mix a collectable document
    // with one that is not.
    const qint64 b = onAccountBill();
    const qint64 cash = makeBill({service("S1", 100, 5)});
    ASSERT_TRUE(PaySettleBill(conn(), user, cash, Cash(100), false, kJan5).Done);
    struct Case {
        const char* name;
        QVector<TCollection> docs;
        TPaymentInfo pay;
        QString message;
    };
    const QString number = billColumn(b, QStringLiteral("BillNumber"));
    const QString cashNumber = billColumn(cash, QStringLiteral("BillNumber"));
    // Each case gives the exact refusal message. Several put a valid document first, to show its
    // rows are not written either.
    const std::vector<Case> cases{
        {"nothing ticked", {}, Cash(0), QStringLiteral("请选择需要还款的单据！")},
        // A collection of nothing writes no voucher of 0.00, alone or behind a document with an amount.
        {"a bill without an amount",
         {bill(b, 0)},
         Cash(0),
         QStringLiteral("单据【%1】的本次收款金额为0，请输入本次收款金额！").arg(number)},
        {"a card sale without an amount behind a bill with one",
         {bill(b, 100), cardSale(0)},
         Cash(100),
         QStringLiteral("单据【V003】的本次收款金额为0，请输入本次收款金额！")},
        {"less than a cent",
         {bill(b, 0.004)},
         Cash(0),
         QStringLiteral("单据【%1】的本次收款金额为0，请输入本次收款金额！").arg(number)},
        {"pay types short",
         {bill(b, 300)},
         Cash(299.99),
         QStringLiteral("【付款合计】必须与【实收合计】相等！")},
        {"more than open",
         {bill(b, 300.01)},
         Cash(300.01),
         QStringLiteral("付款失败,原因：单据【%1】的结算金额超出未结金额！").arg(number)},
        {"negative",
         {bill(b, -10)},
         Cash(-10),
         QStringLiteral("付款失败,原因：单据【%1】的结算金额不能小于0！").arg(number)},
        {"twice in one run",
         {bill(b, 100), bill(b, 100)},
         Cash(200),
         QStringLiteral("付款失败,原因：单据【%1】重复结算！").arg(number)},
        {"paid in cash",
         {bill(b, 100), bill(cash, 100)},
         Cash(200),
         QStringLiteral("付款失败,原因：单据【%1】不是挂帐\"入帐\"状态，不允许结算！").arg(cashNumber)},
        {"card sale twice its open amount",
         {cardSale(600), cardSale(600)},
         Cash(1200),
         QStringLiteral("付款失败,原因：单据【V003】重复结算！")},
        {"no such bill",
         {bill(b, 100), bill(999, 1)},
         Cash(101),
         QStringLiteral("付款失败,原因：该单据不存在！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every table is snapshotted through admin() before the attempt and compared after it.
        const testsupport::DatabaseSnapshot before(admin());
        const TPostingOutcome out = collect(c.docs, c.pay);
        EXPECT_FALSE(out.Done);
        EXPECT_EQ(c.message, out.Message);
        const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(before);
        EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();
    }
    // A card sale not sold on account is not collected.
    run(QStringLiteral("UPDATE VipCard SET CardState = '在制' WHERE CompID = :C AND CardID = 3"));
    EXPECT_EQ(QStringLiteral("付款失败,原因：单据【V003】不是挂帐\"入帐\"状态，不允许结算！"),
              collect({cardSale(10)}).Message);
}

// Collects three documents under "消费" points, 300 + 100 + 250 = 650, paid as 300 cash and 350
// WeChat.
TEST_P(Receipts, AFaultAtAnyStatementLeavesEverythingAsItWas) {
    const qint64 b = onAccountBill();
    const qint64 c = onAccountCardBill();
    run(QStringLiteral("UPDATE SystemParam SET IntegralType = '消费' WHERE CompID = :C"));
    // Injects a fault at each statement of the collection in turn. The refusal must start with the
    // given prefix and leave nothing changed.
    expectEachFaultChangesNothing(
        [&] {
            return collect({bill(b, 300), cardBill(c, 100), cardSale(250)},
                           Split(QStringLiteral("现金"), 300, QStringLiteral("微信"), 350));
        },
        QStringLiteral("付款失败,原因："));
    // The checks after the fault runs expect the collection to have gone through in full: the bill
    // settled, the card bill still open for 50, and the card sale 250 collected.
    EXPECT_EQ(QStringLiteral("收讫"), billState(b));
    EXPECT_EQ(QStringLiteral("入帐"), billState(c));
    EXPECT_DOUBLE_EQ(250, card(kSoldCard, "BalanceSum").toDouble());
    expectAllInvariants(b);
}

// The receipts list: bills and cards on account with what was collected, the card part left out.
TEST_P(Receipts, TheListShowsWhatIsOpenOnBothKinds) {
    // The list should show two bills and the card on account. The cash bill is paid, so it must
    // not appear.
    const qint64 b = onAccountBill();
    const qint64 c = onAccountCardBill();
    const qint64 cash = makeBill({service("S1", 100, 5)});
    ASSERT_TRUE(PaySettleBill(conn(), user, cash, Cash(100), false, kJan5).Done);
    // Collecting 100 on the walk-in bill makes its SettleSum 100 in the list.
    ASSERT_TRUE(collect({bill(b, 100)}).Done);
    ReportFilter f;
    f.From = QDate(2024, 1, 1);
    f.To = QDate(2024, 1, 31);
    // Builds the list's SQL for the connection's dialect and the filter, then reads six columns
    // per row.
    const auto rows = [&](const ReportFilter& filter) {
        const ReportStatement s = TdmlReceipts_D::ListStatement(conn().dialect(), kComp, filter);
        db::Query q(conn(), s.Sql);
        q.bindNamed(s.Params);
        q.exec();
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(q.value(QStringLiteral("BillID")).toString(),
                            q.value(QStringLiteral("BillStyle")).toString(),
                            q.value(QStringLiteral("BillState")).toString(),
                            QString::number(q.value(QStringLiteral("PaidMoney")).toDouble()),
                            QString::number(q.value(QStringLiteral("SettleSum")).toDouble()),
                            q.value(QStringLiteral("XZ")).toString());
        // Rows are sorted, so the comparison does not depend on the order the SQL returns them in.
        out.sort();
        return out;
    };
    // The card bill shows 150, its 300 minus the card's 150. The card sale shows its 1000, with
    // nothing collected yet.
    EXPECT_EQ((QStringList{QStringLiteral("%1|装饰结算|入帐|300|100|N").arg(b),
                           QStringLiteral("%1|金额卡结算|入帐|150|0|N").arg(c),
                           QStringLiteral("3|发卡结算|入帐|1000|0|N")}),
              rows(f));
    // Searching by card number "V003" narrows the list to the card sale.
    f.Search = QStringLiteral("V003");
    EXPECT_EQ(QStringList{QStringLiteral("3|发卡结算|入帐|1000|0|N")}, rows(f));
    f.Search.clear();
    // Every seeded document belongs to shop D01, so filtering on D02 leaves nothing.
    f.Shops = QStringList{QStringLiteral("D02")};
    EXPECT_TRUE(rows(f).isEmpty());
}

// Two desktops collect one document at once: each locks it first and reads what is open after the
// lock, so amounts that together exceed what is open cannot both go through, and two parts that
// together settle it leave it "收讫".
// Two desktops at once need a server.
class ReceiptRaces : public Receipts {};

// Cases are run in turn. 300 and 300: only one goes through, and the bill is settled at 300. 200
// and 200: only one, so 200 collected and still "入帐". 200 and 100: both, reaching 300 and "收讫".
TEST_P(ReceiptRaces, TwoDesktopsCollectingOneBillCannotBothSucceed) {
    struct Case {
        double a, b;
        bool bothDone;
        const char* state;
        double collected;
    };
    for (const Case& c : {Case{300, 300, false, "收讫", 300}, Case{200, 200, false, "入帐", 200},
                          Case{200, 100, true, "收讫", 300}}) {
        // The trace shows the two amounts as one number, for example 300300.
        SCOPED_TRACE(c.a * 1000 + c.b);
        const qint64 b = onAccountBill();
        // Releases desktop A once desktop B has reached its locking statement.
        std::promise<void> bReady;
        std::shared_future<void> ready = bReady.get_future().share();
        // Makes sure set_value runs only once, since a promise cannot be satisfied twice.
        std::atomic<bool> signalled{false};
        TPostingOutcome outA, outB;
        // Copied before the threads start, so each thread opens its own connection with the same
        // parameters.
        const db::ConnectionParams params = database->params();
        const TSettleBillUser poster = user;
        std::thread ta([&] {
            db::Connection conn;
            conn.open(params);
            // Holds its lock until the other desktop is about to take it too.
            conn.setStatementHook([&](const QString& sql) {
                // A stops just before writing its voucher, which is after taking its lock. It
                // waits up to 10 seconds for B, then 200 ms more so B is blocked on the lock.
                if (sql.startsWith(QLatin1String("INSERT INTO AccountOrder ("))) {
                    ready.wait_for(std::chrono::seconds(10));
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                }
            });
            outA =
                PostCollection(conn, poster, {{b, QStringLiteral("装饰结算"), c.a}}, Cash(c.a), kJan6Morning);
            // The hook is cleared before the thread ends.
            conn.setStatementHook({});
        });
        std::thread tb([&] {
            db::Connection conn;
            conn.open(params);
            conn.setStatementHook([&](const QString& sql) {
                // B's first "UPDATE SettleBill SET BillState = BillState" is its locking
                // statement; this is where A is released.
                if (sql.startsWith(QLatin1String("UPDATE SettleBill SET BillState = BillState")) &&
                    !signalled.exchange(true)) {
                    // Lets the first desktop take the lock first.
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    bReady.set_value();
                }
            });
            outB =
                PostCollection(conn, poster, {{b, QStringLiteral("装饰结算"), c.b}}, Cash(c.b), kJan6Morning);
            conn.setStatementHook({});
        });
        // Both threads must finish before their outcomes are read.
        ta.join();
        tb.join();
        // Fulfils the promise if B's hook never fired.
        if (!signalled.exchange(true))
            bReady.set_value();
        if (c.bothDone) {
            EXPECT_TRUE(outA.Done && outB.Done)
                << outA.Message.toStdString() << " / " << outB.Message.toStdString();
        } else {
            // Exactly one of the two desktops may have succeeded.
            EXPECT_NE(outA.Done, outB.Done)
                << outA.Message.toStdString() << " / " << outB.Message.toStdString();
        }
        EXPECT_EQ(QString::fromUtf8(c.state), billState(b));
        // The voucher items' SettleSum must add up to what the surviving collections took.
        EXPECT_DOUBLE_EQ(c.collected,
                         number(QStringLiteral("SELECT SUM(SettleSum) FROM AccountOrderItem WHERE "
                                               "CompID = :C AND BillID = :B"),
                                {{QStringLiteral("B"), b}}));
    }
}

// Receipts runs once per engine returned by testsupport::engines().
INSTANTIATE_TEST_SUITE_P(Engines, Receipts, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);
// The race test runs on PostgreSQL only.
INSTANTIATE_TEST_SUITE_P(PostgreSQL, ReceiptRaces,
                         testing::ValuesIn(testsupport::enginesOnly(db::Engine::PostgreSQL)),
                         testsupport::engineName);
