/*
 * Draws a frame's items into a Recorder instead of a screen and judges the texts from what was
 * recorded. audit_texts first walks the draw order, leaving out ignored and moving items; each
 * remaining item's _draw adds Picture and Run entries whose shared order numbers tell what lies
 * over what. It then drops outline copies, checks each visible run against the pictures and edges,
 * and last compares the visible runs in pairs, which needs the seen and shown lists filled by the
 * pass before. Owners are indices into the draw order, so that list must stay unchanged
 * throughout.
 */
#include "engine/ui/text_audit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

#include "engine/core/scene_tree.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_canvas.h"
#include "engine/text/font.h"
#include "engine/ui/containers.h"
#include "engine/ui/controls.h"
#include "engine/ui/rich_text.h"

namespace dl {

namespace {

// What an opaque pixel is: a player sees the text through anything fainter.
constexpr double OPAQUE = 0.5;
// Line boxes of neighbouring lines touch; less than this much is no overlap.
constexpr double SLACK = 0.5;

// Takes the box around all four transformed corners, since under a rotation any corner can be the
// outermost.
Rect2 bounds(const Transform2D& xf, const Rect2& r) {
    Vec2 p[4] = {xf.xform(r.position), xf.xform({r.end().x, r.position.y}), xf.xform(r.end()),
                 xf.xform({r.position.x, r.end().y})};
    Vec2 a = p[0], b = p[0];
    for (const Vec2& q : p) {
        a = {std::min(a.x, q.x), std::min(a.y, q.y)};
        b = {std::max(b.x, q.x), std::max(b.y, q.y)};
    }
    return {a, b - a};
}

bool has_area(const Rect2& r) {
    return r.size.x > 1e-6 && r.size.y > 1e-6;
}

bool inside(const Rect2& inner, const Rect2& outer, double slack) {
    return inner.position.x >= outer.position.x - slack &&
           inner.position.y >= outer.position.y - slack && inner.end().x <= outer.end().x + slack &&
           inner.end().y <= outer.end().y + slack;
}

// One recorded fill or texture. rect is already cut by the clip, while dest stays whole, so a
// clipped picture still maps its points to the right texels. The texture pointer is not owned and
// must stay valid until the audit ends.
struct Picture {
    size_t owner = 0;
    size_t order = 0;
    Rect2 rect; // what it covers, in canvas pixels, cut by its clip
    double alpha = 1;
    // A texture drawn without turning: its texel under a canvas point.
    const Texture* texture = nullptr;
    Rect2 dest, src;
    bool flip_h = false, flip_v = false;

    bool opaque_at(Vec2 p) const {
        if (!rect.has_point(p)) return false;
        if (!texture) return alpha >= OPAQUE;
        double u = (p.x - dest.position.x) / dest.size.x;
        double v = (p.y - dest.position.y) / dest.size.y;
        if (flip_h) u = 1 - u;
        if (flip_v) v = 1 - v;
        const Image& img = texture->image();
        if (img.empty()) return false;
        const int tx = std::clamp(static_cast<int>(std::floor(src.position.x + u * src.size.x)), 0,
                                  img.width - 1);
        const int ty = std::clamp(static_cast<int>(std::floor(src.position.y + v * src.size.y)), 0,
                                  img.height - 1);
        // The texel's alpha is the top byte. With alpha 0.8 and a texel of 128 the product is 0.8
        // * 0.502 = 0.40, so the point counts as see-through.
        return alpha * ((img.at(tx, ty) >> 24) / 255.0) >= OPAQUE;
    }
};

struct Run {
    size_t owner = 0;
    size_t order = 0;
    Rect2 rect; // its line box in canvas pixels
    // Kept apart from rect, because the box of a turned text is taller than its line.
    double height = 0;
    std::string text;
    Color color;
    std::optional<Rect2> clip;
};

// Keeps what one item draws, in canvas pixels, in the order it is drawn.
class Recorder : public Renderer {
public:
    Recorder(Vec2 canvas, std::vector<Picture>& pictures, std::vector<Run>& runs)
        : canvas_(canvas), pictures_(pictures), runs_(runs) {}

