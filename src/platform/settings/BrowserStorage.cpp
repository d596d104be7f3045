#include "platform/settings/BrowserStorage.h"

#include <emscripten.h>

// The page (web/index.html) mounts IndexedDB and keeps Module.taxiPersist;
// without it (another page) the files stay in memory only.
// clang-format off
EM_JS(void, taxi_persist_storage, (), {
    if (typeof Module.taxiPersist === "function") Module.taxiPersist();
});
// clang-format on

namespace taxi {

void persistBrowserStorage() { taxi_persist_storage(); }

}  // namespace taxi
