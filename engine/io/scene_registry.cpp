/*
 * Maps paths to factories and builds what they give. loader runs the factory, which makes the root
 * at once, and hands back a StepLoader whose poll runs one further stage per call; instance drives
 * the same loader to its end in one go. A failure is final for its loader, and the finished root
 * can be taken once.
 */
#include "engine/io/scene_registry.h"

#include "engine/core/log.h"

namespace dl {

StepLoader::StepLoader(SceneBuild build, std::string path)
    : build_(std::move(build)), path_(std::move(path)) {
    // Creating the root is the first stage.
    done_ = 1;
}

StepLoader::Status StepLoader::poll() {
    if (failed_) return Status::Error;
    // Also the answer to a poll after take_result has moved the root out.
    if (!build_.root) {
        failed_ = true;
        error_ = "nothing to load";
        return Status::Error;
    }
    // done_ counts the root as well, so it is one ahead of the stage index. With two stages the
    // first poll runs stage 0 and gives Step, the second runs stage 1 and gives Done.
    size_t next = static_cast<size_t>(done_ - 1);
    if (next >= build_.stages.size()) return Status::Done;
    std::string why;
    bool ok = false;
    try {
        ok = build_.stages[next](*build_.root, &why);
    } catch (const std::exception& e) {
        // A stage that throws a std::exception fails like one that returns false, with its text as
        // the reason.
        why = e.what();
    }
    if (!ok) {
        failed_ = true;
        error_ = why.empty() ? str("stage ", next + 1, " failed") : why;
        return Status::Error;
    }
    ++done_;
    return static_cast<size_t>(done_ - 1) >= build_.stages.size() ? Status::Done : Status::Step;
}

std::unique_ptr<Node> StepLoader::take_result() {
    // Null until every stage has run, so a half-built object is not handed out.
    if (failed_ || static_cast<size_t>(done_ - 1) < build_.stages.size()) return nullptr;
    return std::move(build_.root);
}

void SceneRegistry::register_path(const std::string& path, SceneFactory factory) {
    // Registering a path again replaces its factory.
    factories_[path] = std::move(factory);
}

void SceneRegistry::unregister_path(const std::string& path) {
    factories_.erase(path);
}

bool SceneRegistry::exists(const std::string& path) const {
    return factories_.count(path) > 0;
}

std::vector<std::string> SceneRegistry::paths() const {
    std::vector<std::string> out;
    // The map keeps its keys ordered, so the paths come out sorted.
    for (const auto& [k, v] : factories_)
        out.push_back(k);
    return out;
}

std::unique_ptr<StepLoader> SceneRegistry::loader(const std::string& path) const {
    auto it = factories_.find(path);
    if (it == factories_.end()) {
        log::error(str("[SceneRegistry] nothing is registered as \"", path, "\""));
        return nullptr;
    }
    SceneBuild build = it->second();
    if (!build.root) {
        log::error(str("[SceneRegistry] \"", path, "\" could not be created"));
        return nullptr;
    }
    return std::make_unique<StepLoader>(std::move(build), path);
}

std::unique_ptr<Node> SceneRegistry::instance(const std::string& path) const {
    auto l = loader(path);
    if (!l) return nullptr;
    while (true) {
        switch (l->poll()) {
        case StepLoader::Status::Step:
            // Goes on with the while loop, not the switch.
            continue;
        case StepLoader::Status::Done:
            return l->take_result();
        case StepLoader::Status::Error:
            log::error(str("[SceneRegistry] \"", path, "\" failed to build: ", l->error()));
            return nullptr;
        }
    }
}

SceneRegistry& scene_registry() {
    static SceneRegistry r;
    return r;
}

} // namespace dl
