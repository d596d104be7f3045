// StaticGrid: the world's static colliders binned on a grid over x and z, so
// that a short cast meets only the few near it instead of walking Bullet's
// tree of the whole city. Internal; rebuilt when a static collider is added,
// removed or moved, into buffers that keep their capacity. A second one holds
// the bodies, rebuilt after each step (their bounds as they stand then).
#pragma once

#include <LinearMath/btVector3.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

class btCollisionObject;
struct btBroadphaseProxy;

namespace taxi {

class StaticGrid {
public:
    /// cellsPerObject > 0 caps the cells at that many per object (coarser
    /// cells), so that a grid of a few objects rebuilt often stays cheap.
    explicit StaticGrid(int cellsPerObject = 0) : cellsPerObject_(cellsPerObject) {}

    /// Bins the objects by their broadphase bounds. The grid does not own
    /// them: rebuild before the next query once any of them moves or goes.
    void build(std::span<btCollisionObject* const> objects);

    /// Takes the new bounds of an object given to build(); false when the
    /// grid must be rebuilt instead.
    [[nodiscard]] bool moved(const btCollisionObject& object);
    /// Takes the new bounds of every object given to build() whose bounds
    /// changed; false when the grid must be rebuilt instead.
    [[nodiscard]] bool refresh();

    /// Calls visit(object) once for each object whose bounds overlap lo..hi,
    /// in an order that depends only on the objects given to build().
    template <typename Visit>
    void query(const btVector3& lo, const btVector3& hi, Visit&& visit);
    /// The same, in the order the objects were given to build().
    template <typename Visit>
    void queryInOrder(const btVector3& lo, const btVector3& hi, Visit&& visit);

private:
    /// Every entry index filed in the cells the box covers (an entry in
    /// several of them comes once per cell).
    template <typename Each>
    void forEachInCells(const btVector3& lo, const btVector3& hi, Each&& each) const;
    struct Entry {
        btCollisionObject* object;
        btVector3 lo, hi;
        bool loose;                          // wide, or moved out of its cells: tested by every query, not in the cells
        int x0 = 0, x1 = 0, z0 = 0, z1 = 0;  // its cells when built
    };
    [[nodiscard]] static bool overlaps(const Entry& e, const btVector3& lo, const btVector3& hi) {
        return e.lo.x() <= hi.x() && e.hi.x() >= lo.x() && e.lo.y() <= hi.y() && e.hi.y() >= lo.y() &&
               e.lo.z() <= hi.z() && e.hi.z() >= lo.z();
    }
    bool take(std::size_t index, const btBroadphaseProxy& proxy);
    /// The cell column or row of a coordinate, clamped to the grid.
    [[nodiscard]] static int cellOf(float offset, float cell, int count) {
        const float t = offset / cell;
        int i = static_cast<int>(t);
        if (static_cast<float>(i) > t) --i;  // floor, without a library call
        return std::clamp(i, 0, count - 1);
    }
    [[nodiscard]] int cellX(float x) const { return cellOf(x - originX_, cell_, columns_); }
    [[nodiscard]] int cellZ(float z) const { return cellOf(z - originZ_, cell_, rows_); }

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> seen_;  // per entry: the last query that visited it
    std::vector<std::uint64_t> met_;   // per entry, a bit: met by the ordered query
    std::vector<int> wide_;            // entries over too many cells to bin, and loose ones
    std::vector<int> cellStart_;       // per cell, into items_; one more at the end
    std::vector<int> items_;           // entry indices, cell by cell
    float originX_ = 0, originZ_ = 0, cell_ = 16;
    int columns_ = 0, rows_ = 0;
    std::uint32_t query_ = 0;
    int cellsPerObject_;
};

template <typename Each>
void StaticGrid::forEachInCells(const btVector3& lo, const btVector3& hi, Each&& each) const {
    const int x0 = cellX(lo.x()), x1 = cellX(hi.x()), z0 = cellZ(lo.z()), z1 = cellZ(hi.z());
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const auto cell = static_cast<std::size_t>(z * columns_ + x);
            for (int k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k)
                each(static_cast<std::size_t>(items_[static_cast<std::size_t>(k)]));
        }
}

template <typename Visit>
void StaticGrid::query(const btVector3& lo, const btVector3& hi, Visit&& visit) {
    if (entries_.empty()) return;
    if (++query_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0u);
        query_ = 1;
    }
    for (int i : wide_)
        if (overlaps(entries_[static_cast<std::size_t>(i)], lo, hi))
            visit(*entries_[static_cast<std::size_t>(i)].object);
    forEachInCells(lo, hi, [&](std::size_t i) {
        if (seen_[i] == query_ || entries_[i].loose) return;
        seen_[i] = query_;
        if (overlaps(entries_[i], lo, hi)) visit(*entries_[i].object);
    });
}

template <typename Visit>
void StaticGrid::queryInOrder(const btVector3& lo, const btVector3& hi, Visit&& visit) {
    if (entries_.empty()) return;
    std::fill(met_.begin(), met_.end(), 0u);
    auto meet = [&](std::size_t i) {
        if (overlaps(entries_[i], lo, hi)) met_[i >> 6] |= std::uint64_t{1} << (i & 63);
    };
    for (int i : wide_) meet(static_cast<std::size_t>(i));
    forEachInCells(lo, hi, [&](std::size_t i) {
        if (!entries_[i].loose) meet(i);
    });
    for (std::size_t w = 0; w < met_.size(); ++w)
        for (std::uint64_t bits = met_[w]; bits != 0; bits &= bits - 1)
            visit(*entries_[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))].object);
}

}  // namespace taxi
