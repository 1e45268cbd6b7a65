// The battle's ground props and lane decorations: the talking bystander
// "19403", the birds "19404", the grass's wave part, the firefly strip and
// the slot badges. The props run headless against a scripted watch (the
// timeline's state and clock, the roles' places), one fixed frame at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Components/Dialog/MessageBox.h"
#include "ComponentsEffect/FireFlyBackgroundEffect.h"
#include "Scenes/Battle/FireFlyBgContainer.h"
#include "Scenes/Battle/GroundProps/GroudPropWaveAnimScript.h"
#include "Scenes/Battle/GroundProps/GroundProp19403.h"
#include "Scenes/Battle/GroundProps/GroundProp19404.h"
#include "Scenes/Battle/GroundProps/GroundPropWatch.h"
#include "Scenes/Battle/PosIdxNumPanel.h"
#include "Scenes/Battle/RiverReflect.h"
#include "Scenes/Battle/RoomContainer.h"
#include "Scenes/Battle/UnitBattle.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/physics/collision.h"
#include "engine/render/effects.h"
#include "engine/render/sprite.h"
#include "engine/text/translation.h"
#include "engine/ui/controls.h"
#include "tests/support/battle_scene_fixture.h"
#include "tests/support/global_services.h"

namespace {

using dl::Vec2;

// A watch whose answers the test sets between frames.
struct ScriptedWatch : GroundPropWatch {
    // These fields are plain and can be changed at any time. A prop reads them on its next frame,
    // so a test sets them first and then steps.
    bool playing = false;
    double time = 0;
    std::vector<double> roleXs;
    bool time_line_playing() const override { return playing; }
    double time_line_battle_time() const override { return time; }
    std::vector<double> living_role_xs() const override { return roleXs; }
};

// The watch is shared between the fixture and the props placed with it, so one change to it
// reaches all of them at once.
struct GroundProps : ::testing::Test {
    TreeServices s;
    std::shared_ptr<ScriptedWatch> watch = std::make_shared<ScriptedWatch>();

    // A fixed seed makes the random draws, such as blink waits and clip choices, the same on each
    // run.
    void SetUp() override { dl::rng().seed_with(11); }

