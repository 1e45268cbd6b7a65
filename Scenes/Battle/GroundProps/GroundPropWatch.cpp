/*
 * Answers the props' questions about the fight by reading the battle scene afresh on each call.
 * Nothing is cached, so a timeline or lane that appears later is picked up, and until then the
 * answers are not playing, 0 seconds and no roles.
 */
#include "Scenes/Battle/GroundProps/GroundPropWatch.h"

#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/UnitBattle.h"

namespace {

class BattleGroundWatch : public GroundPropWatch {
public:
    explicit BattleGroundWatch(const Battle& battle) : battle_(battle) {}

    bool time_line_playing() const override {
        const TimeLine* t = battle_.gui().timeline;
        return t && t->timeLinePlayState();
    }
    double time_line_battle_time() const override {
        const TimeLine* t = battle_.gui().timeline;
        return t ? t->timeLineBattleTime() : 0.0;
    }
    std::vector<double> living_role_xs() const override {
        std::vector<double> xs;
        const RoleContainer* lane = battle_.roles();
        if (!lane) return xs;
        // Living roles only: the dead are left out by the query.
        for (const UnitBattle* unit : BattleRoleMth().get_all_roles(*lane, false))
            xs.push_back(unit->global_position().x);
        return xs;
    }

private:
    // Held by reference while props share ownership of the watch, so the battle must outlive each
    // call made through it.
    const Battle& battle_;
};

} // namespace

std::shared_ptr<const GroundPropWatch> make_battle_ground_watch(const Battle& battle) {
    return std::make_shared<BattleGroundWatch>(battle);
}
