// The buff, road and weather tables and their layouts, written out in words
// and compared with the tables of the game's design; then the dialogues and
// tutorials, by their counts and key rules.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "tests/support/world_tables_fixture.h"

using world_test::get;

namespace {

const char* const kBuffRows[] = {
    "\"displacement\" | \"once\" | 0, 0 | \"DataInfo_BattleInfoBuff_Displacement\" | "
    "\"DataInfo_BattleInfoBuff_Displacement_Desc\" | true",
    "\"armor\" | \"once\" | 0, 0 | \"DataInfo_BattleInfoBuff_Armor\" | none | none",
    "\"slow\" | \"phy\" | 0, 0 | \"DataInfo_BattleInfoBuff_Slow\" | "
    "\"DataInfo_BattleInfoBuff_Slow_Desc\" | true",
    "\"bleed\" | \"attackskill\" | 0, 0 | \"DataInfo_BattleInfoBuff_Bleed\" | "
    "\"DataInfo_BattleInfoBuff_Bleed_Desc\" | true",
    "\"tired\" | \"attackskill\" | 0, 0 | \"DataInfo_BattleInfoBuff_Tired\" | "
    "\"DataInfo_BattleInfoBuff_Tired_Desc\" | true",
    "\"sleep\" | \"phy\" | 0, 0 | \"DataInfo_BattleInfoBuff_Sleep\" | "
    "\"DataInfo_BattleInfoBuff_Sleep_Desc\" | true",
    "\"silence\" | \"attack\" | 0, 0 | \"DataInfo_BattleInfoBuff_Silence\" | "
    "\"DataInfo_BattleInfoBuff_Silence_Desc\" | true",
    "\"useHpSkill\" | \"num\" | 0, 0 | \"DataInfo_BattleInfoBuff_UseHpSkill\" | "
    "\"DataInfo_BattleInfoBuff_UseHpSkill_Desc\" | true",
    "\"attackDamage\" | \"phyArr\" | [], [] | \"DataInfo_BattleInfoBuff_AttackDamage\" | "
    "\"DataInfo_BattleInfoBuff_AttackDamage_Desc\" | true",
    "\"skillDamage\" | \"phyArr\" | [], [] | \"DataInfo_BattleInfoBuff_SkillDamage\" | "
    "\"DataInfo_BattleInfoBuff_SkillDamage_Desc\" | true",
    "\"reduceDamageHp\" | \"phyArr\" | [], [] | \"DataInfo_BattleInfoBuff_ReduceDamageHp\" | "
    "\"DataInfo_BattleInfoBuff_ReduceDamageHp_Desc\" | true",
    "\"speedAddition\" | \"phyArr\" | [], [] | \"DataInfo_BattleInfoBuff_SpeedAddition\" | "
    "\"DataInfo_BattleInfoBuff_SpeedAddition_Desc\" | true",
    "\"reboundDamage\" | \"phyArr\" | [], [] | \"DataInfo_BattleInfoBuff_ReboundDamage\" | "
    "\"DataInfo_BattleInfoBuff_ReboundDamage_Desc\" | true",
};

const char* const kRoadRows[] = {
    "`fireRoad` | \"fire\" | true | 2 / 4 / 6 | 0.8 / 0.8 / 0.8",
    "`waterRoad` | \"water\" | true | -4 / -7 / -10 | -1.0 (none)",
    "`thistlesRoad` | \"grass\" | true | 1 / 1 / 1 | 0.8 / 0.7 / 0.5",
    "`vigourRoad` | \"grass\" | true | 6 / 8 / 8 | 1.2 / 1.1 / 0.8",
    "`leafBenedictionSpeed` | \"grass\" | absent | 12 / 15 / 20 | -1.0 (none)",
    "`lightningRoad` | \"lightning\" | absent | 1 / 1 / 1 | 0.1 / 0.1 / 0.1",
};

const char* const kWeatherRows[] = {
    "`firestore` | \"fire\" | true | 1.0 | none | 6 / 11 / 16",
    "`lightning` | \"lightning\" | true | 1.0 | none | 10 / 16 / 22",
    "`rain` | \"water\" | true | 1.0 | none | 2 / 4 / 6",
    "`lightningRoad` | \"normal\" | absent | 0.0 | none | 5 / 8 / 11",
    "`108-01` | \"normal\" | absent | 1.0 | none | 0 / 0 / 0",
    "`108-14` | \"normal\" | absent | 1.5 | {\"back\", 1} | 0 / 0 / 0",
    "`8204-01` | \"normal\" | absent | 1.2 | none | 9 / 12 / 15",
};

// Rows longer than a line are written as two literals.
// NOLINTBEGIN(bugprone-suspicious-missing-comma)
const char* const kRoadLayouts[] = {
    "`fireRoad_1` | 1 | enemy 3, level 1, 8 s; role 4, level 1, 6.5 s",
    "`fireRoad_1` | 2 | enemy 2, level 1, 6.5 s; role 3, level 1, 7.5 s",
    "`fireRoad_1` | 3 | enemy 3, level 1, 7 s; role 1, level 1, 7.5 s",
    "`fireRoad_1` | 4 | enemy 2, level 1, 6.5 s; role 5, level 1, 7 s",
    "`fireRoad_1` | 5 | enemy 2, level 5, 8 s; role 4, level 1, 6.5 s",
    "`fireRoad_1` | 6 | enemy 2, level 4, whole fight; role 2, level 1, whole fight",
    "`fireRoad_2` | 1 | enemy 2, level 1, 6.8 s; enemy 5, level 1, 7 s; role 1, level 1, 6.5 s; "
    "role 5, level 1, 7.5 s",
    "`fireRoad_2` | 2 | enemy 2, level 1, 6.4 s; enemy 4, level 1, 5.8 s; role 3, level 1, 5.8 s; "
    "role 5, level 1, 7.1 s",
    "`fireRoad_2` | 3 | enemy 2, level 1, 5.2 s; enemy 3, level 1, 6.1 s; role 1, level 1, 6.6 s; "
    "role 4, level 1, 5.9 s",
    "`fireRoad_2` | 4 | enemy 3, level 1, 5.5 s; enemy 4, level 1, 6.5 s; role 2, level 1, 5.1 s; "
    "role 5, level 1, 6.4 s",
    "`thistlesRoad_1` | 1 | enemy 2; role 4",
    "`thistlesRoad_1` | 2 | enemy 3; role 2",
    "`thistlesRoad_1` | 3 | enemy 2; role 2",
    "`thistlesRoad_1` | 4 | enemy 5; role 1",
    "`thistlesRoad_1` | 5 | enemy 3; role 3",
    "`thistlesRoad_2` | 1 | enemy 2; enemy 4; role 1; role 4",
    "`thistlesRoad_2` | 2 | enemy 2; enemy 3; role 1; role 4",
    "`thistlesRoad_2` | 3 | enemy 4; enemy 5; role 2; role 5 at level 3",
    "`thistlesRoad_2` | 4 | enemy 3; role 2; role 5",
    "`thistlesRoad_2` | 5 | enemy 4; role 1; role 3",
};
// NOLINTEND(bugprone-suspicious-missing-comma)

const char* const kWeatherLayouts[] = {
    "`firestore_1` | 1 | 1.2 s role 3; 1.8 s enemy 5; 3.1 s enemy 1",
    "`firestore_1` | 2 | 1.6 s role 2; 2.6 s enemy 3; 3.2 s role 1",
    "`firestore_1` | 3 | 1.6 s enemy 2; 2.3 s role 3; 4.1 s enemy 5",
    "`firestore_1` | 4 | 2.1 s enemy 3; 2.6 s role 5; 3.8 s role 2",
    "`firestore_1` | 5 | 2.1 s role 2; 2.6 s role 5; 3.8 s enemy 5",
    "`firestore_1` | 6 | 1.2 s role 2; 2.6 s role 5; 4.1 s enemy 3; 5.9 s enemy 4",
    "`firestore_1` | 7 | 2.1 s enemy 2; 3.5 s role 5; 5.4 s role 3; 6.9 s enemy 4",
    "`firestore_1` | 8 | 2.4 s enemy 4; 3.8 s role 1; 5.3 s enemy 5; 6.7 s role 4",
    "`firestore_2` | 1 | 1.2 s role 1; 1.6 s enemy 3; 2.4 s role 4; 3.3 s enemy 5",
    "`firestore_2` | 2 | 2.1 s enemy 2; 2.3 s role 5; 4.1 s role 4; 4.9 s enemy 4",
    "`firestore_2` | 3 | 1.7 s enemy 1; 2.1 s role 2; 2.9 s enemy 4; 3.3 s role 1",
    "`firestore_2` | 4 | 1.7 s enemy 1; 2.1 s role 2; 3.1 s enemy 3; 4.3 s role 5; 5.5 s role 1; "
    "6.3 s enemy 4",
    "`firestore_2` | 5 | 1.4 s enemy 1; 2.5 s enemy 4; 3.1 s role 4; 4.8 s role 2; 5.4 s enemy 4; "
    "6.1 s role 5",
    "`firestore_2` | 6 | 1.2 s role 5; 1.9 s enemy 3; 2.8 s role 2; 3.1 s enemy 5; 4.3 s enemy 2; "
    "5.1 s role 3",
    "`firestore_2` | 7 | 2.1 s enemy 1; 3.4 s enemy 3; 3.9 s role 4; 4.5 s enemy 5; 4.9 s role 2; "
    "6.4 s role 5",
    "`firestore_2` | 8 | 1.6 s role 2; 2.9 s enemy 2; 3.7 s enemy 4; 4.8 s enemy 3; 5.1 s role 4; "
    "6.5 s role 1",
};

std::string q(const std::string& s) {
    return "\"" + s + "\"";
}

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string one_decimal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

std::string handbook(const Record& row) {
    return row.contains("handbook") ? (row["handbook"].get<bool>() ? "true" : "false") : "absent";
}

std::string by_level(const Record& levels, const char* field, bool seconds) {
    std::string s;
    bool none = true;
    for (const auto& l : levels) {
        s += (s.empty() ? "" : " / ") +
             (seconds ? one_decimal(l[field].get<double>()) : std::to_string(l[field].get<int>()));
        none = none && seconds && l[field].get<double>() == -1.0;
    }
    return none ? "-1.0 (none)" : s;
}

std::vector<std::string> say_buffs() {
    std::vector<std::string> out;
    for (const auto& [key, r] : get("BATTLE_INFO_BUFF_DATA").items())
        out.push_back(q(key) + " | " + q(r["type"].get<std::string>()) + " | " + r["time"].dump() +
                      ", " + r["num"].dump() + " | " + q(r["text"].get<std::string>()) + " | " +
                      (r.contains("desc") ? q(r["desc"].get<std::string>()) : "none") + " | " +
                      (r.contains("handbook") ? handbook(r) : "none"));
    return out;
}

std::vector<std::string> say_roads() {
    std::vector<std::string> out;
    for (const auto& [key, r] : get("BATTLE_INFO_ROAD_DATA").items())
        out.push_back("`" + key + "` | " + q(r["type"].get<std::string>()) + " | " + handbook(r) +
                      " | " + by_level(r["level"], "num", false) + " | " +
                      by_level(r["level"], "executeTime", true));
    return out;
}

std::vector<std::string> say_weathers() {
    std::vector<std::string> out;
    for (const auto& [key, r] : get("BATTLE_INFO_WEATHER_DATA").items()) {
        std::string arrows;
        for (const auto& a : r["moreArrow"])
            arrows += (arrows.empty() ? "" : ", ") + std::string("{") +
                      q(a["dir"].get<std::string>()) + ", " + a["num"].dump() + "}";
        out.push_back("`" + key + "` | " + q(r["type"].get<std::string>()) + " | " + handbook(r) +
                      " | " + one_decimal(r["executeTime"].get<double>()) + " | " +
                      (arrows.empty() ? "none" : arrows) + " | " +
                      by_level(r["level"], "num", false));
    }
    return out;
}

std::string side(const Record& e) {
    return std::string(e["isEnemy"].get<bool>() ? "enemy " : "role ") + e["posi"].dump();
}

std::vector<std::string> say_road_layouts() {
    std::vector<std::string> out;
    for (const auto& [key, layouts] : get("ROOM_ROAD_NORMAL_DATA").items()) {
        for (size_t i = 0; i < layouts.size(); ++i) {
            std::string tiles;
            for (const auto& t : layouts[i]) {
                std::string s = side(t);
                // Thistles last the whole fight at level 1 unless said otherwise.
                if (t["type"] == "thistlesRoad") {
                    EXPECT_EQ(t["roadDuration"].get<double>(), -1.0) << key;
                    if (t["level"] != 1) s += " at level " + t["level"].dump();
                } else {
                    double d = t["roadDuration"].get<double>();
                    s += ", level " + t["level"].dump() + ", " +
                         (d == -1.0 ? std::string("whole fight") : num(d) + " s");
                }
                tiles += (tiles.empty() ? "" : "; ") + s;
            }
            out.push_back("`" + key + "` | " + std::to_string(i + 1) + " | " + tiles);
        }
    }
    return out;
}

std::vector<std::string> say_weather_layouts() {
    std::vector<std::string> out;
    for (const auto& [key, layouts] : get("ROOM_WEATHER_NORMAL_DATA").items()) {
        for (size_t i = 0; i < layouts.size(); ++i) {
            std::string strikes;
            for (const auto& s : layouts[i])
                strikes +=
                    (strikes.empty() ? "" : "; ") + num(s["time"].get<double>()) + " s " + side(s);
            out.push_back("`" + key + "` | " + std::to_string(i + 1) + " | " + strikes);
        }
    }
    return out;
}

void expect_lines(const std::vector<std::string>& said, const char* const* begin,
                  const char* const* end) {
    std::vector<std::string> expected(begin, end);
    ASSERT_EQ(said.size(), expected.size());
    for (size_t i = 0; i < said.size(); ++i)
        EXPECT_EQ(said[i], expected[i]) << "line " << i;
}

} // namespace

