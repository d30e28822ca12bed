#pragma once

// A fresh database with the whole schema, this process's module descriptor logged in as company 7
// (its own role on PostgreSQL) with two shops, and every message box recorded and answered by
// `answer`; no shell, so stamps take the local time.
#include "AssemblyUtils.h"
#include "Connection.h"
#include "MessageBoxes.h"
#include "Query.h"
#include "TAssembly.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

class AdminDataFixture : public ::testing::TestWithParam<db::Engine> {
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
        run("INSERT INTO Dept (CompID, DeptID, DeptName, ParentID, IsShop, IsLast, Disabled) VALUES "
            "(7, 'D01', '总店', '', 'Y', 'Y', 'N'), (7, 'D02', '二店', '', 'Y', 'Y', 'N'), "
            "(8, 'D01', '别家店', '', 'Y', 'Y', 'N')");
    }
    void TearDown() override {
        SetMessageAnswerer(previousAnswerer);
        GetAssembly()->Connection = nullptr;
    }

    // Rows set up and checked through the schema owner, which sees every company's rows; the code
    // under test runs as the company (database->conn()).
    void run(const QString& sql) { db::Query(database->admin(), sql).exec(); }
    QVariant value(const QString& sql) { return db::Query(database->admin(), sql).scalar(); }
    int count(const QString& table, const QString& where = QStringLiteral("1=1")) {
        return value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
    }

    std::unique_ptr<testsupport::TestDatabase> database;
    MessageAnswerer previousAnswerer;
    std::vector<MessageRequest> boxes;
    bool answer = true;
};
