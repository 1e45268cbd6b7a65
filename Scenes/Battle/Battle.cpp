/*
 * Builds the battle scene in stages and joins its parts: the lane and its picture layers first,
 * then the interface over them, then the first room, the map, the party and the counters, read
 * from the run record in `battle_data`. The timeline, the dialogs and the units reach the scene
 * through port objects that it owns and that look up the interface part at the moment of a call.
 * The building order matters, because a method hands on raw pointers made by an earlier one, and
 * the destructor takes some of these back. Once ready, the party walks in, and its arrival sets
 * off the first room's event. From then on pans end in a change of room, and the menu and other
 * layers steer the battle through the stage methods.
 */
#include "Scenes/Battle/Battle.h"

#include <algorithm>

#include "Components/Bag/BagPropDescItem.h"
#include "Components/Card/CardDescTip.h"
#include "Components/Common/SceneTiltle.h"
#include "Components/Dialog/DialogConatiner.h"
#include "ComponentsEffect/ShakeEffect.h"
#include "Scenes/Battle/BattleDevStart.h"
#include "Scenes/Battle/BattleInterfacePorts.h"
#include "Scenes/Battle/BattlePorts.h"
#include "Scenes/Battle/BottomBar/BottomBar.h"
#include "Scenes/Battle/BottomBar/NormalPanel.h"
#include "Scenes/Battle/BottomBar/SkillItem.h"
#include "Scenes/Battle/Dialog/BagDialog.h"
#include "Scenes/Battle/Dialog/BattleDialogStandIns.h"
#include "Scenes/Battle/Dialog/BattleDialogue.h"
#include "Scenes/Battle/Dialog/BusinessDialog.h"
#include "Scenes/Battle/Dialog/CardRoomDialogs.h"
#include "Scenes/Battle/Dialog/EventDialog.h"
#include "Scenes/Battle/Dialog/MapDialog.h"
#include "Scenes/Battle/Dialog/RoomPendingDialog.h"
#include "Scenes/Battle/FightEffectContainer.h"
#include "Scenes/Battle/FireFlyBgContainer.h"
#include "Scenes/Battle/PosIdxNumPanel.h"
#include "Scenes/Battle/RiverReflect.h"
#include "Scenes/Battle/Road/RoadBuffContainer.h"
#include "Scenes/Battle/Road/RoadPanel.h"
#include "Scenes/Battle/RoleFXContainer.h"
#include "Scenes/Battle/RoomContainer.h"
#include "Scenes/Battle/SelectSkill/SelectSkillPanel.h"
#include "Scenes/Battle/SkillTipArrowPanel.h"
#include "Scenes/Battle/SpeedMultiplier.h"
#include "Scenes/Battle/Tips/TipsContainer.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/Topbar/Topbar.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scenes/Battle/Weather/WeatherPanel.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Layers.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StoryAnimControl.h"
#include "Scripts/Global/TutorialControl.h"
#include "Scripts/Global/Utils.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/render/sprite.h"

using fight_bar::SkillItem;

using dl::Record;
using dl::Vec2;

namespace {

constexpr const char* ORIGIN = "[Battle] ";
constexpr double TILE = DataManager::BATTLE_BACKGROUND_WIDTH;
// The front layer shows the strip of its picture below the ground line.
constexpr double FRONT_TOP = 130;
constexpr double RIVER_HEIGHT = 10;
// The key of the first battle's tutorial and story.
constexpr const char* FIRST_BATTLE_KEY = "fristGameBattleInfo";

// A layer image that repeats every picture width: it reaches `before` tiles
// to the left of its x and `tiles` tiles in all, so that it covers the view
// wherever the pans and the wraps of the room change leave it.
dl::Sprite* repeating_layer(dl::Node* parent, const std::string& name, int before, int tiles,
                            double top = 0, double height = 162) {
    auto* s = parent->make_child<dl::Sprite>(name);
    s->set_centered(false);
    s->set_region_enabled(true);
    s->set_repeat(true);
    // The top is used both in the region and in the offset, so a strip stays at the height it has
    // in the whole picture. The front layer takes rows 130 to 162 and is drawn at y 130. With
    // `before` 1 and `tiles` 8 it reaches from one tile left of its x to seven tiles right of it.
    s->set_region_rect({{0, top}, {TILE * tiles, height}});
    s->set_offset({-TILE * before, top});
    return s;
}

// The river along the bottom of the lane, a strip of the front layer (so it
// goes with it), as wide as the front layer.
void add_river_reflect(dl::Sprite& front) {
    auto* river = front.add(std::make_unique<RiverReflect>());
    river->set_texture_path("Assets/Images/GUI/bg/battle-river");
    river->set_centered(false);
    river->set_region_enabled(true);
    river->set_repeat(true);
    river->set_region_rect({{0, 0}, {TILE * 8, RIVER_HEIGHT}});
    // The top of the strip is 162 - 10 = 152, so its lower edge meets that of the front layer. The
    // shift by one tile and the width of 8 tiles match the front layer's `before` and `tiles`, and
    // must change with them.
    river->set_offset({-TILE, 162 - RIVER_HEIGHT});
}

// A part that later work fills: a control of the right name that takes no
// presses and shows nothing.
dl::Control* part(dl::Node* parent, const std::string& name, bool full = true) {
    auto* c = parent->make_child<dl::Control>(name);
    if (full) c->set_anchors_full_rect();
    c->set_mouse_filter(dl::MouseFilter::Ignore);
    return c;
}

dl::Node2D* lane_part(dl::Node* parent, const std::string& name) {
    return parent->make_child<dl::Node2D>(name);
}

// May be null. init_roles and init_rewards give up quietly then, while the parts made in build_gui
// get the pointer as it is.
BattleManager* run_service() {
    return services().battle;
}

// A panel over the lane: a layer of the interface that follows the camera,
// so what it shows stays over its lane slot while the view pans and shakes.
dl::CanvasLayer* lane_panel(dl::Node* parent, const std::string& name) {
    auto* l = parent->make_child<dl::CanvasLayer>(name, LAYER_GUI);
    l->set_follow_camera(true);
    return l;
}

} // namespace

