/*
 * Lets the player aim a prop from the fight's bag and queues it for the timeline. Pressing a
 * filled slot starts a hold, recorded in pressedId, heldIdx_ and heldPropId_, which slows the
 * battle and sets up the target arrow. A release of the held slot goes through end_hold and then
 * use_released_prop, which reads the arrow's target; cancel_held_prop ends the hold without
 * queuing, also when the bag closes. Two further methods throw a prop and put unused ones back
 * into empty slots of bagData. set_container has to run before open_bag_dialog can show anything.
 */
#include "Scenes/Battle/Dialog/BagDialog.h"

#include "Components/Bag/Bag.h"
#include "Components/Common/Build.h"
#include "Components/Common/PanelFrame.h"
#include "Components/Common/WidgetSupport.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/BattleLane.h"
#include "Scenes/Battle/BottomBar/BottomBar.h"
#include "Scenes/Battle/FightEffectContainer.h"
#include "Scenes/Battle/PosIdxNumPanel.h"
#include "Scenes/Battle/Road/RoadPanel.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/Topbar/Topbar.h"
#include "Scenes/Battle/Weather/WeatherPanel.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/Services.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/button.h"

using dl::Record;

BattleBagDialog::BattleBagDialog(Battle* battle) : dl::Control("Content"), battle_(battle) {
    set_size({WIDTH, HEIGHT});
    set_mouse_filter(dl::MouseFilter::Ignore);
    auto* bg = make_child<PanelFrame>("Bg");
    bg->set_texture_path("Assets/Images/GUI/Dialog/bag-dialog-panel");
    bg->set_patch_margins(4, 4, 4, 4);
    bg->set_size({WIDTH, HEIGHT});
    bg->set_mouse_filter(dl::MouseFilter::Stop);
    bag_ = make_child<Bag>("Bag");
    bag_->set_position({4, 8});
    bag_->press_down.connect(this, &BattleBagDialog::_on_Bag_press_down);
    bag_->press_up.connect(this, "_on_Bag_press_up",
                           [this](int idx, const std::string& id) { _on_Bag_press_up(idx, id); });
    bag_->bag_pressed.connect(this, &BattleBagDialog::_on_Bag_bag_pressed);
    // A cell's press taken away (the window lost focus) cuts its hold: no
    // prop is thrown by the up that follows.
    for (int i = 0; i < Bag::CELL_COUNT; ++i)
        if (BagItem* cell = bag_->get_bag_item_node(i))
            cell->button()->press_cancelled.connect(
                this, "cell_press_cancelled" + std::to_string(i), [this, i] {
                    // A cancel from another cell, say a second finger's, must not end the running
                    // hold, hence the index check.
                    if (i == heldIdx_) cancel_held_prop();
                });
    close_ = build::texture_button(this, "CloseButton", "Assets/Images/GUI/close-btn", {0, 0});
    close_->set_expand(true);
    close_->set_size({12, 8});
    close_->set_position({WIDTH - 14, 0});
    close_->pressed.connect(this, &BattleBagDialog::_on_CloseButton_pressed);
    set_process_unhandled_input(true);
}

// Call before open_bag_dialog, with a container that is not null, as it is used at once. Its
// signals drive the refresh before opening, the cut of a hold before closing and the bag icon's
// return afterwards.
void BattleBagDialog::set_container(DialogConatiner* container) {
    container_ = container;
    container->dialog_before_open.connect(this, &BattleBagDialog::_on_BagDialog_dialog_before_open);
    container->dialog_before_close.connect(this,
                                           &BattleBagDialog::_on_BagDialog_dialog_before_close);
    container->dialog_after_close.connect(this, &BattleBagDialog::_on_BagDialog_dialog_after_close);
}

// Target of the held prop; slot 0 means that nothing is aimed at, and use_released_prop then
// queues nothing.
void BattleBagDialog::set_select_arrow(bool isEnemy, int64_t posIdx) {
    selectArrowIsEnemy = isEnemy;
    selectArrowIdx = posIdx;
}

// Points into the live battle_data, so writing through it changes the bag itself. Null when there
// is no battle manager or bagData is not an array, which callers must check.
Record* BattleBagDialog::bag_slots() const {
    BattleManager* bm = services().battle;
    if (!bm) return nullptr;
    Record& slots = bm->battle_data["bagData"];
    return slots.is_array() ? &slots : nullptr;
}

// A true result also proves that battle_ and its timeline are set;
// _on_BagDialog_dialog_after_close and use_released_prop rely on that without another check.
bool BattleBagDialog::timeline_playing() const {
    return battle_ && battle_->gui().timeline && battle_->gui().timeline->timeLinePlayState();
}

// ---------------- opening and closing ----------------

