/*
 * Puts a fight together in memory and lets a test check it as text, since the fakes turn each call
 * they record into one line of words and numbers. Building a Lane registers the units, seeds the
 * random draws and wires the container to its timeline and effect layers. Units then come from
 * role() and enemy(), which turn a slot number into a position, and run_skill() and run_attack()
 * drive them frame by frame. Panels and role controls share the journal of their Lane, so the
 * order of calls across them can be read from it. They exist only after add_bottom_bar().
 */
#pragma once
// A battle lane on a headless tree: a battle root with a RoleContainer, the
// unit kinds registered from the real unit and skill tables, and fakes of
// the bottom bar's controls and of the timeline that record their calls.

#include <memory>
#include <string>
#include <vector>

#include "Scenes/Battle/BattleUnitKinds.h"
#include "Scenes/Battle/BattleUnitTimeline.h"
#include "Scenes/Battle/BottomBar/BottomBarPorts.h"
#include "Scenes/Battle/Enemy/EnemyBattle.h"
#include "Scenes/Battle/FightEffectContainer.h"
#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/RoleFXContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scripts/Global/Utils.h"
#include "engine/core/random.h"
#include "engine/io/scene_registry.h"
#include "tests/support/headless.h"
#include "tests/support/role_tables_fixture.h"

namespace lane_test {

// A role control of the fight panel: a journal of its render calls.
class FakeRoleControl : public dl::Node, public RoleControlPort {
public:
    // The journal is borrowed and written to without a null check, so it must stay alive as long
    // as render calls can arrive.
    FakeRoleControl(int64_t pid, std::vector<std::string>* journal)
        : dl::Node("RoleControl"), pid_(pid), journal_(journal) {}
    int64_t pid() const override { return pid_; }
    void _render_hp_progressbar(int64_t v) override { note("hp", v); }
    void _render_hp_progressbar_max(int64_t v) override { note("hpMax", v); }
    void _render_sp_progressbar(int64_t v) override { note("sp", v); }
    void _render_sp_progressbar_max(int64_t v) override { note("spMax", v); }
    void _render_av_progressbar(int64_t v) override { note("av", v); }
    void _render_av_progressbar_max(int64_t v) override { note("avMax", v); }
    // Both values go on one line: o = 5 and n = 8 for pid 3 give "3 armor 5 8".
    void _render_armor_progressbar(int64_t o, int64_t n) override {
        note("armor", o, dl::str(" ", n));
    }
    // The flags pass through note() as numbers, so an expectation reads "3 lock 1" or "3 lock 0",
    // not true or false.
    void set_isLock(bool v) override { note("lock", v); }
    void set_isSleep(bool v) override { note("sleep", v); }
    void set_btn_disabled(bool v) override { note("disabled", v); }

private:
    void note(const char* what, int64_t v, const std::string& more = "") {
        journal_->push_back(dl::str(pid_, " ", what, " ", v, more));
    }
    int64_t pid_;
    std::vector<std::string>* journal_;
};

class FakeFightPanel : public dl::Node, public FightPanelPort {
public:
    explicit FakeFightPanel(std::vector<std::string>* journal)
        : dl::Node("FightPanel"), journal_(journal) {}
    // Of the record only the pid is kept, and -1 stands in when it has none.
    void reset_one_fight_panel(const dl::Record& roleData, int64_t aliveHp) override {
        journal_->push_back(
            dl::str("reset_one_fight_panel ", dl::rec_int(roleData, "pid", -1), " ", aliveHp));
    }

private:
    std::vector<std::string>* journal_;
};

class FakeNormalPanel : public dl::Node, public NormalPanelPort {
public:
    explicit FakeNormalPanel(std::vector<std::string>* journal)
        : dl::Node("NormalPanel"), journal_(journal) {}
    void reset_one_normal_panel(const dl::Record& roleData) override {
        journal_->push_back(dl::str("reset_one_normal_panel ", dl::rec_int(roleData, "pid", -1),
                                    " fightIdx ", dl::rec_int(roleData, "fightIdx", -1)));
    }

private:
    std::vector<std::string>* journal_;
};

class FakeTimeline : public BattleUnitTimeline {
public:
    // Kept apart from the journal, so the order between a timeline call and a panel call cannot be
    // read from the two lists.
    std::vector<std::string> calls;
    // Set by the test alone; no call on this fake changes it.
    bool playing = false;
    void handle_role_died(int64_t id, bool isEnemy) override {
        calls.push_back(dl::str("died ", isEnemy ? "enemy " : "role ", id));
    }
    void init_one_ins_time_line(UnitBattle& unit) override {
        calls.push_back(dl::str("head ", unit.unit_id()));
    }
    bool time_line_playing() const override { return playing; }
};

// A role record {pid, professionId, level, fightIdx, currentRoleData}.
inline dl::Record role_record(int64_t pid, const std::string& professionId, int64_t slot,
                              int64_t currentHp = -1, const std::string& level = "1") {
    // The one skill takes its id from the profession, so "101" gets "101-01", taken at level 1.
    // Only eq1 holds a card; the other three carry the "-1" of an empty slot. A currentHp of -1 is
    // written into the record as it is.
    return {{"pid", pid},
            {"professionId", professionId},
            {"level", level},
            {"fightIdx", slot},
            {"skill", {{professionId + "-01", {{"level", "1"}, {"take", true}}}}},
            {"roleSacredEquipment",
             {{"eq1", {{"sacredId", "2101"}, {"sacredType", "spec"}, {"isBroken", false}}},
              {"eq2", {{"sacredId", "-1"}, {"sacredType", ""}, {"isBroken", false}}},
              {"eq3", {{"sacredId", "-1"}, {"sacredType", ""}, {"isBroken", false}}},
              {"eq4", {{"sacredId", "-1"}, {"sacredType", ""}, {"isBroken", false}}}}},
            {"isDied", false},
            {"currentRoleData", {{"currentHp", currentHp}}}};
}

// The tree is handed the addresses of timeline and journal, so a Lane has to stay where it was
// built.
struct Lane : testing_support::Headless {
    dl::Node2D* battle = nullptr;
    RoleContainer* container = nullptr;
    FightEffectContainer* fightEffects = nullptr;
    RoleFXContainer* fxEffects = nullptr;
    BattleRoleMth mth;
    FakeTimeline timeline;
    std::vector<std::string> journal;

