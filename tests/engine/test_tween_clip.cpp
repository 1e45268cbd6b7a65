/*
 * Checks the easing curves against their formulas, then tweens and animation clips on nodes of a
 * headless scene. A test makes nodes under the root, gives a tween its steps or a player its
 * clips, starts it and then moves time on by frames or seconds. A frame is 1/60 s, so 6 frames are
 * 0.1 s, and the expected values follow from that. Signals and callbacks append to local lists,
 * which show both how often and in what order they came.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/render/canvas_item.h"
#include "tests/support/headless.h"

using namespace dl;
using testing_support::Headless;
using testing_support::LogCapture;

// InOut runs the In curve over the first half: Cubic at 0.25 gives 4 * 0.25^3 = 0.0625. OutIn runs
// the Out curve there at double pace and half height: Cubic at 0.25 is Out at 0.5, which is 0.875,
// halved to 0.4375.
TEST(Easing, MatchesTheFormulas) {
    struct Case {
        Trans trans;
        Ease ease;
        double t;
        double expected;
    } cases[] = {
        {Trans::Linear, Ease::In, 0.3, 0.3},
        {Trans::Cubic, Ease::Out, 0.5, 1 - std::pow(0.5, 3)},
        {Trans::Cubic, Ease::In, 0.5, 0.125},
        {Trans::Cubic, Ease::InOut, 0.25, 4 * std::pow(0.25, 3)},
        {Trans::Quad, Ease::Out, 0.3, 1 - 0.7 * 0.7},
        {Trans::Quart, Ease::In, 0.5, 0.0625},
        {Trans::Quint, Ease::Out, 0.2, 1 - std::pow(0.8, 5)},
        {Trans::Sine, Ease::In, 0.5, 1 - std::cos(0.25 * PI)},
        {Trans::Sine, Ease::InOut, 0.5, 0.5},
        {Trans::Expo, Ease::Out, 0.5, 1 - std::pow(2.0, -5)},
        {Trans::Circ, Ease::In, 0.6, 1 - std::sqrt(1 - 0.36)},
        {Trans::Back, Ease::In, 0.5, 2.70158 * 0.125 - 1.70158 * 0.25},
        {Trans::Bounce, Ease::Out, 0.2, 7.5625 * 0.04},
        {Trans::Elastic, Ease::Out, 0.5, std::pow(2.0, -5) * std::sin((5 - 0.75) * 2 * PI / 3) + 1},
        {Trans::Cubic, Ease::OutIn, 0.25, (1 - std::pow(0.5, 3)) / 2},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ease_value(c.trans, c.ease, c.t), c.expected, 1e-9)
            << static_cast<int>(c.trans) << "/" << static_cast<int>(c.ease) << " t=" << c.t;
    // Every transition starts at 0 and ends at 1.
    for (int tr = 0; tr <= static_cast<int>(Trans::Back); ++tr)
        for (int e = 0; e <= static_cast<int>(Ease::OutIn); ++e) {
            // The loops go through the enumerators by number up to Back and OutIn, so a value
            // added after either of these needs the bound moved to be covered.
            EXPECT_NEAR(ease_value(Trans(tr), Ease(e), 0), 0, 1e-9);
            EXPECT_NEAR(ease_value(Trans(tr), Ease(e), 1), 1, 1e-9);
        }
}

TEST(Tweens, InterpolatesAfterDelayAndSignalsTheEnd) {
    Headless h;
    auto* sprite = h.root()->make_child<Node2D>("Sprite");
    auto* tween = h.root()->make_child<Tween>("Tween");
    std::vector<std::string> done;
    int all = 0;
    tween->tween_completed.connect(tween,
                                   [&](ObjectId, const std::string& key) { done.push_back(key); });
    tween->tween_all_completed.connect(tween, [&] { ++all; });
    // The delay of 0.25 s comes before the 0.5 s of movement, so this step ends at 0.75 s, after
    // 45 frames.
    ASSERT_TRUE(tween->interpolate_property(sprite, "position", Vec2{0, 0}, Vec2{100, 0}, 0.5,
                                            Trans::Linear, Ease::In, 0.25));
    ASSERT_TRUE(tween->ui(sprite, "modulate:a", 0.0));
    tween->start();
    h.frames(6);                               // 0.1 s
    EXPECT_EQ(sprite->position(), Vec2(0, 0)); // the delay holds the from value back
    // Alpha goes from 1 to 0 and is half way through its time at 0.1 s: Cubic Out at 0.5 is 0.875,
    // which leaves 0.125.
    EXPECT_NEAR(sprite->modulate().a, 1 - ease_value(Trans::Cubic, Ease::Out, 0.5), 1e-9);
    h.frames(24); // 0.5 s: 0.25 s into the move
    EXPECT_NEAR(sprite->position().x, 50, 1e-6);
    // The fade is over while the move is still under way: each step signals its own end, in order
    // of ending and not of adding.
    EXPECT_EQ(done, std::vector<std::string>{"modulate:a"});
    h.frames(15); // 0.75 s
    EXPECT_NEAR(sprite->position().x, 100, 1e-9);
    EXPECT_EQ(done, (std::vector<std::string>{"modulate:a", "position"}));
    EXPECT_EQ(all, 1);
    EXPECT_FALSE(tween->is_active());
    // Finished steps are dropped once all are done, so the tween is empty and can be filled again.
    EXPECT_EQ(tween->step_count(), 0u);
}

TEST(Tweens, SpeedChangesWhileRunningAndCallbacksFire) {
    Headless h;
    auto* n = h.root()->make_child<Node2D>("N");
    auto* tween = h.root()->make_child<Tween>();
    int called = 0;
    tween->interpolate_property(n, "position:x", 0.0, 60.0, 1.0);
    tween->interpolate_callback(n, 0.5, [&] { ++called; });
    tween->start();
    h.frames(15); // 0.25 s
    // The move covers 60 units in 1 s, so x is 60 times the tween time: 0.25 s gives 15.
    EXPECT_NEAR(n->position().x, 15, 1e-6);
    tween->set_speed_scale(2.0);
    h.frames(15); // 0.5 s more of tween time
    // 15 frames at double speed add 0.5 s, so x is 60 * 0.75 = 45. The new speed applies to coming
    // ticks only; were the time already passed scaled as well, x would be 60. The callback at 0.5
    // s lies within this stretch and fires once.
    EXPECT_NEAR(n->position().x, 45, 1e-6);
    EXPECT_EQ(called, 1);
}

TEST(Tweens, RepeatAndFreedTargetAndBadProperty) {
    Headless h;
    auto* n = h.root()->make_child<Node2D>("N");
    auto* tween = h.root()->make_child<Tween>();
    int all = 0;
    tween->tween_all_completed.connect(tween, [&] { ++all; });
    tween->set_repeat(true);
    tween->interpolate_property(n, "rotation", 0.0, 1.0, 0.5);
    tween->start();
    h.seconds(1.6);
    // 1.6 s holds three whole rounds of 0.5 s and the start of a fourth. With repeat on, the
    // signal comes at the end of each round and the tween stays active.
    EXPECT_EQ(all, 3);
    EXPECT_TRUE(tween->is_active());
    n->queue_free();
    h.frames(2); // a freed target ends its step quietly
    LogCapture logs;
    // A property the node does not have is refused when the step is added, with an error that
    // names it, and not later during a tick.
    EXPECT_FALSE(
        tween->interpolate_property(h.root()->make_child<Node2D>("M"), "no_such", 0.0, 1.0, 1.0));
    EXPECT_TRUE(logs.has(LogLevel::Error, "no_such"));
    // A property step needs a target, unlike a callback step, which the next test adds with a null
    // one.
    EXPECT_FALSE(tween->interpolate_property(nullptr, "position", 0.0, 1.0, 1.0));
}

TEST(Tweens, ItsOwnCallbacksAddStepsOrFreeItWhileItTicks) {
    Headless h;
    Node2D* nodes[3] = {h.root()->make_child<Node2D>("A"), h.root()->make_child<Node2D>("B"),
                        h.root()->make_child<Node2D>("C")};
    auto* tween = h.root()->make_child<Tween>();
    std::vector<std::string> done;
    tween->tween_completed.connect(tween,
                                   [&](ObjectId, const std::string& key) { done.push_back(key); });
    // The tween's only step adds three more as it runs, so the steps move
    // out of the tween's own storage in the middle of the tick.
    tween->interpolate_callback(
        nullptr, 0,
        [&] {
            // The three moves end at 10, 20 and 30, so each node shows that it got its own step.
            // B's 20 is used again at the end of the test.
            for (int i = 0; i < 3; ++i)
                tween->interpolate_property(nodes[i], "position:x", 0.0, 10.0 * (i + 1), 0.1);
        },
        "grow");
    tween->start();
    h.frames(1); // the added steps wait for the next tick
    EXPECT_EQ(done, std::vector<std::string>{"grow"});
    // The finished callback step still counts beside the three it added, since steps are dropped
    // only when all of them are done.
    EXPECT_EQ(tween->step_count(), 4u);
    EXPECT_EQ(nodes[0]->position().x, 0.0);
    h.frames(6); // 0.1 s
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(nodes[i]->position().x, 10.0 * (i + 1), 1e-9) << i;
    EXPECT_EQ(done.size(), 4u);
    EXPECT_EQ(tween->step_count(), 0u);
    EXPECT_FALSE(tween->is_active());

    // A callback between other steps frees the tween at once: the steps
    // after it are never run, and nothing of the tween is touched after.
    auto* doomed = h.root()->make_child<Tween>();
    doomed->interpolate_property(nodes[0], "position:x", 0.0, 1.0, 1.0);
    // Removing the child destroys the tween while it is inside its own tick, with one step before
    // this one and one after it.
    doomed->interpolate_callback(nullptr, 0, [&] { h.root()->remove_child(doomed); });
    doomed->interpolate_property(nodes[1], "position:x", 5.0, 6.0, 1.0);
    doomed->start();
    // A handle that does not keep the tween alive and can tell that it is gone. After the frames
    // below the raw pointer must not be used any more.
    const Ref<Tween> handle(doomed);
    h.frames(2);
    EXPECT_TRUE(handle.gone());
    EXPECT_GT(nodes[0]->position().x, 0.0);
    // The last step would have set x to 5 or more on its first tick, so 20 proves that it never
    // ran.
    EXPECT_EQ(nodes[1]->position().x, 20.0); // where the first tween left it
}

TEST(Tweens, CustomRegisteredPropertiesCanBeTweened) {
    Headless h;
    auto* n = h.root()->make_child<Node2D>("Bar");
    double bar = 0;
    // The property lives in the local variable: the tween reaches it by name through this getter
    // and setter, just as it does a built-in one.
    n->add_property(
        "value", [&] { return Value(bar); }, [&](const Value& v) { value_as_real(v, bar); });
    auto* tween = h.root()->make_child<Tween>();
    tween->interpolate_property(n, "value", 10.0, 20.0, 0.5);
    tween->start();
    h.seconds(0.25);
    // Half of the 0.5 s has passed, so the value is half way from 10 to 20.
    EXPECT_NEAR(bar, 15, 1e-6);
}

TEST(Clips, ValueAndCallKeysAndFinishedSignal) {
    Headless h;
    auto* owner = h.root()->make_child<Node2D>("Owner");
    auto* panel = owner->make_child<Node2D>("Panel");
    auto* player = owner->make_child<AnimationPlayer>();
    std::vector<std::string> calls;
    // The clip calls this by name through its "." track. Track paths start at the player's parent,
    // here the owner, which is also why "Panel" finds the owner's child.
    owner->register_op("_on_half", [&](const Record& args) {
        calls.push_back("half " + args[0].get<std::string>());
        return Record();
    });
    auto clip = std::make_shared<Animation>("open", 1.0);
    clip->value_track("Panel", "scale").key(0, Vec2{0.6, 0.6}).key(1.0, Vec2{1, 1});
    // A discrete track does not blend: it holds false until the key at 0.5 s and then switches to
    // true.
    clip->value_track("Panel", "visible", Animation::Interp::Discrete).key(0, false).key(0.5, true);
    clip->method_track(".")
        .call(0.0, [&] { calls.push_back("start"); })
        .call(0.5, "_on_half", Record::array({"x"}))
        .call(1.0, [&] { calls.push_back("end"); });
    player->add_animation(clip);
    std::vector<std::string> finished;
    player->animation_finished.connect(owner, [&](const std::string& n) { finished.push_back(n); });

    player->play("open");
    // play() applies the values at time 0 at once, before any frame has run, so the panel is not
    // shown for a frame in its old state.
    EXPECT_EQ(panel->scale(), Vec2(0.6, 0.6));
    EXPECT_FALSE(panel->visible());
    h.frames(15); // 0.25 s
    // A quarter of the way from 0.6 to 1: 0.6 + 0.4 * 0.25 = 0.7.
    EXPECT_NEAR(panel->scale().x, 0.7, 1e-6);
    EXPECT_EQ(calls, std::vector<std::string>{"start"});
    player->play("open"); // already playing: keeps running
    h.frames(15);
    EXPECT_TRUE(panel->visible());
    // No second "start" here: the repeated play() did not take the clip back to time 0.
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "half x"}));
    h.frames(30);
    // The key lies exactly at the clip's length and must still fire before playing stops.
    EXPECT_EQ(calls.back(), "end");
    EXPECT_EQ(finished, std::vector<std::string>{"open"});
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(panel->scale(), Vec2(1, 1));

    // Backwards: from the end to the start, keys in reverse order.
    calls.clear();
    player->play_backwards("open");
    h.seconds(1.1);
    // 1.1 s is more than the clip's length, so the way back reaches time 0, and the keys at both
    // ends fire as well as the one between.
    EXPECT_EQ(calls, (std::vector<std::string>{"end", "half x", "start"}));
    EXPECT_EQ(panel->scale(), Vec2(0.6, 0.6));
    // This list was not cleared, so it holds the end of the forward run and that of the backward
    // run.
    EXPECT_EQ(finished.size(), 2u);
}

TEST(Clips, QueueSpeedAndUnknownNames) {
    Headless h;
    auto* owner = h.root()->make_child<Node2D>("Owner");
    auto* player = owner->make_child<AnimationPlayer>();
    player->add_animation(std::make_shared<Animation>("a", 0.5));
    player->add_animation(std::make_shared<Animation>("b", 0.5));
    std::vector<std::string> finished;
    player->animation_finished.connect(owner, [&](const std::string& n) { finished.push_back(n); });
    player->play("a");
    player->queue("b");
    player->set_speed_scale(2.0);
    // At double speed each 0.5 s clip takes 0.25 s, so after 0.3 s "a" has ended and the queued
    // "b" has taken over. After 0.6 s both are over.
    h.seconds(0.3);
    EXPECT_EQ(finished, std::vector<std::string>{"a"});
    EXPECT_EQ(player->current_animation(), "b");
    h.seconds(0.3);
    EXPECT_EQ(finished, (std::vector<std::string>{"a", "b"}));
    LogCapture logs;
    player->play("missing");
    EXPECT_TRUE(logs.has(LogLevel::Error, "missing"));
    EXPECT_FALSE(player->is_playing());
    // The length is the clip's own: the speed scale of 2 does not turn it into 0.25.
    EXPECT_DOUBLE_EQ(player->animation_length("b"), 0.5);
}

TEST(Clips, AClipStartedByAnotherClipsCallKeepsItsStartKeys) {
    // "close" ends by starting "open" (or itself again, looping by hand);
    // the started clip's keys at time 0 must still fire on its first frame.
    struct Case {
        const char* next; // the clip the end of "close" starts
        bool loop;        // "close" is a looping clip
    } cases[] = {{"open", false}, {"open", true}, {"close", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.next) + (c.loop ? " from a loop" : ""));
        Headless h;
        auto* node = h.root()->make_child<Node2D>("N");
        auto* player = node->make_child<AnimationPlayer>();
        std::vector<std::string> calls;
        auto close = std::make_shared<Animation>("close", 0.1, c.loop);
        std::string next = c.next;
        int restarts = 0;
        close->method_track(".").call(0, [&] { calls.push_back("close@0"); });
        // The key sits at the very end of the clip, so the player is switched to another clip
        // while it is still handling the end of this one. "next" is copied into the callback; the
        // counter and the list are shared by reference.
        close->method_track(".").call(0.1, [&, player, next] {
            calls.push_back("close@end");
            // Ends the hand-made loop: the first end raises the counter to 1 and restarts, the
            // second raises it to 2 and returns, which gives two full runs.
            if (next == "close" && ++restarts > 1) return;
            // Needed when the clip restarts itself, since play() on a clip that is already playing
            // just lets it run on.
            player->stop();
            player->play(next);
        });
        auto open = std::make_shared<Animation>("open", 0.1);
        open->method_track(".").call(0, [&] { calls.push_back("open@0"); });
        player->add_animation(close);
        player->add_animation(open);
        player->play("close");
        // 20 frames are about 0.33 s, longer than two clips of 0.1 s, so a start key that is lost,
        // fired twice or followed by an unwanted loop round shows in the list.
        h.frames(20);
        std::vector<std::string> want =
            next == "open"
                ? std::vector<std::string>{"close@0", "close@end", "open@0"}
                : std::vector<std::string>{"close@0", "close@end", "close@0", "close@end"};
        EXPECT_EQ(calls, want);
    }
}
