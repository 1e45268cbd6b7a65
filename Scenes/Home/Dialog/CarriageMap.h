#pragma once
// The carriage map: the camp dialog "4004" (`GUI/Dialog/BottomBarDialogContainer/4004`,
// content at `Bg/Content`, its map at `MapBg`). It shows how far the first
// carriage route of the game record's list "4004" has come: stage mark N
// (`MapBg/Container/MapN`, N = 1..3) shows once the route's id is above
// 1950 + N, with the head of the boss that waits in scene N
// (`ItemIcon/Boss`: the first enemy of the scene's boss group with an id
// strictly between 8900 and 9000, or 8901). The route button
// (`MapBg/SelectBtnContainer/SelectMapBtn`) starts a run of the route's
// three scenes: it fixes the map (the task row's own, or one generated for
// the route) and the bosses and opens the run preparation with the source
// "4004" and the button's place in its row.
//
// Bosses: a route without bosses gets them drawn for its id as the dialog
// starts to open, saved at once, so leaving and coming back shows the same
// heads. They stay until a run of the carriage ends in a way that counts
// (`handle_task_end`): a won run, or a lost one of more than three fights,
// clears every route's bosses so that the next opening draws new ones; a run
// lost within three fights keeps them.
//
// Only the first route is shown and played; its index 0 is the run's task
// index.

#include <cstdint>
#include <string>

#include "engine/core/record.h"
#include "engine/ui/controls.h"

namespace dl {
class AnimationPlayer;
}
class BaseButton;
class DialogConatiner;
class JuiceScale;
class PrepareEquipmentDialogContent;

// The route button: a picture that fades in and the press that starts the run.
class SelectMapBtn : public dl::Control {
public:
    static constexpr double WIDTH = 56;
    static constexpr double HEIGHT = 16;
    static constexpr double FADE_SECONDS = 0.4;

    SelectMapBtn();
    const char* class_name() const override { return "SelectMapBtn"; }

    std::string taskId = "-1";
    dl::Record selfBossList = dl::Record::array();
    // The button's place in its row (the run's task index).
    int64_t btnIdx = 0;

    void set_prepare(PrepareEquipmentDialogContent* prepare) { prepare_ = prepare; }
    // Its picture at scale 0.6 and fully transparent.
    void reset_state();
    // "fadein-im" for a new route ("1951"), "fadein" otherwise.
    void play_anim();
    void _on_pressed();

    dl::Control* picture() const { return picture_; }
    BaseButton* button() const { return button_; }
    dl::AnimationPlayer* animation_player() const { return anim_; }

private:
    PrepareEquipmentDialogContent* prepare_ = nullptr;
    dl::Control* picture_;
    BaseButton* button_;
    dl::AnimationPlayer* anim_;
};

class MapBg : public dl::Control {
public:
    static constexpr int STAGES = 3;
    // The spring's start speed as the dialog opens: uniform in this range.
    static constexpr double WOBBLE_MIN = 4.0;
    static constexpr double WOBBLE_MAX = 8.0;

    MapBg();
    const char* class_name() const override { return "MapBg"; }

    void render_4004_map();
    void reset_boss_border_effect();
    void reset_select_btn_state();
    void play_map_item_effect();
    void play_boss_border_effect();
    void play_select_btn_anim();

    // Stage mark N (1..3) and its boss head.
    dl::Control* stage(int n) const;
    dl::TextureRect* boss_head(int n) const;
    SelectMapBtn* select_btn() const { return select_; }
    JuiceScale* juice() const { return juice_; }
    dl::AnimationPlayer* boss_frames() const { return frames_; }

private:
    dl::Control* marks_[STAGES] = {};
    dl::TextureRect* heads_[STAGES] = {};
    SelectMapBtn* select_;
    JuiceScale* juice_;
    dl::AnimationPlayer* frames_;
};

class CarriageMapContent : public dl::Control {
public:
    static constexpr double WIDTH = 240;
    static constexpr double HEIGHT = 130;

    CarriageMapContent();
    const char* class_name() const override { return "CarriageMapContent"; }

    // The dialog this content stands in, and where the route button leads.
    void attach(DialogConatiner* dialog, PrepareEquipmentDialogContent* prepare);
    // Closes the task of a finished carriage run, from battleEndTaskInfo.
    void handle_task_end();

    MapBg* map() const { return map_; }

private:
    DialogConatiner* dialog_ = nullptr;
    MapBg* map_;
};

// The boss head shown for a boss group: the first enemy of its list whose
// id lies strictly between 8900 and 9000, or "8901".
std::string carriage_boss_head_enemy(const dl::Record& bossGroup);
