/*
 * Fills the card grids of two camp dialogs from the game record's "4006" entry and plays the
 * effect for a card just made. `WorkshopContent` and `SacredMakeContent` both clear and refill a
 * `CardGrid`, choose cards by their workshop state (2 and 3 are made cards, 3 one that a role
 * holds) and hand a pressed card to the card detail with a source string. The lists keep no card
 * data of their own, so a change in the record shows only after a rebuild. `HomeEffectContainer`
 * stands apart: it runs one clip, whose end queues a notice.
 */
#include "Scenes/Home/Dialog/Workshop.h"

#include <algorithm>

#include "Components/Card/SacredCardSprite.h"
#include "Components/Common/BaseButton.h"
#include "Components/Common/Build.h"
#include "Components/Common/MenuParts.h"
#include "Components/Common/WidgetSupport.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Home/Dialog/CardDetail.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/animation.h"
#include "engine/core/log.h"
#include "engine/ui/containers.h"

using dl::Record;

namespace {

void page_turn() {
    if (AudioManager* audio = services().audio) audio->play_once_repeat_effect("PageTurn");
}

// Looked up afresh on every call, so each list is built from the record as it stands at that
// moment.
const Record& workshop_record() {
    return dl::rec_get(widget_support::game_record(), "4006");
}

// An entry without a state reads as -1, which keeps it out of both lists: the workshop skips
// states below 0 and the slot list takes only 2 and 3.
int64_t state_of(const Record& entry) {
    return dl::rec_int(entry, "workshopState", -1);
}

// The profession of the role whose slots hold the card ("-1" for none).
std::string holder_profession(const std::string& cardId) {
    // The first slot that matches wins, so this relies on a card sitting in one slot at a time.
    // Pass a real card id: a slot without a card also reads as "-1".
    for (const Record& role : widget_support::role_list()) {
        const Record& slots = dl::rec_get(role, "roleSacredEquipment");
        if (!slots.is_object()) continue;
        for (const auto& [key, slot] : slots.items())
            if (dl::rec_str(slot, "sacredId", "-1") == cardId)
                return dl::rec_str(role, "professionId", "-1");
    }
    return "-1";
}

// Whether the role may wear the card: a card bound to a profession only on a
// role of that profession that has the card's skill (a card that fails here
// is refused by every fight).
bool role_may_wear(const Record& role, const Record& card) {
    // A card without an `scType` counts as "normal" and suits every role.
    if (dl::rec_str(card, "scType", "normal") != "role") return true;
    const Record& param = dl::rec_get(card, "scParam");
    if (dl::rec_str(role, "professionId", "") != dl::rec_str(param, "professionId", ""))
        return false;
    // The skill "normal" asks for nothing beyond the profession; any other id must be a key of the
    // role's `skill` object.
    const std::string skill = dl::rec_str(param, "skillId", "normal");
    return skill == "normal" || dl::rec_has(dl::rec_get(role, "skill"), skill);
}

// The pointer leads into the role list itself, so it is for use at once. `SacredMakeContent`
// stores the pid and looks the role up again at each rebuild.
const Record* role_of(int64_t pid) {
    for (const Record& role : widget_support::role_list())
        if (dl::rec_int(role, "pid", -1) == pid) return &role;
    return nullptr;
}

} // namespace

// ---------------- CardGrid ----------------

CardGrid::CardGrid(std::string name, dl::Vec2 size) : dl::Control(std::move(name)) {
    set_size(size);
    set_mouse_filter(dl::MouseFilter::Ignore);
    scroll_ = make_child<dl::ScrollContainer>("ScrollContainer");
    scroll_->set_size(size);
    scroll_->set_clip_contents(true);
    container_ = scroll_->make_child<dl::Control>("Container");
    container_->set_mouse_filter(dl::MouseFilter::Ignore);
    // The height starts at 0 and grows with each row in `add_card`; it is what the scroll
    // container has to scroll over.
    container_->set_size({size.x, 0});
}

