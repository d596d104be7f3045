// BrowserStorage: in the browser the settings file lives in memory and is
// mirrored into the page's IndexedDB; each committed write asks for the
// mirror to be brought up to date (once at a time; a write made meanwhile
// starts one more). The desktop's files need no such step.
#pragma once

namespace taxi {

#if defined(__EMSCRIPTEN__)
/// Starts copying the persistent folders to IndexedDB.
void persistBrowserStorage();
#else
inline void persistBrowserStorage() {}
#endif

}  // namespace taxi
