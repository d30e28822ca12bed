/*
 * Resolves a module ID to its library file under the program's Assembly folder, and refuses
 * anything but a plain name before touching the file system.
 */
#include "AssemblyFileLocator.h"

#include <QDir>
#include <QFileInfo>

bool AssemblyFileLocator::IsPlainName(const QString& id) {
    if (id.isEmpty())
        return false;
    // The check runs per UTF-16 unit, so '.', '/', '\\' or any non-ASCII letter rejects the ID.
    for (const QChar c : id) {
        const char16_t u = c.unicode();
        const bool plain =
            (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
        if (!plain)
            return false;
    }
    return true;
}

QString AssemblyFileLocator::Find(const QString& programFolder, const QString& id) {
    if (!IsPlainName(id))
        return {};
    const QDir folder(QDir(programFolder).filePath(QStringLiteral("Assembly")));
    const QString wanted = id + QStringLiteral(".ass");
    const QFileInfo exact(folder.filePath(wanted));
    if (exact.isFile())
        return exact.absoluteFilePath();
    // Reached only when the exact spelling is not a file. Only files are listed, so a folder with
    // a matching name never matches.
    const QFileInfoList files = folder.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files)
        if (file.fileName().compare(wanted, Qt::CaseInsensitive) == 0)
            return file.absoluteFilePath();
    return {};
}
