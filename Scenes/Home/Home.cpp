/*
 * Builds the camp screen, connects its widgets and dialogs, and runs its start-up and its last
 * save on leaving. `build` first makes the world, then the GUI and dialogs, and last hands the
 * world's layers to the view; `_ready` then fills everything from the game record, once. The
 * dialog contents mostly reach each other through callbacks set here, and rewards from several of
 * them end in the one notice dialog. The short public methods near the end let the stories move
 * roles, view, props and dialogs. The live counts stay in the top bar until `_exit_tree` writes
 * them back.
 */
#include "Scenes/Home/Home.h"

#include "Components/Common/BaseButton.h"
#include "Components/Common/Ground.h"
#include "Components/Common/MenuParts.h"
#include "Components/Common/SceneTiltle.h"
#include "Components/Common/WidgetSupport.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Components/Role/RoleWindow.h"
#include "Scenes/Home/Dialog/CampDialogue.h"
#include "Scenes/Home/Dialog/CampTrade.h"
#include "Scenes/Home/Dialog/CardDetail.h"
#include "Scenes/Home/Dialog/CarriageMap.h"
#include "Scenes/Home/Dialog/GetRewardSuccessDialog.h"
#include "Scenes/Home/Dialog/Hostel.h"
#include "Scenes/Home/Dialog/PrepareEquipmentDialog.h"
#include "Scenes/Home/Dialog/RepairDialog.h"
#include "Scenes/Home/Dialog/RolePanel.h"
#include "Scenes/Home/Dialog/TaskBoard.h"
#include "Scenes/Home/Dialog/Workshop.h"
#include "Scenes/Home/HomeBottombar.h"
#include "Scenes/Home/HomeEffects.h"
#include "Scenes/Home/HomeGround.h"
#include "Scenes/Home/HomeRoles.h"
#include "Scenes/Home/HomeTopbar.h"
#include "Scenes/Home/HomeView.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/FlowRecordEdit.h"
#include "Scripts/Global/Layers.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StaticTables.h"
#include "Scripts/Global/StoryAnimControl.h"
#include "engine/core/call_queue.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"

using dl::Record;

namespace {

constexpr const char* ORIGIN = "[Home] ";
// The camp is three views wide: its pictures reach one view past each side.
constexpr double CAMP_LEFT = -144 - 72;
// 144 * 4 = 576, so the pictures run from x -216 to 360.
constexpr double CAMP_WIDTH = 144 * 4;
constexpr double VIEW_H = 162;

// Shifts the picture by its offset and leaves the node's own position at 0, because
// `hand_view_its_layers` takes that position as the layer's resting place. The texture repeats
// across the whole region. Callers pass a height of `VIEW_H` less the top, so a picture from 40 is
// 122 high and ends at the canvas's lower edge.
dl::Sprite* layer_picture(dl::Node* parent, const std::string& name, const std::string& path,
                          double top, double height) {
    auto* s = parent->make_child<dl::Sprite>(name);
    s->set_centered(false);
    s->set_region_enabled(true);
    s->set_repeat(true);
    s->set_region_rect({{0, 0}, {CAMP_WIDTH, height}});
    s->set_offset({CAMP_LEFT, top});
    s->set_texture_path(path);
    return s;
}

// A part that a later camp feature fills: a control of the right name that
// takes no presses and shows nothing.
dl::Control* part(dl::Node* parent, const std::string& name) {
    auto* c = parent->make_child<dl::Control>(name);
    // Filling the parent lets whatever is placed inside use canvas coordinates.
    c->set_anchors_full_rect();
    c->set_mouse_filter(dl::MouseFilter::Ignore);
    return c;
}

// A camp dialog: its content at `Bg/Content`, closed at rest.
DialogConatiner* dialog(dl::Node* parent, const std::string& name) {
    return parent->make_child<DialogConatiner>(name);
}

} // namespace

