// A tutorial service for tests: it opens nothing unless `answer` says so,
// and keeps the keys it was asked for, in order.
#pragma once

#include <string>
#include <vector>

#include "Scripts/Global/TutorialControl.h"

namespace testing_support {

struct RecordingTutorials : TutorialControl {
    bool answer = false;
    std::vector<std::string> asked;
    bool check_and_open_tutorial(const std::string& key) override {
        asked.push_back(key);
        return answer;
    }
    void clear_and_close_tutorial() override {}
    bool is_opened() const override { return false; }
};

} // namespace testing_support
