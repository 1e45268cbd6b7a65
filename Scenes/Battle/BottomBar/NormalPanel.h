#pragma once
// The normal panel (`GUI/BottomBar/NormalPanel`): one normal control per
// party place, showing the role's base speed, hp and base armour. Between
// fights its controls stand over the bottom bar (height 2); in a fight they
// slide down (height 40), out of the fight panel's way.
//
// Party order as in the fight panel: `roleList` sorted in place by
// `fightIdx`, the i-th record to the i-th control. Each control shows its
// role's four card slots (`JewerlryContainer/EquipmentBorderBox1..4`); in a
// fight the filled ones stand up from the lowered control, one after the
// other, and drop back first at the fight's end.
//
// The panel is the drop target of the cards that the run's shop, recovery
// room and card choice offer (dragged as a mini card, which writes the drop
// record `sacredCardCache` while it lies over a slot). A drop
// (`add_sacred_card_from_cache`), in this order, and the drop record is
// cleared whatever the outcome:
//   - over no slot, or on a control without a living role: nothing;
//   - in the shop, a card that the dew cannot pay: "ToastInfo_buyFailNoDew";
//   - a role card of another profession: "ToastInfo_buyFailCustomRuneCard"
//     with the profession's name; bound to a skill the role has not taken:
//     "ToastInfo_buyFailNoSkill";
//   - a one-use card is used at once (never worn): no use gives
//     "ToastInfo_buyFailNoState"; a use pays the shop or burns the recovery
//     room's cards, with "ToastInfo_buySuccessOnceCard"; "CardDown" sounds
//     either way;
//   - any other card is equipped (replacing a worn one, which is lost for
//     the run), then the card choice burns its cards or the shop is paid.
// A refusal leaves the card in its dialog, the dew and the slots untouched.
//
// A dragged card brings its own dialog (`add_sacred_card_from_cache(source)`,
// what the mini card calls): the drop is taken only while that dialog is
// open (shown and not closing) and only under its rules; a card whose
// dialog has begun to close is dropped for nothing (the dialogs end their
// drags as they close, so this is the last guard). Without a source the
// rules are those of whichever offering dialog is shown, as the drop record
// alone cannot say more.
//
// Equipping (`_sync_equipment_sacred_card`) writes the unit's slot and the
// same slot of the run's role record, counts the card in the handbook, shows
// it (unbroken) with a burst and "CardDown": "ToastInfo_runeCardEqSuccess"
// on an empty slot, "ToastInfo_runeCardChangeSuccess" on a filled one, whose
// card goes on the run's list of removed cards. The new card acts from the
// next fight start.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Scenes/Battle/BottomBar/BottomBarPorts.h"
#include "engine/core/object.h"
#include "engine/ui/controls.h"

class BattleManager;
class CardDescTip;
class CardOfferContent;
class DialogConatiner;
class EquipmentBorderBox;
class NormalPanel;
class RoleContainer;
class RoleBattle;
namespace dl {
class Tween;
}

class NormalControl : public dl::Control, public NormalControlPort {
public:
    static constexpr double FIGHT_Y = 40;
    static constexpr double NORMAL_Y = 2;
    static constexpr double SLIDE_TIME = 0.5;
    static constexpr int SLOTS = 4;
    // A slot's height in the control: a filled slot stands up in a fight.
    static constexpr double SLOT_Y = 2;
    static constexpr double SLOT_RAISED_Y = -14;
    static constexpr double SLOT_TIME = 0.4;
    static constexpr double SLOT_STEP = 0.1;

    NormalControl(std::string name, NormalPanel* panel);
    const char* class_name() const override { return "NormalControl"; }

    int64_t rolePid() const override { return rolePid_; }
    RoleBattle* roleNode() const;
    void set_units(RoleContainer* units) { units_ = units; }

    void init_normal_control(int64_t pid);
    // Empties the control (no role, no unit).
    void clear_role();
    void render_role_info();
    void switch_normal_panel(const std::string& panelType);
    void play_eq_sacred_execute_effect(const std::string& sacredId) override;

