#pragma once
// The small copy of an offered card that follows the finger while the card
// is held (the run's shop, the recovery room, the card choice), made by the
// offered card on its press and added to the battle's interface layer.
//
// On entering the scene it stays hidden (until dragged 20 px from where it
// was picked up: `has_hide`), binds the spring sway to its image and lights
// every card slot of the normal panel that can take its card: one-use cards
// light every slot, other cards only the empty ones. It moves on drags of
// touch 0 or 1; once 20 px away it shows and the description tip closes.
//
// Target: the slots it overlaps, in the order entered; the last one is the
// drop target (it writes the normal panel's drop record) and grows if it can
// take the card; leaving a slot removes the first entry of that slot number
// (numbers repeat across roles) and marks the last one again, or clears the
// target when none is left. On the first frame in which the dialog it came
// from (its source) holds no pressed card it hands the drop to the normal
// panel, to be taken under that dialog's rules only, and frees itself;
// leaving the scene puts out every slot's light and size. `cancel_drop`
// (the source dialog closing under the drag) frees it at once without a
// drop and clears the panel's drop record.

#include <string>

#include "Scenes/Battle/Dialog/CardOffer.h"
#include "engine/core/object.h"
#include "engine/input/drag.h"
#include "engine/render/canvas_item.h"

class EquipmentBorderBox;
class JuiceMovement;
class NormalPanel;
class SacredCardSprite;
namespace dl {
class CollisionArea;
}

class MiniSacredCard : public dl::Node2D {
public:
    static constexpr double HIDE_RADIUS = 20;
    static constexpr double CARD_SCALE = 0.5;

    // `source`: the content of the dialog whose card this is.
    MiniSacredCard(const CardDropParts& parts, CardOfferContent* source,
                   std::string name = "MiniSacredCard");
    const char* class_name() const override { return "MiniSacredCard"; }

    std::string cardId = "-1";
    std::string cardType;
    // Where it entered the scene (canvas pixels): the pick-up point.
    dl::Vec2 pressedPos;

    struct EnteredArea {
        int eqidx;
        dl::Ref<EquipmentBorderBox> areaNode;
    };
    // The slots it overlaps, in the order entered.
    std::vector<EnteredArea> enteredAreaNodeList;

    void init_mini_card_info(const std::string& cid, const std::string& ctype);
    bool has_hide() const;
    // Goes without a drop (see the file's comment).
    void cancel_drop();
    // The dialog content the card came from, while it lives.
    CardOfferContent* source() const;

    SacredCardSprite* image() const { return image_; }
    dl::CollisionArea* area() const { return area_; }
    dl::Vec2 screen_position() const;

    void _ready() override;
    void _input(const dl::InputEvent& event) override;
    void _process(double delta) override;
    void _exit_tree() override;

private:
    template <class F> void for_each_slot(F&& f) const;
    void mark_target();
    void on_area_entered(dl::CollisionArea* area);
    void on_area_exited(dl::CollisionArea* area);
    void follow(dl::Vec2 point);

    CardDropParts parts_;
    dl::Ref<NormalPanel> panel_;
    CardOfferContent* source_;
    // The source's node: a handle says when it is gone.
    dl::Ref<dl::Node> sourceNode_;
    SacredCardSprite* image_;
    dl::CollisionArea* area_;
    JuiceMovement* sway_;
    dl::DragTracker drag_{HIDE_RADIUS};
    bool finished_ = false;
};
