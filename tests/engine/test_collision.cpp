// Collision areas and moving bodies: overlap signals per physics step, their
// order, layers and masks, areas that leave the tree, and bodies that fall,
// land on the floor and slide along walls.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collision.h"
#include "tests/support/headless.h"

using namespace dl;
using testing_support::Headless;
using testing_support::LogCapture;

namespace {

CollisionArea* rect_area(Node* parent, const std::string& name, Vec2 pos, Vec2 extents) {
    auto* a = parent->make_child<CollisionArea>(name);
    a->set_position(pos);
    a->make_child<CollisionShape>()->set_rect_extents(extents);
    return a;
}

// Writes "+name" and "-name" for the entries and exits an area reports.
void record(CollisionArea* area, std::vector<std::string>& log) {
    area->area_entered.connect(nullptr,
                               [&log](CollisionArea* a) { log.push_back("+" + a->name()); });
    area->area_exited.connect(nullptr,
                              [&log](CollisionArea* a) { log.push_back("-" + a->name()); });
    area->body_entered.connect(nullptr,
                               [&log](CollisionObject* b) { log.push_back("+" + b->name()); });
    area->body_exited.connect(nullptr,
                              [&log](CollisionObject* b) { log.push_back("-" + b->name()); });
}

// Moves a node by a fixed step in every physics step, before the overlaps
// are computed.
struct Mover : Node {
    Node2D* target;
    Vec2 step;
    Mover(Node2D* t, Vec2 s) : Node("Mover"), target(t), step(s) { set_physics_process(true); }
    void _physics_process(double) override { target->set_position(target->position() + step); }
};

} // namespace

TEST(Collision, AreaDraggedAcrossARowOfCellsEntersAndLeavesInOrder) {
    struct Seen {
        double x;
        std::string what;
    };
    std::vector<Seen> seen;
    std::vector<int> cell_events(4, 0);
    Headless h;
    // Four touching 16 px cells; an 8 px area moves 2 px per physics step.
    std::vector<CollisionArea*> cells;
    for (int k = 0; k < 4; ++k)
        cells.push_back(rect_area(h.root(), "cell" + std::to_string(k), {8.0 + 16 * k, 8}, {8, 8}));
    auto* drag = rect_area(h.root(), "drag", {-10, 8}, {4, 4});
    drag->area_entered.connect(nullptr, [&](CollisionArea* a) {
        seen.push_back({drag->position().x, "+" + a->name()});
    });
    drag->area_exited.connect(nullptr, [&](CollisionArea* a) {
        seen.push_back({drag->position().x, "-" + a->name()});
    });
    for (int k = 0; k < 4; ++k) {
        cells[k]->area_entered.connect(nullptr, [&, k](CollisionArea* a) {
            EXPECT_EQ(a, drag);
            cell_events[k] += 1;
        });
        cells[k]->area_exited.connect(nullptr, [&, k](CollisionArea*) { cell_events[k] += 10; });
    }
    h.root()->make_child<Mover>(drag, Vec2{2, 0});
    h.frames(40); // x from -8 to 70
    // Overlap with cell k while |x - (8 + 16k)| < 12.
    const std::vector<Seen> expected = {
        {-2, "+cell0"}, {14, "+cell1"}, {20, "-cell0"}, {30, "+cell2"},
        {36, "-cell1"}, {46, "+cell3"}, {52, "-cell2"}, {68, "-cell3"},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(seen[i].x, expected[i].x) << i;
        EXPECT_EQ(seen[i].what, expected[i].what) << i;
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(cell_events[k], 11) << "cell " << k << " saw one entry and one exit";
    EXPECT_TRUE(drag->overlapping_areas().empty());
}

TEST(Collision, ExitsComeBeforeEntriesThenByCreationOrder) {
    std::vector<std::string> log;
    Headless h;
    // Created in this order; the probe jumps from over a and b to over c and d.
    auto* a = rect_area(h.root(), "a", {0, 0}, {4, 4});
    auto* d = rect_area(h.root(), "d", {100, 0}, {4, 4});
    auto* b = rect_area(h.root(), "b", {2, 0}, {4, 4});
    auto* c = rect_area(h.root(), "c", {102, 0}, {4, 4});
    auto* probe = rect_area(h.root(), "probe", {1, 0}, {2, 2});
    record(probe, log);
    h.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"+a", "+b"}));
    EXPECT_EQ(probe->overlapping_areas(), (std::vector<CollisionArea*>{a, b}));
    log.clear();
    probe->set_position({101, 0});
    h.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"-a", "-b", "+d", "+c"}));
    EXPECT_EQ(probe->overlapping_areas(), (std::vector<CollisionArea*>{d, c}));
}

