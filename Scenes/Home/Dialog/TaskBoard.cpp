/*
 * Shows the tasks of the game record as a scrolling list of cards, starts a run from a card, and
 * settles the finished task after a battle. The board builds its cards each time the dialog opens
 * and clears them after it has closed. A card holds a copy of its task's row, draws itself when it
 * becomes ready, and on its button passes the maps and bosses from task_run to the preparation
 * dialog. handle_task_end stands apart from the cards and works from the battle's result in the
 * game record.
 */
#include "Scenes/Home/Dialog/TaskBoard.h"

#include "Components/Bag/PropItem.h"
#include "Components/Common/BaseButton.h"
#include "Components/Common/Build.h"
#include "Components/Common/MenuParts.h"
#include "Components/Common/PanelFrame.h"
#include "Components/Common/Theme.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Home/Dialog/PrepareEquipmentDialog.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StoryAnimControl.h"
#include "Scripts/Global/ToastQueue.h"
#include "Scripts/Global/TutorialControl.h"
#include "Scripts/Method/BattleMapMth.h"
#include "engine/core/log.h"
#include "engine/text/translation.h"
#include "engine/ui/containers.h"

using dl::Record;

namespace {

constexpr const char* ORIGIN = "[TaskDialog] ";
constexpr const char* SOURCE = "4003";
// The opening task and the one its story adds.
constexpr const char* TASK_OPENING = "1001";
constexpr const char* TASK_SECOND = "1002";
constexpr const char* OPENING_END = "1001EndInfo";

// A missing or malformed value counts as an empty list, so callers need no separate type check.
bool is_empty_list(const Record& r) {
    return !r.is_array() || r.empty();
}

} // namespace

double task_difficulty_level(const Record& difficulty) {
    // Adds up the numbers and passes over other entries: [1, 1, 0.5] gives 2.5, and a value that
    // is not a list gives 0.
    double level = 0;
    if (difficulty.is_array())
        for (const Record& d : difficulty)
            if (d.is_number()) level += d.get<double>();
    return level;
}

std::optional<TaskRun> task_run(const Record& maps, const Record& boss, const Record& difficulty) {
    // Maps given by the task win, and its boss list is then used as it is, even if empty. Nothing
    // is generated in this case.
    if (!is_empty_list(maps)) return TaskRun{maps, boss.is_array() ? boss : Record::array()};
    auto generated = BattleMapMth().gen_random_battle_map_by_difficulty(
        static_tables(), task_difficulty_level(difficulty));
    if (!generated) return std::nullopt;
    // A generated run still keeps the task's own bosses if it names some; the generated ones only
    // fill an empty list.
    TaskRun run{dl::rec_get(*generated, "mapData"),
                is_empty_list(boss) ? dl::rec_get(*generated, "bossData") : boss};
    // A run without maps counts as no run, so a caller that gets a value can rely on at least one
    // map.
    if (is_empty_list(run.mapData)) return std::nullopt;
    return run;
}

// ---------------- Task ----------------

Task::Task(TaskBoardContent* board, std::string name)
    : dl::Control(std::move(name)), board_(board) {
    set_size({WIDTH, HEIGHT});
    // The size has to be set first, since the pivot is taken from it. With the pivot in the
    // middle, the card scales around its centre.
    set_pivot_offset(size() * 0.5);
    set_mouse_filter(dl::MouseFilter::Ignore);
    auto* bg = make_child<PanelFrame>("Bg");
    bg->set_texture_path("Assets/Images/Home/Dialog/4003/task-bg");
    bg->set_patch_margins(3, 3, 3, 3);
    bg->set_size(size());
    bg->set_mouse_filter(dl::MouseFilter::Ignore);
    title_ = build::label(this, "Title", "", {4, 3});
    title_->set_size({120, 9});
    title_->set_clip_text(true);
    desc_ = build::label(this, "Desc", "", {4, 13});
    // Two whole lines: a taller box would show the top of a third line.
    desc_->set_size({150, 2 * theme::FONT_SIZE});
    desc_->set_autowrap(true);
    desc_->set_clip_text(true);
    stars_ = build::pass_through(this, "Stars", {{128, 3}, {30, 6}});
    rewards_ = build::pass_through(this, "Rewards", {{4, 31}, {120, 8}});
    // The button ends 4 short of the card's right edge: it starts at WIDTH - 40 and is 36 wide.
    ok_ = menu_parts::button(this, "OkButton", "HomeScene_TaskDialog_OkButton",
                             {{WIDTH - 40, 12}, {36, 16}});
    ok_->magnifyNum = 1.05;
    ok_->set_self_effect_node(this);
    ok_->pressed.connect(this, &Task::start_task);
}

