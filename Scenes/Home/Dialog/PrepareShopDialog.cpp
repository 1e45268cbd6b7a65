/*
 * Runs the shop where battle props are bought and sold by dragging them between a shelf and the
 * bag. Both sides are drawn from the game record whenever the dialog is about to open, so `attach`
 * has to come before opening. A press on a filled cell puts a dragged picture on the drag layer
 * and hands it this content as owner; the chosen target is kept in `selectInfoCache`.
 * `add_prop_from_cache` turns that cache into a trade, which moves the price, asks for a save and
 * settles the outcome in a callback. The shopkeeper speaks through two bubbles whose texts are
 * filled in by animation keys.
 */
#include "Scenes/Home/Dialog/PrepareShopDialog.h"

#include "Components/Bag/Bag.h"
#include "Components/Bag/BagPropDescItem.h"
#include "Components/Bag/MiniBagProp.h"
#include "Components/Common/BaseButton.h"
#include "Components/Common/Build.h"
#include "Components/Common/Theme.h"
#include "Components/Common/WidgetSupport.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/HomeLiveCounts.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/ToastQueue.h"
#include "engine/animation/animation.h"
#include "engine/core/log.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/rich_text.h"

using dl::Record;

namespace {

constexpr const char* ORIGIN = "[PrepareShopDialog] ";
constexpr const char* PROP_IMAGES = "Assets/Images/GUI/bag/SacredProps/";
constexpr const char* MATERIAL_IMAGES = "Assets/Images/Props/";
constexpr const char* MANPOP = "HomeScene_PrepareEquipmentDialog_PrepareShop_Manpop_";
// Cell i stands in column i % 6 and row i / 6. The shelf's height is computed for two rows, so
// more than 12 cells would reach below it.
constexpr int SHOP_COLUMNS = 6;
constexpr double CELL_GAP = 2;

void play_effect(const char* name) {
    // A missing audio service means silence, nothing more; sound is no condition for a trade.
    if (AudioManager* audio = services().audio) audio->play_once_repeat_effect(name);
}

void toast(const char* key) {
    if (ToastQueue* toasts = need_service(SLOT_TOASTS, "PrepareShopDialog"))
        toasts->add_toast_info(key);
}

std::string manpop(const char* what) {
    return std::string(MANPOP) + what;
}

// A speech bubble: a framed background and a centred rich text.
dl::RichTextLabel* bubble(dl::Control* parent, const std::string& name, dl::Control*& out) {
    // The caller gets two things: the frame through `out`, for showing, hiding and scaling the
    // whole bubble, and the label as the return value, for changing the text.
    out = parent->make_child<dl::Control>(name);
    out->set_size({84, 30});
    out->set_mouse_filter(dl::MouseFilter::Ignore);
    auto* bg = out->make_child<dl::TextureRect>("Bg");
    bg->set_expand(true);
    bg->set_size(out->size());
    bg->set_texture_path("Assets/Images/Home/GUI/PrepareEquipmentDialog/man-pop-bubble");
    bg->set_mouse_filter(dl::MouseFilter::Ignore);
    auto* text = out->make_child<dl::RichTextLabel>("RichTextLabel");
    text->set_position({4, 4});
    // The text keeps a margin of 4 on all sides of the 84 x 30 frame: 84 - 8 = 76 wide and 30 - 8
    // = 22 high. Change both sizes together.
    text->set_size({76, 22});
    text->set_autowrap(true);
    text->set_font_size(theme::FONT_SIZE);
    text->set_default_color(dl::Color::from8(0x4d, 0x4c, 0x44));
    text->set_mouse_filter(dl::MouseFilter::Ignore);
    return text;
}

} // namespace

