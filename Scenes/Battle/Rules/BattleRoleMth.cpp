/*
 * Builds the units of both sides from records, finds units in the lane, and moves them between
 * slots. The creation methods check the record, make the node from its scene, and hand it to the
 * `RoleContainer`, which owns it from then on; the pointers returned do not own. The queries scan
 * the container's units afresh on each call, and they differ in whether they count dead units and
 * the extra bodies of big units. `handle_role_pos_move` first plans the new slots of a whole side
 * in a `SlotPlan`, and only then tells the units to move.
 */
#include "Scenes/Battle/Rules/BattleRoleMth.h"

#include <algorithm>
#include <optional>

#include "Scenes/Battle/BattleUnitKinds.h"
#include "Scenes/Battle/BottomBar/BottomBarPorts.h"
#include "Scenes/Battle/Enemy/EnemyBattle.h"
#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TableRows.h"
#include "Scripts/Global/Utils.h"
#include "engine/core/log.h"
#include "engine/io/scene_registry.h"

using dl::Record;

namespace {

constexpr int64_t kMaxPos = DataManager::BATTLE_MAX_POSI;
// An extra slot body stands this far right of the one before it.
constexpr double kBigItemStep = 16;
// Extra slot bodies: eid = main eid x 4 + 90 + k.
constexpr int64_t kBigItemEidFactor = 4;
// Multiplying by 4 keeps the extra bodies of neighbouring enemies apart: eid 2 gives 99, 100, 101
// for k = 1 to 3, and eid 3 starts at 103.
constexpr int64_t kBigItemEidBase = 90;
// Given to an extra body as both its maximum and its current hp, in place of the kind's own hp.
constexpr int64_t kBigItemHp = 9999;

// Turns an id into its number for the range checks below; `op` names the asking method in the log.
// An id that is not a number gives nullopt, which those checks answer with false.
std::optional<int64_t> unit_number(std::string_view id, const char* op) {
    auto n = id_number(id);
    if (!n) dl::log::error(dl::str("[BattleRoleMth] ", op, " 单位id有误: ", id));
    return n;
}

bool living(const UnitBattle* u) {
    return !u->is_died();
}

// Slot arguments start at 1; anything lower is a caller's mistake.
bool slot_ok(int64_t slot, const char* op, const char* field) {
    if (slot >= 1) return true;
    dl::log::warn(dl::str("[BattleRoleMth] ", op, " ", field, " 小于1: ", slot));
    return false;
}

// An id stored as text or as a number.
std::string id_text(const Record& rec, const char* key) {
    const Record& v = dl::rec_get(rec, key);
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    return "";
}

// Makes a scene's node and checks its type before giving it away. A node of another type is
// destroyed with `node` and null comes back. The caller owns the raw pointer, so it goes into a
// unique_ptr at once.
template <class T> T* make_unit(const std::string& path) {
    std::unique_ptr<dl::Node> node = dl::scene_registry().instance(path);
    auto* unit = dynamic_cast<T*>(node.get());
    if (!unit) return nullptr;
    return static_cast<T*>(node.release());
}

} // namespace

// Boss ids are 8901 to 8999, both ends included.
bool BattleRoleMth::is_boss_role(std::string_view professionId) const {
    auto n = unit_number(professionId, "is_boss_role");
    return n && *n > 8900 && *n < 9000;
}

// Static ids start at 9001; 9000 itself is neither a boss nor static.
bool BattleRoleMth::is_static_role(std::string_view professionId) const {
    auto n = unit_number(professionId, "is_static_role");
    return n && *n > 9000;
}

// ---------------- creation ----------------

