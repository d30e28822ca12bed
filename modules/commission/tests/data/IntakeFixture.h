#pragma once

// A fresh database with a small shop of company 7 for the commission orders: two shops, an adviser,
// clients with vehicles 1 (京A12345) and 2 (京B67890), two sales items, two goods, client sources
// and a print title; and company 8 beside it with an order of vehicle 1 whose number is the highest.
#include "Connection.h"
#include "MessageBoxes.h"
#include "TdmlMaintainProxy_D.h"
#include "TestDatabase.h"

#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class IntakeFixture : public ::testing::TestWithParam<db::Engine> {
public:
    static constexpr int kComp = 7;
    static constexpr int kNeighbour = 8;

    void SetUp() override;
    void TearDown() override;

    db::Connection& conn() { return database->conn(); }
    db::Connection& admin() { return database->admin(); }
    // Statements as company kComp (:C unless params name it).
    void run(const QString& sql, const QVariantMap& params = {});
    QVariant scalar(const QString& sql, const QVariantMap& params = {});
    int count(const QString& table);
    // The module-wide accessors answer as company kComp's user P01 (李四) on conn().
    void enterAssembly();
    // An order written as the editor saves it (no lines).
    void insertOrder(qint64 id, const QString& number, qint64 vehicleId, double km, int compId = kComp);

    // A new order of vehicle 1 in the data module (the one being inserted, else a new one): service lines S1
    // (自付) and S2 (赠送), two of goods G1 and an extra charge of 30, not saved yet.
    void fillOrder(TdmlMaintainProxy_D& dm);

    std::unique_ptr<testsupport::TestDatabase> database;
    bool seeded = false;
    MessageAnswerer previousAnswerer;
    std::vector<MessageRequest> boxes;
};
