/*
 * Recomputes a stock line's figures after the user edits one of them. The changed field picks a
 * case, the other figures are derived from it, and hold rounds what was derived. RecalcWithoutTax
 * makes the with-tax figures copies of the plain ones, RecalcWithTax links them through r = 1 +
 * Tax / 100, and RecalcByDiscount reprices the whole line from a reference price.
 */
#include "StockLineArithmetic.h"

#include "NumberText.h"

namespace {

// Yields 0 for a zero divisor, so a line with no quantity gets price 0 instead of an infinite or
// NaN price.
double ratio(double a, double b) {
    return b != 0 ? a / b : 0;
}

// The line's figures held as its fields hold them; the tax sum is what the two amounts so held differ by.
void hold(TStockLineFigures& l, bool taxSumFollows = true) {
    l.NoTaxPrice = db::RoundDecimals(l.NoTaxPrice, db::kPriceDecimals);
    l.TaxPrice = db::RoundDecimals(l.TaxPrice, db::kPriceDecimals);
    l.Amount = db::RoundCents(l.Amount);
    l.TaxAmount = db::RoundCents(l.TaxAmount);
    // Passing false keeps the existing TaxSum and only rounds it to the cent, instead of
    // recomputing it.
    l.TaxSum = db::RoundCents(taxSumFollows ? l.TaxAmount - l.Amount : l.TaxSum);
}

} // namespace

void RecalcWithoutTax(TStockLineFigures& l, StockLineField changed) {
    switch (changed) {
    case StockLineField::Quantity:
        l.Amount = l.Quantity * l.NoTaxPrice;
        l.TaxAmount = l.Amount;
        break;
    case StockLineField::NoTaxPrice:
        l.Amount = l.Quantity * l.NoTaxPrice;
        l.TaxPrice = l.NoTaxPrice;
        l.TaxAmount = l.Amount;
        break;
    case StockLineField::Amount:
        l.NoTaxPrice = ratio(l.Amount, l.Quantity);
        l.TaxAmount = l.Amount;
        l.TaxPrice = l.NoTaxPrice;
        break;
    // Edits of TaxPrice, TaxAmount, Tax or TaxSum land here and return before hold, so nothing is
    // changed or rounded.
    default:
        return;
    }
    hold(l, false);
}

void RecalcWithTax(TStockLineFigures& l, StockLineField changed, bool taxRateOnPrice) {
    // Example: Tax 13 gives r = 1.13; an edit of NoTaxPrice to 10 with Quantity 2 gives Amount 20,
    // TaxPrice 11.3, TaxAmount 22.6 and, after hold, TaxSum 2.6.
    const double r = 1 + l.Tax / 100;
    switch (changed) {
    case StockLineField::Quantity:
        l.Amount = l.Quantity * l.NoTaxPrice;
        l.TaxAmount = l.Quantity * l.TaxPrice;
        break;
    case StockLineField::NoTaxPrice:
        l.Amount = l.Quantity * l.NoTaxPrice;
        l.TaxPrice = r * l.NoTaxPrice;
        l.TaxAmount = l.Quantity * l.TaxPrice;
        break;
    case StockLineField::TaxPrice:
        l.TaxAmount = l.Quantity * l.TaxPrice;
        l.NoTaxPrice = ratio(l.TaxPrice, r);
        l.Amount = l.Quantity * l.NoTaxPrice;
        break;
    case StockLineField::Amount:
        l.NoTaxPrice = ratio(l.Amount, l.Quantity);
        l.TaxAmount = r * l.Amount;
        l.TaxPrice = ratio(l.TaxAmount, l.Quantity);
        break;
    case StockLineField::TaxAmount:
        l.TaxPrice = ratio(l.TaxAmount, l.Quantity);
        l.Amount = ratio(l.TaxAmount, r);
        l.NoTaxPrice = ratio(l.Amount, l.Quantity);
        break;
    case StockLineField::Tax:
        l.TaxPrice = r * l.NoTaxPrice;
        l.TaxAmount = taxRateOnPrice ? l.Quantity * l.TaxPrice : r * l.Amount;
        break;
    case StockLineField::TaxSum:
        l.TaxAmount = l.Amount + l.TaxSum;
        l.TaxPrice = ratio(l.TaxAmount, l.Quantity);
        // The rate is derived from the typed tax sum over Amount; with Amount 0, ratio makes the
        // rate 0.
        l.Tax = ratio(l.TaxSum, l.Amount) * 100;
        hold(l, false); // the tax sum is the figure typed
        return;
    }
    hold(l);
}

void RecalcByDiscount(TStockLineFigures& l, double referencePrice, double agio) {
    // An agio of 0 returns before any field is touched.
    if (agio == 0)
        return;
    const double r = 1 + l.Tax / 100;
    // Example: reference price 50 and agio 0.9 give NoTaxPrice 45, and Quantity 3 then gives
    // Amount 135.
    l.NoTaxPrice = referencePrice * agio;
    l.Amount = l.Quantity * l.NoTaxPrice;
    l.TaxPrice = r * l.NoTaxPrice;
    l.TaxAmount = l.Quantity * l.TaxPrice;
    hold(l);
}
