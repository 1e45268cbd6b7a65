#include "Scripts/Autoplay/AutoplayPolicy.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "Components/Bag/Bag.h"
#include "Components/Common/BaseButton.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Components/Role/RoleSelectList.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/BottomBar/BottomBar.h"
#include "Scenes/Battle/BottomBar/FightPanel.h"
#include "Scenes/Battle/BottomBar/RoleControl.h"
#include "Scenes/Battle/BottomBar/SkillItem.h"
#include "Scenes/Battle/Dialog/BattleEndDialog.h"
#include "Scenes/Battle/Dialog/MapDialog.h"
#include "Scenes/Battle/SelectSkill/SelectSkillPanel.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/Topbar/Topbar.h"
#include "Scenes/Home/Dialog/CardDetail.h"
#include "Scenes/Home/Dialog/PrepareEquipmentDialog.h"
#include "Scenes/Home/Dialog/PrepareShopDialog.h"
#include "Scenes/Home/Dialog/RepairDialog.h"
#include "Scenes/Home/Dialog/SkillConfigDialog.h"
#include "Scenes/Home/Dialog/SkillItem.h"
#include "Scenes/Home/Dialog/TaskBoard.h"
#include "Scenes/Home/Dialog/Workshop.h"
#include "Scenes/Home/HomeBottombar.h"
#include "Scenes/Home/HomeGround.h"
#include "Scenes/Home/HomeRoles.h"
#include "Scripts/Autoplay/AutoplayCuts.h"
#include "Scripts/Autoplay/AutoplayRoomDialogs.h"
#include "Scripts/Autoplay/BotView.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/HomeLiveCounts.h"
#include "Scripts/Global/Layers.h"
#include "Scripts/Global/LoadManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/Utils.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/render/canvas_item.h"
#include "engine/ui/press_area.h"

bool bot_skill_hurts_enemies(const dl::Record& levelRow) {
    int64_t low = 0, high = 0;
    if (!Utils::parse_damage_range(dl::rec_str(levelRow, "hp", "0-0"), low, high) || high <= 0)
        return false;
    const dl::Record& targets = dl::rec_get(levelRow, "list");
    if (!targets.is_array()) return false;
    for (const dl::Record& t : targets) {
        // "front-enemy-2", "back-enemy-1": a unit of the enemy side; the
        // road descriptors ("road-enemy-1") and the role side do not count.
        const std::string d = dl::rec_str(t, "");
        if (d.rfind("road-", 0) == 0 || d.rfind("self", 0) == 0) continue;
        if (d.find("-enemy-") != std::string::npos) return true;
    }
    return false;
}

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

BotAct BotAct::hold(dl::Vec2 at, std::string what) {
    BotAct a;
    a.kind = Kind::Hold;
    a.from = at;
    a.frames = 6;
    a.what = std::move(what);
    return a;
}

BotAct BotAct::drag_release(dl::Vec2 from, dl::Vec2 to, int frames, std::string what) {
    BotAct a = drag(from, to, frames, std::move(what));
    a.kind = Kind::DragRelease;
    return a;
}

BotAct BotAct::release(dl::Vec2 at, std::string what) {
    BotAct a = drag_release(at, at, 1, std::move(what));
    return a;
}

