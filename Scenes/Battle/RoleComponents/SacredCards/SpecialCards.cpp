// The special cards "2101".."2105" (type "spec"), which any role may carry.

#include <algorithm>
#include <vector>

#include "Scenes/Battle/RoleComponents/SacredCard.h"
#include "Scenes/Battle/RoleComponents/SacredCardPorts.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scripts/Global/GameIds.h"
#include "engine/core/random.h"

using dl::Record;
using H = CardHook;

namespace {

// Each normal attack hit heals 2 below 40 hp and costs 4 (without a
// source) otherwise; hp is tested at every hit.
class Card2101 : public SacredCard {
public:
    // The base class is told the one hook this card acts on, and on_hook tests it again before
    // doing anything.
    Card2101() : SacredCard({H::HurtStart}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        // A parameter record without a "type" reads as "" and is passed over just like a hit of
        // another type.
        if (hook != H::HurtStart || dl::rec_str(c.param(), "type", "") != "attack") return;
        // The limit is exclusive: 39 hp heals, 40 hp costs. With the card in two slots, a holder
        // at 39 can be healed to 41 by the first run and then lose 4 in the second.
        if (c.holder().hp() < 40)
            c.recover("hp", 2);
        else
            c.injure(c.holder(), 4);
        c.signal();
    }
};

class Card2102 : public SacredCard {
public:
    Card2102() : SacredCard({H::FightAttr}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::FightAttr) return;
        // The buff goes to the holder itself, once for each slot that carries the card.
        c.buff(c.holder(), "skillDamage", 10, 3);
        c.signal();
    }
};

class Card2103 : public SacredCard {
public:
    Card2103() : SacredCard({H::FightAttr}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::FightAttr) return;
        // A trade made in one firing: skill damage goes up by 5, attack damage down by 2.
        c.fight_long("skillDamage", 5);
        c.fight_long("attackDamage", -2);
        c.signal();
    }
};

class Card2104 : public SacredCard {
public:
    Card2104() : SacredCard({H::FightAttr}) {}
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::FightAttr) return;
        // front_unit may give null; the slow is then skipped, but the signal is still sent.
        if (UnitBattle* front = c.front_unit(CardSide::Opposing))
            c.buff_passive(*front, "slow", 4, 0, 200);
        c.signal();
    }
};

// Two delayed strikes of the weather kind "8204-01" on the opposing side:
// one on the slot of a random opposing unit, one on another random slot.
class Card2105 : public SacredCard {
public:
    Card2105() : SacredCard({H::FightAttr}) {}
    static constexpr const char* WEATHER_KIND = "8204-01";
    static constexpr int64_t WEATHER_LEVEL = 2;
    void on_hook(H hook, SacredCardCall& c) const override {
        if (hook != H::FightAttr) return;
        std::vector<int64_t> slots;
        std::vector<UnitBattle*> foes = c.units(CardSide::Opposing);
        // Without opposing units nothing is picked, since a random index needs a list that is not
        // empty.
        if (!foes.empty())
            slots.push_back(foes[static_cast<size_t>(dl::rng().pick_index(foes.size()))]->posIdx);
        // Slots 1 to 5 without the one already taken: a unit on slot 3 leaves 1, 2, 4 and 5. At
        // most one value drops out, so the pick below has at least four to choose from. With no
        // opposing unit all five stay and only one strike is made.
        std::vector<int64_t> others;
        for (int64_t k = 1; k <= 5; ++k)
            if (slots.empty() || k != slots[0]) others.push_back(k);
        slots.push_back(others[static_cast<size_t>(dl::rng().pick_index(others.size()))]);
        bool onEnemies = c.is_enemy_side(CardSide::Opposing);
        for (int64_t slot : slots)
            c.ports().delayed_weather_strike(WEATHER_KIND, WEATHER_LEVEL, slot, onEnemies,
                                             c.holder());
    }
};

} // namespace

// The classes are local to this file, so this call is what makes them reachable. Each id must
// equal the card table's id, because SacredManage looks a card up by that string and skips one
// without a class.
void register_special_sacred_cards() {
    register_sacred_card_class<Card2101>("2101");
    register_sacred_card_class<Card2102>("2102");
    register_sacred_card_class<Card2103>("2103");
    register_sacred_card_class<Card2104>("2104");
    register_sacred_card_class<Card2105>("2105");
}
