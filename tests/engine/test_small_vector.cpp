// The list that keeps its first elements inside itself: the same contents
// as a std::vector through growth past the inline places, removal and
// clearing, with elements that own memory (the sanitizer build catches a
// leak or a double destruction).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/small_vector.h"

using namespace dl;

namespace {

std::string text(int i) {
    // Longer than the short-string buffer, so every element owns heap memory.
    return "element number " + std::to_string(i) + " of the list";
}

template <size_t N> std::vector<std::string> contents(const SmallVector<std::string, N>& v) {
    return std::vector<std::string>(v.begin(), v.end());
}

} // namespace

TEST(SmallVector, MatchesAVectorThroughGrowthRemovalAndClearing) {
    struct Case {
        int pushed;
        int remove_every; // removes the elements whose index is a multiple
        bool inline_after;
    };
    const Case cases[] = {
        {0, 1, true}, {1, 2, true}, {2, 2, true}, {3, 3, false}, {17, 4, false}, {40, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pushed << " elements");
        SmallVector<std::string, 2> v;
        std::vector<std::string> expected;
        for (int i = 0; i < c.pushed; ++i) {
            v.push_back(text(i));
            expected.push_back(text(i));
            ASSERT_EQ(v.back(), expected.back());
        }
        EXPECT_EQ(v.is_inline(), c.inline_after);
        EXPECT_EQ(contents(v), expected);
        if (c.pushed > 0) {
            EXPECT_EQ(v.front(), text(0));
        }

        int index = 0;
        std::vector<std::string> kept;
        for (int i = 0; i < c.pushed; ++i)
            if (i % c.remove_every != 0) kept.push_back(text(i));
        const size_t removed =
            v.erase_if([&](const std::string&) { return index++ % c.remove_every == 0; });
        EXPECT_EQ(removed, expected.size() - kept.size());
        EXPECT_EQ(contents(v), kept);

        // Still usable after removal: grows again from where it stands.
        v.push_back(text(99));
        kept.push_back(text(99));
        EXPECT_EQ(contents(v), kept);
        v.clear();
        EXPECT_TRUE(v.empty());
        v.push_back(text(7));
        EXPECT_EQ(contents(v), std::vector<std::string>{text(7)});
    }
}
