/*
 * Gives three special enemies their behaviour: a captive that hurts itself until it is rescued or
 * dies, a goblin that announces spears and throws them from its place, and a goblin that only
 * attacks. The first two redirect calls in their clips to ops registered in their constructors, so
 * control runs from a decision to a command or state change, then to a clip, and from its keys to
 * an op. What one step leaves for a later one, such as flags and throw distances, is kept in
 * privateData and must be written before the clip that reads it plays.
 */
#include "Scenes/Battle/Enemy/Special/SpecialBehaviours.h"

#include <memory>
#include <vector>

#include "Components/Dialog/MessageBox.h"
#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/BattleUnitTimeline.h"
#include "Scenes/Battle/Enemy/KindBehaviour.h"
#include "Scenes/Battle/FightEffect/ThrownEffects.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Topbar/TimeLineSchedule.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scenes/Battle/UnitClips.h"
#include "Scripts/Global/Utils.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"

using dl::Record;

namespace {

// ---------------- 8601: the captive ----------------

constexpr const char* kCaptiveAttack = "8601-01";
constexpr const char* kBoulder = "9001";
// Set once by process_decision and not cleared by this class, which makes the rescue a single
// event.
constexpr const char* kWatchFired = "is_handled_9001_died";
constexpr const char* kSalved = "isSalved";
constexpr const char* kSalvedClip = "SalvedSuccess";
constexpr double kSalvedClipLength = 1.0;
// The goblins that come for a dead captive, and where they stand.
constexpr const char* kSupport = "8011";
constexpr int64_t kSupportFirstSlot = 3;
constexpr int kSupportCount = 2;
// The room's next command (its second dialogue) after the captive's death.
constexpr double kFailedCmdWait = 1.8;
// The page the event goes on at after a failed rescue: a close button only.
constexpr const char* kFailedEventPage = "3";

// Rescue and failure both end in the captive's death, because a rescued captive leaves through hp
// 0. The kSalved flag tells the two apart, and must be set before that death so that the op in the
// death clip does not run the failure.
class Enemy8601Behaviour : public KindBehaviour {
public:
    Enemy8601Behaviour() {
        privateDataTemplate = {{kWatchFired, false}, {kSalved, false}};
        privateData = privateDataTemplate;
        register_clip_op("_hurt_self", [this] { _hurt_self(); });
        register_clip_op("_handle_self_salved_success", [this] { _handle_self_salved_success(); });
        register_clip_op("_handle_self_salved_failed", [this] { _handle_self_salved_failed(); });
    }
    const char* class_name() const override { return "Enemy8601Behaviour"; }

    void edit_clips(std::vector<UnitClipSpec>& clips) const override {
        redirect_clip_calls(clips, kCaptiveAttack, "hurt_role", ClipKeyTarget::Behaviour,
                            "_hurt_self");
        add_clip(clips, kSalvedClip, kSalvedClipLength, false, "_handle_self_salved_success");
        // The failure is handled inside the death clip, before its end hands
        // the unit back to the lane.
        if (UnitClipSpec* died = find_clip(clips, "Died"))
            died->keys.push_back(
                {died->length * 0.9, ClipKeyTarget::Behaviour, "_handle_self_salved_failed"});
    }

    void handle_attack(const std::string&, const std::string&) override {
        attackId = kCaptiveAttack;
        attackLevel = "1";
        in_place_move("goAttack");
    }

    // Only records the command; no move or clip is started from here.
    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t,
                           bool) override {
        skillId = skId;
        skillLevel = skLevel;
    }

    // The rescue watch.
    void process_decision() override {
        UnitBattle* self = unit();
        RoleContainer* c = container();
        // The death test comes first so that a boulder falling after the captive has died can no
        // longer start a rescue.
        if (!self || !c || self->is_died() || dl::rec_bool(privateData, kWatchFired, false)) return;
        for (UnitBattle* u : c->units()) {
            // Only the first boulder found is judged: a living one ends the check, a dead one
            // falls through to the rescue. A lane that lists no boulder falls through as well, so
            // the boulder has to be in the container before this first runs.
            if (!u->is_enemy() || u->profession_id() != kBoulder) continue;
            if (!u->is_died()) return;
            break;
        }
        // Both flags are written before the clip starts. The next call then returns early instead
        // of restarting the clip.
        privateData[kWatchFired] = true;
        privateData[kSalved] = true;
        _play_salved_success_anim();
    }

