/*
 * Shows up to three open rooms of the run's current scene as cards and turns presses on them into
 * changes of the run. render_map copies room records from battle_data into the slots, and each
 * slot change shows, redraws or hides its MapItem. A press on a card goes up to the dialog, which
 * moves the highlight; the open button then acts by room type. Closing a card marks the run record
 * first, and the slot is emptied and refilled when the close clip ends. The flags closingForRoom_,
 * passing_ and isCloseMask must be set before the container closes, because its close events read
 * them to decide whether the party walks on.
 */
#include "Scenes/Battle/Dialog/MapDialog.h"

#include "Components/Common/Build.h"
#include "Components/Common/Theme.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/BattleLane.h"
#include "Scenes/Battle/RoomContainer.h"
#include "Scenes/Battle/Topbar/Topbar.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/LoadManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TutorialControl.h"
#include "Scripts/Method/BattleMapMth.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"

using dl::Record;
using dl::Vec2;

namespace {

constexpr const char* MAP_IMAGES = "Assets/Images/Battle/map/";
// The cards' places in the panel (their top left corners). The panel ends
// left of the settings button's place (see Battle::build_dialogs), so the
// menu can be opened over the map.
constexpr double CARD_Y = 12;
// The step of 76 is the card's width of 72 plus a gap of 4. The last card ends at 158 + 72 = 230,
// which leaves the same margin of 6 to PANEL_WIDTH as on the left.
constexpr double CARD_X[3] = {6, 82, 158};
constexpr double PANEL_WIDTH = 236;
// A card of height 100 with CARD_Y = 12 above and below it.
constexpr double PANEL_HEIGHT = 124;
// The open and close clips slide the card's face by this much.
constexpr double CLIP_SLIDE = 10;
constexpr double CLIP_TIME = 0.25;

// map_card_face and map_card_tutorial test the fight types by themselves, so a new fight type has
// to be added there as well as here.
bool is_fight_type(const std::string& type) {
    return type == "Mas" || type == "TsMas" || type == "Boss";
}

dl::Color colour(const char* hex) {
    return dl::color_or_fallback(hex);
}

// Can be null when no battle manager is registered; callers test the result before they use it.
BattleManager* run() {
    return services().battle;
}

// A button of the card's own size, whatever the length of its text.
class CardButton : public dl::Button {
public:
    using dl::Button::Button;
    dl::Vec2 content_min_size() const override { return {0, 0}; }
};

} // namespace

// ---------------- faces ----------------

MapCardFace map_card_face(const std::string& type) {
    const std::string go = "BattleScene_MapDialog_Card_GoBtn";
    auto title = [](const char* t) {
        return std::string("BattleScene_MapDialog_Card_") + t + "_Title";
    };
    // The values follow the field order of MapCardFace: background, hasPicture, titleKey,
    // closeShown, openKey, known. Both ordinary fight types share one face and have no close
    // button, so the player cannot skip them from the card.
    if (type == "Mas" || type == "TsMas") return {"Mas-bg", true, title("Mas"), false, go, true};
    if (type == "Boss") return {"Mas-boss", true, title("Boss"), false, go, true};
    if (type == "Sd" || type == "Sw" || type == "Hf")
        return {type, false, title(type.c_str()), true, go, true};
    if (type == "Sj" || type == "NewScene")
        return {type, false, title(type.c_str()), false, go, true};
    if (type == "Zy")
        return {"Zy", false, title("Zy"), false, "BattleScene_MapDialog_Card_CollectBtn", true};
    // An unknown type keeps its own name as the background and is marked not known, which makes
    // set_face log it. Its close button is shown, so the card can still be dismissed although
    // opening it does nothing but log an error.
    return {type, false, "...", true, go, false};
}

// Types without a special case get a key made from their own name, for example "Sd" gives
// "battleMapDialog-Sd". This includes unknown types.
std::string map_card_tutorial(const std::string& type) {
    if (type == "NewScene" || type == "Zy") return "";
    if (type == "TsMas" || type == "Boss") return "battleMapDialog-Mas";
    return "battleMapDialog-" + type;
}