TEST(Buffs, RowsAsDescribed) {
    expect_lines(say_buffs(), std::begin(kBuffRows), std::end(kBuffRows));
    int listed = 0;
    for (const auto& [key, r] : get("BATTLE_INFO_BUFF_DATA").items())
        listed += r.contains("handbook");
    EXPECT_EQ(listed, 12);
}

TEST(RoadsAndWeather, RowsAsDescribed) {
    expect_lines(say_roads(), std::begin(kRoadRows), std::end(kRoadRows));
    expect_lines(say_weathers(), std::begin(kWeatherRows), std::end(kWeatherRows));
    // The strikes named after skills carry those skills' names.
    const Record& w = get("BATTLE_INFO_WEATHER_DATA");
    EXPECT_EQ(w["108-01"]["name"], "DataInfo_RoleSkills_108_01_Title");
    EXPECT_EQ(w["108-14"]["name"], "DataInfo_RoleSkills_108_14_Title");
    EXPECT_EQ(w["8204-01"]["name"], "DataInfo_RoleSkills_8204_01_Title");
    for (const auto& [key, r] : get("BATTLE_INFO_ROAD_DATA").items()) {
        EXPECT_EQ(r["name"], "DataInfo_BattleInfoRoad_" + key + "_Name");
        EXPECT_EQ(r["desc"], "DataInfo_BattleInfoRoad_" + key + "_Desc");
    }
    for (const auto& [key, r] : w.items()) {
        if (key.find('-') == std::string::npos) {
            EXPECT_EQ(r["name"], "DataInfo_BattleInfoWeather_" + key + "_Name");
        }
        EXPECT_EQ(r["desc"], "DataInfo_BattleInfoWeather_" + key + "_Desc");
    }
}