// The figure maker is shared by all role windows, not owned by this camp. The function captures
// nothing, so it stays valid after this `Home` is freed.
Home::Home() : dl::Node2D("Home") {
    // The framed figures of the role panel and the level-up dialog are the
    // camp's own standing figures.
    RoleWindow::camp_figure_maker() = [](dl::Node* holder, const Record& roleInfo,
                                         dl::Vec2 position,
                                         const std::string& roleType) -> dl::Node* {
        return HomeRoleMth::generate_role(holder, roleInfo, position, roleType);
    };
}

void Home::register_screen(dl::SceneRegistry& registry) {
    registry.register_path(PATH, [] { return build(); });
}

// Describes the screen as a root and stages to be run in order. The stages cast the root to `Home`
// without a check, which holds because the root is made right here.
dl::SceneBuild Home::build() {
    dl::SceneBuild b;
    b.root = std::make_unique<Home>();
    // Wraps a plain function as a stage that reports success. The inner function copies the
    // pointer `fn`, so it outlives this local helper; a stage passed in must therefore capture
    // nothing.
    auto stage = [](void (*fn)(Home&)) {
        return [fn](dl::Node& root, std::string*) {
            fn(static_cast<Home&>(root));
            return true;
        };
    };
    b.stages.push_back(stage([](Home& h) { h.build_world(); }));
    // The order matters: the GUI uses the view made in the first stage, and the dialogs attach to
    // the top and bottom bars made by `build_gui`.
    b.stages.push_back(stage([](Home& h) {
        h.build_gui();
        h.build_dialogs();
        h.hand_view_its_layers();
    }));
    return b;
}

// ---------------- building ----------------

void Home::build_world() {
    // Children made later are drawn over earlier ones, so the order in this method sets the depth
    // of the scene, from the far pictures to the front ground.
    auto* background = make_child<dl::Node2D>("Background");
    layer_picture(background, "Bg1", "Assets/Images/GUI/bg/home-bg-1", 0, VIEW_H);
    layer_picture(background, "Bg2", "Assets/Images/GUI/bg/home-bg-2", 40, VIEW_H - 40);
    layer_picture(background, "Bg3", "Assets/Images/GUI/bg/home-bg-3", 80, VIEW_H - 80);

    // The press area sits below the figures, so a sleeping role's own
    // button takes its press first.
    view_ = make_child<HomeView>();
    // Three canvas heights tall, from y -162 to 324, so a press above or below the visible strip
    // still lands in the area.
    view_->set_rect({{CAMP_LEFT, -VIEW_H}, {CAMP_WIDTH, VIEW_H * 3}});

    // The buildings and people of the camp (the record's `ground`).
    ground_ = make_child<dl::Node2D>("HomeGroundContainer");

    auto* effect = make_child<dl::Node2D>("HomeGroundEffect");
    birds_ = effect->add(std::make_unique<camp::BridContainer>());
    // The roles walk in front of the grass.
    auto* grass = make_child<dl::Node2D>("GrassGround");
    auto* g = grass->make_child<Ground>("Ground");
    g->set_position({CAMP_LEFT, RoleHome::FLOOR_Y + 2});
    roles_ = add(std::make_unique<HomeRoleContainer>());
    // The birds are made before the roles to lie behind them, so they can be given the role
    // container only now.
    birds_->set_roles(roles_);
    layer_picture(this, "FrontGround", "Assets/Images/GUI/bg/home-front-bg", 142, VIEW_H - 142);

    camera_ = make_child<dl::Camera2D>("Camera2D");
    camera_->set_centered(true);
    // Made current here, but placed only in `start_up`.
    camera_->make_current();
}

