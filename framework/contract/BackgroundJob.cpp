/*
 * Runs a stored callable in turns, and never while the given connection has an open transaction.
 * RunTurn reports Waited, Ran or Failed, logging failures with the job's name and showing the
 * failure words when there are any. RunWhenFree tries once and, if it had to wait, retries on a
 * timer owned by context until a turn is not Waited. RunAfterCommit hands a copy of the job to the
 * connection's after-commit hook.
 */
#include "BackgroundJob.h"

#include "Connection.h"
#include "DatabaseFailures.h"
#include "DbError.h"
#include "MessageBoxes.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>

BackgroundJob::BackgroundJob(QString name, std::function<void()> work, QString failureWords)
    : m_name(std::move(name)), m_work(std::move(work)), m_failureWords(std::move(failureWords)) {}

BackgroundJob::Turn BackgroundJob::RunTurn(db::Connection* connection) const {
    if (connection && connection->inTransaction())
        return Turn::Waited;
    QString failure;
    try {
        m_work();
        return Turn::Ran;
    } catch (const db::Abort&) {
        return Turn::Ran;
    } catch (const db::Error& e) {
        failure = db::textWithDetail(e);
        RecoverSilently(e, connection);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    qWarning().noquote() << QStringLiteral("%1 failed: %2").arg(m_name, failure);
    if (!m_failureWords.isEmpty())
        ShowWarningBox(m_failureWords);
    return Turn::Failed;
}

void BackgroundJob::RunWhenFree(db::Connection* connection, QObject* context) const {
    if (RunTurn(connection) != Turn::Waited)
        return;
    // Because the timer is a child of context, destroying context ends the retries, and the job
    // may then never run.
    auto* recheck = new QTimer(context);
    recheck->setInterval(kRecheckMs);
    QObject::connect(recheck, &QTimer::timeout, recheck, [job = *this, connection, recheck] {
        // The work may end the context, and with it this timer and its copy of the job.
        const BackgroundJob turn = job;
        const QPointer<QTimer> timer(recheck);
        if (turn.RunTurn(connection) != Turn::Waited && timer) {
            timer->stop();
            timer->deleteLater();
        }
    });
    recheck->start();
}

void BackgroundJob::RunAfterCommit(db::Connection& connection) const {
    connection.afterCommit([job = *this, &connection] { job.RunTurn(&connection); });
}
