/*
 * Carries out each appointment state change as a guarded update. change reads the row again with
 * loadRow, asks BespeakActionRefusal whether the action fits the state found, then runs an UPDATE
 * whose WHERE repeats that state, so a row whose state moved after the read matches nothing and is
 * refused. Each public posting supplies only its SET fragment and a binder for that fragment's own
 * parameters. LoadBespeakState uses the same read outside any posting.
 */
#include "BespeakPostings.h"

#include "Connection.h"
#include "DbError.h"
#include "Query.h"

#include <functional>
#include <optional>

namespace {

struct TBespeakRow {
    QString State;
    QDateTime BespeakTime;
};

// Gives an empty optional when the company has no row with that id, which callers treat as a
// missing appointment.
std::optional<TBespeakRow> loadRow(db::Connection& conn, int compId, qint64 bespeaksId) {
    db::Query q(conn, QStringLiteral(R"(SELECT OrderState, BespeakDatetime
        FROM Bespeaks
        WHERE CompID = :CompID AND BespeaksID = :ID)"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("ID"), bespeaksId).exec();
    if (!q.next())
        return std::nullopt;
    // The state is trimmed so blanks around the saved value do not stop it matching the state
    // constants; a null booking time gives an invalid QDateTime.
    return TBespeakRow{q.value(0).toString().trimmed(), q.value(1).toDateTime()};
}

// One state change: the row read again, the rule of the action on its state, then the update
// `set` (binding its own values through bind) guarded by that state.
TPostingOutcome change(db::Connection& conn, const TBespeakUser& user, qint64 bespeaksId,
                       TBespeakAction action, const QString& set,
                       const std::function<void(db::Query&, const TBespeakRow&)>& bind) {
    // The read, the check and the update all run inside the lambda passed to RunPosting, and every
    // failure is thrown there as TPostingRefusal rather than returned.
    return RunPosting(conn, QString(), [&] {
        const std::optional<TBespeakRow> row = loadRow(conn, user.CompID, bespeaksId);
        if (!row)
            throw TPostingRefusal{BespeakMissingText()};
        const QString refusal = BespeakActionRefusal(action, row->State);
        if (!refusal.isEmpty())
            throw TPostingRefusal{refusal};
        db::Query q(conn,
                    QStringLiteral(R"(UPDATE Bespeaks SET %1, Updater = :Updater, UpdateTime = :UpdateTime
                        WHERE CompID = :CompID AND BespeaksID = :ID AND OrderState = :Expected)")
                        .arg(set));
        q.bind(QStringLiteral("Updater"), user.UserName)
            .bind(QStringLiteral("UpdateTime"), conn.serverNow())
            .bind(QStringLiteral("CompID"), user.CompID)
            .bind(QStringLiteral("ID"), bespeaksId)
            .bind(QStringLiteral("Expected"), row->State);
        // The action's binder runs after the common parameters and before exec, so it can still
        // refuse before anything is written, as AdjustBespeakTime does.
        bind(q, *row);
        q.exec();
        // Expected holds the state read above. If it changed in between, for example read as 预约
        // but meanwhile closed to 爽约, no row matches, 0 rows are affected, and the change is
        // refused with BespeakChangedText.
        if (q.numRowsAffected() != 1)
            throw TPostingRefusal{BespeakChangedText()};
        return PostingDone(QString());
    });
}

} // namespace

QString BespeakMissingText() {
    return QStringLiteral("该预约记录不存在或已被删除！");
}

QString BespeakChangedText() {
    return QStringLiteral("该预约记录已被其他用户修改，请刷新后重试！");
}

QString LoadBespeakState(db::Connection& conn, int compId, qint64 bespeaksId) {
    const std::optional<TBespeakRow> row = loadRow(conn, compId, bespeaksId);
    return row ? row->State : QString();
}

TPostingOutcome MarkBespeakWorked(db::Connection& conn, const TBespeakUser& user, qint64 bespeaksId,
                                  TBespeakAction action) {
    // The caller's action (SettleBill or Commission) picks the refusal text used when the state is
    // not 预约.
    return change(
        conn, user, bespeaksId, action, QStringLiteral("OrderState = :State, WorkDatetime = :Now"),
        [&conn](db::Query& q, const TBespeakRow&) {
            q.bind(QStringLiteral("State"), kBespeakWorked).bind(QStringLiteral("Now"), conn.serverNow());
        });
}

TPostingOutcome CloseBespeak(db::Connection& conn, const TBespeakUser& user, qint64 bespeaksId,
                             const QString& cause) {
    return change(conn, user, bespeaksId, TBespeakAction::NoShow,
                  QStringLiteral("OrderState = :State, CloseCause = :Cause, CloseDatetime = :Now,"
                                 " ClosePersonID = :Person"),
                  [&](db::Query& q, const TBespeakRow&) {
                      q.bind(QStringLiteral("State"), kBespeakNoShow)
                          .bind(QStringLiteral("Cause"), cause)
                          .bind(QStringLiteral("Now"), conn.serverNow())
                          .bind(QStringLiteral("Person"), user.UserID);
                  });
}

TPostingOutcome RestoreBespeak(db::Connection& conn, const TBespeakUser& user, qint64 bespeaksId) {
    // CloseCause is left out of the SET, so the no-show reason survives the restore.
    return change(conn, user, bespeaksId, TBespeakAction::Restore,
                  QStringLiteral("OrderState = :State, CloseDatetime = NULL, ClosePersonID = NULL"),
                  [](db::Query& q, const TBespeakRow&) { q.bind(QStringLiteral("State"), kBespeakBooked); });
}

TPostingOutcome AdjustBespeakTime(db::Connection& conn, const TBespeakUser& user, qint64 bespeaksId,
                                  const QDateTime& workTime) {
    if (!workTime.isValid())
        return PostingRefused(QStringLiteral("预约施工时间不允许为空！"));
    return change(conn, user, bespeaksId, TBespeakAction::AdjustTime,
                  QStringLiteral("BeWorkDatetime = :Work"), [&](db::Query& q, const TBespeakRow& row) {
                      // The check runs against the booking time read inside the same posting, and
                      // an invalid booking time skips it. For a 10:00 booking, 09:30 is refused
                      // while 10:00 passes, since only strictly earlier times fail.
                      if (row.BespeakTime.isValid() && workTime < row.BespeakTime)
                          throw TPostingRefusal{QStringLiteral("预约时间不允许大于预约施工时间！")};
                      q.bind(QStringLiteral("Work"), workTime);
                  });
}
