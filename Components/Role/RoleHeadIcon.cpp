/*
 * Shows a unit's head picture, falling back to the "-1" head for an id the unit table lacks, and a
 * level's medal picture.
 */
#include "Components/Role/RoleHeadIcon.h"

#include "engine/core/log.h"

RoleHeadIcon::RoleHeadIcon(std::string name) : dl::Control(std::move(name)) {
    set_size({SIZE, SIZE});
    set_mouse_filter(dl::MouseFilter::Ignore);
    head_ = make_child<dl::TextureRect>("Head");
    head_->set_expand(true);
    head_->set_size(size());
    head_->set_mouse_filter(dl::MouseFilter::Ignore);
    head_->set_effect("outline");
}

void RoleHeadIcon::show_role_head_icon(const std::string& professionId, bool showBorder) {
    std::string id = professionId;
    // "-1" skips the table, so an empty place is no error and leaves the report state as it was.
    if (id != "-1" && !widget_support::table_row("ROLE_FIGHT_DIST_DATA", id)) {
        bad_.report(id, dl::str("[RoleHeadIcon] show_role_head_icon 未找到单位: ", id));
        id = "-1";
    } else if (id != "-1") {
        bad_.clear();
    }
    // Holds the id after the fallback: an unknown id is kept here as "-1", not as it was passed
    // in.
    shownId_ = id;
    head_->set_effect_param("visible", showBorder);
    head_->set_texture_path(dl::str("Assets/Images/Role/", id, "/head"));
    show();
}

void RoleHeadIcon::hide_role_head_icon() {
    hide();
}

LevelMedal::LevelMedal(std::string name) : dl::TextureRect(std::move(name)) {
    set_mouse_filter(dl::MouseFilter::Ignore);
}

void LevelMedal::render_level_medal(const std::string& level) {
    set_texture_path("Assets/Images/GUI/medal/medal-lv-" + level);
}
