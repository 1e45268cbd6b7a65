// Where the test build's tool stands over a battle: its frame rate and its
// button cover no text and no button of the fight, neither the timeline and
// counters above nor the three role panels with their skill items below, in
// both languages. The camp's screens are checked by the camp's text-fit
// tests, the main menu by its own.

#include <gtest/gtest.h>

#include "Scenes/Overlays/TestTool/TestTool.h"
#include "engine/text/translation.h"
#include "tests/support/battle_scene_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/tool_cover.h"

using battle_test::enemy;
using battle_test::role;
using battle_test::run_record;
using dl::Record;

namespace {

struct TestToolOverABattle : battle_test::BattleSceneFixture {
    void SetUp() override {
        if (!TestTool::enabled()) GTEST_SKIP() << "a build without the test tool";
        saved_ = dl::translations();
        ASSERT_TRUE(dl::load_translations());
        BattleSceneFixture::SetUp();
    }
    void TearDown() override {
        dl::set_locale("zh");
        dl::translations() = saved_;
        BattleSceneFixture::TearDown();
    }
    dl::TranslationTable saved_;
};

} // namespace

TEST_F(TestToolOverABattle, TheRateAndTheButtonCoverNoTextNorButtonOfTheFight) {
    LogCapture quiet;
    Battle* b =
        enter(run_record(Record::array({role("101", 1, 1), role("102", 2, 2), role("103", 3, 3)}),
                         Record::array({enemy("8001", 1), enemy("8002", 2)})));
    ASSERT_NE(b, nullptr);
    auto* tool = s.root()->make_child<TestTool>();
    // The party walks in and the fight begins: the fight panel is up.
    s.seconds(4);
    ASSERT_NE(b->get_node_or_null("GUI/BottomBar/FightPanel/RoleControl3"), nullptr);
    for (const char* lang : {"zh", "en"}) {
        dl::set_locale(lang);
        s.frames(2);
        tool_cover::expect_tool_clear_of(*tool, *b, dl::str(lang, " the fight"));
    }
}
