/*
 * Builds five gallery pages, each as a detached node tree that shows shared widgets with fixed
 * sample data. A page starts from the root that page() makes, whose first child puts the sample
 * records into the data service while the page is in the tree. The builders then place their
 * widgets and connect the signals, with timers or a tween for the parts that move by themselves.
 * The bag page also has a small shop, which follows a prop from press to drop through a selection
 * cache. add_widget_gallery_pages hands out the builder functions, so no page exists until its
 * builder is called.
 */
#include "Scenes/Gallery/WidgetGalleryPages.h"

#include <optional>

#include "Components/Bag/Bag.h"
#include "Components/Bag/BagPropDescItem.h"
#include "Components/Bag/MiniBagProp.h"
#include "Components/Bag/PropDrag.h"
#include "Components/Bag/PropItem.h"
#include "Components/Card/CardDescTip.h"
#include "Components/Card/SacredCardSprite.h"
#include "Components/Card/SkillDescItem.h"
#include "Components/Common/BaseButton.h"
#include "Components/Common/Ground.h"
#include "Components/Common/SceneTiltle.h"
#include "Components/Common/SwiperHead.h"
#include "Components/Common/Theme.h"
#include "Components/Role/RoleHeadIcon.h"
#include "Components/Role/RoleMedal.h"
#include "Components/Role/RoleResistanceLabels.h"
#include "Components/Role/RoleSelectList.h"
#include "Components/Role/RoleWindow.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/tween.h"
#include "engine/core/timer.h"
#include "engine/ui/button.h"
#include "engine/ui/controls.h"

using dl::Record;
using dl::Vec2;

namespace {

// The id "-1" marks an empty slot, here as on the shelf: ShelfCell hides its icon for it and
// start_drag refuses to pick it up.
Record slot(const char* type, const char* id) {
    return Record{{"type", type}, {"battlePropId", id}};
}

// The pid tells roles apart, not the profession: in the sample record pids 1 and 4 are both
// profession "101".
Record sample_role(int64_t pid, const char* professionId, const char* level, int64_t fightIdx,
                   bool adv, bool bless) {
    return Record{{"pid", pid},           {"level", level},  {"professionId", professionId},
                  {"fightIdx", fightIdx}, {"advMedal", adv}, {"blessMedal", bless}};
}

// The sample slot record of the pages: six bag slots and five roles.
Record sample_game_record(const char* scene) {
    // The fight indices 1, 2 and 3 belong to pids 1, 3 and 5 and the other two roles carry -1, so
    // the role page has both kinds to show.
    Record roles = Record::array(
        {sample_role(1, "101", "2", 1, true, false), sample_role(2, "102", "1", -1, false, false),
         sample_role(3, "103", "3", 2, true, true), sample_role(4, "101", "1", -1, false, false),
         sample_role(5, "102", "2", 3, true, false)});
    return Record{
        {"type", "game"},
        {"scene", scene},
        {"roleList", roles},
        {"battleBagData", Record::array({slot("normal", "smallHealBottle"), slot("normal", "-1"),
                                         slot("normal", "worm"), slot("normal", "-1"),
                                         slot("lock", "-1"), slot("lock", "-1")})}};
}

// Puts the sample records in force while it is in the tree. The gallery
// holds every page at once, so the pages share one sample: the first page
// to enter keeps the records in force and the last one to leave gives them
// back. Without a data service the pages bring a private one for as long.
class SampleRecords : public dl::Node {
public:
    explicit SampleRecords(Record gameRecord)
        : dl::Node("SampleRecords"), sample_(std::move(gameRecord)) {}

