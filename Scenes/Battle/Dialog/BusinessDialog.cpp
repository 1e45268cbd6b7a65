/*
 * Draws or restores the offers of a shop room, shows them as card and prop widgets, and settles
 * what each purchase changes. The container's signals drive it: before opening, the widgets are
 * rebuilt from the room's cache and the curtain is set; after opening, the bag appears and the
 * curtain may rise; before closing, running drags are cut first. An offer's position in its cached
 * list is also its widget's index, which the prop drag uses to find both again. Each purchase
 * therefore changes two places, the widget on screen and the cached record that the next opening
 * reads. Dew is read from and taken off the battle's rewards, so no balance is kept here.
 */
#include "Scenes/Battle/Dialog/BusinessDialog.h"

#include <algorithm>
#include <cmath>

#include "Components/Bag/Bag.h"
#include "Components/Bag/BagPropDescItem.h"
#include "Components/Bag/MiniBagProp.h"
#include "Components/Common/Build.h"
#include "Components/Common/PanelFrame.h"
#include "Components/Common/Theme.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/Dialog/BagDialog.h"
#include "Scenes/Battle/Dialog/MapDialog.h"
#include "Scenes/Battle/Dialog/OfferedCards.h"
#include "Scenes/Battle/Topbar/BattleRewards.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/ToastQueue.h"
#include "Scripts/Method/BattleBagPropMth.h"
#include "Scripts/Method/BattleSacredCardMth.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"

using dl::Record;
using dl::Vec2;

namespace {

constexpr const char* ORIGIN = "[BusinessDialog] ";
constexpr const char* PROP_IMAGES = "Assets/Images/GUI/bag/SacredProps/";
constexpr const char* SHOP_IMAGES = "Assets/Images/Battle/BusinessDialog/";
// Places in the content, in the order of the offer lists.
constexpr Vec2 CARD_AT[BusinessDialog::CARD_COUNT] = {{86, 6}, {115, 5}, {144, 7}, {173, 8}};
// Indexed by an offer's place in its list. The render loops stop at the matching count, so a
// longer saved list cannot read past the end of these arrays.
constexpr Vec2 PROP_AT[BusinessDialog::PROP_COUNT] = {{19, 8}, {40, 7}, {61, 8}};
constexpr int CURTAIN_OPEN_FRAMES = 9;  // "open": 0 closed .. 8 open
constexpr int CURTAIN_CLOSE_FRAMES = 7; // "close": 0 open .. 6 closed
constexpr int CURTAIN_W = 64, CURTAIN_H = 30;
// Raising the curtain takes 9 / 15 = 0.6 s, lowering it 7 / 15, about 0.47 s.
constexpr double CURTAIN_FPS = 15;
// Equals ShopPropItem::FLOW_MAX_START, so a random start can fall anywhere in the loop; change the
// two together.
constexpr double FLOW_TIME = 1.8;

// Draws one curtain picture, with `covered` from 0 (raised) to 1 (down). The cloth hangs from the
// top edge: 0.5 gives 30 * 0.5 = 15 rows, with the hem on row 14.
dl::TextureRef curtain_frame(double covered, const std::string& name) {
    dl::Image img(CURTAIN_W, CURTAIN_H, 0);
    const int h = static_cast<int>(std::lround(CURTAIN_H * covered));
    // With no rows covered the hem would land on row -1, so the image is left as it was made.
    if (h > 0) {
        img.fill_rect(0, 0, CURTAIN_W, h, 0xff7a2f35);
        for (int x = 3; x < CURTAIN_W; x += 6)
            img.fill_rect(x, 0, 1, h, 0xff5a1f25);         // folds
        img.fill_rect(0, h - 1, CURTAIN_W, 1, 0xffd0a040); // hem
    }
    return dl::make_texture(std::move(img), name);
}

std::shared_ptr<dl::SpriteFrames> curtain_frames() {
    auto frames = std::make_shared<dl::SpriteFrames>();
    frames->add_animation("open", CURTAIN_FPS, false);
    // The division by a double matters, since an integer i / 8 would stay 0 until the last frame.
    // Frame 0 is covered by 1.0, frame 4 by 0.5 and frame 8 by 0.
    for (int i = 0; i < CURTAIN_OPEN_FRAMES; ++i)
        frames->add_frame("open", curtain_frame(1.0 - i / double(CURTAIN_OPEN_FRAMES - 1),
                                                "curtain-open-" + std::to_string(i)));
    frames->add_animation("close", CURTAIN_FPS, false);
    // Runs the other way: frame 0 is uncovered, frame 3 half covered (3 / 6) and frame 6 fully
    // down. The last frame also serves as the still picture of a shut stall.
    for (int i = 0; i < CURTAIN_CLOSE_FRAMES; ++i)
        frames->add_frame("close", curtain_frame(i / double(CURTAIN_CLOSE_FRAMES - 1),
                                                 "curtain-close-" + std::to_string(i)));
    return frames;
}

void play_sound(const char* name) {
    if (AudioManager* audio = services().audio) audio->play_once_repeat_effect(name);
}

dl::Label* price_label(dl::Node* parent) {
    auto* l = parent->make_child<dl::Label>("Label");
    // The text is a price taken from the prop table, not a translation key.
    l->set_auto_translate(false);
    l->set_font_size(theme::FONT_SIZE);
    l->set_mouse_filter(dl::MouseFilter::Ignore);
    return l;
}

} // namespace

