#pragma once
// The game's font, GNU Unifont (a pixel font with Latin and the CJK
// ideographs), and text measuring that works without a display.
//
// Sizes are in pixels of the space the text is laid out in (canvas pixels
// for labels); renderers rasterise at size x output scale. At 16 px a Latin
// letter is 8 px wide and an ideograph 16 px; the line height is the size.
//
// When the font file is missing the game says so once and goes on: text is
// measured with fixed advances (half the size for narrow characters, the
// full size for wide ones) and drawn as boxes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dl {

// Reads the code point at byte `i` and moves `i` past it; malformed bytes
// give U+FFFD and move one byte.
char32_t utf8_next(std::string_view text, size_t& i);
std::vector<char32_t> utf8_decode(std::string_view text);
void utf8_append(std::string& out, char32_t cp);
size_t utf8_length(std::string_view text);
// Characters that take two columns (CJK ideographs, kana, hangul, full-width forms).
bool is_wide_char(char32_t cp);

class Font {
public:
    static constexpr const char* DEFAULT_PATH = "/usr/share/fonts/opentype/unifont/unifont.otf";

    // The game's font, opened at first use.
    static Font& main();

    explicit Font(std::string path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Whether the font file was opened; false means the fixed-width fallback.
    bool available();
    const std::string& path() const { return path_; }

    // Horizontal advance of one code point at a size.
    double advance(char32_t cp, int size);
    // Width of a UTF-8 text (one line; line breaks count as nothing).
    double text_width(std::string_view text, int size);
    double line_height(int size) const { return size < 1 ? 1 : size; }
    double ascent(int size);

    // The font opened at a pixel size, as the renderer's text library knows
    // it (a TTF_Font*); null in the fallback.
    void* native(int pixel_size);

    // Closes the font and opens another file (tests use it for the fallback).
    void reopen(std::string path);

private:
    bool open_if_needed();
    void* open_size(int pixel_size);
    void close_all();
    double fallback_advance(char32_t cp, int size) const;

    std::string path_;
    bool tried_ = false;
    bool ok_ = false;
    std::unordered_map<int, void*> sizes_;
    std::unordered_map<uint64_t, float> advances_;
};

} // namespace dl
