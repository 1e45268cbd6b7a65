// The bag's source and its squash, the prop tip's rise and fall, and the
// prop icons of reward and cost lists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Components/Bag/Bag.h"
#include "Components/Bag/BagPropDescItem.h"
#include "Components/Bag/PropItem.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/animation.h"
#include "engine/core/input.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/rich_text.h"
#include "tests/support/global_services.h"
#include "tests/support/log_capture.h"
#include "tests/support/role_tables_fixture.h"

using dl::Record;
using dl::Vec2;

namespace {

Record slot(const char* type, const char* id) {
    return Record{{"type", type}, {"battlePropId", id}};
}

// The camp's record and the battle's record hold different props in different cells, so a bag that
// reads the wrong one shows at once. Tests that need other slots replace dm.game_data before they
// render.
struct BagWidgets : ::testing::Test {
    TreeServices s;
    DataManager dm;
    BattleManager battle;

    void SetUp() override {
        role_tables();
        services().data = &dm;
        services().battle = &battle;
        dm.game_data = Record{
            {"type", "game"},
            {"scene", "home"},
            {"battleBagData",
             Record::array({slot("normal", "worm"), slot("normal", "-1"), slot("lock", "-1")})}};
        battle.battle_data["bagData"] = Record::array(
            {slot("normal", "-1"), slot("normal", "sunnyDoll"), slot("normal", "fireRoadBottle"),
             slot("normal", "-1"), slot("lock", "-1"), slot("lock", "-1")});
    }
    void TearDown() override {
        // The locale is global. One test switches it to English, and resetting it here keeps that
        // from leaking into later tests even if that test stops early.
        dl::set_locale("zh");
        services().data = nullptr;
        services().battle = nullptr;
    }
    // What each cell shows: its prop id, "#" when locked.
    static std::vector<std::string> shown(const Bag& bag) {
        // Turns the six cells into short strings: "worm" for a prop, "-1" for an empty cell, "-1#"
        // for a locked one. On the way it also checks that an image is visible exactly when the
        // cell has a prop.
        std::vector<std::string> out;
        for (int i = 0; i < Bag::CELL_COUNT; ++i) {
            BagItem* c = bag.get_bag_item_node(i);
            std::string v = c->sacredPropId;
            if (c->lock_overlay()->visible()) v += "#";
            EXPECT_EQ(c->prop_image()->visible(), c->sacredPropId != "-1");
            out.push_back(v);
        }
        return out;
    }
};

} // namespace