TEST(RoadsAndWeather, LayoutsAsDescribed) {
    expect_lines(say_road_layouts(), std::begin(kRoadLayouts), std::end(kRoadLayouts));
    expect_lines(say_weather_layouts(), std::begin(kWeatherLayouts), std::end(kWeatherLayouts));
}

// Layouts per key and strikes per layout; every strike is a level-1 firestore
// and every tile lays the road of its key.
TEST(RoadsAndWeather, LayoutCountsAndStrikes) {
    std::map<std::string, size_t> roadLayouts;
    for (const auto& [key, layouts] : get("ROOM_ROAD_NORMAL_DATA").items()) {
        roadLayouts[key] = layouts.size();
        for (const auto& layout : layouts)
            for (const auto& t : layout)
                EXPECT_EQ(key.rfind(t["type"].get<std::string>() + "_", 0), 0u) << key;
    }
    EXPECT_EQ(
        roadLayouts,
        (std::map<std::string, size_t>{
            {"fireRoad_1", 6}, {"fireRoad_2", 4}, {"thistlesRoad_1", 5}, {"thistlesRoad_2", 5}}));
    std::map<std::string, std::vector<size_t>> strikes;
    for (const auto& [key, layouts] : get("ROOM_WEATHER_NORMAL_DATA").items())
        for (const auto& layout : layouts) {
            strikes[key].push_back(layout.size());
            for (const auto& s : layout) {
                EXPECT_EQ(s["type"], "firestore") << key;
                EXPECT_EQ(s["level"], 1) << key;
                EXPECT_TRUE(s["time"].is_number_float()) << key;
            }
        }
    EXPECT_EQ(strikes, (std::map<std::string, std::vector<size_t>>{
                           {"firestore_1", {3, 3, 3, 3, 3, 4, 4, 4}},
                           {"firestore_2", {4, 4, 4, 6, 6, 6, 6, 6}}}));
}

