// Dragging a prop between a shop's shelf and the bag through the input path
// a player uses: a press on a cell, drags across cells, a release. The shop
// here is a small owner that does what both shops do with the dragged icon:
// it starts the drag on a press, lights the target, and records the drop.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Components/Bag/Bag.h"
#include "Components/Bag/BagPropDescItem.h"
#include "Components/Bag/MiniBagProp.h"
#include "Components/Bag/PropDrag.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "engine/core/input.h"
#include "engine/ui/button.h"
#include "tests/support/headless.h"
#include "tests/support/log_capture.h"
#include "tests/support/role_tables_fixture.h"

using dl::Record;
using dl::Vec2;

namespace {

// The id "-1" stands for an empty slot throughout these tests, and the lock is carried by the type
// alone, so a locked slot also has the id "-1".
Record slot(const char* type, const char* id) {
    return Record{{"type", type}, {"battlePropId", id}};
}

// Six bag slots: 0 and 1 empty, 2 locked, 3 holds a prop, 4 and 5 empty.
Record bag_slots() {
    return Record::array({slot("normal", "-1"), slot("normal", "-1"), slot("lock", "-1"),
                          slot("normal", "worm"), slot("normal", "-1"), slot("normal", "-1")});
}

// A drop cell for the shelf side. Its 16 px image sits 2 px inside the 20 px cell, so image and
// cell share one centre (2 + 8 = 10). The tests depend on this when they press at the centre and
// measure distances from the pick-up point.
class ShelfCell : public PropDropCell {
public:
    ShelfCell(int idx, std::string prop) : PropDropCell(dl::str("Shelf", idx), "shop", idx) {
        propId = std::move(prop);
        set_size({20, 20});
        image = make_child<dl::TextureRect>("PropImg");
        image->set_size({16, 16});
        image->set_position({2, 2});
        button = make_child<dl::Button>("Button");
        button->set_size({20, 20});
    }
    void on_high_light_prop_border() override { lit = true; }
    void off_high_light_prop_border() override { lit = false; }
    std::string propId;
    bool lit = false;
    dl::TextureRect* image;
    dl::Button* button;
};

// The owner's side of a drag, as both shops do it.
class Shop : public dl::Control, public PropDragOwner {
public:
    Shop() : dl::Control("Content") {}

    Bag* bag = nullptr;
    dl::Node* layer = nullptr; // where the dragged icon goes
    BagPropDescItem* tip = nullptr;
    std::vector<ShelfCell*> shelf;
    // While this is false, a press on a bag cell starts no drag, as in the battle's shop; build()
    // sets it for the camp.
    bool bagStartsDrags = false;

    std::vector<std::string> calls; // "set 3 shop", "clear", "add"
    std::vector<std::string> drops; // "shop 0 -> bag 1"
    // The icon frees itself, so it is held through a Ref that can be asked whether the node is
    // gone. A plain pointer could not answer that after the drop.
    dl::Ref<MiniBagProp> icon;

    // Call this once the shelf is filled and the bag is set, because it walks one and dereferences
    // the other. Every shelf connection gets its own name, such as "down0" and "down1".
    void wire() {
        for (ShelfCell* c : shelf) {
            c->button->button_down.connect(this, dl::str("down", c->selfIdx), [this, c] {
                press_down("shop", c->selfIdx, c->propId, c->image);
            });
            // Setting the index back to -1 is all the owner does at a release. The drop itself
            // arrives later as a call from the icon, to add_prop_from_cache() or
            // clear_select_prop_cache().
            c->button->button_up.connect(this, dl::str("up", c->selfIdx),
                                         [this] { currentSelectPropIdx = -1; });
        }
        bag->press_down.connect(this, "_on_Bag_press_down", [this](int idx, const std::string& id) {
            if (bagStartsDrags)
                press_down("bag", idx, id, bag->get_bag_item_node(idx)->prop_image());
        });
        bag->press_up.connect(this, "_on_Bag_press_up",
                              [this](int, const std::string&) { currentSelectPropIdx = -1; });
    }

