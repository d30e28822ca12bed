#pragma once

#include <QString>

// What a rule of the data layer answers the window that asked it: nothing (go on), a refusal the
// user reads as information or as a warning, or a yes/no question. The window shows a refusal; for
// a question it asks and, on Yes, calls the rule again with the answer. Headless tests read it.
struct TRuleOutcome {
    enum class Kind { None, Information, Warning, Question };

    Kind kind = Kind::None;
    QString text;

    // An empty text makes none: a rule that returns its refusal as a text, empty when it passes,
    // becomes an outcome as it stands.
    static TRuleOutcome Refusal(const QString& text) { return of(Kind::Information, text); }
    static TRuleOutcome Warning(const QString& text) { return of(Kind::Warning, text); }
    static TRuleOutcome Question(const QString& text) { return of(Kind::Question, text); }

    bool isNone() const { return kind == Kind::None; }
    bool isQuestion() const { return kind == Kind::Question; }
    bool operator==(const TRuleOutcome&) const = default;

private:
    static TRuleOutcome of(Kind kind, const QString& text) {
        return text.isEmpty() ? TRuleOutcome() : TRuleOutcome{kind, text};
    }
};
