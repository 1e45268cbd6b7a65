#include "Scripts/Global/StoryAnimManager/StoryAnimManager.h"

#include "Scripts/Global/BattleStage.h"
#include "Scripts/Global/CampStage.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TutorialControl.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/core/record.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/controls.h"

namespace {

constexpr const char* ORIGIN = "[StoryAnimManager] ";
constexpr const char* BATTLE_STORY = "fristGameBattleInfo";
constexpr const char* STORY_1001 = "1001EndInfo";
constexpr const char* STORY_1002 = "task-1002";

struct StoryBars {
    const char* key;
    double top, bottom;
};
constexpr StoryBars BARS[] = {
    {BATTLE_STORY, -80, 114},
    {STORY_1001, -69, 125},
    {STORY_1002, -69, 125},
};

const StoryBars* bars_of(const std::string& key) {
    for (const StoryBars& b : BARS)
        if (key == b.key) return &b;
    return nullptr;
}

} // namespace

StoryAnimManager::StoryAnimManager() : dl::CanvasLayer("StoryAnimManager", LAYER_STORY) {
    top_ = make_child<dl::ColorRect>("TopBlackRect", dl::Color(0, 0, 0, 1));
    bottom_ = make_child<dl::ColorRect>("BottomBlackRect", dl::Color(0, 0, 0, 1));
    for (dl::ColorRect* bar : {top_, bottom_}) {
        bar->set_size(BAR_SIZE);
        bar->set_mouse_filter(dl::MouseFilter::Ignore);
        // Over the screen's GUI, under its dialogue (Scripts/Global/Layers.h).
        bar->set_z_index(Z_STORY_BARS);
        bar->set_visible(false);
    }
    blackRectTween_ = make_child<dl::Tween>("BlackRectTween");
    timeTween_ = make_child<dl::Tween>("TimeTween");
}

CampStage* StoryAnimManager::camp() {
    return services().camp_stage;
}

void StoryAnimManager::play_game_story(const std::string& storyKey) {
    // The camp's start-up may resume a story and close the finished task,
    // which asks for the same story, in one frame: it plays once.
    if (storyKey == currentStoryKey) return;
    const StoryBars* bars = bars_of(storyKey);
    if (!bars) {
        dl::log::warn(dl::str(ORIGIN, "no story has the key \"", storyKey, "\"; nothing plays"));
        return;
    }
    currentStoryKey = storyKey;
    if (FlowManager* flow = services().flow) flow->save_current_story_key(storyKey);
    blackRectTween_->remove_all();
    timeTween_->remove_all();
    screen_.bind(*this, [this] { screen_left(); });
    show_bars(bars->top, bars->bottom);
    if (storyKey != BATTLE_STORY) {
        if (CampStage* home = camp())
            start_steps(storyKey, *home);
        else
            dl::log::warn(dl::str(ORIGIN, "the story \"", storyKey, "\" needs the camp screen"));
    }
    const double delay = storyKey == BATTLE_STORY ? 0.6 : storyKey == STORY_1001 ? 2.3 : 1.0;
    timeTween_->interpolate_callback(this, delay, [this, storyKey] { timed_step(storyKey); });
    timeTween_->start();
}

void StoryAnimManager::screen_left() {
    blackRectTween_->remove_all();
    timeTween_->remove_all();
    top_->set_visible(false);
    bottom_->set_visible(false);
    if (currentStoryKey.empty()) return;
    dl::log::print(dl::str(ORIGIN, "the screen of the story \"", currentStoryKey,
                           "\" closed before its end; it plays again when that screen opens"));
    currentStoryKey.clear();
}

void StoryAnimManager::show_bars(double topY, double bottomY) {
    for (dl::ColorRect* bar : {top_, bottom_}) {
        bar->set_modulate(dl::Color(1, 1, 1, 1));
        bar->set_visible(true);
    }
    top_->set_position({0, topY});
    bottom_->set_position({0, bottomY});
}

void StoryAnimManager::withdraw_bars() {
    blackRectTween_->remove_all();
    const auto line = dl::Trans::Linear;
    const auto ease = dl::Ease::InOut;
    blackRectTween_->interpolate_to(top_, "position", dl::Vec2(0, -105), WITHDRAW_SECONDS, line,
                                    ease);
    blackRectTween_->interpolate_to(bottom_, "position", dl::Vec2(0, 160), WITHDRAW_SECONDS, line,
                                    ease);
    for (dl::ColorRect* bar : {top_, bottom_})
        blackRectTween_->interpolate_to(bar, "modulate", dl::Color(1, 1, 1, 0), WITHDRAW_SECONDS,
                                        line, ease);
    blackRectTween_->interpolate_callback(this, WITHDRAW_SECONDS, [this] {
        top_->set_visible(false);
        bottom_->set_visible(false);
    });
    blackRectTween_->start();
}

