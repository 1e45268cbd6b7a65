// Time scale: everything the tree advances for a node follows the product
// of the factors of the node and its ancestors; physics does not.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/timer.h"
#include "engine/render/particles.h"
#include "engine/render/sprite.h"
#include "tests/support/headless.h"

using namespace dl;
using testing_support::Headless;
using testing_support::LogCapture;

namespace {

// Sums its process delta and says when one second of its time has passed.
struct ProcessClock : Node {
    std::function<void()> done;
    double total = 0;
    ProcessClock() : Node("ProcessClock") { set_process(true); }
    void _process(double delta) override {
        bool before = total + 1e-9 >= 1.0;
        total += delta;
        if (!before && total + 1e-9 >= 1.0) done();
    }
};

// Each kind of clock the tree advances, built under `parent` so that it
// calls `done` after one second of its own time.
using ClockMaker = std::function<void(Node* parent, std::function<void()> done)>;

const std::map<std::string, ClockMaker>& clock_makers() {
    static const std::map<std::string, ClockMaker> makers = {
        {"timer node",
         [](Node* parent, std::function<void()> done) {
             auto* t = parent->make_child<Timer>();
             t->set_one_shot(true);
             t->timeout.connect(nullptr, std::move(done));
             t->start(1.0);
         }},
        {"tree timer",
         [](Node* parent, std::function<void()> done) {
             parent->tree()
                 ->create_timer(1.0, true, parent)
                 ->timeout.connect(nullptr, std::move(done));
         }},
        {"tween",
         [](Node* parent, std::function<void()> done) {
             auto* tw = parent->make_child<Tween>();
             tw->interpolate_callback(nullptr, 1.0, std::move(done));
             tw->start();
         }},
        {"clip",
         [](Node* parent, std::function<void()> done) {
             auto* player = parent->make_child<AnimationPlayer>();
             auto clip = std::make_shared<Animation>("go", 1.0);
             clip->method_track(".").call(1.0, std::move(done));
             player->add_animation(clip);
             player->play("go");
         }},
        {"animated sprite",
         [](Node* parent, std::function<void()> done) {
             auto frames = std::make_shared<SpriteFrames>();
             frames->add_animation("once", 1.0, false);
             frames->add_frame("once", TextureRef{});
             auto* s = parent->make_child<AnimatedSprite>();
             s->set_frames(frames);
             s->animation_finished.connect(nullptr, std::move(done));
             s->play("once");
         }},
        {"particles",
         [](Node* parent, std::function<void()> done) {
             auto* e = parent->make_child<ParticleEmitter>();
             e->set_one_shot(true);
             e->set_amount(1);
             e->set_lifetime(1.0);
             e->set_explosiveness(1);
             e->finished.connect(nullptr, std::move(done));
         }},
        {"process delta",
         [](Node* parent, std::function<void()> done) {
             parent->make_child<ProcessClock>()->done = std::move(done);
         }},
    };
    return makers;
}

// Records the seconds of real time after which a clock fires (-1: not yet).
struct FireTime {
    double at = -1;
    std::function<void()> recorder(const Headless& h) {
        return [this, &h] {
            if (at < 0) at = static_cast<double>(h.tree->frame()) / 60.0;
        };
    }
};

} // namespace

TEST(TimeScale, EveryClockBelowANodeFollowsTheProductOfTheScales) {
    const struct {
        double outer, inner, real_seconds;
    } cases[] = {
        {1.0, 1.0, 1.0},
        {2.0, 0.25, 2.0}, // effective 0.5
        {2.0, 1.0, 0.5},
        {1.0, 0.1, 10.0}, // the aiming slow-down
    };
    for (const auto& [kind, make] : clock_makers()) {
        for (const auto& c : cases) {
            Headless h;
            auto* outer = h.root()->make_child<Node>("Battle");
            auto* inside = outer->make_child<Node>("Units");
            outer->set_time_scale(c.outer);
            inside->set_time_scale(c.inner);
            EXPECT_DOUBLE_EQ(inside->effective_time_scale(), c.outer * c.inner);
            // A sibling subtree keeps real time.
            auto* beside = h.root()->make_child<Node>("GUI");
            FireTime inside_at, beside_at;
            make(inside, inside_at.recorder(h));
            make(beside, beside_at.recorder(h));
            h.seconds(c.real_seconds + 0.5);
            std::string what = kind + " at " + std::to_string(c.outer * c.inner);
            EXPECT_NEAR(inside_at.at, c.real_seconds, 2.5 / 60) << what;
            EXPECT_NEAR(beside_at.at, 1.0, 2.5 / 60) << what;
        }
    }
}

