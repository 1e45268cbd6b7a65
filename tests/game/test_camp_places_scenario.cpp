// The camp's workshop and hostel as a player goes through them, from the
// test record's slot (Data/init_test.json written into slot index 3 with
// dewlane-archive): a card found in a run is made in the workshop and put
// into a role's card slot from the run preparation
// (tests/scenarios/camp/workshop.txt); a waiting profession is offered a
// drink at the tavern and recruited (tests/scenarios/camp/hostel.txt). The
// archive is decoded before and after and read as the game left it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Scripts/Global/DataManager.h"
#include "engine/core/record.h"

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The archive's slot index 3 as the game left it, through the developer's
// decoder.
dl::Record decoded_slot(const fs::path& dir) {
    const std::string cmd = std::string(DEWLANE_ARCHIVE_TOOL) + " decode " +
                            (dir / "data" / "game" / "game_data.dat").string() + " > " +
                            (dir / "decoded.json").string();
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    auto root = dl::rec_parse(read_text(dir / "decoded.json"));
    EXPECT_TRUE(root.has_value());
    return root ? (*root)["game"][3] : dl::Record();
}

// Runs a camp script in a fresh folder whose archive holds the test record
// (changed by `edit`) in slot index 3; checks its status, screenshots and
// expected tree lines, and gives the slot as the game left it.
dl::Record run_camp_script(const std::string& name, const std::vector<std::string>& shots,
                           const std::function<void(dl::Record&)>& edit) {
    const fs::path dir =
        fs::temp_directory_path() / ("dewlane_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data" / "game");
    dl::Record root = DataManager::base_root();
    auto read = [](const char* file) {
        return dl::rec_parse(read_text(fs::path(DEWLANE_RESOURCE_DIR) / "Data" / file));
    };
    auto record = read("init_test.json");
    auto notices = read("notice.json");
    EXPECT_TRUE(record.has_value() && notices.has_value());
    if (!record || !notices) return {};
    for (const auto& [date, notice] : notices->items())
        if (date > dl::rec_str(root, "notice", "")) root["notice"] = date;
    edit(*record);
    root["game"][3] = *record;
    root["handbook"][3] = DataManager::base_handbook_data();
    root["latestCurrentGameIdx"] = 3;
    std::ofstream(dir / "root.json") << dl::rec_dump(root);
    const std::string encode = std::string(DEWLANE_ARCHIVE_TOOL) + " encode " +
                               (dir / "root.json").string() + " " +
                               (dir / "data" / "game" / "game_data.dat").string();
    EXPECT_EQ(std::system(encode.c_str()), 0);

    const fs::path script =
        fs::path(DEWLANE_TEST_SOURCE_DIR) / "scenarios" / "camp" / (name + ".txt");
    const std::string cmd =
        "cd " + dir.string() + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
        std::string(DEWLANE_EXECUTABLE) + " --headless --seed 1 --data-dir data" + " --script " +
        script.string() + " >out.txt 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string out = read_text(dir / "out.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    for (const std::string& shot : shots)
        EXPECT_TRUE(fs::exists(dir / shot)) << shot;
    // The expected tree lines of the script, in order.
    size_t at = 0;
    std::istringstream lines(read_text(script));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("#> ", 0) != 0) continue;
        size_t found = out.find("\n" + line.substr(3), at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << out;
        if (found != std::string::npos) at = found;
    }
    dl::Record after = decoded_slot(dir);
    fs::remove_all(dir);
    return after;
}

} // namespace

TEST(CampPlacesScenario, ACardMadeInTheWorkshopGoesIntoARolesSlot) {
    const dl::Record after = run_camp_script(
        "workshop",
        {"workshop_camp.png", "workshop_list.png", "workshop_detail.png", "workshop_make_end.png",
         "workshop_slot_list.png", "workshop_take_in.png", "workshop_equipped.png"},
        [](dl::Record& game) {
            // As the record stands: card 2203 found in a run, not yet seen.
            EXPECT_EQ(game["4006"]["2203"]["workshopState"], 0);
            EXPECT_EQ(game["roleList"][0]["roleSacredEquipment"]["eq1"]["sacredId"], "-1");
        });
    // Made (a rare card: 50 of "5002" and 3 of "5003") and then put in.
    EXPECT_EQ(after["4006"]["2203"]["workshopState"], 3);
    EXPECT_EQ(after["baseStoreProps"]["5002"], 930 - 50);
    EXPECT_EQ(after["baseStoreProps"]["5003"], 930 - 3);
    const dl::Record& eq1 = after["roleList"][0]["roleSacredEquipment"]["eq1"];
    EXPECT_EQ(eq1["sacredId"], "2203");
    EXPECT_EQ(eq1["sacredType"], "sacred");
    EXPECT_EQ(after["4006"]["2101"]["workshopState"], 2) << "the other made card stays free";
}

TEST(CampPlacesScenario, ADrinkAtTheTavernRecruitsTheWaitingProfession) {
    const dl::Record after =
        run_camp_script("hostel",
                        {"hostel_camp_left.png", "hostel_list.png", "hostel_drink.png",
                         "hostel_dialogue.png", "hostel_choice.png", "hostel_recruited.png"},
                        [](dl::Record& game) {
                            game["bottomMenu"]["4005"] = 1;
                            game["ground"].push_back("3101");
                        });
    ASSERT_EQ(after["roleList"].size(), 6U);
    const dl::Record& added = after["roleList"][5];
    EXPECT_EQ(added["pid"], 7) << "one above the highest pid (6)";
    EXPECT_EQ(added["professionId"], "101");
    EXPECT_EQ(added["level"], "1");
    EXPECT_EQ(after["4005"], dl::Record::array({"107"}));
    EXPECT_EQ(after["baseStoreProps"]["coin"], 9500 - 100);
}
