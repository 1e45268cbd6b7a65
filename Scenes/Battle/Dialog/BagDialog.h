#pragma once
// The battle bag (`GUI/Dialog/BagDialog`, content at `.../Bg/Content`): the
// run's six bag slots (`battle_data.bagData`, edited in place and saved with
// the run at its next save), shown by the bag widget `Bag`.
//
// Modes, set at every opening: "battle" (from the top bar's bag button; the
// close button shows) and "shop" (beside the run's shop, which drops props
// into the cells; presses on slots do nothing and the close button hides).
//
// In a fight the player presses a slot that holds a prop, drags the target
// arrow onto a lane slot the prop's target list allows and lets go:
//   press    pressedId = the prop, its tip opens, the cell grows to 1.15,
//            the battle runs at a tenth of its speed (battleUsedSkillSpeed),
//            the slot numbers show, the lane masks light, the arrow starts
//            at the prop's picture;
//   release  the hold ends (tip, cell, speed, numbers, masks back); then
//            only while the fight's timeline plays and the arrow is over a
//            lit slot, the prop command {battlePropId, pid of the living
//            unit there (the main unit of a big one) or -1, isEnemy, posIdx}
//            is queued on the timeline and the slot is emptied at once (the
//            bag squashes). A release outside a fight or over no slot uses
//            nothing.
// The timeline runs queued props one at a time (`to_use_battle_prop`):
// `battlePropIsUsing` holds it while the thrown bottle flies
// ("Normal_battle_prop", which clears the flag when it lands). Commands
// still queued when a fight's timeline is cleared come back into the first
// empty normal slots, in queue order (`to_return_unused_battle_prop`).
//
// A dialogue that opens while a prop is held ends the hold as a release
// does (`_on_Bag_press_up()` without arguments: the slot and prop of the
// hold).
//
// The cancel action cancels a held prop as it cancels a held skill
// (`cancel_held_prop`): the hold ends as above, nothing is thrown, and the
// finger's later release uses nothing. Every close of the dialog (the close
// button, the cancel key, the back button, the close request, the room's
// close after a won fight) cancels a hold the same way before the bag goes,
// and so do the in-game menu opening over the battle and a press taken away
// from the cell (the window losing focus). One hold at a time:
// a slot is not taken while a skill of the fight panel is held.

#include <cstdint>
#include <string>

#include "Scenes/Battle/FightEffect/BattlePropEffect.h"
#include "Scenes/Battle/SelectSkill/SelectSkillPanel.h"
#include "engine/core/record.h"
#include "engine/ui/controls.h"

class Bag;
class Battle;
class DialogConatiner;
namespace dl {
class TextureButton;
}

class BattleBagDialog : public dl::Control, public SelectHolder, public BattlePropPorts {
public:
    static constexpr double WIDTH = 80;
    static constexpr double HEIGHT = 62;
    // Where the dialog slides in from.
    static constexpr dl::Vec2 OPEN_FROM{-200, -50};
    static constexpr double AIMING_SPEED = 0.1;

    explicit BattleBagDialog(Battle* battle);
    const char* class_name() const override { return "BagDialog"; }

    void set_container(DialogConatiner* container);
    DialogConatiner* container() const { return container_; }
    Bag* bag() const { return bag_; }
    dl::TextureButton* close_button() const { return close_; }

    // ---- state ----
    std::string bagType = "battle";
    bool battlePropIsUsing = false;
    std::string pressedId;
    bool selectArrowIsEnemy = false;
    int64_t selectArrowIdx = 0;

    // ---- SelectHolder ----
    const std::string& held_id() const override { return pressedId; }
    void set_select_arrow(bool isEnemy, int64_t posIdx) override;

    // ---- BattlePropPorts: the thrown prop lands ----
    void battle_prop_landed() override { battlePropIsUsing = false; }
    void generate_new_road_buff(const std::string& buffType, int64_t roadLevel, double roadDuration,
                                int64_t roadPosIdx, bool isEnemy) override;
    void remove_road_buff(int64_t roadPosIdx, bool isEnemy) override;
    void remove_all_weather_from_posidx(int64_t posIdx, bool isEnemy) override;

    void open_bag_dialog(const std::string& bType);
    // The timeline's dispatch of one queued prop.
    void to_use_battle_prop(const std::string& battlePropId, int64_t pid, bool isEnemy,
                            int64_t posIdx);
    // The timeline was cleared with these prop commands still queued.
    void to_return_unused_battle_prop(const dl::Record& list);

    void _on_Bag_press_down(int itemIdx, const std::string& battlePropId);
    void _on_Bag_press_up(int itemIdx, const std::string& battlePropId);
    // The release of the present hold, if any.
    void _on_Bag_press_up();
    void _on_Bag_bag_pressed(int itemIdx, const std::string& battlePropId);
    // Ends a hold without using the prop (nothing when nothing is held).
    void cancel_held_prop();
    void _on_BagDialog_dialog_before_open();
    void _on_BagDialog_dialog_before_close();
    void _on_BagDialog_dialog_after_close();
    void _unhandled_input(const dl::InputEvent& event) override;
    void _on_CloseButton_pressed();

private:
    bool timeline_playing() const;
    void end_hold(int itemIdx);
    void use_released_prop(int itemIdx, const std::string& battlePropId);
    dl::Record* bag_slots() const;

    Battle* battle_;
    DialogConatiner* container_ = nullptr;
    Bag* bag_;
    dl::TextureButton* close_;
    // The slot and prop of the present hold.
    int heldIdx_ = -1;
    std::string heldPropId_;
};
