#pragma once
// Screens and the objects created by path at run time ("Scenes/Home/Home",
// "Scenes/Battle/Role/101/101", fight effects by name ...), each registered
// under its path with a factory. A factory gives the object's root node and
// the stages that build the rest of it, so a screen can be built a stage per
// poll while the frame loop keeps running.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"

namespace dl {

// What a factory gives: the root of the object and the stages that finish
// it. Each stage returns false, with the reason, when it cannot go on.
struct SceneBuild {
    std::unique_ptr<Node> root;
    std::vector<std::function<bool(Node& root, std::string* error)>> stages;
};

using SceneFactory = std::function<SceneBuild()>;

// Loads one registered object a stage per poll.
class StepLoader {
public:
    enum class Status {
        Step,  // a stage was done, more remain
        Done,  // the object is complete: take it with take_result
        Error, // a stage failed; see error()
    };

    explicit StepLoader(SceneBuild build, std::string path);

    Status poll();
    int stage_count() const { return static_cast<int>(build_.stages.size()) + 1; }
    int stage() const { return done_; }
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }
    std::unique_ptr<Node> take_result();

private:
    SceneBuild build_;
    std::string path_;
    std::string error_;
    int done_ = 0;
    bool failed_ = false;
};

class SceneRegistry {
public:
    void register_path(const std::string& path, SceneFactory factory);
    void unregister_path(const std::string& path);
    bool exists(const std::string& path) const;
    std::vector<std::string> paths() const;

    // A loader for a registered path, or null (with a logged error) for an
    // unknown one or a factory that gives no root.
    std::unique_ptr<StepLoader> loader(const std::string& path) const;
    // Builds every stage at once; null (with a logged error) when the path
    // is unknown or a stage fails.
    std::unique_ptr<Node> instance(const std::string& path) const;

private:
    std::map<std::string, SceneFactory> factories_;
};

// The program's registry.
SceneRegistry& scene_registry();

} // namespace dl
