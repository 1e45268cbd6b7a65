// What a battle unit shows of what happens to it: the flying numbers, the
// hit particles, the halo, the skill-used icon, the sleep bubbles, the buff
// icon grid with its counts and the buff tips, one at a time. Numbers and
// particles are checked alone on a headless tree and through the battle
// scene's ports; the grid and the tips on the units of a headless lane.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Scenes/Battle/RoleComponents/BuffIcons.h"
#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/RoleComponents/UnitFeedback.h"
#include "engine/animation/animation.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls.h"
#include "tests/support/battle_scene_fixture.h"
#include "tests/support/lane_fixture.h"
#include "tests/support/log_capture.h"

using dl::Record;
using dl::Vec2;
using testing_support::Headless;

namespace {

constexpr double kFrame = Headless::FRAME;

// Collects the direct children of one type, in child order. The scene tests below rely on that
// order to tell the newest ones, which come last, from the older ones.
template <class T> std::vector<T*> children_of(const dl::Node* parent) {
    std::vector<T*> out;
    for (const auto& n : parent->children())
        if (auto* t = dynamic_cast<T*>(n.get())) out.push_back(t);
    return out;
}

// Compares the 8-bit channels, since colours parsed from hex need not match exactly as fractions.
// Alpha is left out.
bool same_color(dl::Color a, dl::Color b) {
    return a.r8() == b.r8() && a.g8() == b.g8() && a.b8() == b.b8();
}

// The text must be a colour that parses, as the result is used without a check.
dl::Color color(std::string_view hex) {
    return *dl::parse_color(hex);
}

} // namespace

// ---------------------------------------------------------------- numbers alone

TEST(DamageNumbers, EachKindShowsItsSignColourAndMotion) {
    struct Case {
        const char* kind;
        const char* direction;
        const char* text;
        const char* colour;
        bool falls;  // a loss: thrown, then falls with its mass
        double mass; // px/s^2 of a loss
    };
    // The amount is 7 throughout, so the sign in the text comes from the kind alone. The side only
    // turns the motion round, which the two hp rows show.
    const Case cases[] = {
        {"hp", "left", "-7", "#a8634c", true, 160},
        {"hp", "right", "-7", "#a8634c", true, 160},
        {"sp", "right", "-7", "#588a90", true, 80},
        {"armor", "left", "-7", "#686655", true, 140},
        {"addHp", "left", "+7", "#76a576", false, 0},
        {"addSp", "right", "+7", "#588a90", false, 0},
        {"addArmor", "right", "+7", "#686655", false, 0},
        // A kind outside the table is shown as an hp loss.
        {"poison", "left", "-7", "#a8634c", true, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.direction);
        // A fresh tree for each case, so no earlier number is on it.
        Headless h;
        auto* n = h.root()->make_child<DamageNumber>();
        const Vec2 given{100, 80};
        n->init_to_play_anim(c.direction, 7, given, c.kind);
        // The outward direction along x. Multiplying by it lets both sides share one check: for
        // "left", a start at x = 95 gives (95 - 100) * -1 = 5, which is within 4 to 8.
        const double s = std::string(c.direction) == "left" ? -1 : 1;
        ASSERT_TRUE(n->isPlaying);
        ASSERT_NE(n->shown_label(), nullptr);
        EXPECT_EQ(n->shown_label()->text(), c.text);
        EXPECT_TRUE(same_color(n->shown_label()->font_color(), color(c.colour)));
        // Losses and gains have a label each. The kind picks one, and the other must stay hidden.
        EXPECT_EQ(n->shown_label() == n->loss_label(), c.falls);
        EXPECT_FALSE((c.falls ? n->gain_label() : n->loss_label())->visible());
        // Away from the lane centre, from a start just beside the point.
        const double dx = (n->position().x - given.x) * s;
        EXPECT_GE(dx, 4);
        EXPECT_LE(dx, 8);

        // Taken before the first frame, while the velocity is still the one it was thrown with.
        const Vec2 p0 = n->position(), v0 = n->velocity;
        h.frames(12);
        const Vec2 v1 = n->velocity;
        if (c.falls) {
            EXPECT_GT(v0.x * s, 0) << "thrown to its side";
            // Up is negative, so the throw starts at 35 to 45 px/s upward.
            EXPECT_LE(v0.y, -35);
            EXPECT_GE(v0.y, -45);
            // Twelve frames are 0.2 s, so an hp loss with mass 160 gains 32 px/s downward in that
            // time.
            EXPECT_NEAR((v1.y - v0.y) / (12 * kFrame), c.mass, 1e-6);
            EXPECT_GT(n->position().x * s, p0.x * s);
        } else {
            // A gain has no mass: it rises straight up at one speed, so its x stays where it
            // began.
            EXPECT_EQ(v1, (Vec2{0, -DamageNumber::GAIN_RISE_SPEED}));
            EXPECT_DOUBLE_EQ(n->position().x, p0.x);
            EXPECT_NEAR(p0.y - n->position().y, DamageNumber::GAIN_RISE_SPEED * 12 * kFrame, 1e-6);
        }
    }
}

