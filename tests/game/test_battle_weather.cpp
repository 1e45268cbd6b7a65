// The weather of a fight: a room's schedule announced and handed to the
// timeline on battle time, warnings and the wind, and the strikes' rules,
// played headless in a battle scene with a fixed frame time.
#include <gtest/gtest.h>

#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/Road/RoadPanel.h"
#include "Scenes/Battle/RoomContainer.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/Weather/WeatherPanel.h"
#include "engine/io/scene_registry.h"
#include "engine/render/sprite.h"
#include "tests/support/battle_scene_fixture.h"
#include "tests/support/log_capture.h"

using battle_test::enemy;
using battle_test::role;
using dl::Record;

namespace {

// Records the warnings it is asked to show (and keeps the stand-in's ids).
struct Arrows : WeatherArrowPort {
    std::vector<Record> shown;
    int64_t add_skill_arrow(const std::string& delayType, int64_t pid, bool isEnemy, double d,
                            const Record& targets) override {
        shown.push_back({{"delayType", delayType}, {"duration", d}, {"targets", targets}});
        return WeatherArrowPort::add_skill_arrow(delayType, pid, isEnemy, d, targets);
    }
};

struct WeatherTest : battle_test::BattleSceneFixture {
    Battle* b = nullptr;
    WeatherPanel* weather = nullptr;
    TimeLineSchedule* clock = nullptr;
    Arrows arrows;

    // Roles on slots 1..3 against an enemy on 1, the fight started and the
    // clock held, so battle time moves only by hand.
    void start(const Record& initWeather = Record()) {
        Record run = battle_test::run_record(
            Record::array({role("101", 1, 1), role("102", 2, 2), role("103", 3, 3)}),
            Record::array({enemy("8001", 1)}), {"Fight"});
        if (!initWeather.is_null()) run["mapData"][0][0]["initWeather"] = initWeather;
        b = enter(run);
        ASSERT_TRUE(b);
        weather = b->weather_panel();
        clock = &b->gui().timeline->schedule();
        s.seconds(6.0);
        ASSERT_TRUE(b->room()->is_fighting());
        clock->set_room_cmd_paused_fight_state(true);
        weather->set_arrows(&arrows);
        // The room is set up again at battle time 0: its schedule drawn
        // afresh, nothing announced yet.
        clock->timeLineBattleTime = 0;
        weather->init_battle_weather();
    }
    void at(double t) {
        clock->timeLineBattleTime = t;
        weather->step();
    }
    std::vector<Record> due() const {
        std::vector<Record> out;
        for (const DelayCmd& d : clock->delayCmdCacheList)
            out.push_back(d.weatherParam);
        return out;
    }
    // One strike dispatched as the timeline does, played to its end.
    void strike(Record param) {
        param["customParam"] =
            param.contains("customParam") ? param["customParam"] : Record::object();
        weather->play_weather_effect(param);
        EXPECT_TRUE(clock->weatherEffectPlayState);
        s.seconds(1.0);
        EXPECT_FALSE(clock->weatherEffectPlayState);
    }
    UnitBattle* unit_on(int64_t slot, bool isEnemy) const {
        return BattleRoleMth().find_role_by_posidx(*b->roles(), slot, isEnemy);
    }
};

} // namespace

