/*
 * Shows a room event page by page from the event table and runs the commands behind its buttons.
 * `EventDialog` renders a page into text, picture and `EventButtonItem`s. A pressed button pays
 * its price, closes the dialog and works through its command list until a command stops it;
 * commands that lead to another page open the dialog again. A fight interrupts the list: the
 * button's id waits in `reOpenHandleNextEventBtnId`, and the next opening resumes the remaining
 * commands. The page reached, an open pocket choice and random draws are kept in the map card's
 * cache record.
 */
#include "Scenes/Battle/Dialog/EventDialog.h"

#include <algorithm>

#include "Components/Common/PanelFrame.h"
#include "Components/Common/Theme.h"
#include "Components/Common/WidgetSupport.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Components/Role/RoleHeadIcon.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/BattleLane.h"
#include "Scenes/Battle/Dialog/EventCardPort.h"
#include "Scenes/Battle/Dialog/MapDialog.h"
#include "Scenes/Battle/RoomContainer.h"
#include "Scenes/Battle/Topbar/BattleRewards.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Method/BattleSacredCardMth.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/rich_text.h"

using dl::Record;
using dl::Vec2;

namespace {

constexpr const char* LEAVE_KEY = "BattleScene_EventDialog_Leave_Button";
constexpr const char* CHOOSE_DESC_KEY = "BattleScene_EventDialog_ChooseCard_Desc";
constexpr const char* CHOOSE_BTN_KEY = "BattleScene_EventDialog_ChooseCard_Button";
constexpr const char* NEED_DEW_KEY = "DataInfo_RoomEvent_NeedDew_Btn";

// Names other than "red" and "green" fall through to the last colour, "gold" among them.
const char* label_color(const std::string& color) {
    if (color == "red") return "c6a59b";
    if (color == "green") return "a5c2a5";
    return "ded7a1";
}

// A translation key's text; a text that is no key shows unchanged (the
// pocket buttons' titles are made of translated parts).
std::string text_of(const std::string& keyOrText) {
    const std::string* t = dl::translations().find(keyOrText, dl::locale());
    return t ? *t : keyOrText;
}

std::string shortest(int64_t n) {
    return std::to_string(n);
}

// The commands of a button record as names ("" for an entry that is no text).
std::vector<std::string> command_names(const Record& info) {
    std::vector<std::string> out;
    const Record& list = dl::rec_get(info, "cmd");
    if (!list.is_array()) return out;
    // An entry that is no text keeps its place as "", which `run_command` then reports as an
    // unknown command instead of it vanishing silently.
    for (const Record& c : list)
        out.push_back(c.is_string() ? c.get<std::string>() : std::string());
    return out;
}

bool holds(const std::vector<std::string>& cmds, const char* name) {
    return std::find(cmds.begin(), cmds.end(), name) != cmds.end();
}

} // namespace

// ---------------------------------------------------------------- rules

namespace event_rules {

// Walks the pages adding up their weights and takes the first whose running total reaches the
// roll. With weights 30 and 70, rolls 1 to 30 give the first page and 31 to 100 the second.
// Weights that add up to only 50 give "" for a roll of 80, and a weight that is no number ends the
// search with "" as well.
std::string pick_weighted_page(const Record& weights, int64_t roll) {
    if (!weights.is_object()) return "";
    int64_t total = 0;
    for (const auto& [page, w] : weights.items()) {
        if (!w.is_number()) return "";
        int64_t weight = dl::rec_int(w, 0);
        // Without this, a page of weight 0 or less could be picked or could lower the total for
        // the pages after it.
        if (weight <= 0) continue;
        total += weight;
        if (total >= roll) return page;
    }
    return "";
}

// Leaves at least 1 hp: 15 against 10 hp becomes 9, and 5 against 1 hp becomes 0. The outer limit
// keeps the result from going negative for hp 0 or a negative `num`.
int64_t spared_damage(int64_t num, int64_t hp) {
    return std::max<int64_t>(0, std::min(num, hp - 1));
}

std::string fill(std::string text, const std::string& name, const std::string& value) {
    const std::string mark = "{" + name + "}";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
        text.replace(at, mark.size(), value);
        // Goes on behind the inserted value. If the value itself contained the mark, searching
        // from its start would replace it again without end.
        at += value.size();
    }
    return text;
}

} // namespace event_rules

// ---------------------------------------------------------------- button

