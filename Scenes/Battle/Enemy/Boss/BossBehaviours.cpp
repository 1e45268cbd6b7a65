/*
 * Runs the slime boss 8901 and the murloc boss 8921, from choosing a skill to its effect on the
 * lane. On each decision step a boss tests its skills in a fixed order, announces one and queues
 * it after a short wait; handlers called from its clips then start the splash, bring minions, or
 * lay weather and roads. Targets are chosen beforehand and kept in the private data, because the
 * clip handlers take no arguments. The death of either boss may add a step of carriage progress
 * and then checks for victory, while minions do neither. The function at the end registers both
 * behaviours by profession id.
 */
#include "Scenes/Battle/Enemy/Boss/BossBehaviours.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Components/Dialog/MessageBox.h"
#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/BattleUnitTimeline.h"
#include "Scenes/Battle/Enemy/KindBehaviour.h"
#include "Scenes/Battle/Road/RoadPanel.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/RoleFXContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/Topbar/TimeLineSchedule.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scenes/Battle/UnitClips.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TutorialControl.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

using dl::Record;

namespace {

constexpr int64_t kMaxPos = 5;

// One step of carriage progress on a carriage run ("4004") whose first
// route id is at most `lastRoute`.
void carriage_step(int64_t lastRoute) {
    BattleManager* bm = services().battle;
    DataManager* dm = services().data;
    FlowManager* flow = services().flow;
    if (!bm || !dm || !flow) return;
    if (dl::rec_str(bm->battle_data, "taskSource", "") != "4004") return;
    const Record& routes = dl::rec_get(dm->game_data, "4004");
    if (!routes.is_array() || routes.empty()) return;
    // The id as a whole number, stored as text or as a number.
    const Record& id = dl::rec_get(routes[0], "id");
    int64_t first = 0;
    // Text that is no number, or a value that is neither text nor number, throws here; it is
    // logged and no progress is added, so bad data cannot stop the boss's death.
    try {
        first = id.is_string() ? std::stoll(id.get<std::string>()) : id.get<int64_t>();
    } catch (...) {
        dl::log::warn("[BossBehaviour] 马车路线 id 有误");
        return;
    }
    if (first <= lastRoute) flow->save_battle_update_4004_add_map_data(0);
}

// Reads a level given as text, so "3" gives 3; text that cannot be read as a number gives level 1
// and the skill still works.
int64_t level_number(const std::string& level) {
    try {
        return std::stoll(level);
    } catch (...) {
        return 1;
    }
}

void open_tutorial(const std::string& key) {
    if (TutorialControl* tutorials = services().tutorials) tutorials->check_and_open_tutorial(key);
}

// ---------------- 8901: the slime boss ----------------

constexpr const char* kSplashKey = "8901-11";
constexpr const char* kSummonKey = "8901-12";
// The first of the two slots the splash will strike, written at the announcement and read when the
// splash starts.
constexpr const char* kAimCache = "skill_8901_11_damg_front_cache";
// Each flag is set when its summons is queued, so each happens once. The second flag also tells
// the clip handler to bring two minions.
constexpr const char* kSummon1 = "skill_8901_12_1_has_used";
constexpr const char* kSummon2 = "skill_8901_12_2_has_used";
constexpr double kSplashWait = 1.5;
constexpr double kSummonBubbleTime = 2;
// A left-moving puff stands this far further right.
constexpr double kPuffShift = 8;

// The slime boss: a splash on two neighbouring slots that costs sp, and two summons that depend on
// its hp. Its moves also leave smoke behind.
class Enemy8901Behaviour : public KindBehaviour {
public:
    Enemy8901Behaviour() {
        privateDataTemplate = {{kAimCache, 1}, {kSummon1, false}, {kSummon2, false}};
        privateData = privateDataTemplate;
        register_clip_op("_handle_8901_11_skill_start_end", [this] { splash_start(); });
        register_clip_op("_handle_add_enemy", [this] { add_enemy(); });
        register_clip_op("_play_road_tutorial", [] { open_tutorial("battleGroundIntro"); });
    }
    const char* class_name() const override { return "Enemy8901Behaviour"; }

