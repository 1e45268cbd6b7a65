#pragma once
// What the battle's units and lane ask of the bottom bar, which a later
// screen builds: the fight panel ("GUI/BottomBar/FightPanel") with one
// `RoleControl` per role, and the normal panel ("GUI/BottomBar/NormalPanel")
// with one role entry per role. The panels' children implement the control
// ports; the panels implement the panel ports. Until the bottom bar exists
// the units find no control and their setters only store the values.

#include <cstdint>
#include <string>

#include "engine/core/record.h"

// A role's control in the fight panel, found by its `pid`.
class RoleControlPort {
public:
    virtual ~RoleControlPort() = default;
    virtual int64_t pid() const = 0;
    // The hp bar and its label (value / maximum); a drop shakes the head.
    virtual void _render_hp_progressbar(int64_t value) = 0;
    virtual void _render_hp_progressbar_max(int64_t value) = 0;
    virtual void _render_sp_progressbar(int64_t value) = 0;
    virtual void _render_sp_progressbar_max(int64_t value) = 0;
    virtual void _render_av_progressbar(int64_t value) = 0;
    virtual void _render_av_progressbar_max(int64_t value) = 0;
    // The armour badge: hides when armour drops from above 0 to 0, shows
    // when it rises from 0; `newValue` is its label while above 0.
    virtual void _render_armor_progressbar(int64_t oldValue, int64_t newValue) = 0;
    // isLock: hides the head and bars, shows the lock, forgets the unit.
    virtual void set_isLock(bool value) = 0;
    // isSleep: the sleep overlay.
    virtual void set_isSleep(bool value) = 0;
    virtual void set_btn_disabled(bool value) = 0;
};

// A role entry of the normal panel, found by its `rolePid` (0: none).
class NormalControlPort {
public:
    virtual ~NormalControlPort() = default;
    virtual int64_t rolePid() const = 0;
    // A card of the role took effect: the first of the entry's card slots
    // that holds `sacredId` plays its "execute" clip (nothing when none does).
    virtual void play_eq_sacred_execute_effect(const std::string& sacredId) { (void)sacredId; }
};

class FightPanelPort {
public:
    virtual ~FightPanelPort() = default;
    // Sets up the control of the record's pid again; its unit's hp becomes
    // the smaller of its maximum and aliveHp.
    virtual void reset_one_fight_panel(const dl::Record& roleData, int64_t aliveHp) = 0;
};

class NormalPanelPort {
public:
    virtual ~NormalPanelPort() = default;
    // The first free role entry takes the role.
    virtual void reset_one_normal_panel(const dl::Record& roleData) = 0;
};
