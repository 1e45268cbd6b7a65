#pragma once
// Pages of the developer gallery for the shared widgets: the bag with a
// shelf to drag props to and from, prop tips and reward icons; card faces
// and the card tip; skill cards; role widgets; the swiper, the title banner
// and the grass. Each page is a screen node that brings its own sample
// records: while it is in the tree, the slot's game record (and the run's
// bag) are the samples, and the records in force come back when it leaves.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dl {
class Node;
}

struct WidgetGalleryPage {
    std::string title;
    // A new screen node for the page.
    std::function<std::unique_ptr<dl::Node>()> build;
};

void add_widget_gallery_pages(std::vector<WidgetGalleryPage>& pages);
