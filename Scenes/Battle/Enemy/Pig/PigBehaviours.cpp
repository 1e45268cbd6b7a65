/*
 * Gives three enemy units their attacks, their skills and a one-time sleep that heals them. A call
 * of process_decision goes to decide, which tries the sleep first and then the kind's own skill.
 * pig_decision announces that skill, and a later call pays for it and queues it once the wait has
 * passed. Clip operations and the handle_ methods then carry out the blow, the seed and the
 * effects on the unit hit. These steps share skillWaitTime, isSkilling, the announced id and the
 * caches in privateData, so the order in which they are set and cleared matters.
 */
#include "Scenes/Battle/Enemy/Pig/PigBehaviours.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "Components/Dialog/MessageBox.h"
#include "Scenes/Battle/BattleUnitTimeline.h"
#include "Scenes/Battle/Enemy/KindBehaviour.h"
#include "Scenes/Battle/Road/RoadPanel.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Topbar/TimeLineSchedule.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scenes/Battle/UnitClips.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

using dl::Record;

namespace {

constexpr double kPigAttackOffset = 14;
// The sleep-and-heal: announced at this hp or less, once a fight.
constexpr int64_t kSleepHealHp = 50;
constexpr double kSleepHealWait = 0.3;
constexpr double kSleepHealSleep = 1.2;
constexpr double kSkillWait = 0.3;
// The last slot: push-backs are capped here, and the tile search runs from 1 to this value.
constexpr int64_t kMaxPos = 5;

// What the three pigs share: the one-at-a-time decisions and the
// sleep-and-heal.
class PigBehaviour : public KindBehaviour {
public:
    // sleepRow is both the skill row read for cost and healing and the id stored while the sleep
    // is announced; sleepCache is the key of its flags in privateData.
    PigBehaviour(std::string sleepRow, std::string sleepCache)
        : sleepRow_(std::move(sleepRow)), sleepCache_(std::move(sleepCache)) {}

    bool has_sleep_start_hook() const override { return true; }
    bool has_sleep_end_hook() const override { return true; }
    // Nothing happens at the start of a sleep: the healing owed was already noted in hasAddHp
    // before the buff was added.
    void role_sleep_start_hook() override {}
    // The heal owed by the sleep-and-heal is paid when that sleep ends.
    void role_sleep_end_hook() override {
        Record& cache = privateData[sleepCache_];
        UnitBattle* self = unit();
        // Without this flag a sleep put on the pig by something else would heal it too. It is
        // cleared before the recovery, so one sleep-and-heal pays once.
        if (!self || !dl::rec_bool(cache, "hasAddHp", false)) return;
        cache["hasAddHp"] = false;
        self->role_recovery("hp", draw_skill_hp(sleepRow_, "1"));
    }

protected:
    // The first-frame template of every pig: {has_used_skill_id, the
    // sleep-and-heal cache} and the kind's own keys.
    Record pig_template(Record own) const {
        // An empty id means that nothing is announced. The record is taken by value, so the keys
        // are added to a copy and the kind's own entries are kept.
        own["has_used_skill_id"] = "";
        own[sleepCache_] = {{"isUsed", false}, {"hasAddHp", false}};
        return own;
    }

    // Runs the sleep-and-heal decision, then `skill` when has_used_skill_id
    // allows it (empty, or one of `skillIds`).
    void decide(const std::vector<std::string>& skillIds, const std::function<void()>& skill) {
        // The id is read twice because the sleep decision can change it. At 50 hp with enough sp
        // and nothing pending, the first read is empty, the sleep is announced, and the second
        // read gives the sleep's id, which is not in skillIds, so the skill is passed over in this
        // call. While a kind's own skill is announced, the sleep decision is not run at all.
        std::string used = used_skill_id();
        if (used.empty() || used == sleepRow_) sleep_heal_decision();
        used = used_skill_id();
        if (used.empty() || std::find(skillIds.begin(), skillIds.end(), used) != skillIds.end())
            skill();
    }