TEST_F(BagWidgets, TheBagShowsTheCampsSlotsAtHomeAndTheRunsInABattle) {
    const struct {
        const char* scene;
        std::vector<std::string> cells;
    } cases[] = {
        // The camp's record holds only three slots here: the cells beyond
        // them have no slot and stay locked.
        {"home", {"worm", "-1", "-1#", "-1#", "-1#", "-1#"}},
        {"battle", {"-1", "sunnyDoll", "fireRoadBottle", "-1", "-1#", "-1#"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        dm.game_data["scene"] = c.scene;
        // The bag is made apart from the tree first, so that its default scene can be seen before
        // entering the tree replaces it.
        auto made = std::make_unique<Bag>();
        EXPECT_EQ(made->currentScene, "home") << "until it enters the screen";
        auto* bag = s.root()->add(std::move(made));
        EXPECT_EQ(bag->currentScene, c.scene);
        // The plain "-1" also means that no lock is shown yet: a locked cell would read "-1#".
        EXPECT_EQ(shown(*bag), std::vector<std::string>(6, "-1")) << "nothing until rendered";
        bag->render_bag_item();
        EXPECT_EQ(shown(*bag), c.cells);
        // The scene is fixed when the bag enters the screen.
        dm.game_data["scene"] = std::string(c.scene) == "home" ? "battle" : "home";
        // The game data now names the other scene, yet a second render must give the same cells. A
        // bag that looked the scene up on each render would switch records here.
        bag->render_bag_item();
        EXPECT_EQ(shown(*bag), c.cells);
        // queue_free() only marks the bag; the frame that follows removes it, so the next case
        // starts with a single bag.
        bag->queue_free();
        s.frames(1);
    }
    // Index 6 is one past the last cell and gives null, not an error, so callers can pass an index
    // on and test the result.
    EXPECT_EQ(nullptr, Bag().get_bag_item_node(6));
}

TEST_F(BagWidgets, CellsPassTheirPressesOnAndTheBagSquashesOnRequest) {
    auto* bag = s.root()->make_child<Bag>();
    bag->set_position({20, 20});
    s.frames(1);
    bag->render_bag_item();
    // All three signals write into one list, which checks their order against each other as well
    // as their arguments.
    std::vector<std::string> heard;
    bag->press_down.connect(nullptr, [&](int i, const std::string& id) {
        heard.push_back(dl::str("down ", i, " ", id));
    });
    bag->press_up.connect(nullptr, [&](int i, const std::string& id) {
        heard.push_back(dl::str("up ", i, " ", id));
    });
    bag->bag_pressed.connect(nullptr, [&](int i, const std::string& id) {
        heard.push_back(dl::str("pressed ", i, " ", id));
    });
    for (int i : {0, 2}) { // a prop, then a locked cell: both signal
        // The press goes to the cell's centre on the canvas, so it takes the same path through the
        // input system as a real touch and does not call the cell directly.
        const dl::Rect2 r = bag->get_bag_item_node(i)->canvas_rect();
        const Vec2 at = r.position + r.size * 0.5;
        s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchPress, at));
        s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchRelease, at));
        s.frames(1);
    }
    // "pressed" arrives before "up", although both come from the same release. Code that ends
    // something on "up" can count on having seen "pressed" first.
    EXPECT_EQ(heard, (std::vector<std::string>{"down 0 worm", "pressed 0 worm", "up 0 worm",
                                               "down 2 -1", "pressed 2 -1", "up 2 -1"}));

    // A plain refresh does not squash; a refresh after a purchase does, and
    // the background's bulge follows its vertical scale.
    auto* clips = bag->animation_player();
    bag->render_bag_item(false);
    s.frames(1);
    EXPECT_FALSE(clips->is_playing());
    EXPECT_EQ(std::get<double>(bag->background()->effect_param("bulge")), 0.0);
    bag->render_bag_item(true);
    EXPECT_EQ(clips->current_animation(), "squish");
    double most = 0;
    for (int i = 0; i < 30; ++i) {
        s.frames(1);
        const double bulge = std::get<double>(bag->background()->effect_param("bulge"));
        // Checked on each frame, because the bulge has to follow the scale all the way through the
        // clip: a height of 0.9 gives a bulge of 0.1, and a height of 1.1 gives -0.1.
        EXPECT_NEAR(bulge, std::clamp(1 - bag->background()->scale().y, -1.0, 1.0), 1e-12);
        most = std::max(most, std::abs(bulge));
    }
    // Without this the loop would also pass for a clip that never moves anything, since a scale of
    // 1 and a bulge of 0 satisfy the formula too.
    EXPECT_GT(most, 0.05);
    // By now the thirty frames have carried the clip to its end, and no leftover bulge may remain
    // at rest.
    EXPECT_NEAR(std::get<double>(bag->background()->effect_param("bulge")), 0.0, 1e-12);
}

TEST_F(BagWidgets, TheBagsFrameKeepsItsWidthAroundTheCells) {
    // The background picture is smaller than the bag: cut in nine, its
    // border keeps the picture's width and stays in the margin around the
    // cells (a stretched picture grows its border over the first column).
    auto* bag = s.root()->make_child<Bag>();
    s.frames(1);
    const dl::NinePatchRect& bg = *bag->background();
    // The background is as large as the bag, so the cells' positions in the bag can be compared
    // with the border margins directly.
    EXPECT_EQ(bg.size(), bag->size());
    // The sides are numbered left, top, right, bottom. A cell must start at or after the left and
    // top margins and end before the right and bottom ones, otherwise the border would be drawn
    // under it.
    for (int i = 0; i < Bag::CELL_COUNT; ++i) {
        const dl::Rect2 cell = bag->get_bag_item_node(i)->rect();
        SCOPED_TRACE(i);
        EXPECT_GE(cell.position.x, bg.patch_margin(0));
        EXPECT_GE(cell.position.y, bg.patch_margin(1));
        EXPECT_LE(cell.position.x + cell.size.x, bg.size().x - bg.patch_margin(2));
        EXPECT_LE(cell.position.y + cell.size.y, bg.size().y - bg.patch_margin(3));
    }
    // Margins of zero would satisfy every check above without any frame being there, so each side
    // must have a real border.
    for (int side = 0; side < 4; ++side)
        EXPECT_GT(bg.patch_margin(side), 0) << side;
}

