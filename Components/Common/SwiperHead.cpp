#include "Components/Common/SwiperHead.h"

#include "Components/Common/Theme.h"
#include "Components/Common/WidgetSupport.h"
#include "engine/ui/button.h"

namespace {
constexpr double kGap = 1;
} // namespace

SwiperItem::SwiperItem(SwiperHead* head, std::string name)
    : dl::Control(std::move(name)), head_(head) {
    set_size({WIDTH, HEIGHT});
    set_mouse_filter(dl::MouseFilter::Ignore);
    bg_ = make_child<dl::TextureRect>("Bg");
    bg_->set_expand(true);
    bg_->set_size(size());
    bg_->set_mouse_filter(dl::MouseFilter::Ignore);
    label_ = make_child<dl::Label>("Text");
    label_->set_font_size(theme::FONT_SIZE);
    label_->set_align(dl::Label::Align::Center);
    label_->set_size({WIDTH, theme::FONT_SIZE});
    button_ = make_child<dl::TextureButton>("Button");
    button_->set_expand(true);
    button_->set_size(size());
    button_->pressed.connect(this, "_on_Button_pressed", [this] {
        widget_support::play_button_sound();
        if (auto* h = dynamic_cast<SwiperHead*>(head_.get())) h->set_activedSwiperIdx(nodeIdx);
    });
}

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
    for (size_t i = 0; i < swipeItemTextList.size(); ++i) {
        auto tab = std::make_unique<SwiperItem>(this, dl::str("SwiperItem", i));
        tab->nodeIdx = static_cast<int>(i);
        tab->swiperText = swipeItemTextList[i];
        tab->isActive = static_cast<int>(i) == activedSwiperIdx_;
        tab->set_position({i * (SwiperItem::WIDTH + kGap), 0});
        row_->add(std::move(tab));
    }
    set_size({swipeItemTextList.size() * (SwiperItem::WIDTH + kGap), SwiperItem::HEIGHT});
}

void SwiperHead::set_activedSwiperIdx(int idx) {
    activedSwiperIdx_ = idx;
    render_swiper_head_list();
    changed_swiper_item.emit(idx);
}

void SwiperHead::reset_list() {
    set_activedSwiperIdx(0);
}