TEST(DamageNumbers, PopShrinkFadeAndGoAtTheirTimes) {
    struct Sample {
        double at;    // seconds after the start
        double scale; // expected
        double alpha; // expected
    };
    struct Case {
        const char* kind;
        std::vector<Sample> samples;
    };
    // The samples follow from the straight ramps. A loss at 0.7 s is three quarters through its
    // shrink, 1 - 0.6 * 0.75 = 0.55, and half through its fade, 0.5. A gain at 0.75 s has 0.05 s
    // of its 0.5 s fade left, which is 0.1.
    const Case cases[] = {
        // Loss: pops to 1 by 0.2 s, shrinks to 0.4 over 0.4..0.8 s, fades
        // over 0.6..0.8 s.
        {"hp", {{0.2, 1.0, 1.0}, {0.4, 1.0, 1.0}, {0.6, 0.7, 1.0}, {0.7, 0.55, 0.5}}},
        // Gain: pops to 1 by 0.2 s, fades over 0.3..0.8 s.
        {"addHp", {{0.2, 1.0, 1.0}, {0.3, 1.0, 1.0}, {0.55, 1.0, 0.5}, {0.75, 1.0, 0.1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Headless h;
        auto* n = h.root()->make_child<DamageNumber>();
        // The number frees itself at the end, so only the weak reference may be asked after that.
        dl::Ref<dl::Node> ref(n);
        n->init_to_play_anim("left", 3, {50, 50}, c.kind);
        EXPECT_DOUBLE_EQ(n->scale().x, 0.0) << "it enters at scale 0";
        double t = 0;
        for (const Sample& s : c.samples) {
            // Steps by the difference from the last sample, so the samples must be in rising order
            // of time.
            h.seconds(s.at - t);
            t = s.at;
            EXPECT_NEAR(n->scale().x, s.scale, 0.03) << "at " << s.at;
            EXPECT_NEAR(n->modulate().a, s.alpha, 0.03) << "at " << s.at;
        }
        // Stops two frames short of the end; the three frames after it then cross the end, with
        // one to spare for the removal.
        h.seconds(DamageNumber::LIFE_TIME - t - 2 * kFrame);
        EXPECT_TRUE(ref.get()) << "still there just before 0.8 s";
        h.frames(3);
        EXPECT_FALSE(ref.get()) << "freed at 0.8 s";
    }
}

TEST(DamageNumbers, AnAmountOfZeroOrLessIsRefusedAndTheNumberGoes) {
    for (int64_t amount : {0, -3}) {
        SCOPED_TRACE(amount);
        Headless h;
        LogCapture log;
        auto* n = h.root()->make_child<DamageNumber>();
        dl::Ref<dl::Node> ref(n);
        n->init_to_play_anim("right", amount, {10, 10}, "hp");
        // The message carries the refused amount, so 0 and -3 each have to appear in their own
        // text.
        EXPECT_TRUE(log.has(dl::LogLevel::Error, dl::str("[DamageNumber] 数据传入有误 ", amount)));
        EXPECT_FALSE(n->isPlaying);
        EXPECT_EQ(n->shown_label(), nullptr);
        // The refused number is still in the tree after the call, and the next frame removes it.
        h.frames(1);
        EXPECT_FALSE(ref.get());
    }
}

// ---------------------------------------------------------------- hit particles alone

TEST(HitParticles, ColourAmountPlaceAndDirectionFollowTheHit) {
    struct Case {
        // False when armour took everything; then the grey is used and the bleed colour of the
        // unit is ignored.
        const char* what;
        bool hasHurt;
        // An empty text means that the unit names no colour and the default is taken.
        const char* bleed;
        bool isEnemy;
        const char* colour;
        Vec2 direction;
    };
    const Case cases[] = {
        {"an enemy's own bleed colour", true, "#5a6c70", true, "#5a6c70", {1, -1}},
        {"a unit without one bleeds the default", true, "", true, "#272720", {1, -1}},
        {"armour took the whole hit: grey", false, "#5a6c70", false, "#5d5b4d", {-1, -1}},
        {"a role bleeds up and to the left", true, "#272720", false, "#272720", {-1, -1}},
    };
    const Vec2 body{16, 28};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Place and amount are drawn at random, so one try would prove little. Each round uses a
        // new effect on a new tree.
        for (int round = 0; round < 20; ++round) {
            Headless h;
            auto* e = h.root()->make_child<HurtBleedEffect>();
            e->play_effect(c.hasHurt, body, c.bleed, c.isEnemy);
            EXPECT_TRUE(same_color(e->color(), color(c.colour)));
            EXPECT_EQ(e->direction(), c.direction);
            const size_t n = e->particles().size();
            EXPECT_TRUE(n == 3 || n == 4) << n;
            // Inside the body: x in 1..w-2 less w/2, y in -(2..h-2).
            EXPECT_GE(e->position().x, 1 - body.x / 2);
            // For the 16 by 28 body, x lies in -7 to 6 and y in -26 to -2. The origin is at the
            // feet, in the middle of the body.
            EXPECT_LE(e->position().x, body.x - 2 - body.x / 2);
            EXPECT_LE(e->position().y, -2);
            EXPECT_GE(e->position().y, -(body.y - 2));
            for (const HitParticle& p : e->particles()) {
                // Each particle may have its own speed, but none may fly against the direction of
                // the effect.
                EXPECT_GT(p.velocity.x * c.direction.x, 0);
                EXPECT_LT(p.velocity.y, 0);
            }
        }
    }
}

TEST(HitParticles, TheEffectFreesItselfAtTheEndOfItsClip) {
    Headless h;
    auto* e = h.root()->make_child<HurtBleedEffect>();
    dl::Ref<dl::Node> ref(e);
    e->play_effect(true, {16, 28}, "", true);
    // The removal is checked from both sides: still there two frames before the end, gone one
    // frame after it.
    h.seconds(HurtBleedEffect::LIFE_TIME - 2 * kFrame);
    EXPECT_TRUE(ref.get());
    h.frames(3);
    EXPECT_FALSE(ref.get());
}

// ---------------------------------------------------------------- the unit's own effects

TEST(UnitEffects, HaloPlaysOnceAndHidesAndAnUnknownHaloIsLogged) {
    Headless h;
    auto* halo = h.root()->make_child<HaloEffect>();
    EXPECT_FALSE(halo->sprite()->visible());
    halo->play_halo_anim("addHp");
    EXPECT_TRUE(halo->sprite()->visible());
    EXPECT_EQ(halo->player()->current_animation(), "addHp");
    h.seconds(HaloEffect::TIME / 2);
    // A second recovery rewinds it.
    halo->play_halo_anim("addHp");
    // The first play was half over. A position under one frame shows that the clip began again and
    // did not just run on.
    EXPECT_LT(halo->player()->current_position(), kFrame);
    // A full clip length from the rewind, since the second play gets its whole time.
    h.seconds(HaloEffect::TIME + 2 * kFrame);
    EXPECT_FALSE(halo->sprite()->visible());
    EXPECT_FALSE(halo->player()->is_playing());

    LogCapture log;
    // There is a halo for "addHp" but none for "addSp". The call is logged and the sprite stays
    // hidden.
    halo->play_halo_anim("addSp");
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "[HaloEffect]"));
    EXPECT_FALSE(halo->sprite()->visible());
}