    // Runs before the widgets of the same page enter, because page() adds this node as the root's
    // first child.
    void _enter_tree() override {
        Shared& s = shared();
        // Only the step from 0 to 1 saves the records. With two pages the count goes 0, 1, 2;
        // saving again at the second entry would take the sample for the real record and lose the
        // real one.
        if (s.active++ == 0) {
            if (!services().data) {
                s.own = std::make_unique<DataManager>();
                // The service slot holds a plain pointer; the shared state owns the object and has
                // to outlive every use through the slot.
                services().data = s.own.get();
            }
            s.saved = services().data->game_data;
            // An empty savedBag means that no battle service was there at the first entry; the
            // exit then leaves the bag data alone.
            s.savedBag.reset();
            if (BattleManager* b = services().battle)
                s.savedBag = dl::rec_get(b->battle_data, "bagData");
        }
        // Done on each entry, not just the first, so the record in force is the sample of the page
        // that entered last, with that page's scene.
        services().data->game_data = sample_;
        if (BattleManager* b = services().battle)
            b->battle_data["bagData"] = sample_["battleBagData"];
    }
    // Undoes the first entry in order: the game record, the bag, then the private service.
    void _exit_tree() override {
        Shared& s = shared();
        // With two pages in the tree the first exit takes the count from 2 to 1 and stops here.
        // The test for 0 keeps an unmatched exit from driving the count below zero, after which
        // the next entry would not save.
        if (s.active == 0 || --s.active > 0) return;
        if (services().data) services().data->game_data = s.saved;
        if (BattleManager* b = services().battle; b && s.savedBag)
            b->battle_data["bagData"] = *s.savedBag;
        // The slot is cleared only while it still points at the private manager, so that a service
        // installed in the meantime stays. This must come before the reset, or the slot would
        // point at a destroyed object.
        if (s.own && services().data == s.own.get()) services().data = nullptr;
        s.own.reset();
    }

private:
    // State common to all SampleRecords nodes: how many are in the tree, and what the first of
    // them found there.
    struct Shared {
        int active = 0;
        Record saved;
        std::optional<Record> savedBag;
        std::unique_ptr<DataManager> own;
    };
    // A function-local static, so every instance gets the same object, made on first use.
    static Shared& shared() {
        static Shared s;
        return s;
    }
    Record sample_;
};

// Translation is off because the text is shown literally and is not a translation key. The parent
// owns the label; the returned pointer is for further setup.
dl::Label* caption(dl::Node* parent, const std::string& text, Vec2 at) {
    auto* l = parent->make_child<dl::Label>("Caption");
    l->set_auto_translate(false);
    l->set_font_size(theme::FONT_SIZE);
    l->set_text(text);
    l->set_position(at);
    return l;
}

// A page fills the canvas below the gallery's page bar (the top 18 rows).
std::unique_ptr<dl::Control> page(const std::string& name, const char* scene = "home") {
    auto root = std::make_unique<dl::Control>(name);
    root->set_position({0, WIDGET_GALLERY_TOP});
    // With the top 18 rows kept for the bar, 162 - 18 leaves a page 144 rows high.
    root->set_size({288, 162 - WIDGET_GALLERY_TOP});
    root->set_mouse_filter(dl::MouseFilter::Ignore);
    // The records first, so that the widgets find them when they enter.
    root->add(std::make_unique<SampleRecords>(sample_game_record(scene)));
    // The tree is still detached and belongs to the caller; nothing in it has entered a scene yet.
    return root;
}

// Like caption(), with literal text and the parent as owner. The caller connects the pressed
// signal itself.
BaseButton* button(dl::Node* parent, const std::string& text, Vec2 at, Vec2 size) {
    auto* b = parent->make_child<BaseButton>("Button");
    b->set_auto_translate(false);
    b->set_font_size(theme::FONT_SIZE);
    b->set_text(text);
    b->set_position(at);
    b->set_size(size);
    return b;
}

// ---------------- the bag page: a shelf and the camp's bag ----------------

class ShelfCell : public PropDropCell {
public:
    // One shelf place of 20 by 20 with its 16 by 16 icon centred by the offset of 2. The border
    // and the icon ignore the mouse, so that presses reach the button that covers the cell.
    ShelfCell(int idx, std::string prop) : PropDropCell(dl::str("ShelfCell", idx), "shop", idx) {
        propId = std::move(prop);
        selfType = "normal";
        set_size({20, 20});
        frame = make_child<dl::TextureRect>("Border");
        frame->set_expand(true);
        frame->set_size(size());
        frame->set_mouse_filter(dl::MouseFilter::Ignore);
        image = make_child<dl::TextureRect>("PropImg");
        image->set_expand(true);
        image->set_position({2, 2});
        image->set_size({16, 16});
        image->set_mouse_filter(dl::MouseFilter::Ignore);
        hit = make_child<dl::TextureButton>("Button");
        hit->set_expand(true);
        hit->set_size(size());
        // These two calls use frame and image, so they have to follow the creation of both. Called
        // from the constructor, the virtual one resolves to this class's own version.
        off_high_light_prop_border();
        show_prop();
    }
    // Has to be called after each change of propId; the icon does not follow the field by itself.
    void show_prop() {
        image->set_visible(propId != "-1");
        // An empty cell keeps its old texture, which does not show because the image is hidden;
        // "-1" is never made into a texture path.
        if (propId != "-1") image->set_texture_path("Assets/Images/GUI/bag/SacredProps/" + propId);
    }
    void on_high_light_prop_border() override {
        frame->set_texture_path("Assets/Images/GUI/bag/bag-boder-actived");
    }
    void off_high_light_prop_border() override {
        frame->set_texture_path("Assets/Images/GUI/bag/bag-boder-1");
    }
    std::string propId;
    dl::TextureRect* frame;
    dl::TextureRect* image;
    dl::TextureButton* hit;
};

// A shop that moves props between its shelf and the bag (without prices):
// enough to see the dragged icon, the targets and the drops.
class GalleryShop : public dl::Control, public PropDragOwner {
public:
    GalleryShop() : dl::Control("Content") { set_mouse_filter(dl::MouseFilter::Ignore); }

