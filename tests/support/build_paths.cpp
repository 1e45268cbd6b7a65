/*
 * Hands the build's macros to other files through plain functions. The test source, resource,
 * binary and executable macros have no fallback here, so a build that leaves one out fails to
 * compile.
 */
#include "tests/support/build_paths.h"

// The build defines these for this file alone.
#ifndef DEWLANE_BUILD_ARCHIVE_TOOL
#define DEWLANE_BUILD_ARCHIVE_TOOL ""
#endif
#ifndef DEWLANE_BUILD_HAS_TEST_TOOL
#define DEWLANE_BUILD_HAS_TEST_TOOL 0
#endif

namespace build_paths {

const char* test_source_dir() {
    return DEWLANE_BUILD_TEST_SOURCE_DIR;
}
const char* resource_dir() {
    return DEWLANE_BUILD_RESOURCE_DIR;
}
const char* binary_dir() {
    return DEWLANE_BUILD_BINARY_DIR;
}
const char* executable() {
    return DEWLANE_BUILD_EXECUTABLE;
}
const char* archive_tool() {
    return DEWLANE_BUILD_ARCHIVE_TOOL;
}
bool has_test_tool() {
    return DEWLANE_BUILD_HAS_TEST_TOOL != 0;
}

} // namespace build_paths