// What the timeline asks of the scene beyond the services' answers.
class BattleTimeLinePorts : public TimeLineServicePorts {
public:
    // The ports are made in build_topbar, before the bottom bar, the speed switch and the bag
    // exist. That is why they keep the scene and ask gui() at each call instead of storing the
    // parts, and why most answers test for null. The timeline must exist already, since the base
    // takes its schedule here.
    BattleTimeLinePorts(const Battle& battle, const TimeLine& timeline)
        : TimeLineServicePorts(&timeline.schedule()), battle_(battle) {}
    bool dialogue_visible() const override {
        return battle_.gui().dialogueContainer && battle_.gui().dialogueContainer->visible();
    }
    void play_main_bgm_battle_scene() override {
        if (AudioManager* audio = services().audio) audio->play_main_bgm_battle_scene();
    }
    // The speed switch is the one source of the battle speed.
    double current_battle_game_speed() const override {
        // The speed switch is added to the interface after these ports are in use, so until then
        // the answer is the one of the base class.
        if (SpeedMultiplier* speed = battle_.gui().speedMultiplier)
            return speed->currentBattleGameSpeed();
        return TimeLineServicePorts::current_battle_game_speed();
    }
    // No null test is needed: build_topbar makes the bar before it makes these ports.
    void switch_to_battle_rewards_bar() override {
        battle_.gui().topbar->switch_to_battle_rewards_bar();
    }
    void set_btn_disabled(bool value) override {
        if (battle_.gui().bottomBar)
            battle_.gui().bottomBar->fight_panel()->set_btn_disabled(value);
    }
    void play_weather_effect(const Record& weatherParam) override {
        if (WeatherPanel* weather = battle_.weather_panel())
            weather->play_weather_effect(weatherParam);
    }
    void update_battle_road_time(double d) override {
        if (RoadPanel* roads = battle_.road_panel()) roads->update_battle_road_time(d);
    }
    bool battle_prop_using() const override {
        return battle_.gui().bag && battle_.gui().bag->battlePropIsUsing;
    }
    void to_use_battle_prop(const std::string& battlePropId, int64_t pid, bool isEnemy,
                            int64_t posIdx) override {
        if (BattleBagDialog* bag = battle_.gui().bag)
            bag->to_use_battle_prop(battlePropId, pid, isEnemy, posIdx);
    }
    void to_return_unused_battle_prop(const Record& list) override {
        if (BattleBagDialog* bag = battle_.gui().bag) bag->to_return_unused_battle_prop(list);
    }

private:
    const Battle& battle_;
};

// What the player may hold when a dialogue opens: a skill of the fight panel
// or a prop of the bag, each released as when the finger lifts.
class BattleHeldPresses : public HeldPressPort {
public:
    explicit BattleHeldPresses(const Battle& battle) : battle_(battle) {}
    void release_held_skill() override {
        if (BottomBar* bar = battle_.gui().bottomBar) bar->release_held_skill();
    }
    void release_held_prop() override {
        if (BattleBagDialog* bag = battle_.gui().bag) bag->_on_Bag_press_up();
    }

private:
    const Battle& battle_;
};

// The rooms of the map that open their own dialogs; the others say that
// they cannot be entered yet.
class BattleRoomDialogs : public RoomPendingDialogs {
public:
    // Events and the shop are answered by the overrides here. The recovery and card choice rooms
    // go through the inherited `recover.open` and `sacred.open` instead, which
    // build_card_room_dialogs fills in.
    explicit BattleRoomDialogs(const Battle& battle) : battle_(battle) {}
    void open_event_dialog(MapItem& card, const std::string& eventId) override {
        if (EventDialog* event = battle_.gui().event) event->open_event(&card, eventId);
    }
    void open_business_dialog(MapItem& card, const Record& rule) override {
        if (BusinessDialog* shop = battle_.gui().business) shop->open_business_dialog(card, rule);
    }
    void close_room_dialogs() override {
        const BattleGui& gui = battle_.gui();
        // Two of the dialogs are kept as their contents, so the container is asked of them, and
        // null stands for one not built. A dialog is closed only when it is visible and its tween
        // type is "open", so one that is already on another tween is left alone.
        for (DialogConatiner* d :
             {gui.eventDialog, gui.businessDialog,
              gui.recoverDialog ? gui.recoverDialog->container() : nullptr,
              gui.sacredSelectDialog ? gui.sacredSelectDialog->container() : nullptr})
            if (d && d->visible() && d->tweenType() == "open") d->close_dialog();
    }

private:
    const Battle& battle_;
};

