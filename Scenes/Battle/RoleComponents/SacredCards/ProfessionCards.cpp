// The cards bound to a profession ("role" cards of professions 101, 102 and
// 103) that act through hooks. Each is bound to one skill of its profession
// (or to none, "normal"); "the bound skill" below is that skill at the level
// the holder has it, and "its entry" the fight's skill table entry, which a
// card rewrites for the fight (every unit using that skill at that level
// sees the change). The cards of these professions without hooks act inside
// the profession's behaviour, which asks has_sacred_card_from_role.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/RoleComponents/SacredCard.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scripts/Global/GameIds.h"
#include "Scripts/Method/RoleSkillMth.h"

using dl::Record;
using H = CardHook;

namespace {

// A value that is missing, null or a number reads as false, so only a stored boolean true counts
// as set.
bool flag(const Record& value) {
    return value.is_boolean() && value.get<bool>();
}

// Builds a fresh array on each call, so each card that asks for it owns its own list of the five
// enemy slots.
Record front_enemy_slots() {
    return Record::array(
        {"front-enemy-1", "front-enemy-2", "front-enemy-3", "front-enemy-4", "front-enemy-5"});
}

// ---------------- shared patterns ----------------

// At fight start the bound skill's entry is rewritten, with or without a
// signal.
class EntryCard : public SacredCard {
public:
    // The entry is changed first, then fight_start runs, then the signal goes out. When there is
    // no entry to rewrite, the change is skipped but fight_start and the signal still happen, so a
    // card's extra effect must not rely on the entry having been changed.
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::FightAttr) return;
        Record* entry = c.bound_skill_entry();
        if (entry) change(*entry, c);
        fight_start(c);
        if (signals_) c.signal();
    }

protected:
    // A subclass that passes more hooks than FightAttr must also override on_hook, because the
    // version here returns at once for the others. Card2502 does so and hands FightAttr back to
    // this class.
    explicit EntryCard(bool signals = true, std::vector<CardHook> hooks = {H::FightAttr})
        : SacredCard(std::move(hooks)), signals_(signals) {}
    // Runs once per FightAttr and gets an entry that is known to exist. A relative change counts
    // from what the entry holds at that moment, so cards that rewrite the same entry build on one
    // another.
    virtual void change(Record& entry, const SacredCardCall& c) const = 0;
    // What the card adds at fight start besides the entry.
    virtual void fight_start(SacredCardCall&) const {}

private:
    bool signals_;
};

// The entry's damage range + n.
class RangeCard : public EntryCard {
public:
    explicit RangeCard(double n) : n_(n) {}
    // The range belongs to the entry, so the bonus is put in once at fight start and no hit hook
    // is needed. fight_start stays free for a subclass to add a price, as Card2602 and Card2724
    // do.
    void change(Record& entry, const SacredCardCall& c) const override {
        c.damage_range_add(entry, n_);
    }

private:
    double n_;
};

// The entry's sp cost down by 5, never below 1.
class CheaperCard : public EntryCard {
public:
    void change(Record& entry, const SacredCardCall&) const override {
        // A cost of 20 becomes 15, and a cost of 6 or less ends at 1. The explicit int64_t is
        // needed because the literal 1 is an int and std::max wants both arguments of one type.
        entry["cutSp"] = std::max<int64_t>(dl::rec_int(entry, "cutSp", 0) - 5, 1);
    }
};

// The entry becomes a skill whose target the player picks among `list`.
class SelectCard : public EntryCard {
public:
    explicit SelectCard(Record list) : list_(std::move(list)) {}
    // Both fields go together: the type makes the skill ask for a target, and the list says which
    // slots are offered. Whatever list the entry had before is replaced, not extended.
    void change(Record& entry, const SacredCardCall&) const override {
        entry["type"] = "select";
        entry["list"] = list_;
    }

private:
    Record list_;
};

// At each hit of the bound skill every living target gets a passive buff;
// one signal per hit, also when no target was living.
class OnHitDebuffCard : public SacredCard {
public:
    // Only the pointer to the key is kept, so the text must outlive the card. The subclasses pass
    // string literals, which do.
    OnHitDebuffCard(const char* key, double time, int64_t probability)
        : SacredCard({H::HurtStart}), key_(key), time_(time), probability_(probability) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::HurtStart && c.is_hit_of_bound_skill())
            c.on_hit_debuff(key_, time_, 0, probability_);
    }

private:
    const char* key_;
    double time_;
    int64_t probability_;
};

// After the bound skill the holder moves one slot (`step` -1 forward, +1
// back), as its own move.
class StepCard : public SacredCard {
public:
    StepCard(int step, bool signals)
        : SacredCard({H::SkillEndMoveEnd}), step_(step), signals_(signals) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::SkillEndMoveEnd || !c.is_end_of_bound_skill()) return;
        // The clamp keeps the goal within slots 1 to 5. From slot 1 a step of -1 gives 0 and is
        // raised back to 1, and from slot 5 a step of +1 gives 6 and is cut to 5. The move is
        // still requested and the signal still sent in those cases.
        c.move_to(std::clamp<int64_t>(c.holder().posIdx + step_, 1, 5));
        if (signals_) c.signal();
    }

