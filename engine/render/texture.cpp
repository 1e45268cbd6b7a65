/*
 * Loads picture files into 32-bit ARGB pixel buffers, saves such buffers as PNG, and wraps them in
 * textures with a number of their own. The load and save functions start the image library on
 * first use, and log a failure before returning an empty image or false.
 */
#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>

#include "engine/core/log.h"

namespace dl {

namespace {
// Atomic, so textures made on different threads still get different numbers.
std::atomic<uint64_t> g_next_uid{1};

void init_image_library() {
    static bool done = false;
    if (done) return;
    // Set before the attempt, so a failed start is warned about once and not tried again.
    done = true;
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        log::warn(str("[Image] PNG support did not start: ", IMG_GetError()));
}
} // namespace

Image::Image(int w, int h, uint32_t fill)
    : width(w > 0 ? w : 0), height(h > 0 ? h : 0),
      pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

void Image::fill_rect(int x, int y, int w, int h, uint32_t argb) {
    // Clipped to the image: x -3 with w 10 fills columns 0 to 6.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width, x + w), y1 = std::min(height, y + h);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx)
            pixels[static_cast<size_t>(yy) * width + xx] = argb;
}

Image load_image_file(const std::string& path) {
    init_image_library();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        log::error(str("[Image] cannot read \"", path, "\": ", IMG_GetError()));
        return {};
    }
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    // Freed before the check, so the failure path doesn't leak it.
    SDL_FreeSurface(loaded);
    if (!conv) {
        log::error(str("[Image] cannot convert \"", path, "\": ", SDL_GetError()));
        return {};
    }
    Image img(conv->w, conv->h);
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y) {
        // Copied row by row because the pitch, in bytes, may exceed the width times 4.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(conv->pixels) + static_cast<size_t>(y) * conv->pitch);
        std::copy(row, row + conv->w, img.pixels.begin() + static_cast<ptrdiff_t>(y) * conv->w);
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return img;
}

bool save_png(const Image& image, const std::string& path) {
    init_image_library();
    if (image.empty()) {
        log::error(str("[Image] nothing to write to \"", path, "\""));
        return false;
    }
    // The surface borrows the image's pixels without copying, so the image must outlive it;
    // freeing the surface leaves them alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()),
                                                        image.width, image.height, 32,
                                                        image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        log::error(str("[Image] cannot prepare \"", path, "\": ", SDL_GetError()));
        return false;
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) log::error(str("[Image] cannot write \"", path, "\": ", IMG_GetError()));
    SDL_FreeSurface(s);
    return ok;
}

Texture::Texture(Image image, std::string name)
    : image_(std::move(image)), name_(std::move(name)), uid_(g_next_uid++) {}

} // namespace dl
