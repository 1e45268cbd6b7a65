// The art and sound generator: its file formats, that it covers every
// asset the game names, and the properties the pictures must keep (unit
// sheets in the game's grid and size, figures told apart, layers that
// repeat, sounds inside the audio service's headroom).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Scenes/Battle/UnitSheet.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/GameIds.h"
#include "engine/audio/audio.h"
#include "engine/audio/wav.h"
#include "engine/render/assets.h"
#include "engine/render/texture.h"
#include "tools/assetgen/cards.h"
#include "tools/assetgen/catalog.h"
#include "tools/assetgen/files.h"
#include "tools/assetgen/units.h"

using namespace assetgen;

namespace {

const Tables& tables() {
    static const Tables t = [] {
        Tables loaded;
        std::string why;
        EXPECT_TRUE(loaded.load(std::string(DEWLANE_RESOURCE_DIR) + "/Data", &why)) << why;
        return loaded;
    }();
    return t;
}

const Catalog& catalog() {
    static const Catalog c = build_catalog(tables());
    return c;
}

std::vector<std::string> unit_ids() {
    std::vector<std::string> ids;
    for (const auto& [id, row] : tables().units.items())
        ids.push_back(id);
    return ids;
}

std::filesystem::path temp_dir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("dewlane_assetgen_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The opaque pixels of a frame as a set of points.
std::set<std::pair<int, int>> mask(const Canvas& c) {
    std::set<std::pair<int, int>> m;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (alpha_of(c.get(x, y))) m.insert({x, y});
    return m;
}

int difference(const Canvas& a, const Canvas& b) {
    int n = 0;
    for (int y = 0; y < std::max(a.h, b.h); ++y)
        for (int x = 0; x < std::max(a.w, b.w); ++x)
            n += a.get(x, y) != b.get(x, y);
    return n;
}

} // namespace

TEST(AssetGenFiles, PngReadsBackThroughTheImageLoaderAcrossSeveralStoredBlocks) {
    // 200 x 90 RGBA is more than one stored block of 65535 bytes.
    Canvas c(200, 90);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            c.set(x, y, rgb(x, y * 2, (x * y) & 255, (x + y) % 3 == 0 ? 0 : 255 - y));
    const auto dir = temp_dir("png");
    const std::string file = (dir / "picture.png").string();
    ASSERT_EQ(write_if_changed(file, encode_png(c)), WriteResult::Written);
    const dl::Image back = dl::load_image_file(file);
    ASSERT_EQ(back.width, c.w);
    ASSERT_EQ(back.height, c.h);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (alpha_of(c.get(x, y)))
                ASSERT_EQ(back.at(x, y), c.get(x, y)) << x << "," << y;
            else
                ASSERT_EQ(back.at(x, y) >> 24, 0u) << x << "," << y;
    // The same bytes again leave the file alone; other bytes replace it.
    EXPECT_EQ(write_if_changed(file, encode_png(c)), WriteResult::Unchanged);
    c.set(0, 0, rgb(1, 2, 3));
    EXPECT_EQ(write_if_changed(file, encode_png(c)), WriteResult::Written);
    std::filesystem::remove_all(dir);
}

TEST(AssetGenFiles, WavLengthIsReadFromItsHeaderWithoutADevice) {
    const auto dir = temp_dir("wav");
    const std::string wav = (dir / "tone.wav").string(), other = (dir / "tone.png").string();
    ASSERT_EQ(write_if_changed(wav, dl::audio::make_wav(
                                        std::vector<int16_t>(SAMPLE_RATE * 3 / 2, 7), SAMPLE_RATE)),
              WriteResult::Written);
    ASSERT_EQ(write_if_changed(other, encode_png(Canvas(2, 2))), WriteResult::Written);
    std::optional<double> len = dl::audio::wav_file_length(wav);
    ASSERT_TRUE(len.has_value());
    EXPECT_DOUBLE_EQ(*len, 1.5);
    EXPECT_FALSE(dl::audio::wav_file_length(other).has_value());
    EXPECT_FALSE(dl::audio::wav_file_length((dir / "missing.wav").string()).has_value());
    std::filesystem::remove_all(dir);
}

TEST(AssetGenFiles, DrawingIsTheSameEveryTime) {
    for (const char* path :
         {"Assets/Images/Battle/Enemy/8991/8991", "Assets/Images/GUI/bg/battle-bg-2-4",
          "Assets/Images/Role/108/time-head"}) {
        ASSERT_TRUE(catalog().has_image(path)) << path;
        EXPECT_EQ(encode_png(catalog().draw(path)), encode_png(build_catalog(tables()).draw(path)))
            << path;
    }
    const auto& tune = catalog().sounds().at("Assets/Music/BattleBoss");
    EXPECT_EQ(tune(), tune());
}

TEST(AssetGenCatalog, EveryUnitSceneAndSoundTheGameNamesIsDrawn) {
    for (const std::string& id : unit_ids()) {
        const bool enemy = std::atoi(id.c_str()) > 8000;
        const std::string folder = enemy ? "Assets/Images/Battle/Enemy/" : "Assets/Images/Role/";
        EXPECT_TRUE(catalog().has_image(unit_sheet_path(id, enemy))) << id;
        EXPECT_TRUE(catalog().has_image(folder + id + "/head")) << id;
        EXPECT_TRUE(catalog().has_image(folder + id + "/time-head")) << id;
        if (unit_kind(std::atoi(id.c_str())) == UnitKind::Boss) {
            EXPECT_TRUE(catalog().has_image(folder + id + "/feature")) << id;
        }
    }
    EXPECT_TRUE(catalog().has_image("Assets/Images/Battle/Enemy/-1/head"));
    // The empty head of a party place (the save slots) or of a card without holder.
    EXPECT_TRUE(catalog().has_image("Assets/Images/Role/-1/head"));
    int sceneTypes = 0;
    for (const auto& [type, row] : tables().scenes.items()) {
        if (type == "-1") continue;
        ++sceneTypes;
        for (const char* layer : {"-2", "-3", "-4"})
            EXPECT_TRUE(catalog().has_image("Assets/Images/GUI/bg/battle-bg-" + type + layer))
                << type;
        EXPECT_TRUE(catalog().has_image("Assets/Images/GUI/bg/battle-front-bg-" + type)) << type;
        EXPECT_TRUE(catalog().has_image("Assets/Particles/leaf-" + type)) << type;
    }
    EXPECT_GE(sceneTypes, 4);
    using dl::assets::SoundKind;
    for (const std::string& m : AudioManager::music_names())
        EXPECT_TRUE(catalog().has_sound(dl::assets::sound_path(m, SoundKind::Music))) << m;
    for (const auto* names :
         {&AudioManager::loop_names(), &AudioManager::once_names(), &AudioManager::repeat_names()})
        for (const std::string& e : *names)
            EXPECT_TRUE(catalog().has_sound(dl::assets::sound_path(e, SoundKind::Effect))) << e;
}

TEST(AssetGenUnits, SheetsHaveTheGameGridAndFiguresOfLaneSize) {
    ASSERT_EQ(SHEET_COLUMNS, UNIT_SHEET_COLUMNS);
    ASSERT_EQ(SHEET_ROWS, UNIT_SHEET_ROWS);
    for (const std::string& id : unit_ids()) {
        const Canvas sheet = unit_sheet(id);
        const int cell = unit_cell(id);
        ASSERT_EQ(sheet.w, cell * UNIT_SHEET_COLUMNS) << id;
        ASSERT_EQ(sheet.h, cell * UNIT_SHEET_ROWS) << id;
        const int n = std::atoi(id.c_str());
        for (int r = 0; r < SHEET_ROWS; ++r)
            for (int f = 0; f < SHEET_COLUMNS; ++f) {
                const Canvas frame = unit_frame(id, static_cast<SheetRow>(r), f);
                const Canvas::Box b = frame.opaque_box();
                ASSERT_GT(b.height(), 0) << id << " row " << r << " frame " << f;
                // Standing frames stand on the cell's bottom row (shades float a little).
                if (r != static_cast<int>(SheetRow::Death) && unit_kind(n) != UnitKind::Enemy) {
                    EXPECT_GE(b.y1, cell - 2) << id << " row " << r;
                }
            }
        const Canvas::Box idle = unit_frame(id, SheetRow::Idle, 0).opaque_box();
        if (cell == 32) {
            EXPECT_GE(idle.height(), 16) << id;
            EXPECT_LE(idle.height(), 32) << id;
        } else {
            EXPECT_GE(idle.height(), 20) << id << ": a large figure";
        }
        // Every action shows: its frames differ from standing still (lane
        // objects never walk, attack or cast).
        const bool still = unit_kind(n) == UnitKind::Static;
        for (SheetRow r :
             {SheetRow::Walk, SheetRow::Attack, SheetRow::Skill, SheetRow::Hurt, SheetRow::Death}) {
            if (still && r != SheetRow::Hurt && r != SheetRow::Death) continue;
            int most = 0;
            for (int f = 0; f < SHEET_COLUMNS; ++f)
                most = std::max(
                    most, difference(unit_frame(id, SheetRow::Idle, 0), unit_frame(id, r, f)));
            EXPECT_GT(most, 6) << id << " row " << static_cast<int>(r);
        }
    }
}

TEST(AssetGenUnits, FamiliesAndProfessionsHaveTheirOwnSilhouettes) {
    // One of each profession and enemy family, the bosses and lane objects:
    // every two standing figures differ in many pixels of their shape.
    const std::vector<std::string> ids = {"101",  "102",  "103",  "107",  "108",  "501",  "8001",
                                          "8003", "8011", "8201", "8211", "8401", "8403", "8901",
                                          "8921", "8941", "8991", "9001", "9002", "9004"};
    for (size_t i = 0; i < ids.size(); ++i)
        for (size_t j = i + 1; j < ids.size(); ++j) {
            const auto a = mask(unit_frame(ids[i], SheetRow::Idle, 0));
            const auto b = mask(unit_frame(ids[j], SheetRow::Idle, 0));
            std::vector<std::pair<int, int>> only;
            std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(),
                                          std::back_inserter(only));
            EXPECT_GT(only.size(), 20u) << ids[i] << " and " << ids[j] << " look alike";
        }
    // Ids of one family differ by more than their outline: palette and details.
    for (auto [a, b] :
         {std::pair{"8001", "8002"}, {"8201", "8202"}, {"8211", "8213"}, {"8011", "8603"}})
        EXPECT_GT(difference(unit_frame(a, SheetRow::Idle, 0), unit_frame(b, SheetRow::Idle, 0)),
                  30)
            << a << " and " << b;
}

