// The gallery pages of the shared widgets: each builds, runs and draws with
// its sample records and logs no error; the records in force come back when
// a page leaves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Components/Bag/Bag.h"
#include "Scenes/Gallery/WidgetGalleryPages.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "engine/core/input.h"
#include "tests/support/log_capture.h"
#include "tests/support/render.h"
#include "tests/support/role_tables_fixture.h"

using dl::Record;
using dl::Vec2;

TEST(WidgetGallery, EveryPageBuildsRunsAndDrawsWithoutErrors) {
    // Loads the tables on first use and points services() at them, so this comes before any page
    // is built.
    role_tables();
    std::vector<WidgetGalleryPage> pages;
    add_widget_gallery_pages(pages);
    // The other test picks its page by index from this list, so a page added or moved affects
    // both.
    ASSERT_EQ(pages.size(), 5u);
    for (const auto& p : pages) {
        SCOPED_TRACE(p.title);
        // A fresh tree and log for each page keep one page's nodes and errors out of the next
        // page's count.
        testing_support::Drawn d;
        LogCapture log;
        d.root()->add_child(p.build());
        d.seconds(1.0);
        d.canvas();
        // Running on after the draw also counts errors that only show up once the page has been
        // drawn.
        d.seconds(0.5);
        EXPECT_EQ(log.count(dl::LogLevel::Error), 0);
        for (const auto& l : log.lines)
            if (l.level == dl::LogLevel::Error) ADD_FAILURE() << l.text;
    }
    EXPECT_EQ(services().data, nullptr) << "a page's own data service goes with it";
}

TEST(WidgetGallery, TheBagPageMovesPropsAndGivesTheRecordsBack) {
    role_tables();
    DataManager dm;
    // A small record unlike the page's samples, compared whole at the end to show that it came
    // back.
    dm.game_data = Record{{"type", "game"}, {"scene", "home"}, {"roleList", Record::array()}};
    services().data = &dm;
    std::vector<WidgetGalleryPage> pages;
    add_widget_gallery_pages(pages);
    testing_support::Headless h;
    dl::Node* page = h.root()->add_child(pages[0].build());
    h.frames(2);
    auto* bag = dynamic_cast<Bag*>(page->find_node("Bag"));
    ASSERT_TRUE(bag);
    // The cell must start without the prop, or finding it there after the drag would prove
    // nothing.
    ASSERT_EQ(bag->get_bag_item_node(1)->sacredPropId, "-1");
    // Shelf cell 0 (fireRoadBottle) to bag cell 1.
    const dl::Rect2 shelf =
        dynamic_cast<dl::Control*>(page->find_node("ShelfCell0"))->canvas_rect();
    const dl::Rect2 cell = bag->get_bag_item_node(1)->canvas_rect();
    // Centres of both cells: one at (100, 40) of size (20, 20) gives (110, 50).
    const Vec2 from = shelf.position + shelf.size * 0.5, to = cell.position + cell.size * 0.5;
    for (auto [type, at] :
         std::vector<std::pair<dl::InputType, Vec2>>{{dl::InputType::TouchPress, from},
                                                     {dl::InputType::TouchDrag, (from + to) * 0.5},
                                                     {dl::InputType::TouchDrag, to},
                                                     {dl::InputType::TouchRelease, to}}) {
        h.tree->push_input(dl::InputEvent::touch(type, at));
        // One frame for each event, so press, halfway drag, final drag and release are handled in
        // turn.
        h.frames(1);
    }
    h.frames(2);
    EXPECT_EQ(bag->get_bag_item_node(1)->sacredPropId, "fireRoadBottle");
    page->queue_free();
    // queue_free only marks the page; it leaves during this frame, so the record is compared
    // afterwards.
    h.frames(1);
    EXPECT_EQ(dm.game_data,
              (Record{{"type", "game"}, {"scene", "home"}, {"roleList", Record::array()}}));
    // dm is local to this test, so the shared pointer is cleared before dm goes.
    services().data = nullptr;
}
