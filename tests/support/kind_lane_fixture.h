#pragma once
// A battle lane for the enemy kinds that reach beyond the lane: road tiles
// and a weather panel of their own (standing alone, so strikes are only
// announced), and fakes of the scene's ports and of the timeline that record
// the intent arrows, camera shakes, midway enemies, skill commands and
// random displacements asked for.

#include <string>
#include <vector>

#include "Components/Dialog/MessageBox.h"
#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/Road/RoadPanel.h"
#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/Topbar/TimeLineSchedule.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scenes/Battle/Weather/WeatherPanel.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TutorialControl.h"
#include "tests/support/lane_fixture.h"
#include "tests/support/per_test.h"
#include "tests/support/recording_tutorials.h"

namespace kind_test {

using dl::Record;

struct KindPorts : BattleUnitPorts {
    RoadPanel* roads = nullptr;
    WeatherPanel* weather = nullptr;
    lane_test::Lane* lane = nullptr;
    std::vector<std::string> arrows;
    int shakes = 0;
    std::vector<std::string> midway;

    RoadPanel* road_panel() override { return roads; }
    WeatherPanel* weather_panel() override { return weather; }
    void shake_camera(double) override { ++shakes; }
    // "add KEY TARGET... DURATION ELAPSED"; a removal gives back 0.25 s.
    void add_skill_arrow(const std::string& type, int64_t, bool, double duration,
                         const Record& targets, double elapsed) override {
        std::string line = "add " + type;
        for (const Record& t : targets)
            line += " " + dl::rec_str(t, "");
        arrows.push_back(dl::str(line, " ", duration, " ", elapsed));
    }
    double delete_one_arrow_by_delay_type(const std::string& type, int64_t, bool) override {
        arrows.push_back("del " + type);
        return 0.25;
    }
    UnitBattle* add_enemy_midway(bool, const Record& info, const std::string& way) override {
        midway.push_back(dl::str(dl::rec_str(info, "professionId", ""), "@",
                                 dl::rec_int(info, "posIdx", -1), " ", way));
        UnitBattle* u =
            lane->enemy(dl::rec_str(info, "professionId", ""), dl::rec_int(info, "posIdx", 1));
        if (u && way == "minion") u->isMinion = true;
        return u;
    }
};

// What fight effects ask of the scene: the lane's road panel and the shake
// count of the unit ports.
struct KindEffectPorts : FightEffectPorts {
    KindPorts* unit = nullptr;
    void shake_camera(double t) override { unit->shake_camera(t); }
    void generate_new_road_buff(const std::string& type, int64_t level, double duration,
                                int64_t posIdx, bool isEnemy) override {
        if (unit->roads)
            unit->roads->generate_new_road_buff(type, level, duration, posIdx, isEnemy);
    }
};

struct Displacement {
    int64_t id;
    bool isEnemy;
    Record slots;
    int64_t probability;
};

struct ClockTimeline : lane_test::FakeTimeline {
    double now = 0;
    std::vector<SkillCmd> cmds;
    std::vector<Displacement> moves;
    double battle_time() const override { return now; }
    void add_skill_cmd(const SkillCmd& cmd) override { cmds.push_back(cmd); }
    void set_role_random_displacement_cache(int64_t id, bool isEnemy, const Record& slots,
                                            int64_t probability) override {
        moves.push_back({id, isEnemy, slots, probability});
    }
};

using Tutorials = testing_support::RecordingTutorials;

// Every table of the game (roads and weather besides the units), loaded
// once; each test gets a copy of its own.
inline StaticTables& all_tables() {
    static testing_support::PerTest<StaticTables> tables([] {
        StaticTables t;
        std::string error;
        bool ok = t.load(all_table_specs(), DEWLANE_RESOURCE_DIR, &error);
        EXPECT_TRUE(ok) << error;
        make_sacred_card_working_copy(t);
        return t;
    }());
    return tables.get();
}

struct KindLane : lane_test::Lane {
    KindPorts ports;
    KindEffectPorts effectPorts;
    ClockTimeline clock;
    Tutorials tutorials;
    RoadPanel* roads = nullptr;
    WeatherPanel* weather = nullptr;

    KindLane() {
        services().tables = &all_tables();
        roads = battle->make_child<RoadPanel>();
        roads->set_lane(container);
        weather = battle->make_child<WeatherPanel>();
        ports.roads = roads;
        ports.weather = weather;
        ports.lane = this;
        effectPorts.unit = &ports;
        fightEffects->set_ports(&effectPorts);
        container->set_timeline(&clock);
        container->set_unit_ports(&ports);
        services().tutorials = &tutorials;
    }
    ~KindLane() { services().tutorials = nullptr; }

    // One frame of the decision at battle time t.
    void decide_at(double t, int n = 1) {
        clock.now = t;
        frames(n);
    }
    // The strikes announced: "type level slot side num".
    std::vector<std::string> strikes() const {
        std::vector<std::string> out;
        for (const Record& w : weather->waitTriggleWeatherList)
            out.push_back(dl::str(dl::rec_str(w, "type", ""), " L", dl::rec_int(w, "level", 0), " ",
                                  dl::rec_bool(w, "isEnemy", false) ? "enemy" : "role",
                                  dl::rec_int(w, "posi", 0)));
        return out;
    }
};

inline EnemyBehaviour& behaviour_of(UnitBattle* u) {
    return dynamic_cast<EnemyBehaviour&>(*u->behaviour());
}

inline std::string used_skill(UnitBattle* u) {
    return dl::rec_str(u->behaviour()->privateData, "has_used_skill_id", "");
}

} // namespace kind_test
