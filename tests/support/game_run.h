#pragma once
// The game run in the test's or benchmark's process as the executable runs it
// headless: a fresh user folder, the application object with every service,
// a software renderer drawing into memory at a chosen output size, and
// automation steps (the scenario scripts' language) that press through the
// screens as a player would. One at a time: the game's services are global.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/Global/App.h"
#include "Scripts/Global/TestGame.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/record.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/automation.h"
#include "engine/render/sdl_renderer.h"

namespace testing_support {

struct GameRunOptions {
    int width = 1920;
    int height = 1080;
    uint64_t seed = 1;
    // The test record (a camp with several roles) in the fourth slot.
    bool test_record = false;
    // A battle-run record to start in (the executable's --start-battle),
    // with its first fight started once the party stands (--start-fight).
    std::string start_battle;
    bool start_fight = false;
    // The developer's gallery instead of the main menu (--gallery).
    bool gallery = false;
};

class GameRun {
public:
    explicit GameRun(const GameRunOptions& o) {
        dl::log::set_quiet(true);
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dewlane-bench-game-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        folder_ = pattern;
        dl::set_user_data_dir(folder_);
        dl::rng().set_fixed_seed(o.seed);
        dl::rng().randomize();
        dl::audio::start(dl::audio::Options{true});
        renderer_ = dl::SdlRenderer::offscreen(o.width, o.height);
        if (!renderer_) return;
        tree_ = std::make_unique<dl::SceneTree>();
        tree_->set_canvas_size(renderer_->fit().canvas);
        app_ = std::make_unique<App>();
        app_->set_gallery(o.gallery);
        if (!o.start_battle.empty()) {
            battle_file_ = folder_ + "/battle.json";
            std::ofstream(battle_file_) << o.start_battle;
            app_->set_start_battle(battle_file_);
            app_->set_start_fight(o.start_fight);
        }
        std::string why;
        if (!app_->start(*tree_, nullptr, nullptr, &why)) return;
        if (o.test_record && !write_test_game(app_->data(), &why)) return;
        ok_ = true;
    }
    ~GameRun() {
        // The services go before the tree, as in the executable.
        app_.reset();
        tree_.reset();
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }

    bool ok() const { return ok_; }
    dl::SceneTree& tree() { return *tree_; }
    App& app() { return *app_; }
    dl::SdlRenderer& renderer() { return *renderer_; }

    // Runs automation steps to their end (at most `max_frames` frames);
    // false when a step fails or they do not end in time.
    bool play(std::string_view steps, int max_frames = 20000) {
        std::vector<dl::ScriptStep> parsed;
        if (!dl::parse_script(steps, parsed, failure_)) return false;
        dl::Automation::Hooks hooks;
        hooks.screenshot = [this](const std::string& path, bool canvas) {
            dl::Image img =
                canvas ? renderer_->capture_canvas(*tree_) : renderer_->capture_output(*tree_);
            return !img.empty() && dl::save_png(img, path);
        };
        dl::Automation script(std::move(parsed), hooks);
        for (int i = 0; i < max_frames && !script.finished(); ++i) {
            script.before_frame(*tree_);
            if (script.finished()) break;
            frame();
        }
        failure_ = script.finished() ? script.failure() : "the steps did not end in time";
        return script.finished() && script.exit_code() == 0;
    }
    // Why the last steps failed.
    const std::string& failure() const { return failure_; }
    void frame() { tree_->step(1.0 / 60); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    void draw() { renderer_->render(*tree_); }

private:
    std::string folder_;
    std::string battle_file_;
    std::unique_ptr<dl::SdlRenderer> renderer_;
    std::unique_ptr<dl::SceneTree> tree_;
    std::unique_ptr<App> app_;
    bool ok_ = false;
    std::string failure_;
};

} // namespace testing_support
