/*
 * Counts leases against one shared State: take() adds to used, and release(), run when a lease
 * ends or is overwritten, subtracts the same bytes once and empties the lease.
 */
#include "platform/render/PictureBudget.h"

#include <algorithm>

#include "platform/render/Color.h"

namespace taxi {

void PictureBudget::Lease::release() noexcept {
    if (state_) state_->used -= std::min(bytes_, state_->used);
    state_.reset();
    bytes_ = 0;
}

std::size_t PictureBudget::costOf(int width, int height) {
    const auto w = static_cast<std::size_t>(std::max(width, 0));
    const auto h = static_cast<std::size_t>(std::max(height, 0));
    return 2 * w * h * sizeof(Rgba8);
}

PictureBudget::Lease PictureBudget::take(std::size_t bytes) {
    // Comparing with what is left avoids the overflow that used + bytes could have; used never
    // passes capacity, so the difference cannot wrap.
    if (bytes > state_->capacity - state_->used) return {};
    state_->used += bytes;
    return Lease(state_, bytes);
}

}  // namespace taxi
