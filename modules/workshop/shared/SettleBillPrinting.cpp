/*
 * Builds the text rows for a settle bill's receipt and wraps them for a report template.
 * ReceiptLineRows and CardItemBalanceRows turn data-set rows or balance items into pairs of
 * strings: a name row, then an amounts row. ReceiptRowSource turns any such list into a one-column
 * table. The anonymous helpers read a field by name and tolerate a missing field or a closed data
 * set, so a receipt prints with blanks or zeros instead of failing. ReceiptDateText formats the
 * bill's date on its own.
 */
#include "SettleBillPrinting.h"

#include "ClientDataSet.h"
#include "TableDataSource.h"
#include "VoucherUtils.h"

namespace {

// A field that is absent from the data set reads as 0.0, so its amount prints as zero instead of
// failing.
double amount(const db::ClientDataSet& ds, int row, const char* field) {
    const int index = ds.fieldIndex(QString::fromLatin1(field));
    return index < 0 ? 0.0 : ds.valueAt(row, index).toDouble();
}

// A missing field gives an empty string, so the name row is still emitted and the row pairing
// stays intact.
QString text(const db::ClientDataSet& ds, int row, const char* field) {
    const int index = ds.fieldIndex(QString::fromLatin1(field));
    return index < 0 ? QString() : ds.valueAt(row, index).toString();
}

// A closed data set counts as empty, so the loops over it run zero times.
int rows(const db::ClientDataSet& ds) {
    return ds.active() ? ds.recordCount() : 0;
}

} // namespace

QStringList ReceiptLineRows(const db::ClientDataSet& services, const db::ClientDataSet& goods,
                            TReceiptStyle style) {
    const bool card = style == TReceiptStyle::Card;
    QStringList out;
    for (int r = 0; r < rows(services); ++r) {
        const QString name = text(services, r, "ServiceName");
        const QString price = MoneyText(amount(services, r, "Price"));
        const QString paid = MoneyText(amount(services, r, "iPaidMoney"));
        if (card) {
            out << QStringLiteral("        ") + name.trimmed()
                << QStringLiteral("    ￥%1   1   ￥%2").arg(price, paid);
        } else {
            out << name << QStringLiteral("    ￥%1     ￥%2").arg(price, paid);
        }
    }
    for (int r = 0; r < rows(goods); ++r) {
        const QString price = MoneyText(amount(goods, r, "InvPrice"));
        // The quantity goes through MoneyText like the amounts, so it is written with two decimals
        // too.
        const QString quantity = MoneyText(amount(goods, r, "AMount"));
        const QString paid = MoneyText(amount(goods, r, "iPaidMoney"));
        out << text(goods, r, "InvName")
            << (card ? QStringLiteral("    ￥%1  %2 = ￥%3") : QStringLiteral("    ￥%1 ×%2 = ￥%3"))
                   .arg(price, quantity, paid);
    }
    return out;
}

QStringList CardItemBalanceRows(const QVector<TCardItemBalance>& items) {
    QStringList out;
    for (const TCardItemBalance& item : items)
        out << QStringLiteral("   ") + item.ServiceName.trimmed()
            << QStringLiteral("               %1         %2")
                   .arg(MoneyText(item.HaveConsumeCount), MoneyText(item.RemainConsumeCount));
    return out;
}

std::shared_ptr<const report::DataSource> ReceiptRowSource(const QStringList& rows) {
    QVector<QVariantMap> table;
    table.reserve(rows.size());
    // Each row becomes one record, in list order, so the template's column shows the rows in the
    // order the builders produced them.
    for (const QString& row : rows)
        table.append(QVariantMap{{QStringLiteral("Cell"), row}});
    return std::make_shared<report::TableDataSource>(table, QStringList{QStringLiteral("Cell")});
}

QString ReceiptDateText(const QDateTime& when) {
    if (!when.isValid())
        return {};
    // Only an exact 00:00:00.000 counts as midnight. A time of 9:05:03 prints with the hour
    // unpadded ("H"), as "… 9:05:03", and one millisecond past midnight still prints "0:00:00".
    return when.time() == QTime(0, 0) ? when.toString(QStringLiteral("yyyy-MM-dd"))
                                      : when.toString(QStringLiteral("yyyy-MM-dd H:mm:ss"));
}
