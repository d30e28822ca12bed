/*
 * Stores same-size images in numbered slots, with a used flag for each slot. AddMasked claims a
 * slot through AllocateIndex and Delete only clears its flag. Count tracks the used slots, while
 * Capacity only grows.
 */
#include "TGlyphList.h"

#include <QPainter>

TGlyphList::TGlyphList(int width, int height) : size_(width, height) {}

int TGlyphList::AllocateIndex() {
    for (size_t i = 0; i < used_.size(); ++i) {
        if (!used_[i]) {
            used_[i] = true;
            return int(i);
        }
    }
    // With no free slot, a transparent image of the list's size is appended, so images_ and used_
    // keep the same length.
    QImage empty(size_, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    images_.push_back(empty);
    used_.push_back(true);
    return int(images_.size() - 1);
}

int TGlyphList::AddMasked(const QImage& image, const QColor& maskColor) {
    const int index = AllocateIndex();
    QImage masked = image.convertToFormat(QImage::Format_ARGB32);
    // An image of another size is replaced by its top-left rectangle of the list's size.
    if (masked.size() != size_)
        masked = masked.copy(QRect(QPoint(0, 0), size_));
    if (maskColor.isValid()) {
        const QRgb key = maskColor.rgb() & RGB_MASK;
        for (int y = 0; y < masked.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
            for (int x = 0; x < masked.width(); ++x)
                if ((line[x] & RGB_MASK) == key)
                    line[x] = 0;
        }
    }
    images_[size_t(index)] = masked;
    ++count_;
    return index;
}

void TGlyphList::Delete(int index) {
    if (index < 0 || size_t(index) >= used_.size() || !used_[size_t(index)])
        return;
    used_[size_t(index)] = false;
    --count_;
}

void TGlyphList::Draw(QPainter& painter, const QPoint& pos, int index) const {
    if (index >= 0 && size_t(index) < images_.size())
        painter.drawImage(pos, images_[size_t(index)]);
}
