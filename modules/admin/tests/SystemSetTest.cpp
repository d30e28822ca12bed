// The settings page: what it shows of the company's settings row and what its 保存设置 writes.
#include "StewardModuleFixture.h"
#include "TfrmSystemSet.h"

#include <QAbstractButton>
#include <QButtonGroup>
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

INSTANTIATE_TEST_SUITE_P(Engines, SystemSetTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
