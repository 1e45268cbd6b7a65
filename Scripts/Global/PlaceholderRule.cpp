/*
 * Derives a placeholder's kind, size and label from the path alone, as a chain of tests where the
 * first hit returns. The path is read two ways: split into parts, to find a unit id and the last
 * part, and as one lower-case string, searched for folder names. Order matters because the tests
 * overlap: a head inside a unit's folder is a head, and the folder tests are reached only when no
 * unit id was found.
 */
#include "Scripts/Global/PlaceholderRule.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "Scripts/Global/GameIds.h"

using dl::assets::ImageKind;
using dl::assets::PlaceholderInfo;

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for a negative char other
// than EOF.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// At most nine digits, so the value fits an int and std::stoi cannot throw; 4294967296 has ten and
// is refused.
bool all_digits(const std::string& s) {
    return !s.empty() && s.size() < 10 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool contains(const std::string& hay, const char* needle) {
    return hay.find(needle) != std::string::npos;
}

PlaceholderInfo info(ImageKind kind, int w, int h, std::string label) {
    PlaceholderInfo s;
    s.kind = kind;
    s.width = w;
    s.height = h;
    s.label = std::move(label);
    return s;
}

} // namespace

std::optional<PlaceholderInfo> game_placeholder_info(std::string_view path) {
    const std::string low = lower(path);
    const std::vector<std::string> parts = dl::assets::split_path(path);
    const std::string name = parts.empty() ? std::string("?") : parts.back();

    // The id after a "Role" or "Enemy" folder.
    int unit_id = -1;
    bool enemy = false;
    // Written as i + 1 < size, the test keeps parts[i + 1] in range and does not wrap around for
    // an empty list.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        std::string p = lower(parts[i]);
        if ((p == "role" || p == "enemy") && all_digits(parts[i + 1])) {
            unit_id = std::stoi(parts[i + 1]);
            enemy = p == "enemy" || unit_id >= ENEMY_ID_FIRST;
            break;
        }
    }
    const std::string unit_label = unit_id >= 0 ? std::to_string(unit_id) : name;
    auto unit = [&](ImageKind kind, int w, int h) {
        PlaceholderInfo s = info(kind, w, h, unit_label);
        s.unit_id = unit_id;
        s.enemy = enemy;
        return s;
    };
    const std::string last = lower(name);
    // "boss-head" matches by its ending; a bare "-head" of five characters does not.
    const bool headPicture = last == "head" || (last.size() > 5 && last.ends_with("-head"));
    if (headPicture) return unit(ImageKind::Head, 16, 16);
    if (unit_id >= 0) {
        switch (unit_kind(unit_id)) {
        case UnitKind::Boss:
            return unit(ImageKind::Boss, 40, 48);
        case UnitKind::Static:
            return unit(ImageKind::LaneProp, 20, 20);
        default:
            return unit(ImageKind::Unit, 24, 32);
        }
    }
    // The prefix test catches a path that begins with the folder and so has no slash before it.
    if (contains(low, "/particles/") || low.rfind("particles/", 0) == 0)
        return info(ImageKind::Particle, 6, 6, name);
    if (contains(low, "battle/groundprops/")) return info(ImageKind::LaneProp, 16, 20, name);
    if (contains(low, "/skill/")) return info(ImageKind::Icon, 16, 16, name);
    // The target arrow and the small arrows of its trail.
    if (last == "skill-arrow") return info(ImageKind::Particle, 8, 8, name);
    if (last == "skill-arrow-last") return info(ImageKind::Particle, 4, 4, name);
    // The av pips of a role control.
    if (last == "progress-av" || last == "progress-av-empty")
        return info(ImageKind::Particle, 3, 4, name);
    // Must precede the next test, whose "sacredprops/" would also match here and give a 16x16
    // prop.
    if (contains(low, "battle/sacredprops/")) return info(ImageKind::Card, 24, 32, name);
    if (contains(low, "sacredprops/") || contains(low, "/props/") || contains(low, "/bag/"))
        return info(ImageKind::Prop, 16, 16, name);
    return std::nullopt;
}

void install_game_placeholder_rule() {
    dl::assets::set_placeholder_rule(game_placeholder_info);
}
