/*
 * Shows a scene's name at the top of the screen, then fades it out again. The constructor builds
 * the label inside a container and one "show" clip that moves that container; show_scene_title
 * sets the text and starts the clip.
 */
#include "Components/Common/SceneTiltle.h"

#include "Components/Common/Theme.h"
#include "engine/animation/animation.h"
#include "engine/ui/containers.h"

SceneTiltle::SceneTiltle(std::string name) : dl::Control(std::move(name)) {
    set_mouse_filter(dl::MouseFilter::Ignore);
    set_anchors(0, 0, 1, 0);
    set_size({288, 24});
    box_ = make_child<dl::CenterContainer>("CenterContainer");
    box_->set_anchors_full_rect();
    box_->set_mouse_filter(dl::MouseFilter::Ignore);
    label_ = box_->make_child<dl::Label>("Label");
    label_->set_font_size(theme::TITLE_FONT_SIZE);
    // Over the sky itself: the dark edge keeps it readable by day and night.
    label_->set_outline_color(theme::SCENE_TEXT_OUTLINE);
    // Transparent from the start, so nothing shows before the first title.
    box_->set_modulate(box_->modulate().with_alpha(0));

    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    auto show = std::make_shared<dl::Animation>("show", SHOW_TIME);
    // The path is the child's name given above, so the two must change together. Alpha is full at
    // 0.4, holds until 2.4 - 0.5 = 1.9 and is back to 0 at 2.4.
    show->value_track("CenterContainer", "modulate:a")
        .key(0, 0.0)
        .key(0.4, 1.0, dl::Trans::Cubic, dl::Ease::Out)
        .key(SHOW_TIME - 0.5, 1.0)
        .key(SHOW_TIME, 0.0);
    show->value_track("CenterContainer", "position:y")
        .key(0, -6.0)
        .key(0.4, 0.0, dl::Trans::Cubic, dl::Ease::Out)
        .key(SHOW_TIME - 0.5, 0.0)
        .key(SHOW_TIME, -4.0);
    player_->add_animation(show);
}

void SceneTiltle::show_scene_title(const std::string& text) {
    // Leaving before the text is set keeps the title on screen from changing halfway.
    if (player_->is_playing() && player_->current_animation() == "show") return;
    label_->set_text(text);
    player_->play("show");
}
