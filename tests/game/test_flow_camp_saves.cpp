// The saves of the camp: buildings, ground props, carriage routes, hostel,
// workshop card states, trade offers, and the shop and bag of battle props.

#include <gtest/gtest.h>

#include "tests/support/flow_fixture.h"

using dl::Record;
using flow_test::FlowFixture;
using flow_test::kCopiedStore;
using flow_test::SaveCase;

namespace {

using FlowCampSaves = FlowFixture;

// A workshop card as the save holds it. The rows below show what the states stand for: 0 is new, 1
// is known, 2 is made and 3 is equipped on a role. The type, "sacred" or "spec" here, is also what
// ends up in the role's slot when the card is equipped, so a card and the slot that holds it must
// be built with the same type.
Record card(const char* type, int state) {
    return Record{{"type", type}, {"workshopState", state}};
}
// One equipment slot of a role. An empty slot is eq("-1", ""), still a full record with both keys,
// and that is the form an unequip must leave behind, not a removed key or a null.
Record eq(const char* id, const char* type) {
    return Record{{"sacredId", id}, {"sacredType", type}};
}
// A slot of either the shop or the bag, as both have the same shape. The id "-1" means empty.
// Buying and selling move battlePropId alone: the type stays "normal" on both sides, which is why
// the expected records spell out both keys.
Record slot(const char* type, const char* prop) {
    return Record{{"type", type}, {"battlePropId", prop}};
}
// A carriage route in its fresh state. With the default argument it equals both a route that has
// just been unlocked and one whose bosses have been cleared, so the same helper serves as setup
// and as expected result.
Record route(const char* id, Record bosses = Record::array()) {
    return Record{{"id", id}, {"state", "normal"}, {"bossData", std::move(bosses)}};
}
// Builds n equal offers. Only the length matters to the rows that use it: 5 is accepted, while 4
// and 6 on either side of it are refused.
Record offers(size_t n) {
    // Starts as an explicit list, so that the value is a list whatever n is.
    Record list = Record::array();
    for (size_t i = 0; i < n; ++i)
        list.push_back(Record{{"propId", "5002"}, {"propNum", 2}, {"needPropId", "coin"}});
    return list;
}
// What a used offer turns into. It keeps its place in the list, so using offer 2 leaves five
// entries and the numbers of the others do not shift.
const Record kUsedOffer = {{"propId", "-1"}, {"propNum", 0}, {"needPropId", "-1"}};

} // namespace

// A building's state is -1 while locked, 0 when it can be repaired and 1 when open. A call made
// from an unexpected state logs a warning but still writes the new state, as the rows with both a
// result and a message show. What does refuse the call is an id that no building has, or, for a
// repair, a camp that is not shown.
TEST_F(FlowCampSaves, BuildingsWarnAndApplyAllTheSame) {
    // The two repair rows that succeed also expect the store copied into the save, as a repair has
    // a cost, while a plain unlock or a change to repairable leaves the store out. That copy needs
    // the camp on show: the row ending in false runs without it, and the whole repair is refused
    // instead of opening the building unpaid.
    run({
        {"unlock from locked",
         {},
         [](FlowManager& f) { return f.save_home_bottom_menu_unlock("4004"); },
         true,
         {{"/game/bottomMenu/4004", 1}},
         true},
        {"unlock from repairable",
         {{"/game/bottomMenu/4004", 0}},
         [](FlowManager& f) { return f.save_home_bottom_menu_unlock("4004"); },
         true,
         {{"/game/bottomMenu/4004", 1}},
         true,
         "FlowManager] changed_home_bottom_menu_data 调用状态不为lock 而是 0"},
        {"repairable from locked",
         {},
         [](FlowManager& f) { return f.save_home_bottom_menu_can_repair("4005"); },
         true,
         {{"/game/bottomMenu/4005", 0}},
         true},
        {"repairable from open",
         {{"/game/bottomMenu/4005", 1}},
         [](FlowManager& f) { return f.save_home_bottom_menu_can_repair("4005"); },
         true,
         {{"/game/bottomMenu/4005", 0}},
         true,
         "[FlowManager] save_home_bottom_menu_can_repair 调用状态不为lock 而是 1"},
        {"repaired",
         {{"/game/bottomMenu/4005", 0}},
         [](FlowManager& f) { return f.save_home_repair_bottom_success_data("4005"); },
         true,
         {{"/game/bottomMenu/4005", 1}, {"/game/baseStoreProps", kCopiedStore}},
         true},
        {"repaired while locked",
         {},
         [](FlowManager& f) { return f.save_home_repair_bottom_success_data("4005"); },
         true,
         {{"/game/bottomMenu/4005", 1}, {"/game/baseStoreProps", kCopiedStore}},
         true,
         "[FlowManager] save_home_repair_bottom_success_data 调用状态不为repair 而是 -1"},
        {"repair while the camp is not shown",
         {{"/game/bottomMenu/4005", 0}},
         [](FlowManager& f) { return f.save_home_repair_bottom_success_data("4005"); },
         false,
         {},
         false,
         "_update_home_base_store_props",
         false},
        {"no such building",
         {},
         [](FlowManager& f) { return f.save_home_bottom_menu_unlock("4999"); },
         false,
         {},
         false,
         "no building \"4999\""},
    });
}