// ---------------- a card ----------------

MapItem::MapItem(MapDialog* parent, int key)
    : dl::Control("MapItem" + std::to_string(key)), parentDataKey(key), parentNode(parent) {
    set_size({WIDTH, HEIGHT});
    // Scaling about the centre keeps a resting card in the middle of its place: at 0.9 it measures
    // 64.8 by 90, leaving 3.6 at each side and 5 above and below.
    set_pivot_offset({WIDTH / 2, HEIGHT / 2});
    set_mouse_filter(dl::MouseFilter::Ignore);
    // The clips move and fade this child, while the highlight tween scales and tints the card
    // itself. Keeping them on two nodes lets a card open or close while its highlight changes,
    // without both writing the same property.
    face_ = build::pass_through(this, "Face", {{0, 0}, {WIDTH, HEIGHT}});
    bg_ = face_->make_child<dl::TextureRect>("Bg");
    bg_->set_expand(true);
    bg_->set_size({WIDTH, HEIGHT});
    bg_->set_mouse_filter(dl::MouseFilter::Ignore);
    picture_ = face_->make_child<dl::TextureRect>("Picture");
    picture_->set_expand(true);
    picture_->set_position({12, 12});
    picture_->set_size({48, 40});
    picture_->set_mouse_filter(dl::MouseFilter::Ignore);
    // The room's name where the light's title stands, for the cards that
    // are not highlighted.
    name_ = build::label(face_, "Name", "", {0, 56});
    name_->set_size({WIDTH, 10});
    // A resting card is drawn smaller: the name is a size up, so it is
    // still read at the game's base size.
    name_->set_font_size(theme::FONT_SIZE + 1);
    name_->set_align(dl::Label::Align::Center);
    name_->set_mouse_filter(dl::MouseFilter::Ignore);
    // The whole card takes a press (highlighting it); the light's buttons
    // stand over it.
    cardBtn_ = face_->make_child<dl::TextureButton>("TextureButton");
    cardBtn_->set_size({WIDTH, HEIGHT});
    cardBtn_->pressed.connect(this, &MapItem::_on_TextureButton_pressed);
    light_ = build::pass_through(face_, "Light", {{0, 0}, {WIDTH, HEIGHT}});
    title_ = build::label(light_, "Title", "", {0, 56});
    title_->set_size({WIDTH, 10});
    title_->set_align(dl::Label::Align::Center);
    title_->set_mouse_filter(dl::MouseFilter::Ignore);
    closeBtn_ = build::texture_button(light_, "CloseBtn", "Assets/Images/GUI/icon/close-icon",
                                      {WIDTH - 14, -2});
    closeBtn_->set_size({16, 16});
    closeBtn_->pressed.connect(this, &MapItem::_on_CloseBtn_pressed);
    openBtn_ = light_->make_child<CardButton>("OpenBtn");
    openBtn_->set_font_size(theme::FONT_SIZE);
    openBtn_->set_position({10, 78});
    openBtn_->set_size({WIDTH - 20, 14});
    openBtn_->pressed.connect(this, &MapItem::_on_OpenBtn_pressed);
    light_->hide();
    tween_ = make_child<dl::Tween>("Tween");
    clips_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    auto open = std::make_shared<dl::Animation>("open", CLIP_TIME);
    open->value_track("Face", "position:y")
        .key(0, -CLIP_SLIDE, dl::Trans::Cubic, dl::Ease::Out)
        .key(CLIP_TIME, 0.0);
    open->value_track("Face", "modulate:a").key(0, 0.0).key(CLIP_TIME, 1.0);
    open->method_track(".").call(CLIP_TIME, [this] { _after_open_anim(); });
    clips_->add_animation(open);
    auto close = std::make_shared<dl::Animation>("close", CLIP_TIME);
    close->value_track("Face", "position:y")
        .key(0, 0.0, dl::Trans::Cubic, dl::Ease::In)
        .key(CLIP_TIME, CLIP_SLIDE);
    close->value_track("Face", "modulate:a").key(0, 1.0).key(CLIP_TIME, 0.0);
    // The slot stays filled until this call, so the next room cannot take the place while the old
    // card is still sliding out.
    close->method_track(".").call(CLIP_TIME, [this] { _after_closed_anim(); });
    clips_->add_animation(close);
    // Matches isActive_ = false. set_isActive returns early when nothing changes, so the resting
    // look has to be set by hand here.
    set_scale({REST_SCALE, REST_SCALE});
    set_modulate(colour(REST_COLOR));
    hide();
}