TEST(UnitEffects, SkillIconShowsTheSkillAtItsBaseScaleAndClipSpeed) {
    Headless h;
    auto* icon = h.root()->make_child<SKillUsedEffect>();
    // Scale and speed are set before the clip starts, as the play call is what puts them on show.
    icon->baseScale = 1.5;
    icon->update_anim_playback_speed(2.0);
    icon->play_used_skill_effect("8001-11");
    EXPECT_EQ(icon->scale(), (Vec2{1.5, 1.5}));
    ASSERT_TRUE(icon->sprite()->texture());
    EXPECT_EQ(icon->player()->current_animation(), "start");
    // At double speed the clip is over in half its time.
    h.seconds(SKillUsedEffect::TIME / 2 + 2 * kFrame);
    EXPECT_FALSE(icon->player()->is_playing());
    EXPECT_FALSE(icon->sprite()->visible());
}

TEST(UnitEffects, SleepBubblesStartAndEndAndAnEndWithoutSleepOnlyPlaysEnd) {
    Headless h;
    auto* bubbles = h.root()->make_child<SleepBubbleParticles>();
    h.frames(1);
    EXPECT_FALSE(bubbles->visible()) << "hidden when it enters the scene";
    // Never slept: only the end clip runs; nothing shows.
    bubbles->bubble_end();
    EXPECT_EQ(bubbles->player()->current_animation(), "end");
    h.seconds(SleepBubbleParticles::END_TIME + 2 * kFrame);
    EXPECT_FALSE(bubbles->visible());

    bubbles->bubble_start();
    EXPECT_TRUE(bubbles->visible());
    EXPECT_EQ(bubbles->bubble()->scale(), (Vec2{0.5, 0.5}));
    // This is the alpha as a byte, 100 of 255, so the bubble starts out half transparent.
    EXPECT_EQ(bubbles->bubble()->modulate().a8(), 100);
    EXPECT_EQ(bubbles->player()->current_animation(), "start");
    // The bubbles keep rising while the unit sleeps.
    h.seconds(SleepBubbleParticles::RISE_TIME * 2.5);
    EXPECT_EQ(bubbles->player()->current_animation(), "start");
    EXPECT_TRUE(bubbles->visible());
    bubbles->bubble_end();
    h.seconds(SleepBubbleParticles::END_TIME + 2 * kFrame);
    EXPECT_FALSE(bubbles->visible());
}