    Lane() {
        // role_tables() also points services().tables at this test's own copy, so this comes
        // before anything that looks tables up through the services.
        register_battle_units(dl::scene_registry(), role_tables());
        // Each Lane starts from the same random sequence; another seed may change results that
        // tests rely on.
        dl::rng().seed_with(7);
        battle = root()->make_child<dl::Node2D>("Battle");
        container = battle->make_child<RoleContainer>();
        container->set_battle_scene(battle);
        container->set_timeline(&timeline);
        fightEffects = battle->make_child<FightEffectContainer>();
        fightEffects->set_lane(container);
        fxEffects = battle->make_child<RoleFXContainer>();
        // Raised to ground height as a whole, so an effect at local y 0 stands on the ground line.
        fxEffects->set_position({0, UnitBattle::GROUND_Y});
        // Comes last because both effect containers must exist before they can be handed over.
        container->set_effect_containers(fightEffects, fxEffects);
    }

    // A fight panel with one control per pid, and a normal panel.
    void add_bottom_bar(std::initializer_list<int64_t> pids) {
        auto* fight = battle->make_child<FakeFightPanel>(&journal);
        // The controls are added before the container receives the panel, so it never sees the
        // panel without them.
        for (int64_t pid : pids)
            fight->make_child<FakeRoleControl>(pid, &journal);
        container->set_fight_panel(fight);
        container->set_normal_panel(battle->make_child<FakeNormalPanel>(&journal));
    }

    RoleBattle* role(int64_t pid, int64_t slot, const std::string& professionId = "101",
                     int64_t currentHp = -1) {
        // The pid and the slot are independent: role(5, 2) puts pid 5 on slot 2. The level stays
        // at the record's default "1".
        return mth.generate_role(*container, role_record(pid, professionId, slot, currentHp),
                                 {slot_x(false, slot), UnitBattle::GROUND_Y});
    }

    EnemyBattle* enemy(const std::string& id, int64_t slot, int64_t eid = 0) {
        // 0 means "take the next free number from the container", so a test cannot ask for eid 0
        // itself.
        if (eid == 0) eid = container->next_eid();
        return mth.generate_enemy(*container, {{"id", id}, {"idx", slot}, {"eid", eid}},
                                  {slot_x(true, slot), UnitBattle::GROUND_Y});
    }

    // Roles (101) on the given slots, pids = slots.
    void roles_at(std::initializer_list<int64_t> slots) {
        for (int64_t s : slots)
            role(s, s);
    }

    // Frames until the unit is back in "Idle" (false after `limit` frames).
    bool until_idle(UnitBattle* u, int limit = 300) {
        // A frame runs before the first look, so a unit that is already idle still costs one
        // frame. The unit is read after every frame and must therefore outlive the wait.
        for (int i = 0; i < limit; ++i) {
            frames(1);
            if (u->state() == ActionState::Idle) return true;
        }
        return false;
    }
    // The unit's skill, or its attack, from its start to its end.
    bool run_skill(UnitBattle* u, const std::string& id, int64_t slot = -1, bool side = false) {
        // The skill level is fixed at "1". If the call leaves the unit in Idle, the result is true
        // after one frame, so true alone does not prove that the skill ran.
        u->role_to_skill(id, "1", slot, side);
        return until_idle(u);
    }
    bool run_attack(UnitBattle* u) {
        u->role_to_attack();
        return until_idle(u);
    }

    double slot_x(bool isEnemy, int64_t slot) const {
        return Utils().get_fight_idx_real_posi(isEnemy, slot, 0);
    }

    // Names of units by id for readable expectations.
    static std::string ids_of(const std::vector<UnitBattle*>& units) {
        // Keeps the order of the list: units 3 and 1 give "3 1", an empty list gives "".
        // Expectations built on it therefore check order too.
        std::string out;
        for (UnitBattle* u : units)
            out += dl::str(out.empty() ? "" : " ", u->unit_id());
        return out;
    }
};

} // namespace lane_test
