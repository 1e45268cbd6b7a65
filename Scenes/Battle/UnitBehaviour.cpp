/*
 * Supplies the shared behaviour of battle units and picks which behaviour a new unit gets. At
 * creation, make_unit_behaviour looks up the id's maker or falls back to a template, and
 * build_clips turns the kind's clip table into animations whose method keys call back by name. In
 * battle, an attack or skill hook stores its ids, starts a move on the parent unit and, for an
 * attack that finds a target, queues a hurt entry read from the skill table. Enemies also run a
 * decision that announces a skill, waits, pays for it and queues a command on the timeline. The
 * unit and its container are looked up through the parent at each use, so the methods test for
 * null first.
 */
#include "Scenes/Battle/UnitBehaviour.h"

#include <cmath>
#include <map>
#include <set>

#include "Components/Dialog/MessageBox.h"
#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/BattleUnitTimeline.h"
#include "Scenes/Battle/FightEffectContainer.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/RoleFXContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/Topbar/TimeLineSchedule.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scenes/Battle/UnitClips.h"
#include "Scenes/Battle/UnitSheet.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/GameIds.h"
#include "Scripts/Global/Utils.h"
#include "engine/animation/animation.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"

namespace {

// A static inside the function is built on first call, so a registration works even from another
// file's static initialiser, whatever order those run in.
std::map<std::string, UnitBehaviourMaker>& behaviour_makers() {
    static std::map<std::string, UnitBehaviourMaker> makers;
    return makers;
}

// Kept apart from the registered makers so that clearing an override brings the registered class
// back into force.
std::map<std::string, UnitBehaviourMaker>& behaviour_overrides() {
    static std::map<std::string, UnitBehaviourMaker> overrides;
    return overrides;
}

// The x a missing unit walks to: the lane's centre, in view.
constexpr double kMissX = 144;

// The frames of a clip's row of the unit sheet, evenly over the clip.
void add_clip_frames(dl::Animation& clip, const UnitClipSpec& spec) {
    // Frames are numbered row by row. If the sheet had 4 columns, row 2 would start at frame 8,
    // and a 0.8 s clip would get frames 8 to 11 at 0, 0.2, 0.4 and 0.6 s.
    const int first = static_cast<int>(unit_sheet_row(spec)) * UNIT_SHEET_COLUMNS;
    auto& track = clip.value_track("Sprite", "frame", dl::Animation::Interp::Discrete);
    for (int i = 0; i < UNIT_SHEET_COLUMNS; ++i)
        track.key(clip.length() * i / UNIT_SHEET_COLUMNS, first + i);
}

// The look of a clip on the figure: a bob while standing or walking, a
// flash when hurt, hops when freed, a fade when dying.
void add_clip_look(dl::Animation& clip) {
    // The look is chosen by clip name alone, so a renamed clip loses it. A name not listed here
    // gets no look track.
    const std::string& name = clip.name();
    double len = clip.length();
    if (name == "Idle" || name == "Walk") {
        // Whole pixels: the canvas snaps positions.
        double lift = -1.0;
        clip.value_track("Sprite", "position", dl::Animation::Interp::Discrete)
            .key(0, dl::Vec2{0, 0})
            .key(len / 2, dl::Vec2{0, lift});
    } else if (name == "Injured") {
        // The last key is plain white, so no red tint is left on the sprite once the clip has run.
        clip.value_track("Sprite", "modulate")
            .key(0, dl::Color{1, 0.4, 0.4, 1})
            .key(len, dl::Color{1, 1, 1, 1});
    } else if (name == "SalvedSuccess") {
        // A freed captive jumps for joy twice.
        auto& track = clip.value_track("Sprite", "position", dl::Animation::Interp::Discrete);
        // Keys alternate between ground and 4 px up. In a 1.2 s clip the figure rises at 0.3 s,
        // lands at 0.6 s and rises again at 0.9 s; discrete keys hold each height until the next
        // one.
        for (int i = 0; i < 4; ++i)
            track.key(len * i / 4, dl::Vec2{0, i % 2 == 0 ? 0.0 : -4.0});
    } else if (name == "Died") {
        clip.value_track("Sprite", "modulate")
            .key(0, dl::Color{1, 1, 1, 1})
            .key(len, dl::Color{1, 1, 1, 0});
    }
}

// Every talk key silent, for static objects.
dl::Record silent_talk_list() {
    // Each key is present with probability 0 and no lines, so a lookup finds a complete entry
    // rather than a missing one.
    dl::Record list = dl::Record::object();
    for (const char* key :
         {"gameStart", "fightStartRole", "fightEndRole", "hurtRole", "injuredRole", "sleep"})
        list[key] = dl::Record{{"prob", 0}, {"content", dl::Record::array()}};
    return list;
}

} // namespace

