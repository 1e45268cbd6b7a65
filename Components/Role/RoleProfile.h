#pragma once
// A camp role's profile as the role panel and the run preparation show it:
// the name line "[profession] nickname", the profession's description, the
// medals of the role's pid and the stats of its profession at its level.
// Without a role the two texts are emptied; the medals and stats keep what
// they showed.

#include "engine/core/record.h"

namespace dl {
class Label;
}
class RoleMedal;
class RoleResistanceLabels;

void show_role_profile(const dl::Record* role, dl::Label& name, dl::Label& desc, RoleMedal& medal,
                       RoleResistanceLabels& attrs);