    // One skill of the pigs: the standard steps, announcing only with
    // nothing announced, using only what was announced.
    struct PigSkill {
        // The skill announced (chosen at the announcement for the seeds).
        std::function<std::string()> announceId;
        // The sp needed to announce, to keep the announcement standing, and to use the skill.
        int64_t cost = 0;
        double wait = kSkillWait;
        std::function<void()> onWithdraw;
        std::function<void()> onAnnounce;
        std::function<void()> beforeUse;
        // Passed on with skIsEnemy when the skill is queued; -1 stands for no chosen slot.
        int64_t posIdx = -1;
        bool skIsEnemy = false;
        // The use keeps has_used_skill_id until the unit is back (seeds).
        bool keepsUsedId = false;
    };
    // Works as a small state machine over several calls: too little sp withdraws, an idle pig
    // announces and returns, and a later call uses the skill. skillWaitTime holds the time of the
    // announcement, with 0 meaning none.
    void pig_decision(const PigSkill& skill) {
        UnitBattle* self = unit();
        if (!self) return;
        // Checked on every call, so sp lost during the wait cancels the skill. It also runs with
        // nothing announced, so onWithdraw must bear being called repeatedly.
        if (self->sp() < skill.cost) {
            withdraw_announcement();
            if (skill.onWithdraw) skill.onWithdraw();
            return;
        }
        const double now = battle_time();
        if (skillWaitTime == 0.0 && !isSkilling) {
            // Stops a second announcement while an id is still held, as after a use with
            // keepsUsedId.
            if (!used_skill_id().empty()) return;
            const std::string id = skill.announceId();
            if (id.empty()) return;
            // A battle time of 0 would read as "not announced", so a tiny positive time is stored
            // instead.
            skillWaitTime = now > 0 ? now : 1e-9;
            set_used_skill_id(id);
            if (skill.onAnnounce) skill.onAnnounce();
            self->message_box()->play_message("msgskill:" + id, true, -1);
            return;
        }
        // Comes after the announcing branch, so a sleeping pig can still announce but cannot use.
        // The wait goes on during sleep: announced at 10.0 with a wait of 0.3, the skill may be
        // used on the first call after waking if that is at 10.3 or later.
        if (self->state() == ActionState::Sleep) return;
        const std::string id = used_skill_id();
        if (isSkilling || id.empty() || now - skillWaitTime < skill.wait) return;
        skillWaitTime = 0.0;
        isSkilling = true;
        // The id was copied above, so clearing it here does not lose the skill that is queued
        // below.
        if (!skill.keepsUsedId) set_used_skill_id("");
        self->message_box()->stop_message();
        // Runs before the skill is paid and queued, so whatever the announcement put on screen is
        // gone by then.
        if (skill.beforeUse) skill.beforeUse();
        pay_and_queue_skill(id, skill.cost, skill.posIdx, skill.skIsEnemy);
    }

    // Push-back of the attack's first hit: one slot back (90 %).
    void push_back_first(std::vector<HitRecord>& hurtList) {
        // An attack that hit nobody pushes nobody. A unit on slot 3 is sent to 4; on slot 5 the
        // cap makes the destination its own slot.
        if (hurtList.empty()) return;
        if (UnitBattle* target = hurtList.front().node.get())
            target->role_buff_add(
                unit(), "displacement", 0,
                static_cast<double>(std::min<int64_t>(target->posIdx + 1, kMaxPos)), true, 90);
    }

private:
    // Follows the same announce-then-use pattern as pig_decision, but uses its own flags and
    // starts a sleep buff directly. The row's cost is only a condition for announcing: sp is not
    // tested again at the use.
    void sleep_heal_decision() {
        UnitBattle* self = unit();
        if (!self) return;
        Record& cache = privateData[sleepCache_];
        // 1. Used, or above the threshold: withdrawn.
        if (dl::rec_bool(cache, "isUsed", false) || self->hp() > kSleepHealHp) {
            // Healing above the threshold during the wait ends up here with isUsed still false, so
            // the sleep can be announced again if hp drops back to 50.
            withdraw_announcement();
            return;
        }
        const double now = battle_time();
        // 2. Announce.
        if (self->sp() >= skill_cost(sleepRow_) && skillWaitTime == 0.0 &&
            used_skill_id().empty() && !isSkilling) {
            skillWaitTime = now > 0 ? now : 1e-9;
            self->message_box()->play_message("msgskill:" + sleepRow_, true, -1);
            set_used_skill_id(sleepRow_);
            return;
        }
        // 3. Asleep: the announcement stays.
        if (self->state() == ActionState::Sleep) return;
        // 4. The sleep: no cost, no command, no move.
        if (skillWaitTime > 0 && now - skillWaitTime >= kSleepHealWait &&
            used_skill_id() == sleepRow_ && !isSkilling) {
            // isUsed is set at the use, not at the announcement, so a withdrawn one does not spend
            // the single chance. hasAddHp is set before the buff is added, so the debt exists by
            // the time the sleep ends.
            skillWaitTime = 0.0;
            cache["isUsed"] = true;
            cache["hasAddHp"] = true;
            set_used_skill_id("");
            self->message_box()->stop_message();
            self->role_buff_add(self, "sleep", kSleepHealSleep, 0, false, 100);
        }
    }

