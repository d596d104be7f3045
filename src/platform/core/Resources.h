// Resources: assets and templates registered by path ("Texture/car_1",
// "Prefabs/SetOfOne"). Assets are shared values of any type; templates are
// builders that make a new object tree each time they are instantiated.
// Pooled templates (short-lived effects) keep their trees: one that hid
// itself when done is shown again instead of a new one being built.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace taxi {

class Runtime;
class GameObject;

class Resources {
public:
    /// Builds a fresh object tree and returns its root.
    using TemplateBuilder = std::function<GameObject&(Runtime&)>;

    explicit Resources(Runtime& runtime) : runtime_(runtime) {}

    template <typename T>
    void add(std::string path, std::shared_ptr<T> asset) {
        assets_[std::move(path)] = Asset{std::type_index(typeid(T)), std::move(asset)};
    }

    /// The asset at the path if it has that type, else null.
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> load(std::string_view path) const {
        auto it = assets_.find(path);
        if (it == assets_.end() || it->second.type != std::type_index(typeid(T))) return nullptr;
        return std::static_pointer_cast<T>(it->second.value);
    }

    [[nodiscard]] bool contains(std::string_view path) const;

    void addTemplate(std::string path, TemplateBuilder builder);
    /// A template whose trees are kept: a tree that switched itself off
    /// (setActive(false)) is switched on again at the next instantiate.
    void addPooledTemplate(std::string path, TemplateBuilder builder);
    /// Builds switched-off trees of a pooled template until `count` are kept,
    /// so that instantiating that many at once builds nothing.
    void prepare(std::string_view path, int count);
    [[nodiscard]] bool hasTemplate(std::string_view path) const;
    /// Builds the template at a world pose, optionally under a parent (or,
    /// for a pooled template, shows a kept tree there); null (with a log
    /// line) for an unknown path.
    GameObject* instantiate(std::string_view path, const Vec3& position = Vec3(0),
                            const Quat& rotation = Quat(1, 0, 0, 0), GameObject* parent = nullptr);

private:
    struct Asset {
        std::type_index type = std::type_index(typeid(void));
        std::shared_ptr<void> value;
    };
    struct Template {
        TemplateBuilder builder;
        bool pooled = false;
        std::vector<ObjectRef> kept;  // a pooled template's trees; gone ones are dropped
    };
    GameObject& build(Template& t);
    Runtime& runtime_;
    std::map<std::string, Asset, std::less<>> assets_;
    std::map<std::string, Template, std::less<>> templates_;
};

}  // namespace taxi
