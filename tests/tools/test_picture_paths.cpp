// Every picture the game can ask for is drawn by the art generator (or lies
// under Assets/, whose files win), so a player never meets a placeholder.
//
// The list of asked pictures is built here the way the game builds its
// paths: each folder or name start the code writes (a string literal such
// as "Assets/Images/Battle/map/") with the names it appends, taken from the
// tables (prop, card, skill, event, group ids ...) or named by the code
// ("Mas-bg", "speed-x1" ...). A second test reads every picture literal of
// the game's sources: a literal that is neither a listed picture nor a
// listed start fails, so a new picture path cannot slip past the list.
// The scenario runs back this up at run time (no placeholder line in their
// logs, tests/support/placeholder_lines.h).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/assetgen/catalog.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

const assetgen::Tables& tables() {
    static const assetgen::Tables t = [] {
        assetgen::Tables loaded;
        std::string why;
        EXPECT_TRUE(loaded.load(std::string(DEWLANE_RESOURCE_DIR) + "/Data", &why)) << why;
        return loaded;
    }();
    return t;
}

const assetgen::Catalog& catalog() {
    static const assetgen::Catalog c = assetgen::build_catalog(tables());
    return c;
}

std::vector<std::string> keys(const Json& table) {
    std::vector<std::string> out;
    for (const auto& [k, v] : table.items())
        out.push_back(k);
    return out;
}

// Every string value under `field` anywhere in a record (for example the
// "img" of every event or tutorial page).
void strings_named(const Json& j, const std::string& field, std::set<std::string>& out) {
    if (j.is_object()) {
        for (const auto& [k, v] : j.items()) {
            if (k == field && v.is_string() && !v.get<std::string>().empty())
                out.insert(v.get<std::string>());
            strings_named(v, field, out);
        }
    } else if (j.is_array()) {
        for (const auto& v : j)
            strings_named(v, field, out);
    }
}

// The ground prop ids the rooms place ("propPos" of fight rooms and tasks).
std::set<std::string> ground_prop_ids() {
    std::set<std::string> ids;
    std::function<void(const Json&)> walk = [&](const Json& j) {
        if (j.is_object()) {
            for (const auto& [k, v] : j.items()) {
                if (k == "propPos" && v.is_array()) {
                    for (const auto& p : v)
                        if (p.is_object() && p.contains("id"))
                            ids.insert(p["id"].get<std::string>());
                } else {
                    walk(v);
                }
            }
        } else if (j.is_array()) {
            for (const auto& v : j)
                walk(v);
        }
    };
    for (const Json* t :
         {&tables().rooms, &tables().bossRooms, &tables().specRooms, &tables().tasks})
        walk(*t);
    // The birds are a figure of their own (the camp's bird pictures).
    ids.erase("19404");
    return ids;
}

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The game's source files (its screens, services, widgets and effects).
std::vector<fs::path> game_sources() {
    std::vector<fs::path> out;
    for (const char* dir : {"Scripts", "Scenes", "Components", "ComponentsEffect"})
        for (const auto& e : fs::recursive_directory_iterator(fs::path(DEWLANE_RESOURCE_DIR) / dir))
            if (e.is_regular_file() &&
                (e.path().extension() == ".cpp" || e.path().extension() == ".h"))
                out.push_back(e.path());
    return out;
}

// The emotions speech bubbles play ("msgmoji:<name>" in a text).
std::set<std::string> emotions() {
    std::set<std::string> out;
    const std::regex mark("msgmoji:([A-Za-z]+)");
    std::vector<fs::path> files = game_sources();
    for (const char* dir : {"Data", "Assets/Translations"})
        for (const auto& e : fs::directory_iterator(fs::path(DEWLANE_RESOURCE_DIR) / dir))
            if (e.is_regular_file()) files.push_back(e.path());
    for (const fs::path& f : files) {
        const std::string text = read_text(f);
        for (std::sregex_iterator it(text.begin(), text.end(), mark), end; it != end; ++it)
            out.insert((*it)[1]);
    }
    return out;
}

