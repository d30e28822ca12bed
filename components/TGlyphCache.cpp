/*
 * Keeps one process-wide set of image lists, keyed by image size. The first glyph's AddUser
 * creates it, and RemoveUser deletes it once no glyph is registered and no list remains. Glyphs
 * fetch a list by size and hand it back when done.
 */
#include "TGlyphCache.h"

#include "TGlyphList.h"

#include <algorithm>

namespace {

TGlyphCache* g_cache = nullptr;
int g_users = 0;

} // namespace

TGlyphCache* TGlyphCache::Instance() {
    return g_cache;
}

void TGlyphCache::AddUser() {
    if (!g_cache)
        g_cache = new TGlyphCache;
    ++g_users;
}

void TGlyphCache::RemoveUser() {
    --g_users;
    if (g_users == 0 && g_cache && g_cache->Empty()) {
        delete g_cache;
        g_cache = nullptr;
    }
}

TGlyphList* TGlyphCache::GetList(int width, int height) {
    // Searching from the back reuses the newest list of that size.
    for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
        if ((*it)->ImageSize() == QSize(width, height))
            return it->get();
    lists_.push_back(std::make_unique<TGlyphList>(width, height));
    return lists_.back().get();
}

void TGlyphCache::ReturnList(TGlyphList* list) {
    if (!list || list->Count() != 0)
        return;
    const auto it =
        std::find_if(lists_.begin(), lists_.end(), [list](const auto& l) { return l.get() == list; });
    if (it != lists_.end())
        lists_.erase(it);
}