// These saves are lists in which an id may stand once. Adding appends at the end, so 3101 comes
// after 3104, and removing 3103 keeps the order of the others. A second add, or a removal of an id
// that is not there, is refused with a message. The hostel checks two places: a profession is
// turned away if a role already has it (103) or if it is already waiting (101). Clearing the
// bosses empties each route's list but keeps the routes themselves.
TEST_F(FlowCampSaves, GroundPropsRoutesAndHostel) {
    // The initial camp has ground props 3002, 3103, 3104, roles of 103 and
    // 102, no route and nobody in the hostel.
    run({
        {"ground prop added",
         {},
         [](FlowManager& f) { return f.save_home_add_ground_prop("3101"); },
         true,
         {{"/game/ground", Record::array({"3002", "3103", "3104", "3101"})}},
         true},
        {"ground prop already there",
         {},
         [](FlowManager& f) { return f.save_home_add_ground_prop("3104"); },
         false,
         {},
         false,
         "[FlowManager] save_home_add_ground_prop 当前GroundId已存在, 无法添加ID: 3104"},
        {"ground prop removed",
         {},
         [](FlowManager& f) { return f.save_home_destroy_ground_prop("3103"); },
         true,
         {{"/game/ground", Record::array({"3002", "3104"})}},
         true},
        {"ground prop not there",
         {},
         [](FlowManager& f) { return f.save_home_destroy_ground_prop("3999"); },
         false,
         {},
         false,
         "[FlowManager] save_home_destroy_ground_prop 未找到: 3999"},
        {"route added",
         {},
         [](FlowManager& f) { return f.save_home_unlock_4004_scene("1951"); },
         true,
         {{"/game/4004", Record::array({route("1951")})}},
         true},
        {"route added twice",
         {{"/game/4004", Record::array({route("1951")})}},
         [](FlowManager& f) { return f.save_home_unlock_4004_scene("1951"); },
         false,
         {},
         false,
         "[FlowManager] save_home_unlock_4004_scene 当前场景已存在: 1951"},
        {"bosses of a route",
         {{"/game/4004", Record::array({route("1951")})}},
         [](FlowManager& f) {
             // The call finds the route by its id, while the expected path names it by position:
             // 1951 is the single route in the setup, so it sits at index 0. A setup with more
             // routes would need the matching index in that path.
             return f.save_home_add_4004_task_boss("1951", Record::array({"90101", "90201"}));
         },
         true,
         {{"/game/4004/0/bossData", Record::array({"90101", "90201"})}},
         true},
        {"bosses of a missing route",
         {{"/game/4004", Record::array({route("1951")})}},
         [](FlowManager& f) { return f.save_home_add_4004_task_boss("1952", Record::array()); },
         false,
         {},
         false,
         "[FlowManager] save_home_add_4004_task_boss 未找到task: 1952"},
        {"bosses that are not a list",
         {{"/game/4004", Record::array({route("1951")})}},
         [](FlowManager& f) { return f.save_home_add_4004_task_boss("1951", "90101"); },
         false,
         {},
         false,
         "not a list"},
        {"every route loses its bosses",
         {{"/game/4004", Record::array({route("1951", Record::array({"a"})),
                                        route("1952", Record::array({"b", "c"}))})}},
         [](FlowManager& f) { return f.save_home_clear_4004_all_task_boss(); },
         true,
         {{"/game/4004", Record::array({route("1951"), route("1952")})}},
         true},
        {"profession to the hostel",
         {},
         [](FlowManager& f) { return f.save_home_push_can_invite_role("101"); },
         true,
         {{"/game/4005", Record::array({"101"})}},
         true},
        {"profession already recruited",
         {},
         [](FlowManager& f) { return f.save_home_push_can_invite_role("103"); },
         false,
         {},
         false,
         "[FlowManager] save_home_push_can_invite_role 当前professionId已被招募: 103"},
        {"profession already waiting",
         {{"/game/4005", Record::array({"101"})}},
         [](FlowManager& f) { return f.save_home_push_can_invite_role("101"); },
         false,
         {},
         false,
         "[FlowManager] save_home_push_can_invite_role 当前professionId已在酒馆: 101"},
    });
}