RoleBattle* BattleRoleMth::generate_role(RoleContainer& nodeContainer, const Record& roleData,
                                         dl::Vec2 posi) const {
    std::string professionId = id_text(roleData, "professionId");
    int64_t pid = dl::rec_int(roleData, "pid", -1);
    std::string path = unit_path(professionId, false);
    if (professionId.empty() || !dl::scene_registry().exists(path)) {
        dl::log::error(dl::str("[BattleRoleMth] generate_role professionId 有误: \"", professionId,
                               "\" (pid ", pid, ")"));
        return nullptr;
    }
    // The default -1 makes a record without fightIdx fail the range check, so a role is not placed
    // on a guessed slot.
    int64_t fightIdx = dl::rec_int(roleData, "fightIdx", -1);
    if (fightIdx < 1 || fightIdx > kMaxPos) {
        dl::log::error(dl::str("[BattleRoleMth] generate_role fightIdx 有误: ", fightIdx, " (pid ",
                               pid, ", professionId ", professionId, ")"));
        return nullptr;
    }
    std::unique_ptr<RoleBattle> owned(make_unit<RoleBattle>(path));
    if (!owned) return nullptr;
    owned->set_position(posi);

    // Level may be stored as text or as a number; a missing one counts as level 1, so the stats
    // lookup gets a level either way.
    std::string level = id_text(roleData, "level");
    if (level.empty()) level = "1";
    UnitStats stats = UnitStats::from_record(Utils().get_role_real_data(professionId, level));
    RoleInfo& info = owned->roleInfo;
    info.pid = pid;
    info.level = level;
    info.professionId = professionId;
    info.fightIdx = fightIdx;
    const Record& skill = dl::rec_get(roleData, "skill");
    // Anything but an object becomes an empty object, so `info.skill` can be read by key without a
    // type check.
    info.skill = skill.is_object() ? skill : Record::object();
    info.hp = stats.hp;
    info.sp = stats.sp;
    info.initSp = stats.initSp;
    info.av = stats.av;
    info.initAv = stats.initAv;
    info.armor = stats.armor;
    info.speed = stats.speed;
    const Record& cards = dl::rec_get(roleData, "roleSacredEquipment");
    if (cards.is_object()) owned->roleSacredEquipment = cards;

    RoleBattle* role = nodeContainer.add(std::move(owned));
    // Set after joining, so the setters reach the role's control.
    role->set_hpMax(stats.hp);
    role->set_spMax(stats.sp);
    role->set_avMax(stats.av);
    role->initArmor = stats.armor;
    int64_t currentHp = dl::rec_int(dl::rec_get(roleData, "currentRoleData"), "currentHp", -1);
    // Hp carried over from the run wins over the full value. With stats.hp 80, a saved currentHp
    // of 35 gives 35, while 0, a negative or a missing one gives 80. The maximum is already set at
    // this point.
    role->set_hp(currentHp > 0 ? currentHp : stats.hp);
    // The live sp, av and armor start at zero; the starting values from the stats stay in initSp,
    // initAv and initArmor.
    role->set_sp(0);
    role->set_av(0);
    role->set_armor(0);
    role->isStaticProp = is_static_role(professionId);
    role->buff_manage()->debuffResistance = stats.resistance;
    return role;
}

