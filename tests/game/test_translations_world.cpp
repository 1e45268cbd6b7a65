// The texts of the buff, room, task, event, road, weather, dialogue and
// tutorial tables: every key these tables name has a Chinese and an English
// text in the translation files of the group.

#include <gtest/gtest.h>

#include "tests/support/csv_rows.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/support/world_tables_fixture.h"

namespace {

const char* const kFiles[] = {"data_buffs", "data_events", "data_dialogues", "data_tutorials",
                              "data_world"};

bool valid_utf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

struct Text {
    std::string zh, en, file;
};

std::map<std::string, Text> read_texts() {
    std::map<std::string, Text> texts;
    for (const char* name : kFiles) {
        auto path = std::filesystem::path(DEWLANE_RESOURCE_DIR) / "Assets/Translations" /
                    (std::string(name) + ".csv");
        std::ifstream in(path, std::ios::binary);
        EXPECT_TRUE(in) << path;
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        EXPECT_TRUE(valid_utf8(text)) << name;
        EXPECT_EQ(text.rfind("key,zh,en\n", 0), 0u) << name << ": header must be key,zh,en";
        std::vector<std::vector<std::string>> rows;
        EXPECT_TRUE(parse_csv(text, rows)) << name;
        for (size_t i = 1; i < rows.size(); ++i) {
            const auto& r = rows[i];
            EXPECT_EQ(r.size(), 3u) << name << " line " << i + 1;
            if (r.size() != 3) continue;
            EXPECT_FALSE(r[1].empty() || r[2].empty()) << name << ": " << r[0];
            EXPECT_FALSE(texts.count(r[0]))
                << r[0] << " in " << name << " and " << texts[r[0]].file;
            texts[r[0]] = {r[1], r[2], name};
        }
    }
    return texts;
}

// The keys that the tables name: every text of the form "DataInfo_...", but
// the skill names that two weather rows borrow from the skill table.
std::set<std::string> named_keys() {
    std::set<std::string> keys = {"DataInfo_RoomEvent_NeedDew_Btn"};
    for (const char* t :
         {"BATTLE_INFO_BUFF_DATA", "TASK_DATA", "ROOM_EVENT_DATA", "BATTLE_INFO_ROAD_DATA",
          "BATTLE_INFO_WEATHER_DATA", "DIALOGUE_DATA", "TUTORIAL_INFO_DATA"}) {
        std::vector<std::string> all;
        world_test::collect_texts(world_test::get(t), all);
        for (const auto& s : all)
            if (s.rfind("DataInfo_", 0) == 0 && s.rfind("DataInfo_RoleSkills_", 0) != 0)
                keys.insert(s);
    }
    return keys;
}

} // namespace

TEST(WorldTranslations, EveryNamedKeyHasBothLanguages) {
    auto texts = read_texts();
    auto keys = named_keys();
    EXPECT_EQ(keys.size(), 298u);
    for (const auto& k : keys)
        EXPECT_TRUE(texts.count(k)) << "no text for " << k;
    // Nothing in the files that the tables do not name.
    for (const auto& [k, t] : texts)
        EXPECT_TRUE(keys.count(k)) << k << " in " << t.file << " is named by no table";
    // Keys of a group stay in the group's file.
    const std::pair<const char*, const char*> groups[] = {
        {"DataInfo_BattleInfoBuff_", "data_buffs"},
        {"DataInfo_RoomEvent_", "data_events"},
        {"DataInfo_Dialogue_", "data_dialogues"},
        {"DataInfo_TutorialInfo", "data_tutorials"},
        {"DataInfo_BattleInfoRoad_", "data_world"},
        {"DataInfo_BattleInfoWeather_", "data_world"},
        {"DataInfo_Task_", "data_world"}};
    for (const auto& entry : texts) {
        const auto& k = entry.first;
        const auto& t = entry.second;
        auto g = std::find_if(std::begin(groups), std::end(groups),
                              [&](const auto& p) { return k.rfind(p.first, 0) == 0; });
        ASSERT_NE(g, std::end(groups)) << k;
        EXPECT_EQ(t.file, g->second) << k;
    }
    // The dew cost of an event button is filled into its placeholder.
    const Text& dew = texts["DataInfo_RoomEvent_NeedDew_Btn"];
    EXPECT_NE(dew.zh.find("{dewNum}"), std::string::npos);
    EXPECT_NE(dew.en.find("{dewNum}"), std::string::npos);
}
