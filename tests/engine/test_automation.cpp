// The executable's options and its automation scripts: parsing, the steps
// as a player's input through the normal input path, and the exit codes of
// the built executable.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/timer.h"
#include "engine/platform/automation.h"
#include "engine/ui/controls.h"
#include "tests/support/headless.h"

using namespace dl;
using testing_support::Headless;
using testing_support::LogCapture;

namespace {

// A control that records the pointer events it receives.
class Recorder : public Control {
public:
    explicit Recorder(std::string name) : Control(std::move(name)) {}
    // One event as it arrived. The frame number is kept so a test can check when events came
    // relative to each other, not just their order.
    struct Seen {
        InputType type;
        Vec2 position;
        int index;
        uint64_t frame;
    };
    std::vector<Seen> seen;
    // Stamps the event with the tree's frame counter, so it may only run while the control is
    // inside a tree.
    bool _gui_input(const InputEvent& e) override {
        seen.push_back({e.type, e.position, e.index, tree()->frame()});
        return true;
    }
};

// Runs a script against a tree until it finishes (or a frame limit).
int run_script(Headless& h, const std::string& text, int max_frames = 2000,
               Automation::Hooks hooks = {}) {
    // Parsing comes first: a script that does not parse fails the test with the parser's message
    // and gives -1, a value no test here expects as an exit code.
    std::vector<ScriptStep> steps;
    std::string error;
    if (!parse_script(text, steps, error)) {
        ADD_FAILURE() << error;
        return -1;
    }
    Automation a(std::move(steps), std::move(hooks));
    // Stops at the frame limit even if the script is still waiting. The check after the loop then
    // fails the test, but the exit code is still returned.
    for (int i = 0; i < max_frames && !a.finished(); ++i) {
        // The automation acts before the frame runs, so what a step sends is there for that same
        // frame to process.
        a.before_frame(*h.tree);
        h.frames(1);
    }
    EXPECT_TRUE(a.finished());
    return a.exit_code();
}

// The process id keeps test programs running side by side apart. Within one process the same name
// gives the same path each time, so whoever creates the file has to remove it before the name is
// used again.
std::string temp_path(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("dewlane_auto_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

// Runs the executable on a data folder of its own (a shared one would be
// locked by any other game running on it).
int run_executable(const std::string& args, const std::string& script) {
    std::string file = temp_path("script.txt");
    std::string data = temp_path("data");
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the script before the executable opens it.
    std::ofstream(file) << script;
    // The arguments go into a shell command as they are, so one string can hold several options
    // split at spaces. Since --script follows them directly, arguments ending in an option without
    // its value leave "--script" standing where the value belongs.
    std::string cmd = std::string(DEWLANE_EXECUTABLE) + " --data-dir " + data + " " + args +
                      " --script " + file + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    std::filesystem::remove(file);
    std::filesystem::remove_all(data);
    // std::system returns a wait status, not the exit code itself. Anything other than a normal
    // exit, including a failure to start the shell, becomes -1 and so matches no expected code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(Options, ParsesTheExecutablesOptions) {
    const struct {
        std::vector<const char*> argv;
        bool ok;
        const char* error_part;
    } cases[] = {
        {{"dewlane"}, true, ""},
        {{"dewlane", "--headless", "--frames", "10", "--seed", "42"}, true, ""},
        {{"dewlane", "--script", "-", "--data-dir", "/tmp/d"}, true, ""},
        {{"dewlane", "--gallery", "--headless"}, true, ""},
        {{"dewlane", "--frames"}, false, "needs a value"},
        {{"dewlane", "--frames", "-3"}, false, "--frames"},
        {{"dewlane", "--frames", "ten"}, false, "--frames"},
        {{"dewlane", "--seed", "1x"}, false, "--seed"},
        {{"dewlane", "--fullscreen"}, false, "unknown option"},
        {{"dewlane", "--autoplay", "3", "--autoplay-record"}, true, ""},
        {{"dewlane", "--autoplay", "0"}, false, "--autoplay"},
        {{"dewlane", "--autoplay", "-2"}, false, "--autoplay"},
        {{"dewlane", "--autoplay", "99999999999"}, false, "--autoplay"},
        {{"dewlane", "--autoplay"}, false, "needs a value"},
        {{"dewlane", "--locale", "en", "--size", "1920x1080", "--check-texts"}, true, ""},
        {{"dewlane", "--locale"}, false, "needs a value"},
        {{"dewlane", "--size", "1920"}, false, "--size"},
        {{"dewlane", "--size", "0x450"}, false, "--size"},
        {{"dewlane", "--size", "800x450x2"}, false, "--size"},
        {{"dewlane", "--size", "99999x450"}, false, "--size"},
    };
    // Each case parses into fresh options and a fresh error string, so nothing set by an earlier
    // row can help a later one pass.
    for (const auto& c : cases) {
        ProgramOptions o;
        std::string err;
        bool ok = parse_options(int(c.argv.size()), c.argv.data(), o, err);
        EXPECT_EQ(ok, c.ok) << c.argv.back();
        // The expected text is only a part of the message, usually the option's name, so the
        // wording around it may change freely.
        if (!c.ok) {
            EXPECT_NE(err.find(c.error_part), std::string::npos) << err;
        }
    }
    // These three parses share one options object. The check that gallery is off therefore has to
    // come before the parse that turns it on.
    ProgramOptions o;
    std::string err;
    const char* argv[] = {"dewlane", "--headless", "--frames", "10",         "--seed",
                          "42",      "--script",   "-",        "--data-dir", "/tmp/d"};
    // The count includes the program name and must match the array, which has no terminating null
    // pointer. Change it together with the argument list.
    ASSERT_TRUE(parse_options(10, argv, o, err));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 10);
    EXPECT_TRUE(o.has_seed);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.data_dir, "/tmp/d");
    EXPECT_FALSE(o.gallery);
    const char* look[] = {"dewlane", "--locale", "en", "--size", "1920x1080", "--check-texts"};
    ASSERT_TRUE(parse_options(6, look, o, err));
    EXPECT_EQ(o.locale, "en");
    EXPECT_EQ(o.width, 1920);
    EXPECT_EQ(o.height, 1080);
    EXPECT_TRUE(o.check_texts);
    const char* gallery[] = {"dewlane", "--gallery"};
    ASSERT_TRUE(parse_options(2, gallery, o, err));
    EXPECT_TRUE(o.gallery);
}

TEST(Automation, ScriptErrorsNameTheirLine) {
    const struct {
        const char* script;
        const char* error; // empty: parses
    } cases[] = {
        {"# a comment\n\nwait 3   # and another\nquit\n", ""},
        {"wait 1\nfly away\n", "line 2: unknown step \"fly\""},
        {"wait\n", "line 1: expected \"wait FRAMES\""},
        {"wait -1\n", "line 1: wait: FRAMES"},
        {"click 10\n", "line 1: expected \"click X Y\""},
        {"click 10 y\n", "line 1: click: X and Y must be numbers"},
        {"wait_for A/B 0\n", "line 1: wait_for: MAX_FRAMES"},
        {"drag 0 0 10 10 5 1 9\n", "line 1: expected \"drag"},
        {"screenshot a.png huge\n", "line 1: screenshot: the size"},
        {"tree\n\n\nquit now\n", "line 4: expected \"quit\""},
        // Numbers out of range are refused, never cast.
        {"wait 2147483647\n", ""},
        {"wait 3000000000\n", "line 1: wait: FRAMES must be a whole number 0..2147483647"},
        {"wait_for A/B 2147483648\n", "line 1: wait_for: MAX_FRAMES"},
        {"drag 0 0 10 10 5 4294967296\n", "line 1: drag: TOUCH_INDEX"},
        {"drag 0 0 10 10 4294967297\n", "line 1: drag: FRAMES"},
        {"drag -1000000 0 1000000 0\n", ""},
        {"drag 0 0 1e308 -1e308\n", "line 1: drag: coordinates"},
        {"click 1e308 0\n", "line 1: click: X and Y"},
        {"click 0 -1000000.5\n", "line 1: click: X and Y"},
        {"touch_down 1 2\ntouch_move 1 2 3 4 5 1\ntouch_up 3 4 1\n", ""},
        {"touch_down 1\n", "line 1: expected \"touch_down X Y [TOUCH_INDEX]\""},
        {"touch_up 1 2 -1\n", "line 1: touch_up: TOUCH_INDEX"},
        {"touch_move 0 0 1e308 0\n", "line 1: touch_move: coordinates"},
        {"touch_move 0 0 1 1 0\n", "line 1: touch_move: FRAMES"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptStep> steps;
        std::string err;
        bool ok = parse_script(c.script, steps, err);
        if (*c.error == '\0') {
            EXPECT_TRUE(ok) << c.script << ": " << err;
        } else {
            EXPECT_FALSE(ok) << c.script;
            // A search for a part, so a row may give just the start of a long message, as the one
            // for drag does.
            EXPECT_NE(err.find(c.error), std::string::npos) << err;
        }
    }
}

TEST(Automation, PressTapsTheNodeCentreThroughTheInputPath) {
    LogCapture logs;
    Headless h;
    auto* layer = h.root()->make_child<CanvasLayer>("GUI", 2);
    layer->set_offset({100, 0});
    auto* btn = layer->make_child<Recorder>("Start");
    btn->set_position({10, 20});
    // With the layer's offset the button covers x 110 to 150 and y 20 to 30, clear of the other
    // control, which starts at y 100. Each recorder can then see only the tap meant for it.
    btn->set_size({40, 10});
    auto* other = h.root()->make_child<Recorder>("Other");
    other->set_position({0, 100});
    other->set_size({288, 62});
    EXPECT_EQ(run_script(h, "press GUI/Start\nclick 5 120\n"), 0);
    ASSERT_EQ(btn->seen.size(), 2u);
    EXPECT_EQ(btn->seen[0].type, InputType::TouchPress);
    EXPECT_EQ(btn->seen[1].type, InputType::TouchRelease);
    EXPECT_EQ(btn->seen[1].frame, btn->seen[0].frame + 1) << "released a frame later";
    // x is 100 for the layer, 10 for the button and 20 for half its width; y is 20 plus 5 for half
    // its height. A press that left out the layer's offset would give 30 instead of 130.
    EXPECT_EQ(btn->seen[0].position, Vec2(130, 25)) << "the centre, in canvas pixels";
    EXPECT_EQ(btn->seen[0].index, 0);
    ASSERT_EQ(other->seen.size(), 2u);
    EXPECT_EQ(other->seen[0].position, Vec2(5, 120));
    EXPECT_GT(other->seen[0].frame, btn->seen[1].frame) << "the next step waits for the release";
}

TEST(Automation, DragMovesATouchAndKeysCarryTheirActions) {
    LogCapture logs;
    Headless h;
    auto* area = h.root()->make_child<Recorder>("Area");
    area->set_size({288, 162});
    EXPECT_EQ(run_script(h, "drag 10 10 50 30 4 1\n"), 0);
    // One press, four moves for the four frames, and one release.
    ASSERT_EQ(area->seen.size(), 6u);
    EXPECT_EQ(area->seen.front().type, InputType::TouchPress);
    EXPECT_EQ(area->seen[2].type, InputType::TouchDrag);
    // The second of four moves is halfway: 10 + 40 * 2/4 = 30 and 10 + 20 * 2/4 = 20.
    EXPECT_EQ(area->seen[2].position, Vec2(30, 20));
    EXPECT_EQ(area->seen.back().type, InputType::TouchRelease);
    EXPECT_EQ(area->seen.back().position, Vec2(50, 30));
    for (const auto& s : area->seen)
        EXPECT_EQ(s.index, 1);

    // A held touch: the press, moves and release as separate steps, with
    // other steps between them.
    area->seen.clear();
    EXPECT_EQ(run_script(h, "touch_down 10 10 1\nwait 2\ntouch_move 10 10 50 30 2 1\n"
                            "touch_up 50 30 1\n"),
              0);
    // Here the move takes two frames, so the first one is already at the halfway point and the
    // second at the end.
    ASSERT_EQ(area->seen.size(), 4u);
    EXPECT_EQ(area->seen[0].type, InputType::TouchPress);
    EXPECT_EQ(area->seen[1].type, InputType::TouchDrag);
    EXPECT_EQ(area->seen[1].position, Vec2(30, 20));
    EXPECT_EQ(area->seen[2].position, Vec2(50, 30));
    EXPECT_EQ(area->seen[3].type, InputType::TouchRelease);
    EXPECT_GE(area->seen[1].frame, area->seen[0].frame + 2) << "the wait ran while held";
    for (const auto& s : area->seen)
        EXPECT_EQ(s.index, 1);

    // Writes each key event as its name with "+" for down or "-" for up, and adds "cancel" when
    // the event also counts as a press of ui_cancel. The expected list shows that Escape carries
    // that action, that releases do not report it as pressed, and that an action step arrives as a
    // key event named after the action.
    struct Keys : Node {
        std::vector<std::string> got;
        Keys() : Node("Keys") { set_process_input(true); }
        void _input(const InputEvent& e) override {
            if (e.type != InputType::Key) return;
            got.push_back(e.key + (e.pressed ? "+" : "-"));
            if (e.is_action_pressed("ui_cancel")) got.push_back("cancel");
        }
    };
    auto* keys = h.root()->make_child<Keys>();
    EXPECT_EQ(run_script(h, "key Escape\naction ui_cancel\n"), 0);
    EXPECT_EQ(keys->got,
              (std::vector<std::string>{"Escape+", "cancel", "Escape-", "Action:ui_cancel+",
                                        "cancel", "Action:ui_cancel-"}));
}

TEST(Automation, WaitForFindsLateNodesAndTimesOut) {
    LogCapture logs;
    Headless h;
    // A panel that appears after half a second, hidden at first.
    auto* timer = h.tree->create_timer(0.5);
    // The inner callback copies the pointer because it fires after this one has returned, when the
    // local variable is gone.
    timer->timeout.connect(nullptr, [&] {
        auto* p = h.root()->make_child<ColorRect>("Panel");
        p->hide();
        h.tree->create_timer(0.2)->timeout.connect(nullptr, [p] { p->show(); });
    });
    EXPECT_EQ(run_script(h, "wait_for Panel 60\n"), 0);
    // The panel exists from 0.5 s but is shown only at 0.7 s. Ending no earlier than 0.7 proves
    // that wait_for waits for a visible node and not merely an existing one. The small tolerance
    // allows for rounding in the summed frame times.
    EXPECT_GE(h.tree->time(), 0.7 - 1e-9);

    // The failing step is on the second line, so the logged message shows that steps keep their
    // line number after parsing.
    EXPECT_EQ(run_script(h, "wait 1\nwait_for Nowhere 5\n"), EXIT_STEP_FAILED);
    EXPECT_TRUE(logs.has(LogLevel::Error, "line 2: wait_for Nowhere"));
    EXPECT_EQ(run_script(h, "press /root/Nowhere\n"), EXIT_STEP_FAILED);
    EXPECT_TRUE(logs.has(LogLevel::Error, "line 1: press: no node at /root/Nowhere"));
}

// The text check compares each screenshot with the frame before it, and
// looks at the frames only when a screenshot may follow: every screenshot
// must come right after such a frame, and a long wait must not be one.
TEST(Automation, AScreenshotAlwaysFollowsAFrameThatSaidItMightCome) {
    struct Case {
        const char* script;
        int most_flagged; // frames that may say so, at most
    };
    const Case cases[] = {
        {"wait 30\nscreenshot a.png\n", 2},
        {"screenshot a.png\nscreenshot b.png\n", 2},
        {"wait 0\nexpect_no_errors\nscreenshot a.png\n", 2},
        {"key Escape\nwait 00\nscreenshot a.png\n", 3},
        {"key Escape\ntree Panel\nscreenshot a.png\nwait 20\n", 3},
        {"click 4 4\nwait_for Panel 60\nscreenshot a.png\n", 3},
        // A drag under way may end in any of its frames.
        {"drag 1 1 9 9 6\nscreenshot a.png\naction ui_cancel\nscreenshot b.png\n", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Headless h;
        // Gives the steps that name Panel a visible node to find at once, large enough to lie
        // under the click at 4 4.
        h.root()->make_child<Recorder>("Panel")->set_size({8, 8});
        std::vector<ScriptStep> steps;
        std::string error;
        ASSERT_TRUE(parse_script(c.script, steps, error)) << error;
        // The first frame has no frame before it to compare with.
        bool flaggedBefore = true;
        int shots = 0, flagged = 0;
        Automation::Hooks hooks;
        // Reads the answer saved on the previous pass of the loop. The loop must store the new
        // answer only after before_frame, or a screenshot would be compared with its own frame's
        // answer.
        hooks.screenshot = [&](const std::string&, bool) {
            ++shots;
            EXPECT_TRUE(flaggedBefore) << "screenshot " << shots << " came unannounced";
            return true;
        };
        Automation a(std::move(steps), std::move(hooks));
        for (int i = 0; i < 200 && !a.finished(); ++i) {
            a.before_frame(*h.tree);
            flaggedBefore = a.screenshot_may_come_next();
            // Adds 1 for each flagged frame. The starting value of flaggedBefore is not counted.
            flagged += flaggedBefore;
            h.frames(1);
        }
        EXPECT_TRUE(a.finished());
        // Without this, a script that took no screenshot would pass, as the check inside the hook
        // would not have run.
        EXPECT_GE(shots, 1);
        // The upper limit rules out the easy answer of always saying yes: "wait 30" would then
        // flag far more than 2 frames.
        EXPECT_LE(flagged, c.most_flagged);
    }
}

TEST(Automation, NotificationsTreeAndErrorCheck) {
    LogCapture logs;
    // The counts are shared by the whole process, so errors logged by earlier tests would
    // otherwise make expect_no_errors fail here.
    log::reset_counts();
    Headless h;
    int closes = 0, backs = 0, focus_outs = 0;
    h.tree->close_requested.connect(nullptr, [&] { ++closes; });
    h.tree->back_requested.connect(nullptr, [&] { ++backs; });
    // The signal tells of both gaining and losing focus; only losses are counted.
    h.tree->focus_changed.connect(nullptr, [&](bool in) { focus_outs += !in; });
    auto* l = h.root()->make_child<Label>("Title", "Hi");
    l->set_position({3, 4});
    std::vector<std::string> shots;
    Automation::Hooks hooks;
    hooks.screenshot = [&](const std::string& p, bool canvas) {
        shots.push_back(p + (canvas ? ":canvas" : ":window"));
        return true;
    };
    EXPECT_EQ(run_script(h,
                         "close_request\nback_request\nfocus_out\ntree\nscreenshot a.png\n"
                         "screenshot b.png canvas\nexpect_no_errors\n",
                         100, hooks),
              0);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(focus_outs, 1);
    EXPECT_EQ(shots, (std::vector<std::string>{"a.png:window", "b.png:canvas"}));
    EXPECT_TRUE(logs.has(LogLevel::Print, "  Title (Label) visible pos=(3, 4)"));
    EXPECT_TRUE(logs.has(LogLevel::Print, "text=\"Hi\""));

    log::error("[Test] something broke");
    // The error was logged before this script started and still counts, because the counts run on
    // from one script to the next.
    EXPECT_EQ(run_script(h, "expect_no_errors\nwait 1\n"), EXIT_ERRORS_LOGGED);
    // No hooks are passed, so there is nothing to take the screenshot. The failed step decides the
    // exit code, although an error is already counted.
    EXPECT_EQ(run_script(h, "screenshot x.png\n"), EXIT_STEP_FAILED) << "nothing draws here";
    // Clears the error logged on purpose, so that later tests in this process start from zero.
    log::reset_counts();
}

TEST(Automation, ExecutableExitCodes) {
    std::string shot = temp_path("shot.png");
    const struct {
        std::string args, script;
        int code;
    } cases[] = {
        {"--headless", "wait 2\npress Main/Missing\n", EXIT_STEP_FAILED},
        {"--headless", "wait 3\n", 0},
        {"--headless", "wait 1\nexpect_no_errors\nquit\nwait 100000\n", 0},
        {"--headless", "bogus\n", EXIT_STEP_FAILED},
        {"--headless", "wait 3000000000\n", EXIT_STEP_FAILED},
        {"--headless", "screenshot " + shot + "\n", 0},
        {"--headless --frames 5", "wait 100000\n", 0},
        {"--headless --frames", "wait 1\n", EXIT_BAD_OPTIONS},
    };
    // Two rows end early with success despite a wait of 100000 frames: one through quit, the other
    // through the limit of 5 frames. The screenshot row leaves its file behind for the checks
    // below, since run_executable removes just the script and the data folder.
    for (const auto& c : cases)
        EXPECT_EQ(run_executable(c.args, c.script), c.code) << c.args << " / " << c.script;
    // Must stop the test when the file is missing, because file_size would throw on it.
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 100u);
    Image img = load_image_file(shot);
    EXPECT_EQ(img.width, 800);
    EXPECT_EQ(img.height, 450);
    std::filesystem::remove(shot);
}
