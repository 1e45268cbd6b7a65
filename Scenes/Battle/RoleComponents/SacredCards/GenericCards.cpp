// The cards any role may carry: "2201".."2224" and "2401".."2414". Each is
// one class registered under its id; it acts on the hooks of its table row
// and applies to its holder unless it names another unit. Everything they
// add lasts one fight (fight-long buffs go with the buff reset after the
// fight, the resistance cards undo themselves at "fightEndHook"); only the
// run-long counters killNum ("2220"), moveNum ("2221") and beHurtNum
// ("2222") carry over from fight to fight.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/RoleComponents/SacredCard.h"
#include "Scenes/Battle/RoleComponents/SacredCardPorts.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scripts/Global/GameIds.h"
#include "Scripts/Method/RoleSkillMth.h"

using dl::Record;
using H = CardHook;

namespace {

// ---------------- shared patterns ----------------

// Fight-long buffs at fight start, then a signal.
class FightLongCard : public SacredCard {
public:
    explicit FightLongCard(std::vector<std::pair<const char*, double>> buffs)
        : SacredCard({H::FightAttr}), buffs_(std::move(buffs)) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::FightAttr) return;
        for (const auto& [key, amount] : buffs_)
            c.fight_long(key, amount);
        c.signal();
    }

private:
    std::vector<std::pair<const char*, double>> buffs_;
};

// Resistances raised for the fight (with a signal) and lowered again at its
// end (without one).
class ResistanceCard : public SacredCard {
public:
    ResistanceCard(std::vector<const char*> keys, int64_t amount)
        : SacredCard({H::FightAttr, H::FightEnd}), keys_(std::move(keys)), amount_(amount) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::FightAttr) {
            for (const char* key : keys_)
                c.change_resistance(key, amount_);
            c.signal();
        } else if (hook == H::FightEnd) {
            for (const char* key : keys_)
                c.change_resistance(key, -amount_);
        }
    }

private:
    std::vector<const char*> keys_;
    int64_t amount_;
};

// A fight-long bonus held while the holder's hp is at most 40: given when hp
// falls to the threshold (with a signal), withdrawn when hp rises above it.
class ThresholdCard : public SacredCard {
public:
    static constexpr int64_t THRESHOLD_HP = 40;
    ThresholdCard(const char* key, double amount)
        : SacredCard({H::FightAttr, H::BeInjured, H::Recovery}, {{"isAdd", false}}), key_(key),
          amount_(amount) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        Record& isAdd = c.fight_value("isAdd");
        bool low = c.holder().hp() <= THRESHOLD_HP;
        if (hook == H::FightAttr) {
            isAdd = low;
            if (low) give(c);
        } else if (hook == H::BeInjured || hook == H::Recovery) {
            bool added = isAdd.is_boolean() && isAdd.get<bool>();
            if (low && !added) {
                give(c);
                c.fight_value("isAdd") = true;
            } else if (!low && added) {
                c.withdraw(key_, amount_);
                c.fight_value("isAdd") = false;
            }
        }
    }

private:
    void give(SacredCardCall& c) const {
        c.fight_long(key_, amount_);
        c.signal();
    }
    const char* key_;
    double amount_;
};

// Pays 3 hp (without a source) for 5 armour.
void self_injury(SacredCardCall& c) {
    c.injure(c.holder(), 3);
    c.armour(5);
    c.signal();
}

bool flag(const Record& value) {
    return value.is_boolean() && value.get<bool>();
}

// ---------------- the cards ----------------

class Card2201 : public FightLongCard {
public:
    Card2201() : FightLongCard({{"speedAddition", 5}}) {}
};

// Two signals at every sleep start with damage reduction for the sleep.
class Card2202 : public SacredCard {
public:
    Card2202() : SacredCard({H::SleepStart, H::SleepEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::SleepStart) {
            c.signal();
            c.fight_long("reduceDamageHp", 2);
            c.signal();
        } else if (hook == H::SleepEnd) {
            c.withdraw("reduceDamageHp", 2);
        }
    }
};

class Card2203 : public SacredCard {
public:
    Card2203() : SacredCard({H::DisplacementEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::DisplacementEnd || !c.is_own_move()) return;
        c.recover("sp", 4);
        c.signal();
    }
};

class Card2204 : public FightLongCard {
public:
    Card2204() : FightLongCard({{"skillDamage", 4}, {"reduceDamageHp", -4}}) {}
};

class Card2205 : public FightLongCard {
public:
    Card2205() : FightLongCard({{"speedAddition", 9}, {"reduceDamageHp", -2}}) {}
};

