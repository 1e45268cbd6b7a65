// The battle prop, shop template, scene type, camp building, ground prop,
// notice and revival tables as loaded from Data/.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/role_tables_fixture.h"

using dl::Record;

namespace {

// Both ends are included, so ("front-role-", 1, 5) gives five names, "front-role-1" to
// "front-role-5". A `from` above `to` gives an empty list.
std::vector<std::string> descriptors(const char* prefix, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i)
        out.push_back(dl::str(prefix, i));
    return out;
}

} // namespace

TEST(BattlePropTable, PropsWithTheirPricesAndTargets) {
    const Record& props = role_table("BATTLE_PROP_DATA");
    // The five role places come before the five enemy places. The lists are compared as ordered
    // arrays, so swapping the two halves would fail for all three props that use `roads`.
    std::vector<std::string> roads = descriptors("road-role-", 1, 5);
    for (const auto& d : descriptors("road-enemy-", 1, 5))
        roads.push_back(d);
    struct Case {
        const char* id;
        int coin;
        // Held as text because the table stores this price as text, while `coin` is a plain
        // number.
        const char* dew;
        std::vector<std::string> list;
    } cases[] = {
        {"smallHealBottle", 30, "25", descriptors("front-role-", 1, 5)},
        {"fireRoadBottle", 22, "22", roads},
        {"worm", 15, "15", roads},
        {"sunnyDoll", 15, "15", roads},
    };
    // The ids are gathered while looping and compared with the table's keys at the end. That one
    // comparison catches a row the cases don't name as well as a change of row order.
    std::vector<std::string> order;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        order.push_back(c.id);
        const Record& p = props.at(c.id);
        EXPECT_EQ(keys_of(p), (std::vector<std::string>{"title", "desc", "pay", "dew", "list"}));
        EXPECT_EQ(p.at("title"), dl::str("DataInfo_BattleProp_", c.id, "_Title"));
        EXPECT_EQ(p.at("desc"), dl::str("DataInfo_BattleProp_", c.id, "_Desc"));
        // Comparing the dumped text fixes the order of the two keys and the number's form. For
        // "worm" the text must be {"type":"coin","num":15}, with no quotes round the 15.
        EXPECT_EQ(dl::rec_dump(p.at("pay")), dl::str(R"({"type":"coin","num":)", c.coin, "}"));
        EXPECT_EQ(p.at("dew"), c.dew); // a number written as text
        // Wrapping the vector in a Record makes it an array, so the comparison covers length,
        // content and order.
        EXPECT_EQ(p.at("list"), Record(c.list));
    }
    // "smallHealBottle" first: the run's shop always lists it first.
    EXPECT_EQ(keys_of(props), order);
}

TEST(ShopTemplate, RestocksTwoOfEachPropThenLeavesFourSlotsEmpty) {
    const Record& tpl = role_table("BATTLE_PROP_SHOP_TPL_DATA");
    ASSERT_TRUE(tpl.is_array());
    // Twelve slots: two for each of the four props, in the order of the prop table, then four
    // holding "-1".
    std::vector<std::string> expected = {"smallHealBottle",
                                         "smallHealBottle",
                                         "fireRoadBottle",
                                         "fireRoadBottle",
                                         "worm",
                                         "worm",
                                         "sunnyDoll",
                                         "sunnyDoll",
                                         "-1",
                                         "-1",
                                         "-1",
                                         "-1"};
    // This has to stop the test on a mismatch, since the loop below indexes `tpl` up to the
    // expected size and a shorter table would be read past its end.
    ASSERT_EQ(tpl.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(keys_of(tpl[i]), std::vector<std::string>{"battlePropId"});
        // The message counts slots from 1, so the first "-1", at index 8, is reported as slot 9.
        EXPECT_EQ(tpl[i].at("battlePropId"), expected[i]) << "slot " << i + 1;
    }
}

TEST(GameSceneInfoTable, CampAndFourSceneTypesWithTheirKeys) {
    const Record& scenes = role_table("GAME_SCENE_INFO_DATA");
    EXPECT_EQ(keys_of(scenes), (std::vector<std::string>{"-1", "1", "2", "3", "4"}));
    // The key is put into both texts, so row "-1" must read "DataInfo_GameSceneInfo_-1_Title" and
    // "DataInfo_GameSceneInfo_-1_Desc". A further field in a row would also fail, as the whole row
    // is compared.
    for (const auto& [key, row] : scenes.items()) {
        EXPECT_EQ(dl::rec_dump(row),
                  dl::str(R"({"title":"DataInfo_GameSceneInfo_)", key,
                          R"(_Title","desc":"DataInfo_GameSceneInfo_)", key, R"(_Desc"})"));
    }
}

