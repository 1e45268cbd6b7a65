#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "Scripts/Global/StaticTables.h"
#include "engine/core/log.h"

// Forms of the buff, room, task, event, road, weather, dialogue and tutorial tables.
//
// Each check walks every row of its table and reports every fault it finds, so
// that one start-up names all the broken cells at once. References into the
// tables of units, skills, sacred cards and scene types are checked only when
// those tables are registered; the references inside this group always are.

namespace {

// Registry names of the tables this group reads or refers to.
constexpr std::string_view kBuffs = "BATTLE_INFO_BUFF_DATA";
constexpr std::string_view kRoomsNormal = "ROOM_ENEMY_NORMAL_DATA";
constexpr std::string_view kRoomsBoss = "ROOM_ENEMY_BOSS_DATA";
constexpr std::string_view kRoomsSpecial = "ROOM_ENEMY_SPEC_DATA";
constexpr std::string_view kTasks = "TASK_DATA";
constexpr std::string_view kEvents = "ROOM_EVENT_DATA";
constexpr std::string_view kEventsSpecial = "ROOM_EVENT_SPEC_DATA";
constexpr std::string_view kRoads = "BATTLE_INFO_ROAD_DATA";
constexpr std::string_view kWeathers = "BATTLE_INFO_WEATHER_DATA";
constexpr std::string_view kRoadLayouts = "ROOM_ROAD_NORMAL_DATA";
constexpr std::string_view kWeatherLayouts = "ROOM_WEATHER_NORMAL_DATA";
constexpr std::string_view kDialogues = "DIALOGUE_DATA";
constexpr std::string_view kTutorials = "TUTORIAL_INFO_DATA";
// Tables of the other group.
constexpr std::string_view kUnits = "ROLE_FIGHT_DIST_DATA";
constexpr std::string_view kSkills = "ROLE_SKILL_DATA";
constexpr std::string_view kCards = "SACRED_CARD_DATA";
constexpr std::string_view kCardsAsset = "SACRED_CARD";
constexpr std::string_view kSceneTypes = "GAME_SCENE_INFO_DATA";

constexpr int kMaxSlot = 5;

using Names = std::set<std::string, std::less<>>;

const Names kBuffKeys = {"displacement", "armor",       "slow",           "bleed",
                         "tired",        "sleep",       "silence",        "useHpSkill",
                         "attackDamage", "skillDamage", "reduceDamageHp", "speedAddition",
                         "reboundDamage"};
const Names kBuffTypes = {"once",        "phy", "attack", "skill",
                          "attackskill", "num", "phyArr", "numArr"};
const Names kRoomTags = {"slime", "goblin", "murloc", "pig", "shadow", "light"};
// Commands that a table may hold; the others are pushed by the battle at run time.
const Names kRoomCommands = {"Wait",        "PlayDialogue", "Fight",   "OpenMap",
                             "OpenMapIcon", "OpenFristMap", "Complate"};
const Names kMaterials = {"coin", "5001", "5002", "5003"};
const Names kRarities = {"legendary", "epic", "rare", "common"};
const Names kMapRoomTypes = {"Ts", "Mas", "TsMas", "Boss", "Sj",
                             "Sd", "Sw",  "Hf",    "Zy",   "NewScene"};
const Names kEventColors = {"red", "green", "gold"};
const Names kEventRewards = {"dew", "coin", "5001", "5002", "5003"};
const Names kRoadKeys = {
    "fireRoad", "waterRoad", "thistlesRoad", "vigourRoad", "leafBenedictionSpeed", "lightningRoad"};
const Names kRoadElements = {"fire", "water", "grass", "lightning", "normal"};
const Names kWeatherKeys = {"firestore", "lightning", "rain",   "lightningRoad",
                            "108-01",    "108-14",    "8204-01"};
const Names kWeatherElements = {"fire", "lightning", "water", "normal"};
const Names kDialogueCommands = {"next",          "end",        "choose",
                                 "inviteSuccess", "customFunc", "stopStoryAnim"};
// The tutorials that the game opens by key.
const Names kTutorialKeys = {"fristGameBattleInfo",    "1001EndInfo",
                             "home4003Dialog",         "homeReviveDialog",
                             "homeGetMapItemDialog",   "homeGetMedalItemDialog",
                             "homeShopTutorialDialog", "homeWorkshopTutorialDialog",
                             "homeDemoEndDialog",      "battleOprDialog-1",
                             "battleOprDialog-2",      "battleMapDialog-icon",
                             "battleMapDialog-Mas",    "battleMapDialog-Sw",
                             "battleMapDialog-Sd",     "battleMapDialog-Hf",
                             "battleMapDialog-Sj",     "homeSkillUsedTypeDialog",
                             "battleBuffIntro",        "battleGroundIntro",
                             "battleWeatherIntro"};

// Operations that a dialogue line may call, with the object that owns them.
struct CustomCall {
    std::string_view sceneLink;
    std::string_view funcName;
};
constexpr std::array<CustomCall, 1> kDialogueCustomCalls = {
    CustomCall{"Home/HomeGroundContainer/902/ScriptNode", "to_revive_roles"},
};

bool is_digits(std::string_view s, size_t len = 0) {
    if (s.empty() || (len && s.size() != len)) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Ground props that a room may place: each id names a scenery scene.
bool is_ground_prop_id(std::string_view id) {
    if (!is_digits(id, 5)) return false;
    int v = std::stoi(std::string(id));
    return (v >= 19001 && v <= 19010) || (v >= 19051 && v <= 19056) || (v >= 19101 && v <= 19105) ||
           (v >= 19401 && v <= 19404);
}

// The section of the card table that a card id belongs to ("-1" for none).
std::string card_section(std::string_view id) {
    if (!is_digits(id) || id.size() > 9) return "-1";
    int v = std::stoi(std::string(id));
    if (v < 2000) return "-1";
    if (v <= 2050) return "once";
    if (v <= 2100) return "speconce";
    if (v <= 2200) return "spec";
    return "sacred";
}

bool is_boss_unit(std::string_view id) {
    if (!is_digits(id) || id.size() > 9) return false;
    int v = std::stoi(std::string(id));
    return v > 8900 && v < 9000;
}

// A row of a table found under `name`, or null when the table or the row is absent.
const Record* row_of(const StaticTables& tables, std::string_view name, std::string_view key) {
    if (!tables.has(name)) return nullptr;
    const Record& t = tables.get(name);
    if (!t.is_object()) return nullptr;
    auto it = t.find(key);
    return it == t.end() ? nullptr : &*it;
}

const Record* card_table(const StaticTables& tables) {
    if (tables.has(kCards)) return &tables.get(kCards);
    if (tables.has(kCardsAsset)) return &tables.get(kCardsAsset);
    return nullptr;
}

std::string text_of(const Record& r) {
    return r.is_string() ? r.get<std::string>() : r.dump();
}

// Where a fault lies: the row and a field path inside it.
class At {
public:
    At(TableCheck& check, std::string row, std::string path = "")
        : check_(check), row_(std::move(row)), path_(std::move(path)) {}

    At operator/(std::string_view field) const {
        return At(check_, row_,
                  path_.empty() ? std::string(field) : path_ + "." + std::string(field));
    }
    At operator[](size_t i) const {
        return At(check_, row_, path_ + "[" + std::to_string(i) + "]");
    }

    void fail(std::string_view text) const { check_.fail(row_, path_, text); }
    void warn_absent(std::string_view text) const { check_.warn_absent(row_, path_, text); }

    TableCheck& check() const { return check_; }
    const std::string& row() const { return row_; }

private:
    TableCheck& check_;
    std::string row_;
    std::string path_;
};

// Typed reads of a member; each reports its own fault and returns null when the
// member is missing or of the wrong kind.
const Record* need(const At& at, const Record& rec, std::string_view key) {
    if (!rec.is_object()) {
        at.fail("must be a dictionary");
        return nullptr;
    }
    auto it = rec.find(key);
    if (it == rec.end()) {
        (at / key).fail("is missing");
        return nullptr;
    }
    return &*it;
}

const Record* need_text(const At& at, const Record& rec, std::string_view key,
                        bool nonEmpty = true) {
    const Record* v = need(at, rec, key);
    if (!v) return nullptr;
    if (!v->is_string()) {
        (at / key).fail("must be text");
        return nullptr;
    }
    if (nonEmpty && v->get_ref<const std::string&>().empty()) {
        (at / key).fail("must not be empty");
        return nullptr;
    }
    return v;
}

const Record* need_list(const At& at, const Record& rec, std::string_view key,
                        bool nonEmpty = false) {
    const Record* v = need(at, rec, key);
    if (!v) return nullptr;
    if (!v->is_array()) {
        (at / key).fail("must be a list");
        return nullptr;
    }
    if (nonEmpty && v->empty()) {
        (at / key).fail("must not be empty");
        return nullptr;
    }
    return v;
}

const Record* need_dict(const At& at, const Record& rec, std::string_view key) {
    const Record* v = need(at, rec, key);
    if (!v) return nullptr;
    if (!v->is_object()) {
        (at / key).fail("must be a dictionary");
        return nullptr;
    }
    return v;
}

// A whole number within [lo, hi]; gives `fallback` after reporting a fault.
int64_t need_int(const At& at, const Record& rec, std::string_view key, int64_t lo, int64_t hi,
                 int64_t fallback = -1) {
    const Record* v = need(at, rec, key);
    if (!v) return fallback;
    if (!v->is_number_integer()) {
        (at / key).fail("must be a whole number");
        return fallback;
    }
    int64_t n = v->get<int64_t>();
    if (n < lo || n > hi) {
        (at / key).fail(dl::str("must lie within ", lo, "..", hi, ", is ", n));
        return fallback;
    }
    return n;
}

bool need_number(const At& at, const Record& rec, std::string_view key, double* out = nullptr) {
    const Record* v = need(at, rec, key);
    if (!v) return false;
    if (!v->is_number()) {
        (at / key).fail("must be a number");
        return false;
    }
    if (out) *out = v->get<double>();
    return true;
}

bool need_bool(const At& at, const Record& rec, std::string_view key, bool* out = nullptr) {
    const Record* v = need(at, rec, key);
    if (!v) return false;
    if (!v->is_boolean()) {
        (at / key).fail("must be true or false");
        return false;
    }
    if (out) *out = v->get<bool>();
    return true;
}

void need_one_of(const At& at, const Record& rec, std::string_view key, const Names& allowed) {
    const Record* v = need_text(at, rec, key);
    if (v && !allowed.count(v->get_ref<const std::string&>()))
        (at / key).fail(dl::str("unknown value \"", v->get<std::string>(), "\""));
}

bool table_is_dict(const Record& table, TableCheck& check) {
    if (table.is_object()) return true;
    check.fail("", "", "the table must be a dictionary of rows");
    return false;
}

void need_keys(const Record& table, const Names& keys, TableCheck& check, std::string_view what) {
    for (const auto& k : keys)
        if (!table.contains(k)) check.fail(k, "", dl::str("missing ", what, " row"));
}

// ---------------------------------------------------------------- buffs

void check_buffs(const Record& table, const StaticTables&, TableCheck& check) {
    if (!table_is_dict(table, check)) return;
    need_keys(table, kBuffKeys, check, "buff");
    for (const auto& [key, row] : table.items()) {
        At at(check, key);
        if (!row.is_object()) {
            at.fail("must be a dictionary");
            continue;
        }
        need_one_of(at, row, "type", kBuffTypes);
        const std::string type = dl::rec_str(row, "type", "");
        const bool list = type == "phyArr" || type == "numArr";
        for (std::string_view f : {"time", "num"}) {
            const Record* v = need(at, row, f);
            if (!v) continue;
            // A fresh state carries no buff: every row starts at 0 or empty.
            if (list ? !(v->is_array() && v->empty()) : !(v->is_number() && v->get<double>() == 0))
                (at / f).fail(list ? "must be an empty list" : "must be 0");
        }
        need_text(at, row, "text");
        if (row.contains("desc")) need_text(at, row, "desc");
        if (row.contains("handbook")) {
            bool hb = false;
            if (need_bool(at, row, "handbook", &hb) && !hb)
                (at / "handbook").fail("is either true or left out");
        }
    }
}

// ---------------------------------------------------------------- rooms

// The enemies of a room: known units with a dew value, on free slots of 1..5
// in rising order, each filling its unit's volume.
void check_enemy_list(const At& at, const Record& list, const StaticTables& tables) {
    std::array<bool, kMaxSlot + 1> taken{};
    int64_t lastIdx = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const Record& e = list[i];
        At ea = at[i];
        const Record* id = need_text(ea, e, "id");
        int64_t idx = need_int(ea, e, "idx", 1, kMaxSlot);
        if (!id || idx < 0) continue;
        const std::string uid = id->get<std::string>();
        int64_t volume = 1;
        if (tables.has(kUnits)) {
            const Record* unit = row_of(tables, kUnits, uid);
            if (!unit) {
                (ea / "id").fail(dl::str("unit \"", uid, "\" has no row in ", kUnits));
                continue;
            }
            if (!dl::rec_has(*unit, "dew"))
                (ea / "id").fail(dl::str("unit \"", uid, "\" has no dew"));
            volume = dl::rec_int(*unit, "volume", 1);
        }
        if (idx <= lastIdx) (ea / "idx").fail("enemies must be listed in rising slot order");
        lastIdx = idx;
        if (idx + volume - 1 > kMaxSlot) {
            (ea / "idx")
                .fail(dl::str("unit \"", uid, "\" of volume ", volume, " on slot ", idx,
                              " does not fit within 1..", kMaxSlot));
            continue;
        }
        for (int64_t s = idx; s < idx + volume; ++s) {
            if (taken[s]) (ea / "idx").fail(dl::str("slot ", s, " is already taken"));
            taken[s] = true;
        }
    }
}

void check_layout_ref(const At& at, const Record& rec, std::string_view field,
                      const StaticTables& tables, std::string_view layouts) {
    if (!rec.contains(field)) return;
    const Record* ref = need_dict(at, rec, field);
    if (!ref) return;
    At ra = at / field;
    const Record* type = need_text(ra, *ref, "type");
    const Record* level = need_text(ra, *ref, "level");
    if (!type || !level) return;
    if (!is_digits(level->get_ref<const std::string&>())) {
        (ra / "level").fail("must be a level written as digits");
        return;
    }
    const std::string key = type->get<std::string>() + "_" + level->get<std::string>();
    if (tables.has(layouts) && !row_of(tables, layouts, key))
        ra.fail(dl::str("layout \"", key, "\" has no entry in ", layouts));
}

// What every built room holds: dialogues, road and weather, enemies, ground
// props and commands. Shared by the room tables and the opening rooms of tasks.
void check_room_content(const At& at, const Record& rec, const StaticTables& tables,
                        bool needEnemies) {
    size_t dialogues = 0;
    if (const Record* list = need_list(at, rec, "dialogue")) {
        dialogues = list->size();
        for (size_t i = 0; i < list->size(); ++i) {
            const Record& d = (*list)[i];
            if (!d.is_string()) {
                (at / "dialogue")[i].fail("must be a dialogue id");
                continue;
            }
            if (tables.has(kDialogues) && !row_of(tables, kDialogues, d.get<std::string>()))
                (at / "dialogue")[i].fail(
                    dl::str("dialogue \"", d.get<std::string>(), "\" has no row"));
        }
    }
    check_layout_ref(at, rec, "initRoad", tables, kRoadLayouts);
    check_layout_ref(at, rec, "initWeather", tables, kWeatherLayouts);
    if (const Record* list = need_list(at, rec, "enemyList", needEnemies))
        check_enemy_list(at / "enemyList", *list, tables);
    if (const Record* list = need_list(at, rec, "propPos")) {
        for (size_t i = 0; i < list->size(); ++i) {
            At pa = (at / "propPos")[i];
            const Record& p = (*list)[i];
            if (const Record* id = need_text(pa, p, "id"))
                if (!is_ground_prop_id(id->get_ref<const std::string&>()))
                    (pa / "id").fail(dl::str("\"", id->get<std::string>(),
                                             "\" is not a ground prop of the battle"));
            need_int(pa, p, "posX", 0, 100000);
        }
    }
    if (const Record* list = need_list(at, rec, "ctx", true)) {
        size_t plays = 0;
        for (size_t i = 0; i < list->size(); ++i) {
            At ca = (at / "ctx")[i];
            need_one_of(ca, (*list)[i], "cmd", kRoomCommands);
            if (dl::rec_str((*list)[i], "cmd", "") == "PlayDialogue") ++plays;
        }
        if (plays > dialogues)
            (at / "ctx")
                .fail(dl::str(plays, " \"PlayDialogue\" commands for ", dialogues, " dialogues"));
    }
}

bool has_command(const Record& rec, std::string_view cmd) {
    const Record& ctx = dl::rec_get(rec, "ctx");
    if (!ctx.is_array()) return false;
    return std::any_of(ctx.begin(), ctx.end(),
                       [&](const Record& c) { return dl::rec_str(c, "cmd", "") == cmd; });
}

enum class RoomTable { Normal, Boss, Special };

void check_room_table(const Record& table, const StaticTables& tables, TableCheck& check,
                      RoomTable kind) {
    if (!table_is_dict(table, check)) return;
    std::map<int64_t, int> perLevel;
    for (const auto& [key, row] : table.items()) {
        At at(check, key);
        if (!is_digits(key, 5)) at.fail("a room id is five digits");
        if (!row.is_object()) {
            at.fail("must be a dictionary");
            continue;
        }
        int64_t level = need_int(at, row, "level", 0, 99);
        if (level >= 0) ++perLevel[level];
        if (const Record* tags = need_list(at, row, "tags", true))
            for (size_t i = 0; i < tags->size(); ++i)
                if (!(*tags)[i].is_string() || !kRoomTags.count((*tags)[i].get<std::string>()))
                    (at / "tags")[i].fail(dl::str("unknown tag ", (*tags)[i].dump()));
        check_room_content(at, row, tables, true);
        if (!has_command(row, "Fight")) (at / "ctx").fail("a fight room needs \"Fight\"");
        std::string_view last = kind == RoomTable::Boss ? "Complate" : "OpenMap";
        if (!has_command(row, last)) (at / "ctx").fail(dl::str("needs \"", last, "\""));
        if (kind == RoomTable::Boss) {
            const Record& list = dl::rec_get(row, "enemyList");
            bool boss =
                list.is_array() && std::any_of(list.begin(), list.end(), [](const Record& e) {
                    return is_boss_unit(dl::rec_str(e, "id", ""));
                });
            // The carriage map shows the default boss head for such a row.
            if (!boss) (at / "enemyList").warn_absent("no unit in the boss range");
        }
    }
    // The run map generator draws by level and never twice the same room.
    std::map<int64_t, int> need;
    if (kind == RoomTable::Normal)
        need = {{1, 1}, {2, 2}, {3, 2}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}};
    else if (kind == RoomTable::Boss)
        need = {{3, 1}, {6, 1}, {9, 1}};
    for (const auto& [level, count] : need)
        if (perLevel[level] < count)
            check.fail("", "level",
                       dl::str("level ", level, " holds ", perLevel[level],
                               " rooms; the map generator draws ", count));
}