    // Its death wins nothing: the goblins that come win through their own
    // victory check.
    void handle_enemy_died() override {}
    void role_pos_move_tween_before_hook(int64_t, int64_t) override {}
    void role_tween_before_go_hook(const std::string&, double) override {}

    bool salved() const { return dl::rec_bool(privateData, kSalved, false); }

private:
    void _hurt_self() {
        UnitBattle* self = unit();
        if (!self) return;
        const Record& row = skill_row(kCaptiveAttack, "1");
        Utils utils;
        // The row holds hp and sp as "low-high" text. A field missing from the row reads as "0-0"
        // and costs nothing.
        int64_t hp = utils.get_random_number(dl::rec_str(row, "hp", "0-0"));
        int64_t sp = utils.get_random_number(dl::rec_str(row, "sp", "0-0"));
        self->role_injured(hp, sp, -1, true);
    }

    // "Wait" holds the timeline while the clip plays.
    void _play_salved_success_anim() {
        UnitBattle* self = unit();
        if (!self) return;
        self->set_action_state(ActionState::Wait);
        play_role_anim(kSalvedClip);
    }

    // Runs from the rescue clip, not at the moment the boulder falls, so the fight is won only
    // after the clip has been shown.
    void _handle_self_salved_success() {
        UnitBattle* self = unit();
        RoleContainer* c = container();
        if (!self) return;
        // With hp 0 the captive leaves by the usual death path.
        self->set_hp(0);
        if (c) c->report_fight_success();
    }

    void _handle_self_salved_failed() {
        // The death clip also plays after a rescue; without this test a won fight would still
        // bring the failure page and two more enemies.
        if (salved()) return;
        BattleUnitPorts* p = ports();
        if (!p) return;
        p->set_event_reopen_go_next(kFailedEventPage);
        p->put_room_cmds_first({"PausedFight", "PlayDialogue", "ContinueFight"}, nullptr,
                               kFailedCmdWait);
        // Gives slot 3 to the first goblin and slot 4 to the second.
        for (int i = 0; i < kSupportCount; ++i)
            p->add_enemy_midway(
                true, {{"professionId", kSupport}, {"posIdx", kSupportFirstSlot + i}}, "support");
    }
};

// ---------------- 8602: the five-spear goblin ----------------

constexpr const char* kSpearAttack = "8602-01";
constexpr const char* kOneSpear = "8602-11";
constexpr const char* kAllSpears = "8602-12";
// One key serves the arrows of both skills. This works because only one skill is announced at a
// time, so removing by key cannot take away the other skill's arrows.
constexpr const char* kArrowKey = "8011-11";
constexpr const char* kSpearEffect = "Enemy_8011_11";
// Set when the five spears are queued, before they fly. From then on process_decision does
// nothing, which rules out the single spear too.
constexpr const char* kThrewAll = "hasThrowAllArrow";
constexpr const char* kOneCache = "skill_8602_11_cache";
constexpr const char* kAllCache = "skill_8602_12_cache";
// Used both as the wait before the cast and as the arrows' countdown, so the two run out together.
// Changing only one of these uses would make the arrows lie about the moment of the throw.
constexpr double kSpearWait = 1.5;
constexpr int64_t kAllSpearCount = 5;
constexpr const char* kSpearlessPicture = "Assets/Images/Battle/Enemy/8602/main-no_arrow";