namespace {

std::string say_lines(const Record& lines);

// A line as "speaker:command", with the recruit, the call or the choices.
std::string say_line(const Record& l) {
    std::string s = l["professionId"].get<std::string>() + ":" + l["cmd"].get<std::string>();
    if (l["cmd"] == "inviteSuccess")
        s += "(" + l["param"]["inviteSuccess"].get<std::string>() + ")";
    if (l["cmd"] == "customFunc")
        s += "(" + l["param"]["sceneLink"].get<std::string>() + "." +
             l["param"]["funcName"].get<std::string>() + " " + l["param"]["funcParams"].dump() +
             ")";
    if (l["cmd"] == "choose") {
        std::string choices;
        for (const auto& c : l["param"]["choose"]) {
            std::string cost = "free";
            if (c["needProps"]["on"].get<bool>()) {
                cost.clear();
                for (const auto& [m, n] : c["needProps"]["props"].items())
                    cost += (cost.empty() ? "" : ",") + m + "=" + n.dump();
            }
            std::string choice = cost + ": " + say_lines(c["successDialogue"]);
            if (c.contains("failDialogue")) choice += " else " + say_lines(c["failDialogue"]);
            choices += (choices.empty() ? "" : " | ") + choice;
        }
        s += "{" + choices + "}";
    }
    if (l["direction"] != "right") s += "@" + l["direction"].get<std::string>();
    return s;
}

std::string say_lines(const Record& lines) {
    std::string s;
    for (const auto& l : lines)
        s += (s.empty() ? "" : " ") + say_line(l);
    return s;
}

void count_commands(const Record& lines, std::map<std::string, int>& counts, int& lefts) {
    for (const auto& l : lines) {
        ++counts[l["cmd"].get<std::string>()];
        lefts += l["direction"] == "left";
        if (l["cmd"] == "choose")
            for (const auto& c : l["param"]["choose"]) {
                count_commands(c["successDialogue"], counts, lefts);
                if (c.contains("failDialogue")) count_commands(c["failDialogue"], counts, lefts);
            }
    }
}

// Keys follow the line's place: "<id>_Comment_<n>", choices "_Choose_<k>_Title",
// branch lines "_Choose_<k>_Success_Comment_<m>" or "_Fail_Comment_<m>".
void expect_keys(const std::string& id, const Record& lines, const std::string& base,
                 const std::string& lineWord) {
    for (size_t n = 0; n < lines.size(); ++n) {
        const Record& l = lines[n];
        std::string key = base + lineWord + std::to_string(n + 1);
        EXPECT_EQ(l["comment"], key) << id;
        if (l["cmd"] != "choose") continue;
        const Record& choices = l["param"]["choose"];
        for (size_t k = 0; k < choices.size(); ++k) {
            const Record& c = choices[k];
            std::string ck = key + "_Choose_" + std::to_string(k + 1);
            bool paying = c["needProps"]["on"].get<bool>();
            EXPECT_EQ(c["title"],
                      paying ? "DataInfo_Dialogue_Choose_Recruit_GiveProp_Btn" : ck + "_Title")
                << id;
            // Both choices of the stonemason lead to the line of the first.
            std::string branch = id == "20105" ? key + "_Choose_1" : ck;
            expect_keys(id, c["successDialogue"], branch, "_Success_Comment_");
            if (c.contains("failDialogue"))
                expect_keys(id, c["failDialogue"], ck, "_Fail_Comment_");
        }
    }
}

} // namespace

