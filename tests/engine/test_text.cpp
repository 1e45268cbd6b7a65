// Text: measuring in the game's font, wrapping, labels with translated
// texts, the fallback without a font, and glyph pixels of zh and en text.

#include <gtest/gtest.h>

#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "engine/ui/controls.h"
#include "tests/support/render.h"

using namespace dl;
using testing_support::Drawn;
using testing_support::LogCapture;

namespace {

// From the first to the last column of the picture with a lit pixel.
int lit_columns(const Image& img) {
    int first = -1, last = -1;
    for (int x = 0; x < img.width; ++x)
        for (int y = 0; y < img.height; ++y)
            if ((img.at(x, y) & 0xFFFFFFu) != 0) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

// The game's translation tables hold only `csv` while alive.
struct TextsScope {
    explicit TextsScope(const char* csv) {
        translations().clear();
        translations().add_csv(csv, "test texts");
        set_locale("zh");
    }
    ~TextsScope() {
        set_locale("zh");
        translations().clear();
    }
};

} // namespace

TEST(Text, MeasuresLatinNarrowAndIdeographsWide) {
    Font& f = Font::main();
    ASSERT_TRUE(f.available()) << "GNU Unifont (fonts-unifont) is needed by the game";
    const struct {
        const char* text;
        int size;
        double width;
    } cases[] = {
        {"A", 16, 8}, {"中", 16, 16},   {"Ab中", 16, 32},     {"Ab中", 8, 16},
        {"", 16, 0},  {"a\nb", 16, 16}, {"战斗开始", 16, 64},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(f.text_width(c.text, c.size), c.width) << c.text << " at " << c.size;
    EXPECT_DOUBLE_EQ(f.advance(U'中', 16), 16);
    EXPECT_DOUBLE_EQ(f.line_height(16), 16);
}

TEST(Text, Utf8DecodingReplacesMalformedBytes) {
    const struct {
        std::string bytes;
        std::u32string cps;
    } cases[] = {
        {"a中", U"a中"},
        {"\xE4\xB8", U"\uFFFD\uFFFD"},           // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},           // overlong "/"
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // a surrogate
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
    };
    for (const auto& c : cases) {
        auto got = utf8_decode(c.bytes);
        EXPECT_EQ(std::u32string(got.begin(), got.end()), c.cps);
        std::string back;
        for (char32_t cp : got)
            utf8_append(back, cp);
        EXPECT_EQ(utf8_decode(back), got);
    }
}

TEST(Text, WrapsBetweenWordsAndBetweenIdeographs) {
    const struct {
        const char* text;
        double width;
        std::vector<std::string> lines;
    } cases[] = {
        {"hello world", 0, {"hello world"}},
        {"hello world", 48, {"hello", "world"}},
        {"hello world again", 96, {"hello world", "again"}},
        {"one\ntwo", 0, {"one", "two"}},
        {"abcdefghij", 40, {"abcde", "fghij"}}, // a word longer than a line is cut
        {"战斗开始了", 32, {"战斗", "开始", "了"}},
        {"HP 战斗", 40, {"HP 战", "斗"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrap_text(c.text, 16, c.width), c.lines) << c.text << " in " << c.width;
}

TEST(Text, ZhAndEnRenderGlyphPixelsOfDifferentWidths) {
    int widths[2] = {0, 0};
    const char* texts[2] = {"Start", "开始战斗"};
    for (int i = 0; i < 2; ++i) {
        Drawn d(576, 324);
        auto* l = d.root()->make_child<Label>("L", texts[i]);
        l->set_position({4, 4});
        Image img = d.output();
        widths[i] = lit_columns(img);
        EXPECT_GT(widths[i], 0) << texts[i];
        // The canvas-size picture holds the text too.
        EXPECT_GT(lit_columns(d.canvas()), 0) << texts[i];
    }
    // 5 Latin letters are 40 px at 16 px, 4 ideographs 64 px: at scale 2
    // about 80 and 128 window pixels, less the blank sides of the glyphs.
    EXPECT_NEAR(widths[0], 80, 10);
    EXPECT_NEAR(widths[1], 128, 10);
}

TEST(Text, LabelShowsTheTranslationAndFollowsALanguageChange) {
    TextsScope texts("key,zh,en\nHomeScene_start,开始,Start\n");
    Drawn d;
    auto* l = d.root()->make_child<Label>("L", "HomeScene_start");
    EXPECT_EQ(l->shown_text(), "开始");
    EXPECT_DOUBLE_EQ(l->text_size().x, 32);
    auto* plain = d.root()->make_child<Label>("N", "12");
    set_locale("en"); // the tree tells every label
    EXPECT_EQ(l->shown_text(), "Start");
    EXPECT_DOUBLE_EQ(l->text_size().x, 40);
    EXPECT_EQ(plain->shown_text(), "12");
    // Without auto translation the key itself is shown.
    l->set_auto_translate(false);
    EXPECT_EQ(l->shown_text(), "HomeScene_start");
}

TEST(Text, LabelSizeFollowsTextAndAlignmentPlacesLines) {
    Label l("L", "abcd");
    l.set_auto_translate(false);
    EXPECT_EQ(l.size(), Vec2(32, 16)) << "a label is at least as large as its text";
    l.set_font_size(8);
    EXPECT_EQ(l.content_min_size(), Vec2(16, 8));
    l.set_font_size(16);
    l.set_autowrap(true);
    l.set_size({16, 0});
    EXPECT_EQ(l.lines(), (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(l.text_size(), Vec2(16, 32));

    const struct {
        Label::Align align;
        int first_x;
    } aligns[] = {{Label::Align::Left, 0}, {Label::Align::Center, 12}, {Label::Align::Right, 24}};
    for (const auto& a : aligns) {
        Drawn d;
        auto* lab = d.root()->make_child<Label>("L", "I");
        lab->set_auto_translate(false);
        lab->set_size({32, 16});
        lab->set_align(a.align);
        Image img = d.canvas();
        int first = -1;
        for (int x = 0; x < 40 && first < 0; ++x)
            for (int y = 0; y < 16; ++y)
                if ((img.at(x, y) & 0xFFFFFFu) != 0) {
                    first = x;
                    break;
                }
        // "I" is 8 px wide with its stem in the middle columns.
        EXPECT_GE(first, a.first_x) << int(a.align);
        EXPECT_LT(first, a.first_x + 8) << int(a.align);
    }
}

TEST(Text, MissingFontIsReportedOnceAndTextStillMeasures) {
    LogCapture logs;
    Font::main().reopen("/nonexistent/unifont.otf");
    EXPECT_FALSE(Font::main().available());
    EXPECT_FALSE(Font::main().available());
    EXPECT_EQ(logs.count(LogLevel::Warning), 1);
    EXPECT_TRUE(logs.has(LogLevel::Warning, "fonts-unifont"));
    EXPECT_DOUBLE_EQ(Font::main().text_width("Ab中", 16), 32);
    {
        // Drawing goes on (boxes where the glyphs would be).
        Drawn d(576, 324);
        auto* l = d.root()->make_child<Label>("L", "Ab");
        l->set_position({2, 2});
        EXPECT_GT(lit_columns(d.output()), 0);
    }
    Font::main().reopen(Font::DEFAULT_PATH);
    EXPECT_TRUE(Font::main().available());
}
