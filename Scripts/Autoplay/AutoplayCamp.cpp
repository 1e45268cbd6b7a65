// The autoplay bot's work at the camp between runs, as a player does it:
// a resting role is revived when the coins pay for it (the stonemason's
// free revival first), a profession waiting at the hostel is offered a
// drink when its recruiting price can be paid, and the run's preparation
// takes the party of the best roles that can go (bot_party: the sturdiest
// in front) and gives each of them the two skills worth most
// (bot_skill_choice) through the skill configuration. Everything is a press
// at a node of the real screens.

#include <algorithm>
#include <string>
#include <vector>

#include "Components/Common/BaseButton.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Components/Role/RoleSelectList.h"
#include "Scenes/Home/Dialog/Hostel.h"
#include "Scenes/Home/Dialog/PrepareEquipmentDialog.h"
#include "Scenes/Home/Dialog/SkillConfigDialog.h"
#include "Scenes/Home/Dialog/SkillItem.h"
#include "Scenes/Home/Home.h"
#include "Scenes/Home/HomeBottombar.h"
#include "Scenes/Home/HomeGround.h"
#include "Scenes/Home/HomeRoles.h"
#include "Scenes/Home/HomeView.h"
#include "Scripts/Autoplay/AutoplayChoices.h"
#include "Scripts/Autoplay/AutoplayPolicy.h"
#include "Scripts/Autoplay/BotView.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/HomeLiveCounts.h"
#include "Scripts/Global/Services.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/render/canvas_item.h"
#include "engine/ui/press_area.h"

namespace {

const char* const kDialogs = "Home/GUI/Dialog/BottomBarDialogContainer/";

BotAct press(const BotTarget& t) {
    return BotAct::tap(t.point, "press " + t.node->path());
}

int64_t coins() {
    const HomeLiveCounts* counts = services().home_counts;
    return counts ? counts->get_prop_num("coin") : 0;
}

// Whether the live counts pay every entry of a cost record.
bool affordable(const dl::Record& cost) {
    const HomeLiveCounts* counts = services().home_counts;
    if (!counts) return false;
    if (!cost.is_object()) return true;
    for (const auto& [key, amount] : cost.items())
        if (counts->get_prop_num(key) < dl::rec_int(amount, 0)) return false;
    return true;
}

// What the recruiting dialogue of a profession asks for its good end: the
// props of the choice whose answer recruits (an empty record when it asks
// nothing; null when the profession has no such dialogue).
dl::Record recruit_price(const std::string& professionId) {
    const std::string dialogue = dl::rec_str(
        dl::rec_get(table("ROLE_FIGHT_DIST_DATA"), professionId), "inviteDialogueId", "-1");
    const dl::Record& entries = dl::rec_get(table("DIALOGUE_DATA"), dialogue);
    if (!entries.is_array()) return dl::Record();
    for (const dl::Record& entry : entries) {
        if (dl::rec_str(entry, "cmd", "") != "choose") continue;
        for (const dl::Record& choice : dl::rec_get(dl::rec_get(entry, "param"), "choose")) {
            bool recruits = false;
            for (const dl::Record& line : dl::rec_get(choice, "successDialogue"))
                recruits = recruits || dl::rec_str(line, "cmd", "") == "inviteSuccess";
            if (!recruits) continue;
            const dl::Record& need = dl::rec_get(choice, "needProps");
            return dl::rec_bool(need, "on", false) ? dl::rec_get(need, "props")
                                                   : dl::Record::object();
        }
    }
    return dl::Record();
}

// The coins a paid revival of a role of `level` costs.
int64_t revival_price(const std::string& level) {
    return dl::rec_int(dl::rec_get(table("REVIVE_PROP_DATA"), level), "coin", 0);
}

// The "skill" skills a role record has taken, in its skill map's order.
std::vector<std::string> taken_skills(const dl::Record& role) {
    std::vector<std::string> out;
    for (const auto& [id, entry] : dl::rec_get(role, "skill").items()) {
        const size_t dash = id.rfind('-');
        const std::string n = dash == std::string::npos ? "" : id.substr(dash + 1);
        if (n.size() == 2 && n[0] == '1' && n[1] != '0' && dl::rec_bool(entry, "take", false))
            out.push_back(id);
    }
    return out;
}

} // namespace

