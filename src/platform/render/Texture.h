// Texture: a picture the renderer can sample. The pixels live in memory (so
// textures exist and can be edited without a renderer); the renderer keeps a
// GPU copy that it refreshes after apply(). Loaded from files, from memory
// (downloads) or generated pixel by pixel.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform/render/Image.h"
#include "platform/render/PictureBudget.h"

namespace taxi {

class Log;
namespace detail {
struct GpuTexture;
}

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
public:
    /// An empty (blank) texture; blank textures draw as nothing in 2D and as
    /// plain white under a material.
    Texture();
    /// A texture of w × h pixels in one colour (sides clamped to Image::kMaxSide).
    Texture(int width, int height, const Color& fill = colors::kClear);
    explicit Texture(Image image);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// Reads a PNG file; a missing, corrupt or too large file gives a
    /// blank texture and one log line. Never null.
    static std::shared_ptr<Texture> fromFile(const std::filesystem::path& path, Log& log);
    /// Decodes a PNG held in memory; blank with one log line on failure.
    static std::shared_ptr<Texture> fromMemory(std::span<const std::uint8_t> bytes, Log& log,
                                               std::string_view name = "download");
    /// Replaces the pixels with a decoded picture; on failure keeps the texture
    /// as it was and returns false (with one log line).
    bool loadImage(std::span<const std::uint8_t> bytes, Log& log, std::string_view what = "download");

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] bool blank() const { return width_ == 0 || height_ == 0; }
    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Pixel editing; call apply() once done so the GPU copy follows.
    [[nodiscard]] Color pixel(int x, int y) const { return toColor(image_.at(x, y)); }
    /// (0, 0) is the top-left pixel.
    void setPixel(int x, int y, const Color& c) { image_.set(x, y, toRgba8(c)); }
    void fill(const Color& c) { image_.fill(toRgba8(c)); }
    [[nodiscard]] Image& image() { return image_; }
    [[nodiscard]] const Image& image() const { return image_; }
    /// Replaces the whole picture (and its size).
    void setImage(Image image);
    /// As setImage, for a picture whose memory is counted in a budget: the
    /// texture holds the lease as long as it holds these pixels.
    void setImage(Image image, PictureBudget::Lease lease);
    /// The budget share the pixels hold (empty for pictures of the game's own).
    [[nodiscard]] const PictureBudget::Lease& lease() const { return lease_; }
    /// Marks the pixels as changed: the renderer uploads them before the next draw.
    void apply() { ++version_; }
    /// As apply(), and the pixels are no longer needed in memory: once the
    /// renderer holds them it frees this copy (the size stays). The picture
    /// may then not be read or edited; setImage makes it readable again.
    void applyAndRelease() {
        releaseAfterUpload_ = true;
        ++version_;
    }
    /// True while the pixels are in memory (false once released to the renderer).
    [[nodiscard]] bool readable() const { return !released_; }
    /// The renderer's side of applyAndRelease: frees the pixels after it
    /// uploaded them, when asked to.
    void uploaded() const;

    /// Coverage only: the pixels' alpha is what counts, their colour is
    /// white. The renderer then keeps one byte a pixel instead of four.
    [[nodiscard]] bool alphaOnly() const { return alphaOnly_; }
    void setAlphaOnly(bool on) {
        alphaOnly_ = on;
        ++version_;
    }

    [[nodiscard]] FilterMode filter() const { return filter_; }
    void setFilter(FilterMode f) {
        filter_ = f;
        ++version_;
    }
    [[nodiscard]] WrapMode wrap() const { return wrap_; }
    void setWrap(WrapMode w) {
        wrap_ = w;
        ++version_;
    }
    /// Generated mip levels (used with Trilinear filtering); off for 32 × 32 generated textures.
    [[nodiscard]] bool mipmaps() const { return mipmaps_; }
    void setMipmaps(bool on) {
        mipmaps_ = on;
        ++version_;
    }

    /// Grows with every change; the renderer compares it with its GPU copy.
    [[nodiscard]] std::uint32_t version() const { return version_; }

    /// The renderer's GPU copy (renderer use only).
    [[nodiscard]] detail::GpuTexture* gpu() const { return gpu_.get(); }
    void setGpu(std::unique_ptr<detail::GpuTexture> gpu) const;

private:
    // Mutable: the renderer frees the pixels of a released texture once
    // they are on the GPU, which does not change what the texture draws.
    mutable Image image_;
    int width_ = 0, height_ = 0;
    PictureBudget::Lease lease_;
    std::string name_;
    FilterMode filter_ = FilterMode::Bilinear;
    WrapMode wrap_ = WrapMode::Repeat;
    bool mipmaps_ = false;
    bool alphaOnly_ = false;
    bool releaseAfterUpload_ = false;
    mutable bool released_ = false;
    std::uint32_t version_ = 1;
    mutable std::unique_ptr<detail::GpuTexture> gpu_;
};

}  // namespace taxi
