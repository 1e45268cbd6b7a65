/*
 * Fills the handbook's tutorial page and its catalog from the data manager's progress records and
 * the game tables. On both, opening the dialog resets the swiper, and the swiper's changed signal
 * rebuilds the list for the chosen tab. A pressed tutorial opens the page's own dialog; a pressed
 * catalog cell opens the enemy detail or the card detail. attach has to tie a page to its dialog
 * before the first opening. Lists are rebuilt, not updated, so pointers to their items must not be
 * kept across a tab change.
 */
#include "Scenes/Overlays/SettingManager/HandbookPages.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Components/Card/SkillDescItem.h"
#include "Components/Common/BaseButton.h"
#include "Components/Common/Build.h"
#include "Components/Common/MenuParts.h"
#include "Components/Common/SwiperHead.h"
#include "Components/Common/WidgetSupport.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Components/Role/RoleResistanceLabels.h"
#include "Scenes/Overlays/SettingManager/HandbookCardDetail.h"
#include "Scenes/Overlays/TutorialManager/TutorialManager.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/GameIds.h"
#include "Scripts/Global/Layers.h"
#include "Scripts/Global/RoadEffectPort.h"
#include "Scripts/Global/ScreenPaths.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TableRows.h"
#include "Scripts/Method/RoleSkillMth.h"
#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/io/scene_registry.h"
#include "engine/text/translation.h"
#include "engine/ui/containers.h"
#include "engine/ui/rich_text.h"

using dl::Record;

namespace {

// A boss of the unit table (ids 8901..8999).
bool is_boss(std::string_view id) {
    std::optional<int64_t> n = id_number(id);
    return n && unit_kind(*n) == UnitKind::Boss;
}

void page_turn() {
    if (AudioManager* audio = services().audio) audio->play_once_repeat_effect("PageTurn");
}

// Without a data manager, or when the part is no object, callers get a shared empty object and can
// look up or iterate without a check. Otherwise the reference leads into handbook_data itself and
// is no copy.
const Record& handbook(const char* part) {
    static const Record none = Record::object();
    const DataManager* dm = services().data;
    if (!dm) return none;
    const Record& r = dl::rec_get(dm->handbook_data, part);
    return r.is_object() ? r : none;
}

dl::Control* group(dl::Node* parent, const char* name, dl::Rect2 rect) {
    auto* c = parent->make_child<dl::Control>(name);
    c->set_position(rect.position);
    c->set_size(rect.size);
    c->set_mouse_filter(dl::MouseFilter::Ignore);
    return c;
}

// Lays a button without a look of its own over the whole cell, so the cell's pictures show
// through, and points the button's effect at the cell. The cell needs its final size before the
// call, as it is read once here.
BaseButton* cover_button(dl::Control* cell) {
    auto* b = cell->make_child<BaseButton>("BaseButton");
    b->set_size(cell->size());
    for (auto mode : {dl::ButtonDrawMode::Normal, dl::ButtonDrawMode::Hover,
                      dl::ButtonDrawMode::Pressed, dl::ButtonDrawMode::Disabled})
        b->set_look(mode, dl::ButtonLook{});
    b->set_self_effect_node(cell);
    return b;
}

// One row describes one catalog tab. The key is both the swiper's caption and the way back from a
// tab to its row. perRow is a divisor in build_list, so it must be at least 1.
struct TabInfo {
    const char* key;
    const char* tutorial; // "" = always shown
    CatalogCell::Kind kind;
    const char* cellName; // the cells are named it and their number
    double colStep, rowStep;
    int perRow;
};

// The steps fit a list 264 wide: the ninth enemy or card starts at 1 + 8 * 29 = 233 and ends at
// 259, the second buff starts at 131 and ends at 257. A colStep of 0 goes with a single column.
const TabInfo TABS[] = {
    {"GlobalInfo_CatalogDialog_SwiperHead1", "", CatalogCell::Kind::Enemy, "EnemyHead", 29, 29, 9},
    {"GlobalInfo_CatalogDialog_SwiperHead2", "", CatalogCell::Kind::Card, "CardHead", 29, 32, 9},
    {"GlobalInfo_CatalogDialog_SwiperHead3", "battleBuffIntro", CatalogCell::Kind::Buff, "BuffHead",
     130, 36, 2},
    {"GlobalInfo_CatalogDialog_SwiperHead4", "battleGroundIntro", CatalogCell::Kind::Ground,
     "GroundHead", 0, 45, 1},
    {"GlobalInfo_CatalogDialog_SwiperHead5", "battleWeatherIntro", CatalogCell::Kind::Weather,
     "WeatherHead", 0, 45, 1},
};

// The least room under a cell before the next row.
constexpr double ROW_GAP = 3;

const TabInfo* tab_info(const std::string& key) {
    for (const TabInfo& t : TABS)
        if (key == t.key) return &t;
    return nullptr;
}

// The weather's strike, a fight effect made from its path.
std::string weather_strike_path(const std::string& key) {
    return "Scenes/Battle/FightEffect/Weather_" + key + "/Weather_" + key;
}

// A number in its shortest form (1.0 as 1, 0.8 as 0.8).
std::string short_number(const Record& v) {
    return widget_support::number_text(v);
}

} // namespace