// ---------------------------------------------------------------- tasks

void check_probability_rule(const At& at, const Record& rec) {
    const Record* rule = need(at, rec, "probabilityRule");
    if (!rule || rule->is_null()) return;
    At ra = at / "probabilityRule";
    if (!rule->is_object()) {
        ra.fail("must be null or a dictionary of rarity weights");
        return;
    }
    int64_t sum = 0;
    for (const auto& r : kRarities)
        sum += std::max<int64_t>(0, need_int(ra, *rule, r, 0, 100000, 0));
    for (const auto& [k, v] : rule->items())
        if (!kRarities.count(k)) (ra / k).fail("unknown rarity");
    if (sum <= 0) ra.fail("the weights must not all be 0");
}

void check_card_ref(const At& at, const std::string& id, const StaticTables& tables) {
    const std::string section = card_section(id);
    if (section == "-1") {
        at.fail(dl::str("\"", id, "\" is no card id"));
        return;
    }
    const Record* cards = card_table(tables);
    if (!cards) return;
    const Record& sec = dl::rec_get(*cards, section);
    if (!sec.is_object() || !sec.contains(id))
        at.fail(dl::str("card \"", id, "\" has no row in section \"", section, "\""));
}

void check_map_room(const At& at, const Record& room, const StaticTables& tables) {
    if (!room.is_object()) {
        at.fail("must be a dictionary");
        return;
    }
    const Record* typeRec = need_text(at, room, "type");
    if (!typeRec) return;
    const std::string type = typeRec->get<std::string>();
    if (!kMapRoomTypes.count(type)) {
        (at / "type").fail(dl::str("unknown room type \"", type, "\""));
        return;
    }
    // A fixed map is numbered when the run is built.
    for (std::string_view f : {"mapId", "closed"})
        if (room.contains(f)) (at / f).fail("is given when the run is built, not by the table");

    std::string_view table;
    if (type == "Mas") table = kRoomsNormal;
    if (type == "TsMas") table = kRoomsSpecial;
    if (type == "Boss") table = kRoomsBoss;
    if (type == "Sj") table = kEvents;
    if (!table.empty()) {
        const Record* rowId = need_text(at, room, "specId");
        if (rowId && tables.has(table) && !row_of(tables, table, rowId->get<std::string>()))
            (at / "specId")
                .fail(dl::str("\"", rowId->get<std::string>(), "\" has no row in ", table));
    } else if (type != "NewScene" || room.contains("specId")) {
        const Record* rowId = need_text(at, room, "specId");
        if (rowId && rowId->get<std::string>() != "-1")
            (at / "specId").fail("a room without a table row has \"-1\"");
    }

    if (type == "Ts") {
        check_room_content(at, room, tables, false);
    } else if (type == "Sw") {
        check_probability_rule(at, room);
        if (const Record* list = need_list(at, room, "cardList")) {
            for (size_t i = 0; i < list->size(); ++i) {
                At ca = (at / "cardList")[i];
                const Record* id = need_text(ca, (*list)[i], "id");
                const Record* ctype = need_text(ca, (*list)[i], "type");
                if (!id || !ctype) continue;
                const std::string cid = id->get<std::string>();
                if (card_section(cid) != ctype->get<std::string>())
                    (ca / "type")
                        .fail(dl::str("card \"", cid, "\" is of type \"", card_section(cid), "\""));
                check_card_ref(ca / "id", cid, tables);
            }
        }
    } else if (type == "Sd") {
        check_probability_rule(at, room);
    } else if (type == "Zy") {
        if (const Record* props = need_dict(at, room, "propNum")) {
            for (const auto& m : kMaterials)
                need_int(at / "propNum", *props, m, 0, 1000000);
            for (const auto& [k, v] : props->items())
                if (!kMaterials.count(k)) (at / "propNum" / k).fail("unknown material");
        }
    }
}

