#include "engine/core/scene_tree.h"

#include "engine/core/call_queue.h"
#include "engine/core/locale_listeners.h"
#include "engine/core/log.h"
#include "engine/core/timer.h"

namespace dl {

namespace {
SceneTree* g_current = nullptr;
using log::guarded;

Node* node_from_id(ObjectId id) {
    return static_cast<Node*>(object_from_id(id));
}
} // namespace

SceneTree::SceneTree() {
    g_current = this;
    root_ = std::make_unique<Node>("root");
    root_->propagate_enter(this);
    root_->propagate_ready();
    // Texts shown by key follow a change of language.
    locale_listener_ = add_locale_listener(
        [this](const std::string&) { notify_all(NOTIFICATION_TRANSLATION_CHANGED); });
}

SceneTree::~SceneTree() {
    remove_locale_listener(locale_listener_);
    root_->propagate_exit();
    call_queue::clear();
    removed_.clear();
    root_.reset();
    tree_timers_.clear();
    call_queue::clear();
    if (g_current == this) g_current = nullptr;
}

SceneTree* SceneTree::current() {
    return g_current;
}

// ---------------- frame ----------------

void SceneTree::step(double delta) {
    if (delta < 0) delta = 0;
    ++frame_;
    last_delta_ = delta;
    time_ += delta;
    fps_time_ += delta;
    ++fps_frames_;
    if (fps_time_ >= 1.0) {
        fps_ = fps_frames_ / fps_time_;
        fps_time_ = 0;
        fps_frames_ = 0;
    }

    // 1. input
    std::vector<InputEvent> events;
    events.swap(pending_input_);
    coalesce_pointer_motions(events);
    for (auto& e : events)
        deliver_input(std::move(e));
    // 2. continuations asked for in the previous frame
    call_queue::flush_next_frame();
    // 3. physics
    run_physics(delta);
    // 4-6. timers, tweens, clips
    run_tickers(TICK_TIMER, delta);
    run_tickers(TICK_TWEEN, delta);
    run_tickers(TICK_CLIP, delta);
    // 7. process callbacks
    run_process(delta);
    // 8. deferred calls
    call_queue::flush_deferred();
    frame_ended.emit();
    call_queue::flush_deferred();
    // 9. frees
    run_frees();
}

int SceneTree::add_physics_step_hook(StepHook hook) {
    int id = next_hook_id_++;
    physics_hooks_.emplace_back(id, std::move(hook));
    return id;
}

SceneTree::Canvas* SceneTree::set_canvas(std::unique_ptr<Canvas> canvas) {
    if (!canvas_) canvas_ = std::move(canvas);
    return canvas_.get();
}

SceneTree::Part* SceneTree::set_part(PartSlot slot, std::unique_ptr<Part> part) {
    std::unique_ptr<Part>& held = parts_[static_cast<size_t>(slot)];
    if (!held) held = std::move(part);
    return held.get();
}

void SceneTree::remove_physics_step_hook(int id) {
    std::erase_if(physics_hooks_, [id](const auto& h) { return h.first == id; });
}

void SceneTree::run_physics(double delta) {
    physics_accum_ += delta;
    int steps = 0;
    while (physics_accum_ + 1e-9 >= PHYSICS_STEP) {
        physics_accum_ -= PHYSICS_STEP;
        if (steps == MAX_PHYSICS_STEPS) continue; // drop what a stall piled up
        ++steps;
        ++physics_steps_;
        refresh_lists();
        std::vector<ObjectId> list = physics_list_;
        for (ObjectId id : list) {
            Node* n = node_from_id(id);
            if (!n || !n->is_inside_tree() || !n->is_physics_processing() || !n->can_process())
                continue;
            guarded("physics callback", [&] { n->_physics_process(PHYSICS_STEP); });
        }
        auto hooks = physics_hooks_;
        for (auto& entry : hooks)
            guarded("physics step", [&] { entry.second(PHYSICS_STEP); });
    }
    if (physics_accum_ < 0) physics_accum_ = 0;
}

void SceneTree::run_tickers(int kind, double delta) {
    if (kind == TICK_TIMER) {
        // One-shot timers of the tree first, in creation order.
        size_t count = tree_timers_.size();
        for (size_t i = 0; i < count && i < tree_timers_.size(); ++i) {
            SceneTreeTimer* t = tree_timers_[i].get();
            if (t->advance(delta * t->time_scale(), paused_))
                guarded("timer", [&] { t->timeout.emit(); });
        }
        std::erase_if(tree_timers_, [](const auto& t) { return t->done(); });
    }
    // By index and without a copy: tickers added meanwhile wait for the next
    // frame, removed ones leave holes that are closed after the pass.
    // An entry is there only while its node is inside the tree (it leaves
    // in node_exiting, before the node can be freed), and it carries the
    // node's effective time scale, so a tick reads nothing of the node
    // unless the tree is paused: at tens of thousands of tickers the node
    // objects no longer fit in the cache.
    auto& list = tickers_[kind];
    const size_t count = list.size();
    // Tickers are objects spread over the heap; their ticks would wait on
    // memory one after another. The tickers a few places ahead are asked to
    // bring in their data meanwhile: first the ticker itself, then what its
    // data points to.
    // Below some thousands of tickers the objects are found by the
    // processor's own prefetching (they lie in creation order, the order of
    // the list): there the hints would only cost time. Measured with tweens
    // on nodes, they pay from about 8,000 tickers.
    constexpr size_t AHEAD = 32;
    constexpr size_t STAGE_AHEAD[Ticker::PREFETCH_STAGES] = {22, 13, 6};
    const bool fetch_ahead = count >= TICKER_FETCH_FROM;
    for (size_t i = 0; i < count; ++i) {
        if (fetch_ahead) {
            if (i + AHEAD < count && list[i + AHEAD].ticker) {
                const char* p = reinterpret_cast<const char*>(list[i + AHEAD].ticker);
                __builtin_prefetch(p);
                __builtin_prefetch(p + 64);
            }
            for (int stage = 0; stage < Ticker::PREFETCH_STAGES; ++stage) {
                const size_t k = i + STAGE_AHEAD[stage];
                if (k < count && list[k].ticker) list[k].ticker->engine_prefetch(stage);
            }
        }
        const TickerEntry e = list[i];
        if (!e.ticker) continue;
        if (paused_ && !e.node->can_process()) continue;
        guarded("tick", [&] { e.ticker->engine_tick(delta * e.time_scale); });
    }
    if (ticker_holes_[kind] == 0) return;
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].ticker) continue;
        list[i].node->ticker_slot_[kind] = static_cast<int>(kept);
        list[kept++] = list[i];
    }
    list.resize(kept);
    ticker_holes_[kind] = 0;
}