// ---------------------------------------------------------------- prop

ShopPropItem::ShopPropItem(int selfIdx) : PropDropCell("PropItem", "shop", selfIdx) {
    set_size({SIZE, SIZE});
    picture_ = build::picture(this, "Picture", {{1, 1}, {SIZE - 2, SIZE - 2}});
    dew_ = make_child<dl::Control>("Dew");
    dew_->set_position({0, SIZE});
    dew_->set_mouse_filter(dl::MouseFilter::Ignore);
    run_offer::dew_picture(dew_, {1, 1});
    price_ = price_label(dew_);
    price_->set_position({run_offer::DEW_ICON + 2, 0});
    deleteLine_ = build::picture(dew_, "DeleteLine", {{0, 4}, {SIZE, 1}});
    deleteLine_->set_texture_path(std::string(SHOP_IMAGES) + "delete-line");
    deleteLine_->hide();
    button_ = make_child<dl::TextureButton>("TextureButton");
    button_->set_size({SIZE, SIZE});
    // The four button signals are passed on with the item itself as argument, so the shop can
    // connect one handler for every prop and still know which one was touched.
    button_->button_down.connect(this, "press_down",
                                 [this] { prop_item_btn_press_down.emit(this); });
    button_->button_up.connect(this, "press_up", [this] { prop_item_btn_press_up.emit(this); });
    button_->pressed.connect(this, "pressed", [this] { prop_item_btn_pressed.emit(this); });
    button_->press_cancelled.connect(this, "press_cancelled",
                                     [this] { prop_item_btn_press_cancelled.emit(this); });
    // "flow": the picture bobs up and down.
    clips_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    // The track finds its target by the node name "Picture", so renaming that child stops the
    // bobbing. The last key repeats the first, which lets the loop run on without a jump.
    auto flow = std::make_shared<dl::Animation>("flow", FLOW_TIME);
    flow->set_loop(true);
    flow->value_track("Picture", "position")
        .key(0, Vec2{1, 1})
        .key(FLOW_TIME / 2, Vec2{1, -1})
        .key(FLOW_TIME, Vec2{1, 1});
    clips_->add_animation(flow);
}

// Changes the widget only; whoever sells the prop must also mark the offer in the room's cache, or
// the next opening shows it for sale again.
void ShopPropItem::set_hasBuy(bool bought) {
    hasBuy_ = bought;
    deleteLine_->set_visible(bought);
    picture_->set_visible(!bought);
}

