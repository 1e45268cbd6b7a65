/*
 * Fills a small clipped box with the camp figures of one profession. A request empties the window,
 * checks the id, then passes each matching role to a replaceable maker function, which puts a
 * figure under the holder node. Old figures are only queued for deletion, so they can share the
 * holder with new ones for a while.
 */
#include "Components/Role/RoleWindow.h"

#include "Components/Common/WidgetSupport.h"
#include "Scripts/Global/TableRows.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"

// One maker serves all windows; assigning through the returned reference changes what the next
// gen_role of each window builds.
RoleWindow::CampFigureMaker& RoleWindow::camp_figure_maker() {
    static CampFigureMaker maker = [](dl::Node* holder, const dl::Record& roleInfo,
                                      dl::Vec2 position, const std::string&) -> dl::Node* {
        auto figure = std::make_unique<dl::Sprite>(dl::str(dl::rec_int(roleInfo, "pid", -1)));
        figure->set_texture_path("Assets/Images/Role/" +
                                 dl::rec_str(roleInfo, "professionId", "-1"));
        figure->set_position(position);
        return holder->add_child(std::move(figure));
    };
    return maker;
}

RoleWindow::RoleWindow(std::string name) : dl::Control(std::move(name)) {
    set_size({30, 40});
    set_clip_contents(true);
    set_mouse_filter(dl::MouseFilter::Ignore);
    holder_ = make_child<dl::Node2D>("RoleContainer");
}

std::vector<dl::Node*> RoleWindow::figures() const {
    std::vector<dl::Node*> out;
    for (const auto& c : holder_->children())
        if (!c->is_queued_for_deletion()) out.push_back(c.get());
    return out;
}

void RoleWindow::clear_role() {
    for (dl::Node* f : figures()) {
        // Deletion comes later, so without hiding, the old figure could still be drawn among the
        // new ones.
        if (auto* item = dynamic_cast<dl::CanvasItem*>(f)) item->hide();
        f->queue_free();
    }
}

void RoleWindow::gen_role(const std::string& professionId) {
    clear_role();
    auto n = id_number(professionId);
    // An id that yields no number is refused like 999 and above.
    if (!n || *n >= 999) {
        dl::log::warn("[RoleWindow] gen_role 暂不支持");
        return;
    }
    CampFigureMaker& make = camp_figure_maker();
    // Calling an empty std::function would throw.
    if (!make) return;
    for (const dl::Record& role : widget_support::role_list())
        if (dl::rec_str(role, "professionId", "") == professionId)
            make(holder_, role, FIGURE_POSITION, "prepareEquip");
}