// Returns a reference into slot_, or a shared empty record when the slot holds no room. The
// reference must not be used after render_map_item or close_map_item, which replace slot_.
const Record& MapItem::room() const {
    static const Record none;
    const Record& r = dl::rec_get(slot_, "mapData");
    return r.is_object() ? r : none;
}

int64_t MapItem::map_id() const {
    return dl::rec_int(room(), "mapId", -1);
}

// When the run already stores offers for this room, the result refers to that stored record, so
// writes through it change the run directly. Otherwise it is the card's own cache, which reaches
// the run when save_sacred_cache is called.
Record& MapItem::cacheData() {
    if (BattleManager* bm = run()) {
        Record& offers = bm->battle_data["mapInitSacredData"];
        std::string key = std::to_string(map_id());
        if (offers.is_object() && offers.contains(key) && offers[key].is_object())
            return offers[key];
    }
    return ownCache_;
}

// The tween starts from the current scale and colour, so a highlight that changes halfway turns
// back smoothly. remove_all drops the earlier tween first, or both would pull on the same
// properties. A closing card may become active, but its light stays hidden.
void MapItem::set_isActive(bool active) {
    if (active == isActive_) return;
    isActive_ = active;
    set_light_shown(active && !closing_);
    double s = active ? 1.0 : REST_SCALE;
    tween_->remove_all();
    tween_->interpolate_to(this, "scale", Vec2{s, s}, HIGHLIGHT_TIME, dl::Trans::Cubic,
                           dl::Ease::Out);
    tween_->interpolate_to(this, "modulate", active ? colour("ffffffff") : colour(REST_COLOR),
                           HIGHLIGHT_TIME, dl::Trans::Cubic, dl::Ease::Out);
    tween_->start();
}

// slot_ is set first because room() reads it for the face. closing_ is cleared so that the reused
// card takes presses again, and ownCache_ is rebuilt so that offers drawn for the slot's previous
// room do not carry over. isActive_ is left alone: the highlight belongs to the slot, not to the
// room.
void MapItem::render_map_item(const Record& slot) {
    slot_ = slot;
    closing_ = false;
    ownCache_ = {{"isinit", false},
                 {"isRefreshed", false},
                 {"business", {{"sacred", Record::array()}, {"props", Record::array()}}},
                 {"sacred", Record::array()}};
    clips_->play("open");
    set_face(room());
}

void MapItem::set_face(const Record& roomRec) {
    std::string type = dl::rec_str(roomRec, "type", "");
    MapCardFace face = map_card_face(type);
    if (!face.known)
        dl::log::error(dl::str("[MapItem] 未匹配到Map类型: \"", type, "\" (mapId ",
                               dl::rec_int(roomRec, "mapId", -1), ")"));
    bg_->set_texture_path(MAP_IMAGES + face.background);
    picture_->set_visible(face.hasPicture);
    // A specId of "7" gives the picture "Mas-7". Without a specId the default "-1" gives "Mas--1",
    // the same name a boss room gets when the run has no boss for its scene.
    if (face.hasPicture)
        picture_->set_texture_path(MAP_IMAGES + std::string("Mas-") +
                                   dl::rec_str(roomRec, "specId", "-1"));
    title_->set_text(face.titleKey);
    name_->set_text(face.titleKey);
    closeBtn_->set_visible(face.closeShown);
    openBtn_->set_text(face.openKey);
}

void MapItem::show_map_item() {
    show();
}

void MapItem::close_map_item() {
    hide();
    slot_ = Record();
}

