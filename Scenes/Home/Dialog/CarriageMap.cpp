/*
 * Draws the map dialog of the carriage route and turns a press on its button into the start of a
 * run. As the dialog opens, bosses are drawn and saved for routes that have none; then the first
 * route's id and bosses are put into the button, which later hands them on to the run preparation.
 * The pictures are put in their starting state before the dialog opens and animated once it is
 * open, so the two dialog signals have separate jobs. After a run, a separate step decides from
 * the game record whether the drawn bosses are cleared.
 */
#include "Scenes/Home/Dialog/CarriageMap.h"

#include <vector>

#include "Components/Common/BaseButton.h"
#include "Components/Common/Build.h"
#include "Components/Common/Clips.h"
#include "Components/Common/MenuParts.h"
#include "Components/Dialog/DialogConatiner.h"
#include "ComponentsEffect/JuiceEffects.h"
#include "Scenes/Home/Dialog/PrepareEquipmentDialog.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/ToastQueue.h"
#include "Scripts/Global/TutorialControl.h"
#include "Scripts/Method/BattleMapMth.h"
#include "engine/animation/animation.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

using dl::Record;

namespace {

constexpr const char* ORIGIN = "[4004] ";
constexpr const char* SOURCE = "4004";
constexpr const char* FOLDER = "Assets/Images/Home/GUI/4004/";
constexpr int64_t FIRST_ROUTE = 1951;
constexpr double MARK = 28;
constexpr double HEAD = 16;
// The stage marks stand along the drawn road, left to right.
constexpr dl::Vec2 MARK_AT[MapBg::STAGES] = {{40, 40}, {104, 26}, {168, 44}};
// A run lost within this many fights keeps the route's bosses.
constexpr int64_t SHORT_RUN_FIGHTS = 3;

// Falls back to a shared empty array when there is no DataManager or the entry is not an array, so
// callers can loop or test empty() without further checks. The result refers into the live game
// record: fetch it again after a save instead of keeping it.
const Record& routes() {
    const DataManager* dm = services().data;
    static const Record none = Record::array();
    const Record& r = dm ? dl::rec_get(dm->game_data, "4004") : none;
    return r.is_array() ? r : none;
}

} // namespace

std::string carriage_boss_head_enemy(const Record& bossGroup) {
    const Record& enemies = dl::rec_get(bossGroup, "enemyList");
    if (enemies.is_array())
        for (const Record& e : enemies) {
            // An entry without an id reads as -1 and falls outside the range. With the ids 120,
            // 8905 and 8910 the loop returns "8905".
            const int64_t id = dl::rec_int(dl::rec_get(e, "id"), -1);
            if (id > 8900 && id < 9000) return std::to_string(id);
        }
    return "8901";
}

// ---------------- SelectMapBtn ----------------

SelectMapBtn::SelectMapBtn() : dl::Control("SelectMapBtn") {
    set_size({WIDTH, HEIGHT});
    set_mouse_filter(dl::MouseFilter::Ignore);
    picture_ = build::pass_through(this, "Picture", {{0, 0}, {WIDTH, HEIGHT}});
    // The pivot is the centre, {28, 8}, so the picture scales about its middle and not from its
    // top left corner.
    picture_->set_pivot_offset(size() * 0.5);
    button_ = menu_parts::button(picture_, "BaseButton", "HomeScene_4004_SelectMapBtn",
                                 {{0, 0}, {WIDTH, HEIGHT}});
    button_->set_self_effect_node(picture_);
    button_->pressed.connect(this, &SelectMapBtn::_on_pressed);
    anim_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    // Both clips find their target by the node name "Picture" given above, so the two must change
    // together. The plain one lasts 0.4 s, the bouncing one 0.6 s with its peak at 0.4 s.
    anim_->add_animation(
        clips::pop_in("fadein", {.length = FADE_SECONDS, .scale = {0.6, 0.6}, .path = "Picture"}));
    // A new route's button comes with a bounce, so that it is noticed.
    anim_->add_animation(clips::pop_in("fadein-im", {.length = FADE_SECONDS * 1.5,
                                                     .scale = {0.6, 0.6},
                                                     .overshoot = 1.2,
                                                     .peak = FADE_SECONDS,
                                                     .path = "Picture"}));
}

