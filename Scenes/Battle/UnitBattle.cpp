/*
 * Runs one fighter on the lane, role or enemy, from joining its container to its death.
 * role_to_attack and role_to_skill hand an action to the behaviour, set_role_battle_to_move
 * carries the unit out and back, operations registered by name such as hurt_role and attack_end
 * continue it, and handle_attack_end or handle_skill_end returns it to Idle. The state gates
 * nearly everything, and set_action_state lets nothing out of Died. _process notices hp at 0, sets
 * the drawing order and walks the unit towards newPosX. Extra bodies of a big unit pass healing,
 * buffs and injuries on to their main unit.
 */
#include "Scenes/Battle/UnitBattle.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Components/Dialog/MessageBox.h"
#include "ComponentsEffect/LeafEffect.h"
#include "Scenes/Battle/BattleSpeed.h"
#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/BattleUnitTimeline.h"
#include "Scenes/Battle/RoleComponents/BuffIcons.h"
#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/RoleComponents/SacredManage.h"
#include "Scenes/Battle/RoleComponents/UnitFeedback.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/GameIds.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/Utils.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/effects.h"
#include "engine/render/sprite.h"

using dl::Record;

namespace {

// The position in this list is the enumerator's value: one function indexes by it and the other
// casts it back. A state added or moved in ActionState must be added or moved here in the same
// place.
constexpr std::array<std::string_view, 11> kStateNames = {
    "Idle",    "Attack", "Skill", "Injured", "Sleep", "PosIdxMoveActive", "PosIdxMovePassive",
    "Support", "Minion", "Wait",  "Died"};

// Where a static object's ground-prop picture is found.
constexpr const char* kEnemyImageFolder = "Assets/Images/Battle/Enemy/";
// Used when the behaviour names no picture of its own, or an empty one.
constexpr const char* kGroundPropIcon = "icon.png";

// Over the head: the buff icons above the enemy hp bar, the sleep bubbles
// beside the talk bubble.
constexpr dl::Vec2 kBuffIconsAt{-10, -44};
constexpr dl::Vec2 kSleepBubblesAt{5, -28};

// The outline colours of the targeting highlight.
constexpr const char* kOutlineHeld = "c7c7bf";
constexpr const char* kOutlinePickRole = "5d895d";
constexpr const char* kOutlinePickEnemy = "7a3838";
constexpr const char* kOutlineHitRole = "89e189";
constexpr const char* kOutlineHitEnemy = "c95e5e";

// Expects six hex digits without a leading sign: "5d895d" splits into 5d, 89, 5d and gives 93,
// 137, 93. std::stoi throws on a pair that does not start with a hex digit.
dl::Color hex_color(std::string_view hex) {
    auto byte = [&](size_t i) { return std::stoi(std::string(hex.substr(i, 2)), nullptr, 16); };
    return dl::Color::from8(byte(0), byte(2), byte(4));
}

} // namespace

std::string_view action_state_name(ActionState state) {
    return kStateNames[static_cast<size_t>(state)];
}

// The match is exact, letter case included; an unknown name gives an empty optional rather than a
// default state.
std::optional<ActionState> action_state_from_name(std::string_view name) {
    for (size_t i = 0; i < kStateNames.size(); ++i)
        if (kStateNames[i] == name) return static_cast<ActionState>(i);
    return std::nullopt;
}

// Missing numbers read as 0. The volume is raised to at least 1, so a row with 0 or a negative
// value still takes up one, and a resistance that is not an object leaves the field at its
// default.
UnitStats UnitStats::from_record(const Record& row) {
    UnitStats s;
    s.hp = dl::rec_int(row, "hp", 0);
    s.sp = dl::rec_int(row, "sp", 0);
    s.initSp = dl::rec_int(row, "initSp", 0);
    s.av = dl::rec_int(row, "av", 0);
    s.initAv = dl::rec_int(row, "initAv", 0);
    s.armor = dl::rec_int(row, "armor", 0);
    s.speed = dl::rec_int(row, "speed", 0);
    s.volume = std::max<int64_t>(1, dl::rec_int(row, "volume", 1));
    s.bleedColor = dl::rec_str(row, "bleedColor", "");
    const Record& res = dl::rec_get(row, "resistance");
    if (res.is_object()) s.resistance = res;
    return s;
}

UnitBattle::UnitBattle(std::string name, bool isEnemy, std::unique_ptr<UnitBehaviour> behaviour)
    : dl::MovingBody(std::move(name)), isEnemy_(isEnemy) {
    kind_flags_ |= KIND_BATTLE_UNIT;
    // Units never block each other: the lane floor is the line y = 127.
    set_collision_layer(0);
    set_collision_layer_bit(UNIT_BODY_LAYER_BIT, true);
    set_collision_mask(0);
    // A null behaviour is replaced here, so behaviour_ is used without a test in the rest of the
    // class.
    if (!behaviour) behaviour = make_unit_behaviour("", isEnemy);
    behaviour->set_name(isEnemy ? "Enemy" : "Role");
    behaviour_ = add(std::move(behaviour));
    buffManage_ = make_child<BuffManage>();
    buffIcons_ = buffManage_->make_child<BuffListContainer>(*buffManage_);
    buffIcons_->set_position(kBuffIconsAt);
    sacredManage_ = make_child<SacredManage>();
    messageBox_ = make_child<MessageBox>();
    messageBox_->set_position({0, -34});
    leafEffect_ = make_child<LeafEffect>();
    haloEffect_ = make_child<HaloEffect>();
    skillUsedEffect_ = make_child<SKillUsedEffect>();
    sleepBubbles_ = make_child<SleepBubbleParticles>();
    sleepBubbles_->set_position(kSleepBubblesAt);
    shape_ = make_child<dl::CollisionShape>("CollisionShape");
    shape_->set_rect_size({16, 28});
    // The box is 28 high and centred 14 above the origin, so it spans y from -28 to 0: the unit's
    // position is the point at its feet.
    shape_->set_position({0, -14});
    // Action moves and slot slides have a tween each, so clearing one leaves the other and its end
    // callback alone.
    moveTween_ = make_child<dl::Tween>("Tween");
    posIdxTween_ = make_child<dl::Tween>("PosIdxTween");
    register_unit_ops();
    set_process(true);
}

