/*
 * Loads the game's static tables, collects the recipe of each picture and sound under its path,
 * and writes the results as files. Tables::load has to succeed first, since build_catalog hands
 * the tables to every family's function. The catalog stores functions rather than finished assets,
 * so pixels and samples come into being when write_catalog, or a caller of draw, runs them.
 * write_catalog carries on past a failed file and returns the counts and reasons together at the
 * end.
 */
#include "tools/assetgen/catalog.h"

#include <fstream>

#include "engine/audio/wav.h"
#include "tools/assetgen/files.h"

namespace assetgen {

namespace {

// The fields of one CSV line ("a,b,\"c, with a comma\"", quotes doubled
// inside quotes).
std::vector<std::string> csv_fields(const std::string& line) {
    // The list starts with one empty field, so even an empty line yields a field and a caller may
    // read the first one unchecked. For example k,"a, ""b""",x gives k, then a, "b", then x.
    std::vector<std::string> out(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (quoted) {
            if (ch == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                out.back() += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                out.back() += ch;
            }
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == ',') {
            out.emplace_back();
        } else if (ch != '\r') {
            out.back() += ch;
        }
    }
    return out;
}

// key -> the "en" column of a translation file (header "key,zh,en").
std::map<std::string, std::string> read_english_texts(const std::string& file) {
    std::map<std::string, std::string> out;
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line)) return out;
    const std::vector<std::string> header = csv_fields(line);
    size_t en = 0;
    while (en < header.size() && header[en] != "en")
        ++en;
    if (en == header.size()) return out;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = csv_fields(line);
        // A row too short to reach the en column is skipped, so its key stays absent; a repeated
        // key keeps its last row.
        if (f.size() > en) out[f[0]] = f[en];
    }
    return out;
}

} // namespace

bool Tables::load(const std::string& dir, std::string* why) {
    const std::pair<nlohmann::ordered_json*, const char*> files[] = {
        {&units, "role_fight_dist.json"},       {&scenes, "game_scene_info.json"},
        {&buffs, "battle_info_buff.json"},      {&roads, "battle_info_road.json"},
        {&weather, "battle_info_weather.json"}, {&props, "battle_prop.json"},
        {&cards, "sacred_card.json"},           {&skills, "role_skills.json"},
        {&ground, "home_ground_dist.json"},     {&buildings, "home_bottom_dist.json"},
        {&tutorials, "tutorial_info.json"},     {&rooms, "room_enemy_normal.json"},
        {&bossRooms, "room_enemy_boss.json"},   {&specRooms, "room_enemy_spec.json"},
        {&events, "room_event.json"},           {&tasks, "task.json"}};
    for (const auto& [target, name] : files) {
        const std::string path = dir + "/" + name;
        std::ifstream in(path);
        if (!in) {
            if (why) *why = "cannot open " + path;
            return false;
        }
        *target = nlohmann::ordered_json::parse(in, nullptr, false);
        // With exceptions turned off, bad JSON comes back as a discarded value and is caught here.
        // Tables read before the failing one stay filled.
        if (target->is_discarded() || !target->is_object()) {
            if (why) *why = path + " is not a JSON object";
            return false;
        }
    }
    // The special events join the plain ones (both are read by event id).
    std::ifstream special(dir + "/room_event_spec.json");
    // This file is optional: a stream that did not open parses to a discarded value, which is no
    // object, so nothing is merged. A special event whose id already exists replaces the plain
    // row.
    const auto more = nlohmann::ordered_json::parse(special, nullptr, false);
    if (more.is_object())
        for (const auto& [id, row] : more.items())
            events[id] = row;
    cardTexts = read_english_texts(dir + "/../Assets/Translations/data_sacred_cards.csv");
    return true;
}

// An id present in two of the tables is listed twice here, while fight_group answers with the row
// of the first table that has it.
std::vector<std::string> Tables::fight_groups() const {
    std::vector<std::string> out;
    for (const auto* table : {&rooms, &bossRooms, &specRooms})
        for (const auto& [id, row] : table->items())
            out.push_back(id);
    return out;
}

const nlohmann::ordered_json* Tables::fight_group(const std::string& id) const {
    // The contains test comes first because operator[] on a const JSON object requires the key to
    // exist. The pointer refers into this Tables object, so it must not outlive it.
    for (const auto* table : {&rooms, &bossRooms, &specRooms})
        if (table->contains(id)) return &(*table)[id];
    return nullptr;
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

// An unknown path gives a default Canvas; a known one is drawn afresh on each call, as no result
// is kept.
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
    add_card_assets(cat, tables);
    add_lane_assets(cat, tables);
    add_battle_bar_assets(cat, tables);
    add_battle_dialog_assets(cat, tables);
    add_map_card_assets(cat, tables);
    add_event_picture_assets(cat, tables);
    add_tutorial_assets(cat, tables);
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
        // tally takes the text by reference, so it reads what write_if_changed has put there by
        // the time it runs.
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