void ShopPropItem::render_shop_prop_item(const Record& offer, int idx) {
    selfIdx = idx;
    // A missing id becomes "-1", the mark of an empty offer. Such an item keeps its place and
    // index but shows nothing, and hasBuy_ stays false, so callers test for "-1" as well as for
    // hasBuy().
    selfBattlePropId = dl::rec_str(offer, "propId", "-1");
    if (selfBattlePropId == "-1") {
        picture_->hide();
        dew_->hide();
        return;
    }
    picture_->set_texture_path(PROP_IMAGES + selfBattlePropId);
    picture_->show();
    dew_->show();
    const Record& row = dl::rec_get(table("BATTLE_PROP_DATA"), selfBattlePropId);
    price_->set_text(dl::rec_str(row, "dew", "0"));
    clips_->play("flow");
    // Each prop starts at its own random point of the loop, so the three do not bob in step.
    clips_->seek(dl::rng().range_real(0, FLOW_MAX_START));
    // Must come after the show() above, since a bought prop's picture has to be hidden again.
    set_hasBuy(dl::rec_bool(offer, "hasBuy", false));
}

// ---------------------------------------------------------------- shop

BusinessDialog::BusinessDialog(Battle* battle) : dl::Control("Content"), battle_(battle) {
    set_size({WIDTH, HEIGHT});
    set_mouse_filter(dl::MouseFilter::Ignore);
    auto* bg = make_child<PanelFrame>("Bg");
    bg->set_texture_path(std::string(SHOP_IMAGES) + "business-dialog-panel");
    bg->set_patch_margins(4, 4, 4, 4);
    bg->set_size({WIDTH, HEIGHT});
    bg->set_mouse_filter(dl::MouseFilter::Stop);
    // The shop's name over its wares, a way out in the corner and, under
    // the wares, how a card is bought.
    auto* title = build::label(this, "Title", "BattleScene_MapDialog_Card_Sd_Title", {0, 2});
    title->set_size({WIDTH, HEADER - 2});
    title->set_align(dl::Label::Align::Center);
    auto* close = build::texture_button(this, "CloseBtn", "Assets/Images/GUI/icon/close-icon",
                                        {WIDTH - 13, 1});
    close->set_size({12, 12});
    close->set_expand(true);
    close->pressed.connect(this, "close", [this] {
        if (container_) container_->close_dialog();
    });
    auto* hint = build::label(this, "Hint", "BattleScene_CardRoom_DragHint", {0, HEIGHT - 11});
    hint->set_size({WIDTH, 9});
    hint->set_align(dl::Label::Align::Center);
    // The wares stand below the title.
    cardContainer_ = make_child<dl::Control>("BusinessCardContainer");
    cardContainer_->set_position({0, HEADER});
    cardContainer_->set_mouse_filter(dl::MouseFilter::Ignore);
    propsContainer_ = make_child<dl::Control>("BusinessBagPropsContainer");
    propsContainer_->set_position({0, HEADER});
    propsContainer_->set_mouse_filter(dl::MouseFilter::Ignore);
    // Created after the props container because it has to cover the props. It starts on the first
    // "open" frame, which is fully down.
    curtain_ = make_child<dl::AnimatedSprite>("Curtain");
    curtain_->set_frames(curtain_frames());
    curtain_->set_centered(false);
    curtain_->set_position({14, 4 + HEADER});
    curtain_->set_animation("open");
    curtain_->set_frame(0);
}