    // Must be called before an item's _draw: it names the owner of the calls that follow and drops
    // clips left from the item before.
    void begin(size_t owner, const std::optional<Rect2>& clip) {
        owner_ = owner;
        clips_.clear();
        if (clip) clips_.push_back(*clip);
    }

    Vec2 canvas_size() const override { return canvas_; }
    double output_scale() const override { return 1; }
    // How many calls were recorded so far.
    size_t drawn() const { return order_; }

    void fill_rect(const Transform2D& xf, const Rect2& rect, const Color& color) override {
        if (color.a <= 0 || !xf.is_axis_aligned()) return;
        Picture p;
        p.rect = cut(bounds(xf, rect));
        p.alpha = color.a;
        add(p);
    }
    void draw_texture(const Transform2D& xf, const Texture& texture, const Rect2& dest,
                      const Rect2& src, const Color& modulate, bool flip_h, bool flip_v,
                      BlendMode blend) override {
        // Turned pictures and light added on top hide nothing.
        if (modulate.a <= 0 || !xf.is_axis_aligned() || blend != BlendMode::Normal) return;
        if (src.size.x <= 0 || src.size.y <= 0) return;
        Picture p;
        p.dest = bounds(xf, dest);
        // opaque_at divides by the size of dest, so an empty one must not be kept.
        if (!has_area(p.dest)) return;
        p.rect = cut(p.dest);
        p.alpha = modulate.a;
        p.texture = &texture;
        p.src = src;
        // bounds() loses the sign of the scale, so a mirroring transform is folded into the flip;
        // a flip under a negative scale cancels out.
        p.flip_h = flip_h != (xf.a < 0);
        p.flip_v = flip_v != (xf.d < 0);
        add(p);
    }
    void draw_mesh(const Transform2D&, const Texture*, const Vertex*, size_t, const int*, size_t,
                   const Color&, BlendMode) override {}
    void draw_text(const Transform2D& xf, Vec2 position, std::string_view text, int font_size,
                   const Color& color) override {
        if (text.empty() || color.a <= 0) return;
        Font& font = Font::main();
        const double w = font.text_width(text, font_size);
        Run r;
        r.owner = owner_;
        // Runs and pictures draw from the same counter, so their orders can be compared and are
        // never equal.
        r.order = order_++;
        // Left uncut, unlike a picture's rect: the audit needs the whole box to tell that a clip
        // cuts it.
        r.rect = bounds(xf, Rect2(position, {w, font.line_height(font_size)}));
        // Measures how long a unit of y becomes: a line height of 14 under a scale of 0.5 is drawn
        // 7 tall.
        r.height = font.line_height(font_size) * xf.basis_xform({0, 1}).length();
        r.text = std::string(text);
        r.color = color;
        if (!clips_.empty()) r.clip = clips_.back();
        runs_.push_back(std::move(r));
    }
    void push_clip(const Rect2& r) override {
        // Each entry is already cut by the ones below it, so the last one alone is the whole clip.
        clips_.push_back(clips_.empty() ? r : clips_.back().intersection(r));
    }
    void pop_clip() override {
        if (!clips_.empty()) clips_.pop_back();
    }

private:
    Rect2 cut(const Rect2& r) const { return clips_.empty() ? r : r.intersection(clips_.back()); }
    void add(Picture p) {
        if (!has_area(p.rect)) return;
        p.owner = owner_;
        p.order = order_++;
        pictures_.push_back(p);
    }

