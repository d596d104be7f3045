/*
 * Stores a material's shader and its named properties. Textures, floats and colours sit in
 * separate lists that put and get search linearly, while "_MainTex" and "_Color" are routed to
 * their own fields. Named access and the direct accessors therefore see the same value for those
 * two.
 */
#include "platform/render/Material.h"

namespace taxi {

Material::Material(std::shared_ptr<const Shader> shader) { setShader(std::move(shader)); }

void Material::setShader(std::shared_ptr<const Shader> shader) {
    shader_ = shader ? std::move(shader) : Shader::find("Standard");
}

// Overwrites the entry when the name exists, so a list holds each name at most once and get can
// stop at the first match.
template <typename T>
void Material::put(std::vector<Property<T>>& list, std::string_view name, T value) {
    for (auto& p : list)
        if (p.name == name) {
            p.value = std::move(value);
            return;
        }
    list.push_back({std::string(name), std::move(value)});
}

// The pointer refers into the list, so adding a property of the same type may invalidate it.
template <typename T>
const T* Material::get(const std::vector<Property<T>>& list, std::string_view name) {
    for (const auto& p : list)
        if (p.name == name) return &p.value;
    return nullptr;
}

void Material::setTexture(std::string_view name, std::shared_ptr<Texture> t) {
    if (name == kMainTex)
        mainTexture_ = std::move(t);
    else
        put(textures_, name, std::move(t));
}

std::shared_ptr<Texture> Material::texture(std::string_view name) const {
    if (name == kMainTex) return mainTexture_;
    const auto* t = get(textures_, name);
    // A texture set to null and one never set both read as null here; hasProperty tells them
    // apart.
    return t ? *t : nullptr;
}

const Texture* Material::texturePtr(std::string_view name) const {
    if (name == kMainTex) return mainTexture_.get();
    const auto* t = get(textures_, name);
    return t ? t->get() : nullptr;
}

void Material::setFloat(std::string_view name, float v) { put(floats_, name, v); }

float Material::getFloat(std::string_view name, float fallback) const {
    const float* v = get(floats_, name);
    return v ? *v : fallback;
}

void Material::setColor(std::string_view name, const Color& c) {
    if (name == kColor)
        color_ = c;
    else
        put(colors_, name, c);
}

Color Material::getColor(std::string_view name, const Color& fallback) const {
    if (name == kColor) return color_;
    const Color* c = get(colors_, name);
    return c ? *c : fallback;
}

bool Material::hasProperty(std::string_view name) const {
    // These two are fields and exist in every material, even while the main texture is null.
    if (name == kMainTex || name == kColor) return true;
    return get(textures_, name) || get(floats_, name) || get(colors_, name);
}

}  // namespace taxi