// A tutorial without an entry counts as seen, so a tab that depends on it is shown. With an entry,
// now 0 of max 1 is unseen and now 1 of max 1 is seen.
bool handbook_tutorial_seen(const std::string& key) {
    const Record& entry = dl::rec_get(handbook("tutorial"), key);
    if (!entry.is_object()) return true;
    return dl::rec_int(entry, "now", 0) >= dl::rec_int(entry, "max", 0);
}

// Missing counts read as 0, and 0 >= 0 holds, so an entry without a max is complete from the
// start.
bool handbook_entry_complete(const Record& entry) {
    return dl::rec_int(entry, "now", 0) >= dl::rec_int(entry, "max", 0);
}

// ---------------- tutorial page ----------------

TutorialListItem::TutorialListItem() : dl::Control("TutorialListItem") {
    set_size({64, 46});
    set_min_size({64, 46});
    set_pivot_offset(size() * 0.5);
    image_ = build::picture(this, "Image", {{4, 2}, {56, 32}});
    label_ = menu_parts::label(this, "Label", "", {{0, 35}, {64, 10}}, dl::Label::Align::Center);
    button_ = cover_button(this);
}

void TutorialListItem::render_tutorial_list_item(const std::string& key) {
    currentTutorialKey = key;
    const Record& row = dl::rec_get(table("TUTORIAL_INFO_DATA"), key);
    const Record& pages = dl::rec_get(row, "content");
    // The first page's picture stands for the whole tutorial. Without pages or a picture the path
    // stays empty, so the bare folder is never used as a texture path.
    const std::string img =
        pages.is_array() && !pages.empty() ? dl::rec_str(pages[0], "img", "") : "";
    image_->set_texture_path(img.empty() ? "" : TutorialDialogContent::IMAGE_FOLDER + img);
    label_->set_text(dl::rec_str(row, "title", ""));
}

TutorialPageContent::TutorialPageContent() : dl::Control("Content") {
    set_mouse_filter(dl::MouseFilter::Ignore);
    swiper_ = make_child<SwiperHead>();
    swiper_->set_position({8, 6});
    swiper_->swipeItemTextList = {"GlobalInfo_TutorialPage_SwiperHead1",
                                  "GlobalInfo_TutorialPage_SwiperHead2"};
    swiper_->changed_swiper_item.connect(this, "_on_SwiperHead_changed_swiper_item",
                                         [this](int idx) { set_currentSwiperIdx(idx); });
    dl::Control* box = group(this, "Container", {{8, 22}, {224, 112}});
    empty_ = menu_parts::label(box, "EmptyLabel", "GlobalInfo_TutorialPage_Empty",
                               {{0, 48}, {224, 12}}, dl::Label::Align::Center);
    scroll_ = box->make_child<dl::ScrollContainer>("ScrollContainer");
    scroll_->set_size(box->size());
    auto* grid = scroll_->make_child<dl::GridContainer>("GridContainer");
    grid->set_columns(3);
    grid->set_separation(8, 4);
    grid_ = grid;
    auto* close = make_child<CloseButton>();
    close->set_expand(true);
    close->set_size({12, 12});
    close->set_position({240 - 13, 1});

    // The page's own tutorial dialog: the pages as the tutorial first
    // showed them, counting nothing.
    auto* layer = make_child<dl::CanvasLayer>("CanvasLayer", LAYER_SETTINGS + 1);
    const dl::Vec2 at = (dl::Vec2{288, 162} - TutorialDialogContent::SIZE) * 0.5;
    tutorialDialog_ = layer->make_child<DialogConatiner>("TutorialDialog");
    tutorialContent_ = tutorialDialog_->set_content(std::make_unique<TutorialDialogContent>());
    menu_parts::dialog_panel(tutorialDialog_, {at, TutorialDialogContent::SIZE});
}

