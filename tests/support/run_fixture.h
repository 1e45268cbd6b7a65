#pragma once
// Shared set-up of the tests of a battle run: the game's real tables, a data
// service in a fresh user folder, the flow and battle-run services, fixed
// random draws, and stand-ins for the battle's units.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/BattleUnits.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/RecordShapes.h"
#include "Scripts/Global/Services.h"
#include "engine/core/random.h"
#include "engine/io/secure_file.h"
#include "tests/support/game_tables.h"
#include "tests/support/temp_folder.h"

namespace run_test {

// A unit of the battle as the after-fight save reads it.
struct FakeUnit : BattleUnit {
    bool enemy = false;
    bool bigChild = false;
    int64_t pid = 0;
    int64_t hpNow = 0;
    dl::Record slots = dl::Record::object();
    bool is_enemy() const override { return enemy; }
    bool is_big_child() const override { return bigChild; }
    int64_t role_pid() const override { return pid; }
    const dl::Record& role_sacred_equipment() const override { return slots; }
    int64_t hp() const override { return hpNow; }
};

struct FakeUnitHolder : BattleUnitHolder {
    std::vector<std::unique_ptr<FakeUnit>> units;
    FakeUnit& add() { return *units.emplace_back(std::make_unique<FakeUnit>()); }
    std::vector<const BattleUnit*> battle_units() const override {
        std::vector<const BattleUnit*> out;
        for (const auto& u : units)
            out.push_back(u.get());
        return out;
    }
};

// Four card slots; `ids` fills them in order ("-1" for an empty slot).
inline dl::Record slots(std::vector<std::string> ids = {}, bool withBroken = false) {
    dl::Record s = dl::Record::object();
    for (size_t i = 0; i < 4; ++i) {
        std::string id = i < ids.size() ? ids[i] : "-1";
        dl::Record slot = {{"sacredId", id}, {"sacredType", id == "-1" ? "" : "sacred"}};
        if (withBroken) slot["isBroken"] = false;
        s["eq" + std::to_string(i + 1)] = slot;
    }
    return s;
}

// A camp role record of a profession with the new role's skills; `taken`
// lists the skill ids taken (each at level 1).
inline dl::Record camp_role(int64_t pid, const std::string& professionId, const std::string& level,
                            int64_t fightIdx, std::vector<std::string> taken) {
    dl::Record skill = dl::Record::object();
    for (const char* n : {"01", "11", "12", "13", "14", "41"}) {
        std::string id = professionId + "-" + n;
        bool take = std::find(taken.begin(), taken.end(), id) != taken.end();
        skill[id] = {{"level", take ? "1" : "0"}, {"take", take}};
    }
    return {{"pid", pid},           {"level", level},    {"professionId", professionId},
            {"fightIdx", fightIdx}, {"diedRestTime", 0}, {"advMedal", false},
            {"blessMedal", false},  {"skill", skill},    {"roleSacredEquipment", slots()}};
}

struct RunFixture : ::testing::Test {
    UserDataFolder dir;
    DataManager dm;
    FlowManager flow;
    BattleManager battle;
    FakeUnitHolder units;

    void SetUp() override {
        test_tables::give_tables(dm);
        Services& s = services();
        s.tables = &dm.tables();
        s.data = &dm;
        s.flow = &flow;
        s.battle = &battle;
        s.battle_units = &units;
        dl::rng().seed_with(20240611);
    }
    void TearDown() override {
        services() = Services{};
        dl::set_file_system_hooks({});
    }

    // Slot 0 holds the initial record, turned into a camp slot: scene "home",
    // the initial run folded away, two roles in the party.
    void camp_slot() {
        ASSERT_TRUE(dm.to_init_data(0));
        dl::Record& g = dm.game_data;
        g["scene"] = "home";
        g["battleData"] = base_battle_data();
        g["battleData"]["taskSource"] = "";
        g["roleList"][0]["fightIdx"] = 1;
        g["roleList"][1]["fightIdx"] = 2;
        g["battleBagData"][0]["battlePropId"] = "smallHealBottle";
        g["battleBagData"][1]["battlePropId"] = "worm";
        g["4007shop"][0]["battlePropId"] = "-1";
        g["4007shop"][2]["battlePropId"] = "worm"; // a "lock" slot keeps it
        ASSERT_TRUE(dm.to_save_game_data());
    }

    // The camp's party as the preparation dialog hands it over: copies with
    // fightIdx raised to the lane slot.
    dl::Record party() const {
        dl::Record out = dl::Record::array();
        for (const auto& role : dm.game_data["roleList"])
            if (dl::rec_int(role, "fightIdx", -1) != -1) {
                dl::Record r = role;
                r["fightIdx"] = dl::rec_int(role, "fightIdx", -1) + 1;
                out.push_back(r);
            }
        return out;
    }

    // The archive as stored in the file, once every save asked is written.
    dl::Record stored() {
        dm.wait_for_saves();
        auto r = dl::read_record(DataManager::ARCHIVE_PATH, archive_password());
        EXPECT_EQ(r.status, dl::ReadStatus::Ok) << r.reason;
        return r.record;
    }
    dl::Record stored_game() { return stored()["game"][0]; }
};

} // namespace run_test
