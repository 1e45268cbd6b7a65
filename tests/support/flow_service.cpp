/*
 * Makes and frees the owned manager.
 */
#include "tests/support/flow_service.h"

#include "Scripts/Global/FlowManager.h"

namespace testing_support {

FlowService::FlowService() : flow_(std::make_unique<FlowManager>()) {}
// Out of line, since unique_ptr deletes only complete types.
FlowService::~FlowService() = default;

} // namespace testing_support
