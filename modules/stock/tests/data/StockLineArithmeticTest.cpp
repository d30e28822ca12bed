/*
 * Checks the line arithmetic and the table of bill kinds. The first test walks a table of cases:
 * each copies a line's figures, marks the one figure the user typed, runs the with-tax or
 * without-tax recalculation by the case's flag, and compares all seven figures with what the case
 * expects. The second checks that the kind table holds fourteen kinds, that seven named types map
 * to their number prefix, stock columns, tax flag and over-stock check, and that a name outside
 * the table finds nothing.
 */
#include "StockLineArithmetic.h"

#include "StockBillKinds.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using F = StockLineField;

// One row of the arithmetic table: withTax picks RecalcWithTax over RecalcWithoutTax, changed
// names the figure just typed, and after holds every figure the recalculation must leave,
// including those it must not touch.
struct Case {
    const char* name;
    bool withTax;
    TStockLineFigures before;
    F changed;
    TStockLineFigures after;
};

// Compares all seven figures within 1e-9, so a case must spell out each one; a field the
// recalculation wrongly moves fails even if the case is about another figure.
void expectFigures(const TStockLineFigures& a, const TStockLineFigures& e) {
    EXPECT_NEAR(a.Quantity, e.Quantity, 1e-9);
    EXPECT_NEAR(a.NoTaxPrice, e.NoTaxPrice, 1e-9);
    EXPECT_NEAR(a.TaxPrice, e.TaxPrice, 1e-9);
    EXPECT_NEAR(a.Amount, e.Amount, 1e-9);
    EXPECT_NEAR(a.TaxAmount, e.TaxAmount, 1e-9);
    EXPECT_NEAR(a.Tax, e.Tax, 1e-9);
    EXPECT_NEAR(a.TaxSum, e.TaxSum, 1e-9);
}