BotAct BotAct::drag_hold(dl::Vec2 from, dl::Vec2 to, int frames, std::string what) {
    BotAct a = drag(from, to, frames, std::move(what));
    a.kind = Kind::DragHold;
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

// Whether the top bar's live counts pay every cost of a building's repair.
bool repair_affordable(const std::string& id) {
    const HomeLiveCounts* counts = services().home_counts;
    const dl::Record& cost =
        dl::rec_get(dl::rec_get(table("HOME_BOTTOM_DIST_DATA"), id), "upLevel");
    if (!counts || !cost.is_object()) return false;
    for (const auto& [key, amount] : cost.items())
        if (counts->get_prop_num(key) < dl::rec_int(amount, 0)) return false;
    return true;
}

// The share of the camp's task choices that take any task, not the one
// that looks easiest, so that the harder tasks are still swept.
constexpr double ANY_TASK_SHARE = 0.2;

// How hard the task of the board's entry `id` looks (bot_task_weight).
int64_t board_task_weight(const std::string& id) {
    return bot_task_weight(dl::rec_get(dl::rec_get(table("TASK_DATA"), id), "boss"),
                           table("ROOM_ENEMY_BOSS_DATA"));
}

// Whether the carriage's first route looks easier than every task of the
// board (a route of three scenes has a boss in each). A seeded share of the
// choices is a coin's throw.
bool carriage_first(const dl::Record& tasks, const dl::Record& routes, dl::Random& rng) {
    if (rng.unit() < ANY_TASK_SHARE) return rng.next_u64() % 2 == 0;
    const int64_t route =
        bot_task_weight(dl::rec_get(routes[0], "bossData"), table("ROOM_ENEMY_BOSS_DATA"), 3);
    for (const dl::Record& id : tasks)
        if (board_task_weight(dl::rec_str(id, "")) <= route) return false;
    return true;
}

// The camp's repairs, notices and carriage map. A repairable building the
// counts pay for is repaired (OK in its dialog, Cancel when it is greyed);
// a notice or a repair clip is waited out; with the carriage open and a
// route to run, the carriage map is chosen instead of the task board when
// the board is empty and else every other time by the seed, and its route
// button prepares the run (`runChosen`). An empty board is closed. Nothing
// (the caller goes on) where none of these applies, and no new errand while
// a revival is wanted.
std::optional<BotAct> camp_progress(const BotView& view, dl::Random& rng, bool revivalWanted,
                                    bool& runChosen) {
    const std::string dialogs = "Home/GUI/Dialog/BottomBarDialogContainer/";
    dl::CanvasItem* top = view.top_dialog();
    BotTarget t;
    if (top && top == view.shown(dialogs + "GetRewardSuccessDialog"))
        return BotAct::wait(30, "a reward notice");
    if (top && top == view.shown("Home/GUI/Dialog/RepairDialog")) {
        auto* content = dynamic_cast<RepairDialogContent*>(
            view.shown("Home/GUI/Dialog/RepairDialog/Bg/Content"));
        if (!content) return std::nullopt;
        if (!content->ok_button()->disabled() && view.reachable(content->ok_button(), t)) {
            dl::log::print("[Autoplay] repairs building " + content->repairId);
            return press(t);
        }
        if (view.reachable("Home/GUI/Dialog/RepairDialog/Bg/Content/CancelButton", t))
            return press(t);
        return BotAct::wait(10, "the repair dialog");
    }
    // No role can go: the board or the map closes, so the camp can revive.
    if (revivalWanted && top &&
        (top == view.shown(dialogs + "4004") || top == view.shown(dialogs + "4003"))) {
        const std::string id = top == view.shown(dialogs + "4004") ? "4004" : "4003";
        if (view.reachable(dialogs + id + "/Bg/Content/CloseButton", t)) return press(t);
        return BotAct::key_action("ui_cancel", "close " + id + " for a revival");
    }
    if (top && top == view.shown(dialogs + "4004")) {
        if (view.reachable(dialogs + "4004/Bg/Content/MapBg/SelectBtnContainer/SelectMapBtn/"
                                     "Picture/BaseButton",
                           t)) {
            runChosen = true;
            return press(t);
        }
        return std::nullopt;
    }
    const DataManager* dm = services().data;
    if (!dm) return std::nullopt;
    const dl::Record& tasks = dl::rec_get(dm->game_data, "task");
    const bool boardEmpty = !tasks.is_array() || tasks.empty();
    if (top && top == view.shown(dialogs + "4003") && boardEmpty) {
        if (view.reachable(dialogs + "4003/Bg/Content/CloseButton", t)) return press(t);
        return BotAct::key_action("ui_cancel", "close the empty board");
    }
    if (top || revivalWanted) return std::nullopt;
    auto* bar = dynamic_cast<Bottombar*>(view.shown("Home/GUI/Bottombar"));
    if (!bar) return std::nullopt;
    for (BottombarItem* item : bar->items()) {
        if (item->isRepairing) return BotAct::wait(20, "a repair");
        if (item->bottomItemState == 0 && repair_affordable(item->bottomItemId) &&
            view.reachable(item->button(), t))
            return press(t);
    }
    const dl::Record& routes = dl::rec_get(dm->game_data, "4004");
    BottombarItem* carriage = bar->item("4004");
    if (carriage && carriage->bottomItemState == 1 && routes.is_array() && !routes.empty() &&
        (boardEmpty || carriage_first(tasks, routes, rng)) && view.reachable(carriage->button(), t))
        return press(t);
    return std::nullopt;
}

// Why the camp offers no run, or empty when it offers one (or may soon):
// the board holds no task, the carriage has no route open, no repair is
// paid for and no story is under way (a story adds tasks and routes).
std::string camp_offers_no_run(const BotView& view) {
    const DataManager* dm = services().data;
    auto* bar = dynamic_cast<Bottombar*>(view.shown("Home/GUI/Bottombar"));
    if (!dm || !bar || view.top_dialog()) return "";
    const dl::Record& tasks = dl::rec_get(dm->game_data, "task");
    if (tasks.is_array() && !tasks.empty()) return "";
    if (!dl::rec_str(dm->game_data, "currectStoryKey", "").empty()) return "";
    for (BottombarItem* item : bar->items())
        if (item->isRepairing ||
            (item->bottomItemState == 0 && repair_affordable(item->bottomItemId)))
            return "";
    const dl::Record& routes = dl::rec_get(dm->game_data, "4004");
    BottombarItem* carriage = bar->item("4004");
    const bool carriageOpen = carriage && carriage->bottomItemState == 1;
    if (carriageOpen && routes.is_array() && !routes.empty()) return "";
    return carriageOpen ? "the task board is empty and the carriage has no route"
                        : "the task board is empty and the carriage is not open";
}

} // namespace

