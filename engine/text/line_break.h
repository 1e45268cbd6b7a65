#pragma once
// Where a line of text may break, by the rules of the game's two languages,
// and the greedy wrap that both text controls (Label, RichTextLabel) use.
//
// English breaks between words: a line may start after a run of spaces,
// and the spaces stay at the end of the line before (they are not
// measured). A sign standing alone between words ("21HP * 1", "- 28SP")
// keeps them together. A word longer than a whole line is the one thing
// cut inside.
//
// Chinese (any wide character: ideographs, kana, full-width forms, and
// pictures, which stand for U+FFFC) may break before and after every
// character, except that
//   - no line starts with closing punctuation: "，。、；：？！）」』】》…"
//     and the like, full-width or ASCII (",.;:?!)]}%"), so a lone "。" or
//     "）" never begins a line: the character before it goes along;
//   - no line ends with opening punctuation: "（「『【《“" and "([{";
//   - a number keeps its unit: no break between a digit and the character
//     right after it, nor inside a unit word that follows a number
//     ("15露水", "3号位"). One-character units need no list; longer ones are
//     the game's (set_unit_words).
// A run that has no allowed break and is longer than the line is cut where
// the line is full, so a text never runs out of its width.
//
// Everything here is a pure function of the text and the advances given,
// except the unit words, which a program sets once at start-up.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

// Stands for a picture inside a text: breaks as an ideograph does.
constexpr char32_t OBJECT_CHAR = 0xFFFC;

// Characters that never begin a line / never end one.
bool is_closing_punctuation(char32_t cp);
bool is_opening_punctuation(char32_t cp);

// Units of more than one character that stay with the number before them.
void set_unit_words(const std::vector<std::u32string>& words);
const std::vector<std::u32string>& unit_words();

// For every position i, whether a line may start at text[i] (position 0 is
// always false: that is the start of the text). A line break '\n' is a
// forced break, after it a line starts whatever follows.
std::vector<bool> line_start_allowed(std::u32string_view text);

struct LineSpan {
    size_t begin = 0, end = 0; // code points [begin, end), spaces and '\n' at the end included
    double width = 0;          // without the spaces and the line break at its end
};

// Lays `text` (with one advance per code point) into lines no wider than
// `width`; a width of 0 or less breaks only at '\n'. Spaces after a wrap
// end the line before, so no line but the first starts with a space.
std::vector<LineSpan> break_lines(std::u32string_view text, const std::vector<double>& advances,
                                  double width);

// Shortens one line to `width` with "…" at its end (spaces and punctuation
// before the sign are dropped); a line that fits is kept unless `more` says
// that text follows it which is not shown.
std::string shorten_line(std::string_view line, int font_size, double width, bool more = false);

} // namespace dl
