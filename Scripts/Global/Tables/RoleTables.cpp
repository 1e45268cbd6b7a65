/*
 * Checks the rows of eleven data tables and hands the checks out as a list of table name, asset
 * and function. A check usually walks its table through for_rows, which wraps a row in a Row; the
 * Row's readers report faults with their place and give back a value only when there is one to
 * test further. Faults are gathered in the TableCheck rather than ending the walk, so one run can
 * show many. References to other tables go through loaded() and are tested only when that table is
 * present. A last function, apart from the checks, registers the sacred card table under a second
 * name and needs the first one to be there already.
 */
#include "Scripts/Global/Tables/RoleTables.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "Scripts/Global/GameIds.h"
#include "Scripts/Global/StaticTables.h"
#include "Scripts/Global/TableRows.h"
#include "Scripts/Global/Tables/TableReader.h"
#include "Scripts/Method/BattleSacredCardMth.h"
#include "Scripts/Method/RoleSkillMth.h"
#include "engine/core/log.h"

// Forms of the unit, skill, sacred card, camp and prop tables. Each check
// stops start-up on a row that readers could not use: a missing or mistyped
// field, an id outside its range, or a reference to a row that does not exist.

namespace {

using namespace table_read;

// ---- reading the fields of one row ----

// A row of a keyed table and where it lies, read with the shared reader
// (TableReader.h); `field` may be a path inside the row ("upLevel[0].hp").
struct Row {
    // The place of the record, which grows with each nested() call, so a message deep in a row
    // still names the full path.
    At at;
    std::string id;
    // Held by reference: a Row must not outlive the table it was made from.
    const Record& rec;

    At where(std::string_view field) const { return field.empty() ? at : at / field; }
    void fail(std::string_view field, std::string_view text) const { where(field).fail(text); }

    // A record nested in this row, its fields named under `name`.
    Row nested(const Record& inner, std::string_view name) const {
        // The id stays that of the outer table row; only the place and the record change. Fields
        // read through the result are therefore given relative to the inner record.
        return Row{at / name, id, inner};
    }

    static Presence presence(bool required) { return required ? REQUIRED : OPTIONAL; }