// Each call accepts one starting state: new to known is 0 to 1, making is 1 to 2, equipping is 2
// to 3 and unequipping is 3 back to 2. Other states are refused with a message. A card the
// workshop does not list is refused too, and its state is printed as null.
TEST_F(FlowCampSaves, WorkshopCardStates) {
    // Role pid 1 holds nothing; role pid 2 holds nothing.
    const char* state = "/game/4006/2201/workshopState";
    // Roles are named by pid in the calls and by position in the paths: pid 1 is roleList/0 and
    // pid 2 is roleList/1. Equipping changes two records, the card's state and the role's slot,
    // and they must change together. So when the slot is already full the card has to stay at 2;
    // at 3 it would count as equipped with no role holding it. Card slots run from 1 to 4, and the
    // rows with 0 and 5 test just outside both ends.
    run({
        {"made from known",
         {{"/game/4006/2201", card("sacred", 1)}},
         [](FlowManager& f) { return f.save_home_4006_make_sacred_card("2201"); },
         true,
         {{state, 2}, {"/game/baseStoreProps", kCopiedStore}},
         true},
        {"making a new card refused",
         {{"/game/4006/2201", card("sacred", 0)}},
         [](FlowManager& f) { return f.save_home_4006_make_sacred_card("2201"); },
         false,
         {},
         false,
         "[FlowManager] save_home_4006_make_sacred_card 当前卡片状态有误: 2201-0"},
        {"making a card the workshop does not list",
         {},
         [](FlowManager& f) { return f.save_home_4006_make_sacred_card("2201"); },
         false,
         {},
         false,
         "save_home_4006_make_sacred_card 当前卡片状态有误: 2201-null"},
        {"making while the camp is not shown",
         {{"/game/4006/2201", card("sacred", 1)}},
         [](FlowManager& f) { return f.save_home_4006_make_sacred_card("2201"); },
         false,
         {},
         false,
         "_update_home_base_store_props",
         false},
        {"new card becomes known",
         {{"/game/4006/2201", card("sacred", 0)}},
         [](FlowManager& f) { return f.save_home_4006_update_new_state("2201"); },
         true,
         {{state, 1}},
         true},
        {"only a new card becomes known",
         {{"/game/4006/2201", card("sacred", 2)}},
         [](FlowManager& f) { return f.save_home_4006_update_new_state("2201"); },
         false,
         {},
         false,
         "[FlowManager] save_home_4006_update_new_state 当前卡片状态有误: 2201"},
        {"equipped into slot 2",
         {{"/game/4006/2201", card("sacred", 2)}},
         [](FlowManager& f) { return f.save_home_4006_equip_eq(1, 2, "2201"); },
         true,
         {{state, 3},
          {"/game/roleList/0/roleSacredEquipment/eq2", eq("2201", "sacred")},
          {"/game/roleList/0/roleSacredEquipment/eq1", eq("-1", "")}},
         true},
        {"equipping into a full slot leaves the card made",
         {{"/game/4006/2201", card("sacred", 2)},
          {"/game/roleList/0/roleSacredEquipment/eq2", eq("2202", "sacred")}},
         [](FlowManager& f) { return f.save_home_4006_equip_eq(1, 2, "2201"); },
         false,
         {{state, 2}},
         false,
         "[FlowManager] save_home_4006_unequip_eq role装备有误: 1"},
        {"equipping a card not made",
         {{"/game/4006/2201", card("sacred", 1)}},
         [](FlowManager& f) { return f.save_home_4006_equip_eq(1, 2, "2201"); },
         false,
         {},
         false,
         "[FlowManager] save_home_4006_equip_eq 卡片状态有误: 2201"},
        {"equipping on no role",
         {{"/game/4006/2201", card("sacred", 2)}},
         [](FlowManager& f) { return f.save_home_4006_equip_eq(9, 2, "2201"); },
         false,
         {},
         false,
         "[FlowManager] save_home_4006_unequip_eq pid有误: 9"},
        {"card slot 5",
         {{"/game/4006/2201", card("sacred", 2)}},
         [](FlowManager& f) { return f.save_home_4006_equip_eq(1, 5, "2201"); },
         false,
         {},
         false,
         "card slot 5 is outside 1..4"},
        {"card slot 0",
         {{"/game/4006/2201", card("sacred", 2)}},
         [](FlowManager& f) { return f.save_home_4006_equip_eq(1, 0, "2201"); },
         false,
         {},
         false,
         "card slot 0 is outside 1..4"},
        {"unequipped from its slot",
         {{"/game/4006/2101", card("spec", 3)},
          {"/game/roleList/1/roleSacredEquipment/eq3", eq("2101", "spec")}},
         [](FlowManager& f) { return f.save_home_4006_unequip_eq(2, "2101"); },
         true,
         {{"/game/4006/2101/workshopState", 2},
          {"/game/roleList/1/roleSacredEquipment/eq3", eq("-1", "")}},
         true},
        {"unequipping from a role that does not hold it",
         {{"/game/4006/2101", card("spec", 3)},
          {"/game/roleList/1/roleSacredEquipment/eq3", eq("2101", "spec")}},
         [](FlowManager& f) { return f.save_home_4006_unequip_eq(1, "2101"); },
         false,
         {},
         false,
         "[FlowManager] save_home_4006_unequip_eq role装备有误: 1"},
        {"unequipping a card that is not equipped",
         {{"/game/4006/2101", card("spec", 2)}},
         [](FlowManager& f) { return f.save_home_4006_unequip_eq(2, "2101"); },
         false,
         {},
         false,
         "[FlowManager] save_home_4006_unequip_eq 卡片状态有误: 2101"},
        {"unequipping from no role",
         {{"/game/4006/2101", card("spec", 3)}},
         [](FlowManager& f) { return f.save_home_4006_unequip_eq(7, "2101"); },
         false,
         {},
         false,
         "[FlowManager] save_home_4006_unequip_eq pid有误: 7"},
    });
}

