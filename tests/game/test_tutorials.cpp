// The tutorial service: one tutorial at a time, queued requests, counted
// once per slot; dialog pages and the black panel with its story.

#include <gtest/gtest.h>

#include <map>

#include "Components/Common/BaseButton.h"
#include "Components/Dialog/DialogConatiner.h"
#include "engine/platform/links.h"
#include "engine/text/translation.h"
#include "engine/ui/rich_text.h"
#include "tests/support/front_end_fixture.h"

using dl::Record;

namespace {

// Dialog tutorials of the table with 1 and 4 pages; a black panel of 1 and 3 lines.
constexpr const char* kOnePage = "home4003Dialog";
constexpr const char* kFourPages = "homeReviveDialog";
constexpr const char* kThreePages = "homeWorkshopTutorialDialog";
constexpr const char* kPanel = "fristGameBattleInfo";
constexpr const char* kLongPanel = "1001EndInfo";

// The story double takes the story slot of the services and notes the names it is asked to play,
// so a test can tell whether a panel started its story and which one.
struct TutorialService : FrontEndFixture {
    FakeStory story;

    // Runs more than once in a test: QueueRules calls it again for each case to start with fresh
    // counts. The base comes first, and the slot data must exist before the scene is written into
    // it.
    void SetUp() override {
        FrontEndFixture::SetUp();
        LogCapture quiet;
        ASSERT_TRUE(dm.to_init_data(0));
        dm.game_data["scene"] = "home"; // tutorial counts are saved at once at the camp
        services().story_anim = &story;
    }
    // Reads the count straight from the handbook, not through the service, so the key needs an
    // entry there.
    int64_t seen(const std::string& key) const {
        return dm.handbook_data["tutorial"][key]["now"].get<int64_t>();
    }
    // Raises the count without opening anything, so the next check of this key finds it used up.
    void mark_seen(const std::string& key) { dm.handbook_data["tutorial"][key]["now"] = 1; }
    // Closes the open dialog tutorial with its Close button and lets the
    // closing run.
    void close_dialog() {
        // The first 15 frames, a quarter of a second, let the dialog open before its button is
        // pressed.
        s.frames(15);
        tutorials->DialogContent()->CloseBtn()->pressed.emit();
        s.frames(15);
    }
    // Only the waiting keys; the tutorial on show is held apart in tutorialKey.
    std::vector<std::string> queue() const {
        return {tutorials->tutorialKeyCacheList.begin(), tutorials->tutorialKeyCacheList.end()};
    }
};

} // namespace