    // Needs to run once, before the shop enters the tree, since _ready already uses bag_. The
    // layer is where dragged icons are put; it is not owned here.
    void build(dl::Node* layer) {
        layer_ = layer;
        tip_ = make_child<BagPropDescItem>("PropDescTip");
        tip_->set_position({150, 80});
        // The third place starts empty, so there is a free target on the shelf before anything has
        // been moved.
        const char* wares[] = {"fireRoadBottle", "sunnyDoll", "-1", "worm"};
        for (int i = 0; i < 4; ++i) {
            auto* c = add(std::make_unique<ShelfCell>(i, wares[i]));
            // The cells are 20 wide and 22 apart, which puts them at x = 12, 34, 56 and 78.
            c->set_position({12.0 + i * 22, 30});
            // The cell is captured by pointer and its propId read at the press, so a cell whose
            // prop has changed since the build drags what it holds now.
            c->hit->button_down.connect(this, dl::str("_on_Shelf", i, "_down"), [this, c] {
                start_drag("shop", c->selfIdx, c->propId, c->image);
            });
            c->hit->button_up.connect(this, dl::str("_on_Shelf", i, "_up"),
                                      [this] { end_press(); });
            shelf_.push_back(c);
        }
        bag_ = make_child<Bag>();
        bag_->set_position({150, 20});
        // The bag reports presses by slot index and prop id, and the slot's node supplies the icon
        // from whose place the drag starts.
        bag_->press_down.connect(
            this, "_on_Bag_press_down", [this](int idx, const std::string& id) {
                start_drag("bag", idx, id, bag_->get_bag_item_node(idx)->prop_image());
            });
        bag_->press_up.connect(this, "_on_Bag_press_up",
                               [this](int, const std::string&) { end_press(); });
    }
    // The bag is drawn here and not in build(), which runs while the page is detached and its
    // sample records are not yet in force.
    void _ready() override { bag_->render_bag_item(); }