UnitBehaviour::UnitBehaviour(std::string name, const dl::Record& talkTemplate)
    : dl::Node2D(std::move(name)), talkDataList(talkTemplate) {
    // The child names are part of the contract: the clip tracks address "Sprite" by name, so
    // renaming it here means changing add_clip_frames and add_clip_look too.
    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    sprite_ = make_child<dl::Sprite>("Sprite");
}

UnitBattle* UnitBehaviour::unit() const {
    // Null both when there is no parent yet and when the parent is not a UnitBattle. The result is
    // not cached, so it follows the node if it is moved.
    return dynamic_cast<UnitBattle*>(parent());
}

RoleContainer* UnitBehaviour::container() const {
    UnitBattle* u = unit();
    return u ? u->role_container() : nullptr;
}

void UnitBehaviour::register_clip_op(const std::string& name, std::function<void()> fn) {
    // Operations take and return a record. The wrapper drops the argument and returns an empty
    // record, so a kind can register a plain method without parameters.
    register_op(name, [fn = std::move(fn)](const dl::Record&) {
        fn();
        return dl::Record();
    });
}

const dl::Record& UnitBehaviour::skill_row(const std::string& id, const std::string& level) {
    // A missing id gives a null record, and looking up the level in that gives null again, so one
    // is_object() test on the result covers both cases.
    return dl::rec_get(dl::rec_get(skill_table_in_force(), id), level);
}

int64_t UnitBehaviour::draw_skill_hp(const std::string& id, const std::string& level) {
    const dl::Record& row = skill_row(id, level);
    // Rolls at once, unlike push_hurt_entry, which stores the range as text. A row without "hp"
    // uses the range "0-0".
    return row.is_object() ? Utils().get_random_number(dl::rec_str(row, "hp", "0-0")) : 0;
}

void UnitBehaviour::build_clips(const std::vector<UnitClipSpec>& kindClips) {
    // Works on a copy, so the edits of one kind never reach the table the caller passed in.
    std::vector<UnitClipSpec> clips = kindClips;
    edit_clips(clips);
    for (const UnitClipSpec& spec : clips) {
        auto clip = std::make_shared<dl::Animation>(spec.name, spec.length, spec.loop);
        add_clip_look(*clip);
        if (has_unit_sheet(*sprite_)) add_clip_frames(*clip, spec);
        if (!spec.keys.empty()) {
            // Keys on the unit go through the player's root (this behaviour)
            // to its parent; keys on the behaviour stay here. One track per
            // target, each filled whole: a new track may move the others.
            for (ClipKeyTarget target : {ClipKeyTarget::Unit, ClipKeyTarget::Behaviour}) {
                // The track is created at the first matching key, so a clip with no keys for a
                // target gets no empty track for it.
                dl::Animation::Track* track = nullptr;
                for (const UnitClipKey& key : spec.keys) {
                    if (key.target != target) continue;
                    if (!track)
                        track = &clip->method_track(target == ClipKeyTarget::Unit ? ".." : ".");
                    track->call(key.time, key.op);
                }
            }
        }
        player_->add_animation(clip);
    }
}

bool UnitBehaviour::has_clip(const std::string& name) const {
    return player_->has_animation(name);
}

void UnitBehaviour::play(const std::string& name) {
    // Without this test, a caller asking for the same clip repeatedly would restart it each time.
    // play_role_anim leaves the test out and does restart.
    if (player_->is_playing() && player_->current_animation() == name) return;
    player_->play(name);
}