bool AutoplayPolicy::camp_chores(const BotView& view, BotAct& act) {
    dl::CanvasItem* top = view.top_dialog();
    BotTarget t;
    // The hostel: the drink modal's OK, else the first waiting profession
    // whose recruiting can be paid, else out again.
    if (top && top == view.shown(std::string(kDialogs) + "4005")) {
        auto* hostel =
            dynamic_cast<HostelContent*>(view.shown(std::string(kDialogs) + "4005/Bg/Content"));
        if (!hostel) return false;
        for (int i = 0; i < HostelContent::PLACES; ++i) {
            HostelItem* place = hostel->place(i);
            if (!place || place->roleProfessionId == "-1" || !place->can_drink()) continue;
            const dl::Record price = recruit_price(place->roleProfessionId);
            if (price.is_null() || !affordable(price)) continue;
            if (!view.reachable(place->drink_button(), t)) continue;
            dl::log::print("[Autoplay] offers a drink to profession " + place->roleProfessionId);
            act = press(t);
            return true;
        }
        if (view.reachable(std::string(kDialogs) + "4005/Bg/Content/CloseButton", t)) {
            act = press(t);
            return true;
        }
        act = BotAct::key_action("ui_cancel", "leave the hostel");
        return true;
    }
    if (top) {
        auto* hostel =
            dynamic_cast<HostelContent*>(view.shown(std::string(kDialogs) + "4005/Bg/Content"));
        if (hostel && top == hostel->drink_modal()) {
            if (view.reachable(hostel->drink()->ok_button(), t)) {
                act = press(t);
                return true;
            }
            act = BotAct::wait(5, "the drink modal opens");
            return true;
        }
        return false;
    }
    const DataManager* dm = services().data;
    auto* home = dynamic_cast<Home*>(view.shown("Home"));
    if (!dm || !home) return false;
    // A resting role: the stonemason's free revival when he offers it, else
    // the paid one of the first sleeper the coins pay for.
    if (auto* mason =
            dynamic_cast<StonemasonScript*>(view.shown("Home/HomeGroundContainer/902/ScriptNode"));
        mason && mason->canHelpToRevive() && mason->prop() &&
        view.reachable(mason->prop()->press_button(), t)) {
        act = press(t);
        return true;
    }
    if (dl::Node* figures = view.shown("Home/RoleContainer"))
        for (const auto& child : figures->children()) {
            auto* role = dynamic_cast<RoleHome*>(child.get());
            if (!role || role->rest() <= 0 || role->roleType != "home") continue;
            if (coins() < revival_price(dl::rec_str(role->roleInfo, "level", "1"))) continue;
            if (view.reachable(role->heal_btn(), t)) {
                dl::log::print(dl::str("[Autoplay] revives role ", role->pid()));
                act = press(t);
                return true;
            }
            // Out of view: the view is scrolled back towards the bonfire.
            HomeView* v = home->view();
            if (v && !v->is_moving() && v->moveLevel() != 0 && campScrolls_ < 4) {
                ++campScrolls_;
                const char* arrow = v->moveLevel() < 0 ? "Home/GUI/Bottombar/toLeftButton"
                                                       : "Home/GUI/Bottombar/toRightButton";
                if (view.reachable(arrow, t)) {
                    act = press(t);
                    return true;
                }
            }
        }
    // A profession waits at the open hostel and its price can be paid.
    const dl::Record& waiting = dl::rec_get(dm->game_data, "4005");
    if (!hostelVisited_ && dl::rec_int(dl::rec_get(dm->game_data, "bottomMenu"), "4005", -1) > 0 &&
        waiting.is_array())
        for (const dl::Record& profession : waiting) {
            const dl::Record price = recruit_price(dl::rec_str(profession, ""));
            if (price.is_null() || !affordable(price)) continue;
            if (!view.reachable("Home/GUI/Bottombar/ItemContainer/4005/BaseButton", t)) break;
            hostelVisited_ = true;
            act = press(t);
            return true;
        }
    return false;
}

bool AutoplayPolicy::role_head(const BotView& view, PrepareEquipmentDialogContent& prep, int idx,
                               BotAct& act) {
    RoleSelectList* list = prep.role_list();
    if (!list) return false;
    BotTarget t;
    const int first = (list->pageIdx() - 1) * RoleSelectList::PAGE_SIZE;
    for (RoleHeadItem* head : list->heads())
        if (first + head->roleIdx == idx) {
            if (!view.reachable(head->get_node_as<dl::CanvasItem>("Button"), t)) return false;
            act = press(t);
            return true;
        }
    // On another page: the arrow towards it.
    BaseButton* arrow = idx < first ? list->left_button() : list->right_button();
    if (!view.reachable(arrow, t)) return false;
    act = press(t);
    return true;
}