// There is no single call to move a card between roles. This test runs the calls one after another
// on the same save, where each depends on what the one before it left, so it does not use the
// table of separate cases.
TEST_F(FlowCampSaves, MovingAnEquippedCardIsAnUnequipThenAnEquip) {
    services().home_counts = &topbar;
    // The setup has to fill in both halves by hand, state 3 on the card and its id in the slot of
    // the role at index 0. Unequipping checks each of them, and with one missing it would be
    // refused.
    dm.game_data["4006"]["2201"] = card("sacred", 3);
    dm.game_data["roleList"][0]["roleSacredEquipment"]["eq1"] = eq("2201", "sacred");
    LogCapture logs;
    // Refused because the card is at state 3 and equipping accepts only 2. That rule is what keeps
    // one card from being held by two roles at once.
    EXPECT_FALSE(flow.save_home_4006_equip_eq(2, 1, "2201")); // still on role 1
    // Brings the card back to 2 and empties eq1. An ASSERT, because the equip after it can succeed
    // only from that state.
    ASSERT_TRUE(flow.save_home_4006_unequip_eq(1, "2201"));
    ASSERT_TRUE(flow.save_home_4006_equip_eq(2, 4, "2201"));
    // Reads the save back from the store after both calls, so the checks below cover what was
    // written out and not just the data in memory.
    Record file = stored()["game"][0];
    // The card is at 3 again, as it was at the start, so this value alone would not prove the
    // move; the two slot checks below show that it left role 1 and reached slot 4 of role 2.
    EXPECT_EQ(file["4006"]["2201"]["workshopState"], 3);
    EXPECT_EQ(file["roleList"][0]["roleSacredEquipment"]["eq1"], eq("-1", ""));
    EXPECT_EQ(file["roleList"][1]["roleSacredEquipment"]["eq4"], eq("2201", "sacred"));
}