// The container has to be set before the shop is opened, as all rendering hangs on its signals.
// The battle's bag dialog must exist by then too: it is looked up once here, and without it a
// closing bag would not end a prop's drag.
void BusinessDialog::set_container(DialogConatiner* container) {
    container_ = container;
    // Its close button, a press outside its panel and the cancel key leave
    // it (the room stays on the map).
    container->hasPressedMaskToClose = true;
    container->dialog_before_open.connect(this,
                                          &BusinessDialog::_on_BusinessDialog_dialog_before_open);
    container->dialog_after_open.connect(this,
                                         &BusinessDialog::_on_BusinessDialog_dialog_after_open);
    container->dialog_before_close.connect(this,
                                           &BusinessDialog::_on_BusinessDialog_dialog_before_close);
    container->dialog_after_close.connect(this,
                                          &BusinessDialog::_on_BusinessDialog_dialog_after_close);
    // The bag beside the shop is where a prop goes: its close ends the drag.
    if (DialogConatiner* bag = battle_ ? battle_->gui().bagDialog : nullptr)
        bag->dialog_before_close.connect(this, "bag_before_close", [this] { end_prop_drag(); });
}

// A missing data service or a missing entry counts as closed, because the default of -1 fails the
// test for more than 0.
bool BusinessDialog::shop_building_open() {
    const DataManager* data = services().data;
    return data && dl::rec_int(dl::rec_get(data->game_data, "bottomMenu"), "4007", -1) > 0;
}

// Without a room card each call empties and returns the same spare record. What was written
// through an earlier reference is then gone, so nothing can be kept between two calls in that
// case.
Record& BusinessDialog::cache() {
    if (MapItem* card = businessCardNode.get()) return card->cacheData();
    noCache_ = Record::object();
    return noCache_;
}

// Counts as 0 while the battle or its rewards are absent, so anything with a price above 0 is then
// out of reach.
int64_t BusinessDialog::dew() const {
    return battle_ && battle_->gui().rewards ? battle_->gui().rewards->realDewNum() : 0;
}

void BusinessDialog::toast(const char* key) const {
    if (ToastQueue* toasts = need_service(SLOT_TOASTS, "BusinessDialog"))
        toasts->add_toast_info(key);
}

// The table holds the price as text. std::stoll throws on text that does not start with a number
// and on values out of range; both are logged and give 0, as an empty text does without a log
// line. Text after the digits is ignored, so "12x" reads as 12.
int64_t BusinessDialog::prop_price(const std::string& propId) const {
    const Record& row = dl::rec_get(table("BATTLE_PROP_DATA"), propId);
    std::string text = dl::rec_str(row, "dew", "");
    try {
        return text.empty() ? 0 : std::stoll(text);
    } catch (...) {
        dl::log::error(std::string(ORIGIN) + "the price of " + propId + " is no number: " + text);
        return 0;
    }
}

// ---------------- opening ----------------

void BusinessDialog::open_business_dialog(MapItem& card, const Record& rule) {
    // The card and the rule are stored before the dialog opens, because the before-open handler
    // draws the offers from both.
    businessCardNode = dl::Ref<MapItem>(&card);
    probabilityRule = rule;
    if (container_) container_->open_dialog("dirline", OPEN_FROM);
}

void BusinessDialog::render_cards() {
    // The old widgets are released and the list emptied at each opening, so cards_ holds only
    // pointers to widgets of the current one.
    for (run_offer::CardItem* c : cards_)
        c->remove_and_queue_free();
    cards_.clear();
    Record& c = cache();
    Record& business = c["business"];
    // A fresh room has no "business" entry yet. Making it an object here also prepares it for
    // render_props, which relies on running after this method.
    if (!business.is_object()) business = Record::object();
    // "isinit" is still false during the whole first rendering, so cards and props are both drawn
    // then. Later openings skip the draw and use the stored list.
    if (!dl::rec_bool(c, "isinit", false) && services().battle)
        business["sacred"] = BattleSacredCardMth().get_random_sacred_card_info(
            services().battle->card_offer_sources(), "business", "sacred", CARD_COUNT,
            probabilityRule);
    const Record& list = business["sacred"];
    if (!list.is_array()) return;
    for (size_t i = 0; i < list.size() && i < static_cast<size_t>(CARD_COUNT); ++i) {
        if (!battle_) break;
        auto* card = cardContainer_->add(std::make_unique<run_offer::CardItem>(
            "CardItem" + std::to_string(i + 1), this, battle_->card_drop_parts()));
        card->set_position(CARD_AT[i]);
        card->int_sacred_card(list[i]);
        cards_.push_back(card);
    }
}

