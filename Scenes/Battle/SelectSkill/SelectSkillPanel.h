#pragma once
// Target selection over the lane (`GUI/SelectSkillPanel`): while the player
// holds a skill of the fight panel or a prop of the bag, the lane slots it
// reaches are marked, and for a choice of target an arrow follows the
// finger from the held button and picks a slot.
//
// The panel holds ten masks ("SM-Enemy-1" .. "SM-Enemy-5", "SM-Role-1" ..
// "SM-Role-5"), one over each lane slot, all hidden until something is held.
// A mask is lit as reached (state 2, not pickable: the slots a skill without
// a target will strike) or as pickable (state 1, pickable: the candidates of
// a skill with a target or of a prop). The holder (`SelectHolder`) owns the
// chosen slot (`selectArrowIdx` 1..5, 0 for none, and `selectArrowIsEnemy`)
// and its held id (`pressedId`, empty when nothing is held).
//
// Descriptors to slots (`descriptor_slots`, pure; "front" is towards slot 1
// on both sides, C is the caster's role slot):
//   "self"                     C
//   self form, front / back n  role slot C - n (>= 1) / C + n (<= 5)
//   road form, slot n          slot n of that side
//   "front-" side count n      frontmost living unit's slot + n - 1
//   "back-" side count n       backmost living unit's slot - n + 1
// A unit form is skipped when its side has no living unit or the slot falls
// outside 1..5; self forms are skipped without a caster on the lane. A road
// form or a self form of kind "road" sets the road flag before its mask is
// set, and the flag stays for the rest of the hold: with it masks light on
// empty slots and no unit outline changes; without it a mask lights only
// over a living unit (outlined in the mask's state) and all slots of a big
// unit light together.
//
// The arrow (`SelectSkillArrow`, under `GUI`) follows drags of touch 0 or 1
// (the mouse is touch 0); within 8 px of its start it and its trail stay
// hidden. Entering a pickable mask chooses it (the newest under the arrow);
// leaving one falls back to the oldest still under it, or to none. It
// removes itself in the first frame its holder's `pressedId` is empty.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/record.h"
#include "engine/render/canvas_item.h"

class RoleContainer;
namespace dl {
class ColorRect;
class Sprite;
} // namespace dl

// The owner of a held thing and of its chosen slot: the fight panel (skills)
// or the bag dialog's content (props).
class SelectHolder {
public:
    virtual ~SelectHolder() = default;
    virtual const std::string& held_id() const = 0;
    virtual void set_select_arrow(bool isEnemy, int64_t posIdx) = 0;
};

// One lit slot of a descriptor list, in list order.
struct LitSlot {
    bool isEnemy = false;
    int64_t posIdx = 0;
    // The road flag as it stands when this slot's mask is set.
    bool road = false;
};

// What the lighting reads of the lane: the slot of the frontmost and the
// backmost living unit of a side (0: none) and the caster's slot (0: none).
struct LaneSlots {
    std::function<int64_t(bool isEnemy)> front;
    std::function<int64_t(bool isEnemy)> back;
    int64_t caster = 0;
};

// The slots a list of target records ({direction, isEnemy, isSelf, isRoad,
// idx}, from RoleSkillMth::handle_role_skill_list) reaches. `allowSelf`
// false skips self forms with the prop warning.
std::vector<LitSlot> descriptor_slots(const dl::Record& targets, const LaneSlots& lane,
                                      bool allowSelf = true);

class SelectMaskItem : public dl::Node2D {
public:
    // A slot's mask: 22 px wide (a slot), from the ground line up.
    static constexpr double WIDTH = 22;
    static constexpr double HEIGHT = 38;
    static constexpr double TOP = -36;
    static constexpr const char* ENEMY_TINT = "db5353";
    static constexpr const char* ROLE_TINT = "92c961";

    SelectMaskItem(bool isEnemy, int64_t posIdx);
    const char* class_name() const override { return "SelectMaskItem"; }

    const bool isEnemy;
    const int64_t posIdx;

    int highlightState() const { return highlightState_; }
    // 1: untinted; 2: tinted by side. The current value changes nothing.
    void set_highlightState(int h);
    bool canTrigger() const { return canTrigger_; }
    // The pick area follows from the end of the frame on.
    void set_canTrigger(bool c);
    // Whether the pick area reacts to the arrow now.
    bool pick_active() const { return pickActive_; }
    // The pick rectangle in the mask's own coordinates.
    static dl::Rect2 pick_rect() { return {{-WIDTH / 2, TOP}, {WIDTH, HEIGHT}}; }
    // Whether a point of the canvas lies in the pick rectangle.
    bool contains_canvas_point(dl::Vec2 canvasPoint, double halfSize) const;

    dl::ColorRect* image() const { return image_; }

private:
    int highlightState_ = 1;
    bool canTrigger_ = false;
    bool pickActive_ = false;
    dl::ColorRect* image_;
};

class SelectSkillArrow;

