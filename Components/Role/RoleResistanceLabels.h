#pragma once
// The stat and resistance labels of a unit kind at a level, laid out in
// columns; or, in its second form, only the stats that grow at the next
// level, each with an up arrow. The enemy layout has no SP and AV cells.
//
// Cells, in layout order: hp, sp, av, empty1 (a blank that only takes a
// place), armor, speed, displacement, slow, bleed, tired, sleep.

#include <string>
#include <vector>

#include "engine/core/record.h"
#include "engine/ui/controls.h"

class RoleResistanceLabels : public dl::Control {
public:
    static const std::vector<std::string>& cell_names();

    explicit RoleResistanceLabels(std::string name = "RoleResistanceLabels");
    const char* class_name() const override { return "RoleResistanceLabels"; }

    bool isEnemyResistance = false;

    // Places the cells in `columns` columns of `width` by `height`; in the
    // enemy layout sp, av and empty1 are hidden and take no place.
    void set_render_num_len(bool isEnemy, double width, double height, int columns);
    // The stats of a unit kind at a level, with captions.
    void parser_role_attr(const std::string& id, const std::string& level = "1");
    // The stats at the next level without captions; only the cells whose
    // stat grows into that level are shown, each with its arrow at
    // `arrowPos`.
    void parser_role_up_level_attr(const std::string& id, const std::string& nextLevel,
                                   dl::Vec2 arrowPos = {-9, -0.5});

    dl::Label* cell(const std::string& name) const;
    dl::TextureRect* arrow(const std::string& name) const;

private:
    static bool skipped_in_enemy_layout(const std::string& name);
    dl::Record stats(const std::string& id, const std::string& level) const;

    std::vector<dl::Label*> cells_;
    std::vector<dl::TextureRect*> arrows_;
};