AutoplayPolicy::AutoplayPolicy(bool useTestRecord, bool cuts)
    : useTestRecord_(useTestRecord), cutsOn_(cuts), rooms_(std::make_shared<RoomDialogBot>()),
      cuts_(std::make_shared<BotCuts>()) {}
AutoplayPolicy::~AutoplayPolicy() = default;

BotAct AutoplayPolicy::decide(const BotView& view, dl::Random& rng, BotRunEvents& events) {
    // A screen change behind its cover takes no input.
    if (services().load && services().load->is_switching()) return BotAct::wait(10, "loading");
    journal_.sight(view);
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
    // Back from a run: the next one starts at the next Go.
    if (inRun_) workshopVisited_ = slotTried_ = tradeVisited_ = false;
    inRun_ = false;
    leavingFight_ = false;
    endCounted_ = false;
    dl::CanvasItem* top = view.top_dialog();
    const std::string dialogs = "Home/GUI/Dialog/BottomBarDialogContainer/";
    if (auto* prep = dynamic_cast<PrepareEquipmentDialogContent*>(
            view.shown(dialogs + "PrepareEquipmentDialog/Bg/Content"))) {
        if (top && top == view.shown(dialogs + "PrepareEquipmentDialog"))
            return preparation(view, *prep, rng);
        if (top && top == prep->skill_config_dialog())
            return skill_config(view, *prep, *prep->skill_config());
        if (top && top == prep->prepare_shop_dialog())
            return prepare_shop(view, *prep->prepare_shop(), rng);
    }
    if (BotAct act; workshop(view, rng, act)) return act;
    if (BotAct act; camp_chores(view, act)) return act;
    if (BotAct act; camp_trade(view, rng, act)) return act;
    if (top && top == view.shown("Home/GUI/Dialog/DialogueContainer")) {
        // The camp dialogue: the first choice when the menu is open (it
        // stands marked, so one press confirms it), else a tap moves on.
        const std::string border = "Home/GUI/Dialog/DialogueContainer/Bg/Content/DialogueBorder/";
        BotTarget t;
        if (view.reachable(border + "PopupMenu/VBoxContainer/PopupBtn/Button", t)) return press(t);
        if (view.reachable("Home/GUI/Dialog/DialogueContainer/Button", t))
            return BotAct::tap(t.point, "camp dialogue");
        return BotAct::wait(10, "camp dialogue");
    }
    {
        // No role could go: the board closes for the revival; a revival the
        // bot asked for is taken when it can be paid.
        BotTarget t;
        if (needRevival_ && top && top == view.shown(dialogs + "4003") &&
            view.reachable(dialogs + "4003/Bg/Content/CloseButton", t))
            return press(t);
        if (top && top == view.shown("Home/GUI/Dialog/ReviveDialog") &&
            view.reachable("Home/GUI/Dialog/ReviveDialog/Bg/Content/OkBtn", t))
            return press(t);
    }
    bool runChosen = false;
    if (auto a = camp_progress(view, rng, needRevival_, runChosen)) {
        if (runChosen) {
            partySteps_ = 0;
            configured_.clear();
            shopVisited_ = slotTried_ = false;
        }
        return *a;
    }
    if (top && top == view.shown(dialogs + "4003")) {
        // The task of the board that looks easiest (the fewest and weakest
        // bosses); a seeded share of the choices takes any task.
        std::vector<BotTarget> tasks = view.buttons(view.shown(dialogs + "4003/Bg/Content"));
        std::erase_if(tasks, [](const BotTarget& t) { return t.node->name() != "OkButton"; });
        if (!tasks.empty()) {
            partySteps_ = 0;
            configured_.clear();
            shopVisited_ = slotTried_ = false;
            std::vector<BotTarget> easiest;
            int64_t least = 0;
            for (const BotTarget& t : tasks) {
                const Task* card = nullptr;
                for (dl::Node* n = t.node; n && !card; n = n->parent())
                    card = dynamic_cast<const Task*>(n);
                const int64_t weight = card ? board_task_weight(card->taskId) : 0;
                if (!easiest.empty() && weight > least) continue;
                if (easiest.empty() || weight < least) easiest.clear();
                least = weight;
                easiest.push_back(t);
            }
            if (rng.unit() < ANY_TASK_SHARE) easiest = tasks;
            return press(easiest[static_cast<size_t>(rng.pick_index(easiest.size()))]);
        }
    }
    if (BotAct a; dialogue_tap(view, "Home/GUI/Dialog/DialogueContainer/Button", a)) return a;
    if (top) return any_dialog(view, rng);
    BotTarget t;
    if (needRevival_) {
        // Every role rests: the stonemason revives for free when he offers
        // it; else a press on a sleeping figure offers its paid revival.
        needRevival_ = false;
        if (auto* mason = dynamic_cast<StonemasonScript*>(
                view.shown("Home/HomeGroundContainer/902/ScriptNode"));
            mason && mason->canHelpToRevive() && mason->prop() &&
            view.reachable(mason->prop()->press_button(), t))
            return press(t);
        if (dl::Node* figures = view.shown("Home/RoleContainer"))
            for (const auto& child : figures->children())
                if (auto* role = dynamic_cast<RoleHome*>(child.get()); role && role->rest() > 0)
                    if (view.reachable(role->heal_btn(), t)) return press(t);
    }
    // Nothing to run for a while (ten seconds of the camp's own time, so
    // that notices and stories that are about to add one come first).
    if (const std::string why = needRevival_ ? "" : camp_offers_no_run(view); !why.empty()) {
        campIdleFrames_ += 30;
        if (campIdleFrames_ >= 600) {
            events.nothing_to_play(why);
            return BotAct::wait(30, "the camp offers no run: " + why);
        }
        return BotAct::wait(30, "the camp may offer a run");
    }
    campIdleFrames_ = 0;
    if (view.reachable("Home/GUI/Bottombar/ItemContainer/4003/BaseButton", t)) return press(t);
    return BotAct::wait(30, "in the camp");
}

