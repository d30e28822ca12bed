#pragma once

#include <QLineEdit>

// The search box of list windows: a grey prompt while it is empty and without the focus, typed
// letters in upper case, and Enter to run the query (returnPressed). The prompt is never the
// box's text, so SearchText() is what the user typed; the box asks for the width of its prompt.
class TSearchEdit : public QLineEdit {
    Q_OBJECT
public:
    // The prompt's colour, RGB 180, 180, 180.
    static const QColor PromptColor;

    explicit TSearchEdit(QWidget* parent = nullptr);

    QString Prompt() const { return prompt_; }
    void SetPrompt(const QString& prompt);
    // Whether the prompt is shown now.
    bool PromptShown() const { return !placeholderText().isEmpty(); }
    // The typed text, trimmed.
    QString SearchText() const { return text().trimmed(); }
    // Sets the text upper-cased, as if typed.
    void SetSearchText(const QString& text);

    // Wide enough for the prompt: a prompt is never cut.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void UpperCase();
    // The box's width that shows the whole prompt.
    int PromptWidth() const;

    QString prompt_;
};
