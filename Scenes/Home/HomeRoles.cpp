/*
 * Keeps three things in step for each camp role: the figure on screen, its own `roleInfo`, and the
 * role's entry in the game record's `roleList`. Figures are built from that list, and every frame
 * each one falls, walks or waits according to its `roleType` and `playerState`. Pressing a sleeper
 * travels through the `on_heal` callbacks from figure to container to whoever set the container's
 * callback. The dialog code shows the price and, on OK, hands the role back to its own revival,
 * which pays, saves and only then clears the rest. The rest-time pass uses the same revival
 * without payment.
 */
#include "Scenes/Home/HomeRoles.h"

#include <algorithm>
#include <cmath>

#include "Components/Bag/PropItem.h"
#include "Components/Common/BaseButton.h"
#include "Components/Common/Build.h"
#include "Components/Common/MenuParts.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Components/Dialog/MessageBox.h"
#include "ComponentsEffect/BurstEffects.h"
#include "ComponentsEffect/LeafEffect.h"
#include "ComponentsEffect/ReviveEffect.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/HomeLiveCounts.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StaticTables.h"
#include "Scripts/Global/TutorialControl.h"
#include "engine/core/call_queue.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/press_area.h"

using dl::Record;

namespace {

constexpr const char* ORIGIN = "[RoleHome] ";
// Within this distance of its target a role stops and waits.
constexpr double ARRIVED = 10;
// The figure's size in the camp (placeholder picture).
constexpr double FIGURE_W = 12;
constexpr double FIGURE_H = 16;

// The starting `roleInfo` of every figure. `generate_role` overwrites just the keys a role record
// has, so a missing key keeps the value given here, and the zero resistances stay when the
// profession has no unit row.
Record empty_role_info() {
    Record eq = Record::object();
    for (int i = 1; i <= 4; ++i)
        eq["eq" + std::to_string(i)] = {{"sacredId", "-1"}, {"sacredType", ""}};
    return {{"pid", 1},
            {"resistance", {{"displacement", 0}, {"slow", 0}, {"sleep", 0}}},
            {"level", "1"},
            {"professionId", "101"},
            {"fightIdx", -1},
            {"diedRestTime", 0},
            {"advMedal", false},
            {"blessMedal", false},
            {"skill", Record::object()},
            {"roleSacredEquipment", eq}};
}

// Returns a pointer into the game record itself, so a write through it changes the saved data and
// not a figure's `roleInfo`. Null when the data service, the list or the pid is absent; callers
// test for it.
Record* record_role(int64_t pid) {
    DataManager* dm = services().data;
    if (!dm) return nullptr;
    Record& list = dm->game_data["roleList"];
    if (!list.is_array()) return nullptr;
    for (Record& r : list)
        if (dl::rec_int(r, "pid", -1) == pid) return &r;
    return nullptr;
}

} // namespace

// ---------------- RoleHome ----------------

RoleHome::RoleHome() : dl::Node2D("RoleHome"), roleInfo(empty_role_info()) {
    set_process(true);
    sprite_ = make_child<dl::Sprite>("AnimatedSprite");
    sprite_->set_centered(true);
    // Raises the centred picture by half its height so that the node's position is the feet. The
    // heal area below follows the same origin: x -6 to 6, y -16 to 0.
    sprite_->set_offset({0, -FIGURE_H / 2});
    leaf_ = make_child<LeafEffect>("LeafEffect");
    msg_ = make_child<MessageBox>("MessageBox");
    msg_->set_position({0, -FIGURE_H - 2});
    revive_ = make_child<ReviveEffect>("ReviveEffect");
    revive_->revive_anim_play_end.connect(this, "on_revive_end", [this] { on_revive_end(); });
    healBtn_ = make_child<dl::PressArea2D>("HealBtn");
    healBtn_->set_rect({{-FIGURE_W / 2, -FIGURE_H}, {FIGURE_W, FIGURE_H}});
    // `on_heal` is looked up at the moment of the press, so it may be set after construction, as
    // both places that create camp roles do.
    healBtn_->pressed.connect(this, "on_heal", [this] {
        if (on_heal) on_heal(*this);
    });
}

