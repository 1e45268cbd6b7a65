/*
 * Works out which lane slots a held skill or prop reaches, shows them as masks, and lets a dragged
 * arrow choose one. Picking up an item runs from set_select_panel_data through
 * refresh_skill_panel_mask and descriptor_slots to light, which sets the masks; a drag runs from
 * _input through move_to to update_overlaps, which reports the chosen slot to the holder. Both
 * paths change masks through set_select_mask_item_state, whose behaviour turns on the shared
 * currentSkillIsRoad flag. The arrow reads its starting point on entering the tree, so it must be
 * placed by init_select_skill_arrow before that.
 */
#include "Scenes/Battle/SelectSkill/SelectSkillPanel.h"

#include <algorithm>
#include <cmath>

#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/Utils.h"
#include "Scripts/Method/RoleSkillMth.h"
#include "engine/core/call_queue.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls.h"

using dl::Record;
using dl::Vec2;

namespace {

constexpr int64_t MAX_POSI = 5;
// The masks share this y; with TOP -36 and HEIGHT 38 a mask covers y 91 to 129.
constexpr double GROUND_Y = 127;
// A mask's look: white, faint; tinted by side when chosen or reached.
const dl::Color MASK_COLOUR{1, 1, 1, 0.35};

std::string mask_name(bool isEnemy, int64_t posIdx) {
    return std::string(isEnemy ? "SM-Enemy-" : "SM-Role-") + std::to_string(posIdx);
}

// Slots computed from a unit's place can fall off either end of the lane; a record without idx
// gives 0, which is refused here too when used as a plain slot.
bool in_lane(int64_t slot) {
    return slot >= 1 && slot <= MAX_POSI;
}

// The kind and target list of a skill at a level in the table in force.
const Record& skill_level_row(const std::string& skillId, const std::string& level) {
    return dl::rec_get(dl::rec_get(skill_table_in_force(), skillId), level);
}

} // namespace

// ---------------------------------------------------------------- slots

std::vector<LitSlot> descriptor_slots(const Record& targets, const LaneSlots& lane,
                                      bool allowSelf) {
    // Entries keep the list's order and duplicates are not merged. Anything but an array gives an
    // empty result.
    std::vector<LitSlot> out;
    if (!targets.is_array()) return out;
    // Sticky within one list: entries before the first road entry carry false, those after it
    // true. Reordering the list can therefore change how a slot is lit.
    bool road = false;
    for (const Record& t : targets) {
        const bool isSelf = dl::rec_bool(t, "isSelf", false);
        const bool isRoad = dl::rec_bool(t, "isRoad", false);
        const bool isEnemy = dl::rec_bool(t, "isEnemy", false);
        const int64_t idx = dl::rec_int(t, "idx", 0);
        const std::string direction = dl::rec_str(t, "direction", "");
        if (isSelf) {
            // Refused before isRoad is looked at, so a rejected self entry cannot turn the road
            // flag on for later entries.
            if (!allowSelf) {
                dl::log::warn("[SelectSkillPanel] handle_battle_prop 不支持self");
                continue;
            }
            if (lane.caster <= 0) continue;
            // Without a direction the caster's own slot is meant. With the caster in slot 3, front
            // 2 gives 1 and back 2 gives 5, while front 3 gives 0 and is dropped.
            int64_t slot = lane.caster;
            if (direction == "front") slot = lane.caster - idx;
            if (direction == "back") slot = lane.caster + idx;
            if (!in_lane(slot)) continue;
            if (isRoad) road = true;
            out.push_back({false, slot, road});
            continue;
        }
        // The slot is absolute, so no living unit is needed. The flag is raised even when idx lies
        // outside the lane and no slot is added.
        if (isRoad) {
            road = true;
            if (in_lane(idx)) out.push_back({isEnemy, idx, road});
            continue;
        }
        // A missing or unknown direction counts as front.
        const bool front = direction != "back";
        int64_t edge =
            front ? (lane.front ? lane.front(isEnemy) : 0) : (lane.back ? lane.back(isEnemy) : 0);
        // Edge 0 means the side has no living unit, or that LaneSlots came without its functions,
        // which must not be called when empty.
        if (edge <= 0) continue;
        // idx counts from 1 at the edge unit itself: front edge 2 with idx 3 gives slot 4, back
        // edge 4 with idx 3 gives slot 2. Slots between may be empty; that is settled when the
        // mask is set.
        int64_t slot = front ? edge + idx - 1 : edge - idx + 1;
        if (in_lane(slot)) out.push_back({isEnemy, slot, road});
    }
    return out;
}

