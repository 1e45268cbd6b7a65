// The sacred cards' pictures: the faces (cards.h says what they show),
// the back of an offered card, the light and animated borders of each
// rarity, the handbook's card frames and the reward cell of found cards.
#include "tools/assetgen/cards.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "tools/assetgen/catalog.h"
#include "tools/assetgen/style.h"

namespace assetgen {

namespace {

// Rows run from top to bottom, parted by '|', with '#' for a set pixel. The pointer refers to
// string literals, so an Emblem can be copied and returned freely.
struct Emblem {
    Argb colour;
    const char* rows; // 5 x 5
};

// A profession's colour and emblem; the section's for the other cards.
Emblem profession_emblem(const std::string& id) {
    if (id == "101") return {hex(0x3A9A6A), "....#|...#.|#.#..|.#...|#.#.."}; // the rover's dagger
    if (id == "102") return {hex(0xC85A3A), "###..|#####|#####|.####|.###."}; // the brawler's fist
    if (id == "103")
        return {hex(0x4A7AB0), "#####|#####|#####|.###.|..#.."}; // the guardian's shield
    if (id == "107")
        return {hex(0x9A5AC8), ".###.|..#..|.###.|#####|.###."}; // the alchemist's flask
    if (id == "108")
        return {hex(0x3A8AC8), ".###.|#####|.....|#.#.#|.#.#."}; // the rainmaker's cloud
    if (id == "501") return {hex(0xC8A040), "..#..|#####|.###.|.#.#.|#...#"}; // the hero's star
    // An id without an emblem of its own gets a plain round one. Its colour is drawn from a Dice
    // seeded with the id, so it is the same in each run and does not depend on the other cards.
    Dice d("profession-" + id);
    return {mix(hex(0x5A8AD8), hex(0xD86A5A), d.unit()), ".###.|#####|#####|#####|.###."};
}

Emblem section_emblem(const std::string& section) {
    if (section == "speconce" || section == "once")
        return {hex(0x5AC878), "..#..|.#.#.|#...#|#...#|.###."}; // a drop: used once
    if (section == "spec") return {hex(0x5A8AE8), "#####|#...#|#.#.#|#...#|#####"};
    // Any section not named above ends here, so a new section gets the gem until it has a case of
    // its own. field_colour has the same fallback and needs the same new case.
    return {hex(0xB88AF0), ".###.|#####|.###.|..#..|....."}; // a gem
}

Argb field_colour(const CardLook& look) {
    // A bound profession wins over the section. The factor 0.38 darkens the emblem's colour so
    // that the emblem stands out on it: 0x3A9A6A becomes 0x163B28.
    if (!look.professionId.empty()) return shade(profession_emblem(look.professionId).colour, 0.38);
    if (look.section == "speconce" || look.section == "once") return hex(0x24482E);
    if (look.section == "spec") return hex(0x243A5A);
    return hex(0x3A2A52);
}

// Indexed by the digit itself, three columns by five rows, in the same row notation as the
// emblems.
const char* const DIGITS[10] = {"###|#.#|#.#|#.#|###", ".#.|##.|.#.|.#.|###", "###|..#|###|#..|###",
                                "###|..#|###|..#|###", "#.#|#.#|###|..#|..#", "###|#..|###|..#|###",
                                "###|#..|###|#.#|###", "###|..#|..#|.#.|.#.", "###|#.#|###|#.#|###",
                                "###|#.#|###|..#|###"};

std::string lowered(const std::string& s) {
    std::string out = s;
    // The cast matters: tolower is undefined for a negative char, which a byte of UTF-8 text can
    // be.
    for (char& ch : out)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// The text without its tags: the live counters ("[srb]..." to the end) and
// skill names ("[skillname]101-11[/skillname]", a placeholder for a name).
std::string plain_text(std::string text) {
    // The tags are searched in lower case as written, before the text is lowered. Cutting the
    // counters first also drops any skill names inside them.
    const size_t live = text.find("[srb]");
    if (live != std::string::npos) text.erase(live);
    for (size_t at; (at = text.find("[skillname]")) != std::string::npos;) {
        const size_t end = text.find("[/skillname]", at);
        // The closing tag is 12 characters long, hence end + 12. The space keeps the words on both
        // sides apart, and as each pass removes an opening tag the loop ends. A tag that is never
        // closed takes the rest of the text with it.
        text.replace(at, end == std::string::npos ? std::string::npos : end + 12 - at, " ");
    }
    return lowered(text);
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string w;
    for (char ch : text) {
        // Digits, signs and punctuation only separate words, so "below 30% hp" becomes "below",
        // "hp". The neighbour tests in card_text_signs rely on this: a number between two words
        // does not part them.
        if (std::isalpha(static_cast<unsigned char>(ch))) {
            w += ch;
        } else if (!w.empty()) {
            out.push_back(w);
            w.clear();
        }
    }
    // A word that runs to the end of the text has no separator after it to store it.
    if (!w.empty()) out.push_back(w);
    return out;
}

bool one_of(const std::string& w, std::initializer_list<const char*> list) {
    return std::any_of(list.begin(), list.end(), [&](const char* x) { return w == x; });
}

// The sign a hook stands for, when a card has no text.
Sign hook_sign(const std::string& hook) {
    static const std::map<std::string, Sign> signs = {
        {"hurtStartHook", Sign::Sword},    {"beInjuredHook", Sign::Shield},
        {"killedHook", Sign::Skull},       {"displacementEnd", Sign::Forward},
        {"sleepStartHook", Sign::Moon},    {"sleepEndHook", Sign::Moon},
        {"attackEndMoveEnd", Sign::Sword}, {"skillEndMoveEnd", Sign::Burst},
        {"fightEndHook", Sign::Dew},       {"recoveryHook", Sign::Heart},
        {"getBuffHook", Sign::Shield},     {"fightAttrHook", Sign::Star}};
    auto it = signs.find(hook);
    // An unlisted hook gives Sign::None, which card_looks skips.
    return it == signs.end() ? Sign::None : it->second;
}

} // namespace

// Goes through the words once, looking at their neighbours, and returns at most three different
// signs, the most telling first. "Each normal attack deals more damage and heals the ally" gives
// Sword, Heart, Group: "normal attack" also files Sword as a condition, but the damage has already
// placed it. The result is empty when no word is known, and card_looks then turns to the hooks.
std::vector<Sign> card_text_signs(const std::string& englishText) {
    const std::vector<std::string> w = words(plain_text(englishText));
    // Effects in the order the text names them; conditions (the start of
    // a fight, a threshold of hp, the normal attack or a skill that sets the
    // card off) after them.
    std::vector<Sign> effects, conditions;
    // Keeps the first place of a sign and ignores repeats, so a text that says "heal" twice does
    // not fill two of the three places.
    auto add = [](std::vector<Sign>& list, Sign s) {
        if (s != Sign::None && std::find(list.begin(), list.end(), s) == list.end())
            list.push_back(s);
    };
    // Reading past the last word gives an empty string, which matches none of the words looked
    // for.
    auto at = [&](size_t i) { return i < w.size() ? w[i] : std::string(); };
    // The order of the branches is part of the rules: the first match takes the word, so the
    // narrow phrases have to stand before the plain table at the end.
    for (size_t i = 0; i < w.size(); ++i) {
        const std::string& t = w[i];
        const std::string prev = i ? w[i - 1] : std::string(), next = at(i + 1);
        if (t == "damage") {
            // "taken" is tested first, so "skill damage taken" is protection (Guard) and not a
            // skill's blow.
            add(effects, next == "taken"   ? Sign::Guard
                         : prev == "skill" ? Sign::Burst
                                           : Sign::Sword);
        } else if ((t == "attack" || t == "attacks") && prev == "normal") {
            // The normal attack and a skill used are when a card acts.
            add(conditions, Sign::Sword);
        } else if (t == "skill" && next != "damage" && one_of(prev, {"each", "every", "a"})) {
            // "skill damage" is left out of this test because the word "damage" already files it
            // as an effect, Burst.
            add(conditions, Sign::Burst);
        } else if (t == "hp" && (one_of(prev, {"below", "at"}) || one_of(at(i + 1), {"or"}) ||
                                 one_of(i >= 2 ? w[i - 2] : "", {"below"}))) {
            // Here hp is a threshold, as in "below 30% hp", "below half hp" or "hp or less". Any
            // other hp falls through to the table, where the same Heart counts as an effect and so
            // comes earlier.
            add(conditions, Sign::Heart);
        } else if (t == "every" && one_of(next, {"living", "party", "role", "member"})) {
            add(effects, Sign::Group);
        } else if (one_of(t, {"start", "first"})) {
            add(conditions, Sign::Clock);
        } else if (one_of(t, {"move", "moves", "moving", "step", "steps", "sidestep", "slot",
                              "slots", "pull", "pulls", "pulled", "knock", "knocked"})) {
            // The direction may follow the verb at a distance, so up to four words ahead are
            // searched. In "knocked two slots back" both "knocked" and "slots" find "back", and
            // Back is added once.
            bool back = false;
            for (size_t k = i + 1; k < std::min(w.size(), i + 5); ++k)
                back = back || one_of(w[k], {"back", "behind"});
            add(effects, back ? Sign::Back : Sign::Forward);
        } else {
            // Whole words are compared, so each form ("heal", "heals") needs its own entry. An
            // entry for a word that a branch above always takes would have no effect.
            static const std::map<std::string, Sign> plain = {
                {"resistance", Sign::Ward}, {"fallen", Sign::Revive}, {"heal", Sign::Heart},
                {"heals", Sign::Heart},     {"hp", Sign::Heart},      {"armour", Sign::Shield},
                {"speed", Sign::Boot},      {"sp", Sign::Mana},       {"av", Sign::Clock},
                {"sleep", Sign::Moon},      {"asleep", Sign::Moon},   {"wake", Sign::Moon},
                {"sleeps", Sign::Moon},     {"sleeper", Sign::Moon},  {"bleed", Sign::Blood},
                {"tires", Sign::Weight},    {"tire", Sign::Weight},   {"tired", Sign::Weight},
                {"fatigue", Sign::Weight},  {"slow", Sign::Slow},     {"slows", Sign::Slow},
                {"slowed", Sign::Slow},     {"kill", Sign::Skull},    {"kills", Sign::Skull},
                {"defeats", Sign::Skull},   {"dew", Sign::Dew},       {"reflect", Sign::Thorns},
                {"choose", Sign::Aim},      {"double", Sign::Double}, {"thrown", Sign::Double},
                {"party", Sign::Group},     {"allies", Sign::Group},  {"ally", Sign::Group},
                {"member", Sign::Group},    {"free", Sign::Star},     {"costs", Sign::Coin},
                {"instead", Sign::Swap},    {"delayed", Sign::Clock}, {"strike", Sign::Thorns}};
            auto it = plain.find(t);
            if (it != plain.end()) add(effects, it->second);
        }
    }
    // Conditions only fill places the effects left free, and one whose sign is already there is
    // dropped.
    for (Sign s : conditions)
        add(effects, s);
    // Cutting from the end loses conditions first: Sword, Heart, Group with the condition Clock
    // stays Sword, Heart, Group.
    if (effects.size() > 3) effects.resize(3);
    return effects;
}

// Builds one look per table row. Marks depend on the rows before, so moving a row in the table can
// change which of two look-alikes carries the dots.
std::vector<CardLook> card_looks(const Tables& tables) {
    std::vector<CardLook> looks;
    for (const auto& [section, list] : tables.cards.items())
        for (const auto& [id, row] : list.items()) {
            CardLook l;
            l.id = id;
            l.section = section;
            l.rarity = row.value("rarity", std::string("common"));
            const auto& param = row.contains("scParam") ? row["scParam"] : nlohmann::ordered_json();
            // Without scParam, param is null and fails is_object, so both ids stay empty and the
            // card is drawn by its section.
            if (row.value("scType", std::string()) == "role" && param.is_object()) {
                l.professionId = param.value("professionId", std::string());
                l.skillId = param.value("skillId", std::string());
            }
            const auto text = tables.cardTexts.find(row.value("desc", std::string()));
            if (text != tables.cardTexts.end()) l.signs = card_text_signs(text->second);
            // Hooks only stand in when the text gave no sign; the two sources are never mixed. The
            // same limits hold as for texts: no None, no repeats, at most three.
            if (l.signs.empty() && row.contains("hook") && row["hook"].is_array())
                for (const auto& h : row["hook"])
                    if (h.is_string()) {
                        const Sign s = hook_sign(h.get<std::string>());
                        if (s != Sign::None &&
                            std::find(l.signs.begin(), l.signs.end(), s) == l.signs.end() &&
                            l.signs.size() < 3)
                            l.signs.push_back(s);
                    }
            // Last resort, so that each look has at least one sign and no face is left without a
            // picture.
            if (l.signs.empty()) l.signs.push_back(Sign::Star);
            // A look-alike of an earlier card gets the next mark.
            for (const CardLook& before : looks)
                if (before.same_look(l)) ++l.mark;
            // Stored only after the comparison, so a card is not counted as its own look-alike. l
            // is built anew for the next row, so it can be moved from.
            looks.push_back(std::move(l));
        }
    return looks;
}

// Paints from the outside in: each rectangle covers the middle of the one before and leaves a thin
// ring of it, so the order of the fills cannot be changed.
Canvas card_face(const CardLook& look) {
    Canvas c(24, 32);
    const Argb rim = rarity_colour(look.rarity);
    const Argb field = field_colour(look);
    // The outline with cut corners, the rim, the field.
    c.fill_rect(1, 0, 22, 32, INK);
    // Together the two rectangles miss just the four corner pixels, which stay transparent and
    // round the card off.
    c.fill_rect(0, 1, 24, 30, INK);
    c.fill_rect(1, 1, 22, 30, rim);
    c.fill_rect(2, 2, 20, 28, shade(rim, 0.6));
    c.fill_rect(3, 3, 18, 26, field);
    // The band: the emblem left, the bound skill's kind and number right.
    const Emblem emblem = look.professionId.empty() ? section_emblem(look.section)
                                                    : profession_emblem(look.professionId);
    // A factor above 1 lightens the field, so the band keeps the card's hue. It takes rows 3 to 9,
    // with the dividing line on row 10.
    c.fill_rect(3, 3, 18, 7, shade(field, 1.45));
    c.fill_rect(3, 10, 18, 1, shade(rim, 0.8));
    sign(c, emblem.rows, 4, 4, emblem.colour);
    if (!look.skillId.empty()) {
        const size_t dash = look.skillId.find('-');
        if (dash == std::string::npos) {
            // Any skill of the profession: its plain attack's sign.
            sign(c, sign_look(Sign::Sword).small, 15, 4, hex(0xE8E8F0));
        } else {
            // "101-11" gives 11: a number from 10 to 39, so the Burst sign with the digit 1.
            // Numbers below 10 show Sword, those from 40 on Boot. Only the last digit is drawn, as
            // the band has room for one.
            const int number = std::atoi(look.skillId.c_str() + dash + 1);
            const Sign kind = number < 10 ? Sign::Sword : number < 40 ? Sign::Burst : Sign::Boot;
            sign(c, sign_look(kind).small, 11, 4, sign_look(kind).colour);
            sign(c, DIGITS[number % 10], 17, 4, hex(0xF0E8D0));
        }
    }
    // What it does: the main sign large, the others small below it.
    if (!look.signs.empty()) draw_sign(c, look.signs[0], 12, 16, true, INK);
    for (size_t i = 1; i < look.signs.size() && i < 3; ++i)
        draw_sign(c, look.signs[i], i == 1 ? 7 : 17, 24, false, INK);
    // A look-alike's mark: dots in the band's middle.
    for (int k = 0; k < look.mark && k < 3; ++k)
        c.set(10 + k * 2, 9, hex(0xFFFFFF));
    // Rarity gems along the foot, on the rim.
    const int gems = look.rarity == "legendary" ? 4
                     : look.rarity == "epic"    ? 3
                     : look.rarity == "rare"    ? 2
                                                : 1;
    // Gems are 2 pixels wide and 4 apart, centred as a group: one starts at column 11, four at 5,
    // 9, 13 and 17. Rows 29 and 30 lie on the two rim rings, below the field that ends at row 28.
    for (int i = 0; i < gems; ++i) {
        const int x = 12 - gems * 2 + i * 4 + 1;
        c.fill_rect(x, 29, 2, 2, mix(rim, hex(0xFFFFFF), 0.45));
        // The white corner is set after the gem's fill, which would otherwise cover it.
        c.set(x, 29, hex(0xFFFFFF));
    }
    return c;
}

// Registers a drawing function under each asset path. The lambdas made in the loops capture their
// values by copy, so none of them refers to a loop variable.
void add_card_assets(Catalog& cat, const Tables& tables) {
    for (const CardLook& look : card_looks(tables))
        cat.image("Assets/Images/Battle/SacredProps/" + look.id,
                  [look] { return card_face(look); });
    // The back of an offered card before it turns.
    cat.image("Assets/Images/Battle/SacredProps/card-back", [] {
        Canvas c(24, 32);
        // The same cut-corner silhouette as card_face, so the card keeps its outline when it
        // turns.
        c.fill_rect(1, 0, 22, 32, INK);
        c.fill_rect(0, 1, 24, 30, INK);
        c.fill_rect(1, 1, 22, 30, hex(0x8B6A3E));
        c.fill_rect(3, 3, 18, 26, hex(0x4A3422));
        // Two sets of slanting lines grow from opposite corners of the field. At k = 5 the first
        // runs from (20, 5) to (5, 20), the second from (3, 26) to (18, 11).
        for (int k = 0; k < 6; ++k) {
            c.line(5 + k * 3, 5, 5, 5 + k * 3, hex(0x6A4E30));
            c.line(18 - k * 3, 26, 18, 26 - k * 3, hex(0x6A4E30));
        }
        c.circle(12, 16, 3, hex(0xD8B878));
        return c;
    });
    for (const char* rarity : {"common", "rare", "epic", "legendary"}) {
        // A std::string copy, so that the lambdas below own their text and the paths can be joined
        // with +.
        const std::string r = rarity;
        cat.image("Assets/Images/Battle/SacredProps/light-border-" + r, [r] {
            Canvas c(24, 32);
            // frame replaces pixels instead of blending, so these alphas reach the picture
            // unchanged and the inside stays clear for the card.
            c.frame(0, 0, 24, 32, with_alpha(rarity_colour(r), 220));
            c.frame(1, 1, 22, 30, with_alpha(mix(rarity_colour(r), hex(0xFFFFFF), 0.5), 160));
            return c;
        });
        for (const char* layer : {"back", "front"})
            for (const char* kind : {"normal", "role"}) {
                // The kind goes only into the path; the lambda captures just the layer and the
                // rarity, so "normal" and "role" borders are drawn alike.
                const std::string l = layer, name = std::string(kind) + "-" + r;
                cat.image(
                    "Assets/Images/Battle/SacredProps/effect-border-" + l + "-" + name, [l, r] {
                        return strip(4, 24, 32, [&](Canvas& c, int f) {
                            const Argb glow = with_alpha(rarity_colour(r), l == "back" ? 120 : 200);
                            // A spark running round the rim.
                            const int pos = f * 26;
                            for (int k = 0; k < 8; ++k) {
                                // The path round the card has 104 steps and each frame starts 26
                                // further on, so frames 0 to 3 start at 0, 26, 52 and 78 and the
                                // next would be back at 0. The remainder lets the spark's tail
                                // pass the starting corner.
                                int p = (pos + k) % 104;
                                // Turns a step into a pixel, clockwise from the top left: step 10
                                // is (10, 0) on the top, 30 is (23, 6) on the right, 60 is (15,
                                // 31) on the foot and 80 is (0, 23) on the left.
                                int x = p < 24 ? p : p < 52 ? 23 : p < 76 ? 75 - p : 0;
                                int y = p < 24 ? 0 : p < 52 ? p - 24 : p < 76 ? 31 : 103 - p;
                                c.set(x, y, glow);
                            }
                            if (l == "back")
                                c.frame(0, 0, 24, 32, with_alpha(rarity_colour(r), 60));
                        });
                    });
            }
    }
    // The handbook's card cells (26 x 30): a frame round a found card's
    // picture (18 x 24 at 4, 3), and the back of a card not found yet.
    cat.image("Assets/Images/Home/GUI/card-border", [] {
        Canvas c = panel(26, 30, hex(0x201C2C, 220), FRAME);
        // One pixel larger on each side than the 18 x 24 picture at (4, 3). The fill replaces the
        // panel's pixels, so the window has alpha 200 and not a blend with 220.
        c.fill_rect(3, 2, 20, 26, hex(0x120E18, 200));
        return c;
    });
    cat.image("Assets/Images/Home/GUI/card-border-back", [] {
        Canvas c = panel(26, 30, hex(0x4A3422), hex(0x8B6A3E));
        // The hatching comes before the question mark, which has to lie on top of it.
        for (int k = 0; k < 5; ++k) {
            c.line(5 + k * 3, 4, 4, 5 + k * 3, hex(0x5E452C));
            c.line(20 - k * 3, 25, 21, 24 - k * 3, hex(0x5E452C));
        }
        // A question mark: not found yet.
        outlined_sign(c, ".###.|#...#|...#.|..#..|.....|..#..", 13, 15, hex(0xD8B878), INK);
        return c;
    });
    // A found card among the end-of-run rewards: two cards fanned.
    cat.image("Assets/Images/Props/prop-icon-card", [] {
        Canvas c(16, 16);
        // Three nested fills leave a one-pixel ink edge and a one-pixel rim round a field of 4 x
        // 7.
        auto card = [&](int x, int y, Argb rim, Argb field) {
            c.fill_rect(x, y, 8, 11, INK);
            c.fill_rect(x + 1, y + 1, 6, 9, rim);
            c.fill_rect(x + 2, y + 2, 4, 7, field);
        };
        // The back card is drawn first; the front one starts at column 6 and covers its right
        // half.
        card(2, 3, hex(0x8B6A3E), hex(0x4A3422));
        card(6, 2, rarity_colour("epic"), hex(0x3A2A52));
        sign(c, ".#.|###|.#.", 8, 5, hex(0xF0E080));
        return c;
    });
}

} // namespace assetgen
