/*
 * Tests of DateBox and its data-bound form DBDateEdit, driven through synthetic key and focus
 * events. One table of typing cases runs twice: once against a plain DateBox and once against a
 * DBDateEdit bound to a ClientDataSet field. In both runs, leaving the box is what makes it read
 * its text. Further tests cover the calendar pop-up, read-only boxes, where the words of a refusal
 * are placed, and F4 taking precedence over window shortcuts. DateBox::SetTodaySource is
 * process-wide state, so the calendar test puts it back before ending.
 */
#include "DateBox.h"

#include "ClientDataSet.h"
#include "DBDateEdit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QShortcut>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using db::ClientDataSet;
using db::FieldType;
using dbctrls::DateBox;
using Kind = dbctrls::DateBox::Kind;

namespace {

// Types a text key by key, as a keyboard or an input method hands it over (also beyond ASCII).
void typeKeys(QWidget* w, const QString& text) {
    // Each QChar goes out as a key event with Key_unknown and the character as its text, so the
    // box inserts the text rather than acting on a key code.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// What a clerk does to a box: replaces its text with typing, empties it with Ctrl+Delete, or wipes
// its text with Backspace; then leaves it.
enum class Act { Type, CtrlDelete, Wipe };

// Ctrl+A first selects everything, so typing replaces the old text and Ctrl+Delete or Backspace
// removes all of it; `typed` is only used for Act::Type.
void actOn(QWidget* box, Act act, const QString& typed) {
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier); // select the whole text
    switch (act) {
    case Act::Type:
        typeKeys(box, typed);
        break;
    case Act::CtrlDelete:
        QTest::keyClick(box, Qt::Key_Delete, Qt::ControlModifier);
        break;
    case Act::Wipe:
        QTest::keyClick(box, Qt::Key_Backspace);
        break;
    }
}

// The FocusOut is sent straight to the box, so it works on boxes that were never shown or
// activated, like the unparented DBDateEdit in the bound tests.
void leave(QWidget* box) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

// An invalid value gives "", which matches the "" the table uses for no value; e.g. a DateTime of
// 2026-11-01 09:30 gives "2026-11-01 09:30:00".
QString iso(const QDateTime& value, Kind kind) {
    if (!value.isValid())
        return {};
    switch (kind) {
    case Kind::Date:
        return value.date().toString(Qt::ISODate);
    case Kind::DateTime:
        return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Kind::Time:
        // Time breaks out to the line after the switch, so every kind returns a string.
        break;
    }
    return value.time().toString(QStringLiteral("HH:mm:ss"));
}

// One row serves both parameterised suites; for refused rows the bound suite expects the field to
// keep `start`, and the unbound suite does not check `value`.
struct TypedCase {
    const char* name;
    Kind kind;
    const char* start; // the value the box holds first, "" for empty
    Act act;
    const char* typed;
    const char* shown; // the text once left
    const char* value; // the value then, "" for none
    bool refused;      // the words of a refusal stand beside the box
};

// A Time start gets the fixed date 2000-01-01, the same date used when the value is read back, so
// iso() compares only the times; a Date start gets midnight.
QDateTime startValue(Kind kind, const char* start) {
    const QString s = QString::fromUtf8(start);
    if (s.isEmpty())
        return {};
    if (kind == Kind::Time)
        return QDateTime(QDate(2000, 1, 1), QTime::fromString(s, QStringLiteral("HH:mm:ss")));
    if (kind == Kind::DateTime)
        return QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
}

// Each name must be unique and made only of letters and digits, because it becomes the gtest case
// name. For example, DateTimeDigitsKeepTheTime types only a date into a box holding 08:15, and the
// 08:15 survives.
const TypedCase kTypedCases[] = {
    {"DateShownFormFromEmpty", Kind::Date, "", Act::Type, "2026-11-01", "2026-11-01", "2026-11-01", false},
    {"DateDigitsFromEmpty", Kind::Date, "", Act::Type, "20261101", "2026-11-01", "2026-11-01", false},
    {"DateDigitsFromFilled", Kind::Date, "2025-03-04", Act::Type, "20261101", "2026-11-01", "2026-11-01",
     false},
    {"DateShortPartsFromFilled", Kind::Date, "2025-03-04", Act::Type, "2026-1-5", "2026-01-05", "2026-01-05",
     false},
    {"DateNoDayFromFilled", Kind::Date, "2025-03-04", Act::Type, "2026-02-30", "2026-02-30", "2025-03-04",
     true},
    {"DateWordsFromEmpty", Kind::Date, "", Act::Type, "十一月", "十一月", "", true},
    {"DateNineDigits", Kind::Date, "", Act::Type, "202611011", "202611011", "", true},
    {"DateBefore1900", Kind::Date, "", Act::Type, "18991230", "18991230", "", true},
    {"DateTimeOnDateBox", Kind::Date, "2025-03-04", Act::Type, "2026-11-01 09:30", "2026-11-01 09:30",
     "2025-03-04", true},
    {"DateCtrlDelete", Kind::Date, "2025-03-04", Act::CtrlDelete, "", "", "", false},
    {"DateWiped", Kind::Date, "2025-03-04", Act::Wipe, "", "", "", false},
    {"DateTimeFull", Kind::DateTime, "2025-03-04 08:00:00", Act::Type, "2026-11-01 09:30",
     "2026-11-01 09:30:00", "2026-11-01 09:30:00", false},
    {"DateTimeDigitsKeepTheTime", Kind::DateTime, "2025-03-04 08:15:00", Act::Type, "20261101",
     "2026-11-01 08:15:00", "2026-11-01 08:15:00", false},
    {"DateTimeDigitsFromEmpty", Kind::DateTime, "", Act::Type, "20261101 14:05:09", "2026-11-01 14:05:09",
     "2026-11-01 14:05:09", false},
    {"DateTimeHour25", Kind::DateTime, "2025-03-04 08:00:00", Act::Type, "2026-11-01 25:61",
     "2026-11-01 25:61", "2025-03-04 08:00:00", true},
    {"DateTimeCtrlDelete", Kind::DateTime, "2025-03-04 08:00:00", Act::CtrlDelete, "", "", "", false},
    {"TimeTwentyFourHours", Kind::Time, "", Act::Type, "14:30", "下午 2:30", "14:30:00", false},
    {"TimeAfternoon", Kind::Time, "09:00:00", Act::Type, "下午 2:05", "下午 2:05", "14:05:00", false},
    {"TimeHour25", Kind::Time, "09:00:00", Act::Type, "25:61", "25:61", "09:00:00", true},
    {"TimeWiped", Kind::Time, "09:00:00", Act::Wipe, "", "", "", false},
};

class TypedIntoABox : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedIntoABox, IsReadWhenLeftOrRefusedInWords) {
    const TypedCase& c = GetParam();
    QWidget window;
    window.resize(900, 200);
    DateBox box(&window, c.kind);
    box.move(10, 10);
    window.show();
    // The start value is set before valueChanged is connected, so setting it is not counted in
    // `changes`.
    box.setDateTime(startValue(c.kind, c.start));
    int changes = 0;
    QObject::connect(&box, &DateBox::valueChanged, [&] { ++changes; });
    actOn(&box, c.act, QString::fromUtf8(c.typed));
    leave(&box);

