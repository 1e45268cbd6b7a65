// Leaves, smoke, fireworks and the reward item's trail: the particle
// effects of the small effects.

#include <gtest/gtest.h>

#include "ComponentsEffect/BurstEffects.h"
#include "ComponentsEffect/LeafEffect.h"
#include "ComponentsEffect/RewardItemFlyEffect.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "engine/animation/animation.h"
#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/render/particles.h"
#include "tests/support/dialogue_fixture.h"

using dialogue_test::DialogueFixture;
using dl::Record;
using dl::Vec2;
using testing_support::LogCapture;

namespace {
// Adds nothing of its own: `s` (the tree, the frames, the audio) and services() used by the tests
// come from the fixture.
struct SmallEffects : DialogueFixture {};
} // namespace

// The scene record and the battle data are set before the effect is added, because its picture is
// checked straight after add(), with no frame in between. In battle the picture's number is the
// scene index plus one: index 2 gives leaf-3. The home scene gives leaf-1.
TEST_F(SmallEffects, LeavesTakeTheSceneTypesPicture) {
    BattleManager battle;
    services().battle = &battle;
    struct Case {
        const char* scene;
        int64_t sceneIdx;
        const char* image;
    } cases[] = {
        {"home", 0, "Assets/Particles/leaf-1"},
        {"battle", 0, "Assets/Particles/leaf-1"},
        {"battle", 2, "Assets/Particles/leaf-3"},
        {"battle", 3, "Assets/Particles/leaf-4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        Record& game = dialogue_test::GameData::data().game_data;
        game["scene"] = c.scene;
        game["task"] = Record::array({"1951"});
        battle.battle_data = {
            {"taskSource", "4003"}, {"taskIdx", 0}, {"currentBattleSceneIdx", c.sceneIdx}};
        auto leaf = std::make_unique<LeafEffect>();
        LeafEffect* raw = s.root()->add(std::move(leaf));
        EXPECT_EQ(raw->particles()->texture()->name(), c.image);
        // queue_free() only marks the node, so a frame is run to let it go before the next case
        // adds its own.
        raw->queue_free();
        s.frames(1);
    }
    // `battle` lives on this test's stack; the services must not keep its address after the test
    // returns.
    services().battle = nullptr;
}

// Both calls share one emitter and are ignored while it emits. Traced: walk sets 5; leaf two
// frames later changes nothing; stop ends the emission but leaves the amount at 5; leaf then sets
// 12 and the next walk is ignored. After 120 frames, two seconds, the burst is over by itself, so
// the last walk gets its 5.
TEST_F(SmallEffects, LeavesEmitTwelveOrFiveAndNothingWhileEmitting) {
    auto* leaf = s.root()->make_child<LeafEffect>();
    dl::ParticleEmitter* p = leaf->particles();
    EXPECT_FALSE(p->emitting()) << "quiet until asked";
    struct Step {
        const char* call;
        int wait_frames; // before the call
        int amount;      // after it
        bool emitting;
    } steps[] = {
        {"walk", 0, 5, true},    {"leaf", 2, 5, true}, // walking leaves keep falling: still 5
        {"stop", 0, 5, false},   {"leaf", 0, 12, true},  {"walk", 2, 12, true},
        {"leaf", 120, 12, true}, {"walk", 120, 5, true},
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(st.call);
        s.frames(st.wait_frames);
        std::string call = st.call;
        if (call == "walk") leaf->play_walk_leaf();
        if (call == "leaf") leaf->play_leaf();
        if (call == "stop") leaf->stop_leaf();
        // Checked with no frame after the call, so amount and emission have to change within the
        // call itself.
        EXPECT_EQ(p->amount(), st.amount);
        EXPECT_EQ(p->emitting(), st.emitting);
    }
    // A burst is out after a while and every leaf dies.
    s.seconds(2);
    // stop_leaf() was not called after the last walk: the emitter runs out on its own.
    EXPECT_FALSE(p->emitting());
    EXPECT_EQ(p->alive_count(), 0);
    leaf->set_particles_local_coords(false);
    EXPECT_FALSE(p->local_coords());
    leaf->set_particles_local_coords(true);
    EXPECT_TRUE(p->local_coords());
}

TEST_F(SmallEffects, SmokeAndFireworksBurstOnEnteringAndFreeThemselves) {
    struct Case {
        const char* what;
        // A factory, since each case needs a fresh effect whose ownership passes to the tree.
        std::function<std::unique_ptr<BurstEffect>()> make;
        int emitters;
        std::vector<double> starts; // seconds at which each emitter bursts
        int sounds;                 // repeating effects started
    } cases[] = {
        {"smoke", [] { return std::make_unique<SmokeParticlesEffect>(); }, 1, {0}, 1},
        {"fireworks",
         [] { return std::make_unique<FireworksParticlesEffect>(); },
         3,
         {0, 0.25, 0.5},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.seconds(1); // earlier sounds have ended
        size_t sounds_before = s.audio->repeat_player_count();
        BurstEffect* fx = s.root()->add(c.make());
        // The effect frees itself during a frame, so `fx` may be used only while `ref` still
        // holds.
        dl::Ref<BurstEffect> ref(fx);
        // Fatal on purpose: first_seen is sized from `starts` but indexed by emitter, so the two
        // counts must agree.
        ASSERT_EQ(fx->emitters().size(), size_t(c.emitters));
        EXPECT_EQ(fx->animation_player()->current_animation(), "start");
        EXPECT_EQ(s.audio->repeat_player_count() - sounds_before, size_t(c.sounds));
        for (auto* e : fx->emitters())
            EXPECT_EQ(e->alive_count(), 0) << "nothing before the clip runs";
        // Each emitter bursts at its time.
        double t = 0;
        // -1 marks an emitter that has shown no particle yet.
        std::vector<double> first_seen(c.starts.size(), -1);
        while (ref && t < 5) {
            s.frames(1);
            t += 1.0 / 60;
            // The frame just run may have freed the effect, so the reference is tested again
            // before its emitters are read.
            if (!ref) break;
            for (size_t i = 0; i < fx->emitters().size(); ++i)
                if (first_seen[i] < 0 && fx->emitters()[i]->alive_count() > 0) first_seen[i] = t;
        }
        EXPECT_TRUE(ref.gone()) << "freed once its particles died";
        // The loop gives up at 5 s, so an effect that is late to free itself fails here instead of
        // hanging the test.
        EXPECT_LT(t, 2.5);
        // Two frames of tolerance, because `t` is read after the frame: a burst at 0 is first seen
        // at 1/60, about 0.017 s, inside the 0.033 s allowed.
        for (size_t i = 0; i < c.starts.size(); ++i)
            EXPECT_NEAR(first_seen[i], c.starts[i], 2.0 / 60) << "burst " << i;
    }
}

TEST_F(SmallEffects, RewardItemsLeaveATrailInTheirColour) {
    struct Case {
        const char* type;
        const char* colour; // "" none
    } cases[] = {{"coin", "a49d5b"},        {"5001", "604e48"},
                 {"5002", "565448"},        {"5003", "7c987c"},
                 {"dew", "708b8f"},         {"map", "737064"},
                 {"advMedalNum", "aca99b"}, {"blessMedalNum", "7d907a"},
                 {"sacred", "4d4c46"},      {"gems", ""}};
    // The launches are drawn: the same draws whatever ran before.
    dl::rng().seed_with(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // One capture per case, so the warning looked for below can only come from this item.
        LogCapture logs;
        auto* item = s.root()->make_child<RewardItemFlyEffect>();
        dl::Ref<RewardItemFlyEffect> ref(item);
        item->play_effect(c.type, nullptr, {20, 150}, {260, 10}, Record{{"cardId", "2101"}});
        dl::ParticleEmitter* trail = item->trail_emitter();
        EXPECT_FALSE(trail->local_coords()) << "the trail stays behind";
        // Tests the first character: an empty string means that the type has no trail colour.
        if (*c.colour) {
            EXPECT_TRUE(trail->emitting());
            EXPECT_EQ(trail->color().to_html(false), c.colour);
            s.seconds(0.2);
            // The trail belongs to the item, so it may be read after the wait only if the item is
            // still flying.
            ASSERT_TRUE(ref);
            EXPECT_GT(trail->alive_count(), 0);
            // Particles were left along the path, away from the item.
            double farthest = 0;
            for (const auto& p : trail->particles())
                if (p.alive)
                    farthest = std::max(farthest, p.position.distance_to(item->position()));
            EXPECT_GT(farthest, 5);
        } else {
            EXPECT_FALSE(trail->emitting());
            EXPECT_TRUE(logs.has(dl::LogLevel::Warning, "no trail colour for \"gems\""));
        }
        // An item without a trail has to finish and free itself too. The 600 frames, ten seconds,
        // are only a cap.
        for (int i = 0; i < 600 && ref; ++i)
            s.frames(1);
        EXPECT_TRUE(ref.gone());
    }
}

// In battle, dew and coin sound on arrival while 5001 and map are silent; at home the three listed
// types all sound. The counter's clip is expected in every case, sound or no sound.
TEST_F(SmallEffects, ArrivalSoundsByPlaceAndType) {
    struct Case {
        const char* scene;
        const char* type;
        int sounds;
    } cases[] = {{"battle", "dew", 1}, {"battle", "coin", 1}, {"battle", "5001", 0},
                 {"battle", "map", 0}, {"home", "5002", 1},   {"home", "map", 1},
                 {"home", "coin", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.type);
        set_scene(c.scene);
        s.seconds(1); // earlier sounds have ended
        // The count is compared as a total further down, so it has to start from zero.
        ASSERT_EQ(s.audio->repeat_player_count(), 0u);
        auto* counter = s.root()->make_child<dl::Node2D>("Counter");
        auto* clips = counter->make_child<dl::AnimationPlayer>();
        // The clip that the arriving item starts on its target; the test supplies it because the
        // counter is a bare node.
        clips->add_animation(std::make_shared<dl::Animation>("toBig", 0.2));
        auto* item = s.root()->make_child<RewardItemFlyEffect>();
        dl::Ref<RewardItemFlyEffect> ref(item);
        item->play_effect(c.type, counter, {10, 150}, {200, 10});
        for (int i = 0; i < 600 && ref; ++i)
            s.frames(1);
        ASSERT_TRUE(ref.gone());
        // Read as soon as the item is gone, while a sound started on arrival is still counted.
        EXPECT_EQ(s.audio->repeat_player_count(), size_t(c.sounds));
        EXPECT_EQ(clips->current_animation(), "toBig");
        counter->queue_free();
    }
}