    std::string sleepRow_;
    std::string sleepCache_;
};

// ---------------- 8211: the road seeds ----------------

constexpr const char* kSeedCache = "skill_8211_11_or_12_cache";

// The tile is chosen at the announcement and kept in the seed cache until the clip throws the
// seed, so the announced id and the landing place agree.
class Enemy8211Behaviour : public PigBehaviour {
public:
    Enemy8211Behaviour() : PigBehaviour("8211-13", "skill_8211_13_cache") {
        privateDataTemplate = pig_template({{kSeedCache, {{"posIdx", -1}, {"skIsEnemy", false}}}});
        privateData = privateDataTemplate;
        // These names must match the ones edit_clips writes into the clips. The two skills share
        // their handlers, and only the id passed to add_seed differs.
        register_clip_op("_handle_8211_11_skill_add_seed", [this] { add_seed("8211-11"); });
        register_clip_op("_handle_8211_12_skill_add_seed", [this] { add_seed("8211-12"); });
        register_clip_op("_handle_8211_11_skill_anim_end", [this] { anim_end(); });
        register_clip_op("_handle_8211_12_skill_anim_end", [this] { anim_end(); });
    }
    const char* class_name() const override { return "Enemy8211Behaviour"; }

    void edit_clips(std::vector<UnitClipSpec>& clips) const override {
        // Each clip throws the seed at its hit; the seed ends the skill.
        redirect_clip_calls(clips, "8211-11", "hurt_role", ClipKeyTarget::Behaviour,
                            "_handle_8211_11_skill_add_seed");
        redirect_clip_calls(clips, "8211-11", "skill_end", ClipKeyTarget::Behaviour,
                            "_handle_8211_11_skill_anim_end");
        redirect_clip_calls(clips, "8211-12", "hurt_role", ClipKeyTarget::Behaviour,
                            "_handle_8211_12_skill_add_seed");
        redirect_clip_calls(clips, "8211-12", "skill_end", ClipKeyTarget::Behaviour,
                            "_handle_8211_12_skill_anim_end");
    }

    void handle_attack(const std::string&, const std::string&) override {
        standard_attack(AttackForm::FrontOrNext, kPigAttackOffset);
    }

    void process_decision() override {
        decide({"8211-11", "8211-12"}, [this] {
            const Record& cache = privateData[kSeedCache];
            PigSkill s;
            // The announcement decides which of the two skills it will be, so the sp check before
            // it has to cover either. With costs of 20 and 30, both need and pay 30.
            s.cost = std::max(skill_cost("8211-11"), skill_cost("8211-12"));
            s.announceId = [this] { return choose_tile(); };
            // On the announcing call these still hold the previous choice, which does no harm:
            // that call returns without queuing, and later calls read the new tile.
            s.posIdx = dl::rec_int(cache, "posIdx", -1);
            s.skIsEnemy = dl::rec_bool(cache, "skIsEnemy", false);
            s.keepsUsedId = true;
            pig_decision(s);
        });
    }

    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t,
                           bool) override {
        in_place_skill(skId, skLevel);
    }

