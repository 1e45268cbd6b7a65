/*
 * Runs the fight of boss 8941 and the lane objects around it. A decision step picks one skill,
 * announces it, and after a wait pays for it and queues it; calls placed in the unit's clips then
 * lay the fire storms or start the beam. The private data holds the announced skill, the beam's
 * aim and the fallen tower between these steps, so they must run in that order. A tower's death
 * clip first makes the boss wait and then calls its stun, which drops an announced skill and hides
 * the tower's badge. The registration at the end ties each behaviour to its profession ids.
 */
#include "Scenes/Battle/Enemy/Boss/Boss8941.h"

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
#include "Scenes/Battle/UnitClips.h"
#include "Scenes/Battle/Weather/WeatherPanel.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/Services.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

using dl::Record;

namespace {

constexpr const char* kBoss = "8941";
constexpr const char* kSunTower = "9004";
constexpr const char* kMoonTower = "9005";
constexpr const char* kAttack = "8941-01";
constexpr const char* kBarrage = "8941-11";
constexpr const char* kBeam = "8941-12";
constexpr const char* kBeamEffect = "Enemy_8941_12";
constexpr double kBarrageWait = 0.5;
constexpr double kBeamWait = 1.5;
constexpr double kAttackOffset = 10;
// The sleep is added at the end of the Hurt clip, so it starts 0.6 s after the clip does and
// follows it rather than running alongside it.
constexpr double kStunSleep = 1.1;
constexpr double kDefeatDelay = 0.5;
// Story defeats: carriage runs whose first route is one of the first ones.
constexpr int64_t kStoryRouteLast = 1953;
// The boss's own clips: the stun and its times.
constexpr double kHurtTime = 0.6;
constexpr double kHurtEffectAt = 0.1;

// Set when the death clip ends and read when the death is completed, so the story choice made in
// the first step is still known in the second.
constexpr const char* kFristDefeat = "isFristBeDefeat";
// Holds the id of the announced skill; empty means that nothing is announced. It is emptied when
// the skill is queued, withdrawn or lost to a stun.
constexpr const char* kUsed = "has_used_skill_id";
constexpr const char* kBeamFront = "skill_8941_12_damg_front_cache";
// Carries the fallen tower's id from the call that starts the Hurt clip to the key 0.1 s into it,
// where the badge is hidden.
constexpr const char* kTowerDied = "staticDiedProfessionId";

// The fire storms of a barrage: {time, type, level, posi, isEnemy}.
Record barrage_pattern(int idx) {
    // Row idx of the times goes with row idx of the slots, column by column: pattern 0 puts storms
    // on slot 3 at 0.6, slot 5 at 0.9 and slot 1 at 1.5. The index must be 0 to 3, as nothing
    // checks it here.
    static const double kTimes[4][3] = {
        {0.6, 0.9, 1.5}, {0.6, 1.2, 1.8}, {0.4, 1.1, 1.4}, {0.8, 1.1, 1.6}};
    static const int64_t kSlots[4][3] = {{3, 5, 1}, {2, 4, 2}, {2, 5, 3}, {1, 5, 2}};
    Record list = Record::array();
    for (int k = 0; k < 3; ++k)
        list.push_back({{"time", kTimes[idx][k]},
                        {"type", "firestore"},
                        {"level", 3},
                        {"posi", kSlots[idx][k]},
                        {"isEnemy", false}});
    return list;
}

dl::TextureRef badge_picture(const char* name, uint32_t colour) {
    dl::Image img(5, 5, 0);
    // The two crossing rectangles fill all of the 5 x 5 picture but its four corners, which gives
    // a small rounded badge of 21 pixels.
    img.fill_rect(1, 0, 3, 5, colour);
    img.fill_rect(0, 1, 5, 3, colour);
    return dl::make_texture(std::move(img), name);
}

// Gives null when there is no container, no boss on the lane or a dead boss, so a tower can fall
// without one and the callers need just one test.
UnitBattle* living_boss(RoleContainer* c) {
    UnitBattle* boss = c ? BattleRoleMth().find_role_by_professionid(*c, kBoss) : nullptr;
    return boss && !boss->is_died() ? boss : nullptr;
}

// The boss's behaviour. Its badges are also state: the moon badge's visibility decides how wide
// the beam is, so hiding or showing it changes the fight and not just the picture.
class Boss8941 : public EnemyBehaviour {
public:
    Boss8941() {
        privateDataTemplate = {
            {kFristDefeat, false}, {kUsed, ""}, {kBeamFront, 0}, {kTowerDied, ""}};
        privateData = privateDataTemplate;
        son_ = make_child<dl::Sprite>("SpriteSon");
        son_->set_texture(badge_picture("8941-son", 0xfff0c040));
        son_->set_position({-6, -34});
        moon_ = make_child<dl::Sprite>("SpriteMoon");
        moon_->set_texture(badge_picture("8941-moon", 0xffa0b4f0));
        moon_->set_position({6, -34});
        register_clip_op("_handle_8941_11_add_firestore_weather", [this] { add_barrage(); });
        register_clip_op("_handle_8941_12_add_fx", [this] { add_beam(); });
        register_clip_op("_handle_8941_12_anim_complated", [this] { play_role_anim("Idle"); });
        register_clip_op("_handle_be_hurt_effect", [this] { _handle_be_hurt_effect(); });
        register_clip_op("_handle_be_hurt_end", [this] { _handle_be_hurt_end(); });
        register_clip_op("_handle_be_defeat", [this] { _handle_be_defeat(); });
        register_op("handle_sleep_by_tower_died", [this](const Record& args) {
            // The id may come as the first element of an array or as the bare value. Anything that
            // is not text becomes an empty id, which still plays the stun but matches no badge.
            const Record& id = args.is_array() && !args.empty() ? args[0] : args;
            handle_sleep_by_tower_died(id.is_string() ? id.get<std::string>() : std::string());
            return Record();
        });
        register_op("play_custom_room_func", [this](const Record&) {
            play_custom_room_func();
            return Record();
        });
    }
    const char* class_name() const override { return "Boss8941"; }

