#pragma once
// The role picker: pages of four heads of the slot's roles, left and right
// buttons, and party marks. Its signal gives the index of the chosen role in
// the slot's role list.
//
// Changing the page selects its first head and sends the signal at once;
// the heads then appear one after the other (0.05 s + 0.05 s x place). A
// head is made only by its own timer, so the heads of a page that was left
// before its timers ran never appear.

#include <string>
#include <vector>

#include "engine/core/record.h"
#include "engine/ui/controls.h"

namespace dl {
class AnimationPlayer;
class Timer;
class TextureButton;
} // namespace dl
class BaseButton;
class RoleHeadIcon;
class RoleSelectList;

class RoleHeadItem : public dl::Control {
public:
    static constexpr double SIZE = 20;

    explicit RoleHeadItem(RoleSelectList* list, std::string name = "RoleHeadItem");
    const char* class_name() const override { return "RoleHeadItem"; }

    int roleIdx = -1;
    int64_t rolePid = -1;
    std::string professionId = "101";

    int fightIdx() const { return fightIdx_; }
    // A party place (1 to 3) shows its number and plays "shake" while the
    // list shows party marks; anything else hides the number.
    void set_fightIdx(int v);
    bool isActive() const { return isActive_; }
    // Active: the active border, no mask over the head.
    void set_isActive(bool v);

    // Plays a clip unless one is running (then the request is dropped).
    void play_clip(const std::string& clip);

    RoleHeadIcon* head_icon() const { return icon_; }
    dl::Label* fight_label() const { return fightLabel_; }
    dl::TextureRect* border() const { return border_; }
    dl::ColorRect* mask() const { return mask_; }
    BaseButton* button() const { return button_; }
    dl::AnimationPlayer* animation_player() const { return player_; }

    void _ready() override;

private:
    dl::Ref<dl::Node> list_;
    int fightIdx_ = -1;
    bool isActive_ = false;
    RoleHeadIcon* icon_;
    dl::TextureRect* border_;
    dl::ColorRect* mask_;
    dl::Label* fightLabel_;
    BaseButton* button_;
    dl::AnimationPlayer* player_;
};

class RoleSelectList : public dl::Control {
public:
    static constexpr int PAGE_SIZE = 4;
    static constexpr double HEAD_DELAY = 0.05;

    explicit RoleSelectList(std::string name = "RoleSelectList");
    const char* class_name() const override { return "RoleSelectList"; }

    // Set per instance: whether the heads show party marks.
    bool hasShowFightIdx = false;

    int pageIdx() const { return pageIdx_; }
    // Shows that page (from 1) and selects its first head.
    void set_pageIdx(int page);
    int activedIdx() const { return activedIdx_; }
    // Marks that head active and the former one inactive, and sends the
    // index in the whole role list.
    void set_activedIdx(int idx);

    // Shows the current page without sending the signal.
    void render_role_select_list();
    // Page 1, first head, signal sent.
    void reset_list();
    // Gives every head on the page its role's present party place.
    void update_role_head_state_team();

    // The heads on the page now (not those being freed).
    std::vector<RoleHeadItem*> heads() const;
    BaseButton* left_button() const { return left_; }
    BaseButton* right_button() const { return right_; }

    dl::Signal<int> changed_role_head_idx{this, "changed_role_head_idx"};

private:
    void clear_row();
    void make_head(int i);
    int first_on_page() const { return (pageIdx_ - 1) * PAGE_SIZE; }

    int pageIdx_ = 1;
    int activedIdx_ = 0;
    dl::Control* row_;
    BaseButton* left_;
    BaseButton* right_;
    std::vector<dl::Ref<dl::Timer>> timers_;
};
