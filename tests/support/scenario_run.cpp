/*
 * Plays scripts with the real game program in a process of its own and checks what it leaves
 * behind: log, screenshots and saved archive. run_camp_script() shows the whole path, from a fresh
 * folder and a written archive through play() to the checks and the decoded archive. The steps
 * hand their results on as files in that folder, so each must finish before the next reads them.
 * Failed checks are gtest expectations that do not stop the function, so later steps still run
 * after one.
 */
#include "tests/support/scenario_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/TestGame.h"
#include "engine/core/paths.h"
#include "tests/support/game_tables.h"
#include "tests/support/placeholder_lines.h"

namespace fs = std::filesystem;

namespace scenario {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_text(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path fresh_dir(const std::string& name) {
    // The process id keeps test processes that run side by side out of each other's folders.
    fs::path dir =
        fs::temp_directory_path() / ("dewlane_" + name + "_" + std::to_string(::getpid()));
    std::error_code ec;
    // Clears what an earlier use of the same name left, which could otherwise pass for results of
    // this run.
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    EXPECT_FALSE(ec) << "cannot create " << dir << ": " << ec.message();
    return dir;
}

namespace {

// The date of the latest notice the game would show.
std::string latest_notice() {
    auto notices =
        dl::rec_parse(read_text(fs::path(DEWLANE_RESOURCE_DIR) / "Data" / "notice.json"));
    EXPECT_TRUE(notices.has_value()) << "Data/notice.json does not parse";
    std::string latest = dl::rec_str(DataManager::base_root(), "notice", "");
    // Dates are compared as text, so they must be written in a form whose text order is their time
    // order.
    if (notices)
        for (const auto& [date, notice] : notices->items())
            if (date > latest) latest = date;
    return latest;
}

// The data service's files go to `folder` while it lives.
class DataFolder {
public:
    explicit DataFolder(const fs::path& folder) { dl::set_user_data_dir(folder.string()); }
    // Sets the empty path, not the folder that was set before, so two of these must not be nested.
    ~DataFolder() { dl::set_user_data_dir(""); }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
};

} // namespace

bool write_camp_archive(const fs::path& dir, const Shape& shape) {
    const fs::path data = dir / "data";
    std::error_code ec;
    fs::create_directories(data, ec);
    // Declared before the data service so that it is destroyed after it: the folder stays set for
    // the whole life of `dm`.
    DataFolder folder(data);
    DataManager dm;
    // The handbook of the test game lists the tables' tutorials, enemies and
    // cards.
    const StaticTables& tables = test_tables::loaded();
    for (const std::string& name : tables.names())
        dm.tables().set(name, tables.get(name));
    std::string why;
    if (!write_test_game(dm, &why)) {
        ADD_FAILURE() << "the test game was not written: " << why;
        return false;
    }
    // Works on a record of its own; the edits reach the file only through to_save_root_data()
    // below.
    dl::Record root = dm.archive_root();
    // An empty shape leaves the test game as it was written. Otherwise it edits the game and the
    // handbook of the same slot in place.
    if (shape) shape(root["game"][TEST_GAME_SLOT], root["handbook"][TEST_GAME_SLOT]);
    root["notice"] = latest_notice();
    root["latestCurrentGameIdx"] = TEST_GAME_SLOT;
    // The wait matters because another process reads the file next; it is skipped when the save
    // was already turned down.
    const bool saved = dm.to_save_root_data(root) && dm.wait_for_saves();
    EXPECT_TRUE(saved) << "the camp's archive was not written into " << data;
    return saved;
}

bool Played::ok() const {
    // The status is the raw one from std::system, so the exit code has to be unpacked. An end by
    // signal counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {

Played run_in(const fs::path& dir, const fs::path& script, const std::string& args) {
    // The cd makes `data` and out.txt land in `dir`; a relative script path would be looked up
    // there too. The dummy drivers let SDL run without a screen or sound device.
    const std::string cmd = "cd " + dir.string() +
                            " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                            std::string(DEWLANE_EXECUTABLE) + " --headless " + args +
                            " --data-dir data --script " + script.string() + " >out.txt 2>&1";
    Played played;
    played.status = std::system(cmd.c_str());
    played.log = read_text(dir / "out.txt");
    const std::set<std::string> missing = placeholders::missing_pictures(played.log);
    // Fails the test even when the game exits with 0, but does not change what ok() says.
    EXPECT_TRUE(missing.empty()) << script << " met pictures that nothing draws:\n"
                                 << placeholders::listed(missing);
    return played;
}

// The lines of a log that name what went wrong.
std::string errors_of(const std::string& log) {
    std::istringstream in(log);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("ERROR", 0) == 0 || line.find("line ") != std::string::npos)
            out += line + "\n";
    return out;
}

} // namespace

Played play(const fs::path& dir, const fs::path& script, const std::string& args) {
    // The same steps in English first, in a copy of the folder as it was
    // prepared, so that the run the test looks at leaves `dir` as it
    // expects. Both look over the texts of every screenshot.
    const fs::path en = dir.string() + "_en";
    std::error_code ec;
    // Emptied first, since the copy reports an error for files that already exist.
    fs::remove_all(en, ec);
    fs::copy(dir, en, fs::copy_options::recursive, ec);
    EXPECT_FALSE(ec) << "cannot copy " << dir << ": " << ec.message();
    const Played english = run_in(en, script, args + " --locale en --check-texts");
    // A failure in English is reported here only; the returned Played covers just the second run.
    EXPECT_TRUE(english.ok()) << script << " in English:\n" << errors_of(english.log);
    fs::remove_all(en, ec);
    return run_in(dir, script, args + " --check-texts");
}

void expect_tree_lines(const fs::path& script, const std::string& log) {
    // Moves forward with each match, so the expected lines must appear in the script's order. A
    // line that is missing leaves it where it was.
    size_t at = 0;
    std::istringstream lines(read_text(script));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("#> ", 0) != 0) continue;
        // The newline in front ties the match to the start of a log line, while its end stays
        // open: "#> Hero" also accepts "Hero 12".
        const size_t found = log.find("\n" + line.substr(3), at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << log;
        if (found != std::string::npos) at = found;
    }
}