Battle::Battle() : dl::Node2D("Battle") {}

// The scene's own members are destroyed before the base class frees the child nodes, so the
// children must let go of the ports first. Any of these pointers is still null if the scene is
// dropped before its building stage has run, hence the tests.
Battle::~Battle() {
    // The timeline goes with the children, after the ports it was handed.
    if (gui_.timeline) gui_.timeline->set_ports(nullptr);
    if (gui_.mapDialog) gui_.mapDialog->set_room_dialogs(nullptr);
    if (roles_) roles_->set_unit_ports(nullptr);
}

// The root comes back empty, with the stages to be run on it in this order. The interface needs
// the lane, the services need both, and the role and reward steps fill parts that the first two
// stages made.
dl::SceneBuild Battle::build() {
    dl::SceneBuild b;
    b.root = std::make_unique<Battle>();
    // Wraps a step as a stage. It takes a plain function pointer, so the lambdas below can capture
    // nothing and work on the scene they are given. The cast holds because the root made above is
    // a Battle. A stage reports success in every case: the init steps log or skip what they can't
    // use.
    auto stage = [](void (*fn)(Battle&)) {
        return [fn](dl::Node& root, std::string*) {
            fn(static_cast<Battle&>(root));
            return true;
        };
    };
    b.stages.push_back(stage([](Battle& s) {
        s.build_world();
        s.init_background();
    }));
    b.stages.push_back(stage([](Battle& s) {
        s.build_gui();
        s.claim_services();
    }));
    b.stages.push_back(stage([](Battle& s) {
        // A new fight draws new numbers, unless a fixed seed was asked for.
        dl::rng().randomize();
        s.init_one_room();
    }));
    b.stages.push_back(stage([](Battle& s) {
        s.init_map();
        s.init_roles();
    }));
    b.stages.push_back(stage([](Battle& s) {
        s.init_rewards();
        s.init_bottom_panel();
    }));
    return b;
}

void Battle::register_screen(dl::SceneRegistry& registry) {
    registry.register_path(PATH, [] { return build(); });
}

// ---------------- building ----------------

void Battle::build_world() {
    // The order in which the children are made is the order in which they are drawn: the
    // backgrounds at the back, then the room, the road visuals, the units, the front layer and the
    // effects.
    bg_ = lane_part(this, "Bg");
    backgrounds_[0] = repeating_layer(bg_, "Background", 2, 5);
    backgrounds_[1] = repeating_layer(bg_, "Background2", 2, 5);
    backgrounds_[2] = repeating_layer(bg_, "Background3", 2, 5);

    camera_ = make_child<dl::Camera2D>("Camera2D");
    camera_->make_current();
    shake_ = camera_->make_child<ShakeEffect>("ShakeEffect");

    room_ = add(std::make_unique<RoomContainer>(this));
    roadVisuals_ = add(std::make_unique<RoadBuffContainer>());
    roles_ = make_child<BattleLane>();
    frontGround_ = repeating_layer(this, "FrontGround", 1, 8, FRONT_TOP, 162 - FRONT_TOP);
    add_river_reflect(*frontGround_);
    // The lane and its effects know each other: the container gets the lane here, and the lane
    // gets both containers below. Later steps fetch the fight effects from the lane, so this has
    // to be done before build_gui.
    auto* fightEffects = make_child<FightEffectContainer>();
    fightEffects->set_lane(roles_);
    // Small effects stand on the lane's ground line.
    auto* fxEffects = make_child<RoleFXContainer>();
    fxEffects->set_position({0, GROUND_Y});
    roles_->set_effect_containers(fightEffects, fxEffects);

    // One tween moves the camera and all the background layers, so its "all completed" signal
    // comes once for a whole pan and not once for each layer.
    tween_ = make_child<dl::Tween>("Tween");
    tween_->tween_all_completed.connect(this, "on_pan_done", [this] { on_pan_done(); });
}

