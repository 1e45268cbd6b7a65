#pragma once
// The end-of-run dialog (`GUI/Dialog/BattleEndDialog`, content `BattleEndDialog`
// at `Bg/Content`). The room opens it for a victory after "Complate" and for a
// defeat after a lost fight. Opening it does the run's bookkeeping, in this
// order, before the dialog is seen:
//   - the finished task: the source and task index of the saved run give the
//     task id (the board's `task` entry, or the carriage route's id);
//     `battleEndTaskInfo` records it with the outcome and the run's fights;
//   - a victory removes a board task from `task` and pays the task's rewards
//     into the run's counters (`add_rewards`), so the grid and the hand-over
//     include them;
//   - the grid: one cell per coin/material amount of the run's rewards that
//     is not 0, and, after more than three fights with the workshop open, one
//     card cell per unbroken equipped card the workshop has never seen (the
//     run's role records take their units' live card slots first);
//   - a carriage victory gives the run's roles their adventure (scene index
//     2 or more) and blessing (3 or more) medals; the medal and carriage
//     counts of `battleEndRewarsList` are then set to 0 whatever the outcome;
//   - the hand-over (`BattleManager::set_battle_end_data`), which folds the
//     run into the camp's record and saves it.
// So by the time the dialog shows, the archive holds the run's results; a quit
// here comes back at the camp. The close button and the mask lead to the camp
// behind the line cover.

#include <string>
#include <vector>

#include "Scenes/Battle/BattleInterfacePorts.h"
#include "engine/core/record.h"
#include "engine/ui/controls.h"

class Battle;
class BaseButton;
class DialogConatiner;
class PanelFrame;
class PropItem;
namespace dl {
class AnimationPlayer;
class Button;
} // namespace dl

class BattleEndDialogContent : public dl::Control, public BattleEndDialogPort {
public:
    static constexpr double CELL_W = 17;
    static constexpr double CELL_H = 16;
    static constexpr int CELLS_PER_ROW = 5;
    static constexpr double HEIGHT = 80;

    explicit BattleEndDialogContent(Battle* battle = nullptr);
    const char* class_name() const override { return "BattleEndDialog"; }

    // The dialog this content stands in.
    void attach(DialogConatiner* dialog);

    void open_battle_end_dialog(bool isSuccess) override;
    bool currentIsOpend = false;
    // The dialog was opened (and the run handed over) in this scene, and how.
    bool opened = false;
    bool lastIsSuccess = false;

    // The task id of a saved run's source and index in the game record; "-1"
    // (with the error) for another source or an index out of range.
    static std::string finished_task_id(const dl::Record& game, const dl::Record& savedRun);

    // Leaves for the camp (close button and mask).
    void leave_to_home();

    std::vector<PropItem*> cells() const;
    dl::Control* prop_list() const { return propList_; }
    dl::Label* empty_tips() const { return emptyTips_; }
    PanelFrame* success_bg() const { return successBg_; }
    PanelFrame* fail_bg() const { return failBg_; }
    dl::TextureRect* light() const { return light_; }
    BaseButton* close_button() const { return close_; }
    dl::Button* mask_button() const { return mask_; }

    void _process(double delta) override;

private:
    void record_task(bool isSuccess, const std::string& source, const std::string& taskId);
    void pay_task_rewards(const std::string& taskId);
    void add_cell(const std::string& propId, int64_t num, bool isSuccess);
    int count_found_cards();
    void give_medals(const std::string& taskId);

    Battle* battle_;
    DialogConatiner* dialog_ = nullptr;
    bool leaving_ = false;
    int cellCount_ = 0;
    dl::Button* mask_;
    PanelFrame* successBg_;
    dl::TextureRect* light_;
    PanelFrame* failBg_;
    dl::Label* title_;
    dl::Control* propList_;
    dl::Label* emptyTips_;
    BaseButton* close_;
    dl::AnimationPlayer* player_;
};
