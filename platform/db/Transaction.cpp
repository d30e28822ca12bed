#include "Transaction.h"

#include "Connection.h"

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

} // namespace db
