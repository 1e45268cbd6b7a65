// The form of the buff table (BATTLE_INFO_BUFF_DATA).

#include "Scripts/Global/Tables/WorldTablesShared.h"
#include "engine/core/log.h"

using namespace table_read;

namespace world_tables {

// Faults are collected row by row: a row that is no dictionary is reported and passed over, and
// the remaining rows are still checked.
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
        // A missing type reads as "", which skips the comparison with the fixed kinds below, so
        // that row does not get a second fault for the same cause.
        const std::string type = dl::rec_str(row, "type", "");
        // The battle's rules fix each key's kind.
        for (size_t i = 0; i < BUFF_NAMES.size(); ++i)
            if (BUFF_NAMES[i] == key && !type.empty() && type != BUFF_NAME_KINDS[i])
                (at / "type").fail(dl::str("must be \"", BUFF_NAME_KINDS[i], "\""));
        // The type decides the empty form of `time` and `num`: "phyArr" and "numArr" rows hold []
        // in both, rows of another type hold the number 0. A 0 in a "numArr" row is therefore a
        // fault.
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

} // namespace world_tables