    void handle_damage_spec(std::vector<HitRecord>& hurtList) override {
        if (attackId == "8211-01") push_back_first(hurtList);
    }

    // The id kept through the use is released here. Until then decide skips the sleep, and no new
    // skill can be announced.
    void role_tween_go_back_skill_hook() override {
        PigBehaviour::role_tween_go_back_skill_hook();
        set_used_skill_id("");
    }

private:
    // A free road tile at random (role side first, slot by slot), or any
    // tile when none is free; stored, and the skill it names.
    std::string choose_tile() {
        // Filled as slot 1 role side, slot 1 enemy side, slot 2 role side and so on. With all ten
        // tiles free, index 3 is slot 2 on the enemy side, which gives "8211-11".
        std::vector<std::pair<int64_t, bool>> free;
        if (RoadPanel* roads = road_panel())
            for (int64_t slot = 1; slot <= kMaxPos; ++slot)
                for (bool isEnemy : {false, true})
                    if (RoadControlItem* tile = roads->get_road_item(slot, isEnemy);
                        tile && tile->is_empty())
                        free.emplace_back(slot, isEnemy);
        std::pair<int64_t, bool> chosen;
        if (!free.empty()) {
            chosen = free[static_cast<size_t>(dl::rng().pick_index(free.size()))];
        } else {
            // Also reached when there is no road panel, since the list is then empty. The slot is
            // drawn from 1 to 5, and then the side.
            chosen.first = dl::rng().range_int(0, 4) + 1;
            chosen.second = dl::rng().range_int(0, 1) == 0;
        }
        privateData[kSeedCache] = {{"posIdx", chosen.first}, {"skIsEnemy", chosen.second}};
        return chosen.second ? "8211-11" : "8211-12";
    }

    void add_seed(const std::string& id) {
        Record& cache = privateData[kSeedCache];
        int64_t slot = dl::rec_int(cache, "posIdx", -1);
        // The slot is set to -1 after a throw, so a second call for the same skill throws nothing.
        if (slot == -1) return;
        const bool own = id == "8211-11";
        play_fight_effect("Normal_battle_road_seed",
                          {{"roadType", own ? "vigourRoad" : "thistlesRoad"},
                           {"level", 1},
                           {"roadDuration", own ? 7.2 : 8.0},
                           {"toPosIdx", slot},
                           {"isEnemy", dl::rec_bool(cache, "skIsEnemy", false)},
                           {"isTurned", true}});
        cache["posIdx"] = -1;
        seedThrown_ = true;
    }

    void anim_end() {
        play_role_anim("Idle");
        // A clip that threw no seed would leave the skill open.
        UnitBattle* self = unit();
        // Ends the skill only if the unit is still in it and no seed was thrown; otherwise ending
        // it is left to the seed. The flag is reset below for the next skill.
        if (!seedThrown_ && self && self->state() == ActionState::Skill) {
            dl::log::warn(dl::str("[Enemy8211] 未投出种子, 结束技能: ", self->unit_id()));
            self->skill_end();
        }
        seedThrown_ = false;
    }

    bool seedThrown_ = false;
};

// ---------------- 8212: the charge ----------------

class Enemy8212Behaviour : public PigBehaviour {
public:
    Enemy8212Behaviour() : PigBehaviour("8212-12", "skill_8212_12_cache") {
        privateDataTemplate = pig_template(Record::object());
        privateData = privateDataTemplate;
    }
    const char* class_name() const override { return "Enemy8212Behaviour"; }

    void handle_attack(const std::string&, const std::string&) override {
        standard_attack(AttackForm::FrontOrNext, kPigAttackOffset);
    }

