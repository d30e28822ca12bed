/*
 * Turns a card, its items, a top-up and its lines into QVariantMap rows keyed by the column names
 * the print templates read. Each function copies fields one to one. The only conversion is date,
 * which widens a QDate to a midnight QDateTime and turns an invalid date into a null QVariant.
 * Names from joined tables go under their own column names, such as PERSON_NAME for the
 * salesperson.
 */
#include "CardPrintData.h"

namespace {

// An unset, invalid QDate becomes a null QVariant, so a template sees the field as empty rather
// than as an invalid date. A valid date becomes a QDateTime at 00:00 of that day.
QVariant date(const QDate& d) {
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

} // namespace

// Keys are the column names as the template reads them, so renaming a key empties the template
// field that uses it. Joined names such as ClientName and DeptName sit beside the VipCard columns
// in the same flat map.
QVariantMap CardPrintRow(const TVipCard& c) {
    return {{QStringLiteral("CardID"), c.CardID},
            {QStringLiteral("CardNumber"), c.CardNumber},
            {QStringLiteral("CardName"), c.CardName},
            {QStringLiteral("CardType"), c.CardType},
            {QStringLiteral("CardStyle"), c.CardStyle},
            {QStringLiteral("ClientID"), c.ClientID},
            {QStringLiteral("VehicleID"), c.VehicleID},
            {QStringLiteral("VehicleNumber"), c.VehicleNumber},
            {QStringLiteral("CardDate"), date(c.CardDate)},
            {QStringLiteral("Activation"), c.Activation},
            {QStringLiteral("ActivationDate"), date(c.ActivationDate)},
            {QStringLiteral("CardSum"), c.CardSum},
            {QStringLiteral("EndDate"), date(c.EndDate)},
            {QStringLiteral("TotalSum"), c.TotalSum},
            {QStringLiteral("RemainTotalSum"), c.RemainTotalSum},
            {QStringLiteral("BalanceSum"), c.BalanceSum},
            {QStringLiteral("RemainBlanceSum"), c.RemainBlanceSum},
            {QStringLiteral("CardState"), c.CardState},
            {QStringLiteral("IsComplete"), c.IsComplete},
            {QStringLiteral("IsErase"), c.IsErase},
            {QStringLiteral("IsStop"), c.IsStop},
            {QStringLiteral("IsMulti"), c.IsMulti},
            {QStringLiteral("Sector"), c.Sector},
            {QStringLiteral("BusinessMan"), c.BusinessMan},
            {QStringLiteral("VehicleList"), c.VehicleList},
            {QStringLiteral("LimitDept"), c.LimitDept},
            {QStringLiteral("CardAgio"), c.CardAgio},
            {QStringLiteral("Bonus"), c.Bonus},
            {QStringLiteral("Memo"), c.Memo},
            {QStringLiteral("InvoiceType"), c.InvoiceType},
            {QStringLiteral("InvoiceNumber"), c.InvoiceNumber},
            {QStringLiteral("Accounter"), c.Accounter},
            {QStringLiteral("Creator"), c.Creator},
            {QStringLiteral("DefineCardID"), c.DefineCardID},
            {QStringLiteral("TotalIntegral"), c.TotalIntegral},
            {QStringLiteral("RemainIntegral"), c.RemainIntegral},
            {QStringLiteral("SCIntegral"), c.SCIntegral},
            {QStringLiteral("DeptName"), c.DeptName},
            {QStringLiteral("ClientName"), c.ClientName},
            {QStringLiteral("MobilePhone"), c.MobilePhone},
            {QStringLiteral("ClientSource"), c.ClientSource},
            {QStringLiteral("VehicleBrand"), c.VehicleBrand},
            {QStringLiteral("VehicleStyle"), c.VehicleStyle},
            {QStringLiteral("PERSON_NAME"), c.PersonName}};
}

QVector<QVariantMap> CardItemPrintRows(const QVector<TVipCardItem>& items) {
    QVector<QVariantMap> rows;
    // One row per item, in the vector's order, with no filter on IsErase or IsComplete. Erased and
    // completed items therefore print with their flags, and an empty vector gives no rows.
    for (const TVipCardItem& i : items)
        rows.append({{QStringLiteral("CardItemID"), i.CardItemID},
                     {QStringLiteral("CardID"), i.CardID},
                     {QStringLiteral("ServiceID"), i.ServiceID},
                     {QStringLiteral("ServiceName"), i.ServiceName},
                     {QStringLiteral("ConsumeType"), i.ConsumeType},
                     {QStringLiteral("InitCount"), i.InitCount},
                     {QStringLiteral("ConsumeCount"), i.ConsumeCount},
                     {QStringLiteral("HaveConsumeCount"), i.HaveConsumeCount},
                     {QStringLiteral("RemainConsumeCount"), i.RemainConsumeCount},
                     {QStringLiteral("BeginDate"), date(i.BeginDate)},
                     {QStringLiteral("EndDate"), date(i.EndDate)},
                     {QStringLiteral("IsErase"), i.IsErase},
                     {QStringLiteral("IsComplete"), i.IsComplete}});
    return rows;
}

// tel is not part of TTopUp, so it is passed in and printed beside the top-up under the key Tel.
QVariantMap TopUpPrintRow(const TTopUp& t, const QString& tel) {
    return {
        {QStringLiteral("FillCardID"), t.FillCardID},   {QStringLiteral("CardID"), t.CardID},
        {QStringLiteral("FillDate"), date(t.FillDate)}, {QStringLiteral("FillSum"), t.FillSum},
        {QStringLiteral("PaySum"), t.PaySum},           {QStringLiteral("DeptID"), t.DeptID},
        {QStringLiteral("PersonID"), t.PersonID},       {QStringLiteral("Memo"), t.Memo},
        {QStringLiteral("CardNumber"), t.CardNumber},   {QStringLiteral("CardName"), t.CardName},
        {QStringLiteral("CardType"), t.CardType},       {QStringLiteral("VehicleNumber"), t.VehicleNumber},
        {QStringLiteral("ClientName"), t.ClientName},   {QStringLiteral("DeptName"), t.DeptName},
        {QStringLiteral("PERSON_NAME"), t.PersonName},  {QStringLiteral("Tel"), tel},
        {QStringLiteral("SCIntegral"), t.SCIntegral}};
}

// FillID comes from the top-up's own FillCardID rather than from the line, so every line row names
// its parent; PersonID is the line's own.
QVector<QVariantMap> TopUpLinePrintRows(const TTopUp& t) {
    QVector<QVariantMap> rows;
    for (const TTopUpLine& l : t.Lines)
        rows.append({{QStringLiteral("FillItemID"), l.FillItemID},
                     {QStringLiteral("FillID"), t.FillCardID},
                     {QStringLiteral("ServiceID"), l.ServiceID},
                     {QStringLiteral("ServiceName"), l.ServiceName},
                     {QStringLiteral("ConsumeType"), l.ConsumeType},
                     {QStringLiteral("FillCount"), l.FillCount},
                     {QStringLiteral("BeginDate"), date(l.BeginDate)},
                     {QStringLiteral("EndDate"), date(l.EndDate)},
                     {QStringLiteral("PersonID"), l.PersonID}});
    return rows;
}
