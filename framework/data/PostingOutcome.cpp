/*
 * Builds posting outcomes and runs a posting's work in a transaction that is retried on conflict
 * aborts. RunPosting is the core: it opens a db::Transaction inside db::runRetryingConflicts,
 * commits only when the work reports Done, and turns a thrown TPostingRefusal or db::Error into an
 * outcome. The overload for error lists and RunOwnPosting both wrap it. PostingFailSafe gives the
 * same outcome for database errors raised outside a transaction.
 */
#include "PostingOutcome.h"

#include "Connection.h"
#include "DbError.h"
#include "Transaction.h"

TPostingOutcome PostingDone(const QString& text) {
    TPostingOutcome out;
    out.Done = true;
    out.Message = text;
    return out;
}

TPostingOutcome PostingRefused(const QString& text) {
    TPostingOutcome out;
    out.Refused = true;
    out.Message = text;
    return out;
}

TPostingOutcome PostingFailed(const QString& failureText, const QStringList& errors) {
    TPostingOutcome out;
    out.Errors = errors;
    // failureText is joined with no separator before the first error; only the errors are
    // separated by newlines.
    out.Message = failureText + errors.join(QLatin1Char('\n'));
    return out;
}

TPostingOutcome PostingFailSafe(const QString& failureText, const std::function<TPostingOutcome()>& body) {
    try {
        return body();
    } catch (const db::Error& e) {
        return PostingFailed(failureText, {e.text()});
    }
}

TPostingOutcome RunPosting(db::Connection& conn, const QString& failureText,
                           const std::function<TPostingOutcome()>& work) {
    TPostingOutcome out;
    // out is captured by reference, so each attempt overwrites it and the last attempt's outcome
    // is the one returned.
    db::runRetryingConflicts(conn, [&] {
        try {
            db::Transaction tx(conn);
            out = work();
            // When the work ends without Done, the transaction is left without commit, which is
            // the rollback path the header describes.
            if (out.Done)
                tx.commit();
        } catch (const TPostingRefusal& r) {
            // A Failure refusal gets failureText in front of its text and also lists the text in
            // Errors; a plain refusal shows its text alone with Errors empty.
            out = PostingRefused(r.Failure ? failureText + r.Text : r.Text);
            if (r.Failure)
                out.Errors << r.Text;
        } catch (const db::Error& e) {
            out = PostingFailed(failureText, {e.text()});
        }
    });
    return out;
}

TPostingOutcome RunPosting(db::Connection& conn, const QString& failureText, const QString& doneText,
                           const std::function<void(QStringList&)>& work) {
    return RunPosting(conn, failureText, [&] {
        QStringList errors;
        work(errors);
        return errors.isEmpty() ? PostingDone(doneText) : PostingFailed(failureText, errors);
    });
}

QStringList RunOwnPosting(db::Connection& conn, const std::function<void(QStringList&)>& work) {
    // A transaction that is already open belongs to another operation, so this posting is refused
    // with a busy text instead of running inside it.
    if (conn.inTransaction())
        return {QStringLiteral("系统现在正忙，请稍后再重新做此操作...")};
    const TPostingOutcome out = RunPosting(conn, QString(), QString(), work);
    if (out.Done)
        return {};
    // A refusal the work threw carries its text as the message alone.
    return out.Errors.isEmpty() ? QStringList{out.Message} : out.Errors;
}

QString RequiredDateRefusal(const QVariant& stored, const QString& caption) {
    // As a posting reads it: a date (invalid when none), or the text an engine keeps it as.
    const bool there = stored.typeId() == QMetaType::QDateTime || stored.typeId() == QMetaType::QDate
                           ? stored.toDateTime().isValid()
                           : !stored.isNull() && !stored.toString().trimmed().isEmpty();
    return there ? QString() : caption + QStringLiteral("不允许为空！");
}
