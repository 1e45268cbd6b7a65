#pragma once
// The rune workshop's lists and effect:
//
// - The workshop's card list (`GUI/Dialog/BottomBarDialogContainer/4006`,
//   content at `Bg/Content`): every card found in a run (workshop state 0
//   and above), in the record's order, grey until made; a card found since
//   the last look is marked new and saved as seen (state 0 becomes 1) as
//   the list opens. A press opens the card detail from the workshop ("4006").
// - A card slot's card list (`.../SacredMakeDialog`, content at
//   `Bg/Content`), opened by the preparation's slot widgets for a role's
//   slot: a filled slot lists the card in it (source "RoleEq": Take out); an
//   empty one lists every made card, in a slot or not (Take in, which takes
//   it from its holder). The detail's Take in closes it.
// - The workshop's effect layer (`.../HomeEffectContainer`):
//   `play_home_effect("MakeEnd", {"scaredId": id})` shows the card just
//   made; the clip "make-end" ends by queueing the "makeSacred" notice.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Scripts/Global/SaveRefusalWatch.h"
#include "engine/core/record.h"
#include "engine/ui/controls.h"

class CardDetailContainer;
class DialogConatiner;
class SacredCardSprite;
class WorkshopCardItem;
namespace dl {
class AnimationPlayer;
class ScrollContainer;
} // namespace dl

// Cards laid out in rows of COLUMNS.
class CardGrid : public dl::Control {
public:
    static constexpr int COLUMNS = 8;
    static constexpr double STEP_X = 30;
    static constexpr double STEP_Y = 36;

    explicit CardGrid(std::string name, dl::Vec2 size);
    const char* class_name() const override { return "CardGrid"; }

    void clear_cards();
    WorkshopCardItem* add_card(const std::string& cardId, int64_t workshopState);
    std::vector<WorkshopCardItem*> cards() const;
    dl::Control* container() const { return container_; }

private:
    dl::ScrollContainer* scroll_;
    dl::Control* container_;
    int count_ = 0;
};

class WorkshopContent : public dl::Control {
public:
    static constexpr dl::Rect2 PANEL{{8, 6}, {272, 150}};

    WorkshopContent();
    const char* class_name() const override { return "WorkshopContent"; }

    void attach(DialogConatiner* dialog);
    void set_detail(CardDetailContainer* detail) { detail_ = detail; }

    // Rebuilds the list from the record; cards new since the last look are
    // marked and saved as seen.
    void render_card_list();
    // Redraws the list as it stands (after the detail closed).
    void refresh();

    CardGrid* grid() const { return grid_; }
    dl::Label* empty_label() const { return empty_; }
    dl::Label* count_label() const { return count_; }

private:
    void build_cards(const std::vector<std::string>& newIds);

    SaveRefusalWatch refusals_;
    DialogConatiner* dialog_ = nullptr;
    CardDetailContainer* detail_ = nullptr;
    CardGrid* grid_;
    dl::Label* empty_;
    dl::Label* count_;
    std::vector<std::string> shownNew_;
};

class SacredMakeContent : public dl::Control {
public:
    static constexpr dl::Rect2 PANEL{{24, 16}, {240, 130}};

    SacredMakeContent();
    const char* class_name() const override { return "SacredMakeContent"; }

    void attach(DialogConatiner* dialog);
    void set_detail(CardDetailContainer* detail) { detail_ = detail; }

    int64_t rolePid = -1;
    int64_t eqIdx = -1;
    // Lists the cards for a role's slot (1..4) and opens the dialog.
    void open_sacred_make_dialog(int64_t pid, int64_t slot);
    void render_card_list();
    void close_sacred_make_dialog();
    bool is_open() const;

    CardGrid* grid() const { return grid_; }
    dl::Label* empty_label() const { return empty_; }

private:
    DialogConatiner* dialog_ = nullptr;
    CardDetailContainer* detail_ = nullptr;
    CardGrid* grid_;
    dl::Label* title_;
    dl::Label* empty_;
};

class HomeEffectContainer : public dl::Control {
public:
    static constexpr double MAKE_END_TIME = 0.9;

    HomeEffectContainer();
    const char* class_name() const override { return "HomeEffectContainer"; }

    dl::Record effectParam = dl::Record::object();
    void play_home_effect(const std::string& name, const dl::Record& eParam);
    void play_anim_end_make_end();

    // Queues a reward notice (kind, parameter).
    std::function<void(const std::string&, const dl::Record&)> queue_notice;

    SacredCardSprite* card() const { return card_; }
    dl::AnimationPlayer* animation_player() const { return player_; }

private:
    SacredCardSprite* card_;
    dl::AnimationPlayer* player_;
};
