// The handbook's card detail and the previews of its road and weather cells,
// headless with fixed frames: the lifted card covers the grid icon as drawn
// at the start of the opening and the end of the closing, the panel's fields
// by the card's row, the tilt under the finger and its settling, and the
// previews playing in their cells (one at a time, restarted after the clip).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Components/Card/LiftedCard.h"
#include "Components/Card/SacredCardSprite.h"
#include "Components/Common/BaseButton.h"
#include "Components/Common/Build.h"
#include "Components/Common/SwiperHead.h"
#include "Components/Common/WidgetSupport.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Road/RoadBuffContainer.h"
#include "Scenes/Battle/Weather/WeatherPanel.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/SettingManager/HandbookCardDetail.h"
#include "Scripts/Global/SettingManager/HandbookPages.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/io/scene_registry.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "tests/support/game_tables.h"
#include "tests/support/handbook_fixture.h"
#include "tests/support/headless.h"
#include "tests/support/log_capture.h"

using dl::Record;

namespace {

// A control's rectangle as drawn on the canvas.
dl::Rect2 drawn(const dl::Control& c) {
    // Both corners are mapped through the whole chain of transforms, so the scale of every parent
    // is in the result: an icon 18 wide in a list scaled by 0.8 comes out 14.4 wide. This holds
    // for moved and scaled controls; under a rotation two corners would not bound the drawn shape.
    const dl::Transform2D t = c.global_transform_with_canvas();
    const dl::Vec2 a = t.xform({0, 0});
    const dl::Vec2 b = t.xform(c.size());
    return {a, b - a};
}

// The tolerance takes up the rounding of chained transforms. A failure is reported at these lines,
// not at the caller's.
void expect_same_rect(const dl::Rect2& got, const dl::Rect2& want) {
    EXPECT_NEAR(got.position.x, want.position.x, 1e-6);
    EXPECT_NEAR(got.position.y, want.position.y, 1e-6);
    EXPECT_NEAR(got.size.x, want.size.x, 1e-6);
    EXPECT_NEAR(got.size.y, want.size.y, 1e-6);
}

// Adds the detail panel to the handbook's world and links it to the catalog, so a press on a card
// cell can open it. The tests then reach both ends of the flight: the cell's icon and the panel's
// card.
struct HandbookDetail : handbook_test::HandbookWorld {
    // Not owned here: the layer holds the panel as its child.
    HandbookCardDetail* detail = nullptr;

