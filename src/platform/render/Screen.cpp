/*
 * Passes the wish to stay awake on to SDL's screen saver switch, and reads the frame size from the
 * runtime's Screen service, with fixed defaults where there is none.
 */
#include "platform/render/Screen.h"

#include <SDL.h>

#include "platform/core/Runtime.h"

namespace taxi {

void Screen::setNeverSleep(bool on) {
    // Stored before the check, so neverSleep() reports the wish even without video.
    neverSleep_ = on;
    // Only meaningful once the video subsystem is up; harmless otherwise.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (on)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
}

int screenWidth(const Runtime& runtime) {
    const auto* s = runtime.service<Screen>();
    return s ? s->width() : Screen::kDefaultWidth;
}

int screenHeight(const Runtime& runtime) {
    const auto* s = runtime.service<Screen>();
    return s ? s->height() : Screen::kDefaultHeight;
}

}  // namespace taxi
