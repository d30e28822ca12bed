#pragma once

#include <QString>

// What a VIP card was sold for, as SQL over a card row of the given alias. A top-up raises the card's
// 办卡金额 (TotalSum) by the amount credited and its 实收金额 (CardSum) by the amount paid, so the sale
// itself is those columns less the card's top-ups; reports that list card sales next to top-ups use
// these, so that a topped-up card's money is not counted twice.
QString CardSaleTotalSql(const QString& card); // 办卡金额 of the sale
QString CardSalePaidSql(const QString& card);  // 实收金额 of the sale