void Home::build_gui() {
    auto* gui = make_child<dl::CanvasLayer>("GUI", LAYER_GUI);
    topbar_ = gui->add(std::make_unique<HomeTopbar>());

    bottombar_ = gui->add(std::make_unique<Bottombar>());
    dl::Control* bottom = bottombar_;
    // Translation is turned off because "<" and ">" are signs to show as they are, not text keys.
    // The right arrow starts at 272 and ends at 286, just inside the 288 wide canvas.
    auto arrow = [&](const char* name, const char* text, double x) {
        auto* b = bottom->make_child<dl::Button>(name);
        b->set_auto_translate(false);
        b->set_text(text);
        b->set_position({x, 72});
        b->set_size({14, 18});
        return b;
    };
    toLeft_ = arrow("toLeftButton", "<", 2);
    toRight_ = arrow("toRightButton", ">", 272);
    toLeft_->pressed.connect(this, "to_left", [this] { view_->move_to_left(); });
    toRight_->pressed.connect(this, "to_right", [this] { view_->move_to_right(); });
    view_->set_buttons(toLeft_, toRight_);

    rewardEffects_ = gui->add(std::make_unique<RewardEffectContainer>());
    // The bars must exist by now, as they are handed over as plain pointers.
    rewardEffects_->set_targets(topbar_, bottombar_);
    title_ = gui->make_child<SceneTiltle>("SceneTiltle");
    // The banner spans the canvas and centres its text: it starts at the
    // left edge, as the battle's does.
    title_->set_position({0, 30});
}

// Contents handed over as pointers, such as `prepare_`, must be built before the one that receives
// them. Callbacks that capture `this` read the member only when they run, so they may name a
// content that is built further down. Keep the two cases apart when moving lines.
void Home::build_dialogs() {
    auto* gui = get_node("GUI");
    dl::Control* dialogs = part(gui, "Dialog");
    // A story's notices and dialogue stand over its letterbox.
    dialogs->set_z_index(Z_ABOVE_STORY);
    dl::Control* menu = part(dialogs, "BottomBarDialogContainer");
    // The building dialogs are made empty first, so that the lookups below and `building_dialog`
    // find them; each gets its content later in this method or its helpers.
    for (const char* id : {"4001", "4003", "4004", "4005", "4006", "4007"})
        dialog(menu, id);
    auto* board = menu->get_node_as<DialogConatiner>("4003");
    // The framed panel goes behind the content, so the content is put first.
    taskBoard_ = board->set_content(std::make_unique<TaskBoardContent>());
    menu_parts::dialog_panel(board, {{4, 8}, {280, 140}});
    taskBoard_->attach(board);
    auto* prepare = dialog(menu, "PrepareEquipmentDialog");
    prepare_ = prepare->set_content(std::make_unique<PrepareEquipmentDialogContent>());
    menu_parts::dialog_panel(prepare, {{8, 6}, {272, 150}});
    prepare_->attach(prepare);
    prepare_->set_camp_roles(roles_);
    taskBoard_->set_prepare(prepare_);
    // The role panel "4001" and its level-up dialog.
    auto* panel = menu->get_node_as<DialogConatiner>("4001");
    rolePanel_ = panel->set_content(std::make_unique<RolePanelContent>());
    menu_parts::dialog_panel(panel, {{4, 6}, {280, 150}});
    // Built before the role panel is attached, because the panel takes the level-up content as a
    // pointer.
    auto* upLevel = dialog(menu, "UpRoleLevelDialog");
    upRoleLevel_ = upLevel->set_content(std::make_unique<UpRoleLevelDialogContent>());
    menu_parts::dialog_panel(upLevel, {{4, 8}, {280, 140}});
    upRoleLevel_->attach(upLevel, topbar_);
    rolePanel_->attach(panel, upRoleLevel_);
    // Uses `prepare_`, so it cannot move above the preparation dialog.
    build_workshop(menu);
    bottombar_->dialog_of = [this](const std::string& id) { return building_dialog(id); };
    // Makes `notices_`, which the lines after it use directly.
    build_reward_dialogs(menu, dialogs);
    // A level-up is a notice; the notice redraws the role panel when it closes.
    upRoleLevel_->queue_notice = [this](const std::string& kind, const Record& param) {
        return notices_->open_get_reward_success_dialog(kind, param);
    };
    notices_->refresh_role_panel = [this] { rolePanel_->refresh_render_content(); };
    // Added after the workshop, card detail and notice dialogs, so the effect plays over them.
    effects_ = menu->add(std::make_unique<HomeEffectContainer>());
    effects_->queue_notice = [this](const std::string& kind, const Record& param) {
        queue_reward_notice(kind, param);
    };
    // A made card passes from the detail to the effect layer, and from the end of its clip to the
    // reward notice.
    cardDetail_->play_make_end = [this](const std::string& id) {
        effects_->play_home_effect("MakeEnd", {{"scaredId", id}});
    };
    reviveDialog_ = dialog(dialogs, "ReviveDialog");
    revive_ = reviveDialog_->set_content(std::make_unique<ReviveDialogContent>());
    // Centred on the 288 by 162 canvas: half of what the panel leaves free goes to each side.
    menu_parts::dialog_panel(
        reviveDialog_,
        {{(288 - ReviveDialogContent::WIDTH) / 2, (162 - ReviveDialogContent::HEIGHT) / 2},
         {ReviveDialogContent::WIDTH, ReviveDialogContent::HEIGHT}});
    revive_->dialog = reviveDialog_;
    reviveDialog_->dialog_after_close.connect(this, "revive_closed",
                                              [this] { revive_->on_closed(); });
    auto* shop = building_dialog("4007");
    trade_ = shop->set_content(std::make_unique<CampTradeContent>());
    menu_parts::dialog_panel(shop, CampTradeContent::PANEL);
    trade_->attach(shop);
    auto* hostel = building_dialog("4005");
    hostel_ = hostel->set_content(std::make_unique<HostelContent>());
    menu_parts::dialog_panel(hostel, HostelContent::PANEL);
    hostel_->attach(hostel);
    // `dialogue_` is built just below; it is read only when the hostel asks for a dialogue.
    hostel_->open_dialogue = [this](const std::string& id) { dialogue_->open_dialogue_dialog(id); };
    auto* talk = dialog(dialogs, "DialogueContainer");
    dialogue_ = talk->set_content(std::make_unique<HomeDialogueContainer>());
    dialogue_->set_container(talk);
    dialogue_->set_camp_roles(roles_);
    dialogue_->queue_notice = [this](const std::string& kind, const Record& param) {
        queue_reward_notice(kind, param);
    };
    roles_->on_heal = [this](RoleHome& role) { revive_->open_revive_dialog(&role); };
}

