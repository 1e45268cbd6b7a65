// Line breaks by the rules of the game's two languages: English between
// words, Chinese between characters but never with closing punctuation at
// a line's start or opening punctuation at its end, and a number kept with
// its unit. Both text controls lay lines out through the same rules; a
// text that cannot fit its label is shortened with a visible sign.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/font.h"
#include "engine/text/line_break.h"
#include "engine/ui/controls.h"
#include "engine/ui/rich_text.h"

using namespace dl;

namespace {

// The game's multi-character units, for the time of a test.
struct UnitWords {
    std::vector<std::u32string> saved = unit_words();
    explicit UnitWords(std::vector<std::u32string> words) { set_unit_words(words); }
    ~UnitWords() { set_unit_words(saved); }
};

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (size_t i = 0; i < lines.size(); ++i)
        s += (i ? "|" : "") + lines[i];
    return s;
}

// The lines of a rich text layout, joined the same way.
std::string rich_lines(const std::string& text, double width) {
    RichDocument doc = parse_rich_text(text);
    RichLayout l = layout_rich_text(doc, 16, width);
    std::vector<std::string> out;
    for (const auto& line : l.lines) {
        std::string s;
        for (size_t i = line.begin; i < line.end; ++i)
            if (doc.items[i].kind == RichItem::Kind::Glyph) utf8_append(s, doc.items[i].cp);
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        out.push_back(s);
    }
    return joined(out);
}

} // namespace

TEST(LineBreak, FollowsEachLanguagesRules) {
    UnitWords units({U"露水", U"号位"});
    // At 16 px a Latin letter is 8 px wide, an ideograph 16; widths are
    // given in ideographs (16 px) or letters (8 px).
    const struct {
        const char* text;
        double width;
        const char* lines; // joined by "|"
    } cases[] = {
        // English: between words only; a word longer than a line is cut.
        {"Nothing was brought back this time", 12 * 8, "Nothing was|brought back|this time"},
        {"Enemies", 4 * 8, "Enem|ies"},
        {"a (15 dew) offer", 10 * 8, "a (15 dew)|offer"},
        {"Offer dew.", 9 * 8, "Offer|dew."},
        // A lone sign keeps the words around it together.
        {"- 28SP    DMG: 21-22HP * 1", 22 * 8, "- 28SP    DMG:|21-22HP * 1"},
        {"- 28SP    DMG: 21-22HP * 1", 12 * 8, "- 28SP|DMG:|21-22HP * 1"},
        // Chinese: a closing mark never starts a line, the character
        // before it goes along; an opening one never ends a line.
        {"一二三。", 3 * 16, "一二|三。"},
        {"一二三，四", 3 * 16, "一二|三，四"},
        {"他走了……", 3 * 16, "他走|了……"},
        {"献上露水（15露水）", 5 * 16, "献上露水|（15露水）"},
        {"献上露水（15露水）", 6 * 16, "献上露水|（15露水）"},
        {"一（二）三", 3 * 16, "一|（二）|三"},
        {"说：“走吧”", 3 * 16, "说：|“走吧”"},
        // A number keeps its unit, one character or a unit word.
        {"获得4点露水", 3 * 16, "获得|4点露|水"},
        {"站到3号位", 3 * 16, "站到|3号位"},
        {"得到15露水", 4 * 16, "得到|15露水"},
        {"睡1秒", 2 * 16, "睡|1秒"},
        // Nothing to break at: cut where the line is full, never past it.
        {"。。。。", 2 * 16, "。。|。。"},
        {"（1234567890）", 4 * 16, "（123456|7890）"},
        // Forced breaks, no width.
        {"上\n下", 0, "上|下"},
        {"献上露水（15露水）", 0, "献上露水（15露水）"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(joined(wrap_text(c.text, 16, c.width)), c.lines)
            << "label: " << c.text << " at " << c.width;
        EXPECT_EQ(rich_lines(c.text, c.width), c.lines)
            << "rich text: " << c.text << " at " << c.width;
    }
}

TEST(LineBreak, TagsAndPicturesDoNotPartANumberFromItsUnitOrAMarkFromItsText) {
    UnitWords units({U"露水"});
    EXPECT_EQ(rich_lines("献上露水（[color=#c0a040]15[/color]露水）", 5 * 16),
              "献上露水|（15露水）");
    EXPECT_EQ(rich_lines("一二[color=red]三[/color]。", 3 * 16), "一二|三。");
    // A picture breaks as an ideograph does, but not before a closing mark.
    RichDocument doc = parse_rich_text("一二[img=16]Assets/Images/Props/5001[/img]。");
    RichLayout l = layout_rich_text(doc, 16, 3 * 16);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[1].end - l.lines[1].begin, 2u) << "the picture goes along with its mark";
}

TEST(LineBreak, AShortenedLabelEndsInAnEllipsisAndKeepsItsBox) {
    const struct {
        const char* text;
        bool wrap;
        Vec2 size;
        const char* lines; // joined by "|"
        bool shortened;
    } cases[] = {
        // Two lines of room for three: the second ends in the sign.
        {"one two three four five six", true, {12 * 8, 32}, "one two|three four…", true},
        {"一二三四五六七八九十", true, {4 * 16, 32}, "一二三四|五六七…", true},
        // Punctuation before the sign goes.
        {"一二三，四五六七八", true, {4 * 16, 16}, "一二三…", true},
        // One line too wide for a label that does not wrap.
        {"Weather report", false, {8 * 8, 16}, "Weather…", true},
        // What fits is kept as it is.
        {"Enemies", false, {7 * 8, 16}, "Enemies", false},
        {"一二三四", true, {4 * 16, 32}, "一二三四", false},
    };
    for (const auto& c : cases) {
        Label l("L", c.text);
        l.set_auto_translate(false);
        l.set_font_size(16);
        l.set_autowrap(c.wrap);
        l.set_clip_text(true);
        l.set_size(c.size);
        EXPECT_EQ(l.size(), c.size) << c.text << ": a shortened label keeps its box";
        EXPECT_EQ(joined(l.lines()), c.lines) << c.text;
        EXPECT_EQ(l.shortened(), c.shortened) << c.text;
        EXPECT_LE(l.text_size().x, c.size.x) << c.text;
        EXPECT_LE(l.text_size().y, c.size.y) << c.text;
    }
}