void Task::init_task(const std::string& id, const Record& taskRecord, int64_t idx) {
    // Only stores the values and draws nothing. It has to run before the card is added to the
    // list, because _ready draws from these fields; a later change needs another render().
    taskId = id;
    taskIdx = idx;
    title = dl::rec_str(taskRecord, "title", "");
    desc = dl::rec_str(taskRecord, "desc", "");
    const Record& d = dl::rec_get(taskRecord, "difficulty");
    // A task without a difficulty list gets [1]: one full star, and level 1 for a generated map.
    difficulty = d.is_array() ? d : Record::array({1});
    // Each field ends up as an array, whatever the row holds, so render and task_run can go
    // through them without checks.
    for (auto [field, key] : {std::pair{&reward, "reward"}, {&boss, "boss"}, {&maps, "maps"}}) {
        const Record& v = dl::rec_get(taskRecord, key);
        *field = v.is_array() ? v : Record::array();
    }
}

void Task::_ready() {
    render();
}

void Task::render() {
    // A title and a description are keys, but the test tasks hold plain
    // texts: those are shown as they stand, not looked up.
    for (auto [label, text] : {std::pair{title_, &title}, {desc_, &desc}}) {
        // The lookup decides for each label by itself, so a card may mix a translated title with a
        // plain description.
        const bool isKey = dl::translations().find(*text, dl::locale()) != nullptr;
        label->set_auto_translate(isKey);
        label->set_text(*text);
    }
    for (dl::Control* row : {stars_, rewards_})
        for (const auto& c : row->children())
            c->queue_free();
    int n = 0;
    for (const Record& d : difficulty) {
        // Only exactly 1 draws a full star; any other entry draws a half. [1, 0.5] gives a full
        // star at 0 and a half one at STAR_STEP.
        const bool full = d.is_number() && d.get<double>() == 1;
        auto* star = stars_->make_child<dl::TextureRect>(dl::str("Star", n));
        star->set_texture_path(full ? "Assets/Images/Home/Dialog/4003/Star"
                                    : "Assets/Images/Home/Dialog/4003/StarHalf");
        star->set_expand(true);
        star->set_size({5, 5});
        star->set_position({STAR_STEP * n, 0});
        star->set_mouse_filter(dl::MouseFilter::Ignore);
        ++n;
    }
    // Small icons, each with its count in the interface's font beside it.
    n = 0;
    double x = 0;
    for (const Record& r : reward) {
        auto* item = rewards_->make_child<PropItem>(dl::str("PropItem", n));
        item->init_prop_item(dl::rec_str(r, "propId", "-1"), dl::rec_int(r, "propNum", 0), 2);
        item->set_icon_scale(REWARD_ICON_SCALE);
        item->set_position({x, 0});
        // The step follows the drawn width, as counts differ in length: the third reward starts at
        // the first two widths plus twice REWARD_GAP. The width is read after the scale has been
        // set.
        x += item->shown_width() + REWARD_GAP;
        ++n;
    }
}

void Task::start_task() {
    // The run is worked out on each press, so a task without maps of its own asks the generator
    // again every time.
    auto run = task_run(maps, boss, difficulty);
    if (!run) {
        dl::log::warn(dl::str(ORIGIN, "task ", taskId, " has no map for its difficulty ",
                              task_difficulty_level(difficulty), "; it cannot start"));
        if (ToastQueue* toasts = need_service(SLOT_TOASTS, "Task"))
            toasts->add_toast_info("ToastInfo_taskNoMap");
        return;
    }
    PrepareEquipmentDialogContent* prepare = board_ ? board_->prepare() : nullptr;
    if (!prepare) {
        dl::log::error(dl::str(ORIGIN, "no preparation dialog to start task ", taskId));
        return;
    }
    // taskIdx is the task's place in the game record's list, not its id. The card passes itself
    // along, and it belongs to the board only until the next clear_task_list.
    prepare->open_prepare_equipment_dialog(this, SOURCE, taskIdx, run->mapData, run->bossData);
}

// ---------------- TaskBoardContent ----------------

TaskBoardContent::TaskBoardContent() : dl::Control("Content") {
    set_mouse_filter(dl::MouseFilter::Ignore);
    build::label(this, "Title", "HomeScene_TaskDialog_Title", {6, 3});
    scroll_ = make_child<dl::ScrollContainer>("ScrollContainer");
    scroll_->set_position({0, 14});
    scroll_->set_size({LIST_WIDTH, 122});
    scroll_->set_clip_contents(true);
    container_ = scroll_->make_child<dl::Control>("Container");
    container_->set_mouse_filter(dl::MouseFilter::Ignore);
    empty_ = build::label(this, "EmptyLabel", "HomeScene_TaskDialog_Empty", {100, 66});
    empty_->hide();
    auto* close = make_child<CloseButton>();
    close->set_expand(true);
    close->set_size({12, 12});
    close->set_position({280 - 13, 1});
}

