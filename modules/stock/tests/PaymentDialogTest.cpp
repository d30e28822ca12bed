// The payment dialog of expense, purchase and sales bills, offscreen: its modes, the account and
// total checks in cents, and the answer it gives when confirmed or given up.
#include "AssemblyUtils.h"
#include "MessageRecorder.h"
#include "NumberBox.h"
#include "Query.h"
#include "TAssembly.h"
#include "TdlgPayment.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

using db::Query;

namespace {

// Fixture run once per database engine from testsupport::engines(); each test gets a fresh schema
// and three settlement accounts, and boxes records the message boxes the dialog shows.
class PaymentDialogTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        // The accounts get DictID and OrderNum 1 to 3 in this order, so 现金 is second and 微信 is the
        // disabled third.
        accounts({"银行", "现金", "微信"});
    }
    // Replaces every 结算帐户 row of Dict with the given names, numbered from 1 in order; the third
    // name, if any, is stored with Disabled 'Y'.
    void accounts(std::initializer_list<const char*> names) {
        // Deleting first lets a test call accounts again with a shorter list, as
        // WithoutCashTheFirstAccountStartsEmpty does.
        Query(tdb->conn(), "DELETE FROM Dict WHERE SortName = '结算帐户'").exec();
        int order = 0;
        for (const char* name : names) {
            ++order;
            Query(tdb->conn(), "INSERT INTO Dict (CompID, DictID, SortName, DictContent, OrderNum, Disabled) "
                               "VALUES (1, :ID, '结算帐户', :C, :O, :Dis)")
                .bind("ID", order)
                .bind("C", QString::fromUtf8(name))
                .bind("O", order)
                .bind("Dis", order == 3 ? "Y" : "N") // disabled accounts are offered too
                .exec();
        }
    }
    // Builds the dialog for company 1 on the test connection and applies settle type, prepay flag
    // and both amounts before the paying direction; it is not shown, so tests call its slots
    // directly.
    std::unique_ptr<TdlgPayment> open(const QString& settleType, bool prepay, bool paying, double due,
                                      double paid) {
        auto d = std::make_unique<TdlgPayment>(&tdb->conn(), 1);
        d->SetSettleType(settleType);
        d->SetPrepay(prepay);
        d->SetDueMoney(due);
        d->SetPaidMoney(paid);
        d->SetPaying(paying);
        return d;
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    MessageRecorder boxes;
};

TEST_P(PaymentDialogTest, EachModeStartsAsItsSettleTypeAndPrepayFlagSay) {
    // One row per mode: the inputs, then what the first account box, first amount, info label,
    // stamp label, window title and paid label must show.
    struct Case {
        const char* settleType;
        bool prepay;
        bool paying;
        const char* account1;
        double amount1;
        bool editable;
        const char* info;
        bool stampShown;
        const char* caption;
        const char* paidLabel;
    };
    // Every row opens with due 120 and paid 100; only 现款结算 without prepay fills row 1 with the
    // paid 100, and the on-account receipt starts with no account at all.
    const Case cases[] = {
        {"现款结算", false, true, "现金", 100, true, "自动生成结算付款单", false, "付款确认", "实付合计"},
        {"挂帐结算", false, false, "", 0, false, "挂帐结算，直接确认即可！", false, "收款确认", "实收合计"},
        {"挂帐结算", true, true, "现金", 0, true, "", true, "付款确认", "实付合计"},
        {"月结", false, true, "现金", 0, true, "自动生成结算付款单", false, "付款确认", "实付合计"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settleType + std::string(c.prepay ? " prepay" : ""));
        auto d = open(QString::fromUtf8(c.settleType), c.prepay, c.paying, 120, 100);
        EXPECT_EQ(QString::fromUtf8(c.settleType), d->lblStamp->text());
        // Four entries from three accounts, so the disabled 微信 is listed alongside the enabled
        // ones.
        EXPECT_EQ(4, d->cbxPayType2->count()); // the empty entry and every account
        EXPECT_EQ(QString::fromUtf8(c.account1), d->cbxPayType1->currentText());
        EXPECT_DOUBLE_EQ(c.amount1, d->edtMoney1->value());
        EXPECT_EQ(!c.editable, d->edtMoney1->isReadOnly());
        EXPECT_EQ(c.editable, d->cbxPayType1->isEnabled());
        EXPECT_EQ(QString::fromUtf8(c.info), d->lblInfo->text());
        EXPECT_EQ(c.stampShown, !d->lblPayPart->isHidden());
        EXPECT_EQ(QString::fromUtf8(c.caption), d->windowTitle());
        EXPECT_EQ(QString::fromUtf8(c.paidLabel), d->lblPaidMoney->text());
        // The due and paid boxes show two decimals in every mode.
        EXPECT_EQ(QStringLiteral("120.00"), d->edtDueMoney->text());
        EXPECT_EQ(QStringLiteral("100.00"), d->edtPaidMoney->text());
    }
}