TEST(Dialogues, EveryConversationAsDescribed) {
    const std::string revive =
        "902:customFunc(Home/HomeGroundContainer/902/ScriptNode.to_revive_roles {})";
    const std::pair<const char*, std::string> cases[] = {
        {"20001", "101:next 101:next 101:next 101:choose{coin=100: 101:inviteSuccess(101) else "
                  "101:end | free: 101:end}"},
        {"20002", "107:next 107:next 107:choose{5001=50,5002=50: 107:inviteSuccess(107) else "
                  "107:end | free: 107:end}"},
        {"20003", "108:next 108:next 108:choose{5003=3: 108:inviteSuccess(108) else 108:end | "
                  "free: 108:end}"},
        {"20101", "8991:next 8991:next 501:stopStoryAnim@left"},
        {"20102", "8991:next 8991:end"},
        {"20103", "103:next 103:next 103:next 103:stopStoryAnim"},
        {"20104", "902:next 902:next 902:stopStoryAnim"},
        {"20105", "902:next 902:choose{free: " + revive + " | free: " + revive + "}"},
        {"20801", "8601:end"},
        {"20802", "8011:next 8011:end"},
        {"20803", "8941:next 8941:end"},
    };
    const Record& dialogues = get("DIALOGUE_DATA");
    ASSERT_EQ(dialogues.size(), std::size(cases));
    size_t i = 0;
    for (const auto& [id, lines] : dialogues.items()) {
        EXPECT_EQ(id, cases[i].first);
        EXPECT_EQ(say_lines(lines), cases[i].second) << id;
        expect_keys(id, lines, "DataInfo_Dialogue_" + id, "_Comment_");
        ++i;
    }
    // The two choices of the stonemason read differently.
    const Record& choose = dialogues["20105"][1]["param"]["choose"];
    EXPECT_NE(choose[0]["title"], choose[1]["title"]);
}