void TutorialPageContent::attach(DialogConatiner* dialog) {
    dialog_ = dialog;
    // The swiper is reset at each opening because tutorials may have been completed since the list
    // was last built.
    dialog->dialog_before_open.connect(this, "_on_TutorialPage_before_open", [this] {
        swiper_->reset_list();
        page_turn();
    });
}

// A key must pass three tests: type "dialog" in the table, complete in the handbook, and the page
// type asked for. A handbook key without a table row fails the first. A row without a page type
// reads as -1, which matches neither tab.
std::vector<std::string> TutorialPageContent::tutorial_keys(int pageType) {
    std::vector<std::string> out;
    const Record& rows = table("TUTORIAL_INFO_DATA");
    for (const auto& [key, entry] : handbook("tutorial").items()) {
        const Record& row = dl::rec_get(rows, key);
        if (dl::rec_str(row, "type", "") != "dialog") continue;
        if (!handbook_entry_complete(entry)) continue;
        if (dl::rec_int(row, "tutirialPageType", -1) != pageType) continue;
        out.push_back(key);
    }
    return out;
}

std::vector<TutorialListItem*> TutorialPageContent::entries() const {
    std::vector<TutorialListItem*> out;
    for (const auto& c : grid_->children())
        if (auto* e = dynamic_cast<TutorialListItem*>(c.get()); e && !c->is_queued_for_deletion())
            out.push_back(e);
    return out;
}

void TutorialPageContent::set_currentSwiperIdx(int idx) {
    currentSwiperIdx_ = idx;
    const std::vector<std::string> keys = tutorial_keys(idx);
    if (keys.empty()) {
        empty_->show();
        scroll_->hide();
        return;
    }
    empty_->hide();
    scroll_->show();
    grid_->remove_and_queue_free_children();
    for (const std::string& key : keys) {
        auto* item = grid_->make_child<TutorialListItem>();
        item->render_tutorial_list_item(key);
        // The lambda copies the key, because the vector it comes from is gone by the time an item
        // is pressed.
        item->button()->pressed.connect(this, "open_tutorial", [this, key] { open_tutorial(key); });
    }
}

void TutorialPageContent::open_tutorial(const std::string& key) {
    const Record& row = dl::rec_get(table("TUTORIAL_INFO_DATA"), key);
    if (!row.is_object()) {
        dl::log::warn(dl::str("[TutorialPage] no tutorial ", key));
        return;
    }
    // The content is filled before the dialog opens, so the tutorial opened last does not show
    // first.
    tutorialContent_->init_tutorial_dialog(row);
    tutorialDialog_->open_dialog("center");
}

// ---------------- catalog cells ----------------