namespace prepare_shop {

// ---------------- a shop cell ----------------

PropItem::PropItem(int idx) : PropDropCell(dl::str("PropItem", idx), "shop", idx) {
    // Border, picture and lock ignore the mouse and the button spans the whole cell, so a press
    // lands on the button whichever picture is showing.
    border_ = make_child<dl::TextureRect>("Border");
    border_->set_expand(true);
    border_->set_mouse_filter(dl::MouseFilter::Ignore);
    prop_ = make_child<dl::TextureRect>("PropImg");
    prop_->set_expand(true);
    prop_->set_mouse_filter(dl::MouseFilter::Ignore);
    prop_->hide();
    lock_ = make_child<dl::TextureRect>("LockMark");
    lock_->set_expand(true);
    lock_->set_texture_path("Assets/Images/GUI/bag/bag-lock");
    lock_->set_mouse_filter(dl::MouseFilter::Ignore);
    lock_->hide();
    button_ = make_child<dl::TextureButton>("Button");
    button_->set_expand(true);
    set_size({CELL_SIZE, CELL_SIZE});
    border_->set_size(size());
    prop_->set_position({2, 2});
    // Two units are left free on each side for the border, hence the position {2, 2} and the size
    // less 4.
    prop_->set_size({CELL_SIZE - 4, CELL_SIZE - 4});
    lock_->set_size(size());
    button_->set_size(size());
    // The border gets its texture from the two highlight methods, so this call also gives a new
    // cell its first border picture.
    off_high_light_prop_border();
    // A locked or empty cell signals its presses too; the shop ignores "-1".
    button_->button_down.connect(this, "_on_Button_button_down", [this] {
        // Index and id are read from the cell at the moment of the press, so `render_prop_item`
        // can change the prop without connecting the signals again.
        prop_item_btn_press_down.emit(selfIdx, selfBattlePropId);
    });
    button_->button_up.connect(this, "_on_Button_button_up",
                               [this] { prop_item_btn_press_up.emit(selfIdx, selfBattlePropId); });
    button_->pressed.connect(this, "_on_Button_pressed",
                             [this] { prop_item_btn_pressed.emit(selfIdx, selfBattlePropId); });
}

// A lock overrides the id: type "lock" with some prop id still stores "-1", which hides the
// picture and makes `press_down` ignore the cell. An unlocked cell with "-1" looks the same but
// for the lock mark.
void PropItem::render_prop_item(const std::string& type, const std::string& battlePropId) {
    selfType = type;
    selfBattlePropId = type == "lock" ? "-1" : battlePropId;
    lock_->set_visible(type == "lock");
    const bool shown = selfBattlePropId != "-1";
    prop_->set_visible(shown);
    if (shown) prop_->set_texture_path(PROP_IMAGES + selfBattlePropId);
}

void PropItem::on_high_light_prop_border() {
    lit_ = true;
    border_->set_texture_path(std::string(FOLDER) + "battle-shop-border-actived");
}

void PropItem::off_high_light_prop_border() {
    lit_ = false;
    border_->set_texture_path(std::string(FOLDER) + "battle-shop-border-1");
}

// ---------------- the shopkeeper ----------------

ManPop::ManPop() : dl::Control("ManPop") {
    set_size({84, 96});
    set_mouse_filter(dl::MouseFilter::Ignore);
    auto* man = make_child<dl::TextureRect>("Man");
    man->set_expand(true);
    // Centres the figure under the bubbles: 26 + 32 / 2 = 42, half of the width 84.
    man->set_position({26, 44});
    man->set_size({32, 48});
    man->set_texture_path("Assets/Images/Home/GUI/PrepareEquipmentDialog/man-pop");
    man->set_mouse_filter(dl::MouseFilter::Ignore);
    textLabel_ = bubble(this, "TextPop", textBubble_);
    buyLabel_ = bubble(this, "BuyPop", buyBubble_);
    buyBubble_->hide();
    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    // Each clip swells its bubble in and sets the bubble's text at its key.
    auto clip = [this](const char* name, const char* bubbleName, void (ManPop::*at_key)()) {
        auto c = std::make_shared<dl::Animation>(name, 0.3);
        // The track finds its bubble by node name, so these names must match those given to
        // `bubble` above.
        c->value_track(bubbleName, "scale")
            .key(0.0, dl::Vec2{0.8, 0.8})
            .key(0.3, dl::Vec2{1, 1}, dl::Trans::Back, dl::Ease::Out);
        // The key runs long after this lambda has returned, so the object and the method pointer
        // are captured by value. The method reads the text or prop stored by the `show_` methods
        // at that time.
        c->method_track(".").call(0.05, [this, at_key] { (this->*at_key)(); });
        player_->add_animation(c);
    };
    clip("playText", "TextPop", &ManPop::_to_set_text_pop_info);
    clip("playBuy", "BuyPop", &ManPop::_to_set_buy_pop_info);
    // Has to stay last: it plays "playText", which needs the player and the clip made above.
    reset_pop_info();
}

void ManPop::reset_pop_info() {
    show_text_pop(NORMAL);
}

void ManPop::show_text_pop(const std::string& key, const std::string& payType) {
    // The text is stored before the clip starts, because the clip's key at 0.05 s reads these
    // fields and not the arguments.
    text_ = key;
    payType_ = payType;
    // Stopping first lets a repeated message start its clip from the beginning, so that the key
    // comes round again and sets the new text.
    player_->stop();
    player_->play("playText");
}

// Keeps the side and the prop, not the price; the price is looked up when the clip reaches its
// key.
void ManPop::show_buy_pop(const std::string& sourceType, const std::string& propId) {
    buySource_ = sourceType;
    buyProp_ = propId;
    player_->stop();
    player_->play("playBuy");
}

void ManPop::buy_prop_item() {
    show_text_pop(manpop("BuySuccess"));
}

void ManPop::sell_prop_item() {
    show_text_pop(manpop("BackSuceess"));
}

void ManPop::_to_set_text_pop_info() {
    // Each of the two key methods hides the other's bubble, so the shopkeeper does not show a
    // price and a sentence together.
    buyBubble_->hide();
    textBubble_->show();
    std::string text = dl::tr(text_);
    if (!payType_.empty()) {
        // Every "{payType}" in the translated text becomes a picture: for "coin" it is
        // "[img=10]Assets/Images/Props/coin[/img]". The search goes on behind the inserted
        // picture, so the loop ends even if the inserted text held the mark itself. With an empty
        // pay type the text stays as translated.
        const std::string mark = "{payType}";
        const std::string picture = dl::str("[img=10]", MATERIAL_IMAGES, payType_, "[/img]");
        for (size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + picture.size()))
            text.replace(at, mark.size(), picture);
    }
    textLabel_->set_text("[shake level=2]" + text + "[/shake]");
}

