// The form of the task table (TASK_DATA): the runs a task builds, their maps
// and rewards.

#include "Scripts/Global/Tables/WorldTablesShared.h"

#include "engine/core/log.h"
#include <algorithm>

using namespace table_read;

namespace world_tables {

namespace {

// Accepts a null rule and stops there. A dictionary must hold rarities from kRarities with a total
// above 0: legendary 0, epic 0, rare 30 and common 70 add up to 100 and pass, while four zeros
// fail.
void check_probability_rule(const At& at, const Record& rec) {
    const Record* rule = need(at, rec, "probabilityRule");
    if (!rule || rule->is_null()) return;
    At ra = at / "probabilityRule";
    if (!rule->is_object()) {
        ra.fail("must be null or a dictionary of rarity weights");
        return;
    }
    int64_t sum = 0;
    // Counts a negative result as 0, so it cannot cancel a positive weight: -30 beside 30 leaves
    // 30, not 0.
    for (const auto& r : kRarities)
        sum += std::max<int64_t>(0, need_int(ra, *rule, r, 0, 100000, 0));
    // The loop above looks up only the known names, so a misspelt key would go unnoticed without
    // this second pass over the keys that are really there.
    for (const auto& [k, v] : rule->items())
        if (!kRarities.count(k)) (ra / k).fail("unknown rarity");
    if (sum <= 0) ra.fail("the weights must not all be 0");
}

// Checks one room of a task's map. The type is settled first, because it decides which table
// "specId" points into and which further fields the room needs; without a known type the check
// ends early.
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

    // Stays empty for the types whose rooms have no row in a table, and that emptiness picks the
    // branch below.
    std::string_view table;
    if (type == "Mas") table = kRoomsNormal;
    if (type == "TsMas") table = kRoomsSpecial;
    if (type == "Boss") table = kRoomsBoss;
    if (type == "Sj") table = kEvents;
    // A "Boss" room's specId, for example, must be a row of ROOM_ENEMY_BOSS_DATA. The row is
    // looked up only if that table is registered; otherwise the id is checked as a text and no
    // more.
    if (!table.empty()) {
        const Record* rowId = need_text(at, room, "specId");
        if (rowId && tables.has(table) && !row_of(tables, table, rowId->get<std::string>()))
            (at / "specId")
                .fail(dl::str("\"", rowId->get<std::string>(), "\" has no row in ", table));
    } else if (type != "NewScene" || room.contains("specId")) {
        // Reached by "Ts", "Sw", "Sd", "Hf" and "Zy" rooms, and by a "NewScene" room only when it
        // has a specId, so that type alone may leave the field out.
        const Record* rowId = need_text(at, room, "specId");
        if (rowId && rowId->get<std::string>() != "-1")
            (at / "specId").fail("a room without a table row has \"-1\"");
    }

    // Fields that belong to one type. "Hf", "NewScene" and the four types with a table match no
    // branch here and are finished.
    if (type == "Ts") {
        // The false is needEnemies: an opening room is not required to hold enemies.
        check_room_content(at, room, tables, false);
    } else if (type == "Sw") {
        check_probability_rule(at, room);
        if (const Record* list = need_list(at, room, "cardList")) {
            for (size_t i = 0; i < list->size(); ++i) {
                At ca = (at / "cardList")[i];
                const Record* id = need_text(ca, (*list)[i], "id");
                const Record* ctype = need_text(ca, (*list)[i], "type");
                // Both texts are needed for the comparison below; the other cards in the list are
                // still checked.
                if (!id || !ctype) continue;
                const std::string cid = id->get<std::string>();
                // The section follows from the number alone: card "2075" lies between 2051 and
                // 2100, so its type must be "speconce".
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
            // Amounts may be 0 here, unlike a task's rewards, which start at 1.
            for (const auto& m : kMaterials)
                need_int(at / "propNum", *props, m, 0, 1000000);
            for (const auto& [k, v] : props->items())
                if (!kMaterials.count(k)) (at / "propNum" / k).fail("unknown material");
        }
    }
}

} // namespace

// Works out the section from the id, then looks for the id inside that section: "2120" must be a
// key of "spec". It stands outside the unnamed namespace because the shared header offers it to
// the other table checks.
void check_card_ref(const At& at, const std::string& id, const StaticTables& tables) {
    const std::string section = card_section(id);
    if (section == "-1") {
        at.fail(dl::str("\"", id, "\" is no card id"));
        return;
    }
    // With neither card table registered there is nothing to look the id up in, so only its form
    // has been checked.
    const Record* cards = card_table(tables);
    if (!cards) return;
    const Record& sec = dl::rec_get(*cards, section);
    if (!sec.is_object() || !sec.contains(id))
        at.fail(dl::str("card \"", id, "\" has no row in section \"", section, "\""));
}

// Goes through every task and reports faults without stopping at the first. A row that is no
// dictionary is skipped, but a badly formed id does not keep the row's own fields from being
// checked.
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
        // Remains 0 when there is no usable scene type list, which later switches off the
        // comparison with the map's length.
        size_t scenes = 0;
        if (const Record* st = need_list(at, row, "sceneType", true)) {
            scenes = st->size();
            for (size_t i = 0; i < st->size(); ++i) {
                const Record& s = (*st)[i];
                // The order matters: the text is read only once it is known to be one, and the
                // single-digit test makes comparing texts agree with comparing numbers. "0" and
                // "5" are refused.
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
        // Fractions are allowed: 0.5 passes, 0 does not.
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
                // Leaves the loop step before the value is read as a text below.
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
            // Spare scene types are allowed, missing ones are not: with an empty "maps" list, two
            // types fail against 3 scenes, while four pass.
            if (scenes && scenes < mapScenes)
                (at / "sceneType")
                    .fail(dl::str(scenes, " scene types for a map of ", mapScenes, " scenes"));
            for (size_t s = 0; s < maps->size(); ++s) {
                At sa = (at / "maps")[s];
                const Record& scene = (*maps)[s];
                // Must come before the look at scene[0], since an empty list has no first room.
                if (!scene.is_array() || scene.empty()) {
                    sa.fail("a scene is a list of rooms and not empty");
                    continue;
                }
                if (dl::rec_str(scene[0], "type", "") != "Ts")
                    sa[0].fail("a scene opens with a \"Ts\" room");
                // Starts at 0, so the opening room is also checked by the rules of its own type.
                for (size_t r = 0; r < scene.size(); ++r)
                    check_map_room(sa[r], scene[r], tables);
            }
        }
    }
}

} // namespace world_tables