CatalogCell::CatalogCell(Kind k, std::string name) : dl::Control(std::move(name)), kind(k) {
    set_mouse_filter(dl::MouseFilter::Ignore);
    switch (kind) {
    case Kind::Enemy:
    case Kind::Card:
        set_size({26, kind == Kind::Card ? 30.0 : 26.0});
        set_pivot_offset(size() * 0.5);
        frame_ = build::picture(this, "Frame", {{0, 0}, size()});
        // A card's icon keeps the card's proportions (3:4), so the card
        // detail's lifted card covers it exactly.
        icon_ = kind == Kind::Card
                    ? build::picture(this, "Icon", {{4, 3}, {18, 24}})
                    : build::picture(this, "Icon", {{3, 3}, size() - dl::Vec2{6, 6}});
        button_ = cover_button(this);
        break;
    case Kind::Buff:
        set_size({126, 32});
        icon_ = build::picture(this, "Icon", {{0, 2}, {12, 12}});
        title_ = build::label(this, "Title", "", {16, 2});
        desc_ = menu_parts::rich_label(this, "Desc", {{16, 12}, {108, 20}});
        break;
    case Kind::Ground:
    case Kind::Weather:
        build_ground_or_weather();
        break;
    }
}

void CatalogCell::build_ground_or_weather() {
    set_size({256, 42});
    auto* bg = group(this, "Bg", {{0, 0}, {60, 40}});
    holder_ = group(bg, "GroundItem", {{0, 0}, {60, 40}});
    // The node without a size only marks where effects stand. Its position is read now, as the
    // first preview clears the holder and the marker with it.
    previewAt_ = group(holder_, "Place", {{30, 30}, {0, 0}})->position();
    icon_ = build::picture(this, "TitleIcon", {{64, 2}, {10, 10}});
    title_ = build::label(this, "Title", "", {76, 2});
    levels_ = group(this, "LevelBtnContainer", {{176, 2}, {80, 12}});
    value_ = build::plain_label(this, "ValueLabel", "", {64, 14});
    time_ = build::plain_label(this, "TimeLabel", "", {140, 14});
    desc_ = menu_parts::rich_label(this, "Desc", {{64, 24}, {190, 18}});
}

// For enemies and cards the record is a handbook entry with now and max, for the other kinds it is
// the table row. It is kept because select_level reads it again at each press of a level button.
void CatalogCell::init_item(const std::string& itemKey, const Record& record) {
    key = itemKey;
    record_ = record;
    switch (kind) {
    case Kind::Enemy: {
        nowNum = dl::rec_int(record, "now", 0);
        maxNum = dl::rec_int(record, "max", 0);
        frame_->set_texture_path("Assets/Images/Home/GUI/4002/enemy-border");
        // An enemy not yet complete keeps the plain border and the "-1" head, so the boss border
        // gives nothing away before the boss is found.
        if (!complete()) {
            icon_->set_texture_path("Assets/Images/Battle/Enemy/-1/head");
            break;
        }
        if (is_boss(key)) frame_->set_texture_path("Assets/Images/Home/GUI/4002/boss-border");
        icon_->set_texture_path("Assets/Images/Battle/Enemy/" + key + "/head");
        break;
    }
    case Kind::Card:
        nowNum = dl::rec_int(record, "now", 0);
        maxNum = dl::rec_int(record, "max", 0);
        if (!complete()) {
            frame_->set_texture_path("Assets/Images/Home/GUI/card-border-back");
            icon_->hide();
            break;
        }
        frame_->set_texture_path("Assets/Images/Home/GUI/card-border");
        icon_->set_texture_path("Assets/Images/Battle/SacredProps/" + key);
        icon_->show();
        break;
    case Kind::Buff:
        icon_->set_texture_path("Assets/Images/Battle/BuffIcon/" + key);
        title_->set_text(dl::rec_str(record, "text", ""));
        desc_->set_translation_key(dl::rec_str(record, "desc", ""));
        break;
    case Kind::Ground:
    case Kind::Weather: {
        if (!dl::rec_bool(record, "handbook", false)) {
            // The cell takes itself out of its parent here, so the caller must not use it
            // afterwards. build_list leaves out such rows by the same flag before it makes a cell.
            remove_and_queue_free();
            return;
        }
        levels_->remove_and_queue_free_children();
        const Record& lv = dl::rec_get(record, "level");
        const size_t n = lv.is_array() ? lv.size() : 0;
        for (size_t i = 0; i < n; ++i) {
            const int level = static_cast<int>(i) + 1;
            // A level is a number, not a key: it is never looked up.
            auto* b = menu_parts::button(levels_, dl::str("LevelBtn", level), "",
                                         {{static_cast<double>(i) * 14, 0}, {12, 12}});
            b->set_auto_translate(false);
            b->set_text(std::to_string(level));
            // Pressing the level already shown does nothing, so the running preview is not started
            // anew. Each button captures its own level by value.
            b->pressed.connect(this, dl::str("level", level), [this, level] {
                if (level != currentSelectLevel) select_level(level);
            });
        }
        currentSelectLevel = 0;
        // A direct call, so the first level shows without a press. With no levels in the row it
        // still runs, and the value comes from an empty record.
        select_level(1);
        break;
    }
    }
}

