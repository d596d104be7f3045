// PictureBudget: one amount of memory shared by every downloaded picture.
// A picture takes a lease on its share before it is decoded and keeps it for
// as long as its pixels live; a picture that does not fit is refused, so a
// hostile feed or ad list can cost no more than the budget however much it
// sends. Copies of a budget share it.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace taxi {

class PictureBudget {
    struct State {
        std::size_t capacity = 0;
        std::size_t used = 0;
    };

public:
    /// A share of the budget, given back when the lease ends. Move-only;
    /// an empty lease holds nothing.
    class Lease {
    public:
        Lease() = default;
        Lease(Lease&& o) noexcept : state_(std::move(o.state_)), bytes_(std::exchange(o.bytes_, 0)) {}
        Lease& operator=(Lease&& o) noexcept {
            if (this != &o) {
                release();
                state_ = std::move(o.state_);
                bytes_ = std::exchange(o.bytes_, 0);
            }
            return *this;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { release(); }

        [[nodiscard]] std::size_t bytes() const { return bytes_; }
        explicit operator bool() const { return state_ != nullptr; }

    private:
        friend class PictureBudget;
        Lease(std::shared_ptr<State> state, std::size_t bytes) : state_(std::move(state)), bytes_(bytes) {}
        void release() noexcept;

        std::shared_ptr<State> state_;  // leases may outlive the budget's owner
        std::size_t bytes_ = 0;
    };

    explicit PictureBudget(std::size_t capacity) : state_(std::make_shared<State>(State{capacity, 0})) {}

    /// What a decoded picture of w × h costs: its RGBA8 pixels in memory and
    /// the renderer's copy of them.
    [[nodiscard]] static std::size_t costOf(int width, int height);

    /// A lease on `bytes`, or an empty one when they do not fit in what is left.
    [[nodiscard]] Lease take(std::size_t bytes);

    [[nodiscard]] std::size_t capacity() const { return state_->capacity; }
    [[nodiscard]] std::size_t used() const { return state_->used; }

private:
    std::shared_ptr<State> state_;
};

}  // namespace taxi
