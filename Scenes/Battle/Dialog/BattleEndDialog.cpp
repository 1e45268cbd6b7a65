/*
 * Closes a run: works out which task ended, records and pays it, fills a grid with what was
 * gained, hands the run over and then shows the result panel. The constructor builds the nodes
 * once with both backgrounds hidden; attach ties the content to its dialog and has to come before
 * open_battle_end_dialog, which does the bookkeeping in one call. The helpers pass their results
 * on mostly through the game record and the run's battle_data, so their order counts. The close
 * button and the mask both end in leave_to_home.
 */
#include "Scenes/Battle/Dialog/BattleEndDialog.h"

#include <algorithm>

#include "Components/Bag/PropItem.h"
#include "Components/Common/BaseButton.h"
#include "Components/Common/Build.h"
#include "Components/Common/Clips.h"
#include "Components/Common/MenuParts.h"
#include "Components/Common/PanelFrame.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/BattleLane.h"
#include "Scenes/Battle/Topbar/Topbar.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/GameIds.h"
#include "Scripts/Global/LoadManager.h"
#include "Scripts/Global/ScreenPaths.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/animation.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"

using dl::Record;

namespace {

constexpr const char* ORIGIN = "[BattleEndDialog] ";
constexpr const char* FOLDER = "Assets/Images/GUI/Dialog/BattleEndDialog/";
constexpr double WIDTH = 120;
// Scene indices from which a carriage victory gives its medals.
constexpr int64_t ADV_MEDAL_SCENE = 2;
constexpr int64_t BLESS_MEDAL_SCENE = 3;

dl::TextureRect* picture(dl::Node* parent, const char* name, const std::string& path,
                         dl::Rect2 rect) {
    auto* t = parent->make_child<dl::TextureRect>(name);
    t->set_expand(true);
    t->set_position(rect.position);
    t->set_size(rect.size);
    t->set_texture_path(path);
    t->set_mouse_filter(dl::MouseFilter::Ignore);
    return t;
}

// A framed background: its middle stretches without smearing a made-up
// picture's name over the dialog.
PanelFrame* panel(dl::Node* parent, const char* name, const std::string& path) {
    auto* p = parent->make_child<PanelFrame>(name);
    p->set_texture_path(path);
    p->set_patch_margins(4, 4, 4, 4);
    p->set_size({WIDTH, BattleEndDialogContent::HEIGHT});
    p->set_mouse_filter(dl::MouseFilter::Ignore);
    return p;
}

// True for a non-empty string of decimal digits whose number is a carriage route. The digits are
// folded by hand, "42" giving 4 and then 4 * 10 + 2, so "-1" fails at its sign and an empty id is
// refused at the end.
bool is_carriage_task_id(const std::string& id) {
    int64_t n = 0;
    for (char c : id) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    return !id.empty() && is_carriage_route(n);
}

// Returns a reference into the record for writing in place, first replacing a value of another
// type with `empty`. Given an empty object, the caller can set keys on the result whatever was
// stored there before.
Record& member(Record& r, const char* key, Record empty) {
    Record& m = r[key];
    if (m.type() != empty.type()) m = std::move(empty);
    return m;
}

} // namespace

