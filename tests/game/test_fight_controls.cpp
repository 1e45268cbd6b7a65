// The fight controls of the bottom bar, driven through the real input path
// (press, drag and release pushed into the tree) on the whole battle scene:
// casting and paying click and aimed skills, the slow motion of a hold, hp
// payment, target lighting, the controls following their unit, and the
// input that must do nothing.

#include <gtest/gtest.h>

#include <algorithm>

#include "Components/Card/SkillDescItem.h"
#include "Scenes/Battle/BottomBar/BottomBar.h"
#include "Scenes/Battle/BottomBar/NormalPanel.h"
#include "Scenes/Battle/BottomBar/RoleControl.h"
#include "Scenes/Battle/BottomBar/SkillItem.h"
#include "Scenes/Battle/PosIdxNumPanel.h"
#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/SelectSkill/SelectSkillPanel.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scripts/Method/RoleSkillMth.h"
#include "tests/support/battle_scene_fixture.h"
#include "tests/support/log_capture.h"

using fight_bar::SkillItem;

using battle_test::BattleSceneFixture;
using dl::InputEvent;
using dl::InputType;
using dl::Record;
using dl::Vec2;

namespace {

Record taken(std::initializer_list<const char*> ids, const char* level = "1") {
    Record skills = Record::object();
    for (const char* id : ids)
        skills[id] = {{"level", level}, {"take", true}};
    return skills;
}

struct FightControls : BattleSceneFixture {
    Battle* scene = nullptr;
    LogCapture log;

    // Roles: {profession, skills}, on slots 1..n; enemies 8001 on slots 1, 2.
    void start(std::vector<std::pair<std::string, Record>> roles,
               Record enemies = Record::array({battle_test::enemy("8001", 1),
                                               battle_test::enemy("8002", 2)})) {
        Record list = Record::array();
        int64_t pid = 1;
        for (auto& [prof, skills] : roles) {
            Record r = battle_test::role(prof, pid, pid);
            r["skill"] = skills;
            list.push_back(r);
            ++pid;
        }
        scene = enter(battle_test::run_record(list, enemies, {"Fight"}));
        ASSERT_NE(scene, nullptr);
        for (int i = 0; i < 600 && !timeline()->timeLinePlayState(); ++i)
            s.frames(1);
        ASSERT_TRUE(timeline()->timeLinePlayState()) << "the room's fight started";
    }
    TimeLine* timeline() const { return scene->gui().timeline; }
    FightPanel* panel() const { return scene->gui().bottomBar->fight_panel(); }
    RoleControl* control(int i = 0) const { return panel()->controls()[static_cast<size_t>(i)]; }
    SkillItem* item(int n, int c = 0) const { return control(c)->skill_item(n); }
    RoleBattle* unit(int c = 0) const { return control(c)->RoleIns(); }
    SelectSkillPanel* masks() const { return scene->gui().selectSkillPanel; }

    static Vec2 centre(const dl::Control& c) {
        return c.layer_to_canvas(c.global_position()) + c.size() * 0.5;
    }
    // The canvas point over a lane slot (the masks' layer follows the camera).
    Vec2 slot_point(bool isEnemy, int64_t posIdx) const {
        SelectMaskItem* m = masks()->mask(isEnemy, posIdx);
        return m->layer_to_canvas(m->global_position() + Vec2{0, -15});
    }
    // The fight starts at the end of its banner; the normal panel's faces
    // slide down out of the way for their time after it.
    void wait_for_fight_panel() {
        const auto& normal = scene->gui().bottomBar->normal_panel()->controls();
        for (int i = 0;
             i < 60 && !normal.empty() && normal.front()->position().y < NormalControl::FIGHT_Y;
             ++i)
            s.frames(1);
    }
    void touch(InputType type, Vec2 at, int index = 0) {
        if (type == InputType::TouchPress) wait_for_fight_panel();
        s.tree->push_input(InputEvent::touch(type, at, index));
        s.frames(1);
    }
    void press(SkillItem* it, int index = 0) {
        touch(InputType::TouchPress, centre(*it->button()), index);
    }
    // Press the item, drag in a few steps onto a lane slot (found once the
    // press has lit the masks, which are placed over the lane as they light)
    // and let go there.
    void drag_to_slot(SkillItem* it, bool isEnemy, int64_t posIdx) {
        Vec2 from = centre(*it->button());
        touch(InputType::TouchPress, from);
        Vec2 to = slot_point(isEnemy, posIdx);
        for (int i = 1; i <= 4; ++i)
            touch(InputType::TouchDrag, from.lerp(to, i / 4.0));
        touch(InputType::TouchRelease, to);
    }
    void tap(SkillItem* it) {
        press(it);
        touch(InputType::TouchRelease, centre(*it->button()));
    }
    int casts() const { return log.count(dl::LogLevel::Print, "推送"); }
};

} // namespace

