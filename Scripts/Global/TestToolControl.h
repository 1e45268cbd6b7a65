#pragma once
// What the game asks of the developer's test tool (the frame-rate label and
// its test dialog). The tool fills `services().test_tool` (slot
// `SLOT_TEST_TOOL`, Scripts/Global/ServiceSlot.h).

class TestToolControl {
public:
    virtual ~TestToolControl() = default;
    // Whether the test dialog is open.
    virtual bool is_opened() const = 0;
};