void UnitBehaviour::reset_action_fields() {
    posIdxMoveActiveId.clear();
    attackId.clear();
    // For enemies the level survives the reset; standard_attack writes it again on every attack.
    if (!keepsAttackLevel()) attackLevel.clear();
    skillId.clear();
    skillLevel.clear();
    // Whatever was written to privateData during the action is lost here. Values that must be
    // there at the start of each action belong in privateDataTemplate.
    privateData = privateDataTemplate;
}

void UnitBehaviour::handle_attack(const std::string& atkId, const std::string& atkLevel) {
    // The ids are stored even though the default only misses, so they are set for the length of
    // the move.
    attackId = atkId;
    attackLevel = atkLevel;
    go_miss();
}

void UnitBehaviour::handle_role_skill(const std::string& skId, const std::string& skLevel,
                                      int64_t /*rolePosIdx*/, bool /*skIsEnemy*/) {
    skillId = skId;
    skillLevel = skLevel;
    go_miss();
}

void UnitBehaviour::handle_to_be_walk() {
    dl::log::print("walk end");
}

void UnitBehaviour::handle_to_be_minion() {
    dl::log::print("minion end");
}

void UnitBehaviour::play_role_anim(const std::string& animName) {
    if (!has_clip(animName)) {
        dl::log::warn(dl::str("[UnitBehaviour] 未找到动画: ", animName));
        return;
    }
    // Replaying a clip that has ended starts it again.
    player_->play(animName);
}

double UnitBehaviour::slot_x(bool isEnemy, int64_t slot) const {
    RoleContainer* c = container();
    // Without a container the slot is computed with a view offset of 0.
    return Utils().get_fight_idx_real_posi(isEnemy, slot, c ? c->view_offset() : 0.0);
}

void UnitBehaviour::push_hurt_entry(UnitBattle& target, const std::string& id,
                                    const std::string& level) {
    UnitBattle* self = unit();
    if (!self) return;
    const dl::Record& row = skill_row(id, level);
    // An unknown skill is logged and adds no entry. A move the caller has already started still
    // goes on, so the unit walks up without a hit queued.
    if (!row.is_object()) {
        dl::log::error(dl::str("[UnitBehaviour] 未找到技能: ", id, " ", level));
        return;
    }
    HurtEntry e;
    e.node = &target;
    // The hp and sp ranges stay text such as "10-20"; nothing is rolled at this point.
    e.hp = dl::rec_str(row, "hp", "0-0");
    e.sp = dl::rec_str(row, "sp", "0-0");
    e.addSp = dl::rec_int(row, "addSp", 0);
    e.addAv = dl::rec_int(row, "addAv", 0);
    // Raised to at least 1, so a row with "num" missing, 0 or negative still counts as one hit.
    e.num = std::max<int64_t>(1, dl::rec_int(row, "num", 1));
    self->hurt_roles.push_back(std::move(e));
}

void UnitBehaviour::play_fight_effect(const std::string& effectName,
                                      const dl::Record& effectParam) {
    UnitBattle* self = unit();
    RoleContainer* c = container();
    if (FightEffectContainer* effects = c ? c->fight_effects() : nullptr) {
        effects->play_fight_effect(self, effectName, effectParam);
        return;
    }
    dl::log::error(dl::str("[UnitBehaviour] 未找到 FightEffectContainer: ", effectName));
    // A dead unit is left alone, and in any state other than Skill or Attack there is no action to
    // end.
    if (!self || self->is_died()) return;
    if (self->state() == ActionState::Skill)
        self->skill_end();
    else if (self->state() == ActionState::Attack)
        self->attack_end();
}

void UnitBehaviour::play_fx_effect(const std::string& effectName, bool isToLeft) {
    UnitBattle* self = unit();
    RoleContainer* c = container();
    RoleFXContainer* fx = c ? c->fx_effects() : nullptr;
    if (!self || !fx) return;
    // Only the unit's x is used; y is fixed at 0, so the effect stays on the ground line even if
    // the unit is drawn higher.
    fx->play_fx_effect(effectName, {self->position().x, 0}, isToLeft);
}

