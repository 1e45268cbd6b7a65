/*
 * Builds two looping picture pages from the static tables and offers them to the gallery as named
 * factories. Each page makes its sprites once, in its constructor, and its _process then changes
 * only sheet frames or texture regions. A hidden page returns early there, so its animation pauses
 * and later goes on from the same point.
 */
#include "Scenes/Gallery/AssetGalleryPages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "Components/Common/Theme.h"
#include "Scenes/Battle/UnitSheet.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StaticTables.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/text/translation.h"
#include "engine/ui/controls.h"

using dl::Vec2;

namespace {

constexpr double PAGE_W = 288, PAGE_H = 162 - WIDGET_GALLERY_TOP;
constexpr double FRAME_TIME = 0.15;
constexpr const char* ROW_NAMES[UNIT_SHEET_ROWS] = {"idle",  "walk", "attack",
                                                    "skill", "hurt", "death"};

// The shared empty record keeps the returned reference valid when there is no table service; the
// pages then loop over nothing and come up without pictures.
const dl::Record& table(const char* name) {
    static const dl::Record none = dl::Record::object();
    return services().tables ? services().tables->get(name) : none;
}

dl::Label* caption(dl::Node* parent, const std::string& name, const std::string& text, Vec2 at) {
    auto* l = parent->make_child<dl::Label>(name);
    l->set_auto_translate(false);
    l->set_font_size(theme::FONT_SIZE);
    l->set_text(text);
    l->set_position(at);
    l->set_mouse_filter(dl::MouseFilter::Ignore);
    return l;
}

// Every unit in a grid of cells, all stepping through the frames of their
// sheets together.
class UnitsPage : public dl::Control {
public:
    UnitsPage() : dl::Control("UnitsPage") {
        set_position({0, WIDGET_GALLERY_TOP});
        set_size({PAGE_W, PAGE_H});
        set_mouse_filter(dl::MouseFilter::Ignore);
        set_process(true);
        row_ = caption(this, "Row", "", {200, 0});
        constexpr int PER_ROW = 10;
        constexpr double CELL_W = 28, CELL_H = 32, TOP = 8;
        int i = 0;
        for (const auto& [id, unit] : table("ROLE_FIGHT_DIST_DATA").items()) {
            // Ids above 8000 are the enemy side: 8011 is a foe, 103 a role. An id that isn't a
            // number reads as 0 and counts as a role.
            const bool enemy = std::atoi(id.c_str()) > 8000;
            auto* s = make_child<dl::Sprite>("Unit" + id);
            apply_unit_sheet(*s, id, enemy);
            // Large figures are shown smaller to fit a cell.
            const double h = s->get_rect().size.y;
            // Only shrinks: a figure 48 high gets 32 / 48 = 0.67, one 20 high stays at 1.
            const double k = h > CELL_H ? CELL_H / h : 1.0;
            s->set_scale({k, k});
            // x is the middle of the cell, y its lower edge. Unit 13 stands in column 3 of the
            // second row: x = 84 + 14 + 2 = 100, y = 8 + 32 * 2 = 72.
            s->set_position(
                {CELL_W * (i % PER_ROW) + CELL_W / 2 + 2, TOP + CELL_H * (i / PER_ROW + 1)});
            sprites_.push_back(s);
            ++i;
        }
        show_frame();
    }
    const char* class_name() const override { return "UnitsPage"; }

    void _process(double delta) override {
        if (!is_visible_in_tree()) return;
        left_ -= delta;
        if (left_ > 0) return;
        // Adding the period keeps the overshoot, so the pace stays even: at -0.05 the next step
        // comes after 0.10 s. A long delta still moves one frame per call and catches up over the
        // next ones.
        left_ += FRAME_TIME;
        frame_ = (frame_ + 1) % (UNIT_SHEET_COLUMNS * UNIT_SHEET_ROWS);
        show_frame();
    }

private:
    void show_frame() {
        for (dl::Sprite* s : sprites_)
            if (has_unit_sheet(*s)) s->set_frame(frame_);
        // frame_ counts through the sheet row by row, so dividing by the column count gives the
        // action and the remainder the step within it.
        row_->set_text(dl::str("Units: ", ROW_NAMES[frame_ / UNIT_SHEET_COLUMNS], " ",
                               frame_ % UNIT_SHEET_COLUMNS + 1, "/", UNIT_SHEET_COLUMNS));
        dl::canvas_changed();
    }