BotAct AutoplayPolicy::prepare_shop(const BotView& view, PrepareShopDialogContent& shop,
                                    dl::Random& rng) {
    if (shop.dialog() && shop.dialog()->DisableMask()->visible())
        return BotAct::wait(5, "the shop opens");
    BotTarget t;
    const HomeLiveCounts* counts = services().home_counts;
    if (shopMoves_ < 2 && counts) {
        ++shopMoves_;
        std::vector<int> wares, bagFree, bagProps, shelfFree;
        for (int i = 0; i < PrepareShopDialogContent::SHOP_CELLS; ++i) {
            const prepare_shop::PropItem* cell = shop.shop_cell(i);
            if (cell->is_locked()) continue;
            if (cell->selfBattlePropId == "-1") {
                shelfFree.push_back(i);
                continue;
            }
            const auto [type, price] = PrepareShopDialogContent::price_of(cell->selfBattlePropId);
            if (price >= 0 && counts->get_prop_num(type) >= price) wares.push_back(i);
        }
        for (int i = 0; i < Bag::CELL_COUNT; ++i) {
            const BagItem* cell = shop.bag()->get_bag_item_node(i);
            if (cell->is_locked()) continue;
            (cell->sacredPropId == "-1" ? bagFree : bagProps).push_back(i);
        }
        auto pick = [&rng](const std::vector<int>& v) {
            return v[static_cast<size_t>(rng.pick_index(v.size()))];
        };
        const bool sell = !bagProps.empty() && !shelfFree.empty() && (rng.unit() < 0.3);
        if (sell) {
            dl::Control* from = shop.bag()->get_bag_item_node(pick(bagProps));
            dl::Control* to = shop.shop_cell(pick(shelfFree));
            return BotAct::drag(from->canvas_rect().center(), to->canvas_rect().center(), 12,
                                "sell a prop back");
        }
        if (!wares.empty() && !bagFree.empty()) {
            dl::Control* from = shop.shop_cell(pick(wares));
            dl::Control* to = shop.bag()->get_bag_item_node(pick(bagFree));
            return BotAct::drag(from->canvas_rect().center(), to->canvas_rect().center(), 12,
                                "buy a prop");
        }
    }
    if (view.reachable(shop.get_node_as<dl::CanvasItem>("CloseButton"), t)) return press(t);
    return BotAct::wait(10, "the shop settles");
}

