#pragma once
// The story service: the three scripted scenes of the game's opening, drawn
// above the screens for the whole program run. A story closes the screen to
// a letterbox of two black bars, runs its start steps (camp view, role
// walks, a ground prop), a timed step (the battle room's next command, or a
// camp dialogue) and, when `stop_story_anim` comes (the dialogue's
// "stopStoryAnim" command), withdraws the bars and carries out its end steps
// (a task, a tutorial, buildings, the hostel, a carriage route).
//
// The key of the story under way is recorded in the game record
// (`currectStoryKey`) from its start until its end steps have run, so a
// story interrupted by leaving the game plays again at the next camp entry.
// The finished task's record is cleared with the end steps (not after the
// bars' withdrawal): leaving during the withdrawal can no longer close the
// task a second time at the next camp start.
//
// A story acts on the screen it started on: when that screen leaves the
// tree (any screen switch), the story's timed step and the bars' tweens end
// with it and the bars hide; the story is no longer under way, its key stays
// recorded, and the screen plays it again from its start when it opens next
// (the camp resumes it, the opening fight plays it again). The camp resumes
// camp stories only: the opening fight's story found still recorded at the
// camp (its fight is over) is dropped from the record.
//
// The service knows no screen: it plays its steps on the camp stage and the
// battle stage the screens fill (Scripts/Global/CampStage.h, BattleStage.h).

#include <string>

#include "Scripts/Global/Layers.h"
#include "Scripts/Global/ScreenBinding.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/StoryAnimControl.h"
#include "engine/render/canvas_item.h"

namespace dl {
class ColorRect;
class Tween;
} // namespace dl
class CampStage;

class StoryAnimManager : public dl::CanvasLayer, public StoryAnimControl {
public:
    // The bars' size: wide enough for the canvas, and tall enough that the
    // withdrawn positions (-105 and 160) hide them.
    static constexpr dl::Vec2 BAR_SIZE{288, 105};
    static constexpr double WITHDRAW_SECONDS = 0.6;

    StoryAnimManager();
    const char* class_name() const override { return "StoryAnimManager"; }

    std::string currentStoryKey;

    void play_game_story(const std::string& storyKey) override;
    void stop_story_anim() override;
    bool is_opened() const override { return !currentStoryKey.empty(); }
    void check_and_play_unfinished_story() override;
    void check_and_stop_unfinished_story() override;

    dl::ColorRect* TopBlackRect() const { return top_; }
    dl::ColorRect* BottomBlackRect() const { return bottom_; }

private:
    void show_bars(double topY, double bottomY);
    void withdraw_bars();
    void timed_step(const std::string& storyKey);
    void start_steps(const std::string& storyKey, CampStage& camp);
    void end_steps(const std::string& storyKey);
    void open_camp_dialogue(CampStage& camp, const std::string& dialogueId);
    // The camp while it is shown, else null.
    static CampStage* camp();
    // The story under way follows the current screen; `screen_left` ends
    // its steps when that screen leaves the tree.
    void screen_left();

    dl::ColorRect* top_;
    dl::ColorRect* bottom_;
    dl::Tween* blackRectTween_;
    dl::Tween* timeTween_;
    ScreenBinding screen_;
    ServiceSlot<StoryAnimControl> slot_{this, SLOT_STORY, this};
};
