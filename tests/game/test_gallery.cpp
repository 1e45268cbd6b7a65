// The developer's gallery: reachable only with --gallery, every page runs
// its widgets and effects without a complaint.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "Components/Dialog/DialogueBorder.h"
#include "Components/Dialog/MessageBox.h"
#include "Scenes/Gallery/Gallery.h"
#include "engine/platform/automation.h"
#include "engine/render/particles.h"
#include "tests/support/dialogue_fixture.h"

using dialogue_test::DialogueFixture;
using testing_support::LogCapture;

namespace {

// The gallery stands in for the camp's top bar and the story service
// itself, so the fixture's fakes make way for it.
struct GalleryPages : DialogueFixture {
    // The base SetUp must run first: it fills these service pointers, and the lines after it clear
    // two of them again. The gallery then finds both places empty when a test makes it.
    void SetUp() override {
        DialogueFixture::SetUp();
        services().home_counts = nullptr;
        services().story_anim = nullptr;
    }
};

// Plays a script in a throwaway folder named after the process id, so test processes running side
// by side do not share files. The executable's output is dropped; the result is the exit status
// alone.
int run_game(const std::string& args, const std::string& script) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("dewlane_gallery_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "script.txt").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before the game is started to read it.
    std::ofstream(file) << script;
    const std::string cmd = std::string(DEWLANE_EXECUTABLE) + " --headless --data-dir " +
                            (dir / "data").string() + " " + args + " --script " + file +
                            " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    // std::system has waited for the command to end, so nothing still reads the folder.
    std::filesystem::remove_all(dir);
    // An exit status lies between 0 and 255, so -1 cannot be mistaken for one.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Counts the node itself and everything below it, derived types included: an emitter with two
// emitters as children gives 3. The node must not be null.
template <class T> int count_of(const dl::Node* n) {
    int c = dynamic_cast<const T*>(n) ? 1 : 0;
    for (const auto& ch : n->children())
        c += count_of<T>(ch.get());
    return c;
}

} // namespace

TEST_F(GalleryPages, EveryPageRunsQuietlyAndThePageButtonsTurnThem) {
    dialogue_test::GameData::data().game_data = dl::Record::object();
    auto* gallery = s.root()->make_child<Gallery>();
    EXPECT_EQ(services().home_counts, gallery) << "the dialogue page pays here";
    LogCapture logs;
    // The order matters: a name's index is its page number, and the checks for p 0, 1 and 2 below
    // mean Effects, Bubbles and Dialogue.
    const char* names[] = {"Effects", "Bubbles", "Dialogue", "Buttons", "Bag",   "Cards",
                           "Skills",  "Roles",   "Swiper",   "Units",   "Scenes"};
    const int pages = static_cast<int>(std::size(names));
    // Fatal on purpose, since the loop uses this count to index the pages.
    ASSERT_EQ(gallery->page_count(), pages);
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(names[p]);
        EXPECT_EQ(gallery->page(), p);
        EXPECT_EQ(gallery->page_node(p)->name(), names[p]);
        for (int q = 0; q < pages; ++q)
            EXPECT_EQ(gallery->page_node(q)->visible(), q == p);
        dl::Node* page = gallery->page_node(p);
        int lines = 0, ends = 0, menus = 0;
        if (auto* border =
                dynamic_cast<DialogueBorder*>(page->get_node_or_null("DialogueBorder"))) {
            border->dialogue_triggle_next.connect(nullptr, "count",
                                                  [&](const dl::Record&) { ++lines; });
            border->dialogue_end.connect(nullptr, "count",
                                         [&](const std::string&, const dl::Record&) { ++ends; });
            // A closing menu adds 0, so only openings are counted.
            border->popup_menu_changed.connect(nullptr, "count", [&](bool o) { menus += o; });
        }
        // Emitters and bubbles come and go, so the peak over all frames is kept; a count at the
        // last frame could miss them.
        int most_emitters = 0, most_open = 0;
        for (int f = 0; f < (p == 2 ? 900 : 300); ++f) {
            s.frames(1);
            most_emitters = std::max(most_emitters, count_of<dl::ParticleEmitter>(page));
            // A bubble is looked for exactly two levels down, as a child of a carrier that is
            // itself a child of the page.
            int open = 0;
            for (const auto& c : page->children())
                for (const auto& b : c->children())
                    if (auto* box = dynamic_cast<MessageBox*>(b.get()))
                        open += box->msgBoxState() == "open";
            most_open = std::max(most_open, open);
        }
        if (p == 0) {
            EXPECT_GE(most_emitters, 6) << "leaves, smoke, fireworks and trails";
        }
        if (p == 1) {
            EXPECT_EQ(most_open, 5) << "every carrier shows a bubble";
        }
        if (p == 2) {
            // The first talk ran through its choice to its end, and the next began.
            EXPECT_GE(lines, 6);
            EXPECT_GE(menus, 1);
            EXPECT_GE(ends, 1);
        }
        // The tap goes through the input path like a finger's. Its effect is checked at the top of
        // the next round, and after the eleventh tap by the test for page 0.
        dl::Vec2 at;
        ASSERT_TRUE(dl::Automation::press_point(*gallery->get_node("Next"), at));
        tap(at);
        s.frames(15);
    }
    EXPECT_EQ(gallery->page(), 0) << "the pages go round";
    EXPECT_TRUE(logs.quiet_so_far()) << (logs.lines.empty() ? "" : logs.lines.back().text);
    // Freeing is deferred, so a frame has to pass before the gallery's services can be expected to
    // be gone.
    gallery->queue_free();
    s.frames(1);
    EXPECT_EQ(services().home_counts, nullptr);
    EXPECT_EQ(services().story_anim, nullptr);
}

// The exact status is compared, so a crash or another failure does not pass for a gallery that
// never appeared.
TEST(Gallery, OnlyTheFlagLeadsToIt) {
    // With the flag, tests/scenarios/gallery.txt turns every page.
    EXPECT_EQ(run_game("", "wait 30\nwait_for Gallery 120\n"), dl::EXIT_STEP_FAILED);
}
