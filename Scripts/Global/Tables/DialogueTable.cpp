// The form of the dialogue table (DIALOGUE_DATA).

#include "Scripts/Global/Tables/WorldTablesShared.h"
#include "engine/core/log.h"

using namespace table_read;

namespace world_tables {

namespace {

// Declared ahead because the two functions call each other: a line with choices holds whole
// conversations, which are checked by the same rules at whatever depth they stand.
void check_lines(const At& at, const Record& lines, const StaticTables& tables);

// Checks one spoken line. The speaker, text and direction are checked independently, so several
// faults of a line show at once; the command comes last because it decides whether and in what
// form `param` must be present.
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
    // An unknown command ends the check here, since nothing tells which form its parameter should
    // have.
    if (!kDialogueCommands.count(cmd))
        return (at / "cmd").fail(dl::str("unknown command \"", cmd, "\""));
    const bool takesParam = cmd == "choose" || cmd == "inviteSuccess" || cmd == "customFunc";
    if (!takesParam) {
        // Even an empty `param` is a fault here: the key itself must be absent for commands other
        // than the three above.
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
        // Both names must match the same entry of the list. A listed `sceneLink` paired with a
        // `funcName` that is listed only for another link is refused. The references read below
        // need both values to be texts, hence the test of both pointers.
        if (link && func &&
            std::none_of(kDialogueCustomCalls.begin(), kDialogueCustomCalls.end(),
                         [&](const CustomCall& c) {
                             return c.sceneLink == link->get_ref<const std::string&>() &&
                                    c.funcName == func->get_ref<const std::string&>();
                         }))
            pa.fail(dl::str("\"", func->get<std::string>(), "\" on \"", link->get<std::string>(),
                            "\" is not an operation a dialogue may call"));
    } else if (const Record* choices = need_list(pa, *param, "choose", true)) {
        // Only "choose" is left at this point, as the other two commands with a parameter have
        // their own branches. A choice that is no dictionary is passed over, and its neighbours
        // are still checked.
        for (size_t k = 0; k < choices->size(); ++k) {
            At ka = (pa / "choose")[k];
            const Record& c = (*choices)[k];
            if (!c.is_object()) {
                ka.fail("must be a dictionary");
                continue;
            }
            need_text(ka, c, "title");
            // Stays false unless `needProps.on` is read as true. It decides further down whether
            // the choice must have a `failDialogue` or must not have one.
            bool paid = false;
            if (const Record* np = need_dict(ka, c, "needProps")) {
                if (need_bool(ka / "needProps", *np, "on", &paid) && paid) {
                    if (const Record* props = need_dict(ka / "needProps", *np, "props")) {
                        if (props->empty()) (ka / "needProps" / "props").fail("names no cost");
                        for (const auto& [m, n] : props->items()) {
                            if (!kMaterials.count(m))
                                (ka / "needProps" / "props" / m).fail("unknown material");
                            // The kind is tested before the value is read as an integer: 2.5 fails
                            // the first half, 0 and -3 the second.
                            if (!n.is_number_integer() || n.get<int64_t>() <= 0)
                                (ka / "needProps" / "props" / m)
                                    .fail("an amount is a whole number above 0");
                        }
                    }
                }
            }
            if (const Record* ok = need_list(ka, c, "successDialogue", true))
                check_lines(ka / "successDialogue", *ok, tables);
            // A choice with a cost needs a conversation for the case of failure, even when its
            // `props` were found faulty above; `paid` depends on `on` alone.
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

} // namespace

// Each entry is one conversation under its id. A badly formed id is reported without leaving the
// entry, so its lines are checked as well, while an entry that is no filled list has no lines to
// check.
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

} // namespace world_tables
