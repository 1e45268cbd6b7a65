// The timeline node on a headless tree: heads drawn where the clock puts
// them, their outlines and amplify, the dead head, the time label, the
// slide of the bar, and the answers it takes from the services.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TutorialControl.h"
#include "engine/animation/animation.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/controls.h"
#include "tests/support/render.h"

using dl::Record;

namespace {

// Puts a TimeLine node into a headless scene tree over four fake units and checks what can be seen
// of it: textures, outlines, positions, draw order, label text and the slide. TimeLineBed builds
// the tree and hands the units to the node; a test then calls init_time_line to get heads and runs
// frames so that the clock and the animations move. The clock lives in schedule(), which one test
// also steps directly, past the node. The last test feeds the clock through the global services,
// which it must clear again before it ends.
constexpr double FRAME = 1.0 / 60.0;

// A fighter with fixed answers. It is neither an extra body nor a static prop, so it qualifies for
// a head, and its state stays Idle, so it does not hold the clock.
struct Unit : TimeLineUnit {
    Unit(int64_t id, bool enemy, int64_t slot, int64_t speed, std::string picture)
        : id(id), enemy(enemy), slot(slot), speed(speed), picture(std::move(picture)) {}
    int64_t id;
    bool enemy;
    int64_t slot, speed;
    std::string picture;
    std::string state = "Idle";
    bool is_enemy() const override { return enemy; }
    bool is_big_child() const override { return false; }
    bool is_static_prop() const override { return false; }
    int64_t unit_id() const override { return id; }
    std::string_view action_state() const override { return state; }
    int64_t head_speed() const override { return speed; }
    int64_t pos_idx() const override { return slot; }
    std::string head_picture_id() const override { return picture; }
};

struct Units : TimeLineUnits {
    std::vector<std::unique_ptr<Unit>> all;
    size_t unit_count() const override { return all.size(); }
    TimeLineUnit* unit_at(size_t i) const override { return all[i].get(); }
    // Ids repeat across the sides (the bed has 1 and 2 on both), so id and side must match
    // together. An unknown pair gives null.
    TimeLineUnit* find_role_by_id(int64_t id, bool isEnemy) const override {
        for (const auto& u : all)
            if (u->id == id && u->enemy == isEnemy) return u.get();
        return nullptr;
    }
};

struct Tutorials : TutorialControl {
    bool open = false;
    bool check_and_open_tutorial(const std::string&) override { return false; }
    void clear_and_close_tutorial() override {}
    bool is_opened() const override { return open; }
};

// Heads are not made here. Each test calls init_time_line itself, which leaves it room to change
// the units first, as the services test does when it empties the list.
struct TimeLineBed : testing_support::Drawn {
    Units units;
    TimeLine* timeline = nullptr;
    explicit TimeLineBed(int outW = 288, int outH = 162) : Drawn(outW, outH) {
        units.all.push_back(std::make_unique<Unit>(1, false, 1, 28, "101"));
        units.all.push_back(std::make_unique<Unit>(2, false, 2, 24, "102"));
        units.all.push_back(std::make_unique<Unit>(1, true, 1, 26, "8001"));
        units.all.push_back(std::make_unique<Unit>(2, true, 3, 30, "8002"));
        timeline = root()->make_child<TimeLine>();
        timeline->set_units(&units);
        frames(1);
    }
};

// Gives the outline as six hex digits without alpha, or "?" when the parameter is missing or no
// colour, so a comparison fails with a readable value instead of a stale colour.
std::string outline_of(const TimeLineItem& item) {
    dl::Value v = item.sprite()->effect_param("outline_color");
    dl::Color c;
    return dl::value_get(v, c) ? c.to_html(false) : "?";
}

} // namespace

