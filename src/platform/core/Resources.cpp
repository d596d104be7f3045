#include "platform/core/Resources.h"

#include "platform/core/Runtime.h"

namespace taxi {

bool Resources::contains(std::string_view path) const { return assets_.find(path) != assets_.end(); }

void Resources::addTemplate(std::string path, TemplateBuilder builder) {
    templates_[std::move(path)] = std::move(builder);
}

bool Resources::hasTemplate(std::string_view path) const { return templates_.find(path) != templates_.end(); }

GameObject* Resources::instantiate(std::string_view path, const Vec3& position, const Quat& rotation,
                                   GameObject* parent) {
    auto it = templates_.find(path);
    if (it == templates_.end()) {
        runtime_.log().print("Template \"", path, "\" not found");
        return nullptr;
    }
    GameObject& root = it->second(runtime_);
    if (parent) root.setParent(parent, false);
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    return &root;
}

}  // namespace taxi
