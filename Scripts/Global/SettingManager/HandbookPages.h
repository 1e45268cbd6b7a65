#pragma once
// The handbook pages of the in-game menu, dialogs of the global layer
// `SettingManager`:
//
// - `TutorialPage`: the tutorials of the dialog kind that the entered slot has
//   seen (handbook count at its maximum), in two tabs by page type; an entry
//   opens the tutorial again in the page's own tutorial dialog
//   (`CanvasLayer/TutorialDialog`), which counts nothing and queues nothing.
// - `CatalogDialog`: the enemies met and the sacred cards found, by handbook
//   count (an entry is complete when `now` reaches `max`; an incomplete one is
//   blank and cannot be opened), and, once their tutorials have been seen, the
//   buffs, roads and weather of battles. A complete enemy opens
//   `EnemyDetailDialog`.
// - `EnemyDetailDialog`: an enemy's head, name, dew, description, its stats
//   at level 1 and up to four of its skills.
// - A found card opens the card detail (`CardDetailDialog`,
//   HandbookCardDetail.h).
//
// Previews: a road cell shows the road's animation
// ("Scenes/Battle/Effect/RoadItem/RoadBuffEffect/<key>") in its holder
// (`Bg/GroundItem`), started at level 1; a weather cell plays the weather's
// strike ("Weather_<key>", made from its fight-effect path, clip only) over
// and over: when the strike has the clip "effectStart" a one-shot timer of
// that clip's length makes the next one. Showing a level empties the holder
// and starts afresh (a pending restart is dropped), so one preview at most
// plays in a cell. A row the handbook does not show starts none.

#include <string>
#include <vector>

#include "engine/core/record.h"
#include "engine/ui/controls.h"

class BaseButton;
class DialogConatiner;
class HandbookCardDetail;
class RoleResistanceLabels;
class SkillDescItem;
class SwiperHead;
class TutorialDialogContent;
namespace dl {
class CanvasLayer;
class RichTextLabel;
class ScrollContainer;
class GridContainer;
} // namespace dl

// Whether the slot's handbook counts a tutorial as seen (its count at the
// maximum; a key the handbook lacks counts as seen).
bool handbook_tutorial_seen(const std::string& key);
// Whether a handbook entry {now, max} is complete.
bool handbook_entry_complete(const dl::Record& entry);

// ---------------- tutorial page ----------------

class TutorialListItem : public dl::Control {
public:
    TutorialListItem();
    const char* class_name() const override { return "TutorialListItem"; }

    std::string currentTutorialKey;
    void render_tutorial_list_item(const std::string& key);

    BaseButton* button() const { return button_; }
    dl::Label* label() const { return label_; }
    dl::TextureRect* image() const { return image_; }

private:
    dl::TextureRect* image_;
    dl::Label* label_;
    BaseButton* button_;
};

class TutorialPageContent : public dl::Control {
public:
    TutorialPageContent();
    const char* class_name() const override { return "TutorialPageContent"; }

    void attach(DialogConatiner* dialog);

    int currentSwiperIdx() const { return currentSwiperIdx_; }
    // Builds the list of the tab.
    void set_currentSwiperIdx(int idx);
    // The keys listed on a tab, in the handbook's order.
    static std::vector<std::string> tutorial_keys(int pageType);

    std::vector<TutorialListItem*> entries() const;
    dl::Label* empty_label() const { return empty_; }
    dl::ScrollContainer* scroll() const { return scroll_; }
    SwiperHead* swiper() const { return swiper_; }
    DialogConatiner* tutorial_dialog() const { return tutorialDialog_; }
    TutorialDialogContent* tutorial_content() const { return tutorialContent_; }
    DialogConatiner* dialog() const { return dialog_; }

private:
    void open_tutorial(const std::string& key);

    DialogConatiner* dialog_ = nullptr;
    int currentSwiperIdx_ = 0;
    SwiperHead* swiper_;
    dl::Label* empty_;
    dl::ScrollContainer* scroll_;
    dl::Control* grid_;
    DialogConatiner* tutorialDialog_;
    TutorialDialogContent* tutorialContent_;
};

// ---------------- catalog ----------------

