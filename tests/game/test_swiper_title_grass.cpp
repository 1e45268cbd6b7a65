// The swiper's tabs and paging, the scene title banner and the grass strip.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Components/Common/Ground.h"
#include "Components/Common/SceneTiltle.h"
#include "Components/Common/SwiperHead.h"
#include "engine/animation/animation.h"
#include "engine/core/input.h"
#include "engine/ui/button.h"
#include "tests/support/global_services.h"

using dl::Vec2;

namespace {

// Runs the widgets in a tree with the services they need, such as audio. tap() sends real touches,
// so a press passes through the same input path as in the game, and states() turns the tabs'
// active flags into a list that can be compared in one step.
struct Furniture : ::testing::Test {
    TreeServices s;
    void tap(dl::Control* c) {
        const dl::Rect2 r = c->canvas_rect();
        // The centre of the rectangle on the canvas, so the touch lands wherever the control's
        // parents have placed it.
        const Vec2 at = r.position + r.size * 0.5;
        s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchPress, at));
        s.frames(1);
        s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchRelease, at));
        s.frames(1);
    }
    static std::vector<bool> states(const SwiperHead& head) {
        std::vector<bool> out;
        for (SwiperItem* t : head.tabs())
            out.push_back(t->isActive);
        return out;
    }
};

} // namespace

