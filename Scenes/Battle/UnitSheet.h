#pragma once
// The picture of a battle unit: one sheet per unit id, at
// "Assets/Images/Role/<id>/<id>" (roles) or
// "Assets/Images/Battle/Enemy/<id>/<id>" (the enemy side), a grid of
// UNIT_SHEET_COLUMNS frames by one row per animation (`UnitSheetRow`), all
// cells the same size, the figure's feet on each cell's bottom row and the
// figure facing its side (roles right, enemies left). The build's generator
// draws them (tools/assetgen); an artist's sheet of the same path and
// layout replaces one.
//
// A picture that is not such a sheet (the placeholder of a missing file, or
// a file whose size does not split into the grid) is shown whole, and the
// clips then leave the frame alone.

#include <string>

namespace dl {
class Sprite;
}
struct UnitClipSpec;

inline constexpr int UNIT_SHEET_COLUMNS = 4;
enum class UnitSheetRow { Idle, Walk, Attack, Skill, Hurt, Death };
inline constexpr int UNIT_SHEET_ROWS = 6;

std::string unit_sheet_path(const std::string& id, bool isEnemy);
// Puts the unit's sheet on the sprite and stands the figure on the sprite's
// origin. True when the picture is a sheet (its grid is then on).
bool apply_unit_sheet(dl::Sprite& sprite, const std::string& id, bool isEnemy);
// True when the sprite shows a whole sheet grid.
bool has_unit_sheet(const dl::Sprite& sprite);
// The row a clip shows: "Idle", "Sleep" and "Minion" the idle row, "Walk" and
// "Miss" the walk row, "Injured" the hurt row, "Died" the death row,
// "BeforeSkill" and every clip ending in skill_end the skill row, every
// clip ending in attack_end the attack row.
UnitSheetRow unit_sheet_row(const UnitClipSpec& clip);
