#pragma once
// The developer's gallery: a hidden screen, reached only with the
// executable's `--gallery` flag, that shows each shared widget and effect
// at work with placeholder assets, one page at a time, so that a person
// (or a screenshot of the automation) can look at them. The player's menus
// never lead here.
//
// Pages (children of "Pages", one shown at a time; "Prev" and "Next" turn
// them): Effects, Bubbles, Dialogue, Buttons, then the shared widgets' pages
// (Bag, Cards, Skills, Roles, Swiper; see WidgetGalleryPages.h), and the
// generated art's (Units, Scenes; see AssetGalleryPages.h).

#include <string>
#include <vector>

#include "Scripts/Global/HomeLiveCounts.h"
#include "Scripts/Global/ScreenPaths.h"
#include "Scripts/Global/ServiceSlot.h"
#include "engine/render/canvas_item.h"

namespace dl {
class Label;
class SceneRegistry;
} // namespace dl

class Gallery : public dl::Control, public HomeLiveCounts {
public:
    static constexpr const char* PATH = GALLERY_PATH;

    Gallery();
    ~Gallery() override;
    const char* class_name() const override { return "Gallery"; }

    // Registers the screen under PATH (only when the flag is given).
    static void register_screen(dl::SceneRegistry& registry);

    int page() const { return page_; }
    int page_count() const { return static_cast<int>(pages_.size()); }
    void show_page(int index);
    dl::Control* page_node(int index) const;

    // The dialogue page pays its choices here: plenty of everything.
    int64_t get_prop_num(const std::string& key) const override;
    bool reduce_props(const std::string& key, int64_t amount) override;
    void add_props(const std::string& key, int64_t amount) override;

    void _enter_tree() override;

private:
    std::vector<dl::Control*> pages_;
    dl::Label* title_;
    int page_ = 0;
    int64_t coins_ = 9999;
    // The dialogue page pays at "the camp" with the gallery's own counts.
    ServiceSlot<HomeLiveCounts> countsSlot_{this, SLOT_HOME_COUNTS, this};
};