TEST_F(TutorialService, QueueRules) {
    // Each step asks for a key (or closes the open dialog: "close", or marks a
    // key seen meanwhile: "seen:<key>") and gives the answer of the request.
    struct Step {
        std::string action;
        // Read only for requests; "close" and "seen:" steps leave it at its default.
        bool opened = false;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::string open;                // the tutorial on show at the end, "" none
        std::vector<std::string> queued; // waiting at the end
        // Only the keys listed here are checked, so an empty map checks no count.
        std::map<std::string, int64_t> counts;
        // A text the log must hold after the steps; with "" the log is not looked at.
        const char* message = "";
    } cases[] = {
        {"an unseen key opens", {{kOnePage, true}}, kOnePage, {}, {{kOnePage, 0}}},
        {"a key already counted opens nothing and is not queued",
         {{"seen:" + std::string(kOnePage)}, {kOnePage, false}},
         "",
         {},
         {{kOnePage, 1}}},
        {"a request while one is open waits and opens when it ends",
         {{kOnePage, true}, {kFourPages, false}, {"close"}},
         kFourPages,
         {},
         {{kOnePage, 1}, {kFourPages, 0}}},
        {"the same key asked twice while another is open waits once",
         {{kOnePage, true}, {kFourPages, false}, {kFourPages, false}},
         kOnePage,
         {kFourPages},
         {}},
        {"the key on show asked again is not queued",
         {{kOnePage, true}, {kOnePage, false}},
         kOnePage,
         {},
         {}},
        {"a waiting key that can no longer open gives way to the next one",
         {{kOnePage, true},
          {kFourPages, false},
          {kThreePages, false},
          {"seen:" + std::string(kFourPages)},
          {"close"}},
         kThreePages,
         {},
         {{kOnePage, 1}, {kFourPages, 1}, {kThreePages, 0}}},
        {"a key without a handbook entry",
         {{"noSuchTutorial", false}},
         "",
         {},
         {},
         "checked_tutorial_can_open 未找到教程"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Starts after SetUp, so it holds only what the steps of this case log.
        LogCapture log;
        for (const Step& st : c.steps) {
            if (st.action == "close") {
                close_dialog();
            } else if (st.action.rfind("seen:", 0) == 0) {
                mark_seen(st.action.substr(5));
            } else {
                EXPECT_EQ(tutorials->check_and_open_tutorial(st.action), st.opened) << st.action;
                // One frame between steps, so that work left for the next frame is done before the
                // next request.
                s.frames(1);
            }
        }
        EXPECT_EQ(tutorials->is_opened(), !c.open.empty());
        if (!c.open.empty()) {
            EXPECT_EQ(tutorials->tutorialKey, c.open);
        }
        EXPECT_EQ(queue(), c.queued);
        for (const auto& [key, n] : c.counts)
            EXPECT_EQ(seen(key), n) << key;
        if (*c.message) {
            EXPECT_TRUE(log.has(c.message));
        }
        // Leave nothing open for the next case.
        tutorials->clear_and_close_tutorial();
        // Lets the closing run out before SetUp builds the next case.
        s.frames(20);
    }
}

TEST_F(TutorialService, ClosingADialogCountsItAtOnceAndTheCancelActionCountsToo) {
    ASSERT_TRUE(tutorials->check_and_open_tutorial(kOnePage));
    close_dialog();
    EXPECT_FALSE(tutorials->is_opened());
    EXPECT_EQ(seen(kOnePage), 1);
    // Nothing in the test asks for a save: the scene "home" set in SetUp makes the count reach the
    // stored data by itself.
    EXPECT_EQ(stored()["handbook"][0]["tutorial"][kOnePage]["now"], 1) << "written at the camp";
    EXPECT_FALSE(tutorials->check_and_open_tutorial(kOnePage)) << "once per slot";

    ASSERT_TRUE(tutorials->check_and_open_tutorial(kFourPages));
    s.frames(15);
    // The press and its release are both sent, so the key does not stay held down for later input.
    s.tree->push_input(dl::InputEvent::key_event("Escape", true));
    s.tree->push_input(dl::InputEvent::key_event("Escape", false));
    s.frames(20);
    EXPECT_FALSE(tutorials->is_opened());
    EXPECT_EQ(seen(kFourPages), 1);
}

TEST_F(TutorialService, AnEarlyCloseCountsNothingEmptiesTheQueueAndShowsAgainLater) {
    ASSERT_TRUE(tutorials->check_and_open_tutorial(kOnePage));
    // This one has to wait behind the open dialog, so the early close has a queue to empty.
    tutorials->check_and_open_tutorial(kFourPages);
    s.frames(15);
    tutorials->clear_and_close_tutorial();
    s.frames(20);
    EXPECT_FALSE(tutorials->is_opened());
    EXPECT_TRUE(queue().empty());
    EXPECT_EQ(seen(kOnePage), 0);
    EXPECT_EQ(seen(kFourPages), 0);
    // With the count still 0, the key can open again in the same slot.
    EXPECT_TRUE(tutorials->check_and_open_tutorial(kOnePage));
}

TEST_F(TutorialService, ADialogLeafsThroughItsPages) {
    ASSERT_TRUE(tutorials->check_and_open_tutorial(kFourPages));
    // The same content node serves each dialog tutorial, so this pointer is still good after the
    // close and the second opening below.
    TutorialDialogContent* c = tutorials->DialogContent();
    // One letter for each visible button in fixed order: previous, next, close. The four pages 0
    // to 3 give "-N-", "PN-", "PN-" and "P-C".
    auto shown = [c] {
        return std::string(c->PreBtn()->visible() ? "P" : "-") +
               (c->NextBtn()->visible() ? "N" : "-") + (c->CloseBtn()->visible() ? "C" : "-");
    };
    EXPECT_EQ(shown(), "-N-");
    const std::string first = c->Ctx()->plain_text();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first.find("DataInfo_"), std::string::npos) << "the text is translated";
    c->NextBtn()->pressed.emit();
    EXPECT_EQ(shown(), "PN-");
    EXPECT_NE(c->Ctx()->plain_text(), first);
    // Two steps from page 1 to page 3, the last, where Close takes the place of Next.
    c->NextBtn()->pressed.emit();
    c->NextBtn()->pressed.emit();
    EXPECT_EQ(shown(), "P-C");
    c->set_nowIdx(4); // past the last page: nothing changes
    EXPECT_EQ(shown(), "P-C");
    // From page 3 back to page 1. Had the index 4 been taken, two steps back would end on page 2.
    c->PreBtn()->pressed.emit();
    c->PreBtn()->pressed.emit();
    EXPECT_EQ(shown(), "PN-");

    // The open tutorial has to end first, or the next request would be queued and answer false.
    tutorials->clear_and_close_tutorial();
    s.frames(20);
    ASSERT_TRUE(tutorials->check_and_open_tutorial(kOnePage));
    EXPECT_EQ(shown(), "--C") << "a one-page tutorial shows only Close";
}