// The lower edge of the text counts only when it lies below the cell: a buff cell is 32 high with
// its text at 12, so 30 of text needs 42, while 15 of text stays at 32.
double CatalogCell::needed_height() const {
    if (!desc_) return size().y;
    return std::max(size().y, desc_->position().y + desc_->content_height(desc_->size().x));
}

void CatalogCell::select_level(int level) {
    currentSelectLevel = level;
    // The selected level's button is drawn light, the others dark.
    for (const auto& c : levels_->children())
        if (auto* b = dynamic_cast<BaseButton*>(c.get()))
            b->set_modulate(b->name() == dl::str("LevelBtn", level)
                                ? dl::Color{1, 1, 1, 1}
                                : dl::Color{0.45, 0.45, 0.5, 1});
    const bool road = kind == Kind::Ground;
    icon_->set_texture_path(road ? "Assets/Images/Battle/RoadBuff/icon/" + key
                                 : "Assets/Images/Battle/DelayBuff/icon/weather-" + key);
    title_->set_text(dl::rec_str(record_, "name", ""));
    const Record& lv = dl::rec_get(record_, "level");
    // One operand is a const reference and the other a temporary, so the conditional yields a
    // copy, whose life the reference extends to the end of the method. Level 2 reads index 1; a
    // level outside the array reads an empty record.
    const Record& at = lv.is_array() && level >= 1 && static_cast<size_t>(level) <= lv.size()
                           ? lv[static_cast<size_t>(level - 1)]
                           : Record();
    value_->set_text(dl::tr("GlobalInfo_CatalogGroundDetail_ValueTitle") + ": " +
                     short_number(dl::rec_get(at, "num")));
    // A ground has a time for each level, a weather one time for all its levels.
    const Record& time =
        road ? dl::rec_get(at, "executeTime") : dl::rec_get(record_, "executeTime");
    std::string timeText;
    // For a ground, -1 is a time without end and is shown as a word. A weather's time is shown as
    // the number it is.
    if (road && time.is_number() && time.get<double>() == -1.0)
        timeText = dl::tr("GlobalInfo_CatalogGroundDetail_ExecutePerpetual");
    else
        timeText = short_number(time);
    time_->set_text(dl::tr("GlobalInfo_CatalogGroundDetail_ExecuteTitle") + ": " + timeText);
    desc_->set_translation_key(dl::rec_str(record_, "desc", ""));
    if (road)
        show_road_preview();
    else
        start_weather_preview();
}

// Finds the current effect among the holder's children, passing over the marker and effects
// already queued for deletion. Null means the kind has no holder or no effect could be made.
dl::Node* CatalogCell::preview() const {
    if (!holder_) return nullptr;
    for (const auto& c : holder_->children())
        if (!c->is_queued_for_deletion() && c->name() != "Place") return c.get();
    return nullptr;
}

// The effect must be a Node2D to be placed and a RoadEffectPort to be started. Both pointers are
// taken before ownership moves to the holder and stay good after it, as the object itself does not
// move. If either cast fails, the made node is freed on return and the holder stays empty.
void CatalogCell::show_road_preview() {
    holder_->remove_and_queue_free_children();
    std::unique_ptr<dl::Node> made = dl::scene_registry().instance(ROAD_BUFF_EFFECT_FOLDER + key);
    auto* node = dynamic_cast<dl::Node2D*>(made.get());
    auto* road = dynamic_cast<RoadEffectPort*>(made.get());
    if (!node || !road) return;
    holder_->add_child(std::move(made));
    road->init_road_effect_anim(dl::rec_str(record_, "type", ""), 1, 1.0, 1, false);
    node->set_position(previewAt_);
}

