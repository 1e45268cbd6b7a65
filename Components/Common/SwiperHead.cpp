/*
 * Shows a row of equally wide tabs, one of them active, and reports a change of tab. The head owns
 * the list of texts and the active index, and rebuilds all tabs from them whenever the index is
 * set. A pressed tab hands its index to the head, which stores it, rebuilds the row and then emits
 * the signal.
 */
#include "Components/Common/SwiperHead.h"

#include <algorithm>
#include <cmath>

#include "Components/Common/Theme.h"
#include "Components/Common/WidgetSupport.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"

namespace {
constexpr double kGap = 1;
} // namespace

SwiperItem::SwiperItem(SwiperHead* head, std::string name, double width)
    : dl::Control(std::move(name)), head_(head) {
    set_size({width, HEIGHT});
    set_mouse_filter(dl::MouseFilter::Ignore);
    // A frame whose edges keep their width however wide the tab is.
    bg_ = make_child<dl::NinePatchRect>("Bg");
    bg_->set_patch_margins(3, 3, 3, 3);
    bg_->set_size(size());
    bg_->set_mouse_filter(dl::MouseFilter::Ignore);
    label_ = make_child<dl::Label>("Text");
    label_->set_font_size(theme::FONT_SIZE);
    label_->set_align(dl::Label::Align::Center);
    label_->set_size({width, theme::FONT_SIZE});
    // Added last, so it lies over the frame and the text and takes presses on the whole tab.
    button_ = make_child<dl::TextureButton>("Button");
    button_->set_expand(true);
    button_->set_size(size());
    button_->pressed.connect(this, "_on_Button_pressed", [this] {
        widget_support::play_button_sound();
        // This call takes the pressed tab itself out of the row, so keep it the last step of the
        // handler.
        if (auto* h = dynamic_cast<SwiperHead*>(head_.get())) h->set_activedSwiperIdx(nodeIdx);
    });
}

// Text, index and active state are read here once, so they must be set before the tab is added; a
// later change needs a rebuild. The active tab's text sits 2 px higher than the others.
void SwiperItem::_ready() {
    label_->set_text(swiperText);
    if (isActive) {
        bg_->set_texture_path("Assets/Images/GUI/swiper/swiper-item-active");
        label_->set_position({0, 1});
        label_->set_font_color(dl::Color::from8(0xe0, 0xdf, 0xd6));
    } else {
        bg_->set_texture_path("Assets/Images/GUI/swiper/swiper-item");
        label_->set_position({0, 3});
        label_->set_font_color(dl::Color::from8(0x57, 0x55, 0x46));
    }
}

SwiperHead::SwiperHead(std::string name) : dl::Control(std::move(name)) {
    set_mouse_filter(dl::MouseFilter::Ignore);
    row_ = make_child<dl::Control>("SwiperList");
    row_->set_mouse_filter(dl::MouseFilter::Ignore);
}

void SwiperHead::_ready() {
    render_swiper_head_list();
}

// Returns a separate list, so the caller can remove tabs while walking through it. Tabs waiting
// for deletion are left out.
std::vector<SwiperItem*> SwiperHead::tabs() const {
    std::vector<SwiperItem*> out;
    for (const auto& c : row_->children())
        if (auto* t = dynamic_cast<SwiperItem*>(c.get()); t && !t->is_queued_for_deletion())
            out.push_back(t);
    return out;
}

void SwiperHead::render_swiper_head_list() {
    // A pressed tab may be the one being freed: it leaves the list at once,
    // so the new tabs take the names "SwiperItem<i>" (their paths), and is
    // deleted at the end of the frame.
    for (SwiperItem* t : tabs())
        t->remove_and_queue_free();
    const double width = item_width();
    for (size_t i = 0; i < swipeItemTextList.size(); ++i) {
        auto tab = std::make_unique<SwiperItem>(this, dl::str("SwiperItem", i), width);
        tab->nodeIdx = static_cast<int>(i);
        tab->swiperText = swipeItemTextList[i];
        tab->isActive = static_cast<int>(i) == activedSwiperIdx_;
        // With a width of 40 and a gap of 1, tab 2 starts at 82.
        tab->set_position({i * (width + kGap), 0});
        row_->add(std::move(tab));
    }
    // The gap after the last tab is counted too: three such tabs make 123. An empty list gives a
    // width of 0.
    set_size({swipeItemTextList.size() * (width + kGap), SwiperItem::HEIGHT});
}

// Measures the translated texts, not the keys, so the width depends on the language. The widest
// text plus padding on both sides is rounded up to a whole pixel and never goes below WIDTH, which
// is also the result for short texts.
double SwiperHead::item_width() const {
    double widest = 0;
    for (const std::string& key : swipeItemTextList)
        widest = std::max(widest, dl::Font::main().text_width(dl::tr(key), theme::FONT_SIZE));
    return std::max(SwiperItem::WIDTH, std::ceil(widest + 2 * SwiperItem::PADDING));
}

void SwiperHead::set_activedSwiperIdx(int idx) {
    // Stored before the rebuild, which compares each tab with it, and emitted last, so listeners
    // find the new tabs in place. Setting the present index again still rebuilds and emits.
    activedSwiperIdx_ = idx;
    render_swiper_head_list();
    changed_swiper_item.emit(idx);
}

// Goes through the setter, so it also picks up changed texts and emits index 0.
void SwiperHead::reset_list() {
    set_activedSwiperIdx(0);
}
