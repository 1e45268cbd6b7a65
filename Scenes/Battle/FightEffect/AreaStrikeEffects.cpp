/*
 * Runs a boss's blow over neighbouring slots as one timed clip, with a shared base class and three
 * strikes that supply the differences. The start works out the struck slots, queues a hurt entry
 * for each on the boss and stands a generated column there. The clip then crosses the blow, where
 * the boss's queue is applied, and the end, where the skill passes to the boss's closing clip or
 * is ended directly. The slot list is chosen by effect name, so construction, lookup and
 * registration have to use the same names.
 */
#include "Scenes/Battle/FightEffect/AreaStrikeEffects.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Scenes/Battle/FightEffect/EffectTimings.h"
#include "Scenes/Battle/FightEffectContainer.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Utils.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace et = effect_timings;
using dl::Record;

namespace {

constexpr const char* kStrike8901 = "Enemy_8901_11";
constexpr const char* kBeam8941 = "Enemy_8941_12";
constexpr const char* kQuake8991 = "Enemy_8991_12";
// The beam's strength without the moon tower.
constexpr double kBeamWeakFactor = 0.6;

// A column of light (or of earth) over one slot, its foot on the ground.
dl::TextureRef column_picture(const std::string& name, uint32_t body, uint32_t core) {
    // Fourteen px wide, so an offset of -7 centres it on a slot; the core covers x 5 to 8.
    const int w = 14, h = et::AREA_STRIKE_H;
    dl::Image img(w, h, 0);
    img.fill_rect(1, 0, w - 2, h, body);
    img.fill_rect(w / 2 - 2, 0, 4, h, core);
    img.fill_rect(0, h - 3, w, 3, core);
    return dl::make_texture(std::move(img), name);
}

// Subclasses fill in hooks and leave the timeline alone: before_entries runs ahead of the slot
// loop, hp_range and picture run per struck slot, at_blow follows the hits. skillId_ and slotKey_
// are plain pointers that must outlive the effect; the subclasses pass string literals.
class AreaStrikeEffect : public FightEffect {
public:
    AreaStrikeEffect(const char* name, const char* skillId, const char* slotKey)
        : FightEffect(name), skillId_(skillId), slotKey_(slotKey) {}
    bool needs_actor() const override { return true; }
    Record default_param() const override { return {{slotKey_, 1}}; }

    // Where the clip stands (what a test reads).
    double clip_time() const { return clip_; }

protected:
    void start() override {
        UnitBattle* owner = selfNode.get();
        RoleContainer* l = lane();
        slot_ = dl::rec_int(effectParam, slotKey_, 1);
        // Set before the columns are made, since their offsets are worked out from position().
        set_position({slot_x(slot_) - et::AREA_STRIKE_LEFT, UnitBattle::GROUND_Y});
        // Has to come before the loop: the beam sets moon_ here, which decides the slot list, and
        // weak_, which hp_range returns.
        before_entries();
        const Record& row = UnitBehaviour::skill_row(skillId_, "1");
        BattleRoleMth mth;
        for (int64_t s : area_strike_slots(name().c_str(), slot_, moon_)) {
            HurtEntry e;
            if (l) e.node = mth.get_real_pos_idx_role(*l, false, s);
            e.hp = hp_range(row);
            e.sp = dl::rec_str(row, "sp", "0-0");
            e.addSp = dl::rec_int(row, "addSp", 0);
            e.addAv = dl::rec_int(row, "addAv", 0);
            // A row without num, or with 0 or less, still counts as 1.
            e.num = std::max<int64_t>(1, dl::rec_int(row, "num", 1));
            if (owner) owner->hurt_roles.push_back(std::move(e));
            auto* column = make_child<dl::Sprite>(dl::str("Column", s));
            column->set_texture(picture());
            column->set_centered(false);
            column->set_position(
                {slot_x(s) - position().x - 7, -static_cast<double>(et::AREA_STRIKE_H)});
        }
        clip_ = 0;
    }

    void advance(double delta) override {
        double before = clip_;
        clip_ += delta;
        // Fires on the step that crosses 0.4: from 0.38 a delta of 0.05 gives 0.43 and triggers,
        // and the next step starts past the mark. One long step can cross both marks, and the blow
        // then still comes before the end.
        if (before < et::AREA_STRIKE_BLOW && clip_ >= et::AREA_STRIKE_BLOW) _handle_hurt_role();
        if (clip_ >= et::AREA_STRIKE_TIME) _play_effect_end();
    }

    // What differs per member.
    virtual void before_entries() {}
    virtual std::string hp_range(const Record& row) const { return dl::rec_str(row, "hp", "0-0"); }
    virtual dl::TextureRef picture() const = 0;
    virtual void at_blow() {}
    // The boss's end clip, or none (the effect ends the skill).
    virtual const char* end_clip() const { return nullptr; }

    double slot_x(int64_t slot) const {
        RoleContainer* l = lane();
        return Utils().get_fight_idx_real_posi(false, slot, l ? l->view_offset() : 0.0);
    }
    FightEffectPorts* ports() const {
        FightEffectContainer* c = container();
        return c ? &c->ports() : nullptr;
    }

