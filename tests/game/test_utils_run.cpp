// The shared utilities of a run: lane positions, damage ranges and their
// draws, rolling counters, unit stats by level and the running task.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Scripts/Global/Utils.h"
#include "engine/core/object.h"
#include "engine/core/scene_tree.h"
#include "tests/support/log_capture.h"
#include "tests/support/run_fixture.h"

using dl::Record;
using run_test::RunFixture;

namespace {

// Adds the utilities to the run fixture for the tests that need its tables, game data or battle
// data. The other tests build a Utils of their own.
class RunUtils : public RunFixture {
protected:
    Utils utils;
};

} // namespace

TEST(LanePositions, FollowTheVisibleWidth) {
    Utils utils;
    // Places are 22 apart and counted outwards from the middle: enemies start at 175 and go right,
    // roles start at 113 and go left. Half of the width beyond 288 and the offset are then added.
    // Enemy 4 at width 400 with offset 180 gives 175 + 66 + 56 + 180 = 477.
    struct Case {
        double width; // 0: no scene tree
        bool isEnemy;
        int64_t posIdx;
        double offsetX;
        double x;
    } cases[] = {
        {0, true, 1, 0, 175},        {0, false, 5, 0, 25},   {288, true, 1, 0, 175},
        {288, true, 2, 0, 197},      {288, true, 5, 0, 263}, {288, false, 1, 0, 113},
        {288, false, 3, 0, 69},      {288, false, 5, 0, 25}, {288, true, 3, 180, 399},
        {288, false, 2, -360, -269}, {400, true, 1, 0, 231}, {400, false, 5, 0, 81},
        {400, true, 4, 180, 477},
    };
    for (const auto& c : cases) {
        // Declared outside the if so that the tree lives through both calls below. Width 0 leaves
        // it null, which tests the fallback to a gap of 0.
        std::unique_ptr<dl::SceneTree> tree;
        if (c.width > 0) {
            tree = std::make_unique<dl::SceneTree>();
            tree->set_canvas_size({c.width, 162});
            services().tree = tree.get();
        }
        EXPECT_DOUBLE_EQ(utils.get_phone_gap_width(), c.width > 0 ? c.width - 288 : 0);
        EXPECT_DOUBLE_EQ(utils.get_fight_idx_real_posi(c.isEnemy, c.posIdx, c.offsetX), c.x)
            << c.width << (c.isEnemy ? " enemy " : " role ") << c.posIdx;
        // The services hold a raw pointer, so it is cleared before the tree is destroyed at the
        // end of this pass.
        services().tree = nullptr;
    }
}

TEST(DamageRanges, Arithmetic) {
    Utils utils;
    // The operation applies to both bounds: "12-14" times 1.5 gives "18-21". Subtraction lifts
    // each bound to at least 1, so "3-5" minus 4 becomes "1-1" rather than "-1-1". For "+" the
    // bounds "12.7-14.2" are first cut to 12 and 14, giving "13-15", while the number added keeps
    // its fraction. A range that can't be read comes back unchanged with a warning.
    struct Case {
        const char* range;
        const char* op;
        double num;
        const char* result;
        bool warning;
    } cases[] = {
        {"12-14", "*", 1.5, "18-21", false},
        {"12-14", "/", 4, "3-4", false},
        {"12-14", "÷", 4, "3-4", false}, // any other text divides
        {"3-5", "-", 4, "1-1", false},
        {"0-0", "+", 10, "10-10", false},
        {"0-0", "-", 0, "1-1", false}, // the floor of 1 under "-"
        {"10-20", "-", 3, "7-17", false},
        {"12-14", "+", 0.5, "12.5-14.5", false},
        {"12.7-14.2", "+", 1, "13-15", false}, // whole bounds for "+" and "-"
        {"12.5-14.5", "*", 2, "25-29", false}, // real bounds for "*" and division
        {"7-9", "*", 0, "0-0", false},
        {"7-9", "/", 0, "7-9", true}, // a division by zero is refused
        {"7-9", "/", 0.0, "7-9", true},
        {"abc", "+", 1, "abc", true},
        {"12", "+", 1, "12", true},
        {"-3-5", "+", 1, "-3-5", true},
        {"", "*", 2, "", true},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case keeps one case's warning from counting for the next.
        LogCapture log;
        EXPECT_EQ(utils.get_new_damage_str(c.range, c.op, c.num), c.result)
            << c.range << " " << c.op << " " << c.num;
        EXPECT_EQ(log.count(dl::LogLevel::Warning, "[Utils] get_new_damage_str") > 0, c.warning)
            << c.range << " " << c.op << " " << c.num;
    }
}

