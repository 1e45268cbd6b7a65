#pragma once
// Registers the behaviour class of every profession that has one (101, 102,
// 103 and the opening fight's hero 501); the others play with the role
// template. Run once with the unit kinds (register_battle_units).

void register_role_behaviours();
