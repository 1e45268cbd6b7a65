#pragma once
// The first screen: the title card the program opens on. Its clip "init"
// fades the card in with a little bounce, starts the opening sound at a key
// of its own (`play_audio`, silent at sound level 0) and ends by switching
// to the main menu behind the "line" cover (`anim_end`).
//
// Built in one step from nodes and one made picture, so the program's first
// frame costs no more than the start-up before it.

#include <string>

#include "Scripts/Global/ScreenPaths.h"
#include "engine/io/scene_registry.h"
#include "engine/render/canvas_item.h"

namespace dl {
class AnimationPlayer;
class AudioPlayer;
class Sprite;
} // namespace dl

class FristScreen : public dl::Control {
public:
    static constexpr const char* PATH = FRIST_SCREEN_PATH;
    static constexpr const char* SOUND = "FristScreen";
    static constexpr double CLIP_TIME = 2.4;
    static constexpr double SOUND_AT = 0.35;

    FristScreen();
    const char* class_name() const override { return "FristScreen"; }

    // Steps the clip calls.
    void play_audio();
    void anim_end();

    dl::AudioPlayer* AudioStreamPlayer() const;
    dl::AnimationPlayer* player() const { return player_; }

    void _ready() override;

    static dl::SceneFactory factory();

private:
    dl::Ref<dl::AudioPlayer> audio_;
    dl::Sprite* title_;
    dl::AnimationPlayer* player_;
};
