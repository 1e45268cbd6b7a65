#pragma once
// The camp's reward notices (`GUI/Dialog/BottomBarDialogContainer/GetRewardSuccessDialog`,
// content at `Bg/Content`): a skill unlocked, a carriage route opened, a role
// recruited, a card made, a new kind of card, a building repaired, a role
// levelled. Any camp place queues a notice with a kind and a parameter:
//
//     home.reward_notices()->open_get_reward_success_dialog("repair", {{"bottomId", "4005"}});
//
// The kind's panel (`RewardSuccessInfoContainer/<kind>Type`) saves the
// notice's change when it is queued; the notices are then shown one at a
// time, oldest first, each for CLOSE_SECONDS with the sound "RoleJoin", the
// clip "light" and ten fireworks (five at once, one each 0.1 s after), and
// the panel may act after its notice has closed (by the close timer or by the
// general close of the top dialog; the next notice follows at once).
//
// A notice whose save is refused (a skill unlocked before, a route already
// there, a write that failed) is not shown: announcing a gain that the record
// does not hold would tell the player something false. The refusal is logged
// and the queueing answers false, so the caller can undo what it did first
// (the bottom bar gives a repair's costs back). A kind without a panel saves
// nothing and is dropped with an error when its turn comes.
//
// Each queued entry keeps its own parameter, so two notices of one kind in
// quick succession (two repairs) each show and end with their own data.
// The queue lives with the camp scene only; the saves have happened already.
//
// Kinds and parameters: "skill" {skillId}, "carriage" {carriageId}, "invite"
// {rolePid}, "makeSacred" {scaredId}, "newScared" {}, "repair" {bottomId},
// "uplevel" {pid, level (text), upInfo (the level step)}.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/record.h"
#include "engine/ui/controls.h"

namespace dl {
class AnimationPlayer;
class RichTextLabel;
class Timer;
class Tween;
} // namespace dl
class DialogConatiner;
class GetRewardSuccessDialogContent;

// One kind's panel: its three steps, called in this order for a notice.
class RewardSuccessPanel : public dl::Control {
public:
    RewardSuccessPanel(std::string name, GetRewardSuccessDialogContent& owner);

    // At queueing: saves the change; false when the save was refused.
    virtual bool update_game_data(const dl::Record& param) = 0;
    // When shown: the title, the description and the picture.
    virtual void render_success_panel(const dl::Record& param) = 0;
    // After the notice's dialog has closed.
    virtual void on_GetRewardSuccessDialog_dialog_after_close(const dl::Record& param);

protected:
    GetRewardSuccessDialogContent& owner_;
};

class GetRewardSuccessDialogContent : public dl::Control {
public:
    static constexpr double CLOSE_SECONDS = 3.0;
    static constexpr int FIREWORK_PAIRS = 5;
    static constexpr double FIREWORK_STEP = 0.1;
    // The panel's place in the dialog.
    static constexpr double WIDTH = 128;
    static constexpr double HEIGHT = 96;

    GetRewardSuccessDialogContent();
    const char* class_name() const override { return "GetRewardSuccessDialogContent"; }

    // The dialog this content stands in; connects its closing.
    void attach(DialogConatiner* dialog);

    // Queues a notice and saves its change. False (and nothing shown) for a
    // refused save; true otherwise, also for a kind without a panel, which
    // is dropped with an error when taken up.
    bool open_get_reward_success_dialog(const std::string& rType,
                                        const dl::Record& rParam = dl::Record::object(),
                                        double delay = 0.0);
    void _on_CloseTimer_timeout();
    void _on_GetRewardSuccessDialog_dialog_after_close();

    // Notices waiting, oldest first: {rType, rParam, delay, id, saved}; one is
    // shown once "saved" (its save written) and every notice before it is shown.
    dl::Record rewardsAnimListCache = dl::Record::array();
    // The kind shown or waiting for its delay; empty when none.
    std::string currentRewardType;

    // What the panels do in the camp beyond the record, set by the camp.
    // A repair's ground prop (the ground layer places and saves it).
    std::function<void(const std::string& groundPropId)> add_new_ground_item;
    // A recruit comes into the camp when its notice closes.
    std::function<void(const dl::Record& roleItem)> generate_new_role;
    // The role panel is drawn again after a level-up notice.
    std::function<void()> refresh_role_panel;

    RewardSuccessPanel* panel(const std::string& rType) const;
    DialogConatiner* dialog() const { return dialog_; }
    dl::Label* title_label() const { return title_; }
    dl::RichTextLabel* desc_label() const { return desc_; }
    dl::Control* fireworks() const { return fireworks_; }
    dl::Timer* close_timer() const { return closeTimer_; }
    dl::AnimationPlayer* animation_player() const { return anim_; }

private:
    // Takes up the first notice queued once its save is written.
    void take_up_next(double delay);
    void notice_answered(int64_t id, bool written);
    void show_current();
    void burst_firework();

    DialogConatiner* dialog_ = nullptr;
    dl::Control* panels_;
    dl::Label* title_;
    dl::RichTextLabel* desc_;
    dl::Control* fireworks_;
    dl::Tween* delayTween_;
    dl::Tween* fireworksTween_;
    dl::Timer* closeTimer_;
    dl::AnimationPlayer* anim_;
    // The parameter of the notice being shown.
    dl::Record currentParam_ = dl::Record::object();
    int64_t nextNotice_ = 1;
};
