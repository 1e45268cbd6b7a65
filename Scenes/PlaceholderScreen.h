#pragma once
// A plain screen that says which screen it stands for, with one tap target
// that switches to another screen. It stands in for the main menu and the
// camp until those screens are built.

#include <string>

#include "engine/io/scene_registry.h"
#include "engine/render/canvas_item.h"

class PlaceholderScreen : public dl::Control {
public:
    PlaceholderScreen(std::string name, std::string title, std::string next_path,
                      std::string next_label);
    const char* class_name() const override { return "PlaceholderScreen"; }

    const std::string& next_path() const { return next_path_; }
    // The factory of such a screen for the registry.
    static dl::SceneFactory factory(std::string name, std::string title, std::string next_path,
                                    std::string next_label);

private:
    std::string next_path_;
};
