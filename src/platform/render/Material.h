// Material: a shader and its properties: the main texture "_MainTex" and
// colour "_Color", plus any named textures, floats and colours. Renderers
// share a material unless one asks for its own copy (MeshRenderer::material).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace taxi {

class Material {
public:
    static constexpr std::string_view kMainTex = "_MainTex";
    static constexpr std::string_view kColor = "_Color";
    /// Sharpness and strength of the sun's highlight, 0 (matte) to 1.
    static constexpr std::string_view kGlossiness = "_Glossiness";
    /// Share of the sky's colour reflected at grazing angles, 0 to 1.
    static constexpr std::string_view kReflectivity = "_Reflectivity";
    /// Share of dim or tinted light turned neutral and lifted, 0 to 1: a
    /// paint that keeps its colour at dusk, at night and in shadow.
    static constexpr std::string_view kFill = "_Fill";
    /// Light the surface gives off (may exceed 1); it also feeds the glow.
    static constexpr std::string_view kEmissionColor = "_EmissionColor";
    /// Light given off where lamps are on (windows, signs), scaled by the
    /// scene's night lights.
    static constexpr std::string_view kEmissionMap = "_EmissionMap";

    /// A material of the shader ("Standard" when null).
    explicit Material(std::shared_ptr<const Shader> shader = nullptr);
    /// A copy with the same shader and properties (textures are shared).
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    [[nodiscard]] const std::shared_ptr<const Shader>& shader() const { return shader_; }
    void setShader(std::shared_ptr<const Shader> shader);
    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    /// "_MainTex"; null draws plain colour.
    [[nodiscard]] const std::shared_ptr<Texture>& mainTexture() const { return mainTexture_; }
    void setMainTexture(std::shared_ptr<Texture> t) { mainTexture_ = std::move(t); }
    /// Tiling and offset of the main texture's coordinates.
    [[nodiscard]] Vec2 mainTextureScale() const { return mainScale_; }
    void setMainTextureScale(const Vec2& s) { mainScale_ = s; }
    [[nodiscard]] Vec2 mainTextureOffset() const { return mainOffset_; }
    void setMainTextureOffset(const Vec2& o) { mainOffset_ = o; }

    /// "_Color", multiplied with the texture and vertex colours.
    [[nodiscard]] const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }

    // Named properties; "_MainTex" and "_Color" map to the two above.
    void setTexture(std::string_view name, std::shared_ptr<Texture> t);
    [[nodiscard]] std::shared_ptr<Texture> texture(std::string_view name) const;
    /// The texture without a copy of its pointer (null when unset); valid until the property changes.
    [[nodiscard]] const Texture* texturePtr(std::string_view name) const;
    void setFloat(std::string_view name, float v);
    /// The float, or `fallback` when the property was never set.
    [[nodiscard]] float getFloat(std::string_view name, float fallback = 0) const;
    void setColor(std::string_view name, const Color& c);
    [[nodiscard]] Color getColor(std::string_view name, const Color& fallback = colors::kWhite) const;
    [[nodiscard]] bool hasProperty(std::string_view name) const;

    /// Draw order among transparent materials: higher later (default 0).
    [[nodiscard]] int renderQueue() const { return renderQueue_; }
    void setRenderQueue(int q) { renderQueue_ = q; }

private:
    template <typename T>
    struct Property {
        std::string name;
        T value;
    };
    template <typename T>
    static void put(std::vector<Property<T>>& list, std::string_view name, T value);
    template <typename T>
    static const T* get(const std::vector<Property<T>>& list, std::string_view name);

    std::shared_ptr<const Shader> shader_;
    std::string name_;
    std::shared_ptr<Texture> mainTexture_;
    Color color_ = colors::kWhite;
    Vec2 mainScale_{1, 1};
    Vec2 mainOffset_{0, 0};
    int renderQueue_ = 0;
    std::vector<Property<std::shared_ptr<Texture>>> textures_;
    std::vector<Property<float>> floats_;
    std::vector<Property<Color>> colors_;
};

}  // namespace taxi