// Makes an enemy from its id, slot and optional eid, with the stats its scene carries in
// `kindStats`. A big enemy also gets one extra body for each further slot it covers. Returns the
// main body, or null when the id, the scene or the slot is unusable; nothing has joined the
// container by then.
EnemyBattle* BattleRoleMth::generate_enemy(RoleContainer& nodeContainer, const Record& enemyData,
                                           dl::Vec2 posi) const {
    std::string id = id_text(enemyData, "id");
    std::string path = unit_path(id, true);
    if (id.empty() || !dl::scene_registry().exists(path)) {
        dl::log::error(dl::str("[BattleRoleMth] generate_enemy id 有误: \"", id, "\""));
        return nullptr;
    }
    std::unique_ptr<EnemyBattle> owned(make_unit<EnemyBattle>(path));
    if (!owned) return nullptr;
    // The volume is known only once the node exists, so the slot check has to come after the node
    // is made; a refused node is freed with `owned`.
    const UnitStats& info = owned->kindStats;
    int64_t idx = dl::rec_int(enemyData, "idx", 0);
    // The whole body must fit the lane. With five slots, volume 2 fits at idx 4 (4 + 2 - 1 = 5)
    // but not at idx 5, which would reach slot 6.
    if (idx < 1 || idx + info.volume - 1 > kMaxPos) {
        dl::log::error(dl::str("[BattleRoleMth] generate_enemy idx 有误: ", idx, " (id ", id,
                               ", volume ", info.volume, ")"));
        return nullptr;
    }
    int64_t eid = dl::rec_int(enemyData, "eid", 0);
    // A record without an eid gets one from the container. It is fixed before the extra bodies are
    // made, as their eids and parent links derive from it.
    if (eid < 1) eid = nodeContainer.next_eid();

    owned->set_position(posi);
    owned->eid = eid;
    owned->professionId = id;
    owned->posIdx = idx;
    owned->set_maxHp(info.hp);
    owned->maxSp = info.sp;
    owned->maxAv = info.av;
    owned->set_hp(info.hp);
    owned->set_sp(0);
    owned->initSp = info.initSp;
    owned->set_av(0);
    owned->initAv = info.initAv;
    owned->initArmor = info.armor;
    owned->set_speed(info.speed);
    owned->roleVolume = info.volume;
    owned->isStaticProp = is_static_role(id);
    owned->buff_manage()->debuffResistance = info.resistance;
    // Moving the unique_ptr leaves the object at its address, so `info` still refers to the main
    // body's stats in the loop below.
    EnemyBattle* enemy = nodeContainer.add(std::move(owned));

    // Starts at 1 because the main body holds the first slot: volume 3 at idx 2 puts extra bodies
    // on slots 3 and 4. A volume of 1 skips the loop.
    for (int64_t k = 1; k < info.volume; ++k) {
        std::unique_ptr<EnemyBattle> body(make_unit<EnemyBattle>(BIG_ITEM_PATH));
        // The main body is already in the lane, so a failure here ends the loop and still returns
        // the enemy.
        if (!body) break;
        body->set_position({posi.x + kBigItemStep * static_cast<double>(k), posi.y});
        body->eid = eid * kBigItemEidFactor + kBigItemEidBase + k;
        body->professionId = id;
        body->posIdx = idx + k;
        body->set_maxHp(kBigItemHp);
        body->set_hp(kBigItemHp);
        body->set_sp(0);
        body->maxSp = 1;
        body->set_speed(0);
        body->roleVolume = info.volume;
        // This flag keeps the extra body out of `get_all_roles` and the defeat check, so a big
        // enemy counts once there. Slot queries still see it.
        body->isBigChild = true;
        // The link `get_parent_node` follows from an extra body back to its main body.
        body->behaviour()->parentEid = eid;
        nodeContainer.add(std::move(body));
    }
    return enemy;
}

// ---------------- lane queries ----------------

std::vector<UnitBattle*> BattleRoleMth::get_all_roles(const RoleContainer& nodeContainer,
                                                      bool isEnemy) const {
    // Living units of one side, a big unit counted once through its main body. The order is that
    // of the container, not of the slots.
    std::vector<UnitBattle*> out;
    for (UnitBattle* u : nodeContainer.units())
        if (u->is_enemy() == isEnemy && living(u) && !u->isBigChild) out.push_back(u);
    return out;
}

std::vector<UnitBattle*> BattleRoleMth::get_all_roles_by_sort(const RoleContainer& nodeContainer,
                                                              bool isEnemy) const {
    std::vector<UnitBattle*> out = get_all_roles(nodeContainer, isEnemy);
    // Front to rear by slot. The stable sort keeps container order if two units share a slot.
    std::stable_sort(out.begin(), out.end(), [](const UnitBattle* a, const UnitBattle* b) {
        return a->posIdx < b->posIdx;
    });
    return out;
}