EventButtonItem::EventButtonItem(EventDialog* dialog) : dl::Control("ButtonItem"), dialog_(dialog) {
    set_size({WIDTH, HEIGHT});
    set_mouse_filter(dl::MouseFilter::Ignore);
    // Scaling works around the pivot, so the swelling below grows evenly from the middle.
    set_pivot_offset({WIDTH / 2, HEIGHT / 2});
    button_ = make_child<dl::TextureButton>("TextureButton");
    button_->set_expand(true);
    button_->set_size({WIDTH, HEIGHT});
    button_->pressed.connect(this, &EventButtonItem::_on_TextureButton_pressed);
    // The shared press effect: the whole button swells while held.
    button_->button_down.connect(this, "swell", [this] { set_scale({1.1, 1.1}); });
    button_->button_up.connect(this, "settle", [this] { set_scale({1, 1}); });
    head_ = make_child<RoleHeadIcon>("RoleHeadIcon");
    head_->set_position({3, (HEIGHT - RoleHeadIcon::SIZE) / 2});
    head_->set_scale({0.75, 0.75});
    head_->set_mouse_filter(dl::MouseFilter::Ignore);
    // Stays hidden unless `check_conditions` finds a required profession on the lane.
    head_->hide();
    label_ = make_child<dl::Label>("Label");
    // `init_evt_btn` sets a text that is already translated and filled in, so the label must not
    // look it up again.
    label_->set_auto_translate(false);
    label_->set_font_size(theme::FONT_SIZE);
    label_->set_autowrap(true);
    label_->set_align(dl::Label::Align::Center);
    label_->set_valign(dl::Label::VAlign::Center);
    label_->set_position({2, 1});
    label_->set_size({WIDTH - 4, HEIGHT - 2});
    label_->set_mouse_filter(dl::MouseFilter::Ignore);
}

// Picture and text colour are chosen together from `btnInfo`, which must therefore be set first.
// Enabling the button again brings its own colour back.
void EventButtonItem::set_disabled(bool d) {
    disabled_ = d;
    button_->set_disabled(d);
    const std::string color = dl::rec_str(btnInfo, "color", "gold");
    button_->set_texture_path(dl::ButtonDrawMode::Normal,
                              std::string(IMAGES) + "evt-btn-bg-" + (d ? "disabled" : color));
    label_->set_font_color(dl::color_or_fallback(d ? "4e4b3f" : label_color(color)));
}

void EventButtonItem::init_evt_btn(const Record& info) {
    btnInfo = info.is_object() ? info : Record::object();
    // A new number for each initialised button; the dialog uses it to find the button that waits
    // for the end of a fight.
    btnId = dialog_->gen_evt_btn_id();
    cmd = command_names(btnInfo);
    const Record& param = dl::rec_get(btnInfo, "param");
    // Commands look up their values in this object by name. A `param` of another kind, such as the
    // leave button's "-1", becomes an empty object.
    evtParam = param.is_object() ? param : Record::object();
    set_disabled(false);
    std::string text = text_of(dl::rec_str(btnInfo, "title", ""));

    const Record& cond = dl::rec_get(btnInfo, "disabled");
    bool ok = true;
    if (dl::rec_bool(cond, "on", false)) {
        ok = check_conditions(cond);
        int64_t dew = dl::rec_int(cond, "dew", 0);
        // The price is added to the title whether or not it can be paid, so a disabled button
        // still shows what it would cost.
        if (dew > 0) text += event_rules::fill(dl::tr(NEED_DEW_KEY), "dewNum", shortest(dew));
    }
    label_->set_text(text);
    // The whole command list is searched, so a role choice further down counts too. The null name
    // keeps the check from logging: a missing role is a normal reason to disable the button here.
    if (ok && holds(cmd, "toRoleCard") &&
        !living_role_at_slot(dl::rec_get(evtParam, "toRoleCard"), nullptr))
        ok = false;
    set_disabled(!ok);
}

// The groups are joined by "and". A failed one does not end the check, so the profession icon is
// still set on a button that gets disabled for another reason.
bool EventButtonItem::check_conditions(const Record& cond) {
    Battle* battle = dialog_->battle();
    RoleContainer* lane = battle ? battle->roles() : nullptr;
    bool ok = true;

    int64_t dew = dl::rec_int(cond, "dew", 0);
    BattleRewards* rewards = battle ? battle->gui().rewards : nullptr;
    // Without a rewards display the stock counts as 0, so only a button with a price fails.
    if (dew > (rewards ? rewards->realDewNum() : 0)) ok = false;

    const Record& cards = dl::rec_get(cond, "cards");
    if (cards.is_array()) {
        std::vector<UnitBattle*> living;
        if (lane)
            for (UnitBattle* u : BattleRoleMth().get_all_roles(*lane, false))
                if (!u->is_died()) living.push_back(u);
        // Each listed card must be carried by some living role, but different roles may carry
        // different cards. An empty list asks for nothing.
        for (const Record& card : cards) {
            // Ids may be written as numbers in the table: 2051 becomes "2051".
            std::string id = card.is_string() ? card.get<std::string>() : card.dump();
            bool carried = std::any_of(living.begin(), living.end(), [&](UnitBattle* u) {
                return BattleSacredCardMth().has_sacred_card_from_role(*u, id);
            });
            if (!carried) ok = false;
        }
    }

    const Record& professions = dl::rec_get(cond, "roleProfession");
    if (professions.is_array() && !professions.empty()) {
        std::string present;
        // Unlike the cards, one match is enough. The first listed profession that is present wins
        // and lends its head to the button.
        for (const Record& p : professions) {
            std::string id = p.is_string() ? p.get<std::string>() : p.dump();
            if (lane && BattleRoleMth().find_role_by_professionid(*lane, id)) {
                present = id;
                break;
            }
        }
        if (present.empty()) {
            ok = false;
        } else {
            head_->show_role_head_icon(present, false);
            // The label moves right and loses the same width, so its right edge stays put. The
            // shift is relative to the current place, so it must happen only once per button.
            label_->set_position({label_->position().x + HEAD_SHIFT, label_->position().y});
            label_->set_size({label_->size().x - HEAD_SHIFT, label_->size().y});
        }
    }
    return ok;
}

