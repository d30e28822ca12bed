/*
 * Turns a strip bitmap of up to four side-by-side state pictures into one image per state, kept in
 * an image list shared by size, and lays out and paints a glyph with its caption inside a button
 * rectangle. SetGlyph and SetNumGlyphs set the column count, and through GlyphChanged they set the
 * transparent colour and fire OnChange. Both also drop any prepared images. CreateButtonGlyph
 * builds a state's image the first time it is asked for and caches its list index in indexes_.
 * Invalidate frees those slots and hands the list back to the cache. Draw runs CalcButtonLayout,
 * then DrawButtonGlyph and DrawButtonText at the positions it computed.
 */
#include "TButtonGlyph.h"

#include "TGlyphCache.h"
#include "TGlyphList.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

namespace {

// Alpha is masked off, so only an exact RGB match counts, whatever the pixel's opacity.
bool isWhite(QRgb c) {
    return (c & RGB_MASK) == 0xFFFFFF;
}

bool isGrey(QRgb c) {
    return (c & RGB_MASK) == 0x808080;
}

} // namespace

TButtonGlyph::TButtonGlyph() {
    // Registering keeps the cache alive while this glyph exists, which CreateButtonGlyph relies on
    // when it calls Instance().
    TGlyphCache::AddUser();
}

TButtonGlyph::~TButtonGlyph() {
    // Slots are freed and the list is returned before RemoveUser, so the cache can be empty, and
    // so deleted, when its last user leaves.
    Invalidate();
    TGlyphCache::RemoveUser();
}

void TButtonGlyph::SetGlyph(const QImage& bitmap) {
    Invalidate();
    glyph_ = bitmap;
    // A 64x16 strip gives 4 columns. An 80x16 strip gives 5, which falls back to 1. A 48x20 strip
    // is no whole multiple and keeps the previous count. A zero-width bitmap gives 0, which is
    // raised to 1.
    if (glyph_.height() > 0 && glyph_.width() % glyph_.height() == 0) {
        const int n = glyph_.width() / glyph_.height();
        numGlyphs_ = n < 5 ? qMax(1, n) : 1;
    }
    GlyphChanged();
}

void TButtonGlyph::SetNumGlyphs(int n) {
    // Ignoring counts of zero and below keeps numGlyphs_ at 1 or more, since GlyphSize divides by
    // it.
    if (n == numGlyphs_ || n <= 0)
        return;
    Invalidate();
    numGlyphs_ = n;
    GlyphChanged();
}

void TButtonGlyph::GlyphChanged() {
    // Without a bitmap, the previous colour stays.
    if (!glyph_.isNull())
        transparentColor_ = glyph_.pixelColor(0, glyph_.height() - 1).toRgb();
    transparentColor_.setAlpha(255);
    // Prepared images were keyed with the old colour, so they are dropped.
    Invalidate();
    if (OnChange)
        OnChange();
}

void TButtonGlyph::Invalidate() {
    // Each cached slot is deleted from the shared list and reset to -1, so the next
    // CreateButtonGlyph rebuilds it. Slots go first because ReturnList frees only a list with no
    // images left. If other glyphs still hold images in it, the list stays in the cache and only
    // this glyph's pointer is cleared.
    for (int& index : indexes_) {
        if (list_ && index != -1)
            list_->Delete(index);
        index = -1;
    }
    if (list_)
        if (TGlyphCache* cache = TGlyphCache::Instance())
            cache->ReturnList(list_);
    list_ = nullptr;
}

QSize TButtonGlyph::GlyphSize() const {
    if (glyph_.isNull())
        return {0, 0};
    // One column's size: a 64x16 strip with 4 columns gives 16x16.
    return {glyph_.width() / numGlyphs_, glyph_.height()};
}

