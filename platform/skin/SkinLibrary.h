#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace skin {

// The images of the windows and the button skins, looked up by name. A skin source is a folder or
// a resource prefix (":/vtskin") holding one "<name>.png" per image; names match without regard to
// case. The program ships its skin as the compiled resource bundle "Skin/Facade.rcc" beside itself.
class SkinLibrary {
public:
    // The bundle file below the program folder (given with or without a trailing separator).
    static QString BundlePath(const QString& programFolder);
    // Registers the bundle and returns its resource prefix, or an empty text when the file is
    // missing or is no resource bundle. Opening the same file again returns the same prefix.
    static QString OpenBundle(const QString& bundleFile);

    // Path of the image of that name in the source, or empty when the source lacks it. A name
    // that is empty or holds a path separator is never found.
    static QString FindFile(const QString& source, const QString& name);
    // A null image when the source lacks the name.
    static QImage Image(const QString& source, const QString& name);
    static QPixmap Pixmap(const QString& source, const QString& name);
    // The names the source holds, as spelled in it, sorted without regard to case.
    static QStringList Names(const QString& source);
};

} // namespace skin