void Battle::build_gui() {
    BattleManager* bm = run_service();
    auto* layer = make_child<dl::CanvasLayer>("GUI", LAYER_GUI);
    // Set before anything else is built, because build_topbar, build_dialogs and card_drop_parts
    // take the layer from here.
    gui_.root = layer;

    // The lane's interface parts, drawn first, under the bars.
    gui_.fireFlies = layer->add(std::make_unique<FireFlyBgContainer>());
    roadPanel_ = lane_panel(layer, "RoadPanel")->add(std::make_unique<RoadPanel>());
    weatherPanel_ = lane_panel(layer, "WeatherPanel")->add(std::make_unique<WeatherPanel>());
    // Unlike the road and weather panels, these are not put in a layer that follows the camera.
    // Three of the four get a function that returns the room's view offset instead, in
    // hand_bottom_bar_its_parts.
    gui_.posIdxNums = layer->add(std::make_unique<PosIdxNumPanel>(LAYER_GUI));
    gui_.skillTipArrows = layer->add(std::make_unique<SkillTipArrowPanel>(LAYER_GUI));
    gui_.selectSkillPanel = layer->add(std::make_unique<SelectSkillPanel>(LAYER_GUI));
    gui_.arrowLine = layer->add(std::make_unique<SelectSkillArrowLine>(LAYER_GUI));

    build_topbar();

    gui_.bottomBar = layer->add(std::make_unique<BottomBar>(bm));
    // Has to stand after build_topbar and the bottom bar, since it passes on the timeline, its
    // schedule and the bar's two panels.
    hand_lane_its_parts();
    gui_.speedMultiplier = layer->add(std::make_unique<SpeedMultiplier>());
    // In the top right corner, below the settings button: clear of the
    // lane's last enemy slot and of the map's room cards.
    gui_.speedMultiplier->set_position({268, 36});
    gui_.speedMultiplier->set_schedule(&gui_.timeline->schedule());
    gui_.tips = layer->add(std::make_unique<TipsContainer>());
    // The lambda holds the room container and reads `roomEnemy` when it is called, so the tips see
    // the enemies of the room at that moment and not those of the time of building.
    RoomContainer* room = room_;
    gui_.tips->set_room_enemies([room] { return room->roomEnemy; });
    gui_.sceneTitle = layer->make_child<SceneTiltle>("SceneTiltle");
    gui_.sceneTitle->set_position({0, 40});
    gui_.skillDescTip = layer->add(std::make_unique<SkillDescTip>());
    gui_.skillDescTip->set_position({82, 18});
    gui_.cardDescTip = layer->make_child<CardDescTip>("CardDescTip");
    gui_.cardDescTip->hide();
    gui_.bottomBar->normal_panel()->set_desc_tip(gui_.cardDescTip);
    auto* propTip = part(layer, "BattlePropDescTip", false);
    propTip->set_position({94, 50});
    gui_.propDesc = propTip->make_child<BagPropDescItem>("BagPropDescItem");

    gui_.dialogueContainer = layer->make_child<DialogConatiner>("DialogueContainer");
    gui_.dialogue =
        gui_.dialogueContainer->set_content(std::make_unique<BattleDialogueContainer>(this));
    gui_.dialogue->set_container(gui_.dialogueContainer);
    // The scene owns this object and the dialogue gets a plain pointer to it. It looks up the bag
    // at the moment of a call, so it can be made before build_dialogs.
    heldPresses_ = std::make_unique<BattleHeldPresses>(*this);
    gui_.dialogue->set_held_presses(heldPresses_.get());
    build_dialogs();
    // The tips of a held card or prop describe what a dialog offers (the
    // card choice, the shop, the bag): drawn above the dialogs.
    gui_.cardDescTip->raise();
    propTip->raise();
    // Comes last because the parts are handed over as plain pointers: the bag is made in
    // build_dialogs, and an earlier call would pass a null prop holder.
    hand_bottom_bar_its_parts();
}

void Battle::hand_bottom_bar_its_parts() {
    RoomContainer* room = room_;
    // The offset is asked for at each use. A value taken here would go stale with the first pan.
    auto offset = [room] { return room->view_offset(); };
    gui_.posIdxNums->set_view_offset_source(offset);
    gui_.skillTipArrows->set_view_offset_source(offset);
    gui_.skillTipArrows->set_schedule(&gui_.timeline->schedule());
    gui_.selectSkillPanel->set_view_offset_source(offset);
    gui_.selectSkillPanel->set_units(roles_);
    gui_.selectSkillPanel->set_skill_holder(gui_.bottomBar->fight_panel());
    // All that the use of a skill or a prop touches, gathered in one record, so that the bottom
    // bar need not know the scene. The pointers are not owned by it.
    SkillUseParts parts;
    parts.battle = run_service();
    parts.units = roles_;
    parts.timeline = gui_.timeline;
    parts.selectPanel = gui_.selectSkillPanel;
    parts.arrowLine = gui_.arrowLine;
    parts.descTip = gui_.skillDescTip;
    parts.posIdxNums = gui_.posIdxNums;
    parts.gui = gui_.root;
    parts.propHolder = gui_.bag;
    gui_.bottomBar->set_parts(parts);
}

void Battle::hand_lane_its_parts() {
    roles_->set_battle_scene(this);
    roles_->set_timeline_node(gui_.timeline);
    roles_->set_fight_panel(gui_.bottomBar->fight_panel());
    roles_->set_normal_panel(gui_.bottomBar->normal_panel());
    roadVisuals_->set_lane(roles_);
    roadPanel_->set_lane(roles_);
    roadPanel_->set_visuals(roadVisuals_);
    roadPanel_->set_schedule(&gui_.timeline->schedule());
    weatherPanel_->set_room(room_);
    weatherPanel_->set_effects(roles_->fight_effects());
    weatherPanel_->set_schedule(&gui_.timeline->schedule());
    weatherPanel_->use_arrow_panel(gui_.skillTipArrows);
    // One port object serves both the units and the fight effects. The scene keeps it, and the
    // destructor takes it back from the lane.
    unitPorts_ = std::make_unique<BattlePorts>(*this);
    roles_->set_unit_ports(unitPorts_.get());
    if (FightEffectContainer* effects = roles_->fight_effects())
        effects->set_ports(unitPorts_.get());
    RoomContainer* room = room_;
    roles_->set_view_offset_source([room] { return room->view_offset(); });
    // The lane asks the timeline's ports for the battle speed, so both run at the same one. The
    // speed switch doesn't exist yet at this point, which does no harm, as the port looks for it
    // at each call. Without ports the speed is 1. The pointer is copied here, so build_topbar must
    // have run.
    BattleTimeLinePorts* ports = timelinePorts_.get();
    roles_->set_battle_speed_source(
        [ports] { return ports ? ports->current_battle_game_speed() : 1.0; });
}

