#pragma once
// A unit's card engine: the part named "SacredManage" under every battle
// unit. Cards change the rules of a fight by listening to hooks, fixed
// moments of the fight fired on one unit's engine by name.
//
// Registration (`init_role_hook`, at each fight start, roles only): the
// run-long values are loaded from the run record's
// `battleSacredPerpetualData[pid]` (or fresh from the template), then each
// slot "eq1".."eq4" that holds a card adds the card id to the lists of the
// hooks its table row names, in slot order. A slot's broken mark is not
// consulted. A card id sitting in two slots is registered twice: it acts
// twice for each hook, both times on its one state record. A card that
// cannot act (no row in the card table, a hook name that is not one of the
// twelve) is reported once with the card and the role and left out; the
// fight goes on. A role card whose bound skill the holder lacks is
// registered all the same: its effects that need no skill act, and those
// that need it find no skill entry and cast nothing.
//
// Dispatch (`to_execute_sacred_hook`): every card of the named list, in
// list order, runs its effect at once with the hook's parameter; a hook that
// an effect causes (armour fires "getBuffHook", an injury "beInjuredHook")
// runs nested inside it. What a card changes in the hit list of
// "hurtStartHook" is applied by the hitting unit afterwards. Enemies carry
// an engine too, with empty lists, so their hooks do nothing.
//
// State: `priviteProps` (this fight) and `privitePerpetualProps` (this run)
// hold card id -> {key: value}, fresh copies of their templates when the
// unit is made. After a won fight `clear_role_hook` empties the lists, writes
// the run-long values back into the run record and resets both records. A
// role that dies takes what its cards gained in that fight with it.
//
// Signals: a card that acts appends its id to `sacredTipList`; each frame one
// id is taken off the front and the role's card slot in the bottom bar's
// normal panel plays its effect, so a role shows at most one signal a frame,
// in the order queued.

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/record.h"

class UnitBattle;
class RoleBattle;
class SacredCardPorts;
struct HitRecord;
// The hooks (Scripts/Global/GameIds.h: CardHook, CARD_HOOK_NAMES).
enum class CardHook;

// What one firing of a hook hands its cards: the parameter record of the
// hook and, for the hooks that carry them, the hit list ("hurtStartHook";
// cards may change each record's hpDamage) and the unit concerned
// ("killedHook": the unit that was brought down).
struct SacredHookArgs {
    dl::Record param = dl::Record::object();
    std::vector<HitRecord>* hurtList = nullptr;
    UnitBattle* node = nullptr;
};

class SacredManage : public dl::Node {
public:
    // The number of hooks (CARD_HOOK_NAMES).
    static constexpr size_t HOOK_COUNT = 12;

    explicit SacredManage(std::string name = "SacredManage");
    const char* class_name() const override { return "SacredManage"; }

    // Per-fight and run-long starting values of the cards that keep some:
    // card id -> {key: value}, in the order of the ids, as each card's class
    // declares them.
    static const dl::Record& privitePropsTemplate();
    static const dl::Record& privitePerpetualPropsTemplate();

    // Card id -> {key: value}: for this fight, and for the whole run.
    dl::Record priviteProps;
    dl::Record privitePerpetualProps;

    // A signal is being shown.
    bool isTipsPlaying = false;
    // Card ids whose signal waits to be shown, first in first out.
    std::deque<std::string> sacredTipList;

    // A store by name ("priviteProps", "privitePerpetualProps"), or null.
    const dl::Record* store(std::string_view name) const {
        if (name == "priviteProps") return &priviteProps;
        if (name == "privitePerpetualProps") return &privitePerpetualProps;
        return nullptr;
    }

    // The card ids registered under a hook, in firing order.
    const std::vector<std::string>& hook_list(CardHook hook) const {
        return hooks_[static_cast<size_t>(hook)];
    }

    // Registers the holder's cards for a fight and loads its run-long values.
    void init_role_hook();
    // Runs every card registered under `hookType` (one of CARD_HOOK_NAMES)
    // with `hookParam`; an unknown name is logged and runs nothing.
    void to_execute_sacred_hook(const std::string& hookType,
                                const dl::Record& hookParam = dl::Record::object());
    // The same with the hit list or the unit that the hook carries.
    void run_hook(CardHook hook, SacredHookArgs& args);
    // Empties the hook lists, writes the run-long values into the run record
    // and resets both state records.
    void clear_role_hook();
    // One signal: the holder's card slot that holds `sacredId` plays its
    // effect in the bottom bar (nothing when the role has no entry there).
    void play_sacred_tip(const std::string& sacredId);

    // The unit the engine belongs to (its parent), or null.
    UnitBattle* holder() const;
    // What the cards ask of the battle beyond the lane: the ports of the
    // holder's container, or the defaults outside one.
    SacredCardPorts& ports() const;
    // The bound skill of a registered "role" card ("" for other cards).
    const std::string& bound_skill(std::string_view cardId) const;

    // The signal step.
    void _process(double delta) override;

private:
    struct Registered {
        std::string id;
        std::string boundSkill;
    };
    bool is_registered(std::string_view cardId) const;
    // Checks a slot's card and registers it; false (reported) when it cannot act.
    bool register_card(const RoleBattle& role, const std::string& id, const std::string& type);

    std::array<std::vector<std::string>, HOOK_COUNT> hooks_;
    std::vector<Registered> registered_;
};