    void set_select_prop_cache(int idx, const std::string& source) override {
        // The old target is cleared first, because clearing looks it up with the old toIdx and
        // sourceType; after the two writes below its highlight could no longer be found.
        clear_select_prop_cache();
        if (PropDropCell* c = target(idx, source)) {
            c->on_high_light_prop_border();
            c->on_amplify_prop_item();
        }
        // Stored even when no cell was found; the clearing code checks the lookup again.
        selectInfoCache["toIdx"] = idx;
        selectInfoCache["sourceType"] = source;
    }
    // Takes the highlight off the current target and forgets it. The index and the source of the
    // dragged prop stay in the cache, as show_or_hide_select_item_icon still reads them.
    void clear_select_prop_cache() override {
        const int to = static_cast<int>(dl::rec_int(selectInfoCache, "toIdx", -1));
        if (to == -1) return;
        if (PropDropCell* c = target(to, dl::rec_str(selectInfoCache, "sourceType", ""))) {
            c->off_high_light_prop_border();
            c->off_amplify_prop_item();
        }
        selectInfoCache["toIdx"] = -1;
    }
    // Carries out the drop: moves one prop between the shelf and the sample record's bag slots,
    // then redraws both sides. A drop on an occupied place changes nothing, as props are not
    // swapped.
    void add_prop_from_cache() override {
        const int to = static_cast<int>(dl::rec_int(selectInfoCache, "toIdx", -1));
        const int from = static_cast<int>(dl::rec_int(selectInfoCache, "currentIdx", -1));
        const std::string source = dl::rec_str(selectInfoCache, "sourceType", "");
        // Without a target, an origin or a data service there is nothing to move, but the
        // highlight still has to go.
        if (to == -1 || from == -1 || !services().data) {
            clear_select_prop_cache();
            return;
        }
        Record& slots = services().data->game_data["battleBagData"];
        // The source says where the drag began, so for "shop" the index from is on the shelf and
        // to is in the bag. Dropping shelf 0 on slot 1 puts "fireRoadBottle" there and empties the
        // shelf place; slot 0 holds "smallHealBottle" and refuses it.
        if (source == "shop" && shelf_[from]->propId != "-1" &&
            dl::rec_str(slots[to], "battlePropId", "-1") == "-1") {
            slots[to]["battlePropId"] = shelf_[from]->propId;
            shelf_[from]->propId = "-1";
        } else if (source == "bag" && shelf_[to]->propId == "-1") {
            // The prop is copied to the shelf before its slot is set to "-1"; the other order
            // would move an empty id.
            shelf_[to]->propId = dl::rec_str(slots[from], "battlePropId", "-1");
            slots[from]["battlePropId"] = "-1";
        }
        // Both sides are drawn again even if nothing moved, so the icons match the ids after every
        // drop.
        for (ShelfCell* c : shelf_)
            c->show_prop();
        clear_select_prop_cache();
        bag_->render_bag_item(true);
    }
    // Hides or shows the icon at the place where the drag began. Showing also requires that the
    // place still holds a prop, so an origin that a drop has emptied stays blank.
    void show_or_hide_select_item_icon(bool isShow) override {
        const int from = static_cast<int>(dl::rec_int(selectInfoCache, "currentIdx", -1));
        if (from == -1) return;
        if (dl::rec_str(selectInfoCache, "sourceType", "") == "shop")
            shelf_[from]->image->set_visible(isShow && shelf_[from]->propId != "-1");
        else if (BagItem* c = bag_->get_bag_item_node(from))
            c->prop_image()->set_visible(isShow && c->sacredPropId != "-1");
    }

private:
    // Finds the cell under a drop. It is on the opposite side from the source: a prop from the
    // "shop" goes to a bag slot, any other to the shelf. A shelf index out of range gives null,
    // which the callers check for.
    PropDropCell* target(int idx, const std::string& source) const {
        if (source == "shop") return bag_->get_bag_item_node(idx);
        return idx >= 0 && idx < static_cast<int>(shelf_.size()) ? shelf_[idx] : nullptr;
    }
    // Shows the tip and creates the icon that is dragged. The drop comes back later through the
    // PropDragOwner methods above.
    void start_drag(const char* kind, int idx, const std::string& id, dl::Control* image) {
        if (id == "-1") return;
        currentSelectPropIdx = idx;
        tip_->show_prop_desc(id);
        auto mini = std::make_unique<MiniBagProp>();
        mini->init_mini_prop_info(tip_, kind, id, idx, this);
        const dl::Rect2 r = image->global_rect();
        // Starts the icon at the centre of the pressed one. For shelf place 0 that is (22, 40) on
        // the page: cell at (12, 30), icon offset 2, half of its size 8.
        mini->set_global_position(r.position + r.size * 0.5);
        // Ownership passes to the layer here, so the setup through mini has to be finished before
        // this line.
        layer_->add(std::move(mini));
    }
    // Ends the press only: the tip goes and no index is selected. Moving the prop is left to
    // add_prop_from_cache.
    void end_press() {
        currentSelectPropIdx = -1;
        tip_->hide_prop_desc();
    }