TEST(TimeLineNode, HeadsStandWhereTheClockPutsThemWithTheirSidesOutline) {
    TimeLineBed bed(864, 486);
    bed.timeline->init_time_line();
    const auto& items = bed.timeline->items();
    // Items keep the order of the units, so 0 and 1 are the roles and 2 and 3 the enemies. The
    // indices below rely on that.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]->sprite()->texture()->name(), "Assets/Images/Role/101/time-head");
    EXPECT_EQ(items[2]->sprite()->texture()->name(), "Assets/Images/Battle/Enemy/8001/time-head");
    EXPECT_EQ(outline_of(*items[0]), "918c78");
    EXPECT_EQ(outline_of(*items[2]), "845c5c");
    bed.frames(20);
    // After 20 frames the item must mirror its schedule head of the same index. Draw order is x
    // cut to an integer, so a head further along is drawn over one behind it.
    for (size_t i = 0; i < items.size(); ++i) {
        const TimeLineHead& h = bed.timeline->schedule().heads()[i];
        EXPECT_DOUBLE_EQ(items[i]->position().x, h.x);
        EXPECT_DOUBLE_EQ(items[i]->position().y, TimeLineItem::HEAD_Y);
        EXPECT_EQ(items[i]->z_index(), static_cast<int>(h.x));
    }
    // Enemy 2 stands in slot 3. Finding it under 2 and nothing under 3 shows that the lookup goes
    // by id and side, not by slot.
    EXPECT_EQ(bed.timeline->get_role_timeline_item_ins(2, true), items[3]);
    EXPECT_EQ(bed.timeline->get_role_timeline_item_ins(3, true), nullptr);

    // The picture for a look: the bar with four heads under way.
    dl::Image img = bed.output();
    // The picture is written only when the variable names a directory, so a normal run leaves no
    // file behind.
    if (const char* dir = std::getenv("DEWLANE_SHOTS"))
        dl::save_png(img, std::string(dir) + "/timeline.png");
}

TEST(TimeLineNode, AmplifiedHeadsGrowAndLightUpAndShrinkBack) {
    TimeLineBed bed;
    bed.timeline->init_time_line();
    TimeLineItem* role = bed.timeline->get_role_timeline_item_ins(1, false);
    TimeLineItem* enemy = bed.timeline->get_role_timeline_item_ins(1, true);
    // Shrinking a head that is not enlarged changes nothing.
    role->reduction_timeline_item();
    EXPECT_EQ(outline_of(*role), "918c78");
    role->amplified_timeline_item();
    enemy->amplified_timeline_item();
    // A quarter of a second is enough for the growth to end. Sooner, the scale would still be
    // between 1 and 1.3.
    bed.seconds(0.25);
    EXPECT_NEAR(role->scale().x, 1.3, 1e-9);
    // Both sides light up, each in a colour of its own, so one head of each side is checked.
    EXPECT_EQ(outline_of(*role), "f1f1e4");
    EXPECT_EQ(outline_of(*enemy), "e24b4b");
    EXPECT_EQ(role->z_index(), AMPLIFIED_HEAD_Z);
    EXPECT_TRUE(role->isAmplified());
    role->reduction_timeline_item();
    bed.seconds(0.25);
    EXPECT_NEAR(role->scale().x, 1.0, 1e-9);
    EXPECT_EQ(outline_of(*role), "918c78");
    // Once shrunk, the head gives up its fixed top layer and is layered by its x again.
    EXPECT_EQ(role->z_index(), static_cast<int>(role->position().x));
    EXPECT_FALSE(role->isAmplified());
}

TEST(TimeLineNode, ADeadHeadPlaysItsClipAndStaysFrozen) {
    TimeLineBed bed;
    bed.timeline->init_time_line();
    // The fake unit itself stays Idle. The half second of stillness below therefore comes from the
    // head's own died mark, not from the unit's state.
    TimeLineItem* item = bed.timeline->get_role_timeline_item_ins(2, false);
    item->handle_role_died();
    EXPECT_TRUE(item->isDied());
    EXPECT_EQ(item->anim()->current_animation(), "Died");
    double x = item->position().x;
    bed.frames(30);
    EXPECT_DOUBLE_EQ(item->position().x, x);
}