int64_t RoleHome::pid() const {
    return dl::rec_int(roleInfo, "pid", -1);
}

int64_t RoleHome::rest() const {
    return dl::rec_int(roleInfo, "diedRestTime", 0);
}

// Called on every frame of walking or waiting, so it returns at once when the clip is unchanged.
// `clip_` starts empty, which lets the first real clip through.
void RoleHome::play(const std::string& clip) {
    if (clip == clip_) return;
    clip_ = clip;
    // The placeholder figure lies down to sleep.
    sprite_->set_rotation_degrees(clip == "Sleep" ? 90 : 0);
    sprite_->set_modulate(clip == "Sleep" ? dl::Color(0.6, 0.6, 0.8, 1) : dl::Color(1, 1, 1, 1));
}

void RoleHome::_enter_tree() {
    msg_->hide();
    // A target of 0 counts as "not set": the role then takes its own x and stays where it was
    // placed instead of walking to x 0.
    if (newPosX == 0) newPosX = position().x;
    check_sleep();
}

// Puts a role back into the walking cycle. Without `toMove` the target is its own x, so `_process`
// sees it as arrived and lets it wait first. The idle timer must be stopped here, because arrival
// starts it only when it is below 0.
void RoleHome::reset_player_state(bool toMove) {
    sprite_->show();
    playerState = "walk";
    newPosX = toMove ? static_cast<double>(HomeRoleMth::_get_role_random_posX()) : position().x;
    play("Idle");
    idleLeft_ = -1;
}

// Writes both copies of the party place, the figure's and the record's. If the record has no such
// role, only the figure's changes.
void RoleHome::set_role_fightIdx(int64_t fightIdx) {
    roleInfo["fightIdx"] = fightIdx;
    if (Record* r = record_role(pid())) (*r)["fightIdx"] = fightIdx;
}

bool RoleHome::set_role_to_revive(bool toUseProps) {
    const int64_t cost = HomeRoleMth::revive_coin(dl::rec_str(roleInfo, "level", "1"));
    // `counts` stays null for a free revival, which skips both the payment here and the refund
    // further down.
    HomeLiveCounts* counts = toUseProps ? need_service(SLOT_HOME_COUNTS, "RoleHome") : nullptr;
    if (toUseProps && (!counts || !counts->reduce_props("coin", cost))) {
        dl::log::warn(dl::str(ORIGIN, "set_role_to_revive 资源不足"));
        return false;
    }
    FlowManager* flow = services().flow;
    if (!flow || !flow->save_home_revive_role(pid())) {
        // The save was refused: the payment goes back and the role sleeps on.
        if (counts) counts->add_props("coin", cost);
        dl::log::error(dl::str(ORIGIN, "set_role_to_revive: the revival of pid ", pid(),
                               " was not saved; the role keeps resting"));
        return false;
    }
    // The rest is cleared before `check_sleep`, so that call takes its awake branch and switches
    // the heal button off. `playerState` stays "sleep" while the effect plays, which keeps the
    // role lying still until `on_revive_end` resets it.
    roleInfo["diedRestTime"] = 0;
    check_sleep();
    revive_->play_effect();
    return true;
}

void RoleHome::on_revive_end() {
    reset_player_state(false);
    msg_->play_message("msgmoji:love");
}

// Only a "home" role with rest left is put to sleep. The other branch touches nothing but the
// button, so it does not wake a role that is already in the "sleep" state; `reset_player_state`
// does that.
void RoleHome::check_sleep() {
    if (roleType != "home" || rest() <= 0) {
        healBtn_->set_disabled(true);
        healBtn_->set_mouse_filter(dl::MouseFilter::Ignore);
        return;
    }
    healBtn_->set_disabled(false);
    healBtn_->set_mouse_filter(dl::MouseFilter::Stop);
    playerState = "sleep";
    play("Sleep");
    idleLeft_ = -1;
    if (position().x > BONFIRE_X) {
        sprite_->set_flip_h(true);
        dl::canvas_changed();
    }
}

