/*
 * Builds one player per known music track, loop and one-shot name up front, then serves play
 * requests by name. A play call checks the name against its group's list before it looks the
 * player up, so the pointer that comes back can be used without a null test. One number, the
 * current sound level, governs all groups: a change of it passes through set_currentSoundLevel,
 * which works out each player's volume afresh and pauses or resumes the current track. Volumes are
 * never adjusted step by step, so repeated changes cannot drift.
 */
#include "Scripts/Global/AudioManager.h"

#include <algorithm>

#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/Utils.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"

using dl::AudioPlayer;
using dl::assets::SoundKind;

namespace {

// Music sits a little below the effects so that clicks stay clear.
constexpr double MUSIC_DB = -4.0;
constexpr double EFFECT_DB = 0.0;
// A muted player: far below hearing.
constexpr double MUTED_DB = -80.0;

// The same string serves as node name and sound name: player() finds the node by it, and
// target_volume reads it back to choose the asset volume.
AudioPlayer* add_player(dl::Node* group, const std::string& name, SoundKind kind) {
    auto* p = group->make_child<AudioPlayer>(name, kind);
    p->set_sound_name(name);
    p->set_volume_db(AudioManager::asset_volume_db(name));
    return p;
}

} // namespace

const std::vector<std::string>& AudioManager::music_names() {
    static const std::vector<std::string> n = {"MainMenu",     "Home",         "BattleScene1",
                                               "BattleScene2", "BattleScene3", "BattleScene4",
                                               "BattleEnemy",  "BattleBoss"};
    return n;
}
const std::vector<std::string>& AudioManager::loop_names() {
    static const std::vector<std::string> n = {"TextSound", "Bonfire", "OpenHf", "OpenSw"};
    return n;
}
const std::vector<std::string>& AudioManager::once_names() {
    static const std::vector<std::string> n = {
        "OpenSd",        "BattleFail", "BattleSuccess", "Carriage",
        "HouseBuilding", "Revive",     "RoleJoin",      "Xiu"};
    return n;
}
const std::vector<std::string>& AudioManager::repeat_names() {
    static const std::vector<std::string> n = {
        "PageTurn",      "ButtonPressed", "CardDown",   "CoinAdd",      "HurtArmor",
        "HurtHp",        "BirdFly",       "BottleOpen", "BottleSplash", "Dew",
        "MapItemChange", "SellProp",      "SmokeBomb",  "ToBattleBtn"};
    return n;
}

double AudioManager::asset_volume_db(const std::string& name) {
    const auto& m = music_names();
    return std::find(m.begin(), m.end(), name) != m.end() ? MUSIC_DB : EFFECT_DB;
}

// The players are made at their level-8 volume, which matches the initial currentSoundLevel_. The
// repeat group stays empty, since its players are made per call.
AudioManager::AudioManager() : dl::Node("AudioManager") {
    MainBgm_ = make_child<dl::Node>("MainBgm");
    EffectLoop_ = make_child<dl::Node>("EffectLoop");
    EffectOnce_ = make_child<dl::Node>("EffectOnce");
    EffectOnceRepeat_ = make_child<dl::Node>("EffectOnceRepeat");
    for (const auto& n : music_names())
        add_player(MainBgm_, n, SoundKind::Music);
    for (const auto& n : loop_names())
        add_player(EffectLoop_, n, SoundKind::Effect);
    for (const auto& n : once_names())
        add_player(EffectOnce_, n, SoundKind::Effect);
    // The audio service keeps playing under the in-game menu's pause.
    set_pause_mode(dl::PauseMode::Process);
}

void AudioManager::start() {
    // Counts down because each removal shortens the list. With no children the test fails at once,
    // before the unsigned index is used.
    for (size_t i = EffectOnceRepeat_->child_count(); i-- > 0;)
        EffectOnceRepeat_->remove_child(EffectOnceRepeat_->child(i));
    reset_audio_sound_level();
}

// Null for a group that is not one of these three, the repeat group included, and for a name the
// group does not hold.
AudioPlayer* AudioManager::player(const std::string& group, const std::string& name) const {
    dl::Node* g = group == "MainBgm"      ? MainBgm_
                  : group == "EffectLoop" ? EffectLoop_
                  : group == "EffectOnce" ? EffectOnce_
                                          : nullptr;
    return g ? dynamic_cast<AudioPlayer*>(g->get_node_or_null(name)) : nullptr;
}

// A player that has asked to be freed stays a child until the engine removes it, so it is left out
// of the count.
size_t AudioManager::repeat_player_count() const {
    size_t n = 0;
    for (const auto& c : EffectOnceRepeat_->children())
        n += !c->is_queued_for_deletion();
    return n;
}

bool AudioManager::known(const std::vector<std::string>& names, const std::string& name,
                         const char* what) const {
    if (std::find(names.begin(), names.end(), name) != names.end()) return true;
    // The text names both caller and sound, so each such pair is reported on its own while a
    // repeated call stays quiet.
    std::string msg = dl::str("[AudioManager] ", what, ": no sound named \"", name, "\"");
    if (dl::log::once(msg)) dl::log::error(msg);
    return false;
}