    void add_parts() override {
        detail = layer->make_child<HandbookCardDetail>();
        catalog->set_card_detail(detail);
    }
    // Opens the catalog on a tab (by its index among the shown tabs).
    void open_tab(int idx) {
        // The dialog gets half a second to open before the tab is switched, and the new tab two
        // frames before a test looks for its cells.
        catalog->dialog()->open_dialog("center");
        s.seconds(0.5);
        catalog->swiper()->set_activedSwiperIdx(idx);
        s.frames(2);
    }
    // Gives null when the shown tab has no cell with this key. The cells go away when the catalog
    // closes, so a pointer from here must not be kept beyond that.
    CatalogCell* cell(const std::string& key) {
        for (CatalogCell* c : catalog->cells())
            if (c->key == key) return c;
        return nullptr;
    }
    // Makes the given cards the only complete ones, one of one each, and opens their tab. Card
    // 2202 is written last with none of one, so it is there as an incomplete card in every test
    // that calls this.
    void find_cards(const std::vector<std::string>& ids) {
        dm.handbook_data["sacred"] = Record::object();
        for (const std::string& id : ids)
            dm.handbook_data["sacred"][id] = {{"now", 1}, {"max", 1}};
        dm.handbook_data["sacred"]["2202"] = {{"now", 0}, {"max", 1}};
        open_tab(1);
    }
    // Runs one frame after the event, so on return anything that moves by the frame has already
    // moved one step. The settling test counts that step.
    void touch(dl::InputType type, dl::Vec2 at, int index = 0) {
        s.tree->push_input(dl::InputEvent::touch(type, at, index));
        s.frames(1);
    }
    // The previews in a cell's holder now.
    static int previews(const CatalogCell& c) {
        // A replaced preview remains a child until its deferred deletion is carried out, so queued
        // nodes are left out; otherwise a change of level would seem to leave two. The child named
        // "Place" is no preview either.
        int n = 0;
        for (const auto& child : c.preview_holder()->children())
            if (!child->is_queued_for_deletion() && child->name() != "Place") ++n;
        return n;
    }
};

TEST_F(HandbookDetail, TheLiftedCardCoversTheIconAtBothEndsOfItsFlight) {
    find_cards({"2201", "2102"});
    CatalogCell* card = cell("2201");
    ASSERT_TRUE(card);
    // The grid drawn at another scale than 1 (and the pressed cell scales
    // itself too).
    catalog->list()->set_scale({0.8, 0.8});
    s.frames(1);
    // The signal is emitted directly and no frame runs before the checks, so they see the very
    // start of the flight.
    card->button()->pressed.emit();
    ASSERT_TRUE(detail->visible());
    EXPECT_EQ(detail->sacredId, "2201");
    // Makes sure the icon really is drawn scaled. Without this the comparison of the two
    // rectangles could pass at plain size and prove nothing about scale.
    EXPECT_NEAR(drawn(*card->icon()).size.x, 18 * 0.8 * card->scale().x, 1e-9);
    expect_same_rect(drawn(*detail->card()), drawn(*card->icon()));
    // The lifted card and the icon cover the same place, so exactly one of them may be seen: the
    // card is opaque and the icon fully transparent.
    EXPECT_EQ(detail->card()->modulate().a, 1);
    EXPECT_EQ(card->icon()->modulate().a, 0);

    s.seconds(DialogConatiner::tweenTime + 0.1);
    EXPECT_EQ(detail->card()->position(), detail->cardItemBasePosi);
    EXPECT_EQ(detail->card()->scale(), dl::Vec2(1.5, 1.5));
    EXPECT_EQ(detail->card()->live()->cardId(), "2201");
    EXPECT_TRUE(detail->card()->live()->visible());
    EXPECT_EQ(card->icon()->modulate().a, 0) << "the icon stays away while the card is out";

    detail->detail()->close_dialog();
    // Three frames into the closing, well before the flight is over: the icon must not come back
    // while the card is still on its way.
    s.frames(3);
    EXPECT_TRUE(detail->visible()) << "the panel is still closing";
    EXPECT_EQ(card->icon()->modulate().a, 0);
    s.seconds(DialogConatiner::tweenTime + 0.1);
    EXPECT_FALSE(detail->visible());
    EXPECT_EQ(card->icon()->modulate().a, 1);
    EXPECT_EQ(card->scale(), dl::Vec2(1, 1));
    // The hidden card is still where its flight ended. It has to match the icon there, or the swap
    // between them would show as a jump.
    expect_same_rect(drawn(*detail->card()), drawn(*card->icon()));

    // An incomplete card opens nothing.
    cell("2202")->button()->pressed.emit();
    s.frames(2);
    EXPECT_FALSE(detail->visible());
    // The id of the last opened card is unchanged, so the refused press did not touch the panel's
    // state.
    EXPECT_EQ(detail->sacredId, "2201");
}

TEST_F(HandbookDetail, OneIconIsAwayFromAnOpeningToTheEndOfItsClosing) {
    find_cards({"2201", "2102"});
    // Counts the icons that are fully transparent, the mark of a card that is out of the grid.
    auto away = [&] {
        int n = 0;
        for (CatalogCell* c : catalog->cells())
            if (c->icon()->modulate().a == 0) ++n;
        return n;
    };
    cell("2201")->button()->pressed.emit();
    s.seconds(0.3);
    EXPECT_EQ(away(), 1);
    detail->detail()->close_dialog();
    s.frames(2);
    // The second card is opened while the first is still flying back.
    cell("2102")->button()->pressed.emit();
    // No frame has run since the second press, so the press itself must give the first icon back
    // and take the second one away.
    EXPECT_EQ(away(), 1);
    EXPECT_EQ(cell("2201")->icon()->modulate().a, 1);
    // Long enough for the first card's closing to have ended. If that closing were still in force,
    // it would bring an icon back or hide the panel under the second card.
    s.seconds(0.5);
    EXPECT_EQ(away(), 1);
    EXPECT_EQ(cell("2102")->icon()->modulate().a, 0);
    detail->detail()->close_dialog();
    s.seconds(0.5);
    EXPECT_EQ(away(), 0);
}

TEST_F(HandbookDetail, ThePanelShowsTheCardsRarityDewAndBinding) {
    const struct {
        const char* id;
        const char* rarity;
        const char* background;
        dl::Color color;
        const char* head;  // "" = hidden
        const char* skill; // "" = hidden
    } cases[] = {
        {"2201", "COMMON", "handbook-card-rarity-bg-common", dl::Color::from8(0xa9, 0xa7, 0x99), "",
         ""},
        {"2102", "RARE", "handbook-card-rarity-bg-rare", dl::Color::from8(0x72, 0x87, 0x8c), "",
         ""},
        {"2502", "EPIC", "handbook-card-rarity-bg-epic", dl::Color::from8(0x6c, 0x59, 0x6f),
         "Assets/Images/Role/101/head", "Assets/Images/GUI/Skill/101-01"},
        {"2534", "LEGENDARY", "handbook-card-rarity-bg-legendary",
         dl::Color::from8(0xbc, 0xa2, 0x6e), "Assets/Images/Role/101/head", ""},
    };
    // The found cards are taken from the cases, so a new case needs no second list.
    std::vector<std::string> ids;
    for (const auto& c : cases)
        ids.emplace_back(c.id);
    find_cards(ids);
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        cell(c.id)->button()->pressed.emit();
        s.seconds(0.3);
        // Dew and title are compared with the card's own row, so changed card data does not break
        // the test; rarity, colours and images are fixed in the cases.
        const Record& row = *widget_support::card_row(c.id, "");
        EXPECT_EQ(detail->rarity_label()->text(), c.rarity);
        EXPECT_EQ(detail->rarity_label()->font_color(), c.color);
        EXPECT_EQ(detail->rarity_bg()->texture()->name(),
                  std::string("Assets/Images/Home/GUI/4002/") + c.background);
        EXPECT_EQ(detail->dew_label()->text(), std::to_string(row["dew"].get<int64_t>()));
        // The texture is looked at only where the head is to be shown; for the other cards being
        // hidden is all that counts.
        EXPECT_EQ(detail->profession_head()->visible(), *c.head != 0);
        if (*c.head) {
            EXPECT_EQ(detail->profession_head()->texture()->name(), c.head);
        }
        EXPECT_EQ(detail->skill_icon()->visible(), *c.skill != 0);
        if (*c.skill) {
            EXPECT_EQ(detail->skill_icon()->texture()->name(), c.skill);
        }
        EXPECT_EQ(detail->title()->text(), row["name"].get<std::string>());
        // Each card is closed and given time to fly back, so the next one opens from a closed
        // panel.
        detail->detail()->close_dialog();
        s.seconds(0.3);
    }
    EXPECT_EQ(log.count(dl::LogLevel::Error), 0);
}

