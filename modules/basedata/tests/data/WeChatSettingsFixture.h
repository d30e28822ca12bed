#pragma once

// A fresh database with the whole schema, company 7 logged in as 设置员, every message box recorded
// and answered yes: the WeChat settings' tests, of the data modules and of the windows.
#include "Connection.h"
#include "MessageBoxes.h"
#include "Query.h"
#include "TAssembly.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

class WeChatSettingsFixture : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        database = std::make_unique<testsupport::TestDatabase>(GetParam(), 7);
        database->applySchema();
        GetAssembly()->Connection = &database->conn();
        GetAssembly()->CompID = 7;
        GetAssembly()->UserName = QStringLiteral("设置员");
        previous = SetMessageAnswerer([this](const MessageRequest& r) {
            boxes.push_back(r);
            return true;
        });
    }
    void TearDown() override {
        SetMessageAnswerer(previous);
        GetAssembly()->Connection = nullptr;
    }

    void exec(const char* sql) { db::Query(database->admin(), QString::fromUtf8(sql)).exec(); }
    QVariant value(const char* sql) { return db::Query(database->admin(), QString::fromUtf8(sql)).scalar(); }

    std::unique_ptr<testsupport::TestDatabase> database;
    MessageAnswerer previous;
    std::vector<MessageRequest> boxes;
};