UnitBattle::~UnitBattle() = default;

// Makes methods callable by name. The wrapper ignores the argument record and returns an empty
// one, so it fits methods that take and return nothing.
void UnitBattle::register_unit_ops() {
    auto op = [this](const char* name, void (UnitBattle::*fn)()) {
        register_op(name, [this, fn](const Record&) {
            (this->*fn)();
            return Record();
        });
    };
    op("role_injured_completed", &UnitBattle::role_injured_completed);
    op("role_died_anim_complated", &UnitBattle::role_died_anim_complated);
    op("_role_to_minion_end", &UnitBattle::_role_to_minion_end);
    op("role_to_skill_ready_end", &UnitBattle::role_to_skill_ready_end);
    op("hurt_role", &UnitBattle::hurt_role);
    op("attack_end", &UnitBattle::attack_end);
    op("skill_end", &UnitBattle::skill_end);
    op("miss_end", &UnitBattle::miss_end);
    op("handle_static_to_ground_prop", &UnitBattle::handle_static_to_ground_prop);
    add_property(
        "hp", [this] { return dl::Value(hp_); },
        [this](const dl::Value& v) {
            // A value that is not a number is ignored; a fraction is cut off, so 7.9 sets 7. The
            // write goes through set_hp like other hp changes.
            double d = 0;
            if (dl::value_as_real(v, d)) set_hp(static_cast<int64_t>(d));
        });
    // This property and the next are read-only: their setters drop the value.
    add_property(
        "posIdx", [this] { return dl::Value(posIdx); }, [](const dl::Value&) {});
    add_property(
        "isActionPlaying", [this] { return dl::Value(std::string(isActionPlaying())); },
        [](const dl::Value&) {});
}

// Returns whether the unit now has the requested state. Died is final, so a late clip end or
// arrival cannot revive a unit, and callers use a false result to give up the rest of their step.
bool UnitBattle::set_action_state(ActionState state) {
    if (state_ == ActionState::Died) return state == ActionState::Died;
    state_ = state;
    return true;
}

RoleContainer* UnitBattle::role_container() const {
    return dynamic_cast<RoleContainer*>(parent());
}

bool UnitBattle::in_scene() const {
    return role_container() != nullptr && is_inside_tree();
}

// Joining happens once, at the first parent that is a RoleContainer; later moves in the tree do
// not repeat it.
void UnitBattle::_parent_changed() {
    dl::MovingBody::_parent_changed();
    if (joined_ || !role_container()) return;
    // Set before on_join, so a parent change made from within it cannot join again. The container
    // is looked up afresh afterwards for the same reason.
    joined_ = true;
    on_join();
    if (RoleContainer* c = role_container()) c->unit_ports().unit_joined(*this);
}

// A unit outside a container runs at normal speed, 1.0.
double UnitBattle::battle_speed() const {
    RoleContainer* c = role_container();
    return c ? c->battle_speed() : 1.0;
}

double UnitBattle::slot_x(int64_t slot) const {
    RoleContainer* c = role_container();
    return Utils().get_fight_idx_real_posi(is_enemy(), slot, c ? c->view_offset() : 0.0);
}

bool UnitBattle::time_line_playing() const {
    RoleContainer* c = role_container();
    return c && c->timeline() && c->timeline()->time_line_playing();
}

const Record* UnitBattle::sacred_store(std::string_view name) const {
    return sacredManage_->store(name);
}

// Entries are keyed by the unit id written as text. Null stands both for no run and for a run
// without an entry for this unit.
const Record* UnitBattle::run_perpetual_store() const {
    const BattleManager* run = services().battle;
    if (!run) return nullptr;
    const Record& byPid = dl::rec_get(run->battle_data, "battleSacredPerpetualData");
    const Record& entry = dl::rec_get(byPid, std::to_string(unit_id()));
    return entry.is_null() ? nullptr : &entry;
}

// ---------------- operations ----------------

void UnitBattle::reset_cache_state() {
    behaviour_->reset_action_fields();
}

// Removing the tween also removes its arrival callback, so on_move_arrived does not run for the
// move called off. Without an active move the leaves are left alone.
void UnitBattle::call_off_action_move() {
    if (!moveTween_->is_active()) return;
    moveTween_->remove_all();
    leafEffect_->stop_leaf();
}

// The fields are reset first so that nothing from the last fight leaks into the new one. Starting
// sp is added to what the unit has, up to the maximum, while starting av replaces the old value;
// armour is given as a buff. The behaviour's hook comes last and finds these steps done.
void UnitBattle::init_fight_start_data() {
    reset_cache_state();
    if (init_sp() > 0) role_recovery("sp", init_sp());
    if (init_av() > 0) set_av(init_av());
    if (initArmor > 0) role_buff_add(this, "armor", 0, static_cast<double>(initArmor), false, 100);
    behaviour_->role_fight_start_hook();
}

void UnitBattle::set_role_to_move(double posX) {
    newPosX = posX;
}