// ---------------------------------------------------------------- mask

SelectMaskItem::SelectMaskItem(bool enemy, int64_t slot)
    : dl::Node2D(mask_name(enemy, slot)), isEnemy(enemy), posIdx(slot) {
    // The image takes its place and size from pick_rect, so the visible area and the pickable area
    // stay the same.
    image_ = make_child<dl::ColorRect>("Image", MASK_COLOUR);
    image_->set_position(pick_rect().position);
    image_->set_size(pick_rect().size);
    image_->set_mouse_filter(dl::MouseFilter::Ignore);
    hide();
}

void SelectMaskItem::set_highlightState(int h) {
    if (h == highlightState_) return;
    highlightState_ = h;
    const char* tint = isEnemy ? ENEMY_TINT : ROLE_TINT;
    image_->set_modulate(h == 2 ? dl::color_or_fallback(tint) : dl::Color{1, 1, 1, 1});
}

// The deferred call reads canTrigger_ when it runs, not when it was queued, so several changes
// before then settle on the last one. The Ref covers a mask that is gone by that time.
void SelectMaskItem::set_canTrigger(bool c) {
    canTrigger_ = c;
    dl::Ref<SelectMaskItem> self(this);
    dl::call_deferred([self] {
        if (SelectMaskItem* m = self.get()) m->pickActive_ = m->canTrigger_;
    });
}

// Tests a square of side 2 x halfSize around the point, edges included. With PICK_HALF 3 the point
// may lie at local x -14 to 14 and y -39 to 5, so the arrow can touch more than one mask.
bool SelectMaskItem::contains_canvas_point(Vec2 canvasPoint, double halfSize) const {
    Vec2 local = to_local(canvas_to_layer(canvasPoint));
    dl::Rect2 r = pick_rect();
    return local.x + halfSize >= r.position.x && local.x - halfSize <= r.position.x + r.size.x &&
           local.y + halfSize >= r.position.y && local.y - halfSize <= r.position.y + r.size.y;
}

// ---------------------------------------------------------------- panel

SelectSkillPanel::SelectSkillPanel(int layer) : dl::CanvasLayer("SelectSkillPanel", layer) {
    set_follow_camera(true);
    // Enemy masks come first, then role masks, slots 1 to 5 in each. update_overlaps visits them
    // in this order, which decides the choice when several are entered in one pass.
    for (bool enemy : {true, false}) {
        for (int64_t i = 1; i <= MAX_POSI; ++i)
            masks_.push_back(make_child<SelectMaskItem>(enemy, i));
    }
}

// Null for a slot outside the lane; callers rely on this instead of checking the range themselves.
SelectMaskItem* SelectSkillPanel::mask(bool isEnemy, int64_t posIdx) const {
    for (SelectMaskItem* m : masks_) {
        if (m->isEnemy == isEnemy && m->posIdx == posIdx) return m;
    }
    return nullptr;
}

void SelectSkillPanel::place_masks() {
    // The offset is read anew on each refresh, so masks follow the view as it stood at the last
    // refresh.
    const double offset = viewOffset_ ? viewOffset_() : 0.0;
    Utils utils;
    for (SelectMaskItem* m : masks_)
        m->set_position({utils.get_fight_idx_real_posi(m->isEnemy, m->posIdx, offset), GROUND_Y});
}