void BusinessDialog::render_props() {
    for (ShopPropItem* p : props_)
        p->remove_and_queue_free();
    props_.clear();
    Record& c = cache();
    Record& business = c["business"];
    // The flag is tested here again and not set; the before-open handler sets it once both lists
    // are drawn. Setting it in render_cards would leave the room without props.
    if (!dl::rec_bool(c, "isinit", false))
        business["props"] =
            BattleBagPropMth().get_random_bag_props_info(static_tables(), PROP_COUNT);
    const Record& list = business["props"];
    if (!list.is_array()) return;
    for (size_t i = 0; i < list.size() && i < static_cast<size_t>(PROP_COUNT); ++i) {
        // The loop index becomes the item's selfIdx, its place in props_ and its place in the
        // cached list. The drag code depends on these three being equal.
        auto* p = propsContainer_->add(std::make_unique<ShopPropItem>(static_cast<int>(i)));
        p->set_name("PropItem" + std::to_string(i + 1));
        p->set_position(PROP_AT[i]);
        p->render_shop_prop_item(list[i], static_cast<int>(i));
        p->prop_item_btn_press_down.connect(this, &BusinessDialog::_on_prop_item_press_down);
        p->prop_item_btn_press_up.connect(this, &BusinessDialog::_on_prop_item_press_up);
        p->prop_item_btn_pressed.connect(this, &BusinessDialog::_on_prop_item_pressed);
        p->prop_item_btn_press_cancelled.connect(this,
                                                 &BusinessDialog::_on_prop_item_press_cancelled);
        props_.push_back(p);
    }
}

// Empty offers count as bought, so a stall with two sold props and one "-1" is finished. With no
// props at all the answer is true.
bool BusinessDialog::all_props_bought() const {
    return std::all_of(props_.begin(), props_.end(), [](const ShopPropItem* p) {
        return p->hasBuy() || p->selfBattlePropId == "-1";
    });
}

void BusinessDialog::_on_BusinessDialog_dialog_before_open() {
    render_cards();
    render_props();
    Record& c = cache();
    // Numbers this opening so that the delayed curtain set-up can tell whether it is still the
    // current one.
    const uint64_t opening = ++opening_;
    if (!dl::rec_bool(c, "isinit", false)) {
        // Set only after both lists are drawn and before the cache is saved, so the saved room
        // already carries the flag and its offers are not drawn anew.
        c["isinit"] = true;
        if (MapItem* card = businessCardNode.get()) card->save_sacred_cache(true);
        curtain_->stop();
        curtain_->set_animation("open");
        curtain_->set_frame(0);
    } else if (dl::SceneTree* t = tree()) {
        dl::Ref<BusinessDialog> self(this);
        // The timer holds the opening's number by value. If opening 3 is followed by opening 4
        // before the timer fires, the callback of 3 finds 4 in opening_ and leaves the curtain
        // alone. The reference is checked too, as the shop may be gone by then.
        t->create_timer(0, true)->timeout.connect(this, "curtain_set_up", [self, opening] {
            BusinessDialog* shop = self.get();
            if (!shop || shop->opening_ != opening) return;
            shop->curtain_->stop();
            // A shut or sold-out stall gets the last "close" frame, fully down; otherwise the last
            // "open" frame, fully raised, so a known stall does not unveil itself again.
            if (!shop_building_open() || shop->all_props_bought()) {
                shop->curtain_->set_animation("close");
                shop->curtain_->set_frame(CURTAIN_CLOSE_FRAMES - 1);
            } else {
                shop->curtain_->set_animation("open");
                shop->curtain_->set_frame(CURTAIN_OPEN_FRAMES - 1);
            }
        });
    }
    // The props only while the camp's shop building is open; the curtain
    // shows, closed, that the stall is shut until then.
    propsContainer_->set_visible(shop_building_open());
    if (AudioManager* audio = services().audio) audio->play_once_effect("OpenSd");
}