// Plays the strike and runs again after the clip's length, each time with a new node, so the
// preview loops. Every start takes the next run number, and a timer acts only while its number is
// the current one. If level 1 started run 1 and a press on level 2 starts run 2, the first timer
// finds 1 against 2 and does nothing. Without this each press would leave one more loop running.
void CatalogCell::start_weather_preview() {
    const int run = ++previewRun_;
    holder_->remove_and_queue_free_children();
    std::unique_ptr<dl::Node> made = dl::scene_registry().instance(weather_strike_path(key));
    auto* strike = dynamic_cast<dl::Node2D*>(made.get());
    if (!strike) return;
    strike->set_position(previewAt_);
    holder_->add_child(std::move(made));
    strike->call_op("play_anim_effect");
    // A strike that cannot tell its clip's length, or a cell outside the tree, gets no timer, and
    // the strike is played once.
    if (!strike->has_op("clip_length") || !tree()) return;
    Record args = Record::array();
    args.push_back("effectStart");
    const Record length = strike->call_op("clip_length", args);
    // A length of 0 or less would restart the preview without a pause, so the loop ends here.
    if (!length.is_number() || length.get<double>() <= 0) return;
    dl::SceneTreeTimer* timer = tree()->create_timer(length.get<double>(), true, this);
    timer->timeout.connect(this, "restart_weather_preview", [this, run] {
        if (run == previewRun_) start_weather_preview();
    });
}

// ---------------- enemy detail ----------------

EnemyDetailContent::EnemyDetailContent() : dl::Control("Content") {
    set_mouse_filter(dl::MouseFilter::Ignore);
    frame_ = build::picture(this, "HeadBorder", {{8, 8}, {28, 28}});
    head_ = build::picture(frame_, "Head", {{4, 4}, {20, 20}});
    name_ = build::plain_label(this, "NameLabel", "", {42, 8});
    dew_ = build::plain_label(this, "DewLabel", "", {42, 20});
    desc_ = build::label(this, "DescLabel", "", {8, 40});
    desc_->set_size({110, 30});
    desc_->set_autowrap(true);
    attrs_ = make_child<RoleResistanceLabels>("RoleResistanceLabels");
    attrs_->set_position({8, 72});
    // Columns as wide as the longest caption with its value in the
    // interface font.
    attrs_->set_render_num_len(true, 56, 9, 2);
    // The four skill cards at full size, one under another in a list that
    // scrolls: two show at a time, and every line of them reads.
    cardList_ = make_child<dl::ScrollContainer>("SkillDescContainer");
    cardList_->set_position({126, 16});
    cardList_->set_size({SkillDescItem::WIDTH, 116});
    auto* cards = cardList_->make_child<dl::VBoxContainer>("Cards");
    cards->set_separation(2);
    cards->set_mouse_filter(dl::MouseFilter::Ignore);
    // The cards are made once and refilled for each enemy, so render_handbook_item_detail has to
    // reset whatever the last enemy left in them.
    for (int i = 0; i < 4; ++i)
        cards_.push_back(cards->make_child<SkillDescItem>(dl::str("SkillDescItem", i)));
    auto* close = make_child<CloseButton>();
    close->set_expand(true);
    close->set_size({12, 12});
    close->set_position({252 - 13, 1});
}