TEST(DamageRanges, Draws) {
    Utils utils;
    // The fixed seed makes the draws repeatable, so the check below that 400 draws reach every
    // value of the range can't fail by chance from run to run.
    dl::rng().seed_with(5);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(utils.get_random_number("5-5"), 5);
    // "0-0" takes no draw.
    dl::Random before = dl::rng();
    EXPECT_EQ(utils.get_random_number("0-0"), 0);
    // The copy was taken before the call, so the two generators give the same next number only if
    // "0-0" left the shared one untouched.
    EXPECT_EQ(before.next_u64(), dl::rng().next_u64());

    std::set<int64_t> seen;
    for (int i = 0; i < 400; ++i) {
        int64_t n = utils.get_random_number("3-6");
        EXPECT_GE(n, 3);
        EXPECT_LE(n, 6);
        seen.insert(n);
    }
    EXPECT_EQ(seen, (std::set<int64_t>{3, 4, 5, 6}));
    // Both bounds are cut to 12, so their reversed order before the cut doesn't matter.
    EXPECT_EQ(utils.get_random_number("12.9-12.2"), 12);

    LogCapture log;
    // Text without numbers yields 0 and a warning instead of throwing.
    EXPECT_EQ(utils.get_random_number("x-y"), 0);
    EXPECT_TRUE(log.has(dl::LogLevel::Warning, "[Utils] get_random_number"));
}

TEST(RollingCounters, StepTowardsTheRealValue) {
    Utils utils;
    dl::Object label;
    int64_t shown = -1;
    int writes = 0;
    // The label is a bare object whose property is backed by the local variables, so the test sees
    // the value written and how often the setter ran. std::get throws if the value written isn't
    // an int64_t.
    label.add_property(
        "shown", [&] { return dl::Value(shown); },
        [&](const dl::Value& v) {
            shown = std::get<int64_t>(v);
            ++writes;
        });

    // From 100 down to 20: by 7 while more than 30 apart, then by 1.
    std::vector<int64_t> steps;
    int64_t anim = 100;
    // The limit of 100 frames ends the loop even if the counter never arrives; the comparison of
    // the steps then fails instead of the test hanging.
    for (int frame = 0; frame < 100 && anim != 20; ++frame) {
        utils.set_label_num_anim(&label, "shown", 999, 20, anim);
        anim = shown;
        steps.push_back(anim);
    }
    // The last big step starts at 51, which is 31 away from 20, and lands on 44. From there the
    // distance is 24, so the steps shrink to 1.
    std::vector<int64_t> expected = {93, 86, 79, 72, 65, 58, 51, 44};
    for (int64_t v = 43; v >= 20; --v)
        expected.push_back(v);
    EXPECT_EQ(steps, expected);

    // A real value above max writes max at once, whatever is shown: 1200 becomes 999. Equal values
    // write nothing. The pair 31 and 30 sits on the edge of the step size: 31 away moves by 7 to
    // 24, but 30 away moves by 1 to 29.
    struct Case {
        int64_t max, real, anim, shown;
        bool written;
    } cases[] = {
        {999, 1200, 0, 999, true}, {999, 1200, 999, 999, true}, {999, 50, 50, 0, false},
        {9999, 10, 0, 1, true},    {9999, 40, 0, 7, true},      {9999, 0, 31, 24, true},
        {9999, 0, 30, 29, true},
    };
    for (const auto& c : cases) {
        // Reset for each case, so a case without a write is seen as 0 and not as the value left by
        // the case before.
        shown = 0;
        writes = 0;
        utils.set_label_num_anim(&label, "shown", c.max, c.real, c.anim);
        EXPECT_EQ(writes, c.written ? 1 : 0) << c.real << " " << c.anim;
        EXPECT_EQ(shown, c.shown) << c.real << " " << c.anim;
    }
    utils.set_label_num_anim(nullptr, "shown", 999, 1, 2); // nothing to write into
}

