/*
 * Loads sounds and plays them through SDL_mixer, or counts their length in frame time when there
 * is no mixer to play them. One shared engine holds the backend, the sound cache and the table of
 * channel owners, and the players borrow a channel or the single music stream from it. Loading
 * settles a sound's length, while an effect's samples or a placeholder's tone wait until the first
 * play on the mixer. A play that can't get onto the mixer still runs, because the player falls
 * back to silent counting. Mixer callbacks set atomic flags, which each player reads and clears in
 * its per-frame advance to learn that its sound has ended.
 */
#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "engine/audio/wav.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace dl {
namespace audio {

// The length is the data chunk's size divided by the byte rate from the format chunk: 176400 bytes
// at 88200 bytes per second give 2.0 s. The size is taken from the chunk header and the samples
// are not read. The result is empty if the file can't be opened, isn't RIFF/WAVE, or has its data
// chunk before its format chunk.
std::optional<double> wav_file_length(const std::string& file) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return std::nullopt;
    // Puts the number together byte by byte, lowest first, so the result doesn't depend on the
    // byte order of the host.
    auto u32 = [](const unsigned char* b) {
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    };
    unsigned char head[12];
    std::optional<double> result;
    if (std::fread(head, 1, 12, f) == 12 && std::equal(head, head + 4, "RIFF") &&
        std::equal(head + 8, head + 12, "WAVE")) {
        uint32_t bytesPerSecond = 0;
        unsigned char chunk[8];
        // Walk the chunks: "fmt " gives the byte rate, "data" the size.
        for (int guard = 0; guard < 64 && std::fread(chunk, 1, 8, f) == 8; ++guard) {
            const uint32_t size = u32(chunk + 4);
            // A format chunk shorter than 16 bytes is skipped like an unknown one, so the byte
            // rate stays 0 and no length is given.
            if (std::equal(chunk, chunk + 4, "fmt ") && size >= 16) {
                unsigned char fmt[16];
                if (std::fread(fmt, 1, 16, f) != 16) break;
                bytesPerSecond = u32(fmt + 8);
                // Skips what is left of the chunk, plus the pad byte that follows an odd size. A
                // size of 18 skips 2 more bytes, a size of 17 skips 1 and the pad.
                if (std::fseek(f, static_cast<long>(size - 16 + (size & 1)), SEEK_CUR) != 0) break;
            } else if (std::equal(chunk, chunk + 4, "data")) {
                if (bytesPerSecond > 0) result = double(size) / bytesPerSecond;
                break;
            } else if (std::fseek(f, static_cast<long>(size + (size & 1)), SEEK_CUR) != 0) {
                break;
            }
        }
    }
    std::fclose(f);
    return result;
}

} // namespace audio

// The mixer's side of a sound. Both pointers are null until there is something to play, and they
// stay null if loading fails, which play treats as a sound to count silently.
struct Sound::Native {
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    std::vector<uint8_t> bytes; // the memory a music stream reads from
    // A placeholder on the mixer is synthesised when it first plays, and an
    // effect file is read into the mixer's format then: most sounds of a
    // session never play, and start-up needs only their lengths (the
    // mixer's conversion of the 27 generated effects cost about 35 ms).
    bool placeholder_pending = false;
    std::string file_pending;
};

// Defined here because Native is complete only in this file. The music is freed in the body,
// before native_ and the bytes the stream may read from are destroyed.
Sound::~Sound() {
    if (native_) {
        if (native_->chunk) Mix_FreeChunk(native_->chunk);
        if (native_->music) Mix_FreeMusic(native_->music);
    }
}

namespace {

// Size of the flag array as well as the limit for channel growth, so a channel number handed out
// by acquire_channel is a valid index into the flags.
constexpr int MAX_CHANNELS = 256;
constexpr int SAMPLE_RATE = 44100;

// Set on the audio thread, read on the frame loop.
std::atomic<bool> g_channel_done[MAX_CHANNELS];
std::atomic<bool> g_music_done{false};

// Runs on the audio thread, or inside Mix_HaltChannel on the thread that halts. It must not touch
// players or the engine, so it leaves a flag for advance to pick up.
void on_channel_done(int channel) {
    if (channel >= 0 && channel < MAX_CHANNELS) g_channel_done[channel].store(true);
}

void on_music_done() {
    g_music_done.store(true);
}

} // namespace