void EventButtonItem::_on_TextureButton_pressed() {
    // The guard flag belongs to the dialog, so a quick second press on a neighbouring button is
    // refused as well.
    if (disabled_ || dialog_->btnIsPressed) return;
    dialog_->start_press_guard();
    widget_support::play_button_sound();
    const Record& cond = dl::rec_get(btnInfo, "disabled");
    // The price is taken here, before a command runs, and from the same `dew` field that the check
    // and the title used. A switched-off condition costs nothing even if it names an amount.
    if (dl::rec_bool(cond, "on", false)) {
        int64_t dew = dl::rec_int(cond, "dew", 0);
        Battle* battle = dialog_->battle();
        if (dew > 0 && battle && battle->gui().rewards)
            battle->gui().rewards->reduce_rewards("dew", dew);
    }
    // The dialog closes before the commands run. Those that show something open it again; after
    // "close" or "toFight" it stays shut.
    if (DialogConatiner* c = dialog_->container()) c->close_dialog();
    _handle_next_event();
}

void EventButtonItem::_handle_next_event() {
    // A button can be freed by its own command (a new page replaces it):
    // the loop stops as soon as a command says so.
    dl::Ref<EventButtonItem> self(this);
    while (true) {
        // Reached when the last command asked to go on. A complete list therefore ends with one
        // that stops the loop, such as "close" or "goNext"; running dry without a skipped command
        // is logged as an error.
        if (cmd.empty()) {
            if (skipped_) {
                // Only bad commands were left: the event ends, so the run
                // never stands before an event that cannot be left.
                skipped_ = false;
                dl::log::error(dialog_->origin() + " no command left after a skipped one: the "
                                                   "event ends");
                run_command("close");
                return;
            }
            dl::log::error("[EventDialog Btn] 解析事件为空");
            return;
        }
        std::string name = cmd.front();
        // Taken off the list before it runs: "toRoleCard" hands the remaining commands to the
        // pocket buttons, and after a fight this button goes on with what is left. If it were
        // still listed, it would run twice.
        cmd.erase(cmd.begin());
        bool goOn = run_command(name);
        // The button's own existence is tested first, because the next round of the loop reads its
        // members.
        if (!self.get() || !goOn) return;
    }
}

// Only notes the failure; the callers return true to go on. The mark is cleared once a command
// reaches a new page, a pocket choice or a fight, and otherwise makes the empty list end the
// event.
void EventButtonItem::skip_bad(const std::string& name, const std::string& why) {
    skipped_ = true;
    dl::log::error(dialog_->origin() + " command \"" + name + "\" skipped: " + why);
}

// A dead role counts as none, and so does a place outside 1 to `BATTLE_MAX_POSI`. `what` only
// switches the error message on; pass null for a silent check.
UnitBattle* EventButtonItem::living_role_at_slot(const Record& param, const char* what) {
    Battle* battle = dialog_->battle();
    RoleContainer* lane = battle ? battle->roles() : nullptr;
    int64_t slot = dl::rec_int(param, "posIdx", 0);
    UnitBattle* unit = nullptr;
    if (lane && slot >= 1 && slot <= DataManager::BATTLE_MAX_POSI)
        unit = BattleRoleMth().find_role_by_posidx(*lane, slot, false);
    if (unit && unit->is_died()) unit = nullptr;
    if (!unit && what) dl::log::error("[EventDialog/ButtonItem] toRoleCard未获取role");
    return unit;
}