TEST(Dialogues, LinesPerCommandKind) {
    std::map<std::string, int> counts;
    int lefts = 0;
    for (const auto& [id, lines] : get("DIALOGUE_DATA").items())
        count_commands(lines, counts, lefts);
    EXPECT_EQ(counts, (std::map<std::string, int>{{"next", 18},
                                                  {"end", 10},
                                                  {"choose", 4},
                                                  {"inviteSuccess", 3},
                                                  {"stopStoryAnim", 3},
                                                  {"customFunc", 2}}));
    int total = 0;
    for (const auto& [cmd, n] : counts)
        total += n;
    EXPECT_EQ(total, 40);
    EXPECT_EQ(lefts, 1);
}

namespace {

// The tutorials in table order. Headings: "own" is the tutorial's title key,
// "pN" the heading of its page N, "Mas" the heading of "battleMapDialog-Mas".
struct TutorialCase {
    const char* key;
    const char* type;
    int tab; // -1: none
    std::vector<std::string> imgs;
    std::vector<std::string> headings;
};

const TutorialCase kTutorials[] = {
    {"fristGameBattleInfo", "blackPanel", -1, {""}, {""}},
    {"1001EndInfo", "blackPanel", -1, {"", "", ""}, {"", "", ""}},
    {"home4003Dialog", "dialog", 1, {"home-1"}, {"p1"}},
    {"homeReviveDialog",
     "dialog",
     1,
     {"home-revive-1", "home-revive-1", "home-revive-1", "home-revive-2"},
     {"p1", "p2", "p3", "p4"}},
    {"homeGetMapItemDialog", "dialog", 1, {"home-mapitem-1", "home-mapitem-2"}, {"own", "p2"}},
    {"homeGetMedalItemDialog",
     "dialog",
     1,
     {"home-medalitem-1", "home-medalitem-2"},
     {"own", "p2"}},
    {"homeShopTutorialDialog",
     "dialog",
     1,
     {"home-shop-tutorial-1", "home-shop-tutorial-2", "home-shop-tutorial-3",
      "home-shop-tutorial-4"},
     {"p1", "p1", "p3", "p3"}},
    {"homeWorkshopTutorialDialog",
     "dialog",
     1,
     {"home-workshop-tutorial-1", "home-workshop-tutorial-2", "home-workshop-tutorial-3"},
     {"p1", "p1", "p3"}},
    {"homeDemoEndDialog", "dialog", 1, {"home-demo-end-1"}, {"p1"}},
    {"battleOprDialog-1", "dialog", 0, {"battle-base-opr-1", "battle-base-opr-2"}, {"p1", "p2"}},
    {"battleOprDialog-2", "dialog", 0, {"battle-base-opr-3", "battle-base-opr-3"}, {"p1", "p2"}},
    {"battleMapDialog-icon", "dialog", 0, {"battle-map-1", "battle-map-1-1"}, {"p1", "p2"}},
    {"battleMapDialog-Mas", "dialog", 0, {"battle-map-2"}, {"p1"}},
    {"battleMapDialog-Sw", "dialog", 0, {"battle-map-3"}, {"Mas"}},
    {"battleMapDialog-Sd", "dialog", 0, {"battle-map-4"}, {"Mas"}},
    {"battleMapDialog-Hf", "dialog", 0, {"battle-map-5"}, {"Mas"}},
    {"battleMapDialog-Sj", "dialog", 0, {"battle-map-6"}, {"Mas"}},
    {"homeSkillUsedTypeDialog",
     "dialog",
     0,
     {"home-skill-used-type-1", "home-skill-used-type-2", "home-skill-used-type-3"},
     {"p1", "p2", "p3"}},
    {"battleBuffIntro",
     "dialog",
     0,
     {"battle-buff-intro-1", "battle-buff-intro-1"},
     {"own", "own"}},
    {"battleGroundIntro",
     "dialog",
     0,
     {"battle-ground-intro-1", "battle-ground-intro-2", "battle-ground-intro-3",
      "battle-ground-intro-4"},
     {"own", "own", "own", "own"}},
    {"battleWeatherIntro",
     "dialog",
     0,
     {"battle-weather-intro-1", "battle-weather-intro-1", "battle-weather-intro-2",
      "battle-weather-intro-2"},
     {"own", "own", "own", "own"}},
};

} // namespace

