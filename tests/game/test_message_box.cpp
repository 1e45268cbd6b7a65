/*
 * Exercises speech bubbles from the measuring of their text up to whole messages on a unit in the
 * scene. A message's text decides its kind: plain words go to the label in a fitted box, while the
 * msgmoji: and msgskill: markers show an emotion clip or a shaking skill picture. The kinds share
 * one open or closed state and one time limit, so the tests play messages over each other to check
 * which one wins. Expected sizes depend on the fixed letter widths of the label's font.
 */
#include <gtest/gtest.h>

#include "Components/Common/PanelFrame.h"
#include "Components/Dialog/MessageBox.h"
#include "ComponentsEffect/ShakeEffect.h"
#include "engine/animation/animation.h"
#include "engine/core/timer.h"
#include "engine/render/sprite.h"
#include "tests/support/dialogue_fixture.h"

using dialogue_test::DialogueFixture;
using dl::Vec2;
using testing_support::LogCapture;

namespace {

// Hangs the bubble on a unit placed away from the origin, so positions in the tests are relative
// to that unit.
struct Bubbles : DialogueFixture {
    MessageBox* box = nullptr;
    void SetUp() override {
        DialogueFixture::SetUp();
        auto* unit = s.root()->make_child<dl::Node2D>("Unit");
        unit->set_position({100, 80});
        box = unit->make_child<MessageBox>();
    }
    // Asks for the state and not for visibility, because the two differ: a stopped text bubble is
    // closed at once but stays visible while it shrinks.
    bool open() const { return box->msgBoxState() == "open"; }
};

} // namespace

// The size is the widest wrapped line plus 2, by 8 per line plus 1, and empty text gives zero.
// "abcd efghi" is 40 px wide and breaks into 16 and 20 px, so with "ab" there are three lines and
// the size is (20 + 2, 24 + 1). A word of twelve letters is cut into pieces of six, 24 px each,
// the most that fits in 25.
TEST(AutoRichLabel, SizesToItsTextWrappingAt25Pixels) {
    // The label's font: Latin letters 4 px wide, ideographs 8, lines 8 high.
    struct Case {
        const char* what;
        const char* text;
        Vec2 size;
        int lines;
    } cases[] = {
        {"empty", "", {0, 0}, 0},
        {"one 12 px word keeps its width", "abc", {14, 9}, 1},
        {"tags are not measured", "[color=#ff0000]abc[/color]", {14, 9}, 1},
        {"a widest line of 40 px wraps at 25", "abcd efghi\nab", {22, 25}, 3},
        {"a widest line below 25 px is the wrap width", "ab cd\nabcde", {22, 17}, 2},
        {"ideographs", "你好", {18, 9}, 1},
        {"a long word is cut at 25", "abcdefghijkl", {26, 17}, 2},
    };
    testing_support::Headless h;
    auto* label = h.root()->make_child<AutoRichLabel>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        label->set_text(c.text);
        EXPECT_EQ(label->size(), c.size);
        EXPECT_EQ(label->line_count(), c.lines);
        EXPECT_EQ(label->text(), c.text) << "the tags are shown";
    }
    // Only a closed pair of brackets with something inside counts as a tag. Empty brackets and a
    // bracket that is never closed stay in the text.
    EXPECT_EQ(AutoRichLabel::strip_tags("[a]x[bc d=1]y[]z["), "xy[]z[");
}