void UnitBattle::set_role_highlight_visible(bool hVisible, int vType) {
    dl::Sprite* picture = behaviour_->sprite();
    // The outline is set up when another effect, or none, is in place; later calls just change its
    // parameters.
    if (!picture->effect() || picture->effect()->kind() != "outline")
        picture->set_effect("outline");
    if (hVisible) {
        // Type 1 takes the pick colour and type 2 the hit colour, each by side; other types keep
        // the held colour. Hiding leaves the colour as it was.
        const char* colour = kOutlineHeld;
        if (vType == 1) colour = is_enemy() ? kOutlinePickEnemy : kOutlinePickRole;
        if (vType == 2) colour = is_enemy() ? kOutlineHitEnemy : kOutlineHitRole;
        picture->set_effect_param("outline_color", hex_color(colour));
    }
    picture->set_effect_param("visible", hVisible);
}

void UnitBattle::to_execute_talk_hook(const std::string& hookType, bool isCover, double talkTime) {
    if (isBigChild) return;
    const Record& entry = dl::rec_get(behaviour_->talkDataList, hookType);
    int64_t prob = dl::rec_int(entry, "prob", 0);
    if (prob < 1) return;
    // The roll is from 1 to 100, both included: a prob of 30 speaks on 1 to 30, and 100 speaks
    // each time. A missing entry reads as 0 and has already returned above.
    if (dl::rng().range_int(1, 100) > prob) return;
    const Record& content = dl::rec_get(entry, "content");
    if (!content.is_array() || content.empty()) return;
    int64_t i = dl::rng().pick_index(content.size());
    messageBox_->play_message(dl::rec_str(content[static_cast<size_t>(i)], ""), isCover, talkTime);
}

// Adds hp, sp or av up to the unit's maximum. A dead unit gains nothing, and an unknown type is
// logged and changes nothing.
void UnitBattle::role_recovery(std::string_view recType, int64_t recNum) {
    if (isBigChild) {
        RoleContainer* c = role_container();
        UnitBattle* main = c ? BattleRoleMth().get_parent_node(*c, this) : nullptr;
        // The test against this keeps a body that is its own main unit from calling itself without
        // end.
        if (main && main != this) main->role_recovery(recType, recNum);
        return;
    }
    if (is_died()) return;
    RoleContainer* c = role_container();
    // The gain actually made is shown and reported: a heal at full hp
    // shows no number and runs no hook.
    if (recType == "hp") {
        int64_t before = hp_;
        set_hp(std::min(hp_ + recNum, max_hp()));
        // Measured after the cap: a heal of 20 at 95 of 100 hp gives min(115, 100) = 100 and shows
        // 5.
        int64_t gain = hp_ - before;
        if (gain > 0) {
            if (c) c->unit_ports().show_number(*this, "addHp", gain);
            if (c) c->unit_ports().show_halo(*this, "addHp");
        }
        // The cards re-test after any heal, one that raised nothing included.
        sacredManage_->to_execute_sacred_hook("recoveryHook");
    } else if (recType == "sp") {
        int64_t before = sp_;
        set_sp(std::min(sp_ + recNum, max_sp()));
        int64_t gain = sp_ - before;
        if (gain > 0 && c) c->unit_ports().show_number(*this, "addSp", gain);
    } else if (recType == "av") {
        // Av is capped like the others but shows no number.
        set_av(std::min(av_ + recNum, max_av()));
    } else {
        dl::log::error(dl::str("[UnitBattle] role_recovery 类型有误: ", recType));
    }
}

// Buffs sit on the main unit, so a buff aimed at an extra body lands there. Dead units take none.
void UnitBattle::role_buff_add(UnitBattle* source, const std::string& buffKey, double time,
                               double amount, bool isPassive, int64_t probability) {
    if (isBigChild) {
        RoleContainer* c = role_container();
        UnitBattle* main = c ? BattleRoleMth().get_parent_node(*c, this) : nullptr;
        if (main && main != this)
            main->role_buff_add(source, buffKey, time, amount, isPassive, probability);
        return;
    }
    if (is_died()) return;
    buffManage_->to_set_buff(source, buffKey, time, amount, isPassive, probability);
}

void UnitBattle::role_buff_remove(const std::string& buffKey) {
    // A dead role keeps its buffs as they stood, while a dead enemy can still lose them.
    if (!is_enemy() && is_died()) return;
    buffManage_->remove_buff_state(buffKey);
}

// Turns a static object into a prop on the ground. The unit is marked Died here, which keeps
// _process from running died_frame for it, so the completion is called directly instead of waiting
// for a clip.
void UnitBattle::handle_static_to_ground_prop() {
    const std::string* asset = behaviour_->ground_prop_asset();
    std::string image = dl::str(kEnemyImageFolder, profession_id(), "/",
                                asset && !asset->empty() ? *asset : kGroundPropIcon);
    // The picture's own offset is added so the prop lies where the picture stood, not at the
    // unit's origin.
    double x = position().x + behaviour_->sprite()->position().x;
    if (RoleContainer* c = role_container())
        c->unit_ports().generate_ground_destructible_prop(image, x, false);
    set_action_state(ActionState::Died);
    role_died_anim_complated();
}

// ---------------- slot moves ----------------

void UnitBattle::tell_road(const char* hook) {
    if (RoleContainer* c = role_container())
        c->unit_ports().trigger_road_item_hook(posIdx, is_enemy(), hook, unit_id());
}

