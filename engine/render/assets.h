#pragma once
// Assets by path.
//
// Paths are relative to the resource folder, as the game names them
// ("Assets/Images/Role/101/head", "Assets/Images/GUI/Skill/101-11"), with or
// without a file extension. A real file is used when one exists (PNG for
// images; OGG or WAV for sounds and music): first under the resource folder,
// then under the folder of generated assets (`dl::generated_dir()`, which the
// build fills with drawn pictures and synthesised sounds), so a file of the
// game's own always wins. Otherwise a placeholder is made up once, the same
// for the same path every time, and cached; the missing file is logged once.
//
// Sounds and music may be asked for by name: "PageTurn" is
// "Assets/Sounds/PageTurn", music "Home" is "Assets/Music/Home". A name
// with a "/" is a path.
//
// Placeholder images by path: first the rule the program hands in
// (`set_placeholder_rule`; the game knows its folders and unit ids), then
// the engine's own, by words of the path (case ignored):
//
//   | path                                   | kind       | size    |
//   |----------------------------------------|------------|---------|
//   | "background", "/bg/", "bg_", "/bg"     | background | 288x162 |
//   | "panel", "dialog", "border", "frame"   | panel      | 48x32   |
//   | "button", "btn"                        | button     | 40x16   |
//   | "icon"                                 | icon       | 16x16   |
//   | anything else                          | picture    | 24x24   |
//
// The other kinds (heads, units, bosses, lane props, particles, cards,
// props) are drawn as such when a rule names them. Colours come from the
// path (units: from their id, so every unit has its own); each image carries
// a short label in a small pixel font: the id or the last part of the path.
// Particles are too small for a label: a round blob in their colour.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/texture.h"

namespace dl::assets {

// The file for an asset path with one of the extensions (".png" ...), or
// empty. A path that already has an extension is looked up as it is.
std::string find_file(std::string_view path, const std::vector<std::string>& extensions);

// The image at a path (file or placeholder). Never null.
TextureRef image(std::string_view path);

enum class ImageKind {
    Head,
    Unit,
    Boss,
    LaneProp,
    Icon,
    Card,
    Prop,
    Background,
    Panel,
    Button,
    Particle,
    Picture
};
struct PlaceholderInfo {
    ImageKind kind = ImageKind::Picture;
    int width = 24;
    int height = 24;
    std::string label;
    int unit_id = -1; // for heads and units
    bool enemy = false;
};
PlaceholderInfo placeholder_info(std::string_view path);
// The program's rule: for a path (extension stripped, case kept) the
// placeholder's kind, size and label, or nothing to leave the path to the
// engine's own rule. An empty rule (the default) leaves every path to it.
// Gives back the rule it replaces.
using PlaceholderRule = std::function<std::optional<PlaceholderInfo>(std::string_view path)>;
PlaceholderRule set_placeholder_rule(PlaceholderRule rule);

// The non-empty parts of a slash-separated asset path, in order.
std::vector<std::string> split_path(std::string_view path);
// The placeholder picture for a path (the same for the same path).
Image make_placeholder(std::string_view path);
// A stable 64-bit hash of a text (FNV-1a), for colours and tones.
uint64_t stable_hash(std::string_view text);

// ---- sounds ----
enum class SoundKind { Effect, Music };
// "Assets/Sounds/<name>" or "Assets/Music/<name>" for a bare name.
std::string sound_path(std::string_view name, SoundKind kind);
// Mono 16-bit samples of a placeholder: a short tone for an effect, a
// quiet few-second loop for music; the same for the same path.
std::vector<int16_t> make_placeholder_pcm(std::string_view path, SoundKind kind, int sample_rate);
// The number of samples make_placeholder_pcm gives, without synthesising.
size_t placeholder_pcm_length(std::string_view path, SoundKind kind, int sample_rate);

// Forgets cached images (tests).
void clear_cache();

} // namespace dl::assets
