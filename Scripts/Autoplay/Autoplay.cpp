/*
 * Plays the game one frame at a time by feeding input events into the scene tree. Each frame first
 * checks the run limit and the progress guard, then asks the policy for an act if none is under
 * way and plays one step of it. The policy reports back through the run callbacks, which keep the
 * tally that decides when to stop. Time is counted in frames, so the guard does not depend on how
 * fast the machine runs.
 */
#include "Scripts/Autoplay/Autoplay.h"

#include "Scripts/Autoplay/BotView.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/LoadManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TestGame.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/main_loop.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/automation.h"

namespace {

// Frames of a headless run per second of game time.
constexpr double kFramesPerSecond = 60.0;
// How often the screen's digest is taken (frames).
constexpr int64_t kProgressEvery = 30;

} // namespace

Autoplay::Autoplay(AutoplayOptions options, dl::MainLoop* loop)
    : options_(options), loop_(loop), rng_(options.seed ^ 0xa076'1d64'78bd'642fULL),
      policy_(options.useTestRecord), started_(std::chrono::steady_clock::now()) {}

bool Autoplay::prepare(DataManager& data, std::string* error) {
    if (!options_.useTestRecord) return true;
    return write_test_game(data, error);
}

void Autoplay::run_started() {
    if (runOpen_) return;
    runOpen_ = true;
    lastMilestoneFrame_ = frame_;
    dl::log::print(dl::str("[Autoplay] run ", tally_.runs + tally_.stuck + 1, " starts"));
}

// Ignored when no run is open, so a run already written off as stuck is not counted again as a
// victory or defeat.
void Autoplay::run_ended(bool victory) {
    if (!runOpen_) return;
    runOpen_ = false;
    lastMilestoneFrame_ = frame_;
    ++tally_.runs;
    ++(victory ? tally_.victories : tally_.defeats);
    dl::log::print(dl::str("[Autoplay] run ", tally_.runs + tally_.stuck, " ends in ",
                           victory ? "victory" : "defeat"));
}

// Only sets a flag, as the policy may call this while deciding; the next frame does the finishing.
// The flag also keeps the message to one line.
void Autoplay::nothing_to_play(const std::string& why) {
    if (nothingLeft_) return;
    nothingLeft_ = true;
    dl::log::print(dl::str("[Autoplay] the camp offers no further run (", why, "); ",
                           options_.runs - tally_.runs - tally_.stuck, " of ", options_.runs,
                           " runs not played"));
}

void Autoplay::before_frame(dl::SceneTree& tree) {
    if (finished_) return;
    ++frame_;
    // Stuck runs use up the quota too: with 5 runs asked for, 4 ended and 1 stuck is enough.
    if (nothingLeft_ || tally_.runs + tally_.stuck >= options_.runs) {
        finish(tree);
        return;
    }
    check_progress(tree);
    // The guard may just have finished the autoplay by ending the last run.
    if (finished_) return;
    if (!acting_) {
        BotView view(tree);
        act_ = policy_.decide(view, rng_, *this);
        acting_ = true;
        phase_ = 0;
    }
    step_act(tree);
}

void Autoplay::step_act(dl::SceneTree& tree) {
    using Kind = BotAct::Kind;
    switch (act_.kind) {
    case Kind::Wait:
        // The phase is raised before the test, so a wait of 0 frames still takes one.
        if (++phase_ >= act_.frames) acting_ = false;
        return;
    case Kind::Tap:
        // Press now, release on the next frame (as a finger would).
        tree.push_input(dl::InputEvent::touch(
            phase_ == 0 ? dl::InputType::TouchPress : dl::InputType::TouchRelease, act_.from, 0));
        if (++phase_ >= 2) acting_ = false;
        return;
    case Kind::Drag: {
        // At least one move, which also keeps the division below from dividing by zero. With 4
        // frames: press at phase 0, moves at 1/4 to 4/4 in phases 1 to 4, release at phase 5.
        const int frames = act_.frames < 1 ? 1 : act_.frames;
        if (phase_ == 0)
            tree.push_input(dl::InputEvent::touch(dl::InputType::TouchPress, act_.from, 0));
        else if (phase_ <= frames)
            tree.push_input(dl::InputEvent::touch(
                dl::InputType::TouchDrag, act_.from.lerp(act_.to, double(phase_) / frames), 0));
        else
            tree.push_input(dl::InputEvent::touch(dl::InputType::TouchRelease, act_.to, 0));
        if (++phase_ > frames + 1) acting_ = false;
        return;
    }
    // Presses without releasing, so the touch stays down for a following DragRelease to move and
    // lift.
    case Kind::Hold:
        if (phase_ == 0)
            tree.push_input(dl::InputEvent::touch(dl::InputType::TouchPress, act_.from, 0));
        if (++phase_ >= act_.frames) acting_ = false;
        return;
    case Kind::DragRelease: {
        // Sends no press of its own. With 4 frames: moves at 1/4 to 4/4 in phases 0 to 3, release
        // at phase 4.
        const int frames = act_.frames < 1 ? 1 : act_.frames;
        if (phase_ < frames)
            tree.push_input(dl::InputEvent::touch(
                dl::InputType::TouchDrag, act_.from.lerp(act_.to, double(phase_ + 1) / frames), 0));
        else
            tree.push_input(dl::InputEvent::touch(dl::InputType::TouchRelease, act_.to, 0));
        if (++phase_ > frames) acting_ = false;
        return;
    }
    case Kind::Action: {
        dl::InputEvent e = dl::InputEvent::key_event("Action:" + act_.action, phase_ == 0);
        e.actions = {act_.action};
        tree.push_input(e);
        if (++phase_ >= 2) acting_ = false;
        return;
    }
    }
}

void Autoplay::check_progress(dl::SceneTree& tree) {
    if (frame_ % kProgressEvery != 0) return;
    BotView view(tree);
    const uint64_t sig = view.signature();
    if (sig != lastSignature_) {
        lastSignature_ = sig;
        lastProgressFrame_ = frame_;
    }
    // 600 s at 60 frames per second is 36000 frames with an unchanged digest.
    const bool idle = double(frame_ - lastProgressFrame_) / kFramesPerSecond >= STUCK_SECONDS;
    const bool looping = double(frame_ - lastMilestoneFrame_) / kFramesPerSecond >= LOOP_SECONDS;
    // When both limits are passed, the idle branch below reports the run, so it is counted once.
    if (looping && !idle) {
        dl::log::warn(dl::str("[Autoplay] run ", tally_.runs + tally_.stuck + 1,
                              " neither started nor ended in ", LOOP_SECONDS,
                              " s of game time; it stood at ", view.describe(),
                              "; last act: ", act_.what));
        end_stuck_run(tree);
        return;
    }
    if (idle) {
        dl::log::warn(dl::str("[Autoplay] run ", tally_.runs + tally_.stuck + 1,
                              " made no progress for ", STUCK_SECONDS,
                              " s of game time; it stood at ", view.describe(),
                              "; last act: ", act_.what));
        end_stuck_run(tree);
    }
}

void Autoplay::end_stuck_run(dl::SceneTree& tree) {
    ++tally_.stuck;
    // Closed without touching the victory and defeat counts.
    runOpen_ = false;
    acting_ = false;
    // Both clocks restart, or the next check would find the new run stuck at once.
    lastProgressFrame_ = frame_;
    lastMilestoneFrame_ = frame_;
    // A new policy drops whatever the old one remembered of the abandoned run.
    policy_ = AutoplayPolicy(options_.useTestRecord);
    if (tally_.runs + tally_.stuck >= options_.runs) {
        finish(tree);
        return;
    }
    // The next run starts over from the main menu, as after a restart.
    if (services().load) services().load->goto_scene(LoadManager::MAIN_MENU, "line");
}

std::string Autoplay::summary() const {
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    return dl::str("[Autoplay] runs ", tally_.runs, ", victories ", tally_.victories, ", defeats ",
                   tally_.defeats, ", stuck ", tally_.stuck, ", errors ", dl::log::error_count(),
                   ", frames ", loop_ ? loop_->frames_run() : frame_, ", slowest frame ",
                   loop_ ? loop_->longest_frame_ms() : 0.0, " ms, wall ", wall, " s");
}

// Defeats do not affect the exit code; a logged error or a stuck run does. The finished flag turns
// later calls of the frame hook into no-ops.
void Autoplay::finish(dl::SceneTree& tree) {
    finished_ = true;
    const bool bad = dl::log::error_count() > 0 || tally_.stuck > 0;
    dl::log::print(summary());
    tree.quit(bad ? dl::EXIT_ERRORS_LOGGED : 0);
}