BotAct AutoplayPolicy::preparation(const BotView& view, PrepareEquipmentDialogContent& prep,
                                   dl::Random& rng) {
    const DataManager* dm = services().data;
    if (!dm || !prep.role_list()) return BotAct::wait(10, "preparation without roles");
    const dl::Record& roles = dl::rec_get(dm->game_data, "roleList");
    if (!roles.is_array()) return BotAct::wait(10, "preparation without roles");
    const std::vector<size_t> want = bot_party(roles, table("ROLE_FIGHT_DIST_DATA"));
    auto wanted_place = [&](size_t idx) -> int64_t {
        auto it = std::find(want.begin(), want.end(), idx);
        return it == want.end() ? -1 : static_cast<int64_t>(it - want.begin()) + 1;
    };
    // The first role whose place is wrong leaves; then the wanted roles join
    // in order, each taking the lowest free place, which is its own.
    int target = -1;
    for (size_t i = 0; i < roles.size() && target < 0; ++i) {
        const int64_t place = dl::rec_int(roles[i], "fightIdx", -1);
        if (place != -1 && place != wanted_place(i) &&
            dl::rec_int(roles[i], "diedRestTime", 0) <= 0)
            target = static_cast<int>(i);
    }
    for (size_t k = 0; k < want.size() && target < 0; ++k)
        if (dl::rec_int(roles[want[k]], "fightIdx", -1) == -1) target = static_cast<int>(want[k]);
    BotTarget t;
    if (target >= 0 && partySteps_ < 40) {
        ++partySteps_;
        if (prep.activeRoleIdx() == target) {
            if (!prep.up_button()->disabled() && view.reachable(prep.up_button(), t))
                return press(t);
            return BotAct::wait(5, "the role list settles");
        }
        if (BotAct act; role_head(view, prep, target, act)) return act;
        return BotAct::wait(5, "the role list settles");
    }
    const size_t party = party_roles(roles).size();
    if (BotAct act; party > 0 && workshop_slot(view, prep, act)) return act;
    if (party > 0) {
        BotAct extra = preparation_extras(view, prep, rng);
        if (extra.kind != BotAct::Kind::Wait) return extra;
    }
    if (party > 0 && view.reachable(prep.go_button(), t)) {
        std::string line;
        for (size_t idx : want)
            line += dl::str(line.empty() ? "" : ", ", dl::rec_str(roles[idx], "professionId", "?"),
                            " in place ", dl::rec_int(roles[idx], "fightIdx", -1));
        dl::log::print(dl::str("[Autoplay] goes with ", line, "; ", coins(), " coins left"));
        return press(t);
    }
    // Nobody can go: back to the camp, where a resting role can be revived.
    needRevival_ = true;
    if (view.reachable(prep.get_node_as<dl::CanvasItem>("CloseButton"), t)) return press(t);
    return BotAct::wait(30, "no role can go");
}

BotAct AutoplayPolicy::preparation_extras(const BotView& view, PrepareEquipmentDialogContent& prep,
                                          dl::Random& rng) {
    BotTarget t;
    // The skills: each role of the party whose taken skills are not the
    // ones worth most, once per preparation, through the configuration.
    if (const DataManager* dm = services().data) {
        const dl::Record& roles = dl::rec_get(dm->game_data, "roleList");
        for (size_t i = 0; roles.is_array() && i < roles.size(); ++i) {
            const dl::Record& role = roles[i];
            const int64_t pid = dl::rec_int(role, "pid", -1);
            if (dl::rec_int(role, "fightIdx", -1) == -1 || configured_.count(pid)) continue;
            std::vector<std::string> taken = taken_skills(role);
            std::vector<std::string> best = bot_skill_choice(role, table("ROLE_SKILL_DATA"));
            std::sort(taken.begin(), taken.end());
            std::sort(best.begin(), best.end());
            if (taken == best || best.size() < 2) continue;
            if (prep.activeRoleIdx() != static_cast<int>(i)) {
                if (BotAct act; role_head(view, prep, static_cast<int>(i), act)) return act;
                configured_.insert(pid);
                continue;
            }
            configured_.insert(pid);
            if (!prep.conf_button()->disabled() && view.reachable(prep.conf_button(), t)) {
                confSteps_ = 0;
                return press(t);
            }
        }
    }
    if (!shopVisited_) {
        shopVisited_ = true;
        if ((rng.unit() < 0.6) && !prep.shop_button()->disabled() &&
            view.reachable(prep.shop_button(), t)) {
            shopMoves_ = 0;
            return press(t);
        }
    }
    return BotAct::wait(1, "nothing more to prepare");
}

BotAct AutoplayPolicy::skill_config(const BotView& view, PrepareEquipmentDialogContent& prep,
                                    SkillConfigDialogContent& conf) {
    // Presses wait until the dialog has opened.
    if (conf.dialog() && conf.dialog()->DisableMask()->visible())
        return BotAct::wait(5, "the skill configuration opens");
    const DataManager* dm = services().data;
    const dl::Record& roles = dm ? dl::rec_get(dm->game_data, "roleList") : dl::Record();
    const int idx = prep.activeRoleIdx();
    std::vector<std::string> best;
    if (roles.is_array() && idx >= 0 && static_cast<size_t>(idx) < roles.size())
        best = bot_skill_choice(roles[static_cast<size_t>(idx)], table("ROLE_SKILL_DATA"));
    auto wanted = [&](const SkillItem* item) {
        return std::find(best.begin(), best.end(), item->skillId()) != best.end();
    };
    // Release what is not wanted, take what is, then Save.
    BotTarget t;
    int taken = 0;
    for (SkillItem* item : conf.items())
        taken += item->take() ? 1 : 0;
    if (confSteps_ < 8)
        for (SkillItem* item : conf.items()) {
            if (item->level() == "0") continue;
            const bool flip = item->take() ? !wanted(item) : (wanted(item) && taken < 2);
            if (flip && view.reachable(item->button(), t)) {
                ++confSteps_;
                return press(t);
            }
        }
    if (!conf.save_button()->disabled() && view.reachable(conf.save_button(), t)) return press(t);
    if (view.reachable(conf.get_node_as<dl::CanvasItem>("CloseButton"), t)) return press(t);
    return BotAct::wait(10, "the skill configuration settles");
}