// Slides the unit to another slot and then settles it through role_after_move. A move to the slot
// it is already on settles at once, with no slide and no road hooks.
void UnitBattle::role_pos_move(int64_t toPosIdx) {
    // No lane slot: the unit settles where it is, so a displacement under
    // way still ends.
    if (toPosIdx < 1 || toPosIdx > DataManager::BATTLE_MAX_POSI) {
        dl::log::warn(dl::str("[UnitBattle] role_pos_move 位置有误: ", toPosIdx));
        toPosIdx = posIdx;
    }
    if (toPosIdx == posIdx) {
        role_after_move(false);
        return;
    }
    if (!isBigChild) behaviour_->role_pos_move_tween_before_hook(posIdx, toPosIdx);
    // tell_road reports the current posIdx, so leaving is told before the slot changes and
    // entering after the slide, with the new one.
    tell_road("roleLeave");
    // Up to two slots counts as near: 3 to 5 takes the near time, 1 to 4 the far one.
    double time = std::abs(toPosIdx - posIdx) <= 2 ? SLOT_MOVE_NEAR_TIME : SLOT_MOVE_FAR_TIME;
    // The new slot counts from the start of the slide, so whoever reads posIdx meanwhile sees the
    // destination.
    posIdx = toPosIdx;
    // Set here too: extra slot bodies skip the frame step that sets it, and
    // a big enemy moves as a whole.
    posIdxTween_->set_speed_scale(battle_speed_scale(BattleSpeedKind::UnitMove, battle_speed()));
    // A slide still under way is dropped together with its callback; the new one starts from where
    // the unit stands now, and just the latest slide reports its end.
    posIdxTween_->remove_all();
    posIdxTween_->interpolate_property(this, "position", position(),
                                       dl::Vec2{slot_x(toPosIdx), GROUND_Y}, time, dl::Trans::Quad,
                                       dl::Ease::Out);
    posIdxTween_->interpolate_callback(
        this, time,
        [this] {
            role_after_move(true);
            leafEffect_->stop_leaf();
        },
        "slotMoved");
    posIdxTween_->start();
    leafEffect_->play_leaf();
}

// Ends a slot change: isMoved is false when the unit stayed where it was. The order is road hook,
// card hook, tiredness, then the return to rest and the behaviour's own follow-up.
void UnitBattle::role_after_move(bool isMoved) {
    // The walking target follows the slot; otherwise walk_step would lead the unit back to its old
    // place.
    newPosX = slot_x(posIdx);
    if (is_died()) return;
    if (isMoved) tell_road("roleEnter");
    // Noted now because the hooks and handle_skill_end below may change state_.
    bool active = state_ == ActionState::PosIdxMoveActive;
    bool passive = state_ == ActionState::PosIdxMovePassive;
    if (isMoved && (active || passive)) {
        sacredManage_->to_execute_sacred_hook(
            "displacementEnd", Record{{"type", std::string(action_state_name(state_))}});
        double tired = buffManage_->buff_time("tired");
        if (tired > 0) {
            // A move skill ends before its unit falls asleep: otherwise the
            // skill would never reach skill_end (its head stays enlarged,
            // its fields keep their values).
            if (active && !behaviour_->posIdxMoveActiveId.empty()) handle_skill_end();
            // Tiredness turns into a tenth of its time as sleep: 20 of tired gives 2 of sleep. It
            // is then removed so that the next move does not count it again.
            role_buff_add(this, "sleep", 0.1 * tired, 0, false, 100);
            role_buff_remove("tired");
        }
    }
    auto rest = [this] {
        // A sleep buff may have been added just above or while the unit slid, so it decides which
        // state the unit rests in.
        set_action_state(buffManage_->has_buff("sleep") ? ActionState::Sleep : ActionState::Idle);
    };
    // The state is read again on purpose: when handle_skill_end has already run, the unit is no
    // longer in a move state and the follow-up is skipped.
    if (state_ == ActionState::PosIdxMoveActive) {
        // With a move skill's id set, the unit stays in its move state, since the skill still has
        // to finish; a plain displacement rests here.
        if (behaviour_->posIdxMoveActiveId.empty()) rest();
        behaviour_->handle_after_posi_changed();
    } else if (state_ == ActionState::PosIdxMovePassive) {
        rest();
        behaviour_->handle_after_posi_passive_changed(isMoved);
    }
}

// Enters the move state and asks for the move. When there is no container or the move is refused,
// role_after_move(false) leaves the state again; without it the unit would stay in it and never
// walk or act from Idle.
void UnitBattle::start_displacement(int64_t toPosIdx, bool isPassive) {
    if (!set_action_state(isPassive ? ActionState::PosIdxMovePassive
                                    : ActionState::PosIdxMoveActive))
        return;
    RoleContainer* c = role_container();
    if (!c || !BattleRoleMth().handle_role_pos_move(*c, this, is_enemy(), posIdx, toPosIdx))
        role_after_move(false);
}

void UnitBattle::to_random_displacement(const Record& displacementList, int64_t probability) {
    constexpr int64_t maxPos = DataManager::BATTLE_MAX_POSI;
    std::vector<int64_t> candidates;
    if (displacementList.is_array()) {
        for (const Record& slot : displacementList) {
            if (slot.is_number()) {
                candidates.push_back(dl::rec_int(slot, 0));
            } else {
                dl::log::error(dl::str("[UnitBattle] to_random_displacement 位置有误: ",
                                       slot.dump(), " (", unit_id(), ")"));
            }
        }
    }
    // An empty list, one with no numbers, or a value that is not a list means every slot but the
    // unit's own.
    if (candidates.empty())
        for (int64_t slot = 1; slot <= maxPos; ++slot)
            if (slot != posIdx) candidates.push_back(slot);
    int64_t i = dl::rng().pick_index(candidates.size());
    // A listed slot outside the lane is pulled to its nearest end, so 0 becomes 1.
    int64_t slot = std::clamp<int64_t>(candidates[static_cast<size_t>(i)], 1, maxPos);
    // The move is not made here: the slot travels as the amount of a displacement buff, so the
    // probability goes through the buff manager.
    role_buff_add(this, "displacement", 0, static_cast<double>(slot), true, probability);
}