// `cards()` returns its own vector, so taking cards out of the container does not disturb this
// loop. Resetting `count_` makes names and places start again at the first cell; without it a
// rebuilt list would begin below the old one.
void CardGrid::clear_cards() {
    for (WorkshopCardItem* c : cards())
        c->remove_and_queue_free();
    count_ = 0;
    container_->set_size({size().x, 0});
    scroll_->set_scroll_vertical(0);
}

std::vector<WorkshopCardItem*> CardGrid::cards() const {
    std::vector<WorkshopCardItem*> out;
    for (const auto& c : container_->children())
        if (auto* w = dynamic_cast<WorkshopCardItem*>(c.get()); w && !w->is_queued_for_deletion())
            out.push_back(w);
    return out;
}

// The cell comes from the number of cards added so far. With `count_` 9 the column is 9 % 8 = 1
// and the row 9 / 8 = 1, so the card stands at x 4 + 30 = 34, y 2 + 36 = 38, and the container
// becomes 4 + 2 * 36 = 76 high.
WorkshopCardItem* CardGrid::add_card(const std::string& cardId, int64_t workshopState) {
    auto* card = container_->make_child<WorkshopCardItem>(dl::str("CardItem", count_));
    const int col = count_ % COLUMNS;
    const int row = count_ / COLUMNS;
    card->set_position({4 + col * STEP_X, 2 + row * STEP_Y});
    card->render(cardId, "", workshopState);
    ++count_;
    container_->set_size({size().x, 4 + (row + 1) * STEP_Y});
    return card;
}

// ---------------- WorkshopContent ----------------

WorkshopContent::WorkshopContent() : dl::Control("Content") {
    set_mouse_filter(dl::MouseFilter::Ignore);
    // A refused save may have put cards back (a seen mark, a card made): the
    // open list shows what was kept.
    refusals_.watch(services().data, [this] {
        // A hidden or closing list is left alone, since the next opening rebuilds it anyway.
        if (dialog_ && dialog_->is_visible_in_tree() && dialog_->tweenType() != "close") refresh();
    });
    build::label(this, "Title", "HomeScene_4006_Title", {6, 3});
    count_ = build::plain_label(this, "CountLabel", "", {90, 3});
    grid_ = add(std::make_unique<CardGrid>(
        "CardList", dl::Vec2{CardGrid::COLUMNS * CardGrid::STEP_X + 6, 124}));
    grid_->set_position({8, 16});
    empty_ = build::label(this, "EmptyLabel", "HomeScene_4006_Empty", {70, 66});
    empty_->hide();
    auto* close = make_child<CloseButton>();
    close->set_expand(true);
    close->set_size({12, 12});
    // 272 - 13 = 259, so the button, 12 wide, ends 1 short of the panel's right edge.
    close->set_position({PANEL.size.x - 13, 1});
}

void WorkshopContent::attach(DialogConatiner* dialog) {
    dialog_ = dialog;
    dialog->dialog_before_open.connect(this, &WorkshopContent::render_card_list);
}

void WorkshopContent::render_card_list() {
    // Cards found since the last look are marked now and saved as seen.
    std::vector<std::string> newIds;
    // The ids are gathered before the first save, because saving changes the very states this loop
    // tests.
    for (const auto& [id, entry] : workshop_record().items())
        if (state_of(entry) == 0) newIds.push_back(id);
    if (FlowManager* flow = services().flow)
        for (const std::string& id : newIds)
            flow->save_home_4006_update_new_state(id);
    // Kept for `refresh`: the record no longer tells these cards from older ones once they are
    // saved as seen, yet their marks should last until the next opening.
    shownNew_ = newIds;
    build_cards(newIds);
    page_turn();
}

void WorkshopContent::refresh() {
    build_cards(shownNew_);
}