void SelectSkillPanel::set_select_panel_data(const std::string& sType, const Record& sParam) {
    // Cleared before the refresh because light only ever raises the flag; a road skill would
    // otherwise affect the next hold.
    currentSkillIsRoad = false;
    selectParam.type = sType;
    // Fields of the other kind keep their old values. The refresh therefore goes by the holders'
    // held ids, which must be set before this call or nothing lights.
    if (sType == "skill") {
        selectParam.pid = dl::rec_int(sParam, "pid", 0);
        selectParam.skillId = dl::rec_str(sParam, "skillId", "");
        selectParam.skillLevel = dl::rec_str(sParam, "skillLevel", "");
    } else {
        selectParam.battlePropId = dl::rec_str(sParam, "battlePropId", "");
        selectParam.battlePropIdx = dl::rec_int(sParam, "battlePropIdx", -1);
    }
    refresh_skill_panel_mask();
}

LaneSlots SelectSkillPanel::lane_slots(int64_t casterPid) const {
    LaneSlots lane;
    // Leaves both functions empty and the caster at 0, so self and unit entries yield no slots
    // while road entries still work.
    if (!units_) return lane;
    const RoleContainer* units = units_;
    // The lambdas keep a bare pointer to the container, so the result is for immediate use and
    // must not outlive it.
    lane.front = [units](bool isEnemy) {
        UnitBattle* u = BattleRoleMth().get_role_real_frist_pos(*units, isEnemy);
        return u ? u->posIdx : int64_t{0};
    };
    lane.back = [units](bool isEnemy) {
        UnitBattle* u = BattleRoleMth().get_role_real_last_pos(*units, isEnemy);
        return u ? u->posIdx : int64_t{0};
    };
    // The caster is sought on the role side only, and one not in the scene counts as no caster.
    if (UnitBattle* caster = BattleRoleMth().find_role_by_id(*units, casterPid, false);
        caster && caster->in_scene())
        lane.caster = caster->posIdx;
    return lane;
}

void SelectSkillPanel::refresh_skill_panel_mask() {
    place_masks();
    RoleSkillMth mth;
    if (skillHolder_ && !skillHolder_->held_id().empty() && !selectParam.skillId.empty() &&
        !selectParam.skillLevel.empty()) {
        const Record& row = skill_level_row(selectParam.skillId, selectParam.skillLevel);
        const std::string kind = dl::rec_str(row, "type", "");
        Record targets = mth.handle_role_skill_list(dl::rec_get(row, "list"));
        std::vector<LitSlot> slots = descriptor_slots(targets, lane_slots(selectParam.pid));
        // A click skill shows its slots as struck, with nothing to pick; a select skill offers
        // them as candidates. Any other kind lights nothing.
        if (kind == "click") light(slots, 2, false);
        if (kind == "select") light(slots, 1, true);
    }
    if (propHolder_ && !propHolder_->held_id().empty()) {
        const Record& prop = dl::rec_get(table("BATTLE_PROP_DATA"), selectParam.battlePropId);
        Record targets = mth.handle_role_skill_list(dl::rec_get(prop, "list"));
        // The caster is irrelevant here: with allowSelf false, self entries are skipped before the
        // caster's slot is read.
        light(descriptor_slots(targets, lane_slots(0), false), 1, true);
    }
}

void SelectSkillPanel::light(const std::vector<LitSlot>& slots, int h, bool c) {
    for (const LitSlot& s : slots) {
        // Must precede the mask call, which branches on the flag. Since the flag is never lowered
        // here, later slots follow the road rule too.
        if (s.road) currentSkillIsRoad = true;
        if (SelectMaskItem* m = mask(s.isEnemy, s.posIdx)) set_select_mask_item_state(*m, h, c);
    }
}

