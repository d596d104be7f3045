// The first scene: the objects that live for the whole run (global state,
// achievement manager, the boot component with its exit prompt) and, on a
// first start, the privacy consent pages.
#pragma once

namespace taxi {

class Runtime;

void buildStartScene(Runtime& runtime);

}  // namespace taxi