TEST_F(WeatherTest, ARoomsScheduleIsAnnouncedAndFallsOnBattleTime) {
    start({{"type", "firestore"}, {"level", 1}});
    // The room's schedule is one of the table's alternatives.
    const Record& options = table("ROOM_WEATHER_NORMAL_DATA")["firestore_1"];
    ASSERT_TRUE(std::find(options.begin(), options.end(), weather->battleWeatherList) !=
                options.end());
    const Record first = weather->battleWeatherList[0];
    const double t = dl::rec_real(first, "time", 0);
    at(t - 0.01);
    EXPECT_TRUE(weather->waitTriggleWeatherList.empty());
    at(t);
    ASSERT_EQ(weather->waitTriggleWeatherList.size(), 1u);
    EXPECT_EQ(arrows.shown.back()["delayType"], "weather-firestore");
    EXPECT_DOUBLE_EQ(arrows.shown.back()["duration"].get<double>(), 1.0);
    const int64_t id = dl::rec_int(weather->waitTriggleWeatherList[0], "delayId", -1);
    at(t + 0.99);
    EXPECT_TRUE(due().empty());
    at(t + 1.0);
    ASSERT_GE(due().size(), 1u);
    EXPECT_EQ(due()[0]["posi"], first["posi"]);
    EXPECT_EQ(due()[0]["num"], -1);
    for (const Record& w : weather->waitTriggleWeatherList)
        EXPECT_NE(dl::rec_int(w, "delayId", -1), id);
    // Nothing is announced or handed over outside a fight.
    clock->timeLinePlayState = false;
    size_t announced = weather->waitTriggleWeatherList.size();
    size_t handed = due().size();
    at(100);
    EXPECT_EQ(weather->waitTriggleWeatherList.size(), announced);
    EXPECT_EQ(due().size(), handed);
}

TEST_F(WeatherTest, WarningsCoverTheirSlotsAndTheWindBlowsWholeStrikesAway) {
    start();
    // Two entries due on one frame: the later one is announced first.
    weather->add_one_weather_to_cahce_list(Record::array(
        {{{"time", 1.0}, {"type", "rain"}, {"level", 1}, {"posi", 1}, {"isEnemy", true}},
         {{"time", 1.0}, {"type", "lightning"}, {"level", 1}, {"posi", 2}, {"isEnemy", true}}}));
    at(1.0);
    ASSERT_EQ(weather->waitTriggleWeatherList.size(), 2u);
    EXPECT_EQ(weather->waitTriggleWeatherList[0]["type"], "lightning");
    // A "back" extra arrow past slot 5 is left out; on slot 3 it reaches 4.
    int64_t edge = weather->generate_new_weather("108-14", 1, 5, false, 1.5);
    EXPECT_EQ(arrows.shown.back()["targets"], Record::array({"front-role-5"}));
    int64_t pair = weather->generate_new_weather("108-14", 1, 3, false, 1.5);
    EXPECT_EQ(arrows.shown.back()["targets"], Record::array({"front-role-3", "front-role-4"}));
    // The wind on slot 4 removes the pair, both arrows, and nothing else.
    weather->remove_all_weather_from_posidx(4, false);
    std::vector<int64_t> ids;
    for (const Record& w : weather->waitTriggleWeatherList)
        ids.push_back(dl::rec_int(w, "delayId", -1));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), pair), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), edge), 1);
    std::vector<int64_t> over3;
    arrows.arrows_over(3, false, over3);
    EXPECT_TRUE(over3.empty());
    // Made due at once: handed over on the next step, even when paused.
    weather->trigger_one_weather_by_delayId(edge);
    weather->step();
    ASSERT_EQ(due().size(), 1u);
    EXPECT_EQ(due()[0]["type"], "108-14");
}

