#pragma once
// The game's words for the line-break rules of engine/text/line_break.h:
// the units of more than one character that its Chinese texts write right
// after a number ("15露水", "3号位", "2回合"). One-character units ("点",
// "秒", "层") need no entry: a number never parts from the character after
// it. Handed to the engine at start-up, before any text is laid out.

#include <string>
#include <vector>

// The unit words, as the texts write them.
const std::vector<std::u32string>& game_unit_words();

// Hands them to the engine.
void install_game_text_rules();