TEST(AssetGenUnits, EachSideFacesTheOther) {
    // An attack leans and strikes towards the foe: the shape's horizontal
    // centre moves right for roles and left for enemies.
    auto centre = [](const Canvas& c) {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                if (alpha_of(c.get(x, y))) sum += x, ++n;
        return sum / std::max(1, n);
    };
    auto shift = [&](const std::string& id) {
        return centre(unit_frame(id, SheetRow::Attack, 2)) -
               centre(unit_frame(id, SheetRow::Idle, 0));
    };
    for (const char* id : {"101", "102", "103", "107", "108", "501"})
        EXPECT_GT(shift(id), 0.5) << id;
    for (const char* id : {"8001", "8011", "8201", "8211", "8401", "8901", "8921", "8941", "8991"})
        EXPECT_LT(shift(id), -0.5) << id;
}

TEST(AssetGenWorld, LayersRepeatEvery288PixelsWithoutASeam) {
    for (const std::string& type : tables().scene_types())
        for (const std::string& path : {"Assets/Images/GUI/bg/battle-bg-" + type + "-2",
                                        "Assets/Images/GUI/bg/battle-bg-" + type + "-3",
                                        "Assets/Images/GUI/bg/battle-bg-" + type + "-4",
                                        "Assets/Images/GUI/bg/battle-front-bg-" + type}) {
            const Canvas c = catalog().draw(path);
            ASSERT_EQ(c.w, 288) << path;
            ASSERT_EQ(c.h, 162) << path;
            // The seam (last column to first) is no rougher than the
            // roughest step between two neighbouring columns inside.
            auto step = [&](int a, int b) {
                int n = 0;
                for (int y = 0; y < c.h; ++y)
                    n += c.get(a, y) != c.get(b, y);
                return n;
            };
            int roughest = 0;
            for (int x = 0; x + 1 < c.w; ++x)
                roughest = std::max(roughest, step(x, x + 1));
            EXPECT_LE(step(c.w - 1, 0), roughest) << path;
        }
}

