#include "Scripts/Global/TextRules.h"

#include "engine/text/line_break.h"

const std::vector<std::u32string>& game_unit_words() {
    // Dew is the run's money; slots are counted "号位"; fights last turns
    // ("回合") and the speed switch reads "倍速".
    static const std::vector<std::u32string> words = {U"露水", U"号位", U"回合", U"倍速", U"金币"};
    return words;
}

void install_game_text_rules() {
    dl::set_unit_words(game_unit_words());
}
