#pragma once

#include "vtVCLExport.h"

#include <memory>
#include <vector>

class TGlyphList;

// The image lists shared by all button glyphs of the process, one or more per image size. It
// exists while any glyph exists.
class VTVCL_EXPORT TGlyphCache {
public:
    // The process's cache, or none when no glyph exists.
    static TGlyphCache* Instance();

    // The most recently added list of that image size, else a new one.
    TGlyphList* GetList(int width, int height);
    // Removes and frees the list once no image is left in it.
    void ReturnList(TGlyphList* list);
    bool Empty() const { return lists_.empty(); }
    int ListCount() const { return int(lists_.size()); }

private:
    friend class TButtonGlyph;
    static void AddUser();
    static void RemoveUser();

    std::vector<std::unique_ptr<TGlyphList>> lists_;
};
