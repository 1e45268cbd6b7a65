// The forms of the room event tables (ROOM_EVENT_DATA, ROOM_EVENT_SPEC_DATA).

#include "Scripts/Global/Tables/WorldTablesShared.h"

#include "engine/core/log.h"
#include <map>

using namespace table_read;

namespace world_tables {

namespace {

// Commands an option may hold, and whether each takes a parameter.
const std::map<std::string, bool, std::less<>> kEventCommands = {
    {"close", false},     {"goNext", true}, {"rdmNext", true},  {"toRoleCard", true},
    {"getRewards", true}, {"addHp", true},  {"damageHp", true}, {"toFight", true},
    {"addMapItem", true}, {"custom", false}};

// A page named with weight 0 takes no share of the 100, so its absence is only a warning; other
// references to an absent page are faults.
void check_page_ref(const At& at, const Record& pages, const std::string& page, bool warnOnly) {
    if (pages.contains(page)) return;
    if (warnOnly)
        at.warn_absent(dl::str("page \"", page, "\" of weight 0 does not exist"));
    else
        at.fail(dl::str("page \"", page, "\" does not exist"));
}

// Shared by "addHp" and "damageHp". Each entry of `realPos` is tested for being an integer before
// its value is read, so a text there is a fault and not a failed conversion.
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

// Checks the parameter of one command, picked by name. `pages` is the page dictionary of the same
// event, so "goNext" and "rdmNext" can lead only to pages of their own event.
void check_event_param(const At& at, const std::string& cmd, const Record& p, const Record& pages,
                       const StaticTables& tables) {
    if (cmd == "goNext") {
        if (!p.is_string()) return at.fail("must be a page id");
        check_page_ref(at, pages, p.get<std::string>(), false);
    } else if (cmd == "rdmNext") {
        if (!p.is_object() || p.empty()) return at.fail("must map pages to weights");
        // The weights are percentages: {"2": 70, "3": 30} passes, {"2": 70, "3": 20} fails with a
        // sum of 90, and {"2": 100, "3": 0} passes even if page "3" is absent, with a warning.
        int64_t sum = 0;
        for (const auto& [page, w] : p.items()) {
            if (!w.is_number_integer() || w.get<int64_t>() < 0) {
                (at / page).fail("a weight is a whole number of 0 or more");
                // A bad weight adds nothing to the sum, so the fault about the sum may follow from
                // this one and vanish with it.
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
        // Stays empty for a type other than the two below, which is how an unsuitable room type is
        // recognised. Otherwise it names the table in which `specId` is looked up, so the same id
        // can be valid for "Mas" and absent for "TsMas".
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

// Checks one button of a page in two passes: the first walks the command chain and gathers the
// commands that take a parameter, the second compares that set with the keys of `param` in both
// directions.
void check_event_option(const At& at, const Record& opt, const Record& pages,
                        const StaticTables& tables) {
    if (!opt.is_object()) return at.fail("must be a dictionary");
    need_one_of(at, opt, "color", kEventColors);
    need_text(at, opt, "title");
    if (const Record* dis = need_dict(at, opt, "disabled")) {
        At da = at / "disabled";
        bool on = false;
        // The conditions are read only when `on` is true; a switched-off `disabled` may leave them
        // out.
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
    // `param` is fetched without asking for a kind, because its proper form, text or dictionary,
    // is known only after the commands have been read. Both values are needed for the rest, so the
    // check stops if either is absent.
    const Record* cmds = need_list(at, opt, "cmd", true);
    const Record* param = need(at, opt, "param");
    if (!cmds || !param) return;
    // A set, because parameters are keyed by command name. With "addHp" listed twice there is room
    // for just one "addHp" parameter, so the second insertion fails and is reported.
    Names needParam;
    bool ended = false;
    for (size_t i = 0; i < cmds->size(); ++i) {
        At ca = (at / "cmd")[i];
        const Record& c = (*cmds)[i];
        // A command that is no text is treated like an unknown name, which keeps the string read
        // from being tried on another kind of value.
        auto it = c.is_string() ? kEventCommands.find(c.get<std::string>()) : kEventCommands.end();
        if (it == kEventCommands.end()) {
            ca.fail(dl::str("unknown command ", c.dump()));
            continue;
        }
        // Tested before `ended` is set for the current command, so the ending command itself is
        // not reported: in ["close", "addHp"] the fault falls on "addHp".
        if (ended) ca.fail("follows a command that ends the chain");
        const std::string& name = it->first;
        if (name == "close" || name == "goNext" || name == "rdmNext") ended = true;
        if (it->second && !needParam.insert(name).second)
            ca.fail(dl::str("\"", name, "\" twice in one option shares one parameter"));
    }
    // "toFight" may stand last although it does not set `ended`: it is accepted as the end of a
    // chain, but commands after it are not reported by the loop above.
    const std::string last = text_of(cmds->back());
    if (last != "close" && last != "goNext" && last != "rdmNext" && last != "toFight")
        (at / "cmd").fail("a chain ends in close, goNext, rdmNext or toFight");

    At pa = at / "param";
    if (needParam.empty()) {
        // Two spellings of "no parameter" are accepted, the text "-1" and an empty dictionary.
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
    // The other direction of the comparison: a parameter left behind by a command that is no
    // longer in the chain is a fault too.
    for (const auto& [k, v] : param->items())
        if (!needParam.count(k)) (pa / k).fail("no command of the option takes it");
}

} // namespace

// Checks each event on its own and then the table as a whole, since the number of events per scene
// type shows only after the last row.
void check_events(const Record& table, const StaticTables& tables, TableCheck& check) {
    if (!table_is_dict(table, check)) return;
    // Counts events per scene type. An event listed for "1" and "3" counts in both. Reading a type
    // that was never counted gives 0, so a type without events is reported at the end as well.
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
        // The event has already been counted for its scene types by now, so faulty pages do not
        // also cause a shortage fault at the end.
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
            // The surplus buttons are still checked below; the limit adds a fault but does not cut
            // the list.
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
                // `cmds` belongs to the first button. Without one it falls back to the page's
                // `opr` value, which is then no filled list, so the fault is raised. The first
                // command must be "toRoleCard"; having it later in the chain is not enough.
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

// Checks just that the table is a dictionary; its rows are not looked at, and the other tables are
// not consulted.
void check_special_events(const Record& table, const StaticTables&, TableCheck& check) {
    table_is_dict(table, check);
}

} // namespace world_tables
