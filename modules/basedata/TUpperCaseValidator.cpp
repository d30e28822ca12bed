/*
 * Upper-cases the text in place on every check and never rejects it.
 */
#include "TUpperCaseValidator.h"

QValidator::State TUpperCaseValidator::validate(QString& input, int&) const {
    input = input.toUpper();
    return Acceptable;
}

#include "moc_TUpperCaseValidator.cpp"
