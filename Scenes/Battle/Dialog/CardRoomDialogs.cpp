/*
 * Builds and drives the two dialogs in which the player picks one of three cards. The shared base
 * lays out the panel, ties the container's open and close events to virtual hooks, and runs the
 * burn: `destroy_sacred_cards` starts the clock `sacredDestroyTime`, `_process` counts it down and
 * closes the container. The derived dialogs fill the widgets before the opening and decide after
 * the closing whether the room's map card closes too. `open_for` must come first, because the
 * hooks read the map card through `platNode()`. The card choice keeps its offer in that map card's
 * cache record, so it outlives a single opening.
 */
#include "Scenes/Battle/Dialog/CardRoomDialogs.h"

#include "Components/Common/Build.h"
#include "Components/Common/PanelFrame.h"
#include "Components/Common/WidgetSupport.h"
#include "Components/Dialog/DialogConatiner.h"
#include "ComponentsEffect/JuiceEffects.h"
#include "Scenes/Battle/Dialog/MapDialog.h"
#include "Scenes/Battle/Dialog/OfferedCards.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Method/BattleSacredCardMth.h"
#include "engine/animation/animation.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"

using dl::Record;
using dl::Vec2;
using run_offer::SacredCard;

namespace {

// The three cards' places in the panel (top left corners).
constexpr double CARD_Y = 22;
// Needs one entry per widget: the base constructor indexes it up to `CARDS` - 1.
constexpr double CARD_X[3] = {37, 87, 137};
// Shorter than the burn (1.0 down to 0.1), so the fly-out has time to finish before the dialog
// closes.
constexpr double FLY_TIME = 0.3;

// May be null when no audio service is set; the callers test for it and then simply stay silent.
AudioManager* audio() {
    return services().audio;
}

// A card record as the dialogs hand it to their widgets.
Record card_record(const std::string& id, const std::string& type, const Record& row) {
    Record card = Record::object();
    card["id"] = id;
    card["type"] = type;
    // Only these columns are carried over. A widget that needs another field of the table row gets
    // it only once its key is listed here.
    for (const char* key : {"name", "desc", "story", "scType", "scParam", "dew", "hook"})
        card[key] = dl::rec_get(row, key);
    return card;
}

} // namespace

// ---------------- shared ----------------

CardRoomDialog::CardRoomDialog(const CardDropParts& parts, const std::string& titleKey)
    : dl::Control("Content"), parts_(parts) {
    set_size(PANEL.size);
    set_mouse_filter(dl::MouseFilter::Ignore);
    auto* frame = make_child<PanelFrame>("Panel");
    frame->set_texture_path("Assets/Images/GUI/Dialog/dialog-panel");
    frame->set_patch_margins(4, 4, 4, 4);
    frame->set_size(PANEL.size);
    frame->set_mouse_filter(dl::MouseFilter::Ignore);
    auto* title = build::label(this, "Title", titleKey, {0, 6});
    title->set_size({PANEL.size.x, 10});
    title->set_align(dl::Label::Align::Center);
    auto* hint = build::label(this, "Hint", "BattleScene_CardRoom_DragHint", {8, 92});
    hint->set_size({PANEL.size.x - 16, 10});
    hint->set_align(dl::Label::Align::Center);
    cardContainer_ = build::pass_through(this, "CardContainer", {{0, 0}, PANEL.size});
    // The container owns the widgets; `cards_` holds plain pointers to them. The names count from
    // 1 and the array from 0, so "SacredCard1" is `cards_[0]`.
    for (int i = 0; i < CARDS; ++i) {
        auto* c = cardContainer_->add(
            std::make_unique<SacredCard>("SacredCard" + std::to_string(i + 1), this, parts));
        c->set_position({CARD_X[i], CARD_Y});
        cards_[static_cast<size_t>(i)] = c;
    }
    closeBtn_ = build::texture_button(this, "TextureButton", "Assets/Images/GUI/icon/close-icon",
                                      {PANEL.size.x - 16, 0});
    closeBtn_->set_size({16, 16});
    closeBtn_->pressed.connect(this, &CardRoomDialog::_on_TextureButton_pressed);
    // The burn countdown lives in `_process`; without the per-frame call a taken card would never
    // lead to the dialog's closing.
    set_process(true);
}