void Battle::build_topbar() {
    dl::CanvasLayer* layer = gui_.root;
    gui_.topbar = layer->add(std::make_unique<Topbar>());
    gui_.timeline = gui_.topbar->add(std::make_unique<TimeLine>());
    // Out of sight above the bar until a fight slides it in.
    gui_.timeline->set_position({0, -TimeLine::SHOW_OFFSET_Y});
    timelinePorts_ = std::make_unique<BattleTimeLinePorts>(*this, *gui_.timeline);
    gui_.timeline->set_ports(timelinePorts_.get());
    gui_.timeline->set_units(roles_);
    gui_.topbar->set_timeline(gui_.timeline);
    gui_.rewards = gui_.topbar->add(std::make_unique<BattleRewards>(run_service()));
    gui_.topbar->set_rewards(gui_.rewards);
    gui_.bagBtn = gui_.topbar->add(std::make_unique<BattleBagBtn>());
    gui_.mapBtn = gui_.topbar->add(std::make_unique<BattleMapBtn>());
}

void Battle::build_dialogs() {
    dl::CanvasLayer* layer = gui_.root;
    // The names given here are also used as paths: may_give_up and give_up_run look for
    // "GUI/Dialog/BattleEndDialog". Those lookups give null without an error when a name has
    // changed, so the names must be kept in step.
    dl::Control* dialogs = part(layer, "Dialog");
    // Makes an empty container. Each dialog then follows one pattern: the content is moved into
    // the container, which hands back a plain pointer, and the content is told its container so
    // that it can open and close it.
    auto dialog = [&](const char* name) { return dialogs->make_child<DialogConatiner>(name); };
    gui_.mapDialogContainer = dialog("MapDialog");
    // The map's panel stays left of the settings button (x 252 and on) and
    // clear of it with every card's close button: the in-game menu opens
    // over the map by a press as by the cancel key.
    gui_.mapDialogContainer->set_panel_rect({{12, 19}, {236, 124}});
    gui_.mapDialog = gui_.mapDialogContainer->set_content(std::make_unique<MapDialog>(this));
    gui_.mapDialog->set_container(gui_.mapDialogContainer);
    gui_.mapBtn->set_map_dialog(gui_.mapDialogContainer);
    gui_.eventDialog = dialog("EventDialog");
    gui_.eventDialog->set_panel_rect({{4, 27}, {EventDialog::WIDTH, EventDialog::HEIGHT}});
    gui_.event = gui_.eventDialog->set_content(std::make_unique<EventDialog>(this));
    gui_.event->set_container(gui_.eventDialog);
    DialogConatiner* end = dialog("BattleEndDialog");
    end->set_panel_rect({{84, 34}, {120, 80}});
    gui_.battleEndDialog = end->set_content(std::make_unique<BattleEndDialogContent>(this));
    gui_.battleEndDialog->attach(end);
    gui_.bagDialog = dialog("BagDialog");
    gui_.bagDialog->set_panel_rect({{6, 30}, {BattleBagDialog::WIDTH, BattleBagDialog::HEIGHT}});
    gui_.bag = gui_.bagDialog->set_content(std::make_unique<BattleBagDialog>(this));
    gui_.bag->set_container(gui_.bagDialog);
    gui_.bagBtn->set_bag_dialog(gui_.bagDialog);
    gui_.bagBtn->set_bag(gui_.bag);
    // The selection panel and the fight effects were built before the bag, so they get it here.
    gui_.selectSkillPanel->set_prop_holder(gui_.bag);
    roles_->fight_effects()->set_prop_ports(gui_.bag);
    // Must exist before build_card_room_dialogs, which fills in its two `open` functions. The map
    // dialog gets it at the very end, when all the rooms' dialogs are in place.
    roomDialogs_ = std::make_unique<BattleRoomDialogs>(*this);
    gui_.businessDialog = dialog("BusinessDialog");
    gui_.businessDialog->set_panel_rect(
        {{84, 36}, {BusinessDialog::WIDTH, BusinessDialog::HEIGHT}});
    gui_.business = gui_.businessDialog->set_content(std::make_unique<BusinessDialog>(this));
    gui_.business->set_container(gui_.businessDialog);
    gui_.bottomBar->normal_panel()->set_offer_dialog(NormalPanel::OfferPlace::Shop,
                                                     gui_.businessDialog, gui_.business);
    build_card_room_dialogs(dialog("RecoverDialog"), dialog("SacredSelectDialog"));
    gui_.mapDialog->set_room_dialogs(roomDialogs_.get());
}

// Collects what a dialog needs to let a card be dragged into the party's panel. It is called after
// build_gui has made the card tip. A missing bottom bar gives a null panel.
CardDropParts Battle::card_drop_parts() const {
    CardDropParts parts;
    parts.normalPanel = gui_.bottomBar ? gui_.bottomBar->normal_panel() : nullptr;
    parts.descTip = gui_.cardDescTip;
    parts.gui = gui_.root;
    return parts;
}