    // Relies on the defaults of PigSkill: a 0.3 s wait, no slot, and an id cleared at the use.
    void process_decision() override {
        decide({"8212-11"}, [this] {
            PigSkill s;
            s.cost = skill_cost("8212-11");
            s.announceId = [] { return std::string("8212-11"); };
            pig_decision(s);
        });
    }

    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t,
                           bool) override {
        // Stored before the strike because handle_damage_spec tests skillId to tell the charge's
        // hit from others.
        skillId = skId;
        skillLevel = skLevel;
        strike_front_role("goSkill", kChargeOffset, skId, skLevel);
    }

    void handle_damage_spec(std::vector<HitRecord>& hurtList) override {
        if (attackId == "8212-01") {
            push_back_first(hurtList);
            return;
        }
        if (skillId != "8212-11" || hurtList.empty()) return;
        if (UnitBattle* target = hurtList.front().node.get()) {
            // The destination is slot 5 itself, not one slot further back, so a role on slot 1 is
            // sent across the whole row.
            target->role_buff_add(unit(), "displacement", 0, static_cast<double>(kMaxPos), true,
                                  100);
            target->role_buff_add(unit(), "tired", 8, 0, true, 100);
        }
    }

private:
    static constexpr double kChargeOffset = 15;
};

// ---------------- 8213: the spinning arrows ----------------

constexpr const char* kVolleyKey = "8213-11";
constexpr const char* kVolleyCache = "skill_8213_11_cache";
constexpr double kVolleyWait = 1.5;

// VolleyKind sits between this class and PigBehaviour: it takes the volley's settings first and
// passes the last two strings on to the pig constructor.
class Enemy8213Behaviour : public VolleyKind<PigBehaviour> {
public:
    Enemy8213Behaviour()
        : VolleyKind({.key = kVolleyKey,
                      .cache = kVolleyCache,
                      .effect = "Enemy_8213_11",
                      .extra = {{"isTurned", true}},
                      .endOp = "_handle_8213_11_anim_complated",
                      .origin = "[Enemy8213]",
                      .wait = kVolleyWait},
                     "8213-12", "skill_8213_12_cache") {
        privateDataTemplate = pig_template({{kVolleyCache, Record::array()}});
        privateData = privateDataTemplate;
    }
    const char* class_name() const override { return "Enemy8213Behaviour"; }

    void handle_attack(const std::string&, const std::string&) override {
        standard_attack(AttackForm::FrontOnly, kPigAttackOffset);
    }

    void process_decision() override {
        decide({kVolleyKey}, [this] {
            PigSkill s;
            s.cost = skill_cost(kVolleyKey);
            s.wait = kVolleyWait;
            s.announceId = [] { return std::string(kVolleyKey); };
            s.onAnnounce = [this] { announce(); };
            // The arrows are removed both on withdrawal and at the use, since either one ends the
            // announcement they illustrate.
            s.onWithdraw = [this] { remove_arrows(kVolleyKey); };
            s.beforeUse = [this] { remove_arrows(kVolleyKey); };
            pig_decision(s);
        });
    }

protected:
    // True from the announcement until the use clears the id.
    bool volley_pending() const override { return used_skill_id() == kVolleyKey; }

private:
    // Two neighbouring role slots: a living role's (at most 4) and the one
    // behind it.
    void announce() {
        UnitBattle* self = unit();
        if (!self) return;
        std::vector<int64_t> roles = living_role_slots();
        // With no living role the distances 1 and 2 are used.
        Record cache = Record::array({1, 2});
        if (!roles.empty()) {
            // The cap at 4 leaves room for the slot behind. If the role drawn stands on 5, the
            // arrows are aimed at 4 and 5, so it is still covered.
            int64_t r = std::min<int64_t>(
                roles[static_cast<size_t>(dl::rng().pick_index(roles.size()))], 4);
            int64_t d = distance_to_role_slot(r, self->posIdx);
            cache = Record::array({d, d + 1});
        }
        // Distances are stored, not slots, and they must be in the cache before the arrows are
        // shown, as that call is given only the pig's slot.
        privateData[kVolleyCache] = cache;
        show_volley_from(self->posIdx);
    }
};

} // namespace

// Each factory call builds a new object, so flags such as isUsed belong to one unit.
void register_pig_behaviours() {
    register_unit_behaviour("8211", [] { return std::make_unique<Enemy8211Behaviour>(); });
    register_unit_behaviour("8212", [] { return std::make_unique<Enemy8212Behaviour>(); });
    register_unit_behaviour("8213", [] { return std::make_unique<Enemy8213Behaviour>(); });
}