TEST(AssetGenSounds, EffectsAndTunesStayInTheHeadroomAndLoopsCloseQuietly) {
    for (const auto& [path, synth] : catalog().sounds()) {
        const std::vector<int16_t> pcm = synth();
        ASSERT_FALSE(pcm.empty()) << path;
        int peak = 0;
        for (int16_t s : pcm)
            peak = std::max(peak, std::abs(int(s)));
        const bool music = path.rfind("Assets/Music/", 0) == 0;
        EXPECT_GT(peak, 1000) << path << " is silent";
        EXPECT_LE(peak, music ? 6600 : 16400) << path;
        const double seconds = double(pcm.size()) / SAMPLE_RATE;
        if (music) {
            EXPECT_GE(seconds, 8.0) << path;
            // The loop point: the last samples are near the first.
            EXPECT_LT(std::abs(pcm.back() - pcm.front()), 2500) << path;
        } else {
            EXPECT_LT(seconds, 2.5) << path;
        }
    }
}

TEST(AssetGenInterface, PicturesTakeThePlaceholdersSizeSoNoLayoutMoves) {
    // Pictures the widgets show at their own size keep the size of the
    // placeholder that stood for them. Not so: pictures laid out by their
    // own size (unit sheets and figures, backgrounds and camp layers, the
    // title, the review pages, ground props, road tiles, falling strikes,
    // thrown bottles, the aiming arrow), pictures stretched over a
    // rectangle the widget sets (tutorial pages, map cards and their fight
    // pictures, event pictures, the end of a run's light, the speed switch,
    // the locked role, the sold line, the panels and faces that cover a
    // description tip or a skill card whole) and frame strips (a
    // placeholder's width per frame).
    const std::vector<std::string> ownSize = {
        "Assets/Images/Role/",
        "Assets/Images/Battle/Enemy/",
        "Assets/Images/Enemy/",
        "Assets/Images/GUI/bg/",
        "Assets/Images/Home/",
        "Assets/Images/MainMenu/",
        "Assets/Images/Gallery/",
        "Assets/Particles/",
        "Assets/Images/Battle/GroundProps/",
        "Assets/Images/Battle/RoadBuff/",
        "Assets/Images/Battle/FightEffect/",
        "Assets/Images/Battle/skill-arrow",
    };
    const std::vector<std::string> stretched = {
        "Assets/Images/GUI/tutorial/",
        "Assets/Images/Battle/map/",
        "Assets/Images/Battle/EventDialog/EventImage/",
        "Assets/Images/GUI/Dialog/BattleEndDialog/light",
        "Assets/Images/Battle/speed-x",
        "Assets/Images/Battle/BottomPanel/role-lock",
        "Assets/Images/Battle/BusinessDialog/delete-line",
        "Assets/Images/GUI/desc-item/card-desc-panel",
        "Assets/Images/GUI/desc-item/prop-desc-panel",
        "Assets/Images/GUI/desc-item/skill-desc-panel",
        "Assets/Images/GUI/desc-item/skill-desc-null",
        "Assets/Images/GUI/desc-item/skill-desc-lock",
    };
    const std::vector<std::string> strips = {"effect-border-", "medal-sparkle",
                                             "Assets/Images/Battle/GUI/"};
    auto starts = [](const std::string& path, const std::vector<std::string>& list) {
        return std::any_of(list.begin(), list.end(),
                           [&](const std::string& p) { return path.rfind(p, 0) == 0; });
    };
    int checked = 0;
    for (const auto& entry : catalog().images()) {
        const std::string& path = entry.first;
        if (starts(path, ownSize) || starts(path, stretched)) continue;
        const Catalog::Draw& draw = entry.second;
        const Canvas c = draw();
        const dl::assets::PlaceholderInfo p = dl::assets::placeholder_info(path);
        if (std::any_of(strips.begin(), strips.end(),
                        [&](const std::string& s) { return path.find(s) != std::string::npos; })) {
            EXPECT_EQ(c.w % p.width, 0) << path;
            EXPECT_EQ(c.h, p.height) << path;
        } else {
            EXPECT_EQ(std::to_string(c.w) + "x" + std::to_string(c.h),
                      std::to_string(p.width) + "x" + std::to_string(p.height))
                << path;
        }
        ++checked;
    }
    EXPECT_GT(checked, 200);
}