// The one engine behind the free functions and the players. It is a friend of Sound and
// AudioPlayer because it fills in the first and detaches the second from the mixer.
struct AudioEngine {
    audio::Backend backend = audio::Backend::Silent;
    bool started = false;
    std::string driver;
    // Indexed by channel and as long as the number of channels allocated; 0 marks a free one.
    std::vector<ObjectId> channel_owner; // mixer channel -> player
    ObjectId music_owner = 0;
    // Plain pointers, kept valid by the player's constructor and destructor, which insert and
    // erase them. shutdown needs them to reach every player.
    std::unordered_set<AudioPlayer*> players;
    std::unordered_map<std::string, SoundRef> cache;

    static AudioEngine& get() {
        static AudioEngine e;
        return e;
    }

    // Opens the device or leaves nothing open. Closing the audio subsystem on failure matters for
    // the second attempt in start: SDL picks its driver when the subsystem initialises, so the
    // "dummy" hint would have no effect on one still running.
    bool open_mixer() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        // Stereo with a buffer of 1024 sample frames, about 23 ms at 44100 Hz.
        if (Mix_OpenAudio(SAMPLE_RATE, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    }

    void start(const audio::Options& o) {
        if (started) shutdown();
        started = true;
        cache.clear(); // sounds loaded before have no data for the new backend
        if (o.silent) {
            backend = audio::Backend::Silent;
            return;
        }
        Mix_Init(MIX_INIT_OGG);
        std::string first_error;
        bool ok = open_mixer();
        if (!ok) {
            // Copied now, because the second attempt may overwrite SDL's error text.
            first_error = SDL_GetError();
            // No device: the same mixer on SDL's silent driver keeps every
            // timing as it would be with sound.
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
            ok = open_mixer();
            if (ok)
                log::warn(str("[Audio] no sound device (", first_error,
                              "); the game goes on without sound"));
            else
                log::warn(str("[Audio] no sound device (", first_error, "; ", SDL_GetError(),
                              "); the game goes on without sound"));
        }
        if (!ok) {
            backend = audio::Backend::Silent;
            return;
        }
        backend = audio::Backend::Mixer;
        const char* d = SDL_GetCurrentAudioDriver();
        driver = d ? d : "?";
        // Cleared before the callbacks are installed, so a flag left from an earlier run can't end
        // a new sound.
        for (auto& f : g_channel_done)
            f.store(false);
        g_music_done.store(false);
        Mix_ChannelFinished(on_channel_done);
        Mix_HookMusicFinished(on_music_done);
        // Sized by what the mixer reports it allocated, which keeps the table and the mixer's
        // channels in step.
        channel_owner.assign(static_cast<size_t>(Mix_AllocateChannels(32)), 0);
    }

    // The order matters: players are detached first so that they make no more mixer calls,
    // playback is halted before the callbacks go, and the cache lets go of its sounds while the
    // mixer is still open.
    void shutdown() {
        if (backend == audio::Backend::Mixer) {
            // Players that were playing go on counting in silence.
            for (AudioPlayer* p : players) {
                // With this false, advance counts the sound in frame time and release makes no
                // mixer calls. playing_ is left alone, so `finished` still comes.
                p->on_mixer_ = false;
                p->channel_ = -1;
                p->owns_music_ = false;
            }
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
            Mix_ChannelFinished(nullptr);
            Mix_HookMusicFinished(nullptr);
            cache.clear();
            Mix_CloseAudio();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            Mix_Quit();
        }
        channel_owner.clear();
        music_owner = 0;
        backend = audio::Backend::Silent;
        started = false;
    }

    // Gives the caller a channel that has no owner and isn't playing, or -1. When none is free the
    // table doubles up to the limit: 32, 64, 128, 256.
    int acquire_channel(ObjectId owner) {
        for (size_t c = 0; c < channel_owner.size(); ++c)
            if (channel_owner[c] == 0 && !Mix_Playing(static_cast<int>(c))) {
                channel_owner[c] = owner;
                // A flag left by the channel's last sound would otherwise end the new one at its
                // first advance.
                g_channel_done[c].store(false);
                return static_cast<int>(c);
            }
        // Every channel is busy: more channels for the players that overlap.
        size_t n = channel_owner.size();
        if (n >= MAX_CHANNELS) return -1;
        size_t grown = std::min<size_t>(MAX_CHANNELS, std::max<size_t>(8, n * 2));
        // The mixer may grant fewer channels than asked, so the table follows its answer. Without
        // any growth there is no new channel to hand out.
        int got = Mix_AllocateChannels(static_cast<int>(grown));
        channel_owner.resize(static_cast<size_t>(got), 0);
        if (static_cast<size_t>(got) <= n) return -1;
        channel_owner[n] = owner;
        g_channel_done[n].store(false);
        return static_cast<int>(n);
    }

    void release_channel(int c) {
        if (c < 0 || static_cast<size_t>(c) >= channel_owner.size()) return;
        Mix_HaltChannel(c); // runs the finished callback right here
        // Has to follow the halt, whose callback has just set the flag.
        g_channel_done[c].store(false);
        channel_owner[c] = 0;
    }

    // Never returns null: a missing or unreadable file yields a placeholder. That result is cached
    // too, so the search and its log line aren't repeated until the cache is cleared.
    SoundRef load(std::string_view name, assets::SoundKind kind) {
        std::string path = assets::sound_path(name, kind);
        // The prefix keeps music and effects apart, since the same path loaded as both needs two
        // different native forms.
        std::string key =
            std::string(kind == assets::SoundKind::Music ? "music:" : "sound:") + path;
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
        // Sound's constructor is private, and std::make_shared couldn't call it even though this
        // struct is a friend.
        auto s = std::shared_ptr<Sound>(new Sound());
        s->name_ = path;
        s->kind_ = kind;
        s->native_ = std::make_unique<Sound::Native>();
        std::string file = assets::find_file(path, {".ogg", ".wav", ".OGG", ".WAV"});
        bool loaded = !file.empty() && load_file(*s, file);
        if (!loaded) {
            if (file.empty())
                log::print(str("[Assets] no sound file for \"", path, "\"; using a placeholder"));
            load_placeholder(*s);
        }
        cache.emplace(key, s);
        return s;
    }

    // Sets the length and, for music, opens the stream. False makes load fall back to a
    // placeholder. Without the mixer a WAV header is tried first, then the stream's duration, then
    // a fixed second.
    bool load_file(Sound& s, const std::string& file) {
        Sound::Native& n = *s.native_;
        if (backend != audio::Backend::Mixer) {
            // Without a device the mixer cannot open a file; a WAV file's
            // length is in its header.
            if (std::optional<double> len = audio::wav_file_length(file)) {
                s.length_ = *len;
                return true;
            }
        }
        if (s.kind_ == assets::SoundKind::Music || backend != audio::Backend::Mixer) {
            // A music stream, or (without a device) a way to learn the length.
            n.music = Mix_LoadMUS(file.c_str());
            if (!n.music && backend != audio::Backend::Mixer) {
                // Silent and unreadable here: a second of silence stands in.
                if (log::once("audio:silent-length"))
                    log::warn(str("[Audio] cannot read the length of \"", file,
                                  "\" without a device; silent sounds last 1 s"));
                s.length_ = 1.0;
                return true;
            }
            if (!n.music) {
                log::error(str("[Audio] cannot read \"", file, "\": ", Mix_GetError()));
                return false;
            }
            // The mixer reports a negative duration when it can't tell; that becomes 0, which
            // advance handles separately.
            double len = Mix_MusicDuration(n.music);
            s.length_ = len > 0 ? len : 0;
            // An effect needed the stream just for its length here; its playable form is a chunk.
            if (s.kind_ != assets::SoundKind::Music) {
                Mix_FreeMusic(n.music);
                n.music = nullptr;
            }
            return true;
        }
        // An effect: its length now (a WAV file's is in its header, another
        // file's from the stream), its samples when it first plays.
        if (std::optional<double> len = audio::wav_file_length(file)) {
            s.length_ = *len;
        } else {
            // Opened to learn the duration and then freed. It also shows early that the file can
            // be read: a failure here still gets a placeholder, while one in realise leaves the
            // sound silent.
            Mix_Music* probe = Mix_LoadMUS(file.c_str());
            if (!probe) {
                log::error(str("[Audio] cannot read \"", file, "\": ", Mix_GetError()));
                return false;
            }
            const double probed = Mix_MusicDuration(probe);
            s.length_ = probed > 0 ? probed : 0;
            Mix_FreeMusic(probe);
        }
        n.file_pending = file;
        return true;
    }

    // The length is the sample count over the rate, so 22050 samples give 0.5 s. Nothing is
    // synthesised yet; the mark for realise is set only on the mixer.
    void load_placeholder(Sound& s) {
        s.placeholder_ = true;
        s.length_ =
            double(assets::placeholder_pcm_length(s.name_, s.kind_, SAMPLE_RATE)) / SAMPLE_RATE;
        if (backend == audio::Backend::Mixer) s.native_->placeholder_pending = true;
    }

    // Reads an effect file or synthesises a placeholder that is about to
    // play on the mixer.
    static void realise(const Sound& s) {
        Sound::Native& n = *s.native();
        if (!n.file_pending.empty()) {
            const std::string file = std::move(n.file_pending);
            // A moved-from string has no guaranteed content, and an empty one is what says that
            // nothing is pending.
            n.file_pending.clear();
            n.chunk = Mix_LoadWAV(file.c_str());
            if (!n.chunk) log::error(str("[Audio] cannot read \"", file, "\": ", Mix_GetError()));
            return;
        }
        if (!n.placeholder_pending) return;
        n.placeholder_pending = false;
        std::vector<int16_t> pcm = assets::make_placeholder_pcm(s.name(), s.kind(), SAMPLE_RATE);
        std::vector<uint8_t> wav = audio::make_wav(pcm, SAMPLE_RATE);
        if (s.kind() == assets::SoundKind::Music) {
            // The stream goes on reading this memory while it plays, so the bytes move into the
            // sound before their address is taken.
            n.bytes = std::move(wav);
            n.music = Mix_LoadMUS_RW(SDL_RWFromConstMem(n.bytes.data(), int(n.bytes.size())), 1);
            if (!n.music)
                log::error(str("[Audio] cannot make the placeholder for \"", s.name(),
                               "\": ", Mix_GetError()));
        } else {
            // An effect is converted into the chunk during this call, so the local buffer may go
            // away afterwards. The 1 closes the memory reader, not the buffer.
            n.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
            if (!n.chunk)
                log::error(str("[Audio] cannot make the placeholder for \"", s.name(),
                               "\": ", Mix_GetError()));
        }
    }
};

namespace audio {

void start(const Options& options) {
    AudioEngine::get().start(options);
}
void shutdown() {
    AudioEngine::get().shutdown();
}
Backend backend() {
    return AudioEngine::get().backend;
}
std::string backend_name() {
    AudioEngine& e = AudioEngine::get();
    return e.backend == Backend::Mixer ? "mixer (" + e.driver + ")" : "silent";
}
SoundRef load(std::string_view name_or_path, assets::SoundKind kind) {
    return AudioEngine::get().load(name_or_path, kind);
}
// Players keep their own references, so a sound in use outlives its cache entry.
void clear_cache() {
    AudioEngine::get().cache.clear();
}
// Amplitude scale: +20 dB is a factor of 10, and -6 dB about 0.5.
double db_to_linear(double db) {
    return std::pow(10.0, db / 20.0);
}
// Applies the headroom and scales to the mixer's range. 0 dB becomes -6 dB, or 0.501 * 128,
// rounded to 64; +6 dB gives 128, and anything louder is clamped there. Below about -42 dB the
// result rounds to 0.
int mixer_volume(double volume_db) {
    if (std::isinf(volume_db) && volume_db < 0) return 0;
    double v = db_to_linear(volume_db - HEADROOM_DB) * MIX_MAX_VOLUME;
    return static_cast<int>(std::lround(std::clamp(v, 0.0, double(MIX_MAX_VOLUME))));
}

} // namespace audio

// ---------------- AudioPlayer ----------------

AudioPlayer::AudioPlayer(std::string name, assets::SoundKind kind)
    : Node(std::move(name)), kind_(kind) {
    AudioEngine::get().players.insert(this);
}

// Gives back the channel or music stream before the engine forgets the player; `finished` is not
// emitted.
AudioPlayer::~AudioPlayer() {
    release();
    AudioEngine::get().players.erase(this);
}

// Hooks the player to the frame end for as long as it is in this tree. The exit handler removes
// both connections, itself included, so entering again doesn't advance the player twice per frame.
// The tree check covers a call that arrives after the player has left.
void AudioPlayer::_entered_tree_internal() {
    Node::_entered_tree_internal();
    SceneTree* t = tree();
    t->frame_ended.connect(this, "_advance_audio", [this, t] {
        if (tree() == t) advance(t->last_delta());
    });
    tree_exiting.connect(this, "_leave_audio", [this, t] {
        t->frame_ended.disconnect(this, "_advance_audio");
        tree_exiting.disconnect(this, "_leave_audio");
    });
}

// Stopping comes first, because replacing sound_ may drop the last reference to data the mixer is
// still playing.
void AudioPlayer::set_sound(SoundRef sound) {
    stop();
    sound_ = std::move(sound);
}

void AudioPlayer::set_sound_name(std::string_view name_or_path) {
    set_sound(audio::load(name_or_path, kind_));
}

void AudioPlayer::set_volume_db(double db) {
    volume_db_ = db;
    apply_volume();
}

// Does nothing off the mixer; play reads volume_db_ itself when it starts a sound.
void AudioPlayer::apply_volume() {
    if (!on_mixer_) return;
    int v = audio::mixer_volume(volume_db_);
    if (owns_music_)
        Mix_VolumeMusic(v);
    else if (channel_ >= 0)
        Mix_Volume(channel_, v);
}

// Takes the player off the mixer but leaves playing_, paused_ and position_ to the caller. Calling
// it again does no harm.
void AudioPlayer::release() {
    AudioEngine& e = AudioEngine::get();
    if (on_mixer_ && e.backend == audio::Backend::Mixer) {
        if (channel_ >= 0) e.release_channel(channel_);
        if (owns_music_ && e.music_owner == id()) {
            Mix_HaltMusic(); // runs the finished hook right here
            // Cleared after the halt, or the next music player would take this stop for its own
            // end.
            g_music_done.store(false);
            e.music_owner = 0;
        }
    }
    channel_ = -1;
    owns_music_ = false;
    on_mixer_ = false;
}

// The player counts as playing before the mixer is tried, so each later early return leaves a
// sound that advance runs silently to its end.
void AudioPlayer::play(bool loop, double from) {
    if (!sound_) {
        log::error(str("[Audio] ", name(), ": play without a sound"));
        return;
    }
    release();
    playing_ = true;
    paused_ = false;
    loop_ = loop;
    position_ = kind_ == assets::SoundKind::Music ? std::clamp(from, 0.0, sound_->length()) : 0;
    ++generation_;
    AudioEngine& e = AudioEngine::get();
    if (e.backend != audio::Backend::Mixer || !sound_->native()) return;
    AudioEngine::realise(*sound_);
    const Sound::Native& n = *sound_->native();
    // If the sound's data doesn't fit the player's kind, or realise produced nothing, neither
    // branch runs and the play stays silent.
    if (kind_ == assets::SoundKind::Music && n.music) {
        if (AudioPlayer* other = static_cast<AudioPlayer*>(object_from_id(e.music_owner));
            other && other != this) {
            // One music stream: the player that had it stops.
            other->release();
            // Set by hand because release leaves them; the displaced player emits no `finished`.
            other->playing_ = false;
            other->paused_ = false;
        }
        g_music_done.store(false);
        Mix_VolumeMusic(audio::mixer_volume(volume_db_));
        // The two play calls count differently: music takes 1 to play once, while Mix_PlayChannel
        // takes the number of extra repeats, so 0 plays once. -1 loops forever in both.
        if (Mix_PlayMusic(n.music, loop ? -1 : 1) != 0) {
            log::error(str("[Audio] cannot play \"", sound_->name(), "\": ", Mix_GetError()));
            return; // counted in silence
        }
        // Seeking acts on the music being played, so it has to come after the start.
        if (position_ > 0) Mix_SetMusicPosition(position_);
        e.music_owner = id();
        owns_music_ = true;
        on_mixer_ = true;
    } else if (kind_ == assets::SoundKind::Effect && n.chunk) {
        int c = e.acquire_channel(id());
        if (c < 0) {
            if (log::once("audio:channels"))
                log::warn("[Audio] every mixer channel is busy; an effect plays silently");
            return;
        }
        // A channel keeps the volume of its last user, so it is set before the sound starts.
        Mix_Volume(c, audio::mixer_volume(volume_db_));
        if (Mix_PlayChannel(c, n.chunk, loop ? -1 : 0) < 0) {
            log::error(str("[Audio] cannot play \"", sound_->name(), "\": ", Mix_GetError()));
            // channel_ isn't set yet, so release couldn't return this channel later.
            e.channel_owner[static_cast<size_t>(c)] = 0;
            return;
        }
        channel_ = c;
        on_mixer_ = true;
    }
}

void AudioPlayer::stop() {
    release();
    playing_ = false;
    paused_ = false;
    position_ = 0;
}

void AudioPlayer::set_paused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (!on_mixer_) return;
    if (owns_music_) {
        if (paused)
            Mix_PauseMusic();
        else
            Mix_ResumeMusic();
    } else if (channel_ >= 0) {
        if (paused)
            Mix_Pause(channel_);
        else
            Mix_Resume(channel_);
    }
}

