/*
 * Draws the camp's row of buildings, answers presses on it, and runs a repair from payment to the
 * saved result or the refund. The bar rebuilds its items from the game data and gives them
 * callbacks, so an item asks for a dialog or a reward notice without knowing who supplies it. An
 * item's state changes by drawing it again through one method, which keeps picture, text and state
 * in step. A repair spends live counts first, waits for its clip, and only then asks for the save,
 * so a refusal has to undo both the spending and the drawing.
 */
#include "Scenes/Home/HomeBottombar.h"

#include "Components/Common/BaseButton.h"
#include "Components/Common/Build.h"
#include "Components/Common/Clips.h"
#include "Components/Common/Theme.h"
#include "Components/Dialog/DialogConatiner.h"
#include "ComponentsEffect/BurstEffects.h"
#include "Scenes/Home/Dialog/GetRewardSuccessDialog.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/GameIds.h"
#include "Scripts/Global/HomeLiveCounts.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/ToastQueue.h"
#include "engine/animation/animation.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/button.h"

using dl::Record;

namespace {

constexpr const char* FOLDER = "Assets/Images/Home/GUI/BottomBar/";
// The six items stand in the middle of the canvas, clear of the scroll
// arrows at its edges (they span 29 to 259).
constexpr double ROW_X = -135;
// Items sit 6 below the holder's top, so their pictures run from 144 to 160 in the bar's
// coordinates and the text strip above them from 135 to 144.
constexpr double ROW_Y = 138;
// The smoke keys of the clip "repair".
constexpr double SMOKE_AT[] = {0.1, 0.4, 0.7, 1.0};

} // namespace

BottombarItem::BottombarItem() : dl::Control("BottombarItem") {
    set_size({WIDTH, ICON});
    image_ = make_child<dl::TextureRect>("Image");
    image_->set_expand(true);
    image_->set_position({(WIDTH - ICON) / 2, 0});
    image_->set_size({ICON, ICON});
    image_->set_pivot_offset({ICON / 2, ICON / 2});
    image_->set_mouse_filter(dl::MouseFilter::Ignore);
    // The title and the repair text share the strip of 9 above the picture, so render_item shows
    // at most one of them at a time.
    titleBox_ = build::pass_through(this, "Title", {{0, -9}, {WIDTH, 9}});
    title_ = build::label(titleBox_, "Label", "", {0, 0});
    title_->set_size({WIDTH, 9});
    title_->set_align(dl::Label::Align::Center);
    title_->set_outline_color(theme::SCENE_TEXT_OUTLINE);
    repair_ = build::label(this, "RepairLable", "HomeScene_Bottombar_Repair", {0, -9});
    repair_->set_outline_color(theme::SCENE_TEXT_OUTLINE);
    repair_->set_size({WIDTH, 9});
    repair_->set_align(dl::Label::Align::Center);
    button_ = make_child<BaseButton>("BaseButton");
    button_->set_size({WIDTH, ICON});
    for (auto mode : {dl::ButtonDrawMode::Normal, dl::ButtonDrawMode::Hover,
                      dl::ButtonDrawMode::Pressed, dl::ButtonDrawMode::Disabled})
        button_->set_look(mode, dl::ButtonLook{});
    button_->set_self_effect_node(this);
    button_->pressed.connect(this, &BottombarItem::on_pressed);
    // The pivot is (15, 8), half of the size set at the top, so "toBig" swells the item about its
    // centre; a later change of size needs a new pivot.
    set_pivot_offset(size() * 0.5);

    anim_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    auto repair = clips::shake("repair", REPAIR_SECONDS, 8, "Image");
    for (double at : SMOKE_AT)
        repair->method_track(".").call(at, [this] { _play_smoke_anim(); });
    // The end key lies at 1.2 seconds, after the last puff at 1.0; reaching it is what clears
    // isRepairing and asks for the save.
    repair->method_track(".").call(REPAIR_SECONDS, [this] { _repair_anim_end(); });
    anim_->add_animation(repair);
    // Scale climbs from 1 to 1.25 in the first 0.1 seconds and falls back to 1 by 0.3, so the clip
    // leaves the item at its normal size.
    auto toBig = std::make_shared<dl::Animation>("toBig", TO_BIG_SECONDS);
    toBig->value_track(".", "scale")
        .key(0, dl::Vec2{1, 1}, dl::Trans::Cubic, dl::Ease::Out)
        .key(TO_BIG_SECONDS / 3, dl::Vec2{1.25, 1.25}, dl::Trans::Cubic, dl::Ease::In)
        .key(TO_BIG_SECONDS, dl::Vec2{1, 1});
    anim_->add_animation(toBig);
}