// ---------------------------------------------------------------- icon grid

namespace {

// A role on a headless lane, its buffs shown by its own grid; the tips read
// the buff table of the game's tables.
struct GridLane : lane_test::Lane {
    RoleBattle* unit = nullptr;
    GridLane() {
        // Set before the role is made, so the table is there for the first tip that looks up its
        // text.
        services().tables = &battle_test::shared_tables().tables();
        add_bottom_bar({1});
        unit = role(1, 1);
        // As the battle scene does for every unit that joins.
        unit->buff_manage()->set_display(unit->buff_icons());
        // Lets what the start of the role has set off happen before a test acts.
        frames(1);
    }
    BuffManage& buffs() const { return *unit->buff_manage(); }
    BuffListContainer& grid() const { return *unit->buff_icons(); }
    // The last two arguments make the add hold, unless the buff is at its cap. What the grid
    // counts depends on the key: "bleed" and "tired" show their time as stacks, while
    // "speedAddition" and "attackDamage" show the sum of num.
    void add(const std::string& key, double time, double num = 0) {
        unit->role_buff_add(nullptr, key, time, num, false, 100);
    }
    std::vector<std::string> shown_keys() const {
        std::vector<std::string> out;
        for (DebuffIcon* i : grid().icons())
            out.push_back(i->buffKey);
        return out;
    }
    // One text for each icon, in grid order, with "" where the number is hidden. This lets a test
    // tell a hidden number from a shown one.
    std::vector<std::string> counts() const {
        std::vector<std::string> out;
        for (DebuffIcon* i : grid().icons())
            out.push_back(i->num_label()->visible() ? i->num_label()->text() : "");
        return out;
    }
};

} // namespace

