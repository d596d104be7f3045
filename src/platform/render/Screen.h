// Screen: the size of the frame in pixels, and the display settings the game
// may ask for. The renderer keeps it up to date; without a renderer it holds
// the size given at start-up, so screen-relative layout works in logic-only runs.
#pragma once

#include "platform/core/Service.h"

namespace taxi {

class Runtime;

class Screen : public Service {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    Screen(int width = kDefaultWidth, int height = kDefaultHeight) { setSize(width, height); }

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    void setSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }
    /// The device screen never dims while set (desktop: the screen saver is held off).
    [[nodiscard]] bool neverSleep() const { return neverSleep_; }
    void setNeverSleep(bool on);

private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    bool neverSleep_ = false;
};

/// Frame width and height in pixels: the runtime's Screen, or the defaults without one.
[[nodiscard]] int screenWidth(const Runtime& runtime);
[[nodiscard]] int screenHeight(const Runtime& runtime);

}  // namespace taxi