BotAct AutoplayPolicy::battle(const BotView& view, dl::Random& rng, BotRunEvents& events) {
    if (!inRun_) {
        inRun_ = true;
        hostelVisited_ = false;
        campScrolls_ = 0;
        events.run_started();
    }
    const std::string endPath = "Battle/GUI/Dialog/BattleEndDialog/Bg/Content";
    if (auto* end = dynamic_cast<BattleEndDialogContent*>(view.shown(endPath))) {
        if (end->opened && !endCounted_) {
            endCounted_ = true;
            events.run_ended(end->lastIsSuccess);
            dl::log::print(journal_.close_run(end->lastIsSuccess));
        }
        BotTarget t;
        if (view.reachable(endPath + "/CloseButton", t)) return press(t);
        if (auto* scene = dynamic_cast<Battle*>(view.shown("Battle")))
            if (std::optional<BotAct> a = rooms_->close_bag(view, *scene)) return *a;
        // A dialog opened over it as the run ended (the bag): closed first.
        dl::CanvasItem* top = view.top_dialog();
        if (top && top != view.shown("Battle/GUI/Dialog/BattleEndDialog"))
            return BotAct::key_action("ui_cancel", "close the dialog over the end of the run");
        return BotAct::wait(10, "the end of the run shows");
    }
    if (BotAct cut; battle_cut(view, dynamic_cast<Battle*>(view.shown("Battle")), rng, cut))
        return cut;
    // A touch still held (a skill) is let go before anything else.
    if (holding_ && !fight_holds(view)) {
        holding_ = false;
        return BotAct::release(holdAt_, "let go of the touch");
    }
    if (leavingFight_ && !holding_) {
        // Out of a fight that would not end: the in-game menu, its main
        // menu button; the slot is entered again from there.
        BotTarget t;
        dl::CanvasItem* top = view.top_dialog();
        if (top && top == view.shown("SettingManager/CloseModal")) {
            if (view.reachable("SettingManager/CloseModal/Bg/Content/VBoxContainer/MainMenuBtn",
                               t)) {
                leavingFight_ = false;
                return press(t);
            }
            return BotAct::wait(5, "the in-game menu opens");
        }
        if (!top && view.reachable("SettingManager/SettingButton", t)) return press(t);
    }
    auto* scene = dynamic_cast<Battle*>(view.shown("Battle"));
    if (scene) journal_.battle(*scene);
    if (scene && !holding_)
        if (std::optional<BotAct> a = rooms_->act(view, *scene, rng))
            return cutsOn_ ? cuts_->maybe_cut_drag(*a, rng) : *a;
    if (BotAct cards; scene && !holding_ && card_room(view, *scene, rng, cards))
        return cutsOn_ ? cuts_->maybe_cut_drag(cards, rng) : cards;
    if (scene && !holding_) {
        DialogConatiner* map = scene->gui().mapDialogContainer;
        if (map && view.top_dialog() == map) return map_card(view, *scene, rng);
        chosenCard_ = 0;
        // The map button, when the room shows it and nothing covers it.
        BotTarget t;
        BattleMapBtn* btn = scene->gui().mapBtn;
        if (!view.top_dialog() && btn && btn->is_visible_in_tree() &&
            view.reachable(btn->press_area(), t))
            return press(t);
    }
    if (BotAct a; !holding_ && dialogue_tap(view, "Battle/GUI/DialogueContainer/Button", a))
        return a;
    if (view.top_dialog() && !holding_) return any_dialog(view, rng);
    return fight(view, rng);
}

