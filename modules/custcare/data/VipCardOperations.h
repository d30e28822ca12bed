#pragma once

#include "PostingOutcome.h"
#include "VipCardRules.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace db {
class Connection;
}

// The operations on an issued VIP card: opening, stop and resume, erasing, transfer, points
// adjustment, sharing and limiting shops. Each is a plain function over the shared connection that
// runs as one database transaction: it reads the card as the database holds it, checks the
// operation's rights and preconditions again, and changes the card with a statement guarded by the
// state it found, so a second desktop that got there first makes it refuse with nothing written.
// Windows only ask, collect the dialog's values and show the outcome's message.

// Who runs an operation.
struct TCardUser {
    int CompID = 0;
    QString UserID;
    QString UserName;
    QString DeptID; // the login shop
    TCardRights Rights;
};

// "该会员卡已被其他用户修改，请刷新后重试！": a guarded statement found the card changed.
QString CardChangedText();
// Runs one card posting in one transaction: reads the card as the database holds it, checks the
// operation (rights and preconditions) again, then runs body, whose text is the outcome's message.
// Refusals and database errors roll it back and become the outcome.
TPostingOutcome RunCardPosting(db::Connection& conn, const TCardUser& user, qint64 cardId, TCardOperation op,
                               const QString& failurePrefix,
                               const std::function<QString(const TVipCard&)>& body);

// The opening dialog's rule: every item starts on openDate and keeps the span it had (an item
// without end date keeps none; an item whose start lies after its end gets span 0).
void ShiftItemsToDate(QVector<TVipCardItem>& items, const QDate& openDate);
// Opens the card on openDate. items: the dialog's copy of the card's items with their new dates;
// erased items keep theirs. An item card ends with its latest item; a stored-value card with an end
// date keeps the length of its validity from the opening.
TPostingOutcome ActivateCard(db::Connection& conn, const TCardUser& user, qint64 cardId,
                             const QDate& openDate, const QVector<TVipCardItem>& items);
// Stops a card that is not stopped, resumes one that is.
TPostingOutcome StopOrResumeCard(db::Connection& conn, const TCardUser& user, qint64 cardId);
TPostingOutcome EraseCard(db::Connection& conn, const TCardUser& user, qint64 cardId);

// The transfer dialog's check on 确认; empty when it may close.
QString TransferRefusal(const QString& plate, const QString& clientName, qint64 oldVehicleId,
                        qint64 oldClientId, qint64 newVehicleId, qint64 newClientId);
// "会员卡转让给【plate-client】！"
QString TransferNote(const QString& plate, const QString& clientName);
// Moves the card to the company's vehicle newVehicleId and that vehicle's client (who becomes a
// member); note is appended to the card's memo.
TPostingOutcome TransferCard(db::Connection& conn, const TCardUser& user, qint64 cardId, qint64 newVehicleId,
                             const QString& note);

// The points dialog's check on 确认; empty when it may close.
QString PointsAdjustmentRefusal(double points, const QString& reason);
// One IntegralOrder "调整积分" and the card's totals; a card's available points never go below 0.
TPostingOutcome AdjustCardPoints(db::Connection& conn, const TCardUser& user, qint64 cardId, double points,
                                 const QString& reason, QDateTime now = {});

// The vehicle list dialog: plates appended to the memo's text, separated by ','.
QString AppendPlates(const QString& list, const QStringList& plates);
TPostingOutcome SetCardSharing(db::Connection& conn, const TCardUser& user, qint64 cardId, bool shared,
                               const QString& vehicleList);
TPostingOutcome SetCardLimitDept(db::Connection& conn, const TCardUser& user, qint64 cardId,
                                 const QString& deptIds);

// Marks the card's client a member (MemberSign 'Y'), as every save of a card does.
void MarkClientMember(db::Connection& conn, int compId, qint64 clientId);