// Draws the cards and counts them in one pass. States -1, 0, 1, 2 and 3, all with a table row,
// give four cards and the text "2 / 4": made cards first, then those found.
void WorkshopContent::build_cards(const std::vector<std::string>& newIds) {
    grid_->clear_cards();
    int64_t found = 0, made = 0;
    for (const auto& [id, entry] : workshop_record().items()) {
        const int64_t state = state_of(entry);
        if (state < 0) continue;
        if (!widget_support::card_row(id, "")) continue; // not in the card table
        ++found;
        if (state >= 2) ++made;
        WorkshopCardItem* card = grid_->add_card(id, state);
        // Only state 3 has a holder to look for; the other states skip the search through the
        // roles.
        card->cardProfessionId = state == 3 ? holder_profession(id) : "-1";
        card->set_new(std::find(newIds.begin(), newIds.end(), id) != newIds.end());
        // `detail_` is read at the press, not when the list is built, so a missing detail just
        // makes the press do nothing.
        card->on_open = [this](WorkshopCardItem& c) {
            if (detail_) detail_->open_home_card_detail_dialog(&c, "4006");
        };
    }
    count_->set_text(dl::str(made, " / ", found));
    empty_->set_visible(found == 0);
}

// ---------------- SacredMakeContent ----------------

SacredMakeContent::SacredMakeContent() : dl::Control("Content") {
    set_mouse_filter(dl::MouseFilter::Ignore);
    title_ = build::label(this, "Title", "HomeScene_SacredMakeDialog_Title", {6, 3});
    grid_ = add(std::make_unique<CardGrid>("CardList", dl::Vec2{228, 108}));
    grid_->set_position({6, 16});
    empty_ = build::label(this, "EmptyLabel", "HomeScene_SacredMakeDialog_Empty", {50, 60});
    empty_->hide();
    auto* close = make_child<CloseButton>();
    close->set_expand(true);
    close->set_size({12, 12});
    close->set_position({PANEL.size.x - 13, 1});
}

void SacredMakeContent::attach(DialogConatiner* dialog) {
    dialog_ = dialog;
}

bool SacredMakeContent::is_open() const {
    return dialog_ && dialog_->is_visible_in_tree();
}

void SacredMakeContent::open_sacred_make_dialog(int64_t pid, int64_t slot) {
    // Checked before any field changes, so a refused call leaves the role, slot and list of an
    // earlier opening as they were.
    if (!role_of(pid) || slot < 1 || slot > 4) {
        dl::log::warn(dl::str("[SacredMakeDialog] no slot eq", slot, " of pid ", pid));
        return;
    }
    rolePid = pid;
    eqIdx = slot;
    // The grid is filled from the two fields just set, before the dialog starts to open.
    render_card_list();
    if (dialog_) dialog_->open_dialog("center");
    page_turn();
}

void SacredMakeContent::close_sacred_make_dialog() {
    if (dialog_) dialog_->close_dialog();
}

