#pragma once
// The faces of the sacred cards (24 x 32, the size the card widgets lay
// them out at). A face says at a glance what kind of card it is:
//
//   - its rim is the rarity's colour, with one to four gems at the foot;
//   - its field is the section's colour: once-cards green, special cards
//     blue, plain sacred cards purple, a profession's cards the
//     profession's own colour;
//   - the band at the top carries the section's or the profession's
//     emblem and, for a card bound to a skill, the skill's kind and number;
//   - the middle shows up to three signs of what the card does, read from
//     its English text (speed, armour, sleep, kills ...; the first is large),
//     or from its hooks when there is no text.
//
// Two cards whose looks would still be the same get their own mark, so no
// two faces of the table are alike.

#include <string>
#include <vector>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/signs.h"

namespace assetgen {

struct Tables;

struct CardLook {
    std::string id;
    std::string section;      // "once", "speconce", "spec" or "sacred"
    std::string rarity;       // "common" ... "legendary"
    std::string professionId; // a role card's profession, else empty
    std::string skillId;      // a role card's skill ("normal" or a skill id), else empty
    std::vector<Sign> signs;  // what it does, the main sign first (at most three)
    int mark = 0;             // 0, or the number that sets it apart from a look-alike

    bool same_look(const CardLook& o) const {
        return section == o.section && rarity == o.rarity && professionId == o.professionId &&
               skillId == o.skillId && signs == o.signs && mark == o.mark;
    }
};

// The signs a card text speaks of, main effect first (at most three).
std::vector<Sign> card_text_signs(const std::string& englishText);

// The look of every card of the table, in table order, look-alikes marked.
std::vector<CardLook> card_looks(const Tables& tables);

Canvas card_face(const CardLook& look);

} // namespace assetgen