void CardRoomDialog::set_container(DialogConatiner* container) {
    container_ = container;
    if (!container) return;
    container->set_panel_rect(PANEL);
    // The lambdas go through the virtual hooks, so the derived dialog's own versions run. A null
    // container has returned above: it is stored, but nothing is connected.
    container->dialog_before_open.connect(this, "before_open", [this] { on_before_open(); });
    container->dialog_after_open.connect(this, "after_open", [this] { on_after_open(); });
    container->dialog_before_close.connect(this, "before_close", [this] { on_before_close(); });
    container->dialog_after_close.connect(this, "after_close", [this] { on_after_close(); });
}

// Turns the 1-based number into an index: 1 gives `cards_[0]`, 3 gives `cards_[2]`, while 0 and 4
// give null.
SacredCard* CardRoomDialog::card(int n) const {
    return n >= 1 && n <= CARDS ? cards_[static_cast<size_t>(n - 1)] : nullptr;
}

// The first match in widget order wins, and visibility is not looked at. Callers must be ready for
// null.
SacredCard* CardRoomDialog::card_of(const std::string& cardId) const {
    for (SacredCard* c : cards_)
        if (c->cardId == cardId) return c;
    return nullptr;
}

// The map card is stored before the container opens, since `on_before_open` already asks for it.
void CardRoomDialog::open_for(MapItem* card) {
    platNode_ = dl::Ref<MapItem>(card);
    if (container_) container_->open_dialog("center", {0, 0});
}

// Clearing the clock leaves `_process` nothing to count after the close. The mark that a card was
// taken (`hasClearCard`, or the emptied list in the cache) is not touched here, because
// `on_after_close` still has to read it.
void CardRoomDialog::on_before_close() {
    for (SacredCard* c : cards_)
        c->cancel_hold();
    pressedSacredCardId.clear();
    sacredDestroyTime = -1;
}

// The exact comparison works because `_process` leaves the clock either above `BURN_END` or set to
// exactly -1, however large the frame time was.
bool CardRoomDialog::may_close() const {
    return sacredDestroyTime == -1;
}

void CardRoomDialog::_on_TextureButton_pressed() {
    if (!may_close()) return;
    widget_support::play_button_sound();
    if (container_) container_->close_dialog();
}

void CardRoomDialog::_process(double delta) {
    if (sacredDestroyTime == -1) return;
    // With frames of 0.25 s the clock goes 0.75, 0.5, 0.25, 0.0, and the fourth frame closes the
    // dialog. The widgets get the new value before the end is tested, so they also see the last
    // one.
    sacredDestroyTime -= delta;
    for (SacredCard* c : cards_)
        c->set_sacred_state(sacredDestroyTime);
    if (sacredDestroyTime > BURN_END) return;
    // Reset before the close, so the next frame returns at the top even when there is no container
    // to run `on_before_close`.
    sacredDestroyTime = -1;
    if (container_) container_->close_dialog();
}

// ---------------- recovery ----------------

RecoverDialog::RecoverDialog(const CardDropParts& parts)
    : CardRoomDialog(parts, "BattleScene_MapDialog_Card_Hf_Title") {}

// An id without a table row is logged and left out, so the list can be shorter than `CARD_IDS`.
Record RecoverDialog::recovery_cards() {
    Record list = Record::array();
    for (const char* id : CARD_IDS) {
        const Record* row = widget_support::card_row(id, "speconce");
        if (!row) {
            dl::log::error(dl::str("[RecoverDialog] 未找到卡牌: speconce ", id));
            continue;
        }
        list.push_back(card_record(id, "speconce", *row));
    }
    return list;
}

void RecoverDialog::open_recover_dialog(MapItem& card) {
    open_for(&card);
}

void RecoverDialog::on_before_open() {
    const Record list = recovery_cards();
    for (size_t i = 0; i < cards_.size(); ++i) {
        // Missing records close up instead of leaving a gap: without "2052", the card "2053"
        // stands in the second widget and the third is hidden.
        if (i < list.size())
            cards_[i]->int_sacred_card(list[i], false);
        else
            cards_[i]->hide();
    }
    hasClearCard = false;
    if (AudioManager* a = audio()) a->play_loop_effect("OpenHf");
}

// The clock starts even if no widget shows `cardId`, so the dialog still closes and the room still
// ends.
void RecoverDialog::destroy_sacred_cards(const std::string& cardId) {
    if (SacredCard* c = card_of(cardId)) c->set_sacred_state(-1);
    sacredDestroyTime = BURN_START;
    hasClearCard = true;
}