    NormalPanel* panel() const { return panel_; }
    // Slot 1..4 (null otherwise).
    EquipmentBorderBox* slot(int eqidx) const;
    const std::array<EquipmentBorderBox*, SLOTS>& slots() const { return slots_; }
    dl::Label* speed_label() const { return speed_; }
    dl::Label* hp_label() const { return hp_; }
    dl::Label* armor_label() const { return armor_; }

private:
    bool check_role(bool asError) const;
    void render_slots();
    void move_slots(bool fight);

    NormalPanel* panel_;
    RoleContainer* units_ = nullptr;
    int64_t rolePid_ = 0;
    dl::Ref<RoleBattle> roleNode_;
    dl::Label* speed_;
    dl::Label* hp_;
    dl::Label* armor_;
    dl::Tween* tween_;
    dl::Tween* slotTween_;
    std::array<EquipmentBorderBox*, SLOTS> slots_{};
    double targetY_ = FIGHT_Y;
};

class NormalPanel : public dl::Control, public NormalPanelPort {
public:
    static constexpr int CONTROLS = 3;

    // The dialogs that offer cards to drop here.
    enum class OfferPlace { Shop, Recovery, Choice };

    NormalPanel();
    const char* class_name() const override { return "NormalPanel"; }

    void set_parts(BattleManager* battle, RoleContainer* units);
    void set_desc_tip(CardDescTip* tip) { descTip_ = tip; }
    CardDescTip* desc_tip() const { return descTip_; }
    // The scene registers each offering dialog once: its container (the
    // dialog counts as open while the container is visible) and content.
    void set_offer_dialog(OfferPlace place, DialogConatiner* container, CardOfferContent* content);
    // The content of that dialog while it is shown, else null.
    CardOfferContent* open_offer_dialog(OfferPlace place) const;
    // Whether any offering dialog holds a pressed card.
    bool offer_card_pressed() const;

    std::string nowPanelType = "fight";
    // {rolePid, id, type, idx}: the slot under the dragged card.
    dl::Record sacredCardCache = empty_sacred_card_cache();
    static dl::Record empty_sacred_card_cache();
    void clear_sacred_card_cache() { sacredCardCache = empty_sacred_card_cache(); }

    void init_normal_panel();
    void switch_normal_panel(const std::string& panelType);
    void update_normal_panel_after_fighting();
    void reset_one_normal_panel(const dl::Record& roleData) override;
    void update_role_info(int64_t rolePid);

    // The drop of a dragged card (see the file's comment): under the rules
    // of the shown dialogs, or of the card's own dialog `source` only.
    void add_sacred_card_from_cache();
    void add_sacred_card_from_cache(const CardOfferContent& source);
    // Equips `cardId` on the slot `eqKey` ("eq1".."eq4") of roleNode's
    // control, without checks, cost or dialog (an event's gift). False when
    // the role has no control or the key no slot (logged).
    bool add_sacred_card_from_data(RoleBattle* roleNode, const std::string& eqKey,
                                   const std::string& cardId, const std::string& cardType);
    void _sync_equipment_sacred_card(RoleBattle& roleNode, const std::string& cardId,
                                     const std::string& cardType, EquipmentBorderBox& slot,
                                     int eqidx);

    const std::vector<NormalControl*>& controls() const { return controls_; }
    // The control showing `rolePid` (null when none).
    NormalControl* control_of(int64_t rolePid) const;

private:
    struct OfferDialog {
        dl::Ref<DialogConatiner> container;
        CardOfferContent* content = nullptr;
    };
    // The dialogs whose rules a drop is taken under (null: not in force).
    struct DropRules {
        CardOfferContent* shop = nullptr;
        CardOfferContent* recovery = nullptr;
        CardOfferContent* choice = nullptr;
    };
    void drop_under(const DropRules& rules);
    // The refusals of a role card; true when the role may wear it.
    bool role_may_take(const RoleBattle& role, const dl::Record& row) const;
    void use_once_card(RoleBattle& role, const std::string& cardId, const DropRules& rules);

    BattleManager* battle_ = nullptr;
    RoleContainer* units_ = nullptr;
    CardDescTip* descTip_ = nullptr;
    std::vector<NormalControl*> controls_;
    std::array<OfferDialog, 3> offers_{};
};