void SelectSkillPanel::set_select_mask_item_state(SelectMaskItem& m, int h, bool c) {
    if (currentSkillIsRoad) {
        m.set_highlightState(h);
        m.set_canTrigger(c);
        // The pair (1, false) means off and hides the mask. (2, false) and (1, true) both stay
        // visible, even over an empty slot.
        m.set_visible(!(h == 1 && !c));
        return;
    }
    UnitBattle* unit =
        units_ ? BattleRoleMth().get_real_pos_idx_role(*units_, m.isEnemy, m.posIdx) : nullptr;
    if (!unit || unit->roleVolume <= 1) {
        set_mask_state_unit(m, h, c);
        return;
    }
    // A big unit: all of its slots light and are chosen together.
    UnitBattle* main = BattleRoleMth().get_parent_node(*units_, unit);
    // If the main unit is gone, the body found in the slot stands in for it, and the loop counts
    // from that body's own slot.
    if (!main) main = unit;
    // A big unit fills its main slot and those behind it: volume 2 at slot 3 sets masks 3 and 4.
    // Slots past 5 have no mask and are skipped.
    for (int64_t k = 0; k < main->roleVolume; ++k) {
        if (SelectMaskItem* other = mask(m.isEnemy, main->posIdx + k))
            set_mask_state_unit(*other, h, c);
    }
}

void SelectSkillPanel::set_mask_state_unit(SelectMaskItem& m, int h, bool c) {
    UnitBattle* unit =
        units_ ? BattleRoleMth().get_real_pos_idx_role(*units_, m.isEnemy, m.posIdx) : nullptr;
    // An empty slot is switched off whatever was asked for, so outside road mode it can be neither
    // seen nor picked.
    if (!unit) {
        m.set_canTrigger(false);
        m.set_highlightState(1);
        m.hide();
        return;
    }
    m.set_highlightState(h);
    m.set_canTrigger(c);
    m.show();
    // The unit's outline goes on and off with its mask, so both must be changed here together.
    if (h == 1 && !c) {
        m.hide();
        unit->set_role_highlight_visible(false);
    } else {
        unit->set_role_highlight_visible(true, h);
    }
}

void SelectSkillPanel::clear_select_skill_panel(bool isEnemy, int64_t posIdx) {
    // The arrow lets go first, so the holder no longer points at this slot when its mask goes out.
    // If the mask was not in the arrow's list, the holder's choice is left alone.
    if (SelectSkillArrow* a = arrow(); a && a->drop_mask(isEnemy, posIdx)) {
        SelectHolder* holder = selectParam.type == "skill" ? skillHolder_ : propHolder_;
        if (holder) holder->set_select_arrow(false, 0);
    }
    if (SelectMaskItem* m = mask(isEnemy, posIdx)) set_select_mask_item_state(*m, 1, false);
}

// Goes through the same path as lighting, so without the road flag unit outlines are cleared as
// well. The flag itself stays until set_select_panel_data.
void SelectSkillPanel::clear_skill_panel() {
    for (SelectMaskItem* m : masks_)
        set_select_mask_item_state(*m, 1, false);
}

void SelectSkillPanel::set_arrow(SelectSkillArrow* a) {
    arrow_ = dl::Ref<SelectSkillArrow>(a);
}

// Null once the arrow has removed itself, so callers check it.
SelectSkillArrow* SelectSkillPanel::arrow() const {
    return arrow_.get();
}

// ---------------------------------------------------------------- trail

SelectSkillArrowLine::SelectSkillArrowLine(int layer)
    : dl::CanvasLayer("SelectSkillArrowLineContainer", layer) {
    // A panel over the lane like the masks; the ends come in canvas points.
    set_follow_camera(true);
    root_ = make_child<dl::Node2D>("Line");
    for (int i = 0; i < arrowNum; ++i) {
        auto* s = root_->make_child<dl::Sprite>("Arrow" + std::to_string(i));
        s->set_texture_path("Assets/Images/Battle/skill-arrow-last");
        // Sprites grow towards the arrow: 0.2 for sprite 0, 0.6 for sprite 7 and 1.0 for sprite
        // 14. The double factor comes first, which keeps the division from being an integer one.
        double k = 0.2 + 0.8 * i / (arrowNum - 1);
        s->set_scale({k, k});
        sprites_.push_back(s);
    }
    root_->hide();
}

