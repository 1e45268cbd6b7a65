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
// Props with behaviour of their own (the bystander, the birds) are still
// pictures here.

#include <string>

#include "engine/render/canvas_item.h"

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

private:
    dl::Sprite* icon_;
    std::string iconPath_;
};

// Registers the plain prop and one path per prop id named by the tables;
// the number of ids.
int register_ground_props(dl::SceneRegistry& registry, const StaticTables& tables);