// Sets id, state and index together with the look that belongs to them. Change the state through
// this call, since assigning the field alone would leave the old picture while presses follow the
// new state.
void BottombarItem::render_item(const std::string& itemKey, int64_t itemState, int64_t idx) {
    bottomItemId = itemKey;
    bottomItemState = itemState;
    bottomIdx = idx;
    // Each step is 40 wide, the item's 30 and a gap of 10. Index 0 gives x 164, which the holder's
    // -135 turns into 29 on the bar; index 5 gives 364, so 229, and its right edge is 259.
    set_position({124 + static_cast<double>(idx + 1) * (10 + size().x), 6});
    if (itemState == stored(BuildingState::Locked)) {
        image_->set_texture_path(std::string(FOLDER) + "bottom-bar-lock");
        titleBox_->hide();
        repair_->hide();
    } else if (itemState == stored(BuildingState::Repairable)) {
        image_->set_texture_path(std::string(FOLDER) + "bottom-bar-repair");
        titleBox_->hide();
        repair_->show();
    } else {
        // Every state other than locked and repairable is drawn as open, and on_pressed sorts
        // states the same way. The key names both the picture and the title text: "4001" looks up
        // "DataInfo_HomeBottomDist_4001_Name".
        image_->set_texture_path(std::string(FOLDER) + itemKey);
        title_->set_text(dl::str("DataInfo_HomeBottomDist_", itemKey, "_Name"));
        titleBox_->show();
        repair_->hide();
    }
}

// Looked up again by the current id at each call; no paid amount is remembered, so a refund
// matches its payment only while the item keeps its id.
Record BottombarItem::costs() const {
    return dl::rec_get(dl::rec_get(table("HOME_BOTTOM_DIST_DATA"), bottomItemId), "upLevel");
}

// The item is redrawn with its own index, so it keeps its place in the row. Without a flow service
// only the display changes.
void BottombarItem::to_unlock_self() {
    render_item(bottomItemId, stored(BuildingState::Open), bottomIdx);
    if (FlowManager* flow = services().flow) flow->save_home_bottom_menu_unlock(bottomItemId);
}

void BottombarItem::to_can_repair_self() {
    render_item(bottomItemId, stored(BuildingState::Repairable), bottomIdx);
    if (FlowManager* flow = services().flow) flow->save_home_bottom_menu_can_repair(bottomItemId);
}

bool BottombarItem::to_repair_self() {
    HomeLiveCounts* counts = need_service(SLOT_HOME_COUNTS, "BottombarItem");
    // One pass checks every cost before another spends any. With costs of 5 and 3 against counts
    // of 9 and 2, the second is short, so the call returns false and the first count is still 9.
    const Record cost = costs();
    bool enough = counts != nullptr;
    if (counts && cost.is_object())
        for (const auto& [key, amount] : cost.items())
            if (counts->get_prop_num(key) < dl::rec_int(amount, 0)) enough = false;
    if (!enough) {
        dl::log::error("[BottombarItem] to_repair_self 材料不足建造失败");
        return false;
    }
    if (cost.is_object())
        for (const auto& [key, amount] : cost.items())
            counts->reduce_props(key, dl::rec_int(amount, 0));
    // bottomItemState stays repairable while the clip runs, so this flag alone tells a repair
    // under way from one not yet begun.
    isRepairing = true;
    anim_->play("repair");
    if (AudioManager* audio = services().audio) audio->play_once_effect("HouseBuilding");
    return true;
}

void BottombarItem::_play_smoke_anim() {
    dl::Control* parent = smokeParent ? smokeParent : this;
    auto* smoke = parent->add(std::make_unique<SmokeParticlesEffect>());
    // Subtracting the parent's global position turns the item's place into the parent's own
    // coordinates; when the item itself is the parent the difference is zero and only the random
    // offset of 4 to 20 remains.
    smoke->set_position(global_position() - parent->global_position() +
                        dl::Vec2{dl::rng().range_real(4, 20), dl::rng().range_real(4, 20)});
}

void BottombarItem::_repair_anim_end() {
    isRepairing = false;
    // Drawn as open before the save is asked for, because a refusal may come at once and draw the
    // item repairable; in the other order the open look would win. With no on_repaired set, the
    // repair counts as refused.
    render_item(bottomItemId, stored(BuildingState::Open), bottomIdx);
    const bool asked = on_repaired && on_repaired(*this);
    // Not saved, at once or when the writer is done: the costs go back and
    // the building stays to repair.
    dl::Ref<BottombarItem> self(this);
    // The callback may run after this method has returned, when a rebuilt list could have removed
    // the item, so it holds a Ref and checks it instead of capturing the bare pointer.
    auto giveBack = [self] {
        if (BottombarItem* item = self.get()) item->give_back_repair();
    };
    if (FlowManager* flow = services().flow)
        flow->give_back_if_refused(asked, giveBack);
    else if (!asked)
        giveBack();
}