// Every amount of the dialog, typed or shown, is money as every list shows it: 结算金额 beside
// 应付合计 and 结算合计, also an amount the clerk types over the one offered.
TEST_P(PaymentDialogTest, EveryAmountIsShownAsMoney) {
    // Each amount paired with its text in the money format: thousands separators and two decimals,
    // so 0.3 shows as 0.30.
    const struct {
        double amount;
        const char* shown;
    } cases[] = {{1334.33, "1,334.33"}, {0.3, "0.30"}, {1234567.8, "1,234,567.80"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        auto d = open(QStringLiteral("现款结算"), false, true, c.amount, c.amount);
        // Shown and made active so that focus changes and typed keys reach the edits.
        d->show();
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        EXPECT_EQ(d->edtDueMoney->text(), QLatin1String(c.shown));
        EXPECT_EQ(d->edtPaidMoney->text(), QLatin1String(c.shown));
        EXPECT_EQ(d->edtMoney1->text(), QLatin1String(c.shown)) << "结算金额";
        EXPECT_EQ(d->edtTotalMoney->text(), QLatin1String(c.shown));
        // Row 1 is cleared and the amount typed into row 2; number(..., 'f', 2) types digits
        // without separators, e.g. 1234567.80.
        d->edtMoney1->setValue(0);
        d->edtMoney2->setFocus();
        d->edtMoney2->selectAll();
        QTest::keyClicks(d->edtMoney2, QString::number(c.amount, 'f', 2));
        // Moving focus away ends the edit so row 2 reformats its text; processEvents delivers the
        // focus events.
        d->edtCheckNumber->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(d->edtMoney2->text(), QLatin1String(c.shown)) << "typed without separators";
        EXPECT_DOUBLE_EQ(d->edtMoney2->value(), c.amount);
    }
}

TEST_P(PaymentDialogTest, CashSettlementNeedsAnAccountPerAmountAndTheExactTotalInCents) {
    // 0.1 + 0.2 is not exactly 0.3 in binary floating point, so the total check below passes only
    // because amounts are compared in cents.
    auto d = open(QStringLiteral("现款结算"), false, true, 0.3, 0.3);
    d->edtMoney1->setValue(0.1);
    d->edtMoney2->setValue(0.2);
    EXPECT_EQ(QStringLiteral("0.30"), d->edtTotalMoney->text());
    // Row 2 has an amount but no account, so OK shows one information box and leaves the dialog
    // unconfirmed.
    d->btnOKClick();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(MessageKind::Information, boxes.back().kind);
    EXPECT_EQ(QStringLiteral("【结算帐户2】不可以为空！"), boxes.back().text);
    EXPECT_FALSE(d->Result().Confirmed);
    d->cbxPayType2->setCurrentText(QStringLiteral("银行"));
    d->cbxPayType3->setCurrentText(QStringLiteral("微信")); // an account with amount 0 passes
    d->edtMoney2->setValue(0.1);
    // CheckEntries returns the failing check's message as text; here rows sum to 0.1 + 0.1 = 0.20
    // against 0.30 paid.
    EXPECT_EQ(QStringLiteral("【结算合计】必须与【实付合计】相等！"), d->CheckEntries());
    d->edtMoney2->setValue(0.2);
    d->btnOKClick();
    // The paying direction gives account type 应付付款, and each row's account and amount come back as
    // entered, row 3 with its account and 0.
    const TPaymentInfo info = d->Result();
    EXPECT_TRUE(info.Confirmed);
    EXPECT_EQ(QStringLiteral("应付付款"), info.AccountType);
    EXPECT_EQ(QStringLiteral("现金"), info.PayType1);
    EXPECT_EQ(QStringLiteral("银行"), info.PayType2);
    EXPECT_EQ(QStringLiteral("微信"), info.PayType3);
    EXPECT_DOUBLE_EQ(0.1, info.PayNumber1);
    EXPECT_DOUBLE_EQ(0.2, info.PayNumber2);
    EXPECT_DOUBLE_EQ(0, info.PayNumber3);

    // Receiving instead of paying: the message names 实收合计, and 60 against 100 fails.
    auto receiving = open(QStringLiteral("现款结算"), false, false, 100, 100);
    receiving->edtMoney1->setValue(60);
    EXPECT_EQ(QStringLiteral("【结算合计】必须与【实收合计】相等！"), receiving->CheckEntries());
}

TEST_P(PaymentDialogTest, OnAccountAndAdvancesConfirmWithoutChecks) {
    // On account without prepay: no accounts or amounts come back, and the receiving direction
    // gives 应收收款.
    auto credit = open(QStringLiteral("挂帐结算"), false, false, 100, 100);
    credit->btnOKClick();
    TPaymentInfo info = credit->Result();
    EXPECT_TRUE(info.Confirmed);
    EXPECT_EQ(QStringLiteral("应收收款"), info.AccountType);
    EXPECT_EQ(QString(), info.PayType1 + info.PayType2 + info.PayType3);
    EXPECT_DOUBLE_EQ(0, info.Total());

    // With prepay the stamp label and account type are 预付款 when paying and 预收款 when receiving.
    auto advance = open(QStringLiteral("挂帐结算"), true, true, 500, 500);
    EXPECT_EQ(QStringLiteral("预付款"), advance->lblPayPart->text());
    advance->edtMoney1->setValue(80);
    advance->edtMoney2->setValue(20); // no account for row 2, total below the bill: taken as typed
    advance->btnOKClick();
    EXPECT_TRUE(boxes.empty());
    info = advance->Result();
    EXPECT_TRUE(info.Confirmed);
    EXPECT_EQ(QStringLiteral("预付款"), info.AccountType);
    // Total sums the row amounts: 80 + 20 = 100.
    EXPECT_DOUBLE_EQ(100, info.Total());

    auto receipt = open(QStringLiteral("挂帐结算"), true, false, 500, 500);
    EXPECT_EQ(QStringLiteral("预收款"), receipt->lblPayPart->text());
}

TEST_P(PaymentDialogTest, WithoutCashTheFirstAccountStartsEmpty) {
    // Only 银行 remains, so there is no 现金 to preselect for row 1, which CheckEntries then rejects.
    accounts({"银行"});
    auto d = open(QStringLiteral("现款结算"), false, true, 50, 50);
    EXPECT_EQ(QString(), d->cbxPayType1->currentText());
    EXPECT_EQ(QStringLiteral("【结算帐户1】不可以为空！"), d->CheckEntries());
}

TEST_P(PaymentDialogTest, ConfirmPaymentAnswersThroughTheRecord) {
    // ConfirmPayment takes its connection and company from the module assembly, so both point at
    // the test database here and the connection is cleared at the end.
    GetAssembly()->Connection = &tdb->conn();
    GetAssembly()->CompID = 1;
    // ConfirmPayment runs the dialog modally and blocks, so the button press is queued on a zero
    // timer that fires inside the modal loop and clicks the named button of the active modal
    // dialog.
    auto press = [](const char* button) {
        QTimer::singleShot(0, [button] {
            auto* d = qobject_cast<TdlgPayment*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            d->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        });
    };
    TPaymentInfo info;
    // A stale value before the call shows that ConfirmPayment overwrites the record instead of
    // keeping old fields.
    info.PayType1 = QStringLiteral("stale");
    press("btnOK");
    ConfirmPayment(QStringLiteral("现款结算"), false, true, 7, 88.5, 88.5, info);
    EXPECT_TRUE(info.Confirmed);
    EXPECT_EQ(QStringLiteral("现金"), info.PayType1);
    EXPECT_DOUBLE_EQ(88.5, info.PayNumber1);

    // Giving up through btnNo leaves Confirmed false, still sets the account type from the prepay
    // and receiving flags, here 预收款, and clears the accounts and amounts.
    press("btnNo");
    ConfirmPayment(QStringLiteral("现款结算"), true, false, 7, 88.5, 88.5, info);
    EXPECT_FALSE(info.Confirmed);
    EXPECT_EQ(QStringLiteral("预收款"), info.AccountType);
    EXPECT_EQ(QString(), info.PayType1);
    EXPECT_DOUBLE_EQ(0, info.Total());
    GetAssembly()->Connection = nullptr;
}

// Runs every test of the fixture once per engine, each instance named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, PaymentDialogTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