TEST(BuffIconGrid, CountsFollowTheBuffsAndTimedBuffsShowNone) {
    struct Case {
        const char* what;
        std::function<void(GridLane&)> act;
        std::vector<std::string> keys;
        std::vector<std::string> counts;
    };
    const Case cases[] = {
        {"bleed at 1 stack: its icon, no number",
         [](GridLane& l) { l.add("bleed", 1); },
         {"bleed"},
         {""}},
        {"bleed at 2 stacks shows 2", [](GridLane& l) { l.add("bleed", 2); }, {"bleed"}, {"2"}},
        {"a speedAddition sum of -4 shows -4",
         [](GridLane& l) {
             // Two adds of one key share an icon, and the number is their sum: -1 + -3 = -4.
             l.add("speedAddition", 5, -1);
             l.add("speedAddition", 5, -3);
         },
         {"speedAddition"},
         {"-4"}},
        {"a sum of exactly 1 shows no number",
         [](GridLane& l) { l.add("attackDamage", 5, 1); },
         {"attackDamage"},
         {""}},
        {"sleep and slow never show a number",
         [](GridLane& l) {
             // Their times, 30 and 12, would show if they were treated as stacks.
             l.add("sleep", 30);
             l.add("slow", 12);
         },
         {"sleep", "slow"},
         {"", ""}},
        {"a key added again: the grid stays, the number follows",
         [](GridLane& l) {
             // The frame between the two adds lets the icon appear with 2 first, so the 5 has to
             // come from an update of an icon already there.
             l.add("tired", 2);
             l.frames(1);
             l.add("tired", 3);
         },
         {"tired"},
         {"5"}},
        {"a count that runs down follows it",
         [](GridLane& l) {
             // 3 less 1 leaves 2, again after a frame in which 3 was on show.
             l.add("useHpSkill", 3);
             l.frames(1);
             l.buffs().reduce_buff_time_by_buff_key("useHpSkill", 1);
         },
         {"useHpSkill"},
         {"2"}},
        {"armour (a once key) shows no icon", [](GridLane& l) { l.add("armor", 0, 4); }, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridLane lane;
        c.act(lane);
        lane.frames(1);
        EXPECT_EQ(lane.shown_keys(), c.keys);
        // The grid's own key list must agree with the icons it made, in the same order.
        EXPECT_EQ(lane.grid().buffTypeList, c.keys);
        EXPECT_EQ(lane.counts(), c.counts);
    }
}

TEST(BuffIconGrid, IconsStandThreeToARowAndFurtherRowsStackUpward) {
    GridLane lane;
    const std::vector<std::string> keys = {"slow",       "bleed",        "tired",      "silence",
                                           "useHpSkill", "attackDamage", "skillDamage"};
    for (const std::string& k : keys)
        lane.add(k, 2, 1);
    lane.frames(1);
    ASSERT_EQ(lane.shown_keys(), keys);
    const std::vector<DebuffIcon*> icons = lane.grid().icons();
    // Icon i stands at x = 10 * (i % 3) and y = -10 * (i / 3). Icon 4, for example, is second in
    // the second row, at (10, -10). Seven keys fill two rows and begin a third.
    const std::vector<Vec2> places = {{0, 0},    {10, 0},   {20, 0}, {0, -10},
                                      {10, -10}, {20, -10}, {0, -20}};
    for (size_t i = 0; i < icons.size(); ++i)
        EXPECT_EQ(icons[i]->position(), places[i]) << keys[i];
    // The picture of each key.
    EXPECT_TRUE(icons[0]->icon()->texture());
}

TEST(BuffIconGrid, RemovingTheMiddleOfThreeMovesTheThirdKeyUpAndFreesOneIcon) {
    GridLane lane;
    lane.add("silence", 1);
    lane.add("bleed", 2);
    lane.add("tired", 2);
    // Without this wait, the first icon could still be playing its own "init", and the check below
    // that it stays idle would fail.
    lane.seconds(0.5); // every "init" has played
    std::vector<DebuffIcon*> before = lane.grid().icons();
    ASSERT_EQ(before.size(), 3u);
    // The last of the three icons is the one to be freed, although the removed key is the middle
    // one.
    dl::Ref<dl::Node> third(before[2]);

    // Icons are handed new keys instead of being moved. Before, the three hold silence, bleed and
    // tired; after, the first keeps silence, the second takes tired and the third has no key left.
    lane.unit->role_buff_remove("bleed");
    // icons() leaves out the icon about to be freed at once, while the node itself goes only in
    // the next frame.
    EXPECT_EQ(lane.shown_keys(), (std::vector<std::string>{"silence", "tired"}));
    EXPECT_EQ(lane.grid().icons()[0], before[0]);
    EXPECT_EQ(lane.grid().icons()[1], before[1]);
    EXPECT_FALSE(before[0]->player()->is_playing()) << "an icon whose key stays does nothing";
    EXPECT_EQ(before[1]->player()->current_animation(), "init") << "a changed key replays init";
    lane.frames(1);
    EXPECT_FALSE(third.get()) << "the child past the keys is freed";
    // The second icon shows the count of its new key: tired has 2. Silence at 1 shows none.
    EXPECT_EQ(lane.counts(), (std::vector<std::string>{"", "2"}));

    // An absent key changes nothing; clearing frees every icon.
    lane.grid().remove_buff_icon("bleed");
    EXPECT_EQ(lane.shown_keys().size(), 2u);
    lane.buffs().reset_buff_data();
    EXPECT_TRUE(lane.grid().buffTypeList.empty());
    EXPECT_TRUE(lane.grid().icons().empty());
}

// ---------------------------------------------------------------- tips

namespace {

// The frame is counted from 1, the first one stepped after the adds. Text and picture are copied,
// because the tip frees itself later.
struct TipSeen {
    int frame;
    std::string text;
    bool hasPicture;
};

// Steps `frames` frames and notes each new tip under the unit's BuffManage.
std::vector<TipSeen> watch_tips(GridLane& lane, int frames) {
    std::vector<TipSeen> seen;
    // Tips are remembered by id and not by pointer, since the address of a freed tip may be used
    // again for a later one.
    std::set<dl::ObjectId> known;
    for (int f = 1; f <= frames; ++f) {
        lane.frames(1);
        for (DebuffTip* tip : children_of<DebuffTip>(&lane.buffs())) {
            // insert() reports false for an id already in the set, so a tip that stays for many
            // frames is noted once.
            if (!known.insert(tip->id()).second) continue;
            seen.push_back({f, tip->label()->text(), bool(tip->icon()->texture())});
        }
    }
    return seen;
}

} // namespace

TEST(BuffTipsOnScreen, TipsOfOneFrameComeOutInOrderOneAtATimeAtTheirPace) {
    // The release time in whole frames, as the test can look only once a frame.
    const int gap = static_cast<int>(std::lround(DebuffTip::TIP_RELEASE_TIME / kFrame));
    struct Case {
        const char* what;
        // No frame may pass inside this call, or the tips would no longer have to queue behind one
        // another.
        std::function<void(GridLane&)> adds; // all in one frame
        std::vector<std::string> texts;      // the tips, in order
    };
    const Case cases[] = {
        {"gains and a refused add",
         [](GridLane& l) {
             // Armour has no icon in the grid, but it does get a tip.
             l.add("armor", 0, 2);
             l.add("tired", 20);
             // The 20 before it filled the stack, so this add is refused and gives the resisted
             // text instead of the name.
             l.add("tired", 1); // at its cap: refused
         },
         {"DataInfo_BattleInfoBuff_Armor", "DataInfo_BattleInfoBuff_Tired", BUFF_TIP_RESISTANCE}},
        {"a resisted passive add between two gains",
         [](GridLane& l) {
             l.add("slow", 3);
             // A passive add with a chance of 0 is always resisted. It keeps its place in the
             // order between the two gains.
             l.unit->role_buff_add(nullptr, "sleep", 3, 0, true, 0); // never holds
             l.add("bleed", 2);
         },
         {"DataInfo_BattleInfoBuff_Slow", BUFF_TIP_RESISTANCE, "DataInfo_BattleInfoBuff_Bleed"}},
        {"one tip alone",
         [](GridLane& l) { l.add("silence", 1); },
         {"DataInfo_BattleInfoBuff_Silence"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridLane lane;
        lane.seconds(DebuffTip::TIP_TIME); // tips of the role's start are gone
        c.adds(lane);
        // The last tip is due about (n - 1) gaps after the first. Watching n gaps and 10 frames
        // leaves more than one gap over, so a tip too many would be seen as well.
        const std::vector<TipSeen> seen =
            watch_tips(lane, gap * static_cast<int>(c.texts.size()) + 10);
        // Has to stop the test on a mismatch, because the loop uses the index for both lists.
        ASSERT_EQ(seen.size(), c.texts.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].text, c.texts[i]) << i;
            EXPECT_TRUE(seen[i].hasPicture) << "the key's picture, also when resisted";
            if (i == 0) {
                EXPECT_EQ(seen[i].frame, 1) << "the first tip shows on the next frame";
            } else {
                // One frame either way allows for a release time that does not fall on a frame.
                EXPECT_NEAR(seen[i].frame - seen[i - 1].frame, gap, 1)
                    << "the next one follows when the last lets it go";
            }
        }
        // Every tip frees itself at the end of its clip.
        lane.seconds(DebuffTip::TIP_TIME + 0.1);
        EXPECT_TRUE(children_of<DebuffTip>(&lane.buffs()).empty());
        EXPECT_TRUE(lane.buffs().buffTipList.empty());
    }
}

TEST(BuffTipsOnScreen, TheTextIsTheTablesNameTheResistedTextOrTheUnknownText) {
    // Not used by name, but its constructor puts the buff table into the services, where
    // buff_tip_text() looks up the name.
    GridLane lane;
    EXPECT_EQ(buff_tip_text("sleep", false), "DataInfo_BattleInfoBuff_Sleep");
    EXPECT_EQ(buff_tip_text("sleep", true), BUFF_TIP_RESISTANCE);
    EXPECT_EQ(buff_tip_text("nosuchbuff", false), BUFF_TIP_UNKNOWN);
}

// ---------------------------------------------------------------- through the scene

namespace {

using battle_test::BattleSceneFixture;

// One role and one enemy, each in slot 1 of its side, in the real battle scene. The buffs are
// connected by the scene here and not by the test.
struct FeedbackScene : BattleSceneFixture {
    Battle* b = nullptr;
    void SetUp() override {
        BattleSceneFixture::SetUp();
        b = enter(battle_test::run_record(Record::array({battle_test::role("101", 1, 1)}),
                                          Record::array({battle_test::enemy("8001", 1)})));
        ASSERT_NE(b, nullptr);
        s.seconds(3); // the walk-in is over
    }
    // Returns the first unit of the side, or null when it has none. With one unit a side, the
    // first is the one meant.
    UnitBattle* unit(bool isEnemy) const {
        for (const auto& n : b->roles()->children())
            if (auto* u = dynamic_cast<UnitBattle*>(n.get()); u && u->is_enemy() == isEnemy)
                return u;
        return nullptr;
    }
    // The numbers hang on the battle and not on the unit, so they are found here even when the
    // unit is gone.
    std::vector<DamageNumber*> numbers() const { return children_of<DamageNumber>(b); }
};

// Works back from the look to the kind. Colour alone is not enough, because "sp" and "addSp" share
// one, as do "armor" and "addArmor"; the label in use settles whether it is a loss. Gives "" for a
// number that shows nothing and "?" when no kind fits.
std::string kind_of(const DamageNumber& n) {
    const dl::Label* l = n.shown_label();
    if (!l) return "";
    for (const char* k : {"hp", "sp", "armor", "addHp", "addSp", "addArmor"}) {
        NumberLook look = number_look(k);
        if (same_color(l->font_color(), look.color) && look.isLoss == (l == n.loss_label()))
            return k;
    }
    return "?";
}

} // namespace

TEST_F(FeedbackScene, TheNumbersOfOneHitStartTogetherAtTheirHeightsInTheirOrder) {
    struct Case {
        const char* what;
        // Armour takes from the hp part first. With 3 armour, a hit of 5 shows -3 for the armour
        // and -2 for the hp. With 9, the armour takes all 5 and no hp number appears, but the sp
        // loss still shows.
        int64_t armor;
        int64_t hp, sp;
        std::vector<std::string> texts; // in the order asked
    };
    const Case cases[] = {
        {"hp and sp", 0, 5, 2, {"-5", "-2"}},
        {"armour then hp", 3, 5, 0, {"-3", "-2"}},
        {"armour takes it all", 9, 5, 1, {"-5", "-1"}},
    };
    for (bool isEnemy : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (isEnemy ? " on the enemy" : " on the role"));
            UnitBattle* u = unit(isEnemy);
            ASSERT_NE(u, nullptr);
            // The same unit takes the hits of all three cases, so armour and hp are set anew
            // before each one.
            u->set_armor(c.armor);
            u->set_hp(u->max_hp());
            const size_t before = numbers().size();
            u->role_injured(c.hp, c.sp, -1, false);
            // Read with no frame in between, so the numbers must come from the hit call itself, at
            // their starting places.
            std::vector<DamageNumber*> all = numbers();
            ASSERT_EQ(all.size() - before, c.texts.size());
            // New numbers are added behind the older children, so those of this hit are the tail
            // of the list.
            std::vector<DamageNumber*> fresh(all.begin() + static_cast<long>(before), all.end());
            // The unit's place is brought into the space of the battle, the parent of the numbers,
            // so that the two x values can be compared.
            const double x = b->to_local(u->global_position()).x;
            const double side = isEnemy ? 1 : -1;
            for (size_t i = 0; i < fresh.size(); ++i) {
                EXPECT_TRUE(fresh[i]->isPlaying) << "each starts at once";
                ASSERT_NE(fresh[i]->shown_label(), nullptr);
                EXPECT_EQ(fresh[i]->shown_label()->text(), c.texts[i]);
                EXPECT_GT((fresh[i]->position().x - x) * side, 0) << "away from the lane centre";
            }
            // hp highest, sp 6 px lower, armour 12 px lower (less the start's
            // spread of up to 3 px), so none covers another.
            double hpY = 0, spY = 0, armorY = 0;
            // Sorts the heights by kind. A height left at 0 means that this hit had no number of
            // that kind, and the checks below skip it.
            for (DamageNumber* n : fresh) {
                std::string k = kind_of(*n);
                (k == "hp" ? hpY : k == "armor" ? armorY : spY) = n->position().y;
            }
            // The limits are the planned distance less the spread: 6 - 3 = 3 here, 12 - 6 - 3 = 3
            // for armour under sp, and 12 - 3 = 9 for armour under hp.
            if (hpY != 0 && spY != 0) {
                EXPECT_GE(spY - hpY, 3);
            }
            if (armorY != 0 && spY != 0) {
                EXPECT_GE(armorY - spY, 3);
            }
            if (armorY != 0 && hpY != 0) {
                EXPECT_GE(armorY - hpY, 9);
            }
            // Longer than the 0.8 s life of a number, so the next case starts with none on show.
            s.seconds(1);
        }
    }
}