TEST(Collision, ShapesOverlapOnlyWhenTheyCrossNotWhenTheyTouch) {
    using K = CollisionShape::Kind;
    const struct {
        K a;
        Vec2 a_size; // extents, or (radius, -)
        K b;
        Vec2 b_size;
        Vec2 b_at; // a stands at the origin
        Vec2 b_scale;
        bool overlap;
    } cases[] = {
        {K::Rect, {4, 4}, K::Rect, {4, 4}, {7.9, 0}, {1, 1}, true},
        {K::Rect, {4, 4}, K::Rect, {4, 4}, {8, 0}, {1, 1}, false}, // touching sides
        {K::Rect, {4, 2}, K::Rect, {4, 2}, {0, 4.5}, {1, 1}, false},
        {K::Rect, {4, 4}, K::Rect, {2, 2}, {7.5, 0}, {2, 1}, true}, // 4 wide when scaled
        {K::Circle, {3, 0}, K::Circle, {3, 0}, {5.9, 0}, {1, 1}, true},
        {K::Circle, {3, 0}, K::Circle, {3, 0}, {4.3, 4.3}, {1, 1}, false},
        {K::Circle, {3, 0}, K::Circle, {1, 0}, {5.5, 0}, {3, 3}, true}, // radius 3 when scaled
        {K::Rect, {4, 4}, K::Circle, {2, 0}, {5.9, 0}, {1, 1}, true},
        {K::Rect, {4, 4}, K::Circle, {2, 0}, {5.5, 5.5}, {1, 1}, false}, // beyond the corner
        {K::Rect, {4, 4}, K::Circle, {2, 0}, {5.3, 5.3}, {1, 1}, true},
        {K::Circle, {2, 0}, K::Rect, {1, 1}, {0, 0}, {1, 1}, true}, // inside
        {K::Rect, {0, 0}, K::Rect, {4, 4}, {0, 0}, {1, 1}, false},  // an empty rectangle
    };
    for (const auto& c : cases) {
        Headless h;
        auto* a = h.root()->make_child<CollisionArea>("a");
        auto* sa = a->make_child<CollisionShape>();
        c.a == K::Rect ? sa->set_rect_extents(c.a_size) : sa->set_circle(c.a_size.x);
        auto* b = h.root()->make_child<CollisionArea>("b");
        b->set_position(c.b_at);
        b->set_scale(c.b_scale);
        auto* sb = b->make_child<CollisionShape>();
        c.b == K::Rect ? sb->set_rect_extents(c.b_size) : sb->set_circle(c.b_size.x);
        h.frames(1);
        EXPECT_EQ(a->overlaps(b), c.overlap) << "b at " << c.b_at.x << "," << c.b_at.y;
        EXPECT_EQ(b->overlaps(a), c.overlap) << "b at " << c.b_at.x << "," << c.b_at.y;
    }
}