// The carriage map, the reward notices and the repair dialog.
void Home::build_reward_dialogs(dl::Node* menu, dl::Node* dialogs) {
    // Runs after the preparation content is built, because the carriage map takes it as a pointer.
    auto* carriage = menu->get_node_as<DialogConatiner>("4004");
    carriage_ = carriage->set_content(std::make_unique<CarriageMapContent>());
    menu_parts::dialog_panel(carriage, {{(288 - CarriageMapContent::WIDTH) / 2, 14},
                                        {CarriageMapContent::WIDTH, CarriageMapContent::HEIGHT}});
    carriage_->attach(carriage, prepare_);

    auto* notices = dialog(menu, "GetRewardSuccessDialog");
    notices_ = notices->set_content(std::make_unique<GetRewardSuccessDialogContent>());
    menu_parts::dialog_panel(
        notices, {{(288 - GetRewardSuccessDialogContent::WIDTH) / 2,
                   (162 - GetRewardSuccessDialogContent::HEIGHT) / 2},
                  {GetRewardSuccessDialogContent::WIDTH, GetRewardSuccessDialogContent::HEIGHT}});
    notices_->attach(notices);
    // The ground layer places a repair's prop and saves it.
    notices_->add_new_ground_item = [this](const std::string& id) {
        HomeGroundMth::add_new_ground_item(ground_, id);
    };
    // The view's level is read when the notice brings the role, so the figure is generated for
    // where the player is looking at that time.
    notices_->generate_new_role = [this](const Record& role) {
        HomeRoleMth::generate_new_role(this, roles_, view_->moveLevel(), role);
    };
    bottombar_->set_reward_notices(notices_);

    auto* repair = dialog(dialogs, "RepairDialog");
    repair_ = repair->set_content(std::make_unique<RepairDialogContent>());
    menu_parts::dialog_panel(repair,
                             {{(288 - RepairDialogContent::WIDTH) / 2, 46},
                              {RepairDialogContent::WIDTH, RepairDialogContent::BASE_HEIGHT}});
    repair_->attach(repair, bottombar_);
    // The bar only names the building; the repair dialog, attached to the bar above, does the
    // rest.
    bottombar_->on_repair = [this](const std::string& id) { repair_->open_repair_dialog(id); };
}

