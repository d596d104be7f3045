// StaticGrid: the world's static colliders binned on a grid over x and z, so
// that a short cast meets only the few near it instead of walking Bullet's
// tree of the whole city. Internal; rebuilt when a static collider is added,
// removed or moved, into buffers that keep their capacity.
#pragma once

#include <LinearMath/btVector3.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

class btCollisionObject;

namespace taxi {

class StaticGrid {
public:
    /// Bins the objects by their broadphase bounds. The grid does not own
    /// them: rebuild before the next query once any of them moves or goes.
    void build(std::span<btCollisionObject* const> objects);

    /// Takes the new bounds of an object given to build(); false when the
    /// grid must be rebuilt instead.
    [[nodiscard]] bool moved(const btCollisionObject& object);

    /// Calls visit(object) once for each object whose bounds overlap lo..hi,
    /// in an order that depends only on the objects given to build().
    template <typename Visit>
    void query(const btVector3& lo, const btVector3& hi, Visit&& visit);

private:
    struct Entry {
        btCollisionObject* object;
        btVector3 lo, hi;
        bool loose;  // wide, or moved out of its cells: tested by every query, not in the cells
    };
    [[nodiscard]] static bool overlaps(const Entry& e, const btVector3& lo, const btVector3& hi) {
        return e.lo.x() <= hi.x() && e.hi.x() >= lo.x() && e.lo.y() <= hi.y() && e.hi.y() >= lo.y() &&
               e.lo.z() <= hi.z() && e.hi.z() >= lo.z();
    }
    [[nodiscard]] int cellX(float x) const;
    [[nodiscard]] int cellZ(float z) const;

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> seen_;     // per entry: the last query that visited it
    std::vector<int> wide_;               // entries over too many cells to bin, and loose ones
    std::vector<int> cellStart_;          // per cell, into items_; one more at the end
    std::vector<int> items_;              // entry indices, cell by cell
    float originX_ = 0, originZ_ = 0, cell_ = 16;
    int columns_ = 0, rows_ = 0;
    std::uint32_t query_ = 0;
};

template <typename Visit>
void StaticGrid::query(const btVector3& lo, const btVector3& hi, Visit&& visit) {
    if (entries_.empty()) return;
    if (++query_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0u);
        query_ = 1;
    }
    for (int i : wide_)
        if (overlaps(entries_[static_cast<std::size_t>(i)], lo, hi)) visit(*entries_[static_cast<std::size_t>(i)].object);
    const int x0 = cellX(lo.x()), x1 = cellX(hi.x()), z0 = cellZ(lo.z()), z1 = cellZ(hi.z());
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const auto cell = static_cast<std::size_t>(z * columns_ + x);
            for (int k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
                const auto i = static_cast<std::size_t>(items_[static_cast<std::size_t>(k)]);
                if (seen_[i] == query_ || entries_[i].loose) continue;
                seen_[i] = query_;
                if (overlaps(entries_[i], lo, hi)) visit(*entries_[i].object);
            }
        }
}

}  // namespace taxi
