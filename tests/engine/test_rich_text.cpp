// Rich text: the tags the game's texts use, what is shown and counted, the
// colours of glyph runs, wrapping of Latin and Chinese text, the height that
// fits a width, typing by visible characters, shaking glyphs and links.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "engine/ui/rich_text.h"
#include "tests/support/headless.h"
#include "tests/support/recording_renderer.h"

using namespace dl;
using testing_support::Headless;
using testing_support::LogCapture;
using testing_support::RecordingRenderer;

namespace {

// The lines of a layout as text; a picture shows as "#".
std::vector<std::string> lines_of(const RichDocument& doc, const RichLayout& l) {
    std::vector<std::string> out;
    for (const auto& line : l.lines) {
        std::string s;
        for (size_t i = line.begin; i < line.end; ++i) {
            const RichItem& it = doc.items[i];
            if (it.kind == RichItem::Kind::Image)
                s += '#';
            else if (it.kind == RichItem::Kind::Glyph)
                utf8_append(s, it.cp);
        }
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        out.push_back(s);
    }
    return out;
}

// A label at (0, 0) drawn into a recording renderer.
struct Shown {
    Headless h;
    RichTextLabel* label;
    RecordingRenderer rec;
    explicit Shown(const std::string& text, double width = 280) {
        label = h.root()->make_child<RichTextLabel>();
        label->set_size({width, 40});
        label->set_text(text);
    }
    RecordingRenderer& draw() {
        rec.draw(*h.tree);
        return rec;
    }
};

const Color WHITE{1, 1, 1, 1};

} // namespace

TEST(RichText, TagsAreHiddenAndCountedOut) {
    const struct {
        const char* text;
        const char* plain;
        int chars;
        bool warned;
    } cases[] = {
        {"plain", "plain", 5, false},
        {"[center]Hi[/center]", "Hi", 2, false},
        {"[color=#ff0000]red[/color] ok", "red ok", 6, false},
        {"[srb c=99b17c]Kills: 3[/srb]", "Kills: 3", 8, false},
        {"[srb]x[/srb]", "x", 1, false},
        {"a[img=6]Assets/Images/Props/5001[/img]b", "ab", 3, false},
        {"[img]Assets/Images/Props/coin[/img]", "", 1, false},
        {"[shake level=2]Boss[/shake] [shake]!", "Boss !", 6, false},
        {"[valign px=1.5]up[/valign]", "up", 2, false},
        {"[url=https://example.org]site[/url]", "site", 4, false},
        {"[url]https://a.b[/url]", "https://a.b", 11, false},
        {"[center][valign px=4]1 → 2", "1 → 2", 5, false},
        {"中文[color=#fff]字[/color]", "中文字", 3, false},
        {"line1\nline2", "line1\nline2", 10, false},
        {"", "", 0, false},
        // Unclosed tags last to the end.
        {"[color=#00ff00]open to the end", "open to the end", 15, false},
        // Unknown tags are text: a skill name in brackets, any other name.
        {"[Fireball] hits", "[Fireball] hits", 15, false},
        {"[b]bold[/b]", "[b]bold[/b]", 11, false},
        {"[[color=red]x]", "[x]", 3, false},
        // Known tags with bad values, and closers that close nothing.
        {"[color=#zz]x[/color]", "[color=#zz]x[/color]", 20, true},
        {"x[/center]", "x[/center]", 10, true},
        {"[img=6]no end", "[img=6]no end", 13, true},
        {"[img=-3]p[/img]", "[img=-3]p[/img]", 15, true},
        {"[img=6][/img]", "[img=6][/img]", 13, true},
        {"[valign]x", "[valign]x", 9, true},
        {"[shake level=abc]x", "[shake level=abc]x", 18, true},
        {"[center=1]x", "[center=1]x", 11, true},
        {"[srb d=1]x", "[srb d=1]x", 10, true},
    };
    for (const auto& c : cases) {
        LogCapture logs;
        RichDocument doc = parse_rich_text(c.text);
        EXPECT_EQ(doc.plain, c.plain) << c.text;
        EXPECT_EQ(doc.char_count, c.chars) << c.text;
        EXPECT_EQ(logs.has("[RichText]"), c.warned) << c.text;
        // Measuring strips exactly what drawing hides: the measured width of
        // a line without pictures is the width of its shown characters.
        if (doc.images.empty() && doc.plain.find('\n') == std::string::npos) {
            EXPECT_EQ(measure_rich_text(c.text, 16).x, Font::main().text_width(doc.plain, 16))
                << c.text;
        }
    }
    // Malformed input does not crash: bytes that are no UTF-8, lone brackets.
    LogCapture logs;
    RichDocument broken = parse_rich_text("\xff[color=red]a[/color]\xc3");
    EXPECT_EQ(broken.char_count, 3);
    EXPECT_EQ(parse_rich_text("[[[]]] [ ] [/] [=x]").plain, "[[[]]] [ ] [/] [=x]");
    // A malformed tag is logged once however often the text is set.
    for (int i = 0; i < 3; ++i)
        parse_rich_text("[color=#qq]again");
    EXPECT_EQ(logs.count(LogLevel::Warning, "[color=#qq]"), 1);
}

