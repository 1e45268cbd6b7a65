/*
 * Turns command-line arguments into ProgramOptions and script text into checked steps, then plays
 * those steps against a SceneTree. parse_script settles each step's name, argument count and
 * ranges, so run can index and convert arguments without checking them again. before_frame drives
 * the playback: in one call it runs steps until one has to wait, and current_, phase_ and counter_
 * carry the position over to the next frame. A failed step, an ending step or the end of the list
 * sets finished_ and asks the tree to quit, after which further calls do nothing.
 */
#include "engine/platform/automation.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls.h"

namespace dl {

namespace {

// The parse must use up the whole text, so "12x", "" and " 5" are refused, as is a value beyond
// int64_t. Note that "12x" still writes 12 to out before returning false.
bool to_int(const std::string& s, int64_t& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}

bool to_real(const std::string& s, double& out) {
    // On empty text strtod would stop at the terminator at once, and the test below would take
    // that for a valid 0.
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // Stopping anywhere but at the terminator means trailing text such as "1.5px". isfinite drops
    // "inf", "nan" and overflows such as "1e999". By now out is overwritten even when the answer
    // is false.
    return end && *end == '\0' && std::isfinite(out);
}

// Both argument bounds are inclusive, and usage is quoted in the message when the count is wrong.
struct Form {
    size_t min_args, max_args;
    const char* usage;
};

// The keys must agree with the op names in check_args and run. A name added here without a branch
// in run parses, then fails when its turn comes; a branch without an entry here is refused by
// parse_script as unknown.
const std::map<std::string, Form>& forms() {
    static const std::map<std::string, Form> f = {
        {"wait", {1, 1, "wait FRAMES"}},
        {"wait_for", {1, 2, "wait_for PATH [MAX_FRAMES]"}},
        {"press", {1, 1, "press PATH"}},
        {"click", {2, 2, "click X Y"}},
        {"drag", {4, 6, "drag X1 Y1 X2 Y2 [FRAMES] [TOUCH_INDEX]"}},
        {"touch_down", {2, 3, "touch_down X Y [TOUCH_INDEX]"}},
        {"touch_move", {4, 6, "touch_move X1 Y1 X2 Y2 [FRAMES] [TOUCH_INDEX]"}},
        {"touch_up", {2, 3, "touch_up X Y [TOUCH_INDEX]"}},
        {"key", {1, 1, "key NAME"}},
        {"action", {1, 1, "action NAME"}},
        {"close_request", {0, 0, "close_request"}},
        {"back_request", {0, 0, "back_request"}},
        {"focus_out", {0, 0, "focus_out"}},
        {"screenshot", {1, 2, "screenshot FILE [canvas|window]"}},
        {"tree", {0, 1, "tree [PATH]"}},
        {"expect_no_errors", {0, 0, "expect_no_errors"}},
        {"quit", {0, 0, "quit"}},
    };
    return f;
}

// The largest frame count and touch index a step takes: the counters that
// run them are `int`.
constexpr int64_t kMaxWhole = std::numeric_limits<int>::max();
// The farthest a pointer step may reach from the canvas origin, in pixels:
// far beyond any window, and small enough that a drag between two such
// points never overflows.
constexpr double kMaxCoordinate = 1'000'000.0;

// Checks the kinds and ranges of a step's arguments; an empty text when they
// fit. Numbers out of range are refused here, never cast later.
std::string check_args(const ScriptStep& s) {
    // A missing argument passes, because run fills in a default for optional ones and parse_script
    // has already checked the count. v is read only after to_int succeeded.
    auto whole = [&](size_t i, int64_t min) -> bool {
        int64_t v;
        return i >= s.args.size() || (to_int(s.args[i], v) && v >= min && v <= kMaxWhole);
    };
    auto real = [&](size_t i) -> bool {
        double v;
        return i >= s.args.size() || (to_real(s.args[i], v) && std::abs(v) <= kMaxCoordinate);
    };
    const std::string most = str(kMaxWhole);
    const std::string far = str(static_cast<int64_t>(kMaxCoordinate));
    if (s.op == "wait" && !whole(0, 0)) return "FRAMES must be a whole number 0.." + most;
    if (s.op == "wait_for" && !whole(1, 1)) return "MAX_FRAMES must be a whole number 1.." + most;
    if (s.op == "click" && !(real(0) && real(1)))
        return "X and Y must be numbers within -" + far + ".." + far;
    if (s.op == "touch_down" || s.op == "touch_up") {
        if (!(real(0) && real(1))) return "X and Y must be numbers within -" + far + ".." + far;
        if (!whole(2, 0)) return "TOUCH_INDEX must be a whole number 0.." + most;
    }
    if (s.op == "drag" || s.op == "touch_move") {
        if (!(real(0) && real(1) && real(2) && real(3)))
            return "coordinates must be numbers within -" + far + ".." + far;
        // At least 1, because run divides by the frame count to place each drag event.
        if (!whole(4, 1)) return "FRAMES must be a whole number 1.." + most;
        if (!whole(5, 0)) return "TOUCH_INDEX must be a whole number 0.." + most;
    }
    // With one argument there is nothing to check: run takes the window size unless the second
    // argument is "canvas".
    if (s.op == "screenshot" && s.args.size() == 2 && s.args[1] != "canvas" &&
        s.args[1] != "window")
        return "the size must be \"canvas\" or \"window\"";
    return {};
}

// Escapes line breaks and quotes so that a label with several lines of text still takes one line
// in the tree dump.
std::string quote_text(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    return out + "\"";
}

// Walks the subtree depth first, one line per node, indented by two spaces per level (depth 2
// gives four). Details are added by type, so a node that is no CanvasItem shows just its name and
// class.
void describe(const Node& n, int depth, std::ostringstream& os) {
    os << std::string(static_cast<size_t>(depth) * 2, ' ') << n.name() << " (" << n.class_name()
       << ")";
    if (auto* ci = dynamic_cast<const CanvasItem*>(&n)) {
        Value pos;
        os << (ci->visible() ? " visible" : " hidden");
        // The position appears only if the property can be read and really holds a Vec2.
        if (ci->get_property("position", pos))
            if (auto* p = std::get_if<Vec2>(&pos)) os << " pos=(" << p->x << ", " << p->y << ")";
        if (auto* c = dynamic_cast<const Control*>(&n))
            os << " size=(" << c->size().x << ", " << c->size().y << ")";
        if (auto* l = dynamic_cast<const Label*>(&n)) os << " text=" << quote_text(l->shown_text());
        if (auto* r = dynamic_cast<const Range*>(&n))
            os << " value=" << r->value() << "/" << r->max_value();
    }
    os << "\n";
    for (const auto& c : n.children())
        describe(*c, depth + 1, os);
}

} // namespace

// ---------------- options ----------------

std::string options_usage() {
    return "usage: dewlane [--headless] [--frames N] [--seed N] [--script FILE|-] "
           "[--data-dir DIR] [--gallery] [--start-battle FILE [--start-fight]] "
           "[--autoplay RUNS [--autoplay-record]] [--locale LANG] [--size WxH] [--check-texts] "
           "[--help]";
}

bool parse_options(int argc, const char* const* argv, ProgramOptions& out, std::string& error) {
    // Starts at 1 to pass over the program name. Options are written to out as they are met, so a
    // repeated one takes its last value, and after an error the earlier ones remain set.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // Whatever follows is taken: "--script --headless" names a script file called
        // "--headless".
        auto value = [&](std::string& v) -> bool {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        int64_t n = 0;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--gallery") {
            out.gallery = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!to_int(v, n) || n < 0) {
                error = "--frames needs a whole number >= 0, not \"" + v + "\"";
                return false;
            }
            out.frames = n;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!to_int(v, n)) {
                error = "--seed needs a whole number, not \"" + v + "\"";
                return false;
            }
            out.has_seed = true;
            // Negative seeds are accepted and wrap modulo 2^64, so -1 becomes
            // 18446744073709551615.
            out.seed = static_cast<uint64_t>(n);
        } else if (a == "--script") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--script needs a file (or - for standard input)";
                return false;
            }
            out.script = v;
        } else if (a == "--autoplay") {
            if (!value(v)) return false;
            if (!to_int(v, n) || n < 1 || n > kMaxWhole) {
                error = "--autoplay needs a whole number of runs >= 1, not \"" + v + "\"";
                return false;
            }
            out.autoplay = n;
        } else if (a == "--check-texts") {
            out.check_texts = true;
        } else if (a == "--locale") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--locale needs a language";
                return false;
            }
            out.locale = v;
        } else if (a == "--size") {
            if (!value(v)) return false;
            // Splits at the first 'x': "1280x720" gives "1280" and "720". In "1x2x3" the second
            // part is "2x3", which to_int refuses. The upper bound also keeps the casts to int
            // below exact.
            const size_t x = v.find('x');
            int64_t w = 0, h = 0;
            if (x == std::string::npos || !to_int(v.substr(0, x), w) ||
                !to_int(v.substr(x + 1), h) || w < 1 || h < 1 || w > 16384 || h > 16384) {
                error = "--size needs WIDTHxHEIGHT (1..16384 each), not \"" + v + "\"";
                return false;
            }
            out.width = static_cast<int>(w);
            out.height = static_cast<int>(h);
        } else if (a == "--autoplay-record") {
            out.autoplay_record = true;
        } else if (a == "--start-fight") {
            out.start_fight = true;
        } else if (a == "--start-battle") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--start-battle needs a battle-run record file";
                return false;
            }
            out.start_battle = v;
        } else if (a == "--data-dir") {
            if (!value(v)) return false;
            // Refused because an empty data_dir already stands for the platform's usual folder.
            if (v.empty()) {
                error = "--data-dir needs a folder";
                return false;
            }
            out.data_dir = v;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

// ---------------- scripts ----------------

bool parse_script(std::string_view text, std::vector<ScriptStep>& out, std::string& error) {
    // When a bad line ends the parse, out keeps the steps before it, so its content counts only if
    // the result is true.
    out.clear();
    int line_no = 0;
    size_t start = 0;
    // start may equal the size, so empty text, or text ending in a line break, gives one last
    // empty line that holds no step.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;
        ++line_no;
        // The cut comes before the split into words and applies anywhere in the line, so no
        // argument can contain '#': "tree a#b" asks for "a".
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream is(line);
        ScriptStep step;
        step.line = line_no;
        // Blank and comment-only lines give no step, but they were counted above, so error
        // messages still match the lines of the script.
        if (!(is >> step.op)) {
            if (end == text.size()) break;
            continue;
        }
        // Words split at whitespace and there is no quoting, so an argument cannot hold a space. A
        // carriage return counts as whitespace, which lets scripts with Windows line ends parse.
        for (std::string w; is >> w;)
            step.args.push_back(w);
        auto it = forms().find(step.op);
        if (it == forms().end()) {
            error = str("line ", line_no, ": unknown step \"", step.op, "\"");
            return false;
        }
        const Form& f = it->second;
        // The count is checked before the values: from here on the required arguments can be
        // indexed.
        if (step.args.size() < f.min_args || step.args.size() > f.max_args) {
            error = str("line ", line_no, ": expected \"", f.usage, "\"");
            return false;
        }
        if (std::string bad = check_args(step); !bad.empty()) {
            error = str("line ", line_no, ": ", step.op, ": ", bad);
            return false;
        }
        out.push_back(std::move(step));
        if (end == text.size()) break;
    }
    return true;
}

