#pragma once
// The two card rooms of the run's map: the recovery room ("Hf",
// `GUI/Dialog/RecoverDialog`) and the card choice ("Sw",
// `GUI/Dialog/SacredSelectDialog`). Each shows three `SacredCard` widgets
// (`Bg/Content/CardContainer/SacredCard1..3`) that the player drags onto a
// role's card slot in the normal panel; the panel applies the card and calls
// `destroy_sacred_cards`: the taken card vanishes, the others burn away
// (`sacredDestroyTime` from 1.0 down by the frame time; at 0.1 or less the
// dialog closes, so within 0.9 s) and, once closed, the room's card on the
// map closes. Closed without a card taken (the close button), the room stays
// open. The close button does nothing while the cards burn.
//
// Every close (the close button, the cancel key, the back button, the close
// request) first ends what was started in the dialog: a card being dragged
// goes back without a drop (nothing applied, nothing burnt), and burning
// cards stop burning (the room's card still closes once the dialog has,
// since a card was taken).
//
// Recovery: the one-use cards 2051, 2052, 2053, face up at every opening; a
// card whose effect cannot apply is refused by the normal panel and stays.
//
// Card choice: on the room's first opening the cards are drawn and stored
// in the room's offer cache (and saved): the room's fixed cards when it has
// some (built from the card table, in order), else six offers of the run's
// pool by the room's rarity weights. The first three are shown with their
// backs and turn face up once the dialog has opened; one refresh per room
// (shown only when the cache holds six cards) turns them into the other
// three, also saved. A later opening (also after a reload) shows the same
// cards face up at once. A taken card empties the cache's list; a close
// in the middle of the refresh ends it (the refresh is spent and saved, so
// the dialog opens again on the other three). The close
// button also waits while a shown card turns or is refreshed, and the
// refresh while a card is held (a second finger). Cached records without a
// row in the card table are left out (one error).

#include <array>
#include <string>

#include "Scenes/Battle/Dialog/CardOffer.h"
#include "engine/core/object.h"
#include "engine/core/record.h"
#include "engine/ui/controls.h"

class DialogConatiner;
class JuiceMovement;
class MapItem;
namespace run_offer {
class SacredCard;
}
namespace dl {
class AnimationPlayer;
class Sprite;
class TextureButton;
} // namespace dl

// What both card rooms share: the three widgets, the close button, the
// burning and the room card that opened the dialog.
class CardRoomDialog : public dl::Control, public CardOfferContent {
public:
    using SacredCard = run_offer::SacredCard;
    static constexpr int CARDS = 3;
    static constexpr double BURN_START = 1.0;
    static constexpr double BURN_END = 0.1;
    // The panel's place on the screen: above the bottom bar, whose slots
    // take the cards.
    static constexpr dl::Rect2 PANEL{{44, 12}, {200, 108}};

    CardRoomDialog(const CardDropParts& parts, const std::string& titleKey);

    // The container the content stands in; its events drive the content.
    void set_container(DialogConatiner* container);
    DialogConatiner* container() const { return container_; }
    MapItem* platNode() const { return platNode_.get(); }

    SacredCard* card(int n) const; // 1..3
    dl::Control* card_container() const { return cardContainer_; }
    dl::TextureButton* close_button() const { return closeBtn_; }

    void _on_TextureButton_pressed();
    void _process(double delta) override;
    // Whether the close button may close the dialog now.
    virtual bool may_close() const;

protected:
    virtual void on_before_open() = 0;
    // Ends the drag of a card and the burning (see the file's comment).
    virtual void on_before_close();
    virtual void on_after_open() {}
    virtual void on_after_close() = 0;
    void open_for(MapItem* card);
    // The widget showing `cardId` (null when none).
    SacredCard* card_of(const std::string& cardId) const;

    CardDropParts parts_;
    DialogConatiner* container_ = nullptr;
    dl::Ref<MapItem> platNode_;
    std::array<SacredCard*, CARDS> cards_{};
    dl::Control* cardContainer_;
    dl::TextureButton* closeBtn_;
};

class RecoverDialog : public CardRoomDialog {
public:
    static constexpr std::array<const char*, 3> CARD_IDS = {"2051", "2052", "2053"};

    explicit RecoverDialog(const CardDropParts& parts);
    const char* class_name() const override { return "RecoverDialog"; }

    bool hasClearCard = false;

    void open_recover_dialog(MapItem& card);
    void destroy_sacred_cards(const std::string& cardId) override;

    // The three records, from the card table.
    static dl::Record recovery_cards();

protected:
    void on_before_open() override;
    void on_after_close() override;
};

class SacredSelectDialog : public CardRoomDialog {
public:
    static constexpr int DRAWN = 6;
    static constexpr double REFRESH_TIME = 0.6;

    explicit SacredSelectDialog(const CardDropParts& parts);
    const char* class_name() const override { return "SacredSelectDialog"; }

    // The room's fixed cards [{id, type}], emptied once drawn.
    dl::Record customCardList = dl::Record::array();
    // The room's rarity weights, or null.
    dl::Record probabilityRule;

    void open_sacred_dialog(MapItem& card, const dl::Record& cardList, const dl::Record& rule);
    void destroy_sacred_cards(const std::string& cardId) override;

    // The refresh button.
    void _on_BaseButton_pressed();
    void _refresh_card_1() { refresh_card(1); }
    void _refresh_card_2() { refresh_card(2); }
    void _refresh_card_3() { refresh_card(3); }

    // A card record of the fixed card {id, type} from its table row, or null
    // when the table has no such card.
    static dl::Record fixed_card_record(const dl::Record& fixed);

    dl::Node2D* refresh_button() const { return refresh_; }
    dl::TextureButton* refresh_base_button() const { return refreshBtn_; }
    dl::AnimationPlayer* sprite_clips() const { return spriteClips_; }
    dl::AnimationPlayer* refresh_clips() const { return refreshClips_; }

    void _process(double delta) override;

    bool may_close() const override;

protected:
    void on_before_open() override;
    void on_after_open() override;
    // Also ends a refresh under way (it is spent and saved already).
    void on_before_close() override;
    void on_after_close() override;

private:
    void draw_cards(dl::Record& cache);
    // The cached cards that the table knows (one error for the others).
    dl::Record known_cards(const dl::Record& cached);
    void refresh_card(int n);
    void build_clips();

    dl::Node2D* refresh_;
    dl::TextureButton* refreshBtn_;
    JuiceMovement* refreshSway_;
    dl::AnimationPlayer* refreshClips_;
    dl::AnimationPlayer* spriteClips_;
    dl::Vec2 lastRefreshPos_;
    bool hasLastRefreshPos_ = false;
    std::string badCacheReport_;
};
