// The form of the tutorial table (TUTORIAL_INFO_DATA).

#include "Scripts/Global/Tables/WorldTablesShared.h"
#include "engine/core/log.h"

using namespace table_read;

namespace world_tables {

// Compares the table's keys with kTutorialKeys first, then checks the rows one by one. The second
// parameter has no name because a tutorial refers to no other table; it is there to fit the common
// form of a check.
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
        // Any type other than "dialog", even an invalid one, is handled by the black panel rules
        // from here on.
        const bool dialog = dl::rec_str(row, "type", "") == "dialog";
        if (dialog)
            need_int(at, row, "tutirialPageType", 0, 1);
        else if (row.contains("tutirialPageType"))
            (at / "tutirialPageType").fail("only a \"dialog\" tutorial is listed on a tab");
        const Record* pages = need_list(at, row, "content", true);
        // Without pages only this tutorial is finished; the loop goes on with the next.
        if (!pages) continue;
        for (size_t i = 0; i < pages->size(); ++i) {
            At pa = (at / "content")[i];
            const Record& p = (*pages)[i];
            // A black panel shows only texts; a dialog page has a heading and a picture.
            need_text(pa, p, "title", dialog);
            need_text(pa, p, "img", dialog);
            need_text(pa, p, "desc");
            // Refuses a heading or picture that has text in it; an empty one passes.
            if (!dialog)
                for (std::string_view f : {"title", "img"})
                    if (!dl::rec_str(p, f, "").empty()) (pa / f).fail("is empty on a black panel");
        }
    }
}

} // namespace world_tables