// Three values carry the announcement: used_skill_id names the announced skill, skillWaitTime
// holds its start (0 for none), and isSkilling blocks a new announcement during a cast. Announcing
// sets the first two; casting clears them, sets isSkilling, pays the cost and queues the command.
// The clip's hit op then throws at the distances cached at the announcement.
class Enemy8602Behaviour : public KindBehaviour {
public:
    Enemy8602Behaviour() {
        privateDataTemplate = {
            {"has_used_skill_id", ""}, {kThrewAll, false}, {kOneCache, -1}, {kAllCache, -1}};
        privateData = privateDataTemplate;
        register_clip_op("_recovers_self_sp", [this] { _recovers_self_sp(); });
        register_clip_op("_add_fly_spear", [this] { _add_fly_spear(); });
        register_clip_op("_handle_8602_11_anim_complated",
                         [this] { _handle_8602_11_anim_complated(); });
        register_clip_op("_add_fly_all_spears", [this] { _add_fly_all_spears(); });
        register_clip_op("_handle_8602_12_anim_complated",
                         [this] { _handle_8602_12_anim_complated(); });
    }
    const char* class_name() const override { return "Enemy8602Behaviour"; }

    void edit_clips(std::vector<UnitClipSpec>& clips) const override {
        // The attack's hurt call becomes an sp gain, so its turns hurt nobody and save up for the
        // single spear.
        redirect_clip_calls(clips, kSpearAttack, "hurt_role", ClipKeyTarget::Behaviour,
                            "_recovers_self_sp");
        redirect_clip_calls(clips, kOneSpear, "hurt_role", ClipKeyTarget::Behaviour,
                            "_add_fly_spear");
        redirect_clip_calls(clips, kOneSpear, "skill_end", ClipKeyTarget::Behaviour,
                            "_handle_8602_11_anim_complated");
        redirect_clip_calls(clips, kAllSpears, "hurt_role", ClipKeyTarget::Behaviour,
                            "_add_fly_all_spears");
        redirect_clip_calls(clips, kAllSpears, "skill_end", ClipKeyTarget::Behaviour,
                            "_handle_8602_12_anim_complated");
    }

    void handle_attack(const std::string&, const std::string&) override {
        attackId = kSpearAttack;
        attackLevel = "1";
        in_place_move("goAttack");
    }

    void process_decision() override {
        UnitBattle* self = unit();
        if (!self || self->is_died() || threw_all()) return;
        // The five are not considered while a single spear is announced. Above half hp
        // all_spears_decision resets the wait and the used id, which would wipe out the single
        // spear's announcement in every call.
        std::string used = used_skill_id();
        // The five spears first; what they announce or cast ends the frame.
        if ((used.empty() || used == kAllSpears) && all_spears_decision()) return;
        // Read again because the call above may have just withdrawn the five and cleared the id.
        // The single spear can then be announced in the same call.
        used = used_skill_id();
        if (used.empty() || used == kOneSpear) one_spear_decision();
    }

    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t,
                           bool) override {
        in_place_skill(skId, skLevel);
    }

    // Aims from the destination slot handed in, so the arrows already match where the goblin will
    // stand.
    void role_pos_move_tween_before_hook(int64_t currentPosIdx, int64_t toPosIdx) override {
        slot_move_smoke(currentPosIdx, toPosIdx);
        _reset_skill_arrow_tip(toPosIdx);
    }

    bool threw_all() const { return dl::rec_bool(privateData, kThrewAll, false); }
    // A throw distance, not a slot; -1 until the first single spear is announced.
    int64_t one_distance() const { return dl::rec_int(privateData, kOneCache, -1); }
    // The shortest of the five distances; the others are one to four more.
    int64_t all_base() const { return dl::rec_int(privateData, kAllCache, -1); }