void check_tasks(const Record& table, const StaticTables& tables, TableCheck& check) {
    if (!table_is_dict(table, check)) return;
    for (const auto& [key, row] : table.items()) {
        At at(check, key);
        if (!is_digits(key, 4)) at.fail("a task id is four digits");
        if (!row.is_object()) {
            at.fail("must be a dictionary");
            continue;
        }
        need_text(at, row, "title", false);
        need_text(at, row, "desc", false);
        size_t scenes = 0;
        if (const Record* st = need_list(at, row, "sceneType", true)) {
            scenes = st->size();
            for (size_t i = 0; i < st->size(); ++i) {
                const Record& s = (*st)[i];
                if (!s.is_string() || !is_digits(s.get<std::string>(), 1) ||
                    s.get<std::string>() < "1" || s.get<std::string>() > "4") {
                    (at / "sceneType")[i].fail("must be a scene type \"1\" to \"4\"");
                    continue;
                }
                if (tables.has(kSceneTypes) && !row_of(tables, kSceneTypes, s.get<std::string>()))
                    (at / "sceneType")[i].fail(
                        dl::str("scene type ", s.dump(), " has no row in ", kSceneTypes));
            }
        }
        if (const Record* diff = need_list(at, row, "difficulty", true))
            for (size_t i = 0; i < diff->size(); ++i)
                if (!(*diff)[i].is_number() || (*diff)[i].get<double>() <= 0)
                    (at / "difficulty")[i].fail("must be a number above 0");
        if (const Record* rewards = need_list(at, row, "reward")) {
            for (size_t i = 0; i < rewards->size(); ++i) {
                At ra = (at / "reward")[i];
                need_one_of(ra, (*rewards)[i], "propId", kMaterials);
                need_int(ra, (*rewards)[i], "propNum", 1, 1000000);
            }
        }
        if (const Record* boss = need_list(at, row, "boss")) {
            for (size_t i = 0; i < boss->size(); ++i) {
                const Record& b = (*boss)[i];
                if (!b.is_string()) {
                    (at / "boss")[i].fail("must be a boss room id");
                    continue;
                }
                if (tables.has(kRoomsBoss) && !row_of(tables, kRoomsBoss, b.get<std::string>()))
                    (at / "boss")[i].fail(dl::str("boss room ", b.dump(), " has no row"));
            }
        }
        if (const Record* maps = need_list(at, row, "maps")) {
            // A generated map is a carriage map of three scenes.
            const size_t mapScenes = maps->empty() ? 3 : maps->size();
            if (scenes && scenes < mapScenes)
                (at / "sceneType")
                    .fail(dl::str(scenes, " scene types for a map of ", mapScenes, " scenes"));
            for (size_t s = 0; s < maps->size(); ++s) {
                At sa = (at / "maps")[s];
                const Record& scene = (*maps)[s];
                if (!scene.is_array() || scene.empty()) {
                    sa.fail("a scene is a list of rooms and not empty");
                    continue;
                }
                if (dl::rec_str(scene[0], "type", "") != "Ts")
                    sa[0].fail("a scene opens with a \"Ts\" room");
                for (size_t r = 0; r < scene.size(); ++r)
                    check_map_room(sa[r], scene[r], tables);
            }
        }
    }
}

