/*
 * Gives four enemy units attacks and skills built around delayed tentacle marks, which are weather
 * entries placed on role slots. process_decision hands a skill to the standard announce-and-use
 * steps. The handle_ methods start the moves, and effects follow either from handle_damage_spec or
 * from clip operations put in place of the clip's hurt_role call. Marks are added through one
 * shared helper under one kind, so a unit that triggers that kind also brings down marks placed by
 * others. Values needed between a strike and its hit are kept in privateData.
 */
#include "Scenes/Battle/Enemy/Shadow/ShadowBehaviours.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Components/Dialog/MessageBox.h"
#include "Scenes/Battle/BattleUnitTimeline.h"
#include "Scenes/Battle/Enemy/KindBehaviour.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scenes/Battle/UnitClips.h"
#include "Scenes/Battle/Weather/WeatherPanel.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"

using dl::Record;

namespace {

// The kind under which marks are added and later looked up by trigger_marks; the two must agree,
// or the marks would not be found.
constexpr const char* kMarkKind = "8204-01";
constexpr int64_t kMarkLevel = 2;
constexpr int64_t kMaxPos = 5;

class ShadowBehaviour : public KindBehaviour {
protected:
    // A tentacle mark on a role slot: the row's delay, the level's amount,
    // no sp for the enemy when it falls.
    void tentacle_mark(int64_t slot, bool withCaster = true) {
        // The caster is recorded by unit id, not by pointer. With withCaster false, or without a
        // unit, the entry is left out and the mark is still placed.
        UnitBattle* self = unit();
        Record extra = {{"isAttack", false}};
        if (withCaster && self) extra["currentRoleNode"] = self->unit_id();
        add_weather(kMarkKind, kMarkLevel, slot, false, kMarkKind, -1, extra);
    }
};

// ---------------- 8401: the shell ----------------

constexpr const char* kShellKey = "8401-11";
constexpr const char* kShellUsed = "hasUsed_8401_11";
constexpr const char* kShellPicture = "Assets/Images/Battle/Enemy/8401/main-shield";

class Enemy8401Behaviour : public ShadowBehaviour {
public:
    Enemy8401Behaviour() {
        privateDataTemplate = {{kShellUsed, false}};
        privateData = privateDataTemplate;
        // The operation names must match those edit_clips writes into the clip.
        register_clip_op("_handle_8401_11_switch_sprite", [this] { switch_sprite(); });
        register_clip_op("_handle_8401_11_add_thorns_effect", [this] { add_thorns(); });
    }
    const char* class_name() const override { return "Enemy8401Behaviour"; }

    void edit_clips(std::vector<UnitClipSpec>& clips) const override {
        UnitClipSpec* clip = find_clip(clips, kShellKey);
        if (!clip) return;
        // The key list is rebuilt because one hurt_role key becomes two at the same time, the
        // picture first and then the thorns. Other keys keep their order: start, hurt_role,
        // skill_end becomes start, switch, thorns, skill_end. If the clip is not found, nothing is
        // changed.
        std::vector<UnitClipKey> keys;
        for (const UnitClipKey& k : clip->keys) {
            if (k.op == "hurt_role") {
                keys.push_back({k.time, ClipKeyTarget::Behaviour, "_handle_8401_11_switch_sprite"});
                keys.push_back(
                    {k.time, ClipKeyTarget::Behaviour, "_handle_8401_11_add_thorns_effect"});
            } else {
                keys.push_back(k);
            }
        }
        clip->keys = std::move(keys);
    }

    void handle_attack(const std::string&, const std::string&) override {
        standard_attack(AttackForm::FrontOrNext, 14);
    }

    void handle_damage_spec(std::vector<HitRecord>& hurtList) override {
        // Lets only the normal attack through. The camera shakes even when nobody was hit, while
        // the mark needs a target and goes to the slot it stands on at the hit.
        if (attackId != "8401-01") return;
        if (!hurtList.empty())
            if (UnitBattle* target = hurtList.front().node.get()) tentacle_mark(target->posIdx);
        shake_camera();
    }

    void process_decision() override { _handle_use_8401_11(); }

    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t,
                           bool) override {
        in_place_skill(skId, skLevel);
    }