private:
    void close_bubble() {
        if (UnitBattle* self = unit()) self->message_box()->stop_message();
    }

    // Queues the skill with the lane's command (slot -1 on the roles' side).
    void queue_skill(const std::string& id) {
        UnitBattle* self = unit();
        BattleUnitTimeline* t = timeline();
        if (!self || !t) return;
        SkillCmd cmd;
        cmd.pid = self->unit_id();
        cmd.isEnemy = true;
        cmd.skillId = id;
        cmd.skillLevel = "1";
        cmd.posIdx = -1;
        cmd.skIsEnemy = false;
        t->add_skill_cmd(cmd);
    }

    double now_or_tick() const {
        // A skillWaitTime of 0 stands for no announcement, so a start at time 0 is stored as 1e-9.
        // That shortens the wait by a negligible amount.
        double now = battle_time();
        // An announcement at battle time 0 still counts as one.
        return now > 0 ? now : 1e-9;
    }

    // True when it announced or cast this frame.
    bool all_spears_decision() {
        UnitBattle* self = unit();
        if (!self) return false;
        // Doubling hp avoids the rounding of an integer half. With a maximum of 45, 22 hp gives 44
        // and lets the five through, while 23 gives 46 and withdraws them.
        if (2 * self->hp() > self->max_hp()) {
            if (used_skill_id() == kAllSpears) {
                close_bubble();
                remove_arrows(kArrowKey);
            }
            skillWaitTime = 0.0;
            set_used_skill_id("");
            return false;
        }
        if (skillWaitTime == 0.0 && used_skill_id().empty() && !isSkilling) {
            skillWaitTime = now_or_tick();
            set_used_skill_id(kAllSpears);
            // Fixed at the announcement: a later move changes the slots that are hit, not the
            // distances. Announced from slot 3, the spears keep distances 3 to 7.
            privateData[kAllCache] = self->posIdx;
            // Must come after the used id and the cache are set, since it reads both; with an
            // empty id it would return without showing an arrow.
            _reset_skill_arrow_tip(self->posIdx);
            self->message_box()->play_message(std::string("msgskill:") + kAllSpears, true, -1);
            return true;
        }
        // Sleep holds back the cast but not the clock. A goblin that sleeps past the 1.5 s casts
        // at the first call after it wakes, if its hp is still at half or less.
        if (self->state() == ActionState::Sleep) return false;
        // Announced at time 10.0, the skill is cast at the first call at 11.5 or later.
        if (used_skill_id() == kAllSpears && !isSkilling &&
            battle_time() - skillWaitTime >= kSpearWait) {
            skillWaitTime = 0.0;
            isSkilling = true;
            set_used_skill_id("");
            close_bubble();
            // Set before the command is queued, because _add_fly_all_spears checks it to change
            // the picture.
            privateData[kThrewAll] = true;
            remove_arrows(kArrowKey);
            self->role_injured(0, skill_cost(kAllSpears), -1, false);
            queue_skill(kAllSpears);
            return true;
        }
        return false;
    }

    // The single aimed spear of 8011, one announcement at a time.
    void one_spear_decision() {
        UnitBattle* self = unit();
        if (!self) return;
        int64_t cost = skill_cost(kOneSpear);
        // Checked in every call, also during the wait: with a cost of 20, losing sp down to 19
        // takes back the bubble and the arrows and starts the wait over next time.
        if (self->sp() < cost) {
            if (used_skill_id() == kOneSpear) {
                close_bubble();
                remove_arrows(kArrowKey);
            }
            skillWaitTime = 0.0;
            set_used_skill_id("");
            return;
        }
        if (skillWaitTime == 0.0 && !isSkilling && used_skill_id().empty()) {
            skillWaitTime = now_or_tick();
            set_used_skill_id(kOneSpear);
            std::vector<int64_t> slots = living_role_slots();
            // Picks one living role at random and stores how far away it is. The distance is not
            // updated afterwards, so a role that changes slots can escape the spear.
            int64_t d = 1;
            if (!slots.empty())
                d = distance_to_role_slot(
                    slots[static_cast<size_t>(dl::rng().pick_index(slots.size()))], self->posIdx);
            privateData[kOneCache] = d;
            _reset_skill_arrow_tip(self->posIdx);
            self->message_box()->play_message(std::string("msgskill:") + kOneSpear, true, -1);
            return;
        }
        if (self->state() == ActionState::Sleep) return;
        if (used_skill_id() == kOneSpear && !isSkilling &&
            battle_time() - skillWaitTime >= kSpearWait) {
            skillWaitTime = 0.0;
            // Set as the command is queued, so that no second announcement starts while the
            // command is still waiting its turn.
            isSkilling = true;
            set_used_skill_id("");
            close_bubble();
            remove_arrows(kArrowKey);
            // The sp is taken at the cast, not at the announcement, so a withdrawn spear costs
            // nothing.
            self->role_injured(0, cost, -1, false);
            queue_skill(kOneSpear);
        }
    }

    // The arrows of the announced skill re-aimed from slot s, keeping their
    // countdown; the five of "8602-12" are shown, moved and removed together.
    void _reset_skill_arrow_tip(int64_t s) {
        UnitBattle* self = unit();
        BattleUnitPorts* p = ports();
        std::string used = used_skill_id();
        // With no skill announced, a slot move has no arrows to re-aim.
        if (!self || !p || used.empty()) return;
        // Removing the old arrows yields the time they have already run, which is handed to the
        // new ones below. After a move at 0.6 s the new arrows have 0.9 s of their 1.5 s left.
        double elapsed = p->delete_one_arrow_by_delay_type(kArrowKey, self->unit_id(), true);
        std::vector<int64_t> distances;
        if (used == kOneSpear) {
            distances.push_back(one_distance());
        } else {
            for (int64_t k = 0; k < kAllSpearCount; ++k)
                distances.push_back(all_base() + k);
        }
        Record targets = Record::array();
        for (int64_t d : distances) {
            // The same distance from another slot gives another target, and it may fall on the
            // enemies' side, so the side is written into the name: role slot 2 becomes
            // "front-role-2".
            LaneSlot to = throw_distance_target(s, d);
            targets.push_back(dl::str(to.isEnemy ? "front-enemy-" : "front-role-", to.slot));
        }
        p->add_skill_arrow(kArrowKey, self->unit_id(), true, kSpearWait, targets, elapsed);
    }

    void _recovers_self_sp() {
        if (UnitBattle* self = unit())
            self->role_recovery("sp", dl::rec_int(skill_row(kSpearAttack, "1"), "addSp", 0));
    }

    void _add_fly_spear() {
        // Despite its name, "damgPosIdx" carries the cached throw distance and not a slot.
        play_fight_effect(
            kSpearEffect,
            {{"skillId", skillId}, {"skillLevel", skillLevel}, {"damgPosIdx", one_distance()}});
    }

    // Takes the place of the clip's "skill_end" call, so the clip's end only returns the goblin to
    // "Idle" and does not itself close the skill.
    void _handle_8602_11_anim_complated() {
        if (one_distance() != -1) play_role_anim("Idle");
    }

    void _add_fly_all_spears() {
        for (int64_t k = 0; k < kAllSpearCount; ++k)
            play_fight_effect(
                kSpearEffect,
                {{"skillId", skillId}, {"skillLevel", skillLevel}, {"damgPosIdx", all_base() + k}});
        // The goblin without its spears for the rest of the fight.
        if (threw_all()) sprite()->set_texture_path(kSpearlessPicture);
    }

    void _handle_8602_12_anim_complated() {
        if (all_base() != -1) play_role_anim("Idle");
    }
};

// ---------------- 8603: the attacking goblin ----------------

constexpr double kGoblinAttackOffset = 14;

// Relies on the template for everything but its attack: the blow goes through standard_attack, and
// a skill command is only recorded, with no move started.
class Enemy8603Behaviour : public EnemyBehaviour {
public:
    const char* class_name() const override { return "Enemy8603Behaviour"; }
    void handle_attack(const std::string&, const std::string&) override {
        standard_attack(AttackForm::FrontOrNext, kGoblinAttackOffset);
    }
    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t,
                           bool) override {
        skillId = skId;
        skillLevel = skLevel;
    }
};

} // namespace

// Each factory call builds a new object, so flags and cached distances belong to one unit and
// start fresh with it.
void register_special_room_behaviours() {
    register_unit_behaviour("8601", [] { return std::make_unique<Enemy8601Behaviour>(); });
    register_unit_behaviour("8602", [] { return std::make_unique<Enemy8602Behaviour>(); });
    register_unit_behaviour("8603", [] { return std::make_unique<Enemy8603Behaviour>(); });
}