void TaskBoardContent::attach(DialogConatiner* dialog) {
    dialog_ = dialog;
    // Building at this point means each opening shows the task list as the game record holds it
    // then.
    dialog->dialog_before_open.connect(this, "build_cards", [this] {
        create_task_list();
        if (AudioManager* audio = services().audio) audio->play_once_repeat_effect("PageTurn");
    });
    // Clearing waits for the end of the closing, so the cards stay visible while the dialog moves
    // away.
    dialog->dialog_after_close.connect(this, &TaskBoardContent::clear_task_list);
}

std::vector<Task*> TaskBoardContent::cards() const {
    std::vector<Task*> out;
    for (const auto& c : container_->children())
        if (auto* t = dynamic_cast<Task*>(c.get()); t && !t->is_queued_for_deletion())
            out.push_back(t);
    return out;
}

void TaskBoardContent::clear_task_list() {
    // cards() returns a separate list, so children can be removed while this loop runs.
    for (Task* t : cards())
        t->remove_and_queue_free();
}

void TaskBoardContent::create_task_list() {
    // Also clears here, so calling this twice in a row does not double the cards.
    clear_task_list();
    const DataManager* dm = services().data;
    const Record& ids = dm ? dl::rec_get(dm->game_data, "task") : Record();
    const Record& tasks = table("TASK_DATA");
    int64_t count = 0;
    if (ids.is_array()) {
        for (size_t i = 0; i < ids.size(); ++i) {
            const std::string id = dl::rec_str(ids[i], "");
            const Record& row = dl::rec_get(tasks, id);
            if (!row.is_object()) {
                dl::log::error(dl::str(ORIGIN, "task ", id, " has no row in TASK_DATA"));
                // A skipped id still uses up its index. With three ids and the second one unknown,
                // the third card keeps taskIdx 2 and stands at 2 * CARD_STEP, so indexes go on
                // matching the game record.
                continue;
            }
            auto card = std::make_unique<Task>(this, dl::str("Task", i));
            card->init_task(id, row, static_cast<int64_t>(i));
            card->set_position({CARD_X, static_cast<double>(i) * CARD_STEP});
            // Ownership moves to the container here, so everything that needs `card` has to come
            // before this line.
            container_->add(std::move(card));
            ++count;
        }
    }
    // Goes by the cards made, not by the ids, so a list of nothing but unknown ids shows the empty
    // text too.
    empty_->set_visible(count == 0);
    // The height counts all ids, including skipped ones, because cards are placed by index; three
    // ids give 3 * CARD_STEP + 5.
    const double n = ids.is_array() ? static_cast<double>(ids.size()) : 0;
    container_->set_min_size({LIST_WIDTH, n * CARD_STEP + 5});
    container_->set_size({LIST_WIDTH, n * CARD_STEP + 5});
}

void TaskBoardContent::handle_task_end() {
    const DataManager* dm = services().data;
    FlowManager* flow = services().flow;
    if (!dm || !flow) return;
    const Record& info = dl::rec_get(dm->game_data, "battleEndTaskInfo");
    const std::string taskId = dl::rec_str(info, "taskId", "-1");
    // Comes before the id check, so a failed battle and a record without a result both end in a
    // reset.
    if (!dl::rec_bool(info, "isSuccess", false)) {
        flow->reset_home_success_task_id();
        return;
    }
    if (taskId == "-1") return;
    // The opening task and the second one end with their stories, which
    // reset the finished-task record themselves when they end.
    if (taskId == TASK_OPENING) {
        TutorialControl* tutorials = need_service(SLOT_TUTORIALS, "TaskDialog");
        // The tutorial goes first. If its service is absent or it does not open, the story of the
        // same name plays instead, so only one of the two runs.
        if (tutorials && tutorials->check_and_open_tutorial(OPENING_END)) {
            if (AudioManager* audio = services().audio) audio->play_once_effect("Carriage");
        } else if (StoryAnimControl* story = need_service(SLOT_STORY, "TaskDialog")) {
            story->play_game_story(OPENING_END);
        }
        return;
    }
    if (taskId == TASK_SECOND) {
        if (StoryAnimControl* story = need_service(SLOT_STORY, "TaskDialog"))
            story->play_game_story(dl::str("task-", taskId));
        return;
    }
    // The other tasks have no story to do the reset for them, so it happens here at once.
    flow->reset_home_success_task_id();
}
