#include "Scenes/Battle/UnitBattle.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Components/Dialog/MessageBox.h"
#include "ComponentsEffect/LeafEffect.h"
#include "Scenes/Battle/BattleSpeed.h"
#include "Scenes/Battle/BattleUnitTimeline.h"
#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/RoleComponents/SacredManage.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scripts/Global/Utils.h"
#include "Scripts/Method/BattleRoleMth.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/effects.h"
#include "engine/render/sprite.h"

using dl::Record;

namespace {

constexpr std::array<std::string_view, 11> kStateNames = {
    "Idle",    "Attack", "Skill", "Injured", "Sleep", "PosIdxMoveActive", "PosIdxMovePassive",
    "Support", "Minion", "Wait",  "Died"};

// The outline colours of the targeting highlight.
constexpr const char* kOutlineHeld = "c7c7bf";
constexpr const char* kOutlinePickRole = "5d895d";
constexpr const char* kOutlinePickEnemy = "7a3838";
constexpr const char* kOutlineHitRole = "89e189";
constexpr const char* kOutlineHitEnemy = "c95e5e";

dl::Color hex_color(std::string_view hex) {
    auto byte = [&](size_t i) { return std::stoi(std::string(hex.substr(i, 2)), nullptr, 16); };
    return dl::Color::from8(byte(0), byte(2), byte(4));
}

} // namespace

std::string_view action_state_name(ActionState state) {
    return kStateNames[static_cast<size_t>(state)];
}

std::optional<ActionState> action_state_from_name(std::string_view name) {
    for (size_t i = 0; i < kStateNames.size(); ++i)
        if (kStateNames[i] == name) return static_cast<ActionState>(i);
    return std::nullopt;
}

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
    const Record& res = dl::rec_get(row, "resistance");
    if (res.is_object()) s.resistance = res;
    return s;
}

UnitBattle::UnitBattle(std::string name, bool isEnemy, std::unique_ptr<UnitBehaviour> behaviour)
    : dl::MovingBody(std::move(name)), isEnemy_(isEnemy) {
    // Units never block each other: the lane floor is the line y = 127.
    set_collision_layer(0);
    set_collision_mask(0);
    if (!behaviour) behaviour = make_unit_behaviour("", isEnemy);
    behaviour->set_name(isEnemy ? "Enemy" : "Role");
    behaviour_ = add(std::move(behaviour));
    buffManage_ = make_child<BuffManage>();
    sacredManage_ = make_child<SacredManage>();
    messageBox_ = make_child<MessageBox>();
    messageBox_->set_position({0, -34});
    leafEffect_ = make_child<LeafEffect>();
    shape_ = make_child<dl::CollisionShape>("CollisionShape");
    shape_->set_rect_size({16, 28});
    shape_->set_position({0, -14});
    moveTween_ = make_child<dl::Tween>("Tween");
    posIdxTween_ = make_child<dl::Tween>("PosIdxTween");
    register_unit_ops();
    set_process(true);
}

UnitBattle::~UnitBattle() = default;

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
            double d = 0;
            if (dl::value_as_real(v, d)) set_hp(static_cast<int64_t>(d));
        });
    add_property(
        "posIdx", [this] { return dl::Value(posIdx); }, [](const dl::Value&) {});
    add_property(
        "isActionPlaying", [this] { return dl::Value(std::string(isActionPlaying())); },
        [](const dl::Value&) {});
}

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

void UnitBattle::_parent_changed() {
    dl::MovingBody::_parent_changed();
    if (joined_ || !role_container()) return;
    joined_ = true;
    on_join();
}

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

// ---------------- operations ----------------

void UnitBattle::reset_cache_state() {
    behaviour_->reset_action_fields();
}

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
    if (!picture->effect() || picture->effect()->kind() != "outline")
        picture->set_effect("outline");
    if (hVisible) {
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
    if (dl::rng().range_int(1, 100) > prob) return;
    const Record& content = dl::rec_get(entry, "content");
    if (!content.is_array() || content.empty()) return;
    int64_t i = dl::rng().pick_index(content.size());
    messageBox_->play_message(dl::rec_str(content[static_cast<size_t>(i)], ""), isCover, talkTime);
}