void UnitBattle::role_to_supported() {
    if (!set_action_state(ActionState::Support)) return;
    // In Support the unit walks to this point; walk_step turns it Idle on arrival and asks the
    // timeline for its head.
    newPosX = slot_x(posIdx);
}

void UnitBattle::role_to_minioned() {
    if (!set_action_state(ActionState::Minion)) return;
    isMinion = true;
    behaviour_->play_role_anim("Minion");
    RoleContainer* c = role_container();
    // The head is requested at once, while the Minion clip plays; _role_to_minion_end frees the
    // unit for action.
    if (c && c->timeline()) c->timeline()->init_one_ins_time_line(*this);
}

// ---------------- buffs of the timeline head ----------------

bool UnitBattle::has_buff(std::string_view key) const {
    return buffManage_->has_buff(key);
}

double UnitBattle::buff_time(std::string_view key) const {
    return buffManage_->buff_time(key);
}

double UnitBattle::get_phy_arr_buff_num(std::string_view key) const {
    return static_cast<double>(buffManage_->get_phy_arr_buff_num(key));
}

void UnitBattle::reduce_buff_time(std::string_view type, double d) {
    buffManage_->reduce_buff_time(type, d);
}

void UnitBattle::reduce_phy_arr_buff_time(double d) {
    buffManage_->reduce_phy_arr_buff_time(d);
}

void UnitBattle::role_injured_completed() {
    // A unit that died during the clip stays Died, as set_action_state refuses the change.
    set_action_state(ActionState::Idle);
}

void UnitBattle::_role_to_minion_end() {
    if (!set_action_state(ActionState::Idle)) return;
    behaviour_->handle_to_be_minion();
}

// ---------------- the action sequence ----------------

void UnitBattle::role_to_attack() {
    if (is_died()) return;
    RoleContainer* c = role_container();
    if (state_ == ActionState::Sleep) {
        // A sleeping unit does not lose its turn: the timeline is told to keep the attack.
        if (c && c->timeline()) c->timeline()->set_role_attack_cache(unit_id(), is_enemy());
        return;
    }
    set_action_state(ActionState::Attack);
    auto [atkId, atkLevel] = taken_attack();
    behaviour_->handle_attack(atkId, atkLevel);
}

void UnitBattle::role_to_skill(const std::string& skillId, const std::string& skillLevel,
                               int64_t rolePosIdx, bool skIsEnemy) {
    if (is_died()) return;
    RoleContainer* c = role_container();
    if (state_ == ActionState::Sleep) {
        if (c && c->timeline())
            c->timeline()->set_role_skill_cache(unit_id(), is_enemy(), skillId, skillLevel,
                                                rolePosIdx, skIsEnemy);
        return;
    }
    // The skill starts after the "BeforeSkill" clip, so its arguments are kept here until
    // role_to_skill_ready_end uses them.
    skillInfoCache = SkillInfoCache{skillId, skillLevel, rolePosIdx, skIsEnemy};
    set_action_state(ActionState::Skill);
    if (is_enemy()) to_used_skill_effect(skillId);
    to_amplified_timeline_item();
    behaviour_->play_role_anim("BeforeSkill");
}

void UnitBattle::role_to_skill_ready_end() {
    if (is_died() || !skillInfoCache) return;
    // Works on a copy, so the strings passed on stay valid even if the member is replaced during
    // the call.
    SkillInfoCache info = *skillInfoCache;
    behaviour_->handle_role_skill(info.skillId, info.skillLevel, info.rolePosIdx, info.skIsEnemy);
    skillInfoCache.reset();
}

void UnitBattle::set_role_battle_to_move(const std::string& moveType, double posX) {
    // on_move_arrived reads this to learn what the move was for, so it must match the move now
    // being started.
    moveStateCache = moveType;
    if (!isBigChild) behaviour_->role_tween_before_go_hook(moveType, posX);
    double from = position().x;
    // Time grows with distance but has a floor, so a very short move is still seen and even a move
    // of no distance arrives through the callback.
    double time = std::max(std::abs(from - posX) / ACTION_MOVE_SPEED, ACTION_MOVE_MIN_TIME);
    moveTween_->remove_all();
    moveTween_->interpolate_property(this, "position", dl::Vec2{from, position().y},
                                     dl::Vec2{posX, position().y}, time, dl::Trans::Quad,
                                     dl::Ease::Out);
    moveTween_->interpolate_callback(
        this, time, [this] { on_move_arrived(); }, "arrived");
    moveTween_->start();
    leafEffect_->play_leaf();
}

// Continues the action according to the kind of move: the "go" moves play the clip at the target,
// the "back" moves close the action at the unit's own slot.
void UnitBattle::on_move_arrived() {
    if (is_died()) {
        leafEffect_->stop_leaf();
        return;
    }
    const std::string& m = moveStateCache;
    if (m == "goAttack") {
        behaviour_->play_role_anim(behaviour_->attackId);
        behaviour_->role_tween_go_attack_hook();
    } else if (m == "goSkill") {
        behaviour_->play_role_anim(behaviour_->skillId);
        behaviour_->role_tween_go_skill_hook();
    } else if (m == "goMiss") {
        behaviour_->play_role_anim("Miss");
        messageBox_->play_message("msgmoji:question", false, 1.2);
    } else if (m == "backAttack") {
        handle_attack_end();
    } else if (m == "backSkill") {
        handle_skill_end();
    } else if (m == "backMiss") {
        // A miss can happen in an attack or in a skill; the state tells which of the two must be
        // closed.
        if (state_ == ActionState::Attack) {
            handle_attack_end();
        } else if (state_ == ActionState::Skill) {
            handle_skill_end();
        } else {
            dl::log::error(dl::str(is_enemy() ? "[enemy backMiss]状态识别失败: "
                                              : "[role backMiss]状态识别失败: ",
                                   unit_id()));
        }
    }
    leafEffect_->stop_leaf();
}