TEST(RichText, GlyphRunsTakeTheColourOfTheirTags) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green = *parse_color("99b17c"),
                                                   lilac = *parse_color("c3d5e0"),
                                                   grey = *parse_color("868374");
    const Color link{0.55, 0.75, 0.95, 1};
    const struct {
        const char* text;
        std::vector<std::pair<std::string, Color>> runs;
    } cases[] = {
        {"[color=#ff0000]red[/color] and [srb c=99b17c]green[/srb]",
         {{"red", red}, {" and", WHITE}, {"green", green}}},
        {"[color=#ff0000]a[color=#0000ff]b[/color]c[/color]d",
         {{"a", red}, {"b", blue}, {"c", red}, {"d", WHITE}}},
        {"[color=#c3d5e0]+ 5SP * 1[/color]    DMG: [color=#dea8a4]",
         {{"+ 5SP * 1", lilac}, {"    DMG:", WHITE}}},
        {"[srb c=868374]Used: no[/srb]", {{"Used: no", grey}}},
        {"[srb]plain[/srb]", {{"plain", WHITE}}},
        {"see [url=https://x.org]this[/url]", {{"see", WHITE}, {"this", link}}},
        // Tags closed out of order close the one they name.
        {"[color=red][center]a[/color]b[/center]", {{"a", red}, {"b", WHITE}}},
    };
    for (const auto& c : cases) {
        Shown s(c.text);
        auto texts = s.draw().texts();
        ASSERT_EQ(texts.size(), c.runs.size()) << c.text;
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].text, c.runs[i].first) << c.text;
            EXPECT_EQ(texts[i].color, c.runs[i].second) << c.text << " run " << i;
        }
    }
    // The label's modulation tints every run.
    Shown s("[color=#ff0000]x[/color]y");
    s.label->set_modulate({1, 1, 1, 0.5});
    s.label->set_default_color(blue);
    auto texts = s.draw().texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].color, Color(1, 0, 0, 0.5));
    EXPECT_EQ(texts[1].color, Color(0, 0, 1, 0.5));
}

TEST(RichText, WrapsLatinByWordsAndChineseByCharacters) {
    // Unifont at 16 px: Latin 8 px, ideographs 16 px.
    const struct {
        const char* text;
        double width;
        std::vector<std::string> lines;
    } cases[] = {
        {"aa bb cc", 40, {"aa bb", "cc"}},
        {"aa bb cc", 0, {"aa bb cc"}},
        {"aa bb cc", 1000, {"aa bb cc"}},
        {"abcdefghij", 32, {"abcd", "efgh", "ij"}},
        {"一二三四五", 40, {"一二", "三四", "五"}},
        {"ab一二", 32, {"ab一", "二"}},
        {"一二ab cd", 44, {"一二", "ab cd"}},
        // The number stays with its unit.
        {"战斗开始时，睡1秒", 64, {"战斗开始", "时，睡", "1秒"}},
        {"a\n\nb", 100, {"a", "", "b"}},
        {"end\n", 100, {"end", ""}},
        {"[color=red]aa [/color]bb cc", 40, {"aa bb", "cc"}},
        {"ab[img=16]Assets/Images/Props/5001[/img]cd", 32, {"ab#", "cd"}},
        // The word moved after a picture is itself too long for the line.
        {"[img=6]Assets/Images/Props/5001[/img]abc", 15, {"#", "a", "b", "c"}},
        {"[center]centred text[/center]", 64, {"centred", "text"}},
    };
    for (const auto& c : cases) {
        RichDocument doc = parse_rich_text(c.text);
        RichLayout l = layout_rich_text(doc, 16, c.width);
        EXPECT_EQ(lines_of(doc, l), c.lines) << c.text << " at " << c.width;
        for (const auto& line : l.lines)
            if (c.width > 0) {
                EXPECT_LE(line.width, c.width) << c.text;
            }
    }
    // A centred line stands in the middle of the label.
    Shown s("[center]ab[/center]", 100);
    auto texts = s.draw().texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rect.position.x, 42);
}