// Needs only `rolePid` and `eqIdx`, so it can be run again while the dialog is open, as the camp
// does after the card detail closes. The grid is cleared first: a role that is gone leaves it
// empty.
void SacredMakeContent::render_card_list() {
    grid_->clear_cards();
    const Record* role = role_of(rolePid);
    if (!role) return;
    // Travels with each card to tell the detail which role and slot the list was opened for.
    const Record param = {{"pid", rolePid}, {"eqIdx", eqIdx}};
    // Slots are keyed by number: `eqIdx` 2 reads "eq2".
    const Record& slot =
        dl::rec_get(dl::rec_get(*role, "roleSacredEquipment"), dl::str("eq", eqIdx));
    const std::string inSlot = dl::rec_str(slot, "sacredId", "-1");
    // Makes the press handler for a source. The source is captured by value, as the handler lives
    // on in the card after this method returns.
    auto open = [this](const std::string& source) {
        return [this, source](WorkshopCardItem& c) {
            if (detail_) detail_->open_home_card_detail_dialog(&c, source);
        };
    };
    // Both "-1" and an empty string stand for a slot without a card.
    if (inSlot != "-1" && !inSlot.empty()) {
        // A filled slot: its card, to take out.
        WorkshopCardItem* card =
            grid_->add_card(inSlot, state_of(dl::rec_get(workshop_record(), inSlot)));
        card->cardParam = param;
        card->cardProfessionId = dl::rec_str(*role, "professionId", "-1");
        card->on_open = open("RoleEq");
        empty_->hide();
        return;
    }
    // An empty slot: every made card that the role may wear, free or held
    // by a role.
    int shown = 0;
    for (const auto& [id, entry] : workshop_record().items()) {
        const int64_t state = state_of(entry);
        if (state != 2 && state != 3) continue;
        const Record* row = widget_support::card_row(id, "");
        if (!row || !role_may_wear(*role, *row)) continue;
        WorkshopCardItem* card = grid_->add_card(id, state);
        card->cardParam = param;
        card->cardProfessionId = state == 3 ? holder_profession(id) : "-1";
        card->on_open = open("PrepareEquipment");
        ++shown;
    }
    empty_->set_visible(shown == 0);
}

// ---------------- HomeEffectContainer ----------------

HomeEffectContainer::HomeEffectContainer() : dl::Control("HomeEffectContainer") {
    set_anchors_full_rect();
    set_mouse_filter(dl::MouseFilter::Ignore);
    card_ = make_child<SacredCardSprite>("SacredCardSprite",
                                         SacredCardSprite::EffectType::EFFECT_BORDER);
    card_->set_position({144, 78});
    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    // The card springs from half size past its goal to 2.2 at 0.3 s and settles at 2. It fades in
    // by 0.2 s, holds until 0.7 s and is gone at 0.9 s.
    auto clip = std::make_shared<dl::Animation>("make-end", MAKE_END_TIME);
    clip->value_track("SacredCardSprite", "scale")
        .key(0, dl::Vec2(0.5, 0.5))
        .key(0.3, dl::Vec2(2.2, 2.2), dl::Trans::Back, dl::Ease::Out)
        .key(MAKE_END_TIME, dl::Vec2(2, 2));
    clip->value_track("SacredCardSprite", "modulate")
        .key(0, dl::Color(1, 1, 1, 0))
        .key(0.2, dl::Color(1, 1, 1, 1))
        .key(0.7, dl::Color(1, 1, 1, 1))
        .key(MAKE_END_TIME, dl::Color(1, 1, 1, 0));
    // Hiding the layer and queueing the notice hang on this call at the clip's last moment.
    clip->method_track(".").call(MAKE_END_TIME, [this] { play_anim_end_make_end(); });
    player_->add_animation(clip);
    hide();
}

void HomeEffectContainer::play_home_effect(const std::string& name, const Record& eParam) {
    show();
    // Stored because the clip's end reads the card id from it; anything but an object is replaced
    // by an empty one.
    effectParam = eParam.is_object() ? eParam : Record::object();
    if (name != "MakeEnd") {
        dl::log::warn(dl::str("[HomeEffectContainer] no effect named ", name));
        hide();
        return;
    }
    const std::string id = dl::rec_str(effectParam, "scaredId", "-1");
    card_->render_card_item(id, dl::rec_str(dl::rec_get(workshop_record(), id), "type", ""), true);
    // Stopped first, so a clip still running starts over from its beginning for the new card.
    player_->stop();
    player_->play("make-end");
}

void HomeEffectContainer::play_anim_end_make_end() {
    hide();
    // The key is spelled `scaredId` here and in the camp's call of the effect; a change on one
    // side alone would turn the id into "-1".
    if (queue_notice)
        queue_notice("makeSacred", {{"scaredId", dl::rec_str(effectParam, "scaredId", "-1")}});
}
