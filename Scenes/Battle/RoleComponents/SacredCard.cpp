/*
 * Keeps the table that maps a card id to its effect object, and carries out the verbs those
 * effects are written in. The registry fills itself with the built-in cards on first access, and
 * every registration marks the gathered starting values as out of date, so they are rebuilt on the
 * next request. When a hook fires, a card gets a SacredCardCall that ties one holder, its engine,
 * the card id and the hook arguments together. Its methods turn short requests into calls on the
 * units, the lane or the ports. Anything a card remembers goes into the engine's records under the
 * card id, never into the shared card object.
 */
#include "Scenes/Battle/RoleComponents/SacredCard.h"
#include "Scripts/Global/GameIds.h"

#include <cmath>
#include <map>

#include "Scenes/Battle/BattleInterfacePorts.h"
#include "Scenes/Battle/BattleUnitTimeline.h"
#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/RoleComponents/SacredCardPorts.h"
#include "Scenes/Battle/RoleComponents/SacredManage.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/StaticTables.h"
#include "Scripts/Global/Utils.h"
#include "engine/core/random.h"

using dl::Record;

// ---------------- the registry ----------------

SacredCard::SacredCard(std::vector<CardHook> hooks, Record fightState, Record runState)
    : hooks_(std::move(hooks)), fightState_(std::move(fightState)), runState_(std::move(runState)) {
}

namespace {

using Registry = std::map<std::string, std::shared_ptr<const SacredCard>, std::less<>>;

// The registry and the templates derived from it live together, so one flag can tell whether the
// two still agree.
struct Cards {
    Registry byId;
    // Gathered from the classes at the first look-up after a change.
    SacredCardStates states;
    bool statesStale = true;
};

// All access to the registry passes through here, so the built-in cards are in place before a
// caller's own registration is applied. A replacement made by a test is therefore not overwritten
// by the built-ins later.
Cards& cards() {
    static Cards all;
    static bool builtIn = false;
    if (!builtIn) {
        // Set first: the built-in registrations come back through here.
        builtIn = true;
        register_generic_sacred_cards();
        register_profession_sacred_cards();
        register_special_sacred_cards();
    }
    return all;
}

// The length test works as a "not the first" check: only the opening bracket is there before the
// first name. No names give "[]", two give "[a, b]".
std::string hook_list_text(const std::vector<std::string>& names) {
    std::string out = "[";
    for (const std::string& n : names)
        out += (out.size() > 1 ? ", " : "") + n;
    return out + "]";
}

// The card table's rows that list hooks or have a class must agree with the
// class on the hooks.
void check_card_classes(const Record& table, const StaticTables&, TableCheck& check) {
    const Registry& classes = cards().byId;
    std::map<std::string, std::string> rowIds; // card id -> "section/id"
    if (table.is_object())
        for (const auto& [section, rows] : table.items()) {
            if (!rows.is_object()) continue;
            for (const auto& [id, row] : rows.items()) {
                // Remembers where the row stands for the messages, and also serves as the set of
                // known ids for the reverse check after the loop.
                rowIds[id] = dl::str(section, "/", id);
                std::vector<std::string> listed;
                const Record& hooks = dl::rec_get(row, "hook");
                if (hooks.is_array())
                    for (const Record& h : hooks)
                        listed.push_back(dl::rec_str(h, ""));
                auto it = classes.find(id);
                if (it == classes.end()) {
                    // A row with neither hooks nor a class is valid: it is a card without a hooked
                    // effect.
                    if (!listed.empty())
                        check.fail(rowIds[id], "hook",
                                   dl::str("card ", id, " lists the hooks ", hook_list_text(listed),
                                           " but no card class acts on them"));
                    continue;
                }
                std::vector<std::string> declared;
                for (CardHook h : it->second->hooks())
                    declared.emplace_back(card_hook_name(h));
                // The vectors are compared element by element, so order counts: a class with [a,
                // b] fails against a row with [b, a].
                if (declared != listed)
                    check.fail(rowIds[id], "hook",
                               dl::str("card ", id, ": its class acts on ",
                                       hook_list_text(declared), ", its row lists ",
                                       hook_list_text(listed)));
            }
        }
    // The other direction: the loop above starts from rows and can't notice a class whose id has
    // no row.
    for (const auto& [id, card] : classes)
        if (!rowIds.count(id))
            check.fail(id, "", dl::str("card ", id, " has a card class but no row"));
}

} // namespace

