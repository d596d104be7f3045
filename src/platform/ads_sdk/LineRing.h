// LineRing: the analytics queue's lines, oldest first, in a ring of strings
// that keep their room. Slots come in small groups as the queue first grows,
// so once warm, queueing, dropping and sending lines allocate nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace taxi {

class LineRing {
public:
    /// Room a new slot gets: most event lines fit it.
    static constexpr std::size_t kLineRoom = 128;
    /// Slots added at once when the ring is full.
    static constexpr std::size_t kGroup = 16;

    /// At most `limit` lines.
    explicit LineRing(std::size_t limit);

    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] bool full() const { return size_ == limit_; }
    /// Line `i`, counted from the oldest.
    [[nodiscard]] const std::string& operator[](std::size_t i) const { return slots_[slot(i)]; }
    /// Lines the slots hold without growing, newlines included (for the
    /// stored copy of the queue).
    [[nodiscard]] std::size_t room() const { return slots_.size() * (kLineRoom + 1); }

    /// A new newest line, empty; the caller writes it. Not when full.
    std::string& append();
    /// Removes line `i`; the others keep their order.
    void erase(std::size_t i);
    /// Removes the `n` oldest lines.
    void popFront(std::size_t n);

private:
    [[nodiscard]] std::size_t slot(std::size_t i) const { return (head_ + i) % slots_.size(); }

    std::size_t limit_;
    std::vector<std::string> slots_;
    std::size_t head_ = 0, size_ = 0;
};

}  // namespace taxi
