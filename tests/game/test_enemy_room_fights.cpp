// Whole fights of the murloc, pig and shadow rooms and of the slime and
// murloc bosses' rooms in the battle scene, from a run record, seeded, with
// the real timeline, roads and weather: each ends within its battle time,
// one side gone, nothing logged as an error, and the same seed plays the
// same fight again.

#include <gtest/gtest.h>

#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/RoomContainer.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "tests/support/battle_scene_fixture.h"
#include "tests/support/flow_service.h"
#include "tests/support/log_capture.h"

using battle_test::enemy;
using battle_test::role;
using dl::Record;
using testing_support::LogCapture;

namespace {

struct Outcome {
    bool ended = false;
    double battleTime = 0;
    size_t roles = 0, enemies = 0;
    std::vector<std::string> log;
    std::vector<std::string> errors;
};

struct FamilyRoomFight : battle_test::BattleSceneFixture {
    battle_test::FakeTutorials tutorials;
    testing_support::FlowService flow;

    // Three roles against the room's enemies, "Fight" first, to the end of
    // the fight or `limit` s of battle time.
    Outcome play(const std::vector<std::pair<const char*, int64_t>>& room, uint64_t seed,
                 double limit) {
        LogCapture log;
        services().tutorials = &tutorials;
        services().flow = flow.get();
        Record enemies = Record::array();
        for (const auto& [id, slot] : room)
            enemies.push_back(enemy(id, slot));
        Record roles = Record::array();
        for (int64_t i = 1; i <= 3; ++i) {
            const std::string profession = std::to_string(100 + i);
            Record r = role(profession, i, i);
            r["skill"] = {{profession + "-01", {{"level", "1"}, {"take", true}}}};
            roles.push_back(r);
        }
        Record run = battle_test::run_record(roles, enemies, {"Fight"});
        // A task of the camp's board, so the end of the run is booked.
        run["taskSource"] = "4003";
        run["taskIdx"] = 0;
        dl::rng().set_fixed_seed(seed);
        Outcome o;
        Battle* b = enter(run);
        if (!b) return o;
        TimeLine* timeline = b->gui().timeline;
        RoleContainer* lane = b->roles();
        for (int i = 0;
             i < 60 * 1200 && !lane->fight_ended() && timeline->timeLineBattleTime() <= limit; ++i)
            s.frames(1);
        o.ended = lane->fight_ended();
        o.battleTime = timeline->timeLineBattleTime();
        for (UnitBattle* u : lane->units())
            if (!u->is_died() && !u->isBigChild && !u->isMinion)
                ++(u->is_enemy() ? o.enemies : o.roles);
        // The lines of the fight, from its start (without the notes logged
        // once per process).
        bool started = false;
        for (const auto& line : log.lines) {
            started = started || line.text.find("[RoomContainer] cmd: Fight") == 0;
            if (!started || line.text.find("[Assets]") == 0 || line.text.find("[Translation]") == 0)
                continue;
            o.log.push_back(line.text);
            if (line.level == dl::LogLevel::Error) o.errors.push_back(line.text);
        }
        // The scene leaves before the next fight is entered.
        b->remove_and_queue_free();
        s.frames(1);
        services().tutorials = nullptr;
        return o;
    }

    // The room's fight ends in time with one side gone and no error, and
    // the same seed plays it again line for line.
    void check(const std::vector<std::pair<const char*, int64_t>>& room, double limit,
               uint64_t seed) {
        SCOPED_TRACE(dl::str("seed ", seed));
        Outcome a = play(room, seed, limit);
        ASSERT_TRUE(a.ended) << a.battleTime;
        EXPECT_LE(a.battleTime, limit);
        EXPECT_TRUE(a.roles == 0 || a.enemies == 0) << a.roles << " " << a.enemies;
        for (const std::string& e : a.errors)
            ADD_FAILURE() << e;
        Outcome b = play(room, seed, limit);
        EXPECT_EQ(a.log, b.log);
        EXPECT_EQ(a.battleTime, b.battleTime);
    }
};

} // namespace

TEST_F(FamilyRoomFight, MurlocsEndWithin180SecondsAndReplayBySeed) {
    check({{"8201", 1}, {"8202", 2}, {"8203", 3}, {"8204", 4}}, 180, 1);
}

TEST_F(FamilyRoomFight, PigsEndWithin180SecondsAndReplayBySeed) {
    check({{"8211", 1}, {"8212", 2}, {"8213", 4}}, 180, 3);
}

TEST_F(FamilyRoomFight, ShadowsEndWithin180SecondsAndReplayBySeed) {
    check({{"8401", 1}, {"8402", 2}, {"8403", 3}, {"8404", 4}}, 180, 5);
}

TEST_F(FamilyRoomFight, TheSlimeBossRoomEndsWithin300SecondsAndReplaysBySeed) {
    check({{"8001", 1}, {"8901", 4}}, 300, 1);
}

TEST_F(FamilyRoomFight, TheMurlocBossRoomEndsWithin300SecondsAndReplaysBySeed) {
    check({{"8921", 3}}, 300, 2);
}