// The returned pointer shares ownership of the replaced card. Dropping it may destroy that card,
// and raw pointers handed out earlier by find_sacred_card would then dangle.
std::shared_ptr<const SacredCard> register_sacred_card(const std::string& cardId,
                                                       std::shared_ptr<const SacredCard> card) {
    Cards& all = cards();
    std::shared_ptr<const SacredCard> before;
    auto it = all.byId.find(cardId);
    if (it != all.byId.end()) {
        // The pointer is moved out before the erase, so the old card outlives its map entry.
        before = std::move(it->second);
        all.byId.erase(it);
    }
    if (card) all.byId.emplace(cardId, std::move(card));
    all.statesStale = true;
    return before;
}

// The map's transparent comparator (std::less<>) lets a string_view be looked up without building
// a string. The result is not owned by the caller.
const SacredCard* find_sacred_card(std::string_view cardId) {
    const Registry& byId = cards().byId;
    auto it = byId.find(cardId);
    return it == byId.end() ? nullptr : it->second.get();
}

// The reference is to the one shared copy. Its contents change when this is called again after a
// registration, so copy what must stay fixed.
const SacredCardStates& sacred_card_state_templates() {
    Cards& all = cards();
    if (all.statesStale) {
        // Starting from empty records drops the values of cards that were removed since the last
        // gathering.
        all.states = SacredCardStates{};
        for (const auto& [id, card] : all.byId) {
            if (!card->fight_state().empty()) all.states.fight[id] = card->fight_state();
            if (!card->run_state().empty()) all.states.run[id] = card->run_state();
        }
        all.statesStale = false;
    }
    return all.states;
}

TableSpec sacred_card_class_check() {
    return TableSpec{"SACRED_CARD", "", check_card_classes};
}

// ---------------- the call ----------------

SacredCardCall::SacredCardCall(SacredManage& engine, UnitBattle& holder, std::string cardId,
                               CardHook hook, SacredHookArgs& args)
    : engine_(engine), holder_(holder), cardId_(std::move(cardId)), hook_(hook), args_(args) {}

const Record& SacredCardCall::param() const {
    // args_ is held by reference, so a call object must not outlive the hook arguments it was
    // built from.
    return args_.param;
}

std::vector<HitRecord>* SacredCardCall::hurt_list() const {
    return args_.hurtList;
}

UnitBattle* SacredCardCall::killed_unit() const {
    return args_.node;
}

bool SacredCardCall::is_own_move() const {
    return dl::rec_str(args_.param, "type", "") == "PosIdxMoveActive";
}

RoleBattle* SacredCardCall::holder_role() const {
    return dynamic_cast<RoleBattle*>(&holder_);
}

SacredCardPorts& SacredCardCall::ports() const {
    return engine_.ports();
}

RoleContainer* SacredCardCall::lane() const {
    return holder_.role_container();
}

// ---- units ----

bool SacredCardCall::is_enemy_side(CardSide side) const {
    // Sides are relative to the holder. For an enemy holder Own gives true and Opposing false; for
    // a role it is the reverse.
    return side == CardSide::Own ? holder_.is_enemy() : !holder_.is_enemy();
}

UnitBattle* SacredCardCall::front_unit(CardSide side) const {
    RoleContainer* c = lane();
    return c ? BattleRoleMth().get_role_real_frist_pos(*c, is_enemy_side(side)) : nullptr;
}

std::vector<UnitBattle*> SacredCardCall::units(CardSide side) const {
    RoleContainer* c = lane();
    return c ? BattleRoleMth().get_all_roles(*c, is_enemy_side(side)) : std::vector<UnitBattle*>{};
}

UnitBattle* SacredCardCall::unit_on_slot(CardSide side, int64_t slot) const {
    RoleContainer* c = lane();
    // The range test lets callers pass neighbouring slots unchecked: slot 0, in front of slot 1,
    // simply gives null.
    if (!c || slot < 1 || slot > DataManager::BATTLE_MAX_POSI) return nullptr;
    return BattleRoleMth().find_role_by_posidx(*c, slot, is_enemy_side(side));
}

