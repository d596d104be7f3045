/*
 * Registers object builders by path and turns them into placed trees on request. A pooled template
 * records each tree it builds; instantiate() looks there for a hidden one first and falls back to
 * build(), which prepare() also uses to stock the list in advance.
 */
#include "platform/core/Resources.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

namespace taxi {

bool Resources::contains(std::string_view path) const { return assets_.find(path) != assets_.end(); }

void Resources::addTemplate(std::string path, TemplateBuilder builder) {
    // Registering a path again replaces the whole entry, so trees kept under the old one are no
    // longer reused.
    templates_[std::move(path)] = Template{std::move(builder)};
}

void Resources::addPooledTemplate(std::string path, TemplateBuilder builder) {
    templates_[std::move(path)] = Template{std::move(builder), true};
}

GameObject& Resources::build(Template& t) {
    GameObject& root = t.builder(runtime_);
    if (t.pooled) {
        std::erase_if(t.kept, [](const ObjectRef& r) { return !r; });
        t.kept.emplace_back(&root);
    }
    return root;
}

void Resources::prepare(std::string_view path, int count) {
    auto it = templates_.find(path);
    if (it == templates_.end() || !it->second.pooled) return;
    // Showing trees count too: with 5 kept, 2 of them showing, a count of 8 builds 3 more.
    Template& t = it->second;
    std::erase_if(t.kept, [](const ObjectRef& r) { return !r; });
    while (static_cast<int>(t.kept.size()) < count) build(t).setActive(false);
    t.kept.reserve(t.kept.size() * 2);  // room for the trees built when all are showing
}

bool Resources::hasTemplate(std::string_view path) const { return templates_.find(path) != templates_.end(); }

GameObject* Resources::instantiate(std::string_view path, const Vec3& position, const Quat& rotation,
                                   GameObject* parent) {
    auto it = templates_.find(path);
    if (it == templates_.end()) {
        runtime_.log().print("Template \"", path, "\" not found");
        return nullptr;
    }
    Template& t = it->second;
    GameObject* kept = nullptr;
    // One waiting to be destroyed is passed over, as it would soon vanish. An unpooled template
    // keeps none, so it builds each time.
    for (const ObjectRef& r : t.kept)
        if (GameObject* o = r.get(); o && !o->activeSelf() && !o->destroyPending()) {
            kept = o;
            break;
        }
    GameObject& root = kept ? *kept : build(t);
    // Parent first: the world pose set next must be worked out under the final parent.
    if (parent) root.setParent(parent, false);
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    // Shown after it is placed: its components pick the new pose up as they switch on.
    if (kept) root.setActive(true);
    return &root;
}

}  // namespace taxi