UnitBattle* BattleRoleMth::get_role_from_real_pos(const RoleContainer& nodeContainer, bool isEnemy,
                                                  int64_t realPos) const {
    // `realPos` is a rank among the living, not a slot. With units on slots 2 and 4, rank 1 gives
    // the one on 2, rank 2 the one on 4, and rank 3 gives null.
    if (!slot_ok(realPos, "get_role_from_real_pos", "realPos")) return nullptr;
    std::vector<UnitBattle*> sorted = get_all_roles_by_sort(nodeContainer, isEnemy);
    if (realPos > static_cast<int64_t>(sorted.size())) return nullptr;
    return sorted[static_cast<size_t>(realPos - 1)];
}

UnitBattle* BattleRoleMth::get_role_real_frist_pos(const RoleContainer& nodeContainer,
                                                   bool isEnemy) const {
    return get_role_from_real_pos(nodeContainer, isEnemy, 1);
}

UnitBattle* BattleRoleMth::get_role_real_last_pos(const RoleContainer& nodeContainer,
                                                  bool isEnemy) const {
    std::vector<UnitBattle*> sorted = get_all_roles_by_sort(nodeContainer, isEnemy);
    return sorted.empty() ? nullptr : sorted.back();
}

UnitBattle* BattleRoleMth::get_real_pos_idx_role(const RoleContainer& nodeContainer, bool isEnemy,
                                                 int64_t posIdx) const {
    // Matches the slot number itself. The result may be an extra body; `find_role_by_posidx` is
    // the variant that leads on to the main body.
    if (!slot_ok(posIdx, "get_real_pos_idx_role", "posIdx")) return nullptr;
    for (UnitBattle* u : nodeContainer.units())
        if (u->is_enemy() == isEnemy && living(u) && u->posIdx == posIdx) return u;
    return nullptr;
}

UnitBattle* BattleRoleMth::get_parent_node(const RoleContainer& nodeContainer,
                                           UnitBattle* unit) const {
    // A main body, an ordinary unit and null come back as they are. For an extra body the result
    // is null when its main body is no longer in the container.
    if (!unit || !unit->isBigChild) return unit;
    return find_role_by_id(nodeContainer, unit->behaviour()->parentEid, unit->is_enemy());
}

UnitBattle* BattleRoleMth::find_role_by_posidx(const RoleContainer& nodeContainer, int64_t posIdx,
                                               bool isEnemy) const {
    // Any slot a big unit covers leads to its main body: one of volume 2 at slot 3 is found
    // through 3 and through 4.
    if (!slot_ok(posIdx, "find_role_by_posidx", "posIdx")) return nullptr;
    return get_parent_node(nodeContainer, get_real_pos_idx_role(nodeContainer, isEnemy, posIdx));
}

UnitBattle* BattleRoleMth::find_role_by_id(const RoleContainer& nodeContainer, int64_t pid,
                                           bool isEnemy) const {
    // Dead units still in the container are found too, so callers that need a living one must
    // check. The side is part of the match, as the same number may occur on both sides.
    for (UnitBattle* u : nodeContainer.units())
        if (u->is_enemy() == isEnemy && u->unit_id() == pid) return u;
    return nullptr;
}

UnitBattle* BattleRoleMth::find_role_by_professionid(const RoleContainer& nodeContainer,
                                                     std::string_view professionId) const {
    // Takes the first match from either side, dead or alive. Extra bodies carry the professionId
    // of their main body, so they match as well.
    for (UnitBattle* u : nodeContainer.units())
        if (u->profession_id() == professionId) return u;
    return nullptr;
}

