#include "Scripts/Autoplay/AutoplayPolicy.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "Scripts/Autoplay/BotView.h"
#include "Scripts/Global/Layers.h"
#include "Scripts/Global/LoadManager.h"
#include "Scripts/Global/Services.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/render/canvas_item.h"

BotAct BotAct::wait(int frames, std::string what) {
    BotAct a;
    a.frames = frames;
    a.what = std::move(what);
    return a;
}

BotAct BotAct::tap(dl::Vec2 at, std::string what) {
    BotAct a;
    a.kind = Kind::Tap;
    a.from = at;
    a.what = std::move(what);
    return a;
}

BotAct BotAct::drag(dl::Vec2 from, dl::Vec2 to, int frames, std::string what) {
    BotAct a;
    a.kind = Kind::Drag;
    a.from = from;
    a.to = to;
    a.frames = frames;
    a.what = std::move(what);
    return a;
}

BotAct BotAct::key_action(std::string name, std::string what) {
    BotAct a;
    a.kind = Kind::Action;
    a.action = std::move(name);
    a.what = std::move(what);
    return a;
}

namespace {

// Buttons the bot never presses on its own: they leave the game, throw a
// save away or open the menus and tools around the game rather than the game.
bool avoided(const std::string& name) {
    static constexpr std::array<std::string_view, 7> words = {
        "Quit", "Exit", "Delete", "Remove", "Setting", "Menu", "TestTool"};
    for (std::string_view w : words)
        if (name.find(w) != std::string::npos) return true;
    return false;
}

BotAct press(const BotTarget& t) {
    return BotAct::tap(t.point, "press " + t.node->path());
}

const char* const kSlots = "MainMenu/Dialog/PlayGameDialog/Bg/Content/ArchivedFileContainer/";

} // namespace

BotAct AutoplayPolicy::decide(const BotView& view, dl::Random& rng, BotRunEvents& events) {
    // A screen change behind its cover takes no input.
    if (services().load && services().load->is_switching()) return BotAct::wait(10, "loading");
    const std::string screen = view.screen_name();
    if (screen == "MainMenu") return main_menu(view, rng);
    if (screen == "Home") return camp(view, rng, events);
    if (screen == "Battle") return battle(view, rng, events);
    BotAct a = any_dialog(view, rng);
    if (a.kind != BotAct::Kind::Wait) return a;
    return BotAct::wait(10, "waiting on " + (screen.empty() ? std::string("start") : screen));
}

BotAct AutoplayPolicy::main_menu(const BotView& view, dl::Random& rng) {
    BotTarget t;
    if (view.reachable("MainMenu/Dialog/NoticeDialog/Bg/Content/CloseButton", t)) return press(t);
    if (view.shown("MainMenu/Dialog/PlayGameDialog")) {
        const std::string slot =
            std::string(kSlots) + (useTestRecord_ ? "ArchivedItem4" : "ArchivedItem1");
        if (!useTestRecord_ && !slotEntered_ && view.reachable(slot + "/NewGameButton", t)) {
            slotEntered_ = true;
            return press(t);
        }
        if (view.reachable(slot + "/UI/EnterButton", t)) {
            slotEntered_ = true;
            return press(t);
        }
        return any_dialog(view, rng);
    }
    if (view.reachable("MainMenu/HBoxContainer/PlayButton", t)) return press(t);
    return any_dialog(view, rng);
}

BotAct AutoplayPolicy::camp(const BotView& view, dl::Random& rng, BotRunEvents& events) {
    (void)events;
    BotAct a = any_dialog(view, rng);
    if (a.kind != BotAct::Kind::Wait) return a;
    return BotAct::wait(30, "in the camp");
}

BotAct AutoplayPolicy::battle(const BotView& view, dl::Random& rng, BotRunEvents& events) {
    if (!inRun_) {
        inRun_ = true;
        events.run_started();
    }
    BotAct a = any_dialog(view, rng);
    if (a.kind != BotAct::Kind::Wait) return a;
    return BotAct::wait(30, "in the fight");
}

BotAct AutoplayPolicy::any_dialog(const BotView& view, dl::Random& rng) {
    // The buttons it may press, then those on the highest layer of them.
    std::vector<BotTarget> top = view.buttons();
    std::erase_if(top, [](const BotTarget& t) { return avoided(t.node->name()); });
    int layer = 0;
    for (const BotTarget& t : top)
        layer = std::max(layer, t.layer);
    std::erase_if(top, [&](const BotTarget& t) { return t.layer != layer; });
    if (top.empty() || layer < LAYER_DIALOGS) return BotAct::wait(10, "nothing to press");
    return press(top[static_cast<size_t>(rng.pick_index(top.size()))]);
}
