#pragma once
// A headless lane for boss and effect tests: a clock the test moves, the
// skill commands queued, the intent arrows, the room commands put first, the
// tutorials asked for, and the camera shakes and roads of fight effects, all
// recorded.

#include <string>
#include <vector>

#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/FightEffectContainer.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TutorialControl.h"
#include "tests/support/lane_fixture.h"
#include "tests/support/recording_tutorials.h"

namespace boss_test {

struct BossPorts : BattleUnitPorts {
    // "add TYPE t1,t2 DURATION" / "del TYPE".
    std::vector<std::string> arrows;
    // "cmd1,cmd2 WAIT" (+ " func" when a custom function was given).
    std::vector<std::string> roomCmds;
    std::vector<dl::Node*> customFuncs;
    int successes = 0;
    // "IMAGE X" of the ground pictures left.
    std::vector<std::string> groundProps;
    // The running run record (none unless a test sets one) and the weather.
    dl::Record run;
    WeatherPanel* weather = nullptr;
    dl::Record* battle_run_record() override { return run.is_object() ? &run : nullptr; }
    WeatherPanel* weather_panel() override { return weather; }
    void generate_ground_destructible_prop(const std::string& image, double posX, bool) override {
        groundProps.push_back(dl::str(image, " ", posX));
    }
    void add_skill_arrow(const std::string& type, int64_t, bool, double duration,
                         const dl::Record& targets, double) override {
        std::string list;
        for (const auto& t : targets)
            list += (list.empty() ? "" : ",") + t.get<std::string>();
        arrows.push_back(dl::str("add ", type, " ", list, " ", duration));
    }
    double delete_one_arrow_by_delay_type(const std::string& type, int64_t, bool) override {
        arrows.push_back("del " + type);
        return 0;
    }
    void put_room_cmds_first(const std::vector<std::string>& cmds, dl::Node* customFunc,
                             double waitTime) override {
        std::string list;
        for (const auto& c : cmds)
            list += (list.empty() ? "" : ",") + c;
        roomCmds.push_back(dl::str(list, " ", waitTime, customFunc ? " func" : ""));
        if (customFunc) customFuncs.push_back(customFunc);
    }
    void handle_fight_success() override { ++successes; }
    // Arrow lines added for a type.
    size_t added(const std::string& type) const {
        size_t n = 0;
        for (const auto& a : arrows)
            n += a.rfind("add " + type + " ", 0) == 0;
        return n;
    }
};

struct EffectPorts : FightEffectPorts {
    int shakes = 0;
    // "TYPE LEVEL DURATION SLOT side".
    std::vector<std::string> roads;
    void shake_camera(double) override { ++shakes; }
    void generate_new_road_buff(const std::string& type, int64_t level, double duration,
                                int64_t posIdx, bool isEnemy) override {
        roads.push_back(
            dl::str(type, " ", level, " ", duration, " ", posIdx, " ", isEnemy ? "enemy" : "role"));
    }
};

struct ClockTimeline : lane_test::FakeTimeline {
    double now = 0;
    std::vector<SkillCmd> cmds;
    // "ID list-of-slots PROBABILITY" of the random displacements asked for.
    std::vector<std::string> displacements;
    double battle_time() const override { return now; }
    void add_skill_cmd(const SkillCmd& cmd) override { cmds.push_back(cmd); }
    void set_role_random_displacement_cache(int64_t id, bool, const dl::Record& list,
                                            int64_t probability) override {
        displacements.push_back(dl::str(id, " ", list.dump(), " ", probability));
    }
};

using FakeTutorials = testing_support::RecordingTutorials;

struct BossLane : lane_test::Lane {
    BossPorts ports;
    EffectPorts effectPorts;
    ClockTimeline clock;
    FakeTutorials tutorials;
    double speed = 1.0;
    BossLane() {
        container->set_timeline(&clock);
        container->set_unit_ports(&ports);
        container->set_battle_speed_source([this] { return speed; });
        fightEffects->set_ports(&effectPorts);
        services().tutorials = &tutorials;
    }
    ~BossLane() { services().tutorials = nullptr; }

    // Bosses' skills run longer: up to 10 s before "Idle".
    bool until_idle(UnitBattle* u, int limit = 600) { return Lane::until_idle(u, limit); }
};

} // namespace boss_test