void MapItem::save_sacred_cache(bool hasSaveData) {
    if (BattleManager* bm = run()) {
        // A copy is needed because cacheData may return a reference into battle_data, the data
        // this call is about to write to.
        Record cache = cacheData();
        bm->set_battle_map_init_sacred_data(map_id(), cache, hasSaveData);
    }
}

// Asks for the tutorial only while the dialog is visible and this card is highlighted. Cards
// filled before the dialog opens are therefore passed over here and get their turn through
// _on_dialog_after_open.
void MapItem::check_tutorial() {
    DialogConatiner* dialog = parentNode ? parentNode->container() : nullptr;
    if (!dialog || !dialog->visible() || !isActive_) return;
    std::string key = map_card_tutorial(dl::rec_str(room(), "type", ""));
    if (key.empty()) return;
    if (TutorialControl* tutorials = services().tutorials) tutorials->check_and_open_tutorial(key);
}

void MapItem::_on_TextureButton_pressed() {
    // The highlight must move before check_tutorial, which gives up on a card that is not active.
    if (parentNode) parentNode->set_activedIdx(parentDataKey);
    check_tutorial();
}

void MapItem::set_light_shown(bool shown) {
    light_->set_visible(shown);
    name_->set_visible(!shown);
}

void MapItem::_after_open_anim() {
    set_light_shown(isActive_ && !closing_);
    check_tutorial();
}

// closing_ makes further presses on the close or open button do nothing until render_map_item puts
// a new room in the card. The run record is marked at once, so a save made during the clip already
// has the room closed; the slot itself is emptied in _after_closed_anim.
void MapItem::_on_CloseBtn_pressed() {
    if (closing_ || !room().is_object() || room().empty()) return;
    closing_ = true;
    if (parentNode)
        if (Record* rec = parentNode->find_room(map_id())) (*rec)["closed"] = true;
    set_light_shown(false);
    clips_->play("close");
    if (AudioManager* audio = services().audio) audio->play_once_repeat_effect("MapItemChange");
}

// Empties the slot, then lets render_map refill it. If a new room arrives, the highlight stays
// where it was. If the slot stays empty, the highlight goes to the lowest filled slot: with slot 2
// left empty and slot 1 still filled, card 1 is lit. With no room left at all it does not move.
void MapItem::_after_closed_anim() {
    if (!parentNode) return;
    MapDialog* map = parentNode;
    int key = parentDataKey;
    map->set_map_item_contaienr_data(key, Record());
    map->render_map();
    if (map->map_item_contaienr_data(key).is_null()) {
        int first = map->first_filled_slot();
        if (first > 0) map->set_activedIdx(first);
    }
}

// The branches that call enter_fight_room, enter_next_scene and collect_resources rely on the
// parentNode test made here, as those methods use the pointer without testing it. The room dialogs
// are optional: without a port, a press on such a card does nothing.
void MapItem::_on_OpenBtn_pressed() {
    if (closing_ || !parentNode) return;
    const Record& rec = room();
    std::string type = dl::rec_str(rec, "type", "");
    MapRoomDialogsPort* dialogs = parentNode->room_dialogs();
    auto rule = [&rec] {
        // Hands out a copy, so the dialog's rule does not depend on slot_, which changes when the
        // card closes.
        const Record& r = dl::rec_get(rec, "probabilityRule");
        return r.is_null() ? Record() : Record(r);
    };
    if (type == "Sd") {
        if (dialogs) dialogs->open_business_dialog(*this, rule());
    } else if (type == "Sw") {
        const Record& cards = dl::rec_get(rec, "cardList");
        if (dialogs)
            dialogs->open_sacred_dialog(*this, cards.is_array() ? cards : Record::array(), rule());
    } else if (type == "Hf") {
        if (dialogs) dialogs->open_recover_dialog(*this);
    } else if (type == "Sj") {
        if (dialogs) dialogs->open_event_dialog(*this, dl::rec_str(rec, "specId", "-1"));
    } else if (type == "NewScene") {
        enter_next_scene();
    } else if (type == "Zy") {
        collect_resources();
    } else if (is_fight_type(type)) {
        enter_fight_room();
    } else {
        dl::log::error("[MapItem] 解析MapItem Type失败");
    }
}

