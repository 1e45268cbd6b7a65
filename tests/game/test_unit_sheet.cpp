// The battle units' pictures: the generated sheets in the grid the clips
// step through, and the whole placeholder when no sheet is found.

#include <gtest/gtest.h>

#include <filesystem>

#include "Scenes/Battle/UnitBehaviour.h"
#include "Scenes/Battle/UnitClips.h"
#include "Scenes/Battle/UnitSheet.h"
#include "engine/animation/animation.h"
#include "engine/core/paths.h"
#include "engine/render/assets.h"
#include "engine/render/sprite.h"
#include "tests/support/lane_fixture.h"

using lane_test::Lane;
using testing_support::LogCapture;

namespace {

// The frame a clip shows just after it starts and just before its end.
std::pair<int, int> frames_of_clip(UnitBattle& unit, const std::string& clip) {
    dl::AnimationPlayer* player = unit.behaviour()->player();
    // The player is sought to 0.01 from each end, so both samples fall inside the clip and not on
    // its boundary times, and the sprite's frame is read after each seek. The stop at the end
    // keeps the clip from still being current when the next one is sampled.
    player->play(clip);
    player->seek(0.01, true);
    const int early = unit.behaviour()->sprite()->frame();
    player->seek(player->get_animation(clip)->length() - 0.01, true);
    const int late = unit.behaviour()->sprite()->frame();
    player->stop();
    return {early, late};
}

} // namespace

TEST(UnitSheet, ClipsStepThroughTheirRowOfTheSheet) {
    Lane lane;
    LogCapture logs;
    EnemyBattle* slime = lane.enemy("8001", 1);
    RoleBattle* role = lane.role(1, 1, "101");
    // Both pointers are cast to the base because a braced list in a range loop needs one element
    // type.
    for (UnitBattle* u : {static_cast<UnitBattle*>(slime), static_cast<UnitBattle*>(role)}) {
        dl::Sprite* s = u->behaviour()->sprite();
        // A fatal check: without a sheet the frame numbers tested below would mean nothing.
        ASSERT_TRUE(has_unit_sheet(*s)) << u->unit_id();
        // The figure stands on the unit's origin: its cell ends at y = 0.
        EXPECT_DOUBLE_EQ(s->get_rect().end().y, 0.0) << u->unit_id();
    }
    const struct {
        const char* clip;
        UnitSheetRow row;
    } cases[] = {{"Idle", UnitSheetRow::Idle},     {"Walk", UnitSheetRow::Walk},
                 {"101-01", UnitSheetRow::Attack}, {"101-11", UnitSheetRow::Skill},
                 {"Injured", UnitSheetRow::Hurt},  {"Died", UnitSheetRow::Death}};
    for (const auto& c : cases) {
        auto [early, late] = frames_of_clip(*role, c.clip);
        // Frames are numbered row by row, so row r covers r * UNIT_SHEET_COLUMNS up to (r + 1) *
        // UNIT_SHEET_COLUMNS - 1. Row 2, for example, starts after two full rows. A clip has to
        // begin on its row's first cell and end on the last one.
        const int first = static_cast<int>(c.row) * UNIT_SHEET_COLUMNS;
        EXPECT_EQ(early, first) << c.clip;
        EXPECT_EQ(late, first + UNIT_SHEET_COLUMNS - 1) << c.clip;
    }
    EXPECT_EQ(logs.count(dl::LogLevel::Error), 0);
}

TEST(UnitSheet, WithoutASheetThePlaceholderShowsWholeAndClipsLeaveTheFrame) {
    // The process id keeps test runs that share the temporary directory apart. Nothing here
    // creates the directory, so no sheet can be found in it.
    const auto empty = std::filesystem::temp_directory_path() /
                       ("dewlane_no_sheets_" + std::to_string(::getpid()));
    dl::set_generated_dir(empty.string());
    // Textures cached by earlier tests would otherwise still be served, and the missing sheet
    // would go unnoticed.
    dl::assets::clear_cache();
    {
        // The inner scope destroys the lane and its units before the global asset settings change
        // again.
        Lane lane;
        LogCapture logs;
        EnemyBattle* slime = lane.enemy("8002", 1);
        dl::Sprite* s = slime->behaviour()->sprite();
        EXPECT_TRUE(s->texture()->is_placeholder());
        EXPECT_FALSE(has_unit_sheet(*s));
        EXPECT_DOUBLE_EQ(s->get_rect().end().y, 0.0);
        // With a single whole picture there is no row to step through, so both samples must stay
        // on frame 0.
        auto [early, late] = frames_of_clip(*slime, "Injured");
        EXPECT_EQ(early, 0);
        EXPECT_EQ(late, 0);
        EXPECT_EQ(logs.count(dl::LogLevel::Error), 0);
    }
    dl::set_generated_dir("");
    // Drops what was cached while the sheets were missing, so later tests load their pictures
    // afresh.
    dl::assets::clear_cache();
}

TEST(UnitSheet, EveryClipOfAKindHasItsRow) {
    const std::vector<UnitClipSpec> clips = unit_clip_table({"8001-01"}, {"8001-11"});
    const std::map<std::string, UnitSheetRow> expected = {
        {"Idle", UnitSheetRow::Idle},      {"Walk", UnitSheetRow::Walk},
        {"Sleep", UnitSheetRow::Idle},     {"BeforeSkill", UnitSheetRow::Skill},
        {"Miss", UnitSheetRow::Walk},      {"Injured", UnitSheetRow::Hurt},
        {"Died", UnitSheetRow::Death},     {"Minion", UnitSheetRow::Idle},
        {"8001-01", UnitSheetRow::Attack}, {"8001-11", UnitSheetRow::Skill}};
    // Eight fixed clips plus the one attack and one skill name passed in make ten. The size check
    // notices a clip added or dropped, and at() throws on a name the map doesn't know.
    ASSERT_EQ(clips.size(), expected.size());
    for (const UnitClipSpec& c : clips)
        EXPECT_EQ(unit_sheet_row(c), expected.at(c.name)) << c.name;
}
