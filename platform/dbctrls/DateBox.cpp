/*
 * A line edit holding an optional date, date-time or time, with a calendar pop-up and a refusal
 * balloon. Text is parsed only on commit, which happens on Enter, on leaving the box, or in an
 * accepted* call. A good text is shown again in the box's form and stored through take(), which
 * signals only a real change. A bad text stays as typed, turns red and gets words in a label
 * parented to the window. placeRefusal() puts that label beside the box where it covers no
 * control, and event filters on the ancestors re-place it as panels move.
 */
#include "DateBox.h"

#include "TextWidth.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

namespace dbctrls {

namespace {

// Where Today() reads the day; none: the computer's clock.
DateBox::TodaySource& todaySource() {
    // One pointer shared by every box, replaced by SetTodaySource; when it is null, Today() uses
    // the clock.
    static DateBox::TodaySource source = nullptr;
    return source;
}
// Both bounds are enforced by parse() and by the calendar's date range.
const QDate kFirstDate(1900, 1, 1);
const QDate kLastDate(2099, 12, 31);
// Time values stand on one fixed day, so two equal times compare equal as QDateTimes in take().
const QDate kTimeDay(2000, 1, 1); // the day a time box's value stands on

// The small downward arrow of the calendar button.
QIcon arrowIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x40, 0x40));
    const QPointF arrow[] = {{4, 6}, {12, 6}, {8, 11}};
    p.drawPolygon(arrow, 3);
    return QIcon(pixmap);
}

