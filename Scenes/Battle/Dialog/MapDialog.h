#pragma once
// The run's map (`GUI/Dialog/MapDialog`, content at `.../Bg/Content`): three
// room cards over the room list of the run's current scene
// (`battle_data.mapData[currentBattleSceneIdx]`).
//
// The three slots (`mapItemContaienrData1..3`) hold the earliest open rooms
// of the list: `render_map` walks the list in order, skips closed rooms and
// rooms a slot already holds, and fills the empty slots from the lowest
// number. A slot is refilled only when its card closes, so a room inserted
// into the list later (an event's shop) shows as soon as a slot frees. A
// slot holds a copy of the room record for the card to show; every change
// of the room itself (`closed`) goes to the run record by the room's
// `mapId`, so the run record is always the one that is saved.
//
// A card must be highlighted (`activedIdx`) before it can be entered or
// skipped: only the highlighted card shows its light (title, close and open
// buttons). Entering a room, by its type:
//   "Mas", "TsMas", "Boss"  the room builds it as the next room, the map
//                           closes and the party walks on (the card stays
//                           until the fight is won; the room then closes it);
//   "Zy"                    each amount of `propNum` is added to the run's
//                           counters with icons from the card, the card closes;
//   "NewScene"              the map closes, the run is saved one scene on and
//                           a fresh battle scene is entered under a circle
//                           cover centred above the front role;
//   "Sd", "Sw", "Hf", "Sj"  the shop, card choice, recovery or event dialog
//                           opens over the map (MapRoomDialogsPort).
// Shops, card choices and recoveries can be skipped with the close button.
// A close of the dialog that is not an entered room (its mask, the cancel
// action) leaves the party where it is and brings the map button back, and
// closes the room dialog opened over the map with it: the cancel key reaches
// the map while that dialog is still opening (it is not yet on the stack of
// open dialogs), and an event left standing over a closed map would send its
// fight nowhere.
//
// Each card carries its room's offer cache (what a shop or card choice drew
// when first entered): the stored record of `battle_data.mapInitSacredData`
// under the room id when there is one, else a fresh one; `save_sacred_cache`
// stores it (and with true also saves it), so a room entered again, or
// after a reload, offers the same things.
//
// Failures: a room record without a `mapId` or `type` shows as closed (its
// record marked closed, one error naming the mapId); a type without a card
// face shows "..." ("[MapItem] 未匹配到Map类型") and entering it logs
// "[MapItem] 解析MapItem Type失败"; `add_map_item_behind_others` with a room
// the scene does not hold logs "[MapDialog] add_map_item_behind_others
// mapItemId 有误：<id>" and adds nothing; the boss and next-scene rooms are
// added once per scene whatever the number of calls.

#include <array>
#include <cstdint>
#include <string>

#include "Scenes/Battle/BattleInterfacePorts.h"
#include "Scripts/Global/MapDialogItems.h"
#include "engine/core/record.h"
#include "engine/ui/controls.h"

class Battle;
class DialogConatiner;
class MapDialog;
class MapItem;
namespace dl {
class AnimationPlayer;
class Button;
class TextureButton;
class Tween;
} // namespace dl

// What a card shows for a room type.
struct MapCardFace {
    std::string background;  // picture name under Assets/Images/Battle/map/
    bool hasPicture = false; // "Mas-" + specId under the same folder
    std::string titleKey;
    bool closeShown = false;
    std::string openKey;
    bool known = true;
};
MapCardFace map_card_face(const std::string& roomType);

// The tutorial a pressed card asks for ("" none).
std::string map_card_tutorial(const std::string& roomType);

// The dialogs that the rooms of the map open over it. Each is handed the
// card, whose `_on_CloseBtn_pressed` closes the room when it is done.
class MapRoomDialogsPort {
public:
    virtual ~MapRoomDialogsPort() = default;
    // `rule`: a copy of the room's probabilityRule, or null.
    virtual void open_business_dialog(MapItem& card, const dl::Record& rule) = 0;
    virtual void open_sacred_dialog(MapItem& card, const dl::Record& cardList,
                                    const dl::Record& rule) = 0;
    virtual void open_recover_dialog(MapItem& card) = 0;
    // Prepares the event `eventId` and opens its dialog in place.
    virtual void open_event_dialog(MapItem& card, const std::string& eventId) = 0;
    // Closes every one of these dialogs that is open or still opening: the
    // map is closing under them.
    virtual void close_room_dialogs() {}
};

// One room card (`Bg/Content/MapItem1..3`).
class MapItem : public dl::Control {
public:
    static constexpr double WIDTH = 72;
    static constexpr double HEIGHT = 100;
    static constexpr double REST_SCALE = 0.9;
    static constexpr const char* REST_COLOR = "c8ffffff";
    static constexpr double HIGHLIGHT_TIME = 0.3;

    MapItem(MapDialog* parentNode, int parentDataKey);
    const char* class_name() const override { return "MapItem"; }