void RoleHome::set_role_walk_once(double posX, double movePosX) {
    roleType = "walkOnce";
    set_position({posX, position().y});
    playerState = "walk";
    newPosX = movePosX;
    idleLeft_ = -1;
}

// One frame: fall, choose a target, count down the wait, then step or stand. A "home" role cycles
// from "walk" through a wait to "idleEnd" and back to "walk" with a new target. Other types have
// no step out of "idleEnd", so a "walkOnce" role stays at its goal.
void RoleHome::_process(double delta) {
    // The figure stands on the camp's floor line; it falls to it when above.
    if (roleType == "home" && position().y < FLOOR_Y) {
        // Speed builds up frame by frame: from rest, a frame of 1/60 s gives about 14.2 px/s and a
        // drop of about 0.24 px. The `min` stops the fall exactly on the floor line, after which
        // the speed is cleared.
        vy_ += GRAVITY * delta;
        set_position({position().x, std::min(FLOOR_Y, position().y + vy_ * delta)});
    } else {
        vy_ = 0;
    }
    if (roleType == "home") {
        if (playerState == "idleEnd") {
            newPosX = static_cast<double>(HomeRoleMth::_get_role_random_posX());
            playerState = "walk";
        } else if (playerState == "sleep") {
            // Leaves after the fall above, so a sleeper placed too high still settles on the floor
            // but neither walks nor counts down.
            return;
        }
    } else if (roleType == "prepareEquip") {
        set_position({position().x, initPosY});
    }
    if (idleLeft_ >= 0) {
        // When the wait runs out the state becomes "idleEnd", which is acted on in the next frame.
        // Since it is no longer "walk", the arrival test below cannot start a second wait in this
        // one.
        idleLeft_ -= delta;
        if (idleLeft_ < 0 && playerState != "sleep") playerState = "idleEnd";
    }
    // A target 50 px away is walked for about 2 s at the default speed of 20, until 10 px remain;
    // the role does not close that last gap.
    const double dx = newPosX - position().x;
    double vx = 0;
    if (std::abs(dx) <= ARRIVED) {
        if (idleLeft_ < 0 && playerState == "walk") idleLeft_ = dl::rng().range_real(2.0, 6.0);
    } else {
        vx = dx > 0 ? maxSpeed : -maxSpeed;
    }
    if (vx != 0) {
        set_position({position().x + vx * delta, position().y});
        play("Walk");
        leaf_->play_walk_leaf();
        const bool left = vx < 0;
        // Flips the picture and asks for a redraw only when the direction changes, not on each
        // step.
        if (sprite_->flip_h() != left) {
            sprite_->set_flip_h(left);
            dl::canvas_changed();
        }
    } else {
        // Must come before `play`, which replaces `clip_`; afterwards the end of a walk could no
        // longer be recognised.
        if (clip_ == "Walk") leaf_->stop_leaf();
        play("Idle");
    }
}

// ---------------- HomeRoleMth ----------------

int64_t HomeRoleMth::_get_role_random_posX() {
    // The remainder is 0 to 394, giving -124 to 270. It is cast to a signed type before the
    // subtraction, since an unsigned value would wrap below zero.
    return static_cast<int64_t>(dl::rng().next_u64() % 395) - 124;
}

