#pragma once

// The arithmetic of a stock bill's line when the user changes one of its figures. Quantity is the
// line's quantity column, Amount its amount before tax and TaxAmount its amount with tax (the RK,
// CK or Amount columns of its type). Nothing is rounded: the grids only show the figures rounded.
struct TStockLineFigures {
    double Quantity = 0;
    double NoTaxPrice = 0;
    double TaxPrice = 0;
    double Amount = 0;
    double TaxAmount = 0;
    double Tax = 0; // rate in percent
    double TaxSum = 0;
};

enum class StockLineField { Quantity, NoTaxPrice, TaxPrice, Amount, TaxAmount, Tax, TaxSum };

// Other stock-in and stock-out, transfers and counts: the price with tax follows the price, the
// amount with tax the amount. Changes of the tax figures are not theirs and change nothing.
void RecalcWithoutTax(TStockLineFigures& line, StockLineField changed);
// Opening stock and price adjustments: R = 1 + Tax / 100.
void RecalcWithTax(TStockLineFigures& line, StockLineField changed);
