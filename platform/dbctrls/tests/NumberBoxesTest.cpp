#include "ClientDataSet.h"
#include "DBEdit.h"
#include "DbError.h"
#include "MessageBoxes.h"
#include "NumberBox.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using db::FieldType;

namespace {

// Typed as key presses carrying their text, so that full-width characters come through as typed.
void type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// A window with the box under test and a box after it, the refusals the message seam was asked to
// show recorded.
class NumberBoxesTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = SetMessageAnswerer([this](const MessageRequest& r) {
            shown << r.text;
            return true;
        });
        ds.setObjectName(QStringLiteral("cdsGoods"));
        ds.setFieldDefs({{.name = "SellPrice", .type = FieldType::Currency, .displayLabel = "零售价"},
                         {.name = "Quantity", .type = FieldType::Integer, .displayLabel = "数量"}});
        ds.createDataSet();
        ds.append();
        ds.setValue(QStringLiteral("SellPrice"), 1.5);
        ds.setValue(QStringLiteral("Quantity"), 7);
        ds.post();
        ds.mergeChangeLog();
    }
    void TearDown() override { SetMessageAnswerer(previous); }

    // Lays out `box` before a second box and gives it the focus with its text selected.
    bool show(QWidget* box) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(next);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        return box->hasFocus();
    }

    MessageAnswerer previous;
    QStringList shown;
    db::ClientDataSet ds;
    db::DataSource src{nullptr, &ds};
    QWidget window;
    QLineEdit* next = new QLineEdit;
};

// One kind of number box: how it is made, what it holds before the typing and its value after.
struct BoxKind {
    const char* name;
    std::function<QWidget*(db::DataSource*)> make;
    std::function<double(QWidget*, db::ClientDataSet&)> value;
    double before;
};

BoxKind boundEdit(const char* name, const char* field, double before) {
    return {
        name,
        [field](db::DataSource* src) {
            auto* edit = new dbctrls::DBEdit;
            edit->bind(src, QLatin1String(field));
            return edit;
        },
        [field](QWidget*, db::ClientDataSet& ds) { return ds.fieldByName(QLatin1String(field)).asFloat(); },
        before};
}

BoxKind numberBox(const char* name, double minimum, double maximum, int decimals, double before) {
    return {name,
            [=](db::DataSource*) {
                auto* box = new dbctrls::NumberBox;
                box->setRange(minimum, maximum);
                box->setDecimals(decimals);
                box->setGroupSeparatorShown(true);
                box->setValue(before);
                return box;
            },
            [](QWidget* w, db::ClientDataSet&) { return static_cast<dbctrls::NumberBox*>(w)->value(); },
            before};
}

const BoxKind kBoundMoney = boundEdit("bound money (零售价)", "SellPrice", 1.5);
const BoxKind kBoundWhole = boundEdit("bound whole number (数量)", "Quantity", 7);
const BoxKind kWhole = numberBox("whole, signed (调整积分)", -999999999, 999999999, 0, 0);
const BoxKind kDays = numberBox("whole, 0 to 99999 (呆滞天数)", 0, 99999, 0, 30);
const BoxKind kAmount = numberBox("two decimals, 0 to 1e9 (充值)", 0, 1e9, 2, 0);
const BoxKind kPoints = numberBox("two decimals, no minus (消费积分)", 0, 1000000, 2, 10);

struct TypedNumberCase {
    const BoxKind* kind;
    QString typed;
    double value;    // after leaving the box
    QString refusal; // empty: the box takes the text
};

class TypedNumberTest : public NumberBoxesTest, public ::testing::WithParamInterface<TypedNumberCase> {};

// Typed, then left with Tab: a number written as a clerk writes it is that number; any other text
// is refused in words, stays in the box, which has the focus again, and the value is the one from
// before the typing.
TEST_P(TypedNumberTest, IsThatNumberOrRefusedInWordsWithTheTextKept) {
    const TypedNumberCase& c = GetParam();
    SCOPED_TRACE(std::string(c.kind->name) + " <- " + c.typed.toStdString());
    QWidget* box = c.kind->make(&src);
    ASSERT_TRUE(show(box));
    type(box, c.typed);
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(c.kind->value(box, ds), c.value);
    if (c.refusal.isEmpty()) {
        EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(next->hasFocus());
        return;
    }
    EXPECT_EQ(shown, QStringList{c.refusal});
    EXPECT_TRUE(box->hasFocus());
    const auto* edit =
        qobject_cast<QLineEdit*>(box) ? qobject_cast<QLineEdit*>(box) : box->findChild<QLineEdit*>();
    EXPECT_EQ(edit->text(), c.typed);
}