// One cell of a catalog list. Enemy and card cells take a handbook entry,
// the others a table entry.
class CatalogCell : public dl::Control {
public:
    enum class Kind { Enemy, Card, Buff, Ground, Weather };
    CatalogCell(Kind kind, std::string name);
    const char* class_name() const override { return "CatalogCell"; }

    const Kind kind;
    std::string key;
    int64_t nowNum = 0, maxNum = 0;
    int currentSelectLevel = 1;

    void init_item(const std::string& itemKey, const dl::Record& record);
    bool complete() const { return nowNum >= maxNum; }
    // The height its texts need (a long description takes more lines).
    double needed_height() const;
    // Road and weather cells: shows a level's values.
    void select_level(int level);

    BaseButton* button() const { return button_; }
    dl::TextureRect* frame() const { return frame_; }
    dl::TextureRect* icon() const { return icon_; }
    dl::Label* title() const { return title_; }
    dl::RichTextLabel* desc() const { return desc_; }
    dl::Control* level_buttons() const { return levels_; }
    dl::Label* value_line() const { return value_; }
    dl::Label* time_line() const { return time_; }
    // Road and weather cells: the preview's holder and the preview playing
    // in it (null when none).
    dl::Control* preview_holder() const { return holder_; }
    dl::Node* preview() const;

private:
    void build_ground_or_weather();
    void show_road_preview();
    void start_weather_preview();
    dl::Record record_;
    dl::Control* holder_ = nullptr;
    // Where the holder's first child stood: the previews stand there.
    dl::Vec2 previewAt_;
    // Counts the weather loops started; a restart of an older loop is void.
    int previewRun_ = 0;
    dl::TextureRect* frame_ = nullptr;
    dl::TextureRect* icon_ = nullptr;
    dl::Label* title_ = nullptr;
    dl::RichTextLabel* desc_ = nullptr;
    dl::Control* levels_ = nullptr;
    dl::Label* value_ = nullptr;
    dl::Label* time_ = nullptr;
    BaseButton* button_ = nullptr;
};

class EnemyDetailContent : public dl::Control {
public:
    EnemyDetailContent();
    const char* class_name() const override { return "EnemyDetailContent"; }

    std::string enemyId;
    void render_handbook_item_detail(const std::string& id);

    dl::TextureRect* head() const { return head_; }
    dl::TextureRect* head_frame() const { return frame_; }
    dl::Label* name_label() const { return name_; }
    dl::Label* dew_label() const { return dew_; }
    dl::Label* desc_label() const { return desc_; }
    RoleResistanceLabels* attrs() const { return attrs_; }
    std::vector<SkillDescItem*> skill_cards() const { return cards_; }

private:
    dl::TextureRect* frame_;
    dl::TextureRect* head_;
    dl::Label* name_;
    dl::Label* dew_;
    dl::Label* desc_;
    RoleResistanceLabels* attrs_;
    dl::ScrollContainer* cardList_;
    std::vector<SkillDescItem*> cards_;
};

class CatalogContent : public dl::Control {
public:
    CatalogContent();
    const char* class_name() const override { return "CatalogContent"; }

    void attach(DialogConatiner* dialog, DialogConatiner* enemyDetail,
                EnemyDetailContent* enemyContent);
    // The card detail a found card opens.
    void set_card_detail(HandbookCardDetail* cardDetail) { cardDetail_ = cardDetail; }

    // The tab keys shown now, in order.
    const std::vector<std::string>& tabs() const { return tabs_; }
    int activeSwiperIdx() const { return activeSwiperIdx_; }
    void set_activeSwiperIdx(int idx);

    std::vector<CatalogCell*> cells() const;
    dl::Control* list() const { return container_; }
    SwiperHead* swiper() const { return swiper_; }
    DialogConatiner* dialog() const { return dialog_; }

private:
    void on_before_open();
    void on_after_close();
    void build_list(const std::string& tab);
    void press_cell(CatalogCell& cell);

    DialogConatiner* dialog_ = nullptr;
    DialogConatiner* enemyDetail_ = nullptr;
    EnemyDetailContent* enemyContent_ = nullptr;
    HandbookCardDetail* cardDetail_ = nullptr;
    int activeSwiperIdx_ = 0;
    std::vector<std::string> tabs_;
    SwiperHead* swiper_;
    dl::ScrollContainer* scroll_;
    dl::Control* container_;
};