void BusinessDialog::_on_BusinessDialog_dialog_after_open() {
    // With the building shut the curtain stays as it was set and the bag is not opened, so there
    // is no target for a prop.
    if (!shop_building_open()) return;
    if (battle_ && battle_->gui().bag) battle_->gui().bag->open_bag_dialog("shop");
    // The curtain rises only if there is something left to sell and it is not already resting on
    // the last "open" frame, which is how a repeated opening sets it.
    if (!props_.empty() && !all_props_bought() &&
        !(curtain_->animation() == "open" && curtain_->frame() == CURTAIN_OPEN_FRAMES - 1))
        curtain_->play("open");
}

// The cards' holds are cancelled before the pressed id is cleared, because an empty id is the sign
// on which a mini card completes its drop.
void BusinessDialog::end_drags() {
    for (run_offer::CardItem* c : cards_)
        c->cancel_hold();
    pressedSacredCardId.clear();
    end_prop_drag();
}

// Can be called at any time and more than once. The handle is emptied before cancel_drag, so a
// call coming back here during it cannot cancel the same mini prop twice.
void BusinessDialog::end_prop_drag() {
    MiniBagProp* mini = miniProp_.get();
    miniProp_.reset();
    // Both are tested because after a release the index is already -1 while the mini prop may
    // still live, waiting to settle its drop. Closing in that moment must still cancel it.
    if (!mini && currentSelectPropIdx == -1) return;
    if (mini) mini->cancel_drag();
    const int held = currentSelectPropIdx;
    currentSelectPropIdx = -1;
    // The range is checked against the current widgets.
    if (held >= 0 && held < static_cast<int>(props_.size()))
        props_[static_cast<size_t>(held)]->off_amplify_prop_item();
    if (battle_) battle_->close_battle_prop_desc_tips();
}

void BusinessDialog::_on_BusinessDialog_dialog_before_close() {
    // Comes before the bag is closed. The bag's own before-close signal then calls end_prop_drag
    // again, which finds nothing held and returns.
    end_drags();
    DialogConatiner* bag = battle_ ? battle_->gui().bagDialog : nullptr;
    if (bag && bag->visible()) bag->close_dialog();
}

// ---------------- cards ----------------

bool BusinessDialog::has_can_buy_card(const std::string& cardId) {
    // The first card with this id decides. Having exactly the price is enough: 30 dew pays for a
    // card of 30. An id the shop does not offer gives false.
    for (const run_offer::CardItem* c : cards_)
        if (c->cardId == cardId) return dew() >= c->dew;
    return false;
}

// Does not test the balance itself; the caller must have asked has_can_buy_card before equipping
// or using the card.
void BusinessDialog::buy_sacred_cards_success(const std::string& cardId) {
    for (run_offer::CardItem* c : cards_) {
        if (c->cardId != cardId) continue;
        if (battle_ && battle_->gui().rewards)
            battle_->gui().rewards->reduce_rewards("dew", c->dew);
        c->buy_success();
        break;
    }
    // The widget is marked above, the cached offer here. The search passes over offers already
    // sold and stops after one, so a single purchase never marks two entries.
    Record& list = cache()["business"]["sacred"];
    if (list.is_array())
        for (Record& offer : list)
            if (dl::rec_str(offer, "id", "") == cardId && !dl::rec_bool(offer, "hasBuy", false)) {
                offer["hasBuy"] = true;
                break;
            }
    if (MapItem* card = businessCardNode.get()) card->save_sacred_cache(false);
}

// ---------------- props ----------------

PropDropCell* BusinessDialog::bag_cell(int idx) const {
    // Null when the battle, the bag dialog, the bag or the cell is absent; callers have to check.
    Bag* bag = battle_ && battle_->gui().bag ? battle_->gui().bag->bag() : nullptr;
    return bag ? bag->get_bag_item_node(idx) : nullptr;
}