void Home::build_workshop(dl::Control* menu) {
    auto* shop = building_dialog("4006");
    workshop_ = shop->set_content(std::make_unique<WorkshopContent>());
    menu_parts::dialog_panel(shop, WorkshopContent::PANEL);
    workshop_->attach(shop);
    auto* slots = dialog(menu, "SacredMakeDialog");
    sacredMake_ = slots->set_content(std::make_unique<SacredMakeContent>());
    menu_parts::dialog_panel(slots, SacredMakeContent::PANEL);
    sacredMake_->attach(slots);
    // Slot numbers run from 1 to 4 and the widgets from 0 to 3, so slot 3 reads `eq_items()[2]`.
    // The range is tested before the index is used; a number outside it gets the same toast as a
    // locked slot.
    prepare_->on_open_sacred_make = [this](int64_t pid, int eqIdx) {
        // A locked slot takes no card.
        const EqItem* slot = eqIdx >= 1 && eqIdx <= 4
                                 ? prepare_->eq_items()[static_cast<size_t>(eqIdx - 1)]
                                 : nullptr;
        if (!slot || slot->isLock()) {
            widget_support::add_toast("ToastInfo_noUnlock", "Home");
            return;
        }
        sacredMake_->open_sacred_make_dialog(pid, eqIdx);
    };
    // The detail goes over both lists.
    cardDetail_ = menu->add(std::make_unique<CardDetailContainer>());
    cardDetail_->set_prepare(prepare_);
    workshop_->set_detail(cardDetail_);
    sacredMake_->set_detail(cardDetail_);
    // Lets the detail close the slot list without knowing that dialog.
    cardDetail_->close_slot_list = [this] { sacredMake_->close_sacred_make_dialog(); };
    // The detail may have changed the record, so whichever list is still showing is drawn again.
    // The workshop uses `refresh`, not `render_card_list`, which would replace the remembered new
    // marks and play the page sound again.
    cardDetail_->after_close = [this] {
        if (workshop_->is_visible_in_tree()) workshop_->refresh();
        if (sacredMake_->is_open()) sacredMake_->render_card_list();
    };
}

void Home::hand_view_its_layers() {
    auto* ground = get_node_as<dl::Node2D>("HomeGroundContainer");
    const double groundX = ground->position().x;
    view_->add_layer(get_node_as<dl::Node2D>("GrassGround"), 1.2,
                     get_node_as<dl::Node2D>("GrassGround")->position().x);
    view_->add_layer(ground, 1.0, groundX);
    // Shares the ground's resting x and factor, so the birds keep their place over the ground.
    view_->add_layer(get_node_as<dl::Node2D>("HomeGroundEffect"), 1.0, groundX);
    view_->add_layer(roles_, 1.0, roles_->position().x);
    view_->add_layer(get_node_as<dl::Node2D>("FrontGround"), 1.0,
                     get_node_as<dl::Node2D>("FrontGround")->position().x);
    const struct {
        const char* path;
        double factor;
    } far[] = {{"Background/Bg1", 0.4}, {"Background/Bg2", 0.7}, {"Background/Bg3", 0.9}};
    for (const auto& f : far) {
        auto* n = get_node_as<dl::Node2D>(f.path);
        view_->add_layer(n, f.factor, n->position().x);
    }
}