// Returns true to go on with the next command and false to stop the list. Values are stored under
// the command's name, so the same command listed twice reads the same values.
bool EventButtonItem::run_command(const std::string& name) {
    Battle* battle = dialog_->battle();
    RoleContainer* lane = battle ? battle->roles() : nullptr;
    const Record& param = dl::rec_get(evtParam, name);

    if (name == "close") {
        // The map card closes first and the run is saved after it. The save needs both the flow
        // and the battle manager and is passed over without them.
        if (MapItem* card = dialog_->mapItemNode.get()) card->_on_CloseBtn_pressed();
        BattleManager* bm = services().battle;
        if (FlowManager* flow = services().flow; flow && bm)
            flow->save_battle_one_fight_end_game_data(bm->battle_data);
        return false;
    }
    if (name == "goNext" || name == "rdmNext") {
        std::string page;
        if (name == "goNext") {
            // A page may be written as text or as a number: 3 becomes "3". Any other kind leaves
            // the name empty, and the command is skipped below.
            page = param.is_string() ? param.get<std::string>()
                                     : (param.is_number() ? param.dump() : std::string());
        } else {
            // The counter keeps several draws of one button apart: for the first button of page
            // "1" the keys are "1/0/0", "1/0/1" and so on.
            page = dialog_->drawn_page(drawKey + "/" + std::to_string(draws_++), param);
        }
        // Checked before anything is reopened or cleared, so a wrong page name leaves the
        // remaining commands their chance.
        if (page.empty() ||
            !dl::rec_get(dl::rec_get(dialog_->eventData, "evt"), page).is_object()) {
            skip_bad(name, "no page \"" + page + "\"");
            return true;
        }
        skipped_ = false;
        dialog_->reopen();
        dialog_->render_event_item(page);
        // Must follow the rendering, since it stores `currentPageId`, and rendering may have
        // switched to the page named by "emptyEvtId".
        dialog_->keep_page();
        return false;
    }
    if (name == "toRoleCard") {
        UnitBattle* role = living_role_at_slot(param, "toRoleCard");
        if (!role) return false;
        if (!param.contains("card")) {
            skip_bad(name, "no card");
            return true;
        }
        skipped_ = false;
        dialog_->reopen();
        // The commands still left go along, so each pocket button carries on with them after
        // equipping the card.
        dialog_->gen_choose_card_to_eq_event(*role, evtParam, cmd, drawKey);
        dialog_->keep_page();
        return false;
    }
    if (name == "toRoleEq") {
        UnitBattle* role = living_role_at_slot(param, "toRoleEq");
        if (!role) return false;
        std::string card = dl::rec_str(param, "card", "");
        std::string eqKey = dl::rec_str(param, "eqKey", "");
        // "-1" is the answer for an unknown card and is also used for an empty one, so a single
        // test covers both. The pocket must be exactly "eq1" to "eq4": "eq5" and "eq10" are
        // refused.
        std::string kind = card.empty() ? "-1" : BattleSacredCardMth().get_sacred_card_type(card);
        if (kind == "-1" || eqKey.size() != 3 || eqKey.compare(0, 2, "eq") != 0 || eqKey[2] < '1' ||
            eqKey[2] > '4') {
            skip_bad(name, "card \"" + card + "\" or pocket \"" + eqKey + "\" unusable");
            return true;
        }
        // `battle` needs no test here: a role was found, and that takes a lane, which comes from
        // the battle.
        event_card_equip(*battle, *role, eqKey, card, kind);
        return true;
    }
    if (name == "addMapItem") {
        std::string type = dl::rec_str(param, "type", "");
        MapItem* card = dialog_->mapItemNode.get();
        // Only these two room types can be added, and the new room needs the current map card as
        // the one to stand behind.
        if ((type != "Sw" && type != "Sd") || !card || !battle || !battle->gui().mapDialog) {
            skip_bad(name, "type \"" + type + "\" or no room to add it behind");
            return true;
        }
        battle->gui().mapDialog->add_map_item_behind_others(card->map_id(), type);
        return true;
    }
    if (name == "getRewards") {
        BattleRewards* rewards = battle ? battle->gui().rewards : nullptr;
        if (!param.is_object() || !rewards) {
            skip_bad(name, "no amounts");
            return true;
        }
        dl::TextureRect* pic = dialog_->picture();
        Vec2 from = pic->global_position() / 2;
        for (const auto& [key, amount] : param.items()) {
            if (!amount.is_number()) {
                // A bad amount drops only its own entry; the other rewards are still given.
                skip_bad(name, "amount of \"" + key + "\" is no number");
                continue;
            }
            rewards->add_rewards(key, dl::rec_int(amount, 0), from, pic->size());
        }
        return true;
    }
    if (name == "addHp" || name == "damageHp") {
        const Record& places = dl::rec_get(param, "realPos");
        if (!param.is_object() || !dl::rec_get(param, "num").is_number() || !places.is_array() ||
            !lane) {
            skip_bad(name, "needs {num, realPos}");
            return true;
        }
        int64_t num = dl::rec_int(param, "num", 0);
        for (const Record& p : places) {
            int64_t place = dl::rec_int(p, 0);
            // Places below 1, empty places and dead roles are passed over without a message, so a
            // list may name places that are not filled.
            if (place < 1) continue;
            UnitBattle* unit = BattleRoleMth().get_role_from_real_pos(*lane, false, place);
            if (!unit || unit->is_died()) continue;
            if (name == "addHp") {
                // Healing passes the full amount on, while damage goes through `spared_damage`. A
                // role with 1 hp gets 0 from it and is not hit at all.
                unit->role_recovery("hp", num);
            } else if (int64_t hurt = event_rules::spared_damage(num, unit->hp()); hurt > 0) {
                unit->role_injured(hurt, 0, -1, false);
            }
        }
        return true;
    }
    if (name == "toFight") {
        RoomContainer* room = battle ? battle->room() : nullptr;
        std::string type = dl::rec_str(param, "type", "");
        if (!room || (type != "Mas" && type != "TsMas") || !param.contains("specId")) {
            skip_bad(name, "needs {specId, type \"Mas\"|\"TsMas\"}");
            return true;
        }
        // The fight is the room chosen on the map: one per showing of the
        // map button, as for the map's own fight rooms. A second one would
        // put its enemies on the lane beside those of the first.
        if (!room->canGenRoomProps) {
            dl::log::error(dialog_->origin() +
                           " toFight: a room is already chosen; the event stays on its page");
            // This button has already used up part of its list, so the page is drawn again with
            // fresh buttons that hold their full lists.
            dialog_->reopen();
            dialog_->render_event_item(dialog_->currentPageId);
            return false;
        }
        // Built before the lock and the queue entry are set, so a failure leaves the map free to
        // choose another room.
        if (!room->generate_custom_next_room(param)) {
            skip_bad(name, "the fight room cannot be built");
            return true;
        }
        room->canGenRoomProps = false;
        // Queued in the room so that the event comes back after the fight. The id stored next
        // tells that opening which button still has commands to run.
        room->roomCmd.push_back(Record{{"cmd", "OpenEvent"}});
        dialog_->reOpenHandleNextEventBtnId = btnId;
        skipped_ = false;
        if (battle->gui().mapDialog) battle->gui().mapDialog->close_for_room();
        return false;
    }
    // Does nothing here and lets the list go on; unlike an unknown command it is not reported.
    if (name == "custom") return true;
    dl::log::error("[EventDialog/ButtonItem] cmd有误");
    skip_bad(name, "unknown command");
    return true;
}