// A start the code writes and the names it appends to it.
struct Family {
    std::string start;
    std::vector<std::string> names;
};

std::vector<std::string> each(std::initializer_list<const char*> list) {
    return std::vector<std::string>(list.begin(), list.end());
}

std::vector<Family> families() {
    const assetgen::Tables& t = tables();
    const std::vector<std::string> rarities = each({"common", "rare", "epic", "legendary"});
    std::vector<std::string> roles, enemies, bosses, statics, cards, battleProps, scenes;
    for (const std::string& id : keys(t.units)) {
        const int n = std::atoi(id.c_str());
        (n > 8000 ? enemies : roles).push_back(id);
        if (n > 8900 && n < 9000) bosses.push_back(id);
        if (n > 9000) statics.push_back(id);
    }
    for (const auto& [section, list] : t.cards.items())
        for (const std::string& id : keys(list))
            cards.push_back(id);
    battleProps = keys(t.props);
    scenes = t.scene_types();
    const std::vector<std::string> skills = keys(t.skills), buffs = keys(t.buffs),
                                   roads = keys(t.roads), weather = keys(t.weather);
    std::set<std::string> eventImages, tutorialImages;
    strings_named(t.events, "img", eventImages);
    strings_named(t.tutorials, "img", tutorialImages);

    std::vector<Family> out;
    auto add = [&](std::string start, std::vector<std::string> names) {
        out.push_back({std::move(start), std::move(names)});
    };
    auto with = [](const std::vector<std::string>& ids, const std::string& before,
                   const std::string& after) {
        std::vector<std::string> v;
        for (const std::string& id : ids)
            v.push_back(before + id + after);
        return v;
    };
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::string img = "Assets/Images/";

    // The battle.
    add(img + "Battle/BottomPanel/normal-panel-eq-broken-", each({"1", "2", "3"}));
    add(img + "Battle/BuffIcon/", buffs);
    add(img + "Battle/BusinessDialog/", each({"business-dialog-panel", "delete-line"}));
    // An intent arrow shows the icon of the skill (or weather) it announces.
    add(img + "Battle/DelayBuff/icon/", skills);
    add(img + "Battle/DelayBuff/icon/weather-", weather);
    add(img + "Battle/Enemy/",
        join(join(join(with(enemies, "", "/head"), with(enemies, "", "/time-head")),
                  join(with(bosses, "", "/feature"), with(statics, "", "/icon"))),
             each({"-1/head", "9004/icon-died", "9005/icon-died"})));
    add(img + "Battle/EventDialog/",
        join(each({"evt-dialog-panel", "evt-btn-bg-red", "evt-btn-bg-green", "evt-btn-bg-gold",
                   "evt-btn-bg-disabled"}),
             with({eventImages.begin(), eventImages.end()}, "EventImage/", "")));
    // Fight effects: thrown road seeds by road, the roles' bottles.
    add(img + "Battle/FightEffect/",
        join(roads, each({"Role_101_12/bottle", "Role_107_12/bottle"})));
    // The weather panel's strikes: the weather kinds, the goblin captain's
    // strike that falls like them and the wind.
    add(img + "Battle/FightEffect/Weather_", join(weather, each({"8902-11", "wind"})));
    const std::set<std::string> props = ground_prop_ids();
    add(img + "Battle/GroundProps/", {props.begin(), props.end()});
    add(img + "Battle/RoadBuff/", roads);
    add(img + "Battle/RoadBuff/icon/", roads);
    add(img + "Battle/SacredProps/", join(cards, each({"card-back"})));
    add(img + "Battle/SacredProps/light-border-", rarities);
    std::vector<std::string> effectBorders;
    for (const char* layer : {"back", "front"})
        for (const char* kind : {"normal", "role"})
            for (const std::string& r : rarities)
                effectBorders.push_back(std::string(layer) + "-" + kind + "-" + r);
    add(img + "Battle/SacredProps/effect-border-", effectBorders);
    // The map's room cards and the picture of each fight group.
    std::vector<std::string> groups;
    for (const Json* table : {&t.rooms, &t.bossRooms, &t.specRooms})
        for (const std::string& id : keys(*table))
            groups.push_back("Mas-" + id);
    add(img + "Battle/map/",
        join(each({"Mas-bg", "Mas-boss", "Sd", "Sw", "Hf", "Sj", "Zy", "NewScene"}), groups));
    add(img + "GUI/Dialog/BattleEndDialog/", each({"success-bg", "fail-bg", "light"}));
    // Widgets.
    std::vector<std::string> moji;
    for (const std::string& e : emotions())
        for (const char* f : {"1", "2"})
            moji.push_back(e + f);
    add(img + "GUI/MessageBox/msgmoji-icon/", moji);
    add(img + "GUI/Skill/", skills);
    std::vector<std::string> borders;
    for (const char* type : {"normal", "click", "select", "passive", "attack", "skill", "move"})
        for (const char* state : {"", "-active"})
            borders.push_back(std::string(type) + state);
    add(img + "GUI/Skill/skill-border-", borders);
    add(img + "GUI/bag/SacredProps/", battleProps);
    std::vector<std::string> backgrounds =
        each({"home-bg-1", "home-bg-2", "home-bg-3", "home-front-bg", "battle-river", "wall-bg"});
    for (const std::string& s : scenes)
        for (const char* layer : {"-2", "-3", "-4"})
            backgrounds.push_back("battle-bg-" + s + layer);
    add(img + "GUI/bg/", join(backgrounds, with(scenes, "battle-front-bg-", "")));
    add(img + "GUI/bg/battle-bg-", with(scenes, "", "-2"));
    add(img + "GUI/bg/battle-front-bg-", scenes);
    add(img + "GUI/icon/prop-", each({"coin", "5001", "5002", "5003"}));
    std::vector<std::string> levels;
    for (int lv = 1; lv <= 10; ++lv)
        levels.push_back(std::to_string(lv));
    add(img + "GUI/medal/medal-lv-", levels);
    add(img + "GUI/medal/medal-",
        join(each({"adv-lock", "adv-unlock", "bless-lock", "bless-unlock"}),
             with(levels, "lv-", "")));
    add(img + "GUI/tutorial/", {tutorialImages.begin(), tutorialImages.end()});
    add(img + "Props/", join(each({"coin", "5001", "5002", "5003", "prop-icon-map",
                                   "prop-icon-card", "prop-border1", "prop-border2"}),
                             battleProps));
    // A reward cell's border: "1" after a victory, "2" after a defeat.
    add(img + "Props/prop-border", each({"1", "2"}));
    add(img + "Role/",
        join(join(with(roles, "", "/head"), with(roles, "", "/time-head")),
             join(join(with(roles, "", "/home"), roles), join(each({"-1/head"}), [&] {
                      std::vector<std::string> sheets;
                      for (const std::string& id : roles)
                          sheets.push_back(id + "/" + id);
                      return sheets;
                  }()))));
    // The camp.
    add(img + "Home/Effect/",
        each({"brid-still", "brid-fly-1-0", "brid-fly-1-1", "brid-fly-2-0", "brid-fly-2-1"}));
    add(img + "Home/GUI/4002/", join(with(rarities, "handbook-card-rarity-bg-", ""),
                                     each({"enemy-border", "boss-border"})));
    add(img + "Home/GUI/4004/",
        each({"map-bg", "map-item-1", "map-item-2", "map-item-3", "boss-border"}));
    add(img + "Home/GUI/4004/item-icon/", join(scenes, each({"-1"})));
    add(img + "Home/GUI/4005/", each({"hostel-item-bg", "hostel-item-empty"}));
    add(img + "Home/GUI/BottomBar/",
        join(keys(t.buildings), each({"bottom-bar-lock", "bottom-bar-repair"})));
    add(img + "Home/GUI/PrepareEquipmentDialog/",
        each({"eq-lock", "eq-slot", "eq-slot-open", "role-window-bg", "shop-btn-normal",
              "shop-btn-pressed", "shop-btn-disabled", "shop-btn-normal2", "shop-btn-pressed2",
              "shop-btn-disabled2", "battle-shop-border-actived", "battle-shop-border-1", "man-pop",
              "man-pop-bubble"}));
    add(img + "MainMenu/Ground/menu-ground-", each({"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    add("Assets/Particles/leaf-", scenes);
    add("Assets/Particles/road-", roads);
    return out;
}

// Pictures the code names in full that the game draws itself when no file
// exists (the main menu's ball), so no placeholder can stand for them.
const std::set<std::string>& drawn_by_the_game() {
    static const std::set<std::string> paths = {"Assets/Images/MainMenu/ball"};
    return paths;
}

// A picture lies under Assets/ or the generator draws it.
bool has_picture(const std::string& path) {
    std::string p = path;
    if (p.size() > 4 && p.compare(p.size() - 4, 4, ".png") == 0) p.resize(p.size() - 4);
    return catalog().has_image(p) || fs::exists(fs::path(DEWLANE_RESOURCE_DIR) / (p + ".png"));
}

// The picture literals of a source text, comments left out, with their lines.
std::vector<std::pair<int, std::string>> picture_literals(const std::string& text) {
    std::vector<std::pair<int, std::string>> out;
    int line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\n') ++line;
        if (ch == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            ++line;
        } else if (ch == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i)
                if (text[i] == '\n') ++line;
            ++i;
        } else if (ch == '\'') {
            for (++i; i < text.size() && text[i] != '\''; ++i)
                if (text[i] == '\\') ++i;
        } else if (ch == '"') {
            std::string lit;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                lit += text[i];
            }
            if (lit.rfind("Assets/Images/", 0) == 0 || lit.rfind("Assets/Particles/", 0) == 0)
                out.push_back({line, lit});
        }
    }
    return out;
}

} // namespace