void ManPop::_to_set_buy_pop_info() {
    textBubble_->hide();
    buyBubble_->show();
    const auto [type, num] = PrepareShopDialogContent::price_of(buyProp_);
    // The sign is the player's view: a prop priced 30 reads "-30" when pressed on the shelf and
    // "+30" when pressed in the bag. A prop without a price comes back as -1 and is shown as 0.
    buyLabel_->set_text(dl::str("[shake level=2][img=16]", MATERIAL_IMAGES, type,
                                "[/img][valign px=6] ", buySource_ == "shop" ? "-" : "+",
                                num < 0 ? 0 : num, "[/valign][/shake]"));
}

} // namespace prepare_shop

// ---------------- the shop's content ----------------

using prepare_shop::PropItem;

PrepareShopDialogContent::PrepareShopDialogContent() : dl::Control("Content") {
    set_mouse_filter(dl::MouseFilter::Ignore);
    build::label(this, "Title", manpop("Title"), {8, 4});
    auto* container = make_child<dl::Control>("Container");
    container->set_size({240, 130});
    container->set_mouse_filter(dl::MouseFilter::Ignore);
    auto* shelf = container->make_child<dl::Control>("ShopListContainer");
    shelf->set_position({8, 18});
    shelf->set_size({SHOP_COLUMNS * (PropItem::CELL_SIZE + CELL_GAP), 2 * PropItem::CELL_SIZE + 2});
    shelf->set_mouse_filter(dl::MouseFilter::Ignore);
    for (int i = 0; i < SHOP_CELLS; ++i) {
        // The shelf owns the cell; `cells_` keeps a plain pointer for lookup by index.
        PropItem* cell = shelf->add(std::make_unique<PropItem>(i));
        // Integer division gives the row: cell 7 goes to column 1, row 1, one cell and one gap
        // from the left and from the top.
        cell->set_position({(i % SHOP_COLUMNS) * (PropItem::CELL_SIZE + CELL_GAP),
                            (i / SHOP_COLUMNS) * (PropItem::CELL_SIZE + CELL_GAP)});
        cells_[static_cast<size_t>(i)] = cell;
        cell->prop_item_btn_press_down.connect(
            this, dl::str("down", i), [this, cell](int idx, const std::string& id) {
                press_down("shop", idx, id, cell, cell->prop_image());
            });
        cell->prop_item_btn_press_up.connect(
            this, dl::str("up", i), [this, cell](int, const std::string&) { press_up(cell); });
        cell->prop_item_btn_pressed.connect(
            this, dl::str("pressed", i),
            [this](int, const std::string&) { currentSelectPropIdx = -1; });
    }
    build::label(container, "BagTitle", manpop("Bag"), {8, 64});
    bag_ = container->make_child<Bag>();
    bag_->set_position({8, 76});
    bag_->press_down.connect(this, "_on_Bag_press_down", [this](int idx, const std::string& id) {
        // The bag's signal carries an index and no cell, so the cell is looked up here and may be
        // null.
        BagItem* cell = bag_->get_bag_item_node(idx);
        if (cell) press_down("bag", idx, id, cell, cell->prop_image());
    });
    bag_->press_up.connect(this, "_on_Bag_press_up", [this](int idx, const std::string&) {
        // A null cell may be passed on: `press_up` still clears the selection and hides the
        // description, and its cast of null yields null.
        press_up(bag_->get_bag_item_node(idx));
    });
    bag_->bag_pressed.connect(this, "_on_Bag_bag_pressed",
                              [this](int, const std::string&) { currentSelectPropIdx = -1; });
    desc_ = container->make_child<BagPropDescItem>();
    desc_->set_position({84, 76});
    desc_->hide();
    man_ = add(std::make_unique<prepare_shop::ManPop>());
    man_->set_position({148, 18});
    auto* close = make_child<CloseButton>();
    close->set_expand(true);
    close->set_size({12, 12});
    // The button is 12 wide and starts at 227, so it ends at 239, one unit inside the container's
    // width of 240.
    close->set_position({240 - 13, 1});
}

