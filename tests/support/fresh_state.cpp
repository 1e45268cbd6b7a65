// Many tests run in one process (ctest runs the suite in a few shards), so
// each test starts from the state a fresh program has, whatever the tests
// before it left behind: a test that passes alone passes in any order.
//
// Put back before every test: the queued calls, the registry of screens and
// objects by path (empty: a test registers what it makes by path), every
// services() entry and the record of absences already reported, the random
// source (with a fixed seed, so a screen that reseeds at its start draws the
// same numbers in every run), the translations (none loaded, locale "zh"),
// the log (no sink, counts at zero, every "once" key new again), the
// file-system hooks, the link launcher, the resource and generated folders,
// the caches of pictures and sounds, the audio backend, the camp figure
// maker and the game's placeholder rule. Each test also gets an empty user
// data folder of its own, removed after it, so no test reads what another
// one saved and none writes into the real one. Tables that tests share are
// copied afresh for each test (per_test.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "Components/Role/RoleWindow.h"
#include "Scripts/Global/PlaceholderRule.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/Services.h"
#include "engine/audio/audio.h"
#include "engine/core/call_queue.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/io/scene_registry.h"
#include "engine/io/secure_file.h"
#include "engine/platform/links.h"
#include "engine/render/assets.h"
#include "engine/text/translation.h"
#include "tests/support/per_test.h"

namespace {

uint64_t g_testsBegun = 0;

// The seed every test starts with; a test that needs others sets them.
constexpr uint64_t TEST_SEED = 20240601;

class FreshState : public ::testing::EmptyTestEventListener {
public:
    FreshState() : campFigureMaker_(RoleWindow::camp_figure_maker()) {}

    void OnTestStart(const ::testing::TestInfo&) override {
        ++g_testsBegun;
        dl::call_queue::clear();
        dl::scene_registry() = dl::SceneRegistry{};

        services() = Services{};
        service_slots::forget_reports();

        dl::rng() = dl::Random{};
        dl::rng().set_fixed_seed(TEST_SEED);

        dl::translations() = dl::TranslationTable{};
        if (dl::locale() != "zh") dl::set_locale("zh");

        dl::log::set_sink(nullptr);
        dl::log::set_quiet(false);
        dl::log::reset_counts();
        dl::log::forget_once();

        dl::set_file_system_hooks({});
        dl::set_link_launcher({});
        dl::set_resource_dir("");
        dl::set_generated_dir("");
        dl::assets::clear_cache();
        if (dl::audio::backend() != dl::audio::Backend::Silent) dl::audio::shutdown();
        dl::audio::clear_cache();
        RoleWindow::camp_figure_maker() = campFigureMaker_;
        install_game_placeholder_rule();

        userFolder_ = make_user_folder();
        dl::set_user_data_dir(userFolder_);
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        dl::call_queue::clear();
        dl::set_user_data_dir("");
        if (userFolder_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(userFolder_, ec);
        userFolder_.clear();
    }

private:
    static std::string make_user_folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dewlane-user-XXXXXX").string();
        if (::mkdtemp(pattern.data())) return pattern;
        ADD_FAILURE() << "cannot create a user data folder for the test";
        return {};
    }

    RoleWindow::CampFigureMaker campFigureMaker_;
    std::string userFolder_;
};

} // namespace

uint64_t testing_support::tests_begun() {
    return g_testsBegun;
}

namespace {

const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
    return true;
}();

} // namespace
