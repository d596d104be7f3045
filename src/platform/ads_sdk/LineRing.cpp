#include "platform/ads_sdk/LineRing.h"

#include <algorithm>
#include <utility>

namespace taxi {

LineRing::LineRing(std::size_t limit) : limit_(limit) {
    // The string objects only; their text room comes as lines arrive.
    slots_.reserve(limit_);
}

std::string& LineRing::append() {
    if (size_ == slots_.size()) {
        // Full ring: the new slots go where the next line belongs, before the oldest.
        const std::size_t add = std::min(kGroup, limit_ - slots_.size());
        for (std::size_t k = 0; k < add; ++k)
            slots_.emplace(slots_.begin() + static_cast<std::ptrdiff_t>(head_ + k))->reserve(kLineRoom);
        head_ = size_ == 0 ? 0 : head_ + add;
    }
    std::string& line = slots_[slot(size_)];
    ++size_;
    line.clear();
    return line;
}

void LineRing::erase(std::size_t i) {
    // Swaps, not moves: every slot keeps its room.
    for (; i > 0; --i) std::swap(slots_[slot(i)], slots_[slot(i - 1)]);
    popFront(1);
}

void LineRing::popFront(std::size_t n) {
    n = std::min(n, size_);
    if (n == 0) return;
    head_ = (head_ + n) % slots_.size();
    size_ -= n;
}

}  // namespace taxi