int TButtonGlyph::CreateButtonGlyph(TButtonState state) {
    // A strip with fewer than three columns has no Down picture, so Down shares the Up slot and
    // its cached image.
    if (state == TButtonState::Down && numGlyphs_ < 3)
        state = TButtonState::Up;
    const int slot = int(state);
    // A cached index stays valid until Invalidate.
    if (indexes_[slot] != -1)
        return indexes_[slot];
    if (glyph_.isNull() || glyph_.width() == 0 || glyph_.height() == 0)
        return -1;
    const QSize size = GlyphSize();
    if (size.isEmpty())
        return -1;
    // Lists are shared per image size. The first request fetches, or creates, the list for this
    // column size.
    if (!list_)
        list_ = TGlyphCache::Instance()->GetList(size.width(), size.height());

    // States beyond the strip's columns use column 0. For example, Exclusive (slot 3) with 3
    // columns draws the Up picture.
    const int column = slot < numGlyphs_ ? slot : 0;
    const QImage source =
        glyph_.copy(QRect(QPoint(column * size.width(), 0), size)).convertToFormat(QImage::Format_ARGB32);
    const QPalette palette = QGuiApplication::palette();
    const QRgb highlight = palette.color(QPalette::Light).rgb();
    const QRgb shadow = palette.color(QPalette::Dark).rgb();
    // Only RGB is compared, as in TGlyphList::AddMasked.
    const QRgb key = transparentColor_.rgb() & RGB_MASK;

    int index = -1;
    if (state == TButtonState::Disabled) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        if (numGlyphs_ == 1) {
            // Embossed: the glyph's dark pixels in the highlight colour one pixel down and right,
            // then in the shadow colour in place.
            QImage mask(size, QImage::Format_ARGB32);
            mask.fill(Qt::transparent);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    const QRgb c = source.pixel(x, y);
                    // The mask takes pixels that are at least half opaque and are neither the
                    // transparent colour nor white, so white details vanish from the disabled
                    // look.
                    if (qAlpha(c) >= 128 && (c & RGB_MASK) != key && !isWhite(c))
                        mask.setPixel(x, y, 0xFF000000);
                }
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    // The highlight pass runs first, clipped at the right and bottom edges. The
                    // shadow pass then overwrites it, so highlight shows only where the shifted
                    // copy sticks out. A lone dark pixel at (3,3) gives shadow at (3,3) and
                    // highlight at (4,4).
                    if (x + 1 < size.width() && y + 1 < size.height() && qAlpha(mask.pixel(x, y)))
                        image.setPixel(x + 1, y + 1, highlight);
                }
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    if (qAlpha(mask.pixel(x, y)))
                        image.setPixel(x, y, shadow);
        } else {
            // The bitmap's own disabled column, white and grey recoloured to the system's colours.
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    const QRgb c = source.pixel(x, y);
                    // Translucent and keyed pixels are skipped and stay transparent from the fill.
                    if (qAlpha(c) < 128 || (c & RGB_MASK) == key)
                        continue;
                    // Only exact white and exact 0x808080 grey are recoloured. Every other colour
                    // is copied unchanged.
                    image.setPixel(x, y, isWhite(c) ? highlight : isGrey(c) ? shadow : c);
                }
        }
        // An invalid QColor skips the list's colour keying. The background is already transparent
        // from the fill.
        index = list_->AddMasked(image, QColor());
    } else {
        // Other states keep the bitmap's pixels, and the list keys out every pixel of
        // transparentColor_.
        index = list_->AddMasked(source, transparentColor_);
    }
    indexes_[slot] = index;
    return index;
}