void Battle::build_card_room_dialogs(DialogConatiner* recover, DialogConatiner* choice) {
    NormalPanel* normal = gui_.bottomBar->normal_panel();
    gui_.recoverDialog = recover->set_content(std::make_unique<RecoverDialog>(card_drop_parts()));
    gui_.recoverDialog->set_container(recover);
    normal->set_offer_dialog(NormalPanel::OfferPlace::Recovery, recover, gui_.recoverDialog);
    RecoverDialog* recoverContent = gui_.recoverDialog;
    // The recovery dialog needs just the map card and drops the two records that come with the
    // call. The card choice below uses both, the card list and the rule. The lambdas hold the
    // content itself, not the scene.
    roomDialogs_->recover.open = [recoverContent](MapItem& card, const Record&, const Record&) {
        recoverContent->open_recover_dialog(card);
    };
    gui_.sacredSelectDialog =
        choice->set_content(std::make_unique<SacredSelectDialog>(card_drop_parts()));
    gui_.sacredSelectDialog->set_container(choice);
    normal->set_offer_dialog(NormalPanel::OfferPlace::Choice, choice, gui_.sacredSelectDialog);
    SacredSelectDialog* choiceContent = gui_.sacredSelectDialog;
    roomDialogs_->sacred.open = [choiceContent](MapItem& card, const Record& cardList,
                                                const Record& rule) {
        choiceContent->open_sacred_dialog(card, cardList, rule);
    };
}

// ---------------- the start-up ----------------

void Battle::init_background() {
    // The type picks a set of four pictures: "1" gives battle-bg-1-2, -3 and -4 from the rearmost
    // layer forward, and battle-front-bg-1 for the front. Without the utility service type "1" is
    // used, as in _ready.
    std::string type = services().utils ? services().utils->get_current_battle_scene_type() : "1";
    const std::string base = "Assets/Images/GUI/bg/battle-bg-" + type;
    backgrounds_[0]->set_texture_path(base + "-2");
    backgrounds_[1]->set_texture_path(base + "-3");
    backgrounds_[2]->set_texture_path(base + "-4");
    frontGround_->set_texture_path("Assets/Images/GUI/bg/battle-front-bg-" + type);
}

void Battle::init_one_room() {
    room_->init_frist_room();
}

void Battle::init_map() {
    if (gui_.mapDialog) gui_.mapDialog->render_map();
}

// Puts the living party members of the run record on the lane. Without the services nothing is
// placed. A missing list is logged and ends the step, while a single bad entry is logged and
// skipped, so the others still appear.
void Battle::init_roles() {
    BattleManager* bm = run_service();
    Utils* utils = services().utils;
    if (!bm || !utils) return;
    const Record& list = dl::rec_get(bm->battle_data, "roleList");
    if (!list.is_array()) {
        dl::log::error(dl::str(ORIGIN, "init_roles: the run record has no roleList"));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Record& role = list[i];
        if (!role.is_object()) {
            dl::log::error(dl::str(ORIGIN, "init_roles: roleList[", i, "] is not a role record"));
            continue;
        }
        // A dead role stays in the record but gets no unit on the lane.
        if (dl::rec_bool(role, "isDied", false)) continue;
        int64_t slot = dl::rec_int(role, "fightIdx", -1);
        // The unit starts ROLE_WALK_IN to the left of its slot, and play_role_actions later sends
        // it the same distance to the right. With a distance of 100, a unit whose slot is at 60
        // would start at -40 and walk to 60. The two uses must stay equal.
        double x = utils->get_fight_idx_real_posi(false, slot, -ROLE_WALK_IN);
        lane_generate_role(*roles_, role, {x, GROUND_Y});
    }
}

// Copies the counts of the run record into the counters, with 0 for a missing key. The dew is read
// apart from the rest because it lies directly in `battle_data` and not in `rewardsData`.
void Battle::init_rewards() {
    BattleManager* bm = run_service();
    if (!bm || !gui_.rewards) return;
    const Record& rewards = dl::rec_get(bm->battle_data, "rewardsData");
    for (const char* key : BattleRewards::KEYS)
        gui_.rewards->set_realNum(key, dl::rec_int(rewards, key, 0));
    gui_.rewards->set_realDewNum(dl::rec_int(bm->battle_data, "dew", 0));
}

void Battle::init_bottom_panel() {
    gui_.bottomBar->init_bottom_panel();
    gui_.bottomBar->change_bottom_panel("normal");
}

void Battle::play_role_actions() {
    dl::SceneTree* t = tree();
    for (BattleLaneUnit* unit : roles_->units()) {
        // Only the party walks in, but the talk hook below is set for every unit on the lane.
        // Without a scene tree there are no timers, and the party still walks.
        if (!unit->is_enemy()) unit->set_role_to_move(unit->position().x + ROLE_WALK_IN);
        if (!t) continue;
        // The timer fires later, when the unit may be gone. The reference is asked at that moment,
        // and a unit that no longer exists says nothing.
        dl::Ref<BattleLaneUnit> ref(unit);
        t->create_timer(GAME_START_TALK_TIME, false)
            ->timeout.connect(this, "game_start_talk", [ref] {
                if (BattleLaneUnit* u = ref.get()) u->to_execute_talk_hook("gameStart");
            });
    }
}

