/*
 * Checks loading of registered scenes in stages, from factories that either succeed or break at a
 * chosen stage. A loader is asked for by path, advanced by poll() and emptied by take_result(),
 * while instance() runs the same stages in one call.
 */
#include <gtest/gtest.h>

#include "engine/io/scene_registry.h"
#include "tests/support/log_capture.h"

using namespace dl;

namespace {
SceneFactory staged(int stages, int fail_at = -1) {
    // Captures by copy, because the registry calls the factory after staged() has returned and its
    // parameters are gone.
    return [=] {
        SceneBuild b;
        b.root = std::make_unique<Node>("Screen");
        for (int i = 0; i < stages; ++i)
            b.stages.push_back([i, fail_at](Node& root, std::string* err) {
                if (i == fail_at) {
                    *err = "stage broke";
                    return false;
                }
                root.make_child<Node>("Part" + std::to_string(i));
                return true;
            });
        return b;
    };
}
} // namespace

TEST(SceneRegistry, LoadsAStagePerPollAndCountsStages) {
    SceneRegistry reg;
    reg.register_path("Scenes/Test/Test", staged(3));
    EXPECT_TRUE(reg.exists("Scenes/Test/Test"));
    auto loader = reg.loader("Scenes/Test/Test");
    ASSERT_TRUE(loader);
    // The root made by the factory counts as the first stage, so three added stages give 4, and
    // stage() already reads 1 before any poll.
    EXPECT_EQ(loader->stage_count(), 4);
    EXPECT_EQ(loader->stage(), 1);
    EXPECT_EQ(loader->take_result(), nullptr); // not complete yet
    EXPECT_EQ(loader->poll(), StepLoader::Status::Step);
    EXPECT_EQ(loader->stage(), 2);
    EXPECT_EQ(loader->poll(), StepLoader::Status::Step);
    // The third poll runs the last added stage and reports Done at once; no further poll is needed
    // to finish.
    EXPECT_EQ(loader->poll(), StepLoader::Status::Done);
    EXPECT_EQ(loader->stage(), 4);
    auto screen = loader->take_result();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->child_count(), 3u);
    // A screen of one stage is complete at the first poll.
    reg.register_path("Scenes/One", staged(0));
    auto one = reg.loader("Scenes/One");
    EXPECT_EQ(one->stage_count(), 1);
    EXPECT_EQ(one->poll(), StepLoader::Status::Done);
}

TEST(SceneRegistry, UnknownPathsAndFailingStagesAreReported) {
    SceneRegistry reg;
    reg.register_path("Scenes/Broken", staged(3, 1));
    LogCapture logs;
    EXPECT_EQ(reg.loader("Scenes/Nowhere"), nullptr);
    EXPECT_TRUE(logs.has("Scenes/Nowhere"));
    auto loader = reg.loader("Scenes/Broken");
    EXPECT_EQ(loader->poll(), StepLoader::Status::Step);
    EXPECT_EQ(loader->poll(), StepLoader::Status::Error);
    EXPECT_EQ(loader->error(), "stage broke");
    // An error is final: polling again neither retries the stage nor moves on to Part2, and the
    // half-built screen is not handed out.
    EXPECT_EQ(loader->poll(), StepLoader::Status::Error);
    EXPECT_EQ(loader->take_result(), nullptr);
    EXPECT_EQ(reg.instance("Scenes/Broken"), nullptr);
    EXPECT_TRUE(logs.has("stage broke"));
    reg.register_path("Scenes/Fine", staged(2));
    auto made = reg.instance("Scenes/Fine");
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->has_node("Part1"));
}
