/*
 * Finds the updater in a folder, optionally checks its SHA-256 and starts it detached. Start
 * checks in this order: a missing file gives NotPresent and a digest mismatch gives Rejected. Only
 * after both checks pass is the process started, with the server address and the version as two
 * arguments and the folder as its working directory.
 */
#include "UpdaterLauncher.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

QString UpdaterLauncher::FileName() {
#ifdef Q_OS_WIN
    return QStringLiteral("Updater.exe");
#else
    return QStringLiteral("Updater");
#endif
}

QString UpdaterLauncher::FilePath(const QString& folder) {
    return QDir(folder).absoluteFilePath(FileName());
}

bool UpdaterLauncher::Matches(const QString& file, const QByteArray& sha256) {
    if (sha256.isEmpty())
        return true;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // result() is the raw 32-byte digest, so sha256 must hold raw bytes, not hex text; a failed
    // read in addData also counts as no match.
    return hash.addData(&f) && hash.result() == sha256;
}

UpdaterLauncher::Result UpdaterLauncher::Start(const QString& folder, const QString& serverAddress,
                                               const QString& version, const QByteArray& sha256) {
    const QString program = FilePath(folder);
    if (!QFileInfo(program).isFile())
        return Result::NotPresent;
    if (!Matches(program, sha256))
        return Result::Rejected;
    return QProcess::startDetached(program, {serverAddress, version}, QDir(folder).absolutePath())
               ? Result::Started
               : Result::StartFailed;
}
