/*
 * Builds the title card, its sound player and the clip in the constructor, then leaves the rest to
 * the clip. _ready starts it, and its method keys call play_audio and later anim_end, so the
 * screen needs no timer or per-frame code of its own. The sound player is held by a reference that
 * anim_end drops, and both steps check it before use.
 */
#include "Scenes/FristScreen/FristScreen.h"

#include "Scenes/MainMenu/MenuArt.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/LoadManager.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/animation.h"
#include "engine/audio/audio.h"
#include "engine/core/scene_tree.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls.h"

using dl::Color;
using dl::Vec2;

FristScreen::FristScreen() : dl::Control("FristScreen") {
    set_anchors_full_rect();
    set_mouse_filter(dl::MouseFilter::Ignore);
    auto* bg = make_child<dl::ColorRect>("Bg", Color(0.07, 0.07, 0.09, 1));
    bg->set_anchors_full_rect();
    bg->set_mouse_filter(dl::MouseFilter::Ignore);
    title_ = make_child<dl::Sprite>("Title");
    title_->set_texture(menu_art::title_card());
    title_->set_position({144, 78});
    title_->set_modulate(Color(1, 1, 1, 0));
    auto* audio = make_child<dl::AudioPlayer>("AudioStreamPlayer");
    audio->set_sound_name(SOUND);
    audio_ = audio;
    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");

    auto init = std::make_shared<dl::Animation>("init", CLIP_TIME);
    init->value_track("Title", "modulate")
        .key(0, Color(1, 1, 1, 0), dl::Trans::Cubic, dl::Ease::Out)
        .key(0.6, Color(1, 1, 1, 1))
        .key(1.8, Color(1, 1, 1, 1), dl::Trans::Cubic, dl::Ease::In)
        .key(2.3, Color(1, 1, 1, 0));
    init->value_track("Title", "scale")
        .key(0, Vec2{0.8, 0.8}, dl::Trans::Back, dl::Ease::Out)
        .key(0.6, Vec2{1, 1});
    // The end call sits at 2.4 s, just after the fade has reached zero at 2.3 s, so the card is
    // gone before the scene changes.
    init->method_track(".").call(SOUND_AT, [this] { play_audio(); }).call(CLIP_TIME, [this] {
        anim_end();
    });
    player_->add_animation(init);
}

dl::AudioPlayer* FristScreen::AudioStreamPlayer() const {
    return audio_.get();
}

void FristScreen::_ready() {
    // The card stands in the middle of whatever width the canvas has.
    if (tree()) title_->set_position({tree()->canvas_size().x / 2, 78});
    player_->play("init");
}

void FristScreen::play_audio() {
    AudioManager* am = services().audio;
    dl::AudioPlayer* p = audio_.get();
    if (!am || !p || am->currentSoundLevel() == 0) return;
    // The shift is added to the volume the player already has: from 0 dB, a level 6 below the base
    // gives -6 dB. A second call would shift it again.
    p->set_volume_db(p->volume_db() + am->currentSoundLevel() - AudioManager::baseSoundLevel);
    p->play();
}

void FristScreen::anim_end() {
    // Freeing the player stops a sound that still plays.
    if (dl::AudioPlayer* p = audio_.get()) p->queue_free();
    // With the reference empty, a later play_audio returns early instead of using a player that is
    // about to be freed.
    audio_.reset();
    if (LoadManager* lm = services().load) lm->goto_scene(LoadManager::MAIN_MENU, "line", {0, 0});
}

dl::SceneFactory FristScreen::factory() {
    return [] {
        dl::SceneBuild b;
        b.root = std::make_unique<FristScreen>();
        return b;
    };
}