// Gives null when the menu is not built or the node found is no dialog. The building code uses the
// result unchecked, which works because the ids it asks for were made at the top of
// `build_dialogs`.
DialogConatiner* Home::building_dialog(const std::string& id) const {
    dl::Node* menu = get_node("GUI/Dialog/BottomBarDialogContainer");
    return menu ? dynamic_cast<DialogConatiner*>(menu->get_node(id)) : nullptr;
}

// ---------------- start-up ----------------

void Home::_ready() {
    // Entering the tree again must not add the roles, props and rewards a second time. The flag
    // also tells the save on leaving that the top bar has been filled.
    if (started_) return;
    started_ = true;
    start_up();
}

void Home::start_up() {
    dl::rng().randomize();
    if (AudioManager* audio = services().audio) audio->play_main_bgm("Home");
    camera_->set_position({CAMERA_X, CAMERA_Y});
    show_title();
    init_ground_props();
    // The result says whether a role is resting; it is acted on only at the end.
    const bool resting = roles_->init_roles();
    topbar_->init_prop_num();
    bottombar_->render_bottom_list();
    // Comes after both bars are filled, since they are the targets of the reward effects.
    rewardEffects_->render_battle_rewards_list();
    get_node_as<Ground>("GrassGround/Ground")->render_grass();
    if (StoryAnimControl* s = services().story_anim) s->check_and_play_unfinished_story();
    handle_task_end();
    if (resting) {
        HomeRoleContainer* roles = roles_;
        // Deferred so that the rest is counted once start-up has finished. The container is
        // captured itself, as nothing else of the camp is needed.
        dl::call_deferred([roles] { roles->rest_time_pass(); });
    }
}

void Home::show_title() {
    const StaticTables* tables = services().tables;
    // The fallback is a text key, shown when the table, its "-1" entry or the title is missing.
    std::string title = "DataInfo_GameSceneInfo_-1_Title";
    if (tables && tables->has("GAME_SCENE_INFO_DATA"))
        title = dl::rec_str(dl::rec_get(tables->get("GAME_SCENE_INFO_DATA"), "-1"), "title", title);
    title_->show_scene_title(title);
}

void Home::init_ground_props() {
    const DataManager* dm = services().data;
    const StaticTables* tables = services().tables;
    if (!dm) return;
    // The record holds only ids; looks and places come from the table. A record without a `ground`
    // list leaves the camp without props.
    const Record& ids = dl::rec_get(dm->game_data, "ground");
    if (!ids.is_array()) return;
    static const Record none;
    // `none` is static so that the reference has something lasting to bind to when the table is
    // absent. The ids are still passed on then, without a row of their own.
    const Record& table = tables && tables->has("HOME_GROUND_DIST_DATA")
                              ? tables->get("HOME_GROUND_DIST_DATA")
                              : none;
    for (const Record& id : ids) {
        const std::string groundId = dl::rec_str(id, "");
        HomeGroundMth::generate_ground_init(ground_, groundId, dl::rec_get(table, groundId));
    }
}

void Home::queue_reward_notice(const std::string& kind, const Record& param) {
    notices_->open_get_reward_success_dialog(kind, param);
}

// ---------------- the camp stage of the stories ----------------

void Home::walk_profession(const std::string& professionId, double fromX, double toX) {
    // Every role of the profession walks, not just the first. Children that are not role figures
    // are passed over.
    for (const auto& child : roles_->children())
        if (auto* role = dynamic_cast<RoleHome*>(child.get()))
            if (dl::rec_str(role->roleInfo, "professionId", "") == professionId)
                role->set_role_walk_once(fromX, toX);
}

void Home::set_view_move_level(int level) {
    view_->set_moveLevel(level);
}