void expect_screenshots(const fs::path& dir, const std::vector<std::string>& shots) {
    for (const std::string& shot : shots)
        EXPECT_TRUE(fs::exists(dir / shot)) << shot;
}

dl::Record decoded_root(const fs::path& dir) {
    const std::string cmd = std::string(DEWLANE_ARCHIVE_TOOL) + " decode " +
                            (dir / "data" / "game" / "game_data.dat").string() + " > " +
                            (dir / "decoded.json").string();
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    auto root = dl::rec_parse(read_text(dir / "decoded.json"));
    EXPECT_TRUE(root.has_value()) << "the decoded archive does not parse";
    // An archive that does not parse gives an empty record, so callers can go on indexing after
    // the reported failure.
    return root ? *root : dl::Record();
}

fs::path script_path(const std::string& relative) {
    return fs::path(DEWLANE_TEST_SOURCE_DIR) / "scenarios" / relative;
}

dl::Record run_camp_script(const std::string& name, const std::vector<std::string>& shots,
                           const std::function<void(dl::Record&)>& edit) {
    const fs::path dir = fresh_dir(name);
    // `edit` is called unconditionally and so must hold a function; it gets the game but not the
    // handbook.
    if (!write_camp_archive(dir, [&](dl::Record& game, dl::Record&) { edit(game); })) return {};
    const fs::path script = script_path("camp/" + name + ".txt");
    const Played run = play(dir, script);
    EXPECT_TRUE(run.ok()) << run.log;
    expect_screenshots(dir, shots);
    expect_tree_lines(script, run.log);
    // Must name the slot that write_camp_archive() filled, and must run before the folder is
    // removed.
    dl::Record after = decoded_root(dir)["game"][3];
    fs::remove_all(dir);
    return after;
}

} // namespace scenario
