/*
 * Keeps two process-wide lists of functions, one filled by call_deferred and one by
 * call_next_frame, until the matching flush runs them. A flush swaps its list into a local batch
 * first, so a running call may queue more without disturbing the vector being walked. Nothing here
 * locks, so queueing and flushing belong on one thread.
 */
#include "engine/core/call_queue.h"

#include <vector>

#include "engine/core/log.h"

namespace dl {

namespace {
struct Queues {
    std::vector<std::function<void()>> deferred;
    std::vector<std::function<void()>> next_frame;
};
Queues& queues() {
    static Queues q;
    return q;
}

void run_guarded(std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        log::error(str("[Engine] a queued call failed: ", e.what()));
    } catch (...) {
        log::error("[Engine] a queued call failed");
    }
}
} // namespace

void call_deferred(std::function<void()> fn) {
    // An empty function is dropped here, since calling one would throw std::bad_function_call at
    // the flush.
    if (fn) queues().deferred.push_back(std::move(fn));
}

void call_next_frame(std::function<void()> fn) {
    if (fn) queues().next_frame.push_back(std::move(fn));
}

namespace call_queue {

void flush_deferred() {
    // Calls may queue more calls; run those too, but stop a runaway chain.
    for (int round = 0; round < 64 && !queues().deferred.empty(); ++round) {
        std::vector<std::function<void()>> batch;
        batch.swap(queues().deferred);
        for (auto& fn : batch)
            run_guarded(fn);
    }
    // A call that requeues itself runs 64 times, once a round; the copy queued by the last run is
    // still here and waits for the next flush.
    if (!queues().deferred.empty())
        log::error("[Engine] deferred calls keep queueing themselves; the rest waits a frame");
}

void flush_next_frame() {
    std::vector<std::function<void()>> batch;
    batch.swap(queues().next_frame);
    for (auto& fn : batch)
        run_guarded(fn);
}

void clear() {
    queues().deferred.clear();
    queues().next_frame.clear();
}

size_t pending_deferred() {
    return queues().deferred.size();
}
size_t pending_next_frame() {
    return queues().next_frame.size();
}

} // namespace call_queue
} // namespace dl
