#pragma once

// A fresh database with the whole schema, this process's module descriptor logged in as company 7,
// and every message box recorded and answered by `answer`.
#include "ClientDataSet.h"
#include "Connection.h"
#include "DataSetPosting.h"
#include "MessageBoxes.h"
#include "Query.h"
#include "TAssembly.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

class BasisDataFixture : public ::testing::TestWithParam<db::Engine> {
protected:
    static constexpr int kComp = 7;

    void SetUp() override {
        database = std::make_unique<testsupport::TestDatabase>(GetParam(), kComp);
        database->applySchema();
        GetAssembly()->Connection = &database->conn();
        GetAssembly()->CompID = kComp;
        GetAssembly()->UserID = QStringLiteral("U1");
        GetAssembly()->UserName = QStringLiteral("张三");
        previousAnswerer = SetMessageAnswerer([this](const MessageRequest& r) {
            boxes.push_back(r);
            return answer;
        });
    }
    void TearDown() override {
        SetMessageAnswerer(previousAnswerer);
        GetAssembly()->Connection = nullptr;
    }

    db::Connection& conn() { return database->conn(); }
    // run/exec and scalar set up and check rows of every company, as the schema's owner; the code
    // under test runs on conn(), the company's own role.
    void run(const QString& sql, const QVariantMap& params = {}) {
        testsupport::execSql(database->admin(), sql, params);
    }
    QVariant scalar(const QString& sql, const QVariantMap& params = {}) {
        return testsupport::scalarSql(database->admin(), sql, params);
    }
    int count(const QString& table, const QString& where = QStringLiteral("1=1"),
              const QVariantMap& params = {}) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), params).toInt();
    }
    QString lastBox() const { return boxes.empty() ? QString() : boxes.back().text; }
    // Posts; an abort (a veto) is reported as false.
    static bool post(db::ClientDataSet& ds) { return testsupport::Posted(ds); }

    std::unique_ptr<testsupport::TestDatabase> database;
    MessageAnswerer previousAnswerer;
    std::vector<MessageRequest> boxes;
    bool answer = true;
};