    int64_t slot_ = 1;
    bool moon_ = false;

private:
    void _handle_hurt_role() {
        if (FightEffectPorts* p = ports()) p->shake_camera(1.0);
        if (UnitBattle* owner = selfNode.get()) owner->hurt_role();
        at_blow();
    }
    void _play_effect_end() {
        // A further step after the end would pass the time test in advance again; this keeps the
        // skill from being handed back twice.
        if (ended_) return;
        ended_ = true;
        UnitBattle* owner = selfNode.get();
        const char* clip = end_clip();
        if (owner && clip && owner->behaviour() && owner->behaviour()->has_clip(clip)) {
            // The boss's own clip ends the skill when it finishes.
            give_up_action();
            owner->behaviour()->play_role_anim(clip);
        } else {
            // Taken when the boss is gone, when end_clip is null as for the beam, or when the
            // behaviour lacks the clip.
            end_actor_action();
        }
        finish();
    }

    const char* skillId_;
    const char* slotKey_;
    double clip_ = 0;
    bool ended_ = false;
};

// "Enemy_8901_11": the strike of boss 8901, laying water roads.
class Strike8901Effect : public AreaStrikeEffect {
public:
    Strike8901Effect() : AreaStrikeEffect(kStrike8901, "8901-11", "damgFrontPosIdx") {}
    const char* class_name() const override { return "Strike8901Effect"; }

protected:
    dl::TextureRef picture() const override {
        return column_picture(kStrike8901, 0xc04a8ad8, 0xffc8e6ff);
    }
    void at_blow() override {
        FightEffectPorts* p = ports();
        if (!p) return;
        for (int64_t s : {slot_, slot_ + 1})
            p->generate_new_road_buff("waterRoad", 1, et::STRIKE_ROAD_TIME, s, false);
    }
    const char* end_clip() const override { return "8901-11-end"; }
};

// "Enemy_8941_12": the beam of boss 8941.
class Beam8941Effect : public AreaStrikeEffect {
public:
    Beam8941Effect() : AreaStrikeEffect(kBeam8941, "8941-12", "damgFrontPosIdx") {}
    const char* class_name() const override { return "Beam8941Effect"; }
    Record default_param() const override {
        return {{"damgFrontPosIdx", 1}, {"hasMoonTower", false}};
    }

protected:
    void before_entries() override {
        moon_ = dl::rec_bool(effectParam, "hasMoonTower", false);
        // The blue variant stands over the whole beam while the moon tower does.
        auto* blue = make_child<dl::Sprite>("SpriteBlue");
        blue->set_texture(column_picture("Enemy_8941_12_blue", 0xa03c64e6, 0xffb4c8ff));
        blue->set_centered(false);
        blue->set_position({-7, -static_cast<double>(et::AREA_STRIKE_H)});
        blue->set_visible(moon_);
        weak_ = dl::str(0, "-", 0);
        if (!moon_) {
            // One draw serves both slots: 28 gives 28 x 0.6 = 16.8, floored to 16, and the range
            // "16-16" leaves no spread. With the moon tower nothing is drawn here and hp_range
            // reads the row.
            int64_t draw = UnitBehaviour::draw_skill_hp("8941-12", "1");
            auto e = static_cast<int64_t>(std::floor(static_cast<double>(draw) * kBeamWeakFactor));
            weak_ = dl::str(e, "-", e);
        }
    }
    std::string hp_range(const Record& row) const override {
        return moon_ ? dl::rec_str(row, "hp", "0-0") : weak_;
    }
    dl::TextureRef picture() const override {
        return column_picture(kBeam8941, 0xc0e6c83c, 0xfffff0b4);
    }

private:
    std::string weak_;
};

// "Enemy_8991_12": the quake of boss 8991.
class Quake8991Effect : public AreaStrikeEffect {
public:
    // The parameter names the middle slot here, not the first, and the effect's own position is
    // taken from it too.
    Quake8991Effect() : AreaStrikeEffect(kQuake8991, "8991-12", "damgPosIdx") {}
    const char* class_name() const override { return "Quake8991Effect"; }

protected:
    dl::TextureRef picture() const override {
        return column_picture(kQuake8991, 0xc06a4a8a, 0xffb48cdc);
    }
    const char* end_clip() const override { return "8991-12-end"; }
};

} // namespace

// Slot 2 with the beam gives 2 and 3, plus 4 with the tower; slot 1 with the quake drops 0 and
// gives 1 and 2. An unknown name yields an empty list, which means no entries and no columns.
std::vector<int64_t> area_strike_slots(const char* effectName, int64_t slot, bool hasMoonTower) {
    std::vector<int64_t> slots;
    if (std::strcmp(effectName, kStrike8901) == 0) {
        slots = {slot, slot + 1};
    } else if (std::strcmp(effectName, kBeam8941) == 0) {
        slots = {slot, slot + 1};
        if (hasMoonTower) slots.push_back(slot + 2);
    } else if (std::strcmp(effectName, kQuake8991) == 0) {
        for (int64_t s : {slot - 1, slot, slot + 1})
            if (s >= 1 && s <= DataManager::BATTLE_MAX_POSI) slots.push_back(s);
    }
    return slots;
}

void register_area_strike_effects(dl::SceneRegistry& registry) {
    register_fight_effect(registry, kStrike8901,
                          [] { return std::make_unique<Strike8901Effect>(); });
    register_fight_effect(registry, kBeam8941, [] { return std::make_unique<Beam8941Effect>(); });
    register_fight_effect(registry, kQuake8991, [] { return std::make_unique<Quake8991Effect>(); });
}
