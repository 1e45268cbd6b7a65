#pragma once
// Registers every fight effect and small effect of the battle under its
// path (FightEffectContainer.h, RoleFXContainer.h); one line per family.

#include "engine/io/scene_registry.h"

void register_battle_effects(dl::SceneRegistry& registry);