double AudioManager::target_volume(const AudioPlayer& p, bool is_loop) const {
    // A loop started before the level went to 0 keeps running, unheard.
    if (is_loop && currentSoundLevel_ == 0) return MUTED_DB;
    // At level 5 a music track gets -4 + (5 - 8) = -7 dB and an effect 0 + (5 - 8) = -3 dB.
    return asset_volume_db(p.name()) + level_offset_db();
}

void AudioManager::apply_volumes() {
    for (dl::Node* g : {MainBgm_, EffectLoop_, EffectOnce_, EffectOnceRepeat_})
        for (const auto& c : g->children())
            if (auto* p = dynamic_cast<AudioPlayer*>(c.get()))
                p->set_volume_db(target_volume(*p, g == EffectLoop_));
}

void AudioManager::set_currentSoundLevel(int level) {
    if (level < 0) level = 0;
    if (level == currentSoundLevel_) return;
    // Stored before apply_volumes, which reads the level through target_volume.
    currentSoundLevel_ = level;
    apply_volumes();
    // At level 0 music would still be at -4 - 8 = -12 dB, so it is silenced by pausing it rather
    // than by volume.
    if (!currnetPlayedBgm_.empty())
        if (AudioPlayer* p = player("MainBgm", currnetPlayedBgm_)) p->set_paused(level == 0);
}

void AudioManager::reset_audio_sound_level() {
    int level = baseSoundLevel;
    if (DataManager* dm = services().data) level = static_cast<int>(dm->setting_sound());
    set_currentSoundLevel(level);
}

void AudioManager::play_main_bgm(const std::string& bgmName) {
    // An empty name skips the check and means "stop the music"; an unknown one returns before the
    // running track is touched.
    if (!bgmName.empty() && !known(music_names(), bgmName, "play_main_bgm")) return;
    currnetPlayedBgm_ = bgmName;
    for (const auto& c : MainBgm_->children()) {
        auto* p = static_cast<AudioPlayer*>(c.get());
        // The track asked for is left alone when it already plays, so asking again does not start
        // it over.
        if (p->name() == bgmName && p->is_playing()) continue;
        p->stop();
        p->set_paused(true);
    }
    if (bgmName.empty()) return;
    AudioPlayer* p = player("MainBgm", bgmName);
    if (!p->is_playing()) p->play(true);
    // Clears the pause an earlier change of track left on this player. At level 0 the track is
    // started but held, and set_currentSoundLevel lets it go on once the level rises.
    p->set_paused(currentSoundLevel_ == 0);
}

void AudioManager::play_main_bgm_battle_scene() {
    std::string type = "1";
    if (Utils* u = services().utils) type = u->get_current_battle_scene_type();
    play_main_bgm("BattleScene" + type);
}

void AudioManager::play_loop_effect(const std::string& effectName) {
    if (!known(loop_names(), effectName, "play_loop_effect")) return;
    AudioPlayer* p = player("EffectLoop", effectName);
    // A loop asked for at level 0 is dropped, not remembered: raising the level later does not
    // start it.
    if (currentSoundLevel_ == 0 || p->is_playing()) return;
    p->set_volume_db(target_volume(*p, true));
    p->play(true);
}

void AudioManager::stop_loop_effect(const std::string& effectName) {
    if (!known(loop_names(), effectName, "stop_loop_effect")) return;
    AudioPlayer* p = player("EffectLoop", effectName);
    if (p->is_playing()) p->stop();
}

void AudioManager::play_once_effect(const std::string& effectName) {
    if (!known(once_names(), effectName, "play_once_effect")) return;
    AudioPlayer* p = player("EffectOnce", effectName);
    if (currentSoundLevel_ == 0 || p->is_playing()) return;
    p->set_volume_db(target_volume(*p, false));
    p->play(false);
    // A connection still waiting from an earlier play is used again instead of adding a second
    // one.
    if (!p->finished.is_connected(p, "_once_finished"))
        p->finished.connect(
            p, "_once_finished", [p] { p->stop(); }, dl::CONNECT_ONESHOT);
}

void AudioManager::play_once_repeat_effect(const std::string& effectName) {
    // Tested before the name, so at level 0 an unknown name is not reported either.
    if (currentSoundLevel_ == 0) return;
    if (!known(repeat_names(), effectName, "play_once_repeat_effect")) return;
    AudioPlayer* p = add_player(EffectOnceRepeat_, effectName, SoundKind::Effect);
    p->set_volume_db(target_volume(*p, false));
    p->play(false);
    p->finished.connect(p, "_repeat_finished", [p] {
        p->stop();
        // The player is still sending its own signal here, so its removal is queued rather than
        // done on the spot.
        p->queue_free();
    });
}
