#pragma once
// A skill card: the icon in a frame of its use type, the name, a line of
// costs and damage, the description, and the ten lane slots (five a side)
// with the skill's targets lit. It may stand for an empty place or a skill
// not yet unlocked instead.

#include <string>
#include <vector>

#include "Components/Common/WidgetSupport.h"
#include "engine/core/record.h"
#include "engine/ui/controls.h"

namespace dl {
class AnimationPlayer;
class RichTextLabel;
} // namespace dl

class SkillPosItem : public dl::TextureRect {
public:
    SkillPosItem(bool isEnemy, int posIdx);
    const char* class_name() const override { return "SkillPosItem"; }

    const bool isEnemy;
    const int posIdx;
    bool isLight() const { return lit_; }

    // Lit "skill-desc-pos-1", unlit "skill-desc-pos-2".
    void render_skill_pos_item(bool isLight);

private:
    bool lit_ = false;
};

class SkillDescItem : public dl::Control {
public:
    static constexpr int BATTLE_MAX_POSI = 5;
    // The card's size: narrow enough that a column of whole cards fits the
    // camp's role panel and the handbook's enemy detail at full size.
    static constexpr double WIDTH = 120;
    static constexpr double HEIGHT = 66;

    explicit SkillDescItem(std::string name = "SkillDescItem");
    const char* class_name() const override { return "SkillDescItem"; }

    std::string skillId = "101-01";
    std::string skillLevel = "1";
    std::string skillType = "skill";

    const std::string& skillUsedType() const { return skillUsedType_; }
    // Sets the frame of the icon to "skill-border-<type>".
    void set_skillUsedType(const std::string& type);
    bool isNull() const { return isNull_; }
    // Empty face exactly when true, skill face exactly when false; opens.
    void set_isNull(bool v);
    bool isLock() const { return isLock_; }
    // Lock face exactly when true, skill face exactly when false; opens.
    void set_isLock(bool v);
    // When true, every request for "open" plays "open-juice".
    bool hasAddJuice = false;

    // Fills the card and plays "open". On a locked or empty card only the
    // id, level, kind and frame change. A skill (or level) without a row
    // shows an empty card, with one error.
    void open_skill_desc(const std::string& id, const std::string& level,
                         const std::string& useType);
    // Plays "close"; at its end the card hides itself and says so.
    void close_skill_desc();

    // The line of costs and damage of a skill level (rich text).
    static std::string cost_line(const std::string& kind, const dl::Record& levelInfo);
    // A damage range as shown: "5" for "5-5", anything else unchanged.
    static std::string damage_text(const std::string& range);
    // The lane slot a target record points at, as (side, slot); slot 0 when
    // it points at none (a plain "self").
    static std::pair<bool, int> target_slot(const dl::Record& target);

    const std::vector<SkillPosItem*>& pos_items() const { return posItems_; }
    SkillPosItem* pos_item(bool isEnemy, int posIdx) const;
    dl::Control* skill_face() const { return skillFace_; }
    dl::TextureRect* null_face() const { return nullFace_; }
    dl::TextureRect* lock_face() const { return lockFace_; }
    dl::TextureRect* icon_frame() const { return frame_; }
    dl::TextureRect* icon() const { return icon_; }
    dl::Label* name_label() const { return name_; }
    dl::RichTextLabel* cost_label() const { return cost_; }
    dl::RichTextLabel* desc() const { return desc_; }
    dl::AnimationPlayer* animation_player() const { return player_; }

    dl::Signal<> close_skill_desc_anim_end{this, "close_skill_desc_anim_end"};

private:
    void play_clip(const std::string& clip);
    void light_targets(const dl::Record& list);
    void show_empty_skill();

    std::string skillUsedType_ = "normal";
    bool isNull_ = false;
    bool isLock_ = false;
    dl::Control* skillFace_;
    dl::TextureRect* nullFace_;
    dl::TextureRect* lockFace_;
    dl::TextureRect* frame_;
    dl::TextureRect* icon_;
    dl::Label* name_;
    dl::RichTextLabel* cost_;
    dl::RichTextLabel* desc_;
    std::vector<SkillPosItem*> posItems_;
    dl::AnimationPlayer* player_;
    widget_support::BadIdReport bad_;
};
