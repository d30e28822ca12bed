// Text boxes of every kind hold no more characters than their limit, whether it comes from the field
// a bound box shows or is given to an unbound one: typing stops there, and a paste keeps what fits.
#include "TextLimit.h"

#include "ClientDataSet.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBMemo.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using db::FieldType;

namespace {

constexpr int kNoteSize = 8;

struct BoxCase {
    const char* name;
    bool bound; // the limit is the field's size; the field gets what the box holds
    std::function<QWidget*(db::DataSource*)> make;
    std::function<QString(QWidget*)> text;
};

QString lineText(QWidget* w) {
    return static_cast<QLineEdit*>(w)->text();
}
QString comboText(QWidget* w) {
    return static_cast<QComboBox*>(w)->currentText();
}
QString plainText(QWidget* w) {
    return static_cast<QPlainTextEdit*>(w)->toPlainText();
}
QString richText(QWidget* w) {
    return static_cast<QTextEdit*>(w)->toPlainText();
}

const BoxCase kBoxes[] = {
    {"DBEdit", true,
     [](db::DataSource* src) {
         auto* w = new dbctrls::DBEdit;
         w->bind(src, QStringLiteral("Note"));
         return w;
     },
     lineText},
    {"DBMemo", true,
     [](db::DataSource* src) {
         auto* w = new dbctrls::DBMemo;
         w->bind(src, QStringLiteral("Note"));
         return w;
     },
     plainText},
    {"EditableDBComboBox", true,
     [](db::DataSource* src) {
         auto* w = new dbctrls::DBComboBox;
         w->setEditable(true);
         w->addItems({QStringLiteral("白"), QStringLiteral("黑")});
         w->bind(src, QStringLiteral("Note"));
         return w;
     },
     comboText},
    {"QLineEdit", false,
     [](db::DataSource*) {
         auto* w = new QLineEdit;
         dbctrls::LimitText(w, kNoteSize);
         return w;
     },
     lineText},
    {"EditableQComboBox", false,
     [](db::DataSource*) {
         auto* w = new QComboBox;
         w->setEditable(true);
         dbctrls::LimitText(w, kNoteSize);
         return w;
     },
     comboText},
    {"QPlainTextEdit", false,
     [](db::DataSource*) {
         auto* w = new QPlainTextEdit;
         dbctrls::LimitText(w, kNoteSize);
         return w;
     },
     plainText},
    {"QTextEdit", false,
     [](db::DataSource*) {
         auto* w = new QTextEdit;
         w->setAcceptRichText(false);
         dbctrls::LimitText(w, kNoteSize);
         return w;
     },
     richText},
};

class TextLimitTest : public ::testing::TestWithParam<BoxCase> {
protected:
    void SetUp() override {
        ds.setFieldDefs({{.name = "ID", .type = FieldType::Integer, .inKey = true},
                         {.name = "Note", .type = FieldType::String, .size = kNoteSize}});
        ds.createDataSet();
        ds.append();
        ds.field(0)->setValue(1);
        ds.post();
        ds.mergeChangeLog();
        ds.first();
        box.reset(GetParam().make(&src));
    }

    // Keys as the keyboard sends them, Chinese characters too.
    void type(const QString& text) {
        QWidget* target = box.get();
        if (auto* combo = qobject_cast<QComboBox*>(target))
            target = combo->lineEdit();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
        }
    }
    QString shown() const { return GetParam().text(box.get()); }

    db::ClientDataSet ds;
    db::DataSource src{nullptr, &ds};
    std::unique_ptr<QWidget> box;
};

TEST_P(TextLimitTest, TypingStopsAtTheLimit) {
    const QString typed = QStringLiteral("苏A1234567890车牌");
    type(typed);
    EXPECT_EQ(shown(), typed.left(kNoteSize));
    if (GetParam().bound) {
        ds.post(); // a bound box writes what it holds before the post
        EXPECT_EQ(ds.value(QStringLiteral("Note")).toString(), typed.left(kNoteSize));
    }
}

// A text put into the middle keeps what fits of its beginning, and the text after it stays.
TEST_P(TextLimitTest, AnInsertionInTheMiddleKeepsWhatFits) {
    type(QStringLiteral("abcd"));
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box.get())) {
        QTextCursor c = plain->textCursor();
        c.setPosition(2);
        plain->setTextCursor(c);
        plain->insertPlainText(QStringLiteral("XYZWVUT"));
    } else if (auto* rich = qobject_cast<QTextEdit*>(box.get())) {
        QTextCursor c = rich->textCursor();
        c.setPosition(2);
        rich->setTextCursor(c);
        rich->insertPlainText(QStringLiteral("XYZWVUT"));
    } else {
        QLineEdit* line = qobject_cast<QLineEdit*>(box.get());
        if (!line)
            line = static_cast<QComboBox*>(box.get())->lineEdit();
        line->setCursorPosition(2);
        line->insert(QStringLiteral("XYZWVUT"));
    }
    EXPECT_EQ(shown(), QStringLiteral("abXYZWcd"));
}

INSTANTIATE_TEST_SUITE_P(Boxes, TextLimitTest, testing::ValuesIn(kBoxes),
                         [](const testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

// A limit set under a text the box already holds keeps the text's beginning; 0 lifts it.
TEST(TextLimit, ALowerLimitKeepsTheBeginningAndZeroLiftsIt) {
    QPlainTextEdit memo;
    memo.setPlainText(QStringLiteral("第一行\n第二行"));
    dbctrls::LimitText(&memo, 5);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("第一行\n第"));
    dbctrls::LimitText(&memo, 0);
    memo.setPlainText(QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("第一行\n第二行"));
}

} // namespace
