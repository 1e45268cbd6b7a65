#pragma once
// The figures of the lane: one look per unit id (a family's silhouette with
// the id's palette and details), drawn in the frames of a unit sheet.
//
// A unit sheet is SHEET_COLUMNS frames wide and one row per animation, in
// the order of `SheetRow`; every cell is the same size and the figure's
// feet stand on the cell's bottom row, facing its side (roles right, enemies
// left). The game reads the same layout (Scenes/Battle/UnitSheet.h).

#include <string>
#include <vector>

#include "tools/assetgen/canvas.h"

namespace assetgen {

constexpr int SHEET_COLUMNS = 4;
enum class SheetRow { Idle, Walk, Attack, Skill, Hurt, Death, Count };
constexpr int SHEET_ROWS = static_cast<int>(SheetRow::Count);

// The units with a figure, in table order.
struct UnitInfo {
    std::string id;
    bool enemy = false;
    int cell = 32; // cell width and height
};
std::vector<UnitInfo> figure_units(const std::vector<std::string>& ids);

// One frame of a unit (facing its side), the whole sheet, a head.
Canvas unit_frame(const std::string& id, SheetRow row, int frame);
Canvas unit_sheet(const std::string& id);
Canvas unit_head(const std::string& id, bool timeline);
int unit_cell(const std::string& id);
bool unit_is_enemy(const std::string& id);

// Nearest-neighbour enlargement by a whole factor.
Canvas enlarge(const Canvas& c, int k);

} // namespace assetgen