TEST_F(RunUtils, StatsByLevel) {
    Record base = table("ROLE_FIGHT_DIST_DATA")["101"];
    Record expected = base;
    expected.erase("upLevel");
    EXPECT_EQ(utils.get_role_real_data("101", "1"), expected);
    // Every shipped upLevel list is empty: higher levels keep the base row.
    EXPECT_EQ(utils.get_role_real_data("101", "4"), expected);

    // With two level-up steps.
    Record units = table("ROLE_FIGHT_DIST_DATA");
    // This edits a copy of the table; the utilities see the steps only once the copy is set back
    // into the tables below.
    units["101"]["upLevel"] = Record::array(
        {Record{{"needProps", {{"5001", 3}}},
                {"spec", {{"unlockSkill", "101-14"}}},
                {"hp", 10},
                {"speed", 2},
                {"resistance", {{"slow", 5}, {"sleep", 1}}}},
         Record{{"needProps", {{"5002", 1}}}, {"hp", 5}, {"armor", 1.5}, {"initAv", 1}}});
    dm.tables().set("ROLE_FIGHT_DIST_DATA", units);
    // Level n adds the first n - 1 steps to the base row. Level 2 gives hp 78 + 10 = 88 and slow
    // 22 + 5 = 27; level 3 adds the second step too, for hp 93 and armor 31 + 1.5 = 32.5. Nested
    // resistances add up key by key. Level 0 gets the base row.
    struct Case {
        const char* level;
        int64_t hp, speed, slow, sleep;
        double armor;
    } cases[] = {
        {"1", 78, 34, 22, 10, 31}, {"2", 88, 36, 27, 11, 31}, {"3", 93, 36, 27, 11, 32.5},
        {"4", 78, 34, 22, 10, 31}, // more steps than the list holds: the base row
        {"0", 78, 34, 22, 10, 31},
    };
    for (const auto& c : cases) {
        Record r = utils.get_role_real_data("101", c.level);
        EXPECT_EQ(r["hp"], c.hp) << c.level;
        EXPECT_EQ(r["speed"], c.speed) << c.level;
        EXPECT_EQ(r["resistance"]["slow"], c.slow) << c.level;
        EXPECT_EQ(r["resistance"]["sleep"], c.sleep) << c.level;
        EXPECT_DOUBLE_EQ(dl::rec_real(r, "armor", -1), c.armor) << c.level;
        EXPECT_FALSE(r.contains("upLevel"));
        // The cost and the unlocked skill belong to a step and are not stats, so they must not be
        // merged into the result.
        EXPECT_FALSE(r.contains("needProps"));
        EXPECT_FALSE(r.contains("spec"));
    }
    // Adding whole numbers has to keep hp an integer, although armor may turn fractional.
    EXPECT_TRUE(utils.get_role_real_data("101", "2")["hp"].is_number_integer());

    LogCapture log;
    // An unknown unit gives an empty object and an error naming the id, so callers get a record
    // without any stats.
    EXPECT_EQ(utils.get_role_real_data("nosuch", "1"), Record::object());
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "nosuch"));
}

TEST_F(RunUtils, TheRunningTaskAndItsSceneType) {
    camp_slot();
    // Outside a battle.
    EXPECT_EQ(utils.get_current_battle_task_id(), "");
    EXPECT_EQ(utils.get_current_battle_scene_type(), "1");

    // The two sources keep their tasks in different shapes: "4003" picks an id straight from the
    // task list, while "4004" picks a route record and reads its id. With taskIdx 0 they give
    // "1001" and "1953".
    dm.game_data["scene"] = "battle";
    dm.game_data["task"] = Record::array({"1001", "1994"});
    dm.game_data["4004"] = Record::array({Record{{"id", "1953"}}});
    struct Case {
        const char* source;
        int64_t taskIdx;
        int64_t sceneIdx;
        const char* taskId;
        const char* sceneType;
        bool error;
    } cases[] = {
        {"4003", 0, 0, "1001", "4", false}, {"4003", 1, 1, "1994", "2", false},
        {"4004", 0, 2, "1953", "3", false}, {"4004", 0, 3, "1953", "4", false},
        {"", 5, 0, "1002", "1", false},     {"4003", 2, 0, "", "1", true}, // outside the task list
        {"4004", -1, 0, "", "1", true},                                    // outside the routes
        {"4003", 1, 2, "1994", "1", true}, // outside the task's scene types
    };
    for (const auto& c : cases) {
        battle.battle_data["taskSource"] = c.source;
        battle.battle_data["taskIdx"] = c.taskIdx;
        battle.battle_data["currentBattleSceneIdx"] = c.sceneIdx;
        // One capture spans both calls, so the error flag is met by a message from either. In the
        // last case the task id "1994" is still found, and only the scene index 2 is out of range,
        // which falls back to type "1".
        LogCapture log;
        EXPECT_EQ(utils.get_current_battle_task_id(), c.taskId) << c.source << " " << c.taskIdx;
        EXPECT_EQ(utils.get_current_battle_scene_type(), c.sceneType)
            << c.source << " " << c.taskIdx << " " << c.sceneIdx;
        EXPECT_EQ(!log.quiet_so_far(), c.error) << c.source << " " << c.taskIdx;
    }
}