// Worked case "with tax: rate 13": rate 13 on 10 at 5 gives a price with tax of 5 × 1.13 = 5.65,
// an amount with tax of 50 × 1.13 = 56.5, and a tax of 6.5. In the half-cent case, 3 × 33.335 =
// 100.005 rounds to 100.01, and 33.335 × 1.13 = 37.66855 rounds to 37.6686 at four decimals.
TEST(StockLineArithmetic, EachChangedFigureMovesTheOthersAsItsTableSays) {
    // Figures: quantity, price, price with tax, amount, amount with tax, rate, tax.
    const std::vector<Case> cases = {
        {"without tax: quantity", false, {4, 2.5, 2.5, 0, 0, 0, 0}, F::Quantity, {4, 2.5, 2.5, 10, 10, 0, 0}},
        {"without tax: price", false, {4, 0, 0, 0, 0, 0, 0}, F::NoTaxPrice, {4, 0, 0, 0, 0, 0, 0}},
        {"without tax: price 3", false, {4, 3, 1, 0, 0, 0, 0}, F::NoTaxPrice, {4, 3, 3, 12, 12, 0, 0}},
        {"without tax: amount", false, {4, 0, 0, 10, 0, 0, 0}, F::Amount, {4, 2.5, 2.5, 10, 10, 0, 0}},
        {"without tax: amount on no quantity",
         false,
         {0, 7, 7, 5, 0, 0, 0},
         F::Amount,
         {0, 0, 0, 5, 5, 0, 0}},
        {"without tax: the rate is not its figure",
         false,
         {1, 2, 2, 2, 2, 13, 0},
         F::Tax,
         {1, 2, 2, 2, 2, 13, 0}},
        {"with tax: quantity", true, {10, 5, 5, 0, 0, 0, 0}, F::Quantity, {10, 5, 5, 50, 50, 0, 0}},
        {"with tax: rate 13", true, {10, 5, 5, 50, 50, 13, 0}, F::Tax, {10, 5, 5.65, 50, 56.5, 13, 6.5}},
        {"with tax: amount with tax 113",
         true,
         {10, 5, 5.65, 50, 113, 13, 6.5},
         F::TaxAmount,
         {10, 10, 11.3, 100, 113, 13, 13}},
        {"with tax: price", true, {10, 4, 0, 0, 0, 10, 0}, F::NoTaxPrice, {10, 4, 4.4, 40, 44, 10, 4}},
        {"with tax: price with tax",
         true,
         {10, 0, 5.5, 0, 0, 10, 0},
         F::TaxPrice,
         {10, 5, 5.5, 50, 55, 10, 5}},
        {"with tax: amount", true, {10, 0, 0, 40, 0, 10, 0}, F::Amount, {10, 4, 4.4, 40, 44, 10, 4}},
        {"with tax: amount on no quantity",
         true,
         {0, 3, 3, 40, 0, 10, 0},
         F::Amount,
         {0, 0, 0, 40, 44, 10, 4}},
        {"with tax: tax sum 10",
         true,
         {2, 50, 50, 100, 100, 0, 10},
         F::TaxSum,
         {2, 50, 55, 100, 110, 10, 10}},
        {"with tax: tax sum on no amount", true, {0, 0, 0, 0, 0, 5, 0}, F::TaxSum, {0, 0, 0, 0, 0, 0, 0}},
        // Amounts derived are held to the cent, half away from zero, prices to four decimals.
        {"without tax: an amount over three",
         false,
         {3, 5, 5, 100, 0, 0, 0},
         F::Amount,
         {3, 33.3333, 33.3333, 100, 100, 0, 0}},
        {"without tax: a half cent",
         false,
         {3, 33.335, 0, 0, 0, 0, 0},
         F::NoTaxPrice,
         {3, 33.335, 33.335, 100.01, 100.01, 0, 0}},
        {"with tax: half cents",
         true,
         {3, 33.335, 0, 0, 0, 13, 0},
         F::NoTaxPrice,
         {3, 33.335, 37.6686, 100.01, 113.01, 13, 13}},
        {"with tax: a third of a tax sum",
         true,
         {3, 0, 0, 100, 0, 10, 0},
         F::Amount,
         {3, 33.3333, 36.6667, 100, 110, 10, 10}},
    };
    // SCOPED_TRACE tags every failure with the case's name, since all cases run in one test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy, so the case's before figures stay as written.
        TStockLineFigures f = c.before;
        // Without tax, a changed rate leaves every figure as it was, as the case "the rate is not
        // its figure" expects.
        if (c.withTax)
            RecalcWithTax(f, c.changed);
        else
            RecalcWithoutTax(f, c.changed);
        expectFigures(f, c.after);
    }
}

// Only seven of the fourteen kinds are checked field by field; the count assertion covers the
// table's size.
TEST(StockBillKinds, TheFourteenTypesWithTheirPrefixesColumnsAndChecks) {
    ASSERT_EQ(StockBillKinds().size(), 14);
    struct Expect {
        const char* type;
        const char* prefix;
        StockColumns columns;
        bool withTax;
        OverStockForm check;
    };
    for (const Expect& e : std::vector<Expect>{
             {"期初库存", "QC-", StockColumns::In, true, OverStockForm::None},
             {"其它出库", "OU-", StockColumns::Out, false, OverStockForm::Summed},
             {"调拨出库", "DB-", StockColumns::Out, false, OverStockForm::Summed},
             {"调拨入库", "DR-", StockColumns::In, false, OverStockForm::None},
             {"库存调价", "TJ-", StockColumns::Amount, true, OverStockForm::LineByLine},
             {"库存盘点", "PD-", StockColumns::Amount, false, OverStockForm::LineByLine},
             {"积分兑换", "XC-", StockColumns::Out, false, OverStockForm::None},
         }) {
        SCOPED_TRACE(e.type);
        // Lookup is by the type's UTF-8 name; ASSERT_NE ends this case before k is dereferenced
        // when the name is not found.
        const TStockBillKind* k = FindStockBillKind(QString::fromUtf8(e.type));
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->Prefix, QString::fromUtf8(e.prefix));
        EXPECT_EQ(k->Columns, e.columns);
        EXPECT_EQ(k->WithTax, e.withTax);
        EXPECT_EQ(k->Check, e.check);
    }
    // "入库" occurs inside several type names, such as "其它入库", yet is not found as a type of its
    // own.
    EXPECT_EQ(FindStockBillKind("入库"), nullptr);
}

} // namespace