TEST(Collision, LayersMasksAndMonitoringDecideWhoSeesWhom) {
    const struct {
        uint32_t a_mask, b_layer;
        bool a_monitoring, b_monitorable;
        bool a_sees_b;
    } cases[] = {
        {1, 1, true, true, true},
        {2, 1, true, true, false},
        {6, 4, true, true, true},
        {1, 1, false, true, false},
        {1, 1, true, false, false},
        {0xFFFFFFFFu, 0x80000000u, true, true, true},
        {0, 0xFFFFFFFFu, true, true, false},
    };
    for (const auto& c : cases) {
        int entered = 0;
        Headless h;
        auto* a = rect_area(h.root(), "a", {0, 0}, {4, 4});
        auto* b = rect_area(h.root(), "b", {1, 0}, {4, 4});
        a->set_collision_mask(c.a_mask);
        a->set_monitoring(c.a_monitoring);
        b->set_collision_layer(c.b_layer);
        b->set_monitorable(c.b_monitorable);
        a->area_entered.connect(nullptr, [&](CollisionArea*) { ++entered; });
        h.frames(2);
        EXPECT_EQ(entered, c.a_sees_b ? 1 : 0) << c.a_mask << " / " << c.b_layer;
        EXPECT_EQ(a->overlaps(b), c.a_sees_b);
    }
}

TEST(Collision, TurningMonitoringOffOrDisablingTheShapeReportsTheExits) {
    for (int way = 0; way < 3; ++way) {
        std::vector<std::string> log;
        Headless h;
        auto* a = rect_area(h.root(), "a", {0, 0}, {4, 4});
        rect_area(h.root(), "b", {1, 0}, {4, 4});
        record(a, log);
        h.frames(1);
        if (way == 0) a->set_monitoring(false);
        if (way == 1) a->first_shape()->set_disabled(true);
        if (way == 2) h.root()->get_node_as<CollisionArea>("b")->set_monitorable(false);
        h.frames(1);
        EXPECT_EQ(log, (std::vector<std::string>{"+b", "-b"})) << "way " << way;
    }
}

TEST(Collision, AnAreaThatIsFreedIsReportedGoneToEveryAreaItOverlapped) {
    std::vector<std::string> c1_log, c2_log, far_log, icon_log;
    // A receiver can still read the area that leaves.
    std::string seen_name;
    Headless h;
    auto* icon = rect_area(h.root(), "icon", {0, 0}, {10, 10});
    auto* c1 = rect_area(h.root(), "c1", {-4, 0}, {4, 4});
    auto* c2 = rect_area(h.root(), "c2", {4, 0}, {4, 4});
    auto* far = rect_area(h.root(), "far", {100, 0}, {4, 4});
    record(c1, c1_log);
    record(c2, c2_log);
    record(far, far_log);
    record(icon, icon_log);
    c1->area_exited.connect(nullptr, [&](CollisionArea* a) { seen_name = a->name(); });
    h.frames(1);
    icon_log.clear();
    icon->queue_free();
    h.frames(1); // freed at the end of this frame
    EXPECT_EQ(c1_log, (std::vector<std::string>{"+icon", "-icon"}));
    EXPECT_EQ(c2_log, (std::vector<std::string>{"+icon", "-icon"}));
    EXPECT_TRUE(far_log.empty());
    EXPECT_TRUE(icon_log.empty()) << "the freed area is not called back";
    EXPECT_EQ(seen_name, "icon");
    EXPECT_TRUE(c1->overlapping_areas().empty());
    h.frames(3);
    EXPECT_EQ(c1_log.size(), 2u) << "reported once";
    EXPECT_TRUE(c1->overlapping_areas().empty());
}

TEST(Collision, AnAreaTakenOutOfTheTreeLeavesAndComesBackWhenAddedAgain) {
    std::vector<std::string> log;
    Headless h;
    auto* cell = rect_area(h.root(), "cell", {0, 0}, {8, 8});
    auto* holder = h.root()->make_child<Node2D>("holder");
    rect_area(holder, "icon", {2, 0}, {2, 2});
    record(cell, log);
    h.frames(1);
    auto kept = h.root()->remove_child(holder); // the icon leaves with its parent
    EXPECT_EQ(log, (std::vector<std::string>{"+icon", "-icon"}));
    h.frames(2);
    h.root()->add_child(std::move(kept));
    h.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"+icon", "-icon", "+icon"}));
}