// Looks the price up by level. With no tables the empty record stands in and the result is 0.
int64_t HomeRoleMth::revive_coin(const std::string& level) {
    const StaticTables* tables = services().tables;
    static const Record none;
    const Record& table = tables ? tables->get("REVIVE_PROP_DATA") : none;
    const Record& row = dl::rec_get(table, level);
    // A row that exists settles the price, even if it has no coin entry, which gives 0. The clamp
    // below is reached only without a row: level 7 uses row 5 and level 0 uses row 1.
    if (row.is_object()) return dl::rec_int(row, "coin", 0);
    // The nearest level the table knows.
    const int64_t asked = std::clamp<int64_t>(dl::rec_int(Record(level), 1), 1, 5);
    dl::log::error(
        dl::str(ORIGIN, "no revival price for level \"", level, "\"; level ", asked, " is used"));
    return dl::rec_int(dl::rec_get(dl::rec_get(table, std::to_string(asked)), "coin"), 0);
}

// Everything is filled in before `add_child`, because entering the tree runs `_enter_tree`, which
// reads the position, type and rest to decide whether the role sleeps. The container owns the
// figure; the returned pointer is only borrowed.
RoleHome* HomeRoleMth::generate_role(dl::Node* container, const Record& roleItem, dl::Vec2 posi,
                                     const std::string& roleType) {
    auto role = std::make_unique<RoleHome>();
    RoleHome* r = role.get();
    const std::string prof = dl::rec_str(roleItem, "professionId", "101");
    r->set_name("Role" + std::to_string(dl::rec_int(roleItem, "pid", 0)));
    r->set_position(posi);
    r->initPosY = posi.y;
    r->roleType = roleType;
    for (const char* key : {"pid", "level", "professionId", "fightIdx", "diedRestTime", "advMedal",
                            "blessMedal", "skill", "roleSacredEquipment"})
        if (dl::rec_has(roleItem, key)) r->roleInfo[key] = roleItem[key];
    if (r->rest() < 0) {
        dl::log::error(dl::str(ORIGIN, "role pid ", r->pid(), " has a rest of ", r->rest(),
                               "; it is taken as 0"));
        // Corrects the figure's copy only; the record keeps its negative number.
        r->roleInfo["diedRestTime"] = 0;
    }
    const StaticTables* tables = services().tables;
    static const Record none;
    const Record& unit = tables ? dl::rec_get(tables->get("ROLE_FIGHT_DIST_DATA"), prof) : none;
    if (unit.is_object() && dl::rec_get(unit, "resistance").is_object()) {
        r->roleInfo["resistance"] = unit["resistance"];
    } else {
        dl::log::error(dl::str(ORIGIN, "profession \"", prof, "\" of pid ", r->pid(),
                               " has no unit row; no resistances"));
    }
    r->sprite()->set_texture_path("Assets/Images/Role/" + prof + "/home");
    container->add_child(std::move(role));
    return r;
}

RoleHome* HomeRoleMth::generate_new_role(dl::Node2D* homeRoot, HomeRoleContainer* roles,
                                         int moveLevel, const Record& roleItem) {
    if (!roles) return nullptr;
    // Each view level shifts the range by 144 px: level 1 gives -114 to -34, level -1 gives 174 to
    // 254.
    const double x = dl::rng().range_real(30, 110) - moveLevel * 144.0;
    RoleHome* r = generate_role(roles, roleItem, {x, RoleHome::FLOOR_Y}, "home");
    r->on_heal = [roles](RoleHome& role) {
        if (roles->on_heal) roles->on_heal(role);
    };
    if (homeRoot) {
        // The puff is a child of the camp's root, not of the role, so the role's global position
        // is converted to the root's coordinates. Without a root the role still arrives, just
        // without smoke.
        homeRoot->add(std::make_unique<SmokeParticlesEffect>())
            ->set_position(r->global_position() - homeRoot->global_position() + dl::Vec2{0, -10});
    }
    return r;
}

// `container` must not be null here, while the search by profession accepts null.
RoleHome* HomeRoleMth::find_role_by_pid(dl::Node* container, int64_t pid) {
    for (const auto& child : container->children())
        if (auto* r = dynamic_cast<RoleHome*>(child.get()); r && r->pid() == pid) return r;
    return nullptr;
}

