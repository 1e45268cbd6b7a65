/*
 * Drives the node tree without a window and checks path lookup, lifecycle order, deletion at frame
 * end, signals, the frame loop, timers and coordinates. The tests put nodes under the headless
 * root, trigger a change, advance frames and compare the outcome with a journal, a counter or a
 * position. Much of what they pin down is timing: what happens inside the call, what waits for the
 * deferred queue and what waits for the end of the frame. Raw node pointers stay usable only until
 * the tree deletes the node, so Ref handles or counters are used to look at nodes that have gone.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/call_queue.h"
#include "engine/core/timer.h"
#include "engine/render/canvas_item.h"
#include "engine/render/scene_canvas.h"
#include "tests/support/headless.h"

using namespace dl;
using testing_support::Headless;
using testing_support::LogCapture;

namespace {

// Records the order of its callbacks into a shared journal.
struct Probe : Node {
    // Borrowed, and written through without a null check, so it has to be valid until the probe's
    // last callback.
    std::vector<std::string>* journal;
    Probe(std::string name, std::vector<std::string>* j) : Node(std::move(name)), journal(j) {}
    void _enter_tree() override { journal->push_back("enter " + name()); }
    void _ready() override { journal->push_back("ready " + name()); }
    void _exit_tree() override { journal->push_back("exit " + name()); }
    void _process(double) override { journal->push_back("process " + name()); }
};

// Returns a detached tree that the caller owns; add_child takes it over and gives back the raw
// pointer the tests work with.
std::unique_ptr<Node> make_tree() {
    auto main = std::make_unique<Node>("Main");
    auto* gui = main->make_child<Node>("GUI");
    auto* top = gui->make_child<Node>("Topbar");
    top->make_child<Node>("TimeLine");
    auto* bg = main->make_child<Node>("Bg");
    bg->make_child<Node>("Content");
    return main;
}

} // namespace

TEST(SceneTreePaths, LooksUpRelativeAbsoluteAndParentPaths) {
    Headless h;
    Node* main = h.root()->add_child(make_tree());
    Node* content = main->get_node("Bg/Content");
    ASSERT_NE(content, nullptr);
    // A leading slash starts at the top, whose name has to match, so "/notroot/Main" finds
    // nothing. Empty segments are skipped, which makes "GUI//Topbar/" equal to "GUI/Topbar", yet a
    // wholly empty path finds nothing. Climbing too far gives null: from Main one ".." reaches
    // root, and the next has no parent to go to.
    struct Case {
        Node* from;
        const char* path;
        const char* expected; // full path, or nullptr for missing
    } cases[] = {
        {main, "GUI/Topbar/TimeLine", "/root/Main/GUI/Topbar/TimeLine"},
        {main, "Bg/Content", "/root/Main/Bg/Content"},
        {content, "..", "/root/Main/Bg"},
        {content, "../..", "/root/Main"},
        {content, "../../GUI/Topbar", "/root/Main/GUI/Topbar"},
        {content, ".", "/root/Main/Bg/Content"},
        {content, "/root/Main/GUI", "/root/Main/GUI"},
        {content, "/root", "/root"},
        {main, "GUI//Topbar/", "/root/Main/GUI/Topbar"},
        {main, "GUI/Missing", nullptr},
        {main, "../../..", nullptr},
        {main, "/notroot/Main", nullptr},
        {main, "", nullptr},
    };
    for (const auto& c : cases) {
        Node* n = c.from->get_node_or_null(c.path);
        // The test of n comes first so that a missing node fails the expectation instead of being
        // dereferenced for its path.
        if (c.expected)
            EXPECT_TRUE(n && n->path() == c.expected) << c.path;
        else
            EXPECT_EQ(n, nullptr) << c.path;
    }
    // The search climbs past the direct parent: from Content it passes Bg before it meets Main.
    EXPECT_EQ(content->find_parent("Main"), main);
    EXPECT_EQ(content->find_parent("Nope"), nullptr);
}

TEST(SceneTreePaths, MissingNodeLogsPathAndAskingNode) {
    Headless h;
    Node* main = h.root()->add_child(make_tree());
    LogCapture logs;
    EXPECT_EQ(main->get_node("GUI/Nope"), nullptr);
    // Both parts are needed in the message: a relative path alone does not tell where the lookup
    // began.
    EXPECT_TRUE(logs.has(LogLevel::Error, "GUI/Nope"));
    EXPECT_TRUE(logs.has(LogLevel::Error, "/root/Main"));
}

TEST(SceneTreePaths, SiblingNamesStayUnique) {
    Headless h;
    Node* a = h.root()->make_child<Node>("Bag");
    Node* b = h.root()->make_child<Node>("Bag");
    EXPECT_EQ(a->name(), "Bag");
    // The newcomer gets the suffix and the first node keeps its name. Code that looks a node up
    // later has to use the name the node ended up with, not the one it asked for.
    EXPECT_EQ(b->name(), "Bag2");
    EXPECT_EQ(h.root()->get_node(b->name()), b);
}

TEST(SceneTreeLifecycle, EnterTopDownReadyBottomUpExitBottomUp) {
    std::vector<std::string> j; // outlives the tree, which reports its exits
    Headless h;
    auto a = std::make_unique<Probe>("A", &j);
    auto* b = a->make_child<Probe>("B", &j);
    b->make_child<Probe>("C", &j);
    a->make_child<Probe>("D", &j);
    EXPECT_TRUE(j.empty()); // nothing happens outside the tree
    Node* ap = h.root()->add_child(std::move(a));
    // The whole subtree enters before the first ready: D has entered when C becomes ready. Ready
    // then runs children first, so a node's _ready can rely on its children having had theirs.
    EXPECT_EQ(j, (std::vector<std::string>{"enter A", "enter B", "enter C", "enter D", "ready C",
                                           "ready B", "ready D", "ready A"}));
    j.clear();
    auto taken = h.root()->remove_child(ap);
    // Exit is the enter order A, B, C, D turned round, so a child reports its exit before its
    // parent does.
    EXPECT_EQ(j, (std::vector<std::string>{"exit D", "exit C", "exit B", "exit A"}));
    j.clear();
    // Ready runs once per node, even when it enters again.
    h.root()->add_child(std::move(taken));
    EXPECT_EQ(j, (std::vector<std::string>{"enter A", "enter B", "enter C", "enter D"}));
}

TEST(SceneTreeLifecycle, ProcessRunsParentBeforeChildrenInTreeOrder) {
    std::vector<std::string> j; // outlives the tree, which reports its exits
    Headless h;
    auto* a = h.root()->make_child<Probe>("A", &j);
    auto* b = a->make_child<Probe>("B", &j);
    auto* c = h.root()->make_child<Probe>("C", &j);
    for (Node* n : {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(c)})
        n->set_process(true);
    // Entering the tree has already written enter and ready lines; they are dropped so that the
    // comparison sees the frame alone.
    j.clear();
    h.frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"process A", "process B", "process C"}));
    j.clear();
    // Processing follows the current child order, not the order of creation. Moving C from index 1
    // to 0 puts it ahead of A, while B still comes right after its parent.
    h.root()->move_child(c, 0);
    h.frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"process C", "process A", "process B"}));
}

TEST(SceneTreeLifecycle, QueueFreeDeletesAtEndOfFrameAndHandlesSayGone) {
    Headless h;
    auto* a = h.root()->make_child<Node>("A");
    auto* child = a->make_child<Node>("Child");
    // These handles watch the nodes without keeping them alive. The second one shows that freeing
    // a parent takes its children with it, although only the parent was queued.
    Ref<Node> ra(a), rc(child);
    a->queue_free();
    a->queue_free(); // twice is harmless
    EXPECT_TRUE(ra); // still alive until the frame ends
    h.frames(1);
    EXPECT_TRUE(ra.gone());
    EXPECT_TRUE(rc.gone());
    EXPECT_FALSE(h.root()->has_node("A"));
}

TEST(SceneTreeLifecycle, RemoveAndQueueFreeLeavesAtOnceAndDeletesAtFrameEnd) {
    Headless h;
    // Declared after the tree and so destroyed before it. That works here because both probes are
    // deleted by the first h.frames(1), leaving none to report an exit when the tree goes down.
    std::vector<std::string> j;
    auto* lane = h.root()->make_child<Node>("Lane");
    auto* unit = lane->add(std::make_unique<Probe>("Unit", &j));
    unit->make_child<Probe>("Hp", &j);
    lane->make_child<Node>("Other");
    Ref<Node> ref(unit);
    j.clear();

    // A handler in the middle of the frame takes the unit out.
    struct Killer : Node {
        std::function<void()> act;
        Killer() : Node("Killer") { set_process(true); }
        void _process(double) override {
            // The callback is emptied after its one run. The test steps another frame further
            // down, when the unit is already deleted, and a second run would go through a dangling
            // pointer.
            if (act) act();
            act = nullptr;
        }
    };
    auto* killer = h.root()->make_child<Killer>();
    // The starting values are the opposite of what is expected later, so a handler that never ran
    // cannot pass the checks after the frame.
    bool seen_after = true;
    size_t children_after = 0;
    std::string reused_name;
    killer->act = [&] {
        unit->remove_and_queue_free();
        // The same frame: lookups and the parent's children no longer have
        // it, its name is free, and the node itself is still whole.
        seen_after = lane->has_node("Unit");
        // Read before the replacement is made on the next line: only "Other" is left, which gives
        // 1, while a later reading would give 2.
        children_after = lane->child_count();
        reused_name = lane->make_child<Node>("Unit")->name();
        EXPECT_TRUE(ref);
        EXPECT_TRUE(unit->is_queued_for_deletion());
        EXPECT_FALSE(unit->is_inside_tree());
        EXPECT_EQ(unit->get_node_or_null("Hp")->name(), "Hp");
    };
    h.frames(1);
    // Each exit appears once. The deletion at the end of the frame adds no second one, because the
    // nodes had already left the tree.
    EXPECT_EQ(j, (std::vector<std::string>{"exit Hp", "exit Unit"}));
    EXPECT_FALSE(seen_after);
    EXPECT_EQ(children_after, 1u);
    EXPECT_EQ(reused_name, "Unit");
    EXPECT_TRUE(ref.gone()); // deleted at the end of that frame
    EXPECT_EQ(lane->get_node("Unit")->class_name(), std::string("Node"));

    // Queued before, removed after; a node without a parent is only queued;
    // a call twice is harmless.
    auto* a = lane->make_child<Node>("A");
    Ref<Node> ra(a);
    a->queue_free();
    a->remove_and_queue_free();
    a->remove_and_queue_free();
    EXPECT_FALSE(lane->has_node("A"));
    // Capturing starts just before the frame that carries out the repeated requests, so a
    // complaint about deleting the node twice would show up here.
    LogCapture logs;
    h.frames(1);
    EXPECT_TRUE(ra.gone());
    EXPECT_TRUE(logs.quiet_so_far());
}

TEST(SceneTreeLifecycle, RemovingEveryChildEmptiesTheNodeAtOnceAndFreesThemAtFrameEnd) {
    Headless h;
    std::vector<std::string> j;
    auto* list = h.root()->make_child<Node>("List");
    auto* first = list->add(std::make_unique<Probe>("First", &j));
    list->add(std::make_unique<Probe>("Second", &j));
    Ref<Node> r1(first), r2(list->get_node("Second"));
    j.clear();
    list->remove_and_queue_free_children();
    // The children leave in list order, unlike the reversed order seen when a single parent is
    // taken out with its subtree.
    EXPECT_EQ(j, (std::vector<std::string>{"exit First", "exit Second"}));
    EXPECT_EQ(list->child_count(), 0u);
    // The names are free for the new rows at once; the old ones live until
    // the frame ends.
    EXPECT_EQ(list->make_child<Node>("First")->name(), "First");
    EXPECT_TRUE(r1);
    h.frames(1);
    EXPECT_TRUE(r1.gone());
    EXPECT_TRUE(r2.gone());
    // The one child left is the new "First". The deletion goes by node and not by name, so the
    // replacement is not caught by it.
    EXPECT_EQ(list->child_count(), 1u);
}

TEST(SceneTreeLifecycle, FreedReceiverIsNeverCalled) {
    Headless h;
    auto* emitter = h.root()->make_child<Node>("Emitter");
    auto* receiver = h.root()->make_child<Node>("Receiver");
    Signal<int> sig{emitter, "changed"};
    int calls = 0;
    // The receiver argument is what ties the connection to the node's life. The lambda itself
    // never touches the receiver, so the counter alone tells whether it was called.
    sig.connect(receiver, "_on_changed", [&](int) { ++calls; });
    sig.emit(1);
    EXPECT_EQ(calls, 1);
    receiver->queue_free();
    h.frames(1);
    sig.emit(2);
    EXPECT_EQ(calls, 1);
    // The connection of the freed node is gone from the list, not merely passed over when the
    // signal is emitted.
    EXPECT_EQ(sig.connection_count(), 0u);
}

TEST(Signals, DuplicateOneShotDeferredAndDisconnect) {
    Headless h;
    auto* owner = h.root()->make_child<Node>("Owner");
    auto* rec = h.root()->make_child<Node>("Rec");
    Signal<std::string> sig{owner, "said"};
    std::vector<std::string> got;
    LogCapture logs;
    EXPECT_TRUE(sig.connect(rec, "_on_said", [&](const std::string& s) { got.push_back(s); }));
    // Receiver and name together identify a connection, so a different lambda under the same name
    // is still a duplicate. The first handler stays, and "a" is heard once below.
    EXPECT_FALSE(sig.connect(rec, "_on_said", [&](const std::string& s) { got.push_back(s); }));
    EXPECT_TRUE(logs.has(LogLevel::Error, "already connected"));
    EXPECT_TRUE(sig.connect(
        rec, "_once", [&](const std::string& s) { got.push_back("once " + s); }, CONNECT_ONESHOT));
    EXPECT_TRUE(sig.connect(
        rec, "_later", [&](const std::string& s) { got.push_back("late " + s); },
        CONNECT_DEFERRED));
    sig.emit("a");
    // The deferred handler is missing here because its call is waiting in the queue. No frame runs
    // in this test, so the queue is flushed by hand.
    EXPECT_EQ(got, (std::vector<std::string>{"a", "once a"}));
    EXPECT_FALSE(sig.is_connected(rec, "_once"));
    call_queue::flush_deferred();
    EXPECT_EQ(got.back(), "late a");
    EXPECT_TRUE(sig.disconnect(rec, "_on_said"));
    EXPECT_FALSE(sig.is_connected(rec, "_on_said"));
}

namespace {
// A receiver whose handlers are member functions, one of them in a base.
struct Listener : Node {
    std::vector<std::string> heard;
    explicit Listener(std::string name = "Listener") : Node(std::move(name)) {}
    void on_said(const std::string& s) { heard.push_back("said " + s); }
    // Takes its argument by value: a handler may.
    void on_said_again(std::string s) { // NOLINT(performance-unnecessary-value-param)
        heard.push_back("again " + s);
    }
    virtual void on_virtual(const std::string& s) { heard.push_back("base " + s); }
};
// Calls through a pointer to a virtual member are dispatched on the object's real type, so
// connecting &Listener::on_virtual on this class records "loud" and not "base".
struct LoudListener : Listener {
    LoudListener() : Listener("Loud") {}
    void on_virtual(const std::string& s) override { heard.push_back("loud " + s); }
};
} // namespace

TEST(Signals, MemberFunctionConnectionsNameThemselves) {
    Headless h;
    auto* owner = h.root()->make_child<Node>("Owner");
    auto* a = h.root()->make_child<Listener>();
    auto* b = h.root()->make_child<LoudListener>();
    Signal<std::string> sig{owner, "said"};
    LogCapture logs;
    EXPECT_TRUE(sig.connect(a, &Listener::on_said));
    EXPECT_TRUE(sig.connect(a, &Listener::on_said_again));
    EXPECT_TRUE(sig.connect(b, &Listener::on_said));    // the same member, another receiver
    EXPECT_TRUE(sig.connect(b, &Listener::on_virtual)); // called through the override
    EXPECT_TRUE(logs.quiet_so_far());
    // The same receiver and member twice is refused, like a name.
    EXPECT_FALSE(sig.connect(a, &Listener::on_said));
    EXPECT_TRUE(logs.has(LogLevel::Error, "already connected to this member function of Node"));
    // A member connection needs an object to call, so null is refused, whereas a lambda connected
    // by name may have a null receiver. The cast gives the null a type from which the receiver's
    // class can be deduced.
    EXPECT_FALSE(sig.connect(static_cast<Listener*>(nullptr), &Listener::on_said));
    sig.emit("x");
    EXPECT_EQ(a->heard, (std::vector<std::string>{"said x", "again x"}));
    EXPECT_EQ(b->heard, (std::vector<std::string>{"said x", "loud x"}));

    EXPECT_TRUE(sig.is_connected(a, &Listener::on_said_again));
    // on_virtual is connected on b only. The receiver is part of the identity, so asking about a
    // gives false.
    EXPECT_FALSE(sig.is_connected(a, &Listener::on_virtual));
    EXPECT_TRUE(sig.disconnect(a, &Listener::on_said_again));
    EXPECT_FALSE(sig.disconnect(a, &Listener::on_said_again));
    EXPECT_TRUE(sig.is_connected(a, &Listener::on_said));
    // A name connection never collides with a member connection.
    EXPECT_TRUE(sig.connect(a, "on_said", [](const std::string&) {}));

    // One-shot, and a freed receiver is never called.
    EXPECT_TRUE(sig.connect(a, &Listener::on_virtual, CONNECT_ONESHOT));
    b->queue_free();
    h.frames(1);
    a->heard.clear();
    sig.emit("y");
    sig.emit("z");
    EXPECT_EQ(a->heard, (std::vector<std::string>{"said y", "base y", "said z"}));
    // What remains is a's member on_said and the lambda named "on_said". The one-shot went after
    // "y", on_said_again was disconnected, and both connections of b ended when b was freed.
    EXPECT_EQ(sig.connection_count(), 2u);
}

TEST(Signals, DynamicEmissionChecksArguments) {
    Headless h;
    auto* owner = h.root()->make_child<Node>("Owner");
    // Constructing the signal with an owner and a name is what lets owner->emit_signal find it by
    // its string.
    Signal<std::string, int> sig{owner, "picked"};
    std::string name;
    int idx = 0;
    sig.connect(nullptr, "_on_picked", [&](const std::string& n, int i) {
        name = n;
        idx = i;
    });
    LogCapture logs;
    EXPECT_TRUE(owner->emit_signal("picked", Record::array({"card", 3})));
    EXPECT_EQ(name, "card");
    EXPECT_EQ(idx, 3);
    // The arguments are checked before any handler runs: one too few, then the two types swapped,
    // then an unknown signal name. Each attempt logs one error, which makes the 3 below, and idx
    // keeps its old value.
    EXPECT_FALSE(owner->emit_signal("picked", Record::array({"card"})));
    EXPECT_FALSE(owner->emit_signal("picked", Record::array({3, "card"})));
    EXPECT_FALSE(owner->emit_signal("nosuch"));
    EXPECT_EQ(idx, 3);
    EXPECT_EQ(logs.count(LogLevel::Error), 3);
}

TEST(Signals, DisconnectDuringEmitIsSafe) {
    Headless h;
    auto* owner = h.root()->make_child<Node>("Owner");
    Signal<> sig{owner, "go"};
    int first = 0, second = 0;
    // Connected first, so it runs once before the other handler removes it; that is why its count
    // ends at 1 and not at 0.
    sig.connect(owner, "_second", [&] { ++second; });
    sig.connect(owner, "_first", [&] {
        ++first;
        // Both calls change the list while it is being walked. On the second emission "_second" is
        // already gone and "_third" already there, so the same lines then run as a missing
        // disconnect and a duplicate connect.
        sig.disconnect(owner, "_second");
        sig.connect(owner, "_third", [&] {});
    });
    sig.emit();
    sig.emit();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
}

TEST(Signals, AHandlerMayFreeTheSignalsOwner) {
    // A press handler that frees the button it belongs to: the emission
    // stops there and touches nothing of the freed object.
    Headless h;
    struct Owner : Node {
        // The signal is a member, so it is destroyed together with the node, even while it is
        // emitting.
        Signal<std::string> fired{this, "fired"};
        Owner() : Node("Owner") {}
    };
    auto* owner = h.root()->make_child<Owner>();
    std::vector<std::string> got;
    owner->fired.connect(nullptr, "_free", [&](const std::string& s) {
        got.push_back("free " + s);
        // The returned owning pointer is dropped, which deletes the owner on the spot, in the
        // middle of its own emission. Nothing follows in this handler, since its captures may go
        // with the connection that holds them.
        h.root()->remove_child(owner);
    });
    owner->fired.connect(nullptr, "_after", [&](const std::string& s) { got.push_back(s); });
    owner->fired.emit("now");
    EXPECT_EQ(got, std::vector<std::string>{"free now"});
    EXPECT_FALSE(h.root()->has_node("Owner"));
}

TEST(FrameLoop, PhysicsStepsFollowTimeOverUnevenFrames) {
    Headless h;
    struct Phys : Node {
        int steps = 0;
        double total = 0;
        Phys() : Node("Phys") { set_physics_process(true); }
        void _physics_process(double dt) override {
            ++steps;
            total += dt;
        }
    };
    auto* p = h.root()->make_child<Phys>();
    // 1 second of frames of very different lengths.
    double deltas[] = {0.005, 0.03, 0.001, 0.1,  0.016, 0.12, 0.048,
                       0.13,  0.13, 0.12,  0.13, 0.13,  0.04};
    double sum = 0;
    for (double d : deltas) {
        // Physics runs in steps of 1/60 s and carries the remainder over. The first frame, 0.005
        // s, is too short for a step; 0.03 s more makes 0.035 s, which gives two steps and leaves
        // about 0.0017 s.
        h.tree->step(d);
        sum += d;
    }
    // Guards the table itself: the 60 steps below hold only if the frames add up to one second.
    // None of them asks for more than 8 steps, so the limit on steps per frame takes nothing away.
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_EQ(p->steps, 60);
    EXPECT_NEAR(p->total, 1.0, 1e-9);
    // A long stall runs at most 8 steps in its frame.
    p->steps = 0;
    h.tree->step(2.0);
    // Two seconds would ask for 120 steps.
    EXPECT_EQ(p->steps, SceneTree::MAX_PHYSICS_STEPS);
}

TEST(FrameLoop, NextFrameRunsNextFrameAndDeferredRunsThisFrame) {
    std::vector<std::string> j; // outlives the tree, which reports its exits
    Headless h;
    struct Proc : Node {
        std::vector<std::string>* j;
        explicit Proc(std::vector<std::string>* jj) : Node("Proc"), j(jj) { set_process(true); }
        void _process(double) override {
            j->push_back("process " + std::to_string(tree()->frame()));
        }
    };
    h.root()->make_child<Proc>(&j);
    h.frames(1);
    // Both calls are made between frames 1 and 2 and both run in frame 2. The next-frame call
    // comes before the nodes are processed, the deferred one after, whatever order they were made
    // in.
    call_next_frame([&] { j.push_back("next " + std::to_string(h.tree->frame())); });
    call_deferred([&] { j.push_back("deferred " + std::to_string(h.tree->frame())); });
    h.frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"process 1", "next 2", "process 2", "deferred 2"}));
}

TEST(FrameLoop, PauseModes) {
    Headless h;
    struct Counter : Node {
        int n = 0;
        explicit Counter(std::string name) : Node(std::move(name)) { set_process(true); }
        void _process(double) override { ++n; }
    };
    auto* plain = h.root()->make_child<Counter>("Plain");
    auto* keeps = h.root()->make_child<Counter>("Keeps");
    // Inherits sets no mode of its own and takes this one from its parent, so it keeps counting.
    // Stops sets its own, which wins over the parent's, and Plain has no ancestor here that lets
    // it run on.
    keeps->set_pause_mode(PauseMode::Process);
    auto* inherits = keeps->make_child<Counter>("Inherits");
    auto* stops = keeps->make_child<Counter>("Stops");
    stops->set_pause_mode(PauseMode::Stop);
    h.tree->set_paused(true);
    h.frames(3);
    EXPECT_EQ(plain->n, 0);
    EXPECT_EQ(keeps->n, 3);
    EXPECT_EQ(inherits->n, 3);
    EXPECT_EQ(stops->n, 0);
    h.tree->set_paused(false);
    h.frames(1);
    // Frames missed during the pause are not made up: after three paused frames and one running
    // frame the count is 1.
    EXPECT_EQ(plain->n, 1);
    EXPECT_EQ(stops->n, 1);
}

TEST(Timers, OneShotTreeTimerFiresOnceAndFollowsPause) {
    Headless h;
    int fired = 0, paused_fired = 0;
    auto* owner = h.root()->make_child<Node>("Owner");
    h.tree->create_timer(0.5)->timeout.connect(owner, [&] { ++fired; });
    // The second argument decides whether the timer runs on through a pause. Left out, as on the
    // line above, the timer keeps counting; false holds it.
    h.tree->create_timer(0.5, false)->timeout.connect(owner, [&] { ++paused_fired; });
    h.tree->set_paused(true);
    // A frame lasts 1/60 s, so 29 frames come to about 0.483 s, just short of the 0.5 s wait.
    h.frames(29);
    EXPECT_EQ(fired, 0);
    h.frames(1); // 30 frames = 0.5 s
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(paused_fired, 0); // held by the pause
    h.tree->set_paused(false);
    h.frames(30);
    EXPECT_EQ(paused_fired, 1);
    h.frames(60);
    EXPECT_EQ(fired, 1);
}

TEST(Timers, TimerNodeRepeatsStopsAndReportsTimeLeft) {
    Headless h;
    auto* t = h.root()->make_child<Timer>("T");
    int fired = 0;
    t->timeout.connect(t, [&] { ++fired; });
    t->set_wait_time(0.25);
    t->start();
    h.seconds(1.0);
    EXPECT_EQ(fired, 4);
    h.frames(3);
    // The fourth firing fell at the end of the full second and began a new wait, so three frames
    // later 0.25 - 0.05 = 0.2 s are left.
    EXPECT_NEAR(t->time_left(), 0.25 - 3.0 / 60, 1e-9);
    t->stop();
    h.seconds(1.0);
    EXPECT_EQ(fired, 4);
    t->set_one_shot(true);
    // One second would be enough for several waits of 0.1 s, but a one-shot timer stops itself
    // after the first, which takes the count from 4 to 5.
    t->start(0.1);
    h.seconds(1.0);
    EXPECT_EQ(fired, 5);
    EXPECT_TRUE(t->is_stopped());
}

TEST(Coordinates, GlobalPositionsThroughCameraAndLayers) {
    Headless h;
    auto* world = h.root()->make_child<Node2D>("World");
    world->set_position({100, 10});
    auto* unit = world->make_child<Node2D>("Unit");
    unit->set_position({5, 5});
    auto* cam = h.root()->make_child<Camera2D>("Camera");
    cam->make_current();
    cam->set_offset({180, 0});
    EXPECT_EQ(unit->global_position(), Vec2(105, 15));
    // The world position ignores the camera and the canvas position subtracts it: 105 - 180 = -75,
    // with y unchanged.
    EXPECT_TRUE(unit->global_transform_with_canvas().origin().is_equal_approx({-75, 15}));
    // A control in a canvas layer ignores the camera.
    auto* layer = h.root()->make_child<CanvasLayer>("GUI", 5);
    layer->set_offset({2, 3});
    auto* panel = layer->make_child<Control>("Panel");
    panel->set_position({10, 20});
    panel->set_size({40, 20});
    panel->set_pivot_offset({20, 10});
    panel->set_scale({2, 2});
    // Scaling works about the pivot, so the top left corner moves: 10 + 20 - 2 * 20 = -10 across
    // and 20 + 10 - 2 * 10 = 10 down.
    EXPECT_TRUE(panel->global_position().is_equal_approx({-10, 10}));
    // The canvas rectangle adds the layer's offset (2, 3) to that corner and doubles the 40 x 20
    // size.
    EXPECT_EQ(panel->canvas_rect(), Rect2(-8, 13, 80, 40));
    panel->set_global_position({0, 0});
    EXPECT_TRUE(panel->global_position().is_equal_approx({0, 0}));
    // Setting the global position solves the same sum backwards: for the corner to land on 0 the
    // position has to be 2 * 20 - 20 = 20 across and 2 * 10 - 10 = 10 down.
    EXPECT_TRUE(panel->position().is_equal_approx({20, 10}));
}

TEST(Coordinates, ALayerThatFollowsTheCameraStaysOverTheWorld) {
    Headless h;
    auto* cam = h.root()->make_child<Camera2D>("Camera");
    cam->make_current();
    auto* slot = h.root()->make_child<Node2D>("Slot");
    slot->set_position({300, 80});
    auto* gui = h.root()->make_child<CanvasLayer>("GUI", 10);
    gui->set_follow_camera(true);
    auto* mask = gui->make_child<Control>("Mask");
    mask->set_position({300, 80});
    mask->set_size({20, 10});
    int presses = 0;
    struct Counting : Control {
        // A local class cannot use the test's local variable directly, so the counter is handed in
        // as a pointer.
        int* presses;
        explicit Counting(int* p) : Control("Counting"), presses(p) {}
        bool _gui_input(const InputEvent& e) override {
            if (e.type == InputType::TouchPress) ++*presses;
            return true;
        }
    };
    auto* hit = mask->add(std::make_unique<Counting>(&presses));
    hit->set_size({20, 10});
    // The slot and the mask share the position (300, 80), so they have to meet on the canvas at x
    // = 50, 120 and 300 for these cameras.
    for (double x : {250.0, 180.0, 0.0}) {
        cam->set_position({x, 0});
        Vec2 on_canvas = slot->global_transform_with_canvas().origin();
        EXPECT_TRUE(mask->global_transform_with_canvas().origin().is_equal_approx(on_canvas)) << x;
        // Drawn where the world point is, in the layer's order.
        bool found = false;
        for (const DrawItem& d : SceneCanvas::of(*h.tree).collect_draw_order())
            if (d.item == mask) {
                found = true;
                EXPECT_TRUE(d.transform.origin().is_equal_approx(on_canvas)) << x;
                EXPECT_EQ(d.layer, 10);
            }
        // Without this flag a mask missing from the draw list would go unnoticed, since the checks
        // in the loop run only when it is found.
        EXPECT_TRUE(found);
        // Picked there as well.
        EXPECT_EQ(SceneCanvas::of(*h.tree).pick_at(on_canvas + Vec2{5, 5}), hit) << x;
        h.tree->push_input(InputEvent::touch(InputType::TouchPress, on_canvas + Vec2{5, 5}, 0));
        h.tree->push_input(InputEvent::touch(InputType::TouchRelease, on_canvas + Vec2{5, 5}, 0));
        h.frames(1);
    }
    EXPECT_EQ(presses, 3);
    // Switched off, it is a fixed layer again.
    gui->set_follow_camera(false);
    EXPECT_TRUE(mask->global_transform_with_canvas().origin().is_equal_approx({300, 80}));
}

TEST(Coordinates, ACameraTakenOutOfTheTreeNoLongerPlacesTheWorld) {
    Headless h;
    auto* unit = h.root()->make_child<Node2D>("Unit");
    unit->set_position({50, 20});
    auto* cam = h.root()->make_child<Camera2D>("Camera");
    cam->set_position({40, 0});
    // The first camera that enters is the current one.
    EXPECT_TRUE(cam->is_current());
    EXPECT_TRUE(unit->global_transform_with_canvas().origin().is_equal_approx({10, 20}));
    // Holding the returned pointer keeps the camera alive outside the tree, so cam stays valid and
    // the same node can be added again later.
    std::unique_ptr<Node> taken = h.root()->remove_child(cam);
    EXPECT_EQ(SceneCanvas::of(*h.tree).current_camera(), nullptr);
    EXPECT_TRUE(unit->global_transform_with_canvas().origin().is_equal_approx({50, 20}));
    // The next camera takes its place, and keeps it when the first comes back.
    auto* second = h.root()->make_child<Camera2D>("Second");
    second->set_position({10, 0});
    EXPECT_TRUE(second->is_current());
    h.root()->add_child(std::move(taken));
    EXPECT_TRUE(second->is_current());
    EXPECT_FALSE(cam->is_current());
    // 50 - 10 = 40 comes from the second camera; the returning one would have given 10.
    EXPECT_TRUE(unit->global_transform_with_canvas().origin().is_equal_approx({40, 20}));
}

TEST(Coordinates, AnchoredControlsFollowTheCanvasWidth) {
    Headless h;
    auto* bar = h.root()->make_child<Control>("Bar");
    bar->set_anchors(0, 0, 1, 0); // stretches across the top
    bar->set_size({288, 20});
    auto* right = bar->make_child<Control>("Right");
    right->set_anchors(1, 0, 1, 0);
    // The bar already has its 288 px here. With both horizontal anchors on the bar's right edge,
    // what is kept is the distance to that edge, 268 - 288 = -20.
    right->set_position({268, 0});
    right->set_size({20, 20});
    h.tree->set_canvas_size({400, 162});
    EXPECT_EQ(bar->size(), Vec2(400, 20));
    // The bar grew by 112 px, so the child moves by the same amount, from 268 to 380, and does not
    // stretch.
    EXPECT_EQ(right->position(), Vec2(380, 0));
}