void TButtonGlyph::CalcButtonLayout(const QFontMetrics& metrics, const QRect& client, const QPoint& offset,
                                    const QString& caption, TButtonLayout layout, int margin, int spacing,
                                    QPoint& glyphPos, QRect& textBounds,
                                    Qt::LayoutDirection direction) const {
    // Right-to-left mirrors only left and right. Top and bottom layouts are unchanged.
    if (direction == Qt::RightToLeft) {
        if (layout == TButtonLayout::GlyphLeft)
            layout = TButtonLayout::GlyphRight;
        else if (layout == TButtonLayout::GlyphRight)
            layout = TButtonLayout::GlyphLeft;
    }
    const QSize clientSize = client.size();
    const QSize glyphSize = GlyphSize();
    QSize textSize(0, 0);
    // An empty caption keeps a 0x0 text size.
    if (!caption.isEmpty())
        textSize =
            metrics.boundingRect(QRect(0, 0, clientSize.width(), 0), Qt::AlignLeft | Qt::AlignTop, caption)
                .size();

    const bool horizontal = layout == TButtonLayout::GlyphLeft || layout == TButtonLayout::GlyphRight;
    QPoint textPos;
    if (horizontal) {
        // Centring on the cross axis, where +1 rounds halves up. In a client 30 high, a 16-high
        // glyph sits at (30-16+1)/2 = 7 and 15-high text at 8.
        glyphPos.setY((clientSize.height() - glyphSize.height() + 1) / 2);
        textPos.setY((clientSize.height() - textSize.height() + 1) / 2);
    } else {
        glyphPos.setX((clientSize.width() - glyphSize.width() + 1) / 2);
        textPos.setX((clientSize.width() - textSize.width() + 1) / 2);
    }

    const int extent = horizontal ? clientSize.width() : clientSize.height();
    const int glyph = horizontal ? glyphSize.width() : glyphSize.height();
    const int text = horizontal ? textSize.width() : textSize.height();
    // With only a glyph or only text there is no gap. Spacing becomes 0, so an automatic margin
    // centres the one item: a 16-wide glyph in width 100 gets margin (100-16+1)/2 = 42.
    if (text == 0 || glyph == 0)
        spacing = 0;
    // -1 means automatic. Width 100, glyph 16, text 40 with both automatic gives spacing = margin
    // = 44/3 = 14. Margin 4 with automatic spacing gives spacing (100-4-16-40)/2 = 20.
    if (margin == -1) {
        if (spacing == -1) {
            spacing = (extent - glyph - text) / 3;
            margin = spacing;
        } else {
            margin = (extent - glyph - spacing - text + 1) / 2;
        }
    } else if (spacing == -1) {
        spacing = (extent - margin - glyph - text) / 2;
    }

    int glyphAt = 0, textAt = 0;
    switch (layout) {
    case TButtonLayout::GlyphLeft:
    case TButtonLayout::GlyphTop:
        glyphAt = margin;
        textAt = glyphAt + glyph + spacing;
        break;
    case TButtonLayout::GlyphRight:
    case TButtonLayout::GlyphBottom:
        // These layouts are measured from the far edge. With width 100, margin 14, glyph 16,
        // spacing 14 and text 40, the glyph sits at 70 and the text at 16.
        glyphAt = extent - margin - glyph;
        textAt = glyphAt - spacing - text;
        break;
    }
    if (horizontal) {
        glyphPos.setX(glyphAt);
        textPos.setX(textAt);
    } else {
        glyphPos.setY(glyphAt);
        textPos.setY(textAt);
    }
    // Positions so far are relative to the client rectangle. Its corner and the offset are added
    // last to both the glyph and the text.
    const QPoint shift = client.topLeft() + offset;
    glyphPos += shift;
    textBounds = QRect(textPos + shift, textSize);
}

void TButtonGlyph::DrawButtonGlyph(QPainter& painter, const QPoint& pos, TButtonState state,
                                   bool transparent) {
    if (glyph_.isNull())
        return;
    // An index of 0 or more implies list_ was set by CreateButtonGlyph.
    const int index = CreateButtonGlyph(state);
    if (index < 0)
        return;
    // Unless transparent or Exclusive, the glyph's box is filled with the Button colour first, so
    // keyed-out pixels show that colour.
    if (!transparent && state != TButtonState::Exclusive)
        painter.fillRect(QRect(pos, list_->ImageSize()), QGuiApplication::palette().color(QPalette::Button));
    list_->Draw(painter, pos, index);
}

void TButtonGlyph::DrawButtonText(QPainter& painter, const QString& caption, const QRect& textBounds,
                                  TButtonState state, const QPalette& palette) const {
    if (caption.isEmpty())
        return;
    // Saving and restoring keeps the pen and brush changes off the caller's painter.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    const int flags = Qt::AlignCenter;
    // A disabled caption is embossed like the glyph: light text one pixel down-right, with dark
    // text drawn on top.
    if (state == TButtonState::Disabled) {
        painter.setPen(palette.color(QPalette::Light));
        painter.drawText(textBounds.translated(1, 1), flags, caption);
        painter.setPen(palette.color(QPalette::Dark));
        painter.drawText(textBounds, flags, caption);
    } else {
        painter.setPen(palette.color(QPalette::ButtonText));
        painter.drawText(textBounds, flags, caption);
    }
    painter.restore();
}

QRect TButtonGlyph::Draw(QPainter& painter, const QRect& client, const QPoint& offset, const QString& caption,
                         TButtonLayout layout, int margin, int spacing, TButtonState state, bool transparent,
                         Qt::LayoutDirection direction, const QPalette& palette) {
    QPoint glyphPos;
    QRect textBounds;
    // The layout uses the painter's current font, so that font must be set before Draw is called.
    CalcButtonLayout(painter.fontMetrics(), client, offset, caption, layout, margin, spacing, glyphPos,
                     textBounds, direction);
    DrawButtonGlyph(painter, glyphPos, state, transparent);
    DrawButtonText(painter, caption, textBounds, state, palette);
    return textBounds;
}