    void edit_clips(std::vector<UnitClipSpec>& clips) const override {
        // The cast itself strikes nobody: the clip's hit calls are turned into the laying of
        // storms here, and into the start of the beam effect below.
        redirect_clip_calls(clips, kBarrage, "hurt_role", ClipKeyTarget::Behaviour,
                            "_handle_8941_11_add_firestore_weather");
        redirect_clip_calls(clips, kBeam, "hurt_role", ClipKeyTarget::Behaviour,
                            "_handle_8941_12_add_fx");
        // The clip's end returns the boss to Idle in place of ending the skill, because the beam
        // can outlast the clip and ends the skill itself.
        redirect_clip_calls(clips, kBeam, "skill_end", ClipKeyTarget::Behaviour,
                            "_handle_8941_12_anim_complated");
        // The death is held back at the clip's end so that the behaviour can first choose between
        // the story defeat and an ordinary one; both ways later call the replaced function
        // themselves.
        redirect_clip_calls(clips, "Died", "role_died_anim_complated", ClipKeyTarget::Behaviour,
                            "_handle_be_defeat");
        // The losses of the stun come at 0.1 s and the sleep at 0.6 s, which is also the clip's
        // length, so the sleep begins as the clip ends.
        clips.push_back({"Hurt",
                         kHurtTime,
                         false,
                         {{kHurtEffectAt, ClipKeyTarget::Behaviour, "_handle_be_hurt_effect"},
                          {kHurtTime, ClipKeyTarget::Behaviour, "_handle_be_hurt_end"}}});
    }

    void role_fight_start_hook() override {
        // Both badges are shown again because a stun in an earlier fight may have hidden them, and
        // a hidden moon badge would narrow the beam.
        son_->set_visible(true);
        moon_->set_visible(true);
    }

    void handle_attack(const std::string&, const std::string&) override {
        standard_attack(AttackForm::FrontOrNext, kAttackOffset);
        attackId = kAttack;
    }

    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t,
                           bool) override {
        if (skId != kBarrage && skId != kBeam) {
            UnitBehaviour::handle_role_skill(skId, skLevel, -1, false);
            return;
        }
        in_place_skill(skId, skLevel);
    }