// ---------------------------------------------------------------- events

// Commands an option may hold, and whether each takes a parameter.
const std::map<std::string, bool, std::less<>> kEventCommands = {
    {"close", false},     {"goNext", true}, {"rdmNext", true},  {"toRoleCard", true},
    {"getRewards", true}, {"addHp", true},  {"damageHp", true}, {"toFight", true},
    {"addMapItem", true}, {"custom", false}};

void check_page_ref(const At& at, const Record& pages, const std::string& page, bool warnOnly) {
    if (pages.contains(page)) return;
    if (warnOnly)
        at.warn_absent(dl::str("page \"", page, "\" of weight 0 does not exist"));
    else
        at.fail(dl::str("page \"", page, "\" does not exist"));
}

void check_hp_param(const At& at, const Record& p) {
    if (!p.is_object()) {
        at.fail("must be {num, realPos}");
        return;
    }
    need_int(at, p, "num", 1, 100000);
    if (const Record* pos = need_list(at, p, "realPos", true))
        for (size_t i = 0; i < pos->size(); ++i)
            if (!(*pos)[i].is_number_integer() || (*pos)[i].get<int64_t>() < 1 ||
                (*pos)[i].get<int64_t>() > kMaxSlot)
                (at / "realPos")[i].fail("must be a place 1..5");
}