private:
    int step_;
    bool signals_;
};

// Each kill of the run adds 1 to a fight-long bonus for the rest of the run.
class KillGrowthCard : public SacredCard {
public:
    // The counter is declared among the run values (third argument) and not the fight values
    // (second argument, left empty), which is what lets it carry over from one fight to the next.
    KillGrowthCard(const char* key, const char* counter)
        : SacredCard({H::FightAttr, H::Killed}, dl::Record::object(), {{counter, 0}}), key_(key),
          counter_(counter) {}
    // The bonus itself lasts one fight, so it is rebuilt from the counter at each start. With 3
    // kills stored, the fight opens with +3; a kill during it stores 4 and adds just 1 more,
    // giving +4 now and +4 at the next start. Adding the whole counter at a kill would count the
    // earlier kills twice.
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::FightAttr) {
            int64_t n = dl::rec_int(c.run_value(counter_), 0);
            // With no kills yet there is nothing to add, and no empty bonus is created.
            if (n > 0) c.fight_long(key_, static_cast<double>(n));
        } else if (hook == H::Killed) {
            Record& n = c.run_value(counter_);
            n = dl::rec_int(n, 0) + 1;
            c.fight_long(key_, 1);
            c.signal();
        }
    }

private:
    const char* key_;
    const char* counter_;
};

// The holder's av maximum up by n for the fight, with n av at once when
// `gives` (and a signal).
class AvMaxCard : public SacredCard {
public:
    AvMaxCard(int64_t n, bool gives)
        : SacredCard({H::FightAttr, H::FightEnd}), n_(n), gives_(gives) {}
    // What FightAttr adds, FightEnd must take off again by the same amount, or the maximum would
    // creep up with every fight. The maximum is raised before the av is given, so that the new
    // room is there when the av arrives.
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::FightAttr) {
            c.change_av_max(n_);
            if (gives_) {
                c.recover("av", n_);
                c.signal();
            }
        } else if (hook == H::FightEnd) {
            c.change_av_max(-n_);
        }
    }

private:
    int64_t n_;
    bool gives_;
};

// Once a fight, when the holder's hp is below 25 (at fight start or after
// an injury).
class OnceBelowCard : public SacredCard {
public:
    OnceBelowCard() : SacredCard({H::FightAttr, H::BeInjured}, {{"isAdd", false}}) {}
    // isAdd is cleared at fight start and set after the effect, which limits the card to one use
    // per fight. A holder who starts at 20 hp triggers at once; one who starts at 60 triggers at
    // the first injury that leaves less than 25. Exactly 25 is not low enough, and being healed
    // and falling below again does nothing more.
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::FightAttr && hook != H::BeInjured) return;
        bool low = c.holder().hp() < 25;
        if (hook == H::FightAttr) c.fight_value("isAdd") = false;
        if (!low || flag(c.fight_value("isAdd"))) return;
        act(c);
        c.fight_value("isAdd") = true;
        c.signal();
    }

protected:
    virtual void act(SacredCardCall& c) const = 0;
};

// Every third injury of the fight; the counter restarts each time.
class EveryThirdInjuryCard : public SacredCard {
public:
    // Only injuries are counted here. A subclass with work to do at another hook overrides this
    // and passes the injuries on, as Card2707 does.
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::BeInjured) count(c);
    }

protected:
    // `start`: the counter's starting value, a whole or a real number.
    EveryThirdInjuryCard(std::vector<CardHook> hooks, dl::Record start)
        : SacredCard(std::move(hooks), {{"hurtNum", std::move(start)}}) {}
    // The counter goes 1, 2, and at 3 it is set back to 0 before act runs, so the third injury is
    // spent even if act finds nothing to do. It is read as a real number because it may hold
    // either kind: the start value can be whole or real, each count stores a real, and the restart
    // stores a whole 0.
    void count(SacredCardCall& c) const {
        Record& n = c.fight_value("hurtNum");
        double now = dl::rec_real(n, 0.0) + 1;
        n = now;
        if (now < 3) return;
        c.fight_value("hurtNum") = 0;
        act(c);
    }
    virtual void act(SacredCardCall& c) const = 0;
};

// =================== profession 101 ===================

// Fast, but its attack deals 1 to each living target.
class Card2502 : public EntryCard {
public:
    // Asks for HurtStart besides FightAttr, because the rewritten range alone does not fix the
    // damage that reaches the hurt list.
    Card2502() : EntryCard(true, {H::FightAttr, H::HurtStart}) {}
    void change(Record& entry, const SacredCardCall&) const override { entry["hp"] = "1-1"; }
    void fight_start(SacredCardCall& c) const override { c.fight_long("speedAddition", 22); }
    // FightAttr goes to the base class, which rewrites the entry, adds the speed and signals. At a
    // hit the damage already worked out for each living target is overwritten with 1, whatever it
    // was, and no second signal is sent. The hurt list can be absent, so it is tested before the
    // loop.
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::FightAttr) EntryCard::on_hook(hook, c);
        if (hook != H::HurtStart || !c.is_hit_of_bound_skill() || !c.hurt_list()) return;
        for (HitRecord& hit : *c.hurt_list())
            if (SacredCardCall::living_target(hit)) hit.hpDamage = 1;
    }
};

