// Shader: which of the renderer's built-in programs a material uses and how
// it blends. Built-ins: "Standard" (lit, opaque), "Unlit", "Transparent"
// (lit, alpha-blended, for skid marks and effects), "Transparent/Unlit" and
// "Additive" (glows, sparks) and "Cutout" (lit, opaque, both faces; texels
// under half alpha are not drawn: leaves on tree cards).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace taxi {

enum class BlendMode { Opaque, AlphaBlend, Additive };

class Shader {
public:
    Shader(std::string name, bool lit, BlendMode blend, bool doubleSided, bool cutout = false)
        : name_(std::move(name)), lit_(lit), blend_(blend), doubleSided_(doubleSided), cutout_(cutout) {}

    /// A built-in shader by name; null for an unknown name.
    [[nodiscard]] static std::shared_ptr<const Shader> find(std::string_view name);

    [[nodiscard]] const std::string& name() const { return name_; }
    /// Sun, ambient light and fog apply; otherwise only fog.
    [[nodiscard]] bool lit() const { return lit_; }
    [[nodiscard]] BlendMode blend() const { return blend_; }
    [[nodiscard]] bool transparent() const { return blend_ != BlendMode::Opaque; }
    /// Both faces drawn (no back-face culling).
    [[nodiscard]] bool doubleSided() const { return doubleSided_; }
    /// Texels under half alpha are left out (alpha test).
    [[nodiscard]] bool cutout() const { return cutout_; }

private:
    std::string name_;
    bool lit_;
    BlendMode blend_;
    bool doubleSided_;
    bool cutout_;
};

}  // namespace taxi
