/*
 * Runs the start-up sequence before any window is shown. It first reads the server address from
 * system.config in the program folder, with defaultServer passed along. It then refreshes the
 * updater from the login server. Unless the first argument is "NoUpdate", it also checks the
 * client version and starts the updater when the server reports a newer one. Problems reach the
 * user through plainMessage_ and never stop the start. Only an updater that actually started
 * returns HandedOver.
 */
#include "StartUp.h"

#include "ConfigIni.h"
#include "LoginClient.h"
#include "SystemConfig.h"
#include "UpdaterLauncher.h"

#include <QDir>

namespace {

const char kNoVersion[] = "服务器无法连接，无法获取最新版本！";

} // namespace

StartUp::StartUp(Options options, PlainMessage plainMessage)
    : options_(std::move(options)), plainMessage_(std::move(plainMessage)) {}

StartUp::Result StartUp::Run(const QStringList& arguments) {
    const QDir program(options_.programFolder);
    serverAddress_ = SystemConfig::ServerAddress(program.filePath(QStringLiteral("system.config")),
                                                 options_.defaultServer);
    ConfigIni config(program.filePath(QStringLiteral("Config.ini")));
    const LoginClient client(serverAddress_, options_.port, options_.timeoutMs);

    const LoginClient::UpdaterRefresh refresh = client.RefreshUpdater(
        config, UpdaterLauncher::FilePath(options_.workingFolder), options_.updaterSha256);
    // A failed refresh only tells the user; the version check below still runs.
    if (refresh.status == LoginClient::UpdaterRefresh::Status::Failed)
        plainMessage_(QString::fromUtf8(kNoVersion));

    // This test comes after the refresh, so the updater is refreshed even with "NoUpdate".
    // NewestVersion then stays empty.
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("NoUpdate"))
        return Result::Continue;
    const LoginClient::VersionCheck check = client.CheckClientVersion(config);
    if (!check.reached) {
        plainMessage_(QString::fromUtf8(kNoVersion));
        return Result::Continue;
    }
    newestVersion_ = check.serverVersion;
    // The updater starts only when the server's version is newer. If it does not start, the
    // program goes on with the installed version.
    if (check.newer && UpdaterLauncher::Start(options_.workingFolder, serverAddress_, newestVersion_,
                                              options_.updaterSha256) == UpdaterLauncher::Result::Started)
        return Result::HandedOver;
    return Result::Continue;
}
