// The arena that engine objects are made in: blocks on cache lines, reused
// by size class, never overlapping, across as many regions as needed.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/object_arena.h"

using namespace dl;

namespace {

bool on_line(const void* p) {
    return reinterpret_cast<uintptr_t>(p) % ObjectArena::LINE == 0;
}

} // namespace

TEST(ObjectArena, BlocksOfEverySizeAreAlignedWholeAndApart) {
    struct Case {
        size_t size;
    };
    const Case cases[] = {{1}, {8}, {63}, {64}, {65}, {640}, {4095}, {4096}, {4097}, {100000}};
    ObjectArena arena;
    std::vector<std::pair<unsigned char*, size_t>> blocks;
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases) {
            auto* p = static_cast<unsigned char*>(arena.allocate(c.size));
            ASSERT_TRUE(on_line(p)) << c.size;
            std::memset(p, int(blocks.size() & 0xff), c.size);
            blocks.emplace_back(p, c.size);
        }
    // No block was written over by a later one.
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t k = 0; k < blocks[i].second; ++k)
            ASSERT_EQ(blocks[i].first[k], i & 0xff) << "block " << i << " byte " << k;
    for (auto& [p, size] : blocks)
        arena.deallocate(p, size);
    EXPECT_EQ(arena.live_blocks(), 0u);
}

TEST(ObjectArena, AFreedBlockServesTheNextOfItsClassOnly) {
    ObjectArena arena;
    void* a = arena.allocate(100); // two lines
    void* b = arena.allocate(128);
    arena.deallocate(a, 100);
    void* other = arena.allocate(64); // another class: not a's block
    EXPECT_NE(other, a);
    void* again = arena.allocate(120); // same class: a's block
    EXPECT_EQ(again, a);
    arena.deallocate(b, 128);
    arena.deallocate(again, 120);
    // Last freed, first reused.
    EXPECT_EQ(arena.allocate(128), again);
    EXPECT_EQ(arena.allocate(128), b);
}

TEST(ObjectArena, BlocksFollowCreationOrderAcrossRegions) {
    ObjectArena arena;
    const size_t per_region = ObjectArena::REGION / 640;
    std::vector<char*> blocks;
    for (size_t i = 0; i < per_region * 2 + 10; ++i)
        blocks.push_back(static_cast<char*>(arena.allocate(600)));
    EXPECT_EQ(arena.region_count(), 3u);
    size_t steps_of_one_block = 0;
    for (size_t i = 1; i < blocks.size(); ++i)
        if (blocks[i] - blocks[i - 1] == 640) ++steps_of_one_block;
    // Only the two moves to a new region break the sequence.
    EXPECT_EQ(steps_of_one_block, blocks.size() - 3);
    for (size_t i = 0; i < blocks.size(); ++i)
        arena.deallocate(blocks[i], 600);
    EXPECT_EQ(arena.live_blocks(), 0u);
}
