/*
 * Fills the table of GL entry points by name, stopping at the first one that cannot be found.
 */
#include "platform/render/GlApi.h"

#include <SDL.h>

namespace taxi {

bool GlApi::load(const char** missing) {
// Stringizing the list entry builds the full name: Viewport is looked up as "glViewport".
#define TAXI_GL_LOAD(name, type)                                                   \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));              \
    if (!name) {                                                                   \
        if (missing) *missing = "gl" #name;                                        \
        return false;                                                              \
    }
    TAXI_GL_FUNCTIONS(TAXI_GL_LOAD)
#undef TAXI_GL_LOAD
    return true;
}

}  // namespace taxi
