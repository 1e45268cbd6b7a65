/*
 * Turns a profession's action into calls on its unit and the role container. The target helpers
 * look an enemy up by slot and map an extra body of a big unit to its main unit; strike then
 * starts the move towards that unit and pushes the hurt entry that belongs to it. Unit and
 * container are fetched anew in each call, and a missing one gives null or no effect. The clip
 * helpers at the end are static: they edit or read only the table passed in and touch no unit.
 */
#include "Scenes/Battle/Role/ProfessionBehaviour.h"

#include <algorithm>
#include <cmath>

#include "Scenes/Battle/FightEffectContainer.h"
#include "Scenes/Battle/RoleComponents/SacredManage.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scenes/Battle/UnitClips.h"
#include "Scripts/Method/BattleSacredCardMth.h"

// The lists are function statics, so the returned reference stays valid after the call. A
// profession without a list, such as "501", gets the shared empty one.
const std::vector<std::string>&
ProfessionBehaviour::behaviour_cards(const std::string& professionId) {
    static const std::vector<std::string> none;
    static const std::vector<std::string> cards101 = {
        "2507", "2512", "2513", "2514", "2516", "2517", "2519", "2520", "2521", "2524", "2526"};
    static const std::vector<std::string> cards102 = {
        "2606", "2610", "2612", "2616", "2617", "2620", "2621", "2622", "2623", "2626", "2627"};
    static const std::vector<std::string> cards103 = {"2711", "2712", "2713", "2723", "2727"};
    if (professionId == "101") return cards101;
    if (professionId == "102") return cards102;
    if (professionId == "103") return cards103;
    return none;
}

bool ProfessionBehaviour::holds_card(const std::string& cardId) const {
    UnitBattle* self = unit();
    return self && BattleSacredCardMth().has_sacred_card_from_role(*self, cardId);
}

void ProfessionBehaviour::card_tip(const std::string& cardId) {
    UnitBattle* self = unit();
    if (SacredManage* cards = self ? self->sacred_manage() : nullptr)
        cards->sacredTipList.push_back(cardId);
}

// A non-null unit never turns into null here: without a container, or when the parent lookup finds
// nothing, the unit itself comes back. Only null in gives null out.
UnitBattle* ProfessionBehaviour::main_of(UnitBattle* u) const {
    RoleContainer* c = container();
    if (!u || !c || !u->isBigChild) return u;
    UnitBattle* main = BattleRoleMth().get_parent_node(*c, u);
    return main ? main : u;
}

UnitBattle* ProfessionBehaviour::front_enemy() const {
    RoleContainer* c = container();
    return c ? main_of(BattleRoleMth().get_role_real_frist_pos(*c, true)) : nullptr;
}

UnitBattle* ProfessionBehaviour::rearmost_enemy() const {
    RoleContainer* c = container();
    return c ? main_of(BattleRoleMth().get_role_real_last_pos(*c, true)) : nullptr;
}

// Slot 5 has nothing behind it. For a big unit with its main body on slot 2 and its extra body on
// slot 3, the lookup at 3 maps back to `target`, so the result is null and not a second hit on the
// same unit.
UnitBattle* ProfessionBehaviour::unit_behind(const UnitBattle* target) const {
    RoleContainer* c = container();
    if (!c || !target || target->posIdx >= MAX_POSI) return nullptr;
    UnitBattle* behind =
        main_of(BattleRoleMth().get_real_pos_idx_role(*c, true, target->posIdx + 1));
    return behind != target ? behind : nullptr;
}

UnitBattle* ProfessionBehaviour::unit_on_slot(int64_t posIdx, bool isEnemy) const {
    RoleContainer* c = container();
    if (!c || posIdx < 1 || posIdx > MAX_POSI) return nullptr;
    return BattleRoleMth().find_role_by_posidx(*c, posIdx, isEnemy);
}

void ProfessionBehaviour::strike(UnitBattle* target, const std::string& move, double offset,
                                 const std::string& id, const std::string& level) {
    UnitBattle* self = unit();
    if (!self) return;
    // Mapped before the slot is read, so the aim point and the hurt entry both belong to the main
    // unit.
    target = main_of(target);
    if (!target) {
        go_miss();
        return;
    }
    // The offset is signed: -9 ends the move 9 px to the left of the target's slot x.
    self->set_role_battle_to_move(move, slot_x(target->is_enemy(), target->posIdx) + offset);
    push_hurt_entry(*target, id, level);
}

void ProfessionBehaviour::in_place_move() {
    if (UnitBattle* self = unit()) self->set_role_battle_to_move("goSkill", self->position().x - 1);
}

void ProfessionBehaviour::own_move(const std::string& id, int64_t toPosIdx) {
    UnitBattle* self = unit();
    if (!self) return;
    // Stored before the displacement is added, so the id is in place whatever that call sets off.
    // The destination is clamped: 0 becomes slot 1 and 7 becomes slot 5.
    posIdxMoveActiveId = id;
    self->role_buff_add(self, "displacement", 0,
                        static_cast<double>(std::clamp<int64_t>(toPosIdx, 1, MAX_POSI)), false,
                        100);
}

void ProfessionBehaviour::shake_camera(double seconds) const {
    RoleContainer* c = container();
    if (FightEffectContainer* effects = c ? c->fight_effects() : nullptr)
        effects->ports().shake_camera(seconds);
}

void ProfessionBehaviour::role_tween_before_go_hook(const std::string& moveType, double posX) {
    UnitBattle* self = unit();
    if (!self || (moveType != "goAttack" && moveType != "goSkill")) return;
    // A move of exactly 3 px still makes no smoke; one of 3.5 px does.
    if (std::abs(posX - self->position().x) <= SMOKE_MIN_MOVE) return;
    action_move_smoke(posX);
}

void ProfessionBehaviour::drop_clip_calls(std::vector<UnitClipSpec>& clips, const std::string& name,
                                          const std::string& op) {
    for (UnitClipSpec& spec : clips)
        if (spec.name == name)
            std::erase_if(spec.keys, [&](const UnitClipKey& k) { return k.op == op; });
}

void ProfessionBehaviour::add_clip_call(std::vector<UnitClipSpec>& clips, const std::string& name,
                                        double time, const std::string& op) {
    for (UnitClipSpec& spec : clips) {
        if (spec.name != name) continue;
        // Appended first, then sorted stably by time, so the new key runs in time order and lands
        // after keys that share its time. Adding at 0.5 to keys at 0.2, 0.5 and 0.9 puts it third.
        spec.keys.push_back({time, ClipKeyTarget::Behaviour, op});
        std::stable_sort(
            spec.keys.begin(), spec.keys.end(),
            [](const UnitClipKey& a, const UnitClipKey& b) { return a.time < b.time; });
    }
}

// "First" means list order, not the smallest time. To move a call to another method, read its time
// here before drop_clip_calls removes the key, or the fallback is returned.
double ProfessionBehaviour::clip_call_time(const std::vector<UnitClipSpec>& clips,
                                           const std::string& name, const std::string& op,
                                           double fallback) {
    for (const UnitClipSpec& spec : clips)
        if (spec.name == name)
            for (const UnitClipKey& k : spec.keys)
                if (k.op == op) return k.time;
    return fallback;
}