    void role_tween_go_skill_hook() override {
        // After every skill the boss is moved to another odd slot.
        UnitBattle* self = unit();
        RoleContainer* c = container();
        if (!self || !c || !c->timeline()) return;
        // The slot the boss stands in is left out so that the move is a real one: from slot 3 the
        // choice is 1 or 5, from slot 1 it is 3 or 5.
        Record slots = Record::array();
        for (int64_t s : {1, 3, 5})
            if (s != self->posIdx) slots.push_back(s);
        c->timeline()->set_role_random_displacement_cache(self->unit_id(), true, slots, 999);
    }

    void handle_enemy_died() override {
        UnitBattle* self = unit();
        if (!self || self->isMinion) return;
        // The flag is true only after a story defeat, so an ordinary defeat goes straight to the
        // victory check. The progress is saved before that check.
        if (dl::rec_bool(privateData, kFristDefeat, false))
            if (FlowManager* flow = services().flow) flow->save_battle_update_4004_add_map_data(0);
        enemy_victory_check();
    }

    void process_decision() override {
        UnitBattle* self = unit();
        RoleContainer* c = container();
        if (!self || !c || self->is_died()) return;
        // An announced skill is carried on before any new choice is made; otherwise a change on
        // the lane during the wait would switch skills and leave the first announcement standing.
        const std::string used = dl::rec_str(privateData, kUsed, "");
        if (used == kBarrage) {
            barrage_step();
            return;
        }
        // With nothing announced, storms still on the schedule lead to the beam, so a new barrage
        // is not chosen on top of one that is still listed.
        if (used == kBeam || !BattleRoleMth().find_role_by_professionid(*c, kSunTower) ||
            storm_announced()) {
            beam_step();
            return;
        }
        barrage_step();
    }

    bool has_moon_tower() const { return moon_->visible(); }

    void handle_sleep_by_tower_died(const std::string& towerId) {
        UnitBattle* self = unit();
        if (!self || self->is_died()) return;
        // The id must be stored before the clip starts, since the clip's first key reads it to
        // know which badge to hide.
        privateData[kTowerDied] = towerId;
        play_role_anim("Hurt");
    }

    void play_custom_room_func() {
        if (UnitBattle* self = unit()) self->role_died_anim_complated();
    }

private:
    double now() const {
        RoleContainer* c = container();
        return c && c->timeline() ? c->timeline()->battle_time() : 0.0;
    }

    bool storm_announced() const {
        RoleContainer* c = container();
        WeatherPanel* weather = c ? c->unit_ports().weather_panel() : nullptr;
        return weather && !weather->get_weather_type_all_items("firestore").empty();
    }

    void barrage_step() { skill_step(kBarrage, kBarrageWait); }
    void beam_step() { skill_step(kBeam, kBeamWait); }

    // One step of the announce, wait and cast cycle, shared by both skills. A wait time of 0 means
    // that nothing is waiting, and each call goes through at most one stage. The container must
    // exist, which the decision step has checked.
    void skill_step(const char* skill, double wait) {
        UnitBattle* self = unit();
        RoleContainer* c = container();
        BattleUnitPorts& ports = c->unit_ports();
        // The comparison goes through a string so that the text is compared and not the two
        // pointers.
        const bool beam = skill == std::string(kBeam);
        const int64_t cost = skill_cost(skill);
        // 1. Not enough sp: the announcement is withdrawn.
        if (self->sp() < cost) {
            if (skillWaitTime > 0) self->message_box()->stop_message();
            skillWaitTime = 0.0;
            if (beam) ports.delete_one_arrow_by_delay_type(kBeam, self->unit_id(), true);
            privateData[kUsed] = "";
            return;
        }
        // 2. Announce.
        if (skillWaitTime == 0.0 && !isSkilling) {
            double t = now();
            // At battle time 0 the tiny value stands in for the start time, because a stored 0
            // would read as not waiting and the skill would be announced again.
            skillWaitTime = t > 0 ? t : 1e-9;
            privateData[kUsed] = skill;
            self->message_box()->play_message(dl::str("msgskill:", skill), true, -1);
            if (beam) aim_beam();
            return;
        }
        // 3. Asleep: the announcement stays.
        if (self->state() == ActionState::Sleep) return;
        // 4. The wait is over: pay and queue.
        if (now() - skillWaitTime >= wait && !isSkilling &&
            dl::rec_str(privateData, kUsed, "") == skill) {
            skillWaitTime = 0.0;
            isSkilling = true;
            privateData[kUsed] = "";
            self->message_box()->stop_message();
            if (beam) ports.delete_one_arrow_by_delay_type(kBeam, self->unit_id(), true);
            pay_and_queue_skill(skill, cost);
        }
    }

