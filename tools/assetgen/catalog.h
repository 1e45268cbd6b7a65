#pragma once
// The list of every asset the generator makes, by the path the game asks
// for (relative to the resource folder, without extension: ".png" is added
// to pictures, ".wav" to sounds).
//
// Adding an asset is one call in the family's function:
//     cat.image("Assets/Images/GUI/foo", [] { return panel(48, 32, ...); });
//     cat.sound("Assets/Sounds/Foo", [] { return blip(...); });
// and a new family is one function `add_xxx_assets(Catalog&, const Tables&)`
// called from `build_catalog` (catalog.cpp). Drawing happens only when the
// files are written (or a test asks), so listing the catalog is cheap.
//
// The game finds a generated file after the files of its own Assets/ folder:
// a file of the same path there always wins (engine/render/assets.h).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/assetgen/canvas.h"

namespace assetgen {

// Sample rate of every generated sound.
constexpr int SAMPLE_RATE = 22050;

// The static tables the generator reads for ids (the game's Data/ folder).
struct Tables {
    nlohmann::ordered_json units;     // role_fight_dist.json
    nlohmann::ordered_json scenes;    // game_scene_info.json
    nlohmann::ordered_json buffs;     // battle_info_buff.json
    nlohmann::ordered_json roads;     // battle_info_road.json
    nlohmann::ordered_json weather;   // battle_info_weather.json
    nlohmann::ordered_json props;     // battle_prop.json
    nlohmann::ordered_json cards;     // sacred_card.json
    nlohmann::ordered_json skills;    // role_skills.json
    nlohmann::ordered_json ground;    // home_ground_dist.json
    nlohmann::ordered_json buildings; // home_bottom_dist.json
    nlohmann::ordered_json tutorials; // tutorial_info.json
    nlohmann::ordered_json rooms;     // room_enemy_normal.json: fight rooms by group id
    nlohmann::ordered_json bossRooms; // room_enemy_boss.json
    nlohmann::ordered_json specRooms; // room_enemy_spec.json
    nlohmann::ordered_json events;    // room_event.json and room_event_spec.json, merged
    nlohmann::ordered_json tasks;     // task.json
    // The English texts of the cards by translation key, read from the
    // game's Assets/Translations/data_sacred_cards.csv beside DATA_DIR: a
    // card's face shows signs of what its text says it does. Empty when the
    // file is missing (the faces then go by the card's hooks).
    std::map<std::string, std::string> cardTexts;
    // Reads the folder; false with the file's name and the reason in `why`.
    bool load(const std::string& data_dir, std::string* why);
    // The scene types, "-1" (the camp) left out.
    std::vector<std::string> scene_types() const;
    // Every fight group id: the normal, boss and special fight rooms.
    std::vector<std::string> fight_groups() const;
    // The fight room row of a group id (any of the three tables), or null.
    const nlohmann::ordered_json* fight_group(const std::string& id) const;
};

class Catalog {
public:
    using Draw = std::function<Canvas()>;
    using Synth = std::function<std::vector<int16_t>()>;

    void image(const std::string& path, Draw draw);
    void sound(const std::string& path, Synth synth);

    const std::map<std::string, Draw>& images() const { return images_; }
    const std::map<std::string, Synth>& sounds() const { return sounds_; }
    bool has_image(const std::string& path) const { return images_.count(path) > 0; }
    bool has_sound(const std::string& path) const { return sounds_.count(path) > 0; }
    Canvas draw(const std::string& path) const;

private:
    // Later entries of the same path replace earlier ones.
    std::map<std::string, Draw> images_;
    std::map<std::string, Synth> sounds_;
};

// Every family in order.
Catalog build_catalog(const Tables& tables);

void add_unit_assets(Catalog& cat, const Tables& tables);
void add_world_assets(Catalog& cat, const Tables& tables);
void add_interface_assets(Catalog& cat, const Tables& tables);
void add_sound_assets(Catalog& cat, const Tables& tables);
// The two gallery pages: every unit's frames, every scene type's layers.
void add_gallery_assets(Catalog& cat, const Tables& tables);
// The camp's notice glow, carriage map and birds.
void add_camp_progress_assets(Catalog& cat, const Tables& tables);
// Card faces (a sign of section, profession, skill and effect on each),
// backs, borders and the handbook's card frames.
void add_card_assets(Catalog& cat, const Tables& tables);
// What stands and lies on the lane: ground props, the river, road tiles,
// falling weather, thrown bottles.
void add_lane_assets(Catalog& cat, const Tables& tables);
// The battle's bars: the bag and map buttons, the speed switch, the aiming
// arrow, the locked role, the intent icons of coming strikes.
void add_battle_bar_assets(Catalog& cat, const Tables& tables);
// The battle's dialogs: event, shop, bag and end-of-run panels, the close
// icon, the shop's sold line, reward borders.
void add_battle_dialog_assets(Catalog& cat, const Tables& tables);
// The run map's room cards and the pictures on fight cards.
void add_map_card_assets(Catalog& cat, const Tables& tables);
// The event dialog's pictures, one per page image the event table names.
void add_event_picture_assets(Catalog& cat, const Tables& tables);
// The tutorial pages: a diagram of the screen each page explains.
void add_tutorial_assets(Catalog& cat, const Tables& tables);

struct WriteSummary {
    int written = 0, unchanged = 0, failed = 0;
    std::vector<std::string> errors;
};
// Draws and writes every asset under `out_dir` ("<out_dir>/Assets/...").
WriteSummary write_catalog(const Catalog& cat, const std::string& out_dir);

} // namespace assetgen
