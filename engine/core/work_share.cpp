/*
 * Runs the parts of a walk on the calling thread and a small pool of sleeping helpers. A share is
 * published under one mutex by raising a generation number; whoever is awake then draws part
 * indices from a shared atomic counter until it passes the count. The caller withdraws the share
 * and waits for the helpers that joined, so the body it lent outlives their use of it.
 */
#include "engine/core/work_share.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace dl {

namespace {

// Whether this thread is inside a share (as its caller or as a helper).
thread_local bool tSharing = false;

class Helpers {
public:
    explicit Helpers(size_t count) {
        threads_.reserve(count);
        for (size_t i = 0; i < count; ++i)
            threads_.emplace_back([this] { serve(); });
    }
    ~Helpers() {
        {
            // Set under the mutex, so a helper between testing its condition and falling asleep
            // cannot miss the wake-up.
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;

    void run(size_t count, const std::function<void(size_t)>& body) {
        std::lock_guard<std::mutex> one(oneShare_);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            body_ = &body;
            count_ = count;
            // No helper is still drawing indices here, since the previous run returned only once
            // joined_ was zero.
            next_.store(0, std::memory_order_relaxed);
            failure_ = nullptr;
            ++generation_;
        }
        wake_.notify_all();
        take_parts(body, count);
        std::exception_ptr failure;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // A helper that wakes from now on finds no share to join; one
            // that joined is waited for (it may still run a last part).
            body_ = nullptr;
            // Taking the mutex after the last helper left also makes what the helpers wrote
            // visible to the caller.
            finished_.wait(lock, [this] { return joined_ == 0; });
            failure = failure_;
        }
        if (failure) std::rethrow_exception(failure);
    }

private:
    void take_parts(const std::function<void(size_t)>& body, size_t count) {
        tSharing = true;
        // Each index goes to one thread. Every thread overshoots once on leaving: 5 parts on 4
        // threads leave the counter at 9.
        for (size_t i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < count;) {
            try {
                body(i);
            } catch (...) {
                // Caught here so that the remaining parts still run and no exception escapes a
                // helper thread, which would end the program.
                std::lock_guard<std::mutex> lock(mutex_);
                if (!failure_) failure_ = std::current_exception();
            }
        }
        tSharing = false;
    }

    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        uint64_t seen = 0;
        for (;;) {
            // Comparing generations filters out spurious wake-ups, and a helper that slept through
            // several shares goes straight to the newest.
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            if (!body_) continue; // woke after that share had ended
            const std::function<void(size_t)>* body = body_;
            const size_t count = count_;
            // Counted under the same lock that read body_, so run cannot see zero between the two
            // and return too early.
            ++joined_;
            lock.unlock();
            take_parts(*body, count);
            lock.lock();
            if (--joined_ == 0) finished_.notify_all();
        }
    }

    std::mutex oneShare_; // held by the caller of a share for its whole length
    std::mutex mutex_;    // guards what follows, except next_
    std::condition_variable wake_;
    std::condition_variable finished_;
    const std::function<void(size_t)>* body_ = nullptr;
    size_t count_ = 0;
    std::atomic<size_t> next_{0};
    size_t joined_ = 0;
    uint64_t generation_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;
};

Helpers& helpers() {
    static Helpers h(work_share_helpers());
    return h;
}

} // namespace

size_t work_share_helpers() {
    const unsigned threads = std::thread::hardware_concurrency();
    // hardware_concurrency may give 0 when unknown, which means no helpers; 2 threads give 1
    // helper, 8 give 3.
    return threads > 1 ? std::min<size_t>(kMostHelpers, threads - 1) : 0;
}

void share_work(size_t count, const std::function<void(size_t)>& body) {
    // A nested call must not reach run: it would lock oneShare_, which its own share still holds,
    // and never return.
    if (tSharing || count < 2 || work_share_helpers() == 0) {
        for (size_t i = 0; i < count; ++i)
            body(i);
        return;
    }
    helpers().run(count, body);
}

} // namespace dl