void check_event_param(const At& at, const std::string& cmd, const Record& p, const Record& pages,
                       const StaticTables& tables) {
    if (cmd == "goNext") {
        if (!p.is_string()) return at.fail("must be a page id");
        check_page_ref(at, pages, p.get<std::string>(), false);
    } else if (cmd == "rdmNext") {
        if (!p.is_object() || p.empty()) return at.fail("must map pages to weights");
        int64_t sum = 0;
        for (const auto& [page, w] : p.items()) {
            if (!w.is_number_integer() || w.get<int64_t>() < 0) {
                (at / page).fail("a weight is a whole number of 0 or more");
                continue;
            }
            sum += w.get<int64_t>();
            check_page_ref(at / page, pages, page, w.get<int64_t>() == 0);
        }
        if (sum != 100) at.fail(dl::str("weights sum to ", sum, ", not 100"));
    } else if (cmd == "toRoleCard") {
        if (!p.is_object()) return at.fail("must be {card, posIdx}");
        if (const Record* card = need_text(at, p, "card"))
            check_card_ref(at / "card", card->get<std::string>(), tables);
        need_int(at, p, "posIdx", 1, kMaxSlot);
    } else if (cmd == "getRewards") {
        if (!p.is_object() || p.empty()) return at.fail("must map materials to amounts");
        for (const auto& [k, v] : p.items()) {
            if (!kEventRewards.count(k)) (at / k).fail("unknown reward");
            if (!v.is_number_integer() || v.get<int64_t>() < 0)
                (at / k).fail("an amount is a whole number of 0 or more");
        }
    } else if (cmd == "addHp" || cmd == "damageHp") {
        check_hp_param(at, p);
    } else if (cmd == "toFight") {
        if (!p.is_object()) return at.fail("must be a room record {specId, type}");
        const Record* rowId = need_text(at, p, "specId");
        const Record* type = need_text(at, p, "type");
        if (!rowId || !type) return;
        std::string_view table;
        if (type->get<std::string>() == "Mas") table = kRoomsNormal;
        if (type->get<std::string>() == "TsMas") table = kRoomsSpecial;
        if (table.empty()) return (at / "type").fail("a fight room is \"Mas\" or \"TsMas\"");
        if (tables.has(table) && !row_of(tables, table, rowId->get<std::string>()))
            (at / "specId").fail(dl::str("room ", rowId->dump(), " has no row in ", table));
    } else if (cmd == "addMapItem") {
        if (!p.is_object()) return at.fail("must be {type}");
        need_one_of(at, p, "type", Names{"Sw", "Sd"});
    }
}