void Battle::check_first_battle_story() {
    Utils* utils = services().utils;
    // The tutorial and the story belong to this one task, so any other battle ends the check here.
    if (!utils || utils->get_current_battle_task_id() != "1001") return;
    // Without a tutorial service the tutorial counts as not opened.
    TutorialControl* tutorials = services().tutorials;
    if (tutorials && tutorials->check_and_open_tutorial(FIRST_BATTLE_KEY)) return;
    // The story moves the prologue's first room past its "Wait".
    if (StoryAnimControl* story = need_service(SLOT_STORY, "Battle"))
        story->play_game_story(FIRST_BATTLE_KEY);
}

// Needs the building stages to have run, since it uses the title and the lane without a test. The
// walk-in is ordered before the frame callbacks are switched on, because check_first_room_event
// takes a unit with x above 0 and no speed for one that has arrived.
void Battle::_ready() {
    if (AudioManager* audio = services().audio) audio->play_main_bgm_battle_scene();
    std::string type = services().utils ? services().utils->get_current_battle_scene_type() : "1";
    const Record& info = dl::rec_get(table("GAME_SCENE_INFO_DATA"), type);
    gui_.sceneTitle->show_scene_title(dl::rec_str(info, "title", ""));
    play_role_actions();
    check_first_battle_story();
    set_physics_process(true);
    set_process(true);
}

// Offers the counters, the lane and the scene itself to the rest of the game. It is called after
// build_gui because the counters are made there. The slots are members, so they last as long as
// the scene.
void Battle::claim_services() {
    rewardsSlot_ =
        std::make_unique<ServiceSlot<BattleRewardCounts>>(this, SLOT_BATTLE_REWARDS, gui_.rewards);
    unitsSlot_ = std::make_unique<ServiceSlot<BattleUnitHolder>>(this, SLOT_BATTLE_UNITS, roles_);
    stageSlot_ = std::make_unique<ServiceSlot<BattleStage>>(this, SLOT_BATTLE_STAGE, this);
}

// ---------------- the battle stage of the layers over every screen ----------------

namespace {

// A part of the battle's interface, through the port it offers.
template <class Port> Port* gui_part(const Battle& battle, const char* path) {
    // Gives null both for a path that leads nowhere and for a node that doesn't offer the port, so
    // the callers have a single test to make.
    return dynamic_cast<Port*>(battle.get_node_or_null(path));
}

constexpr const char* TIPS = "GUI/TipsContainer";

bool fight_start_banner_playing(const Battle& battle) {
    auto* tips = gui_part<TipsContainerPort>(battle, TIPS);
    return tips && tips->hasPlayingFightStartAnim();
}

// Every unit of the party under `units` (the battle's "RoleContainer").
template <class Fn> void each_party_unit(const dl::Node& units, Fn fn) {
    // Looks at direct children only and passes over enemies and nodes that are not units. The list
    // is walked in place, so `fn` must not add or remove children of `units`.
    for (const auto& child : units.children())
        if (auto* u = dynamic_cast<UnitBattle*>(child.get()); u && !u->is_enemy()) fn(*u);
}

} // namespace

// The battle counts as moving while the room is not the current one, while the banner of a fight's
// start plays, or while the timeline runs. A missing part counts as still.
bool Battle::is_moving() const {
    if (room_ && !room_->isCurrentRoom) return true;
    if (fight_start_banner_playing(*this)) return true;
    return gui_.timeline && gui_.timeline->timeLinePlayState();
}

// The first three tests are those of is_moving turned round, so the two must be changed together.
// The last one also refuses while the end dialog is visible, so that a run can't be given up once
// its end is on screen.
bool Battle::may_give_up() const {
    if (room_ && !room_->isCurrentRoom) return false;
    if (fight_start_banner_playing(*this)) return false;
    if (gui_.timeline && gui_.timeline->timeLinePlayState()) return false;
    if (dl::Node* end = get_node_or_null("GUI/Dialog/BattleEndDialog"))
        if (auto* d = dynamic_cast<dl::CanvasItem*>(end); d && d->visible()) return false;
    return true;
}

// Closing the menu only lets the timeline go on: a press that was cancelled on opening doesn't
// come back. Without a timeline nothing happens, and held presses are left alone too.
void Battle::set_menu_pause(bool paused) {
    if (!gui_.timeline) return;
    // A skill or a prop held as the menu opens is not used from under it.
    if (paused) cancel_held_presses();
    gui_.timeline->set_pause_menu_state(paused);
}

void Battle::give_up_run() {
    // The port is offered by the dialog's content, deeper in the tree than the container whose
    // visibility may_give_up tests.
    if (auto* end = gui_part<BattleEndDialogPort>(*this, "GUI/Dialog/BattleEndDialog/Bg/Content"))
        end->open_battle_end_dialog(false);
}

// The answer tells whether there is a room container to ask, not whether the room had an event to
// run.
bool Battle::trigger_room_event() {
    auto* rooms = get_node_as<RoomContainer>("RoomContainer");
    if (!rooms) return false;
    rooms->trigger_room_event();
    return true;
}