UnitBattle* SacredCardCall::random_unit(CardSide side) const {
    std::vector<UnitBattle*> all = units(side);
    // An empty side must leave before the pick, since no index would be valid.
    if (all.empty()) return nullptr;
    return all[static_cast<size_t>(dl::rng().pick_index(all.size()))];
}

bool SacredCardCall::living_target(const HitRecord& hit) {
    const UnitBattle* unit = hit.node.get();
    return unit && !unit->is_died();
}

// ---- buffs ----

void SacredCardCall::buff(UnitBattle& unit, const std::string& key, double time,
                          double amount) const {
    unit.role_buff_add(&holder_, key, time, amount, false, 100);
}

void SacredCardCall::buff_passive(UnitBattle& unit, const std::string& key, double time,
                                  double amount, int64_t probability) const {
    unit.role_buff_add(&holder_, key, time, amount, true, probability);
}

void SacredCardCall::fight_long(const std::string& key, double amount) const {
    buff(holder_, key, 999, amount);
}

void SacredCardCall::armour(double amount) const {
    armour(holder_, amount);
}

void SacredCardCall::armour(UnitBattle& unit, double amount) const {
    buff(unit, "armor", 0, amount);
}

// The amount must equal the one given earlier, as it identifies the entry: Card2202 adds 2 at
// sleep start and withdraws 2 at its end.
void SacredCardCall::withdraw(const std::string& key, double amount) const {
    holder_.buff_manage()->remove_arr_buff_item(key, amount);
}

// Changes add up instead of replacing each other, so cards can overlap. Raising by 40 and by 25
// gives 65; taking the 40 back leaves 25. A missing key counts as 0.
void SacredCardCall::change_resistance(std::string_view key, int64_t delta) const {
    Record& resistance = holder_.buff_manage()->debuffResistance;
    if (!resistance.is_object()) resistance = Record::object();
    const std::string k(key);
    resistance[k] = dl::rec_int(resistance, k, 0) + delta;
}

// ---- hp, sp, av ----

void SacredCardCall::injure(UnitBattle& unit, int64_t amount) const {
    unit.role_injured(amount, 0, -1, false);
}

void SacredCardCall::injure_as_holder(UnitBattle& unit, int64_t amount) const {
    unit.role_injured(amount, 0, holder_.unit_id(), holder_.is_enemy());
}

void SacredCardCall::recover(UnitBattle& unit, std::string_view kind, int64_t amount) const {
    unit.role_recovery(kind, amount);
}

void SacredCardCall::recover(std::string_view kind, int64_t amount) const {
    recover(holder_, kind, amount);
}

// ---- signals ----

void SacredCardCall::signal() const {
    engine_.sacredTipList.push_back(cardId_);
}

void SacredCardCall::signal_on(UnitBattle& unit) const {
    // The tip goes into the other unit's engine under this card's id; a unit without an engine is
    // passed over.
    if (SacredManage* other = unit.sacred_manage()) other->sacredTipList.push_back(cardId_);
}

// ---- state ----

Record& SacredCardCall::fight_value(const std::string& key) const {
    // Nesting by card id keeps equal key names apart: cards 2219, 2220 and 2221 each have their
    // own "isUsed".
    return engine_.priviteProps[cardId_][key];
}

Record& SacredCardCall::run_value(const std::string& key) const {
    return engine_.privitePerpetualProps[cardId_][key];
}

// ---- the bound skill ----

const std::string& SacredCardCall::bound_skill() const {
    return engine_.bound_skill(cardId_);
}

std::string SacredCardCall::bound_skill_level() const {
    RoleBattle* role = holder_role();
    if (!role) return "";
    return dl::rec_str(dl::rec_get(role->roleInfo.skill, bound_skill()), "level", "");
}

// Looks up skill id, then level, with find, so a miss adds nothing to the table. The pointer leads
// into the working table itself, and an edit through it changes that entry for whoever reads it
// afterwards.
Record* SacredCardCall::skill_entry(const std::string& skillId, const std::string& level) const {
    Record* skills = ports().working_skill_table();
    if (!skills || !skills->is_object()) return nullptr;
    auto skill = skills->find(skillId);
    if (skill == skills->end() || !skill->is_object()) return nullptr;
    auto entry = skill->find(level);
    return entry == skill->end() || !entry->is_object() ? nullptr : &*entry;
}