void RecoverDialog::on_after_close() {
    if (AudioManager* a = audio()) a->stop_loop_effect("OpenHf");
    pressedSacredCardId.clear();
    if (!hasClearCard) return;
    // The flag is cleared before the map card is told to close, so one taken card closes the room
    // once. The reference is dropped last because the call above it still needs it.
    hasClearCard = false;
    for (SacredCard* c : cards_)
        c->reset_sacred_state();
    if (MapItem* card = platNode()) card->_on_CloseBtn_pressed();
    platNode_.reset();
}

// ---------------- card choice ----------------

SacredSelectDialog::SacredSelectDialog(const CardDropParts& parts)
    : CardRoomDialog(parts, "BattleScene_MapDialog_Card_Sw_Title") {
    // The node names are part of the wiring: the tracks in `build_clips` find "Sprite",
    // "AnimatedSpriteRefresh" and "CardContainer" by name, so renaming a node here breaks its
    // clip.
    refresh_ = make_child<dl::Node2D>("AnimatedSpriteRefresh");
    refresh_->set_position({PANEL.size.x / 2, 76});
    auto* sprite = refresh_->make_child<dl::Sprite>("Sprite");
    sprite->set_texture_path("Assets/Images/GUI/icon/refresh-icon");
    refreshBtn_ = refresh_->make_child<dl::TextureButton>("BaseButton");
    refreshBtn_->set_expand(true);
    // Half the button's size of 16, which centres it on the holder's origin: around (100, 76) it
    // covers x 92 to 108 and y 68 to 84.
    refreshBtn_->set_position({-8, -8});
    refreshBtn_->set_size({16, 16});
    refreshBtn_->pressed.connect(this, &SacredSelectDialog::_on_BaseButton_pressed);
    // The picture grows while the button is held.
    refreshBtn_->button_down.connect(this, "grow", [sprite] { sprite->set_scale({1.2, 1.2}); });
    refreshBtn_->button_up.connect(this, "shrink", [sprite] { sprite->set_scale({1, 1}); });
    refreshSway_ = refresh_->make_child<JuiceMovement>("JuiceMovement");
    refreshSway_->init_juice_movement_effect(sprite);
    refreshClips_ = refresh_->make_child<dl::AnimationPlayer>("AnimationPlayer");
    refresh_->hide();
    spriteClips_ = make_child<dl::AnimationPlayer>("SpriteAnimationPlayer");
    // Comes last, since it adds its clips to the two players created above.
    build_clips();
}

void SacredSelectDialog::build_clips() {
    auto refresh = std::make_shared<dl::Animation>("refresh", REFRESH_TIME);
    refresh->value_track("Sprite", "rotation_degrees").key(0, 0.0).key(REFRESH_TIME, 360.0);
    // The three cards are swapped one after another while the picture makes one full turn, and the
    // button goes away at the end. The calls read the cache when they fire, not when the clip is
    // built.
    refresh->method_track(".")
        .call(0.1, [this] { _refresh_card_1(); })
        .call(0.2, [this] { _refresh_card_2(); })
        .call(0.3, [this] { _refresh_card_3(); })
        .call(REFRESH_TIME, [this] { refresh_->hide(); });
    refreshClips_->add_animation(refresh);
    // The cards fly in from above on the first drawing and out downwards
    // when one is taken.
    auto flyIn = std::make_shared<dl::Animation>("fly-in", FLY_TIME);
    flyIn->value_track("CardContainer", "position:y")
        .key(0, -24.0, dl::Trans::Cubic, dl::Ease::Out)
        .key(FLY_TIME, 0.0);
    flyIn->value_track("CardContainer", "modulate:a").key(0, 0.0).key(FLY_TIME, 1.0);
    spriteClips_->add_animation(flyIn);
    // This clip fades only the refresh button; the cards' own leaving is driven by the burn clock
    // in `_process`.
    auto flyOut = std::make_shared<dl::Animation>("fly-out", FLY_TIME);
    flyOut->value_track("AnimatedSpriteRefresh", "modulate:a").key(0, 1.0).key(FLY_TIME, 0.0);
    spriteClips_->add_animation(flyOut);
    // Puts the animated values back to rest. `draw_cards` plays it on a later opening, so a fly-in
    // cut short cannot leave the cards shifted or half transparent.
    auto reset = std::make_shared<dl::Animation>("RESET", 0.01);
    reset->value_track("CardContainer", "position:y", dl::Animation::Interp::Discrete).key(0, 0.0);
    reset->value_track("CardContainer", "modulate:a", dl::Animation::Interp::Discrete).key(0, 1.0);
    reset->value_track("AnimatedSpriteRefresh", "modulate:a", dl::Animation::Interp::Discrete)
        .key(0, 1.0);
    spriteClips_->add_animation(reset);
}