    // Starts a drag for either side. An empty cell returns before anything is touched, so pressing
    // it makes no icon, shows no tip and leaves the selected index as it was.
    void press_down(const char* kind, int idx, const std::string& id, dl::Control* image) {
        if (id == "-1") return;
        currentSelectPropIdx = idx;
        tip->show_prop_desc(id);
        auto mini = std::make_unique<MiniBagProp>();
        // The icon gets its source, index and owner before it joins the layer, so it never stands
        // in the tree half set up. The layer then owns it, and the Ref only watches it.
        mini->init_mini_prop_info(tip, kind, id, idx, this);
        // The icon stands on the pressed cell's image: the pick-up point.
        const dl::Rect2 r = image->global_rect();
        // For shelf cell 0 the image's rectangle starts at (22, 102) and is 16 px wide and high,
        // which gives (30, 110), the same point that shelf_cell(0) returns.
        mini->set_position(r.position + r.size * 0.5);
        icon = layer->add(std::move(mini));
    }

    // The target always lies on the side opposite the source: a shop prop looks up a bag cell,
    // anything else a shelf cell. The result can be null for an index outside the shelf, so the
    // callers test it before use.
    PropDropCell* target_cell(int idx, const std::string& source) const {
        if (source == "shop") return bag->get_bag_item_node(idx);
        return idx >= 0 && idx < static_cast<int>(shelf.size()) ? shelf[idx] : nullptr;
    }
    void set_select_prop_cache(int idx, const std::string& source) override {
        calls.push_back(dl::str("set ", idx, " ", source));
        // The old target has to be put out before the cache is overwritten, since clear_target()
        // finds that cell through the old "toIdx" and "sourceType". Going from cell 0 to cell 1 in
        // the other order would leave cell 0 lit.
        clear_target();
        selectInfoCache["toIdx"] = idx;
        selectInfoCache["sourceType"] = source;
        if (PropDropCell* c = target_cell(idx, source)) {
            c->on_high_light_prop_border();
            c->on_amplify_prop_item();
        }
    }
    // Puts out the current target without writing to the call log, so that "clear" in the log
    // always means a request from outside. A second call in a row does nothing, because "toIdx" is
    // -1 by then. The source entries stay, as the source image is still looked up through them.
    void clear_target() {
        int to = static_cast<int>(dl::rec_int(selectInfoCache, "toIdx", -1));
        if (to == -1) return;
        if (PropDropCell* c = target_cell(to, dl::rec_str(selectInfoCache, "sourceType", ""))) {
            c->off_high_light_prop_border();
            c->off_amplify_prop_item();
        }
        selectInfoCache["toIdx"] = -1;
    }
    void clear_select_prop_cache() override {
        calls.push_back("clear");
        clear_target();
    }
    // The call is logged even when there is no target, and a drop is recorded only when there is
    // one. A release beside the bag therefore shows as "add" in calls with nothing in drops.
    void add_prop_from_cache() override {
        calls.push_back("add");
        int to = static_cast<int>(dl::rec_int(selectInfoCache, "toIdx", -1));
        if (to == -1) return;
        std::string from = dl::rec_str(selectInfoCache, "sourceType", "");
        drops.push_back(dl::str(from, " ", dl::rec_int(selectInfoCache, "currentIdx", -1), " -> ",
                                from == "shop" ? "bag " : "shop ", to));
        // This comes last because it resets "toIdx", which the drop line above is built from.
        clear_target();
    }
    // Finds the source cell's image from the cache, on the source's own side this time, not the
    // opposite one. With no "currentIdx" stored there is no image to change. The shelf index is
    // used directly, so it must belong to an existing cell.
    void show_or_hide_select_item_icon(bool isShow) override {
        int from = static_cast<int>(dl::rec_int(selectInfoCache, "currentIdx", -1));
        if (from == -1) return;
        dl::Control* image = dl::rec_str(selectInfoCache, "sourceType", "") == "shop"
                                 ? static_cast<dl::Control*>(shelf[from]->image)
                                 : bag->get_bag_item_node(from)->prop_image();
        image->set_visible(isShow);
    }
};

// One step of a gesture. The index tells the pointers apart, and the default 0 is the mouse.
struct Touch {
    dl::InputType type;
    Vec2 at;
    int index = 0;
};
constexpr auto PRESS = dl::InputType::TouchPress, DRAG = dl::InputType::TouchDrag,
               RELEASE = dl::InputType::TouchRelease;

// Bag cell i: its centre on the canvas.
Vec2 bag_cell(int i) {
    // The bag stands at (150, 20) with a 4 px margin and three 20 px cells per row, 2 px apart.
    // Cell 5 is column 2, row 1: x = 150 + 4 + 44 + 10 = 208 and y = 20 + 4 + 22 + 10 = 56. The
    // row relies on integer division, and the origin has to match the position set in build().
    return {150.0 + 4 + (i % 3) * 22 + 10, 20.0 + 4 + (i / 3) * 22 + 10};
}
// Shelf cell i: its centre, which is also the centre of its image.
Vec2 shelf_cell(int i) {
    return {20.0 + i * 22 + 10, 100.0 + 10};
}

// The tree in h is declared first and so destroyed last, after dm and battle. TearDown() takes
// both out of the global services before that, so no node can reach a destroyed manager while the
// tree comes down.
struct PropDragTest : ::testing::Test {
    testing_support::Headless h;
    DataManager dm;
    BattleManager battle;
    Shop* shop = nullptr;