BattleEndDialogContent::BattleEndDialogContent(Battle* battle)
    : dl::Control("Content"), battle_(battle) {
    set_size({WIDTH, HEIGHT});
    set_mouse_filter(dl::MouseFilter::Ignore);
    // A press anywhere around the panel leaves too.
    mask_ = make_child<dl::Button>("MaskButton");
    for (auto mode : {dl::ButtonDrawMode::Normal, dl::ButtonDrawMode::Hover,
                      dl::ButtonDrawMode::Pressed, dl::ButtonDrawMode::Disabled})
        mask_->set_look(mode, dl::ButtonLook{});
    // Relative to the 120 by 80 content the mask runs from -400 to 520 across and from -400 to 480
    // down, 400 units beyond each edge. It is not resized when the grid makes the panel taller.
    mask_->set_position({-400, -400});
    mask_->set_size({800 + WIDTH, 800 + HEIGHT});
    mask_->pressed.connect(this, &BattleEndDialogContent::leave_to_home);
    light_ = picture(this, "Light", std::string(FOLDER) + "light", {{-20, -30}, {WIDTH + 40, 60}});
    successBg_ = panel(this, "SuccessBg", std::string(FOLDER) + "success-bg");
    failBg_ = panel(this, "FailBg", std::string(FOLDER) + "fail-bg");
    for (PanelFrame* bg : {successBg_, failBg_}) {
        // With the pivot in the centre, the pop-in opens the panel up and down from its middle
        // line. open_battle_end_dialog sets the pivot again, because the height may have grown.
        bg->set_pivot_offset({WIDTH * 0.5, HEIGHT * 0.5});
        bg->set_effect("bulge");
    }
    title_ = build::label(this, "Title", "", {0, 6});
    title_->set_size({WIDTH, 9});
    title_->set_align(dl::Label::Align::Center);
    // Five cells of 17 make a row 85 wide; starting at 18 it leaves 17 on the right, so the row
    // sits centred in the panel's 120. Further rows hang below this rect.
    propList_ = build::pass_through(this, "PropList", {{18, 22}, {CELL_W * CELLS_PER_ROW, CELL_H}});
    emptyTips_ = build::label(this, "EmptyTips", "BattleEndDialog_EmptyTips", {4, 28});
    // Two lines when one is too short ("Nothing was brought back this time"),
    // both inside the box and above the close button.
    emptyTips_->set_autowrap(true);
    emptyTips_->set_size({WIDTH - 8, 18});
    emptyTips_->set_align(dl::Label::Align::Center);
    emptyTips_->hide();
    close_ = menu_parts::button(this, "CloseButton", "BattleEndDialog_Close",
                                {{WIDTH * 0.5 - 28, HEIGHT - 20}, {56, 14}});
    close_->pressed.connect(this, &BattleEndDialogContent::leave_to_home);
    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    // One clip for each background, alike but for the name and the path. A clip finds its node by
    // that path, so renaming SuccessBg, FailBg or Light above means changing it here too. The
    // backgrounds start squeezed in height only.
    player_->add_animation(clips::pop_in("fadein", {.length = 0.4,
                                                    .scale = {1, 0.2},
                                                    .fade = 0.2,
                                                    .overshoot = 1.08,
                                                    .peak = 0.25,
                                                    .path = "SuccessBg"}));
    player_->add_animation(clips::pop_in("fadein-fail", {.length = 0.4,
                                                         .scale = {1, 0.2},
                                                         .fade = 0.2,
                                                         .overshoot = 1.08,
                                                         .peak = 0.25,
                                                         .path = "FailBg"}));
    player_->add_animation(
        clips::pop_in("light", {.length = 0.6, .scale = {0.4, 0.4}, .fade = 0.6, .path = "Light"}));
    for (dl::Control* c : {static_cast<dl::Control*>(successBg_),
                           static_cast<dl::Control*>(failBg_), static_cast<dl::Control*>(light_)})
        c->hide();
}

void BattleEndDialogContent::attach(DialogConatiner* dialog) {
    dialog_ = dialog;
    // It stays until the camp replaces the battle: the run is already
    // handed over when it shows, so the cancel key and the back request
    // pass over it (closed, it would leave a finished run on the screen and
    // give the in-game menu its leave-the-run button back).
    dialog->hasJoinCloseCacheList = false;
    // Cleared once the closing is over. `opened` and `lastIsSuccess` stay as they are, since they
    // tell what happened in this scene and not what is on the screen.
    dialog->dialog_after_close.connect(this, "closed", [this] { currentIsOpend = false; });
}

// Collected afresh from the children of propList_ at each call, so no separate list has to be kept
// in step; children of another type are passed over.
std::vector<PropItem*> BattleEndDialogContent::cells() const {
    std::vector<PropItem*> out;
    for (const auto& c : propList_->children())
        if (auto* p = dynamic_cast<PropItem*>(c.get())) out.push_back(p);
    return out;
}

