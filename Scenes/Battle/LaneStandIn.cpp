/*
 * Puts simple walking figures on a battle lane from role and enemy records. The two generate
 * functions check the record before creating anything, so a null result leaves the container as it
 * was. Afterwards a figure is steered through newPosX alone: callers set the target and _process
 * walks towards it frame by frame.
 */
#include "Scenes/Battle/LaneStandIn.h"

#include <cmath>

#include "Scripts/Global/Services.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"

StandInUnit::StandInUnit(std::string id, bool isEnemy)
    : dl::Node2D(isEnemy ? "Enemy" : "Role"), id_(std::move(id)), isEnemy_(isEnemy) {
    auto* figure = make_child<dl::Sprite>("Sprite");
    figure->set_texture_path(dl::str("Assets/Images/Battle/", isEnemy ? "Enemy/" : "Role/", id_));
    // Feet on the ground line.
    figure->set_centered(true);
    figure->set_offset({0, -16});
    set_process(true);
}

void StandInUnit::set_role_to_move(double posX) {
    newPosX = posX;
}

// Just records the hook type in order of arrival; the other two arguments are ignored.
void StandInUnit::to_execute_talk_hook(const std::string& hookType, bool, double) {
    talks.push_back(hookType);
}

void StandInUnit::_process(double delta) {
    double dx = newPosX - position().x;
    // Close enough counts as arrived, without snapping: with a target of 100, a unit at 98.6 stops
    // there.
    if (std::abs(dx) <= 1.5) {
        velocity_ = {};
        return;
    }
    velocity_ = {dx > 0 ? MAX_SPEED : -MAX_SPEED, 0};
    double step = velocity_.x * delta;
    // Cuts the last step to the distance left, so the unit cannot overshoot and swing back and
    // forth: a step of -10 with -4 to go becomes -4.
    if (std::abs(step) > std::abs(dx)) step = dx;
    set_position({position().x + step, position().y});
}

// Units already queued for deletion are left out, though they may still be children.
std::vector<StandInUnit*> LaneStandIn::units() const {
    std::vector<StandInUnit*> out;
    for (const auto& c : children())
        if (auto* u = dynamic_cast<StandInUnit*>(c.get()); u && !u->is_queued_for_deletion())
            out.push_back(u);
    return out;
}

namespace {

// An id counts as known when the fight distance table has a row for it; roles and enemies share
// that table.
bool known_unit(const std::string& id) {
    return dl::rec_has(table("ROLE_FIGHT_DIST_DATA"), id);
}

} // namespace

StandInUnit* standin_generate_role(LaneStandIn& container, const dl::Record& roleData,
                                   dl::Vec2 posi) {
    std::string id = dl::rec_str(roleData, "professionId", "");
    int64_t pid = dl::rec_int(roleData, "pid", -1);
    int64_t slot = dl::rec_int(roleData, "fightIdx", -1);
    if (!known_unit(id)) {
        dl::log::error(dl::str("[BattleRoleMth] generate_role professionId 未知: \"", id,
                               "\" (pid ", pid, ")"));
        return nullptr;
    }
    // A missing fightIdx was read as -1, so this range check rejects it too.
    if (slot < 1 || slot > 5) {
        dl::log::error(
            dl::str("[BattleRoleMth] generate_role fightIdx ", slot, " 不在 1..5 (pid ", pid, ")"));
        return nullptr;
    }
    auto* u = container.make_child<StandInUnit>(id, false);
    u->set_position(posi);
    // The target starts at the spawn point; otherwise the first frame could walk the unit away
    // from where it was placed.
    u->newPosX = posi.x;
    u->posIdx = slot;
    u->unitId = pid;
    return u;
}

StandInUnit* standin_generate_enemy(LaneStandIn& container, const dl::Record& enemyData,
                                    dl::Vec2 posi) {
    std::string id = dl::rec_str(enemyData, "id", "");
    int64_t slot = dl::rec_int(enemyData, "idx", -1);
    if (!known_unit(id)) {
        dl::log::error(dl::str("[BattleRoleMth] generate_enemy id 未知: \"", id, "\""));
        return nullptr;
    }
    if (slot < 1 || slot > 5) {
        dl::log::error(
            dl::str("[BattleRoleMth] generate_enemy idx ", slot, " 不在 1..5 (id ", id, ")"));
        return nullptr;
    }
    auto* u = container.make_child<StandInUnit>(id, true);
    u->set_position(posi);
    u->newPosX = posi.x;
    u->posIdx = slot;
    // A missing eid gives 0 and is accepted, unlike a missing idx, which fails the slot check
    // above.
    u->unitId = dl::rec_int(enemyData, "eid", 0);
    return u;
}
