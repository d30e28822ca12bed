#pragma once

#include "ReportStatement.h"

#include <QDate>
#include <QString>

// What a purchase return may be filled from (按历史单退货): the company's purchase receipts of one
// supplier (by its number) that are posted ("入帐" or "付讫") and not written off, dated within the
// period (an invalid date leaves that side open), with supplier, shop and depot names; ordered by
// supplier, date and ID. And the lines of one receipt with the goods' names, each with the tick XZ
// "N", in the order they were written.
ReportStatement ReturnableReceiptsStatement(int compId, const QString& clientNumber, const QDate& from,
                                            const QDate& to);
ReportStatement ReceiptLinesStatement(int compId, qint64 stockOrderId);
