/*
 * Builds a scrolling notice panel once and refills its list on demand. The constructor lays out
 * the title, the close button and an empty column inside a scroll container; `render_notice_list`
 * then clears that column and appends the rows of the table it is given. Opening the dialog does
 * not fill the list, so the caller has to render it.
 */
#include "Scenes/MainMenu/NoticeDialog.h"

#include "Components/Common/BaseButton.h"
#include "Components/Common/MenuParts.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/Services.h"
#include "engine/ui/containers.h"
#include "engine/ui/rich_text.h"

using dl::Color;
using dl::Record;
using dl::Vec2;

namespace {
// 220 - 24 = 196; the scroll container is 4 pixels wider than the rows, 200 in all.
constexpr double LIST_W = NoticeDialog::SIZE.x - 24;
} // namespace

NoticeDialog::NoticeDialog() : DialogConatiner("NoticeDialog") {
    hasPressedMaskToClose = true;
    menu_parts::dialog_panel(this, {(Vec2{288, 162} - SIZE) * 0.5, SIZE});
    menu_parts::label(Content(), "Title", "MainMenu_NoticeTitle", {{8, 5}, {SIZE.x - 16, 10}},
                      dl::Label::Align::Center);
    auto* close = menu_parts::button(Content(), "CloseButton", "GlobalInfo_Close",
                                     {{SIZE.x - 16, 3}, {12, 11}});
    close->pressed.connect(this, "_on_CloseButton_pressed", [this] { close_dialog(); });
    scroll_ = Content()->make_child<dl::ScrollContainer>("ContentContainer");
    scroll_->set_position({10, 18});
    scroll_->set_size({LIST_W + 4, SIZE.y - 26});
    list_ = scroll_->make_child<dl::VBoxContainer>("VBoxContainer");
    list_->set_separation(2);
    list_->set_size({LIST_W, 10});
    list_->set_mouse_filter(dl::MouseFilter::Ignore);
    dialog_before_open.connect(this, "_on_NoticeDialog_before_open", [] {
        if (AudioManager* a = services().audio) a->play_once_repeat_effect("PageTurn");
    });
}

void NoticeDialog::render_notice_list(const Record& notices) {
    // Taking child 0 until none is left avoids skipping rows, since the later ones move down on
    // removal.
    while (list_->child_count() > 0)
        list_->remove_child(list_->child(0));
    // Checked after clearing, so a table that is not an object leaves an empty list rather than
    // old notices.
    if (!notices.is_object()) return;
    int n = 0;
    for (const auto& [date, notice] : notices.items()) {
        const std::string tag = std::to_string(++n);
        auto* title = menu_parts::label(list_, "Title" + tag, dl::rec_str(notice, "title", ""),
                                        {{0, 0}, {LIST_W, 10}});
        title->set_font_color(Color(0.98, 0.9, 0.66, 1));
        title->set_min_size({LIST_W, 10});
        auto* when = menu_parts::label(list_, "Date" + tag, "", {{0, 0}, {LIST_W, 10}},
                                       dl::Label::Align::Right);
        // The date is the table's key and not a translation key, so translation is switched off
        // before it is set.
        when->set_auto_translate(false);
        when->set_text(date);
        when->set_font_color(Color::from8(0x8b, 0x89, 0x7f));
        when->set_min_size({LIST_W, 10});
        const Record& items = dl::rec_get(notice, "contentArr");
        int k = 0;
        // A notice without a content array still gets its title, date and separator.
        if (items.is_array())
            for (const Record& item : items) {
                auto* line = menu_parts::rich_label(list_, "Line" + tag + "-" + std::to_string(++k),
                                                    {{0, 0}, {LIST_W, 10}});
                // Wrapped text can need several rows, so the minimum height is 0 and the content
                // sets the real one.
                line->set_fit_content_height(true);
                line->set_min_size({LIST_W, 0});
                // A missing type reads as "" and so also gets the unsupported message.
                if (dl::rec_str(item, "type", "") == "text")
                    line->set_translation_key(dl::rec_str(item, "info", ""));
                else
                    line->set_text(UNSUPPORTED);
            }
        auto* sep = list_->make_child<dl::ColorRect>("Separator" + tag, Color(1, 1, 1, 0.25));
        sep->set_min_size({LIST_W, 1});
        sep->set_mouse_filter(dl::MouseFilter::Ignore);
    }
    // Separators stand only between notices.
    if (list_->child_count() > 0) list_->remove_child(list_->child(list_->child_count() - 1));
}
