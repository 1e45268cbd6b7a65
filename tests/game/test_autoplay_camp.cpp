// The autoplay bot in a camp that offers no run: it says so and ends its
// play cleanly instead of standing at an empty task board; a camp with a
// task or an open carriage route keeps it playing; a camp that can pay for
// its repairs gets them, and its open trade is visited, before the bot ends;
// a task looks as hard as the levels of its bosses.

#include <gtest/gtest.h>

#include <string>

#include "Scripts/Autoplay/Autoplay.h"
#include "tests/support/camp_fixture.h"

using dl::Record;

namespace {

struct Case {
    const char* what;
    Record tasks;
    int64_t carriageState;
    Record routes;
    bool nothingToPlay;
};

struct BotCamp : camp_test::CampFixture {
    Case current{"", Record::array(), -1, Record::array(), false};
    void shape_slot(Record& game) override {
        game["task"] = current.tasks;
        game["bottomMenu"]["4004"] = current.carriageState;
        game["4004"] = current.routes;
        game["currectStoryKey"] = "";
    }
};

} // namespace

TEST_F(BotCamp, AnEmptyCampEndsThePlayCleanlyAndSaysWhy) {
    const Record route =
        Record::array({{{"id", "1951"}, {"state", "normal"}, {"bossData", Record::array()}}});
    const Case cases[] = {
        {"no task, carriage locked", Record::array(), -1, Record::array(), true},
        {"no task, carriage open without a route", Record::array(), 1, Record::array(), true},
        {"no task, a carriage route", Record::array(), 1, route, false},
        {"a task on the board", Record::array({"1991"}), -1, Record::array(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        current = c;
        set_up_again();
        LogCapture log;
        Autoplay bot({.runs = 3, .useTestRecord = false, .seed = 4}, nullptr);
        for (int frame = 0; frame < 60 * 15 && !bot.finished(); ++frame) {
            bot.before_frame(*s.tree);
            s.frames(1);
        }
        EXPECT_EQ(bot.finished(), c.nothingToPlay);
        EXPECT_EQ(log.has(dl::LogLevel::Print, "[Autoplay] the camp offers no further run"),
                  c.nothingToPlay);
        EXPECT_EQ(bot.tally().stuck, 0);
        EXPECT_EQ(log.count(dl::LogLevel::Error), 0);
    }
}

namespace {

// A camp that can pay for everything and offers no run: the hostel and the
// workshop wait for their repair and the camp trade is open, so the bot's
// errands are all that is left to do before it ends its play.
struct BotErrands : camp_test::CampFixture {
    void shape_slot(Record& game) override {
        game["baseStoreProps"] = {{"coin", 2000}, {"5001", 200}, {"5002", 200}, {"5003", 20}};
        game["bottomMenu"]["4004"] = -1;
        game["bottomMenu"]["4005"] = 0;
        game["bottomMenu"]["4006"] = 0;
        game["bottomMenu"]["4007"] = 1;
        game["task"] = Record::array();
        game["4004"] = Record::array();
        game["currectStoryKey"] = "";
    }
    // Trade offers emptied by a trade, in the stored record.
    static int taken_offers(const Record& game) {
        int n = 0;
        for (const Record& offer : game["4007"])
            n += dl::rec_str(offer, "propId", "") == "-1" ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(BotErrands, TheBotRepairsWhatItCanPayForAndTradesBeforeItStops) {
    int trades = 0;
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        if (seed > 1) set_up_again();
        LogCapture log;
        const int takenBefore = taken_offers(stored_game());
        Autoplay bot({.runs = 1, .useTestRecord = false, .seed = seed}, nullptr);
        for (int frame = 0; frame < 60 * 120 && !bot.finished(); ++frame) {
            bot.before_frame(*s.tree);
            s.frames(1);
        }
        EXPECT_TRUE(bot.finished());
        const Record game = stored_game();
        // Both repairs, paid from the store (150 + 500 coin).
        EXPECT_EQ(dl::rec_int(game["bottomMenu"], "4005", -1), 1);
        EXPECT_EQ(dl::rec_int(game["bottomMenu"], "4006", -1), 1);
        EXPECT_LE(dl::rec_int(game["baseStoreProps"], "coin", 0), 2000 - 650 + 200);
        trades += taken_offers(game) - takenBefore;
        EXPECT_EQ(log.count(dl::LogLevel::Error), 0);
        EXPECT_EQ(bot.tally().stuck, 0);
    }
    // The trade is seen to on every visit; the seed chooses how many offers.
    EXPECT_GT(trades, 0);
}

TEST(AutoplayTasks, ATaskWeighsTheLevelsOfItsBosses) {
    const Record bosses = {
        {"13501", {{"level", 3}}}, {"13601", {{"level", 6}}}, {"13701", {{"level", 9}}}};
    const struct {
        const char* what;
        Record ids;
        size_t scenes;
        int64_t weight;
    } cases[] = {
        {"no boss", Record::array(), 0, 0},
        {"two of level 3", Record::array({"13501", "13501"}), 0, 6},
        {"one of level 9", Record::array({"13701"}), 0, 9},
        {"a boss the table does not hold counts as the highest", Record::array({"99999"}), 0, 9},
        {"a route with its bosses drawn", Record::array({"13501", "13601", "13701"}), 3, 18},
        {"a route before the draw", Record::array(), 3, 27},
        {"no list", Record(), 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bot_task_weight(c.ids, bosses, c.scenes), c.weight) << c.what;
}
