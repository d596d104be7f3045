// AdEvent: a list of handlers called in the order they subscribed, on the
// main thread. The ad SDKs raise their events through it and the ad engine
// its notifications. A handler may subscribe or unsubscribe others while it
// runs; those changes count from the next raise.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace taxi {

template <typename... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;
    /// Names one subscription; 0 is never handed out.
    using Token = std::uint64_t;

    /// Adds a handler at the end; keep the token to remove it again.
    Token subscribe(Handler handler) {
        handlers_.push_back({++lastToken_, std::move(handler)});
        return lastToken_;
    }
    /// Removes exactly that subscription (unknown tokens are ignored).
    void unsubscribe(Token token) {
        std::erase_if(handlers_, [token](const Entry& e) { return e.token == token; });
    }
    void clear() { handlers_.clear(); }
    [[nodiscard]] std::size_t size() const { return handlers_.size(); }

    /// Calls every handler subscribed when the raise began and still subscribed.
    void raise(Args... args) const {
        const std::vector<Entry> snapshot = handlers_;
        for (const Entry& e : snapshot) {
            if (subscribed(e.token)) e.handler(args...);
        }
    }

private:
    struct Entry {
        Token token;
        Handler handler;
    };
    [[nodiscard]] bool subscribed(Token token) const {
        for (const Entry& e : handlers_)
            if (e.token == token) return true;
        return false;
    }

    std::vector<Entry> handlers_;
    Token lastToken_ = 0;
};

}  // namespace taxi