    // Plain pointers to nodes that the tree owns; build() fills them.
    dl::Node* layer_ = nullptr;
    BagPropDescItem* tip_ = nullptr;
    Bag* bag_ = nullptr;
    std::vector<ShelfCell*> shelf_;
};

std::unique_ptr<dl::Node> bag_page() {
    auto root = page("GalleryBag");
    caption(root.get(), "Drag between the shelf and the bag", {8, 2});
    // The camp's dialog layer and the preparation shop, named as at the camp
    // (a plain node here, so that the page hides it with itself).
    auto* layer = root->make_child<dl::Control>("DialogCanvasLayer");
    // The containers around the shop ignore the mouse; they are there for structure and must not
    // take presses.
    layer->set_mouse_filter(dl::MouseFilter::Ignore);
    auto* dialog = layer->make_child<dl::Control>("PrepareShopDialog");
    auto* bg = dialog->make_child<dl::Control>("Bg");
    bg->set_mouse_filter(dl::MouseFilter::Ignore);
    dialog->set_mouse_filter(dl::MouseFilter::Ignore);
    auto* shop = bg->add(std::make_unique<GalleryShop>());
    // The layer is passed on so that a dragged icon hangs beside the dialog, not inside the shop.
    shop->build(layer);
    caption(layer, "Rewards", {8, 86});
    const struct {
        const char* id;
        int num, type;
        bool border;
    } items[] = {{"coin", 12, 1, true},
                 {"5001", 3, 2, false},
                 {"5002", 5, 2, false},
                 {"advMedal", 1, 0, false},
                 {"prop-icon-map", 1, 0, false}};
    for (int i = 0; i < 5; ++i) {
        auto* item = layer->make_child<PropItem>(dl::str("PropItem", i));
        item->set_position({8.0 + i * 26, 100});
        item->init_prop_item(items[i].id, items[i].num, items[i].type, items[i].border, "1");
        // The delays are 0.2, 0.5, 0.8, 1.1 and 1.4, so the rewards appear one after another from
        // left to right.
        item->to_play_delay_anim(0.2 + 0.3 * i);
    }
    return root;
}

// ---------------- cards ----------------

std::unique_ptr<dl::Node> card_page() {
    auto root = page("GalleryCards");
    caption(root.get(), "Card faces: still and animated borders", {8, 2});
    const struct {
        const char* id;
        const char* type;
    } cards[] = {{"2210", "sacred"},
                 {"2220", "sacred"},
                 {"2502", "sacred"},
                 {"2101", "spec"},
                 {"2051", "speconce"}};
    for (int i = 0; i < 5; ++i) {
        // Two rows of the same five cards: effect 0 at y = 30 has the still border, effect 1 at y
        // = 68 the animated one.
        for (int effect = 0; effect < 2; ++effect) {
            auto* card = root->make_child<SacredCardSprite>(
                dl::str("Card", i, effect), effect ? SacredCardSprite::EffectType::EFFECT_BORDER
                                                   : SacredCardSprite::EffectType::NORMAL_BORDER);
            card->set_position({24.0 + i * 30, 30.0 + effect * 38});
            card->render_card_item(cards[i].id, cards[i].type, true);
        }
    }
    // One card tilted back and forth, as the holders do under a finger.
    auto* tilted = root->make_child<SacredCardSprite>("Tilted");
    tilted->set_position({186, 30});
    tilted->render_card_item("2502", "sacred", true);
    auto* tween = root->make_child<dl::Tween>("TiltTween");
    tween->set_repeat(true);
    tween->interpolate_property(tilted->face(), "effect:y_rot", -25.0, 25.0, 1.5, dl::Trans::Sine,
                                dl::Ease::InOut);
    // The same turn backwards, held back by 1.5 until the first one is done. It ends at -25, where
    // the first begins, so the repeat runs on without a jump.
    tween->interpolate_property(tilted->face(), "effect:y_rot", 25.0, -25.0, 1.5, dl::Trans::Sine,
                                dl::Ease::InOut, 1.5);
    tween->start();
    auto* tip = root->make_child<CardDescTip>();
    tip->set_position({160, 92});
    // The counter is shared because the handler changes it and lives on after this function. It
    // starts at 1, so the first press shows card "2220"; after index 4 the remainder brings back
    // index 0.
    auto owned = std::make_shared<int>(1);
    auto* next = button(root.get(), "Next tip", {8, 104}, {48, 14});
    // The lambda captures the cards array by value; a reference would dangle once the page has
    // been built.
    next->pressed.connect(root.get(), [tip, owned, cards] {
        const auto& c = cards[static_cast<size_t>(*owned % 5)];
        tip->show_card_desc_tip(c.id, c.type);
        ++*owned;
    });
    auto* hide = button(root.get(), "Hide", {60, 104}, {30, 14});
    hide->pressed.connect(root.get(), [tip] { tip->hide_card_desc_tip(); });
    tip->show_card_desc_tip("2502", "sacred");
    return root;
}

// ---------------- skills ----------------

std::unique_ptr<dl::Node> skill_page() {
    auto root = page("GallerySkills");
    caption(root.get(), "Skill cards; the last one turns locked, then empty", {8, 2});
    const struct {
        const char* id;
        const char* use;
    } skills[] = {
        {"101-01", "normal"}, {"101-11", "click"}, {"103-41", "click"}, {"102-12", "select"}};
    std::vector<SkillDescItem*> cards;
    for (int i = 0; i < 4; ++i) {
        auto* card = root->make_child<SkillDescItem>(dl::str("SkillDescItem", i));
        // Two columns and two rows: i = 3 gives column 1 and row 1, at (144, 77).
        card->set_position({8.0 + (i % 2) * 136, 10.0 + (i / 2) * 67});
        card->hasAddJuice = true;
        card->open_skill_desc(skills[i].id, "1", skills[i].use);
        cards.push_back(card);
    }
    // The fourth card goes through its faces: skill, locked, empty.
    auto* cycle = root->make_child<dl::Timer>("FaceTimer");
    cycle->set_wait_time(2.0);
    cycle->set_autostart(true);
    // 0 is the skill, 1 locked and 2 empty. The card already shows its skill, so the first timeout
    // goes on to locked.
    auto face = std::make_shared<int>(0);
    SkillDescItem* last = cards[3];
    cycle->timeout.connect(root.get(), [last, face] {
        *face = (*face + 1) % 3;
        // Both flags are cleared before one is set, so that the card is never locked and empty at
        // once.
        last->set_isLock(false);
        last->set_isNull(false);
        if (*face == 1) last->set_isLock(true);
        if (*face == 2) last->set_isNull(true);
        // Opened again on the way back to face 0, so the card's content does not depend on what
        // the other two faces left of it.
        if (*face == 0) last->open_skill_desc("102-12", "1", "select");
    });
    return root;
}

// ---------------- roles ----------------

std::unique_ptr<dl::Node> role_page() {
    auto root = page("GalleryRoles");
    caption(root.get(), "Heads, medals, stats and the role picker", {8, 2});
    const char* heads[] = {"101", "102", "103", "501", "-1"};
    for (int i = 0; i < 5; ++i) {
        auto* head = root->make_child<RoleHeadIcon>(dl::str("RoleHeadIcon", i));
        head->set_position({8.0 + i * 20, 13});
        // Even places pass true and odd ones false, which shows both variants of the head side by
        // side.
        head->show_role_head_icon(heads[i], i % 2 == 0);
    }
    for (int lv = 1; lv <= 3; ++lv) {
        auto* medal = root->make_child<LevelMedal>(dl::str("LevelMedal", lv));
        medal->set_expand(true);
        medal->set_size({16, 16});
        // The levels count from 1, so the medals stand at x = 122, 140 and 158, to the right of
        // the five heads.
        medal->set_position({104.0 + lv * 18, 13});
        medal->render_level_medal(std::to_string(lv));
    }
    auto* medals = root->make_child<RoleMedal>();
    medals->set_position({180, 13});
    // Wider columns than the dialogs use, so that every caption reads.
    auto* labels = root->make_child<RoleResistanceLabels>();
    labels->set_position({8, 31});
    labels->set_render_num_len(false, 80, 9, 3);
    auto* enemy = root->make_child<RoleResistanceLabels>("EnemyLabels");
    enemy->set_position({8, 78});
    enemy->set_render_num_len(true, 80, 9, 3);
    enemy->parser_role_attr("8001");
    caption(root.get(), "Enemy 8001", {8, 69});
    auto* window = root->make_child<RoleWindow>();
    window->set_position({250, 92});
    auto* picker = root->make_child<RoleSelectList>();
    picker->hasShowFightIdx = true;
    picker->set_position({8, 121});
    // Choosing a head drives three widgets at once: the medals by pid, the stats by profession and
    // level, the window by profession. The data service is used without a check because
    // SampleRecords provides one while the page is in the tree.
    picker->changed_role_head_idx.connect(root.get(), [medals, labels, window](int idx) {
        const Record& roles = dl::rec_get(services().data->game_data, "roleList");
        // An index outside the list, such as -1 for no choice, leaves the widgets as they were.
        if (idx < 0 || idx >= static_cast<int>(roles.size())) return;
        const Record& role = roles[static_cast<size_t>(idx)];
        medals->init_medal_list(dl::rec_int(role, "pid", -1));
        labels->parser_role_attr(dl::rec_str(role, "professionId", "101"),
                                 dl::rec_str(role, "level", "1"));
        window->gen_role(dl::rec_str(role, "professionId", "101"));
    });
    // The first page once the picker is in the tree.
    auto* start = root->make_child<dl::Timer>("Start");
    start->set_one_shot(true);
    start->set_wait_time(0.05);
    start->set_autostart(true);
    // The list is filled from a one-shot timer because this function runs before the page, and
    // with it the role records, is in the tree.
    start->timeout.connect(root.get(), [picker] { picker->reset_list(); });
    return root;
}

// ---------------- swiper, title banner, grass ----------------

std::unique_ptr<dl::Node> furniture_page() {
    auto root = page("GalleryFurniture");
    auto* swiper = root->make_child<SwiperHead>();
    // Translation keys, one for each tab; their order matches the scenes array below, which the
    // tab index picks from.
    swiper->swipeItemTextList = {
        "GlobalInfo_CatalogDialog_SwiperHead1", "GlobalInfo_CatalogDialog_SwiperHead2",
        "GlobalInfo_CatalogDialog_SwiperHead3", "GlobalInfo_CatalogDialog_SwiperHead4",
        "GlobalInfo_CatalogDialog_SwiperHead5"};
    swiper->set_position({8, 24});
    auto* title = root->make_child<SceneTiltle>();
    title->set_position({0, 44});
    const char* scenes[] = {"DataInfo_GameSceneInfo_1_Title", "DataInfo_GameSceneInfo_2_Title",
                            "DataInfo_GameSceneInfo_3_Title", "DataInfo_GameSceneInfo_4_Title",
                            "DataInfo_GameSceneInfo_-1_Title"};
    // The array is captured by value, since the handler outlives this function. The range test
    // keeps an index without a banner from reading past its five entries.
    swiper->changed_swiper_item.connect(root.get(), [title, scenes](int idx) {
        if (idx >= 0 && idx < 5) title->show_scene_title(scenes[idx]);
    });
    caption(root.get(), "Tabs (a tab shows its scene's banner), grass below", {8, 2});
    auto* ground = root->make_child<Ground>();
    ground->set_position({-10, 144});
    ground->render_grass();
    // The banner starts with the last entry, without waiting for a tab to be chosen.
    title->show_scene_title(scenes[4]);
    return root;
}

} // namespace

// Appends to what the caller already has, in the order in which the pages are to follow each
// other. The functions are stored, not called.
void add_widget_gallery_pages(std::vector<WidgetGalleryPage>& pages) {
    pages.push_back({"Bag", bag_page});
    pages.push_back({"Cards", card_page});
    pages.push_back({"Skills", skill_page});
    pages.push_back({"Roles", role_page});
    pages.push_back({"Swiper", furniture_page});
}
