/*
 * Fills the profile widgets of one role from its record and its profession's row in the unit
 * table.
 */
#include "Components/Role/RoleProfile.h"

#include <string>

#include "Components/Role/RoleMedal.h"
#include "Components/Role/RoleResistanceLabels.h"
#include "Scripts/Global/Services.h"
#include "engine/text/translation.h"
#include "engine/ui/controls.h"

void show_role_profile(const dl::Record* role, dl::Label& name, dl::Label& desc, RoleMedal& medal,
                       RoleResistanceLabels& attrs) {
    if (!role) {
        name.set_text("");
        desc.set_text("");
        return;
    }
    const std::string prof = dl::rec_str(*role, "professionId", "101");
    const dl::Record& row = dl::rec_get(table("ROLE_FIGHT_DIST_DATA"), prof);
    // The parts are translated before they are joined, since the joined line is no translation key
    // itself.
    name.set_text("[" + dl::tr(dl::rec_str(row, "professionname", "")) + "] " +
                  dl::tr(dl::rec_str(row, "nickname", "")));
    desc.set_text(dl::rec_str(row, "desc", ""));
    // The result is ignored: if no role has this pid, the medals stay as they were.
    medal.init_medal_list(dl::rec_int(*role, "pid", -1));
    attrs.parser_role_attr(prof, dl::rec_str(*role, "level", "1"));
}
