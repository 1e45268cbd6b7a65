/*
 * Lays out the bag's cells in a grid, fills them from the slot list that belongs to the current
 * scene, and passes presses on to the owner. Data goes one way: source_slots() picks and copies
 * the list, render_bag_item() gives each cell a type and a prop id, and the cell keeps both.
 * Presses come back the other way, from a cell's button through the cell's signal to the bag's
 * signal, with the index and the id held at that moment. The scene is read in _ready(), which also
 * joins the signals, so the bag has to enter the screen before it can show a battle's slots or
 * report a press.
 */
#include "Components/Bag/Bag.h"

#include <algorithm>

#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/animation.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"

namespace {
constexpr const char* kBorder = "Assets/Images/GUI/bag/bag-boder-1";
constexpr const char* kBorderLit = "Assets/Images/GUI/bag/bag-boder-actived";
// Space between the bag's edge and the outer cells; it counts twice in each dimension of the bag.
constexpr double kMargin = 4;
// The width of the background picture's border (its dark line, its light
// inner edge and its shade), less than the margin around the cells.
constexpr int kBgEdge = 3;
constexpr double kGap = 2;
constexpr int kColumns = 3;
} // namespace

// An empty name is replaced by one made from the index, such as "BagItem4", so the cells of one
// bag get different names. The pictures ignore the mouse, which leaves the presses to the button
// that covers the whole cell.
BagItem::BagItem(int selfIdx_, std::string name)
    : PropDropCell(name.empty() ? dl::str("BagItem", selfIdx_) : std::move(name), "bag", selfIdx_) {
    border_ = make_child<dl::TextureRect>("Border");
    border_->set_texture_path(kBorder);
    border_->set_expand(true);
    border_->set_mouse_filter(dl::MouseFilter::Ignore);
    prop_ = make_child<dl::TextureRect>("PropImg");
    prop_->set_expand(true);
    prop_->set_mouse_filter(dl::MouseFilter::Ignore);
    prop_->hide();
    lock_ = make_child<dl::TextureRect>("Lock");
    lock_->set_texture_path("Assets/Images/GUI/bag/bag-lock");
    lock_->set_expand(true);
    lock_->set_mouse_filter(dl::MouseFilter::Ignore);
    lock_->hide();
    button_ = make_child<dl::TextureButton>("Button");
    button_->set_expand(true);
    set_size({CELL_SIZE, CELL_SIZE});
    border_->set_size(size());
    // Two pixels are left free on each side, so a 20 px cell shows a 16 px picture inside its
    // border.
    prop_->set_position({2, 2});
    prop_->set_size({CELL_SIZE - 4, CELL_SIZE - 4});
    lock_->set_size(size());
    button_->set_size(size());

    // A locked or empty cell signals its presses too; owners ignore "-1".
    button_->button_down.connect(this, "_on_Button_button_down",
                                 [this] { bag_item_press_down.emit(selfIdx, sacredPropId); });
    button_->button_up.connect(this, "_on_Button_button_up",
                               [this] { bag_item_press_up.emit(selfIdx, sacredPropId); });
    button_->pressed.connect(this, "_on_Button_pressed",
                             [this] { bag_item_pressed.emit(selfIdx, sacredPropId); });
}

// The type and the id are handled apart: the lock follows the type alone, and is set before the
// early returns so that an empty or unknown prop still gets the right overlay.
void BagItem::render_bag_prop(const std::string& type, const std::string& battlePropId) {
    selfType = type;
    sacredPropId = battlePropId;
    lock_->set_visible(type == "lock");
    if (battlePropId == "-1") {
        prop_->hide();
        return;
    }
    if (!widget_support::table_row("BATTLE_PROP_DATA", battlePropId)) {
        bad_.report(battlePropId, dl::str("[BagItem] render_bag_prop 未找到道具: ", battlePropId,
                                          " (cell ", selfIdx, " shows it empty)"));
        // The stored id is reset as well as the picture, so later presses report an empty cell and
        // not an id that has no table row.
        sacredPropId = "-1";
        prop_->hide();
        return;
    }
    bad_.clear();
    prop_->set_texture_path("Assets/Images/GUI/bag/SacredProps/" + battlePropId);
    prop_->show();
}

void BagItem::on_high_light_prop_border() {
    border_->set_texture_path(kBorderLit);
}

void BagItem::off_high_light_prop_border() {
    border_->set_texture_path(kBorder);
}