class Card2206 : public SacredCard {
public:
    Card2206() : SacredCard({H::FightAttr, H::SleepEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::FightAttr) {
            c.fight_long("speedAddition", -8);
            c.signal();
        } else if (hook == H::SleepEnd) {
            c.recover("sp", 8);
            c.signal();
        }
    }
};

// One skill's sp cost may be paid with hp.
class Card2207 : public SacredCard {
public:
    Card2207() : SacredCard({H::FightAttr}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::FightAttr) return;
        c.buff(c.holder(), "useHpSkill", 1, 0);
        c.signal();
    }
};

// Half of a normal attack's damage to the living targets, as armour.
class Card2208 : public SacredCard {
public:
    Card2208() : SacredCard({H::HurtStart}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::HurtStart || dl::rec_str(c.param(), "type", "") != "attack") return;
        std::vector<HitRecord>* hits = c.hurt_list();
        if (!hits) return;
        int64_t sum = 0;
        for (const HitRecord& hit : *hits)
            if (SacredCardCall::living_target(hit)) sum += std::max<int64_t>(0, hit.hpDamage) / 2;
        if (sum <= 0) return;
        c.armour(static_cast<double>(sum));
        c.signal();
    }
};

// Any move, own or pushed, hurts the opposing front unit.
class Card2209 : public SacredCard {
public:
    Card2209() : SacredCard({H::DisplacementEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::DisplacementEnd) return;
        if (UnitBattle* front = c.front_unit(CardSide::Opposing)) c.injure_as_holder(*front, 6);
    }
};

// A short sleep of its own at fight start; skill damage when it ends.
class Card2210 : public SacredCard {
public:
    Card2210() : SacredCard({H::FightAttr, H::SleepEnd}, dl::Record{{"isFristSleep", false}}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::FightAttr) {
            c.buff(c.holder(), "sleep", 1, 0);
            c.fight_value("isFristSleep") = true;
        } else if (hook == H::SleepEnd && flag(c.fight_value("isFristSleep"))) {
            c.fight_long("skillDamage", 2);
            c.fight_value("isFristSleep") = false;
            c.signal();
        }
    }
};

// The taken attack hits twice as hard and gives half the sp this fight.
class Card2211 : public SacredCard {
public:
    Card2211() : SacredCard({H::FightAttr}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::FightAttr) return;
        RoleBattle* role = c.holder_role();
        if (!role) return;
        std::optional<Record> attack = RoleSkillMth().get_role_take_attack(role->roleInfo.skill);
        if (!attack) return;
        Record* entry =
            c.skill_entry(dl::rec_str(*attack, "skillId", ""), dl::rec_str(*attack, "level", "1"));
        if (!entry) return;
        c.damage_range_times(*entry, 2);
        (*entry)["addSp"] = dl::rec_int(*entry, "addSp", 0) / 2;
        c.signal();
    }
};

// Three silent attacks, then attack damage from the third on.
class Card2212 : public SacredCard {
public:
    Card2212() : SacredCard({H::FightAttr, H::AttackEndMoveEnd}, dl::Record{{"attackNum", 0}}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::FightAttr) {
            c.buff(c.holder(), "silence", 3, 0);
        } else if (hook == H::AttackEndMoveEnd) {
            Record& n = c.fight_value("attackNum");
            n = dl::rec_int(n, 0) + 1;
            if (dl::rec_int(n, 0) == 3) {
                c.fight_long("attackDamage", 3);
                c.signal();
            }
        }
    }
};

class Card2213 : public SacredCard {
public:
    Card2213() : SacredCard({H::BeInjured}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::BeInjured) return;
        c.buff(c.holder(), "attackDamage", 3, 2);
        c.signal();
    }
};

class Card2214 : public ResistanceCard {
public:
    Card2214() : ResistanceCard({"displacement"}, 40) {}
};
class Card2215 : public ResistanceCard {
public:
    Card2215() : ResistanceCard({"slow"}, 40) {}
};
class Card2216 : public ResistanceCard {
public:
    Card2216() : ResistanceCard({"tired"}, 40) {}
};
class Card2217 : public ResistanceCard {
public:
    Card2217() : ResistanceCard({"bleed"}, 40) {}
};
class Card2218 : public ResistanceCard {
public:
    Card2218() : ResistanceCard({"displacement", "slow", "tired", "bleed"}, 25) {}
};