void UnitBehaviour::slot_move_smoke(int64_t currentPosIdx, int64_t toPosIdx) {
    UnitBattle* self = unit();
    if (!self) return;
    // Slot numbers grow in opposite directions on the two sides. An enemy going from slot 1 to 3
    // moves right, a role going from 1 to 3 moves left. The result is passed as isToLeft because
    // the smoke faces against the movement.
    bool movesRight = self->is_enemy() ? currentPosIdx < toPosIdx : currentPosIdx > toPosIdx;
    play_fx_effect("Small_Smoke", movesRight);
}

void UnitBehaviour::action_move_smoke(double posX) {
    UnitBattle* self = unit();
    if (!self) return;
    play_fx_effect("Small_Smoke", self->position().x < posX);
}

void UnitBehaviour::shake_camera(double sTime) {
    RoleContainer* c = container();
    if (FightEffectContainer* effects = c ? c->fight_effects() : nullptr)
        effects->ports().shake_camera(sTime);
}

void UnitBehaviour::go_miss() {
    UnitBattle* self = unit();
    if (!self) return;
    RoleContainer* c = container();
    // The view offset is added so the spot stays in view when the room is shifted: with an offset
    // of 50 the unit walks to x 194.
    self->set_role_battle_to_move("goMiss", kMissX + (c ? c->view_offset() : 0.0));
}

// ---------------- role template ----------------

RoleBehaviour::RoleBehaviour() : UnitBehaviour("Role", Utils::ROLE_NORMAL_MESSAGE_TEMPLATE) {}

void RoleBehaviour::handle_attack(const std::string& atkId, const std::string& atkLevel) {
    attackId = atkId;
    attackLevel = atkLevel;
    UnitBattle* self = unit();
    RoleContainer* c = container();
    if (!self || !c) return;
    UnitBattle* target = BattleRoleMth().get_role_real_frist_pos(*c, true);
    // With no enemy standing or no attack given, the turn still needs a move, so it becomes a miss
    // and no hurt entry is queued.
    if (!target || atkId.empty()) {
        go_miss();
        return;
    }
    // Roles come from the left, so the offset is subtracted: for a target slot at x 200 the role
    // stops at 186. Enemies add theirs instead.
    self->set_role_battle_to_move("goAttack", slot_x(true, target->posIdx) - attackOffset);
    push_hurt_entry(*target, atkId, atkLevel);
}

void RoleBehaviour::handle_after_posi_changed() {
    UnitBattle* self = unit();
    // Ends the skill only for the slot move that belongs to it. For profession "1001" that is the
    // move id "1001-41"; other slot moves leave the action running.
    if (self && posIdxMoveActiveId == self->profession_id() + "-41") self->skill_end();
}

void RoleBehaviour::handle_enemy_died() {
    UnitBattle* self = unit();
    dl::log::print(dl::str("【", self ? self->profession_id() : std::string(), "】Died"));
}

// ---------------- enemy template ----------------

EnemyBehaviour::EnemyBehaviour() : UnitBehaviour("Enemy", Utils::ENEMY_NORMAL_MESSAGE_TEMPLATE) {}

void EnemyBehaviour::handle_attack(const std::string&, const std::string&) {
    // Both arguments are ignored, since standard_attack builds the id and level itself.
    standard_attack(AttackForm::FrontOrNext, attackOffset);
}

void EnemyBehaviour::standard_attack(AttackForm form, double offset) {
    UnitBattle* self = unit();
    RoleContainer* c = container();
    if (!self || !c) return;
    // The id comes from the unit's own: "8001" attacks with skill "8001-01", so the skill table
    // needs that row at level "1" for the hit to be queued.
    attackId = self->profession_id() + "-01";
    attackLevel = "1";
    BattleRoleMth mth;
    UnitBattle* front = mth.get_role_real_frist_pos(*c, false);
    if (!front) {
        go_miss();
        return;
    }
    UnitBattle* target = front;
    if (form == AttackForm::FrontOrNext) {
        UnitBattle* next = mth.get_real_pos_idx_role(*c, false, front->posIdx + 1);
        // The unit behind the front one is chosen half of the time. If that slot is empty no
        // random number is drawn and the front unit is the target.
        if (next && dl::rng().range_int(0, 1) == 1) target = next;
    }
    self->set_role_battle_to_move("goAttack", slot_x(false, target->posIdx) + offset);
    push_hurt_entry(*target, attackId, attackLevel);
}

