// Audio players: the silent backend counts sounds in frame time and reports
// their end; the mixer (on SDL's dummy driver here) reports it from its
// channels; volumes keep headroom.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/wav.h"
#include "tests/support/headless.h"
#include "tests/support/temp_folder.h"

using namespace dl;
using testing_support::Headless;
using testing_support::LogCapture;

namespace {

struct SilentAudio {
    SilentAudio() { audio::start(audio::Options{true}); }
    ~SilentAudio() { audio::shutdown(); }
};

AudioPlayer* music_player(Headless& h, const char* name) {
    auto* p = h.root()->make_child<AudioPlayer>(name, assets::SoundKind::Music);
    p->set_sound_name(name);
    return p;
}

} // namespace

TEST(Audio, SilentMusicFinishesAfterItsLength) {
    LogCapture logs;
    SilentAudio audio;
    Headless h;
    auto* p = music_player(h, "Home");
    ASSERT_GT(p->length(), 1.0);
    int finished = 0;
    p->finished.connect(nullptr, [&] { ++finished; });
    p->play(false);
    h.seconds(p->length() - 0.1);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(p->is_playing());
    h.seconds(0.2);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(p->is_playing());
    h.seconds(p->length() * 2);
    EXPECT_EQ(finished, 1);
}

TEST(Audio, LoopingPausingAndStoppingInSilence) {
    LogCapture logs;
    SilentAudio audio;
    Headless h;
    auto* p = music_player(h, "BattleScene1");
    int finished = 0;
    p->finished.connect(nullptr, [&] { ++finished; });

    p->play(true);
    h.seconds(p->length() * 2.5);
    EXPECT_EQ(finished, 0) << "a loop never finishes";
    EXPECT_TRUE(p->is_playing());

    // Paused: still playing, the position holds, and it resumes there.
    p->play(false);
    h.seconds(1.0);
    p->pause();
    double at = p->position();
    h.seconds(p->length() * 2);
    EXPECT_TRUE(p->is_playing());
    EXPECT_TRUE(p->is_paused());
    EXPECT_DOUBLE_EQ(p->position(), at);
    EXPECT_EQ(finished, 0);
    p->resume();
    h.seconds(p->length() - at + 0.1);
    EXPECT_EQ(finished, 1);

    // Stopped: no finished signal; the next play starts from the beginning.
    p->play(false);
    h.seconds(1.0);
    p->stop();
    h.seconds(p->length());
    EXPECT_EQ(finished, 1);
    EXPECT_DOUBLE_EQ(p->position(), 0);
}

TEST(Audio, EffectsOverlapAndFreeingAPlayerStopsIt) {
    LogCapture logs;
    SilentAudio audio;
    Headless h;
    int finished = 0;
    std::vector<AudioPlayer*> players;
    for (int i = 0; i < 3; ++i) {
        auto* p = h.root()->make_child<AudioPlayer>("ButtonPressed", assets::SoundKind::Effect);
        p->set_sound_name("ButtonPressed");
        p->finished.connect(nullptr, [&] { ++finished; });
        p->play();
        players.push_back(p);
    }
    EXPECT_EQ(players[0]->sound().get(), players[2]->sound().get()) << "one sound, loaded once";
    players[1]->queue_free();
    h.frames(1);
    h.seconds(players[0]->length() + 0.05);
    EXPECT_EQ(finished, 2);
    // Looping is chosen per play, for effects as for music.
    players[0]->play(true);
    h.seconds(players[0]->length() * 3);
    EXPECT_TRUE(players[0]->is_playing());
    EXPECT_EQ(finished, 2);
}

