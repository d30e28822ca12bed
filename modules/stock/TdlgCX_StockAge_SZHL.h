#pragma once

#include "StockAgeReport.h"
#include "TfrmBaseDialog2.h"

#include <array>

namespace dbctrls {
class NumberBox;
}
class QLineEdit;

// "设置货龄": the company's five stock age brackets, each a day limit and a name. OK checks them
// (the dialog stays open with the typed values while a rule fails) and saves them.
class TdlgCX_StockAge_SZHL : public TfrmBaseDialog2 {
    Q_OBJECT
public:
    explicit TdlgCX_StockAge_SZHL(QWidget* owner = nullptr);

    // Loads the company's brackets into the fields.
    void FormCreate();
    // The brackets as typed.
    StockAgeSettings Typed() const;
    void btnOKClick();

    std::array<dbctrls::NumberBox*, 5> edtHLQ{};
    std::array<QLineEdit*, 5> edtHLQMC{};
};