TEST_F(WeatherTest, StrikesFollowTheRulesOfTheirKind) {
    start();
    RoadPanel* roads = b->road_panel();
    UnitBattle* second = unit_on(2, false);
    ASSERT_TRUE(second);
    auto life = [&] { return second->hp() + second->armor(); };

    // Fire on a role: the level's amount, then a 2.5 s fire road.
    int64_t before = life();
    strike({{"type", "firestore"}, {"posi", 2}, {"level", 1}, {"isEnemy", false}, {"num", -1}});
    EXPECT_EQ(before - life(), 6);
    EXPECT_EQ(roads->get_road_item(2, false)->currentRoadBuff, "fireRoad");
    EXPECT_DOUBLE_EQ(roads->get_road_item(2, false)->defaultDurationTime, 2.5);

    // Fire on an empty slot hits nothing and still ends and lays its road.
    ASSERT_FALSE(unit_on(5, true));
    LogCapture logs;
    strike({{"type", "firestore"}, {"posi", 5}, {"level", 2}, {"isEnemy", true}, {"num", -1}});
    EXPECT_EQ(roads->get_road_item(5, true)->currentRoadBuff, "fireRoad");
    EXPECT_EQ(roads->get_road_item(5, true)->currentRoadLevel, 2);
    EXPECT_EQ(logs.count(dl::LogLevel::Error), 0);

    // Lightning with a fixed amount sets the level of the lightning it
    // passes on through water: 16 → 2, 17 → 3.
    for (auto [amount, level] : {std::pair<int64_t, int64_t>{16, 2}, {17, 3}}) {
        SCOPED_TRACE(amount);
        clock->delayCmdCacheList.clear();
        roads->generate_new_road_buff("waterRoad", 1, -1, 3, true);
        roads->generate_new_road_buff("waterRoad", 1, -1, 4, true);
        strike(
            {{"type", "lightning"}, {"posi", 3}, {"level", 1}, {"isEnemy", true}, {"num", amount}});
        ASSERT_EQ(due().size(), 1u);
        EXPECT_EQ(due()[0]["posi"], 4);
        EXPECT_EQ(due()[0]["level"], level);
    }

    // A lightning strike passed on through water deals its table amount.
    UnitBattle* third = unit_on(3, false);
    ASSERT_TRUE(third);
    int64_t thirdBefore = third->hp() + third->armor();
    strike({{"type", "lightningRoad"}, {"posi", 3}, {"level", 2}, {"isEnemy", false}, {"num", -1}});
    EXPECT_EQ(thirdBefore - (third->hp() + third->armor()), 8);
}

TEST_F(WeatherTest, BadWeatherIsReportedAndNotAnnounced) {
    start();
    struct Case {
        const char* name;
        const char* type;
        int64_t level, posi;
        const char* error;
    } cases[] = {
        {"kind without a row", "hail", 1, 2, "未找到 weather: hail"},
        {"level 0", "rain", 0, 2, "level/posi 有误"},
        {"slot 6", "rain", 1, 6, "level/posi 有误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        EXPECT_EQ(weather->generate_new_weather(c.type, c.level, c.posi, false, 1.0), -1);
        EXPECT_EQ(logs.count(dl::LogLevel::Error, c.error), 1);
        EXPECT_TRUE(weather->waitTriggleWeatherList.empty());
    }
}

TEST_F(WeatherTest, APreviewOfEachKindPlaysWhereItStandsAndTouchesNoFight) {
    start();
    for (const char* kind : {"firestore", "lightning", "rain", "8204-01"}) {
        SCOPED_TRACE(kind);
        LogCapture logs;
        std::unique_ptr<dl::Node> made = dl::scene_registry().instance(
            dl::str("Scenes/Battle/FightEffect/Weather_", kind, "/Weather_", kind));
        ASSERT_TRUE(made);
        auto* preview = dynamic_cast<dl::Node2D*>(made.get());
        ASSERT_TRUE(preview);
        preview->set_position({40, 30});
        dl::Ref<dl::Node> ref(made.get());
        s.root()->add_child(std::move(made));
        UnitBattle* front = unit_on(1, false);
        const int64_t hp = front->hp() + front->armor();
        preview->call_op("play_anim_effect");
        EXPECT_FALSE(clock->weatherEffectPlayState);
        s.seconds(0.3);
        EXPECT_DOUBLE_EQ(preview->position().x, 40);
        if (std::string(kind) == "8204-01") {
            // It comes from one side: one of its two pictures shows.
            auto* left = preview->get_node_as<dl::Sprite>("SpriteLeft");
            auto* right = preview->get_node_as<dl::Sprite>("SpriteRight");
            ASSERT_TRUE(left && right);
            EXPECT_NE(left->visible(), right->visible());
        }
        s.seconds(1.0);
        // Its clip has ended and it is gone, having hurt nobody.
        EXPECT_TRUE(ref.gone());
        EXPECT_EQ(front->hp() + front->armor(), hp);
        EXPECT_FALSE(clock->weatherEffectPlayState);
        EXPECT_EQ(logs.count(dl::LogLevel::Error), 0);
    }
}
