// Option lists: entries with ids, choosing by id, the popup above every
// layer, choices by the player, closing without a choice, disabled lists.

#include <gtest/gtest.h>

#include "engine/render/scene_canvas.h"
#include "engine/text/translation.h"
#include "engine/ui/controls.h"
#include "engine/ui/option_list.h"
#include "tests/support/headless.h"

using namespace dl;
using testing_support::Headless;
using testing_support::LogCapture;

namespace {

// A list of three speeds at (10, 10) in the world, with a layer at 100
// covering the canvas below y = 30, where the popup opens.
struct ListRig {
    // The tree in h owns the nodes made below it, so list and cover are plain pointers that hold
    // as long as h does.
    Headless h;
    OptionList* list;
    ColorRect* cover;
    std::vector<int> chosen;

    // The translation table and the locale are shared by the whole process, so the rig starts from
    // a cleared table and its destructor undoes both settings.
    ListRig() {
        translations().clear();
        translations().add_csv("key,zh,en\n"
                               "Speed_1,一倍,x1\n"
                               "Speed_2,二倍,x2\n"
                               "Speed_3,三倍,x3\n",
                               "test");
        set_locale("en");
        list = h.root()->make_child<OptionList>("Speed");
        list->set_position({10, 10});
        list->set_size({60, 16});
        list->add_item("Speed_1", 10);
        list->add_item("Speed_2", 20);
        list->add_item("Speed_3", 30);
        // The signal carries the index, not the id: tapping the second entry records 1, not 20.
        list->item_selected.connect(nullptr, [this](int i) { chosen.push_back(i); });
        auto* layer = h.root()->make_child<CanvasLayer>("Dialogs", 100);
        cover = layer->make_child<ColorRect>("Cover");
        // The cover spans y 30 to 162, while the list stands at y 10 to 26. A tap at (20, 15)
        // therefore still reaches the list, but an entry of the popup lies over the cover.
        cover->set_position({0, 30});
        cover->set_size({288, 132});
    }
    ~ListRig() {
        set_locale("zh");
        translations().clear();
    }
    // Press and release are queued together, and the single frame after them handles both.
    void click(Vec2 at) {
        h.tree->push_input(InputEvent::touch(InputType::TouchPress, at));
        h.tree->push_input(InputEvent::touch(InputType::TouchRelease, at));
        h.frames(1);
    }
    // The centre of entry i of the open popup.
    Vec2 entry(int i) {
        // The panel is looked up on each call, because it may be null while the list is closed. A
        // missing panel or an entry that is no Control gives (-1, -1), a point off the canvas.
        Control* panel = list->popup_panel();
        auto* item = panel ? dynamic_cast<Control*>(panel->get_node("Items")->child(i)) : nullptr;
        if (!item) return {-1, -1};
        return item->canvas_rect().center();
    }
};

} // namespace

TEST(OptionList, EntriesHaveIdsAndAreChosenByIdOrIndex) {
    ListRig r;
    EXPECT_EQ(r.list->selected(), 0) << "the first entry is chosen at first";
    EXPECT_EQ(r.list->shown_text(), "x1");
    LogCapture logs;
    const struct {
        // The rows run in order on one list, so each expects what the row before left behind: the
        // unknown id 99 fails and keeps index 2 with id 30.
        int by_id; // -1: by index
        int index;
        bool ok;
        int selected, selected_id;
    } cases[] = {
        {20, 0, true, 1, 20}, {30, 0, true, 2, 30},  {99, 0, false, 2, 30},
        {-1, 0, true, 0, 10}, {-1, 5, false, 0, 10}, {-1, -1, true, -1, -1},
    };
    for (const auto& c : cases) {
        // Counting from here isolates this step's warnings. A refused choice must add exactly one,
        // while select(-1) is a valid way to choose nothing and adds none.
        int warnings = logs.count(LogLevel::Warning);
        if (c.by_id >= 0)
            EXPECT_EQ(r.list->select_by_id(c.by_id), c.ok) << c.by_id;
        else
            r.list->select(c.index);
        EXPECT_EQ(logs.count(LogLevel::Warning) - warnings, c.ok ? 0 : 1) << c.by_id << c.index;
        EXPECT_EQ(r.list->selected(), c.selected) << c.by_id << " " << c.index;
        EXPECT_EQ(r.list->selected_id(), c.selected_id) << c.by_id << " " << c.index;
    }
    EXPECT_TRUE(r.chosen.empty()) << "choices from code send nothing";
    // Texts follow the language; entries not translated show as they stand.
    r.list->select(1);
    // The text is looked up when it is asked for, so the entry changes from "x2" to "二倍" without
    // being added again, while item_text still gives the key.
    set_locale("zh");
    EXPECT_EQ(r.list->shown_text(), "二倍");
    EXPECT_EQ(r.list->item_text(1), "Speed_2");
    auto* res = r.h.root()->make_child<OptionList>("Resolution");
    // Translation is turned off before the entries come in, so neither adding nor showing them may
    // log a failed lookup.
    res->set_items_translated(false);
    res->add_item("1920x1080");
    res->add_item("800x450");
    EXPECT_EQ(res->item_id(1), 1) << "no id given: the index";
    EXPECT_EQ(res->shown_text(), "1920x1080");
    EXPECT_FALSE(logs.has("1920x1080")) << "no lookup of a text that is no key";
}

