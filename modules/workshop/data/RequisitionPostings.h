#pragma once

#include "LineQuantities.h"
#include "SettleBillPostings.h"
#include "StateWords.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace db {
class Connection;
class Dialect;
} // namespace db

// Material requisitions (内部领料): stock documents (StockOrder of type "内部领料" with StockOrderItem
// lines) that take goods out of a depot for one service line. Saved in "在制" they move no stock;
// 出库 turns them "入帐", which is when the database counts them against the stock on hand, and
// marks their source line requisitioned in the same transaction. Audit and its reversal only stamp
// the document.
namespace requisition {

inline const QString kType = QStringLiteral("内部领料");
inline const QString kPrefix = QStringLiteral("LL-");
inline const QString kCounter = QStringLiteral("StockOrder");
inline const QString kLineCounter = QStringLiteral("StockOrderItem");
// The quantity a requisition's lines issue, above zero (LineQuantities.h).
inline const TLineQuantity kRequisitionQuantity{QStringLiteral("StockOrderItem"),
                                                QStringLiteral("StockOrderID"), QStringLiteral("CKAmount")};
// State (StateWords.h): kInWork, and kOnAccount once issued.
using billstate::kInWork;
using billstate::kOnAccount;

} // namespace requisition

struct TRequisitionHead {
    qint64 StockOrderID = 0;
    QString StockOrderNumber;
    QString State;
    QString IsCensor;
    QString OrderSource;
    qint64 BillID = 0;
    QString BillNumber;
    qint64 BillItemID = 0;
    int Lines = 0;
    QVariant Date; // StockOrderDate as stored

    bool Issued() const { return State == billstate::kOnAccount; }
    bool Audited() const { return IsCensor == QLatin1String("Y"); }
};
std::optional<TRequisitionHead> LoadRequisitionHead(db::Connection& conn, int compId, qint64 stockOrderId);

// The goods of the requisition's saved lines that its depot does not hold enough of (demand summed
// per depot and goods against StockSum), ordered by depot and goods. Empty when the stock covers it.
std::vector<TStockShortage> RequisitionStockShortages(db::Connection& conn, int compId, qint64 stockOrderId);

// What refuses 出库, 审核 and 反审 of a requisition as it stands (empty: nothing). The editor asks
// them before its question; each posting asks again inside its transaction.
QString RequisitionIssueRefusal(const TRequisitionHead& r);
QString RequisitionAuditRefusal(const TRequisitionHead& r);
QString RequisitionReverseAuditRefusal(const TRequisitionHead& r);

// 出库. When issuing beyond stock is forbidden (setting 20002) the stock is checked again inside the
// transaction, after the issue has drawn it, so that two desktops cannot both take the last pieces;
// a shortage refuses the whole issue. With allowed the window has let the user confirm a shortage.
TPostingOutcome IssueRequisition(db::Connection& conn, const TSettleBillUser& user, qint64 stockOrderId,
                                 QDateTime now = {});
// 审核 (only once issued) and 反审 (the issue itself stays). Each needs the user's switch (10008
// CanCheckOut, 10010 CanRCheckOut; a manager holds both), checked first inside the transaction,
// whatever the window enabled: without it the step is refused with the switch's text (TBillRights)
// and nothing is written.
TPostingOutcome AuditRequisition(db::Connection& conn, const TSettleBillUser& user, qint64 stockOrderId,
                                 QDateTime now = {});
TPostingOutcome ReverseAuditRequisition(db::Connection& conn, const TSettleBillUser& user,
                                        qint64 stockOrderId, QDateTime now = {});
// 复制: a new draft requisition with a new number, today's date, the source's depot, shop, vehicle,
// requisitioner, memo and lines (line IDs drawn as one block); it is "在制", entered directly, and
// carries no audit, issue or source-line stamps. Returns the new StockOrderID, 0 on failure.
qint64 CopyRequisition(db::Connection& conn, const TSettleBillUser& user, qint64 stockOrderId,
                       QDateTime now = {});

// The service lines a requisition can be made for (the settle-line picker): settle-bill service lines
// ("结算单") and redeemed services of points redemptions ("积分兑换"), redemptions first, then by date,
// document and service. Dates bound the document date (from 00:00:00, to 23:59:59) when valid; lines
// already requisitioned only with showRequisitioned; a non-blank text must occur in the document
// number, client name, card number, plate or mobile phone.
struct TRequisitionSourceFilter {
    QDate From;
    QDate To;
    bool ShowRequisitioned = false;
    QString Text;
};
struct TBoundSql {
    QString Sql;
    QVariantMap Params;
};
TBoundSql RequisitionSourceLinesSql(const db::Dialect& dialect, int compId,
                                    const TRequisitionSourceFilter& f);