class SelectSkillPanel : public dl::CanvasLayer {
public:
    // What is held: "skill" {pid, skillId, skillLevel} or "battleProp"
    // {battlePropId, battlePropIdx}.
    struct SelectParam {
        std::string type = "skill";
        int64_t pid = 0;
        std::string skillId;
        std::string skillLevel;
        std::string battlePropId;
        int64_t battlePropIdx = -1;
    };

    explicit SelectSkillPanel(int layer);
    const char* class_name() const override { return "SelectSkillPanel"; }

    // ---- what the scene hands in ----
    void set_units(RoleContainer* units) { units_ = units; }
    void set_view_offset_source(std::function<double()> source) { viewOffset_ = std::move(source); }
    void set_skill_holder(SelectHolder* holder) { skillHolder_ = holder; }
    void set_prop_holder(SelectHolder* holder) { propHolder_ = holder; }

    bool currentSkillIsRoad = false;
    SelectParam selectParam;

    // Clears the road flag, records what is held and lights the masks.
    void set_select_panel_data(const std::string& sType, const dl::Record& sParam);
    // Lights the masks of whatever is held (lit masks stay lit).
    void refresh_skill_panel_mask();
    // A unit of that slot has died: the arrow lets go of its mask, the
    // mask goes out.
    void clear_select_skill_panel(bool isEnemy, int64_t posIdx);
    // Every mask to (1, not pickable).
    void clear_skill_panel();

    SelectMaskItem* mask(bool isEnemy, int64_t posIdx) const;
    const std::vector<SelectMaskItem*>& masks() const { return masks_; }
    void set_select_mask_item_state(SelectMaskItem& mask, int h, bool c);

    // The arrow of the present hold registers itself here.
    void set_arrow(SelectSkillArrow* arrow);
    SelectSkillArrow* arrow() const;

private:
    void place_masks();
    void light(const std::vector<LitSlot>& slots, int h, bool c);
    void set_mask_state_unit(SelectMaskItem& mask, int h, bool c);
    LaneSlots lane_slots(int64_t casterPid) const;

    RoleContainer* units_ = nullptr;
    std::function<double()> viewOffset_;
    SelectHolder* skillHolder_ = nullptr;
    SelectHolder* propHolder_ = nullptr;
    std::vector<SelectMaskItem*> masks_;
    dl::Ref<SelectSkillArrow> arrow_;
};

// The trail of small arrows from the held button to the arrow
// (`GUI/SelectSkillArrowLineContainer`), a panel over the lane that is
// handed its two ends as canvas points.
class SelectSkillArrowLine : public dl::CanvasLayer {
public:
    static constexpr int arrowNum = 15;
    static constexpr double HIDE_NEAR = 6;

    explicit SelectSkillArrowLine(int layer);
    const char* class_name() const override { return "SelectSkillArrowLine"; }

    // Sprite i at start + (end - start) (i + 1) / 15; sprites within 6 px of
    // sprite 0 hidden (sprite 0 always); sprite 0 turned to 270 degrees, the
    // others along the line from the sprite before them.
    void reset(dl::Vec2 startCanvas, dl::Vec2 endCanvas);
    void hide_trail();
    const std::vector<dl::Sprite*>& sprites() const { return sprites_; }

private:
    dl::Node2D* root_;
    std::vector<dl::Sprite*> sprites_;
};

class SelectSkillArrow : public dl::Node2D {
public:
    static constexpr double HIDE_NEAR = 8;
    // Half the side of the arrow's square pick area.
    static constexpr double PICK_HALF = 3;

    SelectSkillArrow();
    const char* class_name() const override { return "SelectSkillArrow"; }

    // Places the arrow (a point of `GUI`) and sets its kind ("skill" or
    // "battleProp") and the parts it works with.
    void init_select_skill_arrow(dl::Vec2 globalPos, const std::string& type, SelectHolder* holder,
                                 SelectSkillPanel* panel, SelectSkillArrowLine* line);

    std::string arrowType = "skill";
    dl::Vec2 pressedPos;
    // The pickable masks under the arrow, in the order entered.
    std::vector<dl::Ref<SelectMaskItem>> maskArrowList;

    // A mask of that side and slot left the list (its unit died); true when
    // it was in it.
    bool drop_mask(bool isEnemy, int64_t posIdx);

    void _enter_tree() override;
    void _input(const dl::InputEvent& event) override;
    void _process(double delta) override;

private:
    void move_to(dl::Vec2 canvasPoint);
    // Enters and leaves masks as the arrow now stands.
    void update_overlaps();
    void on_enter(SelectMaskItem& mask);
    void on_leave(SelectMaskItem& mask);

    SelectHolder* holder_ = nullptr;
    dl::Ref<SelectSkillPanel> panel_;
    dl::Ref<SelectSkillArrowLine> line_;
    dl::Sprite* sprite_;
    // Masks under the arrow as last seen (pickable ones only).
    std::vector<dl::Ref<SelectMaskItem>> under_;
};
