// Fight effects and small effects of the battle: created by name, ending
// the action they carry exactly once (also when freed early), following the
// battle speed, the thrown heal and spear, and the dust puffs; on a headless
// lane with a fixed frame time and a seeded source.

#include <gtest/gtest.h>

#include <map>

#include "Components/Dialog/MessageBox.h"
#include "Scenes/Battle/FightEffect/ThrownEffects.h"
#include "Scenes/Battle/FightEffectContainer.h"
#include "Scenes/Battle/RoleFXContainer.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "engine/render/sprite.h"
#include "tests/support/lane_fixture.h"
#include "tests/support/log_capture.h"

using dl::Record;
using testing_support::LogCapture;

namespace {

// An effect that lands after `frames` frames of its own time (never when
// -1) and then ends its actor's action and frees itself.
class LandingEffect : public FightEffect {
public:
    // The name given to the base is the same one EffectLane registers and play_fight_effect asks
    // for.
    LandingEffect() : FightEffect("Test_Landing") {}
    // Used when the caller passes no record of its own. Three frames is short enough to land
    // within the waits of the tests.
    Record default_param() const override { return {{"frames", 3}}; }

protected:
    void start() override { left_ = dl::rec_int(effectParam, "frames", 3); }
    // Counts calls and ignores the time passed in. With frames = 3 the counter goes 3, 2, 1, and
    // the third call brings it to 0 and finishes.
    void advance(double) override {
        // The sign is tested before the decrement, so a negative count stays as it is and the
        // effect waits to be freed from outside. A count of 0 finishes on the first call.
        if (left_ < 0 || --left_ > 0) return;
        finish();
    }

private:
    int64_t left_ = 0;
};

// An enemy that counts the ends of its skills.
int g_skillEnds = 0;
struct CountingEnemy : EnemyBehaviour {
    void role_tween_go_back_skill_hook() override {
        // The base hook runs first because it does the real ending of the skill; without it the
        // enemy would not return to "Idle", which the tests check beside the count.
        EnemyBehaviour::role_tween_go_back_skill_hook();
        ++g_skillEnds;
    }
    // Left empty so that nothing the base does before a move takes part in these tests.
    void role_tween_before_go_hook(const std::string&, double) override {}
};

// Holds a behaviour override for one scope. Declare it before the lane: the enemies made later
// then get the override, and as locals die in reverse order the lane is gone before the override
// is cleared. Don't copy it, since the copy's destructor would clear the override early.
struct BehaviourFor {
    std::string id;
    BehaviourFor(std::string unitId, UnitBehaviourMaker maker) : id(std::move(unitId)) {
        // Reads the member id, because unitId has already been moved from.
        set_unit_behaviour_override(id, std::move(maker));
    }
    ~BehaviourFor() { set_unit_behaviour_override(id, nullptr); }
};

struct EffectLane : lane_test::Lane {
    EffectLane() {
        register_fight_effect(dl::scene_registry(), "Test_Landing",
                              [] { return std::make_unique<LandingEffect>(); });
        g_skillEnds = 0;
    }
    // Registration takes the bare name but removal takes the full path, hence fight_effect_path.
    // This body runs before the Lane base is destroyed.
    ~EffectLane() { dl::scene_registry().unregister_path(fight_effect_path("Test_Landing")); }
    // Frames until `done` holds or `seconds` have passed; the frames taken.
    template <class F> int run_until(F done, double seconds = 10) {
        int n = 0;
        while (!done() && n < static_cast<int>(seconds / FRAME)) {
            frames(1);
            ++n;
        }
        return n;
    }
};

} // namespace