    void SetUp() override {
        role_tables();
        services().data = &dm;
        services().battle = &battle;
    }
    void TearDown() override {
        services().data = nullptr;
        services().battle = nullptr;
    }

    // The battle's interface layer "GUI" with the run's shop dialog, or the
    // camp's "DialogCanvasLayer" with the preparation shop.
    void build(bool camp) {
        dm.game_data = Record{
            {"type", "game"}, {"scene", camp ? "home" : "battle"}, {"battleBagData", bag_slots()}};
        // The same six slots go into the camp's record and the battle's record, so the bag cells
        // look alike whichever scene the bag reads.
        battle.battle_data["bagData"] = bag_slots();
        auto* layer = h.root()->make_child<dl::CanvasLayer>(camp ? "DialogCanvasLayer" : "GUI");
        dl::Node* dialogs =
            camp ? static_cast<dl::Node*>(layer) : layer->make_child<dl::Node>("Dialog");
        auto* dialog =
            dialogs->make_child<dl::Control>(camp ? "PrepareShopDialog" : "BusinessDialog");
        auto* bg = dialog->make_child<dl::Control>("Bg");
        shop = bg->add(std::make_unique<Shop>());
        shop->layer = layer;
        shop->bagStartsDrags = camp;
        shop->tip = shop->make_child<BagPropDescItem>();
        for (int i = 0; i < 3; ++i) {
            // Cells 0 and 1 hold a prop and cell 2 is empty. At the camp cell 1 is locked as well,
            // which leaves a prop cell that must refuse a drop.
            auto* c = shop->add(std::make_unique<ShelfCell>(i, i == 2 ? "-1" : "smallHealBottle"));
            c->set_position({20.0 + i * 22, 100});
            c->selfType = i == 1 && camp ? "lock" : "normal";
            shop->shelf.push_back(c);
        }
        shop->bag = layer->make_child<Bag>();
        shop->bag->set_position({150, 20});
        shop->wire();
        h.frames(1);
        shop->bag->render_bag_item();
    }

    void fresh_tree() {
        // The old tree is destroyed before the new one is built; a plain assignment would have
        // both alive for a moment. Afterwards shop points at a destroyed node until build()
        // replaces it.
        h.tree.reset();
        h.tree = std::make_unique<dl::SceneTree>();
    }

    // Each event gets a frame of its own, so the icon meets every point of the path in turn. The
    // two frames at the end leave time for the drop and for the icon to free itself.
    void play(const std::vector<Touch>& touches) {
        for (const auto& t : touches) {
            h.tree->push_input(dl::InputEvent::touch(t.type, t.at, t.index));
            h.frames(1);
        }
        h.frames(2);
    }
};

} // namespace