void EnemyDetailContent::render_handbook_item_detail(const std::string& id) {
    enemyId = id;
    const Record& row = dl::rec_get(table("ROLE_FIGHT_DIST_DATA"), id);
    frame_->set_texture_path(is_boss(id) ? "Assets/Images/Home/GUI/4002/boss-border"
                                         : "Assets/Images/Home/GUI/4002/enemy-border");
    head_->set_texture_path("Assets/Images/Battle/Enemy/" + id + "/head");
    name_->set_text(dl::tr(dl::rec_str(row, "nickname", "")));
    dew_->set_text(widget_support::number_text(dl::rec_get(row, "dew")));
    desc_->set_text(dl::rec_str(row, "desc", ""));
    attrs_->parser_role_attr(id, "1");
    // An enemy without skills shows four empty cards (and is no error here).
    bool hasSkills = false;
    // The dash closes the id: with "89-" as the prefix, a skill "8901-1" is not taken for one of
    // enemy "89".
    const std::string prefix = id + "-";
    for (const auto& [skillId, row] : table("ROLE_SKILL_DATA").items())
        if (skillId.rfind(prefix, 0) == 0) hasSkills = true;
    const Record skills = hasSkills ? RoleSkillMth().get_role_skill_list(skill_table_in_force(), id)
                                    : Record::array();
    // The list is reused, so it returns to the top and does not keep the scroll position left by
    // the last enemy.
    cardList_->set_scroll_vertical(0);
    for (size_t k = 0; k < cards_.size(); ++k) {
        SkillDescItem* card = cards_[k];
        // The flags are cleared first, since the card may have been marked empty for the enemy
        // before. With two skills, cards 0 and 1 are filled and cards 2 and 3 marked empty; a
        // fifth skill would not be shown.
        card->set_isNull(false);
        card->set_isLock(false);
        if (skills.is_array() && k < skills.size())
            card->open_skill_desc(dl::rec_str(skills[k], "skId", ""), "1", "normal");
        else
            card->set_isNull(true);
    }
}

// ---------------- catalog ----------------

CatalogContent::CatalogContent() : dl::Control("Content") {
    set_mouse_filter(dl::MouseFilter::Ignore);
    swiper_ = make_child<SwiperHead>();
    swiper_->set_position({8, 6});
    swiper_->changed_swiper_item.connect(this, "_on_SwiperHead_changed_swiper_item",
                                         [this](int idx) { set_activeSwiperIdx(idx); });
    dl::Control* main = group(this, "SwiperMain", {{8, 22}, {264, 116}});
    scroll_ = main->make_child<dl::ScrollContainer>("ScrollContainer");
    scroll_->set_size(main->size());
    // A plain control and not a layout container: build_list places the cells and sets this size
    // itself, because row heights vary with the texts.
    container_ = scroll_->make_child<dl::Control>("Container");
    container_->set_mouse_filter(dl::MouseFilter::Ignore);
    auto* close = make_child<CloseButton>();
    close->set_expand(true);
    close->set_size({12, 12});
    close->set_position({280 - 13, 1});
}

void CatalogContent::attach(DialogConatiner* dialog, DialogConatiner* enemyDetail,
                            EnemyDetailContent* enemyContent) {
    dialog_ = dialog;
    enemyDetail_ = enemyDetail;
    enemyContent_ = enemyContent;
    dialog->dialog_before_open.connect(this, &CatalogContent::on_before_open);
    dialog->dialog_after_close.connect(this, &CatalogContent::on_after_close);
    enemyDetail->dialog_before_open.connect(this, "enemy_detail_page_turn", [] { page_turn(); });
}

// tabs_ is filled before the swiper is reset, because the reported index is looked up in tabs_ and
// not in TABS. With the buff and weather tutorials seen but not the ground one, index 3 is the
// weather tab, though TABS[3] is the ground.
void CatalogContent::on_before_open() {
    tabs_.clear();
    for (const TabInfo& t : TABS)
        if (!*t.tutorial || handbook_tutorial_seen(t.tutorial)) tabs_.emplace_back(t.key);
    swiper_->swipeItemTextList = tabs_;
    swiper_->reset_list();
    page_turn();
}

// The cells, and with them any weather preview that keeps restarting, go only after the dialog has
// closed, so the list does not vanish while it is still closing.
void CatalogContent::on_after_close() {
    container_->remove_and_queue_free_children();
}

void CatalogContent::set_activeSwiperIdx(int idx) {
    activeSwiperIdx_ = idx;
    if (idx < 0 || static_cast<size_t>(idx) >= tabs_.size()) return;
    build_list(tabs_[static_cast<size_t>(idx)]);
}