    // Position and watch are set before the prop joins the tree, so it already has both when it
    // enters. The tree takes ownership, and the returned pointer is good only until the prop is
    // freed.
    template <class T> T* place(std::unique_ptr<T> prop, Vec2 at = {150, 127}) {
        prop->set_position(at);
        prop->set_watch(watch);
        return static_cast<T*>(s.root()->add_child(std::move(prop)));
    }
};

// ---------------- the bystander ----------------

struct Bystander : GroundProps {
    GroundProp19403* b = nullptr;
    void SetUp() override {
        GroundProps::SetUp();
        b = place(std::make_unique<GroundProp19403>());
    }
    std::string clip() const { return b->animation_player()->assigned_animation(); }
    std::string said() const { return b->message_box()->label()->text(); }
    // One frame with the timeline in this state.
    void frame(bool playing, double t) {
        // State and clock change together before the frame, so the bystander never sees a new time
        // with the old playing state.
        watch->playing = playing;
        watch->time = t;
        s.frames(1);
    }
};

TEST_F(Bystander, BlinksOnEnteringAndEveryFiveToEightSeconds) {
    EXPECT_EQ(clip(), "Blink");
    EXPECT_GE(b->blinkEyesTime, GroundProp19403::BLINK_MIN);
    EXPECT_LE(b->blinkEyesTime, GroundProp19403::BLINK_MAX);
    // The timer runs on the very wait that was drawn. The tolerance of 0.02 s leaves room for a
    // frame already spent.
    EXPECT_NEAR(b->blink_timer()->time_left(), b->blinkEyesTime, 0.02);
    s.seconds(0.4);
    EXPECT_EQ(clip(), "Idle") << "the end of a blink returns to Idle";
    const double first = b->blinkEyesTime;
    // 0.4 s of the first wait has gone by, so this lands 0.05 s after the timer fires. That is
    // early enough to catch the new blink before it returns to Idle.
    s.seconds(first - 0.4 + 0.05);
    EXPECT_EQ(clip(), "Blink");
    EXPECT_NE(b->blinkEyesTime, first) << "each blink draws the next wait";
    EXPECT_FALSE(b->blink_timer()->is_stopped());
}

TEST_F(Bystander, SpeaksOnceEachAtOneAndFourSecondsAndLeavesAfterTen) {
    // One row is one frame: the watch's state and clock going in, then the flags and the clip
    // expected after it. The rows build on each other, so their order matters.
    struct Step {
        bool playing;
        double t;
        bool talked1, talked2, left;
        const char* clip;
    };
    const std::string first = dl::tr(b->fightStartMessage);
    const std::string tip = dl::tr(b->tipMessage);
    ASSERT_NE(first, tip);
    // The limits are strict. A clock of exactly 1.0, 4.0 or 10.0 changes nothing, while 0.02 s
    // more triggers the first speech, the second speech and the leaving.
    const std::vector<Step> steps = {
        {false, 0.0, false, false, false, "Blink"}, // no fight yet: it only watches
        {true, 5.0, false, false, false, "Blink"},  // the fight is seen; nothing else
        {true, 1.0, false, false, false, "Blink"},  // not past 1 s yet
        {true, 1.02, true, false, false, "Speak"},  {true, 4.0, true, false, false, "Speak"},
        {true, 4.02, true, true, false, "Speak"},   {true, 10.0, true, true, false, "Speak"},
        {true, 10.02, true, true, true, "Idle2"},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& st = steps[i];
        frame(st.playing, st.t);
        SCOPED_TRACE(i);
        EXPECT_EQ(b->isTalked1, st.talked1);
        EXPECT_EQ(b->isTalked2, st.talked2);
        EXPECT_EQ(b->isLeave, st.left);
        EXPECT_EQ(clip(), st.clip);
        // Rows 3 and 5 are the frames at 1.02 s and 4.02 s, where each speech first appears. The
        // bubble's text is checked only there.
        if (i == 3) {
            EXPECT_EQ(said(), first);
        }
        if (i == 5) {
            EXPECT_EQ(said(), tip);
        }
    }
    // Gone for good: a new fight draws no speech, no blink, no idle.
    EXPECT_TRUE(b->blink_timer()->is_stopped());
    frame(true, 0.5);
    // Nine seconds give a blink timer that was still running time to fire, and a blink would
    // replace the Idle2 clip checked below.
    s.seconds(9);
    frame(true, 5.0);
    EXPECT_EQ(clip(), "Idle2");
}

TEST_F(Bystander, AFightOverBeforeOneSecondLeavesItSilent) {
    frame(true, 0.0);
    frame(true, 0.5);
    // The fight stops at 0.9 s, before the first speech is due. The end of the fight alone makes
    // it leave, without waiting for the ten seconds.
    frame(false, 0.9);
    EXPECT_TRUE(b->isLeave);
    EXPECT_FALSE(b->isTalked1);
    EXPECT_FALSE(b->isTalked2);
    EXPECT_EQ(clip(), "Idle2");
    EXPECT_EQ(b->message_box()->msgBoxState(), "close");
}

TEST_F(Bystander, ASpeechWaitsForTheFrameAfterTheFightIsSeenAndComesOneAtATime) {
    // A watch that already reads 5 s when the fight is first seen: the first
    // frame only marks it, then one speech per frame, in order.
    frame(true, 5.0);
    EXPECT_TRUE(b->isFighting);
    EXPECT_FALSE(b->isTalked1);
    // The clock stays at 5 s, past both speech times, and still only the first speech comes in
    // this frame. The second one needs another frame.
    frame(true, 5.0);
    EXPECT_TRUE(b->isTalked1);
    EXPECT_FALSE(b->isTalked2);
    EXPECT_EQ(said(), dl::tr(b->fightStartMessage));
    frame(true, 5.0);
    EXPECT_TRUE(b->isTalked2);
    EXPECT_EQ(said(), dl::tr(b->tipMessage));
    // The speech's end returns it to Idle; a blink comes only from Idle.
    s.seconds(1.3);
    EXPECT_EQ(clip(), "Idle");
}

// ---------------- the birds ----------------

struct Birds : GroundProps {
    GroundProp19404* bird = nullptr;
    // Follows the bird without owning it: get() gives null once the bird has been freed, where the
    // raw pointer would dangle.
    dl::Ref<dl::Node> handle;
    void SetUp() override {
        GroundProps::SetUp();
        bird = place(std::make_unique<GroundProp19404>());
        handle = dl::Ref<dl::Node>(bird);
    }
};

TEST_F(Birds, PerchWithOneOfFiveIdleClips) {
    const std::string clip = bird->figure().perch->current_animation();
    // The length is checked first, because the digit is read at index 5 below. "init-" and one
    // digit make six characters.
    ASSERT_EQ(clip.size(), 6u);
    EXPECT_EQ(clip.substr(0, 5), "init-");
    EXPECT_GE(clip[5], '1');
    EXPECT_LE(clip[5], '5');
    EXPECT_TRUE(bird->figure().still->visible());
    EXPECT_FALSE(bird->figure().fly->visible());
}

TEST_F(Birds, FlyOffWhenARoleComesWithinSixtyPixelsAndAreFreed) {
    struct Case {
        std::vector<double> roleXs; // relative to the bird
        bool flies;
    };
    // The distance must be strictly below 60 on either side: 60 and -60 leave the bird perched, 59
    // and -59.5 send it off. In {200, 0} one near role is enough.
    const std::vector<Case> cases = {
        {{}, false},     {{60}, false},    {{-60}, false},    {{59}, true},
        {{-59.5}, true}, {{200, 0}, true}, {{-30, 30}, true}, // two near: one flight
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        auto* b =
            place(std::make_unique<GroundProp19404>(), {1000.0 * static_cast<double>(i + 1), 127});
        dl::Ref<dl::Node> h(b);
        const Vec2 from = b->position();
        watch->roleXs.clear();
        for (double dx : c.roleXs)
            watch->roleXs.push_back(from.x + dx);
        // Sounds are counted as a difference, since earlier cases have already left theirs in the
        // total. Two roles near at once must still add just one.
        const size_t soundsBefore = s.audio->repeat_player_count();
        s.frames(2);
        EXPECT_EQ(b->isFiying, c.flies);
        EXPECT_EQ(s.audio->repeat_player_count() - soundsBefore, c.flies ? 1u : 0u);
        if (!c.flies) {
            // A bird that stayed perched is removed before the next case, which leaves the
            // following counts to the new bird.
            b->queue_free();
            s.frames(1);
            continue;
        }
        EXPECT_TRUE(b->figure().fly->visible());
        EXPECT_FALSE(b->figure().still->visible());
        const std::string clip = b->figure().fly->animation();
        EXPECT_TRUE(clip == "fly-1" || clip == "fly-2") << clip;
        // Half-way: 120 px to the right, climbing at constant speed.
        s.seconds(0.5);
        ASSERT_TRUE(h.get());
        const Vec2 half = b->position() - from;
        // 120 px in half a second for the short flight, 86 for the long one.
        const double seconds =
            half.x > 103.0 ? GroundProp19404::LOW_FLIGHT_TIME : GroundProp19404::HIGH_FLIGHT_TIME;
        EXPECT_NEAR(half.x, GroundProp19404::FLIGHT_X * 0.5 / seconds, 4.5);
        // Scales the climb of the first half second up to the whole flight, which holds because
        // the speed is constant. For a flight of 1 s it doubles half.y.
        const double r = half.y * seconds / 0.5;
        EXPECT_GE(r, GroundProp19404::FLIGHT_Y_MIN - 5);
        EXPECT_LE(r, GroundProp19404::FLIGHT_Y_MAX + 5);
        // Ties the duration to the height. As y grows downwards, a larger r is a lower flight, and
        // that has to be the one with the short time.
        EXPECT_EQ(r > GroundProp19404::HIGH_FLIGHT_Y, seconds == GroundProp19404::LOW_FLIGHT_TIME);
        // Gone when the flight ends, and not back while the role stays.
        s.seconds(seconds - 0.5 + 0.05);
        // The handle reads null, so the bird itself was freed and not merely hidden.
        EXPECT_FALSE(h.get());
    }
}

TEST_F(Birds, WithoutAWatchTheyStayPerched) {
    bird->set_watch(nullptr);
    // The shared watch puts a role exactly on the bird. It would fly off if it still read that
    // watch.
    watch->roleXs = {bird->position().x};
    s.frames(3);
    EXPECT_FALSE(bird->isFiying);
    EXPECT_TRUE(handle.get());
}

// ---------------- the wave part ----------------

struct Wave : GroundProps {
    GroundProp* grass = nullptr;
    GroudPropWaveAnimScript* wave = nullptr;
    dl::MovingBody* body = nullptr;

