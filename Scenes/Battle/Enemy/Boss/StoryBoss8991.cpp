/*
 * Runs a boss fight from one frame step, process_decision, with a plain attack and two announced
 * skills that share one wait clock. kUsed in privateData names the announced skill, skillWaitTime
 * holds its start (0 for none), and isSkilling is set from payment until the walk back. A paid
 * skill arrives in handle_role_skill, which starts the move; from there the clips rewritten in
 * edit_clips call back into the class. Because both skills read that state, they are never pending
 * together.
 */
#include "Scenes/Battle/Enemy/Boss/StoryBoss8991.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Components/Dialog/MessageBox.h"
#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/BattleUnitTimeline.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scenes/Battle/UnitClips.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TutorialControl.h"
#include "engine/core/random.h"

using dl::Record;

namespace {

constexpr const char* kAttack = "8991-01";
constexpr const char* kSweep = "8991-11";
constexpr const char* kQuake = "8991-12";
constexpr const char* kHero = "501";
constexpr int64_t kCost = 60;
constexpr double kWait = 1.5;
// The talk starts below these.
constexpr int64_t kBossTalkHp = 1800;
constexpr int64_t kHeroTalkHp = 500;
constexpr double kTalkDelay = 0.5;
constexpr double kAttackOffset = 20;
constexpr double kSweepX = 144 + 20;
// The clips the quake adds: the held pose and the end after the strike.
constexpr double kQuakeEndTime = 0.5;

constexpr const char* kIsTalked = "isTalked";
constexpr const char* kUsed = "has_used_skill_id";
// Middle role slot of the quake, stored at the announcement and read again at the cast, so the
// strike keeps its place when the role moves on.
constexpr const char* kQuakeSlot = "skill_8991_12_damg_posX";

Record silent_talk() {
    Record list = Record::object();
    for (const char* key :
         {"gameStart", "fightStartRole", "fightEndRole", "hurtRole", "injuredRole", "sleep"})
        list[key] = Record{{"prob", 0}, {"content", Record::array()}};
    return list;
}

void ask_tutorial(const char* key) {
    if (TutorialControl* tutorials = services().tutorials) tutorials->check_and_open_tutorial(key);
}

class StoryBoss8991 : public EnemyBehaviour {
public:
    // The op names registered here must match the strings edit_clips writes into the clips, since
    // a clip key finds its handler by that text.
    StoryBoss8991() {
        talkDataList = silent_talk();
        privateDataTemplate = {{kIsTalked, false}, {kUsed, ""}, {kQuakeSlot, 1}};
        privateData = privateDataTemplate;
        register_clip_op("_handle_8991_12_skill_start_end", [this] { quake_start_end(); });
        register_clip_op("_handle_shake_camera", [this] { shake_camera(); });
    }
    const char* class_name() const override { return "StoryBoss8991"; }

    void edit_clips(std::vector<UnitClipSpec>& clips) const override {
        for (UnitClipSpec& clip : clips) {
            if (clip.name == kSweep) {
                // The blow shakes the camera.
                std::vector<UnitClipKey> shakes;
                // Collected apart and appended after the loop, because inserting into clip.keys
                // while walking it would invalidate the iteration. The hurt_role keys stay, each
                // joined by a shake at its own time.
                for (const UnitClipKey& k : clip.keys)
                    if (k.op == "hurt_role")
                        shakes.push_back(
                            {k.time, ClipKeyTarget::Behaviour, "_handle_shake_camera"});
                clip.keys.insert(clip.keys.end(), shakes.begin(), shakes.end());
            } else if (clip.name == kQuake) {
                // The cast makes the strike; the strike's end clip ends the skill.
                std::vector<UnitClipKey> keys;
                // Here the list is replaced, not extended: every key other than hurt_role is
                // dropped, a skill_end included, so the skill stays open after the cast until
                // "8991-12-end" has played.
                for (const UnitClipKey& k : clip.keys)
                    if (k.op == "hurt_role")
                        keys.push_back(
                            {k.time, ClipKeyTarget::Behaviour, "_handle_8991_12_skill_start_end"});
                clip.keys = keys;
            }
        }
        clips.push_back({"8991-12-idle", 1.0, true, {}});
        clips.push_back({"8991-12-end",
                         kQuakeEndTime,
                         false,
                         {{kQuakeEndTime, ClipKeyTarget::Unit, "skill_end"}}});
    }

