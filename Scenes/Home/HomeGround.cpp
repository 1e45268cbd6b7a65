/*
 * Builds the props that stand on the camp's ground and runs what they do. make_ground_prop puts
 * together a picture, an invisible button and a script chosen by id; the prop is then added to its
 * container and either placed from a stored row or introduced as new, with smoke, a view move and
 * a save. A press goes from the button to the script's on_press, which may open a building dialog
 * through Home, found by walking up the parents. The task board and the stonemason read the shared
 * game record every frame instead of being told of changes.
 */
#include "Scenes/Home/HomeGround.h"

#include <algorithm>
#include <cmath>

#include "Components/Common/BaseButton.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Components/Dialog/MessageBox.h"
#include "ComponentsEffect/BurstEffects.h"
#include "Scenes/Home/Dialog/CampDialogue.h"
#include "Scenes/Home/Home.h"
#include "Scenes/Home/HomeRoles.h"
#include "Scenes/Home/HomeView.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/HomeLiveCounts.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StaticTables.h"
#include "Scripts/Global/ToastQueue.h"
#include "engine/animation/animation.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/render/assets.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"

using dl::Record;

namespace {

constexpr const char* SPEAK = "msgmoji:speak";
constexpr const char* MUSIC = "msgmoji:music";

void toast(const char* key) {
    if (ToastQueue* toasts = need_service(SLOT_TOASTS, "GroundProp")) toasts->add_toast_info(key);
}

const Record& ground_row(const std::string& id) {
    static const Record none;
    const StaticTables* tables = services().tables;
    if (!tables || !tables->has("HOME_GROUND_DIST_DATA")) return none;
    return dl::rec_get(tables->get("HOME_GROUND_DIST_DATA"), id);
}

// A button that draws nothing over its prop's picture.
void clear_look(dl::Button* b) {
    for (auto mode : {dl::ButtonDrawMode::Normal, dl::ButtonDrawMode::Hover,
                      dl::ButtonDrawMode::Pressed, dl::ButtonDrawMode::Disabled})
        b->set_look(mode, dl::ButtonLook{});
}

// How each prop looks: its picture, its size, and which building it opens.
struct PropLook {
    const char* id;
    const char* picture;
    double w, h;
    const char* building;
};
constexpr PropLook LOOKS[] = {
    {"3002", "Assets/Images/Home/bonfire", 14, 12, "4001"},
    {"3101", "Assets/Images/Home/building-Hostel", 44, 40, "4005"},
    {"3102", "Assets/Images/Home/building-Shop", 36, 34, "4007"},
    {"3103", "Assets/Images/Home/building-TaskBoard", 22, 24, "4003"},
    {"3104", "Assets/Images/Home/building-Carriage", 44, 30, "4004"},
    {"3105", "Assets/Images/Home/building-Workshop", 36, 34, "4006"},
    {"902", "Assets/Images/Role/902/home", 12, 16, ""},
};

const PropLook* look_of(const std::string& id) {
    for (const PropLook& l : LOOKS)
        if (id == l.id) return &l;
    return nullptr;
}

struct RoleCount {
    int alive = 0;
    // Points into the game record's roleList, so it is good only until that list changes; use it
    // within the call that counted.
    std::vector<const Record*> resting;
};

// A role rests while its diedRestTime is above zero, and a missing value counts as alive. With
// times 0, none and 3 this gives two alive and one resting. Without data or a list it gives zero
// alive and none resting.
RoleCount count_roles() {
    RoleCount c;
    const DataManager* dm = services().data;
    if (!dm) return c;
    const Record& list = dl::rec_get(dm->game_data, "roleList");
    if (!list.is_array()) return c;
    for (const Record& r : list) {
        if (!r.is_object()) continue;
        if (dl::rec_int(r, "diedRestTime", 0) <= 0)
            ++c.alive;
        else
            c.resting.push_back(&r);
    }
    return c;
}

// Levels are stored as text but compared as numbers, so 9 comes before 12; as strings the order
// would be reversed. Text without leading digits gives 0.
int64_t level_number(const Record& role) {
    return std::strtoll(dl::rec_str(role, "level", "1").c_str(), nullptr, 10);
}

} // namespace