Record* SacredCardCall::bound_skill_entry() const {
    return skill_entry(bound_skill(), bound_skill_level());
}

void SacredCardCall::damage_range_add(Record& entry, double n) const {
    entry["hp"] = Utils().get_new_damage_str(dl::rec_str(entry, "hp", "0-0"), "+", n);
}

// Rewrites the stored range, so repeated calls compound: "3-5" times 2 becomes "6-10", and a
// second call starts from there.
void SacredCardCall::damage_range_times(Record& entry, double n) const {
    entry["hp"] = Utils().get_new_damage_str(dl::rec_str(entry, "hp", "0-0"), "*", n);
}

void SacredCardCall::free_cast() const {
    RoleBattle* role = holder_role();
    RoleContainer* c = lane();
    if (!role || !c || !c->timeline()) return;
    // A holder without the bound skill has nothing to cast.
    if (bound_skill_level().empty()) return;
    // Only a role gets this far, which is why isEnemy can be a fixed false.
    SkillCmd cmd;
    cmd.pid = role->roleInfo.pid;
    cmd.isEnemy = false;
    cmd.skillId = bound_skill();
    cmd.skillLevel = bound_skill_level();
    cmd.posIdx = -1;
    cmd.skIsEnemy = true;
    c->timeline()->add_skill_cmd(cmd);
}

bool SacredCardCall::is_hit_of_bound_skill() const {
    // Without the empty test, a card with no bound skill would match a parameter record that has
    // no skillId, because both would read "".
    return hook_ == CardHook::HurtStart && !bound_skill().empty() &&
           dl::rec_str(args_.param, "skillId", "") == bound_skill();
}

const std::string& SacredCardCall::current_skill() const {
    return holder_.behaviour()->skillId;
}

// ---- the words of the profession and special cards ----

UnitBattle* SacredCardCall::unit_behind() const {
    // Slots count up from the front, so behind means one higher. On the last slot this asks for a
    // slot out of range and gets null.
    return unit_on_slot(CardSide::Own, holder_.posIdx + 1);
}

UnitBattle* SacredCardCall::unit_in_front() const {
    return unit_on_slot(CardSide::Own, holder_.posIdx - 1);
}

void SacredCardCall::move_to(int64_t slot) const {
    // The buff's amount carries the target slot, which is an absolute slot number and not a
    // distance.
    buff(holder_, "displacement", 0, static_cast<double>(slot));
}

void SacredCardCall::on_hit_debuff(const std::string& key, double time, double amount,
                                   int64_t probability) const {
    if (std::vector<HitRecord>* hits = hurt_list())
        for (const HitRecord& hit : *hits)
            if (living_target(hit)) buff_passive(*hit.node.get(), key, time, amount, probability);
    // Stands outside the loop: one signal per hit however many targets it had, and also when none
    // was alive.
    signal();
}

void SacredCardCall::change_av_max(int64_t delta) const {
    // Relative to the current maximum, so a temporary change is undone by calling again with the
    // negated delta.
    if (RoleBattle* role = holder_role()) role->set_avMax(role->avMax() + delta);
}

bool SacredCardCall::is_end_of_bound_skill() const {
    return hook_ == CardHook::SkillEndMoveEnd && !bound_skill().empty() &&
           dl::rec_str(args_.param, "skillId", "") == bound_skill();
}

bool SacredCardCall::casting_bound_skill() const {
    // The holder's current skill is "" while it carries out none, so an empty binding has to be
    // ruled out first.
    return !bound_skill().empty() && current_skill() == bound_skill();
}

// ---- the run ----

int64_t SacredCardCall::run_dew() const {
    BattleRewardsPort* rewards = ports().battle_rewards();
    return rewards ? rewards->realDewNum() : 0;
}

void SacredCardCall::add_dew(int64_t amount, dl::Vec2 from, dl::Vec2 spread) const {
    // Without a rewards bar the dew is not added anywhere, matching run_dew, which then reads 0.
    if (BattleRewardsPort* rewards = ports().battle_rewards())
        rewards->add_rewards("dew", amount, from, spread);
}

dl::Vec2 SacredCardCall::screen_position(const UnitBattle& unit) {
    // Maps the unit's local origin through its canvas transform, giving a point that add_dew can
    // take as its start.
    return unit.global_transform_with_canvas().xform({0, 0});
}
