/*
 * Checks a saved game before it is played, from the top-level keys down to single skills, card
 * slots and rooms. The entry point hands the record to one walk that gathers faults in a shared
 * `TableCheck` and mostly goes on after a fault, so one pass reports many. Helpers check a value
 * at a given place and compare ids with the static tables, skipping a comparison when its table is
 * not loaded. Camp roles and the roles of a saved run share their checks, with a flag choosing the
 * fields that differ. Some rules join distant parts, such as a run and the task list it came from.
 */
#include "Scripts/Global/Tables/GameRecordTable.h"

#include <set>

#include "Scripts/Global/GameIds.h"
#include "Scripts/Global/Tables/WorldTablesShared.h"
#include "Scripts/Method/RoleSkillMth.h"
#include "engine/core/log.h"

using namespace table_read;

namespace game_record_table {

namespace {

constexpr std::string_view kGround = "HOME_GROUND_DIST_DATA";
constexpr std::string_view kProps = "BATTLE_PROP_DATA";
constexpr std::string_view kBuildings = "HOME_BOTTOM_DIST_DATA";

constexpr size_t kTradeOffers = 5;
constexpr size_t kShopSlots = 12;
constexpr size_t kBagSlots = 6;
constexpr int64_t kPartySize = 3;
constexpr int64_t kSkillsTaken = 2;
// The dictionary of building states must hold these ids and no others: a missing "4003" is a
// fault, and so is an added "4002".
const Names kBuildingIds = {"4001", "4003", "4004", "4005", "4006", "4007"};
const Names kSlotKeys = {"eq1", "eq2", "eq3", "eq4"};
const Names kSlotTypes = {"normal", "lock"};
const Names kWorkshopCardTypes = {"spec", "sacred"};
// The empty text is an accepted value here; `check_run` refuses it only when the game stands in
// the "battle" scene.
const Names kTaskSources = {"", "4003", "4004"};

// A value at `at` of a given kind; a fault there when it is not.
const Record* text_at(const At& at, const Record& v) {
    if (v.is_string()) return &v;
    at.fail("must be text");
    return nullptr;
}

// `id` names a row of the table `name` (checked only when it is loaded).
void need_row(const At& at, const StaticTables& tables, std::string_view name,
              const std::string& id) {
    if (tables.has(name) && !row_of(tables, name, id))
        at.fail(dl::str("\"", id, "\" has no row in ", name));
}

// A list of texts, each a row of the table `name`.
void check_id_list(const At& at, const Record& list, const StaticTables& tables,
                   std::string_view name) {
    // An entry that is no text is reported once and not looked up, while the entries after it are
    // still checked.
    for (size_t i = 0; i < list.size(); ++i)
        if (const Record* id = text_at(at[i], list[i]))
            need_row(at[i], tables, name, id->get<std::string>());
}

// A task source: empty (no run), "4003" (task board) or "4004" (carriage).
const std::string* task_source(const At& at, const Record& rec) {
    const Record* v = need_text(at, rec, "taskSource", false);
    if (!v) return nullptr;
    // The result points into the record, so it is valid only while the record lives unchanged. An
    // empty source is returned as a pointer to empty text, not as null; callers that need a real
    // source test both.
    if (kTaskSources.count(v->get<std::string>())) return &v->get_ref<const std::string&>();
    (at / "taskSource").fail(dl::str("unknown value \"", v->get<std::string>(), "\""));
    return nullptr;
}

// {coin, "5001", "5002", "5003"}: exactly the four materials, whole numbers
// of 0 or more.
void check_materials(const At& at, const Record& m) {
    // Two passes make the set exact: this one finds absent or bad materials, the one below finds
    // keys that are no material. The second reads keys, so it runs on a dictionary only.
    for (std::string_view k : MATERIAL_KEYS)
        need_int(at, m, k, 0, 100000000);
    if (!m.is_object()) return;
    for (const auto& [k, v] : m.items())
        if (!names_of(MATERIAL_KEYS).count(k)) (at / k).fail("is no material");
}

// Shop and bag slots {type "normal"|"lock", battlePropId "-1" or a prop}.
void check_prop_slots(const At& at, const Record& slots, size_t count, const StaticTables& tables) {
    // A wrong number of slots does not stop the check; the slots that are there are still looked
    // at one by one.
    if (slots.size() != count) at.fail(dl::str("holds ", slots.size(), " slots, not ", count));
    for (size_t i = 0; i < slots.size(); ++i) {
        need_one_of(at[i], slots[i], "type", kSlotTypes);
        // "-1" marks a slot without a prop, so it is the one id that needs no row.
        if (const Record* id = need_text(at[i], slots[i], "battlePropId"))
            if (*id != "-1")
                need_row(at[i] / "battlePropId", tables, kProps, id->get<std::string>());
    }
}

// Levels are stored as text: "0" and "12" pass, the number 12 and the text "1000" do not.
bool is_level(const Record& v) {
    return v.is_string() && is_digits(v.get_ref<const std::string&>()) &&
           v.get_ref<const std::string&>().size() <= 3;
}

// The skills of a role: its profession's own, with their table rows, locked
// ones never taken, and the taken ones one attack, one move and two skills.
void check_skills(const At& at, const Record& role, const std::string& profession,
                  const StaticTables& tables) {
    const Record* skills = need_dict(at, role, "skill");
    if (!skills) return;
    At ka = at / "skill";
    RoleSkillMth mth;
    int64_t attacks = 0, moves = 0, skillsTaken = 0;
    for (const auto& [id, s] : skills->items()) {
        At sa = ka / id;
        // The part before the first dash is the owner's profession: "12-3" belongs to "12". An id
        // without a dash is compared whole, because `find` then gives npos and `substr` takes
        // everything.
        if (id.substr(0, id.find('-')) != profession)
            sa.fail(dl::str("is no skill of profession ", profession));
        // Stays null when the skill table is not loaded or has no such row; the check for a record
        // of the level is then skipped.
        const Record* skillRow = nullptr;
        if (tables.has(world_tables::kSkills)) {
            skillRow = row_of(tables, world_tables::kSkills, id);
            if (!skillRow) sa.fail(dl::str("has no row in ", world_tables::kSkills));
        }
        const Record* level = need(sa, s, "level");
        bool take = false;
        // Read before the level is judged, so a bad `take` is reported even when the level is
        // faulty too.
        need_bool(sa, s, "take", &take);
        if (!level) continue;
        if (!is_level(*level)) {
            (sa / "level").fail("must be a level written as digits");
            // A skill with a bad level is left out of the counts, so a fault about the number
            // taken may follow from this one.
            continue;
        }
        // "0" stands for a locked skill and is not looked up as a level record in the skill's row.
        const bool locked = *level == "0";
        if (!locked && skillRow && !skillRow->contains(level->get<std::string>()))
            (sa / "level").fail(dl::str("the skill has no record of level ", level->dump()));
        if (!take) continue;
        // The locked skill is reported but still counted below, so the totals describe what the
        // record marks as taken.
        if (locked) (sa / "take").fail("a locked skill (level \"0\") is never taken");
        const std::string kind = mth.get_skill_type(id);
        // Each comparison adds 1 or 0. One attack, one move and two skills must come out exactly;
        // a role with three skills taken fails just as one with a single skill does.
        attacks += kind == "attack";
        moves += kind == "move";
        skillsTaken += kind == "skill";
    }
    if (attacks != 1) ka.fail(dl::str(attacks, " attacks taken; a role takes one"));
    if (moves != 1) ka.fail(dl::str(moves, " moves taken; a role takes one"));
    if (skillsTaken != kSkillsTaken)
        ka.fail(
            dl::str(skillsTaken, " skills of the skill kind taken; a role takes ", kSkillsTaken));
}

// The four card slots; `inRun` slots also say whether they broke.
void check_card_slots(const At& at, const Record& role, bool inRun, const StaticTables& tables) {
    const Record* slots = need_dict(at, role, "roleSacredEquipment");
    if (!slots) return;
    At ea = at / "roleSacredEquipment";
    // Goes by the four expected keys, so a missing slot is found here; the last loop of the
    // function finds keys beyond the four.
    for (const auto& key : kSlotKeys) {
        const Record* slot = need_dict(ea, *slots, key);
        if (!slot) continue;
        At sa = ea / key;
        const Record* id = need_text(sa, *slot, "sacredId");
        const Record* type = need_text(sa, *slot, "sacredType", false);
        if (inRun) need_bool(sa, *slot, "isBroken");
        // An empty slot ("-1") names no card, so neither the card reference nor the type is
        // compared. `sacredType` of such a slot must still be present.
        if (!id || *id == "-1") continue;
        const std::string cid = id->get<std::string>();
        world_tables::check_card_ref(sa / "sacredId", cid, tables);
        // The type is stored beside the id although it follows from it; the two must agree, or the
        // record would describe one card in two ways.
        if (type && *type != world_tables::card_section(cid))
            (sa / "sacredType")
                .fail(dl::str("card \"", cid, "\" is of type \"", world_tables::card_section(cid),
                              "\""));
    }
    for (const auto& [k, v] : slots->items())
        if (!kSlotKeys.count(k)) (ea / k).fail("is no card slot (eq1..eq4)");
}

// A role of the camp (`inRun` false) or of the saved run.
void check_role(const At& at, const Record& role, bool inRun, std::set<int64_t>& pids,
                const StaticTables& tables) {
    if (!role.is_object()) return at.fail("must be a dictionary");
    int64_t pid = need_int(at, role, "pid", 0, 1000000);
    // `pids` belongs to the caller and spans the whole list, so the second role with the same pid
    // is the one reported. A negative value does not enter the set.
    if (pid >= 0 && !pids.insert(pid).second) (at / "pid").fail(dl::str("pid ", pid, " twice"));
    const Record* level = need(at, role, "level");
    if (level && !is_level(*level)) (at / "level").fail("must be a level written as digits");
    std::string profession;
    if (const Record* p = need_text(at, role, "professionId")) {
        profession = p->get<std::string>();
        // The limit of nine digits comes before `std::stoll`, which throws on text it cannot read
        // or on a number too large. An id that fails the test counts as `UnitKind::None` and is
        // reported below.
        const bool digits = is_digits(profession) && profession.size() <= 9;
        const UnitKind kind = digits ? unit_kind(std::stoll(profession)) : UnitKind::None;
        // A guest is accepted in a saved run but not in the camp's list of roles.
        if (kind != UnitKind::Role && !(inRun && kind == UnitKind::Guest))
            (at / "professionId").fail(dl::str("\"", profession, "\" is no profession"));
        need_row(at / "professionId", tables, world_tables::kUnits, profession);
    }
    if (inRun) {
        need_int(at, role, "fightIdx", 1, world_tables::kMaxSlot);
        need_bool(at, role, "isDied");
        need_bool(at, role, "wasDied");
        if (const Record* c = need_dict(at, role, "currentRoleData"))
            need_int(at / "currentRoleData", *c, "currentHp", -1, 1000000);
    } else {
        const Record* f = need(at, role, "fightIdx");
        // The kind is tested first, since reading a text as an integer would throw. Of the whole
        // numbers, -1, 1, 2 and 3 pass; 0 and 4 fail.
        if (f && !(f->is_number_integer() &&
                   (*f == -1 || (f->get<int64_t>() >= 1 && f->get<int64_t>() <= kPartySize))))
            (at / "fightIdx").fail(dl::str("must be -1 or a party place 1..", kPartySize));
        need_int(at, role, "diedRestTime", 0, 1000);
        need_bool(at, role, "advMedal");
        need_bool(at, role, "blessMedal");
    }
    // Without a readable profession each skill would be reported as foreign to it, so the skills
    // are left unchecked until that fault is gone.
    if (!profession.empty()) check_skills(at, role, profession, tables);
    check_card_slots(at, role, inRun, tables);
}

void check_roles(const At& at, const Record& list, bool inRun, const StaticTables& tables) {
    std::set<int64_t> pids;
    std::set<int64_t> places;
    for (size_t i = 0; i < list.size(); ++i) {
        check_role(at[i], list[i], inRun, pids, tables);
        // A role without a place reads as -1 and does not enter `places`, so many roles may have
        // no place while a place from 1 up is held once.
        const int64_t f = dl::rec_int(dl::rec_get(list[i], "fightIdx"), -1);
        if (f >= 1 && !places.insert(f).second)
            at[i].fail(dl::str(inRun ? "lane slot " : "party place ", f, " twice"));
    }
}

// A room of the saved run: numbered, and built like the rooms of the tables.
void check_run_room(const At& at, const Record& room, std::set<int64_t>& mapIds,
                    const StaticTables& tables) {
    // `mapIds` is shared by all scenes of the run, so a room number must be unique across the run
    // and not just within its scene.
    if (!room.is_object()) return at.fail("must be a dictionary");
    int64_t id = need_int(at, room, "mapId", 1, 100000);
    if (id >= 1 && !mapIds.insert(id).second) (at / "mapId").fail(dl::str("room ", id, " twice"));
    need_bool(at, room, "closed");
    const std::string* type = need_one_of(at, room, "type", world_tables::kMapRoomTypes);
    if (!type) return;
    // Rooms of these four types are looked up by `specId`, each in its own table. "Ts" has no
    // table here; its content stands in the room record itself and is checked directly. Other
    // types have no further content check.
    std::string_view table;
    if (*type == "Mas") table = world_tables::kRoomsNormal;
    if (*type == "TsMas") table = world_tables::kRoomsSpecial;
    if (*type == "Boss") table = world_tables::kRoomsBoss;
    if (*type == "Sj") table = world_tables::kEvents;
    if (!table.empty()) {
        if (const Record* spec = need_text(at, room, "specId"))
            need_row(at / "specId", tables, table, spec->get<std::string>());
    } else if (*type == "Ts") {
        world_tables::check_room_content(at, room, tables, false);
    }
}

// Checks the saved run in two parts: the form of its fields, whichever scene the game stands in,
// and then, only for the "battle" scene, whether its indexes lead to something. `game` is the
// whole record, needed for the scene and for the lists of tasks.
void check_run(const At& at, const Record& run, const Record& game, const StaticTables& tables) {
    if (!run.is_object()) return at.fail("must be a dictionary");
    const std::string* source = task_source(at, run);
    // -1 is within the range here, so a run that is not under way may hold it; the last check of
    // this function refuses it for a run under way.
    const int64_t taskIdx = need_int(at, run, "taskIdx", -1, 1000, -1);
    const int64_t sceneIdx = need_int(at, run, "currentBattleSceneIdx", 0, 100, 0);
    if (const Record* s = need_dict(at, run, "statisticData"))
        need_int(at / "statisticData", *s, "battleNum", 0, 100000);
    need_int(at, run, "dew", 0, 100000000);
    if (const Record* roles = need_list(at, run, "roleList"))
        check_roles(at / "roleList", *roles, true, tables);
    // Stays 0 when `mapData` cannot be read; a run under way is then also reported for its scene
    // index.
    size_t scenes = 0;
    if (const Record* map = need_list(at, run, "mapData")) {
        scenes = map->size();
        // Declared outside the loop over scenes so that the numbers of earlier scenes are
        // remembered.
        std::set<int64_t> mapIds;
        for (size_t s = 0; s < map->size(); ++s) {
            const Record& scene = (*map)[s];
            if (!scene.is_array()) {
                (at / "mapData")[s].fail("a scene is a list of rooms");
                continue;
            }
            for (size_t r = 0; r < scene.size(); ++r)
                check_run_room((at / "mapData")[s][r], scene[r], mapIds, tables);
        }
    }
    need_dict(at, run, "mapInitSacredData");
    if (const Record* bosses = need_list(at, run, "bossData"))
        check_id_list(at / "bossData", *bosses, tables, world_tables::kRoomsBoss);
    need_list(at, run, "bagData");
    if (const Record* pool = need_list(at, run, "sacredPool"))
        for (size_t i = 0; i < pool->size(); ++i)
            if (const Record* id = text_at((at / "sacredPool")[i], (*pool)[i]))
                world_tables::check_card_ref((at / "sacredPool")[i], id->get<std::string>(),
                                             tables);
    need_dict(at, run, "battleSacredPerpetualData");
    if (const Record* m = need_dict(at, run, "rewardsData"))
        check_materials(at / "rewardsData", *m);

    // A run under way: its current scene exists and its task is found.
    if (dl::rec_str(game, "scene", "") != "battle") return;
    // The index counts from 0: with three scenes, 2 is the last that passes and 3 is a fault.
    if (sceneIdx >= static_cast<int64_t>(scenes))
        (at / "currentBattleSceneIdx")
            .fail(dl::str("scene ", sceneIdx, " of a run of ", scenes, " scenes"));
    // Null means the source was already reported as absent or unknown, empty means no source;
    // neither says which list `taskIdx` belongs to, so the check stops here.
    if (!source || source->empty()) {
        (at / "taskSource").fail("a run under way comes from the task board or the carriage");
        return;
    }
    // The source selects the list the index points into: "4003" reads the key "task", "4004" the
    // key of the same name. The list must be known to be an array before its size bounds the
    // index.
    const Record& tasks = dl::rec_get(game, *source == "4003" ? "task" : "4004");
    if (!tasks.is_array() || taskIdx < 0 || taskIdx >= static_cast<int64_t>(tasks.size()))
        (at / "taskIdx")
            .fail(dl::str("names no entry of \"", *source == "4003" ? "task" : "4004", "\""));
}

void check_routes(const At& at, const Record& list, const StaticTables& tables) {
    for (size_t i = 0; i < list.size(); ++i) {
        At ra = at[i];
        if (const Record* id = need_text(ra, list[i], "id")) {
            const std::string s = id->get<std::string>();
            // The test for exactly four digits also shields `std::stoll`, which throws on text
            // that holds no number; the `||` skips it when the test fails.
            if (!is_digits(s, 4) || !is_carriage_route(std::stoll(s)))
                (ra / "id").fail(dl::str("\"", s, "\" is no carriage route (", CARRIAGE_ROUTE_FIRST,
                                         "..", CARRIAGE_ROUTE_LAST, ")"));
            need_row(ra / "id", tables, world_tables::kTasks, s);
        }
        need_text(ra, list[i], "state");
        if (const Record* bosses = need_list(ra, list[i], "bossData"))
            check_id_list(ra / "bossData", *bosses, tables, world_tables::kRoomsBoss);
    }
}

void check_trade_offers(const At& at, const Record& list) {
    if (list.size() != kTradeOffers)
        at.fail(dl::str("holds ", list.size(), " offers, not ", kTradeOffers));
    // An offer may name one of the materials or "-1" on either side, so both `propId` and
    // `needPropId` are checked against this one set. The amount may be 0.
    Names given = names_of(MATERIAL_KEYS);
    given.emplace("-1");
    for (size_t i = 0; i < list.size(); ++i) {
        need_one_of(at[i], list[i], "propId", given);
        need_int(at[i], list[i], "propNum", 0, 1000000);
        need_one_of(at[i], list[i], "needPropId", given);
    }
}

} // namespace

// Only a record that is no dictionary ends the check at once. Otherwise each top-level key is
// fetched by `member`, `list` or `dict`, which report an absent key or a wrong kind and return
// null, so a block is skipped without holding back the others.
void check_game_record(const Record& record, const StaticTables& tables, TableCheck& check) {
    if (!record.is_object()) return check.fail("", "", "a game record is a dictionary");
    // Each top-level key is named as the row of its faults.
    auto member = [&](const char* key) -> const Record* {
        auto it = record.find(key);
        if (it != record.end()) return &*it;
        check.fail(key, "", "is missing");
        return nullptr;
    };
    auto list = [&](const char* key) -> const Record* {
        const Record* v = member(key);
        if (v && !v->is_array()) check.fail(key, "", "must be a list");
        return v && v->is_array() ? v : nullptr;
    };
    auto dict = [&](const char* key) -> const Record* {
        const Record* v = member(key);
        if (v && !v->is_object()) check.fail(key, "", "must be a dictionary");
        return v && v->is_object() ? v : nullptr;
    };

    // A missing key was already reported by `member`, hence the test of `t` first. A value that is
    // no text compares unequal to "game" and gets the same fault.
    if (const Record* t = member("type"); t && *t != "game")
        check.fail("type", "", "a game in a slot is of type \"game\"");
    if (const Record* s = member("scene"); s && *s != "home" && *s != "battle")
        check.fail("scene", "", "must be \"home\" or \"battle\"");
    // The key must be present, but any text is accepted, the empty one too.
    if (const Record* k = member("currectStoryKey"); k && !k->is_string())
        check.fail("currectStoryKey", "", "must be text");

    if (const Record* menu = dict("bottomMenu")) {
        for (const auto& id : kBuildingIds)
            need_int(At(check, "bottomMenu"), *menu, id, stored(BuildingState::Locked),
                     stored(BuildingState::Open));
        for (const auto& [id, v] : menu->items())
            if (!kBuildingIds.count(id)) check.fail("bottomMenu", id, "is no building of the camp");
        if (tables.has(kBuildings))
            for (const auto& id : kBuildingIds)
                need_row(At(check, "bottomMenu", id), tables, kBuildings, id);
    }
    if (const Record* tasks = list("task"))
        check_id_list(At(check, "task"), *tasks, tables, world_tables::kTasks);
    if (const Record* routes = list("4004")) check_routes(At(check, "4004"), *routes, tables);
    if (const Record* hostel = list("4005")) {
        At at(check, "4005");
        for (size_t i = 0; i < hostel->size(); ++i)
            if (const Record* p = text_at(at[i], (*hostel)[i])) {
                const std::string id = p->get<std::string>();
                // Digits and length are tested before the conversion, as for a role's profession.
                // Guests are refused here: the hostel list takes only ids of the kind `Role`.
                if (!is_digits(id) || id.size() > 9 || unit_kind(std::stoll(id)) != UnitKind::Role)
                    at[i].fail(dl::str("\"", id, "\" is no profession"));
                need_row(at[i], tables, world_tables::kUnits, id);
            }
    }
    if (const Record* workshop = dict("4006")) {
        // The dictionary is keyed by card id, so the stored type can be held against the section
        // the id itself belongs to.
        for (const auto& [id, entry] : workshop->items()) {
            At at(check, "4006", id);
            need_one_of(at, entry, "type", kWorkshopCardTypes);
            need_int(at, entry, "workshopState", stored(WorkshopState::Unseen),
                     stored(WorkshopState::Equipped));
            if (world_tables::card_section(id) != dl::rec_str(entry, "type", ""))
                at.fail(dl::str("card \"", id, "\" is of type \"", world_tables::card_section(id),
                                "\""));
        }
    }
    if (const Record* offers = list("4007")) check_trade_offers(At(check, "4007"), *offers);
    if (const Record* shop = list("4007shop"))
        check_prop_slots(At(check, "4007shop"), *shop, kShopSlots, tables);
    if (const Record* roles = list("roleList")) {
        check_roles(At(check, "roleList"), *roles, false, tables);
        // `>=` binds before `+=`, so each role with a place adds 1: places 1, 2, 3 and -1 give 3,
        // which passes. Rows without a readable place count as -1 and add nothing.
        int64_t party = 0;
        for (const Record& r : *roles)
            party += dl::rec_int(dl::rec_get(r, "fightIdx"), -1) >= 1;
        if (party > kPartySize)
            check.fail("roleList", "", dl::str(party, " roles in the party; at most ", kPartySize));
    }
    if (const Record* store = dict("baseStoreProps"))
        check_materials(At(check, "baseStoreProps"), *store);
    if (const Record* ground = list("ground")) {
        At at(check, "ground");
        // Entries that are no text were reported by `check_id_list`, so the loop below looks at
        // texts only. The first of two equal ids enters the set and the second gets the fault.
        std::set<std::string> seen;
        check_id_list(at, *ground, tables, kGround);
        for (size_t i = 0; i < ground->size(); ++i)
            if ((*ground)[i].is_string() && !seen.insert((*ground)[i].get<std::string>()).second)
                at[i].fail(dl::str("\"", (*ground)[i].get<std::string>(), "\" stands twice"));
    }
    // The kind is left to `check_run`, which tests for a dictionary itself. It also receives the
    // whole record, because a run under way is compared with the game's scene and task lists.
    if (const Record* run = member("battleData"))
        check_run(At(check, "battleData"), *run, record, tables);
    if (const Record* bag = list("battleBagData"))
        check_prop_slots(At(check, "battleBagData"), *bag, kBagSlots, tables);
    if (const Record* info = dict("battleEndTaskInfo")) {
        At at(check, "battleEndTaskInfo");
        task_source(at, *info);
        need_text(at, *info, "taskId");
        need_bool(at, *info, "isSuccess");
        need_int(at, *info, "battleNum", 0, 100000);
    }
    if (const Record* r = member("reduceRestTime"); r && !r->is_number_integer())
        check.fail("reduceRestTime", "", "must be a whole number");
    if (const Record* rewards = dict("battleEndRewarsList")) {
        At at(check, "battleEndRewarsList");
        for (std::string_view k : MATERIAL_KEYS)
            need_int(at, *rewards, k, 0, 100000000);
        // These three are counts like the materials above but with a lower upper bound, so they
        // are read in a loop of their own.
        for (const char* k : {"map", "advMedalNum", "blessMedalNum"})
            need_int(at, *rewards, k, 0, 100000);
        need_list(at, *rewards, "sacred");
    }
}

// Runs the whole check and turns its result into one answer. `error` may be null when the caller
// wants no text; when given, it is overwritten on failure, with one line per fault after the
// heading, and left untouched on success.
bool game_record_ok(const Record& record, const StaticTables& tables, const std::string& asset,
                    std::string* error) {
    TableCheck check(asset);
    check_game_record(record, tables, check);
    if (check.ok()) return true;
    if (error) {
        *error = dl::str("[DataManager] ", asset, " is not a game record the game can play:");
        for (const auto& e : check.errors())
            *error += "\n  " + e;
    }
    return false;
}

} // namespace game_record_table