// ---------------------------------------------------------------- dialog

EventDialog::EventDialog(Battle* battle) : dl::Control("Content"), battle_(battle) {
    set_size({WIDTH, HEIGHT});
    set_mouse_filter(dl::MouseFilter::Ignore);
    auto* bg = make_child<PanelFrame>("Bg");
    bg->set_texture_path(std::string(EventButtonItem::IMAGES) + "evt-dialog-panel");
    bg->set_patch_margins(4, 4, 4, 4);
    bg->set_size({WIDTH, HEIGHT});
    // The panel itself takes the clicks, so they do not reach what lies behind the dialog. Its
    // labels and picture let them through.
    bg->set_mouse_filter(dl::MouseFilter::Stop);
    title_ = make_child<dl::Label>("Title");
    title_->set_auto_translate(false);
    title_->set_font_size(theme::FONT_SIZE);
    title_->set_position({8, 4});
    title_->set_mouse_filter(dl::MouseFilter::Ignore);
    picture_ = make_child<dl::TextureRect>("Picture");
    picture_->set_expand(true);
    picture_->set_position({8, 18});
    picture_->set_size({80, 60});
    picture_->set_mouse_filter(dl::MouseFilter::Ignore);
    desc_ = make_child<dl::RichTextLabel>("Desc");
    desc_->set_font_size(theme::FONT_SIZE);
    desc_->set_position({94, 18});
    // Starting at 94, this width ends 8 short of the right edge, the same margin as on the left of
    // the picture.
    desc_->set_size({WIDTH - 102, 60});
    desc_->set_mouse_filter(dl::MouseFilter::Ignore);
    btnContainer_ = make_child<dl::Control>("BtnContainer");
    btnContainer_->set_mouse_filter(dl::MouseFilter::Ignore);
    typeTween_ = make_child<dl::Tween>("Tween");
    // The typing sound is a loop and would go on after the last letter; the end of the tween stops
    // it.
    typeTween_->tween_all_completed.connect(this, "typed", [this] { stop_typing(); });
    guardTimer_ = make_child<dl::Timer>("BtnPressTimer");
    guardTimer_->set_one_shot(true);
    guardTimer_->set_wait_time(PRESS_GUARD_TIME);
    // The only place that lifts the guard, so buttons react again `PRESS_GUARD_TIME` after the
    // last accepted press.
    guardTimer_->timeout.connect(this, "guard_end", [this] { btnIsPressed = false; });
}

// `container` must not be null: it is used at once.
void EventDialog::set_container(DialogConatiner* container) {
    container_ = container;
    container->dialog_before_open.connect(this, &EventDialog::_on_EventDialog_dialog_before_open);
    container->dialog_before_close.connect(this, &EventDialog::_on_EventDialog_dialog_before_close);
}

std::string EventDialog::origin() const {
    return "[EventDialog] event " + eventId;
}

std::string EventDialog::gen_evt_btn_id() {
    // The counter only goes up and is not reset with a new page, so a remembered id cannot match a
    // later button by chance.
    return std::to_string(++genBtnId);
}

void EventDialog::start_press_guard() {
    btnIsPressed = true;
    guardTimer_->start(PRESS_GUARD_TIME);
}

void EventDialog::init_event_dialog(MapItem* card, const std::string& id) {
    mapItemNode = dl::Ref<MapItem>(card);
    eventId = id;
    // Forgets a button still waiting from an earlier event, so the coming opening does not run its
    // commands.
    reOpenHandleNextEventBtnId = "-1";
    const Record& row = dl::rec_get(table("ROOM_EVENT_DATA"), id);
    if (!row.is_object()) {
        dl::log::error(origin() + ": no such event");
        // With no pages to find, the rendering below falls back to the leave button, so even an
        // unknown event can be left.
        eventData = Record::object();
    } else {
        eventData = row;
    }
    title_->set_text(text_of(dl::rec_str(eventData, "title", "")));
    if (!show_kept_page()) render_event_item("1");
}

