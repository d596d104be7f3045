/*
 * Keeps a picture's pixels in memory beside the size, version and GPU copy the renderer works
 * with. Pictures are decoded into an Image first and then moved in; replacing one raises version_,
 * which tells the renderer its copy is stale. After an upload the pixels may be dropped while the
 * size stays.
 */
#include "platform/render/Texture.h"

#include "platform/render/GlObjects.h"

namespace taxi {

Texture::Texture() = default;
Texture::Texture(int width, int height, const Color& fill)
    : image_(width, height, toRgba8(fill)), width_(image_.width()), height_(image_.height()) {}
Texture::Texture(Image image) : image_(std::move(image)), width_(image_.width()), height_(image_.height()) {}
Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::fromFile(const std::filesystem::path& path, Log& log) {
    auto t = std::make_shared<Texture>(Image::load(path, log));
    t->setName(path.stem().string());
    return t;
}

std::shared_ptr<Texture> Texture::fromMemory(std::span<const std::uint8_t> bytes, Log& log, std::string_view name) {
    auto t = std::make_shared<Texture>(Image::decode(bytes, log, name));
    t->setName(std::string(name));
    return t;
}

bool Texture::loadImage(std::span<const std::uint8_t> bytes, Log& log, std::string_view what) {
    Image decoded = Image::decode(bytes, log, what);
    if (decoded.empty()) return false;
    setImage(std::move(decoded));
    return true;
}

void Texture::setImage(Image image) { setImage(std::move(image), {}); }

void Texture::setImage(Image image, PictureBudget::Lease lease) {
    image_ = std::move(image);
    width_ = image_.width();
    height_ = image_.height();
    lease_ = std::move(lease);
    // New pixels must not inherit an earlier applyAndRelease(), or the next uploaded() would free
    // them.
    releaseAfterUpload_ = false;
    released_ = false;
    ++version_;
}

void Texture::uploaded() const {
    if (!releaseAfterUpload_ || released_) return;
    // version_ stays as it is: raising it would ask for another upload of pixels that are gone.
    image_ = Image();
    released_ = true;
}

void Texture::setGpu(std::unique_ptr<detail::GpuTexture> gpu) const { gpu_ = std::move(gpu); }

}  // namespace taxi