    bool shell_shown() const { return shellShown_; }

private:
    // Once a fight at half health or less; healed above half, withdrawn.
    void _handle_use_8401_11() {
        UnitBattle* self = unit();
        if (!self) return;
        // The comparison is made in doubles so that an odd maximum is not rounded: with 25 max hp
        // the half is 12.5, so 12 qualifies and 13 does not.
        if (dl::rec_bool(privateData, kShellUsed, false) ||
            static_cast<double>(self->hp()) > static_cast<double>(self->max_hp()) / 2.0) {
            // The message is stopped only if an announcement is pending. Resetting the time lets
            // the shell be announced afresh when hp falls to half again.
            if (skillWaitTime > 0) self->message_box()->stop_message();
            skillWaitTime = 0.0;
            return;
        }
        SkillDecision d = skill_decision(kShellKey, 0.5);
        // Marked as used only when the skill starts, so an announcement withdrawn through healing
        // does not spend the single use.
        d.beforeUse = [this] { privateData[kShellUsed] = true; };
        standard_skill_decision(d);
    }

    // The shell stays for the rest of the unit's life.
    void switch_sprite() {
        sprite()->set_texture_path(kShellPicture);
        // Nothing in this class sets it back to false, in line with the picture staying.
        shellShown_ = true;
    }
    void add_thorns() {
        if (UnitBattle* self = unit())
            self->role_buff_add(self, "reboundDamage", 999, 4, false, 100);
    }

    bool shellShown_ = false;
};

// ---------------- 8402: the double blow ----------------

constexpr const char* kDoubleKey = "8402-11";
constexpr const char* kDoubleCache = "skill_8402_11_position_cache";
constexpr double kDoubleOffset = 5;

class Enemy8402Behaviour : public ShadowBehaviour {
public:
    Enemy8402Behaviour() {
        // -1 means that no slot is waiting for marks.
        privateDataTemplate = {{kDoubleCache, -1}};
        privateData = privateDataTemplate;
    }
    const char* class_name() const override { return "Enemy8402Behaviour"; }

    void handle_attack(const std::string&, const std::string&) override {
        attackId = "8402-01";
        attackLevel = "1";
        // A missed strike returns null, and then no second hit is added. On a hit, the follow-up
        // entry carries the same attack id and level as the first blow.
        if (UnitBattle* target =
                strike_front_role("goAttack", kDoubleOffset, attackId, attackLevel))
            push_follow_up_entry(*target, attackId, attackLevel);
    }

    void process_decision() override { _handle_use_8402_11(); }

    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t,
                           bool) override {
        skillId = skId;
        skillLevel = skLevel;
        // The slot struck is kept for the marks of its hit (-1: a miss).
        UnitBattle* target = strike_front_role("goSkill", kDoubleOffset, kDoubleKey, "1");
        // The slot is taken at the strike, so the marks go there even if the role has moved by the
        // time the hit lands. A miss also overwrites any older slot.
        privateData[kDoubleCache] = target ? target->posIdx : -1;
        if (target) push_follow_up_entry(*target, kDoubleKey, "1");
    }

    void handle_damage_spec(std::vector<HitRecord>&) override {
        // Can run for both blows of the skill; the stored slot, not this test, keeps the marks to
        // one set.
        if (skillId == kDoubleKey) _handle_8402_11_add_tentacles();
    }

private:
    void _handle_use_8402_11() { standard_skill_decision(skill_decision(kDoubleKey, 0.5)); }

    // Marks on the stored slot and the one behind it, once per skill.
    void _handle_8402_11_add_tentacles() {
        // The first hit uses the slot and sets it to -1, so later hits find nothing to do. Slot 3
        // gives marks on 3 and 4; slot 5 gives one on 5 only.
        int64_t slot = dl::rec_int(privateData, kDoubleCache, -1);
        if (slot == -1) return;
        tentacle_mark(slot);
        if (slot + 1 <= kMaxPos) tentacle_mark(slot + 1);
        privateData[kDoubleCache] = -1;
    }
};

// ---------------- 8403: the marks and their fall ----------------

class Enemy8403Behaviour : public ShadowBehaviour {
public:
    Enemy8403Behaviour() {
        register_clip_op("_handle_8403_01_skill_add_weather", [this] { add_marks(); });
        register_clip_op("_handle_8403_11_skill_trigger_weather", [this] { trigger_marks(); });
    }
    const char* class_name() const override { return "Enemy8403Behaviour"; }

    // Both clips lose their hurt_role call: the attack's moment places marks, the skill's moment
    // brings them down.
    void edit_clips(std::vector<UnitClipSpec>& clips) const override {
        redirect_clip_calls(clips, "8403-01", "hurt_role", ClipKeyTarget::Behaviour,
                            "_handle_8403_01_skill_add_weather");
        redirect_clip_calls(clips, "8403-11", "hurt_role", ClipKeyTarget::Behaviour,
                            "_handle_8403_11_skill_trigger_weather");
    }

