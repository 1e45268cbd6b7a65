#pragma once
// Pages of the developer gallery for the shared widgets: the bag with a
// shelf to drag props to and from, prop tips and reward icons; card faces
// and the card tip; skill cards; role widgets; the swiper, the title banner
// and the grass. Each page is a node that fills the canvas below the
// gallery's page bar and brings its own sample records: while pages are in
// the tree, the slot's game record (and the run's bag) are the samples, and
// the records in force come back when the last page leaves.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dl {
class Node;
}

// The rows at the top that the gallery keeps for its page bar.
inline constexpr double WIDGET_GALLERY_TOP = 18;

struct WidgetGalleryPage {
    // A short name: the gallery's page node and its title.
    std::string title;
    // A new screen node for the page.
    std::function<std::unique_ptr<dl::Node>()> build;
};

void add_widget_gallery_pages(std::vector<WidgetGalleryPage>& pages);