void check_event_option(const At& at, const Record& opt, const Record& pages,
                        const StaticTables& tables) {
    if (!opt.is_object()) return at.fail("must be a dictionary");
    need_one_of(at, opt, "color", kEventColors);
    need_text(at, opt, "title");
    if (const Record* dis = need_dict(at, opt, "disabled")) {
        At da = at / "disabled";
        bool on = false;
        if (need_bool(da, *dis, "on", &on) && on) {
            need_int(da, *dis, "dew", 0, 100000);
            if (const Record* cards = need_list(da, *dis, "cards"))
                for (size_t i = 0; i < cards->size(); ++i) {
                    if (!(*cards)[i].is_string()) {
                        (da / "cards")[i].fail("must be a card id");
                        continue;
                    }
                    check_card_ref((da / "cards")[i], (*cards)[i].get<std::string>(), tables);
                }
            if (const Record* profs = need_list(da, *dis, "roleProfession"))
                for (size_t i = 0; i < profs->size(); ++i) {
                    const Record& pr = (*profs)[i];
                    if (!pr.is_string()) {
                        (da / "roleProfession")[i].fail("must be a profession id");
                        continue;
                    }
                    if (tables.has(kUnits) && !row_of(tables, kUnits, pr.get<std::string>()))
                        (da / "roleProfession")[i].fail(
                            dl::str("profession ", pr.dump(), " has no row in ", kUnits));
                }
        }
    }
    const Record* cmds = need_list(at, opt, "cmd", true);
    const Record* param = need(at, opt, "param");
    if (!cmds || !param) return;
    Names needParam;
    bool ended = false;
    for (size_t i = 0; i < cmds->size(); ++i) {
        At ca = (at / "cmd")[i];
        const Record& c = (*cmds)[i];
        auto it = c.is_string() ? kEventCommands.find(c.get<std::string>()) : kEventCommands.end();
        if (it == kEventCommands.end()) {
            ca.fail(dl::str("unknown command ", c.dump()));
            continue;
        }
        if (ended) ca.fail("follows a command that ends the chain");
        const std::string& name = it->first;
        if (name == "close" || name == "goNext" || name == "rdmNext") ended = true;
        if (it->second && !needParam.insert(name).second)
            ca.fail(dl::str("\"", name, "\" twice in one option shares one parameter"));
    }
    const std::string last = text_of(cmds->back());
    if (last != "close" && last != "goNext" && last != "rdmNext" && last != "toFight")
        (at / "cmd").fail("a chain ends in close, goNext, rdmNext or toFight");

    At pa = at / "param";
    if (needParam.empty()) {
        if (!(param->is_string() && param->get<std::string>() == "-1") &&
            !(param->is_object() && param->empty()))
            pa.fail("must be \"-1\" when no command takes a parameter");
        return;
    }
    if (!param->is_object()) return pa.fail("must map each command to its parameter");
    for (const auto& name : needParam) {
        if (!param->contains(name)) {
            (pa / name).fail("is missing");
            continue;
        }
        check_event_param(pa / name, name, (*param)[name], pages, tables);
    }
    for (const auto& [k, v] : param->items())
        if (!needParam.count(k)) (pa / k).fail("no command of the option takes it");
}

void check_events(const Record& table, const StaticTables& tables, TableCheck& check) {
    if (!table_is_dict(table, check)) return;
    std::map<std::string, int> pool;
    for (const auto& [key, row] : table.items()) {
        At at(check, key);
        if (!is_digits(key, 5)) at.fail("an event id is five digits");
        if (!row.is_object()) {
            at.fail("must be a dictionary");
            continue;
        }
        need_text(at, row, "title");
        if (const Record* st = need_list(at, row, "sceneType", true))
            for (size_t i = 0; i < st->size(); ++i) {
                const Record& s = (*st)[i];
                if (!s.is_string() || (s != "1" && s != "2" && s != "3")) {
                    (at / "sceneType")[i].fail("an event's scene type is \"1\", \"2\" or \"3\"");
                    continue;
                }
                ++pool[s.get<std::string>()];
            }
        const Record* pages = need_dict(at, row, "evt");
        if (!pages) continue;
        if (!pages->contains("1")) (at / "evt").fail("every event starts at page \"1\"");
        for (const auto& [pid, page] : pages->items()) {
            At pa = at / "evt" / pid;
            if (!page.is_object()) {
                pa.fail("must be a dictionary");
                continue;
            }
            need_text(pa, page, "desc");
            need_text(pa, page, "img");
            const Record* opr = need_list(pa, page, "opr", true);
            if (opr && opr->size() > 4) (pa / "opr").fail("a page has at most four buttons");
            if (opr)
                for (size_t i = 0; i < opr->size(); ++i)
                    check_event_option((pa / "opr")[i], (*opr)[i], *pages, tables);
            if (page.contains("emptyEvtId")) {
                if (const Record* e = need_text(pa, page, "emptyEvtId"))
                    check_page_ref(pa / "emptyEvtId", *pages, e->get<std::string>(), false);
                // The page is swapped for its empty page only when it offers a card.
                const Record& cmds =
                    opr && !opr->empty() ? dl::rec_get((*opr)[0], "cmd") : dl::rec_get(page, "opr");
                if (!cmds.is_array() || cmds.empty() || cmds[0] != "toRoleCard")
                    (pa / "emptyEvtId").fail("only a page whose first button offers a card has it");
            }
        }
    }
    // Each run map draws this many different events per scene type.
    for (const auto& [type, count] : std::map<std::string, int>{{"1", 4}, {"2", 3}, {"3", 2}})
        if (pool[type] < count)
            check.fail("", "sceneType",
                       dl::str("scene type \"", type, "\" holds ", pool[type],
                               " events; a run map draws ", count));
}

void check_special_events(const Record& table, const StaticTables&, TableCheck& check) {
    table_is_dict(table, check);
}

// ---------------------------------------------------------------- roads and weather

void check_handbook_flag(const At& at, const Record& row) {
    if (row.contains("handbook")) need_bool(at, row, "handbook");
}

void check_roads(const Record& table, const StaticTables&, TableCheck& check) {
    if (!table_is_dict(table, check)) return;
    need_keys(table, kRoadKeys, check, "road");
    for (const auto& [key, row] : table.items()) {
        At at(check, key);
        if (!row.is_object()) {
            at.fail("must be a dictionary");
            continue;
        }
        need_text(at, row, "name");
        need_text(at, row, "desc");
        check_handbook_flag(at, row);
        need_one_of(at, row, "type", kRoadElements);
        if (const Record* levels = need_list(at, row, "level")) {
            if (levels->size() != 3) (at / "level").fail("holds the values of levels 1, 2 and 3");
            for (size_t i = 0; i < levels->size(); ++i) {
                At la = (at / "level")[i];
                need_int(la, (*levels)[i], "num", -100000, 100000);
                double t = 0;
                if (need_number(la, (*levels)[i], "executeTime", &t) && t <= 0 && t != -1.0)
                    (la / "executeTime").fail("a period above 0, or -1 for none");
            }
        }
    }
}

