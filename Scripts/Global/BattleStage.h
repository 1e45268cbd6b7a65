#pragma once
// What the layers over every screen (the in-game menu, the stories, the
// developer's test tool) ask of the battle while it is shown: the battle
// fills `services().battle_stage` (slot `SLOT_BATTLE_STAGE`,
// Scripts/Global/ServiceSlot.h), so those layers know no battle node.

#include <cstdint>

class BattleStage {
public:
    virtual ~BattleStage() = default;
    // Whether the battle moves on by itself now: the party walks into a room,
    // the fight-start banner plays or the timeline runs.
    virtual bool is_moving() const = 0;
    // Whether the run may be given up now as far as the battle goes: the
    // party stands in its room, no fight-start banner plays, the timeline is
    // still and the end dialog is not shown.
    virtual bool may_give_up() const = 0;
    // Pauses the timeline for the in-game menu (`pauseMenuState`), ending a
    // held skill or prop, or lets it go on.
    virtual void set_menu_pause(bool paused) = 0;
    // The run is given up: the end dialog opens as a defeat.
    virtual void give_up_run() = 0;
    // The opening story moves the waiting room on to its next command; false
    // when the battle has no room.
    virtual bool trigger_room_event() = 0;
    // The developer's test tool: dew gathered at once (with its fly-in), and
    // every living role of the party hurt by at most `most` hp (never below
    // 1 hp) or healed by `hp`.
    virtual void add_test_dew(int64_t dew) = 0;
    virtual void hurt_party(int64_t most) = 0;
    virtual void heal_party(int64_t hp) = 0;
};
