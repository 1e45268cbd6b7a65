#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Components/Dialog/DialogConatiner.h"
#include "engine/audio/audio.h"
#include "tests/support/global_services.h"

using dl::Vec2;
using testing_support::LogCapture;

namespace {

// A screen of `stages` stages; each one takes `stage_ms` on `clock` (the
// loader's clock in these tests) when one is given.
dl::SceneFactory screen(const std::string& name, int stages = 0, int fail_at = -1,
                        double* clock = nullptr, double stage_ms = 0) {
    return [=] {
        dl::SceneBuild b;
        b.root = std::make_unique<dl::Node>(name);
        for (int i = 0; i < stages; ++i)
            b.stages.push_back([=](dl::Node&, std::string* err) {
                if (i == fail_at) {
                    *err = "broken stage";
                    return false;
                }
                if (clock) *clock += stage_ms;
                return true;
            });
        return b;
    };
}

struct Switching : ::testing::Test {
    TreeServices s;
    // The loader's clock, in milliseconds: only the slow stages move it.
    double clock_ms = 0;
    void SetUp() override {
        s.load->set_clock([this] { return clock_ms; });
        s.registry.register_path("Scenes/MainMenu/MainMenu", screen("MainMenu"));
        s.registry.register_path("Scenes/Home/Home", screen("Home", 3));
        s.registry.register_path("Scenes/Slow", screen("Slow", 20, -1, &clock_ms, 10));
        s.registry.register_path("Scenes/Broken", screen("Broken", 4, 2));
    }
    // Frames until the switch has ended (bounded).
    int finish_switch(int limit = 400) {
        int n = 0;
        while (s.load->is_switching() && n < limit) {
            s.frames(1);
            ++n;
        }
        return n;
    }
};

} // namespace

TEST_F(Switching, CoverFreeLoadUncover) {
    s.load->goto_scene("Scenes/MainMenu/MainMenu");
    finish_switch();
    dl::Node* menu = s.load->current_scene();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->name(), "MainMenu");
    EXPECT_EQ(s.tree->current_scene(), menu);
    dl::Ref<dl::Node> old(menu);

    s.audio->play_main_bgm("Home");
    auto* dialog = menu->make_child<DialogConatiner>("D");
    dialog->open_dialog("center");
    s.frames(15);
    ASSERT_EQ(s.load->dialogOpenedCacheList.size(), 1u);

    s.load->goto_scene("Scenes/Home/Home", "circle", {200, 81});
    // At once: music stopped, stack emptied, the cover starts.
    EXPECT_EQ(s.audio->currnetPlayedBgm(), "");
    EXPECT_FALSE(s.audio->player("MainBgm", "Home")->is_playing());
    EXPECT_TRUE(s.load->dialogOpenedCacheList.empty());
    s.frames(2);
    EXPECT_TRUE(s.overlay->CircleMask()->visible());
    EXPECT_FALSE(s.overlay->LineMask()->visible());
    EXPECT_DOUBLE_EQ(s.overlay->Circle()->size().x, 2 * 200); // max(288 - 200, 200)
    EXPECT_TRUE(old) << "the old screen stays until the cover is complete";
    int frames = finish_switch();
    EXPECT_TRUE(old.gone());
    ASSERT_TRUE(s.load->current_scene());
    EXPECT_EQ(s.load->current_scene()->name(), "Home");
    EXPECT_FALSE(s.overlay->CircleMask()->visible());
    // Cover and uncover clips plus a free frame and the stages.
    int clip = static_cast<int>(LoadScene::CLIP_TIME * 60);
    EXPECT_GE(frames, 2 * clip - 2);
    EXPECT_LE(frames, 2 * clip + 6);
}

TEST_F(Switching, SlowStagesSpreadOverFramesWithinTheBudget) {
    s.load->goto_scene("Scenes/Slow");
    // The milliseconds of loading work each frame did.
    std::vector<double> work;
    for (int i = 0; i < 400 && s.load->is_switching(); ++i) {
        const double before = clock_ms;
        s.frames(1);
        if (clock_ms > before) work.push_back(clock_ms - before);
    }
    ASSERT_TRUE(s.load->current_scene());
    EXPECT_EQ(s.load->current_scene()->name(), "Slow");
    // 20 stages of 10 ms in frames of at most 100 ms of work: a frame stops
    // polling once its budget is spent.
    EXPECT_EQ(work, (std::vector<double>{100, 100}));
    EXPECT_DOUBLE_EQ(s.load->longest_load_frame_ms(), 100);

    // A stage that runs over the budget ends its frame's work at once.
    s.registry.register_path("Scenes/Slower", screen("Slower", 3, -1, &clock_ms, 150));
    s.load->goto_scene("Scenes/Slower");
    work.clear();
    for (int i = 0; i < 400 && s.load->is_switching(); ++i) {
        const double before = clock_ms;
        s.frames(1);
        if (clock_ms > before) work.push_back(clock_ms - before);
    }
    ASSERT_TRUE(s.load->current_scene());
    EXPECT_EQ(s.load->current_scene()->name(), "Slower");
    EXPECT_EQ(work, (std::vector<double>{150, 150, 150}));
    EXPECT_DOUBLE_EQ(s.load->longest_load_frame_ms(), 150);
}

