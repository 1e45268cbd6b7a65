#pragma once
// A window that shows the camp figures of the slot's roles of one
// profession, standing still.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/record.h"
#include "engine/render/canvas_item.h"

class RoleWindow : public dl::Control {
public:
    static constexpr dl::Vec2 FIGURE_POSITION{15, 34};

    explicit RoleWindow(std::string name = "RoleWindow");
    const char* class_name() const override { return "RoleWindow"; }

    // Clears the window, then makes the camp figure of every role of the
    // slot with this profession. Ids of 999 or more are not supported: a
    // warning, and the window stays empty.
    void gen_role(const std::string& professionId);
    void clear_role();

    // The figures in the window now (not those being freed).
    std::vector<dl::Node*> figures() const;
    dl::Node* holder() const { return holder_; }

    // Makes the camp figure of a role in a holder at a position with a role
    // type ("prepareEquip": a figure that stands still). The camp installs
    // its role library's generate_role here when it is built; before that
    // (the widget gallery) a still picture of the profession stands in,
    // named by the role's pid.
    using CampFigureMaker =
        std::function<dl::Node*(dl::Node* holder, const dl::Record& roleInfo, dl::Vec2 position,
                                const std::string& roleType)>;
    static CampFigureMaker& camp_figure_maker();

private:
    dl::Node2D* holder_;
};
