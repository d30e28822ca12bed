#pragma once

// The base-data database of BasisDataFixture with 设置员 logged in: the WeChat settings' tests, of
// the data modules and of the windows.
#include "BasisDataFixture.h"

class WeChatSettingsFixture : public BasisDataFixture {
protected:
    void SetUp() override {
        BasisDataFixture::SetUp();
        GetAssembly()->UserName = QStringLiteral("设置员");
    }

    void exec(const char* sql) { run(QString::fromUtf8(sql)); }
    QVariant value(const char* sql) { return scalar(QString::fromUtf8(sql)); }
};