UnitBattle* BattleRoleMth::get_current_front_role(const RoleContainer& nodeContainer,
                                                  int64_t currentPosIdx,
                                                  bool currentIsEnemy) const {
    if (!slot_ok(currentPosIdx, "get_current_front_role", "currentPosIdx")) return nullptr;
    // The unit directly ahead: the living one of the same side with the highest slot below
    // `currentPosIdx`, else the foremost living one of the other side. From slot 4 with allies on
    // 1 and 2 it is the ally on 2; from slot 1 it is the other side's lowest slot. Null when
    // neither exists.
    UnitBattle* nearest = nullptr;
    UnitBattle* otherFront = nullptr;
    for (UnitBattle* u : nodeContainer.units()) {
        if (!living(u)) continue;
        if (u->is_enemy() == currentIsEnemy) {
            if (u->posIdx < currentPosIdx && (!nearest || u->posIdx > nearest->posIdx)) nearest = u;
        } else if (!otherFront || u->posIdx < otherFront->posIdx) {
            otherFront = u;
        }
    }
    return nearest ? nearest : otherFront;
}

std::vector<int64_t> BattleRoleMth::get_all_empty_pos_idx(const RoleContainer& nodeContainer,
                                                          bool isEnemy) const {
    std::vector<int64_t> out;
    std::vector<UnitBattle*> units = nodeContainer.units();
    for (int64_t slot = 1; slot <= kMaxPos; ++slot) {
        // Extra bodies count as holders here, so a big unit blocks every slot it covers. The slot
        // of a dead unit is free even while its node remains.
        bool taken = std::any_of(units.begin(), units.end(), [&](const UnitBattle* u) {
            return u->is_enemy() == isEnemy && living(u) && u->posIdx == slot;
        });
        if (!taken) out.push_back(slot);
    }
    return out;
}

// Minions, static units and extra bodies do not keep a side alive. A side with no units at all
// counts as beaten, so ask only once its units have joined.
bool BattleRoleMth::check_role_all_died(const RoleContainer& nodeContainer, bool isEnemy) const {
    for (UnitBattle* u : nodeContainer.units())
        if (u->is_enemy() == isEnemy && living(u) && !u->isBigChild && !u->isMinion &&
            !u->isStaticProp)
            return false;
    return true;
}

// Reads the run's saved role list, not the units in the lane. The first record with this pid
// decides, and only a boolean true under `take` counts; a missing battle, role or skill gives
// false.
bool BattleRoleMth::check_role_taked_skill(int64_t pid, std::string_view skillId) const {
    if (!services().battle) return false;
    const Record& roles = dl::rec_get(services().battle->battle_data, "roleList");
    if (!roles.is_array()) return false;
    for (const Record& role : roles) {
        if (dl::rec_int(role, "pid", -1) != pid) continue;
        const Record& skill = dl::rec_get(dl::rec_get(role, "skill"), skillId);
        const Record& take = dl::rec_get(skill, "take");
        return take.is_boolean() && take.get<bool>();
    }
    return false;
}

NormalControlPort* BattleRoleMth::get_role_normal_control(const dl::Node* nodeContainer,
                                                          int64_t pid) const {
    if (!nodeContainer) return nullptr;
    // Looks at direct children only; children of other types fail the cast and are skipped.
    for (const auto& c : nodeContainer->children())
        if (auto* ctrl = dynamic_cast<NormalControlPort*>(c.get()); ctrl && ctrl->rolePid() == pid)
            return ctrl;
    return nullptr;
}

RoleControlPort* BattleRoleMth::get_role_self_control(const dl::Node* nodeContainer,
                                                      int64_t pid) const {
    if (!nodeContainer) return nullptr;
    for (const auto& c : nodeContainer->children())
        if (auto* ctrl = dynamic_cast<RoleControlPort*>(c.get()); ctrl && ctrl->pid() == pid)
            return ctrl;
    return nullptr;
}

// ---------------- slot move ----------------

