// The autoplay bot in the run's card rooms: a room it opens again after a
// close without a card (the cancel key closes it, and the room stays on the
// map) slides in with its cards out of reach for a moment; the bot waits for
// them instead of giving the room up, and takes its card. In the card choice
// it takes the card worth most to the party, and one that keeps hp onto the
// front role.

#include <gtest/gtest.h>

#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/Dialog/CardRoomDialogs.h"
#include "Scenes/Battle/Dialog/MapDialog.h"
#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scripts/Autoplay/AutoplayPolicy.h"
#include "Scripts/Autoplay/BotView.h"
#include "engine/animation/tween.h"
#include "engine/core/random.h"
#include "tests/support/battle_scene_fixture.h"
#include "tests/support/bot_events.h"
#include "tests/support/map_card_picker.h"

using battle_test::BattleSceneFixture;
using bot_test::NoRunEvents;
using dl::Record;

namespace {

Record room(int64_t id, const char* type) {
    return {{"mapId", id}, {"closed", false}, {"specId", "-1"}, {"type", type}};
}

struct BotCardRoom : BattleSceneFixture {
    Battle* b = nullptr;

    // Role 103 (pid 1) hurt by 50 hp, then a recovery room and a fight.
    void enter_hurt_party() {
        Record run = battle_test::run_record(Record::array({battle_test::role("103", 1, 1)}),
                                             Record::array());
        run["mapData"] =
            Record::array({Record::array({run["mapData"][0][0], room(2, "Hf"), room(3, "Mas")})});
        b = enter(run);
        ASSERT_NE(b, nullptr);
        s.seconds(2.5);
        auto* unit =
            dynamic_cast<RoleBattle*>(BattleRoleMth().find_role_by_id(*b->roles(), 1, false));
        ASSERT_NE(unit, nullptr);
        unit->set_hp(unit->hpMax() - 50);
    }

    // Roles 103 (pid 1) in front and 101 (pid 2) behind it, then a card
    // choice offering `cards` and a fight.
    void enter_card_choice(std::initializer_list<const char*> cards) {
        Record offer = Record::array();
        for (const char* id : cards)
            offer.push_back({{"id", id}, {"type", "sacred"}});
        Record choice = room(2, "Sw");
        choice["cardList"] = offer;
        choice["probabilityRule"] = nullptr;
        Record run = battle_test::run_record(
            Record::array({battle_test::role("103", 1, 1), battle_test::role("101", 2, 2)}),
            Record::array());
        run["mapData"] =
            Record::array({Record::array({run["mapData"][0][0], choice, room(3, "Mas")})});
        b = enter(run);
        ASSERT_NE(b, nullptr);
        walk_in_and_enter_card(*b, 1, 1.5);
        ASSERT_TRUE(b->gui().sacredSelectDialog->container()->visible());
    }

    // The bot's acts in the room until it drags a card (at most 60).
    std::string acts_until_a_card() {
        AutoplayPolicy policy(false);
        dl::Random rng(5);
        NoRunEvents events;
        std::string acts;
        for (int i = 0; i < 60 && acts.find("take card") == std::string::npos; ++i) {
            const BotAct a = policy.decide(BotView(*s.tree), rng, events);
            acts += a.what + "; ";
            s.frames(a.kind == BotAct::Kind::Wait ? a.frames : 1);
        }
        return acts;
    }
};

} // namespace

TEST_F(BotCardRoom, ACardThatKeepsHpIsTakenOntoTheFrontRole) {
    // Less damage taken beside a dearer card of the role behind: the first,
    // onto the front role (pid 1 on slot 1).
    enter_card_choice({"2214", "2413", "2534"});
    const std::string acts = acts_until_a_card();
    EXPECT_NE(acts.find("take card 2413 onto a slot of role 1"), std::string::npos) << acts;
}

TEST_F(BotCardRoom, ARoomOpenedAgainIsWaitedForAndItsCardTaken) {
    enter_hurt_party();
    enter_card_by_map(*b, 1, 0.6);
    RecoverDialog* recovery = b->gui().recoverDialog;
    ASSERT_TRUE(recovery->container()->visible());
    // Closed without a card, as the cancel key does, and opened again.
    recovery->container()->close_dialog();
    s.seconds(0.6);
    ASSERT_FALSE(recovery->container()->visible());
    battle_test::enter_card(*b, 1);
    ASSERT_TRUE(recovery->container()->tween()->is_active()) << "the room slides in";

    AutoplayPolicy policy(false);
    dl::Random rng(5);
    NoRunEvents events;
    std::string acts;
    for (int i = 0; i < 40 && acts.find("take card") == std::string::npos; ++i) {
        const BotAct a = policy.decide(BotView(*s.tree), rng, events);
        acts += a.what + "; ";
        // Giving the room up: its close button pressed, or waited for.
        ASSERT_EQ(a.what.find("CloseButton"), std::string::npos) << "given up: " << acts;
        ASSERT_EQ(a.what.find("cannot close"), std::string::npos) << "given up: " << acts;
        s.frames(a.kind == BotAct::Kind::Wait ? a.frames : 1);
    }
    EXPECT_NE(acts.find("take card 2051"), std::string::npos) << acts;
}
