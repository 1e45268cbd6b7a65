/*
 * Draws the speed switch and works out the speed the battle runs at. The saved value in the game
 * data is the one source: a press reads it, picks the other speed, and set_speed changes the face
 * and passes the value on for saving. The running speed is computed from that same value on
 * request, so no copy has to be kept up to date.
 */
#include "Scenes/Battle/SpeedMultiplier.h"

#include "Components/Common/BaseButton.h"
#include "Scenes/Battle/Topbar/TimeLineSchedule.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/Services.h"

namespace {
constexpr double SIZE = 18;
}

SpeedMultiplier::SpeedMultiplier() : dl::Control("SpeedMultiplier") {
    set_size({SIZE, SIZE});
    set_mouse_filter(dl::MouseFilter::Ignore);
    set_pivot_offset(size() * 0.5);
    auto face = [this](const char* name, const char* picture) {
        auto* t = make_child<dl::TextureRect>(name);
        t->set_expand(true);
        t->set_texture_path(picture);
        t->set_size(size());
        t->set_mouse_filter(dl::MouseFilter::Ignore);
        return t;
    };
    bg1_ = face("BG1", "Assets/Images/Battle/speed-x1");
    bg2_ = face("BG2", "Assets/Images/Battle/speed-x2");
    bg2_->hide();
    button_ = make_child<BaseButton>("BaseButton");
    button_->set_size(size());
    // A plain, invisible button over the faces: the faces show the state.
    for (auto mode : {dl::ButtonDrawMode::Normal, dl::ButtonDrawMode::Hover,
                      dl::ButtonDrawMode::Pressed, dl::ButtonDrawMode::Disabled})
        button_->set_look(mode, dl::ButtonLook{});
    button_->set_self_effect_node(this);
    button_->pressed.connect(this, &SpeedMultiplier::_on_BaseButton_pressed);
}

// Falls back to normal speed while there is no data manager.
double SpeedMultiplier::saved_speed() const {
    const DataManager* data = services().data;
    return data ? setting_.read(data->archivedGameDataList) : NORMAL;
}

// A missing battle manager leaves the aiming factor at 1.0, and a missing schedule counts as a
// timeline that is not playing.
double SpeedMultiplier::currentBattleGameSpeed() const {
    const BattleManager* battle = services().battle;
    double aiming = battle ? battle->battleUsedSkillSpeed : 1.0;
    return current_battle_game_speed(saved_speed(), aiming,
                                     schedule_ && schedule_->timeLinePlayState);
}

void SpeedMultiplier::_enter_tree() {
    show_face(saved_speed());
}

// The two tests are opposites, so exactly one face is visible.
void SpeedMultiplier::show_face(double speed) {
    bg1_->set_visible(speed == NORMAL);
    bg2_->set_visible(speed != NORMAL);
}

void SpeedMultiplier::_on_BaseButton_pressed() {
    set_speed(saved_speed() == NORMAL ? DOUBLE : NORMAL);
}

void SpeedMultiplier::set_speed(double speed) {
    // Comes before the early return, so that setting the speed already saved still brings the face
    // into line.
    show_face(speed);
    if (speed == saved_speed()) return;
    if (saveSpeed) {
        saveSpeed(speed);
    } else if (FlowManager* flow = services().flow) {
        flow->save_battle_game_speed(speed);
    }
}
