/*
 * Fills the hostel's places from the record's list "4005" and leads a press on one of them through
 * a confirming modal to a recruiting dialogue. A place hands itself to on_drink, which opens the
 * modal with its profession id; OK gives that id back through on_agree, and agree_drink looks up
 * the dialogue id for open_dialogue. The id "-1" stands for an empty place throughout. The places
 * exist only after render_hostel has run, which attach ties to the opening of the dialog, so
 * attach has to come first.
 */
#include "Scenes/Home/Dialog/Hostel.h"

#include <algorithm>
#include <vector>

#include "Components/Common/BaseButton.h"
#include "Components/Common/Build.h"
#include "Components/Common/MenuParts.h"
#include "Components/Common/Theme.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Components/Role/RoleHeadIcon.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StaticTables.h"
#include "engine/core/log.h"
#include "engine/text/translation.h"
#include "engine/ui/rich_text.h"

using dl::Record;

namespace {

constexpr const char* GUI_FOLDER = "Assets/Images/Home/GUI/4005/";

void page_turn() {
    if (AudioManager* audio = services().audio) audio->play_once_repeat_effect("PageTurn");
}

// Without the tables it returns one shared empty record, so the reference stays valid and callers
// can read fields with their defaults or test is_object().
const Record& unit_row(const std::string& professionId) {
    static const Record none;
    const StaticTables* tables = services().tables;
    if (!tables || !tables->has("ROLE_FIGHT_DIST_DATA")) return none;
    return dl::rec_get(tables->get("ROLE_FIGHT_DIST_DATA"), professionId);
}

dl::TextureRect* picture(dl::Node* parent, const std::string& name, const std::string& path,
                         dl::Rect2 rect) {
    auto* t = parent->make_child<dl::TextureRect>(name);
    t->set_expand(true);
    t->set_position(rect.position);
    t->set_size(rect.size);
    t->set_texture_path(path);
    t->set_mouse_filter(dl::MouseFilter::Ignore);
    return t;
}

} // namespace

// ---------------- HostelItem ----------------

HostelItem::HostelItem() : dl::Control("HostelItem") {
    set_size({WIDTH, HEIGHT});
    set_mouse_filter(dl::MouseFilter::Ignore);
    bg_ =
        picture(this, "Bg", std::string(GUI_FOLDER) + "hostel-item-bg", {{0, 0}, {WIDTH, HEIGHT}});
    empty_ = picture(this, "EmptyBg", std::string(GUI_FOLDER) + "hostel-item-empty",
                     {{0, 0}, {WIDTH, HEIGHT}});
    head_ = make_child<RoleHeadIcon>("RoleHeadIcon");
    head_->set_position({4, 13});
    name_ = build::label(this, "NameLabel", "", {24, 3});
    // The description takes the whole width beside the head, under the name
    // and the button: three whole lines, room for the longest profession's
    // text in either language.
    desc_ = build::label(this, "DescLabel", "", {24, 15});
    desc_->set_size({WIDTH - 28, 3 * theme::FONT_SIZE});
    desc_->set_autowrap(true);
    desc_->set_clip_text(true);
    desc_->set_font_color(dl::Color(0.8, 0.8, 0.85, 1));
    drink_ = menu_parts::button(this, "DrinkButton", "HomeScene_4005_DrinkBtn",
                                {{WIDTH - 32, 2}, {28, 12}});
    name_->set_size({WIDTH - 58, 10});
    name_->set_clip_text(true);
    drink_->pressed.connect(this, "drink", [this] {
        if (roleProfessionId != "-1" && on_drink) on_drink(*this);
    });
    // Has to stay last: render touches each of the child controls created above.
    render("-1");
}

// A row without "inviteDialogueId" reads as "-1" and so counts the same as one that names no
// dialogue.
bool HostelItem::can_drink() const {
    const Record& row = unit_row(roleProfessionId);
    return roleProfessionId != "-1" && row.is_object() &&
           dl::rec_str(row, "inviteDialogueId", "-1") != "-1";
}

void HostelItem::render(const std::string& professionId) {
    roleProfessionId = professionId;
    const bool empty = professionId == "-1";
    bg_->set_visible(!empty);
    empty_->set_visible(empty);
    head_->set_visible(!empty);
    name_->set_visible(!empty);
    desc_->set_visible(!empty);
    drink_->set_visible(!empty);
    // An empty place stops here, so the hidden controls keep their former texts and state until a
    // profession is rendered again.
    if (empty) return;
    const Record& row = unit_row(professionId);
    head_->show_role_head_icon(professionId, true);
    name_->set_text(dl::rec_str(row, "nickname", ""));
    desc_->set_text(dl::rec_str(row, "desc", ""));
    drink_->set_disabled(!can_drink());
}

// ---------------- DrinkModalContent ----------------

DrinkModalContent::DrinkModalContent() : dl::Control("Content") {
    set_mouse_filter(dl::MouseFilter::Ignore);
    text_ = menu_parts::rich_label(this, "RichTextLabel", {{8, 8}, {128, 30}});
    ok_ =
        menu_parts::button(this, "OkButton", "HomeScene_4005_DrinkModal_Ok", {{16, 44}, {48, 14}});
    cancel_ = menu_parts::button(this, "CancelButton", "HomeScene_4005_DrinkModal_Cancel",
                                 {{80, 44}, {48, 14}});
    ok_->pressed.connect(this, &DrinkModalContent::on_ok);
    cancel_->pressed.connect(this, "cancel", [this] {
        if (modal_) modal_->close_dialog();
    });
}

