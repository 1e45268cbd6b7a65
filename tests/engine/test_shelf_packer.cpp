// The atlas pages' packer: pictures go left to right on shelves as high as
// their tallest picture, a new shelf below when a row is full, a new page
// when a page is full, with a pixel between neighbours; a page whose
// pictures are all gone starts again empty.

#include <gtest/gtest.h>

#include "engine/render/shelf_packer.h"

using namespace dl;

namespace {

struct Want {
    int w, h;
    int page, x, y;
};

} // namespace

TEST(ShelfPacker, PlacesPicturesOnShelvesAndPages) {
    ShelfPacker p(32, 2);
    const Want steps[] = {
        {10, 8, 0, 0, 0},   // the first shelf
        {10, 4, 0, 11, 0},  // beside it, a pixel apart
        {10, 6, 0, 22, 0},  // ends the row exactly: 22 + 10 = 32
        {5, 5, 0, 0, 9},    // a new shelf below the tallest (8) and a pixel
        {20, 20, 0, 6, 9},  // the rest of the row
        {8, 8, 1, 0, 0},    // no room below (9 + 20 + 1 + 8 > 32): a new page
        {33, 1, -1, 0, 0},  // wider than a page
        {0, 4, -1, 0, 0},   // no size
        {30, 30, -1, 0, 0}, // every page full and no third one
        {3, 3, 0, 27, 9},   // a narrow one still fits at the end of a shelf
    };
    for (const Want& s : steps) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        ShelfPacker::Place got = p.place(s.w, s.h);
        EXPECT_EQ(got.page, s.page);
        if (s.page < 0) continue;
        EXPECT_EQ(got.x, s.x);
        EXPECT_EQ(got.y, s.y);
    }
    EXPECT_EQ(p.page_count(), 2u);
    EXPECT_EQ(p.live(0), 6);
}

TEST(ShelfPacker, APageWhosePicturesAreAllReleasedStartsAgainEmpty) {
    ShelfPacker p(16, 1);
    ASSERT_EQ(p.place(10, 10).page, 0);
    ASSERT_EQ(p.place(10, 5).page, 0);
    EXPECT_EQ(p.place(10, 10).page, -1) << "full";
    p.release(0);
    EXPECT_EQ(p.place(10, 10).page, -1) << "one picture still there";
    p.release(0);
    ShelfPacker::Place again = p.place(16, 16);
    EXPECT_EQ(again.page, 0);
    EXPECT_EQ(again.x, 0);
    EXPECT_EQ(again.y, 0);
    p.release(5); // no such page: nothing happens
    EXPECT_EQ(p.live(0), 1);
}