void SelectSkillArrowLine::reset(Vec2 startCanvas, Vec2 endCanvas) {
    root_->show();
    const Vec2 startPos = root_->canvas_to_layer(startCanvas);
    const Vec2 endPos = root_->canvas_to_layer(endCanvas);
    // Over 150 px the step is 10: sprite 0 stands 10 px from the start and sprite 14 exactly on
    // the end.
    for (int i = 0; i < arrowNum; ++i)
        sprites_[i]->set_position(startPos + (endPos - startPos) * (double(i + 1) / arrowNum));
    const Vec2 first = sprites_[0]->position();
    for (int i = 0; i < arrowNum; ++i) {
        dl::Sprite* s = sprites_[i];
        // On a short trail the sprites crowd together: over 60 px the step is 4, so sprite 1 is
        // hidden at 4 px from sprite 0 and sprite 2 shows at 8.
        s->set_visible(i != 0 && s->position().distance_to(first) >= HIDE_NEAR);
        if (i == 0) {
            s->set_rotation_degrees(270);
        } else {
            Vec2 d = s->position() - sprites_[i - 1]->position();
            s->set_rotation(std::atan2(d.y, d.x));
        }
    }
}

void SelectSkillArrowLine::hide_trail() {
    root_->hide();
}

// ---------------------------------------------------------------- arrow

SelectSkillArrow::SelectSkillArrow() : dl::Node2D("SelectSkillArrow") {
    sprite_ = make_child<dl::Sprite>("Sprite");
    sprite_->set_texture_path("Assets/Images/Battle/skill-arrow");
    // Stays hidden until a drag takes it at least HIDE_NEAR from its start.
    hide();
    set_process(true);
    set_process_input(true);
}

void SelectSkillArrow::init_select_skill_arrow(Vec2 globalPos, const std::string& type,
                                               SelectHolder* holder, SelectSkillPanel* panel,
                                               SelectSkillArrowLine* line) {
    set_global_position(globalPos);
    arrowType = type;
    // Kept as a bare pointer, so the holder must outlive the arrow. The panel and the trail are
    // held as Refs and checked at each use.
    holder_ = holder;
    panel_ = dl::Ref<SelectSkillPanel>(panel);
    line_ = dl::Ref<SelectSkillArrowLine>(line);
    if (panel) panel->set_arrow(this);
}

void SelectSkillArrow::_enter_tree() {
    // Used both as the start of the trail and as the centre of the hiding distance.
    pressedPos = global_position();
}

void SelectSkillArrow::_process(double) {
    if (!holder_ || holder_->held_id().empty()) {
        // The trail is a separate node and would stay visible after the arrow is gone. Hiding and
        // stopping both callbacks keeps the arrow from showing or reacting until it is freed.
        if (SelectSkillArrowLine* line = line_.get()) line->hide_trail();
        hide();
        set_process(false);
        set_process_input(false);
        queue_free();
        return;
    }
    // Repeated without any movement because pickability changes late: a mask that becomes active
    // under a resting arrow is entered here.
    update_overlaps();
}

void SelectSkillArrow::_input(const dl::InputEvent& event) {
    if (event.type != dl::InputType::TouchDrag || (event.index != 0 && event.index != 1)) return;
    // A drag may still arrive after the hold has ended but before _process removes the arrow.
    if (!holder_ || holder_->held_id().empty()) return;
    move_to(event.position);
}