void Battle::add_test_dew(int64_t dew) {
    if (auto* rewards = gui_part<BattleRewardsPort>(*this, "GUI/Topbar/BattleRewards"))
        rewards->add_rewards("dew", dew, {150, 70}, {0, 0});
}

void Battle::hurt_party_units(const dl::Node& units, int64_t most) {
    each_party_unit(units, [most](UnitBattle& u) {
        // A unit with 1 hp or less is skipped, as there is nothing to take without killing it.
        if (u.is_died() || u.hp() <= 1) return;
        // The damage is held to one less than the unit's hp. At 30 hp and `most` 50 it is 29,
        // which leaves 1. At 30 hp and `most` 10 it is 10.
        u.role_injured(std::min<int64_t>(u.hp() - 1, most), 0, -1, false);
    });
}

void Battle::heal_party_units(const dl::Node& units, int64_t hp) {
    each_party_unit(units, [hp](UnitBattle& u) { u.role_recovery("hp", hp); });
}

void Battle::hurt_party(int64_t most) {
    if (dl::Node* units = get_node_or_null("RoleContainer")) hurt_party_units(*units, most);
}

void Battle::heal_party(int64_t hp) {
    if (dl::Node* units = get_node_or_null("RoleContainer")) heal_party_units(*units, hp);
}

// ---------------- every frame ----------------

void Battle::check_first_room_event() {
    // Runs once in the life of the scene. With no unit on the lane yet the flag stays set, and the
    // next frame tries again.
    if (!isFrist) return;
    std::vector<BattleLaneUnit*> units = roles_->units();
    if (units.empty()) return;
    BattleLaneUnit* first = units.front();
    // The first unit of the lane stands for the whole party: it has arrived when it is inside the
    // view and no longer moves. The flag is cleared before the event is triggered, so nothing that
    // the event does can start it again.
    if (first->position().x > 0 && first->velocity().x == 0) {
        isFrist = false;
        if (dev_start_fight_wanted()) {
            // The command goes in front of those the room already has, and before the trigger, so
            // the fight is the first that the room finds.
            room_->roomCmd.insert(room_->roomCmd.begin(), Record{{"cmd", "Fight"}});
            dl::log::print("[Battle] 开始战斗 (--start-fight)");
        }
        room_->trigger_room_event();
    }
}

// The same check is made in both frame callbacks, so the event starts with whichever comes first
// after the arrival. The flag makes the other call do nothing.
void Battle::_physics_process(double) {
    check_first_room_event();
}

void Battle::_process(double) {
    check_first_room_event();
}

// ---------------- camera ----------------

void Battle::shake_camera(double sTime) {
    // A call during a running shake is dropped. The time sets how fast the shake fades and not its
    // exact end: a strength of 6 over 1 second loses a tenth per frame at 60 frames a second and
    // falls below 0.1 after 39 frames, about 0.65 seconds.
    shake_->shake_effect(camera_, sTime, SHAKE_STRENGTH);
}

void Battle::move_to_pos(double offsetPosX, double background1OffsetPosX,
                         double background2OffsetPosX, double background3OffsetPosX) {
    // The arguments of move_to_pos are end positions, not distances: the start of each move is the
    // place where the node is now.
    auto pan = [&](dl::Node2D* n, double to) {
        tween_->interpolate_property(n, "position:x", n->position().x, to, TweenTime,
                                     dl::Trans::Linear, dl::Ease::InOut);
    };
    pan(camera_, offsetPosX);
    // "Bg" travels with the camera, so a background's own x is its shift on the screen. With
    // camera and "Bg" at 100 and a layer at -30, the layer shows at 100 - 30 - 100 = -30.
    // Different end positions for the three layers give the depth.
    pan(bg_, offsetPosX);
    pan(backgrounds_[0], background1OffsetPosX);
    pan(backgrounds_[1], background2OffsetPosX);
    pan(backgrounds_[2], background3OffsetPosX);
    // The firefly strip follows the camera's travel with its own move.
    gui_.fireFlies->move_to_pos(offsetPosX - camera_->position().x, TweenTime);
    // Marked before the tween starts, so that its end is known as that of a pan. The firefly
    // distance has to be worked out before the start as well, from the camera's old place: a pan
    // from 40 to 100 gives it 60.
    panning_ = true;
    tween_->start();
}

void Battle::on_pan_done() {
    if (!panning_) return;
    // Cleared before the room is told, because a pan started from within that call sets the flag
    // anew, and clearing it afterwards would lose the end of that pan.
    panning_ = false;
    room_->changed_current_room();
}

// ---------------- the prop tip ----------------

void Battle::open_battle_prop_desc_tips(const std::string& battlePropId) {
    gui_.propDesc->show_prop_desc(battlePropId);
}

void Battle::close_battle_prop_desc_tips() {
    gui_.propDesc->hide_prop_desc();
}

// Cancels where BattleHeldPresses releases: a release acts as if the finger were lifted, while
// here the held skill or prop must not be used.
void Battle::cancel_held_presses() {
    if (gui_.bottomBar) gui_.bottomBar->cancel_held_skill();
    if (gui_.bag) gui_.bag->cancel_held_prop();
}