    // No blow: the attack never misses and pushes no hurt entry.
    void handle_attack(const std::string&, const std::string&) override {
        attackId = "8403-01";
        attackLevel = "1";
        // With no target sought, the attack works the same whether or not a role stands in front.
        in_place_move("goAttack");
    }

    void process_decision() override { _handle_use_8403_11(); }

    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t,
                           bool) override {
        in_place_skill(skId, skLevel);
    }

private:
    void _handle_use_8403_11() { standard_skill_decision(skill_decision("8403-11", 1.0)); }

    // 20 sp back, then marks on two random role slots (rising order).
    void add_marks() {
        UnitBattle* self = unit();
        if (!self) return;
        // The amount comes from the attack's row, and a row without addSp gives 0.
        self->role_recovery("sp", dl::rec_int(skill_row("8403-01", "1"), "addSp", 0));
        std::vector<int64_t> slots = {1, 2, 3, 4, 5};
        // Removing random entries until two remain gives two different slots without redrawing.
        // Removing index 0, then 2, then 1 from 1..5 leaves 2, 3, 4, 5, then 2, 3, 5, then 2, 5.
        // Whether a role stands on a slot is not considered.
        while (slots.size() > 2)
            slots.erase(slots.begin() + dl::rng().pick_index(slots.size()));
        for (int64_t slot : slots)
            tentacle_mark(slot, false);
    }

    // Every pending "8204-01" strike, on either side, falls at once.
    void trigger_marks() {
        WeatherPanel* weather = weather_panel();
        if (!weather) return;
        // The ids are copied out first, because triggering a mark may change the collection that
        // the returned pointers refer to.
        std::vector<int64_t> ids;
        for (Record* w : weather->get_weather_type_all_items(kMarkKind))
            ids.push_back(dl::rec_int(*w, "delayId", -1));
        for (int64_t id : ids)
            weather->trigger_one_weather_by_delayId(id);
    }
};

// ---------------- 8404: the knock-back and the shuffle ----------------

class Enemy8404Behaviour : public ShadowBehaviour {
public:
    Enemy8404Behaviour() {
        register_clip_op("_to_trigger_role_move_random", [this] { shuffle_roles(); });
    }
    const char* class_name() const override { return "Enemy8404Behaviour"; }

    void edit_clips(std::vector<UnitClipSpec>& clips) const override {
        // The skill's clip deals no blow of its own at this key; the shuffle takes its place.
        redirect_clip_calls(clips, "8404-11", "hurt_role", ClipKeyTarget::Behaviour,
                            "_to_trigger_role_move_random");
    }

    void handle_attack(const std::string&, const std::string&) override {
        standard_attack(AttackForm::FrontOrNext, -3);
    }

    void handle_damage_spec(std::vector<HitRecord>& hurtList) override {
        if (attackId != "8404-01" || hurtList.empty()) return;
        UnitBattle* target = hurtList.front().node.get();
        if (!target) return;
        // The mark is placed before the push is requested, so it lies on the slot where the role
        // was hit. A role hit on 2 leaves a mark on 2 and is sent to 3; on 5 the cap keeps the
        // destination at 5.
        tentacle_mark(target->posIdx);
        target->role_buff_add(unit(), "displacement", 0,
                              static_cast<double>(std::min<int64_t>(target->posIdx + 1, kMaxPos)),
                              true, 90);
    }

    void process_decision() override { _handle_use_8404_11(); }

    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t,
                           bool) override {
        in_place_skill(skId, skLevel);
    }

private:
    void _handle_use_8404_11() { standard_skill_decision(skill_decision("8404-11", 1.0)); }

    // Every living role moves to a random other slot when next idle (80 %).
    void shuffle_roles() {
        RoleContainer* c = container();
        BattleUnitTimeline* t = timeline();
        // Both the container, which lists the roles, and the timeline, which stores the moves, are
        // needed; without either nothing is shuffled.
        if (!c || !t) return;
        // A separate request is stored for each role, so the 80 % chance applies role by role.
        for (UnitBattle* role : BattleRoleMth().get_all_roles(*c, false))
            t->set_role_random_displacement_cache(role->unit_id(), false, Record::array(), 80);
    }
};

} // namespace

// A new object is built for each unit, so the shell's single use and the stored slot are not
// shared between units of the same kind.
void register_shadow_behaviours() {
    register_unit_behaviour("8401", [] { return std::make_unique<Enemy8401Behaviour>(); });
    register_unit_behaviour("8402", [] { return std::make_unique<Enemy8402Behaviour>(); });
    register_unit_behaviour("8403", [] { return std::make_unique<Enemy8403Behaviour>(); });
    register_unit_behaviour("8404", [] { return std::make_unique<Enemy8404Behaviour>(); });
}
