/*
 * Paints small pixel pictures in memory and hands them out as shared textures. Letters and birds
 * come from text patterns in which '#' is a painted pixel, while the ball is computed from the
 * distance of its pixels to the centre. Results stay in function-local statics, so later calls
 * return the same texture. The title and the ball pass through `file_or`, where an image file can
 * replace them; that check happens when a picture is first made, not on later calls.
 */
#include "Scenes/MainMenu/MenuArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "engine/render/assets.h"

namespace menu_art {

namespace {

// 5x7 letters, one text row per pixel row.
const std::map<char, std::array<const char*, 7>> kLetters = {
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
};

// A file at the path wins over the made picture.
dl::TextureRef file_or(const char* path, dl::TextureRef made) {
    // The made picture is already built when this runs, so it is ready as the fallback; only a
    // .png counts as found.
    if (!dl::assets::find_file(path, {".png"}).empty()) return dl::assets::image(path);
    return made;
}

} // namespace

dl::TextureRef title_card() {
    static dl::TextureRef tex = [] {
        const std::string word = "DEWLANE";
        const int S = 3, GAP = 3, M = 3;
        // Seven letters of 15 pixels with gaps of 3 give 6 + 7 * 18 - 3 + 1 = 130. The subtraction
        // drops the gap after the last letter, and the final 1 leaves room for the shadow; the
        // height comes to 28 in the same way.
        const int w = M * 2 + static_cast<int>(word.size()) * (5 * S + GAP) - GAP + 1;
        const int h = M * 2 + 7 * S + 1;
        dl::Image img(w, h, 0);
        auto letters = [&](int dx, int dy, uint32_t top, uint32_t bottom) {
            for (size_t i = 0; i < word.size(); ++i) {
                // `at` throws for a letter without a pattern, so a changed word needs its letters
                // in `kLetters`.
                const auto& rows = kLetters.at(word[i]);
                const int x0 = M + static_cast<int>(i) * (5 * S + GAP) + dx;
                for (int r = 0; r < 7; ++r)
                    for (int c = 0; c < 5; ++c)
                        if (rows[r][c] == '#')
                            img.fill_rect(x0 + c * S, M + r * S + dy, S, S, r < 4 ? top : bottom);
            }
        };
        // Drawn before the face, which then covers it except for the strips showing to the right
        // and below.
        letters(1, 1, 0xff3a2418, 0xff3a2418); // shadow
        letters(0, 0, 0xfff6e7b8, 0xffe0b865); // face: light above, gold below
        return file_or("Assets/Images/MainMenu/title", dl::make_texture(img, "title-card"));
    }();
    return tex;
}

dl::TextureRef ball(int diameter) {
    static std::map<int, dl::TextureRef> made;
    auto it = made.find(diameter);
    if (it != made.end()) return it->second;
    dl::Image img(diameter, diameter, 0);
    const double r = diameter / 2.0;
    for (int y = 0; y < diameter; ++y)
        for (int x = 0; x < diameter; ++x) {
            // The added half measures from the middle of the pixel, which keeps the disc
            // symmetric.
            const double dx = x + 0.5 - r, dy = y + 0.5 - r;
            const double d = std::sqrt(dx * dx + dy * dy);
            // Skipped pixels keep the image's initial 0 and stay transparent.
            if (d > r) continue;
            // Lit from the top left; a darker rim; grass on the top cap.
            const double light = std::clamp(0.75 - (dx + dy) / (2.5 * r), 0.35, 1.0);
            const bool rim = d > r - 1.5;
            // With a diameter of 112, r is 56 and the limit is -43.68, so the cap covers the top
            // 12 rows.
            const bool grass = dy < -r * 0.78;
            double R = grass ? 0.35 : 0.56, G = grass ? 0.62 : 0.42, B = grass ? 0.3 : 0.3;
            if (rim) {
                R *= 0.55;
                G *= 0.55;
                B *= 0.55;
            }
            auto c8 = [&](double v) {
                return static_cast<uint32_t>(std::clamp(v * light, 0.0, 1.0) * 255);
            };
            img.set(x, y, 0xff000000u | c8(R) << 16 | c8(G) << 8 | c8(B));
        }
    dl::TextureRef t = file_or("Assets/Images/MainMenu/ball", dl::make_texture(img, "ball"));
    made[diameter] = t;
    return t;
}

dl::TextureRef bird(int kind, int wing) {
    static std::map<int, dl::TextureRef> made;
    // Unique only while `wing` is 0 or 1: kind 1 takes keys 2 and 3, kind 2 takes 4 and 5.
    const int key = kind * 2 + wing;
    auto it = made.find(key);
    if (it != made.end()) return it->second;
    const uint32_t col = kind == 1 ? 0xff2a2a33 : 0xff5a3a2a;
    dl::Image img(7, 4, 0);
    // A "v" with the wings up, or a flat "^" with them down.
    const char* up[] = {"#.....#", ".#...#.", "..#.#..", "...#..."};
    const char* down[] = {".......", "...#...", ".##.##.", "#.....#"};
    const char** rows = wing == 0 ? up : down;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x)
            if (rows[y][x] == '#') img.set(x, y, col);
    dl::TextureRef t = dl::make_texture(img, "bird");
    made[key] = t;
    return t;
}

} // namespace menu_art
