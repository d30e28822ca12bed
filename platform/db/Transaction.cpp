#include "Transaction.h"

#include "Connection.h"

#include <QRandomGenerator>
#include <chrono>
#include <thread>

namespace db {

Transaction::Transaction(Connection& connection) : m_conn(connection) {
    m_conn.beginTransaction();
    m_level = m_conn.transactionDepth();
}

Transaction::~Transaction() {
    if (m_done)
        return;
    try {
        rollback();
    } catch (...) {
        // A level that cannot be rolled back is gone with its connection.
    }
}

void Transaction::commit() {
    if (m_done)
        return;
    if (m_conn.transactionDepth() != m_level) {
        // Inner levels left open are not this level's work to keep.
        rollback();
        throw Error(QStringLiteral("Transaction levels changed inside the transaction"));
    }
    m_conn.commit();
    m_done = true;
}

void Transaction::rollback() {
    if (m_done)
        return;
    m_done = true;
    while (m_conn.transactionDepth() >= m_level && m_conn.inTransaction())
        m_conn.rollback();
}

namespace {

// The pause before the next run: a random 5..25 ms times the runs so far, so that the desktops that
// met in the deadlock do not meet again at once.
void pauseBeforeRetry(int runs) {
    const int ms = runs * int(5 + QRandomGenerator::global()->bounded(21));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

void runRetryingConflicts(Connection& connection, const std::function<void()>& attempt) {
    const bool outermost = !connection.inTransaction();
    for (int run = 1;; ++run) {
        const quint64 commits = connection.commitCount();
        const quint64 aborts = connection.conflictAborts();
        bool conflict = false;
        try {
            attempt();
            conflict = connection.conflictAborts() != aborts;
        } catch (const Error& e) {
            if (!isConflict(e.kind()) || !outermost || connection.inTransaction() ||
                connection.commitCount() != commits || run >= kConflictTries)
                throw;
            conflict = true;
        }
        if (!conflict || !outermost || connection.inTransaction() || connection.commitCount() != commits ||
            run >= kConflictTries)
            return;
        pauseBeforeRetry(run);
    }
}

} // namespace db
