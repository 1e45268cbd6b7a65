/*
 * Draws the dialog in which the player puts a party together and sends it out. The parts are drawn
 * from the game record and from activeRoleIdx_: opening draws them all, choosing a role redraws
 * what shows that role, and joining or leaving redraws what shows the party. A role's "fightIdx"
 * holds its membership, -1 outside the party and otherwise its place, counted from 1. Go passes
 * the party and the task data stored by open_prepare_equipment_dialog to the BattleManager, and
 * changes the scene only when that succeeds. attach has to come before the opening, which without
 * a dialog only logs an error.
 */
#include "Scenes/Home/Dialog/PrepareEquipmentDialog.h"

#include <algorithm>
#include <memory>

#include "Components/Card/SkillDescItem.h"
#include "Components/Common/BaseButton.h"
#include "Components/Common/Build.h"
#include "Components/Common/MenuParts.h"
#include "Components/Common/Theme.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Components/Role/RoleMedal.h"
#include "Components/Role/RoleProfile.h"
#include "Components/Role/RoleResistanceLabels.h"
#include "Components/Role/RoleSelectList.h"
#include "Scenes/Home/Dialog/PrepareShopDialog.h"
#include "Scenes/Home/Dialog/SkillConfigDialog.h"
#include "Scenes/Home/Dialog/SkillItem.h"
#include "Scenes/Home/HomeRoles.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/GameIds.h"
#include "Scripts/Global/Layers.h"
#include "Scripts/Global/LoadManager.h"
#include "Scripts/Global/ScreenPaths.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/ToastQueue.h"
#include "Scripts/Method/RoleSkillMth.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/render/assets.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"

using dl::Record;

