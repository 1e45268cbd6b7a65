#pragma once
// The camp's skill item (`SkillItem`): one skill of a role as an icon in a
// border. The preparation dialog's skill row shows these in display mode
// (`skillHasPressed` false): holding an unlocked item shows the skill's
// description card, releasing it hides the card, and nothing is chosen. A
// locked item (level "0") shows its lock and a press gives the toast
// "ToastInfo_skillUnlock". The skill configuration uses the same item in
// choice mode, where a press also asks the owner to flip `take`
// (`on_choice`); every press of an unlocked item in choice mode then emits
// `is_taksed_skill`.
//
// `skillUsedType` picks the border and must be set before `take`, which
// draws it: "skill-border-<type>-active" in full colour when taken,
// "skill-border-<type>" with the icon at 170/255 when not.
//
// In choice mode an item of kind "skill" is lit as choosable (`lit()`, the
// light frame "skill-light" over the border) while fewer than two items of
// its dialog are taken and it is not one of them. The item reports `take`
// as its property "take", which the count of taken items reads.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/signal.h"
#include "engine/ui/controls.h"

class BaseButton;
class SkillDescItem;

class SkillItem : public dl::Control {
public:
    static constexpr double SIZE = 16;
    static constexpr const char* FOLDER = "Assets/Images/GUI/Skill/";

    explicit SkillItem(std::string name = "SkillItem");
    const char* class_name() const override { return "SkillItem"; }

    int64_t rolePid = -1;
    bool skillHasPressed = false;

    const std::string& skillId() const { return skillId_; }
    // Loads the icon named after the skill id.
    void set_skillId(const std::string& id);
    const std::string& skillUsedType() const { return skillUsedType_; }
    void set_skillUsedType(const std::string& type) { skillUsedType_ = type; }
    const std::string& level() const { return level_; }
    // "0" hides the icon and shows the lock mark; any other level the reverse.
    void set_level(const std::string& level);
    bool take() const { return take_; }
    void set_take(bool take);

    // Lights the item as choosable when it is of kind "skill", fewer than
    // two are taken and it is not taken; unlit otherwise.
    void refresh_hight_light_state(int takeSkillNum);
    bool lit() const { return lit_; }

    // The description card shown while an unlocked item is held.
    void set_desc_card(SkillDescItem* card) { desc_ = card; }
    // Choice mode: asked to flip `take` (the skill configuration decides).
    std::function<void(SkillItem&)> on_choice;

    dl::Signal<std::string> is_taksed_skill{this, "is_taksed_skill"};

    BaseButton* button() const { return button_; }
    dl::TextureRect* icon() const { return icon_; }
    dl::TextureRect* border() const { return border_; }
    dl::TextureRect* lock_mark() const { return lock_; }
    dl::TextureRect* light() const { return light_; }

private:
    void on_down();
    void on_up();
    void on_pressed();

    std::string skillId_;
    std::string skillUsedType_ = "normal";
    std::string level_ = "1";
    bool take_ = false;
    bool lit_ = false;
    SkillDescItem* desc_ = nullptr;
    dl::TextureRect* border_;
    dl::TextureRect* icon_;
    dl::TextureRect* lock_;
    dl::TextureRect* light_;
    BaseButton* button_;
};