    EXPECT_EQ(box.text(), QString::fromUtf8(c.shown));
    // The refusal text is streamed on failure, so a wrong refusal shows its words.
    EXPECT_EQ(box.shownRefusal().isEmpty(), !c.refused) << box.shownRefusal().toStdString();
    if (c.refused) {
        // The refusal must quote the typed text with its spaces trimmed.
        EXPECT_TRUE(box.shownRefusal().contains(QString::fromUtf8(c.typed).trimmed()));
        EXPECT_EQ(box.problem(), box.shownRefusal());
        // While a refusal stands, asking for the accepted value throws instead of handing back the
        // old value.
        EXPECT_THROW(box.acceptedDateTime(), dbctrls::DateRefused);
        EXPECT_EQ(changes, 0) << "a refused text leaves the value alone";
    } else {
        // A Time box is read through time(), pinned to 2000-01-01 as in startValue; an invalid
        // time becomes an empty QDateTime, which iso() turns into "".
        const QDateTime value = c.kind != Kind::Time   ? box.dateTime()
                                : box.time().isValid() ? QDateTime(QDate(2000, 1, 1), box.time())
                                                       : QDateTime();
        EXPECT_EQ(iso(value, c.kind), QString::fromUtf8(c.value));
        // isNull must agree with the table: a "" value means the box holds none.
        EXPECT_EQ(box.isNull(), QString::fromUtf8(c.value).isEmpty());
    }
}

// The fourth argument names each instance after the row's `name` instead of its index.
INSTANTIATE_TEST_SUITE_P(Cases, TypedIntoABox, ::testing::ValuesIn(kTypedCases),
                         [](const testing::TestParamInfo<TypedCase>& info) {
                             return std::string(info.param.name);
                         });

