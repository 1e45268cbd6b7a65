/*
 * Puts a unit's picture on a sprite as a frame grid when its size allows, and picks the grid row
 * that goes with a clip.
 */
#include "Scenes/Battle/UnitSheet.h"

#include "Scenes/Battle/UnitClips.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"

std::string unit_sheet_path(const std::string& id, bool isEnemy) {
    return dl::str(isEnemy ? "Assets/Images/Battle/Enemy/" : "Assets/Images/Role/", id, "/", id);
}

bool apply_unit_sheet(dl::Sprite& sprite, const std::string& id, bool isEnemy) {
    sprite.set_texture_path(unit_sheet_path(id, isEnemy));
    const dl::TextureRef& t = sprite.texture();
    // A 256 by 384 picture passes and gives cells of 64 by 64. Zero divides evenly too, so the
    // minimum sizes are what reject an empty picture.
    const bool sheet = t && !t->is_placeholder() && t->width() % UNIT_SHEET_COLUMNS == 0 &&
                       t->height() % UNIT_SHEET_ROWS == 0 && t->width() >= UNIT_SHEET_COLUMNS &&
                       t->height() >= UNIT_SHEET_ROWS;
    sprite.set_hframes(sheet ? UNIT_SHEET_COLUMNS : 1);
    sprite.set_vframes(sheet ? UNIT_SHEET_ROWS : 1);
    sprite.set_frame(0);
    const double height = sprite.get_rect().size.y;
    // Half the height up puts the bottom edge of a centred picture on the origin: -32 for a 64
    // high cell.
    sprite.set_offset({0, -height / 2});
    return sheet;
}

bool has_unit_sheet(const dl::Sprite& sprite) {
    return sprite.hframes() == UNIT_SHEET_COLUMNS && sprite.vframes() == UNIT_SHEET_ROWS;
}

UnitSheetRow unit_sheet_row(const UnitClipSpec& clip) {
    if (clip.name == "Walk" || clip.name == "Miss") return UnitSheetRow::Walk;
    if (clip.name == "Injured") return UnitSheetRow::Hurt;
    if (clip.name == "Died") return UnitSheetRow::Death;
    if (clip.name == "BeforeSkill") return UnitSheetRow::Skill;
    // Attack and skill clips are named by id, so only their end call tells them apart.
    for (const UnitClipKey& key : clip.keys) {
        if (key.op == "attack_end") return UnitSheetRow::Attack;
        if (key.op == "skill_end") return UnitSheetRow::Skill;
    }
    return UnitSheetRow::Idle;
}