// Positions count from 0. Offers run from 0 to 4. The shop has 2 + 10 = 12 slots, so 12 is the
// first position past its end, and the bag has 2 + 4 = 6, so 6 is the first past its own. Both
// buying and selling take the source first and the target second. The source must hold a prop and
// the target must be an empty, normal slot; a locked shop slot is refused as a source even when it
// holds a prop. On success the source becomes "-1" and the store is copied into the save.
TEST_F(FlowCampSaves, TradeOffersShopAndBag) {
    // The initial shop has "smallHealBottle" in its two normal slots 0 and 1
    // and ten locked slots; the bag has two empty normal slots and four
    // locked ones.
    run({
        {"five offers replace the list",
         {},
         [](FlowManager& f) { return f.save_home_update_4007_shop_props_list(offers(5)); },
         true,
         {{"/game/4007", offers(5)}},
         true},
        {"four offers refused",
         {},
         [](FlowManager& f) { return f.save_home_update_4007_shop_props_list(offers(4)); },
         false,
         {},
         false,
         "[FlowManager] save_home_update_4007_shop_props_list list长度有误"},
        {"six offers refused",
         {},
         [](FlowManager& f) { return f.save_home_update_4007_shop_props_list(offers(6)); },
         false,
         {},
         false,
         "[FlowManager] save_home_update_4007_shop_props_list list长度有误"},
        {"offer used",
         {},
         [](FlowManager& f) { return f.save_home_charge_4007_shop_props(2); },
         true,
         {{"/game/4007/2", kUsedOffer}, {"/game/baseStoreProps", kCopiedStore}},
         true},
        {"offer 5 does not exist",
         {},
         [](FlowManager& f) { return f.save_home_charge_4007_shop_props(5); },
         false,
         {},
         false,
         "offer 5 is outside 0..4"},
        {"offer -1 does not exist",
         {},
         [](FlowManager& f) { return f.save_home_charge_4007_shop_props(-1); },
         false,
         {},
         false,
         "offer -1 is outside 0..4"},
        {"bought",
         {},
         [](FlowManager& f) { return f.save_home_buy_battle_prop(1, 0); },
         true,
         {{"/game/battleBagData/0", slot("normal", "smallHealBottle")},
          {"/game/4007shop/1", slot("normal", "-1")},
          {"/game/4007shop/0", slot("normal", "smallHealBottle")},
          {"/game/baseStoreProps", kCopiedStore}},
         true},
        {"buying from a locked shop slot",
         {{"/game/4007shop/2/battlePropId", "bigHealBottle"}},
         [](FlowManager& f) { return f.save_home_buy_battle_prop(2, 0); },
         false,
         {},
         false,
         "[FlowManager] save_home_buy_battle_prop: fromIdx 参数错误"},
        {"buying from an empty shop slot",
         {{"/game/4007shop/1/battlePropId", "-1"}},
         [](FlowManager& f) { return f.save_home_buy_battle_prop(1, 0); },
         false,
         {},
         false,
         "[FlowManager] save_home_buy_battle_prop: fromIdx 参数错误"},
        {"buying from shop slot 12",
         {},
         [](FlowManager& f) { return f.save_home_buy_battle_prop(12, 0); },
         false,
         {},
         false,
         "[FlowManager] save_home_buy_battle_prop: fromIdx 参数错误"},
        {"buying into a locked bag slot",
         {},
         [](FlowManager& f) { return f.save_home_buy_battle_prop(0, 2); },
         false,
         {},
         false,
         "[FlowManager] save_home_buy_battle_prop: idx 背包数据有误"},
        {"buying into a full bag slot",
         {{"/game/battleBagData/0/battlePropId", "smokeBomb"}},
         [](FlowManager& f) { return f.save_home_buy_battle_prop(0, 0); },
         false,
         {},
         false,
         "[FlowManager] save_home_buy_battle_prop: idx 背包数据有误"},
        {"buying into bag slot -1",
         {},
         [](FlowManager& f) { return f.save_home_buy_battle_prop(0, -1); },
         false,
         {},
         false,
         "[FlowManager] save_home_buy_battle_prop: idx 背包数据有误"},
        {"buying while the camp is not shown",
         {},
         [](FlowManager& f) { return f.save_home_buy_battle_prop(0, 0); },
         false,
         {},
         false,
         "_update_home_base_store_props",
         false},
        {"sold",
         {{"/game/battleBagData/1/battlePropId", "smokeBomb"},
          {"/game/4007shop/0/battlePropId", "-1"}},
         [](FlowManager& f) { return f.save_home_sell_battle_prop(1, 0); },
         true,
         {{"/game/4007shop/0", slot("normal", "smokeBomb")},
          {"/game/battleBagData/1", slot("normal", "-1")},
          {"/game/baseStoreProps", kCopiedStore}},
         true},
        {"selling into a full shop slot",
         {{"/game/battleBagData/1/battlePropId", "smokeBomb"}},
         [](FlowManager& f) { return f.save_home_sell_battle_prop(1, 0); },
         false,
         {},
         false,
         "[FlowManager] save_home_buy_battle_prop: idx 战斗商店数据有误"},
        {"selling into a locked shop slot",
         {{"/game/battleBagData/1/battlePropId", "smokeBomb"}},
         [](FlowManager& f) { return f.save_home_sell_battle_prop(1, 5); },
         false,
         {},
         false,
         "[FlowManager] save_home_buy_battle_prop: idx 战斗商店数据有误"},
        {"selling into shop slot 12",
         {{"/game/battleBagData/1/battlePropId", "smokeBomb"}},
         [](FlowManager& f) { return f.save_home_sell_battle_prop(1, 12); },
         false,
         {},
         false,
         "[FlowManager] save_home_buy_battle_prop: idx 战斗商店数据有误"},
        {"selling from an empty bag slot",
         {{"/game/4007shop/0/battlePropId", "-1"}},
         [](FlowManager& f) { return f.save_home_sell_battle_prop(1, 0); },
         false,
         {},
         false,
         "[FlowManager] save_home_sell_battle_prop: fromIdx 有误"},
        {"selling from bag slot 6",
         {{"/game/4007shop/0/battlePropId", "-1"}},
         [](FlowManager& f) { return f.save_home_sell_battle_prop(6, 0); },
         false,
         {},
         false,
         "[FlowManager] save_home_sell_battle_prop: fromIdx 有误"},
    });
}

