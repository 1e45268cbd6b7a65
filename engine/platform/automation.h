#pragma once
// The executable's options and its automation: a script of steps, one per
// line, that drives the game as a player would, run before every frame.
//
// Steps ("#" starts a comment; paths are tree paths, "/root/..." or
// relative to the root):
//   wait FRAMES                         let that many frames run
//   wait_for PATH [MAX_FRAMES]          until the node exists and is visible
//                                       (default at most 600 frames)
//   press PATH                          press and, a frame later, release at
//                                       the centre of the node's rectangle
//   click X Y                           the same at a canvas point
//   drag X1 Y1 X2 Y2 [FRAMES] [TOUCH]   press, move over FRAMES frames
//                                       (default 10), release; touch index
//                                       default 0
//   key NAME / action NAME              press, and release a frame later
//   close_request / back_request / focus_out
//   screenshot FILE [canvas|window]     a PNG of the current frame (window
//                                       size unless "canvas")
//   tree [PATH]                         prints the subtree
//   expect_no_errors                    fails with 4 if an error was logged
//   quit                                ends the run with 0
// A failing step (unknown step, bad arguments, missing node, timeout)
// logs "line N: reason" and the program ends with 3; a script that runs to
// its end ends the program with 0.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace dl {

class SceneTree;
class Node;

constexpr int EXIT_BAD_OPTIONS = 2;
constexpr int EXIT_STEP_FAILED = 3;
constexpr int EXIT_ERRORS_LOGGED = 4;

struct ProgramOptions {
    bool headless = false;
    int64_t frames = -1; // quit after this many frames (-1: no limit)
    bool has_seed = false;
    uint64_t seed = 0;
    std::string script;           // a file, or "-" for standard input
    std::string data_dir;         // the per-user data folder ("" = the platform's usual one)
    bool gallery = false;         // start on the developer's gallery of widgets and effects
    std::string start_battle;     // a battle-run record to start a battle from ("" none)
    bool start_fight = false;     // with start_battle: start the first fight at once
    int64_t autoplay = 0;         // runs for the autoplay bot to play (0: no bot)
    bool autoplay_record = false; // the bot plays the test record's slot
    std::string locale;           // the language to start in ("" the archive's)
    int width = 0, height = 0;    // the headless output's size (0: the default)
    bool check_texts = false;     // every screenshot step also looks over the frame's texts
    bool help = false;
};

// False and a message for an unknown, incomplete or malformed option.
bool parse_options(int argc, const char* const* argv, ProgramOptions& out, std::string& error);
std::string options_usage();

struct ScriptStep {
    int line = 0;
    std::string op;
    std::vector<std::string> args;
};

// Reads a script; false and "line N: reason" for the first bad line.
bool parse_script(std::string_view text, std::vector<ScriptStep>& out, std::string& error);

class Automation {
public:
    struct Hooks {
        // Writes a screenshot; false when it could not.
        std::function<bool(const std::string& path, bool canvas_size)> screenshot;
    };

    Automation(std::vector<ScriptStep> steps, Hooks hooks);
    // From a file or "-" (standard input); null and a message when it cannot
    // be read or parsed.
    static std::unique_ptr<Automation> load(const std::string& source, Hooks hooks,
                                            std::string& error);

    // Runs the steps that are due; a pre-frame hook of the main loop.
    void before_frame(SceneTree& tree);
    bool finished() const { return finished_; }
    // Whether the next frame may take a screenshot: it is the step under way,
    // or only steps that can end in the frame they start stand before it. A
    // check that compares a screenshot with the frame before it looks at the
    // frames only then.
    bool screenshot_may_come_next() const;
    // 0, EXIT_STEP_FAILED or EXIT_ERRORS_LOGGED once finished.
    int exit_code() const { return exit_code_; }
    const std::string& failure() const { return failure_; }

    // The text `tree PATH` prints for a subtree.
    static std::string describe_tree(const Node& node);
    // The canvas point a press on the node aims at; false if it has none.
    static bool press_point(const Node& node, Vec2& out);

private:
    enum class Result { Done, Wait, Fail, End };
    Result run(const ScriptStep& step, SceneTree& tree);
    Result fail(const std::string& reason);
    Node* find(SceneTree& tree, const std::string& path) const;

    std::vector<ScriptStep> steps_;
    Hooks hooks_;
    size_t current_ = 0;
    int phase_ = 0;
    int counter_ = 0;
    Vec2 from_, to_;
    bool finished_ = false;
    int exit_code_ = 0;
    std::string failure_;
};

} // namespace dl