// Size, background, cells and clip are all built here from the constants. With six cells in three
// columns the bag is 4 * 2 + 20 * 3 + 2 * 2 = 72 wide and 4 * 2 + 20 * 2 + 2 = 50 high.
Bag::Bag(std::string name) : dl::Control(std::move(name)) {
    const double w = kMargin * 2 + BagItem::CELL_SIZE * kColumns + kGap * (kColumns - 1);
    // Integer division rounded up, so a partly filled last row still gets its height: 6 cells give
    // 8 / 3 = 2 rows, and 7 would give 3.
    const int rows = (CELL_COUNT + kColumns - 1) / kColumns;
    const double h = kMargin * 2 + BagItem::CELL_SIZE * rows + kGap * (rows - 1);
    set_size({w, h});
    // The frame keeps its width around the grid at any bag size: the
    // picture is cut in nine, its border a few pixels inside the margin.
    bg_ = make_child<dl::NinePatchRect>("Bg");
    bg_->set_texture_path("Assets/Images/GUI/bag/bag-bg");
    bg_->set_patch_margins(kBgEdge, kBgEdge, kBgEdge, kBgEdge);
    bg_->set_size(size());
    bg_->set_mouse_filter(dl::MouseFilter::Ignore);
    // It squashes standing on its bottom edge.
    bg_->set_pivot_offset({w * 0.5, h});
    bg_->set_effect("bulge");
    // Cells are filled row by row and stored in index order, so cells_[i] is the cell whose
    // selfIdx is i; rendering and lookup rely on that. Cell 4 is in column 1, row 1, at 4 + 22 =
    // 26 on both axes.
    for (int i = 0; i < CELL_COUNT; ++i) {
        auto* cell = make_child<BagItem>(i);
        cell->set_position({kMargin + (i % kColumns) * (BagItem::CELL_SIZE + kGap),
                            kMargin + (i / kColumns) * (BagItem::CELL_SIZE + kGap)});
        cells_.push_back(cell);
    }
    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    auto squish = std::make_shared<dl::Animation>("squish", 0.4);
    // The track finds its target by the child name "Bg", so the cells do not squash with the
    // picture. The last key returns to scale 1, which also brings the bulge in _process() back to
    // 0.
    squish->value_track("Bg", "scale")
        .key(0.0, dl::Vec2{1, 1})
        .key(0.1, dl::Vec2{1.12, 0.86})
        .key(0.22, dl::Vec2{0.94, 1.08})
        .key(0.32, dl::Vec2{1.02, 0.98})
        .key(0.4, dl::Vec2{1, 1});
    player_->add_animation(squish);
    set_process(true);
}

void Bag::_ready() {
    currentScene = dl::rec_str(widget_support::game_record(), "scene", "home");
    for (BagItem* cell : cells_) {
        cell->bag_item_press_down.connect(
            this, "_on_BagItem_press_down",
            [this](int idx, const std::string& id) { press_down.emit(idx, id); });
        cell->bag_item_press_up.connect(
            this, "_on_BagItem_press_up",
            [this](int idx, const std::string& id) { press_up.emit(idx, id); });
        cell->bag_item_pressed.connect(
            this, "_on_BagItem_pressed",
            [this](int idx, const std::string& id) { bag_pressed.emit(idx, id); });
    }
}

// A scene other than "home" without a running battle, or a field that is not an array, gives an
// empty list, which render_bag_item() turns into locked cells.
dl::Record Bag::source_slots() const {
    const dl::Record* slots = nullptr;
    if (currentScene == "home") {
        slots = &dl::rec_get(widget_support::game_record(), "battleBagData");
    } else if (services().battle) {
        slots = &dl::rec_get(services().battle->battle_data, "bagData");
    }
    return slots && slots->is_array() ? *slots : dl::Record::array();
}

void Bag::render_bag_item(bool hasPlayAnim) {
    dl::Record slots = source_slots();
    // The flag limits the warning to one per bag, since rendering can happen often.
    if (slots.size() > cells_.size() && !warned_extra_) {
        warned_extra_ = true;
        dl::log::warn(dl::str("[Bag] render_bag_item ", slots.size(), " slots for ", cells_.size(),
                              " cells; the rest is not shown"));
    }
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (i < slots.size()) {
            const dl::Record& slot = slots[i];
            // A slot without a type counts as "normal" and one without an id as "-1", so an empty
            // record shows an open, empty cell. With four slots, cells 4 and 5 take the other
            // branch and are locked.
            cells_[i]->render_bag_prop(dl::rec_str(slot, "type", "normal"),
                                       dl::rec_str(slot, "battlePropId", "-1"));
        } else {
            cells_[i]->render_bag_prop("lock", "-1");
        }
    }
    if (hasPlayAnim) {
        // Stopping first lets a render that comes while the clip is still running start the squash
        // again from its first key.
        player_->stop();
        player_->play("squish");
    }
}

BagItem* Bag::get_bag_item_node(int idx) const {
    // The sign is tested before the cast, because a negative index would become a huge unsigned
    // one.
    if (idx < 0 || idx >= static_cast<int>(cells_.size())) return nullptr;
    return cells_[static_cast<size_t>(idx)];
}

void Bag::_process(double) {
    // The squash scales the background; its bulge follows the scale.
    double bulge = std::clamp(1.0 - bg_->scale().y, -1.0, 1.0);
    bg_->set_effect_param("bulge", bulge);
}
