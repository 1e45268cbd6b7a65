#pragma once
// Queues of calls that run later on the frame loop's thread:
//  - deferred calls run at the end of the current frame (after the process
//    callbacks), before freed nodes are deleted;
//  - next-frame calls run in the next frame, right after its input.
// Calls queued while the queue is being flushed run in the same flush
// (deferred) or in the frame after (next-frame).

#include <functional>

namespace dl {

void call_deferred(std::function<void()> fn);
void call_next_frame(std::function<void()> fn);

namespace call_queue {
// Runs every deferred call, including those they queue (bounded, so a call
// that queues itself forever cannot hang the frame).
void flush_deferred();
// Runs the next-frame calls queued before this flush began.
void flush_next_frame();
// Drops every queued call (a tree that shuts down).
void clear();
size_t pending_deferred();
size_t pending_next_frame();
} // namespace call_queue

} // namespace dl
