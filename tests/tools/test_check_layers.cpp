// The gate's include check (tools/check_layers.py) on small trees of its
// own: a tree that keeps the order passes, and each kind of include against
// the order fails with its reason, unless it is on the list of known faults,
// which must not hold a line that is no longer a fault.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>; // path -> its include lines

// A tree in which every include follows the order.
Files layered_tree() {
    // The test cases add one include to a copy of this tree, and the files they include are
    // already here, so a failure comes from the order and not from a missing target. The two
    // library folders have no plain order: BattleManager.h in Scripts/Global includes Rules.h in
    // Scripts/Method, which itself includes GameIds.h from Scripts/Global, and both must pass.
    return {
        {"engine/core/node.h", ""},
        {"engine/render/canvas_item.h", "#include \"engine/core/node.h\"\n"},
        {"Scripts/Global/Services.h", "#include \"engine/core/node.h\"\n"},
        {"Scripts/Global/GameIds.h", ""},
        {"Scripts/Global/BattleManager.h", "#include \"Scripts/Method/Rules.h\"\n"},
        {"Scripts/Method/Rules.h", "#include \"Scripts/Global/GameIds.h\"\n"},
        {"ComponentsEffect/Shake.h", "#include \"engine/render/canvas_item.h\"\n"},
        {"Components/Bag.cpp",
         "#include \"ComponentsEffect/Shake.h\"\n#include \"Scripts/Global/Services.h\"\n"},
        {"Scenes/Battle/Battle.h", "#include \"Components/Bag.cpp\"\n"},
        {"Scenes/Battle/Rules/Lane.cpp", "#include \"Scenes/Battle/Battle.h\"\n"},
        {"Scenes/Home/Home.h", "#include \"Scripts/Method/Rules.h\"\n"},
        {"Scenes/MainMenu/Art.h", ""},
        {"Scenes/FristScreen/First.cpp", "#include \"Scenes/MainMenu/Art.h\"\n"},
        {"Scenes/Gallery/Pages.cpp", "#include \"Scenes/Battle/Battle.h\"\n"},
        {"Scenes/Screens.cpp", "#include \"Scenes/Battle/Battle.h\"\n#include "
                               "\"Scenes/Home/Home.h\"\n"},
        {"Scenes/Screens.h", ""},
        {"Scripts/Global/App.cpp", "#include \"Scenes/Screens.h\"\n"},
        {"Scripts/Autoplay/Bot.h", "#include \"Scenes/Home/Home.h\"\n"},
        {"Scripts/main.cpp", "#include \"Scripts/Autoplay/Bot.h\"\n"},
        // A name beside the including file, as the behaviour template has.
        {"Config/script_templates/New.h", "#include \"Scenes/Battle/Battle.h\"\n"},
        {"Config/script_templates/New.cpp", "#include \"New.h\"\n#include <vector>\n"},
        // Tests stand above every layer.
        {"tests/test_all.cpp", "#include \"Scenes/Screens.h\"\n"},
    };
}

struct Checked {
    // Stays outside 0 to 255, the range of real exit codes, so a run that did not exit normally
    // matches no expected status.
    int status = -1;
    std::string output;
};

