#pragma once
// A screen's wish to show what was kept when a save is refused. The writer
// answers a save a frame or two after it was asked (DataManager.h); a
// refused one has its change put back by the operation that asked, and then
// every watch's `redraw` runs on the frame, so an open screen shows what the
// archive kept. A watch is a member of its screen and ends with it; it
// outlives the data service harmlessly.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class DataManager;

// The redraws watching one data service.
struct SaveRefusalListeners {
    std::vector<std::pair<int, std::function<void()>>> list;
    int next = 1;
};

class SaveRefusalWatch {
public:
    SaveRefusalWatch() = default;
    ~SaveRefusalWatch() { stop(); }
    SaveRefusalWatch(const SaveRefusalWatch&) = delete;
    SaveRefusalWatch& operator=(const SaveRefusalWatch&) = delete;
    // Watches the refusals of `data` (nothing when null).
    void watch(const DataManager* data, std::function<void()> redraw);
    void stop();

private:
    std::weak_ptr<SaveRefusalListeners> listeners_;
    int id_ = 0;
};