// Both pointers are kept without ownership, so dialog and layer must stay alive while this content
// uses them. The two connections do the drawing before opening and the reset after closing.
void PrepareShopDialogContent::attach(DialogConatiner* dialog, dl::CanvasLayer* dragLayer) {
    dialog_ = dialog;
    dragLayer_ = dragLayer;
    dialog->dialog_before_open.connect(this, &PrepareShopDialogContent::on_opening);
    dialog->dialog_after_close.connect(this, &PrepareShopDialogContent::on_closed);
}

void PrepareShopDialogContent::open_prepare_shop_dialog(dl::Vec2 from) {
    if (!dialog_) {
        dl::log::error(dl::str(ORIGIN, "open_prepare_shop_dialog: no dialog to open"));
        return;
    }
    // Nothing is drawn here; the dialog's `dialog_before_open` signal leads to `on_opening`.
    dialog_->open_dialog("default", from);
}

void PrepareShopDialogContent::on_opening() {
    render_shop_list();
    render_bag(false);
}

void PrepareShopDialogContent::on_closed() {
    // Forgets the drop target, so that a later `add_prop_from_cache` finds -1 and trades nothing.
    selectInfoCache["toIdx"] = -1;
    currentSelectPropIdx = -1;
    man_->reset_pop_info();
}

// Gives the pay type and the amount. An amount of -1 stands for "no price" and makes `trade`
// refuse, while 0 is a valid price. The type is at once the key of the count that pays and the
// name of the picture shown.
std::pair<std::string, int64_t> PrepareShopDialogContent::price_of(const std::string& propId) {
    const Record* row = widget_support::table_row("BATTLE_PROP_DATA", propId);
    if (!row) return {"coin", -1};
    const Record& pay = dl::rec_get(*row, "pay");
    return {dl::rec_str(pay, "type", "coin"), dl::rec_int(pay, "num", -1)};
}

