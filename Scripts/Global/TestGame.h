#pragma once
// The prepared test game (Data/init_test.json, a game at the camp): written
// as the game of slot index 3, the fourth save slot, with a handbook in which
// every tutorial counts as seen. The test tool's first button and the
// autoplay bot's --autoplay-record both use it.

#include <string>

#include "engine/core/record.h"

class DataManager;

inline constexpr int TEST_GAME_SLOT = 3;

// False, with the reason, when the record cannot be read, is not a game
// record the game can play (its faults are named), or the archive cannot be
// written (nothing is half written: each record is one save).
bool write_test_game(DataManager& data, std::string* error);
// The same with the record already read.
bool write_test_game(DataManager& data, const dl::Record& record, std::string* error);
