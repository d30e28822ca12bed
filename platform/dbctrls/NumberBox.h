#pragma once

#include "NumberText.h"

#include <QDoubleSpinBox>

namespace dbctrls {

// The one box for a number that is not bound to a field: money, quantities, points, days. It reads
// what is typed as a clerk writes it (db::ReadClerkNumber: "12,345.60", "1 200", "１２", "-3") and keeps
// every keystroke; a text it cannot hold (no number, a fraction with decimals() 0, a minus with a
// minimum of zero or more, more decimals than decimals(), beyond the range) is refused in words
// (db::NumberRefusal) when the box is left or Enter is pressed, stays in the box to be mended, and
// the value goes back to what it was before the typing. A text it holds sets the value as it is
// typed, as a spin box does. With setGroupSeparatorShown(true) it shows its value with thousands
// separated, money as db::kMoneyFormat shows it ("1,334.33").
class NumberBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    // Two decimals, zero to the spin box's maximum, no buttons.
    explicit NumberBox(QWidget* parent = nullptr);

    // The words refusing the present text; empty when the box holds it.
    QString refusal() const;
    // The value as a whole number (for boxes of decimals() 0).
    int wholeValue() const { return qRound(value()); }

    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;
    void fixup(QString& text) const override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    db::NumberRule rule() const;
    void typed();
    void refuse(const QString& words);

    double m_before = 0; // the value before the present typing
};

} // namespace dbctrls