// "9:30", "09:30:15", "下午 2:30", "PM 2:30"; an invalid time when the text is none.
QTime parseTime(const QString& text) {
    // Compiled once. Group 1 is the half-day marker, 2 the hour, 3 the minutes and 4 the optional
    // seconds. The match is case-insensitive, so "pm" matches, and the marker is uppercased before
    // comparing.
    static const QRegularExpression re(
        QStringLiteral("^(?:(上午|下午|AM|PM)\\s*)?(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    int hour = m.captured(2).toInt();
    const QString half = m.captured(1).toUpper();
    if (!half.isEmpty()) {
        // With a marker the hour must be 1 to 12.
        if (hour < 1 || hour > 12)
            return {};
        const bool afternoon = half == QStringLiteral("下午") || half == QStringLiteral("PM");
        // "PM 12:15" gives 12, "AM 12:15" gives 0, and "下午 2:30" gives 14.
        hour = hour % 12 + (afternoon ? 12 : 0);
    }
    const int second = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    return QTime(hour, m.captured(3).toInt(), second); // invalid beyond 23:59:59
}

QString notAValue(DateBox::Kind kind, const QString& text) {
    switch (kind) {
    case DateBox::Kind::Date:
        return QStringLiteral("“%1”不是有效的日期，请输入如 2026-11-01 或 20261101 的日期。").arg(text);
    case DateBox::Kind::DateTime:
        return QStringLiteral("“%1”不是有效的日期时间，请输入如 2026-11-01 09:30 的日期和时间。").arg(text);
    case DateBox::Kind::Time:
        break;
    }
    // The time case breaks out of the switch, so every path returns.
    return QStringLiteral("“%1”不是有效的时间，请输入如 09:30 或 下午 2:30 的时间。").arg(text);
}

} // namespace

// The words are kept as UTF-8, which DateRefused::text() decodes again.
DateRefused::DateRefused(const QString& text) : std::runtime_error(text.toStdString()) {}

DateBox::DateBox(QWidget* parent, Kind kind) : QLineEdit(parent), m_kind(kind) {
    m_button = addAction(arrowIcon(), QLineEdit::TrailingPosition);
    m_button->setObjectName(QStringLiteral("actCalendar"));
    m_button->setToolTip(QStringLiteral("日历"));
    connect(m_button, &QAction::triggered, this, &DateBox::showCalendar);
    connect(this, &QLineEdit::returnPressed, this, &DateBox::commit);
    // textEdited fires only for user edits, not for setText, so mending the text hides the refusal
    // at once.
    connect(this, &QLineEdit::textEdited, this, &DateBox::hideRefusal);
    updateButton();
}

DateBox::~DateBox() {
    // The balloon is a child of the window, not of the box, so it would outlive the box. When the
    // box is itself the window, Qt deletes the balloon as its child. The QPointer is null if the
    // window already deleted it.
    if (m_balloon && m_balloon->parent() != this)
        delete m_balloon.data();
}

void DateBox::setKind(Kind kind) {
    if (kind == m_kind)
        return;
    m_kind = kind;
    const QDateTime value = m_value;
    // Clearing m_value first makes setDateTime's take() see a change and signal. A date-time
    // 2026-11-01 09:30 turned into a time box becomes 2000-01-01 09:30 and shows "上午 9:30".
    m_value = {};
    setDateTime(kind == Kind::Time && value.isValid() ? QDateTime(kTimeDay, value.time()) : value);
    updateButton();
    updateGeometry();
}

QString DateBox::format(Kind kind, const QDateTime& value) {
    if (!value.isValid())
        return {};
    switch (kind) {
    case Kind::Date:
        return value.date().toString(QStringLiteral("yyyy-MM-dd"));
    case Kind::DateTime:
        return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Kind::Time:
        break;
    }
    const QTime t = value.time();
    // Hour 0 shows 12 上午, 12 shows 12 下午, and 13 shows 1 下午. Seconds are not shown.
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1 %2:%3")
        .arg(t.hour() < 12 ? QStringLiteral("上午") : QStringLiteral("下午"))
        .arg(hour12)
        .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

bool DateBox::parse(Kind kind, const QString& text, QDateTime* value, QString* refusal,
                    const QTime& keptTime) {
    const QString t = text.trimmed();
    *value = {};
    // A blank text is a valid empty value. The refusal is written only on failure.
    if (t.isEmpty())
        return true;
    if (kind == Kind::Time) {
        const QTime time = parseTime(t);
        if (!time.isValid()) {
            *refusal = notAValue(kind, t);
            return false;
        }
        *value = QDateTime(kTimeDay, time);
        return true;
    }
    // The shown form (also with '/' or '.'), or eight digits; a date-time box's time after a space.
    static const QRegularExpression re(QStringLiteral(
        "^(?:(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})|(\\d{4})(\\d{2})(\\d{2}))(?:[ T]+(.*))?$"));
    const QRegularExpressionMatch m = re.match(t);
    QDate date;
    // A month of 13 or a 31st of February leaves the date invalid, and so does text that does not
    // match.
    if (m.hasMatch())
        date = m.captured(1).isEmpty()
                   ? QDate(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt())
                   : QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    const QString rest = m.captured(8);
    // A date alone keeps the held time: a date-time box holding 09:30 given "2026-11-02" yields
    // 2026-11-02 09:30.
    QTime time = keptTime.isValid() ? keptTime : QTime(0, 0);
    if (!rest.isEmpty())
        time = kind == Kind::DateTime ? parseTime(rest) : QTime();
    if (!date.isValid() || !time.isValid()) {
        *refusal = notAValue(kind, t);
        return false;
    }
    // The range is checked after validity, so "18991231" gets the out-of-range words rather than
    // the malformed ones.
    if (date < kFirstDate || date > kLastDate) {
        *refusal = QStringLiteral("日期“%1”超出范围，须在 1900-01-01 至 2099-12-31 之间。").arg(t);
        return false;
    }
    *value = QDateTime(date, kind == Kind::Date ? QTime(0, 0) : time);
    return true;
}

QDateTime DateBox::shownValue(bool* ok) const {
    QDateTime value;
    QString refusal;
    *ok = parse(m_kind, text(), &value, &refusal, m_value.isValid() ? m_value.time() : QTime(0, 0));
    return value;
}

QDate DateBox::date() const {
    bool ok = false;
    const QDateTime value = shownValue(&ok);
    // A time box's date is always invalid.
    return ok && m_kind != Kind::Time ? value.date() : QDate();
}

QTime DateBox::time() const {
    bool ok = false;
    const QDateTime value = shownValue(&ok);
    return ok ? value.time() : QTime();
}

QDateTime DateBox::dateTime() const {
    bool ok = false;
    const QDateTime value = shownValue(&ok);
    return ok && m_kind != Kind::Time ? value : QDateTime();
}

bool DateBox::isNull() const {
    // Only the text decides this, so an unparsable text is not null.
    return text().trimmed().isEmpty();
}

QString DateBox::problem() const {
    QDateTime value;
    QString refusal;
    // The refusal stays empty for a good or blank text, since parse writes it only on failure.
    parse(m_kind, text(), &value, &refusal, m_value.isValid() ? m_value.time() : QTime(0, 0));
    return refusal;
}

void DateBox::setDate(const QDate& date) {
    setDateTime(date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime());
}

void DateBox::setTime(const QTime& time) {
    setDateTime(time.isValid() ? QDateTime(kTimeDay, time) : QDateTime());
}

void DateBox::setDateTime(const QDateTime& value) {
    QDateTime v = value.isValid() ? value : QDateTime();
    // A date box drops any time.
    if (v.isValid() && m_kind == Kind::Date)
        v.setTime(QTime(0, 0));
    if (v.isValid()) {
        const QTime t = v.time();
        // Milliseconds are dropped so the value matches its own reparsed text, which shows at most
        // seconds. Otherwise a later commit would see a change.
        v.setTime(QTime(t.hour(), t.minute(), t.second()));
    }
    hideRefusal();
    setText(format(m_kind, v));
    take(v, true);
}

void DateBox::clearValue() {
    setDateTime({});
}

void DateBox::take(const QDateTime& value, bool announce) {
    // Two invalid values count as equal, so emptying an empty box signals nothing.
    if (value.isValid() == m_value.isValid() && (!value.isValid() || value == m_value))
        return;
    m_value = value;
    if (announce)
        emit valueChanged();
}

bool DateBox::commit() {
    bool ok = false;
    const QDateTime value = shownValue(&ok);
    // On failure the text stays as typed and m_value keeps its old value.
    if (!ok) {
        const QString words = problem();
        showRefusal(words);
        emit refused(words);
        return false;
    }
    hideRefusal();
    const QString shown = format(m_kind, value);
    // "20261101" becomes "2026-11-01". Text already in form is left alone.
    if (text() != shown)
        setText(shown);
    take(value, true);
    return true;
}

QDate DateBox::acceptedDate() {
    if (!commit()) {
        // Focus returns to the box so the clerk can mend it before the caller's exception is
        // handled.
        setFocus(Qt::OtherFocusReason);
        throw DateRefused(problem());
    }
    return date();
}

QDateTime DateBox::acceptedDateTime() {
    // Called only to commit or throw; the value is read afterwards.
    acceptedDate();
    return dateTime();
}

QTime DateBox::acceptedTime() {
    acceptedDate();
    return time();
}

QString DateBox::shownRefusal() const {
    return m_balloon && m_balloon->isVisible() ? m_balloon->text() : QString();
}

QWidget* DateBox::refusalLabel() const {
    return m_balloon;
}

void DateBox::showRefusal(const QString& text) {
    m_refusal = text;
    // The text turns red even when the balloon is switched off.
    QPalette refusedText = palette();
    refusedText.setColor(QPalette::Text, QColor(0xc0, 0, 0));
    setPalette(refusedText);
    if (!m_showsRefusal)
        return;
    if (!m_balloon) {
        // Parented to the window so the balloon can stand outside the box's bounds.
        m_balloon = new QLabel(window());
        m_balloon->setObjectName(QStringLiteral("lblDateRefusal"));
        m_balloon->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_balloon->setFocusPolicy(Qt::NoFocus);
        m_balloon->setStyleSheet(QStringLiteral(
            "QLabel { background: #fff8dc; color: #c00000; border: 1px solid #c00000; padding: 3px 6px; }"));
        // The box moves with its panels, and a scrolled page moves it without a move of its own.
        for (QWidget* w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
            w->installEventFilter(this);
    }
    placeRefusal();
}

void DateBox::hideRefusal() {
    m_refusal.clear();
    if (m_balloon)
        m_balloon->hide();
    setToolTip(QString());
    // An empty palette resets the red text.
    setPalette(QPalette());
}

namespace {

// True when rect, in the window's own coordinates, lies over a shown control of the window other
// than those of the box itself (a control: a widget without shown widgets inside it).
bool coversControl(const QWidget& top, const QWidget& box, const QWidget* label, const QRect& rect) {
    // Only leaf widgets count, so panels and the window's background never block. The balloon, the
    // box and its own children, hidden widgets and other windows are skipped.
    for (const QWidget* w : top.findChildren<QWidget*>()) {
        if (w == label || w == &box || box.isAncestorOf(w) || !w->isVisible() || w->isWindow() ||
            w->window() != &top)
            continue;
        const QList<QWidget*> inside = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        const bool holdsShown = std::any_of(inside.begin(), inside.end(), [label](const QWidget* c) {
            return c != label && c->isVisible() && !c->isWindow();
        });
        if (holdsShown)
            continue;
        if (QRect(w->mapTo(&top, QPoint(0, 0)), w->size()).intersects(rect))
            return true;
    }
    return false;
}

} // namespace

// With no words, a hidden box, or a box that is its own window, the balloon hides and the words
// become the tool tip.
void DateBox::placeRefusal() {
    if (!m_balloon)
        return;
    QWidget* top = window();
    const bool shown = !m_refusal.isEmpty() && isVisible() && top != this;
    // Follows the box into another window.
    if (shown && m_balloon->parentWidget() != top)
        m_balloon->setParent(top);
    if (!shown) {
        m_balloon->hide();
        setToolTip(m_refusal);
        return;
    }
    m_balloon->setText(m_refusal);
    m_balloon->adjustSize();
    const QSize size = m_balloon->size();
    const QRect box(mapTo(top, QPoint(0, 0)), this->size());
    // Centres vertically: a box 24 high and a balloon 20 high give an offset of 2.
    const int besideTop = box.top() + (box.height() - size.height()) / 2;
    // Tried in order: below and left-aligned, right and centred, above and left-aligned, below and
    // right-aligned, above and right-aligned. The first place inside the window over no control
    // wins.
    const QRect places[] = {QRect(QPoint(box.left(), box.bottom() + 1), size),
                            QRect(QPoint(box.right() + 1, besideTop), size),
                            QRect(QPoint(box.left(), box.top() - size.height()), size),
                            QRect(QPoint(box.right() + 1 - size.width(), box.bottom() + 1), size),
                            QRect(QPoint(box.right() + 1 - size.width(), box.top() - size.height()), size)};
    for (const QRect& place : places) {
        if (!top->rect().contains(place) || coversControl(*top, *this, m_balloon, place))
            continue;
        m_balloon->move(place.topLeft());
        m_balloon->show();
        m_balloon->raise();
        setToolTip(QString());
        return;
    }
    // No free room beside the box: the words are its tool tip.
    m_balloon->hide();
    setToolTip(m_refusal);
}

QCalendarWidget* DateBox::calendar() {
    if (m_calendar)
        return m_calendar;
    // Made once, as a Qt::Popup child, so a click outside closes it.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("pnlCalendar"));
    m_popup->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(2, 2, 2, 2);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setDateRange(kFirstDate, kLastDate);
    m_calendar->setGridVisible(true);
    layout->addWidget(m_calendar);
    auto* buttons = new QHBoxLayout;
    auto* today = new QPushButton(QStringLiteral("今天"), m_popup);
    today->setObjectName(QStringLiteral("btnToday"));
    auto* clear = new QPushButton(QStringLiteral("清除"), m_popup);
    clear->setObjectName(QStringLiteral("btnClear"));
    buttons->addStretch(1);
    buttons->addWidget(today);
    buttons->addWidget(clear);
    layout->addLayout(buttons);
    // A single click and Enter or a double click both pick.
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateBox::pick);
    connect(m_calendar, &QCalendarWidget::activated, this, &DateBox::pick);
    connect(today, &QPushButton::clicked, this, [this] { pick(Today()); });
    connect(clear, &QPushButton::clicked, this, [this] {
        m_popup->hide();
        clearValue();
    });
    return m_calendar;
}

void DateBox::showCalendar() {
    // Time boxes have no calendar.
    if (isReadOnly() || !isEnabled() || m_kind == Kind::Time)
        return;
    QCalendarWidget* cal = calendar();
    // date() reads the text, so an unparsable text opens on today.
    QDate shown = date();
    if (!shown.isValid())
        shown = Today();
    cal->setSelectedDate(shown);
    cal->setCurrentPage(shown.year(), shown.month());
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    // PopupFocusReason makes focusOutEvent skip the commit while the calendar is open.
    cal->setFocus(Qt::PopupFocusReason);
}

bool DateBox::calendarShown() const {
    return m_popup && m_popup->isVisible();
}

void DateBox::pick(const QDate& date) {
    if (m_popup)
        m_popup->hide();
    bool ok = false;
    const QDateTime held = shownValue(&ok);
    // A date-time box keeps a parsable text's time: "2026-11-01 09:30" picking the 5th gives
    // "2026-11-05 09:30:00". A blank or bad text, or another kind, gives midnight.
    const QTime time = m_kind == Kind::DateTime && ok && held.isValid() ? held.time() : QTime(0, 0);
    setDateTime(QDateTime(date, time));
    setFocus(Qt::PopupFocusReason);
}

void DateBox::SetTodaySource(TodaySource source) {
    todaySource() = source;
}

QDate DateBox::Today() {
    const TodaySource source = todaySource();
    const QDate today = source ? source() : QDate();
    // The clock also serves when the source returns an invalid date.
    return today.isValid() ? today : QDate::currentDate();
}

QSize DateBox::sizeHint() const {
    QSize hint = QLineEdit::sizeHint();
    // Sized on a formatted sample value, so the width follows the kind's form.
    const QString widest = format(m_kind, QDateTime(QDate(2028, 12, 28), QTime(20, 58, 58)));
    // The text and the calendar button beside it.
    const int button = m_kind == Kind::Time ? 0 : 24;
    hint.setWidth(WidthShowingText(*this, widest, 4) + button);
    return hint;
}

QSize DateBox::minimumSizeHint() const {
    QSize hint = QLineEdit::minimumSizeHint();
    // The minimum width equals the preferred one, so layouts cannot cut the text.
    hint.setWidth(sizeHint().width());
    return hint;
}

namespace {

bool emptiesBox(const QKeyEvent& event) {
    // The modifiers must be Ctrl exactly.
    return event.modifiers() == Qt::ControlModifier &&
           (event.key() == Qt::Key_Delete || event.key() == Qt::Key_Backspace);
}

bool opensCalendar(const QKeyEvent& event) {
    return (event.key() == Qt::Key_Down && event.modifiers() == Qt::AltModifier) ||
           (event.key() == Qt::Key_F4 && event.modifiers() == Qt::NoModifier);
}

} // namespace

bool DateBox::event(QEvent* event) {
    // The box's own keys come before any shortcut of its window (F4 is many a list's 修改).
    if (event->type() == QEvent::ShortcutOverride) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Accepting ShortcutOverride sends the key to keyPressEvent instead of a window shortcut,
        // but only when the key acts here.
        if ((opensCalendar(key) && m_kind != Kind::Time) || (emptiesBox(key) && !isReadOnly())) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    // On a read-only box the emptying keys fall through to QLineEdit.
    if (!isReadOnly() && emptiesBox(*event)) {
        clearValue();
        return;
    }
    if (opensCalendar(*event) && m_kind != Kind::Time) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Another window taking the activation or the calendar opening leaves the text to come back to.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || calendarShown())
        return;
    // A bad text is refused and shown; the focus still leaves.
    commit();
}

void DateBox::hideEvent(QHideEvent* event) {
    QLineEdit::hideEvent(event);
    // The balloon is a child of the window, so it does not hide with the box.
    if (m_balloon)
        m_balloon->hide();
}

void DateBox::showEvent(QShowEvent* event) {
    QLineEdit::showEvent(event);
    // Shows the balloon again if a refusal still stands.
    placeRefusal();
}

void DateBox::moveEvent(QMoveEvent* event) {
    QLineEdit::moveEvent(event);
    placeRefusal();
}

void DateBox::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    placeRefusal();
}

bool DateBox::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The ancestors' moves and resizes shift the box without a move event of its own.
    if (!m_refusal.isEmpty() &&
        (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide))
        placeRefusal();
    // The base filter's result is returned, so the event goes on to its target.
    return QLineEdit::eventFilter(watched, event);
}

void DateBox::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // The calendar button follows the read-only and enabled state.
    if (event->type() == QEvent::ReadOnlyChange || event->type() == QEvent::EnabledChange)
        updateButton();
}

void DateBox::updateButton() {
    if (m_button)
        m_button->setVisible(m_kind != Kind::Time);
    if (m_button)
        m_button->setEnabled(!isReadOnly() && isEnabled());
}

} // namespace dbctrls

#include "moc_DateBox.cpp"