// ---------------- GroundPropBase ----------------

GroundPropBase::GroundPropBase() : dl::Node2D("GroundPropBase") {}

void GroundPropBase::set_parts(GroundPropScript* script, dl::Sprite* sprite, dl::Button* button) {
    script_ = script;
    sprite_ = sprite;
    button_ = button;
}

Home* GroundPropBase::home() const {
    for (dl::Node* n = parent(); n; n = n->parent())
        if (auto* h = dynamic_cast<Home*>(n)) return h;
    return nullptr;
}

void GroundPropBase::place(const std::string& propId, double posX) {
    groundPropId = propId;
    set_position({posX, GROUND_Y});
}

void GroundPropBase::init_ground_prop_item(const std::string& propId, const Record& row) {
    place(propId, dl::rec_real(row, "posX", 0));
}

// Call it only once the prop is in its container: the smoke needs the parent, and home() needs the
// chain above it. The place is set first because play_smoke reads the position, and the save comes
// before the signal.
void GroundPropBase::generate_new_ground_prop_item(const std::string& propId) {
    const double posX = dl::rec_real(ground_row(propId), "posX", 0);
    place(propId, posX);
    play_smoke();
    if (Home* h = home())
        if (HomeView* view = h->view()) view->set_moveLevel(HomeGroundMth::view_level_for(posX));
    if (FlowManager* flow = services().flow) flow->save_home_add_ground_prop(propId);
    generate_new_ins_success.emit();
}

// The smoke goes first, while parent and position still hold, and the node is freed last, after
// its id has been used for the save and its signal has been sent.
void GroundPropBase::remove_ground_prop_item() {
    play_smoke();
    if (FlowManager* flow = services().flow) flow->save_home_destroy_ground_prop(groundPropId);
    remove_ins_success.emit();
    remove_and_queue_free();
}

int GroundPropBase::play_smoke() {
    dl::Node* ground = parent();
    dl::SceneTree* t = tree();
    const dl::Vec2 at = position();
    auto puff = [](dl::Node* layer, dl::Vec2 p) {
        auto* smoke = layer->make_child<SmokeParticlesEffect>();
        smoke->set_position(p);
    };
    if (!ground) return 0;
    if (!sprite_) {
        puff(ground, at + dl::Vec2(0, -10));
        return 1;
    }
    const dl::Vec2 size = sprite_->get_rect().size;
    // One puff for each cell needed to cover the picture, rounded up both ways: with a cell of 10,
    // a 44 × 40 picture would take 5 × 4 = 20 puffs.
    const int k = static_cast<int>(std::ceil(size.x / PUFF_CELL) * std::ceil(size.y / PUFF_CELL));
    hide();
    if (!t) return k;
    dl::Ref<dl::Node> layer(ground);
    for (int j = 0; j < k; ++j) {
        const dl::Vec2 p = at + dl::Vec2(dl::rng().range_real(-size.x / 2, size.x / 2),
                                         -dl::rng().range_real(0, size.y));
        // The callback captures the ground layer and not the prop, so it touches nothing of a prop
        // that was removed meanwhile; the layer itself is checked again when the time comes.
        t->create_timer(PUFF_STEP * j + PUFF_WAIT)->timeout.connect(ground, [layer, p, puff] {
            if (dl::Node* g = layer.get()) puff(g, p);
        });
    }
    // One step after the last puff, which leaves at PUFF_STEP × (k - 1) + PUFF_WAIT, so the prop
    // stays hidden while the puffs are being made.
    t->create_timer(PUFF_STEP * k + PUFF_WAIT)->timeout.connect(this, [this] { show(); });
    return k;
}