RoleHome* HomeRoleMth::find_role_by_professionid(dl::Node* container,
                                                 const std::string& professionId) {
    if (!container) return nullptr;
    for (const auto& child : container->children())
        if (auto* r = dynamic_cast<RoleHome*>(child.get());
            r && dl::rec_str(r->roleInfo, "professionId", "") == professionId)
            return r;
    return nullptr;
}

Record HomeRoleMth::get_up_battle_roles(const Record& roleList) {
    Record party = Record::array();
    if (!roleList.is_array()) return party;
    for (const Record& role : roleList) {
        const int64_t place = dl::rec_int(role, "fightIdx", -1);
        if (!role.is_object() || place == -1) continue;
        // The place is raised on a copy, so the game record keeps its own numbering: a stored 0
        // goes out as 1.
        Record copy = role;
        copy["fightIdx"] = place + 1;
        party.push_back(std::move(copy));
    }
    return party;
}

// ---------------- ReviveDialogContent ----------------

ReviveDialogContent::ReviveDialogContent() : dl::Control("Content") {
    set_mouse_filter(dl::MouseFilter::Ignore);
    set_size({WIDTH, HEIGHT});
    desc_ = build::plain_label(this, "Desc", "", {6, 5});
    desc_->set_size({WIDTH - 12, 18});
    desc_->set_autowrap(true);
    desc_->set_align(dl::Label::Align::Center);
    // The price: one prop item, centred under the question.
    costs_ =
        build::pass_through(this, "PropList", {{(WIDTH - COST_WIDTH) / 2, 26}, {COST_WIDTH, 18}});
    ok_ = menu_parts::button(this, "OkBtn", "HomeScene_ReviveDialog_Ok",
                             {{10, HEIGHT - 18}, {44, 14}});
    ok_->pressed.connect(this, "on_ok", [this] { on_ok(); });
    BaseButton* cancel = menu_parts::button(this, "CancelBtn", "HomeScene_ReviveDialog_Cancel",
                                            {{66, HEIGHT - 18}, {44, 14}});
    cancel->pressed.connect(this, "on_cancel", [this] { on_cancel(); });
    // Set by hand to match `canRevive_`, which starts false; `set_canRevive(false)` would return
    // early and leave the button enabled.
    ok_->set_disabled(true);
    ok_->set_modulate({1, 1, 1, 0.3});
}

void ReviveDialogContent::set_canRevive(bool can) {
    if (can == canRevive_) return;
    canRevive_ = can;
    ok_->set_disabled(!can);
    ok_->set_modulate({1, 1, 1, can ? 1.0 : 0.3});
}

// Builds the question and price anew for the current role and does nothing without one. OK is
// first enabled and then disabled again if the coin is short or the counts service is missing:
// with a price of 100, 99 coins disable it and 100 do not.
void ReviveDialogContent::render() {
    if (!roleNode) return;
    const int64_t cost = HomeRoleMth::revive_coin(dl::rec_str(roleNode->roleInfo, "level", "1"));
    set_canRevive(true);
    std::string text = dl::tr("HomeScene_ReviveDialog_Desc");
    const std::string mark = "{restTime}";
    if (auto at = text.find(mark); at != std::string::npos)
        text.replace(at, mark.size(), std::to_string(roleNode->rest()));
    desc_->set_text(text);
    // The old items are collected first, because removing a child while walking over `children()`
    // would change the list being read.
    std::vector<dl::Node*> old;
    for (const auto& c : costs_->children())
        old.push_back(c.get());
    for (dl::Node* c : old)
        c->remove_and_queue_free();
    auto* item = costs_->add(std::make_unique<PropItem>());
    item->set_name("PropItem0");
    item->init_prop_item("coin", cost, 2);
    item->set_position({0, 0});
    item->set_icon_scale(0.9);
    HomeLiveCounts* counts = need_service(SLOT_HOME_COUNTS, "ReviveDialog");
    if (!counts || counts->get_prop_num("coin") < cost) set_canRevive(false);
}

