#pragma once
// A skill button of a role control (`SkillItem1` .. `SkillItem3`) and the
// description tip of the held skill (`GUI/SkillDescTip`).
//
// Casting: a press holds the skill (the fight panel's `pressedId` becomes
// the role's pid text followed by the skill id; one hold at a time): its
// card opens, the slot numbers show, the role's timeline head grows, battle
// time slows to a tenth (`battleUsedSkillSpeed` 0.1) and, when the costs can
// be paid, the slots it reaches light up and a "select" skill gets its
// target arrow. A release over the button casts a "click" skill; a release
// elsewhere casts a "select" skill onto the slot under its arrow. Any other
// release ends the hold and pays nothing, and so does a press taken away
// (the window losing focus): that is a cut, never a release.
//
// Costs: sp (`cutSp`), or hp while the unit carries "useHpSkill" (then the
// purse is hp + armour - 1, so at least 1 hp is left, and the buff loses one
// count), and av (`cutAv`). A cast pays at once and appends a command to the
// timeline's skill queue; nothing is cast outside a fight, after the fight
// has ended, for a unit that is dead or gone, or for a skill of another kind
// than the release's.
//
// Input: the button follows one touch; touches of index 2 and above (a third
// finger) are dropped before the button sees them.

#include <cstdint>
#include <optional>
#include <string>

#include "Components/Common/WidgetSupport.h"
#include "engine/core/record.h"
#include "engine/ui/button.h"
#include "engine/ui/controls.h"

class RoleControl;
class RoleBattle;
class FightPanel;
class SkillDescItem;
namespace dl {
class Tween;
}

// The button of a skill item: a texture button that hears touches 0 and 1.
class SkillButton : public dl::TextureButton {
public:
    explicit SkillButton(std::string name = "SkillButton") : dl::TextureButton(std::move(name)) {}
    const char* class_name() const override { return "SkillButton"; }
    bool _gui_input(const dl::InputEvent& event) override;
};

// The camp has a `SkillItem` of its own (the skill choice of the run's
// preparation); the battle's lives in a namespace of its own so the two
// stay apart.
namespace fight_bar {

class SkillItem : public dl::Control {
public:
    static constexpr double SIZE = 14;
    static constexpr const char* TINT_UNPAYABLE = "666666";

    struct Skill {
        std::string skillId;
        std::string level;
        std::string type; // "click", "select", "passive"
    };

    SkillItem(std::string name, RoleControl* control, FightPanel* panel);
    const char* class_name() const override { return "SkillItem"; }

    const std::optional<Skill>& skill() const { return skill_; }
    int64_t skillNeedSp = 0;
    int64_t skillNeedAv = 0;
    bool hasUseHpSkill = false;
    bool hasSelectedCard() const { return hasSelectedCard_; }
    void set_hasSelectedCard(bool v);

    // Fills the item from a skill id and the role's record of it ({level,
    // take}). A skill (or level) without a row in the table in force leaves
    // the item empty with its button disabled and logs one error.
    void init_skill_data(const std::string& skillKey, const dl::Record& skillData);
    // The timeline's pauses (and an empty row) disable the button.
    void set_btn_disabled(bool value);

    // Whether the unit can pay the costs now.
    bool can_pay() const;
    // pressedId of this item's skill.
    std::string held_key() const;

    // The button's three events.
    void _on_SkillButton_button_down();
    void _on_SkillButton_pressed();
    void _on_SkillButton_button_up();
    // Ends this item's hold without casting or paying (the cancel action).
    void cancel_hold();

    SkillButton* button() const { return button_; }
    dl::TextureRect* icon() const { return icon_; }
    dl::TextureRect* lock_sprite() const { return lock_; }

    void _process(double delta) override;

private:
    void use_skill(const std::string& kind);
    void end_hold();
    void pay(RoleBattle& unit);

    RoleControl* control_;
    FightPanel* panel_;
    std::optional<Skill> skill_;
    bool hasSelectedCard_ = false;
    bool badRow_ = false;
    bool pausedDisabled_ = false;
    SkillButton* button_;
    dl::TextureRect* icon_;
    dl::TextureRect* lock_;
    dl::Tween* tween_;
    // A row that is missing is reported once, not at every refill.
    widget_support::BadIdReport bad_;
};

} // namespace fight_bar

// `GUI/SkillDescTip`: shows the card of the held skill.
class SkillDescTip : public dl::Control {
public:
    SkillDescTip();
    const char* class_name() const override { return "SkillDescTip"; }
    void open_skill_desc_tips(const std::string& skillId, const std::string& level,
                              const std::string& useType);
    void close_skill_desc_tips();
    SkillDescItem* item() const { return item_; }

private:
    SkillDescItem* item_;
};
