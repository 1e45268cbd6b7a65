#pragma once
// The effect of one sacred card: one class per card id, registered by id
// (`register_sacred_card`), like the unit behaviours. A card object keeps no
// state of its own: what a card counts or remembers lives in its holder's
// engine (SacredManage's state records), so one object serves every holder.
//
// A card class carries what is known of the card beside its effect: the
// hooks it acts on and the values it keeps for a fight and for the run, with
// their starting values. The engine's state templates are gathered from the
// classes (`sacred_card_state_templates`), and the start-up check of the
// tables (`sacred_card_class_check`) compares each class's hooks with the
// `hook` list of its row: a card whose two lists differ stops start-up with
// its id, as does a row that lists hooks with no class to act on them.
//
// A card's `on_hook` runs once for each hook of its table row when that hook
// fires on its holder, with a `SacredCardCall`: the vocabulary the cards are
// written in. The words:
//   holder            the unit whose engine runs the card (a role);
//   own / opposing    the holder's side and the other side;
//   units of a side   its living units but extra slot bodies, in container
//                     order (the holder is among its own side's);
//   front unit        the living unit of a side on the lowest slot;
//   unit on slot k    the living unit standing on slot k (1..5) of a side;
//   buff K t/n        the unit's role_buff_add with the holder as source,
//                     key K, time t, amount n, not passive, probability 100;
//   fight-long        time 999; armour +n: "armor" 0/n; move to slot k:
//                     "displacement" 0/k;
//   withdraw K n      BuffManage's remove_arr_buff_item(K, n): one
//                     fight-long entry of that amount goes;
//   injure n          role_injured(n, 0, -1, false): no source, so no damage
//                     reduction and no "killedHook"; "as the holder" passes
//                     the holder's id and side;
//   recover X n       role_recovery(X, n);
//   signal            the card id appended to the holder's sacredTipList;
//   bound skill       a "role" card's scParam.skillId, at the level the
//                     holder has it; its entry in the fight's skill table;
//   free cast         the bound skill queued on the timeline like a chosen
//                     skill, without cost.
// An effect that needs a unit that is not there (no front unit, an empty
// slot) does nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/record.h"

struct TableSpec;
class SacredManage;
class SacredCardPorts;
class UnitBattle;
class RoleBattle;
class RoleContainer;
struct HitRecord;
struct SacredHookArgs;
// The hooks (Scripts/Global/GameIds.h).
enum class CardHook;

// The holder's side or the other one.
enum class CardSide { Own, Opposing };

class SacredCardCall {
public:
    SacredCardCall(SacredManage& engine, UnitBattle& holder, std::string cardId, CardHook hook,
                   SacredHookArgs& args);

    const std::string& card_id() const { return cardId_; }
    CardHook hook() const { return hook_; }
    // The hook's parameter record (Record::object() for hooks without one).
    const dl::Record& param() const;
    // "hurtStartHook": the hits of this blow (null for other hooks).
    std::vector<HitRecord>* hurt_list() const;
    // "killedHook": the unit brought down (null for other hooks).
    UnitBattle* killed_unit() const;
    // "displacementEnd" of an own move (type "PosIdxMoveActive").
    bool is_own_move() const;

    UnitBattle& holder() const { return holder_; }
    // The holder as a role; null for an enemy.
    RoleBattle* holder_role() const;
    SacredManage& engine() const { return engine_; }
    SacredCardPorts& ports() const;
    // The holder's container; null outside one.
    RoleContainer* lane() const;

    // ---- units ----
    bool is_enemy_side(CardSide side) const;
    UnitBattle* front_unit(CardSide side) const;
    std::vector<UnitBattle*> units(CardSide side) const;
    // Null for an empty slot or one outside 1..5.
    UnitBattle* unit_on_slot(CardSide side, int64_t slot) const;
    // One of the units of a side picked by a random integer 0..n-1; null
    // when the side has none.
    UnitBattle* random_unit(CardSide side) const;
    // A hit record whose unit is there and not dead.
    static bool living_target(const HitRecord& hit);

    // ---- buffs ----
    void buff(UnitBattle& unit, const std::string& key, double time, double amount) const;
    void buff_passive(UnitBattle& unit, const std::string& key, double time, double amount,
                      int64_t probability) const;
    // Buff K 999/n on the holder.
    void fight_long(const std::string& key, double amount) const;
    void armour(double amount) const;
    void armour(UnitBattle& unit, double amount) const;
    void withdraw(const std::string& key, double amount) const;
    // Raises (or, negative, lowers) the holder's resistance to a debuff.
    void change_resistance(std::string_view key, int64_t delta) const;

    // ---- hp, sp, av ----
    void injure(UnitBattle& unit, int64_t amount) const;
    void injure_as_holder(UnitBattle& unit, int64_t amount) const;
    void recover(UnitBattle& unit, std::string_view kind, int64_t amount) const;
    void recover(std::string_view kind, int64_t amount) const;

