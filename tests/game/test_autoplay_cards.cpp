// The autoplay bot in the run's card rooms: a room it opens again after a
// close without a card (the cancel key closes it, and the room stays on the
// map) slides in with its cards out of reach for a moment; the bot waits for
// them instead of giving the room up, and takes its card.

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
#include "tests/support/map_card_picker.h"

using battle_test::BattleSceneFixture;
using dl::Record;

namespace {

class NoRunEvents : public BotRunEvents {
public:
    void run_started() override {}
    void run_ended(bool) override {}
};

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
};

} // namespace

TEST_F(BotCardRoom, ARoomOpenedAgainIsWaitedForAndItsCardTaken) {
    enter_hurt_party();
    b->gui().mapBtn->show_battle_map_icon(true);
    s.seconds(1.0);
    battle_test::enter_card(*b, 1);
    s.seconds(0.6);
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