    void edit_clips(std::vector<UnitClipSpec>& clips) const override {
        // "8901-11" only starts the splash; the splash plays "8901-11-end",
        // whose end ends the skill.
        if (UnitClipSpec* clip = find_clip(clips, kSplashKey)) {
            // The time of the first key is read before the list is replaced, so the splash starts
            // at the moment of the first hit. The replacement drops the clip's other keys too,
            // including its own end of the skill.
            double at = clip->keys.empty() ? 0.0 : clip->keys.front().time;
            clip->keys = {{at, ClipKeyTarget::Behaviour, "_handle_8901_11_skill_start_end"}};
        }
        // The idle clip loops, so the boss can hold its pose for as long as the splash lasts.
        add_clip(clips, "8901-11-idle", kIdleTime, true);
        UnitClipSpec end{"8901-11-end", kEndTime, false, {}};
        end.keys.push_back({0.0, ClipKeyTarget::Behaviour, "_play_road_tutorial"});
        end.keys.push_back({kEndTime, ClipKeyTarget::Unit, "skill_end"});
        clips.push_back(std::move(end));
        // The summons' row has two hits, but the minions come once.
        if (UnitClipSpec* clip = find_clip(clips, kSummonKey)) {
            double at = clip->keys.empty() ? 0.0 : clip->keys.front().time;
            clip->keys = {{at, ClipKeyTarget::Behaviour, "_handle_add_enemy"},
                          {clip->length, ClipKeyTarget::Unit, "skill_end"}};
        }
    }

    void handle_attack(const std::string&, const std::string&) override {
        standard_attack(AttackForm::FrontOrNext, 10);
    }

    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t,
                           bool) override {
        skillId = skId;
        skillLevel = skLevel;
        // In place, 1 px to the right.
        if (UnitBattle* self = unit())
            self->set_role_battle_to_move("goSkill", self->position().x + 1);
    }

    void handle_damage_spec(std::vector<HitRecord>& hurtList) override {
        UnitBattle* self = unit();
        // The attack is tested first because the id of an earlier skill may still be stored. It
        // slows just the first target for 1.5 s, while the splash puts every target to sleep.
        if (attackId == "8901-01") {
            if (!hurtList.empty())
                if (UnitBattle* target = hurtList.front().node.get())
                    target->role_buff_add(self, "slow", 1.5, 0, true, 100);
            return;
        }
        if (!attackId.empty() || skillId != kSplashKey) return;
        for (HitRecord& r : hurtList)
            if (UnitBattle* target = r.node.get())
                target->role_buff_add(self, "sleep", 1.5, 0, true, 100);
    }

    void handle_enemy_died() override {
        dl::log::print("【8901】Died");
        UnitBattle* self = unit();
        if (!self || self->isMinion) return;
        carriage_step(1951);
        enemy_victory_check();
    }

    void process_decision() override {
        // The splash is tested first. The summons below is not queued while a skill is running, so
        // it waits for a later step if the splash has just begun.
        _handle_use_8901_11();
        _handle_use_8901_12();
    }

    void role_pos_move_tween_before_hook(int64_t currentPosIdx, int64_t toPosIdx) override {
        big_puff(currentPosIdx < toPosIdx);
    }

    void role_tween_before_go_hook(const std::string& moveType, double posX) override {
        UnitBattle* self = unit();
        if (!self || (moveType != "goAttack" && moveType != "goSkill")) return;
        // Short shifts make no smoke: a boss at x 100 going to 102 leaves none, going to 110 it
        // does. A target further right counts as a move to the right.
        if (std::abs(posX - self->position().x) > 3) big_puff(self->position().x < posX);
    }

    int64_t aim() const { return dl::rec_int(privateData, kAimCache, 1); }

private:
    static constexpr double kIdleTime = 0.6;
    static constexpr double kEndTime = 0.4;