void MapItem::enter_fight_room() {
    Battle* battle = parentNode->battle();
    RoomContainer* room = battle ? battle->room() : nullptr;
    if (!room) return;
    // The room builds one room per showing of the map button; a second
    // press while the first is under way builds nothing.
    if (!room->canGenRoomProps) return;
    room->generate_next_room(map_id());
    // A flag that has gone false means the room was built and the map can close. If it is still
    // true after the call, nothing was built.
    if (!room->canGenRoomProps) {
        parentNode->close_for_room();
        return;
    }
    // The room could not be built (reported by the room, which closed its
    // record): its card goes, the player chooses again.
    _on_CloseBtn_pressed();
}

// Closing the card at the end also guards the rewards: closing_ stops a second press on the open
// button, so the amounts are added once. The card closes even when there is no rewards display or
// the amounts are not an object. The picture is hidden on this type of card, but its place still
// serves as the icons' starting point.
void MapItem::collect_resources() {
    Battle* battle = parentNode->battle();
    BattleRewards* rewards = battle ? battle->gui().rewards : nullptr;
    const Record& amounts = dl::rec_get(room(), "propNum");
    if (rewards && amounts.is_object()) {
        Vec2 from = picture_->canvas_rect().position - Vec2{15, 15};
        for (const auto& [key, amount] : amounts.items())
            rewards->add_rewards(key, dl::rec_int(amount, 0), from, {30, 30});
    }
    _on_CloseBtn_pressed();
}

void MapItem::enter_next_scene() {
    Battle* battle = parentNode->battle();
    // The party leaves the scene: it neither walks on to a room of this
    // scene nor waits for the map button (the run already stands in the
    // next scene, whose opening room is not a card of this map).
    parentNode->close_for_passage();
    BattleManager* bm = run();
    FlowManager* flow = services().flow;
    if (!bm || !flow) {
        dl::log::error("[MapItem] NewScene: no run to save");
        return;
    }
    // The save takes battle_data as it stands, so init_battle_data must come after it. When the
    // save fails, neither the new data nor the scene switch follows.
    if (!flow->save_battle_go_next_scene(bm->battle_data)) return;
    bm->init_battle_data();
    UnitBattle* front = nullptr;
    if (battle && battle->roles())
        front = BattleRoleMth().get_role_real_frist_pos(*battle->roles(), false);
    LoadManager* load = services().load;
    if (!load) {
        dl::log::error("[MapItem] NewScene: no scene switch");
        return;
    }
    // The front unit's canvas position, raised by 10, is the centre of the circle cover. With no
    // unit to centre on, the line cover is used instead.
    if (front)
        load->goto_scene(Battle::PATH, "circle",
                         front->global_transform_with_canvas().xform(Vec2{0, -10}));
    else
        load->goto_scene(Battle::PATH, "line", {0, 0});
}

// ---------------- the dialog ----------------

MapDialog::MapDialog(Battle* battle) : dl::Control("Content"), battle_(battle) {
    set_size({PANEL_WIDTH, PANEL_HEIGHT});
    set_mouse_filter(dl::MouseFilter::Ignore);
    // Cards and slots are numbered 1 to 3 while the arrays start at 0, hence the n - 1 throughout.
    // The node tree receives the cards through add; cards_ keeps plain pointers to them.
    for (int n = 1; n <= 3; ++n) {
        auto* c = add(std::make_unique<MapItem>(this, n));
        c->set_position({CARD_X[n - 1], CARD_Y});
        cards_[static_cast<size_t>(n - 1)] = c;
    }
}

