// Replays the saved fuzz inputs through the fuzz targets' own bodies.

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "fuzz/fuzz_targets.h"
#include "tests/support/log_capture.h"

namespace fs = std::filesystem;

namespace {

using Target = int (*)(const uint8_t*, size_t);

// Replays every file of fuzz/<kind>/<name>/ and returns how many there were.
int replay(const char* kind, const char* name, Target target) {
    const fs::path dir = fs::path(DEWLANE_TEST_SOURCE_DIR) / ".." / "fuzz" / kind / name;
    // A folder that does not exist counts as no inputs, since directory_iterator would throw on
    // it. So a target may have no crashers folder, while a missing corpus gives 0 and fails the
    // caller's check for at least 5.
    if (!fs::is_directory(dir)) return 0;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // The braces keep this from being parsed as a function declaration. With the binary
        // stream, the target gets the file's bytes unchanged.
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        SCOPED_TRACE(entry.path().string());
        // The result is dropped: an input passes when the target returns without crashing or
        // recording a failure.
        target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++count;
    }
    return count;
}

} // namespace

TEST(FuzzReplay, SeedCorpusAndCrashersPassThroughEveryTarget) {
    struct Case {
        const char* name;
        Target target;
    } cases[] = {
        {"secure_container", dl::fuzz::secure_container},
        {"record_text", dl::fuzz::record_text},
        {"translation_csv", dl::fuzz::translation_csv},
    };
    LogCapture log;
    for (const auto& c : cases) {
        EXPECT_GE(replay("corpus", c.name, c.target), 5) << c.name << ": seed corpus missing";
        // The count is not checked here, because having no saved crashers is fine.
        replay("crashers", c.name, c.target);
    }
}

TEST(FuzzReplay, SealedSeedsOpenWithTheCorpusPassword) {
    const fs::path dir = fs::path(DEWLANE_TEST_SOURCE_DIR) / ".." / "fuzz/corpus/secure_container";
    int readable = 0;
    LogCapture log;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Seeds that do not open are only left uncounted, so the corpus may also hold damaged
        // containers.
        if (dl::open_sealed(bytes, dl::fuzz::password).status == dl::ReadStatus::Ok) ++readable;
    }
    // Seeds that get past the cipher let the fuzzer reach the record parse.
    EXPECT_GE(readable, 3);
}