// ---------------- the behaviours ----------------

GroundPropBase* GroundPropScript::prop() const {
    return dynamic_cast<GroundPropBase*>(parent());
}

void GroundPropScript::on_press() {
    GroundPropBase* p = prop();
    Home* h = p ? p->home() : nullptr;
    if (!h || buildingId.empty()) return;
    DialogConatiner* d = h->building_dialog(buildingId);
    if (!d) {
        dl::log::warn(dl::str("[GroundPropBase] no dialog for the building ", buildingId));
        return;
    }
    const double top = p->sprite() ? p->sprite()->get_rect().size.y : 0;
    d->open_dialog("default", p->global_transform_with_canvas().xform({0, -top / 2}));
}

void CommissionBoardScript::set_hasTask(bool has) {
    // Called every frame, so the marker is touched only when the answer changes.
    if (has == hasTask_) return;
    hasTask_ = has;
    if (marker) marker->set_visible(has);
}

void CommissionBoardScript::_process(double) {
    const DataManager* dm = services().data;
    const Record& tasks = dm ? dl::rec_get(dm->game_data, "task") : Record();
    set_hasTask(tasks.is_array() && !tasks.empty());
}

// The loop is tied to being in the tree: whichever way the bonfire leaves it, _exit_tree asks for
// the stop.
void BonfireScript::_enter_tree() {
    if (AudioManager* audio = services().audio) audio->play_loop_effect("Bonfire");
}

void BonfireScript::_exit_tree() {
    if (AudioManager* audio = services().audio) audio->stop_loop_effect("Bonfire");
}

// player and idleTimer have to be set before the prop enters the tree; otherwise nothing is
// connected and the carriage stays still. The cycle is idle for 1.5 to 2.5 s, then one of two
// actions, whose end calls _handle_action_anim_end and starts it again.
void CarriageScript::_ready() {
    if (!player || !idleTimer) return;
    idleTimer->set_one_shot(true);
    idleTimer->timeout.connect(this, [this] { on_idle_timeout(); });
    _handle_action_anim_end();
}

void CarriageScript::_handle_action_anim_end() {
    if (!player || !idleTimer) return;
    player->play("idle");
    idleTimer->start(dl::rng().range_real(1.5, 2.5));
}

void CarriageScript::on_idle_timeout() {
    if (!player) return;
    player->play(dl::rng().unit() > 0.5 ? "action1" : "action2");
}

void CarriageScript::on_press() {
    const DataManager* dm = services().data;
    const int64_t state =
        dm ? dl::rec_int(dl::rec_get(dm->game_data, "bottomMenu"), "4004", -1) : -1;
    // Only a positive state lets the press through to the dialog; zero, a negative value or a
    // missing entry (read as -1) ends in the toast.
    if (state <= 0) {
        toast("ToastInfo_horseNeedRest");
        return;
    }
    GroundPropScript::on_press();
}

// The wait of 10 to 18 s runs from the end of one flash to the start of the next, as
// on_light_finished restarts the one-shot timer.
void WorkshopLightScript::_ready() {
    if (!light || !lightTimer) return;
    light->hide();
    lightTimer->set_one_shot(true);
    lightTimer->timeout.connect(this, [this] { on_light_timeout(); });
    light->animation_finished.connect(this, [this] { on_light_finished(); });
    lightTimer->start(dl::rng().range_real(10, 18));
}

void WorkshopLightScript::on_light_timeout() {
    light->set_frame(0);
    light->show();
    light->play("light");
    if (lightPlayer) lightPlayer->play("light");
}

void WorkshopLightScript::on_light_finished() {
    light->stop();
    light->hide();
    lightTimer->start(dl::rng().range_real(10, 18));
}

// ---------------- the stonemason ----------------