// The box is the label plus (9, 8), its lower edge lies at y = 0, and the label sits (6, 4) inside
// it. For "left" the box starts at x = -6. Any other direction, "up" included, is mirrored and
// ends at x = 6: a 20 px label gives -23 + 29.
TEST_F(Bubbles, TheBoxFitsTheLabelOnEitherSide) {
    struct Case {
        const char* direction;
        Vec2 label;
        Vec2 box_at, box_size, label_at;
        bool mirrored;
    } cases[] = {
        {"left", {20, 10}, {-6, -18}, {29, 18}, {0, -14}, false},
        {"right", {20, 10}, {-23, -18}, {29, 18}, {-17, -14}, true},
        {"left", {0, 0}, {-6, -8}, {9, 8}, {0, -4}, false},
        {"up", {14, 9}, {-17, -17}, {23, 17}, {-11, -13}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        box->boxDirection = c.direction;
        box->label()->set_size(c.label);
        box->fit_box();
        EXPECT_EQ(box->box()->position(), c.box_at);
        EXPECT_EQ(box->box()->size(), c.box_size);
        EXPECT_EQ(box->label()->position(), c.label_at);
        EXPECT_EQ(box->badge()->flip_h(), c.mirrored);
        // The tail points at the origin: its drawn rectangle touches it.
        dl::Rect2 tail = box->badge()->get_rect();
        // The sprite's rectangle is relative to the sprite itself, so its position is added before
        // comparing with the bubble's origin.
        tail.position += box->badge()->position();
        EXPECT_EQ(tail.end().y, 0);
        EXPECT_EQ(c.mirrored ? tail.end().x : tail.position.x, 0);
    }
    // A text message sizes the box by its label.
    box->boxDirection = "left";
    box->play_message("abc");
    EXPECT_EQ(box->box()->size(), Vec2(14 + 9, 9 + 8));
}

// All times count from the first message. A second message without cover is dropped with its time,
// so the first still ends at 1.2 s. With cover it brings its own limit: played at 0.3 s for 0.5 s,
// it closes at 0.8 s. A time of -1 sets no limit.
TEST_F(Bubbles, TimesCoverAndStopping) {
    struct Case {
        const char* what;
        double first_time;
        bool second;       // a second message follows after 0.3 s
        bool second_cover; // and covers the first
        double second_time;
        double open_until; // seconds after the first message it stays open (-1 forever)
        const char* text;  // the text on show after 0.4 s
    } cases[] = {
        {"the default time", MessageBox::DEFAULT_PLAY_TIME, false, false, 0, 1.2, "one"},
        {"no time limit", -1, false, false, 0, -1, "one"},
        {"no cover: dropped", 1.2, true, false, -1, 1.2, "one"},
        {"cover: replaces, the first timer is gone", 1.2, true, true, -1, -1, "two"},
        {"cover with its own time", 1.2, true, true, 0.5, 0.8, "two"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        box->stop_message();
        // Stopping a text bubble takes about 0.1 s of shrinking. Twelve frames are 0.2 s, so each
        // case starts from a hidden bubble.
        s.frames(12);
        ASSERT_FALSE(box->visible());
        box->play_message("one", false, c.first_time);
        EXPECT_TRUE(box->visible());
        EXPECT_EQ(box->msgType(), "msgtext");
        s.seconds(0.3);
        if (c.second) box->play_message("two", c.second_cover, c.second_time);
        s.seconds(0.1);
        EXPECT_EQ(box->label()->text(), c.text);
        if (c.open_until < 0) {
            s.seconds(4.6);
            EXPECT_TRUE(open()) << "stays until stopped";
            box->stop_message();
        } else {
            // 0.4 s have already passed, so this stops two frames before the limit. The bubble
            // must still be open here and closed three frames later.
            s.seconds(c.open_until - 0.4 - 2.0 / 60);
            EXPECT_TRUE(open());
            s.frames(3);
        }
        EXPECT_FALSE(open());
        // A text bubble shrinks, then empties and hides.
        EXPECT_TRUE(box->visible());
        s.seconds(0.1 + 1.0 / 60);
        EXPECT_FALSE(box->visible());
        EXPECT_EQ(box->label()->text(), "");
        // An emptied label has size zero, which leaves only the box's own margin.
        EXPECT_EQ(box->box()->size(), Vec2(9, 8));
    }
    // Stopping a closed bubble does nothing.
    box->stop_message();
    EXPECT_FALSE(box->visible());
    EXPECT_FALSE(open());
}

// The first message is stopped with 0.7 s of its time left. The 2 s wait runs well past that
// point, so a timer left running would close the second message, which has no limit.
TEST_F(Bubbles, AStoppedMessagesTimerDoesNotCloseTheNext) {
    box->play_message("msgmoji:love", false, 1.2);
    s.seconds(0.5);
    box->stop_message();
    EXPECT_FALSE(box->visible()) << "an emotion hides at once";
    box->play_message("msgmoji:speak", true, -1);
    s.seconds(2.0);
    EXPECT_TRUE(open());
    EXPECT_TRUE(box->visible());
}

// The marker may stand anywhere in the text, and the name runs up to the next colon, so
// "msgmoji:sleep:extra" plays "sleep". An unknown name falls back to "speak" with a warning, so
// the bubble is never empty.
TEST_F(Bubbles, EmotionsPlayTheirClipOrSpeak) {
    struct Case {
        const char* text;
        const char* direction;
        const char* clip;
        bool warned;
    } cases[] = {
        {"msgmoji:love", "left", "love", false},
        {"msgmoji:sleep:extra", "right", "sleep", false},
        {"msgmoji:dance", "left", "speak", true},
        {"hello msgmoji:amaze", "right", "amaze", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture logs;
        box->boxDirection = c.direction;
        // Covering is needed because the bubble of the case before is still open without a limit,
        // and without it this message would be dropped.
        box->play_message(c.text, true, -1);
        EXPECT_EQ(box->msgType(), "msgmoji");
        EXPECT_TRUE(box->moji()->visible());
        EXPECT_FALSE(box->box()->visible());
        EXPECT_FALSE(box->label()->visible());
        EXPECT_EQ(box->scale(), Vec2(1, 1));
        EXPECT_EQ(box->moji()->emotion()->animation(), c.clip);
        EXPECT_TRUE(box->moji()->emotion()->is_playing());
        EXPECT_EQ(box->moji()->bg()->flip_h(), std::string(c.direction) != "left");
        EXPECT_EQ(logs.has(dl::LogLevel::Warning, "[MsgMoji] play_msgmoji 动画不存在"), c.warned);
    }
    for (const auto& name : MsgMoji::emotion_names())
        EXPECT_GE(box->moji()->emotion()->frames()->frame_count(name), 2) << name;
}

// A skill with no picture still shows the bubble and only adds a warning. The shake moves the
// picture inside the bubble, not the bubble, and it outlasts the message: stopping hides the
// bubble while the jitter runs on.
TEST_F(Bubbles, SkillsJitterUntilTheBubbleIsLongGone) {
    struct Case {
        const char* text;
        const char* image;
        bool warned;
    } cases[] = {
        {"msgskill:101-11", "Assets/Images/GUI/Skill/101-11", false},
        {"msgskill:9999-99", "Assets/Images/GUI/Skill/9999-99", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new capture for each case keeps the messages of the first from satisfying the checks
        // of the second.
        LogCapture logs;
        box->play_message(c.text, true, -1);
        EXPECT_EQ(box->msgType(), "msgskill");
        EXPECT_TRUE(box->skill()->visible());
        EXPECT_TRUE(box->visible());
        EXPECT_EQ(box->skill()->skill()->texture()->name(), c.image);
        EXPECT_EQ(logs.has(dl::LogLevel::Warning, "[MsgSkill] play_msgskill skill 不存在: 9999-99"),
                  c.warned);
        EXPECT_EQ(box->skill()->animation_player()->current_animation(), "init");
        ShakeEffect* shake = box->skill()->shake();
        EXPECT_TRUE(shake->shaking());
        EXPECT_EQ(shake->shakeNode(), box->skill()->skill());
        s.seconds(0.5);
        EXPECT_LE(box->skill()->skill()->offset().length(), 1.5) << "about a pixel";
        box->stop_message();
        EXPECT_FALSE(box->visible()) << "the reset hides the whole bubble";
        EXPECT_EQ(box->skill()->skill()->scale(), Vec2(1, 1));
        s.seconds(1.0);
        EXPECT_TRUE(shake->shaking()) << "the short shake was refused: the jitter goes on";
        EXPECT_TRUE(logs.has(dl::LogLevel::Print, "[shakeEffect] 抖动未完成"));
    }
}