// Once a fight, a heal when an injury leaves the holder below 20 hp; it
// runs before the unit is tested for death, so a blow to 0 is survived.
class Card2219 : public SacredCard {
public:
    Card2219() : SacredCard({H::BeInjured}, dl::Record{{"isUsed", false}}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::BeInjured || flag(c.fight_value("isUsed"))) return;
        if (c.holder().hp() >= 20) return;
        c.fight_value("isUsed") = true;
        c.recover("hp", 20);
        c.signal();
    }
};

// From the run's eighth kill on, skill damage in every fight.
class Card2220 : public SacredCard {
public:
    Card2220()
        : SacredCard({H::FightAttr, H::Killed}, dl::Record{{"isUsed", false}},
                     dl::Record{{"killNum", 0}}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::Killed) {
            Record& kills = c.run_value("killNum");
            kills = dl::rec_int(kills, 0) + 1;
        } else if (hook != H::FightAttr) {
            return;
        }
        if (dl::rec_int(c.run_value("killNum"), 0) >= 8 && !flag(c.fight_value("isUsed"))) {
            c.fight_value("isUsed") = true;
            c.fight_long("skillDamage", 4);
            c.signal();
        }
    }
};

// Slower, until the run's twentieth own move: then much faster each fight.
// Pushes do not count but do run the test.
class Card2221 : public SacredCard {
public:
    Card2221()
        : SacredCard({H::FightAttr, H::DisplacementEnd}, dl::Record{{"isUsed", false}},
                     dl::Record{{"moveNum", 0}}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::FightAttr) {
            c.fight_long("speedAddition", -4);
        } else if (hook == H::DisplacementEnd) {
            if (c.is_own_move()) {
                Record& moves = c.run_value("moveNum");
                moves = dl::rec_int(moves, 0) + 1;
            }
        } else {
            return;
        }
        if (dl::rec_int(c.run_value("moveNum"), 0) >= 20 && !flag(c.fight_value("isUsed"))) {
            c.fight_value("isUsed") = true;
            c.fight_long("speedAddition", 14);
            c.signal();
        }
    }
};

// Armour on every injury from the run's 31st on.
class Card2222 : public SacredCard {
public:
    Card2222() : SacredCard({H::BeInjured}, dl::Record::object(), dl::Record{{"beHurtNum", 0}}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::BeInjured) return;
        Record& hurts = c.run_value("beHurtNum");
        hurts = dl::rec_int(hurts, 0) + 1;
        if (dl::rec_int(hurts, 0) > 30) {
            c.armour(2);
            c.signal();
        }
    }
};

// 4 dew for every unit the holder brings down, flying from that unit.
class Card2223 : public SacredCard {
public:
    Card2223() : SacredCard({H::Killed}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::Killed) return;
        UnitBattle* killed = c.killed_unit();
        dl::Vec2 from = killed ? SacredCardCall::screen_position(*killed) : dl::Vec2{};
        c.add_dew(4, from, {0, -12});
        c.signal();
    }
};

// A quarter of the run's dew (rounded down) at the end of a won fight.
class Card2224 : public SacredCard {
public:
    Card2224() : SacredCard({H::FightEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::FightEnd) return;
        int64_t dew = c.run_dew();
        if (dew < 4) return;
        dl::Vec2 screen = c.ports().screen_size();
        c.add_dew(dew / 4, {screen.x / 2 - 20, screen.y / 2 - 10}, {40, 20});
        c.signal();
    }
};

class Card2401 : public SacredCard {
public:
    Card2401() : SacredCard({H::DisplacementEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::DisplacementEnd || !c.is_own_move()) return;
        c.buff(c.holder(), "speedAddition", 2, 2);
        c.signal();
    }
};

class Card2402 : public SacredCard {
public:
    Card2402() : SacredCard({H::AttackEndMoveEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::AttackEndMoveEnd) self_injury(c);
    }
};

// After every skill, move skills included.
class Card2403 : public SacredCard {
public:
    Card2403() : SacredCard({H::SkillEndMoveEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::SkillEndMoveEnd) self_injury(c);
    }
};

class Card2404 : public SacredCard {
public:
    Card2404() : SacredCard({H::DisplacementEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::DisplacementEnd && c.is_own_move()) self_injury(c);
    }
};

// Every injury speeds up one unit of the own side, the holder included.
class Card2405 : public SacredCard {
public:
    Card2405() : SacredCard({H::BeInjured}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::BeInjured) return;
        if (UnitBattle* unit = c.random_unit(CardSide::Own)) c.buff(*unit, "speedAddition", 3, 3);
        c.signal();
    }
};