TEST_F(BagWidgets, ACellWithAPropThatHasNoRowShowsEmptyAndReportsOnce) {
    dm.game_data["battleBagData"] =
        Record::array({slot("normal", "ghostBottle"), slot("normal", "worm")});
    auto* bag = s.root()->make_child<Bag>();
    s.frames(1);
    LogCapture log;
    bag->render_bag_item();
    // The second render repeats the lookup that fails. The bag is rendered often, and one bad id
    // must not fill the log each time.
    bag->render_bag_item();
    EXPECT_EQ(shown(*bag)[0], "-1");
    // The bad slot costs only its own cell; the slot after it is still shown.
    EXPECT_EQ(shown(*bag)[1], "worm");
    EXPECT_EQ(log.count(dl::LogLevel::Error, "ghostBottle"), 1);
    // More slots than cells: the rest is not shown, with one warning.
    Record many = Record::array();
    // Eight slots meet six cells, so two are left over. The bag must stop at its last cell and
    // warn once over both renders.
    for (int i = 0; i < 8; ++i)
        many.push_back(slot("normal", "worm"));
    dm.game_data["battleBagData"] = many;
    bag->render_bag_item();
    bag->render_bag_item();
    EXPECT_EQ(log.count(dl::LogLevel::Warning, "[Bag]"), 1);
}

TEST_F(BagWidgets, ThePropTipRisesFadesInAndHidesOnceItSankBack) {
    // The title and description are compared as English text below, so nothing after this makes
    // sense without the translation tables.
    ASSERT_TRUE(dl::load_translations());
    dl::set_locale("en");
    auto* tip = s.root()->make_child<BagPropDescItem>();
    tip->set_position({40, 60});
    EXPECT_FALSE(tip->visible());

    // "-1" only stores the id; a later hide does nothing.
    tip->show_prop_desc("-1");
    EXPECT_FALSE(tip->visible());
    tip->hide_prop_desc();
    // The tip was never shown, so hiding it must not start a move. The empty tween proves that
    // nothing was queued, which the visible flag alone could not.
    EXPECT_EQ(tip->tween()->step_count(), 0u);

    tip->show_prop_desc("worm");
    EXPECT_TRUE(tip->visible());
    // The place where the tip stood at its first show is kept as its rest position. Later shows
    // and hides move relative to it.
    EXPECT_EQ(tip->selfPosition, (Vec2{40, 60}));
    EXPECT_EQ(tip->title()->shown_text(), "Worm");
    EXPECT_EQ(tip->desc()->plain_text(), "Clears the road effect from one tile.");
    EXPECT_EQ(tip->image()->texture()->name(), "Assets/Images/GUI/bag/SacredProps/worm");
    // The tip is already visible but fully transparent at the start, so it fades in without
    // flashing up for one frame.
    EXPECT_EQ(tip->modulate().a, 0.0);
    s.seconds(0.3);
    // The y axis points down, so rising by 5 px takes y from 60 to 55.
    EXPECT_EQ(tip->position(), (Vec2{40, 55}));
    EXPECT_EQ(tip->modulate().a, 1.0);
    EXPECT_TRUE(tip->visible()) << "after a show it stays, 5 px higher";

    tip->hide_prop_desc();
    s.seconds(0.1);
    // A third of a second is needed to sink and fade, so 0.1 s after the hide the tip is still
    // there. Switching it off at once would cut the fade short.
    EXPECT_TRUE(tip->visible());
    s.seconds(0.2);
    EXPECT_EQ(tip->position(), (Vec2{40, 60}));
    EXPECT_FALSE(tip->visible());

    // The rest position is the one of the first show.
    tip->show_prop_desc("sunnyDoll");
    s.seconds(0.3);
    // This show starts while the tip is still raised at y = 55. If it took its current place as
    // the rest position, it would rise to 50 and creep upwards with each further show; it has to
    // end at 55 again.
    tip->show_prop_desc("smallHealBottle");
    s.seconds(0.3);
    EXPECT_EQ(tip->position(), (Vec2{40, 55}));
    EXPECT_EQ(tip->title()->shown_text(), "Small Healing Bottle");

    LogCapture log;
    tip->show_prop_desc("ghostBottle");
    // An unknown prop must not keep the previous title, or the tip would describe the wrong prop.
    EXPECT_EQ(tip->title()->text(), "");
    EXPECT_EQ(log.count(dl::LogLevel::Error, "ghostBottle"), 1);
    dl::set_locale("zh");
}