TEST(HomeBottomTable, BuildingsWithTheirRepairCostsAndGroundProps) {
    const Record& buildings = role_table("HOME_BOTTOM_DIST_DATA");
    const Record& ground = role_table("HOME_GROUND_DIST_DATA");
    struct Case {
        const char* id;
        const char* state;
        // The ground prop named by `repairSuccessAddPropId`, or "-1" for none.
        const char* adds;
        std::vector<int> cost; // coin, 5001, 5002, 5003
    } cases[] = {
        {"4001", "normal", "-1", {0, 0, 0, 0}},     {"4003", "lock", "-1", {0, 0, 0, 0}},
        {"4004", "lock", "-1", {0, 0, 0, 0}},       {"4005", "lock", "3101", {150, 15, 15, 0}},
        {"4006", "lock", "3105", {500, 60, 30, 3}}, {"4007", "lock", "3102", {500, 50, 25, 3}},
    };
    std::vector<std::string> order;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        order.push_back(c.id);
        const Record& b = buildings.at(c.id);
        EXPECT_EQ(keys_of(b),
                  (std::vector<std::string>{"name", "desc", "upLevel", "repairSuccessAddPropId",
                                            "defaultState", "tutorialKey"}));
        EXPECT_EQ(b.at("name"), dl::str("DataInfo_HomeBottomDist_", c.id, "_Name"));
        EXPECT_EQ(b.at("desc"), dl::str("DataInfo_HomeBottomDist_", c.id, "_Desc"));
        EXPECT_EQ(b.at("defaultState"), c.state);
        EXPECT_EQ(b.at("tutorialKey"), "-1");
        EXPECT_EQ(b.at("repairSuccessAddPropId"), c.adds);
        // The conversion to std::string is needed: comparing two `const char*` with != would
        // compare addresses, not text.
        if (std::string(c.adds) != "-1") {
            // Ties the two tables together: building "4005" names prop "3101", so the ground table
            // needs a row with that id.
            EXPECT_TRUE(ground.contains(c.adds));
        }
        // Same order as `Case::cost`, because the loop below pairs them by index. For "4006" that
        // gives coin 500, "5001" 60, "5002" 30 and "5003" 3.
        const char* materials[] = {"coin", "5001", "5002", "5003"};
        // The two pointers act as an iterator range here, which yields the four names. A material
        // that costs 0 still needs its key in the table.
        EXPECT_EQ(keys_of(b.at("upLevel")), (std::vector<std::string>{materials, materials + 4}));
        for (size_t m = 0; m < 4; ++m)
            EXPECT_EQ(b.at("upLevel").at(materials[m]), c.cost[m]) << materials[m];
    }
    EXPECT_EQ(keys_of(buildings), order); // there is no "4002"
}

TEST(HomeGroundTable, GroundPropsAndTheSideOfTheCampTheyShow) {
    const Record& ground = role_table("HOME_GROUND_DIST_DATA");
    struct Case {
        const char* id;
        const char* name;
        int posX;
        const char* side; // the camp view a newly added prop moves to
    } cases[] = {
        {"901", "商人爷爷", 90, "middle"}, {"902", "石匠", 28, "middle"},
        {"3002", "篝火", 72, "middle"},    {"3101", "酒馆", -135, "left"},
        {"3102", "商铺", 180, "right"},    {"3103", "委托栏", 120, "middle"},
        {"3104", "马车", 270, "right"},    {"3105", "符文工坊", -20, "left"},
    };
    std::vector<std::string> order;
    for (const auto& c : cases) {
        order.push_back(c.id);
        const Record& g = ground.at(c.id);
        EXPECT_EQ(dl::rec_dump(g), dl::str(R"({"name":")", c.name, R"(","posX":)", c.posX, "}"));
        // The side isn't stored in the table. It is worked out from `posX` below.
        int x = g.at("posX");
        // Positions from 0 to 144, both included, count as the middle. So 120 is "middle", 180 is
        // above 144 and "right", and -20 is "left". Moving a prop across one of these limits means
        // changing its `side` here too.
        EXPECT_EQ(x > 144 ? "right" : x < 0 ? "left" : "middle", std::string(c.side)) << c.id;
    }
    EXPECT_EQ(keys_of(ground), order);
}

TEST(NoticeTable, OneNoticeWithOneTextItem) {
    const Record& notices = role_table("NOTICE_INFO_DATA");
    // The whole table is compared as one text, so adding a notice or a field, or reordering the
    // keys, needs a change here.
    EXPECT_EQ(
        dl::rec_dump(notices),
        R"({"2024.05.26":{"title":"NoticeInfo_1_Title","contentArr":[{"type":"text","info":"NoticeInfo_2_Info"}]}})");
}

TEST(RevivePropTable, CostsAndRestByLevel) {
    const Record& revive = role_table("REVIVE_PROP_DATA");
    struct Case {
        const char* level;
        int coin, rest;
    } cases[] = {{"1", 20, 1}, {"2", 30, 1}, {"3", 50, 2}, {"4", 80, 2}, {"5", 120, 3}};
    std::vector<std::string> order;
    for (const auto& c : cases) {
        order.push_back(c.level);
        // Level "3" must dump as {"coin":50,"restTime":2}, with both values as numbers and the
        // coin price first.
        EXPECT_EQ(dl::rec_dump(revive.at(c.level)),
                  dl::str(R"({"coin":)", c.coin, R"(,"restTime":)", c.rest, "}"));
    }
    EXPECT_EQ(keys_of(revive), order);
}
