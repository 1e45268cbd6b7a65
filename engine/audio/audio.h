#pragma once
// Sound: loaded sounds, and players for music and effects.
//
// Two backends:
//  - the mixer (SDL_mixer) on the sound device; when no device opens, one
//    warning is logged and the mixer runs on SDL's silent "dummy" driver;
//  - the silent backend (headless runs, or before audio is started): no
//    device at all; players still run for their sound's length, counted in
//    frame time, and report `finished`, so the game behaves the same and
//    headless runs stay deterministic.
//
// Volumes are in decibels. Headroom: a sound at 0 dB plays at HEADROOM_DB
// below full scale, so volumes up to +HEADROOM_DB are louder without
// clipping (levels above the nominal one stay clean).
//
// Players advance while they are in the tree, at the end of every frame
// (the tree's frame_ended). The mixer's callbacks run on the audio thread
// and only set flags that the players read there.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/render/assets.h"

namespace dl {

class Sound {
public:
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    const std::string& name() const { return name_; }
    assets::SoundKind kind() const { return kind_; }
    double length() const { return length_; } // seconds
    bool is_placeholder() const { return placeholder_; }

    struct Native;
    Native* native() const { return native_.get(); }

private:
    friend struct AudioEngine;
    Sound() = default;
    std::string name_;
    assets::SoundKind kind_ = assets::SoundKind::Effect;
    double length_ = 0;
    bool placeholder_ = false;
    std::unique_ptr<Native> native_;
};
using SoundRef = std::shared_ptr<const Sound>;

namespace audio {

constexpr double HEADROOM_DB = 6.0;

enum class Backend { Silent, Mixer };

struct Options {
    bool silent = false; // headless: no device at all
};
// Starts the backend (once; a second call restarts it).
void start(const Options& options);
// Stops playback and closes the device; players fall back to silence.
void shutdown();
Backend backend();
// "mixer (alsa)", "mixer (dummy)", "silent"
std::string backend_name();

// A sound by name or path (see assets.h), loaded once and cached: the file
// when there is one, else a placeholder tone or loop. A placeholder's length
// is known without synthesising it; on the mixer it is synthesised when it
// first plays, and the silent backend never synthesises it.
SoundRef load(std::string_view name_or_path, assets::SoundKind kind);
// Forgets cached sounds (tests).
void clear_cache();

// The length in seconds of a PCM WAV file, read from its header (without a
// device the mixer cannot open files); nothing when the file is no WAV.
std::optional<double> wav_file_length(const std::string& file);

// dB -> amplitude factor; and the mixer volume 0..128 for a player volume.
double db_to_linear(double db);
int mixer_volume(double volume_db);

} // namespace audio

// Plays one sound at a time: music (one music stream for the game; a
// music player that starts stops the one playing before) or an effect
// (each effect player has a mixer channel of its own while it plays).
class AudioPlayer : public Node {
public:
    explicit AudioPlayer(std::string name = "AudioPlayer",
                         assets::SoundKind kind = assets::SoundKind::Effect);
    ~AudioPlayer() override;
    const char* class_name() const override { return "AudioPlayer"; }

    assets::SoundKind kind() const { return kind_; }
    const SoundRef& sound() const { return sound_; }
    // Changing the sound stops the player.
    void set_sound(SoundRef sound);
    void set_sound_name(std::string_view name_or_path);

    double volume_db() const { return volume_db_; }
    void set_volume_db(double db);

    // Starts from `from` seconds (music only; effects start at 0). Looping
    // is chosen per play. Without a sound it logs an error and does nothing.
    void play(bool loop = false, double from = 0);
    // Stops (no finished signal); the next play starts from the beginning.
    void stop();
    // Pauses and resumes where it stopped; a paused player is still playing.
    void set_paused(bool paused);
    void pause() { set_paused(true); }
    void resume() { set_paused(false); }
    bool is_paused() const { return paused_; }
    bool is_playing() const { return playing_; }
    bool looping() const { return loop_; }
    // Seconds into the sound (counted in frame time).
    double position() const { return position_; }
    double length() const { return sound_ ? sound_->length() : 0; }

    // Emitted when a sound that does not loop has played to its end.
    Signal<> finished{this, "finished"};

    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;

    // Called at the end of each frame while in the tree.
    void advance(double delta);

protected:
    void _entered_tree_internal() override;

private:
    friend struct AudioEngine;
    void apply_volume();
    void release();
    void finish();

    assets::SoundKind kind_;
    SoundRef sound_;
    double volume_db_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool loop_ = false;
    double position_ = 0;
    int channel_ = -1;        // mixer channel of an effect
    bool owns_music_ = false; // this player has the music stream
    bool on_mixer_ = false;   // started on the mixer (else counted silently)
    uint64_t generation_ = 0; // plays started, to tell a stale finish
};

} // namespace dl
