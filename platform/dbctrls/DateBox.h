#pragma once

#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <stdexcept>

class QCalendarWidget;
class QFrame;
class QLabel;

namespace dbctrls {

// What a date box says when its text is read as a value and is none: the words for the clerk.
class DateRefused : public std::runtime_error {
public:
    explicit DateRefused(const QString& text);
    QString text() const { return QString::fromUtf8(what()); }
};

// A box for a date, a date and time, or a time of day that can be empty. It takes what is typed in
// the form it shows (2026-11-01, 2026-11-01 09:30:00, 下午 2:30) and a date as eight digits
// (20261101), from empty as from filled; a date-time box takes a time after the date ("2026-11-01
// 9:30"), and a date alone keeps the time the box held (midnight when it held none). The text is read
// when the box is left or Enter is pressed: a value is shown again in the box's form, a text that is
// no value stays as typed and is refused in words beside the box, the value held stays as it was.
// The words stand inside the box's window where they cover no other control (below, right of or
// above the box; else they are the box's tool tip only), let every click through, and are hidden
// while the box is hidden and shown again when it shows, until the text is mended. A box whose
// owner reports its refusals itself (a grid's cell) shows no words (setShowsRefusal).
// Ctrl+Delete or clearing the text empties it. The button at its right, F4 or Alt+Down opens a
// calendar on the shown date's month, or on today's month (Today()) when the box is empty; these
// keys are the box's own while it has the focus, before any shortcut of its window.
class DateBox : public QLineEdit {
    Q_OBJECT
public:
    enum class Kind { Date, DateTime, Time };

    explicit DateBox(QWidget* parent = nullptr, Kind kind = Kind::Date);
    ~DateBox() override;

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);

    // The value of the text shown: invalid when the box is empty or the text is no value of its kind
    // (a time box's date() is invalid; a date box's time() is midnight when it holds a date).
    QDate date() const;
    QTime time() const;
    QDateTime dateTime() const;
    // True when the box shows no text.
    bool isNull() const;
    // Shows a value (an invalid one empties the box) and takes it as the box's value.
    void setDate(const QDate& date);
    void setTime(const QTime& time);
    void setDateTime(const QDateTime& value);
    // Empties the box, as Ctrl+Delete does.
    void clearValue();

    // The words refusing the text shown; empty when it is a value or blank.
    QString problem() const;
    // The value of the text shown for a caller that acts on it; throws DateRefused naming the text
    // (and shows the words beside the box) when the text is no value. Invalid when empty.
    QDate acceptedDate();
    QDateTime acceptedDateTime();
    QTime acceptedTime();
    // Reads the text as the box does when it is left: true when it is a value or blank.
    bool commit();
    // The words shown beside the box now; empty when none are shown.
    QString shownRefusal() const;
    // The words' label (null until a first refusal), for a look at where they stand.
    QWidget* refusalLabel() const;
    // Off: refusals are left to the box's owner to report; no words are shown beside the box.
    void setShowsRefusal(bool on) { m_showsRefusal = on; }

    // The calendar pop-up (made on first use) and opening it.
    QCalendarWidget* calendar();
    void showCalendar();
    bool calendarShown() const;

    // The text of a value in the box's form ("" for an invalid value).
    static QString format(Kind kind, const QDateTime& value);
    // Reads a text as a value of the kind; false with the words of the refusal when it is none. A
    // blank text reads as an invalid value. A date-time text without a time takes keptTime.
    static bool parse(Kind kind, const QString& text, QDateTime* value, QString* refusal,
                      const QTime& keptTime = QTime(0, 0));

    // The day a box's calendar opens on when the box is empty. The program names its source once
    // (the server's date); without one it is the local clock's date.
    using TodaySource = QDate (*)();
    static void SetTodaySource(TodaySource source);
    static QDate Today();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The box took another value: typed and read, picked in the calendar, emptied or set.
    void valueChanged();
    // A text was refused; the words are shown beside the box.
    void refused(const QString& text);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QDateTime shownValue(bool* ok) const;
    void take(const QDateTime& value, bool announce);
    void showRefusal(const QString& text);
    void hideRefusal();
    void placeRefusal();
    void updateButton();
    void pick(const QDate& date);

    Kind m_kind;
    QDateTime m_value; // the value last taken; invalid when empty
    QAction* m_button = nullptr;
    QPointer<QFrame> m_popup;
    QCalendarWidget* m_calendar = nullptr;
    QPointer<QLabel> m_balloon;
    QString m_refusal; // the words the text stands refused with; empty when none
    bool m_showsRefusal = true;
};

} // namespace dbctrls
