#include "engine/text/line_break.h"

#include <algorithm>

#include "engine/text/font.h"

namespace dl {

namespace {

bool is_digit(char32_t cp) {
    return (cp >= '0' && cp <= '9') || (cp >= 0xFF10 && cp <= 0xFF19); // ASCII and full width
}

std::vector<std::u32string>& units() {
    static std::vector<std::u32string> words;
    return words;
}

// The code point before position i that is no space (0 when none).
char32_t last_before(std::u32string_view text, size_t i) {
    while (i > 0 && text[i - 1] == ' ')
        --i;
    return i > 0 ? text[i - 1] : 0;
}

// A sign ("+", "-", "*", "×", "/", "=") with a space or the text's edge on
// both sides.
bool is_lone_sign(std::u32string_view text, size_t i) {
    const char32_t cp = text[i];
    const bool sign = cp == '+' || cp == '-' || cp == '*' || cp == 0xD7 || cp == '/' || cp == '=';
    if (!sign) return false;
    const bool before = i == 0 || text[i - 1] == ' ';
    const bool after = i + 1 >= text.size() || text[i + 1] == ' ';
    return before && after;
}

} // namespace

bool is_closing_punctuation(char32_t cp) {
    switch (cp) {
    // ASCII
    case ',':
    case '.':
    case ';':
    case ':':
    case '?':
    case '!':
    case ')':
    case ']':
    case '}':
    case '%':
    // General punctuation: closing quotes, ellipses
    case 0x2019: // ’
    case 0x201D: // ”
    case 0x2025: // ‥
    case 0x2026: // …
    // CJK punctuation
    case 0x3001: // 、
    case 0x3002: // 。
    case 0x3005: // 々
    case 0x3009: // 〉
    case 0x300B: // 》
    case 0x300D: // 」
    case 0x300F: // 』
    case 0x3011: // 】
    case 0x3015: // 〕
    case 0x3017: // 〗
    case 0x30FB: // ・
    case 0x30FC: // ー
    // Full-width forms
    case 0xFF01: // ！
    case 0xFF05: // ％
    case 0xFF09: // ）
    case 0xFF0C: // ，
    case 0xFF0E: // ．
    case 0xFF1A: // ：
    case 0xFF1B: // ；
    case 0xFF1F: // ？
    case 0xFF3D: // ］
    case 0xFF5D: // ｝
    case 0xFF5E: // ～
        return true;
    default:
        return false;
    }
}

bool is_opening_punctuation(char32_t cp) {
    switch (cp) {
    case '(':
    case '[':
    case '{':
    case 0x2018: // ‘
    case 0x201C: // “
    case 0x3008: // 〈
    case 0x300A: // 《
    case 0x300C: // 「
    case 0x300E: // 『
    case 0x3010: // 【
    case 0x3014: // 〔
    case 0x3016: // 〖
    case 0xFF08: // （
    case 0xFF3B: // ［
    case 0xFF5B: // ｛
        return true;
    default:
        return false;
    }
}

void set_unit_words(const std::vector<std::u32string>& words) {
    auto& list = units();
    list.clear();
    for (const auto& w : words)
        if (w.size() > 1) list.push_back(w);
    // The longest word is tried first, so "号位" wins over a shorter one.
    std::stable_sort(
        list.begin(), list.end(),
        [](const std::u32string& a, const std::u32string& b) { return a.size() > b.size(); });
}

const std::vector<std::u32string>& unit_words() {
    return units();
}

std::vector<bool> line_start_allowed(std::u32string_view text) {
    const size_t n = text.size();
    std::vector<bool> out(n, false);
    for (size_t i = 1; i < n; ++i) {
        const char32_t prev = text[i - 1], cur = text[i];
        if (prev == '\n') {
            out[i] = true;
            continue;
        }
        if (cur == '\n' || cur == ' ') continue; // they end the line they are on
        bool ok = prev == ' ' || is_wide_char(prev) || is_wide_char(cur) || prev == OBJECT_CHAR ||
                  cur == OBJECT_CHAR;
        if (is_closing_punctuation(cur)) ok = false;
        if (is_opening_punctuation(last_before(text, i))) ok = false;
        if (is_digit(prev)) ok = false; // a number and what follows it (its unit, more digits)
        out[i] = ok;
    }
    // A sign standing alone between words ("HP * 1", "- 28SP") binds them:
    // no line starts with it, nor right after it.
    for (size_t i = 0; i < n; ++i) {
        if (!is_lone_sign(text, i)) continue;
        out[i] = false;
        size_t j = i + 1;
        while (j < n && text[j] == ' ')
            ++j;
        if (j < n) out[j] = false;
    }
    // A unit word after a number stays whole.
    if (!units().empty()) {
        for (size_t i = 1; i < n; ++i) {
            if (!is_digit(text[i - 1]) || is_digit(text[i])) continue;
            for (const std::u32string& w : units()) {
                if (text.substr(i, w.size()) != w) continue;
                for (size_t k = i + 1; k < i + w.size(); ++k)
                    out[k] = false;
                break;
            }
        }
    }
    return out;
}

std::vector<LineSpan> break_lines(std::u32string_view text, const std::vector<double>& advances,
                                  double width) {
    std::vector<LineSpan> lines;
    const size_t n = text.size();
    if (n == 0) return lines;
    const std::vector<bool> allowed = line_start_allowed(text);
    const bool wraps = width > 0;
    auto adv = [&](size_t i) { return i < advances.size() ? advances[i] : 0.0; };
    auto close = [&](size_t begin, size_t end) {
        size_t last = end;
        while (last > begin && (text[last - 1] == ' ' || text[last - 1] == '\n'))
            --last;
        double w = 0;
        for (size_t k = begin; k < last; ++k)
            w += adv(k);
        lines.push_back({begin, end, w});
    };

    size_t begin = 0;
    size_t start = 0; // the last place after `begin` a line may start (0: none)
    double w = 0;
    for (size_t i = 0; i < n; ++i) {
        const char32_t cp = text[i];
        if (cp == '\n') {
            close(begin, i + 1);
            begin = i + 1;
            start = 0;
            w = 0;
            continue;
        }
        if (i > begin && allowed[i]) start = i;
        // The line is full before this character: it ends at the last place
        // a line may start, or here when there is none (a run longer than
        // the line). Spaces may hang past the end; they are not measured.
        while (wraps && cp != ' ' && i > begin && w + adv(i) > width + 1e-6) {
            const size_t cut = start > begin ? start : i;
            close(begin, cut);
            begin = cut;
            start = 0;
            w = 0;
            for (size_t k = cut; k < i; ++k)
                w += adv(k);
        }
        w += adv(i);
    }
    if (begin < n || text.back() == '\n') close(begin, n);
    return lines;
}

std::string shorten_line(std::string_view line, int font_size, double width, bool more) {
    Font& font = Font::main();
    if (!more && font.text_width(line, font_size) <= width + 1e-6) return std::string(line);
    static constexpr std::string_view ELLIPSIS = "\u2026";
    const double sign = font.text_width(ELLIPSIS, font_size);
    std::u32string cps;
    for (size_t i = 0; i < line.size();)
        cps.push_back(utf8_next(line, i));
    double w = 0;
    for (char32_t cp : cps)
        w += font.advance(cp, font_size);
    while (!cps.empty() && w + sign > width + 1e-6) {
        w -= font.advance(cps.back(), font_size);
        cps.pop_back();
    }
    while (!cps.empty() && (cps.back() == ' ' || is_closing_punctuation(cps.back()) ||
                            is_opening_punctuation(cps.back())))
        cps.pop_back();
    std::string out;
    for (char32_t cp : cps)
        utf8_append(out, cp);
    out += ELLIPSIS;
    return out;
}

} // namespace dl