    std::vector<dl::Sprite*> sprites_;
    dl::Label* row_;
    double left_ = FRAME_TIME;
    int frame_ = 0;
};

// Each scene type at half size, its layers scrolling at their parallax
// speeds over the picture's repeat.
class ScenesPage : public dl::Control {
public:
    ScenesPage() : dl::Control("ScenesPage") {
        set_position({0, WIDGET_GALLERY_TOP});
        set_size({PAGE_W, PAGE_H});
        set_mouse_filter(dl::MouseFilter::Ignore);
        set_process(true);
        int i = 0;
        for (const auto& [type, info] : table("GAME_SCENE_INFO_DATA").items()) {
            // i counts only the panes built, so the skipped "-1" row leaves no gap in the two by
            // two grid.
            if (type == "-1" || i >= 4) continue;
            auto* pane = make_child<dl::Node2D>("Scene" + type);
            pane->set_position({144.0 * (i % 2), 72.0 * (i / 2)});
            pane->set_scale({0.5, 0.5});
            const std::string base = "Assets/Images/GUI/bg/battle-bg-" + type;
            const std::string paths[4] = {base + "-2", base + "-3", base + "-4",
                                          "Assets/Images/GUI/bg/battle-front-bg-" + type};
            // Matched to paths by index and given in the pane's own units; at half scale, 40 looks
            // like 20 pixels a second.
            const double speeds[4] = {4, 10, 20, 40};
            for (int k = 0; k < 4; ++k) {
                auto* s =
                    pane->make_child<dl::Sprite>(k == 3 ? "FrontGround" : dl::str("Layer", k + 2));
                s->set_texture_path(paths[k]);
                s->set_centered(false);
                s->set_region_enabled(true);
                // The scrolling region runs past the picture's right edge, and repeating is what
                // fills that part.
                s->set_repeat(true);
                s->set_region_rect({{0, 0}, {288, 162}});
                layers_.push_back({s, speeds[k]});
                if (k == 2) {
                    // A role and a foe on the lane line, between the near
                    // layer and the front ground.
                    for (auto [id, x, enemy] :
                         {std::tuple{"103", 90.0, false}, std::tuple{"8011", 200.0, true}}) {
                        auto* u = pane->make_child<dl::Sprite>(dl::str("Unit", id));
                        apply_unit_sheet(*u, id, enemy);
                        u->set_position({x, 127});
                    }
                }
            }
            // Scale 2 cancels the pane's 0.5, so the title is drawn at its normal size.
            caption(pane, "Title", dl::tr(dl::rec_str(info, "title", type)), {4, 2})
                ->set_scale({2, 2});
            ++i;
        }
    }
    const char* class_name() const override { return "ScenesPage"; }

    void _process(double delta) override {
        if (!is_visible_in_tree()) return;
        time_ += delta;
        // Offsets come from the total time, so layers can't drift apart. They wrap at 288, the
        // width of the region: at speed 40 that is one round in 7.2 s.
        for (const Layer& l : layers_)
            l.sprite->set_region_rect({{std::fmod(time_ * l.speed, 288.0), 0}, {288, 162}});
        dl::canvas_changed();
    }

private:
    struct Layer {
        dl::Sprite* sprite;
        double speed;
    };
    std::vector<Layer> layers_;
    double time_ = 0;
};

} // namespace

// Only the factories are stored here; the tables are read when a factory runs, so they must be
// loaded by then.
void add_asset_gallery_pages(std::vector<WidgetGalleryPage>& pages) {
    pages.push_back({"Units", [] { return std::make_unique<UnitsPage>(); }});
    pages.push_back({"Scenes", [] { return std::make_unique<ScenesPage>(); }});
}
