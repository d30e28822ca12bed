#include "ScratchRun.h"

#include "Connection.h"
#include "PublicUtils.h"

ScratchRun::ScratchRun(db::Connection& conn, int compId, qint64 tempId, QStringList tables)
    : m_conn(conn), m_compId(compId), m_tempId(tempId), m_tables(std::move(tables)),
      m_stamp(conn.serverNow().date()) {
    Clear();
}

ScratchRun::~ScratchRun() {
    // Every table is cleared even when another fails, and a failed clean-up is tried once more. The
    // run's own error (or a lost connection) is what the caller sees; rows still left go with the
    // company's stale rows a day later.
    for (const QString& table : m_tables) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                ClearTempRows(m_conn, m_compId, table, m_tempId);
                break;
            } catch (...) {
            }
        }
    }
}

void ScratchRun::Clear() {
    for (const QString& table : m_tables)
        ClearTempRows(m_conn, m_compId, table, m_tempId);
}
