/*
 * Builds ground props by id and registers a builder for each id found in the data tables.
 * Registration first gathers the ids into a set, then binds each path to a builder that runs
 * make_ground_prop when the scene is asked for. A prop keeps its picture's bottom centre on its
 * own origin, so placing it needs only a point on the ground line.
 */
#include "Scenes/Battle/GroundProps/GroundProp.h"

#include <algorithm>
#include <set>

#include "Scenes/Battle/GroundProps/GroudPropWaveAnimScript.h"
#include "Scenes/Battle/GroundProps/GroundProp19403.h"
#include "Scenes/Battle/GroundProps/GroundProp19404.h"

#include "Scripts/Global/StaticTables.h"
#include "engine/io/scene_registry.h"
#include "engine/render/sprite.h"

namespace {

// The tables whose rows (or whose rooms) carry `propPos` lists.
constexpr const char* PROP_TABLES[] = {"ROOM_ENEMY_NORMAL_DATA", "ROOM_ENEMY_BOSS_DATA",
                                       "ROOM_ENEMY_SPEC_DATA", "TASK_DATA"};

// Searches records of any nesting, since the lists sit at different depths. Entries with a missing
// or empty id are skipped and the set drops duplicates: ids "19002", "19002" and "" add just
// "19002". A propPos that is not an array is searched like any other value.
void collect_prop_ids(const dl::Record& r, std::set<std::string>& out) {
    if (r.is_object()) {
        for (auto it = r.begin(); it != r.end(); ++it) {
            if (it.key() == "propPos" && it.value().is_array()) {
                for (const dl::Record& e : it.value()) {
                    std::string id = dl::rec_str(e, "id", "");
                    if (!id.empty()) out.insert(id);
                }
            } else {
                collect_prop_ids(it.value(), out);
            }
        }
    } else if (r.is_array()) {
        for (const dl::Record& e : r)
            collect_prop_ids(e, out);
    }
}

// The prop of an id: its own class for the two with behaviour, a picture
// (with its wave part for grass) for the others.
std::unique_ptr<dl::Node> make_ground_prop(const std::string& id) {
    if (id == GroundProp19403::ID) return std::make_unique<GroundProp19403>();
    if (id == GroundProp19404::ID) return std::make_unique<GroundProp19404>();
    auto prop = std::make_unique<GroundProp>(id);
    prop->set_icon(GroundProp::PICTURES + id);
    // Comes after set_icon, as the wave part measures the loaded picture.
    if (is_grass_prop_id(id)) add_grass_wave(*prop);
    return prop;
}

} // namespace

bool is_grass_prop_id(std::string_view id) {
    return std::find(GRASS_PROP_IDS.begin(), GRASS_PROP_IDS.end(), id) != GRASS_PROP_IDS.end();
}

GroundProp::GroundProp(std::string name) : dl::Node2D(std::move(name)) {
    icon_ = make_child<dl::Sprite>("Icon");
    icon_->set_centered(false);
}

void GroundProp::set_icon(const std::string& path) {
    iconPath_ = path;
    icon_->set_texture_path(path);
    // Bottom centre on the origin.
    dl::Vec2 size = icon_->texture() ? icon_->texture()->size() : dl::Vec2{};
    // The sprite is not centred, so the offset moves its top left corner: a 16 x 20 picture gets
    // {-8, -20}. Without a texture the size, and so the offset, is zero.
    icon_->set_offset({-size.x / 2, -size.y});
    dl::canvas_changed();
}

int register_ground_props(dl::SceneRegistry& registry, const StaticTables& tables) {
    registry.register_path(GroundProp::PATH, [] {
        dl::SceneBuild build;
        build.root = std::make_unique<GroundProp>();
        return build;
    });
    std::set<std::string> ids;
    for (const char* name : PROP_TABLES)
        if (tables.has(name)) collect_prop_ids(tables.get(name), ids);
    for (const std::string& id : ids) {
        // The id is captured by value because the builder outlives the local set that the loop
        // variable refers to.
        registry.register_path(GroundProp::FOLDER + id, [id] {
            dl::SceneBuild build;
            build.root = make_ground_prop(id);
            return build;
        });
    }
    // The plain prop registered above is not counted.
    return static_cast<int>(ids.size());
}
