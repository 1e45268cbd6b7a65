#include "tests/support/world_tables_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/log.h"

namespace world_test {

const StaticTables& loaded() {
    // Built on the first call only. A failed load is therefore reported in the test that happens
    // to call first, and later callers get whatever was loaded.
    static const StaticTables tables = [] {
        StaticTables t;
        std::string error;
        bool ok = t.load(table_specs_rooms_events_world(), DEWLANE_RESOURCE_DIR, &error);
        EXPECT_TRUE(ok) << error;
        return t;
    }();
    return tables;
}

const Record& get(std::string_view name) {
    return loaded().get(name);
}

Record unit_fixture() {
    // id:dew:volume as the unit table holds them; roles and camp figures have
    // neither dew nor volume.
    const char* enemies = "8001:8:1 8002:8:1 8003:10:1 8011:12:1 8012:14:1 8201:14:1 8202:14:1 "
                          "8203:16:1 8204:15:1 8211:19:1 8212:24:1 8213:22:1 8401:18:1 8402:18:1 "
                          "8403:17:1 8404:28:2 8601:0:1 8602:6:1 8603:6:1 8901:34:2 8921:48:1 "
                          "8941:64:1 8991:999:2 9001:0:2 9002:0:2 9003:0:1 9004:0:2 9005:0:2";
    Record units = Record::object();
    for (const char* id : {"101", "102", "103", "104", "501", "901", "902", "107", "108"})
        units[id] = {{"nickname", std::string("DataInfo_RoleFightDist_") + id + "_Nickname"}};
    std::istringstream in(enemies);
    std::string item;
    while (in >> item) {
        // The first and the last colon split the item: for "8404:28:2" they are at 4 and 7, giving
        // id 8404, dew 28 and volume 2.
        auto a = item.find(':'), b = item.rfind(':');
        std::string id = item.substr(0, a);
        units[id] = {{"nickname", "DataInfo_RoleFightDist_" + id + "_Nickname"},
                     {"dew", std::stoi(item.substr(a + 1, b - a - 1))},
                     {"volume", std::stoi(item.substr(b + 1))}};
    }
    return units;
}

Record card_fixture() {
    Record cards = {{"once", Record::object()},
                    {"speconce", Record::object()},
                    {"spec", Record::object()},
                    {"sacred", Record::object()}};
    for (const char* id : {"2051", "2052", "2053"})
        cards["speconce"][id] = {{"rarity", "legendary"}};
    for (const char* id : {"2101", "2102", "2103", "2104", "2105"})
        cards["spec"][id] = {{"rarity", "epic"}};
    for (const char* id :
         {"2201", "2203", "2208", "2534", "2539", "2636", "2707", "2723", "2736", "2739", "2741"})
        cards["sacred"][id] = {{"rarity", "rare"}};
    return cards;
}

Record skill_fixture() {
    Record skills = Record::object();
    for (const char* id : {"108-01", "108-14", "8204-01", "8991-11", "8991-12"})
        skills[id] = {{"title", "t"}, {"desc", "d"}};
    return skills;
}

Record scene_type_fixture() {
    Record scenes = Record::object();
    for (const char* id : {"-1", "1", "2", "3", "4"})
        scenes[id] = {{"title", "t"}, {"desc", "d"}};
    return scenes;
}

StaticTables with_fixtures() {
    StaticTables t = loaded();
    t.set("ROLE_FIGHT_DIST_DATA", unit_fixture());
    t.set("SACRED_CARD_DATA", card_fixture());
    t.set("ROLE_SKILL_DATA", skill_fixture());
    t.set("GAME_SCENE_INFO_DATA", scene_type_fixture());
    return t;
}

std::vector<std::string> check_errors(const StaticTables& tables, std::string_view name,
                                      std::vector<std::string>* warnings) {
    for (const auto& entry : table_specs_rooms_events_world()) {
        if (entry.registryName != name) continue;
        TableCheck check(entry.asset);
        std::vector<std::string> warned;
        dl::log::set_quiet(true);
        dl::log::set_sink([&](dl::LogLevel level, std::string_view text) {
            if (level == dl::LogLevel::Warning) warned.emplace_back(text);
        });
        // An entry without a check yields no errors.
        if (entry.check) entry.check(tables.get(name), tables, check);
        // The sink refers to the local list of warnings, so it must be gone before this function
        // returns.
        dl::log::set_sink(nullptr);
        dl::log::set_quiet(false);
        // Replaces what the caller's list held; an unknown name leaves that list untouched.
        if (warnings) *warnings = warned;
        return check.errors();
    }
    ADD_FAILURE() << "no table registered as " << name;
    return {};
}

// Only appends, so one list can gather the texts of several records.
void collect_texts(const Record& r, std::vector<std::string>& out) {
    if (r.is_string()) out.push_back(r.get<std::string>());
    if (r.is_structured())
        for (const auto& v : r)
            collect_texts(v, out);
}

} // namespace world_test
