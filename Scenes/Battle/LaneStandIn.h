#pragma once
// A stand-in for the battle's unit holder and its units, used by the battle
// scene until the real units and lane take its place: a still figure per
// unit on its slot that walks to its rest point at 40 px/s, with the few
// fields the scene's start-up reads. It is replaced, not extended.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/record.h"
#include "engine/render/canvas_item.h"

class StandInUnit : public dl::Node2D {
public:
    static constexpr double GROUND_Y = 127;
    static constexpr double MAX_SPEED = 40; // walking, px/s

    StandInUnit(std::string id, bool isEnemy);
    const char* class_name() const override { return "StandInUnit"; }

    bool is_enemy() const { return isEnemy_; }
    const std::string& profession_id() const { return id_; }
    int64_t posIdx = 0;
    int64_t unitId = 0; // pid or eid
    double newPosX = 0;

    dl::Vec2 velocity() const { return velocity_; }
    void set_role_to_move(double posX);
    // Counts the talk chances it was given, by hook.
    void to_execute_talk_hook(const std::string& hookType, bool isCover = false,
                              double talkTime = 1.2);
    std::vector<std::string> talks;

    void _process(double delta) override;

private:
    std::string id_;
    bool isEnemy_;
    dl::Vec2 velocity_;
};

class LaneStandIn : public dl::Node2D {
public:
    LaneStandIn() : dl::Node2D("RoleContainer") {}
    const char* class_name() const override { return "RoleContainer"; }
    std::vector<StandInUnit*> units() const;
};

// Creation as the lane will do it: null, with one error naming the field
// and the id, for an unknown unit id or a slot outside 1..5.
StandInUnit* standin_generate_role(LaneStandIn& container, const dl::Record& roleData,
                                   dl::Vec2 posi);
StandInUnit* standin_generate_enemy(LaneStandIn& container, const dl::Record& enemyData,
                                    dl::Vec2 posi);