// One av back after each attack. There is no test for the bound skill, and the gain is not
// signalled.
class Card2503 : public SacredCard {
public:
    Card2503() : SacredCard({H::AttackEndMoveEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::AttackEndMoveEnd) c.recover("av", 1);
    }
};

class Card2504 : public OnHitDebuffCard {
public:
    Card2504() : OnHitDebuffCard("tired", 1, 100) {}
};
class Card2506 : public CheaperCard {};
class Card2509 : public RangeCard {
public:
    Card2509() : RangeCard(10) {}
};
class Card2510 : public StepCard {
public:
    Card2510() : StepCard(-1, true) {}
};

// Its skill strikes the opposing last unit; the rest is the behaviour's.
class Card2514 : public EntryCard {
public:
    Card2514() : EntryCard(false) {}
    void change(Record& entry, const SacredCardCall&) const override {
        entry["list"] = Record::array({"back-enemy-1"});
    }
};

class Card2516 : public SelectCard {
public:
    Card2516() : SelectCard(front_enemy_slots()) {}
};
class Card2518 : public StepCard {
public:
    Card2518() : StepCard(1, true) {}
};
// Unlike the "tired" cards of this profession, which pass a probability of 100, this one passes
// 90, so the bleed is not meant to be certain.
class Card2522 : public OnHitDebuffCard {
public:
    Card2522() : OnHitDebuffCard("bleed", 3, 90) {}
};
class Card2523 : public OnHitDebuffCard {
public:
    Card2523() : OnHitDebuffCard("tired", 1, 100) {}
};
class Card2524 : public RangeCard {
public:
    Card2524() : RangeCard(4) {}
};
class Card2526 : public SelectCard {
public:
    Card2526() : SelectCard(Record::array({"self-road-front-1", "self-road-back-1"})) {}
};

// The move skill's own move sheds 4 bleed stacks.
class Card2528 : public SacredCard {
public:
    Card2528() : SacredCard({H::DisplacementEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        // Three things must hold: a move has ended, it was the holder's own, and it belongs to the
        // bound skill being cast. Moves that come from elsewhere leave the bleed as it is.
        if (hook != H::DisplacementEnd || !c.is_own_move() || !c.casting_bound_skill()) return;
        BuffManage* buffs = c.holder().buff_manage();
        if (!buffs->has_buff("bleed")) return;
        // The stacks of bleed are kept as the buff's time, so taking 4 off the time is what
        // removes 4 stacks. Without bleed the method has already returned and no signal is sent.
        buffs->reduce_buff_time_by_buff_key("bleed", 4);
        c.signal();
    }
};

class Card2531 : public SacredCard {
public:
    Card2531() : SacredCard({H::FightAttr}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::FightAttr) return;
        c.fight_long("speedAddition", 7);
        c.signal();
    }
};

// One more av (and room for it) after every skill that is not a move.
class Card2532 : public SacredCard {
public:
    Card2532() : SacredCard({H::FightAttr, H::FightEnd, H::SkillEndMoveEnd}) {}
    // The extra room of 1 is given at fight start and taken back at fight end, and the two must
    // stay equal. The gain after a skill is not tied to the bound skill: whichever skill ended
    // counts, unless its type is "move".
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::FightAttr) {
            c.change_av_max(1);
        } else if (hook == H::FightEnd) {
            c.change_av_max(-1);
        } else if (hook == H::SkillEndMoveEnd) {
            if (RoleSkillMth().get_skill_type(dl::rec_str(c.param(), "skillId", "")) == "move")
                return;
            UnitBattle& u = c.holder();
            // The cap is applied here because set_av is given the final value and not a gain. At 2
            // of 4 the holder goes to 3; at 4 of 4 it stays at 4, though the signal is still sent.
            u.set_av(std::min(u.av() + 1, u.max_av()));
            c.signal();
        }
    }
};

// Every move of the holder's own pays 6 sp, whichever skill it came from; the bound skill is not
// asked for, in contrast to Card2528.
class Card2533 : public SacredCard {
public:
    Card2533() : SacredCard({H::DisplacementEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::DisplacementEnd || !c.is_own_move()) return;
        c.recover("sp", 6);
        c.signal();
    }
};

class Card2534 : public KillGrowthCard {
public:
    Card2534() : KillGrowthCard("skillDamage", "skillDmg") {}
};

class Card2536 : public SacredCard {
public:
    Card2536() : SacredCard({H::Killed}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::Killed) return;
        c.recover("sp", 15);
        c.signal();
    }
};

// A kill by the holder with whatever skill strengthens each unit on its side, and the card signals
// once for the whole group, not once per unit.
class Card2538 : public SacredCard {
public:
    Card2538() : SacredCard({H::Killed}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::Killed) return;
        for (UnitBattle* u : c.units(CardSide::Own))
            c.buff(*u, "skillDamage", 8, 3);
        c.signal();
    }
};