void UnitBattle::move_back(const std::string& type) {
    if (is_died()) return;
    play_clip_if_present("Idle");
    // "Attack" becomes "backAttack". The target is the slot held now, so a unit displaced during
    // its action returns to the new slot, not the one it left.
    set_role_battle_to_move("back" + type, slot_x(posIdx));
}

void UnitBattle::attack_end() {
    move_back("Attack");
}

void UnitBattle::skill_end() {
    move_back("Skill");
}

void UnitBattle::miss_end() {
    move_back("Miss");
}

// Closes an attack. The cards get the attack's id before it is cleared, and the unit is Idle
// before the behaviour's hook runs.
void UnitBattle::handle_attack_end() {
    to_execute_talk_hook("hurtRole");
    sacredManage_->to_execute_sacred_hook("attackEndMoveEnd",
                                          Record{{"attackId", behaviour_->attackId}});
    buffManage_->reduce_attack_skill_buff("attack");
    behaviour_->attackId.clear();
    // An enemy keeps its attack level; a role's is cleared with the id.
    if (!is_enemy()) behaviour_->attackLevel.clear();
    set_action_state(ActionState::Idle);
    behaviour_->role_tween_go_back_attack_hook();
}

void UnitBattle::handle_skill_end() {
    to_reduction_timeline_item();
    to_execute_talk_hook("hurtRole");
    buffManage_->reduce_attack_skill_buff("skill");
    // The id and level are saved before clearing because the card hook runs last, when the fields
    // are empty and the unit is Idle.
    Record param{{"skillId", behaviour_->skillId}, {"skillLevel", behaviour_->skillLevel}};
    behaviour_->skillId.clear();
    behaviour_->skillLevel.clear();
    behaviour_->posIdxMoveActiveId.clear();
    set_action_state(ActionState::Idle);
    behaviour_->role_tween_go_back_skill_hook();
    sacredManage_->to_execute_sacred_hook("skillEndMoveEnd", param);
}

// Deals one hit of the current action. All records are rolled first, then the behaviour and the
// cards see the list, and after that the damage is applied, so changes to hurt_roles during the
// hits do not disturb the loop.
void UnitBattle::hurt_role() {
    bool attacking = state_ == ActionState::Attack;
    double bonus = buffManage_->get_phy_arr_buff_num(attacking ? "attackDamage" : "skillDamage");
    Utils utils;
    std::vector<HitRecord> hurtList;
    // Walks backwards so that erasing an entry does not shift those still to come; the records
    // therefore stand in reverse order.
    for (size_t i = hurt_roles.size(); i-- > 0;) {
        HurtEntry& e = hurt_roles[i];
        HitRecord r;
        r.node = e.node;
        // The bonus is rounded down before adding: a roll of 10 with 2.7 gives 12, and with -2.7
        // gives 7. A large negative bonus stops at 0 and does not heal.
        r.hpDamage = std::max<int64_t>(0, utils.get_random_number(e.hp) +
                                              static_cast<int64_t>(std::floor(bonus)));
        r.spDamage = utils.get_random_number(e.sp);
        r.addSp = e.addSp;
        r.addAv = e.addAv;
        hurtList.push_back(r);
        // num counts the hits left for this target: an entry with 3 is hit by three calls and
        // removed in the third.
        if (e.num <= 1)
            hurt_roles.erase(hurt_roles.begin() + static_cast<std::ptrdiff_t>(i));
        else
            --e.num;
    }
    behaviour_->handle_damage_spec(hurtList);
    if (attacking || state_ == ActionState::Skill) {
        // Cards may change each record's hpDamage; the changed value is applied.
        SacredHookArgs args;
        args.param =
            Record{{"type", attacking ? "attack" : "skill"},
                   {"skillId", attacking ? behaviour_->attackId : behaviour_->skillId},
                   {"skillLevel", attacking ? behaviour_->attackLevel : behaviour_->skillLevel}};
        args.hurtList = &hurtList;
        sacredManage_->run_hook(CardHook::HurtStart, args);
    }
    int64_t selfId = unit_id();
    bool selfEnemy = is_enemy();
    for (const HitRecord& r : hurtList) {
        // The target may be gone by now, in which case its damage is dropped.
        if (UnitBattle* target = r.node.get())
            target->role_injured(r.hpDamage, r.spDamage, selfId, selfEnemy);
        // Gains count for every record, also when its target is gone.
        if (!(state_ == ActionState::Attack && buffManage_->has_buff("silence")))
            role_recovery("sp", r.addSp);
        // Silence holds back sp in an attack, but not this av gain.
        role_recovery("av", r.addAv);
    }
}

void UnitBattle::to_amplified_timeline_item() {
    // Dead units, extra bodies and static objects leave the timeline heads as they are; the
    // matching test stands in to_reduction_timeline_item.
    if (is_died() || isBigChild || isStaticProp) return;
    RoleContainer* c = role_container();
    if (c && c->timeline()) c->timeline()->set_head_amplified(unit_id(), is_enemy(), true);
}

