/*
 * Holds each table's number columns as a constant table of space-separated name lists and expands
 * it into the NumberColumns list on first use. IsMoneyColumn builds its own set from that list,
 * keeping Money and StockValue entries under a lowercased "table.column" key, so lookups ignore
 * case. Both are function-local statics, built once and returned from then on.
 */
#include "NumberColumns.h"

#include <QSet>

namespace schema {

namespace {

// Per table: its money, price and other number columns, each list separated by spaces.
struct TableNumbers {
    const char* table;
    // Each list is one string of names; an empty string adds no columns of that kind.
    const char* money;
    const char* prices;
    const char* others;
};

// Entries expand in this order, so NumberColumns lists tables as they stand here and, within a
// table, money, then prices, then others.
constexpr TableNumbers kTables[] = {
    {"AccountMX",
     "TotalMoney PaidMoney JEKPaidMoney TotalCost BonusSum iMoney iPaidMoney iJEKPaidMoney iCost Bonus",
     "Price", "Amount Agio"},
    {"AccountOrder", "PayNumber1 PayNumber2 PayNumber3 PayNumberSum JEKPaidMoney SettleSum", "", ""},
    {"AccountOrderItem", "TotalSum HaveSum RemainSum BalanceSum SettleSum JEKPaidMoney", "", ""},
    {"BULLETIN", "", "", "BULLETIN_BLTS"},
    {"Card", "CardSum", "", "CardAgio BonusNumber"},
    {"CardAgio", "", "", "Agio"},
    {"CardItem", "", "", "ConsumeCount ConsumeTime"},
    {"Client",
     "MaxCredit InitIntegral ServiceIntegral OtherIntegral TotalIntegral RemainIntegral InitSum BeforeSum "
     "TotalSum RemainSum InitConsumeSum ConsumeSun",
     "", "iDefine1 iDefine2 iDefine3 iDefine4"},
    {"Dept", "", "", "Long lat"},
    {"Dict", "", "", "DictValue OrderNum"},
    {"DictSort", "", "", "Sort"},
    {"FillCard", "FillSum PaySum TotalCost Bonus", "", ""},
    {"FillCardItem", "Bonus Cost", "", "FillCount"},
    {"IntakePInventory", "IntakePIiMoney IntakePIBonus IntakePIiCost IntakePIPaidMoney",
     "IntakePIInvPrice IntakePIiCostPrice", "IntakePIAMount IntakePIAgio"},
    {"IntakePOther", "IntakePOMoney IntakePOPaidMoney", "IntakePOPrice", "IntakePOMount IntakePOAgio"},
    {"IntakePService", "IntakePSiMoney IntakePSPaidMoney IntakePSCost IntakePSBonus", "IntakePSPrice",
     "IntakePSAgio"},
    {"IntakeProxy",
     "IntakePSrvMoney IntakePSrvPaidMoney IntakePInvMoney IntakePInvPaidMoney IntakePOtherMoney "
     "IntakePOtherPaidMoney IntakePMoney IntakePPaidMoney",
     "", "IntakePLastKM IntakePKM IntakePNextCareKilo"},
    {"IntegralOrder", "IntegralSum", "", ""},
    {"Inventory", "Stockprice SellPrice SellPrice1 SellPrice2 SellPrice3 MinSellPrice",
     "MinPurchasePrice MaxPurchasePrice LastPurchasePrice MinSalePrice MaxSalePrice LastSalePrice",
     "PackAmount MaxStorage MinStorage WarningDays WarrantyDays iDefine1 iDefine2 iDefine3 UseTimes "
     "BonusNumber"},
    {"Material", "", "", "UseTimes"},
    {"NewID", "", "", "IDValue"},
    {"PERSON", "", "", "PERSON_HYGZJL"},
    {"RedeemOrder", "Integral iCost", "iCostPrice", "Amount"},
    {"SchemaVersion", "", "", "Version"},
    {"Service", "ServicePrice ServicePrice1 ServicePrice2 ServicePrice3 ServiceCost", "",
     "ManHour BonusNumber BonusPacksNumber"},
    {"SettleBill", "TotalMoney PaidMoney JEKPaidMoney TotalCost BonusSum", "", ""},
    {"SettleInv", "iMoney iPaidMoney iJEKPaidMoney iCost Bonus", "InvPrice iCostPrice", "AMount Agio"},
    {"SettleOther", "iMoney iPaidMoney iJEKPaidMoney iCost Bonus", "Price iCostPrice", "AMount Agio"},
    {"SettleService", "iMoney iPaidMoney iJEKPaidMoney Cost Bonus", "Price", "Agio"},
    {"StockAge", "", "", "HLQ1 HLQ2 HLQ3 HLQ4 HLQ5"},
    {"StockOrder",
     "CarrySum NoTaxTotalSum TaxTotalSum TaxSum TotalSum DisCount BalanceSum SettleSum RemainSum CostSum "
     "ProfitSum",
     "", "Tax Agio"},
    {"StockOrderItem",
     "TaxSum RKNoTaxTotalSum RKTaxTotalSum CKNoTaxTotalSum CKTaxTotalSum NoTaxTotalSum TaxTotalSum CostSum "
     "ProfitSum",
     "NoTaxPrice TaxPrice CostPrice RefrencePrice", "PackAmount Tax RKAmount CKAmount Amount Agio"},
    {"StockSum", "", "ActualCost", "Amount"},
    {"StockSumMark", "", "Cost", "Amount"},
    {"StockSumState", "", "PrevCost", "PrevAmount"},
    {"SystemParam", "", "", "GenIntegral ConIntegral"},
    {"UserRight", "", "", "Sort"},
    {"V_AccountOrder", "PayNumberSum PayNumber1 PayNumber2 PayNumber3 JEKPaidMoney", "", ""},
    {"V_BillHZ", "iJEKPaidMoney iBillMoney Cost Bonus", "", "Sort"},
    {"V_BillMX", "TotalMoney PayNumber1 PayNumber2 PayNumber3 PaidMoney JEKPaidMoney", "", ""},
    {"V_SettleBill", "TotalMoney", "", ""},
    {"V_StockHL", "TotalSum HLQ1JE HLQ2JE HLQ3JE HLQ4JE HLQ5JE", "",
     "Amount HLQ1SL HLQ2SL HLQ3SL HLQ4SL HLQ5SL"},
    {"V_StockHLFX", "TotalSum", "", "Amount"},
    {"Vehicle", "", "", "NextCareKilo iDefine1 iDefine2 iDefine3"},
    {"VehicleType", "MinPrice MaxPrice", "", ""},
    {"VipCard",
     "CardSum InitSum ConsumeSum TotalSum RemainTotalSum BalanceSum RemainBlanceSum Bonus TotalIntegral "
     "RemainIntegral RedeemIntegral",
     "", "ConsumeCount CardAgio"},
    {"VipCardItem", "", "", "InitCount ConsumeCount HaveConsumeCount RemainConsumeCount"},
    {"WorkOrder", "BonusSum", "", ""},
    {"WorkOrderItem", "BonusPrice Bonus", "", "WorkNumber"},
    {"WorkService", "BonusPrice SettlementPice", "", "ManHour"},
};

// For "StockSum", the empty money list gives nothing, "ActualCost" gives one Price entry and
// "Amount" one Other entry.
QVector<NumberColumn> build() {
    QVector<NumberColumn> out;
    // Walks each table's three lists in a fixed order, Money, Price, Other. SkipEmptyParts drops
    // the empty pieces that an empty list or a doubled space would give.
    for (const TableNumbers& t : kTables)
        for (const auto& [names, kind] :
             {std::pair{t.money, NumberKind::Money}, std::pair{t.prices, NumberKind::Price},
              std::pair{t.others, NumberKind::Other}})
            for (const QString& c : QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                out.append({QString::fromLatin1(t.table), c, kind});
    // The StockValue column is not in kTables, so it is appended after every table's entries as
    // the list's last element.
    out.append({QStringLiteral("StockSum"), QStringLiteral("NoTaxTotalSum"), NumberKind::StockValue});
    return out;
}

// Lowercases both parts and joins them with a dot: ("AccountMX", "TotalMoney") gives
// "accountmx.totalmoney", the same as ("accountmx", "TOTALMONEY").
QString key(const QString& table, const QString& column) {
    return table.toLower() + QLatin1Char('.') + column.toLower();
}

} // namespace

const QVector<NumberColumn>& NumberColumns() {
    // Built on the first call; later calls return the same vector, so references to it stay valid.
    static const QVector<NumberColumn> columns = build();
    return columns;
}

bool IsMoneyColumn(const QString& table, const QString& column) {
    // Only Money and StockValue entries go in, so Price and Other columns such as AccountMX.Price
    // give false.
    static const QSet<QString> money = [] {
        QSet<QString> keys;
        for (const NumberColumn& c : NumberColumns())
            if (c.kind == NumberKind::Money || c.kind == NumberKind::StockValue)
                keys.insert(key(c.table, c.column));
        return keys;
    }();
    // A table or column not in the list gives false too.
    return money.contains(key(table, column));
}

} // namespace schema
