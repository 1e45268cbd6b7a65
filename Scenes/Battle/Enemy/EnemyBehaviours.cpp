/*
 * Gathers the registration functions of the enemy families behind one call, so that callers need
 * to know a single name.
 */
#include "Scenes/Battle/Enemy/EnemyBehaviours.h"

#include "Scenes/Battle/Enemy/Boss/Boss8941.h"
#include "Scenes/Battle/Enemy/Boss/BossBehaviours.h"
#include "Scenes/Battle/Enemy/Boss/StoryBoss8991.h"
#include "Scenes/Battle/Enemy/Goblin/GoblinBehaviours.h"
#include "Scenes/Battle/Enemy/Murloc/MurlocBehaviours.h"
#include "Scenes/Battle/Enemy/Pig/PigBehaviours.h"
#include "Scenes/Battle/Enemy/Shadow/ShadowBehaviours.h"
#include "Scenes/Battle/Enemy/Slime/SlimeBehaviours.h"
#include "Scenes/Battle/Enemy/Special/SpecialBehaviours.h"

// A new family needs its header above and its call in this list; without the call its unit ids get
// no behaviour from here.
void register_enemy_behaviours() {
    register_slime_behaviours();
    register_goblin_behaviours();
    register_story_boss_8991();
    register_boss_8941_and_static_objects();
    register_murloc_behaviours();
    register_pig_behaviours();
    register_shadow_behaviours();
    register_boss_behaviours();
    register_special_room_behaviours();
}
