#pragma once

#include <QByteArray>
#include <QString>

// The hand-over to the separate updater program, which lives in the working folder under the name
// "Updater.exe" on Windows and "Updater" elsewhere. It is started with an argument list (login
// server address, new client version), never through a shell.
class UpdaterLauncher {
public:
    enum class Result { NotPresent, Rejected, Started, StartFailed };

    static QString FileName();
    // The updater's path in the given folder.
    static QString FilePath(const QString& folder);

    // Whether the file matches the SHA-256 (always true when sha256 is empty).
    static bool Matches(const QString& file, const QByteArray& sha256);

    // Starts the updater of the folder. Rejected: present, but not equal to the SHA-256 setting.
    static Result Start(const QString& folder, const QString& serverAddress, const QString& version,
                        const QByteArray& sha256 = QByteArray());
};
