/*
 * Builds SQL that subtracts a card's summed top-ups from one stored amount, each side read as 0
 * when null. For example, TotalSum 500 with top-ups of 200 and 100 gives 200.
 */
#include "CardSaleAmounts.h"

namespace {

QString lessTopUps(const QString& card, const char* cardColumn, const char* topUpColumn) {
    return QStringLiteral(
               R"((COALESCE(%1.%2, 0) - COALESCE((SELECT SUM(TU.%3) FROM FillCard TU WHERE TU.CompID = %1.CompID AND TU.CardID = %1.CardID), 0)))")
        .arg(card, QLatin1String(cardColumn), QLatin1String(topUpColumn));
}

} // namespace

QString CardSaleTotalSql(const QString& card) {
    return lessTopUps(card, "TotalSum", "FillSum");
}

QString CardSalePaidSql(const QString& card) {
    return lessTopUps(card, "CardSum", "PaySum");
}
