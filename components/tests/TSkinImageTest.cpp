/*
 * Exercises TSkinImage, an image control that shows a named pixmap when one is given and otherwise
 * paints a built-in glyph, and that emits clicked for a left press and release made inside it. The
 * control is never shown; the tests read its pixmap, a grab of its painting and a signal spy.
 */
#include "TSkinImage.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An 8 x 8 opaque pixmap of one colour, so any pixel of the shown picture can be checked against
// it.
QPixmap solid(const QColor& colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return QPixmap::fromImage(image);
}

} // namespace

TEST(TSkinImageTest, ShowsTheImageGivenOrPaintsTheFallbackGlyph) {
    TSkinImage image;
    image.resize(16, 16);
    image.SetImage(QStringLiteral("dialog_close1"), solid(Qt::red), TSkinImage::Glyph::Close);
    EXPECT_TRUE(image.HasSkin());
    EXPECT_EQ(image.ImageName(), QStringLiteral("dialog_close1"));
    EXPECT_EQ(image.pixmap().toImage().pixelColor(0, 0), QColor(Qt::red));

    // The same control again without the image: the old picture goes, the glyph is drawn.
    image.SetImage(QStringLiteral("missing"), QPixmap(), TSkinImage::Glyph::Close);
    EXPECT_FALSE(image.HasSkin());
    EXPECT_EQ(image.ImageName(), QStringLiteral("missing"));
    EXPECT_EQ(image.FallbackGlyph(), TSkinImage::Glyph::Close);
    EXPECT_TRUE(image.pixmap().isNull());
    const QImage shot = image.grab().toImage();
    bool drawn = false;
    // The bottom-left pixel stands for the background, and the scan stops at the first diagonal
    // pixel (x, x) that differs from it.
    for (int x = 0; x < shot.width() && !drawn; ++x)
        drawn = shot.pixelColor(x, x) != shot.pixelColor(0, shot.height() - 1);
    EXPECT_TRUE(drawn) << "the close cross crosses the diagonal";
}

TEST(TSkinImageTest, ClicksOnALeftReleaseInsideAfterAPressInside) {
    TSkinImage image;
    image.resize(20, 20);
    QSignalSpy clicked(&image, &TSkinImage::clicked);
    QTest::mouseClick(&image, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(&image, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1);
    QTest::mousePress(&image, Qt::LeftButton, {}, QPoint(5, 5));
    // (30, 30) lies outside the 20 x 20 control.
    QTest::mouseRelease(&image, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(clicked.count(), 1) << "released outside";
}