TEST_F(FightControls, AClickSkillIsCastOnReleaseOverItsButtonAndPaidAtOnce) {
    start({{"101", taken({"101-01", "101-11", "101-12", "101-41"})}});
    RoleBattle* role = unit();
    ASSERT_NE(role, nullptr);
    role->set_sp(50);
    role->set_av(3);
    tap(item(1)); // 101-11: 28 sp
    EXPECT_EQ(casts(), 1);
    EXPECT_TRUE(log.has(dl::LogLevel::Print, "\"skillId\":\"101-11\""));
    EXPECT_TRUE(log.has(dl::LogLevel::Print, "\"posIdx\":-1"));
    EXPECT_EQ(role->sp(), 22);
    EXPECT_EQ(control()->sp_label()->text(), "22") << "the bar follows the payment";
    EXPECT_TRUE(panel()->pressedId.empty());

    // The move skill costs av only; released off its button it is cancelled.
    press(item(3));
    touch(InputType::TouchRelease, {5, 5});
    EXPECT_EQ(casts(), 1);
    EXPECT_EQ(role->av(), 3);
    tap(item(3));
    EXPECT_EQ(casts(), 2);
    EXPECT_EQ(role->av(), 1);
}

TEST_F(FightControls, AnAimedSkillIsCastOnlyOnALitSlot) {
    start({{"101", taken({"101-01", "101-13"})}});
    // What card 2516 does to the fight's table: 101-13 aimed at any enemy.
    Record& row = (*battle.battle_role_skill_cache)["101-13"]["1"];
    row["type"] = "select";
    row["list"] = Record::array(
        {"front-enemy-1", "front-enemy-2", "front-enemy-3", "front-enemy-4", "front-enemy-5"});
    scene->gui().bottomBar->change_bottom_panel("fight");
    RoleBattle* role = unit();
    const struct {
        const char* what;
        bool isEnemy;
        int64_t slot;
        bool cast;
    } cases[] = {
        {"an empty enemy slot is not lit", true, 3, false},
        {"a role slot is not a target", false, 1, false},
        {"the second enemy", true, 2, true},
    };
    for (const auto& c : cases) {
        role->set_sp(60);
        int before = casts();
        drag_to_slot(item(1), c.isEnemy, c.slot);
        EXPECT_EQ(casts() - before, c.cast ? 1 : 0) << c.what;
        EXPECT_EQ(role->sp(), c.cast ? 30 : 60) << c.what;
        if (c.cast) {
            EXPECT_TRUE(log.has(dl::LogLevel::Print, "\"posIdx\":2,\"skIsEnemy\":true"));
        }
        EXPECT_EQ(panel()->selectArrowIdx, 0) << c.what << ": the target is cleared";
        s.frames(1);
        EXPECT_EQ(scene->gui().root->get_node_or_null("SelectSkillArrow"), nullptr)
            << c.what << ": the arrow went with the hold";
    }
    // Released over its own button an aimed skill is cancelled.
    role->set_sp(60);
    int before = casts();
    tap(item(1));
    EXPECT_EQ(casts(), before);
}