// Turns the saved source and index into a task id. The two sources keep entries of different
// shapes: under "4003" the entry is itself the id string, under "4004" it is a record with an `id`
// field.
std::string BattleEndDialogContent::finished_task_id(const Record& game, const Record& savedRun) {
    const std::string source = dl::rec_str(savedRun, "taskSource", "");
    const int64_t idx = dl::rec_int(savedRun, "taskIdx", -1);
    const Record* list = nullptr;
    if (source == "4003") {
        list = &dl::rec_get(game, "task");
    } else if (source == "4004") {
        list = &dl::rec_get(game, "4004");
    } else {
        dl::log::error(dl::str(ORIGIN, "taskSource 错误"));
        return "-1";
    }
    // A missing taskIdx reads as -1 and is refused here; with three entries the valid indices are
    // 0 to 2.
    if (!list->is_array() || idx < 0 || idx >= static_cast<int64_t>(list->size())) {
        dl::log::error(dl::str(ORIGIN, "taskIdx 超出范围: ", idx, " (", source, ")"));
        return "-1";
    }
    const Record& entry = (*list)[static_cast<size_t>(idx)];
    return source == "4003" ? dl::rec_str(entry, "-1") : dl::rec_str(entry, "id", "-1");
}

// ---------------- the bookkeeping ----------------

void BattleEndDialogContent::record_task(bool isSuccess, const std::string& source,
                                         const std::string& taskId) {
    DataManager* dm = services().data;
    BattleManager* bm = services().battle;
    if (!dm || !bm) return;
    const int64_t battleNum =
        dl::rec_int(dl::rec_get(bm->battle_data, "statisticData"), "battleNum", 0);
    // Replaces the whole entry of an earlier run. The fight count comes from the live run, not the
    // saved one, and is 0 when there are no statistics.
    dm->game_data["battleEndTaskInfo"] = Record{{"taskSource", source},
                                                {"taskId", taskId},
                                                {"isSuccess", isSuccess},
                                                {"battleNum", battleNum}};
}

// Takes the task off the board first and looks up its reward by id afterwards, so the task goes
// even when there is no rewards port or no reward list. The caller has already checked that the
// game record exists.
void BattleEndDialogContent::pay_task_rewards(const std::string& taskId) {
    DataManager* dm = services().data;
    const Record& saved = dl::rec_get(dm->game_data, "battleData");
    if (dl::rec_str(saved, "taskSource", "") == "4003") {
        Record& tasks = dm->game_data["task"];
        const int64_t idx = dl::rec_int(saved, "taskIdx", -1);
        if (tasks.is_array() && idx >= 0 && idx < static_cast<int64_t>(tasks.size()))
            tasks.erase(tasks.begin() + idx);
    }
    BattleRewardsPort* rewards = battle_ ? battle_->gui().rewards : nullptr;
    const Record& reward = dl::rec_get(dl::rec_get(table("TASK_DATA"), taskId), "reward");
    if (!rewards || !reward.is_array()) return;
    const dl::Vec2 from = global_position() + dl::Vec2{10, 25};
    // The panel's width less 10 on each side: 120 - 20 = 100.
    const dl::Vec2 spread{size().x - 20, 20};
    for (const Record& r : reward)
        rewards->add_rewards(dl::rec_str(r, "propId", ""), dl::rec_int(r, "propNum", 0), from,
                             spread);
}

// Appends one cell whose index gives both its place and its delay. Cell 7 stands in column 2 of
// row 1, at (34, 16), and its animation is delayed by 0.2 + 0.3 * 7 = 2.3, so the cells come in
// one after another.
void BattleEndDialogContent::add_cell(const std::string& propId, int64_t num, bool isSuccess) {
    const int i = cellCount_++;
    auto* cell = propList_->make_child<PropItem>(dl::str("PropItem", i));
    // A reward shows its amount alone, centred on its icon's lower edge
    // with a dark edge, so that a long amount stays within its own cell (the
    // "x" form of the camp's lists would stand under the next cell); a card
    // cell none.
    cell->set_count_centred(true);
    cell->init_prop_item(propId, num, num > 0 ? 1 : 0, true, isSuccess ? "1" : "2");
    cell->set_position({CELL_W * (i % CELLS_PER_ROW), CELL_H * (i / CELLS_PER_ROW)});
    cell->to_play_delay_anim(0.2 + 0.3 * i);
}

