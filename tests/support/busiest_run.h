#pragma once
// The battle-run record of the busiest fight the benchmarks and the frame
// tests draw: three level-1 roles (professions 101, 102, 103 in places
// 1..3) against five enemies in one room with ground props of behaviour
// (birds out of the party's reach, grass tufts and the bystander); the room
// waits, so its fight starts once the party stands.

#include <cstdint>
#include <string>

#include "Scripts/Global/RecordShapes.h"
#include "engine/core/record.h"

namespace sample_runs {

inline dl::Record busiest_run_role(const std::string& professionId, int64_t pid, int64_t slot) {
    return {{"pid", pid},
            {"level", "1"},
            {"professionId", professionId},
            {"fightIdx", slot},
            {"isDied", false},
            {"skill", dl::Record::object()},
            {"currentRoleData", {{"currentHp", -1}}}};
}

inline dl::Record busiest_run_record() {
    using dl::Record;
    Record enemies = Record::array();
    const char* ids[] = {"8001", "8002", "8003", "8011", "8012"};
    for (int i = 0; i < 5; ++i)
        enemies.push_back({{"id", ids[i]}, {"idx", i + 1}});
    struct Prop {
        const char* id;
        int x;
    };
    constexpr Prop placed[] = {
        {"19002", 150}, {"19404", 200}, {"19404", 205}, {"19403", 240}, {"19005", 250}};
    Record props = Record::array();
    for (const Prop& p : placed)
        props.push_back({{"id", p.id}, {"posX", p.x}});
    Record run = base_battle_data();
    run["taskSource"] = "test";
    run["roleList"] = Record::array({busiest_run_role("101", 1, 1), busiest_run_role("102", 2, 2),
                                     busiest_run_role("103", 3, 3)});
    run["mapData"] =
        Record::array({Record::array({{{"mapId", 1},
                                       {"specId", "-1"},
                                       {"type", "Ts"},
                                       {"enemyList", enemies},
                                       {"propPos", props},
                                       {"ctx", Record::array({{{"cmd", "Wait"}}})}}})});
    return run;
}

} // namespace sample_runs