// A file that cannot be opened gives an empty string, so the text checks of the tests then fail
// instead of this helper.
std::string read_file(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

// Writes the files to a scratch directory, runs the real script on it through the shell and
// returns its exit code with its output. The directory is named by process id: test processes
// running side by side stay apart, but calls within one process share it and must follow one
// another.
Checked check_tree(const Files& files, const std::string& known) {
    const fs::path dir =
        fs::temp_directory_path() / ("dewlane_check_layers_" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left, since stale sources
    // would count as part of this tree.
    fs::remove_all(dir);
    for (const auto& [path, text] : files) {
        // An ofstream creates no directories, so the parents must exist before the file is opened.
        fs::create_directories((dir / path).parent_path());
        // The unnamed stream is closed at the end of the statement, so the text is on disk before
        // the script starts.
        std::ofstream(dir / path) << text;
    }
    std::ofstream(dir / "known.txt") << known;
    const fs::path script =
        fs::path(DEWLANE_TEST_SOURCE_DIR).parent_path() / "tools" / "check_layers.py";
    // The quotes keep paths with spaces whole. Output goes to the file first and errors then
    // follow it there, so a Python traceback also shows up in the test's message.
    const std::string cmd = "python3 '" + script.string() + "' --root '" + dir.string() +
                            "' --known '" + (dir / "known.txt").string() + "' >'" +
                            (dir / "out.txt").string() + "' 2>&1";
    Checked c;
    const int status = std::system(cmd.c_str());
    // system() returns a wait status, not the exit code: on Linux an exit with 1 arrives as 256,
    // and WEXITSTATUS turns it back into 1.
    c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Must come before the removal below, as out.txt lies in the scratch directory.
    c.output = read_file(dir / "out.txt");
    fs::remove_all(dir);
    return c;
}

} // namespace

TEST(CheckLayers, ATreeThatKeepsTheOrderPasses) {
    const Checked c = check_tree(layered_tree(), "");
    EXPECT_EQ(c.status, 0) << c.output;
    EXPECT_NE(c.output.find("every include follows the order"), std::string::npos) << c.output;
}

TEST(CheckLayers, EachIncludeAgainstTheOrderFailsWithItsReason) {
    // Each row is a file, the include added to it and the reason expected. Some pairs have a
    // reason of their own: a method library including Services.h gets the "handed what it reads"
    // text, not the general "may not include" one.
    const struct {
        const char* file;
        const char* include;
        const char* reason;
    } cases[] = {
        {"Scenes/Battle/Dialog/End.cpp", "Scenes/Home/Home.h",
         "screens meet only through the services (battle includes camp)"},
        {"Scenes/Home/Prepare.cpp", "Scenes/Battle/Battle.h",
         "screens meet only through the services (camp includes battle)"},
        {"Scenes/MainMenu/Menu.cpp", "Scenes/Home/Home.h",
         "screens meet only through the services (front end includes camp)"},
        {"Scripts/Method/Map.cpp", "Scripts/Global/BattleManager.h",
         "a method library is handed what it reads and includes no service"},
        {"Scripts/Method/Map.cpp", "Scripts/Global/Services.h",
         "a method library is handed what it reads and includes no service"},
        {"Scripts/Method/Map.cpp", "Scenes/Battle/Battle.h", "methods may not include battle"},
        {"Scripts/Global/Story.cpp", "Scenes/Home/Home.h", "services may not include camp"},
        {"Scripts/Global/Load.h", "Components/Bag.cpp", "services may not include widgets"},
        {"Components/Tip.cpp", "Scenes/Battle/Battle.h", "widgets may not include battle"},
        {"ComponentsEffect/Fly.cpp", "Components/Bag.cpp", "effects may not include widgets"},
        {"Scenes/Battle/Room.cpp", "Scripts/Autoplay/Bot.h", "battle may not include autoplay"},
        {"Scenes/Home/Dialog/Map.cpp", "Scenes/Screens.h",
         "only a composition root includes a composition root"},
        {"engine/core/tree.h", "engine/render/canvas_item.h",
         "engine/core comes before engine/render"},
        {"engine/render/assets.cpp", "Scripts/Global/GameIds.h",
         "the engine includes no file of the game"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each row, so that faults do not pile up and each run holds just its
        // own.
        Files files = layered_tree();
        // The files named in the rows are not in the base tree, so operator[] creates an empty
        // entry and the include becomes its only line.
        files[c.file] += std::string("#include \"") + c.include + "\"\n";
        const Checked got = check_tree(files, "");
        EXPECT_EQ(got.status, 1) << c.file << " -> " << c.include;
        const std::string line = std::string(c.file) + " -> " + c.include + ": ";
        // Python also exits with 1 on an uncaught exception, so the status alone would not prove
        // that the fault was found. The text must hold, for example, "Scripts/Global/Story.cpp ->
        // Scenes/Home/Home.h: services may not include camp".
        EXPECT_NE(got.output.find(line + c.reason), std::string::npos)
            << c.file << " -> " << c.include << "\n"
            << got.output;
    }
}

TEST(CheckLayers, AKnownFaultPassesUntilItIsGoneAndThenItsLineFails) {
    Files files = layered_tree();
    files["Scripts/Global/Story.cpp"] = "#include \"Scenes/Home/Home.h\"\n";
    // A list entry has the form of a reported fault without the colon and the reason.
    const std::string known = "Scripts/Global/Story.cpp -> Scenes/Home/Home.h\n";
    const Checked listed = check_tree(files, known);
    EXPECT_EQ(listed.status, 0) << listed.output;
    // The fault is tolerated but still counted, which shows that the entry was matched and the
    // include not simply overlooked.
    EXPECT_NE(listed.output.find("known faults left: 1"), std::string::npos) << listed.output;

    // The fault is mended: its line must go from the list.
    files["Scripts/Global/Story.cpp"] = "";
    // The list is unchanged and Story.cpp still exists, now empty, so only the vanished include
    // can turn the result from 0 to 1.
    const Checked mended = check_tree(files, known);
    EXPECT_EQ(mended.status, 1) << mended.output;
    EXPECT_NE(mended.output.find("Scripts/Global/Story.cpp -> Scenes/Home/Home.h: no longer a "
                                 "fault"),
              std::string::npos)
        << mended.output;
}