namespace {

// Where the role's name, description and stats begin: right of the role
// list (its right arrow ends at 114).
constexpr double INFO_X = 116;

constexpr const char* ORIGIN = "[PrepareEquipmentDialog] ";
constexpr const char* GUI_FOLDER = "Assets/Images/Home/GUI/PrepareEquipmentDialog/";
// The shop button: short beside Go, long in Go's place while the party is
// empty.
constexpr dl::Vec2 SHOP_SHORT{21, 18};
// Both sizes share the width 21, so render_go_and_shop can tell them apart by the height alone.
constexpr dl::Vec2 SHOP_LONG{21, 37};

void play(const char* effect, bool repeat) {
    AudioManager* audio = services().audio;
    if (!audio) return;
    if (repeat)
        audio->play_once_repeat_effect(effect);
    else
        audio->play_once_effect(effect);
}

void toast(const char* key) {
    if (ToastQueue* toasts = need_service(SLOT_TOASTS, "PrepareEquipmentDialog"))
        toasts->add_toast_info(key);
}

// Points into the live game record, not at a copy, so changes show at once; pointers to its roles
// should not be kept across a change of the list. Null means no data service or a "roleList" that
// is not an array.
Record* game_roles() {
    DataManager* dm = services().data;
    if (!dm) return nullptr;
    Record& roles = dm->game_data["roleList"];
    return roles.is_array() ? &roles : nullptr;
}

// A building without an entry reads as Locked. The state has to lie above Repairable, so a
// building that merely can be repaired does not count as open.
bool building_open(const char* id) {
    const DataManager* dm = services().data;
    if (!dm) return false;
    return dl::rec_int(dl::rec_get(dm->game_data, "bottomMenu"), id,
                       stored(BuildingState::Locked)) > stored(BuildingState::Repairable);
}

// Splits 0xRRGGBB into its bytes: 0x4d4c44 gives 77, 76, 68.
dl::Color hex(int rgb) {
    return dl::Color::from8((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

// Nodes that are not controls are passed over, but their children are still visited. It reaches
// only the nodes present at the call, so it has to run after the subtree is built.
void pass_presses_through(dl::Node* node) {
    if (auto* c = dynamic_cast<dl::Control*>(node)) c->set_mouse_filter(dl::MouseFilter::Ignore);
    for (const auto& child : node->children())
        pass_presses_through(child.get());
}

dl::HBoxContainer* box(dl::Node* parent, const char* name, dl::Vec2 at) {
    auto* b = parent->make_child<dl::HBoxContainer>(name);
    b->set_position(at);
    b->set_separation(2);
    b->set_mouse_filter(dl::MouseFilter::Ignore);
    return b;
}

} // namespace

// Fills the first gap: with places 1 and 3 taken it returns 2. A full party gives -1, and a list
// that is not an array counts as nobody joined and gives 1.
int64_t lowest_free_party_place(const Record& roleList) {
    for (int64_t place = 1; place <= PrepareEquipmentDialogContent::PARTY_MAX; ++place) {
        bool taken = false;
        if (roleList.is_array())
            for (const Record& r : roleList)
                if (dl::rec_int(r, "fightIdx", -1) == place) taken = true;
        if (!taken) return place;
    }
    return -1;
}

// The pointers lead into roleList, so the list must outlive them and stay unchanged while they are
// used. The order is that of the list, not of the party places; a role without "fightIdx" counts
// as outside.
std::vector<const Record*> party_roles(const Record& roleList) {
    std::vector<const Record*> out;
    if (!roleList.is_array()) return out;
    for (const Record& r : roleList)
        if (r.is_object() && dl::rec_int(r, "fightIdx", -1) != -1) out.push_back(&r);
    return out;
}

// ---------------- EqItem ----------------

EqItem::EqItem(int idx) : dl::Control(dl::str("EqItem", idx)), eqIdx(idx) {
    set_size({SIZE, SIZE});
    frame_ = make_child<dl::TextureRect>("Frame");
    frame_->set_expand(true);
    frame_->set_size({SIZE, SIZE});
    frame_->set_mouse_filter(dl::MouseFilter::Ignore);
    card_ = make_child<dl::TextureRect>("CardItem");
    card_->set_expand(true);
    card_->set_position({3, 2});
    card_->set_size({SIZE - 6, SIZE - 4});
    card_->set_mouse_filter(dl::MouseFilter::Ignore);
    card_->hide();
    lockMark_ = make_child<dl::TextureRect>("LockMark");
    lockMark_->set_expand(true);
    lockMark_->set_position({5, 5});
    lockMark_->set_size({SIZE - 10, SIZE - 10});
    lockMark_->set_texture_path(std::string(GUI_FOLDER) + "eq-lock");
    lockMark_->set_mouse_filter(dl::MouseFilter::Ignore);
    button_ = make_child<BaseButton>("BaseButton");
    button_->set_size({SIZE, SIZE});
    // A blank look in each mode leaves the button undrawn. It covers the full square, and the
    // pictures under it ignore the mouse, so the whole slot can be pressed.
    for (auto mode : {dl::ButtonDrawMode::Normal, dl::ButtonDrawMode::Hover,
                      dl::ButtonDrawMode::Pressed, dl::ButtonDrawMode::Disabled})
        button_->set_look(mode, dl::ButtonLook{});
    button_->set_self_effect_node(this);
    render("-1", "", true);
}

// Switches the mark only. The frame's picture depends on the lock and the content together and is
// chosen in render.
void EqItem::set_isLock(bool lock) {
    isLock_ = lock;
    lockMark_->set_visible(lock);
}

// Both "-1" and an empty id mean no card. The open frame is used only for a slot that is empty and
// unlocked; a locked slot that holds a card still shows it, with the lock mark on top.
void EqItem::render(const std::string& id, const std::string& type, bool lock) {
    eqId = id;
    eqType = type;
    set_isLock(lock);
    const bool empty = id == "-1" || id.empty();
    lit_ = empty && !lock;
    frame_->set_texture_path(std::string(GUI_FOLDER) + (lit_ ? "eq-slot-open" : "eq-slot"));
    card_->set_visible(!empty);
    if (!empty) card_->set_texture_path("Assets/Images/Battle/SacredProps/" + id);
}

// ---------------- the dialog's content ----------------

PrepareEquipmentDialogContent::PrepareEquipmentDialogContent() : dl::Control("Content") {
    set_mouse_filter(dl::MouseFilter::Ignore);
    tween_ = make_child<dl::Tween>("Tween");

    // The upper half: the party's figures, the role list, the role's looks.
    auto* windowBox = make_child<dl::TextureRect>("RoleWindowBg");
    windowBox->set_expand(true);
    windowBox->set_position({4, 4});
    windowBox->set_size({100, 44});
    windowBox->set_texture_path(std::string(GUI_FOLDER) + "role-window-bg");
    windowBox->set_mouse_filter(dl::MouseFilter::Ignore);
    window_ = windowBox->make_child<dl::Node2D>("RoleWindow");
    list_ = make_child<RoleSelectList>();
    list_->hasShowFightIdx = true;
    list_->set_position({4, 52});
    list_->changed_role_head_idx.connect(this, "changed_role_head_idx",
                                         [this](int idx) { set_activeRoleIdx(idx); });

    // The role's texts stand right of the role list and its arrows.
    name_ = build::plain_label(this, "NameLabel", "", {INFO_X, 3});
    medal_ = make_child<RoleMedal>();
    medal_->set_position({206, 1});
    desc_ = build::label(this, "DescLabel", "", {INFO_X, 19});
    desc_->set_size({268 - INFO_X, 18});
    desc_->set_autowrap(true);
    // Three stats a row; the columns are as wide as the longest caption
    // with its value in the interface's font.
    attrs_ = make_child<RoleResistanceLabels>("RoleAttr");
    attrs_->set_position({INFO_X, 39});
    attrs_->set_render_num_len(false, 54, 9, 3);

    // The lower half: join, skills, card slots, shop and Go.
    auto* bottom = make_child<dl::Control>("BottomBg");
    bottom->set_position({0, 78});
    bottom->set_size({272, 72});
    bottom->set_mouse_filter(dl::MouseFilter::Ignore);
    up_ = bottom->make_child<BaseButton>("UpButton");
    up_->set_position({4, 4});
    up_->set_size({48, 16});
    up_->set_font_size(theme::FONT_SIZE);
    up_->magnifyNum = 1.05;
    up_->pressed.connect(this, &PrepareEquipmentDialogContent::handle_UpButton_pressed);

    // Beside the join button while nobody has joined: Go waits for a role.
    goHint_ = build::label(bottom, "GoHint", "HomeScene_PrepareEquipmentDialog_GoHint", {56, 8});
    goHint_->set_size({70, 9});
    goHint_->hide();

    auto* roleSkill = bottom->make_child<dl::Control>("RoleSkill");
    roleSkill->set_position({4, 26});
    roleSkill->set_size({120, 40});
    roleSkill->set_mouse_filter(dl::MouseFilter::Ignore);
    build::label(roleSkill, "AttackTitle", "HomeScene_PrepareEquipmentDialog_Attack", {0, 0});
    attackBox_ = box(roleSkill, "NormalAttackContainer", {0, 10});
    build::label(roleSkill, "MoveTitle", "HomeScene_PrepareEquipmentDialog_Move", {100, 0});
    moveBox_ = box(roleSkill, "MoveSkillContainer", {100, 10});

    // A child of the content and not of BottomBg, so its position counts from the dialog's top: y
    // = 104 is BottomBg's 78 plus RoleSkill's 26, which puts the three captions on one line.
    auto* skillInfo = make_child<dl::Control>("RoleSkillInfo");
    // Right of the attack column with a gap of two letters, also for the
    // English "Attack", so that the two captions read apart.
    skillInfo->set_position({36, 104});
    skillInfo->set_size({64, 40});
    skillInfo->set_mouse_filter(dl::MouseFilter::Ignore);
    build::label(skillInfo, "SkillTitle", "HomeScene_PrepareEquipmentDialog_Skill", {0, 0});
    skillBox_ = box(skillInfo, "SkillContainer", {0, 10});
    conf_ = menu_parts::button(skillInfo, "ConfButton", "HomeScene_PrepareEquipmentDialog_Conf",
                               {{38, 10}, {22, 16}});
    conf_->pressed.connect(this, &PrepareEquipmentDialogContent::open_skill_config);

    auto* eqBox = bottom->make_child<dl::Control>("EqContainer");
    eqBox->set_position({130, 8});
    eqBox->set_size({4 * EqItem::SIZE + 6, EqItem::SIZE});
    eqBox->set_mouse_filter(dl::MouseFilter::Ignore);
    build::label(bottom, "EqTitle", "HomeScene_PrepareEquipmentDialog_Eq", {130, -2});
    // The array counts from 0 but eqIdx from 1, as the record's keys "eq1" to "eq4" do. The
    // container's width 4 * SIZE + 6 holds the three gaps of 2 between the slots.
    for (int i = 0; i < 4; ++i) {
        eq_[static_cast<size_t>(i)] = eqBox->add(std::make_unique<EqItem>(i + 1));
        EqItem* item = eq_[static_cast<size_t>(i)];
        item->set_position({i * (EqItem::SIZE + 2), 0});
        // The active role is looked up at the press, not when the slot is built, so the handler
        // follows the selection; -1 is passed when there is no role.
        item->button()->pressed.connect(this, dl::str("eq", i + 1), [this, item] {
            const Record* role = active_role();
            open_sacred_make_dialog(role ? dl::rec_int(*role, "pid", -1) : -1, item->eqIdx);
        });
    }

    shop_ = build::texture_button(bottom, "ShopButton", std::string(GUI_FOLDER) + "shop-btn-normal",
                                  {222, 30});
    shop_->set_expand(true);
    shop_->set_size(SHOP_LONG);
    shop_->pressed.connect(this, &PrepareEquipmentDialogContent::open_prepare_shop);
    go_ = bottom->make_child<BaseButton>("GoButton", "HomeScene_PrepareEquipmentDialog_Go");
    go_->set_font_size(theme::FONT_SIZE);
    go_->set_position({246, 30});
    go_->set_size({22, 37});
    // Scaling works from the button's middle, {11, 18.5}, so Go grows and shrinks in place instead
    // of towards its corner.
    go_->set_pivot_offset(go_->size() * 0.5);
    go_->pressed.connect(this, &PrepareEquipmentDialogContent::handle_GoButton_pressed);

    auto* close = make_child<CloseButton>();
    close->set_expand(true);
    close->set_size({12, 12});
    close->set_position({272 - 13, 1});

    // The overlay layer of this dialog: skill configuration, preparation
    // shop and the skill description card.
    overlay_ = make_child<dl::CanvasLayer>("DialogCanvasLayer", LAYER_DIALOGS + 1);
    skillConfig_ = overlay_->make_child<DialogConatiner>("SkillConfigDialog");
    skillConfigContent_ = skillConfig_->set_content(std::make_unique<SkillConfigDialogContent>());
    menu_parts::dialog_panel(skillConfig_, {{64, 31}, {160, 100}});
    skillConfigContent_->attach(skillConfig_, this);
    prepareShop_ = overlay_->make_child<DialogConatiner>("PrepareShopDialog");
    shopContent_ = prepareShop_->set_content(std::make_unique<PrepareShopDialogContent>());
    menu_parts::dialog_panel(prepareShop_, {{24, 16}, {240, 130}});
    shopContent_->attach(prepareShop_, overlay_);
    skillDesc_ = overlay_->make_child<SkillDescItem>();
    skillDesc_->set_position({80, 40});
    skillDesc_->hide();
    // The card only shows; it fades out in place after a release and must
    // not take the presses meant for what lies below it.
    pass_presses_through(skillDesc_);
}

void PrepareEquipmentDialogContent::attach(DialogConatiner* dialog) {
    dialog_ = dialog;
    dialog->dialog_before_open.connect(this, &PrepareEquipmentDialogContent::on_opening);
    dialog->dialog_before_close.connect(this, &PrepareEquipmentDialogContent::on_closing);
}

// Leaves out figures already queued for deletion. The number returned serves as the party's size
// in the join and Go handlers, so a figure on its way out must not count.
std::vector<dl::Node*> PrepareEquipmentDialogContent::window_figures() const {
    std::vector<dl::Node*> out;
    for (const auto& c : window_->children())
        if (!c->is_queued_for_deletion()) out.push_back(c.get());
    return out;
}

// Looks the role up anew at each call, because the record may have changed since the last one.
// Null covers an index outside the list as well as an entry that is not an object, and callers
// have to check for it.
const Record* PrepareEquipmentDialogContent::active_role() const {
    const Record* roles = game_roles();
    if (!roles || activeRoleIdx_ < 0 || static_cast<size_t>(activeRoleIdx_) >= roles->size())
        return nullptr;
    const Record& r = (*roles)[static_cast<size_t>(activeRoleIdx_)];
    return r.is_object() ? &r : nullptr;
}

void PrepareEquipmentDialogContent::set_activeRoleIdx(int idx) {
    // Choosing the same role again redraws nothing. This does not leave old data after a
    // reopening, because on_opening calls the render methods itself. The new index is stored
    // before the drawing, since the methods below read it through active_role().
    if (idx == activeRoleIdx_) return;
    activeRoleIdx_ = idx;
    render_role_info();
    render_up_button();
    render_skill_list();
    render_role_eq_container();
}

void PrepareEquipmentDialogContent::open_prepare_equipment_dialog(dl::Control* opener,
                                                                  const std::string& source,
                                                                  int64_t idx, const Record& map,
                                                                  const Record& bosses) {
    // The task, map and bosses are only kept here; they are used when Go is pressed.
    taskSource = source;
    taskIdx = idx;
    mapData = map;
    bossData = bosses;
    if (!dialog_) {
        dl::log::error(dl::str(ORIGIN, "open_prepare_equipment_dialog: no dialog to open"));
        return;
    }
    // The starting point is the opener's position plus its pivot; without an opener it is the zero
    // point.
    dl::Vec2 from = opener ? opener->global_position() + opener->pivot_offset() : dl::Vec2{};
    dialog_->open_dialog("default", from);
}

// ---------------- opening and closing ----------------

void PrepareEquipmentDialogContent::on_opening() {
    render_role_window();
    // Drawn before the parts that show the active role: an index the list reports through its
    // signal meanwhile is then already stored when they read it.
    list_->render_role_select_list();
    render_up_button();
    render_go_and_shop();
    render_role_info();
    render_skill_list();
    render_role_eq_container();
    play("PageTurn", true);
}

void PrepareEquipmentDialogContent::on_closing() {
    list_->reset_list();
}

void PrepareEquipmentDialogContent::render_role_window() {
    // window_figures() returns a list of its own, so removing figures from the window does not
    // disturb this loop.
    for (dl::Node* f : window_figures())
        f->remove_and_queue_free();
    const Record* roles = game_roles();
    if (!roles) return;
    for (const Record* role : party_roles(*roles)) {
        // The first place stands furthest right: place 1 gives x = 20 + 2 * 26 = 72, place 2 gives
        // 46 and place 3 gives 20.
        const double x = 20 + (3 - static_cast<double>(dl::rec_int(*role, "fightIdx", 1))) * 26;
        HomeRoleMth::generate_role(window_, *role, {x, FIGURE_Y}, "prepareEquip");
    }
}

// ---------------- the active role ----------------

void PrepareEquipmentDialogContent::render_role_info() {
    show_role_profile(active_role(), *name_, *desc_, *medal_, *attrs_);
}

// Rest outranks membership: a resting role in the party shows the rest caption and cannot be taken
// out here. Without a role the button keeps the join look but is disabled, and only a resting role
// dims it.
void PrepareEquipmentDialogContent::render_up_button() {
    const Record* role = active_role();
    const bool resting = role && dl::rec_int(*role, "diedRestTime", 0) > 0;
    const bool inParty = role && dl::rec_int(*role, "fightIdx", -1) != -1;
    const char* key = "HomeScene_PrepareEquipmentDialog_UpButton_Join";
    const char* bg = "Assets/Images/GUI/base-btn-bg-2";
    int colour = 0x4d4c44;
    if (resting) {
        key = "HomeScene_PrepareEquipmentDialog_UpButton_Rest";
        bg = "Assets/Images/GUI/base-btn-bg-1";
        colour = 0xaaa897;
    } else if (inParty) {
        key = "HomeScene_PrepareEquipmentDialog_UpButton_Leave";
        bg = "Assets/Images/GUI/base-btn-bg-1";
        colour = 0xaaa897;
    }
    up_->set_disabled(!role || resting);
    up_->set_modulate({1, 1, 1, resting ? 0.6 : 1.0});
    up_->set_text(key);
    // The background and the text colour are the same in every state.
    dl::ButtonLook look;
    look.texture = dl::assets::image(bg);
    look.font_color = hex(colour);
    for (auto mode : {dl::ButtonDrawMode::Normal, dl::ButtonDrawMode::Hover,
                      dl::ButtonDrawMode::Pressed, dl::ButtonDrawMode::Disabled})
        up_->set_look(mode, look);
}

// The name uses the number of children before this one is added, so the items are SkillItem0,
// SkillItem1 and so on; the names stay distinct because render_skill_list empties the boxes first.
void PrepareEquipmentDialogContent::add_skill_item(dl::HBoxContainer* box, int64_t pid,
                                                   const std::string& id, const std::string& level,
                                                   const std::string& usedType, bool take) {
    auto* item = box->make_child<SkillItem>(dl::str("SkillItem", box->child_count()));
    item->rolePid = pid;
    item->set_skillId(id);
    item->set_level(level);
    item->set_skillUsedType(usedType);
    item->set_desc_card(skillDesc_);
    item->set_take(take);
}

void PrepareEquipmentDialogContent::render_skill_list() {
    // The items are collected before the removal, since taking children out while looping over
    // children() would change the list being walked.
    std::vector<dl::Node*> old;
    for (dl::HBoxContainer* b : {attackBox_, skillBox_, moveBox_})
        for (const auto& c : b->children())
            old.push_back(c.get());
    for (dl::Node* n : old)
        n->remove_and_queue_free();
    const Record* role = active_role();
    if (!role) return;
    const int64_t pid = dl::rec_int(*role, "pid", -1);
    const Record& skills = dl::rec_get(*role, "skill");
    const Record& skillTable = table("ROLE_SKILL_DATA");
    RoleSkillMth mth;
    std::vector<std::string> locked;
    if (skills.is_object()) {
        for (const auto& [id, entry] : skills.items()) {
            const std::string kind = mth.get_skill_type(id);
            const std::string level = dl::rec_str(entry, "level", "0");
            // Skills not taken get no item in this loop. Those of kind "skill" still at level "0"
            // are remembered for the decision below; learned ones are passed over.
            if (!dl::rec_bool(entry, "take", false)) {
                if (kind == "skill" && level == "0") locked.push_back(id);
                continue;
            }
            // Level "0" is not looked up in the table but counts as "normal", as does a level
            // whose row has no "type".
            const std::string used =
                level == "0" ? "normal"
                             : dl::rec_str(dl::rec_get(dl::rec_get(skillTable, id), level), "type",
                                           "normal");
            // Any kind other than "attack" and "move" lands in the skill box.
            dl::HBoxContainer* into = kind == "attack" ? attackBox_
                                      : kind == "move" ? moveBox_
                                                       : skillBox_;
            add_skill_item(into, pid, id, level, used, true);
        }
    }
    // With two or more skills locked the configuration button is disabled, and all but the last
    // two locked ones are shown as not taken: four locked show two, three show one, two show none.
    // Writing i + 2 < size() avoids a subtraction that could wrap below zero in an unsigned type.
    const bool tooFew = locked.size() >= 2;
    conf_->set_disabled(tooFew);
    if (tooFew)
        for (size_t i = 0; i + 2 < locked.size(); ++i)
            add_skill_item(skillBox_, pid, locked[i], "0", "normal", false);
}

void PrepareEquipmentDialogContent::render_role_eq_container() {
    const Record* role = active_role();
    const bool workshop = building_open("4006");
    // The conditional yields a temporary copy that the reference keeps alive to the end of the
    // function; slot below points into it.
    const Record& slots = role ? dl::rec_get(*role, "roleSacredEquipment") : Record();
    for (size_t pos = 0; pos < eq_.size(); ++pos) {
        EqItem* item = eq_[pos];
        const Record& slot = dl::rec_get(slots, dl::str("eq", item->eqIdx));
        // A closed workshop locks all four slots; an open one frees only the first two, so eqIdx 3
        // and 4 stay locked in either case.
        const bool lock = !workshop || pos > 1;
        item->render(dl::rec_str(slot, "sacredId", "-1"), dl::rec_str(slot, "sacredType", ""),
                     lock);
    }
}

void PrepareEquipmentDialogContent::render_go_and_shop() {
    shop_->set_disabled(!building_open("4007"));
    const std::string shopImage = std::string(GUI_FOLDER) + "shop-btn-";
    // The suffix picks the picture set: none for the long button, "2" for the short one, as in
    // "shop-btn-normal2". shopImage is captured by value because the delayed callback below uses
    // this function after the method has returned.
    auto images = [this, shopImage](const char* suffix) {
        shop_->set_texture_path(dl::ButtonDrawMode::Normal, shopImage + "normal" + suffix);
        shop_->set_texture_path(dl::ButtonDrawMode::Pressed, shopImage + "pressed" + suffix);
        shop_->set_texture_path(dl::ButtonDrawMode::Disabled, shopImage + "disabled" + suffix);
    };
    const Record* roles = game_roles();
    const bool someone = roles && !party_roles(*roles).empty();
    // Drops what an earlier call left running. Otherwise a pending "shop_short" callback could put
    // the short pictures on a button that is growing long again.
    tween_->remove_all();
    go_->set_disabled(!someone);
    goHint_->set_visible(!someone);
    if (someone) {
        tween_->ui(go_, "scale", dl::Vec2{1, 1}, 0.3);
        tween_->ui(shop_, "size", SHOP_SHORT, 0.2);
        // The short pictures wait until the shrinking is over at 0.2 s and are set only if the
        // height has arrived at 18. In the other direction the long pictures are set at once,
        // before the button grows.
        tween_->interpolate_callback(
            this, 0.2,
            [this, images] {
                if (shop_->size().y == SHOP_SHORT.y) images("2");
            },
            "shop_short");
    } else {
        tween_->ui(go_, "scale", dl::Vec2{0, 0}, 0.3);
        images("");
        tween_->ui(shop_, "size", SHOP_LONG, 0.4);
    }
    tween_->start();
}

// ---------------- joining and leaving ----------------

void PrepareEquipmentDialogContent::handle_UpButton_pressed() {
    play("ButtonPressed", true);
    const Record* role = active_role();
    if (!role || !campRoles_) return;
    // The change goes through the role's figure in the camp and not straight into the record, so a
    // role without a figure there can neither join nor leave.
    RoleHome* figure = HomeRoleMth::find_role_by_pid(campRoles_, dl::rec_int(*role, "pid", -1));
    if (!figure) return;
    if (dl::rec_int(*role, "diedRestTime", 0) > 0) return;
    if (dl::rec_int(*role, "fightIdx", -1) == -1) {
        // Two checks guard a full party: the figures in the window, and the places taken in the
        // record. Either one stops the joining with the same toast.
        if (window_figures().size() >= PARTY_MAX) {
            toast("ToastInfo_joinFailTeamFull");
            return;
        }
        const Record* roles = game_roles();
        const int64_t place = roles ? lowest_free_party_place(*roles) : -1;
        if (place == -1) {
            toast("ToastInfo_joinFailTeamFull");
            return;
        }
        figure->set_role_fightIdx(place);
    } else {
        figure->set_role_fightIdx(-1);
    }
    // Redrawn after the figure's place has changed, for both joining and leaving. The window
    // matters beyond its looks: the next press and Go count its figures.
    list_->update_role_head_state_team();
    render_role_window();
    render_up_button();
    render_go_and_shop();
}

// ---------------- Go ----------------

void PrepareEquipmentDialogContent::handle_GoButton_pressed() {
    // The run is built from the record: the camp's saves on their way are
    // answered first, and a refused one (put back, told) stops the start.
    if (DataManager* dm = services().data; dm && !dm->wait_for_saves()) return;
    // The window is what the player sees, the record is what the run is built from. Both have to
    // hold somebody, so the party is checked again below from the record.
    if (window_figures().empty()) {
        toast("ToastInfo_pleaseJoinOne");
        return;
    }
    const Record* roles = game_roles();
    BattleManager* battle = services().battle;
    if (!roles || !battle) {
        dl::log::error(dl::str(ORIGIN, "Go: no game record or run service; nothing is built"));
        toast("ToastInfo_runBuildFail");
        return;
    }
    const std::vector<const Record*> party = party_roles(*roles);
    if (party.empty()) {
        toast("ToastInfo_pleaseJoinOne");
        return;
    }
    // One resting role in the party stops the start for everybody; nothing has been handed to the
    // run service yet.
    for (const Record* r : party)
        if (dl::rec_int(*r, "diedRestTime", 0) > 0) {
            dl::log::warn(dl::str(ORIGIN, "Go: role ", dl::rec_int(*r, "pid", -1),
                                  " is resting and cannot set out"));
            toast("ToastInfo_restRoleCannotGo");
            return;
        }
    // Must succeed before the scene changes. On a refusal the dialog stays open with a toast, and
    // Go can be pressed again.
    if (!battle->set_battle_game_data_frist_in_scene(
            taskSource, taskIdx, HomeRoleMth::get_up_battle_roles(*roles), mapData, bossData)) {
        toast("ToastInfo_runBuildFail");
        return;
    }
    play("ToBattleBtn", true);
    if (LoadManager* load = services().load)
        load->goto_scene(BATTLE_PATH, "circle", go_->global_position() + go_->size() * 0.5);
}

// ---------------- seams ----------------

void PrepareEquipmentDialogContent::open_skill_config() {
    skillConfigContent_->open_skill_config_dialog();
}

void PrepareEquipmentDialogContent::open_prepare_shop() {
    // Opens from the middle of the shop button at its present size: half the height is 18.5 when
    // it is long and 9 when it is short.
    shopContent_->open_prepare_shop_dialog(shop_->global_position() + shop_->size() * 0.5);
    play("OpenSd", false);
}

void PrepareEquipmentDialogContent::open_sacred_make_dialog(int64_t pid, int eqIdx) {
    // The work is left to whoever set the callback, and without one the press does nothing. The
    // receiver has to expect a pid of -1, which a slot sends when no role is active.
    if (on_open_sacred_make) on_open_sacred_make(pid, eqIdx);
}
