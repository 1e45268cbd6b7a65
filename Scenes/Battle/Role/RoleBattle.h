#pragma once
// A role of the party on the lane (left half). Holds its profession's stats
// in `roleInfo` and its four card slots; the maxima are `hpMax`, `spMax`,
// `avMax` (each at least 1).
//
// Setters: hp, sp and av are clamped to 0..maximum, armour to 0 and above;
// each then moves the role's control in the bottom bar's fight panel
// (`_render_hp_progressbar` ...; armour: `_render_armor_progressbar` with the
// old armour and the new one before it is stored). Without a control the
// setter only stores the value.
//
// Registered as "Scenes/Battle/Role/<id>/<id>" for every role id of the
// unit table (register_battle_units, BattleUnitKinds.h).

#include <cstdint>
#include <string>

#include "Scenes/Battle/UnitBattle.h"

class ReviveEffect;
class RoleControlPort;

// The role's profession stats and identity (roleInfo).
struct RoleInfo {
    int64_t pid = 1;
    int64_t hp = 0; // maximum
    int64_t sp = 0; // maximum
    int64_t initSp = 0;
    int64_t av = 0; // maximum
    int64_t initAv = 0;
    int64_t armor = 0; // armour at fight start
    int64_t speed = 0;
    std::string level = "1";
    std::string professionId = "101";
    int64_t fightIdx = -1; // lane slot
    // Skill id -> {level, take}.
    dl::Record skill = dl::Record::object();
};

class RoleBattle : public UnitBattle {
public:
    static constexpr double GRAVITY = 850; // px/s^2 when off the floor

    explicit RoleBattle(std::string name = "RoleBattle",
                        std::unique_ptr<UnitBehaviour> behaviour = nullptr);
    const char* class_name() const override { return "RoleBattle"; }

    RoleInfo roleInfo;
    // "eq1".."eq4": {sacredId ("-1" empty), sacredType, isBroken}.
    dl::Record roleSacredEquipment;

    int64_t unit_id() const override { return roleInfo.pid; }
    const std::string& profession_id() const override { return roleInfo.professionId; }
    int64_t role_pid() const override { return roleInfo.pid; }
    const dl::Record& role_sacred_equipment() const override { return roleSacredEquipment; }

    void set_hp(int64_t value) override;
    void set_sp(int64_t value) override;
    void set_av(int64_t value) override;
    void set_armor(int64_t value) override;
    int64_t hpMax() const { return hpMax_; }
    int64_t spMax() const { return spMax_; }
    int64_t avMax() const { return avMax_; }
    void set_hpMax(int64_t value);
    void set_spMax(int64_t value);
    void set_avMax(int64_t value);
    int64_t max_hp() const override { return hpMax_; }
    int64_t max_sp() const override { return spMax_; }
    int64_t max_av() const override { return avMax_; }
    int64_t init_sp() const override { return roleInfo.initSp; }
    int64_t init_av() const override { return roleInfo.initAv; }
    int64_t speed() const override { return roleInfo.speed; }

    // The role's control in the fight panel, or null.
    RoleControlPort* role_control() const;
    ReviveEffect* revive_effect() const { return revive_; }
    // End of the "Died" clip: the behaviour's hook, the cards broken, the
    // run record written, the slot's marks and arrows cleared, defeat when
    // no counted role is left, then the unit frees itself. Once only.
    void role_died_anim_complated() override;
    // The fallen role's record in the run: its equipped cards broken,
    // `isDied` and `wasDied` set.
    void write_died_record();

protected:
    // Takes its slot (roleInfo.fightIdx) and its rest point; hides the outline.
    void on_join() override;
    void on_died_frame() override;
    void walk_step(double delta) override;
    std::pair<std::string, std::string> taken_attack() const override;

private:
    int64_t hpMax_ = 1;
    int64_t spMax_ = 1;
    int64_t avMax_ = 1;
    ReviveEffect* revive_ = nullptr;
    bool diedRecordWritten_ = false;
};