void Home::place_ground_prop(const std::string& id) {
    // Looked for first, so a story that runs again does not place the same prop twice.
    if (!HomeGroundMth::find_ground_item_node_by_id(ground_, id))
        HomeGroundMth::add_new_ground_item(ground_, id);
}

void Home::set_ground_props_pressable(bool pressable) {
    dl::Node* ground = get_node_or_null("HomeGroundContainer");
    if (!ground) return;
    for (const auto& prop : ground->children())
        // Not every child of the ground is a prop with a button (the buildings).
        if (auto* btn = dynamic_cast<BaseButton*>(prop->get_node_or_null("BaseButton")))
            btn->set_disabled(!pressable);
}

// The false answer tells the caller that the dialogue content is not built yet; true means only
// that the dialogue was asked to open. `unlock_building` and `open_reward_notice` answer in the
// same way.
bool Home::open_camp_dialogue(const std::string& dialogueId) {
    if (!dialogue_) return false;
    dialogue_->open_dialogue_dialog(dialogueId);
    return true;
}

bool Home::unlock_building(const std::string& unlockId, const std::string& repairId) {
    if (!bottombar_) return false;
    // Two ids, as one step of a story can open one building and offer another for repair.
    bottombar_->unlock_item(unlockId);
    bottombar_->set_can_repair_item(repairId);
    return true;
}

bool Home::open_reward_notice(const std::string& kind, const Record& param) {
    if (!notices_) return false;
    notices_->open_get_reward_success_dialog(kind, param);
    return true;
}

// Closes the run the player came back from, by the dialog it was started from: "4003" is the task
// board and "4004" the carriage map.
void Home::handle_task_end() {
    const DataManager* dm = services().data;
    if (!dm) return;
    // Held as a copy, because the handlers below reset the finished-task record it is read from.
    const std::string source =
        dl::rec_str(dl::rec_get(dm->game_data, "battleEndTaskInfo"), "taskSource", "");
    // Back from a run: the trader has new offers.
    if (source == "4003" || source == "4004") trade_->renew_offers_after_run();
    if (source == "4003") {
        taskBoard_->handle_task_end();
        return;
    }
    if (source == "4004") {
        carriage_->handle_task_end();
        return;
    }
    // No source means that there is no run to close, the usual case when the camp is opened
    // without one. Any other source is logged and its record left as it is.
    if (source.empty()) return;
    dl::log::error(dl::str(ORIGIN, "完成任务来源出错 tSource = ", source));
}

// ---------------- leaving ----------------

bool Home::save_live_counts_before_leaving() {
    DataManager* dm = services().data;
    // Before start-up the top bar has not been filled from the record, so writing its counts then
    // would replace the saved ones with unfilled values.
    if (!dm || !started_ || !topbar_) return true;
    // Equal counts skip the edit, so merely passing through the camp writes nothing.
    if (!topbar_->differs_from(dl::rec_get(dm->game_data, "baseStoreProps"))) return true;
    HomeTopbar* bar = topbar_;
    // The edit works on the `game` record it is handed and names `baseStoreProps` as the one field
    // it touches; a further field changed here would have to be named as well.
    return flow_edit::edit_game(*dm, "save_home_live_counts", {"baseStoreProps"},
                                [bar](Record& game, const char*) {
                                    Record& store = game["baseStoreProps"];
                                    // A missing or malformed store becomes an empty object, so the
                                    // keys below can be set.
                                    if (!store.is_object()) store = Record::object();
                                    // Only the top bar's own keys are overwritten; other entries
                                    // of the store keep their values.
                                    for (const char* key : HomeTopbar::KEYS)
                                        store[key] = bar->get_prop_num(key);
                                    return true;
                                });
}

void Home::_exit_tree() {
    // Leaving cannot be called off at this point, so a failed save is logged and the camp closes
    // all the same.
    if (!save_live_counts_before_leaving())
        dl::log::error(dl::str(ORIGIN, "the camp's live counts could not be saved on leaving"));
}