TEST_F(BagWidgets, PropIconsShowTheirCountStyleBorderAndImage) {
    // Style 1 puts the bare count in the first label and drops the outline, style 2 puts "x12" in
    // the second, and style 0 shows no count. Style 7 counts like style 2. A null label here means
    // that the label must be hidden.
    const struct {
        const char* id;
        int64_t num;
        int numType;
        bool border;
        const char* borderType;
        const char* image;
        const char* label1;
        const char* label2;
        bool outline;
    } cases[] = {
        {"coin", 12, 2, false, "1", "Assets/Images/Props/coin", nullptr, "x12", true},
        {"coin", 12, 1, true, "1", "Assets/Images/Props/coin", "12", nullptr, false},
        {"5001", 3, 0, true, "2", "Assets/Images/Props/5001", nullptr, nullptr, true},
        {"advMedal", 1, 0, false, "1", "Assets/Images/GUI/medal/medal-adv-unlock", nullptr, nullptr,
         true},
        {"blessMedal", 1, 7, false, "1", "Assets/Images/GUI/medal/medal-bless-unlock", nullptr,
         "x1", true},
        {"prop-icon-map", 1, 0, false, "1", "Assets/Images/Props/prop-icon-map", nullptr, nullptr,
         true},
    };
    // One item serves all cases in turn, so init_prop_item() also has to undo what the case before
    // it set, such as a border or a count that no longer applies.
    auto* item = s.root()->make_child<PropItem>();
    for (const auto& c : cases) {
        SCOPED_TRACE(dl::str(c.id, " style ", c.numType));
        item->init_prop_item(c.id, c.num, c.numType, c.border, c.borderType);
        EXPECT_EQ(item->image()->texture()->name(), c.image);
        EXPECT_EQ(item->border()->visible(), c.border);
        // The border's picture matters only while the border is shown; type "2" then gives the
        // texture "prop-border2".
        if (c.border) {
            EXPECT_EQ(item->border()->texture()->name(),
                      std::string("Assets/Images/Props/prop-border") + c.borderType);
        }
        EXPECT_EQ(item->num_label_1()->visible(), c.label1 != nullptr);
        EXPECT_EQ(item->num_label_2()->visible(), c.label2 != nullptr);
        if (c.label1) {
            EXPECT_EQ(item->num_label_1()->text(), c.label1);
        }
        if (c.label2) {
            EXPECT_EQ(item->num_label_2()->text(), c.label2);
        }
        // The "visible" parameter belongs to the image's effect, not to the node. It switches the
        // outline, while the image itself stays on screen.
        EXPECT_EQ(std::get<bool>(item->image()->effect_param("visible")), c.outline);
    }
}

TEST_F(BagWidgets, ADelayedPropIconAppearsWithAPuff) {
    // Counts the puffs by their node name among the direct children, which is enough to see both
    // that one appears and that it goes away again.
    auto smokes = [](PropItem* p) {
        int n = 0;
        for (const auto& c : p->children())
            if (c->name() == "SmokeParticlesEffect") ++n;
        return n;
    };
    auto* now = s.root()->make_child<PropItem>("Now");
    now->init_prop_item("coin", 5, 1);
    const size_t sounds = s.audio->repeat_player_count();
    now->to_play_delay_anim(0);
    // With a delay of 0 everything happens inside the call: the icon is opaque and has its puff
    // before any frame has run.
    EXPECT_EQ(now->modulate().a, 1.0);
    EXPECT_EQ(smokes(now), 1);
    EXPECT_EQ(now->animation_player()->current_animation(), "fadein");
    s.frames(1);
    EXPECT_GT(s.audio->repeat_player_count(), sounds) << "the puff's sound";
    for (const auto& c : now->children()) {
        if (c->name() == "SmokeParticlesEffect") {
            EXPECT_EQ(dynamic_cast<dl::Node2D*>(c.get())->position(), (Vec2{6, 6}));
        }
    }

    auto* later = s.root()->make_child<PropItem>("Later");
    later->init_prop_item("5002", 2, 2);
    later->to_play_delay_anim(0.5);
    EXPECT_EQ(later->modulate().a, 0.0);
    // During the delay the icon is laid out but transparent, and its image waits at 0.6 of its
    // size so that it can grow once it appears.
    EXPECT_EQ(later->image()->scale(), (Vec2{0.6, 0.6}));
    // The two steps bracket the delay of 0.5 s: nothing may show at 0.45 s, and everything must
    // have started by 0.55 s.
    s.seconds(0.45);
    EXPECT_EQ(later->modulate().a, 0.0);
    EXPECT_EQ(smokes(later), 0);
    s.seconds(0.1);
    EXPECT_EQ(later->modulate().a, 1.0);
    EXPECT_EQ(smokes(later), 1);
    s.seconds(0.5);
    EXPECT_EQ(later->image()->scale(), (Vec2{1, 1}));
    // This is about two seconds after the puff began. It has to remove itself, as nobody else
    // holds it.
    s.seconds(1.5);
    EXPECT_EQ(smokes(later), 0) << "the puff frees itself once it has blown away";
}