Record SacredSelectDialog::fixed_card_record(const Record& fixed) {
    const std::string id = dl::rec_str(fixed, "id", "-1");
    std::string type = dl::rec_str(fixed, "type", "");
    // A fixed card may give only its id; the table lookup needs the type as well, so it is worked
    // out from the id.
    if (type.empty()) type = BattleSacredCardMth().get_sacred_card_type(id);
    const Record* row = widget_support::card_row(id, type);
    return row ? card_record(id, type, *row) : Record();
}

void SacredSelectDialog::open_sacred_dialog(MapItem& card, const Record& cardList,
                                            const Record& rule) {
    // Anything but an array becomes an empty one, which `draw_cards` takes as "no fixed cards" and
    // answers with a random draw.
    customCardList = cardList.is_array() ? cardList : Record::array();
    probabilityRule = rule;
    open_for(&card);
}

Record SacredSelectDialog::known_cards(const Record& cached) {
    Record known = Record::array();
    std::string unknown;
    if (cached.is_array())
        for (const Record& c : cached) {
            const std::string id = dl::rec_str(c, "id", "-1");
            if (widget_support::card_row(id, dl::rec_str(c, "type", "")))
                known.push_back(c);
            else
                unknown += (unknown.empty() ? "" : ", ") + id;
        }
    // One report per bad cache, not one per opening.
    if (!unknown.empty() && unknown != badCacheReport_)
        dl::log::error("[SacredSelectDialog] 卡牌缓存中有未知的卡牌: " + unknown);
    // Remembers the last bad ids, so the repeated calls from `draw_cards` and `refresh_card` stay
    // quiet. A list without unknown cards clears the memory, and the same ids would be reported
    // again after that.
    badCacheReport_ = unknown;
    return known;
}

void SacredSelectDialog::draw_cards(Record& cache) {
    for (SacredCard* c : cards_)
        c->reset_sacred_state();
    // Besides choosing between drawing and reading back, `first` is passed on to the widgets and
    // decides whether they start on their backs.
    const bool first = !dl::rec_bool(cache, "isinit", false);
    if (first) {
        Record list = Record::array();
        if (!customCardList.empty()) {
            std::string missing;
            for (const Record& fixed : customCardList) {
                Record card = fixed_card_record(fixed);
                if (card.is_null())
                    missing += (missing.empty() ? "" : ", ") + dl::rec_str(fixed, "id", "?");
                else
                    list.push_back(std::move(card));
            }
            if (!missing.empty())
                dl::log::error("[SacredSelectDialog] 固定卡牌不在卡牌表中: " + missing);
        } else if (const BattleManager* run = services().battle) {
            list = BattleSacredCardMth().get_random_sacred_card_info(
                run->card_offer_sources(), "sacred", "sacred", DRAWN, probabilityRule);
        }
        customCardList = Record::array();
        // Marked as drawn even when the list came out empty, for example with neither fixed cards
        // nor a battle manager; a later opening then does not draw again. The save further down
        // comes after both fields are set.
        cache["isinit"] = true;
        cache["sacred"] = list;
        spriteClips_->play("fly-in");
        if (MapItem* card = platNode()) card->save_sacred_cache(true);
    } else {
        spriteClips_->stop();
        spriteClips_->play("RESET");
    }
    // A fresh draw is read back through the same table check as a stored one, so both take one
    // path to the widgets.
    const Record shown = known_cards(dl::rec_get(cache, "sacred"));
    const bool refreshed = dl::rec_bool(cache, "isRefreshed", false);
    for (size_t i = 0; i < cards_.size(); ++i) {
        // Before the refresh the widgets take records 0, 1, 2, afterwards 3, 4, 5. With a
        // refreshed list of only four, the first widget gets record 3 and the other two are
        // hidden.
        const size_t at = refreshed ? i + 3 : i;
        if (at < shown.size())
            cards_[i]->int_sacred_card(shown[at], first);
        else
            cards_[i]->hide(); // the pool gave too few: nothing to take here
    }
    refresh_->set_visible(shown.size() == static_cast<size_t>(DRAWN) && !refreshed);
}

