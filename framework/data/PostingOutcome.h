#pragma once

#include "TStockShortage.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace db {
class Connection;
}

// How every posting runs and what it ends with: settle bills, card operations, redemptions, work
// orders and requisitions, the stock module's bills. A posting is a plain function over the shared
// connection; its work runs in one database transaction (db::Transaction) that commits only when the
// work ends done, and runs again from the start when the server aborts it for a deadlock or a
// serialization failure (db::runRetryingConflicts). Windows only ask, confirm and show the message.

// What a posting ended with. Message is the text to show: the completion text, the refusal, or the
// failure text followed by the error texts, one per line.
struct TPostingOutcome {
    bool Done = false;
    QString Message{};
    QVector<TStockShortage> Shortages{}; // refused for over-stock: the goods short
    QString Number{};                    // the document the posting wrote (a write-off's red bill or copy)
    bool Refused = false;                // stopped by a check; nothing was written
    QStringList Errors{};                // a failure's error texts
};

// Thrown inside a posting's work to refuse it; the transaction rolls back. The text is the outcome's
// message as it is, or after the posting's failure text when Failure is set (a state found changed, a
// balance that would go below zero), and is then also the outcome's error text.
struct TPostingRefusal {
    QString Text;
    bool Failure = false;
};

// Done with its completion text.
TPostingOutcome PostingDone(const QString& text);
// Stopped by a check before anything was written.
TPostingOutcome PostingRefused(const QString& text);
// Failed with the failure text followed by the error texts, one per line.
TPostingOutcome PostingFailed(const QString& failureText, const QStringList& errors);

// A database error outside the posting's transaction (reading the document, the server time) ends
// the operation like one inside it: with its failure text and nothing written.
TPostingOutcome PostingFailSafe(const QString& failureText, const std::function<TPostingOutcome()>& body);

// Runs a posting's work in one transaction, again from the start after a conflict abort. work
// returns the outcome: the transaction commits when it is done and rolls back otherwise. A refusal
// it throws and a database error (failureText, read when the error is caught, precedes its text) end
// the posting with nothing written.
TPostingOutcome RunPosting(db::Connection& conn, const QString& failureText,
                           const std::function<TPostingOutcome()>& work);

// RunPosting for work that collects error texts: any text rolls the posting back and follows
// failureText in the message; none commits it with doneText.
TPostingOutcome RunPosting(db::Connection& conn, const QString& failureText, const QString& doneText,
                           const std::function<void(QStringList&)>& work);

// A posting a window starts on its own, outside any other (the quick stock-in and stock-out, the
// quick vehicle registration): refused while the connection's transaction is held by another,
// else RunPosting of work that collects error texts. The texts that stopped it; none when done.
QStringList RunOwnPosting(db::Connection& conn, const std::function<void(QStringList&)>& work);

// The refusal of a document whose required date is not stored ("入库日期不允许为空！", caption and
// words as its editor's save says them); empty while the date is there. A posting checks the stored
// date with it before it writes anything.
QString RequiredDateRefusal(const QVariant& stored, const QString& caption);
