#include "tools/assetgen/catalog.h"

#include <fstream>

#include "engine/audio/wav.h"
#include "tools/assetgen/files.h"

namespace assetgen {

bool Tables::load(const std::string& dir, std::string* why) {
    const std::pair<nlohmann::ordered_json*, const char*> files[] = {
        {&units, "role_fight_dist.json"},       {&scenes, "game_scene_info.json"},
        {&buffs, "battle_info_buff.json"},      {&roads, "battle_info_road.json"},
        {&weather, "battle_info_weather.json"}, {&props, "battle_prop.json"},
        {&cards, "sacred_card.json"},           {&skills, "role_skills.json"},
        {&ground, "home_ground_dist.json"},     {&buildings, "home_bottom_dist.json"},
        {&tutorials, "tutorial_info.json"}};
    for (const auto& [target, name] : files) {
        const std::string path = dir + "/" + name;
        std::ifstream in(path);
        if (!in) {
            if (why) *why = "cannot open " + path;
            return false;
        }
        *target = nlohmann::ordered_json::parse(in, nullptr, false);
        if (target->is_discarded() || !target->is_object()) {
            if (why) *why = path + " is not a JSON object";
            return false;
        }
    }
    return true;
}

std::vector<std::string> Tables::scene_types() const {
    std::vector<std::string> out;
    for (const auto& [key, row] : scenes.items())
        if (key != "-1") out.push_back(key);
    return out;
}

void Catalog::image(const std::string& path, Draw draw) {
    images_[path] = std::move(draw);
}

void Catalog::sound(const std::string& path, Synth synth) {
    sounds_[path] = std::move(synth);
}

Canvas Catalog::draw(const std::string& path) const {
    auto it = images_.find(path);
    return it == images_.end() ? Canvas() : it->second();
}

Catalog build_catalog(const Tables& tables) {
    Catalog cat;
    add_unit_assets(cat, tables);
    add_world_assets(cat, tables);
    add_interface_assets(cat, tables);
    add_sound_assets(cat, tables);
    add_gallery_assets(cat, tables);
    add_camp_progress_assets(cat, tables);
    return cat;
}

WriteSummary write_catalog(const Catalog& cat, const std::string& out_dir) {
    WriteSummary s;
    auto tally = [&](WriteResult r, const std::string& why) {
        if (r == WriteResult::Written) ++s.written;
        if (r == WriteResult::Unchanged) ++s.unchanged;
        if (r == WriteResult::Failed) {
            ++s.failed;
            s.errors.push_back(why);
        }
    };
    for (const auto& [path, draw] : cat.images()) {
        std::string why;
        tally(write_if_changed(out_dir + "/" + path + ".png", encode_png(draw()), &why), why);
    }
    for (const auto& [path, synth] : cat.sounds()) {
        std::string why;
        tally(write_if_changed(out_dir + "/" + path + ".wav",
                               dl::audio::make_wav(synth(), SAMPLE_RATE), &why),
              why);
    }
    return s;
}

} // namespace assetgen
