// Pool<T>: a fixed set of database connections shared by the worker
// threads. A lease returns its connection on destruction; a broken one is
// dropped and reopened by the factory on a later acquire.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Result.h"

namespace taxi::server {

template <class T>
class Pool {
public:
    using Factory = std::function<Result<std::unique_ptr<T>>()>;

    /// Holds one connection for the length of a call.
    class Lease {
    public:
        Lease(Pool* pool, std::unique_ptr<T> item) : pool_(pool), item_(std::move(item)) {}
        Lease(Lease&& other) noexcept : pool_(other.pool_), item_(std::move(other.item_)) { other.pool_ = nullptr; }
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (pool_) pool_->giveBack(std::move(item_));
        }
        T& operator*() const { return *item_; }
        T* operator->() const { return item_.get(); }
        /// Drops the connection instead of returning it (after a broken link).
        void discard() { item_.reset(); }

    private:
        Pool* pool_;
        std::unique_ptr<T> item_;
    };

    /// `size` connections at most; `factory` opens one.
    Pool(int size, Factory factory) : slots_(size), factory_(std::move(factory)) {}

    /// Adds an already opened connection (the one that ran the migration).
    void put(std::unique_ptr<T> item) {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(item));
        ++open_;
    }

    /// Waits for a free connection, opening a new one while below the size.
    [[nodiscard]] Result<Lease> acquire() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [&] { return !idle_.empty() || open_ < slots_; });
        if (!idle_.empty()) {
            auto item = std::move(idle_.back());
            idle_.pop_back();
            return Lease(this, std::move(item));
        }
        ++open_;
        lock.unlock();
        auto made = factory_();
        if (!made) {
            std::lock_guard relock(mutex_);
            --open_;
            cv_.notify_one();
            return Error{made.error()};
        }
        return Lease(this, std::move(made).value());
    }

private:
    void giveBack(std::unique_ptr<T> item) {
        std::lock_guard lock(mutex_);
        if (item) {
            idle_.push_back(std::move(item));
        } else {
            --open_;
        }
        cv_.notify_one();
    }

    const int slots_;
    int open_ = 0;
    Factory factory_;
    std::vector<std::unique_ptr<T>> idle_;
    std::mutex mutex_;
    std::condition_variable cv_;
};

}  // namespace taxi::server