void StoryAnimManager::timed_step(const std::string& storyKey) {
    if (storyKey != currentStoryKey) return;
    if (storyKey == BATTLE_STORY) {
        // The opening room waits at its first command; the story moves it on
        // to the dialogue that ends the story.
        // Only on the screen the story started on: a battle left in the
        // meantime has ended the story's steps with it.
        BattleStage* battle = screen_.screen() ? services().battle_stage : nullptr;
        if (!battle || !battle->trigger_room_event())
            dl::log::warn(dl::str(ORIGIN, "the opening fight's story found no battle room"));
        return;
    }
    CampStage* home = camp();
    if (!home) return;
    open_camp_dialogue(*home, storyKey == STORY_1001 ? "20103" : "20104");
}

void StoryAnimManager::start_steps(const std::string& storyKey, CampStage& home) {
    home.set_ground_props_pressable(false);
    if (storyKey == STORY_1001) {
        home.set_view_move_level(-1);
        home.walk_profession("102", 225, 245);
        home.walk_profession("103", 295, 250);
    } else {
        home.walk_profession("102", 85, 65);
        home.walk_profession("103", 60, 45);
        // Placed with its smoke; resumed, the story finds it standing.
        home.place_ground_prop("902");
    }
}

void StoryAnimManager::open_camp_dialogue(CampStage& home, const std::string& dialogueId) {
    // The dialogue's last line ("stopStoryAnim") ends the story.
    if (home.open_camp_dialogue(dialogueId)) return;
    dl::log::warn(dl::str(ORIGIN, "the camp has no dialogue for \"", dialogueId,
                          "\"; the story ends without it"));
    stop_story_anim();
}

void StoryAnimManager::stop_story_anim() {
    if (currentStoryKey.empty()) return;
    const std::string key = currentStoryKey;
    timeTween_->remove_all();
    withdraw_bars();
    end_steps(key);
    if (FlowManager* flow = services().flow) {
        // The finished task is closed with the end steps, so that they run
        // once even when the game is left during the withdrawal.
        const DataManager* dm = services().data;
        if (dm &&
            dl::rec_str(dl::rec_get(dm->game_data, "battleEndTaskInfo"), "taskId", "-1") != "-1")
            flow->reset_home_success_task_id();
        flow->clear_current_story_key(key);
    }
    currentStoryKey.clear();
}

void StoryAnimManager::end_steps(const std::string& storyKey) {
    if (storyKey == BATTLE_STORY) return;
    CampStage* home = camp();
    if (home) home->set_ground_props_pressable(true);
    FlowManager* flow = services().flow;
    if (storyKey == STORY_1001) {
        if (flow) flow->save_add_battle_task("1002");
        if (TutorialControl* tutorials = services().tutorials)
            tutorials->check_and_open_tutorial("home4003Dialog");
        return;
    }
    // "task-1002": the camp's bottom menu shows the carriage open and the
    // hostel repairable at once, and the carriage notice announces (and
    // saves) the route; without the camp they are only recorded.
    if (!flow) return;
    if (!home || !home->unlock_building("4004", "4005")) {
        flow->save_home_bottom_menu_unlock("4004");
        flow->save_home_bottom_menu_can_repair("4005");
    }
    flow->save_home_push_can_invite_role("101");
    const dl::Record route{{"carriageId", "1951"}};
    if (!home || !home->open_reward_notice("carriage", route))
        flow->save_home_unlock_4004_scene("1951");
}

void StoryAnimManager::check_and_play_unfinished_story() {
    const DataManager* dm = services().data;
    if (!dm) return;
    const std::string key = dl::rec_str(dm->game_data, "currectStoryKey", "");
    if (key.empty()) return;
    if (key == BATTLE_STORY) {
        // The opening fight is over once the camp shows: its story cannot
        // end any more, and a recorded key would refuse the camp's stories.
        dl::log::warn(dl::str(ORIGIN, "the opening fight's story was left unfinished; "
                                      "the camp drops it from the record"));
        if (FlowManager* flow = services().flow) flow->clear_current_story_key(key);
        if (currentStoryKey == key) currentStoryKey.clear();
        return;
    }
    // A story stopped by leaving the game plays again from its start.
    if (key == currentStoryKey) currentStoryKey.clear();
    play_game_story(key);
}

void StoryAnimManager::check_and_stop_unfinished_story() {
    if (currentStoryKey.empty()) return;
    top_->set_visible(false);
    bottom_->set_visible(false);
    blackRectTween_->remove_all();
    timeTween_->remove_all();
}
