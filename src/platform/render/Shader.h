// Shader: which of the renderer's built-in programs a material uses and how
// it blends. Built-ins: "Standard" (lit, opaque), "Unlit", "Transparent"
// (lit, alpha-blended, for skid marks and effects), "Transparent/Unlit" and
// "Additive" (glows, sparks).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace taxi {

enum class BlendMode { Opaque, AlphaBlend, Additive };

class Shader {
public:
    Shader(std::string name, bool lit, BlendMode blend, bool doubleSided)
        : name_(std::move(name)), lit_(lit), blend_(blend), doubleSided_(doubleSided) {}

    /// A built-in shader by name; null for an unknown name.
    [[nodiscard]] static std::shared_ptr<const Shader> find(std::string_view name);

    [[nodiscard]] const std::string& name() const { return name_; }
    /// Sun, ambient light and fog apply; otherwise only fog.
    [[nodiscard]] bool lit() const { return lit_; }
    [[nodiscard]] BlendMode blend() const { return blend_; }
    [[nodiscard]] bool transparent() const { return blend_ != BlendMode::Opaque; }
    /// Both faces drawn (no back-face culling).
    [[nodiscard]] bool doubleSided() const { return doubleSided_; }

private:
    std::string name_;
    bool lit_;
    BlendMode blend_;
    bool doubleSided_;
};

}  // namespace taxi
