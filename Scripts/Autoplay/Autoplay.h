#pragma once
// The developer's autoplay bot (--autoplay N): plays N whole runs through the
// real screens, from the main menu, with presses, drags and key actions at
// the nodes it finds in the tree, choosing with a random source of its own
// seeded from --seed. A guard ends a run that makes no progress for ten
// minutes of game time. At the end it prints one line of figures and ends
// the program with 4 when an error was logged or a run got stuck.

#include <chrono>
#include <cstdint>
#include <string>

#include "Scripts/Autoplay/AutoplayPolicy.h"
#include "engine/core/random.h"

namespace dl {
class MainLoop;
class SceneTree;
} // namespace dl
class DataManager;

struct AutoplayOptions {
    int64_t runs = 1;
    bool useTestRecord = false; // play the test record in slot index 3
    uint64_t seed = 0;
    // The cancel key at random moments of a battle (AutoplayCuts.h): on for
    // the program's --autoplay; a test of one of the bot's behaviours plays
    // without it.
    bool cuts = false;
};

struct AutoplayTally {
    int64_t runs = 0; // runs that reached their end
    int64_t victories = 0;
    int64_t defeats = 0;
    int64_t stuck = 0;
};

class Autoplay : public BotRunEvents {
public:
    // Game time without progress after which a run counts as stuck.
    static constexpr double STUCK_SECONDS = 600.0;
    // Game time after which a run (or the camp between runs) that has
    // neither started nor ended a run counts as stuck, even when its screens
    // keep changing (a loop of dialogs opening and closing).
    static constexpr double LOOP_SECONDS = 3600.0;

    Autoplay(AutoplayOptions options, dl::MainLoop* loop);

    // Before the first frame: with the test record, writes it as the game of
    // slot index 3 (and its handbook), as the test tool does.
    bool prepare(DataManager& data, std::string* error);

    // The main loop's pre-frame hook: goes on with the act under way or asks
    // the policy for the next one.
    void before_frame(dl::SceneTree& tree);

    const AutoplayTally& tally() const { return tally_; }
    bool finished() const { return finished_; }
    // The figures line printed at the end.
    std::string summary() const;

    void run_started() override;
    void run_ended(bool victory) override;
    // Ends the autoplay cleanly (exit 0 unless errors were logged) with the
    // runs played so far, saying why no further run can be played.
    void nothing_to_play(const std::string& why) override;

private:
    void step_act(dl::SceneTree& tree);
    void check_progress(dl::SceneTree& tree);
    void end_stuck_run(dl::SceneTree& tree);
    void finish(dl::SceneTree& tree);

    AutoplayOptions options_;
    dl::MainLoop* loop_;
    dl::Random rng_;
    AutoplayPolicy policy_;
    AutoplayTally tally_;

    BotAct act_;
    bool acting_ = false;
    int phase_ = 0;

    int64_t frame_ = 0;
    int64_t lastProgressFrame_ = 0;
    int64_t lastMilestoneFrame_ = 0; // the last start or end of a run
    uint64_t lastSignature_ = 0;
    bool runOpen_ = false;
    bool finished_ = false;
    bool nothingLeft_ = false; // the camp offers no further run
    std::chrono::steady_clock::time_point started_;
};