TEST_F(Switching, AFailingScreenGoesBackToTheMainMenu) {
    LogCapture logs;
    s.load->goto_scene("Scenes/Broken");
    finish_switch();
    ASSERT_TRUE(s.load->current_scene());
    EXPECT_EQ(s.load->current_scene()->name(), "MainMenu");
    EXPECT_TRUE(logs.has(dl::LogLevel::Print, "load show error"));
    EXPECT_TRUE(logs.has("broken stage"));
    s.load->goto_scene("Scenes/Nowhere");
    finish_switch();
    EXPECT_EQ(s.load->current_scene()->name(), "MainMenu");
    EXPECT_FALSE(s.overlay->LineMask()->visible()) << "the screen is uncovered again";
}

TEST_F(Switching, WhenTheMainMenuFailsTooTheCoverStaysAndCloseQuits) {
    s.registry.register_path("Scenes/MainMenu/MainMenu", screen("MainMenu", 2, 0));
    LogCapture logs;
    s.load->goto_scene("Scenes/Broken");
    s.frames(200);
    EXPECT_EQ(s.load->current_scene(), nullptr);
    EXPECT_TRUE(s.overlay->LineMask()->visible());
    s.tree->notify_close_request();
    EXPECT_TRUE(s.tree->quit_requested());
}

TEST_F(Switching, ASecondSwitchDuringOneIsIgnored) {
    LogCapture logs;
    s.load->goto_scene("Scenes/Home/Home");
    s.frames(5);
    s.load->goto_scene("Scenes/MainMenu/MainMenu");
    EXPECT_TRUE(logs.has(dl::LogLevel::Warning, "goto_scene"));
    finish_switch();
    EXPECT_EQ(s.load->current_scene()->name(), "Home");
    // Each switch builds one screen: only Home stands under the root.
    int screens = 0;
    for (const auto& c : s.root()->children())
        screens += c->name() == "Home" || c->name() == "MainMenu";
    EXPECT_EQ(screens, 1);
    // Once it has ended, a new switch goes ahead.
    s.load->goto_scene("Scenes/MainMenu/MainMenu");
    finish_switch();
    EXPECT_EQ(s.load->current_scene()->name(), "MainMenu");
}

// A screen's start-up runs in its ready step and may ask the tree for the
// current screen (the camp's stories look for the camp so): by then it must
// be the new screen, whichever way it came in.
TEST_F(Switching, ANewScreenIsCurrentInItsOwnReadyStep) {
    struct Probe : dl::Node {
        explicit Probe(std::vector<std::string>* seen) : dl::Node("Probe"), seen_(seen) {}
        void _ready() override {
            dl::Node* current = tree() ? tree()->current_scene() : nullptr;
            seen_->push_back(current == this ? "self" : current ? current->name() : "none");
        }
        std::vector<std::string>* seen_;
    };
    std::vector<std::string> seen;
    s.registry.register_path("Scenes/Probe", [&] {
        dl::SceneBuild b;
        b.root = std::make_unique<Probe>(&seen);
        return b;
    });
    s.load->goto_scene("Scenes/MainMenu/MainMenu");
    finish_switch();
    s.load->goto_scene("Scenes/Probe"); // behind the cover
    finish_switch();
    s.load->goto_scene("Scenes/MainMenu/MainMenu");
    finish_switch();
    s.load->show_first_scene("Scenes/Probe"); // the first screen, no cover
    s.frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"self", "self"}));
}

TEST(LoadOverlay, CircleRadiusAndLineMirroring) {
    TreeServices s;
    struct Case {
        Vec2 point;
        double radius;
    } cases[] = {{{0, 0}, 288}, {{144, 81}, 144}, {{288, 0}, 288}, {{50, 10}, 238}};
    for (const auto& c : cases) {
        s.overlay->show_load("circle", c.point);
        s.frames(1);
        EXPECT_DOUBLE_EQ(s.overlay->Circle()->size().x, 2 * c.radius);
        EXPECT_TRUE(s.overlay->CircleMask()->circle_centre().is_equal_approx(c.point));
    }
    s.overlay->show_load("other", {});
    s.frames(1);
    EXPECT_TRUE(s.overlay->CircleMask()->visible()) << "any other kind shows the circle";
    s.overlay->show_load("line", {});
    s.frames(1);
    EXPECT_EQ(s.overlay->LineMask()->scale(), Vec2(-1, -1));
    s.overlay->set_load_progress(0.5); // shows nothing, changes nothing
    s.overlay->hide_load(nullptr);
    s.frames(1);
    EXPECT_EQ(s.overlay->LineMask()->scale(), Vec2(1, 1));
}

TEST(LoadOverlay, ReportsTheEndsOfItsCoversToWhoeverListens) {
    // The overlay alone, with no loading service: it only says when its
    // covers end, once each, and puts the new screen under the root.
    testing_support::Headless h;
    auto* overlay = h.root()->make_child<LoadScene>();
    std::vector<std::string> ends;
    overlay->show_load_end.connect(nullptr, "in", [&] { ends.push_back("in"); });
    overlay->hide_load_end.connect(nullptr, "out", [&] { ends.push_back("out"); });

    overlay->show_load("circle", {100, 80});
    h.seconds(LoadScene::CLIP_TIME / 2);
    EXPECT_TRUE(ends.empty());
    h.seconds(LoadScene::CLIP_TIME);
    EXPECT_EQ(ends, std::vector<std::string>{"in"});

    overlay->hide_load(std::make_unique<dl::Node>("Next"));
    EXPECT_EQ(h.tree->current_scene(), h.root()->get_node_or_null("Next"));
    h.seconds(2 * LoadScene::CLIP_TIME);
    EXPECT_EQ(ends, (std::vector<std::string>{"in", "out"}));
}