TEST(PicturePaths, EveryPictureTheGameCanAskForIsDrawn) {
    std::vector<std::string> missing;
    int asked = 0;
    for (const Family& f : families()) {
        EXPECT_FALSE(f.names.empty()) << f.start << " asks for no names: a table did not load";
        for (const std::string& name : f.names) {
            ++asked;
            if (!has_picture(f.start + name)) missing.push_back(f.start + name);
        }
    }
    std::string list;
    for (const std::string& m : missing)
        list += "  " + m + "\n";
    EXPECT_TRUE(missing.empty()) << missing.size() << " of " << asked
                                 << " pictures the game can ask for are not drawn:\n"
                                 << list;
    // The list reaches the families a run meets (a sample of what it holds).
    EXPECT_GT(asked, 800);
}

TEST(PicturePaths, EveryPictureLiteralOfTheCodeIsAListedPictureOrStart) {
    std::set<std::string> starts;
    for (const Family& f : families())
        starts.insert(f.start);
    int literals = 0;
    for (const fs::path& file : game_sources())
        for (const auto& [line, lit] : picture_literals(read_text(file))) {
            ++literals;
            if (starts.count(lit) || drawn_by_the_game().count(lit)) continue;
            EXPECT_TRUE(has_picture(lit))
                << file.string() << ":" << line << " names \"" << lit
                << "\", which is neither drawn nor a start this test's list knows: "
                   "draw it in tools/assetgen and, for a start, list its names here";
        }
    EXPECT_GT(literals, 100);
}

TEST(PicturePaths, LiteralsAreReadOutsideComments) {
    const std::string text = "// \"Assets/Images/A\"\n"
                             "/* \"Assets/Images/B\" */ x = \"Assets/Images/C/\" + id;\n"
                             "char q = '\"'; y = \"Assets/Particles/D\"; z = \"other\";\n";
    const std::vector<std::pair<int, std::string>> want = {{2, "Assets/Images/C/"},
                                                           {3, "Assets/Particles/D"}};
    EXPECT_EQ(picture_literals(text), want);
}
