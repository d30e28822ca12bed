#pragma once

#include "TdmlVipCardSettleBill_D.h"

#include <QDateTime>
#include <QStringList>
#include <memory>

namespace db {
class ClientDataSet;
}
namespace report {
class DataSource;
}

// What the settle bills' receipts print besides their header: the block of lines, two rows per line,
// that the receipt templates show in one column ("Cross1"/"CROSS1"; the item card's balances in
// "CROSS2"). Amounts are written with two decimals.

// Walk-in receipt: per service line its name, then "    ￥price     ￥paid"; per goods line its name,
// then "    ￥price ×quantity = ￥paid". Card receipts: "        name" (trimmed), then
// "    ￥price   1   ￥paid"; goods as the walk-in's without the ×. Services first, then goods.
enum class TReceiptStyle { WalkIn, Card };
QStringList ReceiptLineRows(const db::ClientDataSet& services, const db::ClientDataSet& goods,
                            TReceiptStyle style);
// The item card's balances: "   name" (trimmed), then the used and the remaining uses.
QStringList CardItemBalanceRows(const QVector<TCardItemBalance>& items);
// The rows as a data set of one field, "Cell", for a template's column of lines.
std::shared_ptr<const report::DataSource> ReceiptRowSource(const QStringList& rows);
// A date as the receipts write it: date and time, the date alone at midnight.
QString ReceiptDateText(const QDateTime& when);