TEST_F(FeedbackScene, HitsHealsSkillsAndSleepPlayOnTheUnit) {
    UnitBattle* e = unit(true);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->buff_manage()->display(), e->buff_icons()) << "the scene shows its buffs";
    // With no armour the hit reaches the hp, and the particles take the bleed colour of the unit.
    e->set_armor(0);
    e->role_injured(3, 0, -1, false);
    std::vector<HurtBleedEffect*> hits = children_of<HurtBleedEffect>(e);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(same_color(hits[0]->color(), color(e->kindStats.bleedColor)));
    // Now 9 armour takes the whole hit of 3, which turns the particles grey.
    e->set_armor(9);
    e->role_injured(3, 0, -1, false);
    hits = children_of<HurtBleedEffect>(e);
    // No frame has passed since the first hit, so its effect is still there and the new one is
    // second.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_TRUE(same_color(hits[1]->color(), color(HurtBleedEffect::ARMOR_COLOR)));
    s.seconds(1);
    EXPECT_TRUE(children_of<HurtBleedEffect>(e).empty());

    // The first hit took 3 hp and the armour held off the second, so there is room for the full 2
    // to be given back.
    e->role_recovery("hp", 2);
    EXPECT_TRUE(e->halo_effect()->sprite()->visible());
    EXPECT_EQ(numbers().back()->shown_label()->text(), "+2");

    e->to_used_skill_effect("8001-11");
    EXPECT_EQ(e->skill_used_effect()->player()->current_animation(), "start");

    e->role_buff_add(nullptr, "sleep", 2, 0, false, 100);
    EXPECT_TRUE(e->sleep_bubble_particles()->visible());
    // Taking the buff away has to start the end clip by itself; the test makes no call to the
    // bubbles.
    e->role_buff_remove("sleep");
    EXPECT_EQ(e->sleep_bubble_particles()->player()->current_animation(), "end");
}

