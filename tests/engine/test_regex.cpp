// Regular expressions: matches with groups, every match of a text, replace
// through a callback, bad patterns and text that is not UTF-8.

#include <gtest/gtest.h>

#include "engine/text/regex.h"
#include "tests/support/log_capture.h"

using namespace dl;

namespace {
// Matches written as "start-end:group1|group2" ("-" for an unset group).
std::string describe(const std::vector<RegexMatch>& ms) {
    std::string out;
    for (const auto& m : ms) {
        if (!out.empty()) out += ' ';
        out += std::to_string(m.start()) + "-" + std::to_string(m.end());
        for (size_t g = 1; g < m.group_count(); ++g) {
            out += g == 1 ? ":" : "|";
            out += m.has(g) ? std::string(m.group(g)) : "-";
        }
    }
    return out;
}
} // namespace

TEST(Regex, FindsEveryMatchWithItsGroups) {
    const struct {
        const char* pattern;
        unsigned flags;
        const char* subject;
        const char* matches;
    } cases[] = {
        {R"(\[(/?)(\w+)\])", Regex::NONE, "[b]x[/b]", "0-3:|b 4-8:/|b"},
        {R"((a)|(b))", Regex::NONE, "ab", "0-1:a|- 1-2:-|b"},
        // Empty matches move on by one character and never loop.
        {"a*", Regex::NONE, "baaac", "0-0 1-4 4-4 5-5"},
        {"x?", Regex::NONE, "", "0-0"},
        // In UTF mode a dot is one character, in byte mode one byte.
        {".", Regex::NONE, "字a", "0-3 3-4"},
        {".", Regex::BYTES, "字", "0-1 1-2 2-3"},
        {"(?i)SRB", Regex::NONE, "srb SRB", "0-3 4-7"},
        {"srb", Regex::CASELESS, "Srb", "0-3"},
        {"^b", Regex::MULTILINE, "a\nb", "2-3"},
        {"^b", Regex::NONE, "a\nb", ""},
        {R"(\[prop\](.*?)\[/prop\])", Regex::NONE, "[prop]5001[/prop] and [prop]coin[/prop]",
         "0-17:5001 22-39:coin"},
    };
    for (const auto& c : cases) {
        Regex re(c.pattern, c.flags);
        ASSERT_TRUE(re.valid()) << c.pattern;
        EXPECT_EQ(describe(re.search_all(c.subject)), c.matches)
            << c.pattern << " on " << c.subject;
    }
    // A first match from an offset, named groups and whole-text matches.
    Regex num(R"((?<int>\d+)(?:\.(?<frac>\d+))?)");
    RegexMatch m;
    ASSERT_TRUE(num.search("px=1.5 and 12", m, 6));
    EXPECT_EQ(m.group(0), "12");
    EXPECT_EQ(num.group_index("frac"), 2);
    EXPECT_EQ(num.group_index("none"), -1);
    EXPECT_FALSE(m.has(2));
    EXPECT_EQ(m.group(7), "") << "a group beyond the pattern reads as empty";
    EXPECT_TRUE(num.full_match("1.5"));
    EXPECT_FALSE(num.full_match("1.5x"));
    EXPECT_FALSE(num.search("no digits", m));
    EXPECT_TRUE(num.search_all("12", 3).empty()) << "an offset past the end finds nothing";
}

TEST(Regex, ReplacesThroughACallback) {
    Regex prop(R"(\[prop\](.*?)\[/prop\])");
    auto img = [](const RegexMatch& m) {
        return "[img=6]Assets/Images/Props/" + std::string(m.group(1)) + "[/img]";
    };
    EXPECT_EQ(prop.replace("需要[prop]5001[/prop]x2，[prop]coin[/prop]", img),
              "需要[img=6]Assets/Images/Props/5001[/img]x2，[img=6]Assets/Images/Props/coin[/img]");
    EXPECT_EQ(prop.replace_first("[prop]a[/prop][prop]b[/prop]", img),
              "[img=6]Assets/Images/Props/a[/img][prop]b[/prop]");
    EXPECT_EQ(prop.replace("nothing to do", img), "nothing to do");
    // The callback may use the same pattern again.
    Regex word(R"(\w+)");
    EXPECT_EQ(word.replace("ab cd",
                           [&](const RegexMatch& m) {
                               return std::to_string(word.search_all(m.group(0)).size()) +
                                      std::string(m.group(0));
                           }),
              "1ab 1cd");
    // Empty matches insert between characters.
    EXPECT_EQ(Regex("x*").replace("ab", [](const RegexMatch&) { return "-"; }), "-a-b-");
}

TEST(Regex, BadPatternsAndTextsAreLoggedAndMatchNothing) {
    LogCapture logs;
    Regex bad("a(b");
    EXPECT_FALSE(bad.valid());
    EXPECT_FALSE(bad.error().empty());
    EXPECT_TRUE(logs.has(LogLevel::Error, "[Regex] cannot compile \"a(b\""));
    EXPECT_TRUE(bad.search_all("ab").empty());
    EXPECT_EQ(bad.replace("ab", [](const RegexMatch&) { return "x"; }), "ab");

    Regex any(".");
    const std::string broken = "a\xff"
                               "b";
    EXPECT_TRUE(any.search_all(broken).empty());
    EXPECT_TRUE(any.search_all(broken).empty());
    EXPECT_EQ(logs.count(LogLevel::Warning, "not UTF-8"), 1) << "logged once";
    EXPECT_EQ(any.replace(broken, [](const RegexMatch&) { return "x"; }), broken);
    // Byte patterns take any bytes.
    EXPECT_EQ(Regex("b", Regex::BYTES).search_all(broken).size(), 1u);
    // A moved-from pattern is empty, the new owner works.
    Regex moved = std::move(any);
    EXPECT_EQ(moved.search_all("ab").size(), 2u);
}