void BottombarItem::give_back_repair() {
    dl::log::warn(dl::str("[BottombarItem] repair of ", bottomItemId,
                          " was not saved; its costs are given back"));
    if (HomeLiveCounts* counts = need_service(SLOT_HOME_COUNTS, "BottombarItem")) {
        const Record cost = costs();
        if (cost.is_object())
            for (const auto& [key, amount] : cost.items())
                if (dl::rec_int(amount, 0) > 0) counts->add_props(key, dl::rec_int(amount, 0));
    }
    // Only the display goes back here; nothing is written to the record.
    render_item(bottomItemId, stored(BuildingState::Repairable), bottomIdx);
}

void BottombarItem::on_pressed() {
    // Must come before the state checks: the item still counts as repairable during the clip, and
    // a press would ask for the repair dialog again.
    if (isRepairing) return;
    if (bottomItemState == stored(BuildingState::Locked)) {
        if (ToastQueue* toasts = need_service(SLOT_TOASTS, "BottombarItem"))
            toasts->add_toast_info("ToastInfo_noUnlock");
    } else if (bottomItemState == stored(BuildingState::Repairable)) {
        if (on_repair) on_repair(*this);
    } else if (on_open) {
        on_open(*this);
    }
}

// ---------------- Bottombar ----------------

Bottombar::Bottombar() : dl::Control("Bottombar") {
    set_mouse_filter(dl::MouseFilter::Ignore);
    set_anchors_full_rect();
    holder_ = build::pass_through(this, "ItemContainer", {{ROW_X, ROW_Y}, {288, 24}});
}

// Items already queued for deletion are left out, so a lookup by id cannot return one that is on
// its way out.
std::vector<BottombarItem*> Bottombar::items() const {
    std::vector<BottombarItem*> out;
    for (const auto& c : holder_->children())
        if (auto* i = dynamic_cast<BottombarItem*>(c.get()); i && !i->is_queued_for_deletion())
            out.push_back(i);
    return out;
}

BottombarItem* Bottombar::item(const std::string& id) const {
    for (BottombarItem* i : items())
        if (i->bottomItemId == id) return i;
    return nullptr;
}

void Bottombar::render_bottom_list() {
    // items() returns its own vector, so removing children inside this loop does not disturb the
    // walk.
    for (BottombarItem* i : items())
        i->remove_and_queue_free();
    const DataManager* dm = services().data;
    // The conditional yields a temporary Record, and binding it to a const reference keeps it
    // alive to the end of the method. Without a data service it is not an object, and the bar
    // stays empty.
    const Record& menu = dm ? dl::rec_get(dm->game_data, "bottomMenu") : Record();
    if (!menu.is_object()) return;
    int64_t idx = 0;
    for (const auto& [id, state] : menu.items()) {
        auto* item = holder_->add(std::make_unique<BottombarItem>());
        item->set_name(id);
        // A state that cannot be read as a number falls back to locked, so a damaged entry never
        // opens a building.
        item->render_item(id, dl::rec_int(state, stored(BuildingState::Locked)), idx++);
        item->on_open = [this](BottombarItem& it) { open_building(it); };
        // The bar's on_repair is looked up at the press, so it may be set after the list has been
        // built.
        item->on_repair = [this](BottombarItem& it) {
            if (on_repair) on_repair(it.bottomItemId);
        };
        // Returning false makes the item give its costs back, which is why a bar without reward
        // notices reports failure here.
        item->on_repaired = [this](BottombarItem& it) {
            if (!notices_) {
                dl::log::error("[Bottombar] no reward notices to record a repair");
                return false;
            }
            return notices_->open_get_reward_success_dialog("repair",
                                                            {{"bottomId", it.bottomItemId}});
        };
        item->smokeParent = this;
    }
}

void Bottombar::unlock_item(const std::string& btmId) {
    if (BottombarItem* i = item(btmId)) {
        i->to_unlock_self();
        return;
    }
    dl::log::error(dl::str("[Bottombar] unlock_item 未找到 btmId ", btmId));
}

void Bottombar::set_can_repair_item(const std::string& btmId) {
    if (BottombarItem* i = item(btmId)) {
        i->to_can_repair_self();
        return;
    }
    dl::log::error(dl::str("[Bottombar] set_can_repair_item 未找到 btmId ", btmId));
}

void Bottombar::repair_new_item(const std::string& btmId) {
    if (BottombarItem* i = item(btmId)) {
        i->to_repair_self();
        return;
    }
    dl::log::error(dl::str("[Bottombar] repair_new_item 未找到 btmId ", btmId));
}

void Bottombar::open_building(BottombarItem& item) {
    DialogConatiner* d = dialog_of ? dialog_of(item.bottomItemId) : nullptr;
    if (!d) {
        dl::log::error(dl::str("[Bottombar] no dialog for building ", item.bottomItemId));
        return;
    }
    d->open_dialog("default", item.global_position() + item.size() * 0.5);
}
