#pragma once
// The event dialog (`GUI/Dialog/EventDialog`, content at `.../Bg/Content`):
// an event room ("Sj") of the map told as pages of ROOM_EVENT_DATA. A page
// shows a picture, a text that types itself out (0.01 s per character of
// the marked-up text, with the loop "TextSound") and a row of choice buttons
// (`ButtonItem`, at (14 + 67 n, 82)). The dialog works on a deep copy of the
// event record.
//
// A button runs its commands in order, removing each as it runs:
//   "close"       the event's map card closes and the run is saved; the end
//   "goNext"      page id: that page                                  (stop)
//   "rdmNext"     {page: weight}: a number 1..100 is drawn, the first page
//                 whose running total of weights reaches it          (stop)
//   "toRoleCard"  {card, posIdx}: the pocket choice for the living role in
//                 that lane slot, four buttons that carry "toRoleEq" and
//                 the rest of the commands                           (stop)
//   "toRoleEq"    {card, posIdx, eqKey}: the card into that pocket
//   "addMapItem"  {type "Sw"|"Sd"}: that room right behind the event's room
//   "getRewards"  {key: amount}: each through the rewards counters, the
//                 icons flying from the page picture
//   "addHp"       {num, realPos}: the living roles at those places in lane
//                 order recover num hp
//   "damageHp"    {num, realPos}: each such role loses min(num, hp - 1)
//   "toFight"     {specId, type}: the room builds that fight as the next
//                 room with "OpenEvent" after its commands, the button is
//                 remembered and the map closes; when "OpenEvent" opens the
//                 dialog again, the remembered button goes on first  (stop)
//   "custom"      nothing
// A button press is ignored while the press guard runs; otherwise a
// conditional button pays its dew, the dialog closes and the first command
// runs. The stopping commands open the dialog again before their page.
//
// Conditions of a conditional button (`disabled.on`): the dew cost not
// above the live dew, every listed card carried by a living role, one
// listed profession on the lane (none listed: no condition). A button
// whose professions are all absent is not shown at all; one that fails
// another condition is shown disabled. A "toRoleCard" button whose slot
// holds no living role is disabled.
//
// What an event has drawn stays with its room until the room closes, in
// the room's offer cache, the way a shop keeps its offers and its sales:
//   "eventDraws"  {"<page>/<button>/<n>": page}: the page each "rdmNext"
//                 drew (the n-th of that button of that page; a pocket
//                 button counts as the button it came from). Drawn once and
//                 saved at once, as a shop's offers are, so neither leaving
//                 nor reloading draws again: the same choice leads to the
//                 same page.
//   "event"       {page, pocket: {param, rest}}: the page the event stands
//                 at (and the pocket choice over it, with the pressed
//                 button's parameters and the commands left after it), kept
//                 in the run's working record like a shop's sales: entering
//                 the room again shows it instead of the first page, and it
//                 reaches the save file with the run's next save, together
//                 with what the choices before it paid and gave (a reload
//                 before that save goes back to where the saved run stood,
//                 nothing paid and nothing given).
// A cache without these (a room never entered, an older save) starts at "1"
// and draws afresh; a kept page the event does not have is reported and the
// event starts at "1".
//
// Bad input is logged with the event id and skipped, and the player is
// never left without a way out: an unknown command or one with an unusable
// parameter is skipped; when that leaves the button with nothing that goes
// on, the event ends as "close" does. A page that does not exist, or that
// shows no button, offers one leave button ("close"). An event id without a
// row shows that leave button on an empty page.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/record.h"
#include "engine/ui/controls.h"

class Battle;
class DialogConatiner;
class EventDialog;
class MapItem;
class RoleHeadIcon;
class UnitBattle;
namespace dl {
class RichTextLabel;
class TextureButton;
class Timer;
class Tween;
} // namespace dl

namespace event_rules {

// "rdmNext": the page whose running total of weights (in the record's
// order) first reaches `roll` (1..100); "" when none does or the record is
// not a map of numbers. Pages of weight 0 are never chosen.
std::string pick_weighted_page(const dl::Record& weights, int64_t roll);

// "damageHp": what a role of `hp` loses to a hit of `num`, so that it keeps
// at least 1 hp.
int64_t spared_damage(int64_t num, int64_t hp);

// A text with "{name}" replaced by `value`.
std::string fill(std::string text, const std::string& name, const std::string& value);

} // namespace event_rules

// One choice button (class name "ButtonItem").
class EventButtonItem : public dl::Control {
public:
    static constexpr double WIDTH = 62;
    static constexpr double HEIGHT = 20;
    static constexpr double HEAD_SHIFT = 13;
    static constexpr const char* IMAGES = "Assets/Images/Battle/EventDialog/";

    explicit EventButtonItem(EventDialog* dialog);
    const char* class_name() const override { return "ButtonItem"; }

    std::string btnId;
    dl::Record btnInfo = dl::Record::object();
    // The commands left to run.
    std::vector<std::string> cmd;
    // The parameters by command name (a behaviour may rewrite "goNext"
    // while the button waits for a fight).
    dl::Record evtParam = dl::Record::object();
    // What its random draws are kept under: "<page>/<index in the page's
    // list>" (a pocket button: the key of the button it came from).
    std::string drawKey;