void UnitBattle::to_reduction_timeline_item() {
    if (is_died() || isBigChild || isStaticProp) return;
    RoleContainer* c = role_container();
    if (c && c->timeline()) c->timeline()->set_head_amplified(unit_id(), is_enemy(), false);
}

void UnitBattle::to_used_skill_effect(const std::string& skillId) {
    if (RoleContainer* c = role_container()) c->unit_ports().show_used_skill_effect(*this, skillId);
}

// ---------------- injury and death ----------------

void UnitBattle::role_injured(int64_t injHp, int64_t injSp, int64_t hurtRolePid,
                              bool hurtRoleIsEnemy) {
    RoleContainer* c = role_container();
    if (isBigChild) {
        UnitBattle* main = c ? BattleRoleMth().get_parent_node(*c, this) : nullptr;
        if (main && main != this) main->role_injured(injHp, injSp, hurtRolePid, hurtRoleIsEnemy);
        return;
    }
    // A dying unit takes nothing more: no numbers, no second kill.
    if (is_died()) return;
    if (injHp < 0 || injSp < 0) {
        dl::log::warn(dl::str("[UnitBattle] role_injured 伤害为负, 按 0 计: ", injHp, " ", injSp,
                              " (", unit_id(), ")"));
        injHp = std::max<int64_t>(0, injHp);
        injSp = std::max<int64_t>(0, injSp);
    }
    // Without a container the calls below go to a plain BattleUnitPorts, so they need no test.
    static BattleUnitPorts noPorts;
    BattleUnitPorts& ports = c ? c->unit_ports() : noPorts;
    // An attacker id of -1 means damage without an attacker: no reduction, no killer to credit and
    // no rebound.
    bool hasAttacker = hurtRolePid != -1;
    // The clip plays from Idle alone, so a hit does not break off an attack, a skill, a move or
    // sleep. The test uses the damage before reduction and armour.
    if (state_ == ActionState::Idle && injHp > 0) {
        behaviour_->play_role_anim("Injured");
        set_action_state(ActionState::Injured);
    }
    int64_t reduction =
        hasAttacker ? static_cast<int64_t>(buffManage_->get_phy_arr_buff_num("reduceDamageHp")) : 0;
    // Reduction comes before armour: 20 damage with 5 reduction leaves 15, and 10 armour then
    // leaves 5 for hp.
    int64_t realHurtHp = std::max<int64_t>(0, injHp - reduction);
    int64_t toHp = realHurtHp;
    if (armor_ > 0) {
        // Armour equal to the damage takes the other branch: 15 against 15 leaves no armour and no
        // hp loss.
        if (armor_ > realHurtHp) {
            set_armor(armor_ - realHurtHp);
            toHp = 0;
            if (realHurtHp > 0) {
                ports.show_number(*this, "armor", realHurtHp);
                ports.play_sound("HurtArmor");
            }
        } else {
            int64_t lost = armor_;
            toHp = realHurtHp - armor_;
            set_armor(0);
            ports.show_number(*this, "armor", lost);
        }
    }
    int64_t hpBefore = hp_;
    set_hp(std::max<int64_t>(0, hp_ - toHp));
    // The loss is taken after the stop at 0: a hit of 5 on 3 hp shows 3.
    int64_t hpLost = hpBefore - hp_;
    set_sp(std::max<int64_t>(0, sp_ - injSp));
    // Runs also when armour took the whole hit; the particles are told whether hp was lost.
    if (realHurtHp > 0) {
        ports.show_hit_particles(*this, hpLost > 0);
        sacredManage_->to_execute_sacred_hook(
            "beInjuredHook",
            Record{{"hurtRolePid", hurtRolePid}, {"hurtRoleIsEnemy", hurtRoleIsEnemy}});
    }
    if (hpLost > 0) {
        ports.show_number(*this, "hp", hpLost);
        double maxHp = static_cast<double>(std::max<int64_t>(1, max_hp()));
        double before = static_cast<double>(hp_ + hpLost) / maxHp;
        double after = static_cast<double>(hp_) / maxHp;
        // Speaks when the share of hp falls through 0.3: from 40 to 25 of 100 it does, from 25 to
        // 20 it does not.
        if (after < 0.3 && before > 0.3) to_execute_talk_hook("injuredRole");
        ports.play_sound("HurtHp");
    }
    UnitBattle* attacker = hasAttacker && c
                               ? BattleRoleMth().find_role_by_id(*c, hurtRolePid, hurtRoleIsEnemy)
                               : nullptr;
    // hp_ is read again here, after the injured hook, so a change made by a card there counts. The
    // unit is not yet Died at this point; _process does that later.
    if (hp_ <= 0 && attacker) {
        SacredHookArgs args;
        args.param = Record{{"node", unit_id()}, {"nodeIsEnemy", is_enemy()}};
        args.node = this;
        attacker->sacred_manage()->run_hook(CardHook::Killed, args);
    }
    if (injSp > 0) ports.show_number(*this, "sp", injSp);
    double rebound = buffManage_->get_phy_arr_buff_num("reboundDamage");
    // Thrown back at an attacker still in its attack or skill. It is passed on with no attacker
    // id, so it cannot rebound in turn and send two units into an endless exchange. A rebound of
    // 4.8 deals 4.
    if (hp_ > 0 && attacker && rebound > 0 &&
        (attacker->state() == ActionState::Attack || attacker->state() == ActionState::Skill))
        attacker->role_injured(static_cast<int64_t>(rebound), 0, -1, false);
}

