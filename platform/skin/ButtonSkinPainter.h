#pragma once

#include <QColor>
#include <QImage>

namespace skin {

// Paints a button skin: five states of one button stacked from the top (normal, hovered, pressed,
// disabled, focused), each kStateHeight high, 24-bit colour. The rounded-off corners hold the key
// colour RGB(252,2,252), which the background painter leaves out.
class ButtonSkinPainter {
public:
    static constexpr int kWidth = 32;
    static constexpr int kStateHeight = 25;
    static constexpr int kStateCount = 5;

    struct Colors {
        QColor top; // face gradient at rest
        QColor bottom;
        QColor border;
    };

    static QImage Paint(const Colors& colors);

    // The looks of the shipped skins.
    static Colors Standard(); // plain light grey: the component package's default
    static Colors Blue();     // primary actions ("vtButton")
    static Colors Green();    // confirming actions ("vtButton_left")
    static Colors White();    // pickers and secondary actions ("vtButton_right")
    static Colors Sky();      // searches ("btnQuery")
};

} // namespace skin
