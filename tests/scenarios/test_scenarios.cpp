// Runs every automation script of tests/scenarios/*.txt through the game,
// headless, the way a player's presses would go, and checks what it shows.
//
// A scenario is an ordinary script (`dewlane --headless --script FILE` runs
// it as it stands) with two kinds of comment lines the runner reads:
//   # options: ARGS      extra options of the program (for example --gallery);
//                        $SCENARIOS stands for this folder
//   #> TEXT              an expected line of the output of the `tree` steps:
//                        some output line must start with TEXT (indentation
//                        included), the expected lines in the order written.
// Every scenario has an `expect_no_errors` step and at least one expected
// line, and must end with status 0, and meet no picture that nothing draws
// (no placeholder line in its log). The program runs in a fresh data folder
// with the seed 1, inside a folder of its own, where screenshots land, once
// in English and once in Chinese, and looks over the texts of every
// screenshot (--check-texts): a text that does not fit fails the scenario.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/placeholder_lines.h"

namespace fs = std::filesystem;

namespace {

const fs::path& scenario_dir() {
    static const fs::path dir = fs::path(DEWLANE_TEST_SOURCE_DIR) / "scenarios";
    return dir;
}

std::vector<std::string> scenario_names() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(scenario_dir(), ec))
        if (e.is_regular_file() && e.path().extension() == ".txt")
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

struct Scenario {
    std::string options;
    std::vector<std::string> expected;
    bool checks_errors = false;
    // "# needs: test tool": the script presses the developer's test tool,
    // which a release build leaves out.
    bool needs_test_tool = false;
};

Scenario read_scenario(const std::string& text) {
    Scenario s;
    for (const std::string& line : lines_of(text)) {
        if (line.rfind("# options:", 0) == 0) {
            const size_t from = line.find_first_not_of(' ', 10);
            std::string args = from == std::string::npos ? "" : line.substr(from);
            for (size_t at; (at = args.find("$SCENARIOS")) != std::string::npos;)
                args.replace(at, 10, scenario_dir().string());
            s.options += " " + args;
        } else if (line == "# needs: test tool") {
            s.needs_test_tool = true;
        } else if (line.rfind("#> ", 0) == 0) {
            s.expected.push_back(line.substr(3));
        } else {
            std::string step = line.substr(0, line.find('#'));
            std::istringstream words(step);
            std::string op;
            if (words >> op && op == "expect_no_errors") s.checks_errors = true;
        }
    }
    return s;
}

// The first expected line not found in order, or "" when all are there.
std::string first_missing(const std::vector<std::string>& expected,
                          const std::vector<std::string>& output) {
    size_t at = 0;
    for (const std::string& want : expected) {
        while (at < output.size() && output[at].rfind(want, 0) != 0)
            ++at;
        if (at == output.size()) return want;
        ++at;
    }
    return "";
}

std::string tail(const std::string& text, size_t lines) {
    std::vector<std::string> all = lines_of(text);
    std::string out;
    for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
        out += all[i] + "\n";
    return out;
}

class Scenarios : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(Scenarios, RunsHeadlessWithoutErrorsAndShowsItsTree) {
    const fs::path file = scenario_dir() / (GetParam() + ".txt");
    const Scenario sc = read_scenario(read_file(file));
    ASSERT_TRUE(sc.checks_errors) << file << " has no expect_no_errors step";
    ASSERT_FALSE(sc.expected.empty()) << file << " expects no tree lines (\"#> ...\")";
    if (sc.needs_test_tool && !build_paths::has_test_tool())
        GTEST_SKIP() << file << " needs the test tool, which this build leaves out";

    // In each language, looking over the texts of every screenshot; the
    // expected tree lines are the Chinese run's.
    std::string printed;
    for (const std::string locale : {"en", "zh"}) {
        const fs::path dir =
            fs::temp_directory_path() /
            ("dewlane_scenario_" + GetParam() + "_" + locale + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
        const std::string cmd = "cd '" + dir.string() + "' && " + DEWLANE_EXECUTABLE +
                                " --headless --seed 1 --check-texts --locale " + locale +
                                " --data-dir '" + (dir / "data").string() + "'" + sc.options +
                                " --script '" + file.string() + "' >'" + out.string() + "' 2>'" +
                                err.string() + "'";
        const int status = std::system(cmd.c_str());
        printed = read_file(out);
        const std::string logged = read_file(err);
        fs::remove_all(dir);

        ASSERT_TRUE(WIFEXITED(status)) << file << " (" << locale << ")";
        EXPECT_EQ(WEXITSTATUS(status), 0) << file << " (" << locale << ")\n" << tail(logged, 20);
        const std::set<std::string> unknown = placeholders::missing_pictures(printed + logged);
        EXPECT_TRUE(unknown.empty())
            << file << " (" << locale << ") met pictures that nothing draws:\n"
            << placeholders::listed(unknown);
    }
    const std::string missing = first_missing(sc.expected, lines_of(printed));
    EXPECT_EQ(missing, "") << file << ": this expected line (or one before it) is not in the "
                           << "output of the tree steps:\n"
                           << tail(printed, 40);
}

INSTANTIATE_TEST_SUITE_P(Scripts, Scenarios, ::testing::ValuesIn(scenario_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Scenarios);

TEST(ScenarioRunner, ExpectedLinesAreFoundInOrderByTheirStart) {
    const std::vector<std::string> output = {"root (Node)",
                                             "  Gallery (Control) visible pos=(0, 0)",
                                             "    Pages (Control) visible", "  LoadScene (Node)"};
    const struct {
        std::vector<std::string> expected;
        std::string missing;
    } cases[] = {
        {{"root (Node)", "  Gallery (Control) visible", "    Pages"}, ""},
        {{"  LoadScene", "  Gallery"}, "  Gallery"}, // out of order
        {{"Gallery"}, "Gallery"},                    // indentation counts
        {{"    Pages (Control) hidden"}, "    Pages (Control) hidden"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(first_missing(c.expected, output), c.missing);
    const Scenario s = read_scenario("# A scenario\n# options: --gallery\nwait 2  # settle\n"
                                     "tree Gallery\n#> Gallery (Control)\nexpect_no_errors\n");
    EXPECT_EQ(s.options, " --gallery");
    EXPECT_EQ(read_scenario("# options: --start-battle $SCENARIOS/run.json\n").options,
              " --start-battle " + (scenario_dir() / "run.json").string());
    EXPECT_EQ(s.expected, std::vector<std::string>{"Gallery (Control)"});
    EXPECT_TRUE(s.checks_errors);
    EXPECT_FALSE(read_scenario("# expect_no_errors in a comment\nwait 1\n").checks_errors);
}

TEST(ScenarioRunner, PlaceholderLinesNameThePicturesNothingDraws) {
    const std::string log =
        "[Assets] no image file for \"Assets/Images/Battle/map/Sw\"; using a placeholder\n"
        "[Battle] 开始战斗 (lane)\n"
        "WARNING: [Assets] no image file for \"Assets/Images/GUI/icon/close-icon\"; using a "
        "placeholder\n"
        "[Assets] no image file for \"Assets/Images/Battle/map/Sw\"; using a placeholder\n";
    EXPECT_EQ(placeholders::missing_pictures(log),
              (std::set<std::string>{"Assets/Images/Battle/map/Sw",
                                     "Assets/Images/GUI/icon/close-icon"}));
    EXPECT_TRUE(placeholders::missing_pictures("[Battle] no image here\n").empty());
}