int64_t EnemyBehaviour::skill_cost(const std::string& id) const {
    const dl::Record& row = dl::rec_get(dl::rec_get(skill_table_in_force(), id), "1");
    // Reads the same level "1" that queue_skill_cmd sends. A missing row or cutSp makes the skill
    // cost nothing.
    return dl::rec_int(row, "cutSp", 0);
}

void EnemyBehaviour::standard_skill_decision(const SkillDecision& skill) {
    UnitBattle* self = unit();
    RoleContainer* c = container();
    if (!self || !c || self->is_died()) return;
    BattleUnitPorts& ports = c->unit_ports();
    bool hasArrows = !skill.arrowTargets.empty();
    int64_t cost = skill_cost(skill.skillId);
    // 1. Not enough sp: any announcement is withdrawn.
    if (self->sp() < cost) {
        if (skill.onLackingSp) skill.onLackingSp();
        // Only a pending announcement is taken down. Without this test, a unit short of sp would
        // close its message box on every frame, whatever it was showing.
        if (skillWaitTime > 0) {
            self->message_box()->stop_message();
            if (hasArrows)
                ports.delete_one_arrow_by_delay_type(skill.skillId, self->unit_id(), true);
        }
        // Back to "not announced": once the sp suffices again, the skill is announced anew and
        // waits its full time.
        skillWaitTime = 0.0;
        return;
    }
    double now = c->timeline() ? c->timeline()->battle_time() : 0.0;
    // 2. Announce.
    if (skillWaitTime == 0.0 && !isSkilling) {
        // Tested only before the announcement. If the condition turns false during the wait, the
        // skill is still used.
        if (skill.condition && !skill.condition()) return;
        // A skill announced at battle time 0 still counts as announced.
        skillWaitTime = now > 0 ? now : 1e-9;
        if (skill.onAnnounce) skill.onAnnounce();
        self->message_box()->play_message("msgskill:" + skill.skillId, true, -1);
        if (hasArrows)
            ports.add_skill_arrow(skill.skillId, self->unit_id(), true, skill.wait,
                                  skill.arrowTargets, 0.0);
        // The use comes on a later call at the earliest, even with a wait of 0.
        return;
    }
    // 3. Asleep: the announcement stays.
    if (self->state() == ActionState::Sleep) return;
    // 4. The wait is over: pay and queue.
    if (!isSkilling && now - skillWaitTime >= skill.wait) {
        // Announced at 12.0 with a wait of 0.5, the skill is used on the first call at battle time
        // 12.5 or later. Sleep only holds up the use: a unit that wakes at 14.0 with enough sp
        // uses it on that call.
        skillWaitTime = 0.0;
        // Blocks a new announcement until role_tween_go_back_skill_hook clears it. A kind that
        // overrides that hook must clear the flag too, or it never uses a standard skill again.
        isSkilling = true;
        self->message_box()->stop_message();
        if (hasArrows) ports.delete_one_arrow_by_delay_type(skill.skillId, self->unit_id(), true);
        if (skill.beforeUse) skill.beforeUse();
        self->role_injured(0, cost, -1, false);
        // targetSlot is called here, after the wait and the payment, so the slot reflects the
        // battle as it is now and not as it was at the announcement.
        queue_skill_cmd(skill.skillId, skill.targetSlot ? skill.targetSlot() : skill.posIdx,
                        skill.skIsEnemy);
    }
}

void EnemyBehaviour::pay_and_queue_skill(const std::string& skillId, int64_t cost, int64_t posIdx,
                                         bool skIsEnemy) {
    // Neither checks that the sp suffices nor touches skillWaitTime and isSkilling; a kind that
    // calls this from its own decision looks after all three.
    if (UnitBattle* self = unit()) self->role_injured(0, cost, -1, false);
    queue_skill_cmd(skillId, posIdx, skIsEnemy);
}

