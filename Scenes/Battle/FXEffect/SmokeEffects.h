#pragma once
// The dust puffs of the battle's small effects, "Small_Smoke" and
// "Big_Smoke": generated pictures (grey puffs that grow and fade), a few
// variants each, drawn facing right.

#include "engine/io/scene_registry.h"

void register_smoke_effects(dl::SceneRegistry& registry);
