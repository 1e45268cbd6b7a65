// A card-choice room played as a player plays it, from the test record's
// roles (tests/scenarios/cards/card_choice_run.json, entered with
// --start-battle): the map, the room's dialog, the first offered card dragged
// onto the front role's first card slot, the next fight won
// (tests/scenarios/cards/card_choice.txt). The archive is then decoded as
// the game left it: the card is in the role's slots of the saved run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/record.h"

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(CardChoiceScenario, TheTakenCardIsInTheFrontRolesSlotAfterTheNextSave) {
    const fs::path dir =
        fs::temp_directory_path() / ("dewlane_card_choice_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path scenarios = fs::path(DEWLANE_TEST_SOURCE_DIR) / "scenarios" / "cards";
    const fs::path script = scenarios / "card_choice.txt";
    const std::string cmd =
        "cd " + dir.string() + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
        std::string(DEWLANE_EXECUTABLE) + " --headless --seed 1 --data-dir data --start-battle " +
        (scenarios / "card_choice_run.json").string() + " --script " + script.string() +
        " >out.txt 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string out = read_text(dir / "out.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    for (const char* shot : {"card_choice_backs.png", "card_choice_drag.png",
                             "card_choice_taken.png", "card_choice_after_fight.png"})
        EXPECT_TRUE(fs::exists(dir / shot)) << shot;
    // The expected tree lines of the script, in order.
    size_t at = 0;
    std::istringstream lines(read_text(script));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("#> ", 0) != 0) continue;
        const size_t found = out.find("\n" + line.substr(3), at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << out;
        if (found != std::string::npos) at = found;
    }

    const std::string decode = std::string(DEWLANE_ARCHIVE_TOOL) + " decode " +
                               (dir / "data" / "game" / "game_data.dat").string() + " > " +
                               (dir / "decoded.json").string();
    ASSERT_EQ(std::system(decode.c_str()), 0);
    auto root = dl::rec_parse(read_text(dir / "decoded.json"));
    ASSERT_TRUE(root.has_value());
    const dl::Record& run = (*root)["game"][3]["battleData"];
    std::set<std::string> pool;
    for (const dl::Record& id : run["sacredPool"])
        pool.insert(id.get<std::string>());
    ASSERT_EQ(run["roleList"].size(), 2U);
    const dl::Record& front = run["roleList"][0];
    ASSERT_EQ(front["pid"], 1);
    const dl::Record& slots = front["roleSacredEquipment"];
    const std::string taken = dl::rec_str(slots["eq1"], "sacredId", "-1");
    EXPECT_TRUE(pool.count(taken)) << "an offer of the run's pool: " << taken;
    EXPECT_EQ(slots["eq1"]["sacredType"], "sacred");
    EXPECT_EQ(slots["eq1"]["isBroken"], false);
    for (const char* key : {"eq2", "eq3", "eq4"})
        EXPECT_EQ(slots[key]["sacredId"], "-1") << key;
    for (const char* key : {"eq1", "eq2", "eq3", "eq4"})
        EXPECT_EQ(run["roleList"][1]["roleSacredEquipment"][key]["sacredId"], "-1") << key;
    // The room is closed, and its emptied offers are gone with the fight.
    EXPECT_EQ(run["mapData"][0][1]["closed"], true);
    EXPECT_TRUE(run["mapInitSacredData"].empty());
    fs::remove_all(dir);
}