void BattleBagDialog::open_bag_dialog(const std::string& bType) {
    // Set before opening, because the before-open handler reads it to decide on the close button.
    bagType = bType;
    if (container_) container_->open_dialog("dirline", OPEN_FROM);
}

void BattleBagDialog::_on_BagDialog_dialog_before_open() {
    close_->set_visible(bagType != "shop");
    bag_->render_bag_item(false);
}

void BattleBagDialog::_on_BagDialog_dialog_before_close() {
    // The bag goes: a prop held in it is not thrown from a closed bag.
    cancel_held_prop();
}

void BattleBagDialog::_on_BagDialog_dialog_after_close() {
    if (timeline_playing() && battle_->gui().bagBtn) battle_->gui().bagBtn->show_battle_bag_icon();
}

void BattleBagDialog::_on_CloseButton_pressed() {
    widget_support::play_button_sound();
    if (container_) container_->close_dialog();
}

// ---------------- what a landing prop acts on ----------------

void BattleBagDialog::generate_new_road_buff(const std::string& buffType, int64_t roadLevel,
                                             double roadDuration, int64_t roadPosIdx,
                                             bool isEnemy) {
    if (RoadPanel* roads = battle_ ? battle_->road_panel() : nullptr)
        roads->generate_new_road_buff(buffType, roadLevel, roadDuration, roadPosIdx, isEnemy);
}

void BattleBagDialog::remove_road_buff(int64_t roadPosIdx, bool isEnemy) {
    if (RoadPanel* roads = battle_ ? battle_->road_panel() : nullptr)
        roads->remove_road_buff(roadPosIdx, isEnemy);
}

void BattleBagDialog::remove_all_weather_from_posidx(int64_t posIdx, bool isEnemy) {
    if (WeatherPanel* weather = battle_ ? battle_->weather_panel() : nullptr)
        weather->remove_all_weather_from_posidx(posIdx, isEnemy);
}

// ---------------- the timeline's side ----------------

void BattleBagDialog::to_use_battle_prop(const std::string& battlePropId, int64_t pid, bool isEnemy,
                                         int64_t posIdx) {
    // Raised before the effect starts. When the effect can be played the flag is still true on
    // return; this method lowers it only on the error path.
    battlePropIsUsing = true;
    FightEffectContainer* effects =
        battle_ && battle_->roles() ? battle_->roles()->fight_effects() : nullptr;
    if (!effects) {
        // Nothing could throw it; the fight must not stay held.
        dl::log::error("[BagDialog] to_use_battle_prop: no fight effect container");
        battlePropIsUsing = false;
        return;
    }
    effects->play_fight_effect(nullptr, "Normal_battle_prop",
                               Record{{"battlePropId", battlePropId},
                                      {"pid", pid},
                                      {"isEnemy", isEnemy},
                                      {"toPosIdx", posIdx}});
}

// Fills free slots in order; next moves on only when a prop has been placed. With props A, B and C
// and slots [X, empty, empty], A goes to the second slot, B to the third, and C is reported as 1
// prop without a slot.
void BattleBagDialog::to_return_unused_battle_prop(const Record& list) {
    if (!list.is_array() || list.empty()) return;
    Record* slots = bag_slots();
    if (!slots) return;
    size_t next = 0;
    for (Record& slot : *slots) {
        if (next >= list.size()) break;
        // A slot without a type counts as normal and one without an id as empty; slots of another
        // type are passed over even when they are empty.
        if (dl::rec_str(slot, "type", "normal") != "normal") continue;
        if (dl::rec_str(slot, "battlePropId", "-1") != "-1") continue;
        slot["battlePropId"] = dl::rec_str(list[next], "battlePropId", "-1");
        ++next;
    }
    if (next < list.size())
        dl::log::error("[BagDialog] to_return_unused_battle_prop: no empty slot for " +
                       std::to_string(list.size() - next) + " prop(s)");
}

// ---------------- presses on the slots ----------------

void BattleBagDialog::_on_Bag_bag_pressed(int, const std::string&) {}