void check_weathers(const Record& table, const StaticTables& tables, TableCheck& check) {
    if (!table_is_dict(table, check)) return;
    need_keys(table, kWeatherKeys, check, "weather");
    for (const auto& [key, row] : table.items()) {
        At at(check, key);
        if (!row.is_object()) {
            at.fail("must be a dictionary");
            continue;
        }
        need_text(at, row, "name");
        need_text(at, row, "desc");
        check_handbook_flag(at, row);
        need_one_of(at, row, "type", kWeatherElements);
        double t = 0;
        if (need_number(at, row, "executeTime", &t) && t < 0)
            (at / "executeTime").fail("a delay is 0 or more");
        if (const Record* arrows = need_list(at, row, "moreArrow"))
            for (size_t i = 0; i < arrows->size(); ++i) {
                At aa = (at / "moreArrow")[i];
                need_one_of(aa, (*arrows)[i], "dir", Names{"back", "front"});
                need_int(aa, (*arrows)[i], "num", 1, kMaxSlot - 1);
            }
        if (const Record* levels = need_list(at, row, "level")) {
            if (levels->size() != 3) (at / "level").fail("holds the amounts of levels 1, 2 and 3");
            for (size_t i = 0; i < levels->size(); ++i)
                need_int((at / "level")[i], (*levels)[i], "num", 0, 100000);
        }
        // A strike named after a skill takes that skill's values.
        if (key.find('-') != std::string::npos && tables.has(kSkills) &&
            !row_of(tables, kSkills, key))
            at.fail(dl::str("skill \"", key, "\" has no row in ", kSkills));
    }
}

// Splits a layout key "thistlesRoad_2" into its road or weather key and level.
bool split_layout_key(const At& at, const std::string& key, std::string& base) {
    auto us = key.rfind('_');
    if (us == std::string::npos || us == 0 || !is_digits(key.substr(us + 1)) ||
        key.substr(us + 1) == "0") {
        at.fail("a layout key is a road or weather key, \"_\" and a level");
        return false;
    }
    base = key.substr(0, us);
    return true;
}

void check_slot_side(const At& at, const Record& rec, std::set<std::pair<bool, int64_t>>* seen) {
    int64_t posi = need_int(at, rec, "posi", 1, kMaxSlot);
    bool enemy = false;
    if (need_bool(at, rec, "isEnemy", &enemy) && posi > 0 && seen &&
        !seen->insert({enemy, posi}).second)
        (at / "posi").fail("two tiles of one layout on the same slot");
}

template <class Each>
void for_each_layout(const Record& table, TableCheck& check, std::string_view baseTable,
                     const StaticTables& tables, Each&& each) {
    if (!table_is_dict(table, check)) return;
    for (const auto& [key, layouts] : table.items()) {
        At at(check, key);
        std::string base;
        if (!split_layout_key(at, key, base)) continue;
        if (tables.has(baseTable) && !row_of(tables, baseTable, base))
            at.fail(dl::str("\"", base, "\" has no row in ", baseTable));
        if (!layouts.is_array() || layouts.empty()) {
            at.fail("must be a list of one or more layouts");
            continue;
        }
        for (size_t i = 0; i < layouts.size(); ++i) {
            if (!layouts[i].is_array() || layouts[i].empty()) {
                at[i].fail("a layout is a list of one or more entries");
                continue;
            }
            each(at[i], base, layouts[i]);
        }
    }
}

void check_road_layouts(const Record& table, const StaticTables& tables, TableCheck& check) {
    for_each_layout(table, check, kRoads, tables,
                    [&](const At& at, const std::string& base, const Record& layout) {
                        std::set<std::pair<bool, int64_t>> seen;
                        for (size_t t = 0; t < layout.size(); ++t) {
                            At ta = at[t];
                            const Record& tile = layout[t];
                            if (const Record* type = need_text(ta, tile, "type"))
                                if (type->get<std::string>() != base)
                                    (ta / "type").fail(dl::str("a tile of this key lays ", base));
                            // Levels above the cap are intended: a tile caps them when laid.
                            need_int(ta, tile, "level", 1, 99);
                            double d = 0;
                            if (need_number(ta, tile, "roadDuration", &d) && d <= 0 && d != -1.0)
                                (ta / "roadDuration").fail("seconds above 0, or -1 for the fight");
                            check_slot_side(ta, tile, &seen);
                        }
                    });
}

void check_weather_layouts(const Record& table, const StaticTables& tables, TableCheck& check) {
    for_each_layout(
        table, check, kWeathers, tables,
        [&](const At& at, const std::string&, const Record& layout) {
            for (size_t s = 0; s < layout.size(); ++s) {
                At sa = at[s];
                const Record& strike = layout[s];
                double t = 0;
                if (need_number(sa, strike, "time", &t) && t < 0)
                    (sa / "time").fail("a strike's time is 0 or more");
                if (const Record* type = need_text(sa, strike, "type"))
                    if (tables.has(kWeathers) &&
                        !row_of(tables, kWeathers, type->get<std::string>()))
                        (sa / "type").fail(dl::str(type->dump(), " has no row in ", kWeathers));
                need_int(sa, strike, "level", 1, 99);
                check_slot_side(sa, strike, nullptr);
            }
        });
}

// ---------------------------------------------------------------- dialogues

void check_lines(const At& at, const Record& lines, const StaticTables& tables);

