#pragma once

#include "BespeakRules.h"
#include "PostingOutcome.h"

#include <QDateTime>
#include <QString>

namespace db {
class Connection;
}

// The state changes of an appointment, each one transaction over a connection: the appointment is
// read again inside it, the action's rule is checked on the state found there, and the update names
// that state in its WHERE, so an appointment another desktop changed meanwhile is refused and
// nothing is written.

struct TBespeakUser {
    int CompID = 0;
    QString UserID;
    QString UserName;
};

// The appointment's state as saved; empty when it does not exist.
QString LoadBespeakState(db::Connection& conn, int compId, qint64 bespeaksId);

// A settle bill or a commission order was made from the appointment: 预约 becomes 已施工 and
// WorkDatetime the server time. action is SettleBill or Commission (its refusal text is used).
// The commission order's saving calls it inside its own transaction.
TPostingOutcome MarkBespeakWorked(db::Connection& conn, const TBespeakUser& user, qint64 bespeaksId,
                                  TBespeakAction action);
// A no-show: 预约 becomes 爽约 with the reason, the closing time (server time) and the user.
TPostingOutcome CloseBespeak(db::Connection& conn, const TBespeakUser& user, qint64 bespeaksId,
                             const QString& cause);
// Back from 爽约 to 预约: the closing time and person are cleared, the reason is kept.
TPostingOutcome RestoreBespeak(db::Connection& conn, const TBespeakUser& user, qint64 bespeaksId);
// A new planned work time for a 预约; it may not lie before the booking time.
TPostingOutcome AdjustBespeakTime(db::Connection& conn, const TBespeakUser& user, qint64 bespeaksId,
                                  const QDateTime& workTime);

// The texts of the refusals that do not come from the state table.
QString BespeakMissingText();
QString BespeakChangedText();
