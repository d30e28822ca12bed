/*
 * Starts the client program. It prepares the application object, its dialogs, title, translations
 * and settings, then opens the skin bundle, which must succeed before anything else is shown.
 * StartUp then runs and may end the program. Otherwise the phone box driver, the main window and
 * the login dialog are created in turn, and the event loop runs with the logged-in session. The
 * exception handler that points at the window is cleared before every later return.
 */
#include "AppSettings.h"
#include "AssemblyUtils.h"
#include "ConfigIni.h"
#include "DisplaySettings.h"
#include "HintStyle.h"
#include "LocalTimeZone.h"
#include "LoginClient.h"
#include "LoginController.h"
#include "MessageBoxes.h"
#include "PhoneBoxFactory.h"
#include "SkinLibrary.h"
#include "StartUp.h"
#include "TClientApplication.h"
#include "TMessageDialogs.h"
#include "TdlgLogin.h"
#include "TfrmClientMain.h"

#include <QDir>
#include <QMessageBox>
#include <cstdio>

namespace {

// "--simulate-phone" answers calls of the simulated telephone box (rung with ringphone) instead
// of the box maker's library.
constexpr char kSimulatePhone[] = "--simulate-phone";

} // namespace

int main(int argc, char** argv) {
    db::cacheLocalTimeZone();
    TClientApplication app(argc, argv);
    TMessageDialogs::Install();
    QApplication::setApplicationName(QStringLiteral("carservice"));
    QApplication::setOrganizationName(QStringLiteral("carservice"));
    DisplaySettings::ApplyTitle();
    if (!DisplaySettings::ApplyTranslations())
        std::fprintf(stderr, "Qt's Chinese translations (qtbase_zh_CN.qm) were not found.\n");

    // Problems in the settings file are only printed with the file's path; they do not stop the
    // start.
    for (const QString& problem : LoadAppSettings())
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(AppSettingsPath()), qUtf8Printable(problem));

    StartUp::Options options;
    options.programFolder = GetAppPath();
    options.workingFolder = QDir::currentPath();
    options.defaultServer = DefaultLoginServer();
    options.port = LoginServerPort();
    options.updaterSha256 = UpdaterSha256();
    // The skin first: the start-up's message comes in the program's own box, drawn with its images.
    // Without the skin there is no such box, and the platform's plain one says so.
    const QString skin = skin::SkinLibrary::OpenBundle(skin::SkinLibrary::BundlePath(GetAppPath()));
    // An empty name means the bundle could not be opened, and the program ends with code 1.
    if (skin.isEmpty()) {
        QMessageBox::critical(nullptr, DisplaySettings::ApplicationTitle(),
                              QStringLiteral("系统资源库无法正确加载，系统无法运行！"));
        return 1;
    }
    SetResourceInstance(skin);

    StartUp startUp(options, [](const QString& text) { ShowInfoBox(text); });
    // The arguments passed on leave out the program name. A HandedOver result ends the program
    // with 0 before any window exists.
    if (startUp.Run(app.arguments().mid(1)) == StartUp::Result::HandedOver)
        return 0;

    HintStyle::Apply();

    phonebox::PhoneBoxOptions phoneOptions;
    // The flag counts wherever it appears among the arguments.
    phoneOptions.simulate = app.arguments().contains(QLatin1String(kSimulatePhone));
    QString phoneProblem;
    const std::unique_ptr<phonebox::PhoneBoxDriver> phoneBox =
        phonebox::PhoneBoxFactory::Create(phoneOptions, &phoneProblem);
    // A failed driver is reported only when simulating. Otherwise the window silently gets a null
    // box at SetPhoneBox.
    if (!phoneBox && phoneOptions.simulate)
        std::fprintf(stderr, "%s\n", qUtf8Printable(phoneProblem));

    TfrmClientMain window;
    // The handler holds a reference to window. It is reset to an empty one before each return
    // below, so it no longer refers to the window once main leaves.
    app.SetExceptionHandler([&window](const db::Error& error) { window.HandleError(error); });
    DisplaySettings::ApplyLocale();

    ConfigIni config = ConfigIni::Default();
    // The address comes from startUp, which settled it during Run.
    const LoginClient client(startUp.ServerAddress(), options.port);
    LoginController controller(client, window.SysConnection(), config);
    {
        TdlgLogin login(controller, config);
        // Cancelling the login ends the program with 0 before the main window is shown. The dialog
        // is destroyed at the closing brace either way.
        if (login.exec() != QDialog::Accepted) {
            app.SetExceptionHandler({});
            return 0;
        }
    }

    window.SetPhoneBox(phoneBox.get());
    window.show();
    // The session is handed over only after the window is visible.
    window.AfterLogin(controller.Session());
    const int code = app.exec();
    app.SetExceptionHandler({});
    return code;
}