// Follows one price through a refused and then an accepted purchase. The save call does not give
// the price back itself: it reports the refusal by returning false, and the caller has to return
// the coins. Two counts are followed, the one on the top bar and the one in the saved store, and
// they must agree again after each round.
TEST_F(FlowCampSaves, ARefusedPurchaseLeavesTheStoreForTheCostToBeGivenBack) {
    // The shop has taken the price from the top bar before the save.
    services().home_counts = &topbar;
    // The test sets its own counts so that the sums are known: 100 coins, a price of 30, and 70
    // left after a purchase.
    topbar.counts = {{"coin", 100}, {"5001", 0}, {"5002", 0}, {"5003", 0}};
    // The top bar drops to 70 here, before the save is tried, while the saved store still says
    // 100.
    ASSERT_TRUE(topbar.reduce_props("coin", 30));
    // Slots 0 and 1 are the only normal ones in the bag and the other four are locked, so filling
    // these two leaves no place for a purchase.
    dm.game_data["battleBagData"][0]["battlePropId"] = "smokeBomb";
    dm.game_data["battleBagData"][1]["battlePropId"] = "smokeBomb"; // the bag is full
    LogCapture logs;
    // The result is kept in a variable because it is used twice, once as a check and once to
    // decide whether the price goes back.
    bool took = flow.save_home_buy_battle_prop(0, 0);
    EXPECT_FALSE(took);
    if (!took) topbar.add_props("coin", 30); // what the camp screen does on a refusal
    // Still 100 because the refusal came without copying the top bar. Had the store been copied
    // before the slot was checked, this would read 70 and the refused purchase would have cost the
    // player 30 coins.
    EXPECT_EQ(dm.game_data["baseStoreProps"]["coin"], 100);
    // 100 - 30 + 30 = 100: the refund restores the top bar, and the second round starts from the
    // same amount as the first.
    EXPECT_EQ(topbar.get_prop_num("coin"), 100);
    // A purchase that goes through records the reduced count.
    dm.game_data["battleBagData"][1]["battlePropId"] = "-1";
    // The price is taken again, 100 to 70, in the same order as before: first the top bar, then
    // the save.
    ASSERT_TRUE(topbar.reduce_props("coin", 30));
    // The target is now slot 1, which has just been emptied; slot 0 still holds its prop and would
    // be refused again.
    ASSERT_TRUE(flow.save_home_buy_battle_prop(0, 1));
    // Read from the stored save, not from memory. The 70 is the top bar's count after the price
    // was taken, so the purchase and its cost were saved together.
    EXPECT_EQ(stored()["game"][0]["baseStoreProps"]["coin"], 70);
}
