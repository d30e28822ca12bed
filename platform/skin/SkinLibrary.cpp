/*
 * Finds skin images by name in a folder or in a registered resource bundle. OpenBundle registers a
 * bundle file once, keyed by its canonical path, and returns a ':' prefix. That prefix then serves
 * as the source for FindFile, Image, Pixmap and Names. FindFile tries the exact "<name>.png" first
 * and then scans the source's PNG files without regard to case; Image and Pixmap only load what it
 * finds.
 */
#include "SkinLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QResource>

namespace skin {

namespace {

constexpr char kBundleRoot[] = "/vtskin";

// Joins without doubling the separator: "app/" and "app" both give "app/Skin/Facade.rcc".
QString fileIn(const QString& source, const QString& fileName) {
    if (source.endsWith(QLatin1Char('/')))
        return source + fileName;
    return source + QLatin1Char('/') + fileName;
}

// Separators and ".." are refused, so a name cannot reach outside the source folder.
bool plainName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String("..");
}

} // namespace

QString SkinLibrary::BundlePath(const QString& programFolder) {
    return fileIn(programFolder, QStringLiteral("Skin/Facade.rcc"));
}

QString SkinLibrary::OpenBundle(const QString& bundleFile) {
    static QMutex mutex;
    static QHash<QString, QString> opened; // canonical file -> prefix
    // The canonical path is empty when the file does not exist, so a missing bundle returns before
    // the lock is taken. It also lets two spellings of one file share one entry.
    const QString canonical = QFileInfo(bundleFile).canonicalFilePath();
    if (canonical.isEmpty())
        return {};
    QMutexLocker lock(&mutex);
    if (const auto it = opened.constFind(canonical); it != opened.constEnd())
        return *it;
    // Each bundle gets a root of its own, so a second bundle never hides names of the first.
    const QString root = opened.isEmpty()
                             ? QString::fromLatin1(kBundleRoot)
                             : QStringLiteral("%1%2").arg(QLatin1String(kBundleRoot)).arg(opened.size());
    // A failed registration stores nothing, so a later call tries again and the roots stay
    // numbered in order: the second bundle gets "/vtskin1", prefix ":/vtskin1".
    if (!QResource::registerResource(canonical, root))
        return {};
    const QString prefix = QLatin1Char(':') + root;
    opened.insert(canonical, prefix);
    return prefix;
}

QString SkinLibrary::FindFile(const QString& source, const QString& name) {
    if (source.isEmpty() || !plainName(name))
        return {};
    const QString exact = fileIn(source, name + QLatin1String(".png"));
    if (QFileInfo(exact).isFile())
        return exact;
    const QString wanted = name + QLatin1String(".png");
    // Listed in name order, so when several files differ only in case, the first in that order
    // wins.
    const QStringList files =
        QDir(source).entryList({QStringLiteral("*.png")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& file : files)
        if (file.compare(wanted, Qt::CaseInsensitive) == 0)
            return fileIn(source, file);
    return {};
}

QImage SkinLibrary::Image(const QString& source, const QString& name) {
    const QString file = FindFile(source, name);
    return file.isEmpty() ? QImage() : QImage(file, "PNG");
}

QPixmap SkinLibrary::Pixmap(const QString& source, const QString& name) {
    const QString file = FindFile(source, name);
    return file.isEmpty() ? QPixmap() : QPixmap(file, "PNG");
}

QStringList SkinLibrary::Names(const QString& source) {
    if (source.isEmpty())
        return {};
    QStringList names;
    const QStringList files = QDir(source).entryList({QStringLiteral("*.png")}, QDir::Files | QDir::Readable);
    // QDir name filters ignore case by default, so "X.PNG" is listed too; left(size - 4) drops the
    // four-character extension either way.
    for (const QString& file : files)
        names << file.left(file.size() - 4);
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace skin
