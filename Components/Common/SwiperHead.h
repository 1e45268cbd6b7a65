#pragma once
// A row of tabs; choosing a tab sends its index. The tabs are rebuilt on
// every change of the chosen tab (and on a press on the chosen one).

#include <string>
#include <vector>

#include "engine/ui/controls.h"

namespace dl {
class TextureButton;
}
class SwiperHead;

class SwiperItem : public dl::Control {
public:
    // The least width; a tab whose text needs more is as wide as its text
    // with PADDING on each side, clear of the tab's frame.
    static constexpr double WIDTH = 34;
    static constexpr double HEIGHT = 13;
    static constexpr double PADDING = 5;

    explicit SwiperItem(SwiperHead* head, std::string name = "SwiperItem", double width = WIDTH);
    const char* class_name() const override { return "SwiperItem"; }

    int nodeIdx = -1;
    std::string swiperText;
    bool isActive = false;

    dl::NinePatchRect* bg() const { return bg_; }
    dl::Label* label() const { return label_; }
    dl::TextureButton* button() const { return button_; }

    // Shows the text and the state: the active tab's text stands 2 px
    // higher and lighter.
    void _ready() override;

private:
    dl::Ref<dl::Node> head_;
    dl::NinePatchRect* bg_;
    dl::Label* label_;
    dl::TextureButton* button_;
};

class SwiperHead : public dl::Control {
public:
    explicit SwiperHead(std::string name = "SwiperHead");
    const char* class_name() const override { return "SwiperHead"; }

    // The tab texts (translation keys), one per tab.
    std::vector<std::string> swipeItemTextList;

    int activedSwiperIdx() const { return activedSwiperIdx_; }
    // Rebuilds the tabs and sends the index.
    void set_activedSwiperIdx(int idx);

    // Frees the tabs and makes one per text.
    void render_swiper_head_list();
    // Tab 0: the tabs are rebuilt and 0 is sent.
    void reset_list();

    // The width every tab takes: the least, or the widest text's need.
    double item_width() const;

    // The tabs shown now (not those being freed).
    std::vector<SwiperItem*> tabs() const;

    dl::Signal<int> changed_swiper_item{this, "changed_swiper_item"};

    // Builds the tabs once, without a signal.
    void _ready() override;

private:
    int activedSwiperIdx_ = 0;
    dl::Control* row_;
};