void SacredSelectDialog::on_before_open() {
    MapItem* card = platNode();
    // Stands in for the cache when the map card is gone: cards can still be drawn and shown, but
    // the result is dropped after this call.
    Record scratch = Record{{"isinit", false}, {"isRefreshed", false}, {"sacred", Record::array()}};
    draw_cards(card ? card->cacheData() : scratch);
    if (AudioManager* a = audio()) a->play_loop_effect("OpenSw");
}

void SacredSelectDialog::on_after_open() {
    for (SacredCard* c : cards_)
        if (c->visible()) c->show_card_front();
}

void SacredSelectDialog::_on_BaseButton_pressed() {
    MapItem* card = platNode();
    if (!card) return;
    Record& cache = card->cacheData();
    if (dl::rec_bool(cache, "isRefreshed", false)) return;
    // A card held by another finger keeps the cards as they are.
    if (!pressedSacredCardId.empty()) return;
    widget_support::play_button_sound();
    // Locks the cards against being taken during the swap. `may_close` also reads this flag, so
    // the close button waits too.
    for (SacredCard* c : cards_)
        c->canPressed = false;
    // Set and saved before the clip starts, so a second press is refused above and stopping the
    // clip cannot give the refresh back.
    cache["isRefreshed"] = true;
    card->save_sacred_cache(true);
    refreshClips_->play("refresh");
}

void SacredSelectDialog::refresh_card(int n) {
    MapItem* card = platNode();
    // `this->` is needed because the local `card` hides the method of that name.
    SacredCard* widget = this->card(n);
    if (!card || !widget) return;
    const Record shown = known_cards(dl::rec_get(card->cacheData(), "sacred"));
    // Widget 1 takes record 3, widget 2 record 4 and widget 3 record 5. The size test below keeps
    // the index inside the list if unknown cards were filtered out.
    const size_t at = static_cast<size_t>(n + 2);
    if (shown.size() >= static_cast<size_t>(DRAWN)) widget->refresh_sacred_card(shown[at]);
}

void SacredSelectDialog::destroy_sacred_cards(const std::string& cardId) {
    if (SacredCard* c = card_of(cardId)) c->set_sacred_state(-1);
    sacredDestroyTime = BURN_START;
    spriteClips_->play("fly-out");
    // The emptied list is the sign of a taken card that `on_after_close` looks for.
    if (MapItem* card = platNode()) card->cacheData()["sacred"] = Record::array();
}

void SacredSelectDialog::on_before_close() {
    CardRoomDialog::on_before_close();
    if (!refreshClips_->is_playing()) return;
    // Otherwise the clip's remaining calls would go on swapping cards after the close. The button
    // is hidden by hand because only the clip's last call would have done it.
    refreshClips_->stop();
    refresh_->hide();
}

bool SacredSelectDialog::may_close() const {
    if (!CardRoomDialog::may_close()) return false;
    // Hidden widgets are passed over, so an empty place cannot keep the dialog open.
    for (SacredCard* c : cards_)
        if (c->visible() && !c->canPressed) return false;
    return true;
}

void SacredSelectDialog::_process(double delta) {
    CardRoomDialog::_process(delta);
    // The refresh button wobbles when it moves.
    const Vec2 at = refresh_->global_position();
    // The first frame has no earlier position, and comparing with the default one would count as a
    // big jump. What is passed on is the way moved since the last frame, not divided by the frame
    // time.
    if (hasLastRefreshPos_ && at != lastRefreshPos_)
        refreshSway_->update_move_velocity(at - lastRefreshPos_);
    lastRefreshPos_ = at;
    hasLastRefreshPos_ = true;
}

void SacredSelectDialog::on_after_close() {
    if (AudioManager* a = audio()) a->stop_loop_effect("OpenSw");
    pressedSacredCardId.clear();
    MapItem* card = platNode();
    if (!card) return;
    const Record& cache = card->cacheData();
    const Record& list = dl::rec_get(cache, "sacred");
    // Drawn and now empty means that a card was taken, or that nothing could be drawn at all;
    // either way the room is finished. In the other cases the map card and its offer stay for the
    // next opening.
    if (!dl::rec_bool(cache, "isinit", false) || !list.is_array() || !list.empty()) return;
    for (SacredCard* c : cards_)
        c->reset_sacred_state();
    card->_on_CloseBtn_pressed();
    platNode_.reset();
}