    // The splash: aimed at two neighbouring role slots, 1.5 s of warning.
    void _handle_use_8901_11() {
        SkillDecision d = skill_decision(kSplashKey, kSplashWait);
        // The warning arrows are taken away on both ways out, when the sp runs short and just
        // before the skill is used; otherwise they would stay on the lane.
        d.onLackingSp = [this] { remove_arrows(kSplashKey); };
        d.onAnnounce = [this] { announce_splash(); };
        d.beforeUse = [this] { remove_arrows(kSplashKey); };
        standard_skill_decision(d);
    }

    // The aim N: a living role's slot (slot 1 with none), held to 1..4.
    void announce_splash() {
        UnitBattle* self = unit();
        RoleContainer* c = container();
        BattleUnitPorts* p = ports();
        if (!self || !c) return;
        std::vector<UnitBattle*> roles = BattleRoleMth().get_all_roles(*c, false);
        int64_t slot = 1;
        if (!roles.empty())
            slot = roles[static_cast<size_t>(dl::rng().pick_index(roles.size()))]->posIdx;
        // The splash strikes N and N + 1, so N must leave room for the second slot: a role in slot
        // 5 gives N = 4 and arrows on 4 and 5.
        const int64_t n = std::clamp<int64_t>(slot, 1, kMaxPos - 1);
        privateData[kAimCache] = n;
        if (p)
            p->add_skill_arrow(
                kSplashKey, self->unit_id(), true, kSplashWait,
                Record::array({dl::str("front-role-", n), dl::str("front-role-", n + 1)}), 0.0);
    }

    // Below half, then below a fifth: one summons each, when a slot is free.
    void _handle_use_8901_12() {
        UnitBattle* self = unit();
        RoleContainer* c = container();
        if (!self || !c || self->is_died() || self->state() == ActionState::Sleep) return;
        const double hp = static_cast<double>(self->hp());
        const double maxHp = static_cast<double>(self->max_hp());
        const char* flag = nullptr;
        // The first summons has priority. At 150 of 1000 hp with neither used, this step takes the
        // first one, and the second follows on a later step once the skill has ended.
        if (hp < maxHp * 0.5 && !dl::rec_bool(privateData, kSummon1, false) && !isSkilling)
            flag = kSummon1;
        else if (hp < maxHp * 0.2 && !dl::rec_bool(privateData, kSummon2, false) && !isSkilling)
            flag = kSummon2;
        // The flag is set only after a free slot has been found, so a full enemy side delays the
        // summons and does not use it up.
        if (!flag || BattleRoleMth().get_all_empty_pos_idx(*c, true).empty()) return;
        privateData[flag] = true;
        isSkilling = true;
        queue_skill_cmd(kSummonKey);
        self->message_box()->play_message(dl::str("msgskill:", kSummonKey), true,
                                          kSummonBubbleTime);
    }

    void splash_start() {
        play_role_anim("8901-11-idle");
        // The effect receives the aim kept since the announcement, so it lands on the marked slots
        // even if the roles have moved.
        play_fight_effect("Enemy_8901_11", {{"damgFrontPosIdx", aim()}});
    }

    void add_enemy() {
        RoleContainer* c = container();
        BattleUnitPorts* p = ports();
        if (!c || !p) return;
        const size_t count = dl::rec_bool(privateData, kSummon2, false) ? 2 : 1;
        std::vector<int64_t> slots = BattleRoleMth().get_all_empty_pos_idx(*c, true);
        // Slots are struck out at random until the wanted number is left. With 2, 4 and 5 free,
        // the second summons drops one and fills the other two; with fewer free slots than wanted,
        // fewer minions come.
        while (slots.size() > count)
            slots.erase(slots.begin() + dl::rng().pick_index(slots.size()));
        for (int64_t slot : slots)
            p->add_enemy_midway(true, {{"professionId", "8001"}, {"posIdx", slot}}, "minion");
    }

