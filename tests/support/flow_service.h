#pragma once
// A FlowManager for tests whose files cannot include its header (its id
// enums share names with the battle's unit kinds): made and owned here,
// reached through the services as usual.

#include <memory>

class FlowManager;

namespace testing_support {

struct FlowService {
    FlowService();
    ~FlowService();
    FlowService(const FlowService&) = delete;
    FlowService& operator=(const FlowService&) = delete;
    FlowManager* get() const { return flow_.get(); }

private:
    std::unique_ptr<FlowManager> flow_;
};

} // namespace testing_support
