// The autoplay bot in a fight: its points go to the best skill they pay for
// now, or are saved for a dearer one worth much more per point; in a fight that drags on, after a
// while, only to skills that hurt enemies; and a fight that still has not ended is left for the
// main menu through the in-game menu (a party that armours itself as fast as a healer mends its
// enemies would fight for ever, and the menu gives no other way out while a fight runs).

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Components/Common/Build.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/BottomBar/BottomBar.h"
#include "Scenes/Battle/BottomBar/FightPanel.h"
#include "Scenes/Battle/BottomBar/RoleControl.h"
#include "Scenes/Battle/BottomBar/SkillItem.h"
#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/SkillTipArrowPanel.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scripts/Autoplay/AutoplayPolicy.h"
#include "Scripts/Autoplay/BotView.h"
#include "engine/ui/button.h"
#include "tests/support/battle_scene_fixture.h"
#include "tests/support/bot_events.h"
#include "tests/support/log_capture.h"

using battle_test::BattleSceneFixture;
using bot_test::NoRunEvents;
using dl::Record;

namespace {

struct BotFight : BattleSceneFixture {
    Battle* scene = nullptr;
    LogCapture log;

    // Profession 103 alone on slot 1 with an attack, a strike (103-11), an
    // armour skill for an ally (103-12) and a charge (103-41), against two
    // slimes; `second` replaces the armour skill, `slot` the role's slot.
    void start(const char* second = "103-12", int64_t slot = 1) {
        Record role = battle_test::role("103", 1, slot);
        for (const char* id : {"103-01", "103-11", second, "103-41"})
            role["skill"][id] = {{"level", "1"}, {"take", true}};
        scene = enter(battle_test::run_record(
            Record::array({role}),
            Record::array({battle_test::enemy("8001", 1), battle_test::enemy("8002", 2)}),
            {"Fight"}));
        ASSERT_NE(scene, nullptr);
        for (int i = 0; i < 600 && !timeline()->timeLinePlayState(); ++i)
            s.frames(1);
        ASSERT_TRUE(timeline()->timeLinePlayState()) << "the room's fight started";
        // The bottom bar's faces finish sliding before the bot looks.
        s.seconds(1.0);
    }
    TimeLine* timeline() const { return scene->gui().timeline; }
    RoleControl* control() const { return scene->gui().bottomBar->fight_panel()->controls()[0]; }

    // The skills the bot presses in `decisions` decisions, the fight's clock
    // held at `battleTime` and the role's points at `sp` each time (how
    // often each, into `presses`).
    std::set<std::string> pressed_skills(double battleTime, int decisions, int64_t sp = 100,
                                         std::map<std::string, int>* presses = nullptr) {
        AutoplayPolicy policy(false);
        dl::Random rng(5);
        NoRunEvents events;
        std::set<std::string> out;
        for (int i = 0; i < decisions; ++i) {
            RoleBattle* unit = control()->RoleIns();
            if (!unit) break;
            unit->set_sp(sp);
            unit->set_av(5);
            timeline()->schedule().timeLineBattleTime = battleTime;
            BotAct a = policy.decide(BotView(*s.tree), rng, events);
            for (int n = 1; n <= 3; ++n) {
                fight_bar::SkillItem* item = control()->skill_item(n);
                if (item && item->skill() && a.kind == BotAct::Kind::Tap &&
                    a.what.find(item->button()->path()) != std::string::npos) {
                    out.insert(item->skill()->skillId);
                    if (presses) ++(*presses)[item->skill()->skillId];
                }
            }
        }
        return out;
    }
};

} // namespace