TEST(Collision, HandlersThatRemoveAreasDuringTheSignalsAreSafe) {
    std::vector<std::string> log;
    std::vector<std::string> c_log, a_log;
    Headless h;
    // The probe enters a and b in one step; a's entry removes b from the
    // tree, so b's entry is never reported. Later c's handler removes the
    // probe itself.
    auto* probe = rect_area(h.root(), "probe", {0, 0}, {20, 4});
    auto* a = rect_area(h.root(), "a", {-10, 0}, {2, 2});
    rect_area(h.root(), "b", {0, 0}, {2, 2});
    record(probe, log);
    std::unique_ptr<Node> b_kept;
    probe->area_entered.connect(nullptr, [&](CollisionArea* x) {
        if (x == a) b_kept = h.root()->remove_child(h.root()->get_node("b"));
    });
    h.frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"+a"}));
    EXPECT_EQ(probe->overlapping_areas(), (std::vector<CollisionArea*>{a}));

    // c's entry removes the probe from the tree, which destroys it at once:
    // c is told it left, and so is a.
    auto* c = rect_area(h.root(), "c", {10, 0}, {2, 2});
    record(c, c_log);
    record(a, a_log);
    c->area_entered.connect(nullptr, [&](CollisionArea* x) {
        if (x == probe) h.root()->remove_child(probe);
    });
    h.frames(2);
    EXPECT_EQ(c_log, (std::vector<std::string>{"+probe", "-probe"}));
    EXPECT_EQ(a_log, (std::vector<std::string>{"-probe"}));
    EXPECT_TRUE(a->overlapping_areas().empty());
    EXPECT_EQ(h.root()->get_node_or_null("probe"), nullptr);
}

TEST(Collision, AreasSeeBodiesEnterAndLeave) {
    std::vector<std::string> log;
    Headless h;
    auto* grass = rect_area(h.root(), "grass", {50, 0}, {10, 10});
    auto* unit = h.root()->make_child<MovingBody>("unit");
    unit->make_child<CollisionShape>()->set_rect_extents({2, 2});
    unit->set_position({30, 0});
    record(grass, log);
    unit->set_velocity({60, 0}); // 1 px per step
    struct Walk : Node {
        MovingBody* b;
        explicit Walk(MovingBody* body) : Node("Walk"), b(body) { set_physics_process(true); }
        void _physics_process(double dt) override { b->move_and_slide(dt); }
    };
    h.root()->make_child<Walk>(unit);
    h.frames(8); // x = 38: touching
    EXPECT_TRUE(log.empty());
    h.frames(20);
    EXPECT_EQ(log, (std::vector<std::string>{"+unit"}));
    EXPECT_EQ(grass->overlapping_bodies(), (std::vector<CollisionObject*>{unit}));
    h.frames(20);
    EXPECT_EQ(log, (std::vector<std::string>{"+unit", "-unit"}));
}

namespace {

// A lane floor whose top is at y = 127 and a body of 8 x 16 above it.
struct Lane {
    Headless h;
    StaticBody* floor;
    MovingBody* body;
    Lane(Vec2 body_at, double floor_half_width = 1000) {
        floor = h.root()->make_child<StaticBody>("floor");
        floor->set_position({0, 127 + 10});
        floor->make_child<CollisionShape>()->set_rect_extents({floor_half_width, 10});
        body = h.root()->make_child<MovingBody>("body");
        body->set_position(body_at); // its feet: 8 px below its origin
        body->make_child<CollisionShape>()->set_rect_extents({4, 8});
        body->set_gravity(850);
    }
    // One frame of a unit: gravity, then the move.
    void frame(double dt = Headless::FRAME) {
        body->apply_gravity(dt);
        body->move_and_slide(dt);
    }
};

} // namespace

