/*
 * Looks up built-in shaders in a small table that is made on the first call and shared by all
 * callers after it.
 */
#include "platform/render/Shader.h"

#include <array>

namespace taxi {

// Names match by exact text, case included, so "standard" gives null. Two lookups of one name
// return the same descriptor, so their pointers compare equal.
std::shared_ptr<const Shader> Shader::find(std::string_view name) {
    // Immutable descriptors, made once.
    static const std::array<std::shared_ptr<const Shader>, 6> kBuiltIns = {
        std::make_shared<const Shader>("Standard", true, BlendMode::Opaque, false),
        std::make_shared<const Shader>("Unlit", false, BlendMode::Opaque, false),
        std::make_shared<const Shader>("Transparent", true, BlendMode::AlphaBlend, true),
        std::make_shared<const Shader>("Transparent/Unlit", false, BlendMode::AlphaBlend, true),
        std::make_shared<const Shader>("Additive", false, BlendMode::Additive, true),
        std::make_shared<const Shader>("Cutout", true, BlendMode::Opaque, true, true),
    };
    for (const auto& s : kBuiltIns)
        if (s->name() == name) return s;
    return nullptr;
}

}  // namespace taxi