TEST(AssetGenInterface, CardFacesTellKindAndRarityApart) {
    // Two cards of one kind and different rarities differ in their rim;
    // two of one rarity and different kinds in their field.
    auto find_card = [](const std::string& kind, const std::string& rarity) {
        for (const auto& [id, row] : tables().cards[kind].items())
            if (row.value("rarity", std::string()) == rarity) return id;
        return std::string();
    };
    const std::string sacredCommon = find_card("sacred", "common"),
                      sacredEpic = find_card("sacred", "epic"),
                      specEpic = find_card("spec", "epic");
    ASSERT_FALSE(sacredCommon.empty());
    ASSERT_FALSE(sacredEpic.empty());
    ASSERT_FALSE(specEpic.empty());
    const Canvas a = catalog().draw("Assets/Images/Battle/SacredProps/" + sacredCommon);
    const Canvas b = catalog().draw("Assets/Images/Battle/SacredProps/" + sacredEpic);
    const Canvas c = catalog().draw("Assets/Images/Battle/SacredProps/" + specEpic);
    EXPECT_NE(a.get(1, 16), b.get(1, 16)) << "rim by rarity";
    EXPECT_EQ(b.get(1, 16), c.get(1, 16)) << "rim by rarity";
    EXPECT_NE(b.get(4, 28), c.get(4, 28)) << "field by kind";
}

