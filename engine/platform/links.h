#pragma once
// Opening web addresses in the system's browser.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

// Whether `address` may be handed to the browser: an http:// or https://
// address (scheme in any case) with a host, of printable ASCII characters
// that may stand in an address (no spaces, control characters, quotes,
// angle brackets, backslashes...), at most 2048 bytes. `why` gets the reason
// of a refusal.
bool is_openable_address(std::string_view address, std::string* why = nullptr);

// Opens `address` in the system's browser; returns whether the opener was
// started. Refused addresses are logged and not opened. On Linux the opener
// is "xdg-open", given the address as one element of its argument vector
// (no shell is involved).
bool open_address(std::string_view address);

// Starts `argv[0]` (looked up in PATH) with `argv` as its argument vector,
// detached from the game, and returns whether the program was started.
bool launch_detached(const std::vector<std::string>& argv);

// Replaces the launcher that open_address uses (tests record the argument
// vector instead of starting a browser); `{}` restores launch_detached.
using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
void set_link_launcher(Launcher launcher);

} // namespace dl
