// The dewlane executable: parses the options, creates the engine and the
// game's services in their order, and runs the frame loop.

#include <cstdlib>
#include <cstring>
#include <string>

#include "Scripts/Global/App.h"
#include "engine/log.h"
#include "engine/main_loop.h"
#include "engine/random.h"
#include "engine/scene_tree.h"

namespace {

struct Options {
    bool headless = false;
    int64_t frames = -1;
    bool has_seed = false;
    uint64_t seed = 0;
};

bool parse_number(const char* text, int64_t& out) {
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (!end || *end != '\0' || end == text) return false;
    out = v;
    return true;
}

void usage() {
    dl::log::print("usage: dewlane [--headless] [--frames N] [--seed N]");
}

} // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        int64_t n = 0;
        if (a == "--headless") {
            opt.headless = true;
        } else if (a == "--frames" && i + 1 < argc && parse_number(argv[i + 1], n) && n >= 0) {
            opt.frames = n;
            ++i;
        } else if (a == "--seed" && i + 1 < argc && parse_number(argv[i + 1], n)) {
            opt.has_seed = true;
            opt.seed = static_cast<uint64_t>(n);
            ++i;
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            dl::log::error(dl::str("[Main] unknown or incomplete option: ", a));
            usage();
            return 2;
        }
    }
    if (opt.has_seed) dl::rng().set_fixed_seed(opt.seed);
    dl::rng().randomize();

    dl::SceneTree tree;
    dl::LoopOptions lo;
    lo.headless = opt.headless;
    lo.max_frames = opt.frames;
    dl::MainLoop loop(tree, nullptr, lo);

    App app;
    std::string why;
    if (!app.start(tree, &loop, nullptr, &why)) {
        dl::log::error(dl::str("[Main] the game cannot start: ", why));
        return 1;
    }
    return loop.run();
}
