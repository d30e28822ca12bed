// The settings page: what it shows of the company's settings row and what its 保存设置 writes.
#include "StewardModuleFixture.h"
#include "TfrmSystemSet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class SystemSetTest : public StewardModuleFixture {
protected:
    void SetUp() override {
        StewardModuleFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The row a new company starts with.
        run("DELETE FROM SystemParam WHERE CompID = 7");
        run("INSERT INTO SystemParam (CompID, BusinessType, IntegralType, GenIntegral, ConIntegral) "
            "VALUES (7, '项目为主', '充值', 1, 10)");
    }
    // Keys as the keyboard sends them, Chinese characters too.
    static void type(QWidget* box, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
        }
    }
    QString stored(const char* column) {
        return value(QStringLiteral("SELECT %1 FROM SystemParam WHERE CompID = 7")
                         .arg(QString::fromUtf8(column)))
            .toString()
            .trimmed();
    }
};

// Each of the four choices of the two radio groups is saved as its word and shown again as chosen
// when the page opens anew; the row of another company is left alone.
TEST_P(SystemSetTest, EachChoiceOfTheRadioGroupsIsSavedAsItsWordAndShownAgain) {
    run("INSERT INTO SystemParam (CompID, BusinessType, IntegralType) VALUES (8, '项目为主', '充值')");
    auto* page = openOwn<TfrmSystemSet>(10015);
    EXPECT_EQ(page->rgBusinessType->checkedId(), 0);
    EXPECT_EQ(page->rgIntegralType->checkedId(), 0);
    EXPECT_EQ(page->rgIntegralType->checkedButton()->text(), QStringLiteral("充值时生成积分"));

    struct Case {
        int business;
        int integral;
        const char* businessWord;
        const char* integralWord;
    };
    const Case cases[] = {
        {1, 0, "商品为主", "充值"},
        {1, 1, "商品为主", "消费"},
        {0, 1, "项目为主", "消费"},
        {0, 0, "项目为主", "充值"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.businessWord << " " << c.integralWord);
        page->rgBusinessType->button(c.business)->click();
        page->rgIntegralType->button(c.integral)->click();
        page->findChild<QPushButton*>(QStringLiteral("btnSaveSysParam"))->click();
        EXPECT_EQ(lastBox(), QStringLiteral("系统参数已保存！"));
        EXPECT_EQ(stored("BusinessType"), QString::fromUtf8(c.businessWord));
        EXPECT_EQ(stored("IntegralType"), QString::fromUtf8(c.integralWord));

        page = openOwn<TfrmSystemSet>(10015);
        EXPECT_EQ(page->rgBusinessType->checkedId(), c.business);
        EXPECT_EQ(page->rgIntegralType->checkedId(), c.integral);
    }
    EXPECT_EQ(value(QStringLiteral("SELECT IntegralType FROM SystemParam WHERE CompID = 8")).toString(),
              QStringLiteral("充值"));
}

// A value the page does not know reads as the second choice, and the first save writes a word.
TEST_P(SystemSetTest, AnUnknownWordShowsTheSecondChoiceAndASaveWritesItsWord) {
    run("UPDATE SystemParam SET BusinessType = '其他', IntegralType = NULL WHERE CompID = 7");
    auto* page = openOwn<TfrmSystemSet>(10015);
    EXPECT_EQ(page->rgBusinessType->checkedId(), 1);
    EXPECT_EQ(page->rgIntegralType->checkedId(), 1);
    page->findChild<QPushButton*>(QStringLiteral("btnSaveSysParam"))->click();
    EXPECT_EQ(stored("BusinessType"), QStringLiteral("商品为主"));
    EXPECT_EQ(stored("IntegralType"), QStringLiteral("消费"));
}

// Typed key by key, each text box of the page stops at the length of the column its text is saved to
// (车牌号默认前缀 took 63 characters and the save was refused), and the save keeps whole what the
// box holds.
TEST_P(SystemSetTest, EachTextBoxTakesNoMoreThanItsColumnAndTheSaveKeepsItWhole) {
    run("INSERT INTO Company (CompID, CompName) VALUES (7, '七号店')");
    struct Case {
        const char* box;
        const char* table;
        const char* column;
        int length; // as the schema declares it
        const char* save;
        const char* saved;
    };
    const Case cases[] = {
        {"edtVNPrefix", "SystemParam", "VNPrefix", 10, "btnSaveSysParam", "系统参数已保存！"},
        {"edtPrintTitle", "SystemParam", "PrintTitle", 100, "btnSaveSysParam", "系统参数已保存！"},
        {"memPrintFoot", "SystemParam", "PrintFoot", 500, "btnSaveSysParam", "系统参数已保存！"},
        {"edtCompName", "Company", "CompName", 100, "imgSaveCompInfo", "店铺信息已保存！"},
        {"edtPhone", "Company", "Phone", 20, "imgSaveCompInfo", "店铺信息已保存！"},
        {"edtEMail", "Company", "EMail", 50, "imgSaveCompInfo", "店铺信息已保存！"},
    };
    auto* page = openOwn<TfrmSystemSet>(10015);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        QWidget* box = page->findChild<QWidget*>(QLatin1String(c.box));
        ASSERT_TRUE(box);
        auto* line = qobject_cast<QLineEdit*>(box);
        auto* memo = qobject_cast<QPlainTextEdit*>(box);
        ASSERT_TRUE(line || memo);
        line ? line->clear() : memo->clear();
        const QString typed =
            QStringLiteral("京A12345车牌号前缀").repeated(c.length / 8 + 8).left(c.length + 53);
        type(box, typed);
        const QString shown = line ? line->text() : memo->toPlainText();
        EXPECT_EQ(shown, typed.left(c.length));
        page->findChild<QPushButton*>(QLatin1String(c.save))->click();
        EXPECT_EQ(lastBox(), QString::fromUtf8(c.saved));
        EXPECT_EQ(value(QStringLiteral("SELECT %1 FROM %2 WHERE CompID = 7")
                            .arg(QLatin1String(c.column), QLatin1String(c.table)))
                      .toString(),
                  shown);
    }
}

// A value longer than its column that still reaches the save (a box without its limit) is refused
// naming the box by its caption, without the advice to try again later that would not help.
TEST_P(SystemSetTest, ATooLongValueIsRefusedNamingTheBoxByItsCaption) {
    auto* page = openOwn<TfrmSystemSet>(10015);
    page->edtVNPrefix->setMaxLength(32767);
    page->edtVNPrefix->setText(QStringLiteral("京A").repeated(32));
    page->findChild<QPushButton*>(QStringLiteral("btnSaveSysParam"))->click();
    EXPECT_EQ(lastBox(), QStringLiteral("【车牌号默认前缀】内容太长"));
    EXPECT_EQ(stored("VNPrefix"), QStringLiteral("苏A")) << "the row keeps what it had";
}

INSTANTIATE_TEST_SUITE_P(Engines, SystemSetTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