StonemasonScript::StonemasonScript() {
    register_op("to_revive_roles", [this](const Record& args) {
        to_revive_roles(args.is_array() && !args.empty() ? args[0] : Record::object());
        return Record();
    });
}

void StonemasonScript::_enter_tree() {
    if (bubble) bubble->hide();
}

void StonemasonScript::_process(double) {
    check_offer();
}

void StonemasonScript::set_canHelpToRevive(bool can) {
    // check_offer calls this every frame while three roles are alive; without the test the bubble
    // would be stopped again each time.
    if (can == canHelpToRevive_) return;
    canHelpToRevive_ = can;
    if (figure) figure->set_effect_param("visible", can);
    if (can) {
        if (bubble) bubble->play_message(SPEAK, false, -1);
    } else {
        if (bubble) bubble->stop_message();
        reviveRoleList.clear();
    }
}

// Offers help when fewer than three roles are alive and the coins do not cover bringing the count
// back to three with the resting roles of lowest level. With one alive and levels 5, 2 and 3
// resting, it takes two, levels 2 and 3, and offers if the coins are below the sum of their
// revive_coin values. Exactly enough coins mean no offer.
void StonemasonScript::check_offer() {
    RoleCount c = count_roles();
    // This also keeps 3 - c.alive positive below, where it is cast to an unsigned type.
    if (c.alive >= 3) {
        set_canHelpToRevive(false);
        return;
    }
    // A filled list means an offer already stands. It is not worked out again when the coins
    // change, and ends when three roles are alive or to_revive_roles runs.
    if (!reviveRoleList.empty()) return;
    std::stable_sort(c.resting.begin(), c.resting.end(), [](const Record* a, const Record* b) {
        return level_number(*a) < level_number(*b);
    });
    const size_t want = std::min(c.resting.size(), static_cast<size_t>(3 - c.alive));
    int64_t sum = 0;
    for (size_t i = 0; i < want; ++i) {
        reviveRoleList.push_back(dl::rec_int(*c.resting[i], "pid", -1));
        sum += HomeRoleMth::revive_coin(dl::rec_str(*c.resting[i], "level", "1"));
    }
    if (reviveRoleList.empty()) return;
    const HomeLiveCounts* counts = services().home_counts;
    if (counts && counts->get_prop_num("coin") < sum)
        set_canHelpToRevive(true);
    else
        reviveRoleList.clear();
}

void StonemasonScript::on_press() {
    if (!canHelpToRevive_) {
        if (bubble) bubble->play_message(MUSIC);
        return;
    }
    GroundPropBase* p = prop();
    Home* h = p ? p->home() : nullptr;
    if (h && h->dialogue()) h->dialogue()->open_dialogue_dialog(DIALOGUE_ID);
}

