#pragma once
// The game run as a player runs it, from a test: a fresh folder, an archive
// in it, the executable started headless on a scenario script in that folder
// (`--data-dir data`), and the archive read back as the game left it.
//
// The camp's archive is the prepared test game (write_test_game: the test
// record in slot index 3 with a handbook in which every tutorial counts as
// seen), written by the game's own data service, so a scenario starts where
// the test tool's first button puts a player. The archive is read back
// through the developer's decoder (dewlane-archive), a second reader of the
// format.
//
// Failures are reported as test failures where they happen; the functions
// still return what they have, so a test goes on to say what else is wrong.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/record.h"

namespace scenario {

// The whole text of a file; empty when it cannot be read.
std::string read_text(const std::filesystem::path& file);

// "<temporary folder>/dewlane_<name>_<process id>", emptied and made anew.
std::filesystem::path fresh_dir(const std::string& name);

// Changes the slot's game record and handbook before they are written.
using Shape = std::function<void(dl::Record& game, dl::Record& handbook)>;

// Writes `dir`/data/game/game_data.dat: the prepared test game in slot index
// 3 (changed by `shape` when given), that slot entered last, and the latest
// notice taken as read so that no notice covers the main menu. False when
// something could not be read or written.
bool write_camp_archive(const std::filesystem::path& dir, const Shape& shape = {});

struct Played {
    int status = -1;
    std::string log; // stdout and stderr of the run
    // The game ended by itself with status 0 (a script's failed check ends it
    // with another).
    bool ok() const;
};

// Runs the game headless in `dir` on `script`, with `--data-dir data` and
// the options `args` (for example "--seed 1" or "--start-battle FILE"), and
// `--check-texts`, so that a text that does not fit a screenshot fails the
// run. The same run in English (`--locale en`), in a copy of `dir`, must
// end well too; it is reported where it fails.
Played play(const std::filesystem::path& dir, const std::filesystem::path& script,
            const std::string& args = "--seed 1");

// Each expected tree line of the script (a line "#> TEXT") stands at the
// start of a line of the log, in the script's order.
void expect_tree_lines(const std::filesystem::path& script, const std::string& log);

// Each of the screenshots was written into `dir`.
void expect_screenshots(const std::filesystem::path& dir, const std::vector<std::string>& shots);

// The archive of `dir` as the game left it; null when it cannot be decoded.
dl::Record decoded_root(const std::filesystem::path& dir);

// The script under tests/scenarios/ (for example "camp/run_loop.txt").
std::filesystem::path script_path(const std::string& relative);

// Runs the camp script tests/scenarios/camp/`name`.txt in a fresh folder
// whose archive holds the test record (changed by `edit`) in slot index 3;
// checks its status, screenshots and expected tree lines, and gives the slot
// as the game left it.
dl::Record run_camp_script(const std::string& name, const std::vector<std::string>& shots,
                           const std::function<void(dl::Record&)>& edit);

} // namespace scenario