namespace {

// One unit of the moving side and the slot it is planned to end in.
struct PlanEntry {
    UnitBattle* unit;
    int64_t target;
};

// The planned slots of one side during a move. Chains change only the targets here, so several can
// run one after another, each building on the last, before a unit is told to move.
class SlotPlan {
public:
    // Dead units hold no slot: a unit may already stand in the slot of one
    // whose death is still playing, and a chain that shifted the dead one
    // instead would leave two living units on one slot.
    SlotPlan(const RoleContainer& container, bool isEnemy) {
        for (UnitBattle* u : container.units())
            if (u->is_enemy() == isEnemy && !u->is_died()) entries_.push_back({u, u->posIdx});
    }

    std::vector<PlanEntry>& entries() { return entries_; }

    // Matches by unit id. Null for a null unit and for one that is not in the plan, such as a dead
    // one.
    PlanEntry* entry_of(const UnitBattle* u) {
        if (!u) return nullptr;
        for (PlanEntry& e : entries_)
            if (e.unit->unit_id() == u->unit_id()) return &e;
        return nullptr;
    }

    // Looks up planned targets, not the units' present slots, so a slot left earlier in the same
    // move already counts as free.
    PlanEntry* first_at(int64_t target) {
        for (PlanEntry& e : entries_)
            if (e.target == target) return &e;
        return nullptr;
    }

    // The push chain of one mover towards slot t: each unit met is moved
    // one slot on, away from the mover's target, until a slot no entry
    // holds; the first big unit met is stepped over as a whole.
    void push_chain(const RoleContainer& container, PlanEntry* mover, int64_t t, bool forward) {
        // `e` is the unit being placed and `t` the slot it wants. Example: A, B, C on 1, 2, 3 with
        // C going to 1. C takes 1 and A is met, A takes 2 and B is met, B takes 3, which C has
        // left, and the chain ends.
        PlanEntry* e = mover;
        bool bigDone = false;
        BattleRoleMth mth;
        // Each step moves t one slot on (a big unit at most twice), so a
        // chain is never longer than this; a longer one means broken slots.
        size_t steps = 4 * entries_.size() + 8;
        while (steps-- > 0) {
            PlanEntry* o = first_at(t);
            if (!o) {
                e->target = t;
                return;
            }
            // Without stepping over it whole, a mover could land between the parts of a big unit.
            // `bigDone` limits this to once per chain, so that the unit's own parts are then
            // pushed on singly.
            if (o->unit->roleVolume > 1 && !bigDone) {
                PlanEntry* p = entry_of(mth.get_parent_node(container, o->unit));
                // The main body may be dead and so not in the plan; the part that was met then
                // stands in for it.
                if (!p) p = o;
                if (forward) {
                    // The target becomes the big unit's front slot. X on 3 going to 2, with a big
                    // unit on 1 and 2, lands on 1, and the big unit is pushed to 2 and 3.
                    t = p->target;
                    e->target = t;
                    e = p;
                } else {
                    t = p->target + o->unit->roleVolume - 1;
                    // Looked up before `e` gets this target, or the search could find `e` itself.
                    // X on 1 going to 2, with a big unit on 2 and 3, lands on 3, and the big unit
                    // is pushed to 1 and 2, rear part first.
                    PlanEntry* r = first_at(t);
                    e->target = t;
                    e = r ? r : p;
                }
                bigDone = true;
            } else {
                e->target = t;
                e = o;
            }
            // `e` is now the unit just met, and its target is still its old slot, so this is the
            // slot next to that one on the side the mover came from.
            t = forward ? e->target + 1 : e->target - 1;
        }
        dl::log::error("[BattleRoleMth-handle_role_pos_move]: 位移链过长, 停止");
    }

private:
    std::vector<PlanEntry> entries_;
};

} // namespace