void SelectMapBtn::reset_state() {
    // Stopped first, so that a clip still playing from an earlier opening cannot write over the
    // two values set next.
    anim_->stop();
    picture_->set_scale({0.6, 0.6});
    picture_->set_modulate({1, 1, 1, 0});
}

void SelectMapBtn::play_anim() {
    anim_->play(taskId == std::to_string(FIRST_ROUTE) ? "fadein-im" : "fadein");
}

void SelectMapBtn::_on_pressed() {
    // "-1" is the field's default and also what render_4004_map stores for a route without an id;
    // a press then does nothing.
    if (taskId == "-1") return;
    Record bosses = selfBossList.is_array() ? selfBossList : Record::array();
    Record map = dl::rec_get(dl::rec_get(table("TASK_DATA"), taskId), "maps");
    if (!map.is_array()) map = Record::array();
    // A task row with maps of its own is used as it stands; only a missing, malformed or empty
    // list leads to a generated map. If none can be generated, the player gets a toast and no run
    // starts.
    if (map.empty()) {
        auto generated = BattleMapMth().gen_random_battle_map_by_taskid(static_tables(), taskId);
        if (!generated) {
            dl::log::warn(dl::str(ORIGIN, "no map can be made for route ", taskId));
            if (ToastQueue* toasts = need_service(SLOT_TOASTS, "4004"))
                toasts->add_toast_info("ToastInfo_taskNoMap");
            return;
        }
        map = dl::rec_get(*generated, "mapData");
        // Bosses already drawn for the route win over the generated ones, so that the run meets
        // the heads shown on the map.
        if (bosses.empty()) bosses = dl::rec_get(*generated, "bossData");
    }
    if (!prepare_) {
        dl::log::error(dl::str(ORIGIN, "no preparation dialog to start route ", taskId));
        return;
    }
    prepare_->open_prepare_equipment_dialog(this, SOURCE, btnIdx, map, bosses);
}

// ---------------- MapBg ----------------