void MapDialog::set_container(DialogConatiner* container) {
    container_ = container;
    if (!container) return;
    container->hasPressedMaskToClose = true;
    container->dialog_before_open.connect(this, &MapDialog::_on_dialog_before_open);
    container->dialog_after_open.connect(this, &MapDialog::_on_dialog_after_open);
    container->dialog_before_close.connect(this, "before_close", [this] {
        // Every close that is not an entered room acts as the mask's, and
        // ends what the rooms opened over the map.
        if (closingForRoom_) return;
        isCloseMask = true;
        if (roomDialogs_) roomDialogs_->close_room_dialogs();
    });
    container->dialog_after_close.connect(this, &MapDialog::_on_dialog_after_close);
}

// An index outside 1..3 reads as an empty slot, so callers may pass activedIdx_ without checking
// its range.
const Record& MapDialog::map_item_contaienr_data(int n) const {
    static const Record none;
    return n >= 1 && n <= 3 ? slots_[static_cast<size_t>(n - 1)] : none;
}

void MapDialog::set_map_item_contaienr_data(int n, const Record& slot) {
    if (n < 1 || n > 3) return;
    slots_[static_cast<size_t>(n - 1)] = slot;
    MapItem* c = cards_[static_cast<size_t>(n - 1)];
    if (!c) {
        dl::log::error("[MapDialog] 渲染失败");
        return;
    }
    // Anything but an object with mapData hides the card, and close_map_item then drops the card's
    // copy of the room too.
    if (slot.is_object() && slot.contains("mapData")) {
        c->render_map_item(slot);
        c->show_map_item();
    } else {
        c->close_map_item();
    }
}

// Counts from 0, unlike card and the slot methods: map_item(0) is card(1).
dl::Node* MapDialog::map_item(int i) const {
    return i >= 0 && i < 3 ? cards_[static_cast<size_t>(i)] : nullptr;
}

MapItem* MapDialog::card(int n) const {
    return n >= 1 && n <= 3 ? cards_[static_cast<size_t>(n - 1)] : nullptr;
}

// The index is not checked: a value outside 1..3 leaves all three cards unlit.
void MapDialog::set_activedIdx(int idx) {
    if (idx == activedIdx_) return;
    activedIdx_ = idx;
    refresh_highlight();
}

void MapDialog::refresh_highlight() {
    for (int n = 1; n <= 3; ++n)
        if (MapItem* c = card(n)) c->set_isActive(n == activedIdx_);
}

int MapDialog::first_filled_slot() const {
    for (int n = 1; n <= 3; ++n)
        if (!map_item_contaienr_data(n).is_null()) return n;
    return 0;
}

// The result points into battle_data, so changes through it are changes of the run. A missing
// index counts as scene 0; an index outside the list, or an entry that is not an array, gives
// null.
Record* MapDialog::current_scene() const {
    BattleManager* bm = run();
    if (!bm) return nullptr;
    Record& r = bm->battle_data;
    Record& scenes = r["mapData"];
    int64_t idx = dl::rec_int(r, "currentBattleSceneIdx", 0);
    if (!scenes.is_array() || idx < 0 || idx >= static_cast<int64_t>(scenes.size())) return nullptr;
    Record& scene = scenes[static_cast<size_t>(idx)];
    return scene.is_array() ? &scene : nullptr;
}

// The record lies inside the room list and may move when a room is added, so use the pointer at
// once and look it up again after an insert.
Record* MapDialog::find_room(int64_t mapId) const {
    Record* scene = current_scene();
    if (!scene) return nullptr;
    for (Record& roomRec : *scene)
        if (roomRec.is_object() && dl::rec_int(roomRec, "mapId", -1) == mapId) return &roomRec;
    return nullptr;
}

// Although const, this writes to the run record it is given. A "Zy" room also needs its propNum
// object, since collect_resources has nothing to add without it.
bool MapDialog::usable_room(Record& roomRec) const {
    const Record& id = dl::rec_get(roomRec, "mapId");
    const Record& type = dl::rec_get(roomRec, "type");
    bool ok = id.is_number_integer() && type.is_string();
    if (ok && type.get<std::string>() == "Zy") ok = dl::rec_get(roomRec, "propNum").is_object();
    if (ok) return true;
    // Shown as closed, so it is reported once and never offered.
    roomRec["closed"] = true;
    dl::log::error(dl::str("[MapDialog] a room record lacks its mapId, type or amounts "
                           "and is closed-mapId: ",
                           id.is_null() ? std::string("?") : id.dump()));
    return false;
}