void BattleBagDialog::_on_Bag_press_down(int itemIdx, const std::string& battlePropId) {
    if (bagType == "shop" || battlePropId == "-1" || battlePropId.empty()) return;
    BagItem* cell = bag_->get_bag_item_node(itemIdx);
    if (cell && cell->is_locked()) return;
    // One hold at a time (a second finger): a held prop or a held skill.
    if (!pressedId.empty()) return;
    if (battle_ && battle_->gui().bottomBar && battle_->gui().bottomBar->has_held_skill()) return;
    // Recorded before the battle_ check, so a hold exists, and end_hold can clear it, even without
    // a battle.
    pressedId = battlePropId;
    heldIdx_ = itemIdx;
    heldPropId_ = battlePropId;
    if (!battle_) return;
    const BattleGui& gui = battle_->gui();
    battle_->open_battle_prop_desc_tips(battlePropId);
    if (cell) cell->on_amplify_prop_item();
    if (BattleManager* bm = services().battle) bm->battleUsedSkillSpeed = AIMING_SPEED;
    if (gui.posIdxNums) gui.posIdxNums->show_posidx_num();
    if (gui.selectSkillPanel)
        gui.selectSkillPanel->set_select_panel_data(
            "battleProp", {{"battlePropId", battlePropId}, {"battlePropIdx", itemIdx}});
    if (gui.root && cell) {
        auto arrow = std::make_unique<SelectSkillArrow>();
        dl::Control* pic = cell->prop_image();
        // The arrow starts at the middle of the picture: at (40, 20) with a size of 16 by 16 that
        // is (48, 28). The gui root then owns the arrow.
        arrow->init_select_skill_arrow(pic->global_position() + pic->size() * 0.5, "battleProp",
                                       this, gui.selectSkillPanel, gui.arrowLine);
        gui.root->add_child(std::move(arrow));
    }
}

void BattleBagDialog::_on_Bag_press_up() {
    if (pressedId.empty() || heldIdx_ < 0) return;
    _on_Bag_press_up(heldIdx_, heldPropId_);
}

void BattleBagDialog::_on_Bag_press_up(int itemIdx, const std::string& battlePropId) {
    if (bagType == "shop" || battlePropId == "-1" || battlePropId.empty()) return;
    // Only the slot being held ends the hold (a cell's release comes with
    // the cell that was pressed).
    if (pressedId.empty() || itemIdx != heldIdx_) return;
    end_hold(itemIdx);
    use_released_prop(itemIdx, battlePropId);
}

// Also reached with nothing held, for example on a normal close, and then does nothing. The target
// is cleared so that it can't carry over into the next hold.
void BattleBagDialog::cancel_held_prop() {
    if (pressedId.empty()) return;
    end_hold(heldIdx_);
    set_select_arrow(false, 0);
}

void BattleBagDialog::_unhandled_input(const dl::InputEvent& event) {
    // Without a hold the cancel action is left unhandled, so that other nodes can still react to
    // it.
    if (pressedId.empty() || !event.is_action_pressed("ui_cancel")) return;
    cancel_held_prop();
    if (dl::SceneTree* t = tree()) t->set_input_as_handled();
}

// Shared by release and cancel. The target is not reset here, as use_released_prop reads it
// afterwards. The steps that need battle_ come last, so the hold is cleared and the speed restored
// even without one.
void BattleBagDialog::end_hold(int itemIdx) {
    pressedId.clear();
    heldIdx_ = -1;
    heldPropId_.clear();
    if (BattleManager* bm = services().battle) bm->battleUsedSkillSpeed = 1.0;
    if (BagItem* cell = bag_->get_bag_item_node(itemIdx)) cell->off_amplify_prop_item();
    if (!battle_) return;
    const BattleGui& gui = battle_->gui();
    battle_->close_battle_prop_desc_tips();
    if (gui.posIdxNums) gui.posIdxNums->hide_posidx_num();
    if (gui.selectSkillPanel) gui.selectSkillPanel->clear_skill_panel();
}

void BattleBagDialog::use_released_prop(int itemIdx, const std::string& battlePropId) {
    if (!timeline_playing()) {
        set_select_arrow(false, 0);
        return;
    }
    if (selectArrowIdx == 0) return;
    // Stays -1 when no unit is found at the slot or the unit is dead; the prop is still queued,
    // aimed at the slot alone.
    int64_t pid = -1;
    if (RoleContainer* lane = battle_->roles()) {
        BattleRoleMth m;
        UnitBattle* unit = m.find_role_by_posidx(*lane, selectArrowIdx, selectArrowIsEnemy);
        if (unit) unit = m.get_parent_node(*lane, unit);
        if (unit && !unit->is_died()) pid = unit->unit_id();
    }
    BattleBagCmd cmd;
    cmd.battlePropId = battlePropId;
    cmd.pid = pid;
    cmd.isEnemy = selectArrowIsEnemy;
    cmd.posIdx = selectArrowIdx;
    // The prop leaves the bag as soon as it is queued, not when it is thrown, so the same slot
    // can't queue it twice. to_return_unused_battle_prop can later put an unused one back, perhaps
    // in another slot.
    battle_->gui().timeline->schedule().battleBagCmdList.push_back(cmd);
    if (Record* slots = bag_slots();
        slots && itemIdx >= 0 && itemIdx < static_cast<int>(slots->size()))
        (*slots)[static_cast<size_t>(itemIdx)]["battlePropId"] = "-1";
    bag_->render_bag_item(true);
    set_select_arrow(false, 0);
    dl::log::print("[BagDialog] 推送道具 " + dl::rec_dump(cmd.to_record()));
}
