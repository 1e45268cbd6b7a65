#include "engine/render/shelf_packer.h"

#include <algorithm>

namespace dl {

bool ShelfPacker::place_on(Page& p, int w, int h, Place& out) const {
    int x = p.cursor_x, y = p.shelf_y, shelf_h = p.shelf_h;
    if (x + w > page_size_) {
        // A new shelf below the current one; the page is left as it was
        // when that does not fit either, so narrower pictures still find
        // the room at the end of the current shelf.
        y += shelf_h + PAD;
        x = 0;
        shelf_h = 0;
    }
    if (y + h > page_size_) return false;
    out.x = x;
    out.y = y;
    p.shelf_y = y;
    p.cursor_x = x + w + PAD;
    p.shelf_h = std::max(shelf_h, h);
    ++p.live;
    return true;
}

ShelfPacker::Place ShelfPacker::place(int w, int h) {
    Place out;
    if (w <= 0 || h <= 0 || w > page_size_ || h > page_size_) return out;
    for (size_t i = 0; i < pages_.size(); ++i)
        if (place_on(pages_[i], w, h, out)) {
            out.page = static_cast<int>(i);
            return out;
        }
    if (static_cast<int>(pages_.size()) >= max_pages_) return out;
    pages_.emplace_back();
    place_on(pages_.back(), w, h, out);
    out.page = static_cast<int>(pages_.size()) - 1;
    return out;
}

void ShelfPacker::release(int page) {
    if (page < 0 || static_cast<size_t>(page) >= pages_.size()) return;
    Page& p = pages_[static_cast<size_t>(page)];
    if (p.live > 0) --p.live;
    if (p.live == 0) p = Page{};
}

} // namespace dl