TEST(AssetGenInterface, CardTextsGiveTheirEffectsFirstAndTheirConditionsAfter) {
    const struct {
        const char* text;
        std::vector<Sign> signs;
    } cases[] = {
        {"Speed +5.", {Sign::Boot}},
        {"While asleep, damage taken -2.", {Sign::Moon, Sign::Guard}},
        {"Skill damage +5, attack damage -2.", {Sign::Burst, Sign::Sword}},
        // A skill's name is a tag, not a word of the text.
        {"After [skillname]101-13[/skillname], move one slot back.", {Sign::Back}},
        {"[skillname]101-13[/skillname] pulls its target two slots forward.", {Sign::Forward}},
        {"[skillname]102-13[/skillname] costs 5 SP less.", {Sign::Coin, Sign::Mana}},
        // A threshold and the start of a fight are conditions: after the effect.
        {"At 40 hp or less, attack damage +4. [srb]Active: [battlenum]x[/battlenum][/srb]",
         {Sign::Sword, Sign::Heart}},
        {"For the first 6 s of a fight, speed +10.", {Sign::Boot, Sign::Clock}},
        {"When your normal attack hits, gain armour worth half the damage.",
         {Sign::Shield, Sign::Sword}},
        {"Your normal attack deals double damage but gains half the SP.",
         {Sign::Double, Sign::Sword, Sign::Mana}},
        {"Heals one role 60 hp at once.", {Sign::Heart}},
        {"Heals every living role 25 hp at once.", {Sign::Heart, Sign::Group}},
        // At most three signs.
        {"Gain 8 armour, speed +4, SP +2 and heal 3.", {Sign::Shield, Sign::Boot, Sign::Mana}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(card_text_signs(c.text), c.signs) << c.text;
}

TEST(AssetGenInterface, NoTwoCardsLookAlike) {
    // Section, profession, bound skill, signs and rarity together tell every
    // card of the table from every other without a look-alike's mark, and
    // every face says something of what the card does.
    const std::vector<CardLook> looks = card_looks(tables());
    ASSERT_GT(looks.size(), 100u);
    for (const CardLook& l : looks) {
        EXPECT_EQ(l.mark, 0) << "card " << l.id << " looks like an earlier card";
        EXPECT_FALSE(l.signs.empty()) << l.id;
    }
    // Kept as text: GCC 12 at -O3 warns falsely inside the ordering of byte
    // vectors, and warnings fail the build.
    std::set<std::string> faces;
    for (const CardLook& l : looks) {
        const std::vector<uint8_t> png = encode_png(card_face(l));
        EXPECT_TRUE(faces.emplace(png.begin(), png.end()).second) << l.id;
    }
}

namespace {

// The relative luminance of a colour and the contrast of two, as the web's
// accessibility guidelines measure them (1 to 21).
double luminance(Argb c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((c >> 16) & 255) + 0.7152 * channel((c >> 8) & 255) +
           0.0722 * channel(c & 255);
}
double contrast(Argb a, Argb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST(AssetGenInterface, TextsOfAFixedColourStandOutFromThePictureUnderThem) {
    // Where the game sets a text's colour and the picture under it is ours,
    // the picture's face leaves the text readable: 4.5 to 1 for a text
    // that can be pressed, 3 to 1 for one shown as not pressable.
    const struct {
        const char* picture;
        uint32_t text;
        double least;
    } cases[] = {
        // The tabs of the role panel, the handbook and the tutorial page.
        {"Assets/Images/GUI/swiper/swiper-item-active", 0xe0dfd6, 4.5},
        {"Assets/Images/GUI/swiper/swiper-item", 0x575546, 4.5},
        // The event dialog's buttons.
        {"Assets/Images/Battle/EventDialog/evt-btn-bg-red", 0xc6a59b, 4.5},
        {"Assets/Images/Battle/EventDialog/evt-btn-bg-green", 0xa5c2a5, 4.5},
        {"Assets/Images/Battle/EventDialog/evt-btn-bg-gold", 0xded7a1, 4.5},
        {"Assets/Images/Battle/EventDialog/evt-btn-bg-disabled", 0x4e4b3f, 3},
    };
    for (const auto& c : cases) {
        const Canvas pic = catalog().draw(c.picture);
        ASSERT_GT(pic.w, 0) << c.picture;
        const Argb face = pic.get(pic.w / 2, pic.h / 2);
        EXPECT_GE(contrast(face, hex(c.text)), c.least)
            << c.picture << ": its face " << std::hex << (face & 0xFFFFFF) << " under text "
            << c.text;
    }
}

TEST(AssetGenInterface, PanelsOverTheScreenHideTheTextsUnderThem) {
    // The dialogue's panel stands over the bottom bar's titles and the role
    // panels: no text under it may show through its lines.
    for (const char* path : {"Assets/Images/GUI/Dialogue/dialogue-border"}) {
        const Canvas c = catalog().draw(path);
        int seeThrough = 0;
        for (int y = 1; y < c.h - 1; ++y)
            for (int x = 1; x < c.w - 1; ++x)
                seeThrough += alpha_of(c.get(x, y)) < 255;
        EXPECT_EQ(seeThrough, 0) << path;
    }
}