void EventDialog::keep_page() {
    MapItem* card = mapItemNode.get();
    if (!card) return;
    Record kept{{"page", currentPageId}};
    // Stores what `gen_choose_card_to_eq_event` needs to build the four pocket buttons again: the
    // values, the commands still to run and the draw key.
    if (pocketShown_) {
        Record rest = Record::array();
        for (const std::string& c : pocketRest_)
            rest.push_back(c);
        kept["pocket"] = {{"param", pocketParam_}, {"rest", rest}, {"key", pocketKey_}};
    }
    card->cacheData()["event"] = kept;
    card->save_sacred_cache(false);
}

// Draws once per key and then repeats the stored answer, so opening the event again cannot change
// the outcome.
std::string EventDialog::drawn_page(const std::string& key, const Record& weights) {
    MapItem* card = mapItemNode.get();
    if (card) {
        const Record& before = dl::rec_get(dl::rec_get(card->cacheData(), "eventDraws"), key);
        // Kept only while it is still one of the pages the weights allow.
        if (before.is_string() && weights.is_object() &&
            weights.contains(before.get<std::string>()))
            return before.get<std::string>();
    }
    std::string page = event_rules::pick_weighted_page(weights, dl::rng().range_int(1, 100));
    // A failed draw is not stored, so the same key can be drawn again later.
    if (!card || page.empty()) return page;
    Record& cache = card->cacheData();
    if (!cache["eventDraws"].is_object()) cache["eventDraws"] = Record::object();
    cache["eventDraws"][key] = page;
    card->save_sacred_cache(false);
    // The saved run takes the draw at once, as a shop's offers, but keeps
    // its own place in the event: the page reached goes with the run's next
    // save, together with what the choices paid and gave.
    FlowManager* flow = services().flow;
    const DataManager* data = services().data;
    if (!flow || !data) return page;
    const std::string id = std::to_string(card->map_id());
    // A copy of the saved record, not the live cache: only its draws are replaced before it is
    // written back.
    Record saved = dl::rec_get(
        dl::rec_get(dl::rec_get(data->game_data, "battleData"), "mapInitSacredData"), id);
    if (!saved.is_object()) {
        saved = cache;
        // The run has no entry for this room yet, so the live cache serves as a base. The page
        // reached is taken out, because this save must not move the event forward.
        saved.erase("event");
    }
    saved["eventDraws"] = cache["eventDraws"];
    flow->save_battle_update_map_sacred_data(card->map_id(), saved);
    return page;
}

// Returns true once a page is on display. False tells the caller to begin at page "1", for
// instance when nothing was kept or the kept page no longer exists.
bool EventDialog::show_kept_page() {
    MapItem* card = mapItemNode.get();
    if (!card) return false;
    const Record& kept = dl::rec_get(card->cacheData(), "event");
    if (!kept.is_object()) return false;
    const std::string page = dl::rec_str(kept, "page", "");
    if (!dl::rec_get(dl::rec_get(eventData, "evt"), page).is_object()) {
        dl::log::warn(origin() + ": the kept page \"" + page +
                      "\" is no page of the event; it starts at its first page");
        return false;
    }
    // Rendered first even when a pocket choice follows: that choice replaces only the text and the
    // buttons and relies on this page's picture. `kept` refers into the cache, so the cache must
    // not be rewritten before the pocket part is read.
    render_event_item(page);
    const Record& pocket = dl::rec_get(kept, "pocket");
    if (!pocket.is_object()) return true;
    const Record& param = dl::rec_get(pocket, "param");
    std::vector<std::string> rest;
    if (const Record& kept_rest = dl::rec_get(pocket, "rest"); kept_rest.is_array())
        for (const Record& c : kept_rest)
            rest.push_back(c.is_string() ? c.get<std::string>() : std::string());
    RoleContainer* lane = battle_ ? battle_->roles() : nullptr;
    // The same range check as in `living_role_at_slot`, repeated because no button is at hand
    // here. A missing value becomes 0 and finds no role.
    const int64_t slot = dl::rec_int(dl::rec_get(param, "toRoleCard"), "posIdx", 0);
    UnitBattle* role = lane && slot >= 1 && slot <= DataManager::BATTLE_MAX_POSI
                           ? BattleRoleMth().find_role_by_posidx(*lane, slot, false)
                           : nullptr;
    // The role the pocket was for has gone: its page offers the choice again.
    if (role && !role->is_died())
        gen_choose_card_to_eq_event(*role, param, rest, dl::rec_str(pocket, "key", ""));
    return true;
}

void EventDialog::open_event(MapItem* card, const std::string& id) {
    // The event's own fight is over and the event not yet back at the
    // button that chose it (the map was closed before the room's
    // "OpenEvent" came): its card goes on from that button, as "OpenEvent"
    // would. Starting again would show the fight's page, whose fight is
    // refused, and lose what the fight's outcome leads to.
    if (reOpenHandleNextEventBtnId != "-1" && card == mapItemNode.get() && id == eventId) {
        reopen();
        return;
    }
    // Sets up the content before the container opens, and clears the waiting id that the
    // before-open handler looks at.
    init_event_dialog(card, id);
    if (container_) container_->open_dialog("center", {0, 0});
}