// Does two jobs in one walk over the lane: it writes the card slots of the player's units into the
// run's role records, matched by pid, and counts the unbroken cards whose workshop state is
// Unseen. The writing has to be done before the hand-over folds the run into the camp's record.
int BattleEndDialogContent::count_found_cards() {
    DataManager* dm = services().data;
    BattleManager* bm = services().battle;
    if (!dm || !bm || !battle_ || !battle_->roles()) return 0;
    const Record& workshop = dl::rec_get(dm->game_data, "4006");
    Record& runRoles = bm->battle_data["roleList"];
    int found = 0;
    for (UnitBattle* unit : battle_->roles()->units()) {
        auto* role = dynamic_cast<RoleBattle*>(unit);
        // Enemies carry nothing home, and the child parts of a big unit are passed over so that it
        // is counted through its main unit alone.
        if (!role || role->is_enemy() || role->is_big_child()) continue;
        const Record& slots = role->role_sacred_equipment();
        if (runRoles.is_array())
            for (Record& r : runRoles)
                if (dl::rec_int(r, "pid", -1) == role->role_pid()) r["roleSacredEquipment"] = slots;
        if (!slots.is_object()) continue;
        for (const auto& [key, slot] : slots.items()) {
            // A slot without a sacredId reads as "-1" and counts as empty. Slots are counted, not
            // distinct cards, so the same unseen id in two slots gives 2.
            const std::string id = dl::rec_str(slot, "sacredId", "-1");
            if (id == "-1" || dl::rec_bool(slot, "isBroken", false)) continue;
            if (dl::rec_int(dl::rec_get(workshop, id), "workshopState", 0) ==
                stored(WorkshopState::Unseen))
                ++found;
        }
    }
    return found;
}

// Marks the camp's records of the roles that made a carriage run and counts the medals newly
// given. Scene index 2 earns the adventure medal and 3 earns both; a role that already has one
// keeps it and adds nothing to the count. An id that is no carriage route, "-1" among them, only
// sets the counts to 0.
void BattleEndDialogContent::give_medals(const std::string& taskId) {
    DataManager* dm = services().data;
    BattleManager* bm = services().battle;
    Record& list = member(dm->game_data, "battleEndRewarsList", Record::object());
    list["advMedalNum"] = 0;
    list["blessMedalNum"] = 0;
    if (!is_carriage_task_id(taskId)) return;
    const int64_t sceneIdx = dl::rec_int(bm->battle_data, "currentBattleSceneIdx", 0);
    int64_t adv = 0;
    int64_t bless = 0;
    Record& campRoles = dm->game_data["roleList"];
    const Record& runRoles = dl::rec_get(bm->battle_data, "roleList");
    if (!campRoles.is_array() || !runRoles.is_array()) return;
    for (const Record& runRole : runRoles) {
        for (Record& campRole : campRoles) {
            // The defaults differ, -1 against -2, so two records that both lack a pid do not
            // match.
            if (dl::rec_int(campRole, "pid", -1) != dl::rec_int(runRole, "pid", -2)) continue;
            if (!dl::rec_bool(campRole, "advMedal", false) && sceneIdx >= ADV_MEDAL_SCENE) {
                campRole["advMedal"] = true;
                ++adv;
            }
            if (!dl::rec_bool(campRole, "blessMedal", false) && sceneIdx >= BLESS_MEDAL_SCENE) {
                campRole["blessMedal"] = true;
                ++bless;
            }
            break;
        }
    }
    list["advMedalNum"] = adv;
    list["blessMedalNum"] = bless;
}

