/*
 * Works out the user, resource and generated folders in a fixed order: a folder set by the program
 * wins, then come rules based on the environment or the executable's place, then a fixed fallback.
 * The set folders live in function-local statics, where an empty text means that none is set; the
 * user folder's is read and written under a mutex. Paths from callers are reduced to a clean
 * relative form before they are joined to the user folder.
 */
#include "engine/core/paths.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#if defined(__unix__)
#include <pwd.h>
#include <unistd.h>
#endif

#include "engine/core/log.h"

namespace dl {

namespace fs = std::filesystem;

namespace {

std::mutex& paths_mutex() {
    static std::mutex mu;
    return mu;
}

// Gives out a reference to shared text, so paths_mutex must be held for as long as the reference
// is used.
std::string& user_dir_override() {
    static std::string dir;
    return dir;
}

std::string home_from_password_database() {
#if defined(__unix__)
    // The entry belongs to the C library and a later lookup may overwrite it, so the folder is
    // returned as a copy.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
#endif
    return {};
}

std::string executable_path() {
#if defined(__linux__)
    std::error_code ec;
    // With the error code a failed read does not throw; the empty text returned below then means
    // that the executable is unknown.
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return p.string();
#endif
    return {};
}

bool is_drive_letter(std::string_view s) {
    return s.size() >= 2 && s[1] == ':' &&
           ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

} // namespace

void set_user_data_dir(const std::string& dir) {
    std::lock_guard lock(paths_mutex());
    user_dir_override() = dir;
}

std::string default_user_data_dir(const char* xdg_data_home, const char* home) {
    // Relative values of XDG_DATA_HOME are to be ignored.
    if (xdg_data_home && xdg_data_home[0] == '/')
        return (fs::path(xdg_data_home) / "dewlane").string();
    // A relative HOME is treated like a missing one, since it would change meaning with the
    // working folder.
    std::string h = home && home[0] == '/' ? std::string(home) : home_from_password_database();
    if (h.empty()) {
        log::error("[Paths] no home folder is known; the user data folder is ./dewlane-data");
        return "dewlane-data";
    }
    return (fs::path(h) / ".local" / "share" / "dewlane").string();
}

std::string user_data_dir() {
    {
        // The copy to return is made while the lock is held; the default needs no lock and is
        // worked out after its release.
        std::lock_guard lock(paths_mutex());
        if (!user_dir_override().empty()) return user_dir_override();
    }
    return default_user_data_dir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::string find_resource_dir(const char* env, const std::string& exe_path,
                              const std::string& compiled_in) {
    if (env && env[0] != '\0') return env;
    if (!exe_path.empty()) {
        std::error_code ec;
        fs::path dir = fs::path(exe_path).parent_path();
        // For /opt/game/bin/app this looks in /opt/game/bin, /opt/game, /opt and /, and the first
        // folder holding Data wins.
        while (!dir.empty()) {
            if (fs::is_directory(dir / "Data", ec)) return dir.string();
            fs::path up = dir.parent_path();
            // The root is its own parent, so without this test the loop would not end.
            if (up == dir) break;
            dir = up;
        }
    }
    return compiled_in;
}

namespace {
std::string& resource_override() {
    static std::string dir;
    return dir;
}
} // namespace

void set_resource_dir(const std::string& dir) {
    resource_override() = dir;
}

std::string resource_dir() {
    if (!resource_override().empty()) return resource_override();
    static const std::string dir = [] {
#ifdef DEWLANE_RESOURCE_DIR
        const std::string compiled_in = DEWLANE_RESOURCE_DIR;
#else
        const std::string compiled_in = ".";
#endif
        return find_resource_dir(nullptr, executable_path(), compiled_in);
    }();
    return dir;
}

namespace {
std::string& generated_override() {
    static std::string dir;
    return dir;
}
} // namespace

void set_generated_dir(const std::string& dir) {
    generated_override() = dir;
}

std::string generated_dir() {
    if (!generated_override().empty()) return generated_override();
    if (const char* env = std::getenv("DEWLANE_GENERATED_DIR"); env && env[0] != '\0') return env;
    static const std::string dir = [] {
        const std::string exe = executable_path();
        if (exe.empty()) return std::string("generated");
        return (fs::path(exe).parent_path() / "generated").string();
    }();
    return dir;
}

std::optional<std::string> clean_user_path(std::string_view rel, std::string* why) {
    auto refuse = [&](const char* reason) -> std::optional<std::string> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (rel.empty()) return refuse("empty path");
    if (rel.find('\0') != std::string_view::npos) return refuse("path holds a NUL character");
    if (rel.front() == '/') return refuse("absolute path");
    if (rel.find('\\') != std::string_view::npos) return refuse("path holds a backslash");
    if (is_drive_letter(rel)) return refuse("path starts with a drive letter");
    std::string out;
    size_t start = 0;
    // Trace: "a//./b/" splits into "a", "", ".", "b" and "", and comes out as "a/b". The last part
    // sets start to size + 1, which ends the loop.
    while (start <= rel.size()) {
        size_t end = rel.find('/', start);
        if (end == std::string_view::npos) end = rel.size();
        std::string_view part = rel.substr(start, end - start);
        // Only a whole part is compared, so a name such as "a..b" is accepted.
        if (part == "..") return refuse("path goes up with \"..\"");
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        start = end + 1;
    }
    // Texts such as "." or "./" get this far with nothing left, and would otherwise stand for the
    // user folder itself.
    if (out.empty()) return refuse("path names no file or folder");
    return out;
}

std::optional<std::string> user_path(std::string_view rel, std::string_view origin) {
    std::string why;
    auto clean = clean_user_path(rel, &why);
    if (!clean) {
        log::error(str("[", origin, "] refused path \"", rel, "\": ", why));
        return std::nullopt;
    }
    // Joining an absolute path would replace the folder instead of extending it, so only the
    // cleaned text may be used here.
    return (fs::path(user_data_dir()) / *clean).string();
}

} // namespace dl
