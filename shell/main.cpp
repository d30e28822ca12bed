#include "AppSettings.h"
#include "AssemblyUtils.h"
#include "ConfigIni.h"
#include "Connection.h"
#include "DisplaySettings.h"
#include "HintStyle.h"
#include "LoginClient.h"
#include "LoginController.h"
#include "SkinLibrary.h"
#include "StartUp.h"
#include "StartWindow.h"
#include "TdlgLogin.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <cstdio>

namespace {

// The kind of database the desktop works on; the connection parameters themselves are not shown.
QString describe(const db::ConnectionParams& params) {
    return params.engine == db::Engine::SQLite ? QStringLiteral("本机数据库（SQLite）")
                                               : QStringLiteral("服务器数据库（PostgreSQL）");
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("carservice"));
    QApplication::setOrganizationName(QStringLiteral("carservice"));
    DisplaySettings::ApplyTitle();

    for (const QString& problem : LoadAppSettings())
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(AppSettingsPath()), qUtf8Printable(problem));

    StartUp::Options options;
    options.programFolder = GetAppPath();
    options.workingFolder = QDir::currentPath();
    options.defaultServer = DefaultLoginServer();
    options.port = LoginServerPort();
    options.updaterSha256 = UpdaterSha256();
    StartUp startUp(options, [](const QString& text) {
        QMessageBox::information(nullptr, DisplaySettings::ApplicationTitle(), text);
    });
    if (startUp.Run(app.arguments().mid(1)) == StartUp::Result::HandedOver)
        return 0;

    HintStyle::Apply();
    // The main window's creation opens the skin library; without it windows paint plain glyphs.
    SetResourceInstance(skin::SkinLibrary::OpenBundle(skin::SkinLibrary::BundlePath(GetAppPath())));
    StartWindow window;
    DisplaySettings::ApplyLocale();

    db::Connection connection;
    ConfigIni config = ConfigIni::Default();
    const LoginClient client(startUp.ServerAddress(), options.port);
    LoginController controller(client, connection, config);
    {
        TdlgLogin login(controller, config);
        if (login.exec() != QDialog::Accepted)
            return 0;
    }

    window.setSession(controller.Session(), describe(connection.params()));
    SetShellWindow(&window);
    window.show();
    const int code = app.exec();
    SetShellWindow(nullptr);
    return code;
}
