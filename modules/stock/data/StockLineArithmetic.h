#pragma once

// The arithmetic of a stock bill's line when the user changes one of its figures. Quantity is the
// line's quantity column, Amount its amount before tax and TaxAmount its amount with tax (the RK,
// CK or Amount columns of its type). What a change derives is held as the fields hold it: amounts
// and the tax sum to the cent (the tax sum the difference of the two amounts so held), prices to four
// decimals; the figure typed stays as typed.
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
// Opening stock, price adjustments, purchases and sales: R = 1 + Tax / 100. A changed tax rate
// prices the amount with tax from the amount (R × A), or, on purchase receipts (taxRateOnPrice),
// from the price: TaxPrice := R × NoTaxPrice, AT := Q × TaxPrice.
void RecalcWithTax(TStockLineFigures& line, StockLineField changed, bool taxRateOnPrice = false);
// A sales line's discount factor (Agio) prices it from its reference price; 0 changes nothing.
void RecalcByDiscount(TStockLineFigures& line, double referencePrice, double agio);