MapBg::MapBg() : dl::Control("MapBg") {
    // The size comes first because the container and the button's row below are placed from
    // size().
    set_size({CarriageMapContent::WIDTH, CarriageMapContent::HEIGHT});
    set_mouse_filter(dl::MouseFilter::Ignore);
    auto* road = make_child<dl::TextureRect>("Road");
    road->set_texture_path(std::string(FOLDER) + "map-bg");
    road->set_expand(true);
    road->set_position({8, 16});
    road->set_size({CarriageMapContent::WIDTH - 16, 84});
    road->set_mouse_filter(dl::MouseFilter::Ignore);
    auto* container = build::pass_through(this, "Container", {{0, 0}, size()});
    juice_ = add(std::make_unique<JuiceScale>());
    frames_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    auto reset = std::make_shared<dl::Animation>("RESET", 0.01);
    // Mark i's frame starts to fade in at 0.1 * i and is full 0.3 s later: 0 to 0.3, 0.1 to 0.4
    // and 0.2 to 0.5 s. All of them end inside the 0.6 s; a further stage or a longer step needs
    // the length checked again.
    auto show = std::make_shared<dl::Animation>("show", 0.6);
    for (int i = 0; i < STAGES; ++i) {
        const std::string name = dl::str("Map", i + 1);
        auto* mark = build::pass_through(container, name, {MARK_AT[i], {MARK, MARK}});
        // The pivot is the middle of the lower edge, {14, 28}, so a scaled mark stays on its spot
        // on the road.
        mark->set_pivot_offset({MARK / 2, MARK});
        auto* flag = mark->make_child<dl::TextureRect>("Flag");
        flag->set_texture_path(dl::str(FOLDER, "map-item-", i + 1));
        flag->set_expand(true);
        flag->set_size({MARK, MARK});
        flag->set_mouse_filter(dl::MouseFilter::Ignore);
        // The head's box starts at x = (28 - 16) / 2 = 6 and y = -16, which centres it right above
        // the mark. The border reaches 2 beyond it on each side.
        auto* icon =
            build::pass_through(mark, "ItemIcon", {{(MARK - HEAD) / 2, -HEAD}, {HEAD, HEAD}});
        auto* border = icon->make_child<dl::TextureRect>("Border");
        border->set_texture_path(std::string(FOLDER) + "boss-border");
        border->set_expand(true);
        border->set_position({-2, -2});
        border->set_size({HEAD + 4, HEAD + 4});
        border->set_mouse_filter(dl::MouseFilter::Ignore);
        heads_[i] = icon->make_child<dl::TextureRect>("Boss");
        heads_[i]->set_expand(true);
        heads_[i]->set_size({HEAD, HEAD});
        heads_[i]->set_mouse_filter(dl::MouseFilter::Ignore);
        marks_[i] = mark;
        juice_->to_bind_effect_node_item(mark);
        // The path is built from the node names used above, starting at this control; renaming one
        // of them leaves the tracks without a target.
        const std::string borderPath = "Container/" + name + "/ItemIcon/Border";
        reset->value_track(borderPath, "modulate:a").key(0, 0.0);
        // The frames light up one after the other.
        show->value_track(borderPath, "modulate:a")
            .key(0, 0.0)
            .key(0.1 * i, 0.0)
            .key(0.1 * i + 0.3, 1.0);
    }
    frames_->add_animation(reset);
    frames_->add_animation(show);
    auto* row = build::pass_through(
        this, "SelectBtnContainer",
        {{(size().x - SelectMapBtn::WIDTH) / 2, 104}, {SelectMapBtn::WIDTH, SelectMapBtn::HEIGHT}});
    select_ = row->add(std::make_unique<SelectMapBtn>());
}

dl::Control* MapBg::stage(int n) const {
    // Stages count from 1 and the array from 0; a number outside 1..3 gives null, which callers
    // must check.
    return n >= 1 && n <= STAGES ? marks_[n - 1] : nullptr;
}

dl::TextureRect* MapBg::boss_head(int n) const {
    return n >= 1 && n <= STAGES ? heads_[n - 1] : nullptr;
}

void MapBg::render_4004_map() {
    // Marks shown at an earlier opening are hidden first, since the loop below only ever shows
    // marks.
    for (dl::Control* m : marks_)
        m->hide();
    if (routes().empty()) return;
    FlowManager* flow = services().flow;
    BattleMapMth maps;
    // The ids first: each save replaces the record the routes live in.
    std::vector<std::string> without;
    for (const Record& route : routes()) {
        const Record& bosses = dl::rec_get(route, "bossData");
        if (!bosses.is_array() || bosses.empty()) without.push_back(dl::rec_str(route, "id", "-1"));
    }
    for (const std::string& id : without) {
        auto drawn = maps.gen_ramdom_battle_boss_by_taskid(static_tables(), id);
        // A route for which nothing can be drawn keeps its empty list, and a failed save is only
        // logged; the map is still drawn, without the missing heads.
        if (!drawn) continue;
        if (!flow || !flow->save_home_add_4004_task_boss(id, *drawn))
            dl::log::warn(dl::str(ORIGIN, "the bosses drawn for route ", id, " were not saved"));
    }
    // The list is fetched again because the saves above may have replaced it. Holding the route by
    // value keeps the bosses reference below valid for the rest of the method.
    const Record first = routes().empty() ? Record::object() : routes()[0];
    select_->taskId = dl::rec_str(first, "id", "-1");
    const Record& bosses = dl::rec_get(first, "bossData");
    select_->selfBossList = bosses.is_array() ? bosses : Record::array();
    select_->btnIdx = 0;
    const int64_t progress = dl::rec_int(dl::rec_get(first, "id"), 0);
    const Record& bossTable = table("ROOM_ENEMY_BOSS_DATA");
    for (int n = 1; n <= STAGES; ++n) {
        // Route 1951 shows no mark, 1952 the first, 1953 the first two and 1954 all three. A route
        // without an id reads as 0 and shows none.
        if (progress <= 1950 + n) continue;
        marks_[n - 1]->show();
        // With fewer bosses than stages the mark itself stays visible and only its head is hidden.
        if (static_cast<int>(select_->selfBossList.size()) < n) {
            heads_[n - 1]->hide();
            continue;
        }
        const std::string group = dl::rec_str(select_->selfBossList[n - 1], "-1");
        const std::string enemy = carriage_boss_head_enemy(dl::rec_get(bossTable, group));
        heads_[n - 1]->set_texture_path("Assets/Images/Battle/Enemy/" + enemy + "/head");
        heads_[n - 1]->show();
    }
}