// The enemy under the arrow dies during the hold: it is no longer the
// target, its mask goes out, and the release casts nothing.
TEST_F(FightControls, AnEnemyDyingUnderTheArrowIsNoLongerTheTarget) {
    start({{"101", taken({"101-01", "101-13"})}});
    Record& row = (*battle.battle_role_skill_cache)["101-13"]["1"];
    row["type"] = "select";
    row["list"] = Record::array({"front-enemy-1", "front-enemy-2"});
    scene->gui().bottomBar->change_bottom_panel("fight");
    unit()->set_sp(60);
    const Vec2 from = centre(*item(1)->button());
    touch(InputType::TouchPress, from);
    const Vec2 to = slot_point(true, 2); // the masks stand over the lane once lit
    for (int i = 1; i <= 4; ++i)
        touch(InputType::TouchDrag, from.lerp(to, i / 4.0));
    ASSERT_EQ(panel()->selectArrowIdx, 2);
    ASSERT_TRUE(panel()->selectArrowIsEnemy);
    UnitBattle* target = BattleRoleMth().find_role_by_posidx(*scene->roles(), 2, true);
    ASSERT_NE(target, nullptr);
    target->set_hp(0);
    for (int i = 0; i < 600 && masks()->mask(true, 2)->visible(); ++i)
        s.frames(1);
    EXPECT_FALSE(masks()->mask(true, 2)->visible()) << "its mask goes out";
    EXPECT_EQ(panel()->selectArrowIdx, 0);
    EXPECT_TRUE(masks()->mask(true, 1)->visible()) << "the other enemy stays a candidate";
    touch(InputType::TouchRelease, to);
    EXPECT_EQ(casts(), 0);
    EXPECT_GE(unit()->sp(), 60) << "nothing paid (the fight's hits still give sp)";
}

TEST_F(FightControls, AHoldSlowsBattleTimeUntilItsReleaseEvenWhenTheRoleDies) {
    start({{"101", taken({"101-01", "101-11"})}, {"102", taken({"102-01", "102-11"})}});
    unit()->set_sp(50);
    press(item(1));
    EXPECT_DOUBLE_EQ(battle.battleUsedSkillSpeed, 0.1);
    EXPECT_EQ(panel()->pressedId, "1101-11");
    EXPECT_TRUE(scene->gui().skillDescTip->item()->visible());
    // A second press elsewhere is refused while one is held.
    press(item(1, 1), 1);
    EXPECT_EQ(panel()->pressedId, "1101-11");
    touch(InputType::TouchRelease, centre(*item(1)->button()));
    EXPECT_DOUBLE_EQ(battle.battleUsedSkillSpeed, 1.0);
    EXPECT_EQ(casts(), 1);

    // The role dies while its skill is held: the release still ends the
    // hold fully and casts nothing.
    unit()->set_sp(50);
    RoleBattle* role = unit();
    press(item(1));
    role->set_hp(0);
    s.frames(2);
    EXPECT_EQ(control()->RoleIns(), nullptr) << "the control locked";
    touch(InputType::TouchRelease, centre(*item(1)->button()));
    EXPECT_DOUBLE_EQ(battle.battleUsedSkillSpeed, 1.0);
    EXPECT_TRUE(panel()->pressedId.empty());
    EXPECT_EQ(casts(), 1);
    // And the dead role's buttons take no press.
    press(item(1));
    EXPECT_TRUE(panel()->pressedId.empty());
}

TEST_F(FightControls, UnderUseHpSkillTheCostIsTakenFromHpLeavingOne) {
    start({{"101", taken({"101-01", "101-11"})}});
    RoleBattle* role = unit();
    SkillItem* it = item(1);
    const struct {
        int64_t hp, armor, cost;
        bool paid;
        int64_t hpAfter, armorAfter;
    } cases[] = {
        {10, 0, 9, true, 1, 0},
        {10, 0, 10, false, 10, 0},
        {10, 3, 12, true, 1, 0},
    };
    for (const auto& c : cases) {
        role->set_hp(c.hp);
        role->set_armor(c.armor);
        role->set_sp(0);
        role->role_buff_add(nullptr, "useHpSkill", 1, 1, false, 100);
        s.frames(1);
        it->skillNeedSp = c.cost;
        int before = casts();
        tap(it);
        EXPECT_EQ(casts() - before, c.paid ? 1 : 0) << c.hp << "/" << c.armor << "/" << c.cost;
        EXPECT_EQ(role->hp(), c.hpAfter) << c.cost;
        EXPECT_EQ(role->armor(), c.armorAfter) << c.cost;
        EXPECT_EQ(role->sp(), 0);
        role->buff_manage()->remove_buff_state("useHpSkill");
    }
    // After a skill paid from hp, the next is paid from sp.
    role->set_hp(40);
    role->set_armor(0);
    role->role_buff_add(nullptr, "useHpSkill", 1, 1, false, 100);
    s.frames(1);
    it->skillNeedSp = 5;
    tap(it);
    EXPECT_EQ(role->hp(), 35);
    role->set_sp(20);
    s.frames(1);
    tap(it);
    EXPECT_EQ(role->hp(), 35);
    EXPECT_EQ(role->sp(), 15);
}

