/*
 * Builds the expired-items statement in two layers: the inner query lists the card items with
 * their card and holder, and the outer query R applies the dialog's condition of mode 1 by the
 * listed column names.
 */
#include "ExpiredServicesReport.h"

ReportStatement ExpiredServicesStatement(const db::Dialect& dialect, const MemberListOptions& o) {
    ReportStatement s;
    QVariantMap& p = s.Params;
    p.insert(QStringLiteral("CompID"), o.CompID);
    // The item join is inner, so a project card without items lists nothing. The client join is
    // outer, so a card without a holder is still listed, with empty client columns. The shop limit
    // on the card's shop applies in both modes.
    QString inner = QStringLiteral(
                        R"(SELECT I.CardID, K.CardNumber, K.CardName, K.VehicleNumber, K.CardDate, K.ClientID,
                    C.ClientName, C.MobilePhone, I.ServiceID, I.ServiceName, I.ConsumeType, I.ConsumeCount,
                    I.HaveConsumeCount, I.RemainConsumeCount, I.BeginDate, I.EndDate
                FROM VipCard K
                LEFT JOIN Client C ON C.CompID = K.CompID AND C.ClientID = K.ClientID
                JOIN VipCardItem I ON I.CompID = K.CompID AND I.CardID = K.CardID
                WHERE K.CompID = :CompID AND K.CardType = '项目卡' AND COALESCE(K.IsErase, 'N') <> 'Y'
                    AND COALESCE(K.Activation, 'N') = 'Y')") +
                    o.Filter.ShopIn(QStringLiteral("K.Sector"), p);
    // In mode 0 only, the text search and the end-date horizon are added inside the inner query.
    // In mode 1 both are left out and only the dialog's condition on R filters.
    if (o.Filter.Mode == 0)
        inner += o.Filter.SearchIn(dialect,
                                   {QStringLiteral("C.ClientName"), QStringLiteral("C.MobilePhone"),
                                    QStringLiteral("C.SpellCode")},
                                   p) +
                 ExpiryCondition(QStringLiteral("I.EndDate"), o, p);
    s.Sql = QStringLiteral("SELECT * FROM (") + inner + QStringLiteral(") R WHERE 1 = 1") +
            o.Filter.DialogCondition(p) + QStringLiteral(" ORDER BY R.CardNumber, R.ServiceID");
    return s;
}