    // "Big_Smoke" at the boss's x, 8 px further right when it moves left.
    void big_puff(bool movesRight) {
        UnitBattle* self = unit();
        RoleContainer* c = container();
        RoleFXContainer* fx = c ? c->fx_effects() : nullptr;
        if (!self || !fx) return;
        // A boss at x 100 gets its puff at 100 when it moves right and at 108 when it moves left.
        double x = self->position().x + (movesRight ? 0.0 : kPuffShift);
        fx->play_fx_effect("Big_Smoke", {x, 0}, movesRight);
    }
};

// ---------------- 8921: the murloc boss ----------------

constexpr const char* kRainKey = "8921-11";
constexpr const char* kFireKey = "8921-12";
constexpr const char* kVigourKey = "8921-13";
constexpr const char* kSwitch = "switchSkill";
constexpr const char* kLightningCache = "skill_8921_01_cache";
constexpr const char* kRainCache = "skill_8921_11_cache";
constexpr const char* kFireCache = "skill_8921_12_cache";
constexpr const char* kVigourCache = "skill_8921_13_cache";
constexpr double kWeatherSkillWait = 0.4;
constexpr double kVigourWait = 0.3;
constexpr int64_t kVigourHp = 200;

// Marks a slot that has not been chosen yet. The weather handler skips positions below 1, so a
// cache in this state lays nothing.
Record no_slot() {
    return {{"posIdx", -1}, {"skIsEnemy", false}};
}

// The murloc boss, which fights through the lane: its attack and its rain and fire make weather,
// and its last skill lays roads. One announcement at a time is kept in the shared private data.
class Enemy8921Behaviour : public KindBehaviour {
public:
    Enemy8921Behaviour() {
        privateDataTemplate = {{"has_used_skill_id", ""},
                               {kSwitch, false},
                               {kLightningCache, no_slot()},
                               {kRainCache, Record::array({no_slot()})},
                               {kFireCache, Record::array({no_slot()})},
                               {kVigourCache, {{"isUsed", false}}}};
        privateData = privateDataTemplate;
        register_clip_op("handle_8921_01_skill_add_weather", [this] { lightning(); });
        register_clip_op("handle_8921_11_skill_add_weather",
                         [this] { weather_pair(kRainCache, "rain", kRainKey); });
        register_clip_op("handle_8921_12_skill_add_weather",
                         [this] { weather_pair(kFireCache, "firestore", kFireKey); });
        register_clip_op("handle_8921_13_skill_add_road", [this] { vigour_roads(); });
    }
    const char* class_name() const override { return "Enemy8921Behaviour"; }

    void edit_clips(std::vector<UnitClipSpec>& clips) const override {
        // The hit calls of all four clips are replaced, so damage to the roles comes from the
        // weather laid and not from the clip itself.
        redirect_clip_calls(clips, "8921-01", "hurt_role", ClipKeyTarget::Behaviour,
                            "handle_8921_01_skill_add_weather");
        redirect_clip_calls(clips, kRainKey, "hurt_role", ClipKeyTarget::Behaviour,
                            "handle_8921_11_skill_add_weather");
        redirect_clip_calls(clips, kFireKey, "hurt_role", ClipKeyTarget::Behaviour,
                            "handle_8921_12_skill_add_weather");
        redirect_clip_calls(clips, kVigourKey, "hurt_role", ClipKeyTarget::Behaviour,
                            "handle_8921_13_skill_add_road");
    }