// The steps are taken as they are. run indexes required arguments directly, so they should have
// passed parse_script.
Automation::Automation(std::vector<ScriptStep> steps, Hooks hooks)
    : steps_(std::move(steps)), hooks_(std::move(hooks)) {}

std::unique_ptr<Automation> Automation::load(const std::string& source, Hooks hooks,
                                             std::string& error) {
    // The source is read to its end before any parsing, so with "-" this blocks until standard
    // input is closed. An empty source gives no steps, and the first before_frame then quits with
    // 0.
    std::ostringstream text;
    if (source == "-") {
        text << std::cin.rdbuf();
    } else {
        std::ifstream in(source, std::ios::binary);
        if (!in) {
            error = "cannot read the script " + source;
            return nullptr;
        }
        text << in.rdbuf();
    }
    std::vector<ScriptStep> steps;
    if (!parse_script(text.str(), steps, error)) return nullptr;
    return std::make_unique<Automation>(std::move(steps), std::move(hooks));
}

// Returns null for an empty path. wait_for calls this again in each frame instead of keeping a
// pointer, so the node may appear or be replaced while it waits.
Node* Automation::find(SceneTree& tree, const std::string& path) const {
    if (path.empty()) return nullptr;
    return tree.root()->get_node_or_null(path);
}

