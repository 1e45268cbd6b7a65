// Assets by path: real files are used, missing ones get placeholders that
// are the same for the same path, sized for their kind and told apart.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/platform/paths.h"
#include "engine/render/assets.h"
#include "tests/support/headless.h"

using namespace dl;
using testing_support::LogCapture;

namespace {

// Points the resource folder at a fresh temporary folder while alive.
struct ResourceDir {
    std::filesystem::path dir;
    ResourceDir() {
        dir = std::filesystem::temp_directory_path() /
              ("dewlane_assets_" + std::to_string(::getpid()) + "_" +
               std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(dir);
        dl::set_resource_dir(dir.string());
        assets::clear_cache();
    }
    ~ResourceDir() {
        dl::set_resource_dir("");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        assets::clear_cache();
    }
};

// The colour most of the opaque pixels have.
uint32_t main_colour(const Image& img) {
    std::map<uint32_t, int> n;
    for (uint32_t p : img.pixels)
        if ((p >> 24) == 255) ++n[p];
    uint32_t best = 0;
    int most = 0;
    for (auto& [c, k] : n)
        if (k > most) {
            most = k;
            best = c;
        }
    return best;
}

} // namespace

TEST(Assets, PlaceholderIsDeterministicForItsPath) {
    ResourceDir res;
    LogCapture logs;
    const char* paths[] = {"Assets/Images/Role/101/head", "Assets/Images/GUI/Skill/101-11",
                           "Assets/Images/Enemy/8001/8001", "Assets/Images/Battle/Bg/1"};
    for (const char* p : paths) {
        Image a = assets::make_placeholder(p);
        Image b = assets::make_placeholder(p);
        EXPECT_EQ(a, b) << p;
        TextureRef t1 = assets::image(p);
        assets::clear_cache();
        TextureRef t2 = assets::image(p);
        EXPECT_NE(t1.get(), t2.get());
        EXPECT_EQ(t1->image(), t2->image()) << p;
        EXPECT_TRUE(t1->is_placeholder());
    }
    EXPECT_NE(assets::make_placeholder("Assets/Images/GUI/Skill/101-11"),
              assets::make_placeholder("Assets/Images/GUI/Skill/101-12"));
}

TEST(Assets, PlaceholderSizeAndKindFollowThePath) {
    const struct {
        const char* path;
        assets::ImageKind kind;
        int w, h;
        const char* label;
    } cases[] = {
        {"Assets/Images/Role/101/head", assets::ImageKind::Head, 16, 16, "101"},
        {"Assets/Images/Battle/Enemy/8001/time-head", assets::ImageKind::Head, 16, 16, "8001"},
        {"Assets/Images/Role/102/overhead", assets::ImageKind::Unit, 24, 32, "102"},
        {"Assets/Images/Role/103/103.png", assets::ImageKind::Unit, 24, 32, "103"},
        {"Assets/Images/Enemy/8005/idle", assets::ImageKind::Unit, 24, 32, "8005"},
        {"Assets/Images/Enemy/8901/8901", assets::ImageKind::Boss, 40, 48, "8901"},
        {"Assets/Images/Enemy/9003/9003", assets::ImageKind::LaneProp, 20, 20, "9003"},
        {"Assets/Images/GUI/Skill/101-11", assets::ImageKind::Icon, 16, 16, "101-11"},
        {"Assets/Particles/leaf-3", assets::ImageKind::Particle, 6, 6, "leaf-3"},
        {"Assets/Images/Battle/SacredProps/2101", assets::ImageKind::Card, 24, 32, "2101"},
        {"Assets/Images/GUI/bag/SacredProps/smallHealBottle", assets::ImageKind::Prop, 16, 16,
         "smallHealBottle"},
        {"Assets/Images/Props/5001", assets::ImageKind::Prop, 16, 16, "5001"},
        {"Assets/Images/Battle/Background/3", assets::ImageKind::Background, 288, 162, "3"},
        {"Assets/Images/GUI/DialogPanel", assets::ImageKind::Panel, 48, 32, "DialogPanel"},
        {"Assets/Images/GUI/okButton", assets::ImageKind::Button, 40, 16, "okButton"},
        {"Assets/Images/Effect/spark", assets::ImageKind::Picture, 24, 24, "spark"},
    };
    for (const auto& c : cases) {
        auto s = assets::placeholder_info(c.path);
        EXPECT_EQ(s.kind, c.kind) << c.path;
        EXPECT_EQ(s.label, c.label) << c.path;
        Image img = assets::make_placeholder(c.path);
        EXPECT_EQ(img.width, c.w) << c.path;
        EXPECT_EQ(img.height, c.h) << c.path;
    }
}

TEST(Assets, UnitsOfDifferentIdsHaveDifferentColours) {
    std::set<uint32_t> colours;
    const char* units[] = {"Assets/Images/Role/101/101",    "Assets/Images/Role/102/102",
                           "Assets/Images/Role/103/103",    "Assets/Images/Role/104/104",
                           "Assets/Images/Enemy/8001/8001", "Assets/Images/Enemy/8002/8002",
                           "Assets/Images/Enemy/8003/8003"};
    for (const char* u : units)
        colours.insert(main_colour(assets::make_placeholder(u)));
    EXPECT_EQ(colours.size(), std::size(units));
    // A unit's head has the colour of its body.
    EXPECT_EQ(main_colour(assets::make_placeholder("Assets/Images/Role/102/head")),
              main_colour(assets::make_placeholder("Assets/Images/Role/102/102")));
    // A unit has see-through pixels around its shape.
    Image u = assets::make_placeholder("Assets/Images/Role/101/101");
    EXPECT_EQ(u.at(0, 0) >> 24, 0u);
}

TEST(Assets, RealFileWinsAndAMissingFileIsLoggedOnce) {
    ResourceDir res;
    LogCapture logs;
    std::filesystem::create_directories(res.dir / "Assets/Images/Role/101");
    Image real(3, 2, 0xFF112233u);
    ASSERT_TRUE(save_png(real, (res.dir / "Assets/Images/Role/101/head.png").string()));
    TextureRef t = assets::image("Assets/Images/Role/101/head");
    EXPECT_FALSE(t->is_placeholder());
    EXPECT_EQ(t->image(), real);
    EXPECT_EQ(logs.count(LogLevel::Warning), 0);

    // A missing file is the expected case while the game ships placeholders:
    // said once, as a plain line of the log.
    for (int i = 0; i < 3; ++i)
        assets::image("Assets/Images/Role/104/head");
    EXPECT_EQ(logs.count(LogLevel::Print, "Assets/Images/Role/104/head"), 1);
    EXPECT_EQ(logs.count(LogLevel::Warning), 0);
}

TEST(Assets, SoundNamesAndPlaceholderTones) {
    EXPECT_EQ(assets::sound_path("PageTurn", assets::SoundKind::Effect), "Assets/Sounds/PageTurn");
    EXPECT_EQ(assets::sound_path("Home", assets::SoundKind::Music), "Assets/Music/Home");
    EXPECT_EQ(assets::sound_path("Scripts/Global/AudioManager/RepeatAudio/PageTurn",
                                 assets::SoundKind::Effect),
              "Scripts/Global/AudioManager/RepeatAudio/PageTurn");
    auto a = assets::make_placeholder_pcm("Assets/Sounds/A", assets::SoundKind::Effect, 44100);
    auto b = assets::make_placeholder_pcm("Assets/Sounds/B", assets::SoundKind::Effect, 44100);
    EXPECT_EQ(a, assets::make_placeholder_pcm("Assets/Sounds/A", assets::SoundKind::Effect, 44100));
    EXPECT_NE(a, b);
    EXPECT_LE(a.size(), 44100u / 4) << "an effect is short";
    auto m = assets::make_placeholder_pcm("Assets/Music/Home", assets::SoundKind::Music, 44100);
    EXPECT_GE(m.size(), 44100u * 2) << "music is a loop of a few seconds";
    int peak = 0;
    for (int16_t s : m)
        peak = std::max(peak, std::abs(int(s)));
    EXPECT_LT(peak, 8000) << "and quiet";
    auto wav = assets::make_wav(a, 44100);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(wav.size(), 44 + a.size() * 2);
}