    // Gives a pointer to the string inside the record, or null when need_text yields nothing.
    // Callers must test it before use, even for a required field, because a fault is reported but
    // does not stop the check.
    const std::string* text(std::string_view field, bool required = true) const {
        const Record* v = need_text(at, rec, field, false, presence(required));
        return v ? &v->get_ref<const std::string&>() : nullptr;
    }
    // Looks the field up first and tests the range second, so an optional field that is absent
    // gives nullopt without reaching the range test. Both bounds are passed on to the shared
    // reader.
    std::optional<int64_t> whole(std::string_view field, int64_t lo, int64_t hi,
                                 bool required = true) const {
        const Record* v = need(at, rec, field, presence(required));
        if (!v) return std::nullopt;
        return table_read::whole_value(at / field, *v, lo, hi);
    }
    // For a value already in hand, as when looping over a dictionary; `field` then serves only to
    // name the place. This member hides the shared function of the same name, so the call inside
    // needs the table_read:: prefix.
    std::optional<int64_t> whole_value(const Record& v, std::string_view field, int64_t lo,
                                       int64_t hi) const {
        return table_read::whole_value(where(field), v, lo, hi);
    }
    const Record* object(std::string_view field, bool required = true) const {
        return need_dict(at, rec, field, presence(required));
    }
    const Record* list(std::string_view field, bool required = true) const {
        return need_list(at, rec, field, false, presence(required));
    }
    // A text that is one of `allowed`.
    const std::string* choice(std::string_view field, const Names& allowed,
                              bool required = true) const {
        return need_one_of(at, rec, field, allowed, presence(required));
    }
};

// The general upper bound for whole numbers here, and with a minus sign the lower bound where
// negative values are allowed.
constexpr int64_t kMax = 1'000'000'000;
constexpr const auto& kResistances = RESISTANCE_NAMES;
constexpr std::array<std::string_view, 7> kStats = {"hp",     "sp",    "initSp", "av",
                                                    "initAv", "armor", "speed"};
constexpr const auto& kMaterials = MATERIAL_KEYS;
constexpr const auto& kHooks = CARD_HOOK_NAMES;

template <size_t N> bool one_of(std::string_view s, const std::array<std::string_view, N>& set) {
    return is_one_of(s, set);
}

// A table of `tables` when it is registered; references into a table that is
// not loaded (a partial load in a tool or test) are not checked.
const Record* loaded(const StaticTables& tables, std::string_view name) {
    // Gives null for a table that is not loaded. Callers test the pointer before has_key, so a
    // missing table switches the reference check off instead of reporting each reference as
    // broken.
    return tables.has(name) ? &tables.get(name) : nullptr;
}

// False for anything that is not a dictionary. A caller that reports missing keys therefore tests
// is_object itself first when it wants a wrongly shaped table reported once and not once per key.
bool has_key(const Record& table, std::string_view key) {
    return table.is_object() && table.find(key) != table.end();
}

// Runs `each` on every row of a keyed table, after the table itself was
// found to be a dictionary.
template <class F> void for_rows(const Record& table, TableCheck& check, F each) {
    if (!table.is_object()) {
        check.fail("(table)", "", "the table must be a dictionary of rows");
        return;
    }
    for (const auto& [id, rec] : table.items()) {
        // The Row lives for one turn of the loop, so `each` must not keep a reference or pointer
        // to it or to its id.
        Row row{At(check, id), id, rec};
        if (!rec.is_object()) {
            row.fail("", "row must be a dictionary");
            continue;
        }
        each(row);
    }
}

// "#" and six hex digits.
bool is_colour(std::string_view s) {
    // The length is tested first, which makes the read of s[0] valid on any input. "#a01F2c"
    // passes, while the short form "#fff" has 4 characters and fails.
    if (s.size() != 7 || s[0] != '#') return false;
    for (char c : s.substr(1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// "-1" or a number: the form of an id that may be empty.
bool is_id_or_none(std::string_view s) {
    return s == "-1" || (id_number(s) && *id_number(s) >= 0);
}

// A damage range: least and greatest whole number joined by a hyphen.
void check_range(const Row& row, std::string_view field, bool required) {
    const std::string* s = row.text(field, required);
    if (!s) return;
    auto hyphen = s->find('-');
    std::optional<int64_t> lo, hi;
    if (hyphen != std::string::npos) {
        lo = id_number(std::string_view(*s).substr(0, hyphen));
        hi = id_number(std::string_view(*s).substr(hyphen + 1));
    }
    if (!lo || !hi || *lo < 0 || *hi < *lo)
        row.fail(field, dl::str("must be a damage range \"least-greatest\", is \"", *s, "\""));
}

// A target descriptor as the tables write them: the grammar, the side words
// "enemy" and "role", and a slot or distance of 1 to 5.
bool is_table_descriptor(std::string_view text) {
    auto target = RoleSkillMth::parse_target_descriptor(text);
    if (!target) return false;
    if (text == "self") return true;
    int64_t idx = (*target)["idx"].get<int64_t>();
    if (idx < 1 || idx > 5) return false;
    // The last hyphen parts off the index, and the word before it is the side: "enemy-3" leaves
    // "enemy". Without a further hyphen rfind gives npos, npos + 1 wraps to 0, and the whole rest
    // is taken as the side.
    std::string_view rest = text.substr(0, text.rfind('-'));
    std::string_view side = rest.substr(rest.rfind('-') + 1);
    if ((*target)["isSelf"].get<bool>()) {
        // Position 5 is the first character after "self-". In "self-road-2" the next hyphen stands
        // at 9, so 9 - 5 = 4 characters give the kind "road".
        std::string_view kind = text.substr(5, text.find('-', 5) - 5);
        return kind == "road" || kind == "role";
    }
    return side == "enemy" || side == "role";
}

void check_descriptors(const Row& row, std::string_view field) {
    const Record* list = row.list(field);
    if (!list) return;
    if (list->empty()) row.fail(field, "must name at least one target");
    for (const auto& d : *list)
        if (!d.is_string() || !is_table_descriptor(d.get_ref<const std::string&>()))
            row.fail(field, dl::str("not a target descriptor: ", dl::rec_dump(d)));
}

// Serves two kinds of record. With all_required it reads the base values of a unit: each
// resistance must be there and none may be negative. Without it it reads the increments of a level
// step, where resistances may be left out and a value may lower the stat.
void check_resistance_values(const Row& row, const Record& res, std::string_view field,
                             bool all_required) {
    for (auto key : kResistances) {
        auto it = res.find(key);
        if (it == res.end()) {
            if (all_required) row.fail(dl::str(field, ".", key), "required field is missing");
            continue;
        }
        row.whole_value(*it, dl::str(field, ".", key), all_required ? 0 : -kMax, kMax);
    }
    // The loop above goes by the known names and would pass over a misspelt key; this one goes by
    // the keys of the record and reports it.
    for (const auto& [key, v] : res.items())
        if (!one_of(key, kResistances)) row.fail(dl::str(field, ".", key), "unknown resistance");
}

// ---- unit table ----

UnitKind unit_kind(std::string_view id) {
    auto n = id_number(id);
    // The leading :: selects the global function that takes a number, not this one. A text that is
    // no number counts as None, which the callers treat as a faulty id.
    return n ? ::unit_kind(*n) : UnitKind::None;
}

// One entry of `upLevel`: the cost, the new power and the stat increments of
// a rise by one level.
void check_level_step(const Row& row, const Record& step, size_t k, const StaticTables& tables) {
    std::string where = dl::str("upLevel[", k, "]");
    if (!step.is_object()) {
        row.fail(where, "a level step must be a dictionary");
        return;
    }
    Row s = row.nested(step, where);
    // The loop goes over the keys that are present, so no part of a step is required, yet a
    // misspelt name reaches the last branch and is reported. A new kind of field needs its own
    // branch here before a table may use it.
    for (const auto& [key, v] : step.items()) {
        if (key == "needProps") {
            if (const Record* cost = s.object(key)) {
                Row c = s.nested(*cost, key);
                for (const auto& [m, count] : cost->items()) {
                    if (!one_of(m, kMaterials)) c.fail(m, "unknown material");
                    c.whole_value(count, m, 0, kMax);
                }
            }
        } else if (key == "spec") {
            const Record* spec = s.object(key);
            if (!spec) continue;
            // An empty dictionary passes. With both powers present the fault is reported once, and
            // the entries are still checked one by one below.
            if (spec->size() > 1) s.fail(key, "holds at most one of unlockSkill and newScared");
            Row p = s.nested(*spec, key);
            for (const auto& [power, pv] : spec->items()) {
                // The key is accepted as it stands; its value is not examined here.
                if (power == "newScared") continue;
                if (power != "unlockSkill") {
                    p.fail(power, "unknown level-step power");
                    continue;
                }
                const std::string* skill = p.text(power);
                const Record* skills = loaded(tables, "ROLE_SKILL_DATA");
                if (skill && skills && !has_key(*skills, *skill))
                    p.fail(power, dl::str("no skill \"", *skill, "\" in ROLE_SKILL_DATA"));
            }
        } else if (key == "resistance") {
            if (const Record* res = s.object(key)) check_resistance_values(s, *res, key, false);
        } else if (one_of(key, kStats)) {
            // Negative increments are allowed, unlike the base stats in check_unit_stats, which
            // start at 0.
            s.whole_value(v, key, -kMax, kMax);
        } else {
            s.fail(key, "unknown field of a level step");
        }
    }
}

// The part shared by units that fight: all base stats and all resistances are required, `upLevel`
// is a required list, and the colour is optional but must be well formed when given. The index k
// in the messages counts from 0, so the first step is reported as upLevel[0].
void check_unit_stats(const Row& row, const StaticTables& tables) {
    for (auto stat : kStats)
        row.whole(stat, 0, kMax);
    if (const Record* res = row.object("resistance"))
        check_resistance_values(row, *res, "resistance", true);
    if (const Record* steps = row.list("upLevel"))
        for (size_t k = 0; k < steps->size(); ++k)
            check_level_step(row, (*steps)[k], k, tables);
    if (const std::string* colour = row.text("bleedColor", false))
        if (!is_colour(*colour)) row.fail("bleedColor", "must be \"#\" and six hex digits");
}

void check_role_fight_dist(const Record& table, const StaticTables& tables, TableCheck& check) {
    const Record* dialogues = loaded(tables, "DIALOGUE_DATA");
    for_rows(table, check, [&](const Row& row) {
        UnitKind kind = unit_kind(row.id);
        // The kind derived from the id decides which fields a row needs, so a row under the wrong
        // id is measured against the wrong set.
        switch (kind) {
        case UnitKind::None:
            row.fail("", "id is not a unit id (101-108 roles, 501 guest, 901-902 camp, "
                         "8001-8900 enemies, 8901-8999 bosses, 9001 and above static objects)");
            return;
        // Camp rows carry no stats, so check_unit_stats is not run on them.
        case UnitKind::Camp:
            row.text("nickname");
            row.text("desc");
            return;
        case UnitKind::Role:
        case UnitKind::Guest: {
            row.text("nickname");
            row.text("professionname");
            row.text("desc");
            const std::string* invite = row.text("inviteDialogueId");
            // The form is tested before the reference, joined by else, so a malformed id yields
            // one message and not a second one about a missing dialogue. "-1" stands for no
            // dialogue and is never looked up.
            if (invite && !is_id_or_none(*invite))
                row.fail("inviteDialogueId", "must be \"-1\" or a dialogue id");
            else if (invite && *invite != "-1" && dialogues && !has_key(*dialogues, *invite))
                row.fail("inviteDialogueId",
                         dl::str("no dialogue \"", *invite, "\" in DIALOGUE_DATA"));
            check_unit_stats(row, tables);
            return;
        }
        // The remaining kinds, such as enemies and bosses, share one form: the fighting stats plus
        // three whole numbers, of which volume may only be 1 or 2.
        default:
            row.text("nickname");
            row.text("desc");
            check_unit_stats(row, tables);
            row.whole("dew", 0, kMax);
            row.whole("volume", 1, 2);
            row.whole("handbookMax", 0, kMax);
            return;
        }
    });
}

// ---- skill table ----

void check_level_record(const Row& row, const std::string& kind) {
    row.choice("type", {"normal", "click", "select", "passive"});
    // The kind of skill decides what may be left out. A "move" needs no hit fields (hp, sp, addSp,
    // addAv, num) but must state cutSp and cutAv; an "attack" needs the hit fields but may omit
    // the two costs; any other kind needs both groups. An optional field that is present is still
    // held to its range.
    bool hits = kind != "move";
    check_range(row, "hp", hits);
    check_range(row, "sp", hits);
    row.whole("addSp", 0, kMax, hits);
    row.whole("addAv", 0, kMax, hits);
    row.whole("num", 1, kMax, hits);
    bool costs = kind != "attack";
    row.whole("cutSp", 0, kMax, costs);
    row.whole("cutAv", 0, kMax, costs);
    check_descriptors(row, "list");
}

void check_role_skills(const Record& table, const StaticTables& tables, TableCheck& check) {
    const Record* units = loaded(tables, "ROLE_FIGHT_DIST_DATA");
    RoleSkillMth skills;
    for_rows(table, check, [&](const Row& row) {
        std::string_view id = row.id;
        auto hyphen = id.find('-');
        std::string_view owner = id.substr(0, hyphen);
        // hyphen + 3 is the hyphen itself plus two characters: in "101-02" the hyphen stands at 3
        // and the size is 6. The npos test must come first, as the arithmetic after it has no
        // meaning without a hyphen.
        if (hyphen == std::string_view::npos || id.size() != hyphen + 3 || !id_number(owner) ||
            !id_number(id.substr(hyphen + 1))) {
            row.fail("", "id must be a unit id, a hyphen and two digits");
            return;
        }
        std::string kind = skills.get_skill_type(id);
        if (kind.empty()) row.fail("", "the number after the hyphen gives no skill kind");
        if (units && !has_key(*units, owner))
            row.fail("", dl::str("owner \"", owner, "\" has no row in ROLE_FIGHT_DIST_DATA"));
        row.text("title");
        row.text("desc");
        // Level 1 is the one level a skill must have. Without it the remaining levels are not
        // looked at.
        if (!row.object("1")) return;
        for (const auto& [level, rec] : row.rec.items()) {
            // Levels share the dictionary with the two texts, so any key other than these two is
            // read as a level number and a stray field is reported as such.
            if (level == "title" || level == "desc") continue;
            auto n = id_number(level);
            if (!n || *n < 1) {
                row.fail(level, "unknown field: levels are keyed by their number as text");
                continue;
            }
            if (!rec.is_object()) {
                row.fail(level, "a level record must be a dictionary");
                continue;
            }
            // When the kind is unknown, which was reported above, "skill" stands in for it. That
            // is neither "move" nor "attack", so the level is held to the full set of fields.
            check_level_record(row.nested(rec, level), kind.empty() ? "skill" : kind);
        }
    });
}

// ---- sacred card table ----

void check_sacred_cards(const Record& table, const StaticTables& tables, TableCheck& check) {
    if (!table.is_object()) {
        check.fail("(table)", "", "the table must be a dictionary of four sections");
        return;
    }
    constexpr std::array<std::string_view, 4> sections = {"once", "speconce", "spec", "sacred"};
    // A missing section is reported, and the sections that are there are still checked.
    for (auto s : sections)
        if (!has_key(table, s)) check.fail(s, "", "section is missing");
    const Record* units = loaded(tables, "ROLE_FIGHT_DIST_DATA");
    const Record* skills = loaded(tables, "ROLE_SKILL_DATA");
    const Record* rarities = loaded(tables, "SACRED_CARD_RARITY_DATA");
    BattleSacredCardMth cards;
    for (const auto& [section, rows] : table.items()) {
        if (!one_of(section, sections)) {
            check.fail(section, "", "unknown section (once, speconce, spec, sacred)");
            continue;
        }
        if (!rows.is_object()) {
            check.fail(section, "", "section must be a dictionary of cards");
            continue;
        }
        for (const auto& [id, rec] : rows.items()) {
            // The section becomes part of the row's name in messages, since this table has one
            // level more than the others and cannot use for_rows.
            const std::string rowId = dl::str(section, "/", id);
            Row row{At(check, rowId), rowId, rec};
            if (!rec.is_object()) {
                row.fail("", "row must be a dictionary");
                continue;
            }
            // The section must agree with the one that get_sacred_card_type derives from the id,
            // so moving a card to another section also means giving it an id of that section.
            if (!id_number(id) || cards.get_sacred_card_type(id) != section)
                row.fail("", dl::str("id does not lie in the range of section \"", section, "\""));
            row.text("name");
            row.text("desc");
            row.text("story");
            if (const std::string* rarity =
                    row.choice("rarity", {"legendary", "epic", "rare", "common"}))
                if (rarities && !has_key(*rarities, *rarity))
                    row.fail("rarity",
                             dl::str("no rarity \"", *rarity, "\" in SACRED_CARD_RARITY_DATA"));
            row.whole("dew", 0, kMax);
            if (const Record* hooks = row.list("hook"))
                for (const auto& h : *hooks)
                    if (!h.is_string() || !one_of(h.get_ref<const std::string&>(), kHooks))
                        row.fail("hook", dl::str("unknown hook ", dl::rec_dump(h)));
            const std::string* scType = row.choice("scType", {"normal", "role"});
            // Without a valid scType there is no telling whether scParam belongs here, so the card
            // is left at that.
            if (!scType) continue;
            if (*scType == "normal") {
                if (rec.contains("scParam"))
                    row.fail("scParam", "only cards of scType \"role\" have it");
                continue;
            }
            const Record* param = row.object("scParam");
            if (!param) continue;
            Row p = row.nested(*param, "scParam");
            const std::string* prof = p.text("professionId");
            p.whole("unlockLevel", 1, kMax);
            const std::string* skill = p.text("skillId");
            // The kind is tested before the unit table, so an id that is no role gives one
            // message. A guest or an enemy fails here even if it has a row.
            if (prof && unit_kind(*prof) != UnitKind::Role)
                p.fail("professionId", "must be a profession id (101-108)");
            else if (prof && units && !has_key(*units, *prof))
                p.fail("professionId", dl::str("no unit \"", *prof, "\" in ROLE_FIGHT_DIST_DATA"));
            // "normal" names no particular skill and skips both tests. Otherwise the part before
            // the hyphen must equal the profession: "103-05" belongs to "103". Only a skill that
            // passes this is looked up in the skill table; when the profession itself is missing,
            // just the lookup remains.
            if (skill && *skill != "normal") {
                std::string_view sk = *skill;
                if (prof && sk.substr(0, sk.find('-')) != *prof)
                    p.fail("skillId",
                           dl::str("skill \"", sk, "\" is not of profession \"", *prof, "\""));
                else if (skills && !has_key(*skills, sk))
                    p.fail("skillId", dl::str("no skill \"", sk, "\" in ROLE_SKILL_DATA"));
            }
        }
    }
}

void check_sacred_card_rarity(const Record& table, const StaticTables&, TableCheck& check) {
    // Together with the test inside for_rows this makes the table's keys match RARITY_LIST
    // exactly: none missing, none extra.
    for (auto r : BattleSacredCardMth::RARITY_LIST)
        if (!has_key(table, r)) check.fail(r, "", "rarity is missing");
    for_rows(table, check, [&](const Row& row) {
        if (!one_of(row.id, BattleSacredCardMth::RARITY_LIST)) {
            row.fail("", "unknown rarity");
            return;
        }
        const Record* cost = row.object("rarityProp");
        if (!cost) return;
        // Only the materials that are named get checked, so a cost may leave some out. The upLevel
        // cost of a camp building, by contrast, must name them all.
        for (const auto& [m, count] : cost->items()) {
            if (!one_of(m, kMaterials)) row.fail(dl::str("rarityProp.", m), "unknown material");
            row.whole_value(count, dl::str("rarityProp.", m), 0, kMax);
        }
    });
}

// ---- battle props and the shop template ----

void check_battle_props(const Record& table, const StaticTables&, TableCheck& check) {
    if (table.is_object() && !has_key(table, "smallHealBottle"))
        check.fail("smallHealBottle", "", "row is missing (the run's shop always sells it first)");
    for_rows(table, check, [&](const Row& row) {
        row.text("title");
        row.text("desc");
        if (const Record* pay = row.object("pay")) {
            Row p = row.nested(*pay, "pay");
            if (const std::string* m = p.text("type"); m && !one_of(*m, kMaterials))
                p.fail("type", dl::str("unknown material \"", *m, "\""));
            p.whole("num", 0, kMax);
        }
        // Here dew is a number written as text, while units and sacred cards hold it as a whole
        // number; the two forms are not interchangeable.
        if (const std::string* dew = row.text("dew")) {
            auto n = id_number(*dew);
            if (!n || *n < 0) row.fail("dew", "must be a whole number written as text");
        }
        check_descriptors(row, "list");
    });
}

void check_shop_template(const Record& table, const StaticTables& tables, TableCheck& check) {
    if (!table.is_array()) {
        check.fail("(table)", "", "the template must be a list of shop slots");
        return;
    }
    // A wrong count does not end the check; the slots that exist are still read.
    if (table.size() != 12)
        check.fail("(table)", "", dl::str("the template must hold 12 slots, holds ", table.size()));
    const Record* props = loaded(tables, "BATTLE_PROP_DATA");
    for (size_t i = 0; i < table.size(); ++i) {
        // Slots are named from 1 in messages, so the entry at index 0 is reported as slot 1.
        const std::string rowId = std::to_string(i + 1);
        Row row{At(check, rowId), rowId, table[i]};
        if (!table[i].is_object()) {
            row.fail("", "slot must be a dictionary");
            continue;
        }
        const std::string* id = row.text("battlePropId");
        // "-1" names no prop and is not looked up.
        if (id && *id != "-1" && props && !has_key(*props, *id))
            row.fail("battlePropId", dl::str("no battle prop \"", *id, "\" in BATTLE_PROP_DATA"));
    }
}

// ---- scene types, camp buildings, ground props, notices, revival ----

void check_game_scene_info(const Record& table, const StaticTables&, TableCheck& check) {
    for (auto key : {"-1", "1"})
        if (table.is_object() && !has_key(table, key))
            check.fail(key, "", "scene type is missing (the camp and the default scene read it)");
    for_rows(table, check, [&](const Row& row) {
        auto n = id_number(row.id);
        // The one negative type is -1; 0 and -2 are refused.
        if (!n || (*n != -1 && *n < 1)) row.fail("", "a scene type is \"-1\" or a number from 1");
        row.text("title");
        row.text("desc");
    });
}

// The two passes over the ids, one for missing buildings and one for unknown rows, hold the table
// to exactly the listed six. Adding a building means adding it to the array first.
void check_home_bottom_dist(const Record& table, const StaticTables& tables, TableCheck& check) {
    constexpr std::array<std::string_view, 6> buildings = {"4001", "4003", "4004",
                                                           "4005", "4006", "4007"};
    if (table.is_object())
        for (auto b : buildings)
            if (!has_key(table, b)) check.fail(b, "", "building is missing");
    const Record* ground = loaded(tables, "HOME_GROUND_DIST_DATA");
    for_rows(table, check, [&](const Row& row) {
        if (!one_of(row.id, buildings)) row.fail("", "not a camp building id (4001, 4003-4007)");
        row.text("name");
        row.text("desc");
        if (const Record* cost = row.object("upLevel")) {
            Row c = row.nested(*cost, "upLevel");
            // Each material must be written out, with 0 where the building costs none of it. The
            // loop after this one catches names outside the list.
            for (auto m : kMaterials)
                c.whole(m, 0, kMax);
            for (const auto& [m, v] : cost->items())
                if (!one_of(m, kMaterials)) c.fail(m, "unknown material");
        }
        // "-1" means that no ground prop is named; any other text must be a key of the ground
        // table when that table is loaded.
        const std::string* add = row.text("repairSuccessAddPropId");
        if (add && *add != "-1" && ground && !has_key(*ground, *add))
            row.fail("repairSuccessAddPropId",
                     dl::str("no ground prop \"", *add, "\" in HOME_GROUND_DIST_DATA"));
        row.choice("defaultState", {"normal", "lock"});
        row.text("tutorialKey");
    });
}

void check_home_ground_dist(const Record& table, const StaticTables&, TableCheck& check) {
    for_rows(table, check, [&](const Row& row) {
        if (!id_number(row.id)) row.fail("", "a ground prop id is a number as text");
        row.text("name");
        // Positions may be negative, so the range runs to the same limit on both sides of 0.
        row.whole("posX", -kMax, kMax);
    });
}

bool is_date_key(std::string_view s) {
    // year, month and day joined by dots: "2024.05.26"
    if (s.size() != 10 || s[4] != '.' || s[7] != '.') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

void check_notices(const Record& table, const StaticTables&, TableCheck& check) {
    if (table.is_object() && table.empty())
        check.fail("(table)", "", "holds no notice (the main menu checks the first)");
    for_rows(table, check, [&](const Row& row) {
        if (!is_date_key(row.id)) row.fail("", "a notice key is a date \"YYYY.MM.DD\"");
        row.text("title");
        const Record* items = row.list("contentArr");
        if (!items) return;
        for (size_t i = 0; i < items->size(); ++i) {
            const Record& item = (*items)[i];
            std::string f = dl::str("contentArr[", i, "]");
            if (!item.is_object()) {
                row.fail(f, "a content item must be a dictionary");
                continue;
            }
            Row it = row.nested(item, f);
            const std::string* type = it.text("type");
            // Only items of type "text" need `info`; other types pass without it. It is read as
            // optional so that an absent key gives just the message below, not the reader's own as
            // well.
            if (type && *type == "text" && !it.text("info", false))
                it.fail("info", "a text item needs its text key");
        }
    });
}

void check_revive_props(const Record& table, const StaticTables&, TableCheck& check) {
    // Levels 1 to 5 must exist, but the table may hold more: the row check accepts any number from
    // 1.
    for (auto level : {"1", "2", "3", "4", "5"})
        if (table.is_object() && !has_key(table, level))
            check.fail(level, "", "role level is missing");
    for_rows(table, check, [&](const Row& row) {
        auto n = id_number(row.id);
        if (!n || *n < 1) row.fail("", "a role level is a number from 1 as text");
        row.whole("coin", 0, kMax);
        row.whole("restTime", 0, kMax);
    });
}

} // namespace

// Ties each table name to its asset and its check. The checks above look up other tables by these
// same names, and a lookup that finds nothing skips its test without a fault, so a rename has to
// be made in both places.
std::vector<TableSpec> table_specs_roles_skills_cards_camp() {
    return {
        {"ROLE_FIGHT_DIST_DATA", "Data/role_fight_dist", check_role_fight_dist},
        {"ROLE_SKILL_DATA", "Data/role_skills", check_role_skills},
        {"SACRED_CARD", "Data/sacred_card", check_sacred_cards},
        {"SACRED_CARD_RARITY_DATA", "Data/sacred_card_rarity", check_sacred_card_rarity},
        {"BATTLE_PROP_DATA", "Data/battle_prop", check_battle_props},
        {"BATTLE_PROP_SHOP_TPL_DATA", "Data/battle_prop_shop_tpl", check_shop_template},
        {"GAME_SCENE_INFO_DATA", "Data/game_scene_info", check_game_scene_info},
        {"HOME_BOTTOM_DIST_DATA", "Data/home_bottom_dist", check_home_bottom_dist},
        {"HOME_GROUND_DIST_DATA", "Data/home_ground_dist", check_home_ground_dist},
        {"NOTICE_INFO_DATA", "Data/notice", check_notices},
        {"REVIVE_PROP_DATA", "Data/revive_prop", check_revive_props},
    };
}

// Has to run after SACRED_CARD is registered; if it is not, an error is logged and
// SACRED_CARD_DATA is left as it was. A repeated call sets SACRED_CARD_DATA again from
// SACRED_CARD. The checks in this file do not read the second name.
void make_sacred_card_working_copy(StaticTables& tables) {
    if (!tables.has("SACRED_CARD")) {
        dl::log::error("[DataManager] make_sacred_card_working_copy 未找到表 SACRED_CARD");
        return;
    }
    tables.set("SACRED_CARD_DATA", tables.get("SACRED_CARD"));
}
