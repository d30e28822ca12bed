/*
 * Shows a grey prompt only while the box lacks the focus, turns typed letters to upper case as
 * they are typed, and widens its size hints to fit the prompt. The prompt is kept in prompt_ and
 * copied into the placeholder by SetPrompt and focusOutEvent; focusInEvent clears the placeholder.
 * So PromptShown follows the focus, and the text never holds the prompt.
 */
#include "TSearchEdit.h"

#include "TextWidth.h"

#include <QFocusEvent>
#include <QPalette>

const QColor TSearchEdit::PromptColor = QColor(180, 180, 180);

TSearchEdit::TSearchEdit(QWidget* parent) : QLineEdit(parent) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::PlaceholderText, PromptColor);
    palette.setColor(QPalette::Text, Qt::black);
    setPalette(palette);
    setClearButtonEnabled(false);
    // textEdited fires only for the user's edits, not for setText, so the setText inside UpperCase
    // does not trigger it again.
    connect(this, &QLineEdit::textEdited, this, &TSearchEdit::UpperCase);
}

void TSearchEdit::SetPrompt(const QString& prompt) {
    prompt_ = prompt;
    // With the focus in the box the placeholder stays empty; focusOutEvent brings the new prompt
    // in later. updateGeometry makes layouts ask for the new size hints.
    setPlaceholderText(hasFocus() ? QString() : prompt_);
    updateGeometry();
}

int TSearchEdit::PromptWidth() const {
    // A little air after the prompt's last character.
    return dbctrls::WidthShowingText(*this, prompt_, 4);
}

QSize TSearchEdit::sizeHint() const {
    QSize size = QLineEdit::sizeHint();
    size.setWidth(qMax(size.width(), PromptWidth()));
    return size;
}

QSize TSearchEdit::minimumSizeHint() const {
    QSize size = QLineEdit::minimumSizeHint();
    size.setWidth(qMax(size.width(), PromptWidth()));
    return size;
}

void TSearchEdit::SetSearchText(const QString& text) {
    setText(text.toUpper());
}

void TSearchEdit::UpperCase() {
    const QString typed = text();
    const QString upper = typed.toUpper();
    if (upper == typed)
        return;
    // Upper case can be longer than the typed text (ß → SS): keep the cursor behind what was typed.
    const int fromEnd = int(typed.size()) - cursorPosition();
    setText(upper);
    setCursorPosition(qMax(0, int(upper.size()) - fromEnd));
}

void TSearchEdit::focusInEvent(QFocusEvent* event) {
    setPlaceholderText(QString());
    QLineEdit::focusInEvent(event);
}

void TSearchEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    setPlaceholderText(prompt_);
}

#include "moc_TSearchEdit.cpp"
