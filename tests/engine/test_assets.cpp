// Assets by path: real files are used, missing ones get placeholders that
// are the same for the same path, sized for their kind and told apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/wav.h"
#include "engine/core/paths.h"
#include "engine/render/assets.h"
#include "tests/support/headless.h"

using namespace dl;
using testing_support::LogCapture;

namespace {

// Points the resource folder at a fresh temporary folder while alive.
struct ResourceDir {
    std::filesystem::path dir;
    ResourceDir() {
        // The process id and the object's address keep test runs side by side, and two live
        // objects, out of each other's folder.
        dir = std::filesystem::temp_directory_path() /
              ("dewlane_assets_" + std::to_string(::getpid()) + "_" +
               std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(dir);
        dl::set_resource_dir(dir.string());
        // The generated assets of the build stay out: an empty folder.
        dl::set_generated_dir((dir / "generated").string());
        // Cleared after the folders change, so that no picture found under the former folders
        // answers for the new ones.
        assets::clear_cache();
    }
    ~ResourceDir() {
        dl::set_resource_dir("");
        dl::set_generated_dir("");
        std::error_code ec;
        // The error_code form reports a failure instead of throwing, which would end the program
        // from a destructor.
        std::filesystem::remove_all(dir, ec);
        assets::clear_cache();
    }
};

// The colour most of the opaque pixels have.
uint32_t main_colour(const Image& img) {
    // Counts fully opaque pixels by value. The map goes through its keys in rising order and the
    // comparison is strict, so a tie falls to the smallest value and the answer does not depend on
    // pixel order; an image with no opaque pixel gives 0.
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

// Determinism is checked twice: on two direct builds, and through assets::image with the cache
// emptied in between.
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
        // t1 is still held here, so its address cannot be reused and a different pointer proves
        // that the texture was made anew.
        EXPECT_NE(t1.get(), t2.get());
        EXPECT_EQ(t1->image(), t2->image()) << p;
        EXPECT_TRUE(t1->is_placeholder());
    }
    EXPECT_NE(assets::make_placeholder("Assets/Images/GUI/Skill/101-11"),
              assets::make_placeholder("Assets/Images/GUI/Skill/101-12"));
}

// The rule outlives a single call: the test saves the one in force, works first without one and
// then with its own, and hands the old one back at the end.
TEST(Assets, PlaceholderSizeAndKindFollowTheHandedRuleThenTheWordsOfThePath) {
    // The engine alone knows no game folder: a unit's folder is a picture.
    const assets::PlaceholderRule before = assets::set_placeholder_rule({});
    const struct {
        const char* path;
        assets::ImageKind kind;
        int w, h;
        const char* label;
    } cases[] = {
        {"Assets/Images/Battle/Background/3", assets::ImageKind::Background, 288, 162, "3"},
        {"Assets/Images/GUI/DialogPanel", assets::ImageKind::Panel, 48, 32, "DialogPanel"},
        {"Assets/Images/GUI/okButton", assets::ImageKind::Button, 40, 16, "okButton"},
        {"Assets/Images/GUI/Skill/icon-3", assets::ImageKind::Icon, 16, 16, "icon-3"},
        {"Assets/Images/Effect/spark", assets::ImageKind::Picture, 24, 24, "spark"},
        {"Assets/Images/Role/101/head.png", assets::ImageKind::Picture, 24, 24, "head"},
    };
    auto expect = [](const auto& c) {
        auto s = assets::placeholder_info(c.path);
        EXPECT_EQ(s.kind, c.kind) << c.path;
        EXPECT_EQ(s.label, c.label) << c.path;
        Image img = assets::make_placeholder(c.path);
        EXPECT_EQ(img.width, c.w) << c.path;
        EXPECT_EQ(img.height, c.h) << c.path;
    };
    for (const auto& c : cases)
        expect(c);

    // A handed rule is asked first, with the extension stripped; what it
    // leaves goes to the engine's words.
    std::vector<std::string> asked;
    // The lambda holds asked by reference, so it must not stay installed after this test's locals
    // are gone.
    assets::set_placeholder_rule(
        [&](std::string_view path) -> std::optional<assets::PlaceholderInfo> {
            asked.emplace_back(path);
            if (path.find("/Thing/") == std::string_view::npos) return std::nullopt;
            assets::PlaceholderInfo s;
            s.kind = assets::ImageKind::Prop;
            s.width = s.height = 10;
            s.label = "T";
            return s;
        });
    // The rule returns nothing for this path, so the engine's answer from before must come out
    // unchanged.
    expect(cases[0]);
    EXPECT_EQ(assets::placeholder_info("Assets/Thing/x.png").kind, assets::ImageKind::Prop);
    EXPECT_EQ(assets::make_placeholder("Assets/Thing/y").width, 10);
    EXPECT_EQ(asked.front(), "Assets/Images/Battle/Background/3");
    // Asked for as x.png above; finding it without the ending shows that the extension was
    // stripped before the rule was called.
    EXPECT_NE(std::find(asked.begin(), asked.end(), "Assets/Thing/x"), asked.end());
    assets::set_placeholder_rule(before);
}

TEST(Assets, UnitsOfDifferentIdsHaveDifferentColours) {
    std::set<uint32_t> colours;
    const char* units[] = {"Assets/Images/Role/101/101",    "Assets/Images/Role/102/102",
                           "Assets/Images/Role/103/103",    "Assets/Images/Role/104/104",
                           "Assets/Images/Enemy/8001/8001", "Assets/Images/Enemy/8002/8002",
                           "Assets/Images/Enemy/8003/8003"};
    // A set keeps equal colours once, so seven units with two alike would leave six.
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

TEST(Assets, TheGameFolderWinsOverTheGeneratedOneWhichWinsOverAPlaceholder) {
    ResourceDir res;
    LogCapture logs;
    const std::filesystem::path gen = res.dir / "generated";
    // ASSERT_TRUE returns from the function it stands in, so a failed save leaves this lambda and
    // not the test.
    auto put = [](const std::filesystem::path& file, const Image& img) {
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(save_png(img, file.string()));
    };
    // Sizes and colours both differ, so a picture from the wrong folder cannot pass as the right
    // one.
    const Image mine(3, 2, 0xFF112233u), drawn(5, 4, 0xFF445566u);
    // Both folders hold the head; only the generated one holds the figure.
    put(res.dir / "Assets/Images/Role/101/head.png", mine);
    put(gen / "Assets/Images/Role/101/head.png", drawn);
    put(gen / "Assets/Images/Role/101/101.png", drawn);

    EXPECT_EQ(assets::image("Assets/Images/Role/101/head")->image(), mine);
    TextureRef figure = assets::image("Assets/Images/Role/101/101");
    EXPECT_FALSE(figure->is_placeholder());
    EXPECT_EQ(figure->image(), drawn);
    // A path neither knows: the placeholder and its one line.
    EXPECT_TRUE(assets::image("Assets/Images/Role/101/unknown")->is_placeholder());
    // The two pictures found above must not have logged this, so the unknown path accounts for the
    // one line.
    EXPECT_EQ(logs.count(LogLevel::Print, "no image file"), 1);

    // Sounds look in the same two places.
    std::filesystem::create_directories(gen / "Assets/Sounds");
    // Asked before the file exists as well as after: the later find shows that a miss is not
    // remembered.
    EXPECT_EQ(assets::find_file("Assets/Sounds/Dew", {".wav"}), "");
    const std::vector<uint8_t> wav = audio::make_wav(std::vector<int16_t>(100, 0), 22050);
    FILE* f = std::fopen((gen / "Assets/Sounds/Dew.wav").string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(wav.data(), 1, wav.size(), f);
    std::fclose(f);
    EXPECT_EQ(assets::find_file("Assets/Sounds/Dew", {".ogg", ".wav"}),
              (gen / "Assets/Sounds/Dew.wav").string());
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
    auto wav = audio::make_wav(a, 44100);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // A header of 44 bytes, then two bytes for each 16-bit sample: 100 samples would make 244.
    EXPECT_EQ(wav.size(), 44 + a.size() * 2);
}

TEST(Assets, PlaceholderToneLengthsAreKnownWithoutSynthesis) {
    struct Case {
        const char* path;
        assets::SoundKind kind;
        int rate;
    } cases[] = {
        {"Assets/Sounds/Xiu", assets::SoundKind::Effect, 44100},
        {"Assets/Sounds/PageTurn", assets::SoundKind::Effect, 22050},
        {"Assets/Music/Home", assets::SoundKind::Music, 44100},
        {"Assets/Music/BattleBoss", assets::SoundKind::Music, 48000},
    };
    // The length function must agree to the sample with real synthesis, so the cases vary kind,
    // path and rate.
    for (const auto& c : cases)
        EXPECT_EQ(assets::placeholder_pcm_length(c.path, c.kind, c.rate),
                  assets::make_placeholder_pcm(c.path, c.kind, c.rate).size())
            << c.path << " at " << c.rate;
}

TEST(Assets, PlaceholderSynthesisByRecurrencesFollowsItsFormulas) {
    // The tones are made by recurrences (no sine per sample); over the whole
    // sound they must stay on the formulas they stand for: a falling blip,
    // and notes of one envelope over a continuous bass.
    const double pi2 = 2 * 3.14159265358979;
    // Finds the largest distance between a sample and its formula. want must be at least as long
    // as got, whose size drives the loop.
    auto worst = [](const std::vector<int16_t>& got, const std::vector<double>& want) {
        double w = 0;
        for (size_t i = 0; i < got.size(); ++i)
            w = std::max(w, std::abs(got[i] - want[i]));
        return w;
    };
    {
        const char* path = "Assets/Sounds/Xiu";
        uint64_t h = assets::stable_hash(path);
        auto pcm = assets::make_placeholder_pcm(path, assets::SoundKind::Effect, 44100);
        const size_t n = pcm.size();
        // The hash picks one of 24 semitones from 330 Hz upwards: a remainder of 12 gives 12 /
        // 12.0 = 1 and so 660 Hz.
        double f0 = 330.0 * std::pow(2.0, (h >> 8) % 24 / 12.0), phase = 0;
        std::vector<double> want(n);
        for (size_t i = 0; i < n; ++i) {
            double t = double(i) / n;
            // The pitch falls from f0 to 0.7 of it, so the phase is summed sample by sample; a
            // product of frequency and time would give another curve.
            phase += pi2 * f0 * (1.0 - 0.3 * t) / 44100;
            // Rises over the first 5 ms, about 220 samples, under a straight fade that runs the
            // whole length.
            want[i] = std::sin(phase) * std::min(1.0, i / (0.005 * 44100)) * (1 - t) * 9000;
        }
        EXPECT_LE(worst(pcm, want), 1.5);
    }
    {
        const char* path = "Assets/Music/Home";
        uint64_t h = assets::stable_hash(path);
        auto pcm = assets::make_placeholder_pcm(path, assets::SoundKind::Music, 44100);
        // Each row holds semitones above the root; the hash chooses one row for the whole piece.
        static const int steps[4][4] = {{0, 4, 7, 12}, {0, 3, 7, 10}, {0, 5, 9, 12}, {0, 4, 9, 11}};
        const int* chord = steps[h % 4];
        double root = 110.0 * std::pow(2.0, (h >> 4) % 12 / 12.0);
        // A note lasts a quarter of a second, 11025 samples, and 16 of them make 176400 samples or
        // 4 seconds.
        const size_t per = 44100 / 4;
        // Has to stop the test when it fails, as the loops below write 16 * per entries into a
        // vector of pcm's size.
        ASSERT_EQ(pcm.size(), per * 16);
        std::vector<double> want(pcm.size());
        for (size_t k = 0; k < 16; ++k) {
            // Notes lie an octave above the bass: with a root of 110 Hz a step of 12 gives 110 * 2
            // * 2 = 440 Hz.
            double f = root * 2 * std::pow(2.0, chord[k % 4] / 12.0);
            for (size_t i = 0; i < per; ++i) {
                // Time starts again at each note, while the bass below counts from the start of
                // the piece and so runs on without a break.
                double t = double(i) / 44100;
                // Rises over 10 ms, 441 samples, while the decay brings it to about 0.22 (e^-1.5)
                // by the end of the note.
                double env = std::min(1.0, i / (0.01 * 44100)) * std::exp(-t * 6);
                want[k * per + i] = std::sin(pi2 * f * t) * env * 3000 +
                                    std::sin(pi2 * root * double(k * per + i) / 44100) * 900;
            }
        }
        EXPECT_LE(worst(pcm, want), 1.5);
    }
}