TEST_F(PropDragTest, TheTargetIsTheMostRecentlyEnteredCellThatIsStillUnderTheIcon) {
    // Bag cells 0 and 1 stand side by side with 2 px between them; the icon's
    // area is 8 px wide, so at x = 175 it covers both.
    const double between01 = bag_cell(0).x + 11;
    // Cell 0 covers x from 154 to 174 and cell 1 from 176 to 196. An 8 px area centred on 175 runs
    // from 171 to 179 and so touches both, which makes the order of entry decide.
    const struct {
        const char* what;
        std::vector<Vec2> path; // drag points after the press on shelf cell 0
        // The whole log is compared in order, so a repeated or surplus call fails a case just as a
        // missing one does.
        std::vector<std::string> calls;
        std::vector<std::string> drops;
    } cases[] = {
        {"into cell 1", {bag_cell(1)}, {"set 1 shop", "add"}, {"shop 0 -> bag 1"}},
        {"cell 0, then both: cell 1 was entered last",
         {bag_cell(0), {between01, bag_cell(0).y}},
         {"set 0 shop", "set 1 shop", "add"},
         {"shop 0 -> bag 1"}},
        {"cell 1, then both: cell 0 was entered last",
         {bag_cell(1), {between01, bag_cell(0).y}},
         {"set 1 shop", "set 0 shop", "add"},
         {"shop 0 -> bag 0"}},
        {"0, both, back into 0: leaving 1 leaves 0 as the target",
         {bag_cell(0), {between01, bag_cell(0).y}, bag_cell(0)},
         {"set 0 shop", "set 1 shop", "set 0 shop", "add"},
         {"shop 0 -> bag 0"}},
        {"into cell 0 and off the bag: the target is cleared",
         {bag_cell(0), {120, 50}},
         {"set 0 shop", "clear", "add"},
         {}},
        {"over the locked cell 2: no target", {bag_cell(2)}, {"add"}, {}},
        {"over the shelf's own cells: no target", {shelf_cell(1), shelf_cell(2)}, {"add"}, {}},
        {"across the locked cell into cell 5",
         {bag_cell(2), bag_cell(5)},
         {"set 5 shop", "add"},
         {"shop 0 -> bag 5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_tree();
        build(false);
        std::vector<Touch> touches{{PRESS, shelf_cell(0)}};
        for (Vec2 p : c.path)
            touches.push_back({DRAG, p});
        // The release happens where the last drag ended, so it adds no movement of its own. This
        // needs a path with at least one point.
        touches.push_back({RELEASE, c.path.back()});
        play(touches);
        EXPECT_EQ(shop->calls, c.calls);
        EXPECT_EQ(shop->drops, c.drops);
        EXPECT_TRUE(shop->icon.gone()) << "the icon frees itself once the press has ended";
        // The fallback is 0 here, not -1, so an entry that is missing altogether fails instead of
        // passing as "no target".
        EXPECT_EQ(dl::rec_int(shop->selectInfoCache, "toIdx", 0), -1);
        for (int i = 0; i < Bag::CELL_COUNT; ++i)
            EXPECT_EQ(shop->bag->get_bag_item_node(i)->border()->texture()->name(),
                      "Assets/Images/GUI/bag/bag-boder-1")
                << "cell " << i << " is lit after the drop";
        EXPECT_TRUE(shop->shelf[0]->image->visible()) << "the source shows its image again";
    }
}

TEST_F(PropDragTest, TheTapCircleHasARadiusOfTenPixelsAroundThePickUpPoint) {
    const Vec2 pickup = shelf_cell(0);
    // The distance is measured in a straight line, so a move of (-6, 8) is exactly 10 px. No path
    // comes near the bag, which starts at x = 150; the furthest point is x = 70. The owner
    // therefore hears just one call, at the release.
    const struct {
        const char* what;
        std::vector<Vec2> path;
        bool iconShown;   // after the last drag
        bool sourceShown; // the shelf cell's image, after the last drag
        const char* end;  // what the owner is told at the release
    } cases[] = {
        {"no move", {}, false, true, "clear"},
        {"9.99 px", {pickup + Vec2{9.99, 0}}, false, true, "clear"},
        {"exactly 10 px counts as moved", {pickup + Vec2{10, 0}}, true, false, "add"},
        {"6, 8 is 10 px", {pickup + Vec2{-6, 8}}, true, false, "add"},
        {"out and back inside", {pickup + Vec2{40, 0}, pickup + Vec2{0, 5}}, false, true, "clear"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_tree();
        build(false);
        // The events are pushed by hand, not through play(), because the state has to be looked at
        // while the press is still held.
        h.tree->push_input(dl::InputEvent::touch(PRESS, pickup));
        h.frames(1);
        ASSERT_FALSE(shop->icon.gone());
        EXPECT_FALSE(shop->icon->visible()) << "hidden until it leaves the circle";
        EXPECT_EQ(dl::rec_str(shop->selectInfoCache, "sourceType", ""), "shop");
        EXPECT_EQ(dl::rec_int(shop->selectInfoCache, "currentIdx", -1), 0);
        for (Vec2 p : c.path) {
            h.tree->push_input(dl::InputEvent::touch(DRAG, p));
            h.frames(1);
        }
        // The icon and the source image are never shown together: one stands in for the other. In
        // the last case the prop comes back to 5 px from the pick-up point, and both return to how
        // they were before the move.
        EXPECT_EQ(shop->icon->visible(), c.iconShown);
        EXPECT_EQ(shop->shelf[0]->image->visible(), c.sourceShown);
        if (c.iconShown) {
            EXPECT_FALSE(shop->tip->visible()) << "the tip goes once the prop moves";
        }
        Vec2 end = c.path.empty() ? pickup : c.path.back();
        play({{RELEASE, end}});
        EXPECT_EQ(shop->calls, std::vector<std::string>{c.end});
        EXPECT_TRUE(shop->drops.empty());
        EXPECT_TRUE(shop->shelf[0]->image->visible());
        EXPECT_TRUE(shop->icon.gone());
    }
}

// In the third case the press and the release belong to touch 0 but the drags to touch 2. The icon
// stays where it was picked up, so the release over bag cell 1 drops nothing: the target comes
// from the drags, not from the place of the release.
TEST_F(PropDragTest, OnlyTouchesZeroAndOneMoveTheIcon) {
    const struct {
        const char* what;
        int pressIndex, dragIndex;
        std::vector<std::string> drops;
    } cases[] = {
        {"the mouse", 0, 0, {"shop 0 -> bag 1"}},
        {"the first finger", 1, 1, {"shop 0 -> bag 1"}},
        {"a third touch is ignored", 0, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_tree();
        build(false);
        play({{PRESS, shelf_cell(0), c.pressIndex},
              {DRAG, bag_cell(0), c.dragIndex},
              {DRAG, bag_cell(1), c.dragIndex},
              {RELEASE, bag_cell(1), c.pressIndex}});
        EXPECT_EQ(shop->drops, c.drops);
        EXPECT_TRUE(shop->icon.gone());
    }
}

TEST_F(PropDragTest, AtTheCampABagPropIsDraggedBackToTheShelf) {
    build(true);
    // Shelf cell 1 is locked at this camp shop; the bag's own cells are the
    // source's side.
    play({{PRESS, bag_cell(3)},
          {DRAG, bag_cell(4)},
          {DRAG, shelf_cell(1)},
          {DRAG, shelf_cell(0)},
          {RELEASE, shelf_cell(0)}});
    // Four drag and release points give one target. Bag cell 4 is on the source's own side and
    // shelf cell 1 is locked, so neither may appear in the log.
    EXPECT_EQ(shop->calls, (std::vector<std::string>{"set 0 bag", "add"}));
    EXPECT_EQ(shop->drops, std::vector<std::string>{"bag 3 -> shop 0"});
    EXPECT_TRUE(shop->bag->get_bag_item_node(3)->prop_image()->visible());
}

TEST_F(PropDragTest, AnIconWithoutAShopLogsAndGoes) {
    build(false);
    LogCapture log;
    auto mini = std::make_unique<MiniBagProp>();
    // With a null owner the icon has nobody to report to. It must log one error and free itself
    // within the next frame.
    mini->init_mini_prop_info(nullptr, "shop", "worm", 0, nullptr);
    dl::Ref<MiniBagProp> stray = h.root()->add(std::move(mini)); // handed no owner
    h.frames(1);
    EXPECT_TRUE(stray.gone());
    EXPECT_EQ(log.count(dl::LogLevel::Error, "[MiniBagProp]"), 1);
    // An icon that was never set up does nothing at all.
    dl::Ref<MiniBagProp> idle = h.root()->make_child<MiniBagProp>("Idle");
    h.frames(3);
    EXPECT_FALSE(idle.gone());
    // The total is still the one error of the first icon, so the idle one stayed in the tree
    // without logging anything.
    EXPECT_EQ(log.count(dl::LogLevel::Error), 1);
}
