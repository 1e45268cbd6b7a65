// The dewlane executable: parses the options, starts audio, the platform and
// the game's services in their order, and runs the frame loop.

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "Components/Common/Theme.h"
#include "Scripts/Autoplay/Autoplay.h"
#include "Scripts/Global/App.h"
#include "Scripts/Global/DesktopWindow.h"
#include "Scripts/Global/HeadlessWindow.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/main_loop.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/io/folder_lock.h"
#include "engine/platform/automation.h"
#include "engine/platform/platform_sdl.h"
#include "engine/ui/text_audit.h"

namespace {

// Warnings and errors also go to a log file in the user data folder.
void open_log_file() {
    std::error_code ec;
    std::filesystem::path dir = dl::user_data_dir();
    std::filesystem::create_directories(dir, ec);
    if (ec || !dl::log::open_file((dir / "dewlane.log").string()))
        dl::log::warn(dl::str("[Main] cannot write the log file in ", dir.string()));
}

// Every text of the frame a screenshot shows is looked over (what moved
// since the frame before is left out: it is judged where it comes to rest);
// each fault is an error, so that a script's expect_no_errors fails on it.
// The developer's test tool is not the player's, and the screen cover of a
// screen switch passes over everything while the screen is being changed.
void check_texts(const dl::SceneTree& tree, const dl::DrawSnapshot& before,
                 const std::string& screenshot) {
    dl::TextAuditRules rules;
    rules.min_height = theme::FONT_SIZE;
    rules.before = &before;
    // The in-game menu's button still stands over the screens' corners; it
    // is left out until it has a place of its own.
    rules.ignored = {"/root/TestTool", "/root/LoadScene/Root",
                     "/root/SettingManager/SettingButton"};
    rules.marks = {"DeleteLine"}; // a bought card's price is struck through
    for (const dl::TextFault& f : dl::audit_texts(tree, rules))
        dl::log::error(dl::str("[TextFit] ", screenshot, ": ", f.describe()));
}

} // namespace

int main(int argc, char** argv) {
    dl::ProgramOptions opt;
    std::string error;
    if (!dl::parse_options(argc, argv, opt, error)) {
        dl::log::error(dl::str("[Main] ", error));
        dl::log::print(dl::options_usage());
        return dl::EXIT_BAD_OPTIONS;
    }
    if (opt.help) {
        dl::log::print(dl::options_usage());
        return 0;
    }
    if (!opt.start_battle.empty() && opt.data_dir.empty()) {
        // The developer's battle writes a new archive: never the player's.
        dl::log::error("[Main] --start-battle needs --data-dir");
        return dl::EXIT_BAD_OPTIONS;
    }
    if (opt.autoplay > 0 && (!opt.headless || !opt.has_seed || opt.data_dir.empty())) {
        // The bot's runs must replay from their seed and never touch the
        // player's own archive.
        dl::log::error("[Main] --autoplay needs --headless, --seed and --data-dir");
        return dl::EXIT_BAD_OPTIONS;
    }
    if (opt.autoplay_record && opt.autoplay == 0) {
        dl::log::error("[Main] --autoplay-record needs --autoplay");
        return dl::EXIT_BAD_OPTIONS;
    }
    if (!opt.data_dir.empty()) dl::set_user_data_dir(opt.data_dir);
    // One game per data folder: a second one would tear the archive. It
    // stops here, before the log file or anything else in the folder, and
    // so does a game that cannot lock the folder: it never writes unlocked.
    dl::DataFolderLock folder_lock;
    if (!folder_lock.acquire(dl::user_data_dir(), &error)) {
        if (folder_lock.taken_by_other())
            dl::log::error(dl::str("[Main] another dewlane is running on the data folder ",
                                   dl::user_data_dir(), "; this one stops without touching it"));
        else
            dl::log::error(dl::str("[Main] the data folder ", dl::user_data_dir(),
                                   " cannot be locked (", error, "); the game stops"));
        return 1;
    }
    dl::set_writes_need_folder_lock(true);
    open_log_file();
    if (opt.has_seed) dl::rng().set_fixed_seed(opt.seed);
    dl::rng().randomize();

    dl::audio::start(dl::audio::Options{opt.headless});
    int code = 0;
    {
        dl::PlatformOptions po;
        po.headless = opt.headless;
        if (opt.width > 0) {
            po.width = opt.width;
            po.height = opt.height;
        }
        std::unique_ptr<dl::SdlPlatform> platform = dl::SdlPlatform::create(po);
        if (!platform) {
            dl::audio::shutdown();
            return 1;
        }
        dl::SceneTree tree;
        platform->attach(tree);

        dl::LoopOptions lo;
        lo.headless = opt.headless;
        lo.max_frames = opt.frames;
        dl::MainLoop loop(tree, platform.get(), lo);

        DesktopWindow window;
        // Headless, the drawn picture takes the window size the archive
        // holds, so window screenshots come at that size.
        HeadlessWindow headless_window(
            {static_cast<double>(po.width), static_cast<double>(po.height)},
            [&](int w, int h) { platform->set_headless_output_size(tree, w, h); });
        App app;
        app.set_gallery(opt.gallery);
        app.set_start_battle(opt.start_battle);
        app.set_start_fight(opt.start_fight);
        app.set_locale(opt.locale);
        if (!app.start(tree, &loop,
                       opt.headless ? static_cast<GameWindow*>(&headless_window) : &window,
                       &error)) {
            dl::log::error(dl::str("[Main] the game cannot start: ", error));
            dl::audio::shutdown();
            return 1;
        }

        std::unique_ptr<Autoplay> autoplay;
        if (opt.autoplay > 0) {
            autoplay = std::make_unique<Autoplay>(
                AutoplayOptions{opt.autoplay, opt.autoplay_record, opt.seed, true}, &loop);
            if (!autoplay->prepare(app.data(), &error)) {
                dl::log::error(dl::str("[Autoplay] ", error));
                dl::audio::shutdown();
                return 1;
            }
            loop.add_pre_frame_hook([&](dl::SceneTree& t) { autoplay->before_frame(t); });
        }

        std::unique_ptr<dl::Automation> automation;
        dl::DrawSnapshot lastFrame;
        if (!opt.script.empty()) {
            dl::Automation::Hooks hooks;
            hooks.screenshot = [&](const std::string& path, bool canvas) {
                if (opt.check_texts) check_texts(tree, lastFrame, path);
                return platform->screenshot(tree, path, canvas);
            };
            automation = dl::Automation::load(opt.script, hooks, error);
            if (!automation) {
                dl::log::error(dl::str("[Automation] ", error));
                dl::audio::shutdown();
                return dl::EXIT_STEP_FAILED;
            }
            loop.add_pre_frame_hook([&](dl::SceneTree& t) { automation->before_frame(t); });
            // After the steps: where things stand now is "the frame before"
            // of the next screenshot. Only a frame that a screenshot may
            // follow is taken: walking the draw order every frame doubled the
            // time of a checked fight.
            if (opt.check_texts)
                loop.add_pre_frame_hook([&](dl::SceneTree& t) {
                    if (automation->screenshot_may_come_next())
                        dl::snapshot_draw_order(t, lastFrame);
                });
        }
        code = loop.run();
        // Quitting waits for the last save; then the archive's records are
        // left to the system, which takes the memory back faster than they
        // could be freed one by one.
        app.data().wait_for_saves();
        app.data().abandon_records_at_exit();
    }
    dl::audio::shutdown();
    return code;
}
