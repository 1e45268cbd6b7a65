#pragma once
// The bot's run events heard by nobody: a test of one decision of the bot
// plays no whole run.

#include "Scripts/Autoplay/AutoplayPolicy.h"

namespace bot_test {

class NoRunEvents : public BotRunEvents {
public:
    void run_started() override {}
    void run_ended(bool) override {}
};

} // namespace bot_test
