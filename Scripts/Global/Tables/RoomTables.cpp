// The forms of the room tables (ROOM_ENEMY_NORMAL_DATA, ROOM_ENEMY_BOSS_DATA,
// ROOM_ENEMY_SPEC_DATA) and of what every built room holds.

#include "Scripts/Global/Tables/WorldTablesShared.h"

#include "engine/core/log.h"
#include <algorithm>
#include <array>
#include <map>

using namespace table_read;

namespace world_tables {

namespace {

// The enemies of a room: known units with a dew value, on free slots of 1..5
// in rising order, each filling its unit's volume.
void check_enemy_list(const At& at, const Record& list, const StaticTables& tables) {
    // Indexed by slot number itself, so entry 0 stays unused and the extra element makes kMaxSlot
    // a valid index.
    std::array<bool, kMaxSlot + 1> taken{};
    // Starts below the lowest slot, so the first enemy passes the rising order test on slot 1 too.
    int64_t lastIdx = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const Record& e = list[i];
        At ea = at[i];
        const Record* id = need_text(ea, e, "id");
        int64_t idx = need_int(ea, e, "idx", 1, kMaxSlot);
        // need_int gives -1 after a fault, which no slot in 1..kMaxSlot can equal. The fault is
        // already reported, so the entry is skipped without touching the slot state.
        if (!id || idx < 0) continue;
        const std::string uid = id->get<std::string>();
        int64_t volume = 1;
        // Without the unit table the volume stays 1, and the order and overlap checks still run on
        // the slots as listed.
        if (tables.has(kUnits)) {
            const Record* unit = row_of(tables, kUnits, uid);
            if (!unit) {
                (ea / "id").fail(dl::str("unit \"", uid, "\" has no row in ", kUnits));
                // The volume of an unknown unit can't be read, so it marks no slots and leaves
                // lastIdx as it was, which avoids follow-on faults for the enemies after it.
                continue;
            }
            if (!dl::rec_has(*unit, "dew"))
                (ea / "id").fail(dl::str("unit \"", uid, "\" has no dew"));
            volume = dl::rec_int(*unit, "volume", 1);
        }
        if (idx <= lastIdx) (ea / "idx").fail("enemies must be listed in rising slot order");
        lastIdx = idx;
        // This must come before the marking loop, which would otherwise write past the end of
        // taken. With kMaxSlot at 5, a unit of volume 2 fits on slot 4 (4 + 2 - 1 = 5) but not on
        // slot 5 (6).
        if (idx + volume - 1 > kMaxSlot) {
            (ea / "idx")
                .fail(dl::str("unit \"", uid, "\" of volume ", volume, " on slot ", idx,
                              " does not fit within 1..", kMaxSlot));
            continue;
        }
        // Rising order alone does not rule out overlap: a unit of volume 2 on slot 2 marks 2 and
        // 3, so a next enemy on slot 3 is in order yet is reported as taken.
        for (int64_t s = idx; s < idx + volume; ++s) {
            if (taken[s]) (ea / "idx").fail(dl::str("slot ", s, " is already taken"));
            taken[s] = true;
        }
    }
}

// Checks a reference of the form {type, level} against the keys of a layout table. The road and
// the weather of a room share it and differ in the field and the table passed in.
void check_layout_ref(const At& at, const Record& rec, std::string_view field,
                      const StaticTables& tables, std::string_view layouts) {
    // The field is optional, so its absence is no fault. Once it is there, need_dict and the reads
    // below hold it to the full form.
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
    // Layout rows are keyed by type and level joined with an underscore: type "a" with level "3"
    // looks up "a_3". The level is joined as text, so "03" would look up a different row.
    const std::string key = type->get<std::string>() + "_" + level->get<std::string>();
    if (tables.has(layouts) && !row_of(tables, layouts, key))
        ra.fail(dl::str("layout \"", key, "\" has no entry in ", layouts));
}

// A ctx that is no list counts as holding no command, so check_room_table reports the needed
// commands as absent on top of the fault from check_room_content.
bool has_command(const Record& rec, std::string_view cmd) {
    const Record& ctx = dl::rec_get(rec, "ctx");
    if (!ctx.is_array()) return false;
    return std::any_of(ctx.begin(), ctx.end(),
                       [&](const Record& c) { return dl::rec_str(c, "cmd", "") == cmd; });
}

} // namespace

// What every built room holds: dialogues, road and weather, enemies, ground
// props and commands. Shared by the room tables and the opening rooms of tasks.
void check_room_content(const At& at, const Record& rec, const StaticTables& tables,
                        bool needEnemies) {
    // Counts every listed entry, even one faulted below, so that a bad id does not also raise the
    // PlayDialogue fault at the end. It stays 0 when the list itself can't be read.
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
    // needEnemies decides whether the list may be empty, not whether it may be left out: the key
    // itself is required either way.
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
            // The position is read for its fault report alone, so the result is dropped.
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
        // Each PlayDialogue needs a dialogue of its own: three commands for two dialogues are a
        // fault, while one command for two dialogues passes.
        if (plays > dialogues)
            (at / "ctx")
                .fail(dl::str(plays, " \"PlayDialogue\" commands for ", dialogues, " dialogues"));
    }
}

// Checks each row by itself first, counting rooms per level on the way, and then compares the
// counts with what the kind of table must supply.
void check_room_table(const Record& table, const StaticTables& tables, TableCheck& check,
                      RoomTable kind) {
    if (!table_is_dict(table, check)) return;
    std::map<int64_t, int> perLevel;
    for (const auto& [key, row] : table.items()) {
        At at(check, key);
        // A bad key is reported but the row is still checked, so its other faults show up in the
        // same pass.
        if (!is_digits(key, 5)) at.fail("a room id is five digits");
        if (!row.is_object()) {
            at.fail("must be a dictionary");
            continue;
        }
        int64_t level = need_int(at, row, "level", 0, 99);
        // A level that failed its read is -1 and is not counted. A room with faults elsewhere
        // still counts, so those do not also show up as a shortage of rooms.
        if (level >= 0) ++perLevel[level];
        if (const Record* tags = need_list(at, row, "tags", true))
            for (size_t i = 0; i < tags->size(); ++i)
                if (!(*tags)[i].is_string() || !kRoomTags.count((*tags)[i].get<std::string>()))
                    (at / "tags")[i].fail(dl::str("unknown tag ", (*tags)[i].dump()));
        check_room_content(at, row, tables, true);
        if (!has_command(row, "Fight")) (at / "ctx").fail("a fight room needs \"Fight\"");
        // has_command compares whole names letter by letter, so both must stay spelled exactly as
        // the rows write them.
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
    // Pairs of level and least number of rooms. For any other kind the map stays empty and the
    // loop below checks nothing.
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

} // namespace world_tables