TEST(TargetDescriptors, LightTheSlotsTheyReach) {
    // Living enemies on slots 2 and 4, roles on 1 to 3, the caster on 2.
    LaneSlots lane;
    lane.front = [](bool isEnemy) { return isEnemy ? int64_t{2} : int64_t{1}; };
    lane.back = [](bool isEnemy) { return isEnemy ? int64_t{4} : int64_t{3}; };
    lane.caster = 2;
    LaneSlots empty;
    empty.front = [](bool) { return int64_t{0}; };
    empty.back = [](bool) { return int64_t{0}; };
    empty.caster = 0;
    const struct {
        std::vector<const char*> list;
        const LaneSlots* lane;
        std::vector<std::tuple<bool, int64_t, bool>> slots; // side, slot, road flag
    } cases[] = {
        {{"self"}, &lane, {{false, 2, false}}},
        {{"self"}, &empty, {}},
        {{"self-road-front-1", "self-road-back-1"}, &lane, {{false, 1, true}, {false, 3, true}}},
        {{"self-road-front-2"}, &lane, {}},
        {{"road-enemy-3"}, &empty, {{true, 3, true}}},
        {{"front-enemy-1", "front-enemy-2", "front-enemy-3"},
         &lane,
         {{true, 2, false}, {true, 3, false}, {true, 4, false}}},
        {{"front-enemy-5"}, &lane, {}},
        {{"back-enemy-1", "back-enemy-2"}, &lane, {{true, 4, false}, {true, 3, false}}},
        {{"back-enemy-1"}, &empty, {}},
        {{"front-role-1", "road-role-5", "front-role-2"},
         &lane,
         {{false, 1, false}, {false, 5, true}, {false, 2, true}}},
    };
    RoleSkillMth mth;
    for (const auto& c : cases) {
        Record list = Record::array();
        for (const char* d : c.list)
            list.push_back(d);
        std::vector<LitSlot> got = descriptor_slots(mth.handle_role_skill_list(list), *c.lane);
        std::vector<std::tuple<bool, int64_t, bool>> slots;
        for (const LitSlot& l : got)
            slots.emplace_back(l.isEnemy, l.posIdx, l.road);
        EXPECT_EQ(slots, c.slots) << c.list.front();
    }
    // Props refuse self forms.
    LogCapture log;
    EXPECT_TRUE(
        descriptor_slots(mth.handle_role_skill_list(Record::array({"self"})), lane, false).empty());
    EXPECT_TRUE(log.has("handle_battle_prop 不支持self"));
}

TEST_F(FightControls, HeldSkillsLightMasksOverUnitsAndTheCancelKeyDropsThem) {
    start({{"101", taken({"101-01", "101-11"})}});
    unit()->set_sp(50);
    press(item(1)); // click, "front-enemy-1": reached, not pickable
    SelectMaskItem* e1 = masks()->mask(true, 1);
    EXPECT_TRUE(e1->visible());
    EXPECT_EQ(e1->highlightState(), 2);
    EXPECT_FALSE(e1->canTrigger());
    for (int64_t i = 2; i <= 5; ++i)
        EXPECT_FALSE(masks()->mask(true, i)->visible()) << i;
    EXPECT_EQ(scene->gui().posIdxNums->nums().size(), 10u);
    // The cancel key ends the hold without paying.
    s.tree->push_input(InputEvent::key_event("Escape", true));
    s.frames(1);
    EXPECT_TRUE(panel()->pressedId.empty());
    EXPECT_DOUBLE_EQ(battle.battleUsedSkillSpeed, 1.0);
    EXPECT_FALSE(e1->visible());
    touch(InputType::TouchRelease, centre(*item(1)->button()));
    EXPECT_EQ(casts(), 0);
    EXPECT_EQ(unit()->sp(), 50);

    // An unaffordable skill shows its card but lights nothing.
    unit()->set_sp(0);
    press(item(1));
    EXPECT_FALSE(e1->visible());
    EXPECT_EQ(panel()->pressedId, "1101-11");
    touch(InputType::TouchRelease, centre(*item(1)->button()));
    EXPECT_EQ(casts(), 0);
}