TEST(OptionList, ThePopupOpensAboveEveryLayerAndTheTapChooses) {
    const struct {
        const char* what;
        // When nothing is to be tapped, entry is -1 and chosen stays empty. Tapping the entry that
        // is already chosen still sends the signal, hence {0} in the second row.
        int entry; // -1: press outside
        bool cancel_key;
        std::vector<int> chosen;
        int selected;
    } cases[] = {
        {"second entry", 1, false, {1}, 1},
        {"the chosen one again", 0, false, {0}, 0},
        {"press outside", -1, false, {}, 0},
        {"cancel key", -1, true, {}, 0},
    };
    for (const auto& c : cases) {
        // A new rig for each case puts the selection back to index 0, which the cases without a
        // choice expect to find unchanged.
        ListRig r;
        r.click({20, 15});
        ASSERT_TRUE(r.list->is_open()) << c.what;
        // The popup opens below the list, over the layer that covers it, and
        // is the last thing drawn.
        Vec2 at = r.entry(c.entry < 0 ? 2 : c.entry);
        // Cases without an entry use the third one as a probe point. Being below y = 30 puts it
        // over the cover, so the pick tests before and after closing tell popup and cover apart.
        EXPECT_GT(at.y, 30) << c.what;
        EXPECT_EQ(SceneCanvas::of(*r.h.tree).collect_draw_order().back().layer,
                  OptionList::POPUP_LAYER);
        EXPECT_NE(SceneCanvas::of(*r.h.tree).pick_at(at), r.cover) << c.what;
        if (c.cancel_key) {
            // This node counts the keys that nothing else has used. A popup that closed but let
            // the key through would raise the count, and one key would act twice.
            struct Unhandled : Node {
                int keys = 0;
                Unhandled() : Node("U") { set_process_unhandled_input(true); }
                void _unhandled_input(const InputEvent&) override { ++keys; }
            };
            auto* u = r.h.root()->make_child<Unhandled>();
            r.h.tree->push_input(InputEvent::key_event("Escape", true));
            r.h.frames(1);
            EXPECT_EQ(u->keys, 0) << "the popup used the cancel action";
        } else {
            // (250, 20) is right of the list, which ends at x = 70, and above the cover, so the
            // press lands on neither.
            r.click(c.entry < 0 ? Vec2{250, 20} : at);
        }
        EXPECT_FALSE(r.list->is_open()) << c.what;
        EXPECT_EQ(r.chosen, c.chosen) << c.what;
        EXPECT_EQ(r.list->selected(), c.selected) << c.what;
        // A closed popup takes no presses: the cover gets them again.
        r.h.frames(1);
        EXPECT_EQ(SceneCanvas::of(*r.h.tree).pick_at(at), r.cover) << c.what;
    }
}

TEST(OptionList, ADisabledOrHiddenListHasNoPopup) {
    ListRig r;
    r.list->set_disabled(true);
    r.click({20, 15});
    EXPECT_FALSE(r.list->is_open());
    r.list->set_disabled(false);
    r.click({20, 15});
    ASSERT_TRUE(r.list->is_open());
    // Disabling must close the popup at once, as no frame runs before the check; hiding is checked
    // after one frame.
    r.list->set_disabled(true);
    EXPECT_FALSE(r.list->is_open()) << "disabling closes the popup";
    r.list->set_disabled(false);
    r.click({20, 15});
    ASSERT_TRUE(r.list->is_open());
    r.list->hide();
    r.h.frames(1);
    EXPECT_FALSE(r.list->is_open()) << "hiding closes the popup";
    // Neither way of closing may count as a choice, although the popup was open twice.
    EXPECT_TRUE(r.chosen.empty());
    // An empty list opens nothing.
    r.list->show();
    // Clearing also drops the selection, so the index becomes -1 and the shown text is empty
    // instead of pointing at an entry that is gone.
    r.list->clear();
    r.click({20, 15});
    EXPECT_FALSE(r.list->is_open());
    EXPECT_EQ(r.list->selected(), -1);
    EXPECT_EQ(r.list->shown_text(), "");
}