// Opens without setting up the event again, so the current page stays and a waiting button, if
// there is one, resumes its commands.
void EventDialog::reopen() {
    if (container_) container_->open_dialog("center", {0, 0});
}

// Looks at the first button only: a page counts as offering a card when that button has the
// command "toRoleCard". Otherwise the answer is "".
std::string EventDialog::page_card(const Record& page) {
    const Record& opr = dl::rec_get(page, "opr");
    if (!opr.is_array() || opr.empty()) return "";
    if (!holds(command_names(opr[0]), "toRoleCard")) return "";
    const Record& p = dl::rec_get(dl::rec_get(opr[0], "param"), "toRoleCard");
    return dl::rec_str(p, "card", "");
}

// An empty or unknown card gives "", so callers can append the result without testing it.
std::string EventDialog::card_desc_suffix(const std::string& cardId) const {
    if (cardId.empty() || BattleSacredCardMth().get_sacred_card_type(cardId) == "-1") return "";
    const Record* row = BattleSacredCardMth().get_sacred_card_info(static_tables(), cardId);
    if (!row) return "";
    // The working card table holds the text of the language already, as the
    // card widgets show it: it is no key to look up.
    return std::string("[color=") + CARD_DESC_COLOR + "](" + dl::rec_str(*row, "desc", "") +
           ")[/color]";
}

void EventDialog::render_event_item(const std::string& requested) {
    const Record& pages = dl::rec_get(eventData, "evt");
    std::string pageId = requested;
    const Record* page = &dl::rec_get(pages, pageId);
    // A page that offers a card the run's roles already have is replaced by the page it names for
    // that case. This happens once: the replacement's own "emptyEvtId" is not followed.
    if (page->is_object() && page->contains("emptyEvtId")) {
        std::string card = page_card(*page);
        const BattleManager* run = services().battle;
        if (!card.empty() && run &&
            BattleSacredCardMth().check_roles_has_sacred(run->battle_data, card)) {
            pageId = dl::rec_str(*page, "emptyEvtId", "");
            page = &dl::rec_get(pages, pageId);
        }
    }
    // Records the page really shown, which `keep_page` and the draw keys rely on. Clearing the
    // pocket flag keeps an older choice from being stored with it.
    currentPageId = pageId;
    pocketShown_ = false;
    clear_buttons();
    // A missing page still gets a leave button, so the player is not stuck in an empty dialog.
    if (!page->is_object()) {
        dl::log::error(origin() + ": no page \"" + pageId + "\"");
        picture_->set_texture(nullptr);
        show_text("");
        add_leave_button();
        return;
    }
    picture_->set_texture_path(std::string(EventButtonItem::IMAGES) + "EventImage/" +
                               dl::rec_str(*page, "img", ""));
    show_text(dl::tr(dl::rec_str(*page, "desc", "")) + card_desc_suffix(page_card(*page)));
    const Record& opr = dl::rec_get(*page, "opr");
    // The key uses the button's place in the data, not on the screen. If the first button is
    // hidden, the second one still draws under "1/1" on page "1".
    if (opr.is_array())
        for (size_t i = 0; i < opr.size(); ++i)
            add_button(opr[i], pageId + "/" + std::to_string(i));
    // Also happens when the page has buttons but the professions they ask for are absent.
    if (shownButtons_ == 0) {
        dl::log::error(origin() + ": page \"" + pageId + "\" shows no button");
        add_leave_button();
    }
}

void EventDialog::clear_buttons() {
    btnContainer_->remove_and_queue_free_children();
    shownButtons_ = 0;
}

bool EventDialog::profession_present(const std::string& professionId) const {
    return battle_ && battle_->roles() &&
           BattleRoleMth().find_role_by_professionid(*battle_->roles(), professionId);
}

void EventDialog::add_button(const Record& info, const std::string& drawKey) {
    const Record& cond = dl::rec_get(info, "disabled");
    if (dl::rec_bool(cond, "on", false)) {
        const Record& professions = dl::rec_get(cond, "roleProfession");
        if (professions.is_array() && !professions.empty()) {
            bool any = std::any_of(professions.begin(), professions.end(), [&](const Record& p) {
                return profession_present(p.is_string() ? p.get<std::string>() : p.dump());
            });
            // A button whose professions are all absent is left out altogether, whereas unmet dew
            // or card conditions only disable it in `init_evt_btn`.
            if (!any) return;
        }
    }
    auto* b = btnContainer_->add(std::make_unique<EventButtonItem>(this));
    // Named by their place on the page: "ButtonItem1" .. "ButtonItem4".
    b->set_name("ButtonItem" + std::to_string(shownButtons_ + 1));
    // Placed by the number of buttons shown so far, so one left out makes no gap: the third shown
    // stands at `BTN_X` plus two steps.
    b->set_position({BTN_X + BTN_STEP * static_cast<double>(shownButtons_), BTN_Y});
    ++shownButtons_;
    b->drawKey = drawKey;
    b->init_evt_btn(info);
}