std::string Automation::describe_tree(const Node& node) {
    std::ostringstream os;
    describe(node, 0, os);
    return os.str();
}

// A Control gives the centre of its canvas rectangle directly; for sprites the centre of the local
// rectangle goes through the canvas transform. Other canvas items use a default-constructed Rect2.
// out is written only when the result is true.
bool Automation::press_point(const Node& node, Vec2& out) {
    auto* ci = dynamic_cast<const CanvasItem*>(&node);
    if (!ci) return false;
    if (auto* c = dynamic_cast<const Control*>(ci)) {
        out = c->canvas_rect().center();
        return true;
    }
    Rect2 local;
    if (auto* s = dynamic_cast<const Sprite*>(ci))
        local = s->get_rect();
    else if (auto* a = dynamic_cast<const AnimatedSprite*>(ci))
        local = a->get_rect();
    out = ci->global_transform_with_canvas().xform(local.center());
    return true;
}

// Only records the reason, so that a step can end with "return fail(...)". before_frame does the
// logging and the quitting.
Automation::Result Automation::fail(const std::string& reason) {
    failure_ = reason;
    return Result::Fail;
}

// Called again in each frame for the same step until it returns something other than Wait. Between
// calls a step remembers only phase_, counter_ and from_; the first two are 0 when it starts.
Automation::Result Automation::run(const ScriptStep& s, SceneTree& tree) {
    const auto& a = s.args;
    // Gives the default when the argument was left out. Whole numbers pass through double too,
    // which holds every int exactly, so the casts below lose nothing.
    auto num = [&](size_t i, double dflt) {
        double v = dflt;
        if (i < a.size()) to_real(a[i], v);
        return v;
    };
    // The third call returns Done without an event, so the following step starts in that same
    // frame, one frame after the release.
    auto tap = [&](Vec2 p, int index) {
        // Press now, release a frame later, go on the frame after.
        if (phase_ == 0) {
            tree.push_input(InputEvent::touch(InputType::TouchPress, p, index));
            phase_ = 1;
            return Result::Wait;
        }
        if (phase_ == 1) {
            tree.push_input(InputEvent::touch(InputType::TouchRelease, p, index));
            phase_ = 2;
            return Result::Wait;
        }
        return Result::Done;
    };
    // The first call sends the key as pressed and the second as released, since the flag is true
    // only in phase 0. Moving the actions out is fine because each call of run builds the list
    // anew.
    auto key = [&](const std::string& name, std::vector<std::string> actions) {
        if (phase_ < 2) {
            InputEvent e = InputEvent::key_event(name, phase_ == 0);
            e.actions = std::move(actions);
            tree.push_input(e);
            ++phase_;
            return Result::Wait;
        }
        return Result::Done;
    };

    if (s.op == "wait") {
        // The count is loaded once, in phase 0. "wait 2" returns Wait twice (2 to 1, 1 to 0) and
        // is done in the third call; "wait 0" is done in the frame it starts.
        if (phase_ == 0) {
            counter_ = static_cast<int>(num(0, 0));
            phase_ = 1;
        }
        if (counter_ <= 0) return Result::Done;
        --counter_;
        return Result::Wait;
    }
    if (s.op == "wait_for") {
        int max = static_cast<int>(num(1, 600));
        Node* n = find(tree, a[0]);
        // A node that is not a canvas item counts as shown once it exists. The kind is tested
        // before the static_cast, which is valid only for canvas items.
        bool shown = n && (!n->has_kind(Node::KIND_CANVAS_ITEM) ||
                           static_cast<CanvasItem*>(n)->is_visible_in_tree());
        if (shown) return Result::Done;
        // counter_ counts the frames waited so far. With MAX_FRAMES 1 the first call waits and the
        // second, if the node is still not shown, fails.
        if (counter_ >= max)
            return fail(str("wait_for ", a[0], ": not there and visible after ", max, " frames"));
        ++counter_;
        return Result::Wait;
    }
    if (s.op == "press") {
        // The target is looked up only at the press. The point is kept in from_, so the release
        // lands on the same spot even if the node has moved or gone by then.
        if (phase_ == 0) {
            Node* n = find(tree, a[0]);
            if (!n) return fail(str("press: no node at ", a[0]));
            auto* ci = dynamic_cast<CanvasItem*>(n);
            if (!ci) return fail(str("press: ", a[0], " is not a drawable node"));
            if (!ci->is_visible_in_tree()) return fail(str("press: ", a[0], " is not visible"));
            // The result can be ignored: press_point refuses only nodes that are no CanvasItem,
            // and that was ruled out above.
            press_point(*n, from_);
        }
        return tap(from_, 0);
    }
    if (s.op == "click") return tap({num(0, 0), num(1, 0)}, 0);
    if (s.op == "drag") {
        Vec2 p1{num(0, 0), num(1, 0)}, p2{num(2, 0), num(3, 0)};
        int frames = static_cast<int>(num(4, 10));
        int index = static_cast<int>(num(5, 0));
        // Phase 0 presses, phases 1 to frames move, and phase frames + 1 releases. From x 0 to 100
        // over 4 frames the moves go to 25, 50, 75 and 100, and the release follows at 100.
        if (phase_ == 0) {
            tree.push_input(InputEvent::touch(InputType::TouchPress, p1, index));
        } else if (phase_ <= frames) {
            tree.push_input(InputEvent::touch(InputType::TouchDrag,
                                              p1.lerp(p2, double(phase_) / frames), index));
        } else if (phase_ == frames + 1) {
            tree.push_input(InputEvent::touch(InputType::TouchRelease, p2, index));
        } else {
            return Result::Done;
        }
        ++phase_;
        return Result::Wait;
    }
    if (s.op == "touch_down" || s.op == "touch_up") {
        // Sends one event, then waits one frame. touch_down sends no release of its own, so a
        // script can hold several touches under different indexes until it gives each a touch_up.
        if (phase_ > 0) return Result::Done;
        InputType type = s.op == "touch_down" ? InputType::TouchPress : InputType::TouchRelease;
        tree.push_input(
            InputEvent::touch(type, {num(0, 0), num(1, 0)}, static_cast<int>(num(2, 0))));
        phase_ = 1;
        return Result::Wait;
    }
    if (s.op == "touch_move") {
        Vec2 p1{num(0, 0), num(1, 0)}, p2{num(2, 0), num(3, 0)};
        int frames = static_cast<int>(num(4, 10));
        if (phase_ >= frames) return Result::Done;
        // Counted up before sending, so the first move is already one step away from the start and
        // the last has phase_ equal to frames, which is the end point. No press or release is sent
        // here.
        ++phase_;
        tree.push_input(InputEvent::touch(InputType::TouchDrag,
                                          p1.lerp(p2, double(phase_) / frames),
                                          static_cast<int>(num(5, 0))));
        return Result::Wait;
    }
    if (s.op == "key") return key(a[0], {});
    if (s.op == "action") return key("Action:" + a[0], {a[0]});
    // This and the next two requests go straight to the tree instead of through push_input and
    // take no frame: the next step runs in the same call.
    if (s.op == "close_request") {
        tree.notify_close_request();
        return Result::Done;
    }
    if (s.op == "back_request") {
        tree.notify_back_request();
        return Result::Done;
    }
    if (s.op == "focus_out") {
        tree.notify_focus(false);
        return Result::Done;
    }
    if (s.op == "screenshot") {
        bool canvas = a.size() == 2 && a[1] == "canvas";
        // The hook may be unset, and calling an empty std::function throws, so this is tested
        // first to give a clear reason.
        if (!hooks_.screenshot) return fail("screenshot: nothing draws in this run");
        if (!hooks_.screenshot(a[0], canvas)) return fail(str("screenshot: cannot write ", a[0]));
        return Result::Done;
    }
    if (s.op == "tree") {
        Node* n = a.empty() ? tree.root() : find(tree, a[0]);
        if (!n) return fail(str("tree: no node at ", a[0]));
        log::print(describe_tree(*n));
        return Result::Done;
    }
    if (s.op == "expect_no_errors") {
        int64_t errors = log::error_count();
        if (errors > 0) {
            // Sets the code and reason itself and returns End, because fail() would make
            // before_frame end the program with EXIT_STEP_FAILED instead.
            exit_code_ = EXIT_ERRORS_LOGGED;
            failure_ = str("expect_no_errors: ", errors, " error(s) logged");
            return Result::End;
        }
        return Result::Done;
    }
    // exit_code_ is still 0 here, so before_frame quits with 0 and logs nothing.
    if (s.op == "quit") return Result::End;
    return fail(str("unknown step \"", s.op, "\""));
}