void UnitBattle::role_recovery(std::string_view recType, int64_t recNum) {
    if (isBigChild) {
        RoleContainer* c = role_container();
        UnitBattle* main = c ? BattleRoleMth().get_parent_node(*c, this) : nullptr;
        if (main && main != this) main->role_recovery(recType, recNum);
        return;
    }
    if (is_died()) return;
    if (recType == "hp") {
        set_hp(std::min(hp_ + recNum, max_hp()));
    } else if (recType == "sp") {
        set_sp(std::min(sp_ + recNum, max_sp()));
    } else if (recType == "av") {
        set_av(std::min(av_ + recNum, max_av()));
    } else {
        dl::log::error(dl::str("[UnitBattle] role_recovery 类型有误: ", recType));
    }
}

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
    if (!is_enemy() && is_died()) return;
    buffManage_->remove_buff_state(buffKey);
}

void UnitBattle::handle_static_to_ground_prop() {}

void UnitBattle::role_pos_move(int64_t toPosIdx) {
    if (toPosIdx < 1) {
        dl::log::warn(dl::str("[UnitBattle] role_pos_move 位置有误: ", toPosIdx));
        return;
    }
    posIdx = toPosIdx;
    set_role_to_move(slot_x(toPosIdx));
}

void UnitBattle::role_injured_completed() {
    set_action_state(ActionState::Idle);
}

void UnitBattle::_role_to_minion_end() {
    set_action_state(ActionState::Idle);
}

// The action sequence, injury and death rules fill these keyed calls.
void UnitBattle::role_died_anim_complated() {}
void UnitBattle::role_to_skill_ready_end() {}
void UnitBattle::hurt_role() {}
void UnitBattle::attack_end() {}
void UnitBattle::skill_end() {}
void UnitBattle::miss_end() {}

// ---------------- each frame ----------------

void UnitBattle::play_clip_if_present(const std::string& name) {
    if (behaviour_->has_clip(name)) behaviour_->play(name);
}

void UnitBattle::died_frame() {
    set_action_state(ActionState::Died);
    play_clip_if_present("Died");
    RoleContainer* c = role_container();
    if (c && c->timeline()) c->timeline()->handle_role_died(unit_id(), is_enemy());
    on_died_frame();
}

void UnitBattle::_process(double delta) {
    if (isBigChild) return;
    double speed = battle_speed();
    // Everything below the behaviour (its clips, its picture's animations and
    // effects) runs at the battle speed.
    behaviour_->set_time_scale(battle_speed_scale(BattleSpeedKind::UnitClip, speed));
    double tweenSpeed = battle_speed_scale(BattleSpeedKind::UnitMove, speed);
    moveTween_->set_speed_scale(tweenSpeed);
    posIdxTween_->set_speed_scale(tweenSpeed);

    if (is_died()) return;
    if (hp_ <= 0) {
        died_frame();
        return;
    }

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
    if (state_ != ActionState::Idle && state_ != ActionState::Support) return;
    walk_step(delta);
}

void UnitBattle::walk_step(double delta) {
    dl::Vec2 v = velocity();
    double d = position().x - newPosX;
    bool passed = (d < 0 && playerDirection == -1) || (d > 0 && playerDirection == 1);
    if (std::abs(d) < WALK_END_NEAR || (passed && std::abs(d) < WALK_END_PASSED)) {
        v.x = 0;
        set_position({newPosX, position().y});
        if (state_ == ActionState::Support) {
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
    if (velocity().x != 0 && behaviour_->has_clip("Walk")) {
        behaviour_->play("Walk");
        if (!is_enemy()) leafEffect_->play_walk_leaf();
    } else if (behaviour_->has_clip("Idle")) {
        behaviour_->play("Idle");
        if (!is_enemy()) leafEffect_->stop_leaf();
    }
}