    // ---- signals ----
    void signal() const;
    // The card id appended to another unit's own signal list.
    void signal_on(UnitBattle& unit) const;

    // ---- the card's state ----
    // This card's value `key` of this fight / of this run (created as null
    // when the template has none).
    dl::Record& fight_value(const std::string& key) const;
    dl::Record& run_value(const std::string& key) const;

    // ---- the bound skill ----
    const std::string& bound_skill() const;
    // The holder's level of the bound skill ("" when it has none).
    std::string bound_skill_level() const;
    // The fight skill table's entry of a skill at a level; null when there
    // is none (or no fight table).
    dl::Record* skill_entry(const std::string& skillId, const std::string& level) const;
    dl::Record* bound_skill_entry() const;
    // Both ends of an entry's damage range: +n, or x n rounded down.
    void damage_range_add(dl::Record& entry, double n) const;
    void damage_range_times(dl::Record& entry, double n) const;
    // Queues the bound skill on the timeline, without cost; nothing when the
    // holder does not have the skill.
    void free_cast() const;
    // A "hurtStartHook" of the bound skill (attack ids count as skills).
    bool is_hit_of_bound_skill() const;
    // The skill the holder is carrying out ("" when none).
    const std::string& current_skill() const;

    // ---- more words of the profession and special cards ----
    // The unit on the holder's slot + 1 / - 1 of its own side.
    UnitBattle* unit_behind() const;
    UnitBattle* unit_in_front() const;
    // Move to slot k: "displacement" 0/k on the holder (an own move).
    void move_to(int64_t slot) const;
    // The passive buff on every living target of this hit, then one signal.
    void on_hit_debuff(const std::string& key, double time, double amount,
                       int64_t probability) const;
    // A role holder's av maximum raised (or lowered) by `delta`.
    void change_av_max(int64_t delta) const;
    // "skillEndMoveEnd" of the bound skill.
    bool is_end_of_bound_skill() const;
    // The holder is carrying out the bound skill.
    bool casting_bound_skill() const;

    // ---- the run ----
    // The run's dew as the top bar's counter holds it (0 without it).
    int64_t run_dew() const;
    // Dew for the run through the top bar's add_rewards, flying in from
    // `from` within `spread`.
    void add_dew(int64_t amount, dl::Vec2 from, dl::Vec2 spread) const;
    // Where a unit stands on the screen.
    static dl::Vec2 screen_position(const UnitBattle& unit);

private:
    SacredManage& engine_;
    UnitBattle& holder_;
    std::string cardId_;
    CardHook hook_;
    SacredHookArgs& args_;
};

class SacredCard {
public:
    // `hooks`: the hooks the card acts on, in the order of its table row.
    // `fightState`, `runState`: {key: starting value} of what the card keeps
    // in its holder's engine for one fight and for the whole run (empty for
    // a card that keeps nothing).
    explicit SacredCard(std::vector<CardHook> hooks, dl::Record fightState = dl::Record::object(),
                        dl::Record runState = dl::Record::object());
    virtual ~SacredCard() = default;

    const std::vector<CardHook>& hooks() const { return hooks_; }
    const dl::Record& fight_state() const { return fightState_; }
    const dl::Record& run_state() const { return runState_; }

    // The card's effect for one of its hooks.
    virtual void on_hook(CardHook hook, SacredCardCall& call) const = 0;

private:
    std::vector<CardHook> hooks_;
    dl::Record fightState_;
    dl::Record runState_;
};

// Makes `card` the effect of `cardId` (null removes it) and gives back the
// card registered before, so a test can put it back.
std::shared_ptr<const SacredCard> register_sacred_card(const std::string& cardId,
                                                       std::shared_ptr<const SacredCard> card);
// The effect of a card id; null when the id has none.
const SacredCard* find_sacred_card(std::string_view cardId);

// Registers a card class under its id.
template <class Card> void register_sacred_card_class(const std::string& cardId) {
    register_sacred_card(cardId, std::make_shared<const Card>());
}

// The starting values of every registered card that keeps some, card id ->
// {key: value}, in the order of the ids: for one fight and for the run.
struct SacredCardStates {
    dl::Record fight = dl::Record::object();
    dl::Record run = dl::Record::object();
};
const SacredCardStates& sacred_card_state_templates();

// A further check of the card table ("SACRED_CARD"), run with the table's
// own at start-up: every row that lists hooks has a class, every class has a
// row, and the two name the same hooks in the same order.
TableSpec sacred_card_class_check();

// The built-in cards, registered once with the first look-up of the
// registry: the cards of any role ("2201".."2224", "2401".."2414"), the
// hooked cards of professions 101, 102 and 103, the special cards
// ("2101".."2105").
void register_generic_sacred_cards();
void register_profession_sacred_cards();
void register_special_sacred_cards();
