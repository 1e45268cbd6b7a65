#include "Scripts/Global/App.h"

#include "Scripts/Global/Services.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/translation.h"

App::App() = default;

App::~App() {
    services() = Services{};
}

bool App::start(dl::SceneTree& tree, dl::MainLoop* loop, GameWindow* window, std::string* error) {
    Services& s = services();
    s.tree = &tree;
    s.loop = loop;
    s.utils = &utils_;
    utils_.set_window(window);

    // Texts first: every service may show one.
    dl::load_translations();

    // The data service starts before audio and settings, which read the
    // sound level from the loaded archive.
    if (!data_.load_tables(dl::resource_dir(), error)) return false;
    s.tables = &data_.tables();
    s.data = &data_;
    data_.start();
    s.flow = &flow_;
    s.battle = &battle_;

    mobile_.start();
    return true;
}
