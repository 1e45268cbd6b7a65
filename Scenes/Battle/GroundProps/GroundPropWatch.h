#pragma once
// What a battle ground prop watches of the fight around it: whether a
// fight's timeline is running (`timeLinePlayState`), the battle clock
// (`timeLineBattleTime`, battle seconds since the fight started) and where
// the living roles stand. The props only look; nothing they do changes the
// fight.
//
// The room hands the scene's watch to every prop it places; a prop without
// a watch (a test, a picture shown elsewhere) sees no fight and no role.

#include <memory>
#include <vector>

class Battle;

class GroundPropWatch {
public:
    virtual ~GroundPropWatch() = default;
    virtual bool time_line_playing() const = 0;
    virtual double time_line_battle_time() const = 0;
    // The x of every role that is not an enemy and not "Died", in the
    // lane's coordinates (where the props stand too).
    virtual std::vector<double> living_role_xs() const = 0;
};

// The watch of a battle scene: its `TimeLine` and its `RoleContainer`, read
// when asked (either may be missing while the scene is being built).
std::shared_ptr<const GroundPropWatch> make_battle_ground_watch(const Battle& battle);