PropItem* PrepareShopDialogContent::shop_cell(int idx) const {
    // The test must come before the cast, since a negative index would turn into a huge `size_t`.
    if (idx < 0 || idx >= SHOP_CELLS) return nullptr;
    return cells_[static_cast<size_t>(idx)];
}

void PrepareShopDialogContent::render_shop_list() {
    const Record& slots = dl::rec_get(widget_support::game_record(), "4007shop");
    for (int i = 0; i < SHOP_CELLS; ++i) {
        const size_t at = static_cast<size_t>(i);
        // Cells beyond the recorded slots are drawn locked: with 6 slots in the record, cells 0 to
        // 5 show them and the rest are locked. If the record holds no array, the whole shelf is
        // locked.
        if (slots.is_array() && at < slots.size())
            cells_[at]->render_prop_item(dl::rec_str(slots[at], "type", "normal"),
                                         dl::rec_str(slots[at], "battlePropId", "-1"));
        else
            cells_[at]->render_prop_item("lock", "-1");
    }
}

void PrepareShopDialogContent::render_bag(bool isBuy) {
    bag_->render_bag_item(isBuy);
}

// ---------------- presses on the cells ----------------

void PrepareShopDialogContent::press_down(const std::string& side, int idx,
                                          const std::string& propId, dl::Control* cell,
                                          dl::Control* picture) {
    if (propId == "-1") return;
    currentSelectPropIdx = idx;
    man_->show_buy_pop(side, propId);
    desc_->show_prop_desc(propId);
    if (auto* drop = dynamic_cast<PropDropCell*>(cell)) drop->on_amplify_prop_item();
    // The price and the description are already showing at this point; without a layer the press
    // still informs the player but starts no drag.
    if (!dragLayer_) {
        dl::log::error(dl::str(ORIGIN, "no layer for the dragged prop ", propId));
        return;
    }
    auto mini = std::make_unique<MiniBagProp>();
    // The dragged picture receives the description panel and this content, so both have to outlive
    // it.
    mini->init_mini_prop_info(desc_, side, propId, idx, this);
    const dl::Rect2 r = picture->global_rect();
    // Starts the drag at the centre of the pressed picture: a picture at {10, 20} sized {14, 14}
    // gives {17, 27}.
    mini->set_position(r.position + r.size * 0.5);
    dragLayer_->add(std::move(mini));
}

// Undoes what the press did to the cell and the panel. It leaves `selectInfoCache` alone: whether
// the release is also a drop is settled by `add_prop_from_cache`.
void PrepareShopDialogContent::press_up(dl::Control* cell) {
    currentSelectPropIdx = -1;
    desc_->hide_prop_desc();
    if (auto* drop = dynamic_cast<PropDropCell*>(cell)) drop->off_amplify_prop_item();
}

// ---------------- the drag's owner ----------------

PropDropCell* PrepareShopDialogContent::cell_on(const std::string& side, int idx) const {
    // Any side other than "bag" counts as the shop. The result may be null, which the callers
    // test.
    if (side == "bag") return bag_->get_bag_item_node(idx);
    return shop_cell(idx);
}

dl::Control* PrepareShopDialogContent::picture_on(const std::string& side, int idx) const {
    if (side == "bag") {
        BagItem* cell = bag_->get_bag_item_node(idx);
        return cell ? cell->prop_image() : nullptr;
    }
    PropItem* cell = shop_cell(idx);
    return cell ? cell->prop_image() : nullptr;
}

// `idx` is a cell on the side opposite to the source. Dragging from "shop" over bag cell 3 dims
// the other bag cells, lights cell 3 and stores toIdx 3. The loop skips the target itself, so at
// most one cell of that side stays lit after the call.
void PrepareShopDialogContent::set_select_prop_cache(int idx, const std::string& sourceType) {
    const std::string targetSide = sourceType == "shop" ? "bag" : "shop";
    const int count = targetSide == "bag" ? Bag::CELL_COUNT : SHOP_CELLS;
    for (int i = 0; i < count; ++i)
        if (PropDropCell* c = cell_on(targetSide, i); c && i != idx) {
            c->off_high_light_prop_border();
            c->off_amplify_prop_item();
        }
    if (PropDropCell* target = cell_on(targetSide, idx)) {
        target->on_high_light_prop_border();
        target->on_amplify_prop_item();
    }
    selectInfoCache["toIdx"] = idx;
    selectInfoCache["sourceType"] = sourceType;
}