void MapDialog::render_map() {
    // After the passage the run stands in the next scene: a card of this
    // scene that finishes closing must not fill its slot from that list.
    if (passing_) return;
    Record* scene = current_scene();
    if (!scene) return;
    // Rooms are compared by mapId, as the slots hold copies. An empty slot reads as -1, so -1
    // cannot serve as a room's id.
    auto held = [&](int64_t id) {
        for (int n = 1; n <= 3; ++n)
            if (dl::rec_int(dl::rec_get(map_item_contaienr_data(n), "mapData"), "mapId", -1) == id)
                return true;
        return false;
    };
    for (Record& roomRec : *scene) {
        if (map_item_contaienr_data(1).is_object() && map_item_contaienr_data(2).is_object() &&
            map_item_contaienr_data(3).is_object())
            break;
        if (!roomRec.is_object() || dl::rec_bool(roomRec, "closed", false)) continue;
        if (!usable_room(roomRec)) continue;
        if (held(dl::rec_int(roomRec, "mapId", -1))) continue;
        int empty = 0;
        // Counting down leaves the lowest empty slot in the variable: with slots 2 and 3 empty it
        // becomes 3, then 2.
        for (int n = 3; n >= 1; --n)
            if (map_item_contaienr_data(n).is_null()) empty = n;
        // Reached when no slot is null and yet not all three are objects, that is, when a slot
        // holds some other kind of value.
        if (empty == 0) {
            dl::log::error("[MapDialog] 数据推送失败");
            break;
        }
        // The filled slot counts as held from the next round on. With rooms 1 to 5 and room 2
        // closed, the slots get 1, 3 and 4; when room 3 closes, slot 2 gets room 5.
        set_map_item_contaienr_data(empty, Record{{"mapData", roomRec}});
    }
    // Needed for the first showing: activedIdx_ starts at 1 while the cards start inactive, and
    // set_activedIdx(1) would return early. This call is what lights card 1.
    refresh_highlight();
}

void MapDialog::add_boss_map_item() {
    Record* scene = current_scene();
    BattleManager* bm = run();
    if (!scene || !bm) return;
    // The base keeps the id apart from the small ids of ordinary rooms: a scene of 12 rooms gives
    // its boss the id 10012.
    int64_t mapId = static_cast<int64_t>(scene->size()) + BOSS_ID_BASE;
    for (const Record& roomRec : *scene)
        if (dl::rec_str(roomRec, "type", "") == "Boss") return; // added once
    int64_t sceneIdx = dl::rec_int(bm->battle_data, "currentBattleSceneIdx", 0);
    const Record& bosses = dl::rec_get(bm->battle_data, "bossData");
    // The boss list runs parallel to the scenes, so scene 1 takes bosses[1]. The entry is copied
    // before the room list grows; a missing list or entry gives "-1".
    Record spec =
        bosses.is_array() && sceneIdx >= 0 && sceneIdx < static_cast<int64_t>(bosses.size())
            ? bosses[static_cast<size_t>(sceneIdx)]
            : Record("-1");
    scene->push_back({{"mapId", mapId}, {"type", "Boss"}, {"specId", spec}, {"closed", false}});
    render_map();
}

void MapDialog::add_go_next_scene_map_item() {
    Record* scene = current_scene();
    if (!scene) return;
    for (const Record& roomRec : *scene)
        if (dl::rec_str(roomRec, "type", "") == "NewScene") return; // added once
    int64_t mapId = static_cast<int64_t>(scene->size()) + NEW_SCENE_ID_BASE;
    scene->push_back({{"mapId", mapId}, {"type", "NewScene"}, {"closed", false}});
    // The room appears at once if a slot is free. Otherwise it waits at the end of the list until
    // a card closes.
    render_map();
}