TEST_F(FightControls, ControlsFollowTheirUnit) {
    start({{"101", taken({"101-01", "101-11", "101-12", "101-13", "101-41"}, "1")},
           {"102", taken({"102-01", "102-11"})}});
    // Three taken skills: the first two in key order; the move skill third.
    EXPECT_EQ(item(1)->skill()->skillId, "101-11");
    EXPECT_EQ(item(2)->skill()->skillId, "101-12");
    EXPECT_EQ(item(3)->skill()->skillId, "101-41");
    EXPECT_FALSE(control(2)->RoleIns()) << "a party of two leaves the third place locked";
    EXPECT_TRUE(control(2)->isLock());
    // A skill's item wears the frame of its use type; an item without a
    // skill (the second role has one skill taken, the locked place none)
    // asks for no frame and shows its lock.
    EXPECT_EQ(item(1)->button()->texture(dl::ButtonDrawMode::Normal)->name(),
              "Assets/Images/GUI/Skill/skill-border-" + item(1)->skill()->type);
    for (SkillItem* empty : {item(2, 1), item(3, 1), item(1, 2)}) {
        EXPECT_FALSE(empty->skill());
        EXPECT_FALSE(empty->button()->texture(dl::ButtonDrawMode::Normal));
        EXPECT_TRUE(empty->lock_sprite()->visible());
        EXPECT_FALSE(empty->icon()->visible());
    }

    RoleBattle* role = unit();
    RoleControl* c = control();
    role->set_hp(role->hpMax());
    s.frames(30);
    role->set_hp(role->hpMax() + 5); // healing: no flash
    EXPECT_FALSE(c->flashing());
    role->set_hp(40);
    EXPECT_EQ(c->hp_label()->text(), dl::str(40, "/", role->hpMax()));
    EXPECT_TRUE(c->flashing());
    EXPECT_TRUE(c->red_mask()->visible());
    s.seconds(0.5);
    EXPECT_FALSE(c->flashing());
    EXPECT_FALSE(c->red_mask()->visible()) << "a flash lasts 0.4 s";

    // Armour: 0 -> 4 opens the badge, the label comes when the clip ends;
    // 4 -> 3 only relabels; 3 -> 0 closes it.
    role->set_armor(0);
    s.seconds(0.3);
    role->set_armor(4);
    EXPECT_TRUE(c->armor()->visible());
    EXPECT_FALSE(c->armor_label()->visible());
    s.seconds(0.3);
    EXPECT_TRUE(c->armor_label()->visible());
    EXPECT_EQ(c->armor_label()->text(), "4");
    role->set_armor(3);
    EXPECT_EQ(c->armor_label()->text(), "3");
    role->set_armor(0);
    EXPECT_FALSE(c->armor_label()->visible());
    s.seconds(0.3);
    EXPECT_FALSE(c->armor()->visible());

    // Pips: 1..9.
    for (auto [max, pips] : {std::pair{12, 9}, {0, 1}, {5, 5}}) {
        role->set_avMax(max);
        EXPECT_EQ(c->av()->pips().size(), static_cast<size_t>(pips)) << max;
    }
    role->set_av(2);
    EXPECT_TRUE(c->av()->pip_full(1));
    EXPECT_FALSE(c->av()->pip_full(2));
}