void PrepareShopDialogContent::clear_select_prop_cache() {
    // With no target chosen there is nothing to dim, so repeated calls end here.
    if (dl::rec_int(selectInfoCache, "toIdx", -1) == -1) return;
    const std::string targetSide =
        dl::rec_str(selectInfoCache, "sourceType", "shop") == "shop" ? "bag" : "shop";
    const int count = targetSide == "bag" ? Bag::CELL_COUNT : SHOP_CELLS;
    for (int i = 0; i < count; ++i)
        if (PropDropCell* c = cell_on(targetSide, i)) {
            c->off_high_light_prop_border();
            c->off_amplify_prop_item();
        }
    // Just the target is reset; the source side and index stay, because
    // `show_or_hide_select_item_icon` still needs them to find the picture.
    selectInfoCache["toIdx"] = -1;
}

// Works on the cell the drag came from, not on the target. `currentIdx` must be in the cache
// beforehand; without it the call does nothing.
void PrepareShopDialogContent::show_or_hide_select_item_icon(bool isShow) {
    const int from = static_cast<int>(dl::rec_int(selectInfoCache, "currentIdx", -1));
    if (from == -1) return;
    if (dl::Control* picture = picture_on(dl::rec_str(selectInfoCache, "sourceType", "shop"), from))
        picture->set_visible(isShow);
}

void PrepareShopDialogContent::add_prop_from_cache() {
    const int to = static_cast<int>(dl::rec_int(selectInfoCache, "toIdx", -1));
    if (to == -1) return;
    // A missing source index becomes -1 and is passed on; the range check in `trade` then refuses
    // it with a warning.
    const int from = static_cast<int>(dl::rec_int(selectInfoCache, "currentIdx", -1));
    const std::string side = dl::rec_str(selectInfoCache, "sourceType", "shop");
    trade(side == "shop" ? Trade::Buy : Trade::Sell, from, to);
    // The drop is done whatever came of it: the target loses its light.
    clear_select_prop_cache();
}

namespace {

// What tells a purchase from a sale in the log and on screen.
struct TradeWords {
    const char* name;     // the log's "buy: ", "sell: "
    const char* fromSlot; // the kind of slot the prop leaves
    const char* toSlot;   // and the one it goes to
    const char* notDone;  // what a prop without a price leaves undone
    const char* deed;     // the trade that was not saved
    const char* effect;   // played when it is done
    const char* toastKey; // and shown
};
// "sold" belongs to the purchase because the log speaks for the shop: "buy: the prop ... has no
// price; nothing sold". These constants live as long as the program, so the save callback can keep
// a pointer to them.
constexpr TradeWords BUY_WORDS{
    "buy: ", "shop", "bag", "sold", "purchase", "CardDown", "ToastInfo_buySuccess"};
constexpr TradeWords SELL_WORDS{
    "sell: ", "bag", "shop", "bought", "sale", "SellProp", "ToastInfo_backSuccess"};

} // namespace

