// UiEvent: a list of handlers a widget event calls, in the order added, with
// the scene object that raised it (so one handler can serve many buttons).
#pragma once

#include <functional>
#include <vector>

namespace taxi {

class GameObject;

class UiEvent {
public:
    using Handler = std::function<void(GameObject& sender)>;

    void add(Handler h) { handlers_.push_back(std::move(h)); }
    /// A handler that does not need the sender.
    void add(std::function<void()> h) {
        handlers_.push_back([f = std::move(h)](GameObject&) { f(); });
    }
    void clear() { handlers_.clear(); }
    [[nodiscard]] bool empty() const { return handlers_.empty(); }
    [[nodiscard]] std::size_t size() const { return handlers_.size(); }

    /// Calls every handler; handlers added meanwhile wait for the next time.
    void invoke(GameObject& sender) const {
        const std::size_t n = handlers_.size();
        for (std::size_t i = 0; i < n && i < handlers_.size(); ++i) {
            const Handler h = handlers_[i];  // a handler may clear the list
            h(sender);
        }
    }

private:
    std::vector<Handler> handlers_;
};

}  // namespace taxi
