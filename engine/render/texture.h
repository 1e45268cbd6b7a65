#pragma once
// Images in memory and the textures drawn from them.
//
// An `Image` is a block of 32-bit pixels (0xAARRGGBB, straight alpha) kept
// on the CPU, so images can be made, read and compared without a display.
// A `Texture` is an image shared by everything that draws it; a renderer
// uploads it the first time it is drawn and drops the upload once the last
// holder lets the texture go.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace dl {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // row after row, 0xAARRGGBB

    Image() = default;
    Image(int w, int h, uint32_t fill = 0);
    bool empty() const { return width <= 0 || height <= 0; }
    uint32_t at(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x];
    }
    void set(int x, int y, uint32_t argb) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x] = argb;
    }
    void fill_rect(int x, int y, int w, int h, uint32_t argb);
    bool operator==(const Image&) const = default;

    static uint32_t argb(const Color& c) {
        return (uint32_t(c.a8()) << 24) | (uint32_t(c.r8()) << 16) | (uint32_t(c.g8()) << 8) |
               uint32_t(c.b8());
    }
    static Color color(uint32_t argb) {
        return Color::from8((argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24);
    }
};

// Reads a PNG (or any format the image library knows); an empty image and
// a logged error when it cannot.
Image load_image_file(const std::string& path);
// Writes a PNG; false and a logged error when it cannot.
bool save_png(const Image& image, const std::string& path);

class Texture : public std::enable_shared_from_this<Texture> {
public:
    Texture(Image image, std::string name = "");
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    Vec2 size() const { return {double(image_.width), double(image_.height)}; }
    const Image& image() const { return image_; }
    // The asset path it came from (or a description).
    const std::string& name() const { return name_; }
    // Never reused while the program runs; renderers key their uploads by it.
    uint64_t uid() const { return uid_; }
    // True for an image made up because the asset file was missing.
    bool is_placeholder() const { return placeholder_; }
    void set_placeholder(bool p) { placeholder_ = p; }
    // True for a picture made for a short while (a frame of an effect that
    // changes): renderers give it an upload of its own rather than a place
    // on a shared atlas page, so pages do not fill with pictures that come
    // and go.
    bool is_transient() const { return transient_; }
    void set_transient(bool t) { transient_ = t; }

private:
    Image image_;
    std::string name_;
    uint64_t uid_;
    bool placeholder_ = false;
    bool transient_ = false;
};

using TextureRef = std::shared_ptr<const Texture>;

inline TextureRef make_texture(Image image, std::string name = "") {
    return std::make_shared<const Texture>(std::move(image), std::move(name));
}

} // namespace dl