// A new slot's handbook takes one tutorial entry per key in table order; the
// table holds exactly these 21 keys in this order.
TEST(Tutorials, KeysInTableOrder) {
    std::vector<std::string> keys, expected;
    for (const auto& [key, t] : get("TUTORIAL_INFO_DATA").items())
        keys.push_back(key);
    for (const auto& c : kTutorials)
        expected.push_back(c.key);
    EXPECT_EQ(keys, expected);
}

TEST(Tutorials, PagesKindsAndKeys) {
    const Record& tutorials = get("TUTORIAL_INFO_DATA");
    std::map<std::string, int> kinds;
    std::map<int, int> tabs;
    size_t pages = 0;
    for (const auto& c : kTutorials) {
        const Record& t = tutorials[c.key];
        // The demo's keys lack the underscore after the prefix.
        std::string prefix = std::string(c.key) == "homeDemoEndDialog"
                                 ? "DataInfo_TutorialInfohomeDemoEndDialog"
                                 : std::string("DataInfo_TutorialInfo_") + c.key;
        EXPECT_EQ(t["title"], prefix + "_Title") << c.key;
        EXPECT_EQ(t["type"], c.type) << c.key;
        ++kinds[c.type];
        if (c.tab < 0) {
            EXPECT_FALSE(t.contains("tutirialPageType")) << c.key;
        } else {
            EXPECT_EQ(t["tutirialPageType"], c.tab) << c.key;
            ++tabs[c.tab];
        }
        ASSERT_EQ(t["content"].size(), c.imgs.size()) << c.key;
        pages += c.imgs.size();
        for (size_t n = 0; n < c.imgs.size(); ++n) {
            const Record& p = t["content"][n];
            EXPECT_EQ(p["img"], c.imgs[n]) << c.key << " page " << n + 1;
            EXPECT_EQ(p["desc"], prefix + "_Content_" + std::to_string(n + 1) + "_Desc") << c.key;
            const std::string& h = c.headings[n];
            std::string heading = h.empty()    ? ""
                                  : h == "own" ? prefix + "_Title"
                                  : h == "Mas"
                                      ? "DataInfo_TutorialInfo_battleMapDialog-Mas_Content_1_Title"
                                      : prefix + "_Content_" + h.substr(1) + "_Title";
            EXPECT_EQ(p["title"], heading) << c.key << " page " << n + 1;
        }
    }
    EXPECT_EQ(kinds, (std::map<std::string, int>{{"blackPanel", 2}, {"dialog", 19}}));
    EXPECT_EQ(tabs, (std::map<int, int>{{0, 12}, {1, 7}}));
    EXPECT_EQ(pages, 45u);
}
