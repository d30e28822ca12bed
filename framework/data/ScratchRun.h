#pragma once

#include <QDate>
#include <QStringList>
#include <QtGlobal>

namespace db {
class Connection;
}

// One run of a report over scratch tables (V_...): the run's rows carry the company, the window's
// TempID and the server date as TimeStamp. The run starts by removing its own earlier rows and the
// company's stale ones (ClearTempRows) and removes its rows again when it ends, also when a
// statement of the run failed. Two windows draw different TempIDs (NewTempID), so runs of one report
// at the same time never see or remove each other's rows.
class ScratchRun {
public:
    ScratchRun(db::Connection& conn, int compId, qint64 tempId, QStringList tables);
    ~ScratchRun();
    ScratchRun(const ScratchRun&) = delete;
    ScratchRun& operator=(const ScratchRun&) = delete;

    qint64 TempID() const { return m_tempId; }
    // The server date of the run, written as TimeStamp.
    QDate Stamp() const { return m_stamp; }

private:
    void Clear();

    db::Connection& m_conn;
    int m_compId;
    qint64 m_tempId;
    QStringList m_tables;
    QDate m_stamp;
};