// `sourceType` names where the drag began, so `idx` belongs to the other side: for "shop" it is a
// bag cell, otherwise a prop of the shop.
void BusinessDialog::set_select_prop_cache(int idx, const std::string& sourceType) {
    // Must run first, as it takes the light off the previous target and resets "toIdx" to -1,
    // which would otherwise wipe the new target written at the end.
    clear_select_prop_cache();
    PropDropCell* cell = nullptr;
    if (sourceType == "shop") {
        cell = bag_cell(idx);
    } else if (idx >= 0 && idx < static_cast<int>(props_.size())) {
        cell = props_[static_cast<size_t>(idx)];
    }
    if (cell) {
        cell->on_high_light_prop_border();
        cell->on_amplify_prop_item();
    }
    selectInfoCache["toIdx"] = idx;
}

void BusinessDialog::clear_select_prop_cache() {
    const bool fromShop = dl::rec_str(selectInfoCache, "sourceType", "shop") == "shop";
    if (fromShop) {
        // Goes over the whole bag instead of the last target alone, so no cell stays lit whatever
        // path the finger took.
        for (int i = 0; i < Bag::CELL_COUNT; ++i)
            if (PropDropCell* cell = bag_cell(i)) {
                cell->off_high_light_prop_border();
                cell->off_amplify_prop_item();
            }
    } else {
        for (ShopPropItem* p : props_)
            p->off_amplify_prop_item();
    }
    // -1 means no target, and a drop in this state buys nothing.
    selectInfoCache["toIdx"] = -1;
}

void BusinessDialog::show_or_hide_select_item_icon(bool isShow) {
    const int idx = static_cast<int>(dl::rec_int(selectInfoCache, "currentIdx", -1));
    if (idx < 0 || idx >= static_cast<int>(props_.size())) return;
    ShopPropItem* p = props_[static_cast<size_t>(idx)];
    // A bought prop stays hidden even when asked to show, so the end of a successful drag does not
    // bring its picture back.
    p->picture()->set_visible(isShow && !p->hasBuy());
}

void BusinessDialog::_on_prop_item_press_down(ShopPropItem* item) {
    if (!item || item->selfBattlePropId == "-1" || item->hasBuy()) return;
    // One drag at a time (a second finger on another prop).
    if (currentSelectPropIdx != -1 || miniProp_.get()) return;
    // Claims the drag. Until this index and the mini prop are both gone, a press on another prop
    // is refused.
    currentSelectPropIdx = item->selfIdx;
    item->on_amplify_prop_item();
    if (!battle_ || !battle_->gui().root) return;
    auto mini = std::make_unique<MiniBagProp>();
    BagPropDescItem* tip = battle_->gui().propDesc;
    mini->init_mini_prop_info(tip, "shop", item->selfBattlePropId, item->selfIdx, this);
    dl::TextureRect* pic = item->picture();
    // Places the mini prop on the centre of the picture. The picture is 18 - 2 = 16 wide and high,
    // so one at canvas point (100, 50) gives (108, 58).
    mini->set_position(pic->layer_to_canvas(pic->global_position()) + pic->size() * 0.5);
    // The reference is taken before the move below, which hands the mini prop to the root and
    // leaves `mini` empty.
    miniProp_ = dl::Ref<MiniBagProp>(mini.get());
    battle_->gui().root->add_child(std::move(mini));
    battle_->open_battle_prop_desc_tips(item->selfBattlePropId);
}

void BusinessDialog::_on_prop_item_press_up(ShopPropItem* item) {
    if (!item || item->selfBattlePropId == "-1" || item->hasBuy()) return;
    // Another finger's prop while one is dragged: not this drag's end.
    if (currentSelectPropIdx != -1 && item->selfIdx != currentSelectPropIdx) return;
    // Ends the press but leaves miniProp_ alone, because the mini prop still has to decide about
    // the drop.
    currentSelectPropIdx = -1;
    item->off_amplify_prop_item();
    if (battle_) battle_->close_battle_prop_desc_tips();
}

