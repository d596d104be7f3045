// Window: the SDL window and its OpenGL 3.3 core (or ES 3.0) context. Resizable, vsync,
// fullscreen toggle; with `offscreen` it uses SDL's offscreen video driver
// (EGL + software GL), for headless runs and tests.
#pragma once

#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace taxi {

class Log;
namespace detail {
struct GlContext;
}

struct WindowOptions {
    std::string title = "Taxi";
    int width = 1280;
    int height = 720;
    bool offscreen = false;
    bool vsync = true;
    bool fullscreen = false;
    int msaaSamples = 0;  ///< samples of the window's own buffer; the renderer multisamples its own target
    bool gles = false;    ///< an OpenGL ES 3.0 context (the phones' API) instead of desktop 3.3 core
};

class Window {
public:
    /// Opens the window and makes its context current; null (with one log
    /// line) when the video driver or GL 3.3 is not available.
    static std::unique_ptr<Window> open(const WindowOptions& options, Log& log);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Size of the drawable area in pixels (differs from the window size on high-DPI displays).
    [[nodiscard]] int drawableWidth() const;
    [[nodiscard]] int drawableHeight() const;
    [[nodiscard]] bool offscreen() const { return offscreen_; }
    [[nodiscard]] bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    /// Reacts to window events (Alt+Enter and F11 toggle fullscreen).
    void handleEvent(const SDL_Event& event);
    void swap();

    /// The context's GL entry points, shared with the GPU objects made in it.
    [[nodiscard]] const std::shared_ptr<const detail::GlContext>& context() const { return context_; }
    [[nodiscard]] const std::string& glRenderer() const { return glRenderer_; }
    /// The context's version text ("4.5 (Core Profile) Mesa ...", "OpenGL ES 3.2 Mesa ...").
    [[nodiscard]] const std::string& glVersion() const { return glVersion_; }
    /// True when the context is OpenGL ES 3.0.
    [[nodiscard]] bool gles() const;

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;  // SDL_GLContext
    bool offscreen_ = false;
    bool fullscreen_ = false;
    std::shared_ptr<const detail::GlContext> context_;
    std::string glRenderer_;
    std::string glVersion_;
};

}  // namespace taxi