TEST(RichText, HeightFitsTheContentAtAWidth) {
    LogCapture logs; // the placeholder picture is reported
    const struct {
        const char* text;
        double width;
        double height;
    } cases[] = {
        {"aa bb cc", 40, 32},
        {"aa bb cc", 100, 16},
        {"", 100, 0},
        {"a\nb\nc", 100, 48},
        // A picture taller than the font makes its line taller (placeholder
        // pictures are 24 x 24, shown 32 wide).
        {"a[img=32]Assets/Images/Other/x[/img]", 100, 32},
        // Text lifted by [valign] makes room above it; lowered, below.
        {"[valign px=4]a[/valign]", 100, 20},
        {"[valign px=-1.5]a[/valign]", 100, 17.5},
    };
    for (const auto& c : cases) {
        Shown s(c.text, c.width);
        EXPECT_DOUBLE_EQ(s.label->content_height(c.width), c.height) << c.text;
        // A label that fits its height takes that height, and everything it
        // draws lies inside it.
        s.label->set_fit_content_height(true);
        EXPECT_DOUBLE_EQ(s.label->size().y, c.height) << c.text;
        Rect2 box({0, 0}, s.label->size());
        for (const auto& call : s.draw().calls) {
            EXPECT_GE(call.rect.position.x, box.position.x) << c.text;
            EXPECT_GE(call.rect.position.y, box.position.y) << c.text;
            EXPECT_LE(call.rect.end().x, box.end().x + 1e-9) << c.text << " " << call.text;
            EXPECT_LE(call.rect.end().y, box.end().y + 1e-9) << c.text << " " << call.text;
        }
    }
    // The fitted height follows a new width and a new text.
    Shown s("aa bb cc", 100);
    s.label->set_fit_content_height(true);
    EXPECT_EQ(s.label->size().y, 16);
    s.label->set_size({40, s.label->size().y});
    EXPECT_EQ(s.label->size().y, 32);
    s.label->set_text("aa");
    EXPECT_EQ(s.label->size().y, 16);
    // Without wrapping the label grows to its widest line.
    Shown wide("one\nthree", 4);
    wide.label->set_autowrap(false);
    EXPECT_EQ(wide.label->size(), Vec2(40, 40));
    EXPECT_EQ(wide.label->unwrapped_width(), 40);
}

TEST(RichText, ValignLiftsTheTextBesideAPictureThatKeepsItsPlace) {
    // A 16 px text beside a 32 px picture stands on the line's bottom with
    // the picture; [valign] lifts it towards the picture's middle (a price
    // beside its coin), a negative value lowers it.
    LogCapture logs; // the placeholder picture is reported
    const struct {
        const char* text;
        double textTop;    // of the glyph run
        double pictureTop; // the picture never moves
    } cases[] = {
        {"[img=32]Assets/Images/Other/x[/img]a", 16, 0},
        {"[img=32]Assets/Images/Other/x[/img][valign px=8]a[/valign]", 8, 0},
        {"[img=32]Assets/Images/Other/x[/img][valign px=-2]a[/valign]", 18, 0},
        // Lifted above a line with no picture: the line grows above the text.
        {"[valign px=4]a[/valign][img=8]Assets/Images/Other/x[/img]", 0, 12},
    };
    for (const auto& c : cases) {
        Shown s(c.text, 100);
        RecordingRenderer& rec = s.draw();
        const auto texts = rec.texts();
        const auto pictures = rec.of(RecordingRenderer::Kind::Texture);
        ASSERT_EQ(texts.size(), 1u) << c.text;
        ASSERT_EQ(pictures.size(), 1u) << c.text;
        EXPECT_DOUBLE_EQ(texts[0].rect.position.y, c.textTop) << c.text;
        EXPECT_DOUBLE_EQ(pictures[0].rect.position.y, c.pictureTop) << c.text;
    }
}

