// Every test runs with the game's placeholder rule handed to the engine, as
// the program does at start-up, so widgets get the pictures they get in the
// game.

#include <gtest/gtest.h>

#include "Scripts/Global/PlaceholderRule.h"

namespace {

struct GamePlaceholders : ::testing::Environment {
    void SetUp() override { install_game_placeholder_rule(); }
};

const auto* const installed = ::testing::AddGlobalTestEnvironment(new GamePlaceholders);

} // namespace