    const int parentDataKey;
    MapDialog* const parentNode;

    bool isActive() const { return isActive_; }
    void set_isActive(bool active);
    // The room offer cache of the shown room (see the file's comment).
    dl::Record& cacheData();
    int64_t map_id() const;
    // The room record the card shows (null when empty).
    const dl::Record& room() const;

    void render_map_item(const dl::Record& slot);
    void show_map_item();
    void close_map_item();
    void save_sacred_cache(bool hasSaveData);

    void _on_CloseBtn_pressed();
    void _on_OpenBtn_pressed();
    void _on_TextureButton_pressed();
    void _after_open_anim();
    void _after_closed_anim();

    // ---- parts ----
    dl::Control* face() const { return face_; }
    dl::TextureRect* background() const { return bg_; }
    dl::TextureRect* picture() const { return picture_; }
    dl::TextureButton* card_button() const { return cardBtn_; }
    dl::Control* light() const { return light_; }
    dl::Label* title() const { return title_; }
    // The room's name on the card's face, read at a glance while the card
    // is not highlighted (its light, with the title, is then hidden).
    dl::Label* name_label() const { return name_; }
    dl::TextureButton* close_button() const { return closeBtn_; }
    dl::Button* open_button() const { return openBtn_; }
    dl::AnimationPlayer* clips() const { return clips_; }

private:
    void check_tutorial();
    // Shows or hides the light; the face's name stands in for its title.
    void set_light_shown(bool shown);
    void set_face(const dl::Record& roomRec);
    void enter_fight_room();
    void collect_resources();
    void enter_next_scene();

    bool isActive_ = false;
    bool closing_ = false;
    dl::Record slot_;
    dl::Record ownCache_;
    dl::Control* face_;
    dl::TextureRect* bg_;
    dl::TextureRect* picture_;
    dl::TextureButton* cardBtn_;
    dl::Control* light_;
    dl::Label* title_;
    dl::Label* name_;
    dl::TextureButton* closeBtn_;
    dl::Button* openBtn_;
    dl::Tween* tween_;
    dl::AnimationPlayer* clips_;
};

class MapDialog : public dl::Control, public MapDialogPort, public MapDialogItems {
public:
    static constexpr int64_t BOSS_ID_BASE = 10000;
    static constexpr int64_t NEW_SCENE_ID_BASE = 11000;
    static constexpr int64_t BEHIND_ID_STEP = 9000;

    explicit MapDialog(Battle* battle);
    const char* class_name() const override { return "MapDialog"; }

    // The container the content stands in; its events drive the content.
    void set_container(DialogConatiner* container);
    DialogConatiner* container() const { return container_; }
    void set_room_dialogs(MapRoomDialogsPort* port) { roomDialogs_ = port; }
    MapRoomDialogsPort* room_dialogs() const { return roomDialogs_; }
    Battle* battle() const { return battle_; }

    // ---- slots ----
    // mapItemContaienrData<n> (1..3): null or {mapData: room record}.
    const dl::Record& map_item_contaienr_data(int n) const override;
    // Sets a slot and shows (or, for null, hides) its card.
    void set_map_item_contaienr_data(int n, const dl::Record& slot);
    dl::Node* map_item(int i) const override;
    MapItem* card(int n) const; // 1..3
    int activedIdx() const { return activedIdx_; }
    void set_activedIdx(int idx);
    bool isCloseMask = false;

    // ---- MapDialogPort ----
    void render_map() override;
    void add_map_item_behind_others(int64_t mapItemId, const std::string& mapItemType) override;
    void add_boss_map_item() override;
    void add_go_next_scene_map_item() override;

    // The room after a won fight: the card of room `mapId` closes (its
    // room record is marked closed even when no card shows it).
    void close_room_card(int64_t mapId);

    // ---- the run's current scene ----
    // The room list, or null when the run has no such scene.
    dl::Record* current_scene() const;
    // The room record of `mapId` in it, or null.
    dl::Record* find_room(int64_t mapId) const;
    // The first slot that holds a room (1..3), 0 when none.
    int first_filled_slot() const;

    // ---- the container's events ----
    void _on_dialog_before_open();
    void _on_dialog_after_open();
    void _on_dialog_after_close();
    void _on_MaskBtn_pressed();
    // Closes the dialog for an entered room (the party walks on after).
    void close_for_room();
    // Closes the dialog as the mask does (the party stays).
    void close_keeping_room();
    // Closes the dialog for the passage to the next scene: nothing follows
    // in this scene, which the scene switch replaces.
    void close_for_passage();

private:
    void refresh_highlight();
    bool usable_room(dl::Record& roomRec) const;

    Battle* battle_;
    DialogConatiner* container_ = nullptr;
    MapRoomDialogsPort* roomDialogs_ = nullptr;
    std::array<dl::Record, 3> slots_;
    std::array<MapItem*, 3> cards_{};
    int activedIdx_ = 1;
    bool closingForRoom_ = false;
    bool passing_ = false;
};