    // The lightning falls on a water road's slot when there is one, else on
    // the back-most role's slot (1 with none); it never misses.
    void handle_attack(const std::string&, const std::string&) override {
        attackId = "8921-01";
        attackLevel = "1";
        int64_t slot = 1;
        std::vector<RoadControlItem*> waters;
        if (RoadPanel* roads = road_panel()) waters = roads->get_road_type_all_items("waterRoad");
        if (!waters.empty()) {
            slot = waters[static_cast<size_t>(dl::rng().pick_index(waters.size()))]->posIdx;
        } else if (RoleContainer* c = container()) {
            if (UnitBattle* last = BattleRoleMth().get_role_real_last_pos(*c, false))
                slot = last->posIdx;
        }
        // The slot is settled as the attack begins and read at the clip's key, so the lightning
        // does not follow a role that moves in between.
        privateData[kLightningCache] = {{"posIdx", slot}, {"skIsEnemy", false}};
        in_place_move("goAttack");
    }

    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t,
                           bool) override {
        skillId = skId;
        skillLevel = skLevel;
        if (skId == kRainKey || skId == kFireKey) {
            const int64_t p = _get_skill_posi(skId);
            // The pair is the chosen slot and the one before it: 4 gives 4 and 3. The choice is at
            // least 2, so the second slot is never below 1.
            privateData[skId == kRainKey ? kRainCache : kFireCache] = Record::array(
                {{{"posIdx", p}, {"skIsEnemy", false}}, {{"posIdx", p - 1}, {"skIsEnemy", false}}});
        }
        in_place_move("goSkill");
    }

    void process_decision() override {
        // Permission is asked anew before each skill, because the step before may have just
        // announced one. If the rain is announced here, the two tests below fail on the same step.
        if (allowed(kRainKey)) _handle_use_8921_11();
        if (allowed(kFireKey)) _handle_use_8921_12();
        if (allowed(kVigourKey)) _handle_use_8921_13();
    }

    void role_tween_go_skill_hook() override { queue_random_reposition(Record::array()); }
    void role_tween_go_back_attack_hook() override { open_tutorial("battleWeatherIntro"); }

    void handle_enemy_died() override {
        UnitBattle* self = unit();
        if (!self || self->isMinion) return;
        carriage_step(1952);
        enemy_victory_check();
    }

    // The slot P of a weather skill (it strikes P and P - 1).
    int64_t _get_skill_posi(const std::string& id) const {
        const std::string avoid = id == kRainKey ? "waterRoad" : "fireRoad";
        // This random slot is used only when no role is found on the lane.
        int64_t p = dl::rng().range_int(0, 4) + 1;
        RoleContainer* c = container();
        UnitBattle* last = c ? BattleRoleMth().get_role_real_last_pos(*c, false) : nullptr;
        if (last) {
            p = std::max<int64_t>(2, last->posIdx);
            RoadPanel* roads = road_panel();
            RoadControlItem* tile = roads ? roads->get_road_item(p, false) : nullptr;
            if (tile && tile->currentRoadBuff == avoid) {
                std::vector<RoadControlItem*> bare = roads->get_road_type_all_items("");
                if (!bare.empty())
                    p = bare[static_cast<size_t>(dl::rng().pick_index(bare.size()))]->posIdx;
            }
        }
        // A bare or random slot may be 1, so it is raised again. With the last role on water in
        // slot 4 and slot 1 picked as the bare tile, the rain falls on 2 and 1.
        return std::max<int64_t>(2, p);
    }

