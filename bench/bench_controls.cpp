// Frame cost of the interface controls: 100 rich-text labels laid out again
// every frame (a new width, or a new text), and drawn; a grid of 60 buttons
// in a scroll container scrolled every frame; tag rewriting with the regular
// expressions.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_canvas.h"
#include "engine/text/regex.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/rich_text.h"

using namespace dl;

namespace {

// Texts as the game writes them: card descriptions with live sections,
// skill lines with colours, a dialogue line with a picture, a boss name.
const char* const kTexts[] = {
    "After 8 kills in this run, skill damage +4 in every fight. [srb c=99b17c]Kills: 3, active "
    "this fight: no[/srb]",
    "[color=#c3d5e0]- 20SP[/color]    DMG: [color=#dea8a4]12-14HP * 2[/color]",
    "[valign px=1.5]Bring me [img=6]Assets/Images/Props/5001[/img] and 100 coins, and I will "
    "join your band.",
    "[center][shake level=2]Lord of the Thistles[/shake]",
    "战斗开始时睡1秒，醒来后技能伤害+2。[srb c=868374]等待小憩：是[/srb]",
};

// Counts the calls a frame makes, drawing nothing.
struct NullRenderer : Renderer {
    size_t calls = 0;
    Vec2 canvas_size() const override { return {288, 162}; }
    double output_scale() const override { return 1; }
    void fill_rect(const Transform2D&, const Rect2&, const Color&) override { ++calls; }
    void draw_texture(const Transform2D&, const Texture&, const Rect2&, const Rect2&, const Color&,
                      bool, bool, BlendMode) override {
        ++calls;
    }
    void draw_mesh(const Transform2D&, const Texture*, const Vertex*, size_t, const int*, size_t,
                   const Color&, BlendMode) override {
        ++calls;
    }
    void draw_text(const Transform2D&, Vec2, std::string_view, int, const Color&) override {
        ++calls;
    }
    void push_clip(const Rect2&) override {}
    void pop_clip() override {}
};

std::vector<RichTextLabel*> make_labels(SceneTree& tree, int n) {
    std::vector<RichTextLabel*> labels;
    for (int i = 0; i < n; ++i) {
        auto* l = tree.root()->make_child<RichTextLabel>("Label");
        l->set_font_size(8);
        l->set_size({120, 20});
        l->set_fit_content_height(true);
        l->set_text(kTexts[i % std::size(kTexts)]);
        labels.push_back(l);
    }
    return labels;
}

void draw_tree(SceneTree& tree, NullRenderer& r) {
    for (const DrawItem& item : SceneCanvas::of(tree).collect_draw_order()) {
        DrawState s;
        s.renderer = &r;
        s.transform = item.transform;
        s.modulate = item.modulate;
        item.item->_draw(s);
    }
}

} // namespace

// Every frame each label gets a new width, so it wraps and fits its height again.
static void BM_RichText100_NewWidthEachFrame(benchmark::State& state) {
    log::set_quiet(true);
    SceneTree tree;
    auto labels = make_labels(tree, 100);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i]->set_size({100.0 + double((frame + i) % 40), labels[i]->size().y});
        double h = 0;
        for (auto* l : labels)
            h += l->size().y;
        benchmark::DoNotOptimize(h);
    }
}
BENCHMARK(BM_RichText100_NewWidthEachFrame)->Unit(benchmark::kMicrosecond);

// Every frame each label gets a new text: parse, lay out, fit.
static void BM_RichText100_NewTextEachFrame(benchmark::State& state) {
    log::set_quiet(true);
    SceneTree tree;
    auto labels = make_labels(tree, 100);
    std::vector<std::string> texts[2];
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 100; ++i)
            texts[k].push_back(std::string(kTexts[(i + k) % std::size(kTexts)]) +
                               std::to_string(i));
    int frame = 0;
    for (auto _ : state) {
        auto& set = texts[++frame % 2];
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i]->set_text(set[i]);
        benchmark::DoNotOptimize(labels.back()->size());
    }
}
BENCHMARK(BM_RichText100_NewTextEachFrame)->Unit(benchmark::kMicrosecond);

// A new width every frame, then the frame's draw calls (glyph runs, pictures,
// shaking glyphs) into a renderer that draws nothing.
static void BM_RichText100_RelayoutAndDraw(benchmark::State& state) {
    log::set_quiet(true);
    SceneTree tree;
    auto labels = make_labels(tree, 100);
    NullRenderer r;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i]->set_size({100.0 + double((frame + i) % 40), labels[i]->size().y});
        draw_tree(tree, r);
        tree.step(1.0 / 60);
    }
    state.counters["calls/frame"] = double(r.calls) / double(state.iterations());
}
BENCHMARK(BM_RichText100_RelayoutAndDraw)->Unit(benchmark::kMicrosecond);

// A grid of 60 buttons in a scroll container, scrolled every frame.
static void BM_ScrollGrid60(benchmark::State& state) {
    log::set_quiet(true);
    SceneTree tree;
    auto* scroll = tree.root()->make_child<ScrollContainer>();
    scroll->set_size({120, 80});
    auto* grid = scroll->make_child<GridContainer>();
    grid->set_columns(4);
    grid->set_separation(2, 2);
    for (int i = 0; i < 60; ++i) {
        auto* b = grid->make_child<Button>("Cell");
        b->set_min_size({28, 20});
    }
    NullRenderer r;
    int frame = 0;
    for (auto _ : state) {
        scroll->set_scroll_vertical(double(++frame % 300));
        draw_tree(tree, r);
        tree.step(1.0 / 60);
    }
}
BENCHMARK(BM_ScrollGrid60)->Unit(benchmark::kMicrosecond);

// The dialogue's prop tags rewritten into pictures, 100 tags in about 2 KB.
static void BM_RegexReplaceProps(benchmark::State& state) {
    static const Regex prop(R"(\[prop\](.*?)\[/prop\])");
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "take [prop]500" + std::to_string(i % 3 + 1) + "[/prop] x2 ";
    for (auto _ : state) {
        std::string out = prop.replace(text, [](const RegexMatch& m) {
            return "[img=6]Assets/Images/Props/" + std::string(m.group(1)) + "[/img]";
        });
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_RegexReplaceProps)->Unit(benchmark::kMicrosecond);