void SelectSkillArrow::move_to(Vec2 canvasPoint) {
    set_global_position(canvas_to_layer(canvasPoint));
    SelectSkillArrowLine* line = line_.get();
    if (global_position().distance_to(pressedPos) < HIDE_NEAR) {
        hide();
        if (line) line->hide_trail();
    } else {
        show();
        // The trail lives in another layer, so both ends are handed over in canvas points and
        // converted there.
        if (line) line->reset(layer_to_canvas(pressedPos), layer_to_canvas(global_position()));
    }
    // Runs even while the arrow is hidden, so a mask close to the start can be chosen too.
    update_overlaps();
}

void SelectSkillArrow::update_overlaps() {
    SelectSkillPanel* panel = panel_.get();
    if (!panel) return;
    const Vec2 at = layer_to_canvas(global_position());
    // Masks that stopped being pickable drop out without a leave.
    std::erase_if(under_, [](const dl::Ref<SelectMaskItem>& r) {
        return !r.get() || !r.get()->pick_active();
    });
    // Leaves are handled before enters, so when the arrow moves from one mask to another the new
    // one ends up as the choice. The index advances only when nothing is erased.
    for (size_t i = 0; i < under_.size();) {
        SelectMaskItem* m = under_[i].get();
        if (!m->contains_canvas_point(at, PICK_HALF)) {
            under_.erase(under_.begin() + static_cast<std::ptrdiff_t>(i));
            on_leave(*m);
        } else {
            ++i;
        }
    }
    for (SelectMaskItem* m : panel->masks()) {
        if (!m->pick_active() || !m->contains_canvas_point(at, PICK_HALF)) continue;
        dl::Ref<SelectMaskItem> ref(m);
        // A mask already in under_ is not entered again, giving one on_enter per stay. If two are
        // entered in the same pass, the later one becomes the choice.
        if (std::find(under_.begin(), under_.end(), ref) != under_.end()) continue;
        under_.push_back(ref);
        on_enter(*m);
    }
}

void SelectSkillArrow::on_enter(SelectMaskItem& m) {
    // Stays pickable while chosen; passing false would make update_overlaps drop it from under_.
    if (SelectSkillPanel* panel = panel_.get()) panel->set_select_mask_item_state(m, 2, true);
    if (holder_) holder_->set_select_arrow(m.isEnemy, m.posIdx);
    maskArrowList.emplace_back(&m);
}

void SelectSkillArrow::on_leave(SelectMaskItem& m) {
    SelectSkillPanel* panel = panel_.get();
    if (panel) panel->set_select_mask_item_state(m, 1, true);
    drop_mask(m.isEnemy, m.posIdx);
    // Dead entries go before the front is read, so the first entry is known to be valid.
    std::erase_if(maskArrowList, [](const dl::Ref<SelectMaskItem>& r) { return !r.get(); });
    if (maskArrowList.empty()) {
        if (holder_) holder_->set_select_arrow(false, 0);
        return;
    }
    SelectMaskItem* first = maskArrowList.front().get();
    if (holder_) holder_->set_select_arrow(first->isEnemy, first->posIdx);
    // Must follow the reset of the left mask. For a big unit on slots 3 and 4, leaving 3 untints
    // both masks, and falling back to 4 tints both again.
    if (panel) panel->set_select_mask_item_state(*first, 2, true);
}

// Changes only maskArrowList. The holder's choice is the caller's to update, and under_ lets the
// mask go once it is no longer pickable.
bool SelectSkillArrow::drop_mask(bool isEnemy, int64_t posIdx) {
    auto it = std::find_if(maskArrowList.begin(), maskArrowList.end(),
                           [&](const dl::Ref<SelectMaskItem>& r) {
                               SelectMaskItem* m = r.get();
                               return m && m->isEnemy == isEnemy && m->posIdx == posIdx;
                           });
    if (it == maskArrowList.end()) return false;
    maskArrowList.erase(it);
    return true;
}
