/*
 * Decodes and encodes UTF-8 and measures text for layout, with SDL_ttf when the font file opens
 * and with fixed widths when it does not. The decoders and the measuring all step through text
 * with the same one-character reader, so they agree on what malformed bytes count as. A Font opens
 * nothing when built: the first call that needs the file tries it once, and the outcome is
 * remembered until another path is set. Opened sizes and measured advances are cached per object,
 * and both caches belong to the current file, so they are emptied together.
 */
#include "engine/text/font.h"

#include <SDL_ttf.h>

#include <filesystem>

#include "engine/core/log.h"

namespace dl {

// The caller must keep i below s.size(), since the first byte is read unchecked. For the bytes E4
// BD 8D the lead gives length 3 and the value 4, and the two tails extend it to 0x13D and then
// 0x4F4D.
char32_t utf8_next(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    // Length 0 means a stray continuation byte or an impossible lead. The size test also keeps the
    // loop below from reading past the end of a cut-off sequence.
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F for length 2, 0x0F for 3 and 0x07 for
    // 4.
    char32_t cp = c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = byte(i + k);
        if ((cc & 0xC0) != 0x80) {
            // Only the lead is skipped, so the byte that broke the sequence is read again: E4 41
            // 42 gives U+FFFD, then "A" and "B".
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point.
    static const char32_t min_of[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < min_of[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

std::vector<char32_t> utf8_decode(std::string_view text) {
    std::vector<char32_t> out;
    // Each code point uses at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        out.push_back(utf8_next(text, i));
    return out;
}

// U+2026 takes the three-byte branch and becomes E2 80 A6.
void utf8_append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

size_t utf8_length(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++n)
        utf8_next(text, i);
    return n;
}

bool is_wide_char(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) ||
           (cp >= 0x3041 && cp <= 0x33FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
           (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

Font& Font::main() {
    static Font font(DEFAULT_PATH);
    return font;
}

Font::Font(std::string path) : path_(std::move(path)) {}

Font::~Font() {
    close_all();
}

// Pointers handed out by native() are dead after this. The advances go too, because they were
// measured with the file being closed.
void Font::close_all() {
    for (auto& [size, f] : sizes_)
        TTF_CloseFont(static_cast<TTF_Font*>(f));
    sizes_.clear();
    advances_.clear();
}

// Only resets the state; the new file is tried at the next call that needs it.
void Font::reopen(std::string path) {
    close_all();
    path_ = std::move(path);
    tried_ = false;
    ok_ = false;
}

bool Font::open_if_needed() {
    if (tried_) return ok_;
    // Set before the attempt, so a failure is logged once and not retried at every measurement.
    tried_ = true;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log::warn(str("[Font] the font library did not start: ", TTF_GetError(),
                      "; text is measured with fixed widths and drawn as boxes"));
        return ok_ = false;
    }
    // With an error code the check reports false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path_, ec)) {
        log::warn(str("[Font] font file not found: ", path_,
                      " (install the package fonts-unifont); text is measured with fixed "
                      "widths and drawn as boxes"));
        return ok_ = false;
    }
    // Opening one size proves the file is usable, and that size stays cached for later calls.
    ok_ = open_size(16) != nullptr;
    if (!ok_)
        log::warn(str("[Font] cannot open ", path_, ": ", TTF_GetError(),
                      "; text is measured with fixed widths and drawn as boxes"));
    return ok_;
}

bool Font::available() {
    return open_if_needed();
}

void* Font::native(int pixel_size) {
    if (!open_if_needed()) return nullptr;
    return open_size(pixel_size);
}

// Clamping comes before the lookup, so sizes 0 and 1 share one entry. A size that fails to open is
// not cached and is tried again next time.
void* Font::open_size(int pixel_size) {
    if (pixel_size < 1) pixel_size = 1;
    if (pixel_size > 512) pixel_size = 512;
    auto it = sizes_.find(pixel_size);
    if (it != sizes_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path_.c_str(), pixel_size);
    if (!f) return nullptr;
    // Pixel outlines snapped to whole pixels keep the glyphs crisp.
    TTF_SetFontHinting(f, TTF_HINTING_MONO);
    sizes_[pixel_size] = f;
    return f;
}

// At size 15 a narrow character gets 7 and a wide one 15.
double Font::fallback_advance(char32_t cp, int size) const {
    if (cp == '\n' || cp == '\r') return 0;
    double s = size < 1 ? 1 : size;
    return is_wide_char(cp) ? s : std::floor(s / 2);
}

double Font::advance(char32_t cp, int size) {
    if (size < 1) size = 1;
    if (cp == '\n' || cp == '\r') return 0;
    // The size fills the upper 32 bits and the code point the lower, so no two pairs share a key.
    uint64_t key = (uint64_t(uint32_t(size)) << 32) | uint32_t(cp);
    auto it = advances_.find(key);
    if (it != advances_.end()) return it->second;
    // The fixed width stands unless the font has the glyph and can give its metrics, so a missing
    // glyph still takes up room.
    double adv = fallback_advance(cp, size);
    if (open_if_needed()) {
        auto* f = static_cast<TTF_Font*>(native(size));
        int a = 0;
        if (f && TTF_GlyphIsProvided32(f, cp) &&
            TTF_GlyphMetrics32(f, cp, nullptr, nullptr, nullptr, nullptr, &a) == 0)
            adv = a;
    }
    advances_[key] = static_cast<float>(adv);
    return adv;
}

// A plain sum without kerning, so adding up the advances of single characters gives the same
// width.
double Font::text_width(std::string_view text, int size) {
    double w = 0;
    for (size_t i = 0; i < text.size();)
        w += advance(utf8_next(text, i), size);
    return w;
}

double Font::ascent(int size) {
    if (open_if_needed())
        if (auto* f = static_cast<TTF_Font*>(native(size))) return TTF_FontAscent(f);
    // Without a font the baseline is put at seven eighths of the line: 14 at size 16.
    return std::floor(line_height(size) * 7 / 8);
}

} // namespace dl
