#include "platform/render/Window.h"

#include <cstring>

#include <SDL.h>

#include "common/Log.h"
#include "platform/render/GlObjects.h"

namespace taxi {

std::unique_ptr<Window> Window::open(const WindowOptions& options, Log& log) {
    std::unique_ptr<Window> w(new Window());
    // The video subsystem and the GL driver are initialised once and stay
    // loaded for the rest of the process: reloading Mesa for every window
    // costs time, and what it allocates is then owned by a library that is
    // still mapped at exit (the leak checker's suppressions can name it).
    // The first window therefore decides the video driver of the process.
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    static const bool kVideoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    if (!kVideoUp) {
        log.print("window: no video driver or GL library (", SDL_GetError(), "); running without a renderer");
        return nullptr;
    }
    w->offscreen_ = options.offscreen;

    auto tryOpen = [&](int samples) -> bool {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
        if (!w->window_) return false;
        w->glContext_ = SDL_GL_CreateContext(w->window_);
        if (w->glContext_) return true;
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
        return false;
    };
    const int samples = options.offscreen ? 0 : options.msaaSamples;
    if (!tryOpen(samples) && !(samples > 0 && tryOpen(0))) {
        log.print("window: cannot create an ", options.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core", " context (",
                  SDL_GetError(), ")");
        return nullptr;
    }
    w->fullscreen_ = options.fullscreen;
    SDL_GL_MakeCurrent(w->window_, w->glContext_);
    // Adaptive vsync first, plain vsync second; offscreen frames never wait.
    if (!options.offscreen && options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (options.offscreen || !options.vsync) SDL_GL_SetSwapInterval(0);

    auto context = std::make_shared<detail::GlContext>();
    context->es = options.gles;
    const char* missing = nullptr;
    if (!context->gl.load(&missing)) {
        log.print("window: OpenGL function ", missing ? missing : "?", " is missing");
        return nullptr;
    }
    // Anisotropic filtering is an extension on both APIs.
    GLint extensions = 0;
    context->gl.GetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    for (GLint i = 0; i < extensions; ++i) {
        const auto* ext = reinterpret_cast<const char*>(context->gl.GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (!ext || (std::strcmp(ext, "GL_EXT_texture_filter_anisotropic") != 0 &&
                     std::strcmp(ext, "GL_ARB_texture_filter_anisotropic") != 0))
            continue;
        GLint most = 0;
        context->gl.GetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &most);
        context->maxAnisotropy = static_cast<float>(most);
        break;
    }
    const auto* name = context->gl.GetString(GL_RENDERER);
    w->glRenderer_ = name ? reinterpret_cast<const char*>(name) : "unknown";
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast"})
        if (w->glRenderer_.find(cpu) != std::string::npos) context->software = true;
    const auto* version = context->gl.GetString(GL_VERSION);
    w->glVersion_ = version ? reinterpret_cast<const char*>(version) : "unknown";
    w->context_ = std::move(context);
    return w;
}

Window::~Window() {
    // The GPU objects that outlive us see the context gone and skip their deletes.
    context_.reset();
    if (glContext_) SDL_GL_DeleteContext(glContext_);
    if (window_) SDL_DestroyWindow(window_);
    // The video subsystem and the GL driver stay up until the process ends (see open).
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void Window::setFullscreen(bool on) {
    if (offscreen_ || on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void Window::handleEvent(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || event.key.repeat) return;
    const SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_F11 || (key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT))) toggleFullscreen();
}

bool Window::gles() const { return context_ && context_->es; }

void Window::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace taxi

#if defined(__SANITIZE_ADDRESS__)
// The GL driver's own allocations that it keeps until exit are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2\nleak:libEGL\nleak:libGLX\nleak:libgallium\nleak:swrast_dri\nleak:libLLVM\n"
           "leak:libglapi\nleak:libGLdispatch\nleak:libdrm\n";
}
#endif
