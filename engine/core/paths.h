#pragma once
// Where the game finds its files: the per-user data folder (saves, log) and
// the resource folder (Data/ and Assets/). Paths handed to the file services
// are relative to the user folder and are checked here before use.

#include <optional>
#include <string>
#include <string_view>

namespace dl {

// Sets the per-user data folder (the application passes `--data-dir DIR`).
// An empty text goes back to the default.
void set_user_data_dir(const std::string& dir);

// The per-user data folder: the one set above, else the platform default.
std::string user_data_dir();

// The default per-user data folder on this platform: on Linux
// `$XDG_DATA_HOME/dewlane` when that variable holds an absolute path, else
// `~/.local/share/dewlane`. `xdg_data_home` and `home` are the values of the
// two variables (null when unset), so the rule can be tested on its own.
std::string default_user_data_dir(const char* xdg_data_home, const char* home);

// The resource folder: the environment variable `DEWLANE_RESOURCE_DIR` when
// set (read at each call), else the folder of the executable or the nearest
// of its parents that holds `Data/` (found once and kept), else the folder
// compiled in.
std::string resource_dir();
// Puts the resource folder elsewhere (tests); an empty text goes back to
// the one found as above.
void set_resource_dir(const std::string& dir);

// The folder of the generated assets (pictures and sounds the build draws
// and synthesises, laid out as Assets/ is): the one set below, else the
// environment variable `DEWLANE_GENERATED_DIR` when set, else the folder
// `generated` beside the executable (the build puts it there). Asset
// lookups try the resource folder first, so a file under Assets/ wins.
std::string generated_dir();
// Puts the generated folder elsewhere (tests); an empty text goes back to
// the rule above.
void set_generated_dir(const std::string& dir);

// The rule of `resource_dir` on given inputs: `env` is the variable's value
// (null when unset), `exe_path` the executable's path (may be empty).
std::string find_resource_dir(const char* env, const std::string& exe_path,
                              const std::string& compiled_in);

// Checks a path relative to the user folder: it must be non-empty and
// relative, and no part of it may be "..". Backslashes and drive letters are
// refused as well so that a path means the same on every platform. Empty and
// "." parts are dropped. Returns the cleaned relative path, or nothing with
// the reason in `why`.
std::optional<std::string> clean_user_path(std::string_view rel, std::string* why = nullptr);

// The full path of `rel` inside the user folder, or nothing (with a logged
// error naming `origin`) when `rel` is refused.
std::optional<std::string> user_path(std::string_view rel, std::string_view origin = "Paths");

} // namespace dl