TEST(RichText, VisibleCharactersTypeTheTextWithoutMovingIt) {
    Shown s("ab[img=6]Assets/Images/Props/5001[/img]cd");
    ASSERT_EQ(s.label->total_character_count(), 5);
    const struct {
        double ratio;
        int count; // -1: set the ratio; else the count
        const char* text;
        size_t pictures;
    } cases[] = {
        {0, -1, "", 0},  {0.4, -1, "ab", 0}, {0.6, -1, "ab", 1}, {1, -1, "abcd", 1},
        {0, 3, "ab", 1}, {0, 4, "abc", 1},   {0, 99, "abcd", 1},
    };
    double c_x = -1;
    for (const auto& c : cases) {
        if (c.count < 0)
            s.label->set_percent_visible(c.ratio);
        else
            s.label->set_visible_characters(c.count);
        auto& rec = s.draw();
        EXPECT_EQ(rec.all_text(), c.text) << c.ratio << " " << c.count;
        EXPECT_EQ(rec.of(RecordingRenderer::Kind::Texture).size(), c.pictures);
        for (const auto& t : rec.texts())
            if (t.text[0] == 'c') {
                if (c_x < 0) c_x = t.rect.position.x;
                EXPECT_EQ(t.rect.position.x, c_x) << "shown characters keep their place";
            }
    }
    EXPECT_EQ(c_x, 16 + 6) << "after two letters and the 6 px picture";
    // The fraction is a property a tween can drive; it is kept across texts.
    s.label->set("percent_visible", 0.5);
    EXPECT_EQ(s.label->visible_characters(), 2);
    s.label->set_text("abcdefgh");
    EXPECT_EQ(s.label->visible_characters(), 4);
    EXPECT_DOUBLE_EQ(std::get<double>(s.label->get("percent_visible")), 0.5);
    s.label->set_percent_visible(1);
    EXPECT_EQ(s.label->visible_characters(), -1);
}

TEST(RichText, ShakingGlyphsJitterEveryFrameWithinTheirLevel) {
    Shown s("[shake level=5]ab[/shake]c");
    std::map<uint64_t, std::vector<Vec2>> at;
    Vec2 still_c;
    for (int f = 0; f < 6; ++f) {
        s.h.frames(1);
        auto texts = s.draw().texts();
        ASSERT_EQ(texts.size(), 3u) << "one draw per shaking glyph, one run for the rest";
        EXPECT_EQ(texts[2].text, "c");
        if (f == 0) still_c = texts[2].rect.position;
        EXPECT_EQ(texts[2].rect.position, still_c) << "text outside the tag stays still";
        for (int g = 0; g < 2; ++g) {
            Vec2 rest{8.0 * g, 0};
            Vec2 d = texts[g].rect.position - rest;
            EXPECT_LE(std::abs(d.x), 1.0);
            EXPECT_LE(std::abs(d.y), 1.0);
            at[s.h.tree->frame()].push_back(texts[g].rect.position);
        }
    }
    // The offsets change from frame to frame.
    int changes = 0;
    for (auto it = std::next(at.begin()); it != at.end(); ++it)
        if (it->second != std::prev(it)->second) ++changes;
    EXPECT_GE(changes, 4);
}

