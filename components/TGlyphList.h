#pragma once

#include "vtVCLExport.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <vector>

class QPainter;

// An image list of fixed image size whose slots are reused: deleting a slot frees it for the next
// image without shrinking the list.
class VTVCL_EXPORT TGlyphList {
public:
    TGlyphList(int width, int height);

    QSize ImageSize() const { return size_; }
    // The first free slot, or a new one at the end; marked used.
    int AllocateIndex();
    // Stores the image in a new slot with every pixel of maskColor made transparent.
    int AddMasked(const QImage& image, const QColor& maskColor);
    // Frees a used slot; its image stays for reuse.
    void Delete(int index);
    // Images added and not deleted.
    int Count() const { return count_; }
    // Slots in the list, used or free.
    int Capacity() const { return int(images_.size()); }
    const QImage& Image(int index) const { return images_.at(size_t(index)); }
    void Draw(QPainter& painter, const QPoint& pos, int index) const;

private:
    QSize size_;
    std::vector<QImage> images_;
    std::vector<bool> used_;
    int count_ = 0;
};