TEST_F(TutorialService, ABlackPanelRunsItsLinesThenCountsAndStartsItsStory) {
    ASSERT_TRUE(tutorials->check_and_open_tutorial(kLongPanel));
    BlackPanel* p = tutorials->Panel();
    EXPECT_TRUE(p->visible());
    // The first line must be on the label before it is read for the comparison below.
    s.frames(2);
    const std::string line1 = p->Text()->plain_text();
    s.seconds(BlackPanel::LINE_TIME);
    EXPECT_EQ(p->nowIdx, 1);
    s.frames(1);
    EXPECT_NE(p->Text()->plain_text(), line1);
    // A request meanwhile waits for the panel's end.
    EXPECT_FALSE(tutorials->check_and_open_tutorial(kOnePage));
    // One of the three line times has passed, so two remain, then the end time, with 0.1 s to
    // spare.
    s.seconds(2 * BlackPanel::LINE_TIME + BlackPanel::END_TIME + 0.1);
    EXPECT_FALSE(p->visible());
    EXPECT_EQ(seen(kLongPanel), 1);
    EXPECT_EQ(seen(kOnePage), 0);
    // By now the waiting dialog is the current tutorial, so this also shows that the story is
    // chosen by the key that ended and not by the one that follows.
    EXPECT_EQ(story.played, (std::vector<std::string>{kLongPanel})) << "the ended one's story";
    EXPECT_TRUE(tutorials->is_opened());
    EXPECT_EQ(tutorials->tutorialKey, kOnePage) << "the waiting one opens";
}

TEST_F(TutorialService, ABlackPanelClosedEarlyStopsUncountedWithoutItsStory) {
    ASSERT_TRUE(tutorials->check_and_open_tutorial(kPanel));
    s.seconds(1);
    tutorials->clear_and_close_tutorial();
    // Unlike a dialog, the panel is closed within the call; no frame is needed.
    EXPECT_FALSE(tutorials->is_opened());
    EXPECT_FALSE(tutorials->Panel()->visible());
    // Longer than the rest of the panel's single line and its end, so a timer still running would
    // have counted it or started its story by now.
    s.seconds(BlackPanel::LINE_TIME + BlackPanel::END_TIME);
    EXPECT_EQ(seen(kPanel), 0);
    EXPECT_TRUE(story.played.empty());
}