TEST(AutoplaySkills, ASkillHurtsEnemiesWhenItDealsHpToAnEnemyUnit) {
    const struct {
        const char* what;
        Record row;
        bool hurts;
    } cases[] = {
        {"front strike", {{"hp", "12-14"}, {"list", Record::array({"front-enemy-1"})}}, true},
        {"rear enemy among others",
         {{"hp", "0-3"}, {"list", Record::array({"self", "back-enemy-1"})}},
         true},
        {"armour for an ally", {{"hp", "7-8"}, {"list", Record::array({"front-role-1"})}}, false},
        {"no damage", {{"hp", "0-0"}, {"list", Record::array({"front-enemy-1"})}}, false},
        {"a road tile of the enemies",
         {{"hp", "5-6"}, {"list", Record::array({"road-enemy-2"})}},
         false},
        {"the role's own road",
         {{"hp", "5-6"}, {"list", Record::array({"self-road-front-1"})}},
         false},
        {"a move", {{"cutAv", 2}, {"list", Record::array({"self"})}}, false},
        {"a broken range", {{"hp", "many"}, {"list", Record::array({"front-enemy-1"})}}, false},
        {"no row", Record(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bot_skill_hurts_enemies(c.row), c.hurts) << c.what;
}

TEST_F(BotFight, AFightThatDragsOnGetsOnlySkillsThatHurtAndIsLeftInTheEnd) {
    start();
    // An ordinary fight: the armour skill and the charge are used too.
    const std::set<std::string> early = pressed_skills(10.0, 200);
    EXPECT_TRUE(early.count("103-12") && early.count("103-41") && early.count("103-11"))
        << early.size() << " skills used";
    EXPECT_FALSE(log.has(dl::LogLevel::Print, "[Autoplay] the fight has lasted"));

    // Past the long-fight time: only the strike, said once.
    EXPECT_EQ(pressed_skills(AutoplayPolicy::LONG_FIGHT_SECONDS + 1, 200),
              (std::set<std::string>{"103-11"}));
    EXPECT_EQ(log.count(dl::LogLevel::Print, "only skills that hurt enemies"), 1);

    // Past the leaving time: the settings button, then the in-game menu's
    // main-menu button (both stand in for the settings service here).
    auto* settings = s.root()->make_child<dl::CanvasLayer>("SettingManager", 100);
    auto* button = settings->make_child<dl::Button>("SettingButton");
    button->set_position({252, 146});
    button->set_size({34, 14});
    AutoplayPolicy policy(false);
    dl::Random rng(5);
    NoRunEvents events;
    timeline()->schedule().timeLineBattleTime = AutoplayPolicy::LEAVE_FIGHT_SECONDS + 1;
    std::string acts;
    for (int i = 0; i < 4 && acts.find("SettingButton") == std::string::npos; ++i)
        acts += policy.decide(BotView(*s.tree), rng, events).what + "; ";
    EXPECT_NE(acts.find("SettingManager/SettingButton"), std::string::npos) << acts;
    EXPECT_TRUE(log.has(dl::LogLevel::Print, "leaves it for the main menu"));

    DialogConatiner* menu = build::dialog(settings, "CloseModal", {{94, 25}, {100, 118}});
    dl::Control* box = build::pass_through(menu->Content(), "VBoxContainer", {{8, 8}, {84, 102}});
    auto* mainMenu = box->make_child<dl::Button>("MainMenuBtn");
    mainMenu->set_position({0, 54});
    mainMenu->set_size({84, 14});
    menu->open_dialog("center");
    s.seconds(0.5);
    const BotAct next = policy.decide(BotView(*s.tree), rng, events);
    EXPECT_EQ(next.kind, BotAct::Kind::Tap);
    EXPECT_NE(next.what.find("CloseModal/Bg/Content/VBoxContainer/MainMenuBtn"), std::string::npos)
        << next.what;
}

TEST_F(BotFight, PointsGoToTheBestSkillTheyPayForNowUnlessADearerOneIsWorthMuchMore) {
    // The front strike on both slimes (103-13, 30 points) is worth about
    // twice as much per point as the single strike (103-11, 25 points):
    // with 27 points they are saved for it rather than spent now.
    start("103-13");
    std::map<std::string, int> presses;
    pressed_skills(10.0, 40, 27, &presses);
    EXPECT_EQ(presses["103-11"], 0) << presses.size() << " skills pressed";
    EXPECT_EQ(presses["103-13"], 0);
    // With the points for both, the one worth more per point.
    pressed_skills(10.0, 40, 100, &presses);
    EXPECT_GE(presses["103-13"], 30);
    // One slime left: the front strike takes little more per point than the
    // single strike, and 27 points go to the single strike now.
    auto* lane = dynamic_cast<RoleContainer*>(scene->get_node_or_null("RoleContainer"));
    ASSERT_NE(lane, nullptr);
    for (UnitBattle* u : lane->units())
        if (u->is_enemy() && u->posIdx == 2) u->set_hp(0);
    s.seconds(2.0);
    presses.clear();
    pressed_skills(10.0, 40, 27, &presses);
    EXPECT_GE(presses["103-11"], 30) << presses.size() << " skills pressed";
    EXPECT_EQ(presses["103-13"], 0);
}

TEST_F(BotFight, AnAnnouncedStrikeOrWeatherOnTheRoleIsDodgedByItsMove) {
    // The role on slot 3: its charge (103-41) takes it to the front slot.
    start("103-12", 3);
    ASSERT_EQ(control()->RoleIns()->posIdx, 3);
    const struct {
        const char* what;
        const char* kind;
        const char* first;
        bool byEnemy;
        bool dodges;
    } cases[] = {
        {"an enemy's strike on slots 3-4", "8901-11", "front-role-3", true, true},
        {"an enemy's strike on slots 4-5 misses the role", "8901-11", "front-role-4", true, false},
        {"a role's own arrow is no threat", "8901-11", "front-role-3", false, false},
        // A weather strike's arrows belong to no unit.
        {"a tentacle mark on slots 3-4", "weather-8204-01", "front-role-3", false, true},
        {"a tentacle mark on slots 4-5 misses the role", "weather-8204-01", "front-role-4", false,
         false},
    };
    SkillTipArrowPanel* arrows = scene->gui().skillTipArrows;
    ASSERT_NE(arrows, nullptr);
    for (const auto& c : cases) {
        const std::string second = std::string("front-role-") + char(c.first[11] + 1);
        arrows->add_skill_arrow(c.kind, c.byEnemy ? 7 : -1, c.byEnemy, 1.5,
                                Record::array({c.first, second}));
        s.frames(1);
        AutoplayPolicy policy(false);
        dl::Random rng(5);
        NoRunEvents events;
        control()->RoleIns()->set_sp(0);
        control()->RoleIns()->set_av(5);
        const BotAct a = policy.decide(BotView(*s.tree), rng, events);
        EXPECT_EQ(a.what == "dodge with 103-41", c.dodges) << c.what << ": " << a.what;
        arrows->clear_all_skill_arrow();
        s.frames(1);
    }
}