// The position and the type are both checked before the insert, so a failed call leaves the list
// as it was. It does not render the map: the new room is picked up by the next render_map.
void MapDialog::add_map_item_behind_others(int64_t mapItemId, const std::string& mapItemType) {
    Record* scene = current_scene();
    const BattleManager* run = services().battle;
    int64_t idx =
        run ? BattleMapMth().get_map_item_data_index_by_id(run->battle_data, mapItemId) : -1;
    if (!scene || idx < 0) {
        dl::log::error(
            dl::str("[MapDialog] add_map_item_behind_others mapItemId 有误：", mapItemId));
        return;
    }
    Record added;
    if (mapItemType == "Sw")
        added = BattleMapMth::DEFAULT_SW_MAP_TEMPLATE;
    else if (mapItemType == "Sd")
        added = BattleMapMth::DEFAULT_SD_MAP_TEMPLATE;
    else {
        dl::log::error(dl::str("[MapDialog] add_map_item_behind_others: no room of type \"",
                               mapItemType, "\" can be added"));
        return;
    }
    // Derived from the room in front of it: a room added behind room 4 gets the id 9004.
    added["mapId"] = mapItemId + BEHIND_ID_STEP;
    added["closed"] = false;
    scene->insert(scene->begin() + static_cast<std::ptrdiff_t>(idx + 1), added);
}

// A room on show goes through its card, so it gets the close clip and the refill. For a room that
// no card shows, marking the record is enough, since render_map skips closed rooms.
void MapDialog::close_room_card(int64_t mapId) {
    if (auto* c = dynamic_cast<MapItem*>(BattleMapMth().get_map_item_by_mapid(this, mapId))) {
        c->_on_CloseBtn_pressed();
        return;
    }
    if (Record* rec = find_room(mapId)) (*rec)["closed"] = true;
}

// ---------------- the container's events ----------------

void MapDialog::_on_dialog_before_open() {
    closingForRoom_ = false;
    passing_ = false;
    isCloseMask = false;
    if (map_item_contaienr_data(activedIdx_).is_null()) {
        int first = first_filled_slot();
        if (first > 0) set_activedIdx(first);
    }
    if (AudioManager* audio = services().audio) audio->play_once_repeat_effect("PageTurn");
}

// Presses the highlighted card on the player's behalf. The highlight does not change; the point is
// check_tutorial, which needs the dialog to be visible.
void MapDialog::_on_dialog_after_open() {
    if (MapItem* c = card(activedIdx_); c && !map_item_contaienr_data(activedIdx_).is_null())
        c->_on_TextureButton_pressed();
}

void MapDialog::_on_MaskBtn_pressed() {
    close_keeping_room();
}

void MapDialog::close_keeping_room() {
    isCloseMask = true;
    if (container_) container_->close_dialog();
}

void MapDialog::close_for_room() {
    // A map that is already closed sends no close: the party walks on at
    // once, so a room built for it is never left standing unreached.
    if (!passing_ && (!container_ || !container_->visible())) {
        if (battle_ && battle_->room()) battle_->room()->goto_next_room();
        return;
    }
    // Must be set before close_dialog: the before_close handler reads it, and without it would
    // treat this as a mask close and keep the party in place.
    closingForRoom_ = true;
    isCloseMask = false;
    if (container_) container_->close_dialog();
}

void MapDialog::close_for_passage() {
    // Set before close_for_room, which would otherwise send the party to the next room when the
    // map is already closed.
    passing_ = true;
    close_for_room();
}

// The flags are read and reset before anything else is called, so the next close starts from their
// defaults. A mask close brings the map button back, an entered room sends the party on, and a
// passage does neither. passing_ stays set, so cards that finish closing later still do not
// refill.
void MapDialog::_on_dialog_after_close() {
    bool mask = isCloseMask;
    isCloseMask = false;
    closingForRoom_ = false;
    if (passing_ || !battle_) return;
    if (mask) {
        if (BattleMapBtn* btn = battle_->gui().mapBtn) btn->show_battle_map_icon(false);
        return;
    }
    if (RoomContainer* room = battle_->room()) room->goto_next_room();
}
