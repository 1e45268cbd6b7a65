/*
 * Shows each role's stats and worn cards between fights and carries out the drop of an offered
 * card on a slot. A drop arrives as `sacredCardCache`, written by the slot under the card;
 * `add_sacred_card_from_cache` takes it, checks role and price, then either uses the card up or
 * equips it, and only then settles with the open offer dialog. Equipping keeps three places in
 * step: the unit, the battle's `roleList` and the slot on screen. A control counts as taken only
 * with both a pid above 0 and a unit, and parts and units must be set before the controls are
 * filled.
 */
#include "Scenes/Battle/BottomBar/NormalPanel.h"

#include <algorithm>

#include "Components/Common/Build.h"
#include "Components/Common/WidgetSupport.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/BottomBar/EquipmentBorderBox.h"
#include "Scenes/Battle/BottomBar/RoleControl.h"
#include "Scenes/Battle/Dialog/CardOffer.h"
#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleOnceSacredMth.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Method/BattleSacredCardMth.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/text/translation.h"

using dl::Record;

namespace {

void toast(const std::string& keyOrText) {
    widget_support::add_toast(keyOrText, "NormalPanel");
}

void card_down_sound() {
    if (AudioManager* audio = services().audio) audio->play_once_repeat_effect("CardDown");
}

// The text of a toast key with "{name}" replaced by `value`.
std::string format_named(const std::string& key, const std::string& name,
                         const std::string& value) {
    // The search resumes behind the inserted text, so a value that itself contains the mark can't
    // make the loop run for ever.
    std::string text = dl::tr(key);
    const std::string mark = "{" + name + "}";
    for (size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

} // namespace

NormalControl::NormalControl(std::string name, NormalPanel* panel)
    : dl::Control(std::move(name)), panel_(panel) {
    set_size({RoleControl::WIDTH, RoleControl::HEIGHT});
    set_mouse_filter(dl::MouseFilter::Stop);
    auto* bg = make_child<dl::ColorRect>("Bg", dl::Color{0.2, 0.18, 0.15, 1});
    bg->set_position({1, 0});
    bg->set_size({RoleControl::WIDTH - 2, RoleControl::HEIGHT});
    bg->set_mouse_filter(dl::MouseFilter::Ignore);
    // The stats on the left and the card slots on the right keep apart also
    // for the English "Speed:  34" (40 px).
    auto* info = build::pass_through(this, "RoleInfoContainer", {{2, 2}, {42, 30}});
    speed_ = build::plain_label(info, "SpeedLabel", "", {0, 0});
    hp_ = build::plain_label(info, "HpLabel", "", {0, 10});
    armor_ = build::plain_label(info, "ArmorLabel", "", {0, 20});
    // The four card slots of the role stand here, side by side.
    auto* jewels = build::pass_through(
        this, "JewerlryContainer",
        {{RoleControl::WIDTH - 1 - SLOTS * EquipmentBorderBox::WIDTH - (SLOTS - 1), 0},
         {SLOTS * EquipmentBorderBox::WIDTH + SLOTS - 1, RoleControl::HEIGHT}});
    // Slot numbers start at 1, the array at 0. Each slot is 12 wide with a gap of 1: the fourth
    // stands at x = 13 * 3 = 39 and ends at 51, the width of the container.
    for (int i = 0; i < SLOTS; ++i) {
        auto* box = jewels->add(std::make_unique<EquipmentBorderBox>(i + 1, this));
        box->set_position({(EquipmentBorderBox::WIDTH + 1) * i, SLOT_Y});
        slots_[static_cast<size_t>(i)] = box;
    }
    tween_ = make_child<dl::Tween>("Tween");
    slotTween_ = make_child<dl::Tween>("SlotTween");
}

// Null for any number outside the range, so callers can pass a number from a record or a parsed
// key unchecked and test only the result.
EquipmentBorderBox* NormalControl::slot(int eqidx) const {
    return eqidx >= 1 && eqidx <= SLOTS ? slots_[static_cast<size_t>(eqidx - 1)] : nullptr;
}

RoleBattle* NormalControl::roleNode() const {
    return roleNode_.get();
}

void NormalControl::init_normal_control(int64_t pid) {
    // The pid is stored before the lookup. When no role unit is found the control keeps the pid
    // without a unit, which still counts as free in `reset_one_normal_panel`, and its labels and
    // slots are left as they were.
    rolePid_ = pid;
    UnitBattle* unit =
        units_ && pid > 0 ? BattleRoleMth().find_role_by_id(*units_, pid, false) : nullptr;
    // The lookup returns the general unit type; anything that is not a role becomes null here and
    // is refused below.
    roleNode_ = dl::Ref<RoleBattle>(dynamic_cast<RoleBattle*>(unit));
    if (!check_role(false)) return;
    render_role_info();
    render_slots();
}

void NormalControl::render_slots() {
    // Empties every slot first, so nothing of a former role is left standing when there is no unit
    // to read from.
    for (EquipmentBorderBox* box : slots_)
        box->render_card_container("-1", "", false);
    RoleBattle* unit = roleNode_.get();
    if (!unit) return;
    for (EquipmentBorderBox* box : slots_) {
        // Slot 2 reads "eq2". An entry without a `sacredId` comes out as "-1", an empty slot.
        const Record& eq =
            dl::rec_get(unit->roleSacredEquipment, "eq" + std::to_string(box->eqidx));
        box->render_card_container(dl::rec_str(eq, "sacredId", "-1"),
                                   dl::rec_str(eq, "sacredType", ""),
                                   dl::rec_bool(eq, "isBroken", false));
    }
}

void NormalControl::play_eq_sacred_execute_effect(const std::string& sacredId) {
    if (sacredId == "-1") return; // the id of an empty slot, not a card
    for (EquipmentBorderBox* box : slots_) {
        if (box->eqId() != sacredId) continue;
        // Stopped first so that a second effect of the same card plays the clip anew even while
        // the last one is still running.
        box->clips()->stop();
        box->clips()->play("execute");
        return;
    }
}

// Only gives up the role; labels and slots keep their last content. Later face changes skip the
// control until it gets a role again.
void NormalControl::clear_role() {
    rolePid_ = 0;
    roleNode_.reset();
}

// `asError` chooses only the log level. A failed set-up is a warning, while drawing the stats
// without a role is an error.
bool NormalControl::check_role(bool asError) const {
    if (rolePid_ > 0 && roleNode_.get()) return true;
    const char* text = "[NormalControl] 角色pid或roleNode有误";
    if (asError) {
        dl::log::error(text);
    } else {
        dl::log::warn(text);
    }
    return false;
}

void NormalControl::render_role_info() {
    if (!check_role(true)) return;
    RoleBattle* unit = roleNode_.get();
    speed_->set_text(
        dl::str(dl::tr("PublicComponent_RoleResistanceLabels_Speed"), ":  ", unit->roleInfo.speed));
    hp_->set_text(dl::str(unit->hp(), "/", unit->hpMax()));
    // This is the unit's `initArmor`, not an armour value that changes during a fight.
    armor_->set_text(
        dl::str(dl::tr("PublicComponent_RoleResistanceLabels_Armor"), ": ", unit->initArmor));
}

void NormalControl::switch_normal_panel(const std::string& panelType) {
    const bool fight = panelType == "fight";
    const double y = fight ? FIGHT_Y : NORMAL_Y;
    // The face last asked for counts, not where a running slide stands.
    if (targetY_ == y) return;
    targetY_ = y;
    tween_->remove_all();
    // The way into a fight starts at once; the way back waits one `SLIDE_TIME`, which gives the
    // raised slots time to drop first.
    tween_->interpolate_to(this, "position:y", y, SLIDE_TIME, dl::Trans::Cubic, dl::Ease::Out,
                           fight ? 0.0 : SLIDE_TIME);
    tween_->start();
    move_slots(fight);
}

void NormalControl::move_slots(bool fight) {
    // In a fight the filled slots stand up after the control has lowered,
    // one after the other; after it they drop back at once, before it rises.
    slotTween_->remove_all();
    for (size_t i = 0; i < slots_.size(); ++i) {
        EquipmentBorderBox* box = slots_[i];
        // Empty slots are sent to the resting height in both cases, so one that lost its card
        // while raised comes down too.
        const double y = fight && box->eqId() != "-1" ? SLOT_RAISED_Y : SLOT_Y;
        // The first slot waits `SLIDE_TIME + SLOT_STEP`, the fourth `SLIDE_TIME + 4 * SLOT_STEP`.
        // The delay follows the slot's index, so an empty slot leaves a pause in the row.
        const double delay =
            fight ? SLIDE_TIME + SLOT_STEP + SLOT_STEP * static_cast<double>(i) : 0.0;
        slotTween_->interpolate_to(box, "position:y", y, SLOT_TIME, dl::Trans::Back, dl::Ease::Out,
                                   delay);
    }
    slotTween_->start();
}

NormalPanel::NormalPanel() : dl::Control("NormalPanel") {
    set_anchors_full_rect();
    set_mouse_filter(dl::MouseFilter::Ignore);
    for (int i = 0; i < CONTROLS; ++i) {
        auto* c =
            add(std::make_unique<NormalControl>("NormalControl" + std::to_string(i + 1), this));
        // The controls start lowered. One without a role is never told to slide, so it stays down
        // and leaves the fight panel's control beneath it uncovered.
        c->set_position({RoleControl::WIDTH * i, NormalControl::FIGHT_Y});
        controls_.push_back(c);
    }
}

void NormalPanel::set_parts(BattleManager* battle, RoleContainer* units) {
    battle_ = battle;
    units_ = units;
    // Each control looks its role up in these units, so `init_normal_panel` has to come after
    // this.
    for (NormalControl* c : controls_)
        c->set_units(units);
}

void NormalPanel::init_normal_panel() {
    if (!battle_) return;
    Record& list = battle_->battle_data["roleList"];
    if (!list.is_array()) return;
    // The same stable order as in the fight panel, so at set-up the i-th control here and the i-th
    // role control there belong to the same role.
    std::stable_sort(list.begin(), list.end(), [](const Record& a, const Record& b) {
        return dl::rec_int(a, "fightIdx", 0) < dl::rec_int(b, "fightIdx", 0);
    });
    for (size_t i = 0; i < list.size() && i < controls_.size(); ++i)
        controls_[i]->init_normal_control(dl::rec_int(list[i], "pid", 0));
}

void NormalPanel::switch_normal_panel(const std::string& panelType) {
    nowPanelType = panelType;
    // Dead roles are cleared before the loop below, which then skips them: their controls stay
    // lowered when the others rise.
    if (panelType == "normal") update_normal_panel_after_fighting();
    for (NormalControl* c : controls_) {
        if (c->rolePid() > 0 && c->roleNode()) c->switch_normal_panel(panelType);
    }
}

void NormalPanel::update_normal_panel_after_fighting() {
    for (NormalControl* c : controls_) {
        RoleBattle* unit = c->roleNode();
        if (!unit || unit->is_died()) c->clear_role();
    }
}

void NormalPanel::reset_one_normal_panel(const Record& roleData) {
    for (NormalControl* c : controls_) {
        if (c->rolePid() <= 0 || !c->roleNode()) {
            c->init_normal_control(dl::rec_int(roleData, "pid", 0));
            // Runs for the whole panel, but controls already at the right height return early, so
            // in effect only the new one moves. In the "normal" face this also clears dead units,
            // so the role must be alive by now or its control is freed again at once. When no
            // control is free, the role is not shown.
            switch_normal_panel(nowPanelType);
            return;
        }
    }
}

void NormalPanel::update_role_info(int64_t rolePid) {
    for (NormalControl* c : controls_) {
        if (c->rolePid() == rolePid && c->roleNode()) c->render_role_info();
    }
}

// A cleared control has pid 0, so asking for 0 can return a free control instead of null. Callers
// that may hold a 0 have to check the pid of the result.
NormalControl* NormalPanel::control_of(int64_t rolePid) const {
    for (NormalControl* c : controls_)
        if (c->rolePid() == rolePid) return c;
    return nullptr;
}

// ---------------- the offering dialogs ----------------

Record NormalPanel::empty_sacred_card_cache() {
    // The id "-1" is what marks "no drop"; the other values only fill the record.
    return Record{{"rolePid", 0}, {"id", "-1"}, {"type", ""}, {"idx", 1}};
}

void NormalPanel::set_offer_dialog(OfferPlace place, DialogConatiner* container,
                                   CardOfferContent* content) {
    OfferDialog& d = offers_[static_cast<size_t>(place)];
    d.container = dl::Ref<DialogConatiner>(container);
    // The content is a plain pointer and must live as long as its container. `open_offer_dialog`
    // reaches it only after checking the container.
    d.content = content;
}

CardOfferContent* NormalPanel::open_offer_dialog(OfferPlace place) const {
    const OfferDialog& d = offers_[static_cast<size_t>(place)];
    DialogConatiner* container = d.container.get();
    // A dialog that exists but is hidden counts as closed, so the result serves both as the test
    // for an open offer and as the way to it.
    return container && container->visible() ? d.content : nullptr;
}

bool NormalPanel::offer_card_pressed() const {
    for (const OfferDialog& d : offers_)
        if (d.container.get() && d.content && !d.content->pressedSacredCardId.empty()) return true;
    return false;
}

// ---------------- the drop ----------------

bool NormalPanel::role_may_take(const RoleBattle& role, const Record& row) const {
    // Only cards of type "role" are bound to a profession or skill. A refusal shows its own toast
    // here, so the caller just stops.
    if (dl::rec_str(row, "scType", "normal") != "role") return true;
    const Record& param = dl::rec_get(row, "scParam");
    const std::string profession = dl::rec_str(param, "professionId", "");
    if (role.roleInfo.professionId != profession) {
        const Record* unitRow = widget_support::table_row("ROLE_FIGHT_DIST_DATA", profession);
        // Without a table row for the profession the toast falls back to its raw id.
        const std::string name =
            unitRow ? dl::tr(dl::rec_str(*unitRow, "professionname", "")) : profession;
        toast(format_named("ToastInfo_buyFailCustomRuneCard", "pname", name));
        return false;
    }
    const std::string skillId = dl::rec_str(param, "skillId", "normal");
    // A `skillId` of "normal" asks for the profession alone. Any other must be marked as taken on
    // this role; a skill missing from the role's record counts as not taken.
    if (skillId != "normal" &&
        !dl::rec_bool(dl::rec_get(role.roleInfo.skill, skillId), "take", false)) {
        toast("ToastInfo_buyFailNoSkill");
        return false;
    }
    return true;
}

void NormalPanel::use_once_card(RoleBattle& role, const std::string& cardId) {
    // The effect is tried first, and the offer is settled only if it worked, so a card that could
    // do nothing here stays on offer and is not paid for.
    const bool used =
        units_ && battle_ &&
        BattleOnceSacredMth().handle_once_sacred(*units_, &role, cardId, battle_->battle_data);
    if (!used) {
        toast("ToastInfo_buyFailNoState");
    } else if (CardOfferContent* shop = open_offer_dialog(OfferPlace::Shop)) {
        shop->buy_sacred_cards_success(cardId);
        toast("ToastInfo_buySuccessOnceCard");
    } else if (CardOfferContent* recovery = open_offer_dialog(OfferPlace::Recovery)) {
        recovery->destroy_sacred_cards(cardId);
        toast("ToastInfo_buySuccessOnceCard");
    } else {
        dl::log::error("[NormalPanel] 一次性卡牌销毁失败, 请检查: " + cardId);
    }
    card_down_sound();
}

void NormalPanel::add_sacred_card_from_cache() {
    // Whatever happens below, the drop is over.
    const Record drop = sacredCardCache;
    // The record is copied out before it is cleared. Clearing this early means that none of the
    // returns below can leave a drop behind to be carried out a second time.
    clear_sacred_card_cache();
    const std::string cardId = dl::rec_str(drop, "id", "-1");
    if (cardId == "-1") return;
    NormalControl* control = control_of(dl::rec_int(drop, "rolePid", 0));
    const int idx = static_cast<int>(dl::rec_int(drop, "idx", 0));
    // A drop record with pid 0 could match a free control, hence the check of the pid; a slot
    // number out of range gives null.
    EquipmentBorderBox* box = control && control->rolePid() > 0 ? control->slot(idx) : nullptr;
    RoleBattle* role = control ? control->roleNode() : nullptr;
    if (!box || !role || role->is_died()) return;

    CardOfferContent* shop = open_offer_dialog(OfferPlace::Shop);
    // Only asks whether the card can be bought. The purchase itself comes after all refusals, so a
    // failed drop costs nothing.
    if (shop && !shop->has_can_buy_card(cardId)) {
        toast("ToastInfo_buyFailNoDew");
        return;
    }
    BattleSacredCardMth cards;
    const std::string type = dl::rec_str(drop, "type", "");
    // A drop without a type gets it looked up from the card id; the type decides which row is read
    // and whether the card is used or worn.
    const std::string cardType = type.empty() ? cards.get_sacred_card_type(cardId) : type;
    const Record* row = cards.get_sacred_card_info(static_tables(), cardId, cardType);
    if (!row) return;
    if (!role_may_take(*role, *row)) return;
    // One-use cards leave here without touching the slot, so a card already worn in it stays.
    if (cardType == "once" || cardType == "speconce") {
        use_once_card(*role, cardId);
        return;
    }
    // The card is put on before the offers are told, so it leaves the offer only once the role
    // wears it.
    _sync_equipment_sacred_card(*role, cardId, cardType, *box, idx);
    if (CardOfferContent* choice = open_offer_dialog(OfferPlace::Choice))
        choice->destroy_sacred_cards(cardId);
    if (shop) shop->buy_sacred_cards_success(cardId);
}

bool NormalPanel::add_sacred_card_from_data(RoleBattle* roleNode, const std::string& eqKey,
                                            const std::string& cardId,
                                            const std::string& cardType) {
    NormalControl* control = roleNode ? control_of(roleNode->roleInfo.pid) : nullptr;
    // Accepts just "eq" and one character: "eq3" gives 3, while "eq12" is too long and gives 0. A
    // character that is no digit gives a number out of range, as "eqx" gives 72, and `slot`
    // answers both with null.
    const int idx = eqKey.size() == 3 && eqKey.rfind("eq", 0) == 0 ? eqKey[2] - '0' : 0;
    EquipmentBorderBox* box = control ? control->slot(idx) : nullptr;
    if (!box) {
        dl::log::error(dl::str("[NormalPanel] add_sacred_card_from_data: no slot ", eqKey,
                               " for the role ", roleNode ? roleNode->roleInfo.pid : -1));
        return false;
    }
    // Goes straight to equipping: no check of profession, skill or price happens on this path, and
    // no offer is touched.
    _sync_equipment_sacred_card(*roleNode, cardId, cardType, *box, idx);
    return true;
}

void NormalPanel::_sync_equipment_sacred_card(RoleBattle& roleNode, const std::string& cardId,
                                              const std::string& cardType, EquipmentBorderBox& slot,
                                              int eqidx) {
    const std::string key = "eq" + std::to_string(eqidx);
    Record& unitSlot = roleNode.roleSacredEquipment[key];
    // `unitSlot` refers to the live entry, so the old id and type have to be read before it is
    // overwritten below.
    const std::string old = dl::rec_str(unitSlot, "sacredId", "-1");
    if (old == "-1") {
        toast("ToastInfo_runeCardEqSuccess");
    } else {
        // The replaced card is lost; no offer brings it back before the
        // list is emptied at the next fight's end.
        if (battle_)
            battle_->remove_sacred_cache_list.push_back(
                Record{{"cardId", old}, {"cardType", dl::rec_str(unitSlot, "sacredType", "")}});
        toast("ToastInfo_runeCardChangeSuccess");
    }
    // The mark is reset too: a new card in a slot whose last card was broken starts whole.
    const Record worn{{"sacredId", cardId}, {"sacredType", cardType}, {"isBroken", false}};
    unitSlot = worn;
    if (battle_) {
        // The run's record holds its own copy of the equipment. Without this write the unit and
        // the record would disagree about the worn card.
        Record& list = battle_->battle_data["roleList"];
        if (list.is_array())
            for (Record& r : list)
                if (dl::rec_int(r, "pid", -1) == roleNode.roleInfo.pid)
                    r["roleSacredEquipment"][key] = worn;
    }
    if (FlowManager* flow = services().flow) flow->save_battle_add_sacred_handbook(cardId);
    slot.render_card_container(cardId, cardType, false);
    // Played after the rendering, which sets the colour and amount for the new card's rarity; the
    // other way round the burst would start in the style of the previous card.
    slot.play_particles_effect();
    card_down_sound();
}