// Checks slots, target and price before touching anything, then moves the price, then asks for the
// save. `fromIdx` counts in the shop when buying and in the bag when selling, and `toIdx` in the
// other one.
void PrepareShopDialogContent::trade(Trade way, int fromIdx, int toIdx) {
    const bool buying = way == Trade::Buy;
    const TradeWords& words = buying ? BUY_WORDS : SELL_WORDS;
    const Record& game = widget_support::game_record();
    const Record& shop = dl::rec_get(game, "4007shop");
    const Record& bagSlots = dl::rec_get(game, "battleBagData");
    const Record& from = buying ? shop : bagSlots;
    const Record& to = buying ? bagSlots : shop;
    // Negative indexes are refused before the casts, and an index equal to the size is refused
    // too: with 8 slots, 7 is the last one accepted.
    if (!shop.is_array() || !bagSlots.is_array() || fromIdx < 0 ||
        static_cast<size_t>(fromIdx) >= from.size() || toIdx < 0 ||
        static_cast<size_t>(toIdx) >= to.size()) {
        dl::log::warn(dl::str(ORIGIN, words.name, "no ", words.fromSlot, " slot ", fromIdx, " or ",
                              words.toSlot, " slot ", toIdx));
        return;
    }
    const Record& target = to[static_cast<size_t>(toIdx)];
    // Props are not swapped: an occupied or locked target ends the trade with a word from the
    // shopkeeper, before any money moves.
    if (dl::rec_str(target, "battlePropId", "-1") != "-1" ||
        dl::rec_str(target, "type", "normal") == "lock") {
        man_->show_text_pop(manpop("AlProp"));
        return;
    }
    // Taken as a copy, since the callback still needs the id after the save may have changed the
    // slot.
    const std::string propId =
        dl::rec_str(from[static_cast<size_t>(fromIdx)], "battlePropId", "-1");
    const auto [payType, price] = price_of(propId);
    if (price < 0) {
        dl::log::error(dl::str(ORIGIN, words.name, "the prop ", propId, " has no price; nothing ",
                               words.notDone));
        return;
    }
    HomeLiveCounts* counts = need_service(SLOT_HOME_COUNTS, "PrepareShopDialog");
    FlowManager* flow = services().flow;
    // Both services are needed before the price moves; otherwise it could be taken with no way to
    // save the trade.
    if (!counts || !flow) return;
    // The price changes hands first and goes back if the trade is not saved.
    if (buying) {
        // With 25 coins and a price of 30 the purchase stops here, and the shopkeeper names the
        // missing currency by its picture.
        if (counts->get_prop_num(payType) < price) {
            man_->show_text_pop(manpop("NoMoney"), payType);
            return;
        }
        if (!counts->reduce_props(payType, price)) return;
    } else {
        // A sale pays the full buying price, as both ways use `price_of`: 100 coins become 70
        // after buying for 30 and 100 again after selling.
        counts->add_props(payType, price);
    }
    const bool asked = buying ? flow->save_home_buy_battle_prop(fromIdx, toIdx)
                              : flow->save_home_sell_battle_prop(fromIdx, toIdx);
    // The shelf and the bag show the trade at once; its thanks wait for the
    // writer. A refused save (at once, or when the writer is done) gives the
    // price back, and the shelf and the bag show what was kept.
    if (asked) {
        render_shop_list();
        render_bag(buying);
    }
    // The answer may come when the dialog's content is gone, so the callback holds this handle and
    // tests it instead of relying on `this`.
    dl::Ref<PrepareShopDialogContent> self(this);
    // Plain copies of the structured bindings, which a lambda cannot capture in C++17.
    const std::string pay = payType;
    const int64_t cost = price;
    // `asked` is passed along, so a save refused at once and one that fails later end in the same
    // branch.
    flow->when_answered(asked, [self, buying, pay, cost, propId, words = &words](bool written) {
        // Inside the callback `shop` is the content, not the record's slot list of the same name
        // above.
        PrepareShopDialogContent* shop = self.get();
        if (!written) {
            // The refund comes before any test of the content, so the price goes back even if the
            // shop no longer exists. The counts are fetched again instead of using the pointer
            // from before the save.
            if (HomeLiveCounts* live = services().home_counts) {
                if (buying)
                    live->add_props(pay, cost);
                else
                    live->reduce_props(pay, cost);
            }
            dl::log::error(dl::str(ORIGIN, words->name, "the ", words->deed, " of ", propId,
                                   " was not saved"));
            if (shop) {
                shop->render_shop_list();
                shop->render_bag(false);
            }
            return;
        }
        // Without the content the trade stands as written; just the sound, the toast and the
        // shopkeeper's thanks are left out.
        if (!shop) return;
        play_effect(words->effect);
        toast(words->toastKey);
        if (buying)
            shop->man_->buy_prop_item();
        else
            shop->man_->sell_prop_item();
    });
}