    // The body is put on the grass and given a frame before the test starts. A wave comes from
    // walking out, which requires that the body was noticed inside first.
    void SetUp() override {
        GroundProps::SetUp();
        auto prop = std::make_unique<GroundProp>("19002");
        prop->set_icon(std::string(GroundProp::PICTURES) + "19002");
        add_grass_wave(*prop);
        grass = place(std::move(prop));
        wave = dynamic_cast<GroudPropWaveAnimScript*>(
            grass->get_node_or_null("GroudPropWaveAnimScript"));
        // A unit's body: on the units' layer, blocking nothing.
        body = s.root()->make_child<dl::MovingBody>("Unit");
        // The layers are cleared before the one bit is set, so the body is on the units' layer
        // alone. With an empty mask it collides with nothing itself.
        body->set_collision_layer(0);
        body->set_collision_layer_bit(UNIT_BODY_LAYER_BIT, true);
        body->set_collision_mask(0);
        body->make_child<dl::CollisionShape>()->set_rect_size({16, 28});
        body->set_position({150, 113});
        s.frames(1);
    }
    dl::AnimationPlayer* anim() const {
        return dynamic_cast<dl::AnimationPlayer*>(grass->get_node_or_null("AnimationPlayer"));
    }
    void walk_out(double dx) {
        // The body jumps to its new place instead of walking there. The frame afterwards lets the
        // grass notice that it has left.
        body->set_position({150 + dx, 113});
        s.frames(1);
    }
    void walk_in() {
        body->set_position({150, 113});
        s.frames(1);
    }
};

TEST_F(Wave, AUnitWalkingOutDuringAFightSwaysTheGrassItsWay) {
    ASSERT_TRUE(wave);
    ASSERT_TRUE(anim());
    struct Case {
        bool playing;
        double dx;
        const char* clip; // "" for no wave
    };
    // The side of the exit picks the clip, and the fight decides whether there is a wave at all:
    // the same two exits without a running timeline do nothing.
    const std::vector<Case> cases = {
        {true, 40, "ToRight"}, {true, -40, "ToLeft"}, {false, 40, ""}, {false, -40, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        watch->playing = c.playing;
        // The previous case may leave the Init clip running. Stopping it keeps is_playing() below
        // from reporting anything but a wave started by this exit.
        anim()->stop();
        walk_out(c.dx);
        EXPECT_EQ(wave->isWaving, *c.clip != '\0');
        EXPECT_EQ(anim()->is_playing() ? anim()->current_animation() : "", c.clip);
        s.seconds(1.0);
        EXPECT_FALSE(wave->isWaving) << "the clip's end clears the wave";
        if (*c.clip) {
            EXPECT_EQ(anim()->assigned_animation(), "Init");
        }
        // Puts the body back on the grass, since the next case needs something inside that can
        // leave.
        walk_in();
    }
}

TEST_F(Wave, NoSecondWaveWhileOnePlaysNorWithoutTheClip) {
    watch->playing = true;
    walk_out(40);
    ASSERT_TRUE(wave->isWaving);
    s.frames(5);
    walk_in();
    walk_out(-40); // leaves again while the first wave plays
    // The second exit was to the left, yet ToRight is still on: a running wave is neither replaced
    // nor queued behind.
    EXPECT_EQ(anim()->current_animation(), "ToRight");
    s.seconds(1.0);
    walk_in();
    // A prop whose player has no "ToLeft" never waves that way.
    auto clips = anim()->get_animation("ToRight");
    auto* bare = grass->make_child<dl::AnimationPlayer>("Bare");
    bare->add_animation(clips);
    // The second prop carries a player that knows only ToRight. It stands at the same spot as the
    // grass, so the one body is inside both.
    auto prop = std::make_unique<GroundProp>("19005");
    prop->set_icon(std::string(GroundProp::PICTURES) + "19005");
    auto* player = prop->make_child<dl::AnimationPlayer>("AnimationPlayer");
    player->add_animation(clips);
    // The part works on the prop and player it is given. The prop takes ownership of it, so the
    // pointer stays usable after the prop is moved into the tree.
    auto* part = prop->add(std::make_unique<GroudPropWaveAnimScript>(*prop, player));
    place(std::move(prop));
    s.frames(1);
    // Leaving to the left during a fight asks for ToLeft, which this player lacks. The part must
    // not mark itself as waving, as no clip would ever end and clear it.
    walk_out(-40);
    EXPECT_FALSE(part->isWaving);
    EXPECT_FALSE(player->is_playing());
}

// ---------------- the firefly strip ----------------

struct FireFlies : GroundProps {
    FireFlyBgContainer* strip = nullptr;
    void SetUp() override {
        GroundProps::SetUp();
        strip = s.root()->add(std::make_unique<FireFlyBgContainer>());
    }
    // Gives the pieces' positions in child order and skips children of other kinds. A renewed
    // piece comes last, so index 0 is the oldest one left.
    std::vector<double> xs() const {
        std::vector<double> out;
        for (const auto& c : strip->effect()->children())
            if (auto* n = dynamic_cast<FireFlyBackgroundEffect*>(c.get()))
                out.push_back(n->position().x);
        return out;
    }
};

TEST_F(FireFlies, PiecesFollowThePanAtItsPaceAndTheLastOneLeftIsRenewed) {
    EXPECT_DOUBLE_EQ(strip->posDistance, FireFlyBackgroundEffect::WIDTH);
    const double d = strip->posDistance;
    // 198 px in 4.5 s is 44 px a second, so 2.25 s move each piece by 99 px to the left.
    strip->move_to_pos(198, 4.5);
    s.seconds(2.25);
    EXPECT_NEAR(xs()[0], -99, 0.5) << "constant speed";
    EXPECT_NEAR(xs()[1], d - 99, 0.5);
    s.seconds(2.3);
    // -198 is not beyond -posDistance: nothing renewed yet.
    EXPECT_EQ(xs(), (std::vector<double>{-198, d - 198}));
    // A second pan of 198 takes the pieces to -396 and d - 396. The first is now beyond -d and
    // goes, and its successor stands one width after the other, at 2d - 396.
    strip->move_to_pos(198, 4.5);
    s.seconds(4.6);
    // The first piece went past -posDistance: freed, a new one after the row.
    EXPECT_EQ(xs(), (std::vector<double>{d - 396, 2 * d - 396}));
    // A move past both pieces renews only one.
    strip->move_to_pos(2 * d, 1.0);
    s.seconds(1.1);
    EXPECT_EQ(xs().size(), 2u);
    EXPECT_EQ(xs()[0], 2 * d - 396 - 2 * d);
    EXPECT_EQ(xs()[1], 2 * d + (d - 396 - 2 * d));
}

TEST_F(FireFlies, LightsStayInsideTheirPieceAndDrawNothingFromTheGameRandomSource) {
    dl::rng().seed_with(3);
    // Takes the first number of a separate generator with the same seed, so that finding the
    // expected value does not itself advance the game's source.
    const uint64_t expected = [] {
        dl::Random r;
        r.seed_with(3);
        return r.next_u64();
    }();
    FireFlyBackgroundEffect piece(5);
    s.root()->add(std::make_unique<FireFlyBackgroundEffect>(6));
    for (int f = 0; f < 600; ++f) {
        s.frames(1);
        for (int i = 0; i < FireFlyBackgroundEffect::FIREFLIES; ++i) {
            const auto l = piece.light(i);
            // Lights may stray up to 10 px over the left and right edges of their piece, but not
            // over its top or bottom.
            ASSERT_GE(l.at.x, -10);
            ASSERT_LE(l.at.x, FireFlyBackgroundEffect::WIDTH + 10);
            ASSERT_GE(l.at.y, 0);
            ASSERT_LE(l.at.y, FireFlyBackgroundEffect::HEIGHT);
            ASSERT_GE(l.glow, 0);
            ASSERT_LE(l.glow, 1);
        }
    }
    // The next number is still the first of the seed's sequence. A single draw by the fireflies in
    // between would have shifted it.
    EXPECT_EQ(dl::rng().next_u64(), expected);
}

// ---------------- the river reflection ----------------

TEST_F(GroundProps, TheRiverPassesTheViewsZoomAndItsScaleWhenTheyChange) {
    auto* camera = s.root()->make_child<dl::Camera2D>();
    camera->make_current();
    auto* river = s.root()->add(std::make_unique<RiverReflect>());
    river->set_texture_path("Assets/Images/GUI/bg/battle-river");
    river->set_region_enabled(true);
    river->set_region_rect({{0, 0}, {40, 10}});
    // One row sets the camera's zoom and the river's scale, and may change the rectangle. yZoom
    // and passedScale are what the river must have handed to its effect a frame later.
    struct Step {
        Vec2 zoom, scale;
        bool regionChange;
        double yZoom;
        Vec2 passedScale;
    };
    const std::vector<Step> steps = {
        {{1, 1}, {1, 1}, false, 1, {1, 1}},     {{1, 2}, {1, 1}, false, 2, {1, 1}},
        {{3, 2}, {1, 1}, false, 2, {1, 1}}, // only the vertical zoom counts
        {{1, 2}, {2, 3}, false, 2, {1, 1}}, // a scale alone is no new rectangle
        {{1, 2}, {2, 3}, true, 2, {2, 3}},  // the rectangle changed: its scale goes
        {{1, 0.5}, {2, 3}, false, 0.5, {2, 3}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        const Step& st = steps[i];
        camera->set_zoom(st.zoom);
        river->set_scale(st.scale);
        // Adding the row's index to the width gives a rectangle unlike the one before. In row 4 it
        // becomes 44 wide, which makes the waiting scale (2, 3) go through.
        if (st.regionChange) river->set_region_rect({{0, 0}, {40.0 + static_cast<double>(i), 10}});
        s.frames(1);
        EXPECT_DOUBLE_EQ(river->passed_y_zoom(), st.yZoom);
        double param = 0;
        // Reads the value back from the effect as well, so the zoom is known to have arrived there
        // and not just to be remembered by the river.
        ASSERT_TRUE(dl::value_get(river->effect_param("y_zoom"), param));
        EXPECT_DOUBLE_EQ(param, st.yZoom);
        EXPECT_EQ(river->passed_scale(), st.passedScale);
    }
}

// ---------------- in the battle scene ----------------

struct LaneDecorations : battle_test::BattleSceneFixture {
    Battle* scene = nullptr;
    void enter_room(const Record& propPos) {
        Record run = battle_test::run_record(Record::array({battle_test::role("101", 1, 1)}),
                                             Record::array());
        // The props are written into the first room's record before the scene is entered, because
        // the room builds them from it on the way in.
        run["mapData"][0][0]["propPos"] = propPos;
        scene = enter(run);
        ASSERT_TRUE(scene);
    }
};

TEST_F(LaneDecorations, TheRoomHandsItsPropsTheWatchAndUnitsAreSeenByTheGrass) {
    enter_room(Record::array({{{"id", "19403"}, {"posX", 240}},
                              {{"id", "19404"}, {"posX", 200}},
                              {{"id", "19002"}, {"posX", 160}}}));
    dl::Node* room = scene->get_node_or_null("RoomContainer/CurrentRoom");
    ASSERT_TRUE(room);
    std::vector<std::string> kinds;
    for (const auto& c : room->children()) {
        auto* prop = dynamic_cast<GroundProp*>(c.get());
        ASSERT_TRUE(prop);
        EXPECT_TRUE(prop->watch()) << prop->name();
        // Collected in child order, which must match the order in propPos. The grass has no class
        // of its own: it is a plain GroundProp with a wave part as a child.
        kinds.push_back(prop->class_name());
    }
    EXPECT_EQ(kinds,
              (std::vector<std::string>{"GroundProp19403", "GroundProp19404", "GroundProp"}));
    EXPECT_TRUE(room->get_node_or_null("19002/GroudPropWaveAnimScript"));
    // The battle's watch: no fight yet; the one role, where it stands.
    const GroundPropWatch* w = static_cast<GroundProp*>(room->children()[0].get())->watch();
    EXPECT_FALSE(w->time_line_playing());
    auto units = BattleRoleMth().get_all_roles(*scene->roles(), false);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(w->living_role_xs(), (std::vector<double>{units[0]->global_position().x}));
    // This is the same layer bit that the wave tests give their hand-made body, so real units are
    // noticed by the grass in the same way.
    EXPECT_TRUE(units[0]->collision_layer_bit(UNIT_BODY_LAYER_BIT));
}

TEST_F(LaneDecorations, TheFireFliesMoveByTheCameraTravelOfAPan) {
    enter_room(Record::array());
    FireFlyBgContainer* strip = scene->gui().fireFlies;
    ASSERT_EQ(strip, scene->get_node_or_null("GUI/FireFlyBgContainer"));
    const double before =
        static_cast<dl::Node2D*>(strip->effect()->children()[0].get())->position().x;
    const double cam = scene->camera()->position().x;
    // The pan is given as a target, not a distance, so the shift is added to the camera's present
    // position.
    scene->move_to_pos(cam + RoomContainer::NEXT_ROOM_SHIFT, 0, 0, 0);
    s.seconds(Battle::TweenTime + 0.1);
    const double after =
        static_cast<dl::Node2D*>(strip->effect()->children()[0].get())->position().x;
    // The strip moves against the camera: when the camera goes right by the shift, the pieces go
    // left by the same amount, which makes before - after positive.
    EXPECT_NEAR(before - after, RoomContainer::NEXT_ROOM_SHIFT, 0.01);
}

TEST_F(LaneDecorations, SlotBadgesShowEachSidesNumbersOverTheirSlots) {
    enter_room(Record::array());
    PosIdxNumPanel* panel = scene->gui().posIdxNums;
    // Every child but the tween is a badge, hidden at scale 0 until shown.
    size_t badges = 0;
    for (const auto& c : panel->children()) {
        // The tween is also a child of the panel but not a badge. It has to be passed over before
        // the unchecked cast to Node2D below.
        if (dynamic_cast<dl::Tween*>(c.get())) continue;
        ++badges;
        EXPECT_EQ(static_cast<dl::Node2D*>(c.get())->scale(), (Vec2{0, 0})) << c->name();
    }
    EXPECT_EQ(badges, 10u);
    panel->show_posidx_num();
    s.seconds(0.25);
    // The slots' places on the lane depend on how far the view has moved, so the expected
    // positions are worked out with the room's current offset.
    const double offset = scene->room()->view_offset();
    for (const auto& n : panel->nums()) {
        SCOPED_TRACE(std::to_string(n.posIdx) + (n.isEnemy ? " enemy" : " role"));
        EXPECT_EQ(n.node->scale(), (Vec2{1, 1}));
        auto* label = dynamic_cast<dl::Label*>(n.node->get_node_or_null("Label"));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), std::to_string(n.posIdx));
        EXPECT_DOUBLE_EQ(n.node->position().x,
                         utils.get_fight_idx_real_posi(n.isEnemy, n.posIdx, offset));
    }
    // The roles' 1 is the enemies' 1 mirrored about the lane's centre.
    EXPECT_LT(panel->nums()[0].node->position().x, panel->nums()[5].node->position().x);
    panel->hide_posidx_num();
    s.seconds(0.25);
    for (const auto& n : panel->nums())
        EXPECT_EQ(n.node->scale(), (Vec2{0, 0}));
}

} // namespace