void SceneTree::refresh_lists() {
    if (lists_version_ == structure_version_) return;
    lists_version_ = structure_version_;
    process_list_.clear();
    physics_list_.clear();
    input_list_.clear();
    unhandled_list_.clear();
    node_count_ = 0;
    // Pre-order: a parent before its children, siblings in order.
    std::vector<Node*> stack{root_.get()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        ++node_count_;
        if (n->is_processing()) process_list_.push_back(n->id());
        if (n->is_physics_processing()) physics_list_.push_back(n->id());
        if (n->is_processing_input()) input_list_.push_back(n->id());
        if (n->is_processing_unhandled_input()) unhandled_list_.push_back(n->id());
        const auto& ch = n->children();
        for (size_t i = ch.size(); i-- > 0;)
            stack.push_back(ch[i].get());
    }
}

void SceneTree::run_process(double delta) {
    refresh_lists();
    std::vector<ObjectId> list = process_list_;
    for (ObjectId id : list) {
        Node* n = node_from_id(id);
        if (!n || !n->is_inside_tree() || !n->is_processing() || !n->can_process()) continue;
        guarded("process callback", [&] { n->_process(delta * n->effective_time_scale()); });
    }
}

void SceneTree::queue_delete(Node* node) {
    if (node) free_queue_.push_back(node->id());
}

void SceneTree::hold_until_frame_end(std::unique_ptr<Node> node) {
    if (node) removed_.push_back(std::move(node));
}

void SceneTree::run_frees() {
    // Frees queued by exit callbacks of the nodes freed here run in the
    // next rounds of the same frame.
    for (int round = 0; round < 8 && (!free_queue_.empty() || !removed_.empty()); ++round) {
        // Nodes already out of the tree go first; a queue_free of one of
        // them then finds it gone.
        std::vector<std::unique_ptr<Node>> held;
        held.swap(removed_);
        for (auto& n : held)
            guarded("free", [&] { n.reset(); });
        std::vector<ObjectId> batch;
        batch.swap(free_queue_);
        for (ObjectId id : batch) {
            Node* n = node_from_id(id);
            if (!n || n == root_.get()) continue;
            if (Node* p = n->parent()) {
                guarded("free", [&] { p->remove_child(n); });
            } else {
                log::warn(str("[Node] ", n->name(),
                              " was queued for freeing but has no parent; its owner frees it"));
            }
        }
    }
}