    // The beam's first slot: a living role's slot at random (1 with none),
    // held so that every struck slot lies on the lane.
    void aim_beam() {
        UnitBattle* self = unit();
        RoleContainer* c = container();
        std::vector<UnitBattle*> roles = BattleRoleMth().get_all_roles(*c, false);
        int64_t r = 1;
        if (!roles.empty())
            r = roles[static_cast<size_t>(dl::rng().pick_index(roles.size()))]->posIdx;
        const bool moon = has_moon_tower();
        // The first slot is held low enough for the whole beam to fit. With five slots and the
        // moon badge shown the limit is 3, so a role in slot 5 gives front 3 and arrows on 3, 4
        // and 5; without the badge the limit is 4.
        const int64_t last = DataManager::BATTLE_MAX_POSI - 1 - (moon ? 1 : 0);
        const int64_t front = std::clamp<int64_t>(r, 1, last);
        // The aim is fixed at the announcement and read again at the cast, so the beam strikes
        // where the arrows stood even if the roles have moved.
        privateData[kBeamFront] = front;
        Record arrows = Record::array();
        for (int64_t k = 0; k < (moon ? 3 : 2); ++k)
            arrows.push_back(dl::str("front-role-", front + k));
        c->unit_ports().add_skill_arrow(kBeam, self->unit_id(), true, kBeamWait, arrows, 0.0);
    }

    void add_barrage() {
        RoleContainer* c = container();
        WeatherPanel* weather = c ? c->unit_ports().weather_panel() : nullptr;
        const int idx = static_cast<int>(dl::rng().pick_index(4));
        if (weather)
            weather->add_one_weather_to_cahce_list(barrage_pattern(idx));
        else
            dl::log::warn("[Enemy8941] 未找到 WeatherPanel: 火焰风暴未生成");
    }

    void add_beam() {
        play_fight_effect(kBeamEffect,
                          {{"damgFrontPosIdx", dl::rec_int(privateData, kBeamFront, 1)},
                           {"hasMoonTower", has_moon_tower()}});
    }

    void _handle_be_hurt_effect() {
        UnitBattle* self = unit();
        RoleContainer* c = container();
        if (!self || !c) return;
        const std::string used = dl::rec_str(privateData, kUsed, "");
        if (used == kBeam)
            c->unit_ports().delete_one_arrow_by_delay_type(kBeam, self->unit_id(), true);
        // The announced skill had not been paid for yet, so its cost is taken here as an sp injury
        // with no hp loss. This must come before the id is emptied below, as the cost is looked up
        // by it.
        if (!used.empty()) self->role_injured(0, skill_cost(used), -1, false);
        if (skillWaitTime > 0) self->message_box()->stop_message();
        skillWaitTime = 0.0;
        privateData[kUsed] = "";
        const std::string tower = dl::rec_str(privateData, kTowerDied, "");
        if (tower == kSunTower) son_->set_visible(false);
        if (tower == kMoonTower) moon_->set_visible(false);
        privateData[kTowerDied] = "";
    }

    void _handle_be_hurt_end() {
        if (UnitBattle* self = unit())
            self->role_buff_add(self, "sleep", kStunSleep, 0, false, 999);
    }

