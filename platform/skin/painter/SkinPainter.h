#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Draws the pictures that ship with the program: the skin images and button skins by name, and
// the pictures of the incoming-call window (the "png" folder beside the program).
class SkinPainter {
public:
    // Every name of the skin, as the windows spell it (one spelling per name).
    static QStringList SkinNames();
    // A null image for a name the skin does not have.
    static QImage SkinImage(const QString& name);

    // File names (without ".png") of the incoming-call window's pictures.
    static QStringList PhoneWindowNames();
    static QImage PhoneWindowImage(const QString& name);
};