SceneTreeTimer* SceneTree::create_timer(double seconds, bool process_while_paused,
                                        const Node* scaled_by) {
    tree_timers_.push_back(std::make_unique<SceneTreeTimer>(seconds, process_while_paused));
    if (scaled_by) tree_timers_.back()->set_scaled_by(scaled_by);
    return tree_timers_.back().get();
}

void SceneTree::register_ticker(int kind, Node* node, Ticker* ticker) {
    if (kind < 0 || kind >= TICK_KINDS || !node || node->ticker_slot_[kind] >= 0) return;
    node->ticker_slot_[kind] = static_cast<int>(tickers_[kind].size());
    tickers_[kind].push_back(TickerEntry{node, ticker, node->effective_time_scale()});
}

void SceneTree::ticker_time_scale_changed(Node* node) {
    for (int kind = 0; kind < TICK_KINDS; ++kind) {
        const int slot = node->ticker_slot_[kind];
        if (slot >= 0 && static_cast<size_t>(slot) < tickers_[kind].size() &&
            tickers_[kind][slot].node == node)
            tickers_[kind][slot].time_scale = node->effective_time_scale();
    }
}

void SceneTree::unregister_ticker(int kind, Node* node) {
    if (kind < 0 || kind >= TICK_KINDS || !node) return;
    int& slot = node->ticker_slot_[kind];
    if (slot < 0) return;
    auto& list = tickers_[kind];
    if (static_cast<size_t>(slot) < list.size() && list[slot].node == node) {
        list[slot].ticker = nullptr;
        ++ticker_holes_[kind];
    }
    slot = -1;
}

void SceneTree::node_entered(Node*) {
    ++structure_version_;
}

void SceneTree::node_exiting(Node* node) {
    ++structure_version_;
    for (int kind = 0; kind < TICK_KINDS; ++kind)
        unregister_ticker(kind, node);
    if (canvas_) canvas_->node_exiting(node);
}

// ---------------- canvas ----------------

void SceneTree::set_canvas_size(Vec2 size) {
    if (size == canvas_size_) return;
    canvas_size_ = size;
    if (canvas_) canvas_->canvas_size_changed();
    canvas_resized.emit();
}

// ---------------- input ----------------

void SceneTree::push_input(const InputEvent& event) {
    pending_input_.push_back(event);
}

void SceneTree::deliver_input(InputEvent event) {
    input_.track(event);
    input_handled_ = false;
    refresh_lists();

    // Pass 1: every listener.
    std::vector<ObjectId> listeners = input_list_;
    for (ObjectId id : listeners) {
        if (input_handled_) break;
        Node* n = node_from_id(id);
        if (!n || !n->is_inside_tree() || !n->is_processing_input() || !n->can_process()) continue;
        guarded("input callback", [&] { n->_input(event); });
    }
    // Pass 2: the pick target under the pointer.
    if (!input_handled_ && event.is_pointer() && canvas_) canvas_->deliver_pointer(event);
    // Pass 3: unhandled input, deepest and last first.
    if (!input_handled_) {
        refresh_lists();
        std::vector<ObjectId> rest = unhandled_list_;
        for (size_t i = rest.size(); i-- > 0;) {
            if (input_handled_) break;
            Node* n = node_from_id(rest[i]);
            if (!n || !n->is_inside_tree() || !n->is_processing_unhandled_input() ||
                !n->can_process())
                continue;
            guarded("unhandled input callback", [&] { n->_unhandled_input(event); });
        }
    }
    input_handled_ = false;
}

void SceneTree::notify_all(int what) {
    std::vector<ObjectId> ids;
    std::vector<Node*> stack{root_.get()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        ids.push_back(n->id());
        const auto& ch = n->children();
        for (size_t i = ch.size(); i-- > 0;)
            stack.push_back(ch[i].get());
    }
    for (ObjectId id : ids)
        if (Node* n = node_from_id(id)) guarded("notification", [&] { n->_notification(what); });
}

void SceneTree::notify_close_request() {
    notify_all(NOTIFICATION_WM_CLOSE_REQUEST);
    close_requested.emit();
}

void SceneTree::notify_back_request() {
    notify_all(NOTIFICATION_WM_GO_BACK_REQUEST);
    back_requested.emit();
}

void SceneTree::notify_focus(bool focused) {
    if (!focused) {
        if (canvas_) canvas_->focus_lost();
        input_.release_all();
    }
    notify_all(focused ? NOTIFICATION_WM_FOCUS_IN : NOTIFICATION_WM_FOCUS_OUT);
    focus_changed.emit(focused);
}

} // namespace dl
