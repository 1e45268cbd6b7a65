#pragma once
// Where the build puts things, for the tests and benchmarks: the source
// tree's test folder, the resource folder, the build tree, the game and the
// archive tool, and whether the game has its test tool. Every file of those targets sees this
// header (the build includes it first) and its names; only build_paths.cpp is compiled with the
// folders themselves, so the other files do not depend on where the tree is checked out and a
// compiler cache shares them between checkouts.

namespace build_paths {
const char* test_source_dir();
const char* resource_dir();
const char* binary_dir();
const char* executable();
// Empty when the build has no archive tool.
const char* archive_tool();
// Whether the game was built with the developer's test tool.
bool has_test_tool();
} // namespace build_paths

#define DEWLANE_TEST_SOURCE_DIR (::build_paths::test_source_dir())
#define DEWLANE_RESOURCE_DIR (::build_paths::resource_dir())
#define DEWLANE_BINARY_DIR (::build_paths::binary_dir())
#define DEWLANE_EXECUTABLE (::build_paths::executable())
#define DEWLANE_ARCHIVE_TOOL (::build_paths::archive_tool())
