#pragma once
// A nine-patch panel that can be drawn mirrored, for the speech border and
// bubbles and the choice menu. A made-up picture (the asset file is missing)
// carries its name in its middle; stretched, the name would smear over the
// panel, so the middle of such a picture is filled with one plain pixel of
// its inside instead.

#include "engine/ui/controls.h"

class PanelFrame : public dl::NinePatchRect {
public:
    explicit PanelFrame(std::string name = "PanelFrame") : dl::NinePatchRect(std::move(name)) {}
    const char* class_name() const override { return "PanelFrame"; }

    bool flip_h() const { return flip_h_; }
    void set_flip_h(bool f) { flip_h_ = f; }

    void _draw(const dl::DrawState& state) override;
    bool get_property(std::string_view name, dl::Value& out) const override;
    bool set_property(std::string_view name, const dl::Value& value) override;

private:
    bool flip_h_ = false;
};