    void _handle_be_defeat() {
        UnitBattle* self = unit();
        RoleContainer* c = container();
        if (!self) return;
        const bool story = is_story_defeat(c);
        // Stored on both paths, so the later death handler reads the result of this defeat. On the
        // story path the death stays open until the queued room command calls back into this
        // behaviour.
        privateData[kFristDefeat] = story;
        if (story && c) {
            c->unit_ports().put_room_cmds_first({"PausedFight", "PlayDialogue", "PlayCustomFunc"},
                                                this, kDefeatDelay);
            return;
        }
        self->role_died_anim_complated();
    }

    static bool is_story_defeat(RoleContainer* c) {
        const Record* run = c ? c->unit_ports().battle_run_record() : nullptr;
        const DataManager* dm = services().data;
        if (!run || !dm || dl::rec_str(*run, "taskSource", "") != "4004") return false;
        const Record& routes = dl::rec_get(dm->game_data, "4004");
        if (!routes.is_array() || routes.empty()) return false;
        const Record& id = dl::rec_get(routes[0], "id");
        int64_t first = 0;
        // The id may be stored as a number or as text. Text that does not begin with a number, or
        // a value of another kind, throws and counts as no story defeat; 1953 still counts as one,
        // 1954 does not.
        try {
            first = id.is_number() ? id.get<int64_t>() : std::stoll(id.get<std::string>());
        } catch (...) {
            return false;
        }
        return first <= kStoryRouteLast;
    }

    dl::Sprite* son_;
    dl::Sprite* moon_;
};

// ---------------- static objects ----------------

// The boulder and the wrecked ship: their death leaves their picture.
class StaticObject : public StaticBehaviour {
public:
    const char* class_name() const override { return "StaticObject"; }
    void edit_clips(std::vector<UnitClipSpec>& clips) const override {
        // At the end of the death clip the unit is turned into its ground picture in place of
        // completing an ordinary death.
        redirect_clip_calls(clips, "Died", "role_died_anim_complated", ClipKeyTarget::Unit,
                            "handle_static_to_ground_prop");
    }
};

// The towers beside 8941: their fall stuns the boss.
class TowerObject : public StaticBehaviour {
public:
    TowerObject() {
        register_clip_op("_handle_died_to_8941_wait", [this] { _handle_died_to_8941_wait(); });
        register_clip_op("_handle_died_to_ground_prop", [this] { _handle_died_to_ground_prop(); });
    }
    const char* class_name() const override { return "TowerObject"; }
    // Early in the death clip.
    static constexpr double kWaitAt = 0.05;

    void edit_clips(std::vector<UnitClipSpec>& clips) const override {
        for (UnitClipSpec& clip : clips) {
            if (clip.name != "Died") continue;
            redirect_clip_calls(clips, "Died", "role_died_anim_complated", ClipKeyTarget::Behaviour,
                                "_handle_died_to_ground_prop");
            // The extra key comes 0.05 s into the clip, well before the key at its end, so the
            // boss is already waiting when the stun reaches it.
            clip.keys.push_back({kWaitAt, ClipKeyTarget::Behaviour, "_handle_died_to_8941_wait"});
            break;
        }
    }

private:
    void _handle_died_to_8941_wait() {
        if (UnitBattle* boss = living_boss(container())) boss->set_action_state(ActionState::Wait);
    }
    void _handle_died_to_ground_prop() {
        UnitBattle* self = unit();
        if (!self) return;
        // The picture must be named before the tower is turned into a ground prop below, since
        // that call is what leaves the picture behind.
        groundPropAsset = "icon-died.png";
        if (UnitBattle* boss = living_boss(container()))
            boss->behaviour()->call_op("handle_sleep_by_tower_died",
                                       Record::array({self->profession_id()}));
        self->handle_static_to_ground_prop();
    }
};

} // namespace

void register_boss_8941_and_static_objects() {
    register_unit_behaviour(kBoss, [] { return std::make_unique<Boss8941>(); });
    for (const char* id : {"9001", "9002"})
        register_unit_behaviour(id, [] { return std::make_unique<StaticObject>(); });
    for (const char* id : {kSunTower, kMoonTower})
        register_unit_behaviour(id, [] { return std::make_unique<TowerObject>(); });
}
