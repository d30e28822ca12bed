#pragma once

#include "Connection.h"

#include <QList>
#include <QPair>
#include <QString>

// The connection parameters a company login hands out: Name=Value entries separated by ';', blanks
// at the start of an entry dropped, an entry in double quotes kept whole ("" inside stands for one
// quote). The names are SERVERNAME, DATABASENAME, USERNAME and PASSWORD; DRIVER names the engine
// (QSQLITE or QPSQL; SQL Server driver names mean the shared server, PostgreSQL), PORT and SCHEMA
// may follow. Without DRIVER a server name means PostgreSQL and none the embedded SQLite file.
class LoginParameters {
public:
    static QList<QPair<QString, QString>> Split(const QString& text);
    static db::ConnectionParams Parse(const QString& text);
    // The text of an entry list, quoting entries that hold ';' or '"' or start with a blank.
    static QString Join(const QList<QPair<QString, QString>>& entries);
    // The entries of connection parameters (the login server's side).
    static QList<QPair<QString, QString>> Entries(const db::ConnectionParams& params);
};