TEST(MovingBody, FallsAt850AndLandsOnTheFloor) {
    const struct {
        double drop; // px between the feet and the floor
    } cases[] = {{0.5}, {20}, {100}, {400}};
    for (const auto& c : cases) {
        Lane lane({10, 127 - 8 - c.drop});
        int frames = 0;
        while (!lane.body->is_on_floor() && frames < 600) {
            lane.frame();
            ++frames;
        }
        ASSERT_TRUE(lane.body->is_on_floor()) << c.drop;
        EXPECT_NEAR(lane.body->position().y, 127 - 8, 1e-9) << "feet on the floor top";
        EXPECT_DOUBLE_EQ(lane.body->velocity().y, 0);
        // Free fall: d = g t^2 / 2 within a frame or two of stepping.
        double t = std::sqrt(2 * c.drop / 850);
        EXPECT_NEAR(frames / 60.0, t, 2.0 / 60) << c.drop;
        // It stays on the floor while it stands and while it walks.
        for (int i = 0; i < 30; ++i)
            lane.frame();
        EXPECT_TRUE(lane.body->is_on_floor());
        lane.body->set_velocity({40, 0});
        for (int i = 0; i < 60; ++i) {
            lane.frame();
            ASSERT_TRUE(lane.body->is_on_floor()) << "frame " << i;
        }
        EXPECT_NEAR(lane.body->position().x, 10 + 40, 1e-6);
        EXPECT_NEAR(lane.body->position().y, 127 - 8, 1e-9);
    }
}

TEST(MovingBody, WalksOffTheEndOfTheFloorAndFalls) {
    Lane lane({90, 127 - 8}, 100); // the floor ends at x = 100
    lane.body->set_velocity({40, 0});
    for (int i = 0; i < 10; ++i)
        lane.frame();
    EXPECT_TRUE(lane.body->is_on_floor());
    for (int i = 0; i < 30; ++i)
        lane.frame();
    EXPECT_FALSE(lane.body->is_on_floor());
    EXPECT_GT(lane.body->position().y, 127);
}

TEST(MovingBody, SlidesAlongAWallAndStopsAtTheCeiling) {
    Headless h;
    auto* wall = h.root()->make_child<StaticBody>("wall");
    wall->set_position({20, 0});
    wall->make_child<CollisionShape>()->set_rect_extents({5, 100});
    auto* ceiling = h.root()->make_child<StaticBody>("ceiling");
    ceiling->set_position({0, -60});
    ceiling->make_child<CollisionShape>()->set_rect_extents({100, 5});
    auto* body = h.root()->make_child<MovingBody>("body");
    body->make_child<CollisionShape>()->set_circle(3);
    // The owner sets its velocity every frame, into the wall and up.
    auto frame = [&] {
        body->set_velocity({60, -30});
        return body->move_and_slide(1.0 / 60);
    };
    Vec2 after;
    for (int i = 0; i < 30; ++i)
        after = frame();
    EXPECT_NEAR(body->position().x, 20 - 5 - 3, 1e-6) << "held at the wall's face";
    EXPECT_NEAR(body->position().y, -15, 1e-6) << "still moving up along it";
    EXPECT_TRUE(body->is_on_wall());
    EXPECT_DOUBLE_EQ(after.x, 0);
    EXPECT_DOUBLE_EQ(after.y, -30);
    for (int i = 0; i < 120; ++i)
        after = frame();
    EXPECT_NEAR(body->position().y, -60 + 5 + 3, 1e-6);
    EXPECT_TRUE(body->is_on_ceiling());
    EXPECT_FALSE(body->is_on_floor());
    EXPECT_DOUBLE_EQ(after.y, 0);
}

TEST(MovingBody, MasksChooseTheSolidsItMeets) {
    for (bool sees_floor : {true, false}) {
        Lane lane({10, 100});
        lane.floor->set_collision_layer(4);
        lane.body->set_collision_mask(sees_floor ? 4 : 1);
        for (int i = 0; i < 60; ++i)
            lane.frame();
        EXPECT_EQ(lane.body->is_on_floor(), sees_floor);
        EXPECT_EQ(lane.body->position().y < 127, sees_floor);
    }
}

