#pragma once
// The global music and sound service: music tracks and sound effects by
// name, at the player's sound level.
//
// Four groups of players, each player named by its sound:
//   MainBgm           one player per music track;
//   EffectLoop        one player per looping effect;
//   EffectOnce        one player per one-shot effect (never two at a time);
//   EffectOnceRepeat  a new player per call of a repeating effect, freed
//                     when it ends, so calls overlap.
// A player's volume in decibels is its asset volume plus (level - 8).
// Level 0 is silence: the music pauses, no effect starts, and looping
// effects that were already playing are muted until the level rises.

#include <map>
#include <string>
#include <vector>

#include "engine/core/node.h"

namespace dl {
class AudioPlayer;
}

class AudioManager : public dl::Node {
public:
    static constexpr int baseSoundLevel = 8;

    AudioManager();
    const char* class_name() const override { return "AudioManager"; }

    // The service's start: frees what stands in the repeat group and takes
    // the level from the archive.
    void start();

    int currentSoundLevel() const { return currentSoundLevel_; }
    // The level setter: moves every player by the difference in decibels.
    void set_currentSoundLevel(int level);
    const std::string& currnetPlayedBgm() const { return currnetPlayedBgm_; }

    void play_main_bgm(const std::string& bgmName);
    void play_main_bgm_battle_scene();
    void play_loop_effect(const std::string& effectName);
    void stop_loop_effect(const std::string& effectName);
    void play_once_effect(const std::string& effectName);
    void play_once_repeat_effect(const std::string& effectName);
    void reset_audio_sound_level();

    // The names each group knows, in order.
    static const std::vector<std::string>& music_names();
    static const std::vector<std::string>& loop_names();
    static const std::vector<std::string>& once_names();
    static const std::vector<std::string>& repeat_names();
    // The volume of a sound at level 8, in decibels.
    static double asset_volume_db(const std::string& name);

    // The player of a name in a group ("MainBgm", "EffectLoop", "EffectOnce"),
    // or null.
    dl::AudioPlayer* player(const std::string& group, const std::string& name) const;
    size_t repeat_player_count() const;

private:
    double level_offset_db() const { return currentSoundLevel_ - baseSoundLevel; }
    // The volume a player should have now (muted loops at level 0).
    double target_volume(const dl::AudioPlayer& p, bool is_loop) const;
    void apply_volumes();
    bool known(const std::vector<std::string>& names, const std::string& name,
               const char* what) const;

    dl::Node* MainBgm_;
    dl::Node* EffectLoop_;
    dl::Node* EffectOnce_;
    dl::Node* EffectOnceRepeat_;
    int currentSoundLevel_ = baseSoundLevel;
    std::string currnetPlayedBgm_;
};
