/*
 * Pictures wait in pending_ until build() packs them into one sheet, records where each landed in
 * sprites_ and passes the sheet to the texture. find() then serves lookups from sprites_.
 * toBytes() and fromBytes() store and restore that built state, so a loaded atlas needs no
 * build().
 */
#include "platform/ui/SpriteAtlas.h"

#include <algorithm>

#include "platform/core/AssetCache.h"

namespace taxi {

namespace {
void setUp(Texture& t) {
    t.setWrap(WrapMode::Clamp);
    t.setFilter(FilterMode::Bilinear);
    t.setName("sprite atlas");
    // The sprites are drawn from the GPU copy; toBytes runs before the first draw.
    t.applyAndRelease();
}
}  // namespace

void SpriteAtlas::add(std::string name, Image picture, const Vec4& border) {
    // Replacing in place keeps names unique in pending_, so no picture is packed twice.
    for (Pending& p : pending_)
        if (p.name == name) {
            p.picture = std::move(picture);
            p.border = border;
            return;
        }
    pending_.push_back({std::move(name), std::move(picture), border});
}

bool SpriteAtlas::build(int maxSide) {
    constexpr int kPad = 2;  // edge pixels repeated around each sprite so filtering never bleeds
    // These pointers refer into pending_, which must stay unchanged until packing is over.
    std::vector<Pending*> order;
    for (Pending& p : pending_) order.push_back(&p);
    // Equal heights are ordered by name, so the layout does not depend on the order of add()
    // calls.
    std::sort(order.begin(), order.end(), [](const Pending* a, const Pending* b) {
        return a->picture.height() != b->picture.height() ? a->picture.height() > b->picture.height()
                                                          : a->name < b->name;
    });
    // Shelf packing, tallest first.
    int side = 256;
    // A trial run of the packing below; both must advance x, y and shelf alike, or the chosen side
    // may not hold the sprites. At side 256, padded pictures of 104 by 54 go two to a shelf and
    // the third starts at y = 54.
    auto fits = [&](int s) {
        int x = 0, y = 0, shelf = 0;
        for (const Pending* p : order) {
            const int w = p->picture.width() + kPad * 2, h = p->picture.height() + kPad * 2;
            if (w > s) return false;
            if (x + w > s) {
                x = 0;
                y += shelf;
                shelf = 0;
            }
            if (y + h > s) return false;
            x += w;
            shelf = std::max(shelf, h);
        }
        return true;
    };
    while (side < maxSide && !fits(side)) side *= 2;
    bool all = true;
    Image atlas(side, side);
    // Pointers that find() returned earlier are invalid from here on.
    sprites_.clear();
    int x = 0, y = 0, shelf = 0;
    for (const Pending* p : order) {
        const Image& pic = p->picture;
        const int w = pic.width() + kPad * 2, h = pic.height() + kPad * 2;
        if (x + w > side) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (w > side || y + h > side) {
            // A picture that does not fit is left out, but later, smaller ones still get their
            // chance.
            all = false;
            continue;
        }
        // Runs over the padding too; clamping makes columns -2 and -1 repeat column 0, and
        // likewise on the other sides.
        for (int py = -kPad; py < pic.height() + kPad; ++py)
            for (int px = -kPad; px < pic.width() + kPad; ++px)
                atlas.set(x + kPad + px, y + kPad + py,
                          pic.at(std::clamp(px, 0, pic.width() - 1), std::clamp(py, 0, pic.height() - 1)));
        const float inv = 1.0f / static_cast<float>(side);
        // The uv leaves the padding out: a 32 wide picture at x = 0 on a 256 sheet starts at 2 /
        // 256 and spans 0.125.
        sprites_[p->name] = {{static_cast<float>(x + kPad) * inv, static_cast<float>(y + kPad) * inv,
                              static_cast<float>(pic.width()) * inv, static_cast<float>(pic.height()) * inv},
                             {static_cast<float>(pic.width()), static_cast<float>(pic.height())},
                             p->border};
        x += w;
        shelf = std::max(shelf, h);
    }
    // The Texture object stays the same, so those already sharing it get the new sheet.
    texture_->setImage(std::move(atlas));
    setUp(*texture_);
    // A later build() starts from an empty atlas and packs only pictures added after this point.
    pending_.clear();
    return all;
}

const SpriteInfo* SpriteAtlas::find(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

// Writes the sheet, the count, then each name with its SpriteInfo; fromBytes() reads in this
// order, so change both together.
std::vector<std::uint8_t> SpriteAtlas::toBytes() const {
    ByteWriter w;
    texture_->image().write(w);
    w.put<std::uint32_t>(static_cast<std::uint32_t>(sprites_.size()));
    for (const auto& [name, info] : sprites_) {
        w.putString(name);
        w.put(info);
    }
    return std::move(w.bytes());
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::fromBytes(std::span<const std::uint8_t> bytes) {
    ByteReader r(bytes);
    Image sheet;
    if (!Image::read(r, sheet) || sheet.empty()) return nullptr;
    std::uint32_t n = 0;
    // A count beyond the limit is taken as damaged data before any entry is read.
    if (!r.get(n) || n > 100000) return nullptr;
    auto atlas = std::make_shared<SpriteAtlas>();
    for (std::uint32_t i = 0; i < n; ++i) {
        std::string name;
        SpriteInfo info;
        if (!r.getString(name) || !r.get(info)) return nullptr;
        atlas->sprites_[std::move(name)] = info;
    }
    // Bytes left after the last entry also mean failure, and the half-filled atlas is dropped.
    if (!r.done()) return nullptr;
    atlas->texture_->setImage(std::move(sheet));
    setUp(*atlas->texture_);
    return atlas;
}

// Names come out sorted, as the map keeps them.
std::vector<std::string> SpriteAtlas::names() const {
    std::vector<std::string> out;
    for (const auto& [name, info] : sprites_) out.push_back(name);
    return out;
}

}  // namespace taxi