TEST(FightEffects, AnEffectEndsItsActorsActionOnceEvenWhenFreedEarly) {
    struct Case {
        const char* name;
        int64_t landAfter;       // frames; -1 never lands by itself
        const char* stateAtMake; // the actor's state when the effect is made
        int effects;             // made by the same action
        const char* freeHow;     // "" | "free_all" | "fight_end" | "actor_gone"
        int skillEnds;           // completed skill ends afterwards
    };
    const Case cases[] = {
        {"lands", 3, "Skill", 1, "", 1},
        {"freed early by the container", -1, "Skill", 1, "free_all", 1},
        {"freed early when the fight ends", -1, "Skill", 1, "fight_end", 1},
        {"landed, then the container frees nothing more", 3, "Skill", 1, "free_all", 1},
        {"two of one action: the first to land ends it", 3, "Skill", 2, "", 1},
        {"two of one action freed together", -1, "Skill", 2, "free_all", 1},
        {"actor gone before it lands", 10, "Skill", 1, "actor_gone", 0},
        {"actor idle when made: nothing to end", 3, "Idle", 1, "free_all", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BehaviourFor b("8003", [] { return std::make_unique<CountingEnemy>(); });
        EffectLane lane;
        lane.role(1, 1);
        EnemyBattle* enemy = lane.enemy("8003", 1);
        lane.frames(1);
        // Cleared again after the first frame, so that only ends caused by this case are counted.
        g_skillEnds = 0;
        enemy->set_action_state(*action_state_from_name(c.stateAtMake));
        // Adding i staggers the landings: with landAfter 3 and two effects the records hold 3 and
        // 4, so one lands a frame before the other and the later one must not end the action
        // again.
        for (int i = 0; i < c.effects; ++i)
            lane.fightEffects->play_fight_effect(enemy, "Test_Landing",
                                                 Record{{"frames", c.landAfter + i}});
        EXPECT_EQ(lane.fightEffects->effect_count(), static_cast<size_t>(c.effects));
        // A std::string makes the comparisons below compare text; on two const char* they would
        // compare addresses.
        std::string how = c.freeHow;
        if (how == "actor_gone") enemy->remove_and_queue_free();
        // Long enough for the last staggered landing: 3 + 2 = 5 frames for the pair that holds 3
        // and 4. A case with -1 gets a single frame before it is freed by force.
        lane.frames(c.landAfter > 0 ? static_cast<int>(c.landAfter) + c.effects : 1);
        if (how == "free_all") lane.fightEffects->free_all_effects();
        if (how == "fight_end") lane.container->report_fight_success();
        lane.frames(30);
        EXPECT_EQ(g_skillEnds, c.skillEnds);
        EXPECT_EQ(lane.fightEffects->effect_count(), 0u);
        // After remove_and_queue_free and the frames above, the enemy may be deleted, so its
        // pointer must not be read in that case.
        if (how != "actor_gone") {
            EXPECT_EQ(enemy->isActionPlaying(), "Idle");
        }
    }
}

TEST(FightEffects, BadNamesAndMissingActorsAreLoggedAndHoldNothing) {
    struct Case {
        const char* name;
        const char* effect;
        bool withActor;
        Record param;
        const char* logged;
    };
    const Case cases[] = {
        {"no such effect", "Enemy_9999_11", true, Record::object(), "未找到特效: Enemy_9999_11"},
        {"the thrown heal without its thrower", "Enemy_8002_11", false,
         Record{{"hpNum", 9}, {"toPosIdx", 1}, {"isEnemy", true}, {"isTurned", true}},
         "[Enemy_8002_11] 未找到 selfNode"},
        {"the spear without its thrower", "Enemy_8011_11", false,
         Record{{"skillId", "8011-11"}, {"skillLevel", "1"}, {"damgPosIdx", 2}},
         "[Enemy_8011_11] 未找到 selfNode"},
        // The caller's record replaces the declared one whole: a key it
        // leaves out is missing.
        {"a record without the slot", "Enemy_8002_11", true, Record{{"hpNum", 9}},
         "[Enemy_8002_11] toPosIdx 有误: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BehaviourFor b("8003", [] { return std::make_unique<CountingEnemy>(); });
        LogCapture log;
        EffectLane lane;
        lane.role(1, 1);
        EnemyBattle* enemy = lane.enemy("8003", 1);
        lane.frames(1);
        g_skillEnds = 0;
        // The enemy is in its skill in each case, but only an enemy that is passed as the actor
        // can have that skill ended by the failed effect, so the last checks depend on withActor.
        enemy->set_action_state(ActionState::Skill);
        lane.fightEffects->play_fight_effect(c.withActor ? enemy : nullptr, c.effect, c.param);
        lane.frames(30);
        // Exactly one line, so a failure reported twice also fails the test. In the last case the
        // absent toPosIdx is reported as 0.
        EXPECT_EQ(log.count(dl::LogLevel::Error, c.logged), 1);
        EXPECT_EQ(lane.fightEffects->effect_count(), 0u);
        // The actor's skill is not left holding the timeline.
        if (c.withActor) {
            EXPECT_EQ(enemy->isActionPlaying(), "Idle");
            EXPECT_EQ(g_skillEnds, 1);
        }
    }
}

TEST(FightEffects, TheThrownHealFollowsTheBattleSpeedAndHealsWhoeverStandsThereOnLanding) {
    struct Case {
        const char* name;
        double speed;
        double speedAfterHalf; // 0: unchanged
        int64_t toSlot;
        bool slotEmpty;
        int minFrames, maxFrames;
    };
    // At speed 1 the arc takes 2 x 90 / 200 = 0.9 s (54 frames).
    const Case cases[] = {
        {"speed 1", 1.0, 0, 2, false, 53, 56},
        {"speed 2: half the time", 2.0, 0, 2, false, 26, 29},
        {"switched to 2 halfway", 1.0, 2.0, 2, false, 39, 43},
        {"nobody at the slot", 1.0, 0, 3, true, 53, 56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BehaviourFor b("8003", [] { return std::make_unique<CountingEnemy>(); });
        EffectLane lane;
        double speed = c.speed;
        // The source holds a reference, so a later write to speed is what the next query returns.
        // That is how the loop below changes the speed in mid-flight.
        lane.container->set_battle_speed_source([&speed] { return speed; });
        lane.role(1, 1);
        EnemyBattle* slime = lane.enemy("8003", 1);
        EnemyBattle* hurt = lane.enemy("8003", 2);
        lane.frames(1);
        // Taking 30 points leaves room below the maximum for the heal of 9 to show in full.
        hurt->set_hp(hurt->max_hp() - 30);
        g_skillEnds = 0;
        slime->set_action_state(ActionState::Skill);
        lane.fightEffects->play_fight_effect(
            slime, "Enemy_8002_11",
            Record{{"hpNum", 9}, {"toPosIdx", c.toSlot}, {"isEnemy", true}, {"isTurned", true}});
        // Read after the throw, so a heal applied at once instead of on landing would make the
        // final comparison fail.
        int64_t before = hurt->hp();
        int n = 0;
        // The cap of 300 frames ends the loop if the effect is never freed; the maxFrames check
        // then fails instead of the test hanging.
        while (lane.fightEffects->effect_count() > 0 && n < 300) {
            // At speed 1, 27 frames are half of the 54. The other half takes 27 / 2 = 13.5 frames
            // at speed 2, about 41 in all, inside the 39 to 43 of that case.
            if (c.speedAfterHalf > 0 && n == 27) speed = c.speedAfterHalf;
            lane.frames(1);
            ++n;
        }
        EXPECT_GE(n, c.minFrames);
        EXPECT_LE(n, c.maxFrames);
        EXPECT_EQ(hurt->hp(), before + (c.slotEmpty ? 0 : 9));
        lane.frames(30);
        EXPECT_EQ(g_skillEnds, 1);
    }
}

TEST(FightEffects, AThrowDistanceReachesItsSlotFromWhereTheThrowerStandsNow) {
    struct Case {
        // The target lies at from - distance on the enemy side while that is at least 1. Below
        // that it passes to the role side as slot 1 - (from - distance), held to 5: 5 - 4 = 1
        // stays an enemy slot, 1 - 4 = -3 gives role slot 4, and 1 - 9 = -8 gives 9, held to 5.
        int64_t from, distance;
        LaneSlot to;
    };
    // Aimed from enemy slot 2 at role slot 3: d = 3 + 2 - 1 = 4.
    const Case cases[] = {
        {2, 4, {false, 3}}, // still where it aimed
        {4, 4, {false, 1}}, // pushed back two slots
        {5, 4, {true, 1}},  // pushed back three: past role slot 1 onto its own side
        {1, 4, {false, 4}}, // moved forward one
        {1, 9, {false, 5}}, // held to the lane
        {5, 1, {true, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(throw_distance_target(c.from, c.distance), c.to) << c.from << " " << c.distance;
    }
}

TEST(FightEffects, TheSpearHitsWhoStandsThereAtTheThrowAndBlamesTheThrowerOnItsOwnSide) {
    struct Case {
        const char* name;
        int64_t distance;
        const char* hit; // "role" | "ally" | "nobody"
    };
    const Case cases[] = {
        {"a role", 3, "role"},       // slot 3 - 3 = 0 -> role slot 1
        {"its own side", 1, "ally"}, // slot 3 - 1 = 2 -> enemy slot 2
        {"an empty slot", 7, "nobody"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BehaviourFor b("8003", [] { return std::make_unique<CountingEnemy>(); });
        EffectLane lane;
        RoleBattle* role = lane.role(1, 1);
        EnemyBattle* ally = lane.enemy("8003", 2);
        EnemyBattle* thrower = lane.enemy("8003", 3);
        lane.frames(1);
        g_skillEnds = 0;
        thrower->set_action_state(ActionState::Skill);
        thrower->behaviour()->skillId = "8011-11";
        int64_t roleHp = role->hp(), allyHp = ally->hp();
        lane.fightEffects->play_fight_effect(
            thrower, "Enemy_8011_11",
            Record{{"skillId", "8011-11"}, {"skillLevel", "1"}, {"damgPosIdx", c.distance}});
        std::string hit = c.hit;
        // Checked before a frame has run: the target is picked at the throw, while the damage
        // comes on landing.
        EXPECT_EQ(thrower->hurt_roles.size(), hit == "nobody" ? 0u : 1u);
        // In the air for 2 x 90 / 300 = 0.6 s: nothing yet.
        lane.frames(30);
        EXPECT_EQ(role->hp(), roleHp);
        lane.frames(10);
        // "8011-11" deals 14 to 16.
        EXPECT_EQ(roleHp - role->hp() >= 14, hit == "role");
        EXPECT_EQ(allyHp - ally->hp() >= 14, hit == "ally");
        EXPECT_EQ(ally->message_box()->msgBoxState(), hit == "ally" ? "open" : "close");
        EXPECT_EQ(thrower->message_box()->msgBoxState(), hit == "ally" ? "open" : "close");
        lane.frames(30);
        // The skill has ended even in the case where the spear still lies there, so the end of the
        // action does not wait for the effect to be freed.
        EXPECT_EQ(g_skillEnds, 1);
        // A spear that found nobody lies on the ground, then fades.
        EXPECT_EQ(lane.fightEffects->effect_count(), hit == "nobody" ? 1u : 0u);
        lane.frames(static_cast<int>(5.0 / lane_test::Lane::FRAME));
        EXPECT_EQ(lane.fightEffects->effect_count(), 0u);
    }
}

TEST(LaneSmallEffects, APuffShowsOneVariantFacesAsAskedAndFreesItselfAtItsEnd) {
    struct Case {
        bool baseIsToLeft, isToLeft, mirrored;
    };
    const Case cases[] = {
        {false, true, true}, {false, false, false}, {true, true, false}, {true, false, true}};
    for (const Case& c : cases) {
        lane_test::Lane lane;
        std::unique_ptr<dl::Node> node =
            dl::scene_registry().instance("Scenes/Battle/FXEffect/Small_Smoke");
        // The raw pointer is taken while node still owns the object. If the cast fails, ASSERT_NE
        // leaves the test and node frees it.
        auto* fx = dynamic_cast<FXBase*>(node.get());
        ASSERT_NE(fx, nullptr);
        // Ownership moves to a pointer of the derived type, which add takes. From here the
        // container owns the puff, and fx may be read only until the frames below free it.
        std::unique_ptr<FXBase> owned(static_cast<FXBase*>(node.release()));
        // Set before play_effect, since mirroring depends on both flags: the picture is flipped
        // exactly when the asked direction differs from the one it was drawn in.
        fx->baseIsToLeft = c.baseIsToLeft;
        lane.fxEffects->add(std::move(owned))->play_effect(c.isToLeft);
        EXPECT_EQ(fx->mirrored(), c.mirrored) << c.baseIsToLeft << c.isToLeft;
        int shown = 0;
        for (dl::AnimatedSprite* v : fx->variants())
            shown += v->visible();
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(fx->variants()[static_cast<size_t>(fx->rmdIdx)]->visible());
        lane.frames(60);
        EXPECT_EQ(lane.fxEffects->effect_count(), 0u);
    }
}

TEST(LaneSmallEffects, EachVariantIsChosenAboutEquallyAndTwoPuffsPlayIndependently) {
    lane_test::Lane lane;
    // A fixed seed gives the same 300 draws on each run, so the lower bound of 70 cannot fail by
    // chance. Seeding after the lane is built keeps draws made during its setup out of the
    // sequence.
    dl::rng().seed_with(3);
    std::map<int64_t, int> seen;
    for (int i = 0; i < 300; ++i) {
        lane.fxEffects->play_fx_effect("Small_Smoke", {10, 0}, false);
        // The newest child is the puff just played. It must be read before the frames below, which
        // free it.
        auto* fx = dynamic_cast<FXBase*>(lane.fxEffects->children().back().get());
        ++seen[fx->rmdIdx];
        lane.frames(30);
    }
    EXPECT_EQ(seen.size(), 3u);
    // An equal share would be 300 / 3 = 100 for each variant; more than 70 allows for the spread
    // of random draws.
    for (const auto& [idx, n] : seen)
        EXPECT_GT(n, 70) << idx;
    lane.fxEffects->play_fx_effect("Small_Smoke", {10, 0}, false);
    lane.fxEffects->play_fx_effect("Big_Smoke", {10, 0}, true);
    EXPECT_EQ(lane.fxEffects->effect_count(), 2u);
    lane.frames(30);
    EXPECT_EQ(lane.fxEffects->effect_count(), 0u);

    LogCapture log;
    lane.fxEffects->play_fx_effect("No_Smoke", {10, 0}, false);
    EXPECT_EQ(log.count(dl::LogLevel::Error, "未找到特效: No_Smoke"), 1);
    EXPECT_EQ(lane.fxEffects->effect_count(), 0u);
}