void MapBg::reset_boss_border_effect() {
    frames_->play("RESET");
}

void MapBg::reset_select_btn_state() {
    select_->reset_state();
}

void MapBg::play_map_item_effect() {
    // The three marks are bound to this one effect, so a single random speed per opening sets them
    // all off.
    juice_->set_base_velocity(dl::rng().range_real(WOBBLE_MIN, WOBBLE_MAX));
}

void MapBg::play_boss_border_effect() {
    frames_->play("show");
}

void MapBg::play_select_btn_anim() {
    select_->play_anim();
}

// ---------------- CarriageMapContent ----------------

CarriageMapContent::CarriageMapContent() : dl::Control("Content") {
    set_size({WIDTH, HEIGHT});
    set_mouse_filter(dl::MouseFilter::Ignore);
    build::label(this, "Title", "DataInfo_HomeBottomDist_4004_Name", {6, 3});
    map_ = add(std::make_unique<MapBg>());
    auto* close = make_child<CloseButton>();
    close->set_expand(true);
    close->set_size({12, 12});
    close->set_position({WIDTH - 13, 1});
}

void CarriageMapContent::attach(DialogConatiner* dialog, PrepareEquipmentDialogContent* prepare) {
    // Must be called with a dialog before it is first opened: nothing else draws the map. The
    // prepare pointer is only stored, and without one a press ends in a logged error.
    dialog_ = dialog;
    map_->select_btn()->set_prepare(prepare);
    // Runs before the dialog is seen, so frames and button start out invisible and do not flash up
    // before their clips play.
    dialog->dialog_before_open.connect(this, "draw_map", [this] {
        map_->render_4004_map();
        map_->reset_boss_border_effect();
        map_->reset_select_btn_state();
        map_->play_map_item_effect();
        if (AudioManager* audio = services().audio) audio->play_once_repeat_effect("PageTurn");
    });
    dialog->dialog_after_open.connect(this, "show_map", [this] {
        map_->play_boss_border_effect();
        map_->play_select_btn_anim();
    });
}

void CarriageMapContent::handle_task_end() {
    const DataManager* dm = services().data;
    FlowManager* flow = services().flow;
    if (!dm || !flow) return;
    const Record& info = dl::rec_get(dm->game_data, "battleEndTaskInfo");
    const bool success = dl::rec_bool(info, "isSuccess", false);
    // A run lost after 3 fights ends here with its bosses kept, one lost after 4 goes on to the
    // clearing. A missing record reads as lost with 0 fights and so ends here too.
    if (!success && dl::rec_int(info, "battleNum", 0) <= SHORT_RUN_FIGHTS) {
        flow->reset_home_success_task_id();
        return;
    }
    // Without a task id nothing is changed, not even the success id.
    if (dl::rec_str(info, "taskId", "-1") == "-1") return;
    if (success && dm->isDemo)
        if (TutorialControl* t = need_service(SLOT_TUTORIALS, "4004"))
            t->check_and_open_tutorial("homeDemoEndDialog");
    flow->save_home_clear_4004_all_task_boss();
    flow->reset_home_success_task_id();
}