TEST(TimeScale, ChangesAndMovesTakeEffectAtOnceForTheWholeSubtree) {
    Headless h;
    auto* battle = h.root()->make_child<Node>("Battle");
    auto* lane = battle->make_child<Node>("Lane");
    auto* unit = lane->make_child<ProcessClock>();
    unit->done = [] {};
    battle->set_time_scale(2.0);
    lane->set_time_scale(0.5);
    EXPECT_DOUBLE_EQ(unit->effective_time_scale(), 1.0);

    // A change above reaches every node below it.
    battle->set_time_scale(0.2);
    EXPECT_DOUBLE_EQ(unit->effective_time_scale(), 0.1);
    h.frames(60);
    EXPECT_NEAR(unit->total, 0.1, 1e-9);

    // Scale 0 stops time below the node.
    battle->set_time_scale(0);
    h.frames(60);
    EXPECT_NEAR(unit->total, 0.1, 1e-9);

    // A node taken out keeps only its own factor; moved under another
    // parent, it takes that parent's.
    battle->set_time_scale(4.0);
    auto taken = battle->remove_child(lane);
    EXPECT_DOUBLE_EQ(unit->effective_time_scale(), 0.5);
    auto* fast = h.root()->make_child<Node>("Fast");
    fast->set_time_scale(3.0);
    fast->add_child(std::move(taken));
    EXPECT_DOUBLE_EQ(unit->effective_time_scale(), 1.5);
    lane->reparent(battle);
    EXPECT_DOUBLE_EQ(unit->effective_time_scale(), 2.0);

    // Subtrees built before they are added take the scale when added.
    auto built = std::make_unique<Node>("Built");
    auto* leaf = built->make_child<Node>("Leaf");
    built->set_time_scale(0.5);
    EXPECT_DOUBLE_EQ(leaf->effective_time_scale(), 0.5);
    battle->add_child(std::move(built));
    EXPECT_DOUBLE_EQ(leaf->effective_time_scale(), 2.0);
}

TEST(TimeScale, ClocksAlreadyRunningFollowLaterChangesAndMoves) {
    // After a quarter second at real time the clock's subtree is sped up,
    // slowed down or stopped, or moved under a slowed parent; the rest of
    // its second runs at the new scale.
    enum class Then { Scale, Move };
    const struct {
        Then then;
        double scale, fires_at;
    } cases[] = {
        {Then::Scale, 2.0, 0.25 + 0.75 / 2.0},
        {Then::Scale, 0.5, 0.25 + 0.75 / 0.5},
        {Then::Scale, 0.0, -1},
        {Then::Move, 0.5, 0.25 + 0.75 / 0.5},
        {Then::Move, 3.0, 0.25 + 0.75 / 3.0},
    };
    for (const auto& [kind, make] : clock_makers()) {
        for (const auto& c : cases) {
            Headless h;
            auto* outer = h.root()->make_child<Node>("Battle");
            auto* units = outer->make_child<Node>("Units");
            auto* other = h.root()->make_child<Node>("Other");
            FireTime at;
            make(units, at.recorder(h));
            h.seconds(0.25);
            if (c.then == Then::Scale) {
                outer->set_time_scale(c.scale);
            } else {
                other->set_time_scale(c.scale);
                units->reparent(other);
            }
            h.seconds(2.0);
            std::string what = kind + (c.then == Then::Scale ? " scaled to " : " moved to ") +
                               std::to_string(c.scale);
            if (c.fires_at < 0) {
                EXPECT_LT(at.at, 0) << what;
            } else {
                EXPECT_NEAR(at.at, c.fires_at, 2.5 / 60) << what;
            }
        }
    }
}

TEST(TimeScale, BadScalesAreRefusedAndATweenCanDriveTheScale) {
    Headless h;
    auto* battle = h.root()->make_child<Node>("Battle");
    battle->set_time_scale(0.5);
    {
        LogCapture logs;
        for (double bad : {-1.0, std::nan(""), static_cast<double>(INFINITY)})
            battle->set_time_scale(bad);
        EXPECT_EQ(logs.count(LogLevel::Warning), 3);
        EXPECT_DOUBLE_EQ(battle->time_scale(), 0.5);
    }
    // The slow-down eased in by a tween outside the slowed subtree.
    auto* tw = h.root()->make_child<Tween>();
    tw->interpolate_property(battle, "time_scale", 1.0, 0.1, 0.5);
    tw->start();
    h.seconds(0.6);
    EXPECT_NEAR(battle->time_scale(), 0.1, 1e-9);
    EXPECT_DOUBLE_EQ(std::get<double>(battle->get("time_scale")), 0.1);
}

TEST(TimeScale, PhysicsStepsStayAtRealTime) {
    Headless h;
    auto* battle = h.root()->make_child<Node>("Battle");
    struct Body : Node {
        int steps = 0;
        Body() : Node("Body") { set_physics_process(true); }
        void _physics_process(double delta) override {
            EXPECT_DOUBLE_EQ(delta, SceneTree::PHYSICS_STEP);
            ++steps;
        }
    };
    auto* body = battle->make_child<Body>();
    battle->set_time_scale(0.1);
    h.frames(60);
    EXPECT_EQ(body->steps, 60);
}
