#pragma once
// The camp's bottom menu (`GUI/Bottombar`): one item (`BottombarItem`) per
// building of the record's `bottomMenu`, in stored order, beside the view's
// two arrow buttons. An open building's item (state 1) opens that
// building's dialog "default" from the item's centre; a locked one (-1)
// gives the toast "ToastInfo_noUnlock"; a repairable one (0) opens the
// repair dialog (`on_repair`).
//
// A repair (`to_repair_self`) takes the building's costs (`upLevel` of
// HOME_BOTTOM_DIST_DATA) from the top bar's live counts, all or nothing,
// and plays the clip "repair" (REPAIR_SECONDS, smoke puffs at its keys),
// during which the item ignores presses. At the clip's end the item shows
// the open building and queues the reward notice "repair", whose save
// stores the open state together with the spent counts. When that save is
// refused the costs go back to the top bar and the item is repairable
// again, so the player neither loses the materials nor sees a building open
// that the record does not hold.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/record.h"
#include "engine/ui/controls.h"

namespace dl {
class AnimationPlayer;
}
class BaseButton;
class DialogConatiner;
class GetRewardSuccessDialogContent;

class BottombarItem : public dl::Control {
public:
    // The item is wider than a title of three ideographs, so that the
    // English titles of neighbours ("Carriage", "Repair") keep three
    // letters apart; its picture is ICON square in the middle.
    static constexpr double WIDTH = 30;
    static constexpr double ICON = 16;

    BottombarItem();
    const char* class_name() const override { return "BottombarItem"; }

    std::string bottomItemId = "-1";
    int64_t bottomItemState = -1;
    int64_t bottomIdx = 0;
    bool isRepairing = false;

    static constexpr double REPAIR_SECONDS = 1.2;
    static constexpr double TO_BIG_SECONDS = 0.3;

    void render_item(const std::string& itemKey, int64_t itemState, int64_t idx);
    // Opens (state 1, saved) or makes repairable (state 0, saved).
    void to_unlock_self();
    void to_can_repair_self();
    // Pays the building's costs and starts the clip "repair"; false (an
    // error logged, nothing spent) when a live count is short.
    bool to_repair_self();
    // Keys of the clip "repair": a smoke puff; the end of the repair.
    void _play_smoke_anim();
    void _repair_anim_end();
    // A repair whose save was refused: its costs back, the building to repair.
    void give_back_repair();

    // What a press on an open or repairable item leads to (the bar's).
    std::function<void(BottombarItem&)> on_open;
    std::function<void(BottombarItem&)> on_repair;
    // Queues the repair notice; false when its save was refused.
    std::function<bool(BottombarItem&)> on_repaired;
    // Where the smoke puffs go (the bar).
    dl::Control* smokeParent = nullptr;

    BaseButton* button() const { return button_; }
    dl::TextureRect* image() const { return image_; }
    dl::Label* title_label() const { return title_; }
    dl::Label* repair_label() const { return repair_; }
    dl::AnimationPlayer* animation_player() const { return anim_; }

private:
    void on_pressed();
    // The building's costs by key, in table order.
    dl::Record costs() const;

    dl::TextureRect* image_;
    dl::Control* titleBox_;
    dl::Label* title_;
    dl::Label* repair_;
    BaseButton* button_;
    dl::AnimationPlayer* anim_;
};

class Bottombar : public dl::Control {
public:
    Bottombar();
    const char* class_name() const override { return "Bottombar"; }

    // The dialog of a building id (the camp's BottomBarDialogContainer).
    std::function<DialogConatiner*(const std::string& id)> dialog_of;
    // A repairable item was pressed (the repair dialog, once it is built).
    std::function<void(const std::string& id)> on_repair;

    // Where a finished repair is announced (and saved).
    void set_reward_notices(GetRewardSuccessDialogContent* notices) { notices_ = notices; }

    // Removes every item, then makes one per key of the record's bottomMenu.
    void render_bottom_list();
    std::vector<BottombarItem*> items() const;
    BottombarItem* item(const std::string& id) const;
    // The item of a building opens, becomes repairable, or starts its
    // repair; an id without an item is an error and changes nothing.
    void unlock_item(const std::string& btmId);
    void set_can_repair_item(const std::string& btmId);
    void repair_new_item(const std::string& btmId);

private:
    void open_building(BottombarItem& item);
    dl::Control* holder_;
    GetRewardSuccessDialogContent* notices_ = nullptr;
};