TEST(TimeLineNode, TheTimeLabelShowsTheFightsTimeAndHidesAfterIt) {
    TimeLineBed bed;
    auto* label = dynamic_cast<dl::Label*>(bed.timeline->get_node("TimeLineTimeLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->visible());
    bed.timeline->init_time_line();
    EXPECT_TRUE(label->visible());
    EXPECT_EQ(label->text(), "0");
    // 93 frames: 1.55 s of battle time shows 1.5.
    for (int i = 0; i < 93; ++i) {
        // Stepping the schedule directly moves battle time without drawing a frame, so the label
        // still has to catch up on the frame run below.
        bed.timeline->schedule().advance(FRAME);
    }
    bed.timeline->schedule().set_pause_menu_state(true); // so the frame adds nothing
    bed.frames(1);
    EXPECT_TRUE(label->visible());
    EXPECT_EQ(label->text(), "1.5");
    bed.timeline->clear_time_line();
    bed.frames(1);
    EXPECT_FALSE(label->visible());
    EXPECT_TRUE(bed.timeline->items().empty());
    EXPECT_EQ(bed.timeline->get_node("Heads")->child_count(), 0u);
    // A fight cleared and started again behind the node's back gets fresh
    // heads, not the old ones.
    bed.timeline->init_time_line();
    // The old pointer is kept for comparison alone and is not followed after the clear.
    TimeLineItem* old = bed.timeline->items()[0];
    bed.timeline->schedule().clear_time_line();
    // Without its first unit, the list starts with role 102, so the new first head must also show
    // another picture.
    bed.units.all.erase(bed.units.all.begin());
    bed.timeline->schedule().init_time_line();
    bed.frames(1);
    // This must stop the test on a mismatch, because the lines below index into the list.
    ASSERT_EQ(bed.timeline->items().size(), 3u);
    EXPECT_NE(bed.timeline->items()[0], old);
    EXPECT_EQ(bed.timeline->items()[0]->sprite()->texture()->name(),
              "Assets/Images/Role/102/time-head");
}

TEST(TimeLineNode, TheBarSlidesInAndOutAndAnInterruptedSlideRestartsNextFrame) {
    TimeLineBed bed;
    // The bar rests at y 0 when shown and at -20 when hidden. It starts hidden here, so sliding in
    // has a way to go.
    bed.timeline->set_position({0, -20});
    bed.timeline->switch_timeline_node(true);
    bed.seconds(0.4);
    EXPECT_NEAR(bed.timeline->position().y, 0, 1e-9);
    bed.timeline->switch_timeline_node(false);
    bed.seconds(0.1);
    double mid = bed.timeline->position().y;
    EXPECT_LT(mid, 0);
    EXPECT_GT(mid, -20);
    // A new slide stops the running one where it is and takes over from
    // there on the next frame.
    bed.timeline->switch_timeline_node(true);
    // The call itself must not move the bar. A jump to either end here would show as a flicker on
    // screen.
    EXPECT_DOUBLE_EQ(bed.timeline->position().y, mid);
    bed.frames(1);
    EXPECT_GT(bed.timeline->position().y, mid);
    bed.seconds(0.5);
    EXPECT_NEAR(bed.timeline->position().y, 0, 1e-9);
}

TEST(TimeLineNode, WithoutPortsOfItsOwnItAsksTheServices) {
    DataManager data;
    BattleManager battle;
    Tutorials tutorials;
    // The services hold bare pointers to this test's locals, so they are set back to null at the
    // end. Otherwise later tests would reach dead objects.
    services().data = &data;
    services().battle = &battle;
    services().tutorials = &tutorials;
    {
        // The bed has a block of its own, so the node is gone before the services are cleared.
        TimeLineBed bed;
        bed.units.all.clear(); // no heads, so no attack costs a frame
        bed.timeline->init_time_line();
        data.archivedGameDataList["battlegamespeed"] = 2.0;
        bed.frames(60);
        // The fast setting: 1.2 times real time.
        EXPECT_NEAR(bed.timeline->timeLineBattleTime(), 1.2, 1e-9);
        // Speed 2.0 times the aiming factor of 0.1 gives 0.2, so a second of frames adds 0.2 to
        // the 1.2 already run.
        battle.battleUsedSkillSpeed = AIMING_SPEED_FACTOR;
        bed.frames(60);
        EXPECT_NEAR(bed.timeline->timeLineBattleTime(), 1.4, 1e-9);
        // An open tutorial is a gate: the clock keeps its 1.4 however many frames pass.
        tutorials.open = true;
        bed.frames(60);
        EXPECT_NEAR(bed.timeline->timeLineBattleTime(), 1.4, 1e-9);
    }
    services().data = nullptr;
    services().battle = nullptr;
    services().tutorials = nullptr;
}