// The behaviour reacts before the cards, at the start of sleep as at its end.
void UnitBattle::to_execute_sleep_hook(bool isStart) {
    if (isStart) {
        if (behaviour_->has_sleep_start_hook()) behaviour_->role_sleep_start_hook();
        sacredManage_->to_execute_sacred_hook("sleepStartHook");
    } else {
        if (behaviour_->has_sleep_end_hook()) behaviour_->role_sleep_end_hook();
        sacredManage_->to_execute_sacred_hook("sleepEndHook");
    }
}

// True once per unit, and not before it is Died, so whoever completes the death can be called
// twice without doing the work twice.
bool UnitBattle::begin_death_completion() {
    if (deathCompleted_ || !is_died()) return false;
    deathCompleted_ = true;
    return true;
}

void UnitBattle::clear_slot_marks_and_arrows() {
    RoleContainer* c = role_container();
    if (!c) return;
    c->unit_ports().clear_select_skill_panel(is_enemy(), posIdx);
    c->unit_ports().refresh_skill_panel_mask();
    c->unit_ports().delete_one_skill_arrow(unit_id(), is_enemy());
}

void UnitBattle::role_died_anim_complated() {}

// ---------------- each frame ----------------

void UnitBattle::play_clip_if_present(const std::string& name) {
    // Without such a clip the current one simply goes on.
    if (behaviour_->has_clip(name)) behaviour_->play(name);
}

// Runs once: the Died state set first makes later frames return before reaching this.
void UnitBattle::died_frame() {
    set_action_state(ActionState::Died);
    // An action under way ends here: the unit stops where it fell, and no
    // arrival plays the action's clip over "Died" (whose end completes the
    // death).
    call_off_action_move();
    play_clip_if_present("Died");
    RoleContainer* c = role_container();
    if (c && c->timeline()) c->timeline()->handle_role_died(unit_id(), is_enemy());
    if (c) c->unit_ports().sleep_bubbles(*this, false);
    on_died_frame();
}

void UnitBattle::_process(double delta) {
    // Extra bodies neither decide, walk nor die by themselves.
    if (isBigChild) return;
    double speed = battle_speed();
    // Everything below the behaviour (its clips, its picture's animations and
    // effects) and the unit's own feedback clips run at the battle speed.
    const double clipSpeed = battle_speed_scale(BattleSpeedKind::UnitClip, speed);
    behaviour_->set_time_scale(clipSpeed);
    skillUsedEffect_->update_anim_playback_speed(clipSpeed);
    haloEffect_->set_time_scale(clipSpeed);
    sleepBubbles_->set_time_scale(clipSpeed);
    double tweenSpeed = battle_speed_scale(BattleSpeedKind::UnitMove, speed);
    moveTween_->set_speed_scale(tweenSpeed);
    posIdxTween_->set_speed_scale(tweenSpeed);

    // The speeds are set above this return, so the Died clip still follows a change of battle
    // speed.
    if (is_died()) return;
    // Death is taken up here rather than in role_injured, so a hit finishes its hooks and numbers
    // while the unit still counts as alive.
    if (hp_ <= 0) {
        died_frame();
        return;
    }
    behaviour_->process_decision();

    // Acting units are drawn over injured ones, and those over the rest.
    switch (state_) {
    case ActionState::Injured:
        set_z_index(1);
        break;
    case ActionState::Attack:
    case ActionState::Skill:
        set_z_index(2);
        break;
    default:
        set_z_index(0);
        break;
    }
    // Walking is left to Idle and Support; in other states a tween or a clip has control of the
    // unit.
    if (state_ != ActionState::Idle && state_ != ActionState::Support) return;
    // A unit shifted by another's displacement slides, it does not walk.
    if (posIdxTween_->is_active()) return;
    walk_step(delta);
}

// Takes one step towards newPosX, or stops there, then picks the walking or standing clip from the
// speed that is left.
void UnitBattle::walk_step(double delta) {
    dl::Vec2 v = velocity();
    double d = position().x - newPosX;
    // d is negative while the target lies to the right. A unit walking right to 100 that stands at
    // 103 has d = 3 and has passed it.
    bool passed = (d < 0 && playerDirection == -1) || (d > 0 && playerDirection == 1);
    if (std::abs(d) < WALK_END_NEAR || (passed && std::abs(d) < WALK_END_PASSED)) {
        v.x = 0;
        // Snaps onto the target, with the distance allowed after passing it being WALK_END_PASSED,
        // so a long step does not make the unit turn back and forth around the point.
        set_position({newPosX, position().y});
        if (state_ == ActionState::Support) {
            // A supporter has arrived: it becomes Idle before its head is requested and the
            // behaviour told, so both find it ready.
            set_action_state(ActionState::Idle);
            RoleContainer* c = role_container();
            if (c && c->timeline()) c->timeline()->init_one_ins_time_line(*this);
            behaviour_->handle_to_be_walk();
        }
    } else {
        playerDirection = d < 0 ? 1 : -1;
        v.x = playerDirection * maxSpeed;
    }
    set_velocity(v);
    move_and_slide(delta);
    // The lane floor.
    if (position().y >= GROUND_Y) {
        set_position({position().x, GROUND_Y});
        set_velocity({velocity().x, 0});
    }

    set_z_index(0);
    // A moving unit without a "Walk" clip falls back to "Idle". The walking leaves belong to
    // roles, not enemies.
    if (velocity().x != 0 && behaviour_->has_clip("Walk")) {
        behaviour_->play("Walk");
        if (!is_enemy()) leafEffect_->play_walk_leaf();
    } else if (behaviour_->has_clip("Idle")) {
        behaviour_->play("Idle");
        if (!is_enemy()) leafEffect_->stop_leaf();
    }
}