TEST_F(FeedbackScene, NothingIsLeftOrTouchedAfterAUnitDiesUnderItsEffects) {
    UnitBattle* e = unit(true);
    ASSERT_NE(e, nullptr);
    // The unit leaves the lane during the loop below, so its pointer must not be used after that.
    dl::Ref<dl::Node> ref(e);
    e->role_buff_add(nullptr, "slow", 5, 0, false, 100);
    e->role_buff_add(nullptr, "bleed", 3, 0, false, 100);
    e->role_buff_add(nullptr, "sleep", 5, 0, false, 100);
    e->to_used_skill_effect("8001-11");
    // Two frames, so that the tips and clips are running when the unit is hit.
    s.frames(2);
    e->set_armor(0);
    // 50 more than the unit has, so it dies from this one hit. The sp loss adds a second number to
    // the hp one.
    e->role_injured(e->hp() + 50, 2, -1, false);
    ASSERT_FALSE(numbers().empty());
    // The unit dies with its tips, particles and bubbles playing.
    for (int i = 0; i < 600 && ref.get(); ++i)
        s.frames(1);
    EXPECT_FALSE(ref.get()) << "the dead enemy leaves the lane";
    // Gives numbers that outlast the unit the time to end by themselves.
    s.seconds(1);
    EXPECT_TRUE(numbers().empty()) << "every number freed itself";
}
