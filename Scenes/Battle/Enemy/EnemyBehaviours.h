#pragma once
// Registers the behaviour class of every enemy kind that has one, one line
// per family; run with the registration of the unit kinds.

void register_enemy_behaviours();