// Call it once per run, as each call pays the reward and hands the run over. The look and sound
// are set first, the records follow, and the dialog opens last.
void BattleEndDialogContent::open_battle_end_dialog(bool isSuccess) {
    opened = true;
    lastIsSuccess = isSuccess;
    currentIsOpend = true;
    for (dl::Control* c : {static_cast<dl::Control*>(successBg_),
                           static_cast<dl::Control*>(failBg_), static_cast<dl::Control*>(light_)})
        c->hide();
    AudioManager* audio = services().audio;
    if (audio) audio->play_main_bgm("");
    if (isSuccess) {
        successBg_->show();
        light_->show();
        if (audio) audio->play_once_effect("BattleSuccess");
    } else {
        failBg_->show();
        if (audio) audio->play_once_effect("BattleFail");
    }
    title_->set_text(isSuccess ? "BattleEndDialog_Success" : "BattleEndDialog_Fail");
    if (isSuccess) player_->play("light");
    player_->play(isSuccess ? "fadein" : "fadein-fail");

    DataManager* dm = services().data;
    BattleManager* bm = services().battle;
    // Without both managers nothing is recorded or paid, and the return comes before open_dialog.
    if (!dm || !bm) {
        dl::log::error(dl::str(ORIGIN, "no game record or run; the run is not handed over"));
        return;
    }
    const Record saved = dl::rec_get(dm->game_data, "battleData");
    const std::string source = dl::rec_str(saved, "taskSource", "");
    // The id has to be taken while the board still holds the task: pay_task_rewards erases that
    // entry, after which the same taskIdx would name the one that followed it.
    const std::string taskId = finished_task_id(dm->game_data, saved);
    record_task(isSuccess, source, taskId);
    if (isSuccess) pay_task_rewards(taskId);

    for (PropItem* c : cells())
        c->queue_free();
    cellCount_ = 0;
    const Record& gained = dl::rec_get(bm->battle_data, "rewardsData");
    // Amounts of 0 get no cell. When no cell is made at all, the EmptyTips label is shown in place
    // of the grid further down.
    if (gained.is_object())
        for (const auto& [key, amount] : gained.items())
            if (dl::rec_int(amount, 0) != 0) add_cell(key, dl::rec_int(amount, 0), isSuccess);
    const int64_t battleNum =
        dl::rec_int(dl::rec_get(bm->battle_data, "statisticData"), "battleNum", 0);
    // A missing menu entry reads as Locked, and the building has to be past Repairable, not just
    // at it.
    const bool workshopOpen =
        dl::rec_int(dl::rec_get(dm->game_data, "bottomMenu"), "4006",
                    stored(BuildingState::Locked)) > stored(BuildingState::Repairable);
    // Four fights are the fewest that pass. count_found_cards runs once, in the loop's first
    // clause, and n then counts its result down.
    if (battleNum > 3 && workshopOpen)
        for (int n = count_found_cards(); n > 0; --n)
            add_cell("prop-icon-card", 0, isSuccess);

    if (isSuccess)
        give_medals(taskId);
    else
        give_medals("-1");
    // The medals and the carriage steps are not announced at the camp.
    Record& list = member(dm->game_data, "battleEndRewarsList", Record::object());
    list["advMedalNum"] = 0;
    list["blessMedalNum"] = 0;
    list["map"] = 0;

    // The division is between whole numbers: 7 cells give 7 / 5 = 1 extra row, so the panel grows
    // by 16 to a height of 96 and the close button moves down from 60 to 76.
    const double grow = CELL_H * (cellCount_ / CELLS_PER_ROW);
    set_size({WIDTH, HEIGHT + grow});
    for (PanelFrame* bg : {successBg_, failBg_}) {
        bg->set_size({WIDTH, HEIGHT + grow});
        bg->set_pivot_offset({WIDTH * 0.5, (HEIGHT + grow) * 0.5});
    }
    close_->set_position({WIDTH * 0.5 - 28, HEIGHT + grow - 20});
    propList_->set_visible(cellCount_ > 0);
    emptyTips_->set_visible(cellCount_ == 0);

    // Changes to the run or the game record that should be kept belong above this call, since it
    // folds them in and saves. It does not depend on dialog_: with none attached the run is still
    // handed over and only the showing is left out.
    bm->set_battle_end_data(isSuccess);
    if (dialog_) dialog_->open_dialog("center", {0, 0});
}

// Ties the bulge to the pop-in's stretch on each frame. At a height scale of 0.2 it is 0.8, at the
// overshoot of 1.08 it is -0.08, and at rest, with a scale of 1, it is 0. A hidden background is
// passed over.
void BattleEndDialogContent::_process(double) {
    for (PanelFrame* bg : {successBg_, failBg_})
        if (bg->visible())
            bg->set_effect_param("bulge", std::clamp(1.0 - bg->scale().y, -1.0, 1.0));
}

// The latch keeps a second press, on the button or the mask, from starting another scene switch
// while the first is under way. It is set only after the load manager is found, so a press that
// failed for want of one can be repeated.
void BattleEndDialogContent::leave_to_home() {
    if (leaving_) return;
    LoadManager* load = services().load;
    if (!load) {
        dl::log::error(dl::str(ORIGIN, "no screen switch to leave for the camp"));
        return;
    }
    leaving_ = true;
    load->goto_scene(HOME_PATH);
}
