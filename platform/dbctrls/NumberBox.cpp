#include "NumberBox.h"

#include "RefuseTyping.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace dbctrls {

NumberBox::NumberBox(QWidget* parent) : QDoubleSpinBox(parent) {
    // Digits and point as the parser reads them, whatever the desktop's language; thousands
    // separated where the box shows them (money: "1,334.33", as every list shows it), which the C
    // locale on its own leaves out.
    QLocale digits = QLocale::c();
    digits.setNumberOptions(QLocale::DefaultNumberOptions);
    setLocale(digits);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setDecimals(2);
    m_before = value();
    connect(lineEdit(), &QLineEdit::textEdited, this, &NumberBox::typed);
    // A value set by the program while the clerk is not typing here is the one to go back to.
    connect(this, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!hasFocus())
            m_before = v;
    });
}

db::NumberRule NumberBox::rule() const {
    return {minimum(), maximum(), decimals()};
}

QString NumberBox::refusal() const {
    return db::NumberRefusal(lineEdit()->text(), rule());
}

QValidator::State NumberBox::validate(QString& text, int& pos) const {
    Q_UNUSED(pos);
    // Every keystroke stays; only a text the box holds is a value.
    return db::NumberRefusal(text, rule()).isEmpty() ? QValidator::Acceptable : QValidator::Intermediate;
}

double NumberBox::valueFromText(const QString& text) const {
    double v = value();
    db::NumberRefusal(text, rule(), &v);
    return v;
}

void NumberBox::fixup(QString& text) const {
    Q_UNUSED(text); // a refused text stays as it was typed
}

void NumberBox::typed() {
    if (refusal().isEmpty() || value() == m_before)
        return;
    // A keystroke that makes the text one the box cannot hold takes back what the typing before it
    // set ("-12" of "-12.5"), the text staying as typed.
    const QString text = lineEdit()->text();
    const int cursor = lineEdit()->cursorPosition();
    setValue(m_before);
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(cursor);
}

void NumberBox::refuse(const QString& words) {
    RefuseTyping(this, lineEdit(), words);
}

void NumberBox::focusInEvent(QFocusEvent* event) {
    QDoubleSpinBox::focusInEvent(event);
    if (refusal().isEmpty())
        m_before = value();
}

void NumberBox::focusOutEvent(QFocusEvent* event) {
    const QString words = refusal();
    if (words.isEmpty()) {
        QDoubleSpinBox::focusOutEvent(event); // shows the value in the box's own form
        m_before = value();
        return;
    }
    // The spin box's own handling would put the last value's text back: the typing stays instead.
    QCoreApplication::sendEvent(lineEdit(), event);
    QWidget::focusOutEvent(event);
    if (LeavesBox(event->reason()))
        refuse(words);
}

void NumberBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QString words = refusal();
        if (!words.isEmpty()) {
            // Taken here, so that the dialog's default button does not act on the old value.
            event->accept();
            refuse(words);
            return;
        }
        QDoubleSpinBox::keyPressEvent(event);
        m_before = value();
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

} // namespace dbctrls

#include "moc_NumberBox.cpp"
