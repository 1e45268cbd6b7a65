#pragma once
// What the game asks of the tutorial service: one tutorial at a time, by key
// of the tutorial table, shown only while the entered slot's handbook still
// counts it below its maximum. The service fills `services().tutorials`
// (slot `SLOT_TUTORIALS`, Scripts/Global/ServiceSlot.h).

#include <string>

class TutorialControl {
public:
    virtual ~TutorialControl() = default;
    // Opens the tutorial of `key` and answers true; false when the handbook
    // does not allow it; while another tutorial is open the key is queued
    // (and the answer is false).
    virtual bool check_and_open_tutorial(const std::string& key) = 0;
    // Closes an open tutorial without counting it and empties the queue.
    virtual void clear_and_close_tutorial() = 0;
    // isOpened: a tutorial dialog or black panel is open. The battle's
    // timeline holds while it is.
    virtual bool is_opened() const = 0;
};
