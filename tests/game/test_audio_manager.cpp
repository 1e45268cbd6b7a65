/*
 * Checks how the audio manager turns the sound level into player volumes, and what its music,
 * one-shot, loop and repeating effects do when started, repeated, muted or misnamed. Each test
 * builds its own services, so levels and running players do not carry over. Volumes are compared
 * after taking off the asset's own volume, which leaves the part the level adds. Sounds end only
 * as frame time passes, so a test has to run frames before it can expect one to be over.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "tests/support/global_services.h"

using testing_support::LogCapture;

namespace {
// The group must be the one that holds the name, as the player found is used without a null check.
double db_of(AudioManager* a, const char* group, const char* name) {
    return a->player(group, name)->volume_db() - AudioManager::asset_volume_db(name);
}
} // namespace

// The offset is the level minus 8: level 5 gives -3 dB, level 14 gives +6. The steps go up and
// down and return to 8, so an offset added to the previous one instead of replacing it would fail.
TEST(AudioManager, LevelMovesEveryPlayerByOneDecibelPerStep) {
    TreeServices s;
    struct Case {
        int level;
        double offset;
    } cases[] = {{8, 0}, {5, -3}, {10, 2}, {14, 6}, {1, -7}, {8, 0}};
    for (const auto& c : cases) {
        s.audio->set_currentSoundLevel(c.level);
        EXPECT_DOUBLE_EQ(db_of(s.audio, "MainBgm", "Home"), c.offset) << c.level;
        EXPECT_DOUBLE_EQ(db_of(s.audio, "EffectOnce", "Revive"), c.offset) << c.level;
        EXPECT_DOUBLE_EQ(db_of(s.audio, "EffectLoop", "TextSound"), c.offset) << c.level;
    }
}

TEST(AudioManager, LevelZeroPausesMusicAndMutesRunningLoops) {
    TreeServices s;
    // Started before the level drops, unlike the sounds below, which are asked for at level zero
    // and must not start.
    s.audio->play_loop_effect("Bonfire");
    s.audio->set_currentSoundLevel(0);
    s.audio->play_main_bgm("Home");
    auto* home = s.audio->player("MainBgm", "Home");
    EXPECT_TRUE(home->is_playing());
    // Music asked for at level zero counts as playing but paused, so raising the level resumes it
    // without another call.
    EXPECT_TRUE(home->is_paused());
    auto* bonfire = s.audio->player("EffectLoop", "Bonfire");
    EXPECT_TRUE(bonfire->is_playing()) << "a running loop is not stopped";
    EXPECT_LE(bonfire->volume_db(), -60) << "but muted";
    s.audio->play_loop_effect("TextSound");
    s.audio->play_once_effect("Revive");
    s.audio->play_once_repeat_effect("ButtonPressed");
    EXPECT_FALSE(s.audio->player("EffectLoop", "TextSound")->is_playing());
    EXPECT_FALSE(s.audio->player("EffectOnce", "Revive")->is_playing());
    EXPECT_EQ(s.audio->repeat_player_count(), 0u);
    s.audio->set_currentSoundLevel(1);
    EXPECT_FALSE(home->is_paused());
    // Level 1 is seven steps under 8, for the resumed music and the muted loop alike.
    EXPECT_DOUBLE_EQ(db_of(s.audio, "MainBgm", "Home"), -7);
    EXPECT_DOUBLE_EQ(db_of(s.audio, "EffectLoop", "Bonfire"), -7);
}

TEST(AudioManager, RepeatingEffectsOverlapOneShotsDoNot) {
    TreeServices s;
    for (int i = 0; i < 3; ++i) {
        s.audio->play_once_repeat_effect("ButtonPressed");
        s.audio->play_once_effect("Revive");
    }
    // Three calls give three players at once, while the one-shot keeps its single player.
    EXPECT_EQ(s.audio->repeat_player_count(), 3u);
    EXPECT_TRUE(s.audio->player("EffectOnce", "Revive")->is_playing());
    // The silent backend plays each sound for its length in frame time.
    s.seconds(4.0);
    EXPECT_EQ(s.audio->repeat_player_count(), 0u);
    EXPECT_FALSE(s.audio->player("EffectOnce", "Revive")->is_playing());
    s.audio->play_once_effect("Revive");
    EXPECT_TRUE(s.audio->player("EffectOnce", "Revive")->is_playing());
}

TEST(AudioManager, MusicSwitchesTracksAndBattleMusicFollowsTheSceneType) {
    TreeServices s;
    s.audio->play_main_bgm("MainMenu");
    s.audio->play_main_bgm("Home");
    EXPECT_FALSE(s.audio->player("MainBgm", "MainMenu")->is_playing());
    EXPECT_TRUE(s.audio->player("MainBgm", "Home")->is_playing());
    s.audio->play_main_bgm_battle_scene();
    EXPECT_EQ(s.audio->currnetPlayedBgm(), "BattleScene1") << "outside a battle";
    s.audio->play_main_bgm("");
    for (const auto& n : AudioManager::music_names())
        EXPECT_FALSE(s.audio->player("MainBgm", n)->is_playing()) << n;
}

TEST(AudioManager, UnknownNamesAreLoggedOnceAndPlayNothing) {
    TreeServices s;
    LogCapture logs;
    s.audio->play_once_repeat_effect("NoSuchSound");
    s.audio->play_once_repeat_effect("NoSuchSound");
    s.audio->play_loop_effect("NoSuchLoop");
    // Two calls with the same unknown name leave one error.
    EXPECT_EQ(logs.count(dl::LogLevel::Error, "NoSuchSound"), 1);
    EXPECT_EQ(logs.count(dl::LogLevel::Error, "NoSuchLoop"), 1);
    EXPECT_EQ(s.audio->repeat_player_count(), 0u);
}
