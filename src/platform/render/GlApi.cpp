// The browser's GL functions are linked in: taken by address, a function with
// a 64-bit argument (glClientWaitSync) keeps its own signature, which a
// pointer from SDL_GL_GetProcAddress does not.
#if defined(__EMSCRIPTEN__)
#define GL_GLEXT_PROTOTYPES 1
#endif
#include "platform/render/GlApi.h"

#include <SDL.h>

namespace taxi {

bool GlApi::load(const char** missing) {
#if defined(__EMSCRIPTEN__)
#define TAXI_GL_FIND(name) (&gl##name)
#else
#define TAXI_GL_FIND(name) SDL_GL_GetProcAddress("gl" #name)
#endif
#define TAXI_GL_LOAD(name, type)                       \
    name = reinterpret_cast<type>(TAXI_GL_FIND(name)); \
    if (!name) {                                       \
        if (missing) *missing = "gl" #name;            \
        return false;                                  \
    }
    TAXI_GL_FUNCTIONS(TAXI_GL_LOAD)
#undef TAXI_GL_LOAD
#undef TAXI_GL_FIND
    return true;
}

}  // namespace taxi
