#pragma once
// Shares a walk over many independent parts between the calling thread and
// a few helper threads kept for the purpose.
//
// share_work(count, body) calls body(i) once for every i in [0, count) and
// returns when every call has returned. The calling thread takes parts too,
// in the same order as the helpers (each takes the next part not yet
// taken), so the call never waits for a helper to wake: with every helper
// busy elsewhere or slow to be scheduled, the caller does all the parts
// itself and pays only a few atomic counts more than a plain loop. The
// calls must touch disjoint data; what they read may be shared.
//
// The helpers (at most kMostHelpers, and one fewer than the machine's
// threads) are started by the first call that needs them and live until
// the program ends, asleep between calls. One share runs at a time: a
// second thread asking while one runs waits for it. A share asked from
// inside a body (a walk that meets a large part inside a large part) runs
// as a plain loop on the thread that asks, which is already one of those
// sharing. An exception thrown by a body is thrown again by share_work once
// every part is done (the first one thrown, if several are).
//
// It is meant for walks that cost a good part of a millisecond: waking a
// helper costs some tens of microseconds, which a short walk never wins
// back (its caller decides, by the size of what it walks).

#include <cstddef>
#include <functional>

namespace dl {

inline constexpr size_t kMostHelpers = 3;

void share_work(size_t count, const std::function<void(size_t)>& body);

// How many helpers a share can have on this machine (0 on one thread).
size_t work_share_helpers();

} // namespace dl