INSTANTIATE_TEST_SUITE_P(
    BoxesAndTexts, TypedNumberTest,
    ::testing::Values(
        TypedNumberCase{&kBoundMoney, QStringLiteral("12,345.60"), 12345.6, {}},
        TypedNumberCase{&kBoundMoney, QStringLiteral("1 200"), 1200, {}},
        TypedNumberCase{&kBoundMoney, QStringLiteral("１２"), 12, {}},
        TypedNumberCase{&kBoundMoney, QStringLiteral("－８．５"), -8.5, {}},
        TypedNumberCase{&kBoundMoney, QStringLiteral("1e3"), 1.5, QStringLiteral("【零售价】请输入数字")},
        TypedNumberCase{&kBoundMoney, QStringLiteral("12,34"), 1.5, QStringLiteral("【零售价】请输入数字")},
        TypedNumberCase{&kBoundMoney, QStringLiteral("100.125"), 1.5,
                        QStringLiteral("【零售价】最多两位小数")},
        TypedNumberCase{&kBoundWhole, QStringLiteral("1,280"), 1280, {}},
        TypedNumberCase{&kBoundWhole, QStringLiteral("-12.5"), 7, QStringLiteral("【数量】请输入整数")},
        TypedNumberCase{&kWhole, QStringLiteral("-12"), -12, {}},
        TypedNumberCase{&kWhole, QStringLiteral("12,345"), 12345, {}},
        TypedNumberCase{&kWhole, QStringLiteral("-12.5"), 0, QStringLiteral("请输入整数")},
        TypedNumberCase{&kWhole, QStringLiteral("1e3"), 0, QStringLiteral("请输入数字")},
        TypedNumberCase{&kDays, QStringLiteral("180.5"), 30, QStringLiteral("请输入整数")},
        TypedNumberCase{&kDays, QStringLiteral("120000"), 30, QStringLiteral("超出范围（0～99999）")},
        TypedNumberCase{&kAmount, QStringLiteral("１２．５"), 12.5, {}},
        TypedNumberCase{&kAmount, QString::fromUtf8("1\u3000200.50"), 1200.5, {}},
        TypedNumberCase{&kAmount, QStringLiteral("2000000000"), 0,
                        QStringLiteral("超出范围（0～1000000000）")},
        TypedNumberCase{&kAmount, QStringLiteral("0.125"), 0, QStringLiteral("最多两位小数")},
        TypedNumberCase{&kPoints, QStringLiteral("-3"), 10, QStringLiteral("不能为负数")},
        TypedNumberCase{&kPoints, QStringLiteral("十二"), 10, QStringLiteral("请输入数字")}));

// Enter on a text the box cannot hold refuses it and does not reach the dialog's default button,
// which would act on the old value.
TEST_F(NumberBoxesTest, EnterOnARefusedTextLeavesTheDialogOpen) {
    QDialog dialog;
    auto* box = new dbctrls::NumberBox(&dialog);
    box->setRange(0, 1e9);
    auto* ok = new QPushButton(QStringLiteral("确定"), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(box);
    layout->addWidget(ok);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    type(box, QStringLiteral("0.125"));
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(shown, QStringList{QStringLiteral("最多两位小数")});
    EXPECT_DOUBLE_EQ(box->value(), 0);
    EXPECT_EQ(box->findChild<QLineEdit*>()->text(), QStringLiteral("0.125"));
}

// A save while a bound edit holds a number its field cannot take fails with the same words, the
// field keeping its value; mended, the save goes through.
TEST_F(NumberBoxesTest, ASaveOverARefusedNumberFailsInWords) {
    auto* edit = new dbctrls::DBEdit;
    edit->bind(&src, QStringLiteral("Quantity"));
    ASSERT_TRUE(show(edit));
    type(edit, QStringLiteral("12."));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Quantity")).asInteger(), 7) << "held until the typing is done";
    type(edit, QStringLiteral("5"));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Quantity")).asInteger(), 7);
    try {
        ds.post();
        ADD_FAILURE() << "posted";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), QStringLiteral("【数量】请输入整数"));
    }
    EXPECT_EQ(edit->text(), QStringLiteral("12.5"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    ds.post();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Quantity")).asInteger(), 12);
}

} // namespace