TEST(Collision, ShapesAreReadableAndBadSizesRefused) {
    LogCapture logs;
    CollisionShape s;
    EXPECT_EQ(s.kind(), CollisionShape::Kind::None);
    EXPECT_TRUE(s.set_rect_size({12, 20}));
    EXPECT_EQ(s.extents(), (Vec2{6, 10}));
    EXPECT_EQ(s.size(), (Vec2{12, 20}));
    EXPECT_EQ(s.local_rect(), (Rect2{-6, -10, 12, 20}));
    EXPECT_FALSE(s.set_rect_extents({-1, 2}));
    EXPECT_FALSE(s.set_circle(-3));
    EXPECT_EQ(s.kind(), CollisionShape::Kind::Rect) << "unchanged";
    EXPECT_EQ(s.extents(), (Vec2{6, 10}));
    EXPECT_EQ(logs.count(LogLevel::Error, "[Collision]"), 2);
    EXPECT_TRUE(s.set_circle(5));
    EXPECT_EQ(s.size(), (Vec2{10, 10}));
    // Through properties, as layouts and clips set them.
    EXPECT_TRUE(s.set("extents", Vec2{3, 4}));
    EXPECT_EQ(s.kind(), CollisionShape::Kind::Rect);
    EXPECT_EQ(std::get<Vec2>(s.get("extents")), (Vec2{3, 4}));

    CollisionArea a;
    a.set_collision_layer_bit(3, true);
    a.set_collision_layer_bit(0, false);
    EXPECT_EQ(a.collision_layer(), 8u);
    a.set_collision_mask_bit(40, true);
    EXPECT_EQ(a.collision_mask(), 1u);
    EXPECT_TRUE(logs.has(LogLevel::Error, "0 to 31"));
}

TEST(Collision, EachTreeKeepsItsOwnSpaceForAsLongAsItLives) {
    // Two trees side by side with the same overlapping pair: each area sees
    // only its own tree's body, and the first tree torn down with its
    // objects still inside leaves nothing behind for the second or for a
    // tree made later.
    struct World {
        std::vector<std::string> log; // outlives the tree, whose teardown still reports
        std::unique_ptr<Headless> h = std::make_unique<Headless>();
        World() {
            auto* area = rect_area(h->root(), "area", {0, 0}, {5, 5});
            record(area, log);
            auto* body = h->root()->make_child<StaticBody>("body");
            body->make_child<CollisionShape>()->set_rect_extents({2, 2});
        }
    };
    World first, second;
    first.h->frames(1);
    second.h->frames(1);
    EXPECT_EQ(first.log, (std::vector<std::string>{"+body"}));
    EXPECT_EQ(second.log, (std::vector<std::string>{"+body"}));
    first.h.reset();
    second.h->root()->get_node("body")->queue_free();
    second.h->frames(2);
    EXPECT_EQ(second.log, (std::vector<std::string>{"+body", "-body"}));
    World later;
    later.h->frames(1);
    EXPECT_EQ(later.log, (std::vector<std::string>{"+body"}));
}

TEST(MovingBody, ABodyThatMeetsNothingMovesByItsVelocityAndAStillOneStaysExactlyPut) {
    // Under a parent whose place does not add up exactly (0.2 + 0.1 - 0.1 is
    // not 0.2 in binary), with nothing on its mask, as the lane's units.
    Headless h;
    auto* holder = h.root()->make_child<Node2D>("holder");
    holder->set_position({0.1, 0.7});
    auto* body = holder->make_child<MovingBody>("body");
    body->make_child<CollisionShape>()->set_rect_extents({4, 8});
    body->set_collision_mask(0);
    body->set_position({0.2, 0.3});
    for (int i = 0; i < 120; ++i)
        body->move_and_slide(Headless::FRAME);
    EXPECT_EQ(body->position().x, 0.2);
    EXPECT_EQ(body->position().y, 0.3);
    EXPECT_FALSE(body->is_on_floor() || body->is_on_wall() || body->is_on_ceiling());
    body->set_velocity({40, -6});
    for (int i = 0; i < 60; ++i)
        body->move_and_slide(Headless::FRAME);
    EXPECT_NEAR(body->position().x, 40.2, 1e-9);
    EXPECT_NEAR(body->position().y, -5.7, 1e-9);
}