void check_line(const At& at, const Record& line, const StaticTables& tables) {
    if (!line.is_object()) return at.fail("must be a dictionary");
    if (const Record* pid = need_text(at, line, "professionId")) {
        // Every speaker is named and shown by its unit row.
        if (tables.has(kUnits)) {
            const Record* unit = row_of(tables, kUnits, pid->get<std::string>());
            if (!unit)
                (at / "professionId")
                    .fail(dl::str("speaker ", pid->dump(), " has no row in ", kUnits));
            else if (!dl::rec_get(*unit, "nickname").is_string())
                (at / "professionId").fail(dl::str("speaker ", pid->dump(), " has no nickname"));
        }
    }
    need_text(at, line, "comment");
    need_one_of(at, line, "direction", Names{"left", "right"});
    const Record* cmdRec = need_text(at, line, "cmd");
    if (!cmdRec) return;
    const std::string cmd = cmdRec->get<std::string>();
    if (!kDialogueCommands.count(cmd))
        return (at / "cmd").fail(dl::str("unknown command \"", cmd, "\""));
    const bool takesParam = cmd == "choose" || cmd == "inviteSuccess" || cmd == "customFunc";
    if (!takesParam) {
        if (line.contains("param"))
            (at / "param").fail(dl::str("\"", cmd, "\" takes no parameter"));
        return;
    }
    const Record* param = need_dict(at, line, "param");
    if (!param) return;
    At pa = at / "param";
    if (cmd == "inviteSuccess") {
        if (const Record* pid = need_text(pa, *param, "inviteSuccess"))
            if (tables.has(kUnits) && !row_of(tables, kUnits, pid->get<std::string>()))
                (pa / "inviteSuccess").fail(dl::str("profession ", pid->dump(), " has no row"));
    } else if (cmd == "customFunc") {
        const Record* link = need_text(pa, *param, "sceneLink");
        const Record* func = need_text(pa, *param, "funcName");
        need_dict(pa, *param, "funcParams");
        if (link && func &&
            std::none_of(kDialogueCustomCalls.begin(), kDialogueCustomCalls.end(),
                         [&](const CustomCall& c) {
                             return c.sceneLink == link->get_ref<const std::string&>() &&
                                    c.funcName == func->get_ref<const std::string&>();
                         }))
            pa.fail(dl::str("\"", func->get<std::string>(), "\" on \"", link->get<std::string>(),
                            "\" is not an operation a dialogue may call"));
    } else if (const Record* choices = need_list(pa, *param, "choose", true)) {
        for (size_t k = 0; k < choices->size(); ++k) {
            At ka = (pa / "choose")[k];
            const Record& c = (*choices)[k];
            if (!c.is_object()) {
                ka.fail("must be a dictionary");
                continue;
            }
            need_text(ka, c, "title");
            bool paid = false;
            if (const Record* np = need_dict(ka, c, "needProps")) {
                if (need_bool(ka / "needProps", *np, "on", &paid) && paid) {
                    if (const Record* props = need_dict(ka / "needProps", *np, "props")) {
                        if (props->empty()) (ka / "needProps" / "props").fail("names no cost");
                        for (const auto& [m, n] : props->items()) {
                            if (!kMaterials.count(m))
                                (ka / "needProps" / "props" / m).fail("unknown material");
                            if (!n.is_number_integer() || n.get<int64_t>() <= 0)
                                (ka / "needProps" / "props" / m)
                                    .fail("an amount is a whole number above 0");
                        }
                    }
                }
            }
            if (const Record* ok = need_list(ka, c, "successDialogue", true))
                check_lines(ka / "successDialogue", *ok, tables);
            if (paid) {
                if (const Record* fail = need_list(ka, c, "failDialogue", true))
                    check_lines(ka / "failDialogue", *fail, tables);
            } else if (c.contains("failDialogue")) {
                (ka / "failDialogue").fail("a choice without a cost never fails");
            }
        }
    }
}

void check_lines(const At& at, const Record& lines, const StaticTables& tables) {
    for (size_t i = 0; i < lines.size(); ++i)
        check_line(at[i], lines[i], tables);
}

void check_dialogues(const Record& table, const StaticTables& tables, TableCheck& check) {
    if (!table_is_dict(table, check)) return;
    for (const auto& [key, lines] : table.items()) {
        At at(check, key);
        if (!is_digits(key, 5)) at.fail("a dialogue id is five digits");
        if (!lines.is_array() || lines.empty()) {
            at.fail("a conversation is a list of one or more lines");
            continue;
        }
        check_lines(at, lines, tables);
    }
}

// ---------------------------------------------------------------- tutorials

void check_tutorials(const Record& table, const StaticTables&, TableCheck& check) {
    if (!table_is_dict(table, check)) return;
    need_keys(table, kTutorialKeys, check, "tutorial");
    for (const auto& [key, row] : table.items()) {
        At at(check, key);
        if (!row.is_object()) {
            at.fail("must be a dictionary");
            continue;
        }
        need_text(at, row, "title");
        need_one_of(at, row, "type", Names{"blackPanel", "dialog"});
        const bool dialog = dl::rec_str(row, "type", "") == "dialog";
        if (dialog)
            need_int(at, row, "tutirialPageType", 0, 1);
        else if (row.contains("tutirialPageType"))
            (at / "tutirialPageType").fail("only a \"dialog\" tutorial is listed on a tab");
        const Record* pages = need_list(at, row, "content", true);
        if (!pages) continue;
        for (size_t i = 0; i < pages->size(); ++i) {
            At pa = (at / "content")[i];
            const Record& p = (*pages)[i];
            // A black panel shows only texts; a dialog page has a heading and a picture.
            need_text(pa, p, "title", dialog);
            need_text(pa, p, "img", dialog);
            need_text(pa, p, "desc");
            if (!dialog)
                for (std::string_view f : {"title", "img"})
                    if (!dl::rec_str(p, f, "").empty()) (pa / f).fail("is empty on a black panel");
        }
    }
}

} // namespace

std::vector<TableSpec> table_specs_rooms_events_world() {
    return {
        {std::string(kBuffs), "Data/battle_info_buff", check_buffs},
        {std::string(kRoomsNormal), "Data/room_enemy_normal",
         [](const Record& t, const StaticTables& s, TableCheck& c) {
             check_room_table(t, s, c, RoomTable::Normal);
         }},
        {std::string(kRoomsBoss), "Data/room_enemy_boss",
         [](const Record& t, const StaticTables& s, TableCheck& c) {
             check_room_table(t, s, c, RoomTable::Boss);
         }},
        {std::string(kRoomsSpecial), "Data/room_enemy_spec",
         [](const Record& t, const StaticTables& s, TableCheck& c) {
             check_room_table(t, s, c, RoomTable::Special);
         }},
        {std::string(kTasks), "Data/task", check_tasks},
        {std::string(kEvents), "Data/room_event", check_events},
        {std::string(kEventsSpecial), "Data/room_event_spec", check_special_events},
        {std::string(kRoads), "Data/battle_info_road", check_roads},
        {std::string(kWeathers), "Data/battle_info_weather", check_weathers},
        {std::string(kRoadLayouts), "Data/room_road_normal", check_road_layouts},
        {std::string(kWeatherLayouts), "Data/room_weather_normal", check_weather_layouts},
        {std::string(kDialogues), "Data/dialogue", check_dialogues},
        {std::string(kTutorials), "Data/tutorial_info", check_tutorials},
    };
}