// The two names differ on purpose in role: speedNum is where the run's kills are stored,
// speedAddition is the bonus the fight receives.
class Card2539 : public KillGrowthCard {
public:
    Card2539() : KillGrowthCard("speedAddition", "speedNum") {}
};

class Card2541 : public SacredCard {
public:
    Card2541() : SacredCard({H::FightAttr}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::FightAttr) return;
        c.buff(c.holder(), "speedAddition", 6, 10);
        c.signal();
    }
};

// =================== profession 102 ===================

// Sp after each attack made from slot 3; isAdd shows whether it stands there.
class Card2601 : public SacredCard {
public:
    Card2601()
        : SacredCard({H::FightAttr, H::DisplacementEnd, H::AttackEndMoveEnd},
                     dl::Record{{"isAdd", false}}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        // The slot is read anew on every call, so the sp depend on where the holder stands when
        // AttackEndMoveEnd arrives and not on isAdd. That flag is only kept up to date here at
        // fight start and after each move; nothing in this class reads it back.
        bool onThree = c.holder().posIdx == 3;
        if (hook == H::FightAttr || hook == H::DisplacementEnd) {
            c.fight_value("isAdd") = onThree;
        } else if (hook == H::AttackEndMoveEnd && onThree) {
            c.recover("sp", 12);
            c.signal();
        }
    }
};

class Card2602 : public RangeCard {
public:
    Card2602() : RangeCard(10) {}
    // The price of the wider damage range. It is paid at each fight start, by way of the base
    // class, before the signal.
    void fight_start(SacredCardCall& c) const override { c.fight_long("speedAddition", -8); }
};

class Card2604 : public SacredCard {
public:
    Card2604() : SacredCard({H::AttackEndMoveEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::AttackEndMoveEnd) return;
        // There may be nobody behind the holder. The card then does nothing and stays silent, so a
        // signal from it means that av was passed on.
        UnitBattle* behind = c.unit_behind();
        if (!behind) return;
        c.recover(*behind, "av", 1);
        c.signal();
    }
};

class Card2606 : public SelectCard {
public:
    Card2606() : SelectCard(Record::array({"front-enemy-1", "back-enemy-1"})) {}
};
class Card2608 : public StepCard {
public:
    Card2608() : StepCard(-1, false) {}
};
class Card2613 : public OnHitDebuffCard {
public:
    Card2613() : OnHitDebuffCard("tired", 1, 100) {}
};

// A kill made by the bound skill casts it once more for free; a recast that
// kills again queues the next.
class Card2615 : public SacredCard {
public:
    Card2615() : SacredCard({H::Killed, H::SkillEndMoveEnd}, dl::Record{{"isUsed", false}}) {}
    // isUsed allows one free cast per cast of the skill. If the skill kills two units, the first
    // kill queues the recast and sets the flag, and the second is ignored. When that cast ends the
    // flag is cleared, so a kill made by the recast can queue another. Without the clearing the
    // card would work once; without the flag, two kills would queue two casts.
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::Killed) {
            if (flag(c.fight_value("isUsed")) || !c.casting_bound_skill()) return;
            c.free_cast();
            c.signal();
            c.fight_value("isUsed") = true;
        } else if (hook == H::SkillEndMoveEnd && c.is_end_of_bound_skill()) {
            c.fight_value("isUsed") = false;
        }
    }
};

class Card2617 : public SelectCard {
public:
    Card2617() : SelectCard(front_enemy_slots()) {}
};
class Card2619 : public StepCard {
public:
    Card2619() : StepCard(1, false) {}
};
class Card2626 : public SelectCard {
public:
    Card2626() : SelectCard(Record::array({"self-road-front-1", "self-road-back-1"})) {}
};

// Tied to the end of the bound skill, and to someone standing behind the holder at that moment;
// otherwise there is neither buff nor signal.
class Card2629 : public SacredCard {
public:
    Card2629() : SacredCard({H::SkillEndMoveEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::SkillEndMoveEnd || !c.is_end_of_bound_skill()) return;
        UnitBattle* behind = c.unit_behind();
        if (!behind) return;
        c.buff(*behind, "speedAddition", 4, 5);
        c.signal();
    }
};

class Card2631 : public SacredCard {
public:
    Card2631() : SacredCard({H::FightAttr}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::FightAttr) return;
        c.armour(8);
        c.fight_long("speedAddition", 4);
        c.signal();
    }
};

class Card2632 : public SacredCard {
public:
    Card2632() : SacredCard({H::FightAttr, H::FightEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        // One sign serves both directions: +30 to each resistance at fight start and -30 at fight
        // end, so the holder leaves the fight with what it brought. Other hooks give 0 and are
        // dropped. Only the start is signalled.
        int64_t sign = hook == H::FightAttr ? 1 : hook == H::FightEnd ? -1 : 0;
        if (sign == 0) return;
        c.change_resistance("bleed", 30 * sign);
        c.change_resistance("tired", 30 * sign);
        if (sign > 0) c.signal();
    }
};

// Falling asleep hastens the neighbours, the one behind first.
class Card2634 : public SacredCard {
public:
    Card2634() : SacredCard({H::SleepStart}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::SleepStart) return;
        // Either neighbour can be null when the holder stands at an end or beside an empty slot,
        // so each is tested separately. The signal is sent even if neither exists.
        for (UnitBattle* u : {c.unit_behind(), c.unit_in_front()})
            if (u) c.buff(*u, "speedAddition", 5, 12);
        c.signal();
    }
};