bool AutoplayPolicy::battle_cut(const BotView& view, Battle* scene, dl::Random& rng, BotAct& act) {
    // A cut drag goes on first: the cancel key under it, then the release.
    if (std::optional<BotAct> a = cuts_->next()) {
        act = *a;
        return true;
    }
    if (!cutsOn_ || !scene || leavingFight_) return false;
    // A held skill or prop: the cancel key before it is aimed; the release
    // that follows uses nothing.
    if (holding_ && fight_holds(view)) {
        if (std::optional<BotAct> a = cuts_->maybe_cut_hold(rng, "skill")) {
            act = *a;
            return true;
        }
        return false;
    }
    if (rooms_->holdingProp) {
        if (std::optional<BotAct> a = cuts_->maybe_cut_hold(rng, "prop")) {
            act = *a;
            return true;
        }
        return false;
    }
    if (holding_) return false;
    if (std::optional<BotAct> a = cuts_->maybe_cancel(view, *scene, rng)) {
        act = *a;
        return true;
    }
    return false;
}

bool AutoplayPolicy::dialogue_tap(const BotView& view, const char* button, BotAct& act) const {
    // A dialogue (the opening fight's story, a room's talk, the camp's
    // stories) moves on with a tap anywhere: its full-screen button.
    BotTarget t;
    if (!view.reachable(button, t)) return false;
    act = press(t);
    return true;
}

BotAct AutoplayPolicy::any_dialog(const BotView& view, dl::Random& rng) {
    // A button of the open dialog on top, never one that leaves the game.
    dl::CanvasItem* dialog = view.top_dialog();
    if (!dialog) return BotAct::wait(10, "no dialog");
    std::vector<BotTarget> top = view.buttons(dialog);
    std::erase_if(top, [](const BotTarget& t) { return avoided(t.node->name()); });
    if (top.empty()) return BotAct::wait(10, "nothing to press in " + dialog->name());
    return press(top[static_cast<size_t>(rng.pick_index(top.size()))]);
}