TEST_F(Furniture, SwiperTabsSendTheChosenIndex) {
    auto head = std::make_unique<SwiperHead>();
    // The texts are set before the head joins the tree, because its tabs are built from them on
    // entering.
    head->swipeItemTextList = {"GlobalInfo_CatalogDialog_SwiperHead1",
                               "GlobalInfo_CatalogDialog_SwiperHead2",
                               "GlobalInfo_CatalogDialog_SwiperHead3"};
    head->set_position({10, 10});
    std::vector<int> sent;
    // Connected before the head is added as well, so a signal sent while it builds its first tabs
    // would be caught.
    head->changed_swiper_item.connect(nullptr, [&](int i) { sent.push_back(i); });
    SwiperHead* h = s.root()->add(std::move(head));
    s.frames(1);
    EXPECT_EQ(states(*h), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(sent.empty()) << "built once on entering, without a signal";

    const size_t sounds = s.audio->repeat_player_count();
    tap(h->tabs()[2]->button());
    EXPECT_EQ(sent, std::vector<int>{2});
    EXPECT_EQ(states(*h), (std::vector<bool>{false, false, true}));
    EXPECT_GT(s.audio->repeat_player_count(), sounds) << "the press sounds";
    // The active tab's text stands 2 px higher and lighter.
    SwiperItem* active = h->tabs()[2];
    SwiperItem* other = h->tabs()[0];
    EXPECT_EQ(active->label()->position().y, 1);
    EXPECT_EQ(other->label()->position().y, 3);
    EXPECT_EQ(active->label()->font_color().to_html(false), "e0dfd6");
    EXPECT_EQ(other->label()->font_color().to_html(false), "575546");
    EXPECT_EQ(active->bg()->texture()->name(), "Assets/Images/GUI/swiper/swiper-item-active");
    EXPECT_EQ(other->bg()->texture()->name(), "Assets/Images/GUI/swiper/swiper-item");

    tap(h->tabs()[2]->button()); // the active tab: rebuilt and sent again
    EXPECT_EQ(sent, (std::vector<int>{2, 2}));
    // The old tabs leave the list at once, in the same tap. Pointers taken before a rebuild, such
    // as active and other, no longer belong to the list and must be fetched again.
    EXPECT_EQ(h->tabs().size(), 3u);
    // Rebuilt tabs keep their paths.
    for (size_t i = 0; i < h->tabs().size(); ++i)
        EXPECT_EQ(h->get_node(dl::str("SwiperList/SwiperItem", i)), h->tabs()[i]) << i;
    h->reset_list();
    EXPECT_EQ(sent, (std::vector<int>{2, 2, 0}));
    h->reset_list(); // already on 0: still rebuilt and sent
    EXPECT_EQ(sent, (std::vector<int>{2, 2, 0, 0}));
    EXPECT_EQ(states(*h), (std::vector<bool>{true, false, false}));
    // Lets a frame pass after the two rebuilds in a row, to show that the count stays at three.
    s.frames(1);
    EXPECT_EQ(h->tabs().size(), 3u);

    // The catalog adds tabs once their tutorials are seen.
    h->swipeItemTextList.push_back("GlobalInfo_CatalogDialog_SwiperHead4");
    // A text added to the list has no tab until the next rebuild, which also goes back to index 0.
    h->reset_list();
    EXPECT_EQ(h->tabs().size(), 4u);
    EXPECT_EQ(h->tabs()[3]->swiperText, "GlobalInfo_CatalogDialog_SwiperHead4");

    h->swipeItemTextList.clear();
    h->reset_list();
    // An empty text list is allowed and leaves no tabs behind.
    EXPECT_TRUE(h->tabs().empty());
    EXPECT_EQ(sent.back(), 0);
}

TEST_F(Furniture, TheTitleBannerDropsASecondTitleWhileItShows) {
    auto* title = s.root()->make_child<SceneTiltle>();
    title->show_scene_title("DataInfo_GameSceneInfo_1_Title");
    EXPECT_EQ(title->label()->text(), "DataInfo_GameSceneInfo_1_Title");
    EXPECT_EQ(title->animation_player()->current_animation(), "show");
    s.seconds(1.0);
    title->show_scene_title("DataInfo_GameSceneInfo_2_Title");
    EXPECT_EQ(title->label()->text(), "DataInfo_GameSceneInfo_1_Title");
    // Runs the first title out. The second was dropped, not queued, so the player then stands
    // still instead of starting another show.
    s.seconds(SceneTiltle::SHOW_TIME);
    EXPECT_FALSE(title->animation_player()->is_playing());
    // Once the clip has ended a new title is taken again, here one whose key holds -1.
    title->show_scene_title("DataInfo_GameSceneInfo_-1_Title");
    EXPECT_EQ(title->label()->text(), "DataInfo_GameSceneInfo_-1_Title");
    EXPECT_TRUE(title->animation_player()->is_playing());
}

TEST_F(Furniture, GrassRowsOfAHundredTuftsSwayOutOfStep) {
    auto* ground = s.root()->make_child<Ground>();
    ground->render_grass();
    // Three rows of 100, added row by row, so child index = row x 100 + column.
    ASSERT_EQ(ground->child_count(), 300u);
    auto tuft = [&](size_t i) { return dynamic_cast<GroundGrass*>(ground->child(i)); };
    // x is column x 7.8 + row x 2.6 and y is the row. Index 299 is row 2, column 99: 772.2 + 5.2 =
    // 777.4. Each row is thus shifted by a third of the spacing between tufts.
    const struct {
        size_t index;
        Vec2 at;
    } places[] = {{0, {0, 0}},      {100, {2.6, 1}}, {200, {5.2, 2}},
                  {99, {772.2, 0}}, {1, {7.8, 0}},   {299, {777.4, 2}}};
    for (const auto& p : places) {
        EXPECT_NEAR(tuft(p.index)->position().x, p.at.x, 1e-9) << p.index;
        EXPECT_EQ(tuft(p.index)->position().y, p.at.y) << p.index;
    }
    std::vector<double> offsets;
    for (size_t i = 0; i < ground->child_count(); ++i) {
        GroundGrass* g = tuft(i);
        // Null if the child is not a grass tuft, which stops the test before the pointer is used.
        ASSERT_TRUE(g);
        const std::string& name = g->texture()->name();
        const std::string prefix = "Assets/Images/MainMenu/Ground/menu-ground-";
        ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
        // Reads the digits after the prefix as the picture's number, which has to lie between 1
        // and 9.
        int k = std::stoi(name.substr(prefix.size()));
        EXPECT_GE(k, 1);
        EXPECT_LE(k, 9);
        double offset = std::get<double>(g->effect_param("offset"));
        double speed = std::get<double>(g->effect_param("speed"));
        EXPECT_GE(offset, 0);
        // The upper end is left out because 2 pi is the same phase as 0.
        EXPECT_LT(offset, 2 * M_PI);
        EXPECT_GE(speed, 1);
        EXPECT_LE(speed, 2);
        offsets.push_back(offset);
    }
    std::sort(offsets.begin(), offsets.end());
    // std::unique drops only neighbouring duplicates, which is why the offsets are sorted first.
    // More than 250 different values among 300 tufts rule out one phase per row or per picture.
    EXPECT_GT(std::unique(offsets.begin(), offsets.end()) - offsets.begin(), 250)
        << "phases are drawn per tuft";
    ground->render_grass();
    // Rendering again adds another 300 tufts and keeps the old ones, so a caller that wants a
    // single strip must call it once.
    EXPECT_EQ(ground->child_count(), 600u);
}