// Every sleep of the run makes the later ones 0.1 s shorter.
class Card2636 : public SacredCard {
public:
    Card2636()
        : SacredCard({H::SleepStart, H::SleepEnd}, dl::Record::object(),
                     dl::Record{{"time", 0.0}}) {}
    // The sleep in progress is shortened at SleepStart, and the saving grows at SleepEnd, so the
    // first sleep of the run keeps its full length. After five sleeps the saving is 0.5, and a
    // sleep of 3 s lasts 2.5 s. The saving is a run value and therefore carries over between
    // fights.
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::SleepStart) {
            // The buff may be missing, so its record is tested before use. The floor of 0.1 keeps
            // the time above zero however many sleeps have been counted: 0.8 s less a saving of 1
            // s gives 0.1 and not -0.2.
            if (BuffRecord* sleep = c.holder().buff_manage()->buff("sleep"))
                sleep->time = std::max(sleep->time - dl::rec_real(c.run_value("time"), 0.0), 0.1);
        } else if (hook == H::SleepEnd) {
            Record& t = c.run_value("time");
            // Tenths added up as whole numbers, so ten sleeps make exactly 1 s.
            t = std::round((dl::rec_real(t, 0.0) + 0.1) * 10) / 10;
            c.signal();
        }
    }
};

class Card2637 : public SacredCard {
public:
    Card2637() : SacredCard({H::Killed}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::Killed) return;
        for (UnitBattle* u : c.units(CardSide::Own))
            c.recover(*u, "av", 1);
        c.signal();
    }
};

class Card2638 : public AvMaxCard {
public:
    Card2638() : AvMaxCard(1, true) {}
};

class Card2640 : public SacredCard {
public:
    Card2640() : SacredCard({H::SleepEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::SleepEnd) return;
        UnitBattle& u = c.holder();
        // Each buff is looked up first and removed only if present, so the two are independent.
        // Waking up is signalled even when there was nothing to remove.
        for (const char* key : {"bleed", "tired"})
            if (u.buff_manage()->has_buff(key)) u.role_buff_remove(key);
        c.signal();
    }
};

class Card2641 : public SacredCard {
public:
    Card2641() : SacredCard({H::FightAttr, H::SleepStart}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::FightAttr) {
            c.armour(16);
            c.signal();
        } else if (hook == H::SleepStart) {
            // Adds to the record of the sleep just begun, so the longer sleep is the cost of the
            // armour and falls due on every sleep. Nothing is stored between sleeps.
            if (BuffRecord* sleep = c.holder().buff_manage()->buff("sleep")) sleep->time += 0.5;
        }
    }
};

// =================== profession 103 ===================

// The attack's damage to each living target becomes the holder's armour.
class Card2701 : public SacredCard {
public:
    Card2701() : SacredCard({H::HurtStart}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::HurtStart || !c.is_hit_of_bound_skill() || !c.hurt_list()) return;
        // The armour must be given before the damage is set to 0, since it is read from the same
        // field. Hits of 5 and 7 give 5 and then 7 armour, with one signal each, and both targets
        // lose nothing. Entries without a living target are passed over unchanged.
        for (HitRecord& hit : *c.hurt_list()) {
            if (!SacredCardCall::living_target(hit)) continue;
            c.armour(static_cast<double>(hit.hpDamage));
            hit.hpDamage = 0;
            c.signal();
        }
    }
};

class Card2703 : public RangeCard {
public:
    Card2703() : RangeCard(8) {}
};

// Pays for its rebound with a reduceDamageHp of -1 for the whole fight, so the holder takes 1 more
// per injury. The rebound buff is renewed after each attack, whichever skill that was.
class Card2704 : public SacredCard {
public:
    Card2704() : SacredCard({H::FightAttr, H::AttackEndMoveEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::FightAttr) {
            c.fight_long("reduceDamageHp", -1);
        } else if (hook == H::AttackEndMoveEnd) {
            c.buff(c.holder(), "reboundDamage", 3, 2);
            c.signal();
        }
    }
};

class Card2706 : public SacredCard {
public:
    Card2706() : SacredCard({H::FightAttr}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::FightAttr) return;
        c.free_cast();
        c.signal();
    }
};

// The skill leaves the player's hand and casts itself every third injury.
class Card2707 : public EveryThirdInjuryCard {
public:
    Card2707() : EveryThirdInjuryCard({H::FightAttr, H::BeInjured}, 0.0) {}
    // At fight start the cost goes to 0 and the type to "passive", with no signal. FightAttr has
    // to be handled here because the base class ignores it; the injuries go on to the base class,
    // which counts them and calls act on every third.
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::FightAttr) {
            if (Record* entry = c.bound_skill_entry()) {
                (*entry)["cutSp"] = 0;
                (*entry)["type"] = "passive";
            }
        } else {
            EveryThirdInjuryCard::on_hook(hook, c);
        }
    }
    void act(SacredCardCall& c) const override {
        c.free_cast();
        c.signal();
    }
};

