// The log file stays bounded: rotated to one older file at its limit.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {
std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

TEST(LogFile, RotatesToOneOlderFileAtItsLimit) {
    TempFolder dir;
    const std::string path = dir / "dewlane.log";
    constexpr int64_t limit = 2000;
    LogCapture quiet;
    ASSERT_TRUE(dl::log::open_file(path, limit));
    const std::string line(70, 'x'); // with "WARNING: " and the line break: 80 bytes
    for (int i = 0; i < 200; ++i)
        dl::log::warn(dl::str(line.substr(0, 66), i < 10 ? "000" : i < 100 ? "00" : "0", i));
    dl::log::warn("the last line");
    dl::log::open_file("");

    // Two files, neither much beyond the limit; the newest lines in the
    // current one, the ones just before them in the older one.
    ASSERT_TRUE(fs::exists(path + ".1"));
    EXPECT_FALSE(fs::exists(path + ".2"));
    EXPECT_LE(fs::file_size(path), limit + 100);
    EXPECT_LE(fs::file_size(path + ".1"), limit + 100);
    const std::string now = read_all(path), older = read_all(path + ".1");
    EXPECT_NE(now.find("WARNING: the last line\n"), std::string::npos);
    EXPECT_EQ(now.find("---- dewlane log opened"), 0u);
    const std::string before_last = line.substr(0, 66) + "0199";
    EXPECT_TRUE(now.find(before_last) != std::string::npos ||
                older.find(before_last) != std::string::npos);
    EXPECT_EQ(now.find(line.substr(0, 66) + "0000"), std::string::npos);

    // A file already at its limit when opened is rotated first.
    std::ofstream(path, std::ios::trunc) << std::string(limit, 'y');
    ASSERT_TRUE(dl::log::open_file(path, limit));
    dl::log::warn("fresh");
    dl::log::open_file("");
    EXPECT_EQ(read_all(path + ".1"), std::string(limit, 'y'));
    EXPECT_LT(fs::file_size(path), 200u);
}
