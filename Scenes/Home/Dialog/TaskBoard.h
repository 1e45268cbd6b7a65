#pragma once
// The task board: the camp dialog "4003" (`GUI/Dialog/BottomBarDialogContainer/4003`,
// content at `Bg/Content`). It lists the tasks of the game record's `task`
// list, one card (`Task`) per id with its title, description, difficulty
// stars and rewards. A card's OK button fixes the run's map and bosses and
// opens the run preparation with the source "4003" and the card's index in
// `task` (the run's task index). The cards are built at every opening and
// freed after every closing, so the board always shows the present list.
//
// After a run of the board the camp calls `handle_task_end`, which closes the
// finished task: the opening task "1001" leads to its black-panel tutorial
// (or its story), "1002" to its story, every other task, and every failed
// run, only resets the finished-task record.
//
// Fixing the map (`task_run`): a task's own map and bosses, or, for a task
// without a map, a map generated for its difficulty (the sum of its
// `difficulty` entries) with the generated bosses unless the task names its
// own. The generator builds only levels above 1 and up to 2; a task whose
// map cannot be made opens nothing and says so with a toast.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/record.h"
#include "engine/ui/controls.h"

class BaseButton;
class DialogConatiner;
class PrepareEquipmentDialogContent;
class TaskBoardContent;
namespace dl {
class ScrollContainer;
}

// The map and bosses a task's run starts with.
struct TaskRun {
    dl::Record mapData;
    dl::Record bossData;
};
// Nothing (with the generator's error logged) when the task has no map and
// none can be generated for its difficulty.
std::optional<TaskRun> task_run(const dl::Record& maps, const dl::Record& boss,
                                const dl::Record& difficulty);
// The sum of a task's difficulty entries.
double task_difficulty_level(const dl::Record& difficulty);

// One task card (`ScrollContainer/Container/Task...`).
class Task : public dl::Control {
public:
    static constexpr double WIDTH = 232;
    static constexpr double HEIGHT = 40;
    static constexpr double STAR_STEP = 5;
    static constexpr double REWARD_ICON_SCALE = 0.5;
    static constexpr double REWARD_GAP = 4;

    Task(TaskBoardContent* board, std::string name);
    const char* class_name() const override { return "Task"; }

    std::string taskId = "-1";
    std::string title;
    std::string desc;
    dl::Record difficulty = dl::Record::array({1});
    dl::Record reward = dl::Record::array();
    dl::Record boss = dl::Record::array();
    dl::Record maps = dl::Record::array();
    // The card's place in the board: the task's index in `task`.
    int64_t taskIdx = -1;

    // Takes the card's values from a copy of the task record.
    void init_task(const std::string& id, const dl::Record& taskRecord, int64_t idx);
    // Titles, stars and reward icons; run when the card enters the tree.
    void render();
    // The OK button's press: the run's map and bosses, then the preparation.
    void start_task();

    BaseButton* ok_button() const { return ok_; }
    dl::Control* stars() const { return stars_; }
    dl::Control* rewards() const { return rewards_; }

    void _ready() override;

private:
    TaskBoardContent* board_;
    dl::Label* title_;
    dl::Label* desc_;
    dl::Control* stars_;
    dl::Control* rewards_;
    BaseButton* ok_;
};

class TaskBoardContent : public dl::Control {
public:
    static constexpr double CARD_X = 40;
    static constexpr double CARD_STEP = 42;
    static constexpr double LIST_WIDTH = 276;

    TaskBoardContent();
    const char* class_name() const override { return "TaskBoardContent"; }

    // The dialog this content stands in; connects the opening and closing.
    void attach(DialogConatiner* dialog);
    // Where a card's press leads.
    void set_prepare(PrepareEquipmentDialogContent* prepare) { prepare_ = prepare; }
    PrepareEquipmentDialogContent* prepare() const { return prepare_; }

    // Builds one card per task id of the game record's `task` list.
    void create_task_list();
    void clear_task_list();
    // Closes the task of the last run, from the record's battleEndTaskInfo.
    void handle_task_end();

    dl::ScrollContainer* scroll() const { return scroll_; }
    dl::Control* container() const { return container_; }
    dl::Label* empty_label() const { return empty_; }
    // The cards now on the board (not those being freed).
    std::vector<Task*> cards() const;

private:
    DialogConatiner* dialog_ = nullptr;
    PrepareEquipmentDialogContent* prepare_ = nullptr;
    dl::ScrollContainer* scroll_;
    dl::Control* container_;
    dl::Label* empty_;
};
