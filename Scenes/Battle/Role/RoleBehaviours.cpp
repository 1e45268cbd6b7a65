/*
 * Calls the register function of each profession that has its own behaviour; a further profession
 * needs its include and call here.
 */
#include "Scenes/Battle/Role/RoleBehaviours.h"

#include "Scenes/Battle/Role/101/Role101.h"
#include "Scenes/Battle/Role/102/Role102.h"
#include "Scenes/Battle/Role/103/Role103.h"
#include "Scenes/Battle/Role/501/Role501.h"

void register_role_behaviours() {
    register_role_101_behaviour();
    register_role_102_behaviour();
    register_role_103_behaviour();
    register_role_501_behaviour();
}