void ReviveDialogContent::open_revive_dialog(RoleHome* rNode) {
    // Must be set before `render`, which reads the role from this member.
    roleNode = rNode;
    render();
    if (AudioManager* audio = services().audio) audio->play_once_repeat_effect("PageTurn");
    if (dialog) dialog->open_dialog("center", {0, 0});
}

void ReviveDialogContent::on_ok() {
    // Taken before the dialog closes, since `on_closed` clears `roleNode`. The revival checks and
    // takes the coin itself, so the button's state is not what guards the payment.
    RoleHome* role = roleNode;
    if (dialog) dialog->close_dialog();
    if (role) role->set_role_to_revive(true);
}

void ReviveDialogContent::on_cancel() {
    if (dialog) dialog->close_dialog();
}

void ReviveDialogContent::on_closed() {
    roleNode = nullptr;
    set_canRevive(false);
}

// ---------------- HomeRoleContainer ----------------

HomeRoleContainer::HomeRoleContainer() : dl::Node2D("RoleContainer") {}

// Creates one figure per record entry and reports whether any is resting. The tutorial check runs
// only in that case.
bool HomeRoleContainer::init_roles() {
    DataManager* dm = services().data;
    if (!dm) return false;
    const Record& list = dl::rec_get(dm->game_data, "roleList");
    if (!list.is_array()) {
        dl::log::error("[Home] init_roles: the record has no role list");
        return false;
    }
    int n = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const Record& item = list[i];
        double x = 0;
        if (dl::rec_int(item, "diedRestTime", 0) > 0) {
            ++n;
            // Sleepers alternate around the fire at x 72, odd ones left and even ones right: the
            // first lies at 53, the second at 91, the third at 34, the fourth at 110.
            const int s = n % 2 == 0 ? 1 : -1;
            const int steps = (n + 1) / 2; // whole steps of 19 px out from the fire
            x = RoleHome::BONFIRE_X + static_cast<double>(steps * 19 * s);
        } else {
            // The first three entries of the list, counting sleepers among them, start near the
            // middle; later ones spread wider.
            x = i < 3 ? dl::rng().range_real(20, 120) : dl::rng().range_real(-65, 210);
        }
        RoleHome* r = HomeRoleMth::generate_role(this, item, {x, RoleHome::FLOOR_Y});
        r->on_heal = [this](RoleHome& role) {
            if (on_heal) on_heal(role);
        };
        // About two in three waking roles set off at once; the rest begin with a wait where they
        // stand. Sleepers are left out because the reset would turn their state to "walk".
        if (dl::rng().unit() < 0.65 && r->playerState != "sleep") r->reset_player_state(true);
    }
    if (n == 0) return false;
    if (TutorialControl* t = need_service(SLOT_TUTORIALS, "Home"))
        t->check_and_open_tutorial("homeReviveDialog");
    return true;
}

// With a reduction of 1, a rest of 3 becomes 2 in both copies and the role loses its party place,
// while a rest of 1 becomes 0 and the role is revived free of charge. A negative reduction counts
// as 0, so it cannot lengthen a rest.
void HomeRoleContainer::rest_time_pass() {
    DataManager* dm = services().data;
    FlowManager* flow = services().flow;
    if (!dm || !flow) return;
    const int64_t r = std::max<int64_t>(0, dl::rec_int(dm->game_data, "reduceRestTime", 0));
    for (const auto& child : children()) {
        auto* role = dynamic_cast<RoleHome*>(child.get());
        if (!role || role->rest() <= 0) continue;
        const int64_t left = role->rest() - r;
        role->roleInfo["diedRestTime"] = left;
        if (left <= 0) {
            role->set_role_to_revive(false);
        } else {
            role->set_role_fightIdx(-1);
            if (Record* rec = record_role(role->pid())) (*rec)["diedRestTime"] = left;
        }
    }
    // Called once after the loop, when the record already holds the new rest times and party
    // places.
    flow->save_home_reset_reduce_rest_time();
}