// Moves the unit on `posIdx` to `toPosIdx` and shifts the units in between. True means the slots
// were valid and the side was told its targets, not that a unit changed place. `needMoveRoleNode`
// may be null; the unit is then found by slot.
bool BattleRoleMth::handle_role_pos_move(RoleContainer& nodeContainer, UnitBattle* needMoveRoleNode,
                                         bool isEnemy, int64_t posIdx, int64_t toPosIdx) const {
    if (!slot_ok(posIdx, "handle_role_pos_move", "posIdx") ||
        !slot_ok(toPosIdx, "handle_role_pos_move", "toPosIdx"))
        return false;
    // The displaced unit itself when it stands there: should another unit
    // share its slot, that one must not move (or settle) in its place, or
    // the displaced unit would keep its move state for good.
    UnitBattle* mover = needMoveRoleNode && needMoveRoleNode->is_enemy() == isEnemy &&
                                !needMoveRoleNode->is_died() && needMoveRoleNode->posIdx == posIdx
                            ? needMoveRoleNode
                            : get_real_pos_idx_role(nodeContainer, isEnemy, posIdx);
    int64_t volume = mover ? mover->roleVolume : 1;
    // Keeps the rear of a big unit on the lane: with five slots, volume 2 sent to 5 goes to 4 and
    // covers 4 and 5.
    int64_t t0 = std::min(toPosIdx, kMaxPos - (volume - 1));
    if (posIdx == t0) {
        // Called even though the slot stays the same, so that the unit's move still ends.
        if (mover) mover->role_pos_move(t0);
        return true;
    }

    SlotPlan plan(nodeContainer, isEnemy);
    // Forward is towards slot 1. The units met are then pushed the other way, to higher slots.
    bool forward = posIdx > t0;
    auto chain = [&](UnitBattle* part, int64_t target) {
        PlanEntry* e = plan.entry_of(part);
        if (!e) {
            dl::log::error("[BattleRoleMth-handle_role_pos_move]: 未找到需要位移的节点");
            return;
        }
        plan.push_chain(nodeContainer, e, target, forward);
    };
    if (volume <= 1) {
        chain(mover, t0);
    } else {
        // Every part of a big unit goes to its own slot of the new place; the
        // rear part runs first when moving back.
        std::vector<UnitBattle*> parts;
        for (int64_t s = mover->posIdx; s < mover->posIdx + volume; ++s)
            if (UnitBattle* part = get_real_pos_idx_role(nodeContainer, isEnemy, s))
                parts.push_back(part);
        // The leading part must go first, or a part would meet its own body in the way. A big unit
        // on 1 and 2 going to 2 with A on 3: the rear takes 3 and A drops to 2, then the front
        // takes 2 and A ends on 1.
        if (!forward) std::reverse(parts.begin(), parts.end());
        for (size_t i = 0; i < parts.size(); ++i) {
            int64_t k = static_cast<int64_t>(i);
            chain(parts[i], forward ? t0 + k : t0 + (volume - 1 - k));
        }
    }

    // A chain that ran off the lane (only when a slot held two units) leaves
    // that unit where it is: its move still ends.
    std::vector<PlanEntry>& entries = plan.entries();
    for (PlanEntry& e : entries)
        if (e.target < 1 || e.target > kMaxPos) {
            dl::log::error(dl::str("[BattleRoleMth-handle_role_pos_move]: 位移超出槽位: ",
                                   e.unit->unit_id(), " -> ", e.target));
            e.target = e.unit->posIdx;
        }
    if (PlanEntry* first = plan.entry_of(needMoveRoleNode)) {
        // Unit and target are copied out first because the erase makes `first` invalid. Taking the
        // entry out lets the displaced unit move before the others and keeps the loop below from
        // moving it twice.
        UnitBattle* u = first->unit;
        int64_t target = first->target;
        entries.erase(entries.begin() + (first - entries.data()));
        u->role_pos_move(target);
    }
    // Units whose target equals their present slot get the call as well.
    for (PlanEntry& e : entries)
        e.unit->role_pos_move(e.target);
    return true;
}