// Keeps the id for on_ok, which is called later without one. The text is translated here and not
// left to the label, because {nickname} can only be replaced in the finished sentence. Only the
// first mark is replaced, and a text without the mark is shown as it is.
void DrinkModalContent::open_drink_modal(const std::string& professionId) {
    roleProfessionId = professionId;
    std::string text = dl::tr("HomeScene_4005_DrinkModal_Content");
    const std::string mark = "{nickname}";
    const std::string nickname = dl::tr(dl::rec_str(unit_row(professionId), "nickname", ""));
    if (auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), nickname);
    text_->set_text(text);
    if (modal_) modal_->open_dialog("center");
    page_turn();
}

// The modal closes before on_agree runs, since agree_drink goes on to close the hostel beneath it.
void DrinkModalContent::on_ok() {
    if (modal_) modal_->close_dialog();
    if (on_agree) on_agree(roleProfessionId);
}

// ---------------- HostelContent ----------------

HostelContent::HostelContent() : dl::Control("Content") {
    set_mouse_filter(dl::MouseFilter::Ignore);
    build::label(this, "Title", "HomeScene_4005_Title", {8, 2});
    auto* tips = build::pass_through(this, "TipsBg", {{8, 14}, {236, 12}});
    number_ = build::plain_label(tips, "Number", "", {0, 0});
    desc_ = build::label(tips, "Desc", "", {40, 0});
    desc_->set_size({196, 10});
    desc_->set_clip_text(true);
    // The height is 2 * 42 + 12 = 96; the two rows laid out in render_hostel end at 7 + 42 + 4 +
    // 42 = 95.
    places_ = build::pass_through(this, "Container",
                                  {{0, 22}, {PANEL.size.x, 2 * HostelItem::HEIGHT + 12}});
    auto* close = make_child<CloseButton>();
    close->set_expand(true);
    close->set_size({12, 12});
    close->set_position({PANEL.size.x - 13, 1});
    // The drink modal covers the hostel; it is a dialog of its own.
    modal_ = build::dialog(this, "DrinkModal", {{72, 30}, {144, 64}});
    drink_ = modal_->set_content(std::make_unique<DrinkModalContent>());
    menu_parts::dialog_panel(modal_, {{72, 30}, {144, 64}});
    drink_->attach(modal_);
    drink_->on_agree = [this](const std::string& id) { agree_drink(id); };
}

void HostelContent::attach(DialogConatiner* dialog) {
    dialog_ = dialog;
    dialog->dialog_before_open.connect(this, &HostelContent::render_hostel);
}

HostelItem* HostelContent::place(int i) const {
    return places_->get_node_as<HostelItem>(dl::str("HostelItem", i));
}

void HostelContent::render_hostel() {
    const DataManager* dm = services().data;
    // The fallback Record() makes the whole conditional a temporary, so list is a copy that the
    // reference keeps alive until the function ends.
    const Record& list = dm ? dl::rec_get(dm->game_data, "4005") : Record();
    const int64_t waiting = list.is_array() ? static_cast<int64_t>(list.size()) : 0;
    // The count shown stops at the number of places: six waiting professions read "( 4 / 4 )", and
    // the fifth and sixth get no place.
    number_->set_text(dl::str("( ", std::min<int64_t>(waiting, PLACES), " / ", PLACES, " )"));
    desc_->set_text(waiting > 0 ? "HomeScene_4005_TipDesc_HasRole"
                                : "HomeScene_4005_TipDesc_EmptyRole");
    // The old places go first, so that the names HostelItem0 to HostelItem3, by which place()
    // finds them, belong to the new ones.
    places_->remove_and_queue_free_children();
    for (int i = 0; i < PLACES; ++i) {
        auto item = std::make_unique<HostelItem>();
        item->set_name(dl::str("HostelItem", i));
        // Fills row by row: i = 1 is the right place of the upper row, and i = 3 stands at x = 8 +
        // 120 = 128, y = 7 + 46 = 53.
        item->set_position({8.0 + (i % 2) * 120.0, 7.0 + (i / 2) * (HostelItem::HEIGHT + 4)});
        HostelItem* it = places_->add(std::move(item));
        // An entry that is not a string leaves its place empty, though it still counts in the
        // number above.
        const bool has = i < waiting && list[static_cast<size_t>(i)].is_string();
        it->render(has ? list[static_cast<size_t>(i)].get<std::string>() : "-1");
        it->on_drink = [this](HostelItem& p) {
            if (!p.can_drink()) return;
            drink_->open_drink_modal(p.roleProfessionId);
        };
    }
    page_turn();
}

// The hostel closes before the dialogue is looked up, so it also closes when the profession turns
// out to have none; then only a warning is logged.
void HostelContent::agree_drink(const std::string& professionId) {
    if (dialog_) dialog_->close_dialog();
    const std::string dialogueId = dl::rec_str(unit_row(professionId), "inviteDialogueId", "-1");
    if (dialogueId == "-1") {
        dl::log::warn(dl::str("[HostelContent] profession \"", professionId,
                              "\" has no recruiting dialogue"));
        return;
    }
    if (open_dialogue) open_dialogue(dialogueId);
}