    void handle_attack(const std::string&, const std::string&) override {
        attackId = kAttack;
        attackLevel = "1";
        UnitBattle* self = unit();
        RoleContainer* c = container();
        if (!self || !c) return;
        UnitBattle* target = BattleRoleMth().get_role_real_frist_pos(*c, false);
        if (!target) {
            go_miss();
            return;
        }
        self->set_role_battle_to_move("goAttack", slot_x(false, target->posIdx) + kAttackOffset);
        push_hurt_entry(*target, attackId, attackLevel);
    }

    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t,
                           bool) override {
        skillId = skId;
        skillLevel = skLevel;
        UnitBattle* self = unit();
        RoleContainer* c = container();
        if (!self || !c) return;
        if (skId == kSweep) {
            self->set_role_battle_to_move("goSkill", kSweepX + c->view_offset());
            BattleRoleMth mth;
            const Record& row = skill_row(skId, skLevel);
            // An empty slot still gets its entry, with a null node, so the loop adds three entries
            // however many roles stand there. A num of 0 in the row is raised to 1.
            for (int64_t s = 1; s <= 3; ++s) {
                HurtEntry e;
                e.node = mth.get_real_pos_idx_role(*c, false, s);
                e.hp = dl::rec_str(row, "hp", "0-0");
                e.sp = dl::rec_str(row, "sp", "0-0");
                e.addSp = dl::rec_int(row, "addSp", 0);
                e.addAv = dl::rec_int(row, "addAv", 0);
                e.num = std::max<int64_t>(1, dl::rec_int(row, "num", 1));
                self->hurt_roles.push_back(std::move(e));
            }
        } else if (skId == kQuake) {
            self->set_role_battle_to_move("goSkill", self->position().x + 1);
        } else {
            go_miss();
        }
    }

    void role_tween_go_back_attack_hook() override { ask_tutorial("battleOprDialog-1"); }
    // Reopens the choice: until isSkilling is off again, step 2 of skill_step announces nothing,
    // and an empty kUsed lets either skill be considered.
    void role_tween_go_back_skill_hook() override {
        isSkilling = false;
        privateData[kUsed] = "";
    }

    void process_decision() override {
        UnitBattle* self = unit();
        RoleContainer* c = container();
        if (!self || !c || self->is_died() || dl::rec_bool(privateData, kIsTalked, false)) return;
        UnitBattle* hero = nullptr;
        // The search does not ask whether the hero lives, so a fallen one still in the container
        // also counts as below 500. Without a hero the talk cannot start, however low the boss's
        // hp.
        for (UnitBattle* u : c->units())
            if (!u->is_enemy() && u->profession_id() == kHero) {
                hero = u;
                break;
            }
        if (hero && (self->hp() < kBossTalkHp || hero->hp() < kHeroTalkHp)) _handle_to_talk();
        std::string used = dl::rec_str(privateData, kUsed, "");
        if (used.empty() || used == kSweep) skill_step(kSweep);
        // Read afresh because the sweep step may just have changed it. After a sweep announcement
        // it holds "8991-11" and the quake is passed over; if the sweep declined it is still empty
        // and the quake gets its turn in this same frame.
        used = dl::rec_str(privateData, kUsed, "");
        if (used.empty() || used == kQuake) skill_step(kQuake);
    }

private:
    double now() const {
        RoleContainer* c = container();
        return c && c->timeline() ? c->timeline()->battle_time() : 0.0;
    }

    bool role_at(int64_t slot) const {
        RoleContainer* c = container();
        return c && BattleRoleMth().get_real_pos_idx_role(*c, false, slot) != nullptr;
    }