// Takes the same path as a button from the table, so it looks and works alike. Its condition is
// off and its only command is "close".
void EventDialog::add_leave_button() {
    add_button(Record{{"color", "red"},
                      {"title", LEAVE_KEY},
                      {"disabled", {{"on", false}}},
                      {"cmd", Record::array({"close"})},
                      {"param", "-1"}},
               currentPageId + "/leave");
}

std::vector<EventButtonItem*> EventDialog::buttons() const {
    std::vector<EventButtonItem*> out;
    for (const auto& c : btnContainer_->children())
        if (auto* b = dynamic_cast<EventButtonItem*>(c.get())) out.push_back(b);
    return out;
}

// Replaces the page's buttons by one for each of the role's four pockets, while the picture stays.
// `pressedParam` holds the values of the button that led here, and `rest` the commands it had not
// yet run.
void EventDialog::gen_choose_card_to_eq_event(UnitBattle& role, const Record& pressedParam,
                                              const std::vector<std::string>& rest,
                                              const std::string& drawKey) {
    const Record& p = dl::rec_get(pressedParam, "toRoleCard");
    std::string card = dl::rec_str(p, "card", "");
    const Record& row = dl::rec_get(table("ROLE_FIGHT_DIST_DATA"), role.profession_id());
    std::string text = "【" + dl::tr(dl::rec_str(row, "professionname", "")) + "】" +
                       dl::tr(CHOOSE_DESC_KEY) + card_desc_suffix(card);
    show_text(text);
    clear_buttons();
    pocketShown_ = true;
    pocketParam_ = pressedParam.is_object() ? pressedParam : Record::object();
    pocketRest_ = rest;
    pocketKey_ = drawKey;
    Record cmds = Record::array({"toRoleEq"});
    // With "goNext" left over, each pocket button runs "toRoleEq" and then "goNext".
    for (const std::string& c : rest)
        cmds.push_back(c);
    for (int i = 1; i <= 4; ++i) {
        // Starts from the first button's values, because the remaining commands look theirs up in
        // the same object. Only the "toRoleEq" part differs between the four.
        Record param = pressedParam.is_object() ? pressedParam : Record::object();
        param["toRoleEq"] = {{"card", card},
                             {"posIdx", dl::rec_int(p, "posIdx", 0)},
                             {"eqKey", "eq" + std::to_string(i)}};
        add_button(Record{{"color", "gold"},
                          {"title", dl::tr(CHOOSE_BTN_KEY) + " " + std::to_string(i)},
                          {"disabled", {{"on", false}}},
                          {"cmd", cmds},
                          {"param", param}},
                   drawKey);
    }
}

// "-1" means that no button is waiting, the normal case. An id that matches no current button is
// logged, and nothing is resumed.
EventButtonItem* EventDialog::get_reopen_btn_node() {
    if (reOpenHandleNextEventBtnId == "-1") return nullptr;
    for (EventButtonItem* b : buttons())
        if (b->btnId == reOpenHandleNextEventBtnId) return b;
    dl::log::error("[EventDialog](get_reopen_btn_node) reOpenHandleNextEventBtnId 有误");
    return nullptr;
}

void EventDialog::show_text(const std::string& text) {
    // Ends the animation of the previous text first, or two of them would drive the same property.
    typeTween_->remove_all();
    desc_->set_text(text);
    desc_->set_percent_visible(0);
    // Per character (a code point), tags included; not per byte of UTF-8.
    double time = TYPE_TIME_PER_CHAR * static_cast<double>(dl::utf8_length(text));
    // An empty text has nothing to animate, so no tween would report its end. It is completed
    // here, which also silences the sound of a text that was still being typed.
    if (time <= 0) {
        desc_->set_percent_visible(1);
        stop_typing();
        return;
    }
    typeTween_->interpolate_property(desc_, "percent_visible", 0.0, 1.0, time, dl::Trans::Linear,
                                     dl::Ease::InOut);
    typeTween_->start();
    typing_ = true;
    if (AudioManager* audio = services().audio) audio->play_loop_effect("TextSound");
}

void EventDialog::stop_typing() {
    // Makes repeated calls harmless: the end of the tween, an empty text and the closing dialog
    // can each arrive here, but the sound is stopped once.
    if (!typing_) return;
    typing_ = false;
    if (AudioManager* audio = services().audio) audio->stop_loop_effect("TextSound");
}

void EventDialog::_on_EventDialog_dialog_before_open() {
    if (AudioManager* audio = services().audio) audio->play_once_repeat_effect("PageTurn");
    EventButtonItem* waiting = get_reopen_btn_node();
    // Cleared after the button is found and before its commands run. They may reopen the dialog
    // and come back here, where a leftover id would start the button twice; they may also begin
    // another fight, whose new id must not be wiped afterwards.
    reOpenHandleNextEventBtnId = "-1";
    if (waiting) waiting->_handle_next_event();
}

void EventDialog::_on_EventDialog_dialog_before_close() {
    // Removing the tween leaves the text wherever it was, so it is shown in full; a dialog opened
    // again on the same page then has its whole text.
    typeTween_->remove_all();
    desc_->set_percent_visible(1);
    stop_typing();
}