TEST(RichText, LinksSendTheirAddressWhenClicked) {
    struct Below : Control {
        int presses = 0;
        Below() : Control("Below") {}
        bool _gui_input(const InputEvent& e) override {
            presses += e.type == InputType::TouchPress;
            return true;
        }
    };
    const struct {
        Vec2 press, release;
        const char* clicked;
        int below;
    } cases[] = {
        {{36, 8}, {44, 8}, "https://store.example/dewlane", 0}, // on "link"
        {{36, 8}, {100, 8}, "", 0},                             // released off the link
        {{4, 8}, {36, 8}, "", 1},                               // "see " is plain text
        {{36, 30}, {36, 30}, "", 1},                            // below the line
    };
    for (const auto& c : cases) {
        Shown s("see [url=https://store.example/dewlane]link[/url]");
        auto* below = s.h.root()->make_child<Below>();
        below->set_size({288, 162});
        s.h.root()->move_child(below, 0);
        std::string clicked;
        s.label->link_clicked.connect(nullptr, [&](const std::string& a) { clicked = a; });
        s.h.tree->push_input(InputEvent::touch(InputType::TouchPress, c.press));
        s.h.tree->push_input(InputEvent::touch(InputType::TouchRelease, c.release));
        s.h.frames(1);
        EXPECT_EQ(clicked, c.clicked) << c.press.x << "," << c.press.y;
        EXPECT_EQ(below->presses, c.below) << c.press.x << "," << c.press.y;
    }
    // A label without links lets presses through even where its text is.
    Shown plain("no links here");
    EXPECT_FALSE(plain.label->is_pick_target());
}

TEST(RichText, TextByTranslationKeyFollowsTheLanguage) {
    translations().clear();
    ASSERT_TRUE(translations().add_csv(
        "key,zh,en\n"
        "Tip_Card,\"[color=#ff0000]红[/color]卡\",\"[color=#ff0000]Red[/color] card\"\n",
        "test"));
    set_locale("zh");
    Shown s("");
    s.label->set_translation_key("Tip_Card");
    EXPECT_EQ(s.label->plain_text(), "红卡");
    set_locale("en");
    EXPECT_EQ(s.label->plain_text(), "Red card");
    // A text set as it stands is not looked up.
    s.label->set_text("Tip_Card");
    set_locale("zh");
    EXPECT_EQ(s.label->plain_text(), "Tip_Card");
    translations().clear();
}

TEST(RichText, RandomTextsKeepLayoutAndCountsConsistent) {
    // Fragments of tags, whole and broken, glued at random: whatever comes, the
    // layout holds every item once, in order, within the width where it can.
    const char* fragments[] = {"[color=#ff0000]",
                               "[/color]",
                               "[center]",
                               "[/center]",
                               "[img=6]Assets/Images/Props/5001[/img]",
                               "[img=",
                               "[/img]",
                               "[shake level=2]",
                               "[/shake]",
                               "[url=x]",
                               "[url]",
                               "[/url]",
                               "[valign px=1.5]",
                               "[/valign]",
                               "[srb c=99b17c]",
                               "[/srb]",
                               "[",
                               "]",
                               "=",
                               " ",
                               "  ",
                               "a",
                               "word",
                               "字",
                               "，",
                               "\n",
                               "\xff",
                               "\xe5"};
    LogCapture logs;
    std::mt19937 rng(20240611);
    for (int round = 0; round < 1500; ++round) {
        std::string text;
        int n = 1 + static_cast<int>(rng() % 24);
        for (int i = 0; i < n; ++i)
            text += fragments[rng() % std::size(fragments)];
        RichDocument doc = parse_rich_text(text);
        double width = static_cast<double>(rng() % 80);
        RichLayout l = layout_rich_text(doc, 16, width);
        SCOPED_TRACE(text + " at " + std::to_string(width));
        int counted = 0;
        for (const auto& it : doc.items)
            counted += it.kind != RichItem::Kind::Break;
        ASSERT_EQ(counted, doc.char_count);
        size_t next = 0;
        for (const auto& line : l.lines) {
            ASSERT_EQ(line.begin, next);
            ASSERT_GE(line.end, line.begin);
            next = line.end;
            if (width <= 0 || line.width <= width + 1e-9) continue;
            // Wider than the width only when one item alone is too wide.
            int solid = 0;
            for (size_t i = line.begin; i < line.end; ++i)
                solid += doc.items[i].kind != RichItem::Kind::Break &&
                         !(doc.items[i].kind == RichItem::Kind::Glyph && doc.items[i].cp == ' ');
            ASSERT_EQ(solid, 1);
        }
        ASSERT_EQ(next, doc.items.size());
        EXPECT_EQ(measure_rich_text(text, 16, width), l.size);
    }
}
