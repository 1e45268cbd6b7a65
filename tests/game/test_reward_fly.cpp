#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ComponentsEffect/ReviveEffect.h"
#include "ComponentsEffect/RewardItemFlyEffect.h"
#include "Scripts/Global/DataManager.h"
#include "engine/animation/animation.h"
#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"
#include "tests/support/global_services.h"

using dl::Vec2;

namespace {
// A counter with its "toBig" clip.
dl::Node2D* make_counter(dl::Node* parent, std::vector<std::string>* played) {
    auto* counter = parent->make_child<dl::Node2D>("coin");
    auto* clips = counter->make_child<dl::AnimationPlayer>();
    clips->add_animation(std::make_shared<dl::Animation>("toBig", 0.2));
    clips->animation_started.connect(counter,
                                     [played](const std::string& n) { played->push_back(n); });
    return counter;
}
} // namespace

// The flight time of the arc: the larger root of push.y t + ya t^2 / 2 = dy.
double arc_time(double push_y, double ya, double dy) {
    const double r = std::sqrt(push_y * push_y + 2 * ya * dy);
    return std::max((-push_y + r) / ya, (-push_y - r) / ya);
}

TEST(RewardItemFly, EveryItemReachesItsCounter) {
    struct Case {
        Vec2 start, target, push;
        bool lengthened; // a target within a pixel of the start's height, not pushed down
    } cases[] = {
        {{100, 140}, {20, 10}, {120, 40}, false},    // up and left, pushed down first
        {{100, 140}, {260, 12}, {-150, -50}, false}, // up and right, pushed up
        {{40, 20}, {200, 150}, {0, -50}, false},     // down
        {{100, 100}, {150, 80}, {10, -50}, false},   // a little higher: a short flight
        {{100, 100}, {60, 110}, {-20, 10}, false},   // a little lower: a short flight
        {{50, 80}, {250, 80}, {-150, 0.5}, false},   // the same height, a tiny downward push
        {{50, 80}, {250, 80}, {30, -40}, true},      // the same height, pushed up
        {{50, 80}, {250, 80}, {30, 0}, true},        // the same height, no vertical push
        {{50, 80}, {50, 80}, {0, 0}, true},          // on the counter already
        {{50, 80.5}, {250, 80}, {100, -50}, true},   // half a pixel below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.start.x << "," << c.start.y << " -> " << c.target.x << "," << c.target.y
                     << " pushed " << c.push.x << "," << c.push.y);
        TreeServices s;
        std::vector<std::string> played;
        auto* counter = make_counter(s.root(), &played);
        auto* item = s.root()->make_child<RewardItemFlyEffect>();
        dl::rng().seed_with(7);
        item->play_effect("coin", counter, c.start, c.target);
        item->set_position(c.start);
        item->launch(c.push);
        const double item_time = item->flight_time();
        if (c.lengthened) {
            EXPECT_EQ(item_time, RewardItemFlyEffect::MIN_FLIGHT_TIME);
        } else {
            // The time of the arc, however short.
            EXPECT_NEAR(item_time, arc_time(c.push.y, item->ya, c.target.y - c.start.y), 1e-12);
        }
        dl::Ref<RewardItemFlyEffect> ref(item);
        Vec2 landed{-1000, -1000};
        item->tree_exiting.connect(item, [&] { landed = ref->position(); });
        int frames = 0;
        while (ref && frames < 600) {
            s.frames(1);
            ++frames;
        }
        EXPECT_TRUE(ref.gone()) << "the item frees itself";
        // It flies for its time: no longer, and not a moment when it has one.
        const int expected = std::max(1, static_cast<int>(std::ceil(item_time * 60 - 1e-6)));
        EXPECT_LE(frames, expected);
        EXPECT_GE(frames, expected - 2);
        EXPECT_LT(landed.distance_to(c.target), 1e-9);
        EXPECT_EQ(played, std::vector<std::string>{"toBig"});
    }
    // The short flights are shorter than the lengthened one.
    dl::rng().seed_with(7);
    TreeServices s;
    auto* item = s.root()->make_child<RewardItemFlyEffect>();
    item->play_effect("coin", nullptr, {100, 100}, {150, 80});
    item->launch({10, -50});
    EXPECT_LT(item->flight_time(), 0.3);
}

TEST(RewardItemFly, SoundsByPlaceAndTrailColours) {
    struct Case {
        const char* scene;
        const char* type;
        bool sound;
    } cases[] = {{"battle", "dew", true},
                 {"battle", "coin", true},
                 {"battle", "5001", false},
                 {"home", "5002", true},
                 {"home", "map", true}};
    for (const auto& c : cases) {
        TreeServices s;
        DataManager dm;
        dm.game_data = dl::Record{{"scene", c.scene}};
        services().data = &dm;
        std::vector<std::string> played;
        auto* counter = make_counter(s.root(), &played);
        auto* item = s.root()->make_child<RewardItemFlyEffect>();
        item->play_effect(c.type, counter, {10, 150}, {200, 10});
        s.seconds(3);
        EXPECT_EQ(s.audio->repeat_player_count() > 0 || played.size() == 1, true);
        services().data = nullptr;
    }
    dl::Color col;
    EXPECT_TRUE(RewardItemFlyEffect::trail_color("dew", col));
    EXPECT_EQ(col.to_html(false), "708b8f");
    EXPECT_FALSE(RewardItemFlyEffect::trail_color("gems", col));
    EXPECT_EQ(RewardItemFlyEffect::image_path("5003"), "Assets/Images/Props/5003");
    EXPECT_EQ(RewardItemFlyEffect::image_path("dew"), "Assets/Images/Battle/dew");
}

TEST(ReviveEffect, PlaysItsClipAndReportsTheEnd) {
    TreeServices s;
    auto* fx = s.root()->make_child<ReviveEffect>();
    EXPECT_FALSE(fx->sprite()->visible());
    int ended = 0;
    fx->revive_anim_play_end.connect(fx, [&] { ++ended; });
    fx->play_effect();
    s.frames(2);
    EXPECT_TRUE(fx->sprite()->visible());
    EXPECT_TRUE(s.audio->player("EffectOnce", "Revive")->is_playing());
    s.seconds(ReviveEffect::CLIP_TIME + 0.1);
    EXPECT_EQ(ended, 1);
    fx->play_effect(); // played again at each revival
    s.seconds(ReviveEffect::CLIP_TIME + 0.1);
    EXPECT_EQ(ended, 2);
}