std::vector<CatalogCell*> CatalogContent::cells() const {
    std::vector<CatalogCell*> out;
    for (const auto& c : container_->children())
        if (auto* cell = dynamic_cast<CatalogCell*>(c.get()); cell && !c->is_queued_for_deletion())
            out.push_back(cell);
    return out;
}

// Enemies and cards come from the handbook's progress, so entries not yet complete still get a
// cell, drawn as unknown. The other tabs come from game tables, where a row needs the handbook
// flag to appear.
void CatalogContent::build_list(const std::string& tab) {
    container_->remove_and_queue_free_children();
    const TabInfo* info = tab_info(tab);
    if (!info) return;
    const Record* source = nullptr;
    switch (info->kind) {
    case CatalogCell::Kind::Enemy:
        source = &handbook("enemy");
        break;
    case CatalogCell::Kind::Card:
        source = &handbook("sacred");
        break;
    case CatalogCell::Kind::Buff:
        source = &table("BATTLE_INFO_BUFF_DATA");
        break;
    case CatalogCell::Kind::Ground:
        source = &table("BATTLE_INFO_ROAD_DATA");
        break;
    case CatalogCell::Kind::Weather:
        source = &table("BATTLE_INFO_WEATHER_DATA");
        break;
    }
    std::vector<CatalogCell*> made;
    if (source && source->is_object()) {
        for (const auto& [key, entry] : source->items()) {
            if ((info->kind == CatalogCell::Kind::Buff || info->kind == CatalogCell::Kind::Ground ||
                 info->kind == CatalogCell::Kind::Weather) &&
                !dl::rec_bool(entry, "handbook", false))
                continue;
            // The cell enters the container before init_item, because a weather preview needs
            // tree() for its timer; filled first, it would play just once. The number in the name
            // counts the cells made, so rows left out cause no gaps.
            auto* cell = container_->add(
                std::make_unique<CatalogCell>(info->kind, dl::str(info->cellName, made.size())));
            cell->init_item(key, entry);
            // Buff, ground and weather cells have no button and cannot be pressed. The captured
            // pointer lasts as long as the button, which is a child of that cell.
            if (BaseButton* b = cell->button())
                b->pressed.connect(this, "press_cell", [this, cell] { press_cell(*cell); });
            made.push_back(cell);
        }
    }
    // Rows at their step, or taller where a cell's description needs more
    // lines, so that no text reaches into the row below.
    const size_t perRow = static_cast<size_t>(info->perRow);
    // On the buff tab the cell with index 3 is in row 1, column 1, so its x is 1 + 130 = 131. If
    // the tallest cell of row 0 needs 39.2, that row takes ceil(39.2) + 3 = 43 and not its step of
    // 36, and cell 3 stands at y 43.
    double y = 0;
    for (size_t row = 0; row * perRow < made.size(); ++row) {
        double height = info->rowStep;
        for (size_t k = row * perRow; k < std::min(made.size(), (row + 1) * perRow); ++k) {
            made[k]->set_position({1 + static_cast<double>(k % perRow) * info->colStep, y});
            if (made[k]->desc())
                height = std::max(height, std::ceil(made[k]->needed_height()) + ROW_GAP);
        }
        y += height;
    }
    // The height must follow the layout, or the last rows could not be scrolled to. An empty list
    // still gets a height of 3.
    container_->set_min_size({100, y + 3});
    container_->set_size({264, y + 3});
}

// A cell whose entry is not complete ignores the press. The enemy's content is rendered before its
// dialog opens from the middle of the cell. A card does nothing while no card detail is set.
void CatalogContent::press_cell(CatalogCell& cell) {
    if (!cell.complete()) return;
    if (cell.kind == CatalogCell::Kind::Enemy) {
        enemyContent_->render_handbook_item_detail(cell.key);
        enemyDetail_->open_dialog("default", cell.canvas_rect().center());
    } else if (cell.kind == CatalogCell::Kind::Card && cardDetail_) {
        cardDetail_->open_home_card_detail_dialog(&cell);
    }
}
