#include "MessageRecorder.h"
#include "TPeriodBox.h"
#include "TdlgDateTimeSelect.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Types a text key by key, as a keyboard or an input method hands it over (also beyond ASCII).
void typeKeys(QWidget* w, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The date boxes of the windows, each read as the window reads it when it acts: the period box's
// bounds as a query takes them, the date-time picker's date and time as its 确定 hands them over. A
// text that is no date must stop the action in words, never read as "no bound" or midnight.
struct WindowBox {
    const char* name;
    // Makes the window with its box holding `start` (an invalid value leaves it empty); returns
    // the box and, through read, what the window takes from it ("refused" when it refuses).
    std::function<QWidget*(const QDateTime& start, std::function<QString()>* read,
                           std::unique_ptr<QWidget>* window)>
        make;
};

const QString kRefused = QStringLiteral("refused");

QString readPeriod(TPeriodBox* box, bool from) {
    try {
        const QDate d = from ? box->From() : box->To();
        return d.toString(Qt::ISODate);
    } catch (const std::exception&) {
        return kRefused;
    }
}

QString readPicker(TdlgDateTimeSelect* dlg, bool time) {
    MessageRecorder shown;
    dlg->btnOKClick();
    if (!shown.empty() && !shown.back().text.contains(QStringLiteral("不允许为空")))
        return kRefused;
    return time ? dlg->Time().toString(QStringLiteral("HH:mm")) : dlg->Date().toString(Qt::ISODate);
}

const WindowBox kBoxes[] = {
    {"PeriodFrom",
     [](const QDateTime& start, std::function<QString()>* read,
        std::unique_ptr<QWidget>* window) -> QWidget* {
         auto* box = new TPeriodBox;
         window->reset(box);
         box->Today = [] { return QDate(2026, 10, 8); };
         box->SetPreset(QStringLiteral("自定义"));
         box->SetCustom(start.date(), QDate(2026, 12, 31));
         *read = [box] { return readPeriod(box, true); };
         return box->findChild<QWidget*>(QStringLiteral("dtpFrom"));
     }},
    {"PeriodTo",
     [](const QDateTime& start, std::function<QString()>* read,
        std::unique_ptr<QWidget>* window) -> QWidget* {
         auto* box = new TPeriodBox;
         window->reset(box);
         box->SetPreset(QStringLiteral("自定义"));
         box->SetCustom(QDate(2020, 1, 1), start.date());
         *read = [box] { return readPeriod(box, false); };
         return box->findChild<QWidget*>(QStringLiteral("dtpTo"));
     }},
    {"PickerDate",
     [](const QDateTime& start, std::function<QString()>* read,
        std::unique_ptr<QWidget>* window) -> QWidget* {
         auto* dlg = new TdlgDateTimeSelect;
         window->reset(dlg);
         dlg->SetDate(start.date());
         *read = [dlg] { return readPicker(dlg, false); };
         return dlg->findChild<QWidget*>(QStringLiteral("datFKRQ"));
     }},
};

struct Typed {
    const char* name;
    bool filled; // the box holds 2025-03-04 before the typing
    const char* keys;
    bool ctrlDelete;
    const char* taken; // what the window then takes, "" for no date, "refused"
};

const Typed kTyped[] = {
    {"ShownFormIntoEmpty", false, "2026-11-01", false, "2026-11-01"},
    {"DigitsIntoEmpty", false, "20261101", false, "2026-11-01"},
    {"ShownFormOverADate", true, "2026-11-01", false, "2026-11-01"},
    {"DigitsOverADate", true, "20261101", false, "2026-11-01"},
    {"NoSuchDay", true, "2026-02-30", false, "refused"},
    {"WordsIntoEmpty", false, "十一月", false, "refused"},
    {"SevenDigits", false, "2026111", false, "refused"},
    {"Wiped", true, "", false, ""},
    {"CtrlDelete", true, "", true, ""},
};

class DateEntry : public ::testing::TestWithParam<std::tuple<WindowBox, Typed>> {};

TEST_P(DateEntry, WhatIsTypedIsWhatTheWindowTakesOrItIsRefused) {
    const auto& [kind, typed] = GetParam();
    std::function<QString()> read;
    std::unique_ptr<QWidget> window;
    QWidget* box =
        kind.make(typed.filled ? QDateTime(QDate(2025, 3, 4), QTime(0, 0)) : QDateTime(), &read, &window);
    ASSERT_TRUE(box);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (typed.ctrlDelete)
        QTest::keyClick(box, Qt::Key_Delete, Qt::ControlModifier);
    else if (*typed.keys)
        typeKeys(box, QString::fromUtf8(typed.keys));
    else
        QTest::keyClick(box, Qt::Key_Backspace);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);

    EXPECT_EQ(read(), QString::fromUtf8(typed.taken));
    if (QString::fromUtf8(typed.taken) == kRefused) // the text stays for the clerk to mend
        EXPECT_EQ(box->property("text").toString(), QString::fromUtf8(typed.keys));
}

INSTANTIATE_TEST_SUITE_P(Cases, DateEntry,
                         ::testing::Combine(::testing::ValuesIn(kBoxes), ::testing::ValuesIn(kTyped)),
                         [](const testing::TestParamInfo<std::tuple<WindowBox, Typed>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// The picker's time box: a time typed is the time handed over; an hour past 23 is refused.
TEST(DateEntryTime, ThePickersTimeBoxTakesATypedTimeAndRefusesNone) {
    for (const auto& [keys, taken] : {std::pair{"9:30", "09:30"}, std::pair{"下午 2:05", "14:05"},
                                      std::pair{"14:45", "14:45"}, std::pair{"25:61", "refused"}}) {
        SCOPED_TRACE(keys);
        TdlgDateTimeSelect dlg;
        dlg.WithTime = true;
        dlg.SetDate(QDate(2026, 11, 1));
        dlg.SetTime(QTime(8, 0));
        dlg.show();
        QWidget* box = dlg.findChild<QWidget*>(QStringLiteral("datTime"));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        typeKeys(box, QString::fromUtf8(keys));
        EXPECT_EQ(readPicker(&dlg, true), QString::fromUtf8(taken));
    }
}

} // namespace