// A won fight: every living role's sp is emptied and its sleep mark goes;
// the normal control of a role that fell is emptied, the living ones rise.
TEST_F(FightControls, AWonFightEmptiesSpAndSleepAndDropsTheFallenRolesNormalControl) {
    start({{"101", taken({"101-01", "101-11"})}, {"102", taken({"102-01", "102-11"})}});
    NormalPanel* normal = scene->gui().bottomBar->normal_panel();
    unit(0)->set_sp(30);
    control(0)->set_isSleep(true);
    unit(1)->set_hp(0);
    s.frames(2);
    ASSERT_TRUE(control(1)->isLock()) << "the fallen role's control locked";
    scene->roles()->report_fight_success();
    s.frames(1);
    EXPECT_EQ(unit(0)->sp(), 0);
    EXPECT_EQ(control(0)->sp_label()->text(), "0");
    EXPECT_FALSE(control(0)->isSleep());
    EXPECT_FALSE(control(0)->sleep_bg()->visible());
    EXPECT_EQ(normal->nowPanelType, "normal");
    EXPECT_EQ(normal->controls()[0]->rolePid(), 1);
    EXPECT_EQ(normal->controls()[1]->rolePid(), 0) << "the fallen role's place is free";
    EXPECT_EQ(normal->controls()[1]->roleNode(), nullptr);
    // The slots drop back at once, the control rises after 0.5 s, in 0.5 s.
    s.seconds(1.1);
    EXPECT_DOUBLE_EQ(normal->controls()[0]->position().y, NormalControl::NORMAL_Y);
}

// The fight face asks for the skill kinds' tutorial only when a shown skill
// is aimed or passive; a passive skill's press only shows its card.
TEST_F(FightControls, APassiveSkillIsOnlyInspectedAndAsksForTheKindsTutorial) {
    battle_test::FakeTutorials tutorials;
    services().tutorials = &tutorials;
    start({{"101", taken({"101-01", "101-11", "101-12"})}});
    const std::string key = BottomBar::SKILL_TYPE_TUTORIAL;
    EXPECT_EQ(std::count(tutorials.asked.begin(), tutorials.asked.end(), key), 0)
        << "click skills only";
    Record& row = (*battle.battle_role_skill_cache)["101-12"]["1"];
    row["type"] = "passive";
    tutorials.asked.clear();
    scene->gui().bottomBar->change_bottom_panel("fight");
    EXPECT_EQ(std::count(tutorials.asked.begin(), tutorials.asked.end(), key), 1);
    unit()->set_sp(90);
    const int64_t sp = unit()->sp();
    press(item(2));
    EXPECT_EQ(panel()->pressedId, "1101-12");
    EXPECT_TRUE(scene->gui().skillDescTip->item()->visible()) << "its card shows";
    for (bool enemy : {true, false})
        for (int64_t slot = 1; slot <= 5; ++slot)
            EXPECT_FALSE(masks()->mask(enemy, slot)->visible()) << enemy << slot;
    touch(InputType::TouchRelease, centre(*item(2)->button()));
    EXPECT_EQ(casts(), 0);
    EXPECT_GE(unit()->sp(), sp) << "nothing paid";
    EXPECT_TRUE(panel()->pressedId.empty());
    services().tutorials = nullptr;
}

TEST_F(FightControls, BadInputDoesNothing) {
    start({{"101", taken({"101-01", "101-19", "101-11"})}});
    // 101-19 has no row: a disabled button and one error.
    EXPECT_EQ(log.count(dl::LogLevel::Error, "101-19"), 1u);
    EXPECT_FALSE(item(1)->skill());
    EXPECT_TRUE(item(1)->button()->disabled());
    panel()->set_btn_disabled(false);
    EXPECT_TRUE(item(1)->button()->disabled()) << "the pause's end leaves it disabled";
    // A third finger is no press.
    unit()->set_sp(50);
    press(item(2), 2);
    EXPECT_TRUE(panel()->pressedId.empty());
    touch(InputType::TouchRelease, centre(*item(2)->button()), 2);
    EXPECT_EQ(casts(), 0);
    // The fight has ended: nothing is held or paid.
    scene->roles()->report_fight_success();
    unit()->set_sp(50);
    tap(item(2));
    EXPECT_TRUE(panel()->pressedId.empty());
    EXPECT_EQ(unit()->sp(), 50);
    EXPECT_EQ(casts(), 0);
}
