#pragma once
// The head of a profession (or an enemy kind), with or without its outline,
// and the medal picture of a level.

#include <string>

#include "Components/Common/WidgetSupport.h"
#include "engine/ui/controls.h"

class RoleHeadIcon : public dl::Control {
public:
    static constexpr double SIZE = 16;

    explicit RoleHeadIcon(std::string name = "RoleHeadIcon");
    const char* class_name() const override { return "RoleHeadIcon"; }

    // The head "Assets/Images/Role/<id>/head" with its outline on or off,
    // shown. "-1" is the head of an empty place; an id without a row in the
    // unit table shows that empty head too, with one error.
    void show_role_head_icon(const std::string& professionId, bool showBorder = true);
    void hide_role_head_icon();

    const std::string& shownId() const { return shownId_; }
    dl::TextureRect* head() const { return head_; }

private:
    dl::TextureRect* head_;
    std::string shownId_ = "-1";
    widget_support::BadIdReport bad_;
};

class LevelMedal : public dl::TextureRect {
public:
    explicit LevelMedal(std::string name = "LevelMedal");
    const char* class_name() const override { return "LevelMedal"; }

    // "Assets/Images/GUI/medal/medal-lv-<level>".
    void render_level_medal(const std::string& level);
};
