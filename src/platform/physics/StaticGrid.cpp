#include "platform/physics/StaticGrid.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace taxi {

namespace {
constexpr float kCell = 16;           // metres; a city block is a few cells
constexpr int kMaxSide = 256;         // cells per axis; larger worlds get larger cells
constexpr int kMaxSpan = 64;          // cells an object may cover before it is tested by every query
constexpr std::size_t kMaxWide = 48;  // wide and loose entries before a rebuild pays
}  // namespace

void StaticGrid::build(std::span<btCollisionObject* const> objects) {
    entries_.clear();
    wide_.clear();
    wide_.reserve(kMaxWide);
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (btCollisionObject* o : objects) {
        const btBroadphaseProxy* p = o->getBroadphaseHandle();
        if (!p) continue;
        // The entry's index rides on the object, for moved().
        o->setUserIndex2(static_cast<int>(entries_.size()));
        entries_.push_back({o, p->m_aabbMin, p->m_aabbMax, false});
        lo.setMin(p->m_aabbMin);
        hi.setMax(p->m_aabbMax);
    }
    seen_.assign(entries_.size(), 0u);
    met_.assign((entries_.size() + 63) / 64, 0u);
    query_ = 0;
    if (entries_.empty()) return;
    originX_ = lo.x();
    originZ_ = lo.z();
    cell_ = std::max({kCell, (hi.x() - lo.x()) / kMaxSide, (hi.z() - lo.z()) / kMaxSide});
    if (cellsPerObject_ > 0)
        cell_ = std::max(cell_, std::sqrt((hi.x() - lo.x()) * (hi.z() - lo.z()) /
                                          static_cast<float>(cellsPerObject_ * static_cast<int>(entries_.size()))));
    columns_ = std::max(1, static_cast<int>(std::ceil((hi.x() - lo.x()) / cell_)));
    rows_ = std::max(1, static_cast<int>(std::ceil((hi.z() - lo.z()) / cell_)));
    // The largest grid up front: rebuilds (each step, for the bodies) never allocate.
    cellStart_.reserve(static_cast<std::size_t>(kMaxSide + 1) * (kMaxSide + 1) + 1);
    cellStart_.assign(static_cast<std::size_t>(columns_ * rows_) + 1, 0);

    // Each entry's cells once, then two passes: count per cell, then fill.
    for (Entry& e : entries_) {
        e.x0 = cellX(e.lo.x());
        e.x1 = cellX(e.hi.x());
        e.z0 = cellZ(e.lo.z());
        e.z1 = cellZ(e.hi.z());
    }
    auto span = [&](const Entry& e, auto&& each) {
        for (int z = e.z0; z <= e.z1; ++z)
            for (int x = e.x0; x <= e.x1; ++x) each(static_cast<std::size_t>(z * columns_ + x));
    };
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if ((e.x1 - e.x0 + 1) * (e.z1 - e.z0 + 1) > kMaxSpan) {
            e.loose = true;
            wide_.push_back(static_cast<int>(i));
            continue;
        }
        span(e, [&](std::size_t cell) { ++cellStart_[cell + 1]; });
    }
    for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    items_.reserve(entries_.size() * 4);  // bodies a few metres long cover at most four cells
    items_.resize(static_cast<std::size_t>(cellStart_.back()));
    // Fill from each cell's end backwards so entries keep their order within a cell.
    for (std::size_t i = entries_.size(); i-- > 0;) {
        if (entries_[i].loose) continue;
        span(entries_[i],
             [&](std::size_t cell) { items_[static_cast<std::size_t>(--cellStart_[cell + 1])] = static_cast<int>(i); });
    }
    // cellStart_[c + 1] now holds the start of cell c; shift back.
    for (std::size_t c = 0; c + 1 < cellStart_.size(); ++c) cellStart_[c] = cellStart_[c + 1];
    cellStart_.back() = static_cast<int>(items_.size());
}

bool StaticGrid::moved(const btCollisionObject& object) {
    const int index = object.getUserIndex2();
    const btBroadphaseProxy* p = object.getBroadphaseHandle();
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size() || !p) return false;
    if (entries_[static_cast<std::size_t>(index)].object != &object) return false;
    return take(static_cast<std::size_t>(index), *p);
}

bool StaticGrid::refresh() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        const btBroadphaseProxy* p = e.object->getBroadphaseHandle();
        if (!p) return false;
        if (p->m_aabbMin == e.lo && p->m_aabbMax == e.hi) continue;
        if (!take(i, *p)) return false;
    }
    // Loose entries are tested by every query: past a few, a rebuild pays.
    return wide_.size() <= std::max<std::size_t>(4, entries_.size() / 16);
}

bool StaticGrid::take(std::size_t index, const btBroadphaseProxy& p) {
    Entry& e = entries_[index];
    const bool sameCells = e.x0 == cellX(p.m_aabbMin.x()) && e.x1 == cellX(p.m_aabbMax.x()) &&
                           e.z0 == cellZ(p.m_aabbMin.z()) && e.z1 == cellZ(p.m_aabbMax.z());
    // Outside the grid's extent the clamped cells would miss it.
    const bool inside = p.m_aabbMin.x() >= originX_ && p.m_aabbMin.z() >= originZ_ &&
                        p.m_aabbMax.x() <= originX_ + cell_ * columns_ && p.m_aabbMax.z() <= originZ_ + cell_ * rows_;
    e.lo = p.m_aabbMin;
    e.hi = p.m_aabbMax;
    if ((sameCells && inside) || e.loose) return true;
    if (wide_.size() >= kMaxWide) return false;  // wide_ holds its capacity: no allocation
    e.loose = true;
    wide_.push_back(static_cast<int>(index));
    return true;
}

}  // namespace taxi
