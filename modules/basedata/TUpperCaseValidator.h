#pragma once

#include <QValidator>

// Turns what is typed into an edit box into upper case (codes, spell codes).
class TUpperCaseValidator : public QValidator {
    Q_OBJECT
public:
    explicit TUpperCaseValidator(QObject* parent = nullptr) : QValidator(parent) {}
    State validate(QString& input, int& position) const override;
};
