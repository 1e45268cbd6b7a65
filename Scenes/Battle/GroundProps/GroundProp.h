#pragma once
// A ground prop of a battle room: a still picture standing on the lane's
// ground line, placed by the room at its x (the object's origin is the
// picture's bottom centre, so y is the ground line itself).
//
// Every prop id that a room can name (the `propPos` entries of the room
// tables and of the tasks' opening rooms) is registered as
// "Scenes/Battle/GroundProps/<id>", showing the picture
// "Assets/Images/Battle/GroundProps/<id>". The plain prop
// "Scenes/Battle/GroundProps/GroundProp" has no picture until one is set:
// the room uses it for the destructible prop a static unit leaves behind.
//
// Two ids have behaviour of their own: the talking bystander "19403"
// (`GroundProp19403`) and the birds "19404" (`GroundProp19404`). The grass
// tufts (GRASS_PROP_IDS) carry a wave part (`GroudPropWaveAnimScript`) that
// sways them when a unit walks out of them during a fight. Every prop is
// handed the scene's watch by the room that places it (`set_watch`).

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/canvas_item.h"

class GroundPropWatch;
class StaticTables;
namespace dl {
class SceneRegistry;
class Sprite;
} // namespace dl

class GroundProp : public dl::Node2D {
public:
    static constexpr const char* PATH = "Scenes/Battle/GroundProps/GroundProp";
    static constexpr const char* FOLDER = "Scenes/Battle/GroundProps/";
    static constexpr const char* PICTURES = "Assets/Images/Battle/GroundProps/";

    explicit GroundProp(std::string name = "GroundProp");
    const char* class_name() const override { return "GroundProp"; }

    // The picture shown, by path (empty: none).
    void set_icon(const std::string& path);
    const std::string& icon_path() const { return iconPath_; }
    dl::Sprite* icon() const { return icon_; }

    // What the prop watches of the fight (null: nothing).
    void set_watch(std::shared_ptr<const GroundPropWatch> watch) { watch_ = std::move(watch); }
    const GroundPropWatch* watch() const { return watch_.get(); }

private:
    dl::Sprite* icon_;
    std::string iconPath_;
    std::shared_ptr<const GroundPropWatch> watch_;
};

// The grass tufts among the props: each sways when a unit walks out of it.
inline constexpr std::array<std::string_view, 6> GRASS_PROP_IDS = {"19002", "19005", "19009",
                                                                   "19052", "19055", "19104"};
bool is_grass_prop_id(std::string_view id);

// Registers the plain prop and one path per prop id named by the tables;
// the number of ids.
int register_ground_props(dl::SceneRegistry& registry, const StaticTables& tables);