// The expected tilts follow one rule: x is 30 * tanh(-0.015 * dy) and y is 30 * tanh(0.01 * dx),
// measured from the card's centre. An offset of (40, 0) gives y = 30 * tanh(0.4), about 11.4, and
// tanh keeps both below 30 however far the finger goes. The row with touch 2 expects no tilt at
// all.
TEST_F(HandbookDetail, TheHeldCardTiltsWithTouchesZeroAndOneAndSettlesWhenLetGo) {
    find_cards({"2201"});
    cell("2201")->button()->pressed.emit();
    s.seconds(0.3);
    LiftedCard& card = *detail->card();
    // Taken after the opening has ended, since the offsets below only fit the card's resting
    // place.
    const dl::Vec2 centre = drawn(card).center();
    const struct {
        int index;
        dl::Vec2 offset;
        dl::Vec2 tilt; // x, y
    } cases[] = {
        {0, {40, 0}, {0, 30 * std::tanh(0.4)}},
        {1, {0, 30}, {30 * std::tanh(0.015 * -30), 0}},
        {0, {-60, -20}, {30 * std::tanh(0.3), 30 * std::tanh(-0.6)}},
        {2, {80, 80}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Clears what the case before left behind; the row for touch 2 expects zero and would
        // otherwise see the old tilt settling.
        card.set_tilt({0, 0});
        touch(dl::InputType::TouchPress, centre);
        EXPECT_TRUE(card.hasSelectedCard);
        // The press is always made by touch 0, and only the drag carries the index of the case.
        touch(dl::InputType::TouchDrag, centre + c.offset, c.index);
        EXPECT_NEAR(card.tilt().x, c.tilt.x, 1e-9);
        EXPECT_NEAR(card.tilt().y, c.tilt.y, 1e-9);
        s.frames(5);
        EXPECT_NEAR(card.tilt().y, c.tilt.y, 1e-9) << "held, it stays";
        touch(dl::InputType::TouchRelease, centre);
        EXPECT_FALSE(card.hasSelectedCard);
    }
    // Let go: back toward flat at 100 a second.
    touch(dl::InputType::TouchPress, centre);
    touch(dl::InputType::TouchDrag, centre + dl::Vec2{200, 0});
    const double held = card.tilt().y;
    touch(dl::InputType::TouchRelease, centre);
    // The release has already run one frame, so one step is gone; the six frames below make it
    // seven.
    EXPECT_NEAR(card.tilt().y, held - 100 * testing_support::Headless::FRAME, 1e-9);
    s.frames(6);
    EXPECT_NEAR(card.tilt().y, held - 7 * 100 * testing_support::Headless::FRAME, 1e-9);
    // An offset of 200 tilts by 30 * tanh(2), about 28.9, which at 100 a second is flat in less
    // than 0.3 seconds.
    s.seconds(0.3);
    EXPECT_EQ(card.tilt(), dl::Vec2(0, 0));
    // A small tilt is flat at once.
    card.set_tilt({0.5, -0.5});
    s.frames(1);
    EXPECT_EQ(card.tilt(), dl::Vec2(0, 0));
}

TEST_F(HandbookDetail, ARoadCellPreviewsItsRoadAtLevelOne) {
    see_tutorial("battleGroundIntro");
    // The index counts only the tabs on show, so it depends on the tutorial seen above: here 2 is
    // the ground tab, and in the weather test it is the weather tab.
    open_tab(2);
    const Record& roads = dm.tables().get("BATTLE_INFO_ROAD_DATA");
    // An empty catalog would let the loop pass without a check.
    ASSERT_FALSE(catalog->cells().empty());
    for (CatalogCell* c : catalog->cells()) {
        SCOPED_TRACE(c->key);
        // Level 1 is looked at first and is selected only if it is not already current. Going to 3
        // and back to 2 then replaces the preview in both directions, and each change must leave
        // exactly one.
        for (int level : {1, 3, 2}) {
            if (level != c->currentSelectLevel) c->select_level(level);
            ASSERT_EQ(previews(*c), 1);
            auto* road = dynamic_cast<BaseRoadEffect*>(c->preview());
            ASSERT_TRUE(road);
            EXPECT_EQ(road->animation_key(), c->key);
            EXPECT_EQ(road->sprite()->texture()->name(), "Assets/Images/Battle/RoadBuff/" + c->key);
            EXPECT_EQ(road->roadType, roads[c->key]["type"].get<std::string>());
            EXPECT_EQ(road->roadLevel, 1) << "the preview always shows level 1";
            EXPECT_EQ(road->roadDuration, 1.0);
            EXPECT_EQ(road->roadPosi, 1);
            EXPECT_FALSE(road->roadIsEnemy);
            EXPECT_EQ(road->position(), (dl::Vec2{30, 30}));
        }
    }
}

TEST_F(HandbookDetail, AWeatherCellPlaysOnePreviewOverAndOver) {
    see_tutorial("battleWeatherIntro");
    open_tab(2);
    LogCapture log;
    ASSERT_EQ(catalog->cells().size(), 3U);
    for (CatalogCell* c : catalog->cells()) {
        SCOPED_TRACE(c->key);
        ASSERT_EQ(previews(*c), 1);
        EXPECT_EQ(c->preview()->name(), "Weather_" + c->key);
        EXPECT_EQ(dynamic_cast<dl::Node2D*>(c->preview())->position(), (dl::Vec2{30, 30}));
    }
    CatalogCell& fire = *cell("firestore");
    // Level presses at odd moments: one preview at every frame, and each
    // press starts the loop afresh.
    auto run = [&](double seconds) {
        // Rounding to whole frames keeps a time such as 0.35 from losing a frame to truncation.
        for (int i = 0; i < std::lround(seconds / testing_support::Headless::FRAME); ++i) {
            s.frames(1);
            // A failure here leaves only this lambda, not the test, so the checks after the call
            // still run.
            ASSERT_LE(previews(fire), 1);
        }
    };
    // The reference can tell when its node is gone, which a bare pointer cannot: the clip's end
    // deletes the preview while the test still watches it.
    dl::Ref<dl::Node> first(fire.preview());
    run(0.5);
    EXPECT_EQ(fire.preview(), first.get()) << "still the first strike";
    // 0.85 seconds in all, past the end of the clip, which was still playing at 0.5.
    run(0.35);
    EXPECT_TRUE(first.gone());
    ASSERT_EQ(previews(fire), 1) << "the clip ended and the next one began";
    fire.level_buttons()->get_node_as<BaseButton>("LevelBtn2")->pressed.emit();
    dl::Ref<dl::Node> pressed(fire.preview());
    EXPECT_EQ(previews(fire), 1);
    fire.level_buttons()->get_node_as<BaseButton>("LevelBtn2")->pressed.emit();
    EXPECT_EQ(fire.preview(), pressed.get()) << "the selected level again changes nothing";
    // The loop that was running before the press would have restarted within this time and
    // replaced the preview.
    run(0.6);
    EXPECT_EQ(fire.preview(), pressed.get()) << "the restart of the older loop was dropped";
    // Two presses without a frame between them: only the preview of the second may live on, and
    // its clip is timed from here. It is still there after 0.7 seconds and gone after 0.9.
    fire.level_buttons()->get_node_as<BaseButton>("LevelBtn3")->pressed.emit();
    fire.level_buttons()->get_node_as<BaseButton>("LevelBtn1")->pressed.emit();
    dl::Ref<dl::Node> last(fire.preview());
    run(0.7);
    EXPECT_EQ(fire.preview(), last.get());
    run(0.2);
    EXPECT_TRUE(last.gone());
    EXPECT_EQ(previews(fire), 1);
    // Closing the catalog ends the previews with their cells.
    catalog->dialog()->close_dialog();
    s.seconds(2);
    EXPECT_TRUE(catalog->cells().empty());
    EXPECT_EQ(log.count(dl::LogLevel::Error), 0);
}

TEST_F(HandbookDetail, ARowTheHandbookDoesNotShowStartsNoPreview) {
    const struct {
        CatalogCell::Kind kind;
        const char* table;
        const char* key;
    } cases[] = {
        {CatalogCell::Kind::Ground, "BATTLE_INFO_ROAD_DATA", "leafBenedictionSpeed"},
        {CatalogCell::Kind::Weather, "BATTLE_INFO_WEATHER_DATA", "lightningRoad"},
    };
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The cell is made straight under the root, without the catalog, because the catalog would
        // not make one for these rows.
        auto* made = s.root()->make_child<CatalogCell>(c.kind, "Cell");
        // Taken before the cell gets its row, as the cell removes itself afterwards; once the
        // second below has passed, the bare pointer must not be used.
        dl::Ref<dl::Node> ref(made);
        made->init_item(c.key, dm.tables().get(c.table)[c.key]);
        EXPECT_EQ(previews(*made), 0);
        s.seconds(1);
        EXPECT_TRUE(ref.gone());
    }
    EXPECT_EQ(log.count(dl::LogLevel::Error), 0);
}

} // namespace