    Vec2 canvas_;
    std::vector<Picture>& pictures_;
    std::vector<Run>& runs_;
    std::vector<Rect2> clips_;
    size_t owner_ = 0;
    size_t order_ = 0;
};

// Points one canvas pixel apart over a rectangle (its middle when smaller).
std::vector<Vec2> samples(const Rect2& r) {
    std::vector<Vec2> out;
    // At least one sample each way, so the list is never empty. A width of 10.4 gives 10 columns
    // 1.04 apart, the first at 0.52.
    const int nx = std::max(1, static_cast<int>(std::floor(r.size.x)));
    const int ny = std::max(1, static_cast<int>(std::floor(r.size.y)));
    const double sx = r.size.x / nx, sy = r.size.y / ny;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            out.push_back({r.position.x + (i + 0.5) * sx, r.position.y + (j + 0.5) * sy});
    return out;
}

std::string fmt(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

std::optional<Color> outline_of(const CanvasItem* item) {
    Color c;
    if (auto* l = dynamic_cast<const Label*>(item))
        c = l->outline_color();
    else if (auto* r = dynamic_cast<const RichTextLabel*>(item))
        c = r->outline_color();
    else
        return std::nullopt;
    if (c.a <= 0) return std::nullopt;
    return c;
}

// Compares at 8 bits a channel and leaves alpha out, so a fainter colour still matches.
bool same_rgb(const Color& a, const Color& b) {
    return a.r8() == b.r8() && a.g8() == b.g8() && a.b8() == b.b8();
}

bool in_scroll_list(const Node* n) {
    // The search starts at the parent, so a ScrollContainer's own drawing is not taken as being in
    // a list unless another holds it.
    for (const Node* p = n ? n->parent() : nullptr; p; p = p->parent())
        if (dynamic_cast<const ScrollContainer*>(p)) return true;
    return false;
}

} // namespace

std::string TextFault::describe() const {
    std::string t = text;
    for (char& ch : t)
        if (ch == '\n') ch = ' ';
    return path + " \"" + t + "\": " + detail;
}

void snapshot_draw_order(const SceneTree& tree, DrawSnapshot& into) {
    into.items.clear();
    for (const DrawItem& item : SceneCanvas::of(tree).collect_draw_order())
        into.items.push_back({item.item->id(), {item.transform, item.modulate}});
}

DrawSnapshot snapshot_draw_order(const SceneTree& tree) {
    DrawSnapshot snap;
    snapshot_draw_order(tree, snap);
    return snap;
}

std::vector<TextFault> audit_texts(const SceneTree& tree, const TextAuditRules& rules) {
    const std::vector<DrawItem>& order = SceneCanvas::of(tree).collect_draw_order();
    std::vector<Picture> pictures;
    std::vector<Run> runs;
    const Vec2 canvas = tree.canvas_size();
    Recorder rec(canvas, pictures, runs);
    auto ignored = [&](const DrawItem& item) {
        if (rules.ignored.empty()) return false;
        const std::string path = item.item->path();
        // The match ends on a whole path part: "/a/Debug" covers "/a/Debug/Fps" but not
        // "/a/Debugger".
        for (const std::string& p : rules.ignored)
            if (path.compare(0, p.size(), p) == 0 &&
                (path.size() == p.size() || path[p.size()] == '/'))
                return true;
        return false;
    };
    std::vector<std::pair<uint64_t, DrawSnapshot::Place>> before;
    if (rules.before) {
        before = rules.before->items;
        // Sorted by id for the binary search in moving(). The sort is stable, so entries of one id
        // stay in draw order and the last of them is the latest.
        std::stable_sort(before.begin(), before.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    auto moving = [&](const DrawItem& item) {
        if (!rules.before) return false;
        const uint64_t id = item.item->id();
        // An item drawn twice stands where it was drawn last.
        auto it = std::upper_bound(before.begin(), before.end(), id,
                                   [](uint64_t v, const auto& e) { return v < e.first; });
        // upper_bound lands just past the id's entries: among ids 4, 7, 7, 9 a search for 7 stops
        // at 9, and one step back is the later 7. The test for begin() comes first, as there is
        // then no entry to step back to.
        if (it == before.begin() || (--it)->first != id) return true; // new this frame
        const Transform2D& a = it->second.transform;
        const Transform2D& b = item.transform;
        const double d = std::abs(a.a - b.a) + std::abs(a.b - b.b) + std::abs(a.c - b.c) +
                         std::abs(a.d - b.d) + std::abs(a.e - b.e) + std::abs(a.f - b.f);
        return d > 1e-6 || !(it->second.modulate == item.modulate);
    };
    // A control that takes every press on the screen (a dialog's tap area)
    // puts what is drawn before it behind the dialog: those texts are the
    // screen under a dialog, not looked at.
    size_t behind = 0;
    // behind is read before the item draws, so the control's own texts are still judged: after 12
    // recorded calls, orders 0 to 11 fall behind.
    for (size_t k = 0; k < order.size(); ++k) {
        const DrawItem& item = order[k];
        if (auto* c = dynamic_cast<const Control*>(item.item);
            c && c->mouse_filter() == MouseFilter::Stop && !ignored(item) &&
            inside(Rect2({0, 0}, canvas), bounds(item.transform, Rect2({0, 0}, c->size())), 0))
            behind = rec.drawn();
        // This skip comes after the press test above, so a dialog's tap area that is itself still
        // moving puts the screen behind it all the same.
        if (ignored(item) || moving(item)) continue;
        DrawState state;
        state.renderer = &rec;
        state.transform = item.transform;
        state.modulate = item.modulate;
        state.clip = item.clip;
        rec.begin(k, item.clip);
        item.item->_draw(state);
    }

    // The edge copies of an outlined text are no texts of their own.
    std::vector<std::optional<Color>> outlines(order.size());
    for (size_t k = 0; k < order.size(); ++k)
        outlines[k] = outline_of(order[k].item);
    std::erase_if(runs, [&](const Run& r) {
        return outlines[r.owner] && same_rgb(r.color, *outlines[r.owner]);
    });

    std::vector<bool> mark(order.size(), false);
    for (size_t k = 0; k < order.size(); ++k)
        mark[k] = std::find(rules.marks.begin(), rules.marks.end(), order[k].item->name()) !=
                  rules.marks.end();

    std::vector<TextFault> faults;
    std::set<std::pair<size_t, int>> told;
    auto path_of = [&](size_t owner) { return order[owner].item->path(); };
    auto report = [&](const Run& r, TextFault::Kind kind, std::string detail) {
        // The first finding of a kind for a control is kept; later ones are dropped.
        if (!told.insert({r.owner, static_cast<int>(kind)}).second) return;
        faults.push_back({kind, path_of(r.owner), r.text, std::move(detail)});
    };

    const Rect2 screen({0, 0}, canvas);
    std::vector<Rect2> seen(runs.size());
    std::vector<bool> shown(runs.size(), false);
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& r = runs[i];
        if (r.order < behind || r.color.a < 0.05 || !has_area(r.rect)) continue;
        Rect2 vis = r.rect.intersection(screen);
        if (r.clip) vis = vis.intersection(*r.clip);
        if (!has_area(vis)) continue; // scrolled away, off the screen

        // The pictures that reach it, before and after it.
        std::vector<const Picture*> under, over;
        // pictures is in draw order, so under and over are too, which the search for the frame
        // relies on. Pictures of the text's own control are left out of over, as are those of
        // marked names.
        for (const Picture& pic : pictures) {
            if (!pic.rect.intersects(vis)) continue;
            if (pic.order < r.order)
                under.push_back(&pic);
            else if (pic.owner != r.owner && !mark[pic.owner])
                over.push_back(&pic);
        }

        // Hidden whole, or in part, by what is drawn after it.
        const std::vector<Vec2> pts = samples(vis);
        size_t covered = 0;
        std::optional<size_t> cover_owner;
        // Each point is counted once, however many pictures cover it. A run 20 by 8 has 160
        // points; a panel over its right 5 columns covers 40, so it is partly covered.
        for (const Vec2& p : pts) {
            for (const Picture* pic : over) {
                if (!pic->opaque_at(p)) continue;
                ++covered;
                if (!cover_owner) cover_owner = pic->owner;
                break;
            }
        }
        if (covered == pts.size()) continue; // behind a dialog or a panel
        seen[i] = vis;
        shown[i] = true;
        if (covered > 0)
            report(r, TextFault::Kind::Covered, "lies partly under " + path_of(*cover_owner));

        // With a min_height of 8 the limit is 7.92.
        if (r.height < rules.min_height * 0.99)
            report(r, TextFault::Kind::Small,
                   "drawn " + fmt(r.height) + " px tall, less than " + fmt(rules.min_height));

        // Tests the whole box, not the visible part. Texts in a scrolling list are spared the clip
        // test that follows, but not this one.
        if (!inside(r.rect, screen, SLACK))
            report(r, TextFault::Kind::Cut, "runs off the screen");
        else if (r.clip && !inside(r.rect, *r.clip, SLACK) && !in_scroll_list(order[r.owner].item))
            report(r, TextFault::Kind::Cut, "is cut off by the edge of what holds it");

        if (!outlines[r.owner]) {
            // The picture under its middle is its frame: all of it stands on it.
            const Vec2 mid = vis.center();
            std::optional<size_t> frame;
            // Walks back from the last drawn picture, so the topmost one opaque at the middle
            // becomes the frame. With none, the run is not judged.
            for (auto it = under.rbegin(); it != under.rend(); ++it)
                if ((*it)->opaque_at(mid)) {
                    frame = (*it)->owner;
                    break;
                }
            if (frame) {
                bool off = false;
                // Any picture of the frame's control may hold a point, so a background drawn in
                // several pieces counts as one.
                for (const Vec2& p : pts) {
                    bool on = false;
                    for (const Picture* pic : under)
                        if (pic->owner == *frame && pic->opaque_at(p)) {
                            on = true;
                            break;
                        }
                    if (!on) {
                        off = true;
                        break;
                    }
                }
                if (off) report(r, TextFault::Kind::Frame, "stands partly off " + path_of(*frame));
            }
        }
    }

    for (size_t i = 0; i < runs.size(); ++i) {
        if (!shown[i]) continue;
        // Each pair is met once, with the fault put on the run drawn later.
        for (size_t j = 0; j < i; ++j) {
            if (!shown[j] || runs[j].owner == runs[i].owner) continue;
            if (outlines[runs[i].owner] && outlines[runs[j].owner]) continue;
            const Rect2 both = seen[i].intersection(seen[j]);
            if (both.size.x > SLACK && both.size.y > SLACK) {
                report(runs[i], TextFault::Kind::Overlap,
                       "runs into \"" + runs[j].text + "\" of " + path_of(runs[j].owner));
                continue;
            }
            // Side by side on one line with less than a space between them:
            // they read as one text.
            const Rect2& a = seen[i];
            const Rect2& b = seen[j];
            // Both distances are signed: rows is negative for lines apart, gap for boxes that
            // overlap sideways. Boxes at x 10..40 and 44..80, both 12 tall at one height, give
            // rows 12 and gap 4; with a space of 6 they are reported.
            const double rows =
                std::min(a.end().y, b.end().y) - std::max(a.position.y, b.position.y);
            const double gap =
                std::max(a.position.x, b.position.x) - std::min(a.end().x, b.end().x);
            const double space = std::min(runs[i].height, runs[j].height) / 2;
            if (rows > std::min(a.size.y, b.size.y) / 2 && gap < space)
                report(runs[i], TextFault::Kind::Overlap,
                       "runs together with \"" + runs[j].text + "\" of " + path_of(runs[j].owner));
        }
    }
    return faults;
}

} // namespace dl
