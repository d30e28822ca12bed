/*
 * Gives each PublicUtils test, per engine, a database built by TestDatabase with its schema
 * applied, plus a Scratch table of per-company rows. conn() is the test's own connection and
 * admin() the owner's. scratch() writes one Scratch row through conn() and scratchRows() counts
 * one company's rows, so tests can set up rows and check what a utility removed.
 */
#pragma once

#include "Connection.h"
#include "Query.h"
#include "TestDatabase.h"

#include <QDateTime>
#include <memory>

// A fresh database with the schema and a scratch table of company rows.
class PublicUtilsFixture : public testing::TestWithParam<db::Engine> {
protected:
    static void SetUpTestSuite() {}
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        db::Query(
            conn(),
            "CREATE TABLE Scratch (CompID integer NOT NULL, TempID bigint NOT NULL, TimeStamp timestamp, "
            "Code varchar(20), Name varchar(40))")
            .exec();
    }
    db::Connection& conn() { return tdb->conn(); }
    // The owner: rows of other companies, set up or checked.
    db::Connection& admin() { return tdb->admin(); }
    void scratch(int comp, qint64 run, const QDateTime& when, const QString& code = {},
                 const QString& name = {}) {
        db::Query(
            conn(),
            "INSERT INTO Scratch (CompID, TempID, TimeStamp, Code, Name) VALUES (:C, :T, :W, :Code, :N)")
            .bind("C", comp)
            .bind("T", run)
            .bind("W", when)
            .bind("Code", code)
            .bind("N", name)
            .exec();
    }
    int scratchRows(int comp) {
        return db::Query(conn(), "SELECT COUNT(*) FROM Scratch WHERE CompID = :C")
            .bind("C", comp)
            .scalar()
            .toInt();
    }
    std::unique_ptr<testsupport::TestDatabase> tdb;
};
