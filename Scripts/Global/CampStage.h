#pragma once
// What the stories ask of the camp while it is shown: the camp fills
// `services().camp_stage` (slot `SLOT_CAMP_STAGE`, Scripts/Global/ServiceSlot.h)
// and the story service plays its steps through it, knowing no camp node.

#include <string>

#include "engine/core/record.h"

class CampStage {
public:
    virtual ~CampStage() = default;
    // Every camp role of a profession ("102") is put at `fromX` and walks
    // once to `toX`.
    virtual void walk_profession(const std::string& professionId, double fromX, double toX) = 0;
    // The camp view's move level (`moveLevel`; -1 holds the view still).
    virtual void set_view_move_level(int level) = 0;
    // Places the ground prop of an id with its smoke, unless it stands
    // already.
    virtual void place_ground_prop(const std::string& id) = 0;
    // Whether the ground props take presses (a story holds them still).
    virtual void set_ground_props_pressable(bool pressable) = 0;
    // Opens the camp dialogue of an id; false when the camp has no dialogue.
    virtual bool open_camp_dialogue(const std::string& dialogueId) = 0;
    // The bottom menu shows one building unlocked and another repairable at
    // once (both are saved); false when the camp has no bottom menu.
    virtual bool unlock_building(const std::string& unlockId, const std::string& repairId) = 0;
    // Opens a reward notice of a kind ("carriage") with its parameter; false
    // when the camp has no notices.
    virtual bool open_reward_notice(const std::string& kind, const dl::Record& param) = 0;
};