TEST(Audio, VolumesInDecibelsKeepHeadroom) {
    EXPECT_NEAR(audio::db_to_linear(-6.0206), 0.5, 1e-4);
    const struct {
        double db;
        int volume;
    } cases[] = {
        {0, 64},                      // nominal: half scale, 6 dB below full
        {-6.0206, 32}, {6.0206, 128}, // the top of the headroom
        {12, 128},                    // no louder than full scale
        {-200, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(audio::mixer_volume(c.db), c.volume) << c.db << " dB";
    EXPECT_GT(audio::mixer_volume(3), audio::mixer_volume(2)) << "levels above nominal are louder";
}

TEST(Audio, PlayWithoutASoundIsLoggedAndIgnored) {
    LogCapture logs;
    SilentAudio audio;
    Headless h;
    auto* p = h.root()->make_child<AudioPlayer>("Empty");
    p->play();
    EXPECT_FALSE(p->is_playing());
    EXPECT_TRUE(logs.has(LogLevel::Error, "play without a sound"));
}

TEST(Audio, MixerOnTheDiskDriverReportsTheEndOfEffects) {
    LogCapture logs;
    // SDL's disk driver with no delay mixes as fast as it can (into nothing),
    // so sounds end as soon as their samples are mixed: the test waits for
    // the ends themselves and not for their length of real time.
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "disk", SDL_HINT_OVERRIDE);
    audio::start(audio::Options{false});
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (audio::backend() != audio::Backend::Mixer) {
        audio::shutdown();
        GTEST_SKIP() << "no mixer here";
    }
    {
        Headless h;
        int finished = 0;
        std::vector<AudioPlayer*> players;
        // More overlapping players than the mixer starts with channels.
        for (int i = 0; i < 40; ++i) {
            auto* p = h.root()->make_child<AudioPlayer>("Xiu");
            p->set_sound_name("Xiu");
            p->finished.connect(nullptr, [&] { ++finished; });
            p->play();
            players.push_back(p);
        }
        double len = players[0]->length();
        ASSERT_GT(len, 0);
        EXPECT_EQ(audio::backend_name(), "mixer (disk)");
        // The bound only keeps a broken mixer from hanging the run.
        for (int i = 0; finished < 40 && i < 1'000'000; ++i) {
            std::this_thread::yield();
            h.frames(1);
        }
        EXPECT_EQ(finished, 40);
        EXPECT_FALSE(logs.has(LogLevel::Warning, "channel is busy"));

        // Freeing a player stops its sound.
        players[0]->play(true);
        EXPECT_EQ(Mix_Playing(-1), 1);
        players[0]->queue_free();
        h.frames(1);
        EXPECT_EQ(Mix_Playing(-1), 0);

        // One music stream: a second music player takes it from the first.
        auto* a = h.root()->make_child<AudioPlayer>("Home", assets::SoundKind::Music);
        a->set_sound_name("Home");
        auto* b = h.root()->make_child<AudioPlayer>("MainMenu", assets::SoundKind::Music);
        b->set_sound_name("MainMenu");
        a->play(true);
        EXPECT_EQ(Mix_PlayingMusic(), 1);
        b->play(true);
        EXPECT_FALSE(a->is_playing());
        EXPECT_TRUE(b->is_playing());
        b->pause();
        EXPECT_EQ(Mix_PausedMusic(), 1);
        b->resume();
        EXPECT_EQ(Mix_PausedMusic(), 0);
        b->queue_free();
        h.frames(1);
        EXPECT_EQ(Mix_PlayingMusic(), 0);
    }
    audio::shutdown();
}

TEST(Audio, AnEffectFileReachesTheMixerWhenItFirstPlays) {
    // Its length is known at once from the file's header; its samples are
    // read (and converted to the mixer's format) when it first plays, so a
    // file the mixer cannot read is told then, and only once.
    LogCapture logs;
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    audio::start(audio::Options{false});
    if (audio::backend() != audio::Backend::Mixer) {
        audio::shutdown();
        GTEST_SKIP() << "no mixer here";
    }
    TempFolder folder;
    auto write = [&](const std::string& name, std::vector<uint8_t> bytes) {
        std::ofstream(folder / (name + ".wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return folder / name;
    };
    // A quarter of a second at 22050 Hz, mono, as the generated effects.
    const std::string good = write("Blip", audio::make_wav(std::vector<int16_t>(5512, 900), 22050));
    // A header the mixer does not play: format 0x55 (MP3 inside a WAV).
    std::vector<uint8_t> odd = audio::make_wav(std::vector<int16_t>(2205, 0), 22050);
    odd[20] = 0x55;
    const std::string bad = write("Odd", odd);
    {
        Headless h;
        auto* a = h.root()->make_child<AudioPlayer>("A");
        auto* b = h.root()->make_child<AudioPlayer>("B");
        a->set_sound_name(good);
        b->set_sound_name(bad);
        EXPECT_NEAR(a->length(), 0.25, 1e-3);
        EXPECT_NEAR(b->length(), 0.1, 1e-3);
        EXPECT_EQ(logs.count(LogLevel::Error, "[Audio]"), 0) << "nothing read yet";
        a->play();
        EXPECT_EQ(Mix_Playing(-1), 1);
        b->play();
        b->play();
        EXPECT_EQ(logs.count(LogLevel::Error, "[Audio] cannot read"), 1);
        EXPECT_TRUE(b->is_playing()) << "counted in silence";
    }
    audio::shutdown();
}