// Sp for the holder and its neighbours at fight start; each shows the
// signal in its own list (a unit without the card shows nothing for it).
class Card2406 : public SacredCard {
public:
    Card2406() : SacredCard({H::FightAttr}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::FightAttr) return;
        int64_t slot = c.holder().posIdx;
        for (int64_t k = slot - 1; k <= slot + 1; ++k) {
            UnitBattle* unit = c.unit_on_slot(CardSide::Own, k);
            if (!unit) continue;
            c.recover(*unit, "sp", 12);
            c.signal_on(*unit);
        }
    }
};

class Card2407 : public ThresholdCard {
public:
    Card2407() : ThresholdCard("attackDamage", 4) {}
};
class Card2408 : public ThresholdCard {
public:
    Card2408() : ThresholdCard("skillDamage", 4) {}
};
class Card2409 : public ThresholdCard {
public:
    Card2409() : ThresholdCard("speedAddition", 9) {}
};

// A sleep of its own at fight start (no resistance stops it); a reward when
// it ends.
class Card2410 : public SacredCard {
public:
    Card2410() : SacredCard({H::FightAttr, H::SleepEnd}, dl::Record{{"isFristSleep", false}}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook == H::FightAttr) {
            c.buff(c.holder(), "sleep", 2, 0);
            c.fight_value("isFristSleep") = true;
        } else if (hook == H::SleepEnd && flag(c.fight_value("isFristSleep"))) {
            c.recover("hp", 6);
            c.recover("sp", 12);
            c.armour(14);
            c.fight_value("isFristSleep") = false;
            c.signal();
        }
    }
};

// Every sleep of the holder is half a second shorter, never under 0.1 s.
class Card2411 : public SacredCard {
public:
    Card2411() : SacredCard({H::SleepStart}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::SleepStart) return;
        if (BuffRecord* sleep = c.holder().buff_manage()->buff("sleep"))
            sleep->time = std::max(sleep->time - 0.5, 0.1);
        c.signal();
    }
};

class Card2412 : public SacredCard {
public:
    Card2412() : SacredCard({H::SleepEnd}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::SleepEnd) return;
        c.recover("sp", 6);
        c.signal();
    }
};

class Card2413 : public FightLongCard {
public:
    Card2413() : FightLongCard({{"reduceDamageHp", 3}}) {}
};

class Card2414 : public FightLongCard {
public:
    Card2414() : FightLongCard({{"reboundDamage", 2}}) {}
};

} // namespace

void register_generic_sacred_cards() {
    register_sacred_card_class<Card2201>("2201");
    register_sacred_card_class<Card2202>("2202");
    register_sacred_card_class<Card2203>("2203");
    register_sacred_card_class<Card2204>("2204");
    register_sacred_card_class<Card2205>("2205");
    register_sacred_card_class<Card2206>("2206");
    register_sacred_card_class<Card2207>("2207");
    register_sacred_card_class<Card2208>("2208");
    register_sacred_card_class<Card2209>("2209");
    register_sacred_card_class<Card2210>("2210");
    register_sacred_card_class<Card2211>("2211");
    register_sacred_card_class<Card2212>("2212");
    register_sacred_card_class<Card2213>("2213");
    register_sacred_card_class<Card2214>("2214");
    register_sacred_card_class<Card2215>("2215");
    register_sacred_card_class<Card2216>("2216");
    register_sacred_card_class<Card2217>("2217");
    register_sacred_card_class<Card2218>("2218");
    register_sacred_card_class<Card2219>("2219");
    register_sacred_card_class<Card2220>("2220");
    register_sacred_card_class<Card2221>("2221");
    register_sacred_card_class<Card2222>("2222");
    register_sacred_card_class<Card2223>("2223");
    register_sacred_card_class<Card2224>("2224");
    register_sacred_card_class<Card2401>("2401");
    register_sacred_card_class<Card2402>("2402");
    register_sacred_card_class<Card2403>("2403");
    register_sacred_card_class<Card2404>("2404");
    register_sacred_card_class<Card2405>("2405");
    register_sacred_card_class<Card2406>("2406");
    register_sacred_card_class<Card2407>("2407");
    register_sacred_card_class<Card2408>("2408");
    register_sacred_card_class<Card2409>("2409");
    register_sacred_card_class<Card2410>("2410");
    register_sacred_card_class<Card2411>("2411");
    register_sacred_card_class<Card2412>("2412");
    register_sacred_card_class<Card2413>("2413");
    register_sacred_card_class<Card2414>("2414");
}