// Looks ahead from the step under way. With "press A", "tree", "screenshot" the answer during the
// press is true; with "press A", "press B", "screenshot" it is false, since the second press must
// first wait.
bool Automation::screenshot_may_come_next() const {
    // These steps wait a frame as they start: a press, a key, a touch, or
    // a wait of some frames. The step under way may end in any frame.
    auto waits_as_it_starts = [](const ScriptStep& s) {
        static const std::set<std::string, std::less<>> inputs = {
            "press", "click", "drag", "touch_down", "touch_up", "key", "action"};
        if (inputs.count(s.op)) return true;
        // "wait 0" ends in the frame it starts, so it does not rule out a screenshot.
        return s.op == "wait" && !s.args.empty() && std::strtol(s.args[0].c_str(), nullptr, 10) > 0;
    };
    // A wait under way ends in the next frame only when it has no frames left.
    if (current_ < steps_.size() && steps_[current_].op == "wait" && phase_ > 0 && counter_ > 0)
        return false;
    for (size_t k = current_; k < steps_.size(); ++k) {
        if (steps_[k].op == "screenshot") return true;
        // The step under way is exempt because it has already started and may end in the next
        // call.
        if (k > current_ && waits_as_it_starts(steps_[k])) return false;
    }
    return false;
}

void Automation::before_frame(SceneTree& tree) {
    // Loops so that steps which finish at once all run within one frame; only Wait leaves the loop
    // with the script still going.
    while (!finished_) {
        if (current_ >= steps_.size()) {
            finished_ = true;
            exit_code_ = 0;
            tree.quit(0);
            return;
        }
        const ScriptStep& s = steps_[current_];
        Result r = Result::Fail;
        // An exception from a step, for instance from the screenshot hook, becomes an ordinary
        // step failure reported with its line, instead of leaving the main loop.
        try {
            r = run(s, tree);
        } catch (const std::exception& e) {
            r = fail(str(s.op, ": ", e.what()));
        }
        switch (r) {
        case Result::Wait:
            return;
        case Result::Done:
            // The three change together. If phase_ stayed at 2 after a press, a following click
            // would return Done without sending any event.
            ++current_;
            phase_ = 0;
            counter_ = 0;
            break;
        case Result::Fail:
            finished_ = true;
            exit_code_ = EXIT_STEP_FAILED;
            log::error(str("[Automation] line ", s.line, ": ", failure_));
            tree.quit(EXIT_STEP_FAILED);
            return;
        case Result::End:
            finished_ = true;
            // Both quit and expect_no_errors end here; only the latter has set a code other than 0
            // and a reason to log.
            if (exit_code_ != 0) log::error(str("[Automation] line ", s.line, ": ", failure_));
            tree.quit(exit_code_);
            return;
        }
    }
}

} // namespace dl