TEST_F(TutorialService, AnUnknownTypeOpensNothing) {
    // Changes a copy of the table and puts it back as a whole.
    Record t = dm.tables().get("TUTORIAL_INFO_DATA");
    t["oddTutorial"] = {{"title", ""}, {"type", "video"}, {"content", Record::array()}};
    dm.tables().set("TUTORIAL_INFO_DATA", t);
    // Without a handbook entry the request would already be refused as an unknown tutorial and
    // never get as far as its type.
    dm.handbook_data["tutorial"]["oddTutorial"] = {{"now", 0}, {"max", 1}};
    LogCapture log;
    EXPECT_FALSE(tutorials->check_and_open_tutorial("oddTutorial"));
    EXPECT_FALSE(tutorials->is_opened());
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "check_and_open_tutorial 类型错误"));
}

TEST_F(TutorialService, LinksInATutorialTextOpenOnlyWhenTheyAreWebAddresses) {
    std::vector<std::vector<std::string>> launched;
    // Notes each command line instead of starting a program, and reports success.
    dl::set_link_launcher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    LogCapture log;
    TutorialDialogContent* c = tutorials->DialogContent();
    c->_on_Ctx_meta_clicked("file:///etc/passwd");
    c->_on_Ctx_meta_clicked("javascript:alert(1)");
    c->_on_Ctx_meta_clicked("https://example.com/dewlane");
    // The launcher holds a reference to the local list, so it has to be taken out before the test
    // returns.
    dl::set_link_launcher({});
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].back(), "https://example.com/dewlane");
}

TEST_F(TutorialService, TheServiceHoldsItsSlotWhileInTheTree) {
    EXPECT_EQ(services().tutorials, tutorials);
    tutorials->queue_free();
    // queue_free() only marks the node; it leaves the tree, and so its slot, in the next frame.
    s.frames(1);
    // The fixture's pointer would dangle from here on.
    tutorials = nullptr;
    EXPECT_EQ(services().tutorials, nullptr);
}

TEST_F(TutorialService, EveryDialogPageFitsAboveItsButtonsInBothLanguages) {
    // A page's text stands between the picture and the button row; a text
    // longer than that would run under the buttons.
    TutorialDialogContent& page = *tutorials->DialogContent();
    const dl::Control* row = page.get_node_as<dl::Control>("BtnContainer");
    ASSERT_NE(row, nullptr);
    const dl::RichTextLabel& ctx = *page.Ctx();
    // The height a page's text may fill: from the top of the text down to the top of the button
    // row.
    const double room = row->position().y - ctx.position().y;
    int pages = 0;
    for (const char* lang : {"zh", "en"}) {
        dl::set_locale(lang);
        for (const auto& [key, row_] : dm.tables().get("TUTORIAL_INFO_DATA").items()) {
            if (dl::rec_str(row_, "type", "") != "dialog") continue;
            // Pages are laid out directly on the content node, past the service, so no tutorial
            // opens, waits or is counted.
            page.init_tutorial_dialog(row_);
            const int n = static_cast<int>(dl::rec_get(row_, "content").size());
            for (int i = 0; i < n; ++i, ++pages) {
                page.set_nowIdx(i);
                SCOPED_TRACE(dl::str(lang, " ", key, " page ", i));
                // Measured at the label's own width, so wrapped lines count too.
                EXPECT_LE(ctx.content_height(ctx.size().x), room) << ctx.text();
            }
        }
    }
    // The locale is shared by the whole process, and other tests expect the Chinese texts.
    dl::set_locale("zh");
    // Guards against a loop that finds nothing and passes. Both languages count, so more than 20
    // pages for each are needed.
    EXPECT_GT(pages, 40);
}