    // Builds the button from a button record.
    void init_evt_btn(const dl::Record& info);
    bool disabled() const { return disabled_; }

    void _on_TextureButton_pressed();
    // Runs the next command, and the ones after it that do not stop.
    void _handle_next_event();

    dl::TextureButton* button() const { return button_; }
    dl::Label* label() const { return label_; }
    RoleHeadIcon* head() const { return head_; }

private:
    void set_disabled(bool d);
    bool check_conditions(const dl::Record& cond);
    // One command; true when the next one should run at once.
    bool run_command(const std::string& name);
    void skip_bad(const std::string& name, const std::string& why);
    UnitBattle* living_role_at_slot(const dl::Record& param, const char* what);

    EventDialog* dialog_;
    bool disabled_ = false;
    // A command was skipped as bad: an empty rest ends the event.
    bool skipped_ = false;
    // The "rdmNext" commands this button has run.
    int draws_ = 0;
    dl::TextureButton* button_;
    dl::Label* label_;
    RoleHeadIcon* head_;
};

class EventDialog : public dl::Control {
public:
    static constexpr double TYPE_TIME_PER_CHAR = 0.01;
    // The press guard: presses closer together than this count once.
    static constexpr double PRESS_GUARD_TIME = 0.5;
    static constexpr double WIDTH = 280;
    static constexpr double HEIGHT = 108;
    static constexpr double BTN_X = 14, BTN_STEP = 67, BTN_Y = 82;
    // The colour of a card's description after the page text.
    static constexpr const char* CARD_DESC_COLOR = "#bcbaae";

    explicit EventDialog(Battle* battle);
    const char* class_name() const override { return "EventDialog"; }

    void set_container(DialogConatiner* container);
    DialogConatiner* container() const { return container_; }
    Battle* battle() const { return battle_; }

    // ---- state ----
    dl::Ref<MapItem> mapItemNode;
    std::string eventId = "-1";
    dl::Record eventData = dl::Record::object();
    bool btnIsPressed = false;
    std::string reOpenHandleNextEventBtnId = "-1";
    int64_t genBtnId = 0;
    // The page shown (after a switch to its emptyEvtId).
    std::string currentPageId;
    // Whether the pocket choice is shown over that page.
    bool showingPocket() const { return pocketShown_; }

    // Takes a copy of the event, shows its title and page "1" (the map card
    // then opens the container).
    void init_event_dialog(MapItem* card, const std::string& id);
    // The map card's way in: init_event_dialog, then the container opens;
    // while the event waits for its own fight's end it opens as it stands
    // and goes on from the remembered button.
    void open_event(MapItem* card, const std::string& id);
    void render_event_item(const std::string& pageId);
    // The pocket choice for `role`: four gold buttons carrying "toRoleEq"
    // and the commands left after "toRoleCard".
    void gen_choose_card_to_eq_event(UnitBattle& role, const dl::Record& pressedParam,
                                     const std::vector<std::string>& rest,
                                     const std::string& drawKey = "");
    std::string gen_evt_btn_id();
    // The button waiting for the dialog to reopen, or null.
    EventButtonItem* get_reopen_btn_node();
    // Opens the container (again) centred.
    void reopen();
    // The press guard of the buttons.
    void start_press_guard();
    // What the log lines name.
    std::string origin() const;
    // Keeps the page shown (and the pocket choice) in the room's offer cache
    // of the working record (see the file's comment).
    void keep_page();
    // The page that the "rdmNext" `key` leads to: the one drawn before, or
    // else one drawn now from `weights` (a roll of 1..100), kept and saved
    // at once. "" when the weights name no page.
    std::string drawn_page(const std::string& key, const dl::Record& weights);

    std::vector<EventButtonItem*> buttons() const;

    void _on_EventDialog_dialog_before_open();
    void _on_EventDialog_dialog_before_close();

    dl::Label* title() const { return title_; }
    dl::TextureRect* picture() const { return picture_; }
    dl::RichTextLabel* desc() const { return desc_; }
    dl::Control* btn_container() const { return btnContainer_; }

private:
    // The page the room's cache keeps, shown in place of "1"; false when
    // there is none to show.
    bool show_kept_page();
    void show_text(const std::string& text);
    void stop_typing();
    void clear_buttons();
    void add_button(const dl::Record& info, const std::string& drawKey);
    void add_leave_button();
    bool profession_present(const std::string& professionId) const;
    // The first button's "toRoleCard" card of a page ("" none).
    static std::string page_card(const dl::Record& page);
    std::string card_desc_suffix(const std::string& cardId) const;

    Battle* battle_;
    DialogConatiner* container_ = nullptr;
    dl::Label* title_;
    dl::TextureRect* picture_;
    dl::RichTextLabel* desc_;
    dl::Control* btnContainer_;
    dl::Tween* typeTween_;
    dl::Timer* guardTimer_;
    bool typing_ = false;
    size_t shownButtons_ = 0;
    // The pocket choice shown: the pressed button's parameters, the
    // commands left after "toRoleCard" and the button's draw key.
    bool pocketShown_ = false;
    dl::Record pocketParam_;
    std::vector<std::string> pocketRest_;
    std::string pocketKey_;
};