class Card2708 : public SacredCard {
public:
    Card2708() : SacredCard({H::SkillEndMoveEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::SkillEndMoveEnd || !c.is_end_of_bound_skill()) return;
        c.armour(6);
        c.signal();
    }
};

// The ally is drawn afresh each time the bound skill ends. The draw can come back empty, and then
// the signal is sent without a buff.
class Card2709 : public SacredCard {
public:
    Card2709() : SacredCard({H::SkillEndMoveEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::SkillEndMoveEnd || !c.is_end_of_bound_skill()) return;
        if (UnitBattle* u = c.random_unit(CardSide::Own)) c.buff(*u, "skillDamage", 2, 3);
        c.signal();
    }
};

class Card2711 : public SelectCard {
public:
    Card2711()
        : SelectCard(Record::array(
              {"front-role-1", "front-role-2", "front-role-3", "front-role-4", "front-role-5"})) {}
};

// The opposite of CheaperCard: the bound skill costs 10 more, so 15 becomes 25 and a missing cost
// becomes 10. No signal is sent at fight start.
class Card2713 : public EntryCard {
public:
    Card2713() : EntryCard(false) {}
    void change(Record& entry, const SacredCardCall&) const override {
        entry["cutSp"] = dl::rec_int(entry, "cutSp", 0) + 10;
    }
};

class Card2716 : public SacredCard {
public:
    Card2716() : SacredCard({H::HurtStart}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::HurtStart || !c.is_hit_of_bound_skill() || !c.hurt_list()) return;
        // The size counts every entry of the hurt list, living or not. Two or more entries give 10
        // armour once per hit, so five targets earn no more than two.
        if (c.hurt_list()->size() < 2) return;
        c.armour(10);
        c.signal();
    }
};

// Of the first two targets, the one further back takes double damage.
class Card2717 : public SacredCard {
public:
    Card2717() : SacredCard({H::HurtStart}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::HurtStart || !c.is_hit_of_bound_skill() || !c.hurt_list()) return;
        std::vector<HitRecord>& hits = *c.hurt_list();
        if (hits.size() < 2) return;
        // A higher slot is further back. An entry without a unit counts as -1, so it loses to any
        // entry that has one.
        auto slot = [](const HitRecord& h) { return h.node ? h.node->posIdx : -1; };
        // The reference matters, because the doubling below must change the record in the list
        // itself. With targets in slots 2 and 4 the one in slot 4 goes from 6 to 12 damage and the
        // other keeps its value; on a tie the second entry is taken. If the chosen one is not
        // living, nothing is doubled, and the other target is not used instead.
        HitRecord& back = slot(hits[0]) > slot(hits[1]) ? hits[0] : hits[1];
        if (!SacredCardCall::living_target(back)) return;
        back.hpDamage *= 2;
        c.signal();
    }
};

class Card2718 : public CheaperCard {};
class Card2719 : public OnHitDebuffCard {
public:
    Card2719() : OnHitDebuffCard("tired", 3, 100) {}
};

// A blow on a single living unit pushes it one slot back.
class Card2721 : public SacredCard {
public:
    Card2721() : SacredCard({H::HurtStart}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::HurtStart || !c.is_hit_of_bound_skill() || !c.hurt_list()) return;
        UnitBattle* target = nullptr;
        int living = 0;
        for (const HitRecord& hit : *c.hurt_list())
            if (SacredCardCall::living_target(hit)) {
                ++living;
                target = hit.node.get();
            }
        // Exactly one living target is needed, which also guarantees that target is not null
        // below. Entries that are not living do not count, so a hit on one living and one dead
        // unit still pushes.
        if (living != 1) return;
        // The number handed to the displacement buff is the slot to go to, not a distance: from
        // slot 3 it is 4, and from slot 5 it is held at 5. The 8 sp and the signal follow in
        // either case.
        c.buff_passive(*target, "displacement", 0,
                       static_cast<double>(std::min<int64_t>(target->posIdx + 1, 5)), 100);
        c.recover("sp", 8);
        c.signal();
    }
};

// Only kills made while the bound skill is being cast count. Each one pays, so a cast that kills
// two units gives 18 armour.
class Card2722 : public SacredCard {
public:
    Card2722() : SacredCard({H::Killed}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::Killed || !c.casting_bound_skill()) return;
        c.armour(9);
        c.signal();
    }
};

