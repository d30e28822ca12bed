#pragma once

#include "AppSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Points the WeChat settings at a server (a loopback one in tests) while it lives; the account is
// configured unless told otherwise, the card page is on https://cards.example.
class WeChatSettingsScope {
public:
    static constexpr const char* kAppId = "wx0123456789abcdef";
    static constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";

    explicit WeChatSettingsScope(const QString& apiHost, bool withAccount = true) {
        QByteArray text = "[WeChat]\nApiHost=" + apiHost.toUtf8() + "\nCardPageHost=https://cards.example\n";
        if (withAccount)
            text += QByteArray("AppID=") + kAppId + "\nAppSecret=" + kSecret + "\n";
        QFile f(m_dir.filePath("settings.ini"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        EXPECT_TRUE(LoadAppSettings(f.fileName()).isEmpty());
    }
    ~WeChatSettingsScope() { LoadAppSettings(m_dir.filePath("none.ini")); }
    WeChatSettingsScope(const WeChatSettingsScope&) = delete;
    WeChatSettingsScope& operator=(const WeChatSettingsScope&) = delete;

private:
    QTemporaryDir m_dir;
};
