// The rescue room "14001" in the battle scene, entered as a player does from
// the event "15006": the captive's dialogue, the fight, and its two
// outcomes with the event's page after the fight (the reward page when the
// boulder falls first, the empty page when the captive dies and the spear
// goblins have to be beaten). Headless, fixed frames, the seeded source.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/Dialog/BattleDialogue.h"
#include "Scenes/Battle/Dialog/EventDialog.h"
#include "Scenes/Battle/Dialog/MapDialog.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/RoomContainer.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/Topbar/Topbar.h"
#include "tests/support/battle_scene_fixture.h"
#include "tests/support/flow_service.h"
#include "tests/support/log_capture.h"
#include "tests/support/map_card_picker.h"

using battle_test::role;
using dl::Record;

namespace {

struct RescueRoom : battle_test::BattleSceneFixture {
    battle_test::FakeTutorials tutorials;
    testing_support::FlowService flow;
    Battle* b = nullptr;

    void SetUp() override {
        BattleSceneFixture::SetUp();
        services().tutorials = &tutorials;
        services().flow = flow.get();
    }

    EventDialog* ev() const { return b->gui().event; }
    RoleContainer& lane() const { return *b->roles(); }
    int64_t dew() const { return dl::rec_int(battle.battle_data, "dew", -1); }
    bool ran(const char* cmd) const {
        const auto& c = b->room()->executed_cmds();
        return std::find(c.begin(), c.end(), cmd) != c.end();
    }
    std::vector<UnitBattle*> living(const std::string& id) const {
        std::vector<UnitBattle*> out;
        for (UnitBattle* u : lane().units())
            if (u->is_enemy() && u->profession_id() == id && !u->is_died()) out.push_back(u);
        return out;
    }
    UnitBattle* one(const std::string& id) const {
        auto all = living(id);
        return all.empty() ? nullptr : all.front();
    }

    // A run whose map shows the event "15006"; the party 101, 102, 103. The
    // event is entered through its card and its one choice, the fight, is
    // pressed: the party walks on to the rescue room.
    bool enter_rescue() {
        Record roles = Record::array();
        for (int64_t i = 1; i <= 3; ++i) {
            const std::string profession = std::to_string(100 + i);
            Record r = role(profession, i, i);
            r["skill"] = {{profession + "-01", {{"level", "1"}, {"take", true}}}};
            roles.push_back(r);
        }
        Record run = battle_test::run_record(roles, Record::array());
        run["taskSource"] = "4003";
        run["mapData"][0] = Record::array(
            {run["mapData"][0][0],
             {{"mapId", 2}, {"closed", false}, {"specId", "15006"}, {"type", "Sj"}},
             {{"mapId", 3}, {"closed", false}, {"specId", "10002"}, {"type", "Mas"}}});
        b = enter(run);
        if (!b) return false;
        walk_in_and_enter_card(*b, 1, 0.5);
        if (!b->gui().eventDialog->visible() || ev()->buttons().empty()) return false;
        ev()->buttons()[0]->_on_TextureButton_pressed();
        return true;
    }

    // Frames until `done`, tapping through every dialogue line on the way
    // as a player does; false after `limit` s.
    bool play_until(const std::function<bool()>& done, double limit = 120) {
        DialogConatiner* box = b->gui().dialogueContainer;
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (done()) return true;
            if (box->visible() && i % 20 == 0)
                battle_test::tap_at(*s.tree, {144, 60});
            else
                s.frames(1);
        }
        return done();
    }
    bool fighting() const { return b->room()->is_fighting(); }
};

} // namespace

TEST_F(RescueRoom, TheBoulderFallingRescuesTheCaptiveAndTheEventGivesItsReward) {
    testing_support::LogCapture log;
    ASSERT_TRUE(enter_rescue());
    ASSERT_TRUE(play_until([this] { return fighting(); }));
    auto* dialogue = static_cast<BattleDialogueContainer*>(b->gui().dialogue);
    EXPECT_EQ(dialogue->lastDialogueId(), "20801") << "the captive speaks before the fight";
    UnitBattle* boulder = one("9001");
    UnitBattle* captive = one("8601");
    ASSERT_TRUE(boulder && captive);
    EXPECT_EQ(boulder->posIdx, 1);
    EXPECT_EQ(captive->posIdx, 3);
    const int64_t dewBefore = dew();
    // The party's next blow breaks the boulder.
    boulder->set_hp(1);
    bool waited = false;
    ASSERT_TRUE(play_until([&] {
        waited = waited || (!captive->is_died() && captive->state() == ActionState::Wait);
        return lane().fight_ended();
    }));
    EXPECT_TRUE(waited) << "the captive holds the fight while it is freed";
    EXPECT_FALSE(ran("PausedFight"));
    EXPECT_TRUE(living("8011").empty());
    ASSERT_TRUE(play_until([this] { return b->gui().eventDialog->visible(); }, 30));
    EXPECT_EQ(ev()->currentPageId, "2") << "the page its data names, with the reward";
    EXPECT_EQ(dew(), dewBefore) << "the boulder and the captive are worth no dew";
    EXPECT_EQ(log.count(dl::LogLevel::Error), 0);
}

TEST_F(RescueRoom, AKilledCaptiveBringsTwoGoblinsAndTheEventEndsEmpty) {
    testing_support::LogCapture log;
    ASSERT_TRUE(enter_rescue());
    ASSERT_TRUE(play_until([this] { return fighting(); }));
    UnitBattle* captive = one("8601");
    ASSERT_TRUE(captive);
    const int64_t dewBefore = dew();
    // A party's blow kills it: a failure, as its own turns would be.
    captive->role_injured(25, 0, 1, false);
    ASSERT_TRUE(play_until([this] { return living("8011").size() == 2; }, 5));
    for (UnitBattle* g : living("8011")) {
        EXPECT_EQ(g->state(), ActionState::Support) << "they walk in";
        EXPECT_GT(g->position().x, g->slot_x(g->posIdx));
    }
    std::vector<int64_t> slots;
    for (UnitBattle* g : living("8011"))
        slots.push_back(g->posIdx);
    EXPECT_EQ(slots, (std::vector<int64_t>{3, 4}));
    // 1.8 s later the fight stops for the room's second dialogue.
    ASSERT_TRUE(play_until([this] { return ran("PausedFight"); }, 3));
    auto* dialogue = static_cast<BattleDialogueContainer*>(b->gui().dialogue);
    ASSERT_TRUE(play_until([&] { return dialogue->lastDialogueId() == "20802"; }, 2));
    EXPECT_FALSE(lane().fight_ended());
    ASSERT_TRUE(play_until([this] { return ran("ContinueFight"); }, 30));
    EXPECT_FALSE(lane().fight_ended()) << "the goblins are still to beat";
    // The party's next blows end it.
    for (UnitBattle* u : lane().units())
        if (u->is_enemy() && !u->is_died()) u->set_hp(1);
    ASSERT_TRUE(play_until([this] { return lane().fight_ended(); }));
    EXPECT_TRUE(living("8011").empty());
    ASSERT_TRUE(play_until([this] { return b->gui().eventDialog->visible(); }, 30));
    EXPECT_EQ(ev()->currentPageId, "3") << "only a close button is left";
    EXPECT_EQ(dew(), dewBefore) << "the goblins that came are not the room's";
    EXPECT_EQ(log.count(dl::LogLevel::Error), 0);
}