private:
    bool allowed(const std::string& id) const {
        const std::string used = used_skill_id();
        return used.empty() || used == id;
    }

    void announce(const std::string& id) {
        // A wait time of 0 means that nothing is waiting, so a start at battle time 0 is stored as
        // a tiny value. The unit must exist, which both callers have checked.
        skillWaitTime = battle_time() > 0 ? battle_time() : 1e-9;
        set_used_skill_id(id);
        unit()->message_box()->play_message("msgskill:" + id, true, -1);
    }

    void _handle_use_8921_11() { weather_decision(kRainKey, false); }
    void _handle_use_8921_12() { weather_decision(kFireKey, true); }

    // Rain and fire in strict turn (`switchSkill`: the fire is next).
    void weather_decision(const std::string& id, bool isFire) {
        UnitBattle* self = unit();
        if (!self) return;
        // Only the skill whose turn it is goes further, so the other one cannot withdraw its
        // announcement by the sp test below.
        if (dl::rec_bool(privateData, kSwitch, false) != isFire) return;
        const int64_t cost = skill_cost(id);
        if (self->sp() < cost) {
            withdraw_announcement();
            return;
        }
        if (skillWaitTime == 0.0 && !isSkilling) {
            announce(id);
            return;
        }
        // Sleep delays the cast without withdrawing it, and the clock runs on: announced at 12.0
        // it is due at 12.4, and a boss that wakes at 13.0 casts on its next step.
        if (self->state() == ActionState::Sleep) return;
        if (isSkilling || used_skill_id().empty() ||
            battle_time() - skillWaitTime < kWeatherSkillWait)
            return;
        skillWaitTime = 0.0;
        isSkilling = true;
        set_used_skill_id("");
        // The turn passes on at the use and not at the announcement, so a skill withdrawn for lack
        // of sp keeps its turn. After the rain the value is true, which lets the fire in.
        privateData[kSwitch] = !isFire;
        self->message_box()->stop_message();
        pay_and_queue_skill(id, cost);
    }

    // The vigour roads: once a fight at 200 hp or less; no cost.
    void _handle_use_8921_13() {
        UnitBattle* self = unit();
        if (!self) return;
        Record& cache = privateData[kVigourCache];
        // At exactly 200 hp the skill is open. Healing above that during the wait withdraws the
        // announcement, and the skill can be announced again later.
        if (dl::rec_bool(cache, "isUsed", false) || self->hp() > kVigourHp) {
            withdraw_announcement();
            return;
        }
        if (skillWaitTime == 0.0 && used_skill_id().empty() && !isSkilling) {
            announce(kVigourKey);
            return;
        }
        if (self->state() == ActionState::Sleep) return;
        if (isSkilling || used_skill_id() != kVigourKey ||
            battle_time() - skillWaitTime < kVigourWait)
            return;
        skillWaitTime = 0.0;
        // Marked as used only when it is queued, so an announcement that was withdrawn does not
        // cost the boss its one use.
        cache["isUsed"] = true;
        set_used_skill_id("");
        self->message_box()->stop_message();
        queue_skill_cmd(kVigourKey);
    }

    void lightning() {
        UnitBattle* self = unit();
        if (!self) return;
        const Record& cache = privateData[kLightningCache];
        add_weather("lightning", level_number(attackLevel), dl::rec_int(cache, "posIdx", 1), false,
                    "lightning", draw_skill_hp("8921-01", "1"));
        // The attack gives the boss sp at the moment the lightning is laid, which pays towards its
        // rain and fire; a row without the value gives none.
        self->role_recovery("sp", dl::rec_int(skill_row("8921-01", "1"), "addSp", 0));
    }

    void weather_pair(const char* cacheKey, const std::string& kind, const std::string& row) {
        // Both slots were stored when the skill began; each gets its own weather item and its own
        // damage draw.
        for (const Record& slot : dl::rec_get(privateData, cacheKey)) {
            const int64_t posIdx = dl::rec_int(slot, "posIdx", -1);
            if (posIdx < 1) continue;
            add_weather(kind, level_number(skillLevel), posIdx, false, kind,
                        draw_skill_hp(row, "1"));
        }
    }

    void vigour_roads() {
        RoadPanel* roads = road_panel();
        if (!roads) return;
        // Lays a road on each of the slots 1 to 5. Without a road panel the handler returns early
        // and the skill has no effect on the lane.
        for (int64_t slot = 1; slot <= kMaxPos; ++slot)
            roads->generate_new_road_buff("vigourRoad", 2, -1, slot, true);
    }
};

} // namespace

// Must run before units with these ids are given their behaviour. Each call of a registered
// function makes a new object, so no private data is shared between units.
void register_boss_behaviours() {
    register_unit_behaviour("8901", [] { return std::make_unique<Enemy8901Behaviour>(); });
    register_unit_behaviour("8921", [] { return std::make_unique<Enemy8921Behaviour>(); });
}