void StonemasonScript::to_revive_roles(const Record&) {
    // Withdraws the offer first, which also empties reviveRoleList; the roles below are chosen
    // from a new count.
    set_canHelpToRevive(false);
    RoleCount c = count_roles();
    if (c.alive >= 3) return;
    // The ids are copied out because resting points into the record, which reviving a role may
    // change.
    std::vector<int64_t> pids;
    for (const Record* r : c.resting)
        pids.push_back(dl::rec_int(*r, "pid", -1));
    const size_t free = static_cast<size_t>(3 - c.alive);
    std::vector<int64_t> chosen;
    if (pids.size() <= free) {
        chosen = pids;
    } else {
        // Draws without repeats by erasing each pick, and ends because pids starts out longer than
        // free. With one alive and four resting, two of the four are drawn.
        while (chosen.size() < free) {
            const auto i = static_cast<size_t>(dl::rng().pick_index(pids.size()));
            chosen.push_back(pids[i]);
            pids.erase(pids.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    GroundPropBase* p = prop();
    Home* h = p ? p->home() : nullptr;
    for (int64_t pid : chosen) {
        RoleHome* role = h ? HomeRoleMth::find_role_by_pid(h->roles(), pid) : nullptr;
        if (!role) {
            dl::log::warn(dl::str("[StonemasonScript] to_revive_roles: no camp figure for pid ",
                                  pid, "; skipped"));
            continue;
        }
        role->set_role_to_revive(false);
    }
}

// ---------------- HomeGroundMth ----------------

namespace {

// Raises the picture by lift (up is negative y) at half time and sets it down at the end, where
// atEnd runs if given. A lift of 0 makes a still clip, which the carriage uses as its idle.
std::shared_ptr<dl::Animation> bob(const std::string& name, double length, double lift,
                                   std::function<void()> atEnd) {
    auto clip = std::make_shared<dl::Animation>(name, length);
    clip->value_track("Sprite", "position")
        .key(0, dl::Vec2(0, 0))
        .key(length / 2, dl::Vec2(0, -lift))
        .key(length, dl::Vec2(0, 0));
    if (atEnd) clip->method_track(".").call(length, std::move(atEnd));
    return clip;
}

} // namespace

// Returns a prop that has no parent yet, or null for an id without a look. What the scripts need
// in _ready, such as players and timers, is created and assigned here, so it is in place when the
// prop is added to its container.
std::unique_ptr<GroundPropBase> HomeGroundMth::make_ground_prop(const std::string& id) {
    const PropLook* look = look_of(id);
    if (!look) return nullptr;
    auto prop = std::make_unique<GroundPropBase>();
    prop->set_name(id);
    std::unique_ptr<GroundPropScript> script;
    if (id == "3002")
        script = std::make_unique<BonfireScript>();
    else if (id == "3103")
        script = std::make_unique<CommissionBoardScript>();
    else if (id == "3104")
        script = std::make_unique<CarriageScript>();
    else if (id == "3105")
        script = std::make_unique<WorkshopLightScript>();
    else if (id == "902")
        script = std::make_unique<StonemasonScript>();
    else
        script = std::make_unique<GroundPropScript>();
    script->buildingId = look->building;
    GroundPropScript* s = prop->add(std::move(script));

    auto* sprite = prop->make_child<dl::Sprite>("Sprite");
    sprite->set_centered(false);
    sprite->set_region_enabled(true);
    sprite->set_region_rect({{0, 0}, {look->w, look->h}});
    // Puts the origin at the middle of the picture's foot: 44 × 40 gives (-22, -40). The button
    // below takes the same rectangle, so the two must change together.
    sprite->set_offset({-look->w / 2, -look->h});
    sprite->set_texture_path(look->picture);

    const bool mason = id == "902";
    auto* button = prop->make_child<BaseButton>(mason ? "TalkButton" : "BaseButton");
    clear_look(button);
    button->set_position({-look->w / 2, -look->h});
    button->set_size({look->w, look->h});
    // The shop swells only its picture; every other prop swells whole.
    button->set_self_effect_node(id == "3102" ? static_cast<dl::Object*>(sprite)
                                              : static_cast<dl::Object*>(prop.get()));
    button->pressed.connect(s, [s] { s->on_press(); });
    prop->set_parts(s, sprite, button);

    if (auto* board = dynamic_cast<CommissionBoardScript*>(s)) {
        auto* marker = prop->make_child<dl::Sprite>("Sprite2");
        marker->set_texture_path("Assets/Images/Home/task-marker");
        marker->set_position({0, -look->h - 6});
        marker->hide();
        board->marker = marker;
    } else if (auto* carriage = dynamic_cast<CarriageScript*>(s)) {
        auto* player = prop->make_child<dl::AnimationPlayer>("AnimationPlayer");
        player->add_animation(bob("idle", 1.0, 0, nullptr));
        auto end = [carriage] { carriage->_handle_action_anim_end(); };
        player->add_animation(bob("action1", 0.4, 2, end));
        player->add_animation(bob("action2", 0.6, 1, end));
        carriage->player = player;
        carriage->idleTimer = prop->make_child<dl::Timer>("IdleTimer");
    } else if (auto* light = dynamic_cast<WorkshopLightScript*>(s)) {
        auto frames = std::make_shared<dl::SpriteFrames>();
        frames->add_animation("light", 8, false);
        // Four copies of one picture, so the sprite looks the same throughout; at 8 frames a
        // second they last 0.5 s, as long as the modulate clip below that makes the glow swell and
        // fade.
        for (int i = 0; i < 4; ++i)
            frames->add_frame("light", dl::assets::image("Assets/Images/Home/workshop-light"));
        auto* glow = prop->make_child<dl::AnimatedSprite>("AnimatedSprite");
        glow->set_frames(frames);
        glow->set_position({0, -look->h + 6});
        auto* player = prop->make_child<dl::AnimationPlayer>("LightAnimationPlayer");
        auto clip = std::make_shared<dl::Animation>("light", 0.5);
        clip->value_track("AnimatedSprite", "modulate")
            .key(0, dl::Color(1, 1, 1, 0.4))
            .key(0.25, dl::Color(1, 1, 1, 1))
            .key(0.5, dl::Color(1, 1, 1, 0.4));
        player->add_animation(clip);
        light->light = glow;
        light->lightPlayer = player;
        light->lightTimer = prop->make_child<dl::Timer>("LightTimer");
    } else if (auto* mason = dynamic_cast<StonemasonScript*>(s)) {
        sprite->set_effect("outline");
        sprite->set_effect_param("visible", false);
        mason->figure = sprite;
        auto* bubble = prop->make_child<MessageBox>("MessageBox");
        bubble->set_position({0, -look->h - 2});
        mason->bubble = bubble;
    }
    return prop;
}

GroundPropBase* HomeGroundMth::generate_ground_init(dl::Node* container,
                                                    const std::string& groundId,
                                                    const Record& row) {
    std::unique_ptr<GroundPropBase> prop = container ? make_ground_prop(groundId) : nullptr;
    if (!prop) {
        dl::log::error(dl::str("[HomeGroundMth]未找到ID ", groundId, "的 ground item"));
        return nullptr;
    }
    GroundPropBase* p = container->add(std::move(prop));
    p->init_ground_prop_item(groundId, row);
    return p;
}

GroundPropBase* HomeGroundMth::add_new_ground_item(dl::Node* container, const std::string& id) {
    std::unique_ptr<GroundPropBase> prop = container ? make_ground_prop(id) : nullptr;
    if (!prop) {
        dl::log::error(dl::str("[HomeGroundMth]未找到ID ", id, "的 ground item"));
        return nullptr;
    }
    // Added before it is introduced, since the smoke and the view move need a parent. The
    // container owns the prop from here on and p is only borrowed.
    GroundPropBase* p = container->add(std::move(prop));
    p->generate_new_ground_prop_item(id);
    return p;
}

GroundPropBase* HomeGroundMth::find_ground_item_node_by_id(dl::Node* container,
                                                           const std::string& id) {
    if (!container) return nullptr;
    for (const auto& child : container->children())
        if (auto* p = dynamic_cast<GroundPropBase*>(child.get()); p && p->groundPropId == id)
            return p;
    return nullptr;
}

bool HomeGroundMth::remove_current_ground_item(dl::Node* container, const std::string& id) {
    GroundPropBase* p = find_ground_item_node_by_id(container, id);
    if (!p) {
        dl::log::warn(dl::str("[HomeGroundMth] remove_current_ground_item 节点销毁失败: ", id));
        return false;
    }
    p->remove_ground_prop_item();
    return true;
}

// Both limits belong to the middle: 145 gives -1, 144 and 0 give 0, and -1 gives 1.
int HomeGroundMth::view_level_for(double posX) {
    if (posX > 144) return -1;
    if (posX < 0) return 1;
    return 0;
}
