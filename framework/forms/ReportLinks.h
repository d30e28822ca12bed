#pragma once

#include <QDateTime>
#include <QString>

// The parameter texts with which reports open a document in its own function, written with a JSON
// writer: {"BillNumber","BillDate"} (settle bills, 40002), {"CardNumber","CardDate"} (cards, 20002),
// {"IntegralBH","OrderDate"} (redemptions, 20008). Dates as "yyyy-MM-dd HH:mm:ss".
QString ReportLinkParams(const QString& numberKey, const QString& number, const QString& dateKey,
                         const QVariant& date);
