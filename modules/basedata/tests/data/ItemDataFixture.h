#pragma once

// The database, company, user and message boxes that the data-module tests of sales items, work
// items, suppliers, vehicle types and material numbers share: a fresh schema per test, company 7
// logged in as 张三, every box recorded and answered with `answer`.
#include "ClientDataSet.h"
#include "Connection.h"
#include "MessageBoxes.h"
#include "Query.h"
#include "TAssembly.h"
#include "TestDatabase.h"

#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class ItemDataFixture : public testing::TestWithParam<db::Engine> {
protected:
    static constexpr int kComp = 7;
    static constexpr int kOtherComp = 8;

    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam(), kComp);
        tdb->applySchema();
        TAssembly* a = GetAssembly();
        a->Connection = &conn();
        a->CompID = kComp;
        a->UserID = QStringLiteral("U1");
        a->UserName = QStringLiteral("张三");
        previous = SetMessageAnswerer([this](const MessageRequest& r) {
            boxes.push_back(r);
            return answer;
        });
    }
    void TearDown() override {
        SetMessageAnswerer(previous);
        TAssembly* a = GetAssembly();
        a->Connection = nullptr;
        a->CompID = 0;
    }

    db::Connection& conn() { return tdb->conn(); }
    // run/exec and scalar set up and check rows of every company, as the schema's owner; the code
    // under test runs on conn(), the company's own role.
    void exec(const QString& sql, const QVariantMap& params = {}) {
        testsupport::execSql(tdb->admin(), sql, params);
    }
    QVariant scalar(const QString& sql, const QVariantMap& params = {}) {
        return testsupport::scalarSql(tdb->admin(), sql, params);
    }
    void addDict(const QString& sort, const QString& content, const QString& disabled = QStringLiteral("N"),
                 int comp = kComp) {
        exec(QStringLiteral("INSERT INTO Dict (CompID, DictID, SortName, DictContent, Disabled) VALUES "
                            "(:C, :ID, :S, :T, :D)"),
             {{"C", comp}, {"ID", ++dictId}, {"S", sort}, {"T", content}, {"D", disabled}});
    }
    qint64 counter(const QString& name, int comp = kComp) {
        return scalar(QStringLiteral("SELECT IDValue FROM NewID WHERE CompID = :C AND IDName = :N"),
                      {{"C", comp}, {"N", name}})
            .toLongLong();
    }
    // The values of one column over the rows of an open data set, in their order.
    static QStringList columnOf(db::ClientDataSet& ds, const QString& field) {
        QStringList values;
        const int index = ds.fieldIndex(field);
        for (int r = 0; r < ds.recordCount(); ++r)
            values << ds.valueAt(r, index).toString();
        return values;
    }
    QString lastBox() const { return boxes.empty() ? QString() : boxes.back().text; }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    MessageAnswerer previous;
    std::vector<MessageRequest> boxes;
    bool answer = true;
    int dictId = 100;
};