    // One frame of one skill. The order of the tests matters: the announcement comes before the
    // sleep test, so a sleeping boss may announce but not cast. The caller must have checked unit
    // and container.
    void skill_step(const char* skill) {
        UnitBattle* self = unit();
        RoleContainer* c = container();
        BattleUnitPorts& ports = c->unit_ports();
        // 1. Not enough sp: any announcement is withdrawn.
        if (self->sp() < kCost) {
            // isSkilling is left alone in this branch, because paying can itself bring sp below
            // the cost: 80 sp less 60 leaves 20, later frames land here, and the cast must still
            // count as under way.
            if (skillWaitTime > 0) self->message_box()->stop_message();
            privateData[kUsed] = "";
            skillWaitTime = 0.0;
            ports.delete_one_arrow_by_delay_type(skill, self->unit_id(), true);
            return;
        }
        // 2. Announce.
        if (skillWaitTime == 0.0 && !isSkilling) {
            if (skill == std::string(kSweep))
                announce_sweep();
            else
                announce_quake();
            return;
        }
        // 3. Asleep: the announcement stays.
        if (self->state() == ActionState::Sleep) return;
        // 4. The wait is over: pay and queue.
        if (!isSkilling && now() - skillWaitTime >= kWait) {
            // Sleep does not stop the clock: announced at 10.0 s and asleep from 11.0 to 13.0, the
            // boss casts on its first frame awake, as 3.0 s have passed and 1.5 were needed.
            // Setting isSkilling along with the cleared clock keeps step 2 from announcing anew
            // during the cast.
            skillWaitTime = 0.0;
            isSkilling = true;
            self->message_box()->stop_message();
            ports.delete_one_arrow_by_delay_type(skill, self->unit_id(), true);
            pay_and_queue_skill(skill, kCost);
        }
    }

    void mark_announced(const char* skill) {
        privateData[kUsed] = skill;
        // An announcement at battle time 0 still counts as one.
        double t = now();
        skillWaitTime = t > 0 ? t : 1e-9;
        ask_tutorial("battleOprDialog-2");
    }

    void show_announcement(const char* skill, const Record& arrows) {
        UnitBattle* self = unit();
        self->message_box()->play_message(dl::str("msgskill:", skill), true, -1);
        container()->unit_ports().add_skill_arrow(skill, self->unit_id(), true, kWait, arrows, 0.0);
    }

    void announce_sweep() {
        double chance = 0;
        if (role_at(1))
            chance = 100;
        else if (role_at(DataManager::BATTLE_MAX_POSI))
            chance = 0;
        else
            chance = dl::rng().range_real(0, 100);
        // Declining leaves kUsed and the clock untouched, which is what lets the quake follow.
        // With roles only in slots 2 and 3, a draw of 37 ends here and the quake is announced
        // instead.
        if (chance < 50) return;
        mark_announced(kSweep);
        show_announcement(kSweep, Record::array({"front-role-1", "front-role-2", "front-role-3"}));
    }

    void announce_quake() {
        mark_announced(kQuake);
        int64_t middle = 1;
        for (UnitBattle* u : container()->units())
            if (!u->is_enemy() && !u->is_died()) {
                middle = u->posIdx;
                break;
            }
        privateData[kQuakeSlot] = middle;
        Record arrows = Record::array();
        // Neighbours off the lane are dropped: middle 1 gives arrows for slots 1 and 2, middle 3
        // for 2, 3 and 4.
        for (int64_t s : {middle - 1, middle, middle + 1})
            if (s >= 1 && s <= DataManager::BATTLE_MAX_POSI)
                arrows.push_back(dl::str("front-role-", s));
        show_announcement(kQuake, arrows);
    }

    void quake_start_end() {
        play_role_anim("8991-12-idle");
        play_fight_effect("Enemy_8991_12",
                          {{"damgPosIdx", dl::rec_int(privateData, kQuakeSlot, 1)}});
    }

    void _handle_to_talk() {
        // Set before the commands are queued and not cleared in this class, so later frames leave
        // process_decision at its first test and the talk is queued once.
        privateData[kIsTalked] = true;
        if (RoleContainer* c = container())
            c->unit_ports().put_room_cmds_first({"PausedFight", "PlayDialogue"}, nullptr,
                                                kTalkDelay);
    }
};

} // namespace

void register_story_boss_8991() {
    register_unit_behaviour("8991", [] { return std::make_unique<StoryBoss8991>(); });
}
