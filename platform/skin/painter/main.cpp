/*
 * Command-line tool that renders every skin image and every incoming-call window picture from
 * SkinPainter into PNG files, and writes a Qt resource list naming the skin images. Skin images go
 * first, and each file name is added to the in-memory list as it is saved. The call-window
 * pictures follow, and the list is written last. A failed save therefore ends the run with exit
 * code 1 before Facade.qrc is created or replaced.
 */
#include "SkinPainter.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

// skin_painter <skin folder> <picture folder>
// Writes every skin image as <skin folder>/<name>.png with the resource list Facade.qrc beside
// them, and the incoming-call window's pictures into <picture folder>.
int main(int argc, char** argv) {
    // Set before QGuiApplication is constructed, so the application can start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // app.arguments() includes the program itself, so exactly two folders give a size of 3;
    // anything else exits with code 2.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: skin_painter <skin folder> <picture folder>\n");
        return 2;
    }
    const QDir skinDir(args.at(1));
    const QDir pictureDir(args.at(2));
    if (!QDir().mkpath(skinDir.path()) || !QDir().mkpath(pictureDir.path())) {
        std::fprintf(stderr, "skin_painter: cannot create the output folders\n");
        return 1;
    }

    QString qrc;
    QTextStream list(&qrc);
    list << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const QString& name : SkinPainter::SkinNames()) {
        const QString file = name + QStringLiteral(".png");
        if (!SkinPainter::SkinImage(name).save(skinDir.filePath(file), "PNG")) {
            std::fprintf(stderr, "skin_painter: cannot write %s\n", qPrintable(skinDir.filePath(file)));
            return 1;
        }
        // Only the bare file name goes into the list, so the resource paths are relative to the
        // folder that holds Facade.qrc.
        list << "  <file>" << file << "</file>\n";
    }
    list << "</qresource>\n</RCC>\n";
    for (const QString& name : SkinPainter::PhoneWindowNames()) {
        const QString file = pictureDir.filePath(name + QStringLiteral(".png"));
        if (!SkinPainter::PhoneWindowImage(name).save(file, "PNG")) {
            std::fprintf(stderr, "skin_painter: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }

    QFile qrcFile(skinDir.filePath(QStringLiteral("Facade.qrc")));
    if (!qrcFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || qrcFile.write(qrc.toUtf8()) < 0) {
        std::fprintf(stderr, "skin_painter: cannot write the resource list\n");
        return 1;
    }
    return 0;
}