bool AutoplayPolicy::workshop(const BotView& view, dl::Random& rng, BotAct& act) {
    const std::string dialogs = "Home/GUI/Dialog/BottomBarDialogContainer/";
    dl::CanvasItem* top = view.top_dialog();
    BotTarget t;
    auto close = [&](const std::string& content) {
        if (!view.reachable(content + "/CloseButton", t)) return false;
        act = press(t);
        return true;
    };
    if (top && top == view.shown(dialogs + "CardDetailContainer/HomeCardDetailDialog")) {
        // Make or Take in when offered; anything else closes the detail.
        const std::string content = dialogs + "CardDetailContainer/HomeCardDetailDialog/Bg/Content";
        for (const char* name : {"MakeBtn", "TakeInBtn"})
            if (view.reachable(content + "/" + name, t)) {
                act = press(t);
                return true;
            }
        return close(content);
    }
    if (top && top == view.shown(dialogs + "SacredMakeDialog")) {
        auto* list =
            dynamic_cast<SacredMakeContent*>(view.shown(dialogs + "SacredMakeDialog/Bg/Content"));
        std::vector<WorkshopCardItem*> cards =
            list ? list->grid()->cards() : std::vector<WorkshopCardItem*>{};
        if (!cards.empty() &&
            view.reachable(cards[static_cast<size_t>(rng.pick_index(cards.size()))]->button(), t)) {
            act = press(t);
            return true;
        }
        return close(dialogs + "SacredMakeDialog/Bg/Content");
    }
    if (top && top == view.shown(dialogs + "4006")) {
        // A grey card whose cost the top bar can pay, at most one a visit.
        auto* list = dynamic_cast<WorkshopContent*>(view.shown(dialogs + "4006/Bg/Content"));
        const HomeLiveCounts* counts = services().home_counts;
        if (list && counts && !madeThisVisit_) {
            std::vector<WorkshopCardItem*> affordable;
            for (WorkshopCardItem* c : list->grid()->cards()) {
                if (!c->gray()) continue;
                const dl::Record cost = CardDetailContainer::making_cost_of(c->cardId);
                bool ok = true;
                for (const auto& [material, number] : cost.items())
                    ok = ok && counts->get_prop_num(material) >= dl::rec_int(number, 0);
                if (ok) affordable.push_back(c);
            }
            if (!affordable.empty() &&
                view.reachable(
                    affordable[static_cast<size_t>(rng.pick_index(affordable.size()))]->button(),
                    t)) {
                madeThisVisit_ = true;
                act = press(t);
                return true;
            }
        }
        return close(dialogs + "4006/Bg/Content");
    }
    if (top || workshopVisited_) return false;
    const DataManager* dm = services().data;
    if (!dm || dl::rec_int(dl::rec_get(dm->game_data, "bottomMenu"), "4006", -1) <= 0) return false;
    workshopVisited_ = true;
    madeThisVisit_ = false;
    if (!view.reachable("Home/GUI/Bottombar/ItemContainer/4006/BaseButton", t)) return false;
    act = press(t);
    return true;
}

bool AutoplayPolicy::workshop_slot(const BotView& view, PrepareEquipmentDialogContent& prep,
                                   BotAct& act) {
    if (slotTried_) return false;
    slotTried_ = true;
    // An empty open slot of the active role, when a made card is free.
    bool freeCard = false;
    if (const DataManager* dm = services().data)
        for (const auto& [id, entry] : dl::rec_get(dm->game_data, "4006").items())
            freeCard = freeCard || dl::rec_int(entry, "workshopState", -1) == 2;
    if (!freeCard) return false;
    BotTarget t;
    for (EqItem* slot : prep.eq_items())
        if (slot && slot->lit() && view.reachable(slot->button(), t)) {
            act = press(t);
            return true;
        }
    return false;
}