// The state is settled before the signal and nothing is touched after it, so a handler may call
// play again at once.
void AudioPlayer::finish() {
    release();
    playing_ = false;
    paused_ = false;
    position_ = length();
    finished.emit();
}

// On the mixer the callback's flag decides the end and position_ is just a frame-time count; off
// the mixer, position_ itself decides.
void AudioPlayer::advance(double delta) {
    if (!playing_ || paused_) return;
    const double len = length();
    position_ += delta;
    if (on_mixer_) {
        // exchange reads and clears in one step, so one end is reported once.
        bool done = owns_music_ ? g_music_done.exchange(false)
                                : (channel_ >= 0 && g_channel_done[channel_].exchange(false));
        // Wraps the count: 2.03 s into a 2 s loop becomes 0.03. The length check avoids a
        // remainder by zero, which would be NaN.
        if (loop_ && len > 0) position_ = std::fmod(position_, len);
        if (done && !loop_) finish();
        return;
    }
    // Silent: the sound plays for its length in frame time.
    if (len <= 0) {
        // A sound of no length ends at its first advance, but a looping one stays playing until it
        // is stopped.
        if (!loop_) finish();
        return;
    }
    if (position_ >= len) {
        if (loop_)
            position_ = std::fmod(position_, len);
        else
            finish();
    }
}

bool AudioPlayer::get_property(std::string_view name, Value& out) const {
    if (name == "volume_db") {
        out = volume_db_;
    } else if (name == "playing") {
        out = playing_;
    } else if (name == "stream_paused") {
        out = paused_;
    } else {
        return Node::get_property(name, out);
    }
    return true;
}

// "playing" can be read but has no case here, so it goes on to Node, as does "stream_paused" with
// a value that isn't a bool.
bool AudioPlayer::set_property(std::string_view name, const Value& value) {
    double d;
    if (name == "volume_db" && value_as_real(value, d)) {
        set_volume_db(d);
    } else if (auto* b = std::get_if<bool>(&value); name == "stream_paused" && b) {
        set_paused(*b);
    } else {
        return Node::set_property(name, value);
    }
    return true;
}

} // namespace dl