void BusinessDialog::_on_prop_item_pressed(ShopPropItem* item) {
    // Only clears the index if it still names this item; the drop itself is handled through the
    // mini prop.
    if (item && item->selfIdx == currentSelectPropIdx) currentSelectPropIdx = -1;
}

void BusinessDialog::_on_prop_item_press_cancelled(ShopPropItem* item) {
    // Only the prop being dragged ends the drag; a cut press on another one is ignored.
    if (item && item->selfIdx == currentSelectPropIdx) end_prop_drag();
}

// Settles a drop using the target kept in selectInfoCache. Every check comes before the first
// change, so a refused drop costs nothing and leaves bag and offer as they were.
void BusinessDialog::add_prop_from_cache() {
    const int to = static_cast<int>(dl::rec_int(selectInfoCache, "toIdx", -1));
    const int from = static_cast<int>(dl::rec_int(selectInfoCache, "currentIdx", -1));
    const std::string source = dl::rec_str(selectInfoCache, "sourceType", "shop");
    BattleManager* bm = services().battle;
    // Points into the battle's own record, so writing the slot below changes the real bag data. It
    // is null when there is no battle service or the bag data is not an array.
    Record* slots =
        bm && bm->battle_data["bagData"].is_array() ? &bm->battle_data["bagData"] : nullptr;
    // A prop is bought only while the shop is open with the bag beside it.
    DialogConatiner* bag = battle_ ? battle_->gui().bagDialog : nullptr;
    // A dialog is still visible while its closing animation runs, so the tween type is tested as
    // well; a drop landing in that time buys nothing.
    const bool open = container_ && container_->visible() && container_->tweenType() != "close" &&
                      bag && bag->visible() && bag->tweenType() != "close";
    // Props cannot be sold back in the run's shop.
    if (open && to != -1 && source == "shop" && from >= 0 &&
        from < static_cast<int>(props_.size()) && slots && to < static_cast<int>(slots->size())) {
        ShopPropItem* item = props_[static_cast<size_t>(from)];
        Record& slot = (*slots)[static_cast<size_t>(to)];
        const bool onSale = item->selfBattlePropId != "-1" && !item->hasBuy();
        // A slot takes the prop only if it is empty and of the type "normal"; an empty slot of
        // another type is refused.
        const bool free = dl::rec_str(slot, "battlePropId", "-1") == "-1" &&
                          dl::rec_str(slot, "type", "normal") == "normal";
        const int64_t price = prop_price(item->selfBattlePropId);
        // The shortage is reported only when the prop and the slot were otherwise fine. With 40
        // dew a price of 45 gives the toast, while a price of 40 goes through and leaves 0.
        if (onSale && free && dew() < price) {
            toast("ToastInfo_buyFailNoDew");
        } else if (onSale && free) {
            if (battle_ && battle_->gui().rewards)
                battle_->gui().rewards->reduce_rewards("dew", price);
            slot["battlePropId"] = item->selfBattlePropId;
            item->set_hasBuy(true);
            // `from` fits this list because the widgets were created in its order. Without the
            // mark the prop would be for sale again at the next opening.
            Record& offers = cache()["business"]["props"];
            if (offers.is_array() && from < static_cast<int>(offers.size()))
                offers[static_cast<size_t>(from)]["hasBuy"] = true;
            if (MapItem* card = businessCardNode.get()) card->save_sacred_cache(false);
            // Redrawn after the slot has been written, so the new prop appears in its cell.
            if (battle_ && battle_->gui().bag) battle_->gui().bag->bag()->render_bag_item(true);
            toast("ToastInfo_buySuccess");
            // This purchase already counts, since set_hasBuy ran above; the curtain therefore
            // falls with the last prop itself.
            if (all_props_bought()) curtain_->play("close");
            play_sound("CardDown");
        }
    }
    // Runs after refused drops too, so the target does not stay lit and the next drop starts
    // without one.
    clear_select_prop_cache();
}