// Double damage on the front foe, plus 1 for every 3 armour gained.
class Card2723 : public SacredCard {
public:
    Card2723()
        : SacredCard({H::FightAttr, H::GetBuff, H::HurtStart},
                     dl::Record{{"armorNum", 0}, {"damage", 0}}) {}
    // The two parts of the bonus act at different places: the doubling is written into the entry,
    // while the armour bonus is added to the finished hit and so is not doubled itself. The target
    // list is cut down to the front enemy at the same time as the range is doubled.
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::FightAttr) {
            if (Record* entry = c.bound_skill_entry()) {
                c.damage_range_times(*entry, 2);
                (*entry)["list"] = Record::array({"front-enemy-1"});
            }
            c.signal();
        } else if (hook == H::GetBuff) {
            if (dl::rec_str(c.param(), "buffType", "") != "armor") return;
            Record& armour = c.fight_value("armorNum");
            // The running total is kept, not just the bonus, so that remainders are not lost:
            // gains of 6 and 8 make 14, and 14 / 3 gives 4, where dividing each gain alone would
            // also drop the odd points of three gains of 2. Each gain is cut to a whole number
            // before it is added.
            int64_t total = dl::rec_int(armour, 0) +
                            static_cast<int64_t>(dl::rec_real(c.param(), "buffNum", 0.0));
            armour = total;
            c.fight_value("damage") = total / 3;
            c.signal();
        } else if (hook == H::HurtStart && c.is_hit_of_bound_skill() && c.hurt_list()) {
            int64_t extra = dl::rec_int(c.fight_value("damage"), 0);
            for (HitRecord& hit : *c.hurt_list())
                hit.hpDamage += extra;
            c.signal();
        }
    }
};

// The wider range is paid for with a reduceDamageHp of -2, so the holder takes 2 more per injury
// for the whole fight.
class Card2724 : public RangeCard {
public:
    Card2724() : RangeCard(8) {}
    void fight_start(SacredCardCall& c) const override { c.fight_long("reduceDamageHp", -2); }
};

class Card2726 : public SacredCard {
public:
    Card2726() : SacredCard({H::SkillEndMoveEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::SkillEndMoveEnd || !c.is_end_of_bound_skill()) return;
        UnitBattle* behind = c.unit_behind();
        if (!behind) return;
        c.armour(*behind, 6);
        c.signal();
    }
};

class Card2728 : public SacredCard {
public:
    Card2728() : SacredCard({H::SkillEndMoveEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::SkillEndMoveEnd || !c.is_end_of_bound_skill()) return;
        UnitBattle& u = c.holder();
        // With no av left there is nothing to turn into armour, and the card stays silent.
        if (u.av() <= 0) return;
        // The armour is worked out before the av is emptied: 3 av give 18 armour, and then the
        // holder stands at 0.
        c.armour(static_cast<double>(6 * u.av()));
        u.set_av(0);
        c.signal();
    }
};

class Card2729 : public SacredCard {
public:
    Card2729() : SacredCard({H::SkillEndMoveEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::SkillEndMoveEnd || !c.is_end_of_bound_skill()) return;
        // The opposing side may have no front unit left, for instance after the skill has killed
        // the last one, so the pointer is tested. The signal does not depend on it.
        if (UnitBattle* front = c.front_unit(CardSide::Opposing))
            c.buff_passive(*front, "slow", 1, 0, 200);
        c.signal();
    }
};

class Card2731 : public SacredCard {
public:
    Card2731() : SacredCard({H::FightAttr}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::FightAttr) return;
        c.holder().buff_manage()->set_buff_set_addition("tired", "time", 2);
        c.signal();
    }
};

class Card2733 : public SacredCard {
public:
    Card2733() : SacredCard({H::FightAttr}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::FightAttr) return;
        c.fight_long("reduceDamageHp", 1);
        c.signal();
    }
};

// Damage taken -4 while hp is below 40; cancelled by a -4 entry above it.
class Card2736 : public SacredCard {
public:
    Card2736() : SacredCard({H::FightAttr, H::BeInjured}, dl::Record{{"isAdd", false}}) {}
    // hp is judged only at fight start and at an injury. Falling from 45 to 38 adds the 4; being
    // healed to 50 changes nothing yet, and the next injury, to 47 say, takes the 4 away again.
    // isAdd makes sure that each +4 is matched by at most one -4 and is never given twice in a
    // row. It must start each fight as false, because the bonus lasts only one fight. Only the
    // gain is signalled.
    void on_hook(H hook, SacredCardCall& c) const override {
        bool low = c.holder().hp() < 40;
        if (hook == H::FightAttr) {
            c.fight_value("isAdd") = false;
        } else if (hook != H::BeInjured) {
            return;
        }
        bool added = flag(c.fight_value("isAdd"));
        if (low && !added) {
            c.fight_long("reduceDamageHp", 4);
            c.fight_value("isAdd") = true;
            c.signal();
        } else if (!low && added) {
            c.fight_long("reduceDamageHp", -4);
            c.fight_value("isAdd") = false;
        }
    }
};

// The base class has already restarted its count when act is called, so a third injury with nobody
// behind the holder is used up without effect, and three more are needed for the next try.
class Card2737 : public EveryThirdInjuryCard {
public:
    Card2737() : EveryThirdInjuryCard({H::BeInjured}, 0) {}
    void act(SacredCardCall& c) const override {
        UnitBattle* behind = c.unit_behind();
        if (!behind) return;
        c.buff(*behind, "skillDamage", 2, 4);
        c.signal();
    }
};

