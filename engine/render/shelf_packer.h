#pragma once
// Places small pictures on square atlas pages in shelves: a shelf is a row
// as high as the tallest picture placed on it; a picture goes to the right
// of the last one on the current shelf, or onto a new shelf below when the
// row is full. Pages are opened as needed, up to a limit. Pictures are
// never moved; a page whose pictures are all released starts again empty.
// One pixel of padding keeps neighbours apart, so a picture scaled with
// nearest sampling never shows its neighbour's edge.
//
// The packer only does the arithmetic: the renderer keeps one texture per
// page and copies the pixels to the places given.

#include <cstddef>
#include <vector>

namespace dl {

class ShelfPacker {
public:
    struct Place {
        int page = -1; // -1: no room
        int x = 0, y = 0;
    };

    ShelfPacker(int page_size, int max_pages) : page_size_(page_size), max_pages_(max_pages) {}

    // A place for a w x h picture: on the first page that has room, or on a
    // new page; page -1 when the picture is larger than a page, has no
    // size, or every page is full and no other may be opened.
    Place place(int w, int h);
    // A picture placed on the page is no longer used; the page starts
    // again empty when it held nothing else.
    void release(int page);

    int page_size() const { return page_size_; }
    size_t page_count() const { return pages_.size(); }
    // Pictures placed on the page and not released.
    int live(int page) const { return pages_[static_cast<size_t>(page)].live; }

    static constexpr int PAD = 1;

private:
    struct Page {
        int shelf_y = 0, shelf_h = 0, cursor_x = 0;
        int live = 0;
    };
    bool place_on(Page& p, int w, int h, Place& out) const;

    int page_size_;
    int max_pages_;
    std::vector<Page> pages_;
};

} // namespace dl
