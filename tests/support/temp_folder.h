#pragma once
// A fresh folder under the system's temporary folder, removed with its
// content when the object goes away. Each test process gets its own.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/paths.h"

class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dewlane-test-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
        EXPECT_FALSE(path_.empty()) << "cannot create a temporary folder";
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

private:
    std::string path_;
};

// A fresh folder that is the game's user data folder while it lives; the
// folder it replaced (the test's own, see fresh_state.cpp) comes back after.
class UserDataFolder : public TempFolder {
public:
    UserDataFolder() : before_(dl::user_data_dir()) { dl::set_user_data_dir(path()); }
    ~UserDataFolder() { dl::set_user_data_dir(before_); }

private:
    std::string before_;
};