class Card2739 : public OnceBelowCard {
public:
    void act(SacredCardCall& c) const override { c.armour(24); }
};

class Card2740 : public AvMaxCard {
public:
    Card2740() : AvMaxCard(2, true) {}
};

// Helps the whole side and not just the holder, but the threshold is judged by the holder's hp
// alone, and the once-a-fight limit comes from the base class.
class Card2741 : public OnceBelowCard {
public:
    void act(SacredCardCall& c) const override {
        for (UnitBattle* u : c.units(CardSide::Own))
            c.buff(*u, "skillDamage", 5, 5);
    }
};

class Card2742 : public SacredCard {
public:
    Card2742() : SacredCard({H::FightAttr}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        // The slot counts at fight start only: in slot 1 or 2 the whole side gets 8 armour each,
        // from slot 3 on nobody does. Moving forward later brings nothing.
        if (hook != H::FightAttr || c.holder().posIdx > 2) return;
        for (UnitBattle* u : c.units(CardSide::Own))
            c.armour(*u, 8);
        c.signal();
    }
};

} // namespace

// The classes above sit in an unnamed namespace, so this function is their only way out: a new
// card needs its line here to be reachable. The shared pattern classes are not registered, since
// they exist just to be derived from. The string is the id the card is registered under and must
// match the class it stands beside.
void register_profession_sacred_cards() {
    register_sacred_card_class<Card2502>("2502");
    register_sacred_card_class<Card2503>("2503");
    register_sacred_card_class<Card2504>("2504");
    register_sacred_card_class<Card2506>("2506");
    register_sacred_card_class<Card2509>("2509");
    register_sacred_card_class<Card2510>("2510");
    register_sacred_card_class<Card2514>("2514");
    register_sacred_card_class<Card2516>("2516");
    register_sacred_card_class<Card2518>("2518");
    register_sacred_card_class<Card2522>("2522");
    register_sacred_card_class<Card2523>("2523");
    register_sacred_card_class<Card2524>("2524");
    register_sacred_card_class<Card2526>("2526");
    register_sacred_card_class<Card2528>("2528");
    register_sacred_card_class<Card2531>("2531");
    register_sacred_card_class<Card2532>("2532");
    register_sacred_card_class<Card2533>("2533");
    register_sacred_card_class<Card2534>("2534");
    register_sacred_card_class<Card2536>("2536");
    register_sacred_card_class<Card2538>("2538");
    register_sacred_card_class<Card2539>("2539");
    register_sacred_card_class<Card2541>("2541");

    register_sacred_card_class<Card2601>("2601");
    register_sacred_card_class<Card2602>("2602");
    register_sacred_card_class<Card2604>("2604");
    register_sacred_card_class<Card2606>("2606");
    register_sacred_card_class<Card2608>("2608");
    register_sacred_card_class<Card2613>("2613");
    register_sacred_card_class<Card2615>("2615");
    register_sacred_card_class<Card2617>("2617");
    register_sacred_card_class<Card2619>("2619");
    register_sacred_card_class<Card2626>("2626");
    register_sacred_card_class<Card2629>("2629");
    register_sacred_card_class<Card2631>("2631");
    register_sacred_card_class<Card2632>("2632");
    register_sacred_card_class<Card2634>("2634");
    register_sacred_card_class<Card2636>("2636");
    register_sacred_card_class<Card2637>("2637");
    register_sacred_card_class<Card2638>("2638");
    register_sacred_card_class<Card2640>("2640");
    register_sacred_card_class<Card2641>("2641");

    register_sacred_card_class<Card2701>("2701");
    register_sacred_card_class<Card2703>("2703");
    register_sacred_card_class<Card2704>("2704");
    register_sacred_card_class<Card2706>("2706");
    register_sacred_card_class<Card2707>("2707");
    register_sacred_card_class<Card2708>("2708");
    register_sacred_card_class<Card2709>("2709");
    register_sacred_card_class<Card2711>("2711");
    register_sacred_card_class<Card2713>("2713");
    register_sacred_card_class<Card2716>("2716");
    register_sacred_card_class<Card2717>("2717");
    register_sacred_card_class<Card2718>("2718");
    register_sacred_card_class<Card2719>("2719");
    register_sacred_card_class<Card2721>("2721");
    register_sacred_card_class<Card2722>("2722");
    register_sacred_card_class<Card2723>("2723");
    register_sacred_card_class<Card2724>("2724");
    register_sacred_card_class<Card2726>("2726");
    register_sacred_card_class<Card2728>("2728");
    register_sacred_card_class<Card2729>("2729");
    register_sacred_card_class<Card2731>("2731");
    register_sacred_card_class<Card2733>("2733");
    register_sacred_card_class<Card2736>("2736");
    register_sacred_card_class<Card2737>("2737");
    register_sacred_card_class<Card2739>("2739");
    register_sacred_card_class<Card2740>("2740");
    register_sacred_card_class<Card2741>("2741");
    register_sacred_card_class<Card2742>("2742");
}