// A box bound to a date and a date-time field: what is typed reaches the field when the box is left
// (or before the record posts), a refused text leaves the field as it was and stops the post.
class TypedIntoABoundBox : public ::testing::TestWithParam<TypedCase> {
protected:
    // One key-only record is posted and its change log merged, so every case starts from a stored
    // record with empty Day and Stamp.
    void SetUp() override {
        ds.setFieldDefs({{.name = "ID", .type = FieldType::Integer, .inKey = true},
                         {.name = "Day", .type = FieldType::Date},
                         {.name = "Stamp", .type = FieldType::DateTime}});
        ds.createDataSet();
        ds.append();
        ds.setValue("ID", 1);
        ds.post();
        ds.mergeChangeLog();
    }
    ClientDataSet ds;
    // Declared after `ds`, so it is built after the data set and destroyed before it.
    db::DataSource src{nullptr, &ds};
};

TEST_P(TypedIntoABoundBox, WritesTheFieldOnlyWithAValue) {
    const TypedCase& c = GetParam();
    // The data set has only a Date field and a DateTime field, so Time rows are skipped.
    if (c.kind == Kind::Time)
        GTEST_SKIP() << "no field holds a time alone";
    const QString field = c.kind == Kind::Date ? QStringLiteral("Day") : QStringLiteral("Stamp");
    ds.edit();
    const QDateTime start = startValue(c.kind, c.start);
    // An empty start is stored as a null QVariant rather than an invalid QDateTime.
    ds.setValue(field, start.isValid() ? QVariant(start) : QVariant());
    ds.post();
    // Bound only after the start value is posted, so the box shows the stored value before the
    // typing.
    dbctrls::DBDateEdit box(nullptr, c.kind);
    box.bind(&src, field);
    actOn(&box, c.act, QString::fromUtf8(c.typed));
    leave(&box);

    EXPECT_EQ(box.text(), QString::fromUtf8(c.shown));
    const QDateTime held = ds.fieldByName(field).asDateTime();
    // For example, in DateNoDayFromFilled the text 2026-02-30 is refused and the field still reads
    // 2025-03-04.
    EXPECT_EQ(iso(held, c.kind), QString::fromUtf8(c.refused ? c.start : c.value));
    if (c.refused) {
        // The refusal blocks the post itself, and the failed post leaves the field at its start
        // value.
        EXPECT_THROW(ds.post(), dbctrls::DateRefused);
        EXPECT_EQ(iso(ds.fieldByName(field).asDateTime(), c.kind), QString::fromUtf8(c.start));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedIntoABoundBox, ::testing::ValuesIn(kTypedCases),
                         [](const testing::TestParamInfo<TypedCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(DateBoxTyping, TheTextTypedIsReadBeforeTheRecordPostsWithoutLeavingTheBox) {
    ClientDataSet ds;
    ds.setFieldDefs({{.name = "ID", .type = FieldType::Integer, .inKey = true},
                     {.name = "Stamp", .type = FieldType::DateTime}});
    ds.createDataSet();
    db::DataSource src{nullptr, &ds};
    // The record is appended but not posted, so the post below is the first write of Stamp.
    ds.append();
    ds.setValue("ID", 1);
    dbctrls::DBDateEdit box(nullptr, Kind::DateTime);
    box.bind(&src, QStringLiteral("Stamp"));
    // No leave() follows: the text typed must be taken up by the post alone, with 20261101 9:30
    // read as 2026-11-01 09:30.
    typeKeys(&box, QStringLiteral("20261101 9:30"));
    ds.post(); // a save by shortcut: the focus never left the box
    EXPECT_EQ(ds.value(QStringLiteral("Stamp")).toDateTime(), QDateTime(QDate(2026, 11, 1), QTime(9, 30)));
}

// A fixed day makes the month the calendar opens on independent of the clock.
QDate fixedToday() {
    return QDate(2031, 7, 15);
}

TEST(DateBoxCalendar, OpensOnTodaysMonthWhenEmptyAndOnTheShownDateOtherwise) {
    // The hook is static; the EXPECTs below do not stop the test, so the reset further down is
    // always reached.
    DateBox::SetTodaySource(&fixedToday);
    DateBox box;
    box.showCalendar();
    EXPECT_EQ(box.calendar()->yearShown(), 2031);
    EXPECT_EQ(box.calendar()->monthShown(), 7);
    // An empty box selects today in the calendar.
    EXPECT_EQ(box.calendar()->selectedDate(), QDate(2031, 7, 15));
    box.setDate(QDate(2026, 11, 1));
    box.showCalendar();
    EXPECT_EQ(box.calendar()->yearShown(), 2026);
    EXPECT_EQ(box.calendar()->monthShown(), 11);
    // A day clicked is the box's value.
    emit box.calendar()->clicked(QDate(2026, 11, 20));
    EXPECT_EQ(box.date(), QDate(2026, 11, 20));
    EXPECT_FALSE(box.calendarShown());
    DateBox::SetTodaySource(nullptr);
    // A null source goes back to the system date.
    EXPECT_EQ(DateBox::Today(), QDate::currentDate());
}

TEST(DateBoxCalendar, AReadOnlyBoxTakesNoTypingAndOpensNoCalendar) {
    DateBox box;
    box.setDate(QDate(2025, 3, 4));
    box.setReadOnly(true);
    actOn(&box, Act::Type, QStringLiteral("20261101"));
    // Ctrl+Delete is tried on its own after the typing, to show that emptying is refused too.
    QTest::keyClick(&box, Qt::Key_Delete, Qt::ControlModifier);
    leave(&box);
    box.showCalendar();
    EXPECT_EQ(box.date(), QDate(2025, 3, 4));
    EXPECT_FALSE(box.calendarShown());
}

// The words beside a refused box stand where they cover no other control, let a click through to
// what lies under them, and come and go with their box.
TEST(DateBoxRefusal, TheWordsCoverNoControlLetClicksThroughAndFollowTheirBox) {
    QWidget window;
    window.resize(900, 300);
    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(0, 0, 900, 300);
    auto* page = new QWidget;
    auto* other = new QWidget;
    tabs->addTab(page, QStringLiteral("工作状况"));
    tabs->addTab(other, QStringLiteral("其它"));
    auto* box = new DateBox(page);
    // The box is placed mid-page so its neighbours can be put right against it.
    box->setGeometry(300, 120, 160, box->sizeHint().height());
    // A check box just below it and a caption just right of it.
    auto* below = new QCheckBox(QStringLiteral("只显示积分充值/兑换"), page);
    below->move(300, box->geometry().bottom() + 2);
    below->adjustSize();
    auto* right = new QLabel(QStringLiteral("政治面貌："), page);
    right->move(box->geometry().right() + 4, 120);
    window.show();
    // The events are processed so geometries are settled before the refusal words are placed.
    QApplication::processEvents();

    actOn(box, Act::Type, QStringLiteral("2027-02-30"));
    leave(box);
    ASSERT_FALSE(box->shownRefusal().isEmpty());
    QWidget* words = box->refusalLabel();
    // Each rectangle is mapped into window coordinates, because the words and the controls may
    // have different parents.
    const QRect at(words->mapTo(&window, QPoint(0, 0)), words->size());
    for (const QWidget* control : std::initializer_list<const QWidget*>{below, right, box}) {
        const QRect rect(control->mapTo(&window, QPoint(0, 0)), control->size());
        EXPECT_FALSE(at.intersects(rect)) << control->metaObject()->className();
    }
    // childAt at the words' centre must find something else, so the words take no mouse input.
    EXPECT_NE(window.childAt(at.center()), words) << "a click there reaches what lies under the words";
    EXPECT_FALSE(words->isWindow()) << "a message box opened later stands over them";

    // Switching tabs hides the page, and the words must go with it.
    tabs->setCurrentWidget(other);
    QApplication::processEvents();
    EXPECT_TRUE(box->shownRefusal().isEmpty()) << "hidden with the page of their box";
    tabs->setCurrentWidget(page);
    QApplication::processEvents();
    EXPECT_EQ(box->shownRefusal(), box->problem()) << "shown again with it";

    // A valid date typed over the refused text clears the words.
    actOn(box, Act::Type, QStringLiteral("20270228"));
    leave(box);
    EXPECT_TRUE(box->shownRefusal().isEmpty());
}

// F4 and Alt+Down open the calendar, as the box's button does, before any command of its window
// under the same key (a list's 修改(F4)).
TEST(DateBoxCalendar, F4OpensTheCalendarNotTheWindowsCommand) {
    // Each key gets a fresh window and a QShortcut on the same key. The window must be active, or
    // the shortcut could never fire and the test would prove nothing.
    for (const QKeyCombination key :
         {QKeyCombination(Qt::Key_F4), QKeyCombination(Qt::AltModifier, Qt::Key_Down)}) {
        QWidget window;
        auto* box = new DateBox(&window);
        int commands = 0;
        auto* command = new QShortcut(QKeySequence(key), &window);
        QObject::connect(command, &QShortcut::activated, [&] { ++commands; });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        QTest::keyClick(box, key.key(), key.keyboardModifiers());
        EXPECT_TRUE(box->calendarShown());
        EXPECT_EQ(commands, 0);
    }
}

} // namespace