void EnemyBehaviour::queue_skill_cmd(const std::string& skillId, int64_t posIdx, bool skIsEnemy) {
    UnitBattle* self = unit();
    if (!self) return;
    SkillCmd cmd;
    cmd.pid = self->unit_id();
    cmd.isEnemy = true;
    cmd.skillId = skillId;
    cmd.skillLevel = "1";
    cmd.posIdx = posIdx;
    cmd.skIsEnemy = skIsEnemy;
    RoleContainer* c = container();
    // Without a timeline the command is dropped silently.
    if (c && c->timeline()) c->timeline()->add_skill_cmd(cmd);
}

void EnemyBehaviour::in_place_move(const std::string& moveType) {
    if (UnitBattle* self = unit()) self->set_role_battle_to_move(moveType, self->position().x - 1);
}

void EnemyBehaviour::go_move_smoke(const std::string& moveType, double posX) {
    UnitBattle* self = unit();
    if (!self || (moveType != "goAttack" && moveType != "goSkill")) return;
    // Strictly more than 3 px: from x 100, a move to 103 leaves no smoke and one to 104 does. The
    // 1 px step of in_place_move therefore never raises any.
    if (std::abs(posX - self->position().x) > 3) action_move_smoke(posX);
}

void EnemyBehaviour::handle_enemy_died() {
    enemy_victory_check();
}

void EnemyBehaviour::enemy_victory_check() {
    UnitBattle* self = unit();
    RoleContainer* c = container();
    // A minion's death never reports victory, not even when it is the last to fall.
    if (!self || !c || self->isMinion) return;
    if (BattleRoleMth().check_role_all_died(*c, true)) c->report_fight_success();
}

// ---------------- static-object template ----------------

StaticBehaviour::StaticBehaviour() : UnitBehaviour("Enemy", silent_talk_list()) {}

// ---------------- registry ----------------

std::unique_ptr<UnitBehaviour> make_unit_behaviour(const std::string& unitId, bool isEnemy) {
    // Overrides come first. An empty maker, or one that returns null, falls through to the next
    // table and in the end to the templates.
    for (auto* makers : {&behaviour_overrides(), &behaviour_makers()}) {
        auto it = makers->find(unitId);
        if (it != makers->end() && it->second) {
            if (auto b = it->second()) return b;
        }
    }
    if (!unitId.empty()) {
        // Each id without a class of its own is reported once. A warning,
        // not an error: most kinds still play with their side's template.
        static std::set<std::string> reported;
        if (reported.insert(unitId).second)
            dl::log::warn(dl::str("[UnitBehaviour] 未找到行为: ", unitId, ", 使用默认模板"));
    }
    int64_t id = 0;
    try {
        // stoll throws on text that does not start with a number and on overflow; both give id 0.
        // Trailing text is ignored, so "9001x" reads as 9001.
        id = std::stoll(unitId);
    } catch (...) {
        id = 0;
    }
    // The static template needs the enemy side as well: the same id on the role side gets
    // RoleBehaviour.
    if (isEnemy && unit_kind(id) == UnitKind::Static) return std::make_unique<StaticBehaviour>();
    if (isEnemy) return std::make_unique<EnemyBehaviour>();
    return std::make_unique<RoleBehaviour>();
}

void register_unit_behaviour(const std::string& unitId, UnitBehaviourMaker maker) {
    behaviour_makers()[unitId] = std::move(maker);
}

void set_unit_behaviour_override(const std::string& unitId, UnitBehaviourMaker maker) {
    // Takes effect for units created from now on; those already made keep their behaviour.
    if (maker)
        behaviour_overrides()[unitId] = std::move(maker);
    else
        behaviour_overrides().erase(unitId);
}

bool unit_behaviour_registered(const std::string& unitId) {
    // Looks only at registered makers, so an id that has nothing but an override gives false.
    return behaviour_makers().count(unitId) > 0;
}
